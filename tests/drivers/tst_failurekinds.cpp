// Why a request failed, as each protocol layer judges it: one table over two SCPI loggers (one
// scanning when triggered), a VQ Modbus logger, a multi-channel logger's bulk read and a thermometer
// module, each peer answering with silence, a refusal, a damaged, foreign or garbled reply or
// dropping the link, and a request refused before sending. Every failure leaves a warning naming
// the instrument's model, link and address.
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionPN5A.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "DriverRig.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "MultiChannelSim.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QMutex>
#include <atomic>

using namespace tovrel::test;

Q_DECLARE_METATYPE(FailureKind)

namespace {
// What a peer does to every reply once it is told to: the faults of the table.
enum class Fault { Silence, Refusal, BadCrc, OtherAddress, ShortFrame, Garbled, LinkDropped, RefusedBeforeSending };
} // namespace
Q_DECLARE_METATYPE(Fault)

namespace {

// A simulator whose replies are spoiled by `spoil` while `armed`; the opening goes through untouched.
class SpoiledSim : public SimProtocol
{
public:
    SpoiledSim(std::unique_ptr<SimProtocol> model, std::function<QByteArray(const QByteArray &)> spoil)
        : m_model(std::move(model))
        , m_spoil(std::move(spoil))
    {
    }
    QList<SimExchange> take(QByteArray &input) override
    {
        QList<SimExchange> exchanges = m_model->take(input);
        if (armed) {
            for (SimExchange &exchange : exchanges)
                exchange.reply = exchange.reply.isEmpty() ? exchange.reply : m_spoil(exchange.reply);
        }
        return exchanges;
    }
    std::atomic<bool> armed{false};

private:
    std::unique_ptr<SimProtocol> m_model;
    std::function<QByteArray(const QByteArray &)> m_spoil;
};

// A Modbus RTU reply spoiled by `fault`.
QByteArray spoiledFrame(Fault fault, const QByteArray &reply)
{
    switch (fault) {
    case Fault::Refusal:
        return withCrc(QByteArray() + reply.at(0) + char(quint8(reply.at(1)) | 0x80) + char(0x02));
    case Fault::BadCrc: {
        QByteArray bad = reply;
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) ^ 0x5A);
        return bad;
    }
    case Fault::OtherAddress:
        return withCrc(char(0x7E) + reply.mid(1, reply.size() - 3));
    case Fault::ShortFrame: // one register where more were asked
        return withCrc(reply.left(2) + char(0x02) + QByteArray(2, '\0'));
    default:
        return reply;
    }
}

// An SCPI reply spoiled by `fault`.
QByteArray spoiledLine(Fault fault, const QByteArray &reply)
{
    switch (fault) {
    case Fault::Refusal:
        return QByteArrayLiteral("ERROR -113,\"Undefined header\"\r\n");
    case Fault::ShortFrame: { // a scan line of one field where the set-up has two channels
        // A trigger's acknowledgement stays, the scan line that may follow it in one reply does not.
        const int acknowledged = reply.startsWith("SET OK") ? reply.indexOf('\n') + 1 : 0;
        if (acknowledged > 0 && acknowledged == reply.size())
            return reply;
        return reply.left(acknowledged) + QByteArrayLiteral("21.5\r\n");
    }
    case Fault::Garbled: // noise that happens to end in a line end, acknowledgements included
        return QByteArrayLiteral("\x7f?#\xe4\r\n");
    default:
        return reply;
    }
}

using Operation = std::function<bool(Collection &)>;

struct Family
{
    QString name;
    std::function<std::unique_ptr<SimProtocol>()> sim;
    std::function<std::unique_ptr<Collection>()> driver;
    bool scpi = false;
    Operation setUp;     // after opening, before the peer spoils
    Operation operation; // what fails
    Operation refused;   // a request refused before anything is sent
};

Struct_Channel scpiChannel(quint32 number)
{
    return channel(number, Vocabulary::Platinum, "PT", Vocabulary::FourWire, Vocabulary::Celsius);
}

bool readValues(Collection &d)
{
    QList<double> values;
    return d.ReadValues(values);
}

// A channel no SCPI logger has: refused before anything is sent.
bool setUnknownScpiChannel(Collection &d)
{
    QString error;
    return d.SetChannel({scpiChannel(99)}, error);
}

