// A logger gets back, through its family's own settings, every coefficient it held: the images a
// calibration keeps of every channel are taken, the logger's channels are cleared as a new set-up
// clears them, and the images are given back. The simulators refuse every request of a form the
// family never writes (a "," before a channel list where it writes none, function 10 where it
// writes 06, a number in another form), so a give-back in another form fails here as it fails on a
// logger. Afterwards every channel answers what it answered at the start, numbers with more digits
// than the family's form, negative zeros and large exponents included, and a second give-back
// writes nothing: a channel that holds what it held needs no write.
#include "Coefficients.h"
#include "CollectionRegistry.h"
#include "DriverRig.h"
#include "ModbusSimModels.h"
#include "ModbusSimProtocol.h"
#include "NumberText.h"
#include "PlainModbusSim.h"
#include "ScopedPacing.h"
#include "ScpiSeeds.h"
#include "ScpiSim.h"
#include "ScpiSimChannelSettings.h"
#include "TestMain.h"
#include "Vq60Sim.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace tovrel::test;

namespace {

using Images = QList<CoefficientImage>;

// What a calibration keeps at its start: an image of every channel, an open one as the logger
// reports it, a closed one as its driver reads a closed channel.
bool takeImages(Collection &driver, Images &images, QList<Struct_Channel> *reported = nullptr)
{
    QList<Struct_Channel> open;
    QString unread;
    if (!driver.GetChannel(open) || !driver.GetChannelImages(open, images, unread))
        return false;
    if (reported)
        *reported = open;
    return true;
}

// The images of the channels `before` holds, read again as they were read then.
bool retake(Collection &driver, const Images &before, Images &after)
{
    after.clear();
    for (const CoefficientImage &held : before) {
        CoefficientImage image;
        if (!driver.GetCoefficientImage(held.channel, image))
            return false;
        after << image;
    }
    return true;
}

bool giveBack(Collection &driver, const Images &images)
{
    for (const CoefficientImage &image : images) {
        if (!driver.SetCoefficientImage(image))
            return false;
    }
    return true;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two answers say the same: the same bytes, or, field by field, the same number to the bit (a text
// logger prints what it holds in its own form) or the same text.
bool sameAnswer(const QByteArray &before, const QByteArray &after, bool text)
{
    if (!text || before == after)
        return before == after;
    const QList<QByteArray> a = before.split(',');
    const QList<QByteArray> b = after.split(',');
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        bool okA = false;
        bool okB = false;
        const double x = a.at(i).trimmed().toDouble(&okA);
        const double y = b.at(i).trimmed().toDouble(&okB);
        if (okA != okB || (okA ? !sameBits(x, y) : a.at(i) != b.at(i)))
            return false;
    }
    return true;
}

QString compared(const Images &before, const Images &after, bool text)
{
    if (before.size() != after.size())
        return QStringLiteral("channel counts differ");
    for (int i = 0; i < before.size(); ++i) {
        const auto &a = before.at(i).answers;
        const auto &b = after.at(i).answers;
        if (a.size() != b.size())
            return QStringLiteral("channel %1: reads differ").arg(before.at(i).channel.Number);
        for (int k = 0; k < a.size(); ++k) {
            if (a.at(k).first != b.at(k).first || !sameAnswer(a.at(k).second, b.at(k).second, text))
                return QStringLiteral("channel %1, %2: %3 became %4")
                    .arg(before.at(i).channel.Number)
                    .arg(a.at(k).first, QString::fromUtf8(a.at(k).second), QString::fromUtf8(b.at(k).second));
        }
    }
    return QString();
}

// ---- Modbus loggers ----

// Doubles from `next`, those whose halves are finite floats too, `bytes` of them.
QByteArray finiteBlock(int bytes, const std::function<double()> &next)
{
    QByteArray block;
    while (block.size() < bytes) {
        const double value = next();
        QByteArray eight(reinterpret_cast<const char *>(&value), 8);
        float low;
        float high;
        std::memcpy(&low, eight.constData(), 4);
        std::memcpy(&high, eight.constData() + 4, 4);
        if (std::isfinite(low) && std::isfinite(high))
            block += eight;
    }
    return block.left(bytes);
}

// Random finite values that stay finite read as floats or as doubles.
QByteArray randomBlock(QRandomGenerator &random, int bytes)
{
    return finiteBlock(bytes, [&random] {
        return (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-20, 20));
    });
}

// A request served in this process, past the link: what a set-up or the test does to the registers.
void serveHere(ModbusSimProtocol &sim, const QByteArray &pdu)
{
    const ModbusSimProtocol::Dialect dialect = sim.dialect();
    QByteArray frame = QByteArray(1, char(dialect.address)) + pdu;
    if (dialect.framing == ModbusSimProtocol::Framing::Tcp) {
        frame = QByteArray::fromHex("00000000") + char(frame.size() >> 8) + char(frame.size() & 0xff) + frame;
    } else {
        const quint16 crc = ModbusSimProtocol::crc16(frame);
        const bool lowFirst = dialect.crcOrder == ModbusSimProtocol::CrcOrder::LowFirst;
        frame += char(lowFirst ? crc & 0xff : crc >> 8);
        frame += char(lowFirst ? crc >> 8 : crc & 0xff);
    }
    sim.take(frame);
}

// Each block a kept read covers, written in this process with `fill` (of the bytes it answered);
// a one-register read (a channel word, a code) is written by 06 where `words`, else left alone.
using Fill = std::function<QByteArray(const QByteArray &)>;
void overwriteBlocks(ModbusSimProtocol &sim, const Images &images, bool words, const Fill &fill)
{
    for (const CoefficientImage &image : images) {
        for (const auto &read : image.answers) {
            const QByteArray pdu = QByteArray::fromHex(read.first.toLatin1());
            const int count = (quint8(pdu.at(3)) << 8) | quint8(pdu.at(4));
            QByteArray write = pdu.left(3);
            const QByteArray held = read.second.left(2 * count);
            if (count == 1 && words) {
                write[0] = char(0x06);
                serveHere(sim, write + fill(held));
            } else if (count > 1) {
                write[0] = char(0x10);
                serveHere(sim, write + pdu.mid(3, 2) + char(2 * count) + fill(held));
            }
        }
    }
}

// Values a float or a six-digit record does not keep, at random among random doubles of many
// digits and exponents up to ±300, eight bytes each, every half a finite float too (a block of
// floats is filled from the same bytes).
QByteArray oddBlock(QRandomGenerator &random, int bytes)
{
    static const QList<double> odd{1.000123, 12345.678901, 99999.999999, -0.0, 1e39, -3.25e300, 1.0 / 3.0};
    return finiteBlock(bytes, [&random] {
        return random.bounded(3) == 0
                   ? odd.at(random.bounded(odd.size()))
                   : (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-300, 300));
    });
}

