// What a calibration leaves on channels it did not calibrate, on a SCPI logger whose set-up (*RST)
// clears every channel and on a VQ90 set to do the same: open and closed, with gains and offsets
// that do not survive float, doubles beyond float's range, negative zeros and random bit patterns,
// every byte is back after a finished run and after a failed one. A channel that held a NaN is
// never written and is named; a channel that cannot be read at the start is named.
#include "CalibrationRig.h"
#include "ModbusSimModels.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <limits>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {
const QList<double> Points{0.0, 100.0, 200.0};

QList<RigChannel> platinumChannels()
{
    return {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
            {SensorTruth::platinum(100.0, -0.12), Vocabulary::PlatinumIts90},
            {SensorTruth::platinum(1000.0, 0.0), Vocabulary::PlatinumCvd}};
}

// The run ended as it should (failed or finished), and its end names the channels whose start
// read was not finite: in the failure's text, or as the one incomplete line.
bool endsNaming(RunWatch &watch, bool fails, const QString &channels)
{
    const QString named = QStringLiteral("以下通道校准前读到的系数不是有限数，未写回采集器：") + channels;
    if (fails) {
        const QStringList texts = watch.failureTexts();
        return watch.run->state() == CalibrationRun::State::Failed && texts.size() == 1 &&
               texts.first().contains(named);
    }
    return watch.run->state() == CalibrationRun::State::Finished &&
           watch.incompleteTexts() == QStringList{named};
}

// The logger stops answering readings once the first point is in: the run fails there.
void failAfterFirstPoint(RunWatch &watch, const std::function<void()> &inject)
{
    QObject::connect(
        watch.run.get(), &CalibrationRun::pointCollected, watch.run.get(),
        [inject](int index) {
            if (index == 0)
                inject();
        },
        Qt::DirectConnection);
}

// The SCPI logger refuses every scan once the first point is in: the run fails there.
void failScansAfterFirstPoint(RunWatch &watch, CalibrationRig &rig)
{
    failAfterFirstPoint(watch, [&rig] {
        QMutexLocker lock(&rig.loggerState->mutex);
        for (const char *head : {"DATA:OFFS?", "DATA?", "SCAN:ONE"})
            rig.loggerState->fixedReplies.insert(QLatin1String(head), QStringLiteral("ERROR"));
    });
}

// A finished and a failed run.
void addEndRows()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("finished") << false;
    QTest::newRow("failed") << true;
}