const QList<Family> &families()
{
    static const QList<Family> all{
        {"SCPI logger", [] { return ScpiSim::create(QStringLiteral("VQ70")); },
         [] { return std::make_unique<CollectionVQ70>(); }, true,
         [](Collection &d) {
             return d.SetScanInfo(Vocabulary::Medium, 1, {scpiChannel(2), scpiChannel(4)});
         },
         readValues,
         setUnknownScpiChannel},
        {"SCPI logger scanning when triggered",
         [] {
             auto state = ScpiSim::newState(QStringLiteral("VQ80"));
             state->channels[0].open = state->channels[1].open = true;
             return ScpiSim::create(QStringLiteral("VQ80"), state);
         },
         [] { return std::make_unique<CollectionVQ80>(); }, true,
         [](Collection &d) {
             const auto its90 = [](quint32 number) {
                 return channel(number, Vocabulary::ResistanceSensor, Vocabulary::PlatinumIts90,
                                Vocabulary::FourWire, Vocabulary::Celsius);
             };
             return d.SetScanInfo(Vocabulary::Fast, 1, {its90(1), its90(2)});
         },
         readValues,
         setUnknownScpiChannel},
        {"VQ Modbus logger", [] { return ModbusSim::vq90(true); },
         [] { return std::make_unique<CollectionVQ90_RTD>(); }, false, nullptr,
         [](Collection &d) { return !systemInfo(d).isEmpty(); },
         [](Collection &d) {
             QString message;
             return d.SetSystemInfo("01", "9600", "300.0.0.1", "255.0.0.0", "502", "0", message);
         }},
        {"multi-channel bulk read", [] { return ModbusSim::kv40Rtd16(); },
         [] { return std::make_unique<CollectionKV40_RTD_16CH>(); }, false,
         [](Collection &d) {
             return d.SetScanInfo(
                 QString(), 1,
                 {channel(1, Vocabulary::Platinum, "PT", Vocabulary::Auto, Vocabulary::Celsius),
                  channel(16, Vocabulary::Platinum, "PT", Vocabulary::Auto, Vocabulary::Celsius)});
         },
         readValues,
         [](Collection &d) {
             QString message;
             return d.SetSystemInfo("1G", "9600", "10.0.0.2", "255.0.0.0", "502", "0", message);
         }},
        {"PN module", [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, false, nullptr,
         [](Collection &d) {
             Struct_Channel c =
                 channel(1, Vocabulary::Thermistor, "R(T)", Vocabulary::Auto, Vocabulary::Celsius);
             return d.GetCoefficient(c);
         },
         [](Collection &d) {
             QString error;
             return d.SetChannel({}, error);
         }},
    };
    return all;
}

// Every message the test program logs, with its level and category.
struct Logged
{
    QtMsgType type;
    QString category;
    QString text;
};
QMutex loggedMutex;
QList<Logged> logged;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&loggedMutex);
        logged.append({type, QString::fromLatin1(context.category), text});
    }
    if (type != QtDebugMsg)
        previousHandler(type, context, text);
}

} // namespace

class FailureKindsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(collect); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void kinds_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<FailureKind>("kind");
        const QList<std::pair<Fault, QString>> faults{
            {Fault::Silence, "silence"},
            {Fault::Refusal, "exception or ERROR reply"},
            {Fault::BadCrc, "bad CRC"},
            {Fault::OtherAddress, "reply from another address"},
            {Fault::ShortFrame, "short frame"},
            {Fault::Garbled, "garbled line"},
            {Fault::LinkDropped, "link dropped"},
            {Fault::RefusedBeforeSending, "settings refused before sending"},
        };
        const QMap<Fault, FailureKind> kinds{
            {Fault::Silence, FailureKind::NoReply},
            {Fault::Refusal, FailureKind::Refused},
            {Fault::BadCrc, FailureKind::BadFrame},
            {Fault::OtherAddress, FailureKind::BadFrame},
            {Fault::ShortFrame, FailureKind::BadFrame},
            {Fault::Garbled, FailureKind::BadFrame},
            {Fault::LinkDropped, FailureKind::LinkDown},
            {Fault::RefusedBeforeSending, FailureKind::NotSent},
        };
        for (int f = 0; f < families().size(); ++f) {
            for (const auto &fault : faults) {
                // Text lines carry no CRC and no bus address.
                if (families().at(f).scpi &&
                    (fault.first == Fault::BadCrc || fault.first == Fault::OtherAddress))
                    continue;
                // Frames are judged by their CRC, covered above.
                if (!families().at(f).scpi && fault.first == Fault::Garbled)
                    continue;
                QTest::newRow(qPrintable(families().at(f).name + ", " + fault.second))
                    << f << fault.first << kinds.value(fault.first);
            }
        }
    }
    void kinds()
    {
        QFETCH(int, family);
        QFETCH(Fault, fault);
        QFETCH(FailureKind, kind);
        const Family &under = families().at(family);
        ScopedPacing pacing = ScopedPacing::noScpiPauses();
        const bool scpi = under.scpi;
        auto made = std::make_unique<SpoiledSim>(under.sim(), [fault, scpi](const QByteArray &reply) {
            return scpi ? spoiledLine(fault, reply) : spoiledFrame(fault, reply);
        });
        SpoiledSim *sim = made.get();
        DriverRig<Collection, SpoiledSim> rig(std::move(made), SimEndpoint::Link::Tcp, under.driver());
        QString opened;
        QVERIFY2(rig.open(opened), qPrintable(opened));
        if (under.setUp)
            QVERIFY(rig.call<bool>([&] { return under.setUp(*rig.driver); }));

        sim->armed = true;
        if (fault == Fault::Silence)
            rig.peer.endpoint->setSilent(true);
        if (fault == Fault::LinkDropped) {
            rig.peer.endpoint->dropConnection();
            QTest::qWait(200);
        }
        {
            QMutexLocker lock(&loggedMutex);
            logged.clear();
        }
        const Operation &operation = fault == Fault::RefusedBeforeSending ? under.refused : under.operation;
        QVERIFY(!rig.call<bool>([&] { return operation(*rig.driver); }));
        QCOMPARE(rig.driver->lastFailure().kind, kind);

        // The warning names the instrument: its model, its link and, on a bus, its address.
        const QString link = QStringLiteral("link 127.0.0.1:%1").arg(rig.peer.endpoint->port());
        const QString model =
            QStringLiteral("model ") + QString::fromLatin1(rig.driver->metaObject()->className());
        const auto *modbus = qobject_cast<CollectionModbus *>(rig.driver.get());
        const QString address = modbus ? QStringLiteral("address ") + modbus->deviceAddress() : QString();
        bool named = false;
        {
            QMutexLocker lock(&loggedMutex);
            for (const Logged &line : logged) {
                if (line.type == QtWarningMsg && line.category.startsWith(QLatin1String("tovrel.")) &&
                    line.text.contains(model) && line.text.contains(link) && line.text.contains(address) &&
                    line.text.contains(failureKindName(kind)))
                    named = true;
            }
        }
        QVERIFY2(named, qPrintable(model + ", " + link + ", " + address));
        rig.peer.endpoint->setSilent(false);
        sim->armed = false;
    }

    // An answer taken has been read: the requests after it find nothing of it to drop, and a
    // series of answered requests (the settings read, several requests each) leaves no line
    // about dropped bytes in the log.
    void answersLeaveNothingBehind_data()
    {
        QTest::addColumn<int>("family");
        for (int f = 0; f < families().size(); ++f)
            QTest::newRow(qPrintable(families().at(f).name)) << f;
    }
    void answersLeaveNothingBehind()
    {
        QFETCH(int, family);
        const Family &under = families().at(family);
        ScopedPacing pacing = ScopedPacing::noScpiPauses();
        DriverRig<Collection, SpoiledSim> rig(std::make_unique<SpoiledSim>(under.sim(), nullptr),
                                              SimEndpoint::Link::Tcp, under.driver());
        QString opened;
        QVERIFY2(rig.open(opened), qPrintable(opened));
        if (under.setUp)
            QVERIFY(rig.call<bool>([&] { return under.setUp(*rig.driver); }));
        {
            QMutexLocker lock(&loggedMutex);
            logged.clear();
        }
        for (int k = 0; k < 3; ++k)
            QVERIFY(rig.call<bool>([&] { return !systemInfo(*rig.driver).isEmpty(); }));
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QStringList dropped;
        {
            QMutexLocker lock(&loggedMutex);
            for (const Logged &line : logged) {
                if (line.text.contains(QLatin1String("dropped")))
                    dropped << line.text;
            }
        }
        QVERIFY2(dropped.isEmpty(), qPrintable(dropped.join(QLatin1Char('\n'))));
    }
};

TOVREL_TEST_MAIN(FailureKindsTest)
#include "tst_failurekinds.moc"