// The `model` logger on `made`, opened, and the images a calibration takes of it; none where it
// does not open or answer.
using Rig = DriverRig<Collection, SimProtocol>;
std::unique_ptr<Rig> openLogger(const QString &model, std::unique_ptr<SimProtocol> made, Images &images,
                                SimEndpoint::Link link = SimEndpoint::Link::Tcp,
                                const QString &baud = QStringLiteral("9600"))
{
    std::unique_ptr<Collection> driver(CollectionRegistry::instance().create(model));
    if (!driver)
        return nullptr;
    auto rig = std::make_unique<Rig>(std::move(made), link, std::move(driver), baud);
    Collection &logger = *rig->driver;
    if (!rig->open() || !rig->call<bool>([&] { return takeImages(logger, images); }))
        return nullptr;
    return rig;
}

// A VQ60 on a pseudo-terminal at its speed, as openLogger opens a logger.
std::unique_ptr<Rig> openVq60(std::unique_ptr<Vq60Sim> made, Images &images)
{
    return openLogger(QStringLiteral("VQ60"), std::move(made), images, SimEndpoint::Link::Pty,
                      QStringLiteral("115200"));
}

// The eight-byte places of two images' answers whose bytes differ, as "request@byte".
QStringList changedPlaces(const CoefficientImage &before, const CoefficientImage &after)
{
    QStringList places;
    for (int k = 0; k < before.answers.size(); ++k) {
        const QByteArray &a = before.answers.at(k).second;
        const QByteArray b = after.answers.value(k).second;
        if (after.answers.value(k).first != before.answers.at(k).first || a.size() != b.size()) {
            places << before.answers.at(k).first;
            continue;
        }
        for (int at = 0; at < a.size(); at += 8) {
            if (a.mid(at, 8) != b.mid(at, 8))
                places << QStringLiteral("%1@%2").arg(before.answers.at(k).first).arg(at);
        }
    }
    return places;
}

// A channel set-up as GetChannel reports it, field by field.
QStringList setupOf(const QList<Struct_Channel> &channels)
{
    QStringList lines;
    for (const Struct_Channel &c : channels)
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(c.Number).arg(c.Type, c.Range, c.Wire, c.Unit);
    return lines;
}

// A logger made to report a set-up its model's tables, or the rules for what a user types,
// leave out; and the registers a set-up write clears on it.
struct Reported
{
    QString model;
    QString sim;
    std::function<bool(ModbusSimProtocol &, Collection &)> report; // on the driver's thread
    ModbusSimProtocol::Dialect clearing;
};

struct Family
{
    QString model;
    std::function<std::unique_ptr<SimProtocol>()> sim;
    QVector<quint16> longerStarts; // blocks the simulator answers longer than asked
    bool beyondFloat = false;      // every double of the blocks is beyond float's range
};

// Set-ups like `setup` where one channel's `field` (0 function, 1 wiring, 2 unit, 3 type) is another
// of its choices, or (4) an open channel closes or a closed one opens, each with that channel.
using OtherSetup = QPair<quint32, QList<Struct_Channel>>;
QList<OtherSetup> otherSetups(Collection &driver, const QList<Struct_Channel> &setup, int field)
{
    QList<OtherSetup> others;
    if (setup.isEmpty())
        return others;
    const Struct_Channel &first = setup.first();
    const auto with = [&](const std::function<void(Struct_Channel &)> &change) {
        QList<Struct_Channel> other = setup;
        change(other[0]);
        others << OtherSetup{first.Number, other};
    };
    const auto firstChoices = [&driver](Struct_Channel &c) {
        c.Range = driver.GetFunctionList(c.Type).value(0);
        c.Wire = driver.GetWireList(c.Type).value(0);
        c.Unit = driver.GetUnitList(c.Type).value(0);
    };
    switch (field) {
    case 0:
        for (const QString &function : driver.GetFunctionList(first.Type)) {
            if (function != first.Range)
                with([&](Struct_Channel &c) { c.Range = function; });
        }
        break;
    case 1:
        for (const QString &wire : driver.GetWireList(first.Type)) {
            if (wire != first.Wire)
                with([&](Struct_Channel &c) { c.Wire = wire; });
        }
        break;
    case 2:
        for (const QString &unit : driver.GetUnitList(first.Type)) {
            if (unit != first.Unit)
                with([&](Struct_Channel &c) { c.Unit = unit; });
        }
        break;
    case 3:
        for (const QString &type : driver.GetTypeList(int(first.Number))) {
            if (type != first.Type)
                with([&](Struct_Channel &c) {
                    c.Type = type;
                    firstChoices(c);
                });
        }
        break;
    default:
        if (setup.size() > 1)
            others << OtherSetup{first.Number, setup.mid(1)};
        for (const QString &number : driver.GetChannelNumbers()) {
            if (std::none_of(setup.cbegin(), setup.cend(),
                             [&](const Struct_Channel &c) { return QString::number(c.Number) == number; })) {
                Struct_Channel opened;
                opened.Number = number.toUInt();
                opened.Type = driver.GetTypeList(int(opened.Number)).value(0);
                firstChoices(opened);
                others << OtherSetup{opened.Number, setup + QList<Struct_Channel>{opened}};
                break;
            }
        }
        break;
    }
    return others;
}

// The logger of a family row (at `wiring`, where it is one of the first-generation VQ20), opened as
// openLogger opens it: the VQ60 on a pseudo-terminal at its speed.
std::unique_ptr<Rig> openFamily(const Family &family, int wiring, Images &images,
                                std::unique_ptr<SimProtocol> made = nullptr)
{
    if (!made)
        made = family.sim();
    if (wiring >= 0)
        dynamic_cast<ModbusSimProtocol &>(*made).setRegisters(0x000C, {quint16(wiring)});
    const bool vq60 = family.model == QLatin1String("VQ60");
    return openLogger(family.model, std::move(made), images,
                      vq60 ? SimEndpoint::Link::Pty : SimEndpoint::Link::Tcp,
                      vq60 ? QStringLiteral("115200") : QStringLiteral("9600"));
}