QByteArray bitsOf(double value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// Every number a SCPI channel keeps, bit for bit, and its other settings.
QByteArray scpiCoefficientBytes(const ScpiSimChannel &channel)
{
    QByteArray bytes = bitsOf(channel.gain) + bitsOf(channel.offset);
    for (double value : channel.ntcCoefficients + channel.rtdCoefficients)
        bytes += bitsOf(value);
    for (auto it = channel.settings.cbegin(); it != channel.settings.cend(); ++it)
        bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + ';';
    return bytes;
}

QList<QByteArray> scpiHeld(const CalibrationRig &rig)
{
    QMutexLocker lock(&rig.loggerState->mutex);
    QList<QByteArray> held;
    for (const ScpiSimChannel &channel : rig.loggerState->channels) {
        const QByteArray setup = channel.open ? QByteArray::number(channel.wire) + ',' +
                                                    QByteArray::number(channel.rtdType) + ',' +
                                                    QByteArray::number(channel.rtdUnit)
                                              : QByteArray("closed");
        held << setup + ':' + scpiCoefficientBytes(channel);
    }
    return held;
}

// A six-decimal number of the magnitude that float does not keep, gain and offset alike.
// The number its six-decimal text reads as: the logger prints its gains with six decimals, so a
// sum that lands an ulp beside that number could never be read, nor given back, as it is held.
double sixDecimals(QRandomGenerator &random)
{
    const double sum = double(random.bounded(1, 1000000000)) / 1e6 + double(random.bounded(16, 100000));
    return QString::number(sum, 'f', 6).toDouble();
}

// VQ90 (platinum variant) registers.
constexpr quint16 Bitmap = 0x0003;
constexpr quint16 Functions = 0x000D;
constexpr quint16 ReferenceBlock = 0x00C1;
constexpr quint16 ChannelBlocks = 0x00D9;
constexpr int Stride = 24;
constexpr int BlockRegisters = 24;
constexpr int CoefficientRegisters = ChannelBlocks + 20 * Stride - ReferenceBlock;

quint16 blockOf(int number)
{
    return number == 1 ? ReferenceBlock : quint16(ChannelBlocks + Stride * (number - 101));
}

QByteArray doubles(const QList<double> &values)
{
    QByteArray bytes;
    for (double value : values)
        bytes += bitsOf(value); // least significant byte first, as the logger keeps them
    return bytes;
}

// A finite double of any exponent, from random bits.
double randomFinite(QRandomGenerator &random)
{
    for (;;) {
        const quint64 bits = random.generate64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            return value;
    }
}

// A VQ90-RTD beside the rig's field: channel 101 is calibrated (CVD) and follows a platinum
// sensor at the field's temperature; 102 is open, every other channel closed.
struct Vq90Logger
{
    explicit Vq90Logger(CalibrationRig &rig)
    {
        auto protocol = ModbusSim::vq90(true);
        sim = protocol.get();
        sim->setBytes(Bitmap, QByteArray::fromHex("06000000"));
        sim->setBytes(Functions, QByteArray::fromHex("0400000000000000")); // 101 converts by CVD
        endpoint = std::make_unique<SimEndpoint>(std::move(protocol), Link::Tcp);
        const SensorTruth truth = SensorTruth::platinum(100.0, 0.03);
        ModbusSimProtocol *logger = sim;
        {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->observer = [logger, truth](double celsius) {
                logger->setDouble(quint16(0x006D + 4), truth.resistance(celsius));
            };
            rig.fieldState->temperature();
        }
        rig.settings.CalibrationDevice =
            loggerRecord(QStringLiteral("VQ90-RTD"), QStringLiteral("VQ90-RTD01"), *endpoint, 0, 1.0);
        rig.settings.CalibrationDevice.CHSerial = QStringList{QStringLiteral("101")};
        rig.settings.CalibrationDevice.CHUnit = QStringList{Vocabulary::Celsius};
        rig.settings.CurrentCalibration.Model = rig.settings.CalibrationDevice.Model;
        rig.settings.CurrentCalibration.CHNumber = rig.settings.CalibrationDevice.CHSerial;
        rig.settings.CalibrationResults = rig.settings.CalibrationResults.mid(0, 1);
        rig.settings.CalibrationResults[0].Number = QStringLiteral("101");
    }

    // The set-up and every coefficient block, with `skipped` blocks left out.
    QByteArray held(const QList<int> &skipped) const
    {
        QByteArray coefficients = sim->bytes(ReferenceBlock, CoefficientRegisters);
        for (int number : skipped)
            coefficients.replace(2 * (blockOf(number) - ReferenceBlock), 2 * BlockRegisters,
                                 QByteArray(2 * BlockRegisters, 'x'));
        return sim->bytes(Bitmap, 2) + sim->bytes(Functions, 4) + coefficients;
    }

    ModbusSimProtocol *sim = nullptr; // owned by the endpoint
    std::unique_ptr<SimEndpoint> endpoint;
};
} // namespace

class CalibrationWriteBackTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    void scpiChannelsKept_data() { addEndRows(); }
    // Channels 1-3 are calibrated; 4 is open, 5-8 closed. Channel 6 held a NaN: after *RST it is
    // left cleared and named, and no "nan" ever reaches the logger.
    void scpiChannelsKept()
    {
        QFETCH(bool, fails);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            plantUnroundedChannels(c);
            c[5].rtdCoefficients = {100.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0, 0.0};
            c[6].gain = -0.0;
            c[6].offset = -0.0;
            c[6].rtdCoefficients = {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0};
            c[7].gain = sixDecimals(random);
            c[7].offset = -sixDecimals(random);
        }
        const QList<QByteArray> before = scpiHeld(rig);
        RunWatch watch(rig.plan());
        if (fails)
            failScansAfterFirstPoint(watch, rig);
        watch.run->start();
        QVERIFY(runsTo(watch));
        const QList<QByteArray> after = scpiHeld(rig);
        for (int i = fails ? 0 : 3; i < after.size(); ++i) {
            if (i != 5)
                QVERIFY2(after.at(i) == before.at(i),
                         qPrintable(QStringLiteral("channel %1, seed %2: %3 / %4")
                                        .arg(i + 1)
                                        .arg(seed)
                                        .arg(QString::fromLatin1(before.at(i).toHex()))
                                        .arg(QString::fromLatin1(after.at(i).toHex()))));
        }
        for (const QString &line : rig.loggerRequests(QString()))
            QVERIFY2(!line.contains(QLatin1String("nan"), Qt::CaseInsensitive), qPrintable(line));
        QVERIFY(
            rig.loggerRequests(QStringLiteral("TEMP:RTD:COEF ")).filter(QStringLiteral("(@6)")).isEmpty());
        QVERIFY(endsNaming(watch, fails, QStringLiteral("6")));
    }

    void reportedSetupKept_data() { addEndRows(); }
    // Channels 4 and 5 report wirings the model's table does not offer (three- and two-wire): the
    // set-up goes back as the logger reported it, and every channel ends as it began.
    void reportedSetupKept()
    {
        QFETCH(bool, fails);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            c[3].open = true;
            c[3].wire = 3;
            c[3].gain = 12345.678901;
            c[4].open = true;
            c[4].wire = 2;
            c[4].rtdCoefficients = {100.567, 1.234567890123e-3, -0.0, 9.87654321e+200, 0.0, 42.0};
        }
        const QList<QByteArray> before = scpiHeld(rig);
        RunWatch watch(rig.plan());
        if (fails)
            failScansAfterFirstPoint(watch, rig);
        watch.run->start();
        QVERIFY(runsTo(watch));
        const QList<QByteArray> after = scpiHeld(rig);
        for (int i = fails ? 0 : 3; i < after.size(); ++i)
            QVERIFY2(after.at(i) == before.at(i), qPrintable(QStringLiteral("channel %1").arg(i + 1)));
        const QString notRestored = QStringLiteral("采集器的通道设置未能恢复为校准前的设置！");
        for (const QString &text : watch.failureTexts() + watch.incompleteTexts())
            QVERIFY2(!text.contains(notRestored), qPrintable(text));
    }

    // A logger that refuses the set-up given back: the box names the channels it left as they were
    // not, and the refusal in the user's words.
    void refusedRestoreNamed()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->channels[4].open = true;
            rig.loggerState->channels[4].wire = 3;
        }
        RunWatch watch(rig.plan());
        QObject::connect(
            watch.run.get(), &CalibrationRun::stateChanged, watch.run.get(),
            [&rig](CalibrationRun::State state) {
                QMutexLocker lock(&rig.loggerState->mutex);
                if (state == CalibrationRun::State::Closing)
                    rig.loggerState->fixedReplies.insert(QStringLiteral("WIRE"), QStringLiteral("ERROR"));
            },
            Qt::DirectConnection);
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        const QStringList texts = watch.incompleteTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QStringLiteral("以下通道的设置未能恢复：1、2、3、5（采集器未接收接线方式）")),
                 qPrintable(texts.first()));
    }

    void silentReadCostsItsChannel_data() { addEndRows(); }
    // At the end the logger leaves channel 5's re-read unanswered, then answers again: channel 5 is
    // named, and every later channel is still given back what it held.
    void silentReadCostsItsChannel()
    {
        QFETCH(bool, fails);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            for (int i = 3; i < c.size(); ++i) {
                c[i].gain = QStringLiteral("1234%1.678901").arg(i).toDouble();
                c[i].rtdCoefficients = {100.567 + i, 3.9083e-3, -5.775e-7, -4.183e-12, 1.5e-300, -0.0};
            }
        }
        const QList<QByteArray> before = scpiHeld(rig);
        RunWatch watch(rig.plan());
        if (fails)
            failScansAfterFirstPoint(watch, rig);
        QObject::connect(
            watch.run.get(), &CalibrationRun::stateChanged, watch.run.get(),
            [&rig](CalibrationRun::State state) {
                QMutexLocker lock(&rig.loggerState->mutex);
                if (state == CalibrationRun::State::Closing)
                    rig.loggerState->unansweredLines.insert(QStringLiteral("TEMP:RTD:COEF?(@5)"));
            },
            Qt::DirectConnection);
        if (fails) {
            QObject::connect(watch.run.get(), &CalibrationRun::pointCollected, watch.run.get(), [&rig](int) {
                QMutexLocker lock(&rig.loggerState->mutex);
                rig.loggerState->unansweredLines.insert(QStringLiteral("TEMP:RTD:COEF?(@5)"));
            }, Qt::DirectConnection);
        }
        watch.run->start();
        QVERIFY(runsTo(watch));
        const QList<QByteArray> after = scpiHeld(rig);
        const QStringList ended = fails ? watch.failureTexts() : watch.incompleteTexts();
        for (int i = 5; i < after.size(); ++i)
            QVERIFY2(after.at(i) == before.at(i), qPrintable(QStringLiteral("channel %1: %2").arg(i + 1).arg(ended.join(QLatin1Char('|')))));
        QCOMPARE(ended.size(), 1);
        QVERIFY2(ended.first().contains(QStringLiteral("采集器未接收以下通道的系数：5\n")) ||
                     ended.first().endsWith(QStringLiteral("采集器未接收以下通道的系数：5")),
                 qPrintable(ended.first()));
    }

    // The user ends the run after its first point: no channel has points enough, nothing is fitted,
    // and every channel, the calibrated ones too, holds again what it held, to the bit.
    void userEndedKeepsEveryChannel()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            for (int i = 0; i < c.size(); ++i) {
                c[i].gain = QStringLiteral("1.0001%1").arg(i + 1).toDouble();
                c[i].offset = i % 2 ? -0.0 : 99999.999999;
                c[i].rtdCoefficients = {100.567, 1.234567890123e-3, -0.0, 9.87654321e+200, 0.0, QStringLiteral("0.%1234567").arg(i + 1).toDouble()};
            }
            c[3].open = true;
            c[3].wire = 3;
        }
        const QList<QByteArray> before = scpiHeld(rig);
        RunWatch watch(rig.plan());
        CalibrationRun *run = watch.run.get();
        QObject::connect(
            run, &CalibrationRun::pointCollected, run, [run](int index) {
                if (index == 0)
                    run->finish();
            },
            Qt::DirectConnection);
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        const QList<QByteArray> after = scpiHeld(rig);
        for (int i = 0; i < after.size(); ++i)
            QVERIFY2(after.at(i) == before.at(i), qPrintable(QStringLiteral("channel %1: %2 / %3")
                                                                 .arg(i + 1)
                                                                 .arg(QString::fromLatin1(before.at(i).toHex()))
                                                                 .arg(QString::fromLatin1(after.at(i).toHex()))));
    }

    // A calibrated channel keeps the gain and offset it held, to the bit, though its record shows
    // six digits: its points were read with them.
    void calibratedKeepsItsGain()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        const QList<double> gains{1.000123, 12345.678901, 99999.999999};
        const QList<double> offsets{-0.000456, 99999.999999, -0.0};
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            for (int i = 0; i < 3; ++i) {
                rig.loggerState->channels[i].gain = gains.at(i);
                rig.loggerState->channels[i].offset = offsets.at(i);
            }
        }
        for (Tool::Struct_CalibrationData &record : rig.settings.CalibrationResults) {
            record.Offset_M = QStringLiteral("1.00012");
            record.Offset_B = QStringLiteral("0");
        }
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QMutexLocker lock(&rig.loggerState->mutex);
        for (int i = 0; i < 3; ++i) {
            const ScpiSimChannel &channel = rig.loggerState->channels.at(i);
            QVERIFY2(bitsOf(channel.gain) == bitsOf(gains.at(i)),
                     qPrintable(QStringLiteral("channel %1 gain %2").arg(i + 1).arg(channel.gain, 0, 'g', 17)));
            QVERIFY2(bitsOf(channel.offset) == bitsOf(offsets.at(i)),
                     qPrintable(QStringLiteral("channel %1 offset %2").arg(i + 1).arg(channel.offset, 0, 'g', 17)));
        }
        // The record holds the gain the logger holds.
        QCOMPARE(watch.lastSaved().at(0).Offset_M, QStringLiteral("1.000123"));
    }

    void familiesKept_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("fails");
        for (const char *model : {"VQ70", "VQ80"}) {
            QTest::addRow("%s, finished", model) << QString::fromLatin1(model) << false;
            QTest::addRow("%s, failed", model) << QString::fromLatin1(model) << true;
        }
    }
    // Channels 1 and 2 are calibrated; every other channel, open or closed, holds what it held:
    // gains and offsets with more digits than the family writes, negative zeros, large exponents,
    // calibration resistors, cold junctions, excitations and coefficients kept as texts.
    void familiesKept()
    {
        QFETCH(QString, model);
        QFETCH(bool, fails);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels().mid(0, 2), Points, model);
        const bool vq80 = model == QLatin1String("VQ80");
        // The VQ80 converts resistance sensors; each logger keeps the settings its family reads.
        if (vq80) {
            for (Tool::Struct_CalibrationData &record : rig.settings.CalibrationResults)
                record.Type = QString::fromUtf8(Vocabulary::ResistanceSensor);
        }
        const QStringList keys = vq80 ? QStringList{"calres", "coef", "exci"} : QStringList{"calres"};
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            const QList<double> gains{12345.678901, -0.0, 1e39, 99999.999999, 0.5};
            for (int i = 2; i < c.size(); ++i) {
                c[i].gain = gains.at(i % gains.size());
                c[i].offset = -gains.at((i + 1) % gains.size());
                if (!vq80)
                    c[i].rtdCoefficients = {100.567, 1.234567890123e-3, -0.0, 9.87654321e+200, 0.0, 42.0};
                c[i].settings[QStringLiteral("calres")] = QString::number(i % 2 + 1);
                if (vq80) {
                    c[i].settings[QStringLiteral("coef")] =
                        QStringLiteral("1.000000000000e+02,3.908300000000e-03,-0.000000000000e+00,"
                                       "1.234567890123e+39,5.000000000000e-01,-4.183000000000e-12");
                    c[i].settings[QStringLiteral("exci")] = QStringLiteral("0.123456789");
                }
            }
            c[2].open = true;
            c[2].wire = 3;
        }
        const auto held = [&rig, &keys] {
            QMutexLocker lock(&rig.loggerState->mutex);
            QList<QByteArray> channels;
            for (const ScpiSimChannel &channel : rig.loggerState->channels) {
                QByteArray bytes = QByteArray::number(channel.open) + scpiCoefficientBytes(channel).left(16);
                for (double value : channel.rtdCoefficients)
                    bytes += bitsOf(value);
                for (const QString &key : keys)
                    bytes += channel.settings.value(key).toUtf8() + ';';
                channels << bytes;
            }
            return channels;
        };
        const QList<QByteArray> before = held();
        RunWatch watch(rig.plan());
        if (fails)
            failScansAfterFirstPoint(watch, rig);
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), fails ? CalibrationRun::State::Failed : CalibrationRun::State::Finished);
        const QList<QByteArray> after = held();
        for (int i = 2; i < after.size(); ++i)
            QVERIFY2(after.at(i) == before.at(i), qPrintable(QStringLiteral("channel %1: %2 / %3")
                                                                 .arg(i + 1)
                                                                 .arg(QString::fromLatin1(before.at(i).toHex()))
                                                                 .arg(QString::fromLatin1(after.at(i).toHex()))));
        const QStringList ended = fails ? watch.failureTexts() : watch.incompleteTexts();
        // Nothing refused, nothing left unrestored.
        for (const QString &text : ended)
            QVERIFY2(!text.contains(QStringLiteral("未接收")) && !text.contains(QStringLiteral("未能恢复")),
                     qPrintable(text));
    }

    void vq70ClosedKinds_data() { addEndRows(); }
    // A VQ70 reports every channel's sensor type, a closed one's too: after a calibration whose
    // set-up (*RST) clears every channel, a closed thermistor holds its type, function and
    // coefficients again and a closed thermocouple its type, function and cold junction.
    void vq70ClosedKinds()
    {
        QFETCH(bool, fails);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels().mid(0, 2), Points,
                           QStringLiteral("VQ70"));
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            c[2].settings[QStringLiteral("type")] = QStringLiteral("1");
            c[2].ntcCoefficients = {1.234567890123e-3, 2.3456789e-4, -0.0, 9.87654321e-8};
            c[3].settings[QStringLiteral("type")] = QStringLiteral("2");
            c[3].settings[QStringLiteral("tc")] = QStringLiteral("5");
            c[2].settings[QStringLiteral("ntc")] = QStringLiteral("1");
            c[3].settings[QStringLiteral("coldtype")] = QStringLiteral("1");
            c[3].settings[QStringLiteral("cold")] = QStringLiteral("23.4567");
        }
        const auto held = [&rig] {
            QMutexLocker lock(&rig.loggerState->mutex);
            const QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            QByteArray bytes;
            for (double value : c[2].ntcCoefficients)
                bytes += bitsOf(value);
            for (const char *key : {"type", "ntc", "tc", "coldtype", "cold"})
                bytes += c[2].settings.value(QLatin1String(key)).toUtf8() + ';' +
                         c[3].settings.value(QLatin1String(key)).toUtf8() + ';';
            return bytes;
        };
        const QByteArray before = held();
        RunWatch watch(rig.plan());
        if (fails)
            failScansAfterFirstPoint(watch, rig);
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(held().toHex(), before.toHex());
    }

    void vq90ChannelsKept_data()
    {
        QTest::addColumn<bool>("clears");
        QTest::addColumn<bool>("fails");
        QTest::newRow("set-up clears, finished") << true << false;
        QTest::newRow("set-up clears, failed") << true << true;
        QTest::newRow("set-up keeps, finished") << false << false;
    }
    // Channel 101 is calibrated; 102 is open, 001 and 103-120 closed. Channel 105 holds a block of
    // all FF (six NaN): it is never written and is named.
    void vq90ChannelsKept()
    {
        QFETCH(bool, clears);
        QFETCH(bool, fails);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels().mid(0, 1), Points);
        Vq90Logger logger(rig);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const double big = 1e39;
        logger.sim->setBytes(blockOf(1), doubles({big, -0.0, 12345.678901, 99999.999999, -big, 5e-324}));
        logger.sim->setBytes(blockOf(102), doubles({-4.183e-12, 100.567, 3.9083e-3, -5.775e-7, 0.0, -0.0}));
        logger.sim->setBytes(blockOf(103), doubles({1e300, -1e-300, 0.1, -0.0, big, 1.0 / 3.0}));
        logger.sim->setBytes(blockOf(105), QByteArray(2 * BlockRegisters, char(0xff)));
        for (int number = 106; number <= 120; ++number) {
            QList<double> values;
            for (int k = 0; k < 6; ++k)
                values << randomFinite(random);
            logger.sim->setBytes(blockOf(number), doubles(values));
        }
        ModbusSim::setVq90SetupClears(*logger.sim, clears);
        const QByteArray before = logger.held({101, 105});
        const QByteArray nanBlock = logger.sim->bytes(blockOf(105), BlockRegisters);
        RunWatch watch(rig.plan());
        if (fails) {
            ModbusSimProtocol *sim = logger.sim;
            failAfterFirstPoint(watch, [sim] { sim->setException(0x006D, 2); });
        }
        watch.run->start();
        QVERIFY(runsTo(watch));
        QVERIFY2(logger.held({101, 105}) == before, qPrintable(QStringLiteral("seed %1").arg(seed)));
        // The NaN block is cleared or left as it was, never written.
        const QByteArray nanAfter = logger.sim->bytes(blockOf(105), BlockRegisters);
        QVERIFY(nanAfter == (clears ? QByteArray(2 * BlockRegisters, '\0') : nanBlock));
        for (const auto &write : logger.sim->writes()) {
            for (int k = 0; k < write.second.size(); ++k) {
                const int reg = write.first + k;
                if (reg >= blockOf(105) && reg < blockOf(105) + BlockRegisters)
                    QCOMPARE(write.second.at(k), quint16(0));
            }
        }
        QVERIFY(endsNaming(watch, fails, QStringLiteral("105")));
        if (!fails) {
            // R0 of the fitted CVD set, written.
            QVERIFY(std::abs(logger.sim->doubleAt(quint16(blockOf(101) + 4)) - 100.0) < 0.1);
        }
    }

    // A CVD fit computes R0, A and B: the C, A4 and B4 beside them in the channel's block (C
    // first) stay what the logger held, to the bit, though a float or the six-digit record keeps
    // fewer digits.
    void vq90FitWritesWhatItComputed()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels().mid(0, 1), Points);
        Vq90Logger logger(rig);
        const QList<double> held{-4.1830000000001234e-12, 100.0, 3.9083e-3, -5.775e-7,
                                 1.2345678901234567e-5,   -0.0};
        logger.sim->setBytes(blockOf(101), doubles(held));
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        for (int k : {0, 4, 5})
            QVERIFY2(bitsOf(logger.sim->doubleAt(quint16(blockOf(101) + 4 * k))) == bitsOf(held.at(k)),
                     qPrintable(QStringLiteral("double %1: %2")
                                    .arg(k)
                                    .arg(logger.sim->doubleAt(quint16(blockOf(101) + 4 * k)), 0, 'g', 17)));
        QVERIFY(std::abs(logger.sim->doubleAt(quint16(blockOf(101) + 4)) - 100.0) < 0.1);
    }

    // One channel that cannot be read at the start stops the calibration, and the message names
    // it; nothing is set up.
    void unreadableChannelNamed()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels().mid(0, 1), Points);
        Vq90Logger logger(rig);
        logger.sim->setException(blockOf(103), 2);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Failed);
        QCOMPARE(watch.failureTexts(), QStringList{QStringLiteral("读取采集器通道 103 的设置失败！")});
        QVERIFY(logger.sim->writes().isEmpty());
    }
};

TOVREL_TEST_MAIN(CalibrationWriteBackTest)
#include "tst_calibrationwriteback.moc"