// Every logger family as a test of set-ups takes it: the SCPI loggers seeded, the VQ30 with channels
// 1, 2 and 4 open, the first-generation VQ20 at each wiring (typed, three and four wires are
// refused), the VQ60 on a pseudo-terminal at its speed.
struct FamilyRow
{
    QString tag;
    Family family;
    int wiring = -1; // the first-generation VQ20's wiring code; -1: as the sim holds
    bool typedRefused = false;
};

QList<FamilyRow> everyFamily()
{
    QList<FamilyRow> all;
    const auto scpi = [](const char *name) {
        return [name] {
            auto state = ScpiSim::newState(QString::fromLatin1(name));
            seedScpi(*state);
            return std::unique_ptr<SimProtocol>(ScpiSim::create(QString::fromLatin1(name), state));
        };
    };
    for (const char *model : {"VQ20-RTD-V2", "VQ20-NTC-V2", "VQ70", "VQ80", "VQ40-L"})
        all << FamilyRow{QString::fromLatin1(model), Family{QString::fromLatin1(model), scpi(model), {}}};
    const auto named = [](const char *name) {
        return [name] { return ModbusSim::create(QString::fromLatin1(name)); };
    };
    // Channels 1, 2 and 4 open.
    all << FamilyRow{QStringLiteral("VQ30"), Family{QStringLiteral("VQ30"),
                                                    [] {
                                                        auto sim = ModbusSim::vq30();
                                                        sim->setChannelMask(0b1011);
                                                        return std::unique_ptr<SimProtocol>(std::move(sim));
                                                    },
                                                    {}}};
    const QList<QPair<const char *, const char *>> rows{{"VQ20-NTC-V1", "vq20-v1"},
                                                        {"VQ40-N", "vq40-n"},
                                                        {"VQ90-RTD", "vq90-rtd"},
                                                        {"VQ90-NTC", "vq90-ntc"},
                                                        {"KV40-NTC", "KV40-NTC"},
                                                        {"KV40-12-4", "KV40-12-4"},
                                                        {"KV40-RTD-36CH", "KV40-RTD-36CH"},
                                                        {"KV40-TC", "KV40-TC"},
                                                        {"KV50-Plus-RTD-32CH", "KV50-RTD-32CH"},
                                                        {"PN3A", "PN3A"},
                                                        {"PN8C-P", "PN8C-P"},
                                                        {"PN5A", "PN5A"},
                                                        {"PN7A", "PN7A"},
                                                        {"PW4A", "PW4A"},
                                                        {"PW4B", "PW4B"}};
    for (const auto &row : rows)
        all << FamilyRow{QString::fromLatin1(row.first),
                         Family{QString::fromLatin1(row.first), named(row.second), {}}};
    const Family rtdV1{QStringLiteral("VQ20-RTD-V1"), named("vq20-v1"), {}};
    all << FamilyRow{QStringLiteral("VQ20-RTD-V1, two wires"), rtdV1, 0, false}
        << FamilyRow{QStringLiteral("VQ20-RTD-V1, three wires"), rtdV1, 1, true}
        << FamilyRow{QStringLiteral("VQ20-RTD-V1, four wires"), rtdV1, 2, true}
        << FamilyRow{QStringLiteral("VQ60"),
                     Family{QStringLiteral("VQ60"),
                            [] { return std::unique_ptr<SimProtocol>(ModbusSim::vq60()); },
                            {}}};
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Reported)

class GiveBackTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        changePacing([](Pacing &p) {
            p.channelStatePauseMs = 0;
            p.gainPauseMs = 0;
            p.scpiRetryPauseMs = 0;
            p.retryPauseMs = 0;
        });
    }

    void scpiLoggers_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *model : {"VQ20-RTD-V2", "VQ20-NTC-V2", "VQ70", "VQ80", "VQ40-L"})
            QTest::newRow(model) << QString::fromLatin1(model);
    }
    void scpiLoggers()
    {
        QFETCH(QString, model);
        auto state = ScpiSim::newState(model);
        seedScpi(*state);
        std::unique_ptr<Collection> driver(CollectionRegistry::instance().create(model));
        QVERIFY(driver);
        DriverRig<Collection, SimProtocol> rig(ScpiSim::create(model, state), SimEndpoint::Link::Tcp,
                                               std::move(driver));
        QVERIFY(rig.open());
        Collection &logger = *rig.driver;
        Images before;
        QList<Struct_Channel> open;
        QVERIFY(rig.call<bool>([&] { return takeImages(logger, before, &open); }));
        {
            QMutexLocker lock(&state->mutex);
            state->resetChannels(); // as "*RST" clears them
        }
        rig.peer.endpoint->clearLog();
        QVERIFY(rig.call<bool>([&] { return giveBack(logger, before); }));
        // Read as they were read then: open channels as reported, closed ones by what they hold.
        Images after;
        QString unread;
        QVERIFY(rig.call<bool>([&] { return logger.GetChannelImages(open, after, unread); }));
        const QString difference = compared(before, after, true);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Held as it was: read, compared, nothing written.
        rig.peer.endpoint->clearLog();
        QVERIFY(rig.call<bool>([&] { return giveBack(logger, before); }));
        for (const QByteArray &line : rig.lines())
            QVERIFY2(line.contains('?'), line.constData());
    }

    void modbusLoggers_data()
    {
        QTest::addColumn<Family>("family");
        const auto named = [](const char *name) {
            return [name] { return ModbusSim::create(QString::fromLatin1(name)); };
        };
        const QList<QPair<const char *, const char *>> rows{
            {"VQ30", "vq30"},          {"VQ20-NTC-V1", "vq20-v1"}, {"VQ40-N", "vq40-n"},
            {"VQ90-RTD", "vq90-rtd"},  {"KV40-NTC", "KV40-NTC"},   {"KV40-12-4", "KV40-12-4"},
            {"KV40-RTD-36CH", "KV40-RTD-36CH"}, {"PN3A", "PN3A"},  {"PN8C-P", "PN8C-P"},
            {"PW4A", "PW4A"},          {"PW4B", "PW4B"},           {"PW1B", "PW1B"},
            {"PN5A", "PN5A"},          {"PN5B", "PN5B"},           {"PN5C", "PN5C"},
            {"PN7A", "PN7A"},          {"KV40-TC", "KV40-TC"},     {"KV50-Plus-RTD-32CH", "KV50-RTD-32CH"}};
        for (const auto &row : rows)
            QTest::newRow(row.first) << Family{QString::fromLatin1(row.first), named(row.second), {}};
        // The PW4B's wiring block answered longer than asked: the block asked for goes back.
        QTest::newRow("PW4B, wiring block answered longer") << Family{QStringLiteral("PW4B"), named("PW4B"), {0x0019}};
        // A thermocouple's gain and offset are doubles: 1e39 is finite and goes back.
        QTest::newRow("VQ40-N, doubles beyond float") << Family{QStringLiteral("VQ40-N"), named("vq40-n"), {}, true};
    }
    void modbusLoggers()
    {
        QFETCH(Family, family);
        std::unique_ptr<SimProtocol> made = family.sim();
        auto *sim = dynamic_cast<ModbusSimProtocol *>(made.get());
        QVERIFY(sim);
        ModbusSimProtocol::Dialect dialect = sim->dialect();
        dialect.longerStarts = family.longerStarts;
        sim->setDialect(dialect);
        Images learnt;
        const std::unique_ptr<Rig> rig = openLogger(family.model, std::move(made), learnt);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        overwriteBlocks(*sim, learnt, false, [&random, &family](const QByteArray &held) {
            if (!family.beyondFloat)
                return randomBlock(random, held.size());
            QByteArray block;
            for (double value = 1e39; block.size() < held.size(); value = -value * 3.0)
                block += QByteArray(reinterpret_cast<const char *>(&value), 8);
            return block.left(held.size());
        });
        Images before;
        QVERIFY(rig->call<bool>([&] { return takeImages(logger, before); }));
        // A block a channel's reads ask for twice (a wiring block read per parameter) is kept once.
        for (const CoefficientImage &image : before) {
            QStringList requests;
            for (const auto &read : image.answers) {
                QVERIFY2(!requests.contains(read.first), qPrintable(read.first));
                requests << read.first;
            }
        }
        // The set-up clears every block, and changes every word (the words are not read before they
        // are given back).
        overwriteBlocks(*sim, before, true, [](const QByteArray &held) {
            if (held.size() > 2)
                return QByteArray(held.size(), '\0');
            QByteArray changed = held;
            for (char &byte : changed)
                byte = char(~byte);
            return changed;
        });
        sim->clearWrites();
        QVERIFY2(rig->call<bool>([&] { return giveBack(logger, before); }),
                 qPrintable(QString::number(seed)));
        Images after;
        QVERIFY(rig->call<bool>([&] { return takeImages(logger, after); }));
        const QString difference = compared(before, after, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral(", seed %1").arg(seed)));
        // Each block written once.
        QList<quint16> written;
        for (const auto &write : sim->writes()) {
            QVERIFY2(!written.contains(write.first), qPrintable(QString::number(write.first, 16)));
            written << write.first;
        }
        // Held as it was: read, compared, nothing written.
        sim->clearWrites();
        QVERIFY(rig->call<bool>([&] { return giveBack(logger, before); }));
        QVERIFY(sim->writes().isEmpty());
    }

    void reportedSetups_data()
    {
        QTest::addColumn<Reported>("reported");
        QTest::addColumn<bool>("restored"); // the set-up goes back before the images
        const auto rows = [](const Reported &row) {
            QTest::addRow("%s, set-up given back", qPrintable(row.model)) << row << true;
            QTest::addRow("%s, images only", qPrintable(row.model)) << row << false;
        };
        // Four-wire: sixteen channels reported where a user may choose eight.
        rows({QStringLiteral("VQ20-RTD-V1"), QStringLiteral("vq20-v1"),
              [](ModbusSimProtocol &sim, Collection &) {
                  sim.setRegisters(0x000C, {2});
                  return true;
              },
              {}});
        // Three units on three channels of three types, where a user may give two.
        rows({QStringLiteral("VQ30"), QStringLiteral("vq30"),
              [](ModbusSimProtocol &sim, Collection &driver) {
                  const QStringList types = driver.GetTypeList(1);
                  QSet<QString> units;
                  quint64 mask = 0;
                  for (int i = 0; i < types.size() && units.size() < 3; ++i) {
                      Struct_Channel channel;
                      channel.Number = quint32(i + 1);
                      channel.Type = types.at(i);
                      mask |= quint64(1) << i;
                      channel.Range = driver.GetFunctionList(channel.Type).value(0);
                      channel.Wire = driver.GetWireList(channel.Type).value(0);
                      channel.Unit = driver.GetUnitList(channel.Type).value(0);
                      units.insert(channel.Unit);
                      QString error;
                      if (!driver.SetChannel({channel}, error))
                          return false;
                  }
                  static_cast<Vq30Sim &>(sim).setChannelMask(mask);
                  return units.size() == 3;
              },
              {}});
        // Channel 4 wired by code 3 and converting by byte 07, beyond the tables; a wiring write
        // clears every calibration block.
        ModbusSimProtocol::Dialect pwClears;
        pwClears.setupStarts = {0x0019};
        pwClears.clearedFrom = 0x0075;
        pwClears.clearedTo = 0x0075 + 4 * 24;
        rows({QStringLiteral("PW4B"), QStringLiteral("PW4B"),
              [](ModbusSimProtocol &sim, Collection &) {
                  sim.setBytes(0x0019, QByteArray::fromHex("d500000000000000"));
                  sim.setBytes(0x001D, QByteArray::fromHex("0202020700000000"));
                  return true;
              },
              pwClears});
    }
    // The logger reports a set-up outside what a user may choose; a calibration's set-up (the
    // model's first choices on channel 1) replaces it, clearing where the logger clears. Given back
    // as reported, every channel reads back what it held, set-up and coefficients.
    void reportedSetups()
    {
        QFETCH(Reported, reported);
        QFETCH(bool, restored);
        std::unique_ptr<SimProtocol> made = ModbusSim::create(reported.sim);
        auto *sim = dynamic_cast<ModbusSimProtocol *>(made.get());
        QVERIFY(sim);
        std::unique_ptr<Collection> driver(CollectionRegistry::instance().create(reported.model));
        QVERIFY(driver);
        DriverRig<Collection, SimProtocol> rig(std::move(made), SimEndpoint::Link::Tcp, std::move(driver));
        QVERIFY(rig.open());
        Collection &logger = *rig.driver;
        QVERIFY(rig.call<bool>([&] { return reported.report(*sim, logger); }));
        QList<Struct_Channel> setup;
        Images before;
        QVERIFY(rig.call<bool>([&] { return logger.GetChannel(setup) && takeImages(logger, before); }));
        const QByteArray registersBefore = sim->bytes(0x0001, 0x00F0);
        ModbusSimProtocol::Dialect dialect = sim->dialect();
        dialect.setupStarts = reported.clearing.setupStarts;
        dialect.clearedFrom = reported.clearing.clearedFrom;
        dialect.clearedTo = reported.clearing.clearedTo;
        sim->setDialect(dialect);
        Struct_Channel typed;
        typed.Number = 1;
        typed.Type = logger.GetTypeList(1).value(0);
        typed.Range = logger.GetFunctionList(typed.Type).value(0);
        typed.Wire = logger.GetWireList(typed.Type).value(0);
        typed.Unit = logger.GetUnitList(typed.Type).value(0);
        QString error;
        QVERIFY2(rig.call<bool>([&] { return logger.SetChannel({typed}, error); }), qPrintable(error));
        if (restored)
            QVERIFY2(rig.call<bool>([&] { return logger.RestoreChannel(setup, error); }), qPrintable(error));
        QVERIFY(rig.call<bool>([&] { return giveBack(logger, before); }));
        Images after;
        QVERIFY(rig.call<bool>([&] { return retake(logger, before, after); }));
        const QString difference = compared(before, after, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        if (!restored)
            return;
        QList<Struct_Channel> now;
        QVERIFY(rig.call<bool>([&] { return logger.GetChannel(now); }));
        QCOMPARE(setupOf(now), setupOf(setup));
        if (reported.model == QLatin1String("PW4B"))
            QCOMPARE(sim->bytes(0x0001, 0x00F0).toHex(), registersBefore.toHex());
    }

    // Every logger takes back the set-up it reported together with its scan set-up: no rule for
    // what a user types is asked of either (a first-generation VQ20 wired for three or four wires
    // reports sixteen channels, where its scan has eight positions). Typed, that set-up is still
    // refused.
    void reportedScanSetups_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("wiring"); // the first-generation VQ20's wiring code; -1: as the sim holds
        QTest::addColumn<bool>("typedRefused");
        for (const FamilyRow &row : everyFamily())
            QTest::newRow(qPrintable(row.tag)) << row.family << row.wiring << row.typedRefused;
    }
    void reportedScanSetups()
    {
        QFETCH(Family, family);
        QFETCH(int, wiring);
        QFETCH(bool, typedRefused);
        Images images;
        const std::unique_ptr<Rig> rig = openFamily(family, wiring, images);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        const QString rate = logger.GetRateList().value(0);
        QList<Struct_Channel> reported;
        QVERIFY(rig->call<bool>([&] { return logger.GetChannel(reported); }));
        QVERIFY(!reported.isEmpty()); // a logger with every channel closed has no set-up to give back
        QString error;
        QVERIFY2(rig->call<bool>([&] { return logger.RestoreChannel(reported, error); }), qPrintable(error));
        QVERIFY(rig->call<bool>([&] { return logger.RestoreScanInfo(rate, 1.0, reported); }));
        QCOMPARE(rig->call<bool>([&] { return logger.SetScanInfo(rate, 1.0, reported); }), !typedRefused);
        QList<Struct_Channel> now;
        QVERIFY(rig->call<bool>([&] { return logger.GetChannel(now); }));
        QCOMPARE(setupOf(now), setupOf(reported));
    }

    // After a refused give-back write the logger is read again, and a channel that does not hold
    // what the image kept of it is named; a logger that holds its image names none. Each field of
    // an open channel in turn takes another of its choices, or the channel closes, or a closed one
    // opens (each family where it has another choice the logger takes); a field the logger does not
    // keep (a unit it is told every time) changes nothing the logger holds, and names nothing.
    void readBackNamesChanged_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("wiring");
        QTest::addColumn<int>("field");
        const QStringList fields{QStringLiteral("function"), QStringLiteral("wiring"), QStringLiteral("unit"),
                                 QStringLiteral("type"), QStringLiteral("open or closed")};
        for (const FamilyRow &row : everyFamily()) {
            for (int field = 0; field < fields.size(); ++field)
                QTest::addRow("%s, %s", qPrintable(row.tag), qPrintable(fields.at(field)))
                    << row.family << row.wiring << field;
        }
    }
    void readBackNamesChanged()
    {
        QFETCH(Family, family);
        QFETCH(int, wiring);
        QFETCH(int, field);
        Images images;
        const std::unique_ptr<Rig> rig = openFamily(family, wiring, images);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        QList<Struct_Channel> setup;
        ReadAnswers kept;
        QVERIFY(rig->call<bool>([&] { return logger.GetChannelKept(setup, kept); }));
        const auto notHolding = [&] {
            return rig->call<QList<quint32>>(
                [&] { return logger.ChannelsNotHolding(setup, setup, kept, true); });
        };
        QCOMPARE(notHolding(), QList<quint32>());
        quint32 changed = 0;
        for (const OtherSetup &other :
             rig->call<QList<OtherSetup>>([&] { return otherSetups(logger, setup, field); })) {
            QString error;
            if (rig->call<bool>([&] { return logger.SetChannel(other.second, error); })) {
                changed = other.first;
                break;
            }
        }
        if (changed == 0)
            QSKIP("the model offers no other choice of this field that it takes");
        QList<Struct_Channel> now;
        ReadAnswers read;
        QVERIFY(rig->call<bool>([&] { return logger.GetChannelKept(now, read); }));
        const QList<quint32> named = notHolding();
        QList<quint32> numbers;
        for (const QString &number : rig->call<QStringList>([&] { return logger.GetChannelNumbers(); }))
            numbers << number.toUInt();
        for (quint32 number : named)
            QVERIFY2(numbers.contains(number), qPrintable(QString::number(number)));
        // The channel changed by name is named; a change its names do not show (a code of a shared
        // name written by its name's own code, on a channel written beside it) names some channel.
        const auto namesOf = [](const QList<Struct_Channel> &channels, quint32 number) {
            const auto found = std::find_if(channels.cbegin(), channels.cend(),
                                            [number](const Struct_Channel &c) { return c.Number == number; });
            return found == channels.cend() ? QStringList() : setupOf({*found});
        };
        const QString said =
            QStringLiteral("channel %1; was %2, is %3, named %4")
                .arg(changed)
                .arg(setupOf(setup).join(QLatin1Char('/')), setupOf(now).join(QLatin1Char('/')))
                .arg(QString::number(named.size()));
        if (namesOf(now, changed) != namesOf(setup, changed))
            QVERIFY2(named.contains(changed), qPrintable(said));
        else if (read != kept || setupOf(now) != setupOf(setup))
            QVERIFY2(!named.isEmpty(), qPrintable(said));
        else
            QCOMPARE(named, QList<quint32>());
    }

    // Codes that read as one name: the logger holds another code under the same name, and the
    // channel is named, by its own number alone; a name alone would have called it held.
    void sharedNamesJudgedByCode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint32>("channel");
        // Conversion codes 02 and 07 both read "ITS90".
        QTest::newRow("PW4B, conversion 07 became 02") << QStringLiteral("PW4B") << 4u;
        // A function code beyond the board's table reads as its last.
        QTest::newRow("VQ40-L, function 5 became 2") << QStringLiteral("VQ40-L") << 201u;
    }
    void sharedNamesJudgedByCode()
    {
        QFETCH(QString, model);
        QFETCH(quint32, channel);
        std::unique_ptr<SimProtocol> made;
        std::function<void()> recode;
        if (model == QLatin1String("PW4B")) {
            auto sim = ModbusSim::create(QStringLiteral("PW4B"));
            auto *pw = dynamic_cast<ModbusSimProtocol *>(sim.get());
            pw->setBytes(0x001D, QByteArray::fromHex("0202020700000000"));
            recode = [pw] { pw->setBytes(0x001D, QByteArray::fromHex("0202020200000000")); };
            made = std::move(sim);
        } else {
            auto state = ScpiSim::newState(model);
            {
                QMutexLocker lock(&state->mutex);
                ScpiSimChannel &c = state->channels[8]; // board 2, channel 1
                c.settings[QStringLiteral("state")] = QStringLiteral("1");
                c.settings[QStringLiteral("range")] = QStringLiteral("5");
            }
            recode = [state] {
                QMutexLocker lock(&state->mutex);
                state->channels[8].settings[QStringLiteral("range")] = QStringLiteral("2");
            };
            made = ScpiSim::create(model, state);
        }
        Images images;
        const std::unique_ptr<Rig> rig = openFamily({model, {}, {}}, -1, images, std::move(made));
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        QList<Struct_Channel> setup;
        ReadAnswers kept;
        QVERIFY(rig->call<bool>([&] { return logger.GetChannelKept(setup, kept); }));
        recode();
        QList<Struct_Channel> now;
        QVERIFY(rig->call<bool>([&] { return logger.GetChannel(now); }));
        QCOMPARE(setupOf(now), setupOf(setup)); // the names are the same
        QCOMPARE(
            rig->call<QList<quint32>>([&] { return logger.ChannelsNotHolding(setup, setup, kept, true); }),
            QList<quint32>{channel});
        // Where the set-up is given back to it by a name, the names judge (the code is then the
        // name's own); where nothing of the set-up was kept, nothing can show it held.
        QList<Struct_Channel> other = setup;
        for (Struct_Channel &c : other) {
            if (c.Number == channel)
                c.Wire = QStringLiteral("-");
        }
        QVERIFY(
            !rig->call<QList<quint32>>([&] { return logger.ChannelsNotHolding(setup, other, kept, true); })
                 .contains(channel));
        QVERIFY(rig->call<QList<quint32>>([&] { return logger.ChannelsNotHolding(setup, setup, {}, false); })
                    .contains(channel));
    }

    // A re-read whose answer is lost on the way asks again, the same question: the second try's
    // answer is its own, and the channel goes back. Asked anew, that answer would be taken for the
    // lost one's, coming late, and the channel would stay cleared.
    void lostRereads_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint32>("channel");
        QTest::newRow("SCPI, VQ20-NTC-V2 channel 5") << QStringLiteral("VQ20-NTC-V2") << 5u;
        QTest::newRow("SCPI, VQ20-RTD-V2 channel 2") << QStringLiteral("VQ20-RTD-V2") << 2u;
        QTest::newRow("Modbus, VQ90-RTD channel 102") << QStringLiteral("VQ90-RTD") << 102u;
        QTest::newRow("Modbus, VQ40-N channel 103") << QStringLiteral("VQ40-N") << 103u;
        // Any channel, any of its reads.
        for (const char *model : {"VQ20-NTC-V2", "VQ20-RTD-V2", "VQ90-RTD", "VQ90-NTC", "VQ40-N"})
            QTest::addRow("%s, a channel and a read at random", model) << QString::fromLatin1(model) << 0u;
    }
    void lostRereads()
    {
        QFETCH(QString, model);
        QFETCH(quint32, channel);
        std::shared_ptr<ScpiSimState> state;
        std::unique_ptr<SimProtocol> made;
        ModbusSimProtocol *modbus = nullptr;
        if (model.startsWith(QLatin1String("VQ20"))) {
            state = ScpiSim::newState(model);
            seedScpi(*state);
            made = ScpiSim::create(model, state);
        } else {
            made = ModbusSim::create(model.toLower());
            modbus = dynamic_cast<ModbusSimProtocol *>(made.get());
        }
        Images before;
        const std::unique_ptr<Rig> rig = openLogger(model, std::move(made), before);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QString seeded = QStringLiteral("seed %1").arg(seed);
        if (channel == 0)
            channel = before.at(random.bounded(before.size())).channel.Number;
        const auto held = std::find_if(before.cbegin(), before.cend(), [&](const CoefficientImage &i) {
            return i.channel.Number == channel;
        });
        QVERIFY(held != before.cend());
        QVERIFY(!held->answers.isEmpty());
        // The set-up of a calibration cleared the channel.
        if (state) {
            QMutexLocker lock(&state->mutex);
            ScpiSimChannel &c = state->channels[int(channel) - 1];
            c.gain = 1.0;
            c.offset = 0.0;
            c.ntcCoefficients.fill(0.0);
            c.rtdCoefficients.fill(0.0);
        } else {
            overwriteBlocks(*modbus, {*held}, false,
                            [](const QByteArray &b) { return QByteArray(b.size(), '\0'); });
        }
        // A read of the channel's kept answers loses its answer: the first, or one at random.
        QList<QByteArray> reads;
        for (const auto &answer : held->answers)
            reads << (state ? answer.first.toUtf8() : QByteArray::fromHex(answer.first.toLatin1()));
        if (QByteArray(QTest::currentDataTag()).contains("random"))
            reads = {reads.at(random.bounded(reads.size()))};
        rig->peer.endpoint->faultAt(
            [reads, scpi = bool(state)](const QByteArray &request) {
                return std::any_of(reads.cbegin(), reads.cend(), [&](const QByteArray &read) {
                    return scpi ? request.trimmed() == read : request.contains(read);
                });
            },
            [](SimEndpoint &endpoint) { endpoint.dropNextReply(); });
        QVERIFY2(rig->call<bool>([&] { return logger.SetCoefficientImage(*held); }),
                 qPrintable(QStringLiteral("channel %1, %2").arg(channel).arg(seeded)));
        Images after;
        QVERIFY(rig->call<bool>([&] { return retake(logger, {*held}, after); }));
        const QString difference = compared({*held}, after, bool(state));
        QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral(", ") + seeded));
    }

    // A write changing some fields of a channel (a cell the user typed, a calibration's fit) changes
    // those and nothing else: the doubles beside them in the same block, beyond float's range, of
    // many digits or a negative zero, stay to the bit; a gain and offset a fit does not compute are
    // not written at all.
    void changingWrites_data()
    {
        QTest::addColumn<Family>("family");
        const auto named = [](const char *name) {
            return [name] { return ModbusSim::create(QString::fromLatin1(name)); };
        };
        const QList<QPair<const char *, const char *>> rows{{"VQ40-N", "vq40-n"},
                                                            {"KV40-NTC", "KV40-NTC"},
                                                            {"KV40-12-4", "KV40-12-4"},
                                                            {"KV40-RTD-36CH", "KV40-RTD-36CH"},
                                                            {"KV50-Plus-RTD-32CH", "KV50-RTD-32CH"},
                                                            {"PN5A", "PN5A"},
                                                            {"PN5B", "PN5B"},
                                                            {"PW4A", "PW4A"},
                                                            {"PW4B", "PW4B"},
                                                            {"VQ90-RTD", "vq90-rtd"},
                                                            {"VQ90-NTC", "vq90-ntc"}};
        // The VQ40-N's thermocouples and the KV40-12-4's humidity channels keep a gain and offset
        // as doubles in a block of their own.
        const QStringList gainApart{QStringLiteral("VQ40-N"), QStringLiteral("KV40-12-4")};
        QTest::addColumn<bool>("gainBlocks");
        // The VQ90 writes its doubles with a float's value.
        QTest::addColumn<bool>("floatValues");
        for (const auto &row : rows)
            QTest::newRow(row.first) << Family{QString::fromLatin1(row.first), named(row.second), {}}
                                     << gainApart.contains(QString::fromLatin1(row.first))
                                     << QByteArray(row.first).startsWith("VQ90");
    }
    void changingWrites()
    {
        using namespace Coefficients;
        QFETCH(Family, family);
        QFETCH(bool, gainBlocks);
        QFETCH(bool, floatValues);
        const auto written = [floatValues](double value) {
            return floatValues ? double(float(value)) : value;
        };
        std::unique_ptr<SimProtocol> made = family.sim();
        auto *sim = dynamic_cast<ModbusSimProtocol *>(made.get());
        QVERIFY(sim);
        Images learnt;
        const std::unique_ptr<Rig> rig = openLogger(family.model, std::move(made), learnt);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        const quint32 seed = QRandomGenerator::global()->generate();
        const QString seeded = QStringLiteral(", seed %1").arg(seed);
        QRandomGenerator random(seed);
        overwriteBlocks(*sim, learnt, false,
                        [&random](const QByteArray &held) { return oddBlock(random, held.size()); });
        Images before;
        QVERIFY(rig->call<bool>([&] { return takeImages(logger, before); }));
        const QList<Field> fitted{A, B, C, D, R0, A4, B4};
        int beside = 0; // channels whose changed field has others beside it in its block
        int apart = 0;  // channels whose block holds nothing a fit computes
        for (const CoefficientImage &held : qAsConst(before)) {
            const QString where =
                QStringLiteral("channel %1 (%2)").arg(held.channel.Number).arg(held.channel.Range);
            const QList<bool> flags =
                rig->call<QList<bool>>([&] { return logger.GetEditableColumns(held.channel.Range); });
            QList<Field> editable;
            for (Field field : fitted + QList<Field>{OffsetM, OffsetB}) {
                if (flags.value(field))
                    editable << field;
            }
            if (editable.isEmpty())
                continue;
            beside += editable.size() > 1 ? 1 : 0;
            // A cell typed: that field takes the number typed, everything else stays.
            const Field typed = editable.at(random.bounded(editable.size()));
            const bool gain = typed == OffsetM || typed == OffsetB;
            const QByteArray number = oddBlock(random, 8);
            double value;
            std::memcpy(&value, number.constData(), 8);
            if (gain)
                value = QString::number(double(float(value)), 'g', 7).toDouble();
            else if (floatValues)
                value = double(float(value));
            Struct_Channel edited = held.channel;
            set(edited, typed, value);
            QVERIFY2(rig->call<bool>([&] { return logger.SetCoefficientChanging(edited, held, {typed}); }),
                     qPrintable(where + seeded));
            CoefficientImage after;
            QVERIFY(rig->call<bool>([&] { return logger.GetCoefficientImage(held.channel, after); }));
            const QStringList places = changedPlaces(held, after);
            QVERIFY2(places.size() <= 1,
                     qPrintable(where + QStringLiteral(": ") + places.join(QLatin1Char(' ')) + seeded));
            QCOMPARE(Coefficients::text(get(after.channel, typed)), Coefficients::text(get(edited, typed)));
            // A fit: what it computes is written, a gain and offset beside it stay as they were.
            Struct_Channel calibrated = after.channel;
            for (Field field : fitted)
                set(calibrated, field, double(random.bounded(1, 1000)) / 7.0);
            QVERIFY2(
                rig->call<bool>([&] { return logger.SetCoefficientChanging(calibrated, after, fitted); }),
                qPrintable(where + seeded));
            CoefficientImage fit;
            QVERIFY(rig->call<bool>([&] { return logger.GetCoefficientImage(held.channel, fit); }));
            for (Field field : editable) {
                if (fitted.contains(field))
                    QCOMPARE(get(fit.channel, field), written(get(calibrated, field)));
            }
            if (!std::any_of(editable.cbegin(), editable.cend(),
                             [&](Field f) { return fitted.contains(f); })) {
                ++apart;
                QVERIFY2(changedPlaces(after, fit).isEmpty(), qPrintable(where + seeded));
            }
        }
        QVERIFY(beside > 0);
        QCOMPARE(apart > 0, gainBlocks);
    }

    // The VQ60 keeps a record per channel and takes it back by its record write, bytes as read.
    void vq60Records()
    {
        auto made = ModbusSim::vq60();
        Vq60Sim *sim = made.get();
        Vq60Record platinum = sim->record(1);
        platinum.coefficients = {12345.678901, -0.0, 1e39, -4.183e-12, 5e-300, 1.0 / 3.0};
        sim->setRecord(1, platinum);
        Images before;
        const std::unique_ptr<Rig> rig = openVq60(std::move(made), before);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        const Vq60Record held[2] = {sim->record(1), sim->record(2)};
        for (int channel : {1, 2}) {
            Vq60Record cleared = held[channel - 1];
            cleared.present = false;
            sim->setRecord(channel, cleared);
        }
        QVERIFY(rig->call<bool>([&] { return giveBack(logger, before); }));
        for (int channel : {1, 2}) {
            const Vq60Record now = sim->record(channel);
            QVERIFY(now.present);
            QCOMPARE(now.kind, held[channel - 1].kind);
            QCOMPARE(now.characteristic, held[channel - 1].characteristic);
            QCOMPARE(now.text, held[channel - 1].text);
            QCOMPARE(now.trailer, held[channel - 1].trailer);
            QCOMPARE(now.coefficients.size(), held[channel - 1].coefficients.size());
            for (int k = 0; k < now.coefficients.size(); ++k)
                QVERIFY(sameBits(now.coefficients.at(k), held[channel - 1].coefficients.at(k)));
        }
        const int writes = sim->recordWrites();
        QVERIFY(rig->call<bool>([&] { return giveBack(logger, before); }));
        QCOMPARE(sim->recordWrites(), writes);
    }

    // A cell typed on a VQ60 record changes that double alone: the others, of many digits, beyond
    // float's range or a negative zero, and the record's text, date and trailer stay to the bit.
    void vq60ChangingWrites()
    {
        using namespace Coefficients;
        auto made = ModbusSim::vq60();
        Vq60Sim *sim = made.get();
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const auto randomDoubles = [&random](int count) {
            QList<double> values;
            for (const QByteArray bytes = oddBlock(random, 8 * count); values.size() < count;) {
                double value;
                std::memcpy(&value, bytes.constData() + 8 * values.size(), 8);
                values << value;
            }
            values[0] = 1.0 / 3.0; // a record's first coefficient is never 0
            return values;
        };
        Vq60Record platinum = sim->record(1);
        platinum.coefficients = randomDoubles(6);
        sim->setRecord(1, platinum);
        Vq60Record thermistor = sim->record(2);
        thermistor.kind = 2;
        thermistor.characteristic = 1;
        thermistor.coefficients = randomDoubles(4);
        sim->setRecord(2, thermistor);
        Images before;
        const std::unique_ptr<Rig> rig = openVq60(std::move(made), before);
        QVERIFY(rig);
        Collection &logger = *rig->driver;
        QCOMPARE(before.size(), 2);
        const QList<QList<Field>> held{{R0, A, B, C, A4, B4}, {A, B, C, D}};
        for (int channel : {1, 2}) {
            const Vq60Record was = sim->record(channel);
            const QList<Field> &fields = held.at(channel - 1);
            const int typed = 1 + random.bounded(fields.size() - 1);
            const double value = randomDoubles(2).at(1);
            // Typed with every digit it has.
            static const QList<QString Struct_Channel::*> texts{
                &Struct_Channel::A,  &Struct_Channel::B,  &Struct_Channel::C, &Struct_Channel::D,
                &Struct_Channel::R0, &Struct_Channel::A4, &Struct_Channel::B4};
            Struct_Channel edited = before.at(channel - 1).channel;
            edited.*texts.at(fields.at(typed)) = NumberText::exact(value, 'g', 17);
            QVERIFY(rig->call<bool>([&] {
                return logger.SetCoefficientChanging(edited, before.at(channel - 1), {fields.at(typed)});
            }));
            const Vq60Record now = sim->record(channel);
            QCOMPARE(now.text, was.text);
            QCOMPARE(now.date, was.date);
            QCOMPARE(now.trailer, was.trailer);
            QCOMPARE(now.coefficients.size(), was.coefficients.size());
            for (int k = 0; k < now.coefficients.size(); ++k) {
                const double expected = k == typed ? value : was.coefficients.at(k);
                QVERIFY2(
                    sameBits(now.coefficients.at(k), expected),
                    qPrintable(
                        QStringLiteral("channel %1, coefficient %2, seed %3").arg(channel).arg(k).arg(seed)));
            }
        }
        // A first coefficient typed as 0 is not stored, and the write succeeds, as the family's own
        // write does: the record stays as the logger holds it.
        for (int channel : {1, 2}) {
            const Vq60Record was = sim->record(channel);
            Struct_Channel edited = before.at(channel - 1).channel;
            const Field first = held.at(channel - 1).first();
            Coefficients::set(edited, first, 0.0);
            QVERIFY(rig->call<bool>(
                [&] { return logger.SetCoefficientChanging(edited, before.at(channel - 1), {first}); }));
            const Vq60Record now = sim->record(channel);
            QCOMPARE(now.coefficients.size(), was.coefficients.size());
            for (int k = 0; k < now.coefficients.size(); ++k)
                QVERIFY2(sameBits(now.coefficients.at(k), was.coefficients.at(k)),
                         qPrintable(QStringLiteral("channel %1, coefficient %2").arg(channel).arg(k)));
        }
    }
};

TOVREL_TEST_MAIN(GiveBackTest)
#include "tst_giveback.moc"
