// The coupled fixture: the simulated field's temperature drives the simulated logger's channel
// resistances. Settled at a set-point, the reference (an R-type field's own input, or the
// thermometer streaming beside a plain furnace) and the logger's channels agree with the sensors'
// known truth, each sensor with its characteristic and offset.
#include "ChannelRecord.h"
#include "CollectionVQ20_All_V2.h"
#include "CoupledField.h"
#include "CriteriaVQ50.h"
#include "FieldRig.h"
#include "TestMain.h"
#include "ThermometerPeer.h"
#include "Vocabulary.h"

#include <optional>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

// Couples a field simulator and a logger simulator through CoupledField, drives the field to a
// set-point, and checks the reference and each logger channel against the sensors' truth. Each row
// builds the field state, then the logger state, then the coupling with the sensors. A thermometer
// peer streams the coupled temperature when the row asks for one. The field is started and set in
// one rig.call and awaited until stable. Then the reference must match the set-point, and each
// logger channel must match its sensor's resistance at the set-point.
Q_DECLARE_METATYPE(QList<SensorTruth>)

namespace {
// The set-point the field is driven to, and the temperature at which each sensor's true resistance
// is computed for the comparison.
constexpr double Setpoint = 100.0;

// Only the exact NTC model name gives the NTC driver; any other name, including an unknown one,
// gets the RTD driver.
std::unique_ptr<Collection> loggerDriver(const QString &model)
{
    if (model == QLatin1String("VQ20-NTC-V2"))
        return std::make_unique<CollectionVQ20_NTC_V2>();
    return std::make_unique<CollectionVQ20_RTD_V2>();
}

// The channels of the sensors, read as resistances.
QList<Struct_Channel> resistanceChannels(const QList<SensorTruth> &sensors)
{
    QList<Struct_Channel> channels;
    for (int i = 0; i < sensors.size(); ++i) {
        const bool thermistor = sensors.at(i).kind == SensorTruth::Kind::Thermistor;
        // i + 1 numbers the channels from 1, so sensor 0 is channel 1 and values.at(i) lines up
        // with sensors.at(i). Thermistors get the thermistor type and characteristic, and every
        // other kind is treated as platinum with the CVD characteristic. All channels are
        // four-wire in ohms, so the logger reports resistances.
        channels << channel(quint32(i + 1), thermistor ? Vocabulary::Thermistor : Vocabulary::Platinum,
                            thermistor ? Vocabulary::ThermistorTr : Vocabulary::PlatinumCvd,
                            Vocabulary::FourWire, Vocabulary::Ohm);
    }
    return channels;
}
} // namespace

class CoupledFieldTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        noFieldPauses();
        // Zeroes both logger pauses in the shared pacing once, before any row runs.
        changePacing([](Pacing &pacing) {
            pacing.channelStatePauseMs = 0;
            pacing.gainPauseMs = 0;
        });
    }

    void settledPointAgreesWithTruth_data()
    {
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<Link>("link");
        QTest::addColumn<bool>("thermometer");
        QTest::addColumn<QString>("loggerModel");
        QTest::addColumn<QList<SensorTruth>>("sensors");
        // Each sensor is built with its own arguments and so has its own truth curve. One row uses
        // the platinum list and one the thermistor list, and resistance(Setpoint) gives the value
        // each channel must show.
        const QList<SensorTruth> platinum{SensorTruth::platinum(100.0, 0.05),
                                          SensorTruth::platinum(1000.0, -0.12),
                                          SensorTruth::platinum(100.02, 0.0)};
        const QList<SensorTruth> thermistors{SensorTruth::thermistor(10000.0, 3977.0, 0.03),
                                             SensorTruth::thermistor(5000.0, 3950.0, -0.08)};
        // Only the middle row streams a thermometer beside a plain furnace over TCP. The R rows
        // read the field's own reference over a pty.
        QTest::newRow("R furnace's own reference")
            << "Brasel-R" << Link::Pty << false << "VQ20-RTD-V2" << platinum;
        QTest::newRow("thermometer beside a furnace")
            << "Brasel" << Link::Tcp << true << "VQ20-RTD-V2" << platinum;
        QTest::newRow("R bath, thermistors")
            << "Vornak-R" << Link::Pty << false << "VQ20-NTC-V2" << thermistors;
    }
    void settledPointAgreesWithTruth()
    {
        QFETCH(QString, fieldType);
        QFETCH(Link, link);
        QFETCH(bool, thermometer);
        QFETCH(QString, loggerModel);
        QFETCH(QList<SensorTruth>, sensors);

        const auto fieldState = FieldSim::newState(fieldType);
        {
            // The state is shared with the simulator and the coupling, so it is changed under its
            // mutex. A rate of 400 and a 100 ms settle time keep the climb from 20.0 to Setpoint
            // short next to the 5000 ms wait below.
            QMutexLocker lock(&fieldState->mutex);
            fieldState->setTemperature(20.0);
            fieldState->ratePerSecond = 400.0;
            fieldState->settleMs = 100;
        }
        const auto loggerState = ScpiSim::newState(loggerModel);
        CoupledField coupled(fieldState, loggerState, sensors);

        // The lambda streamed by the peer captures coupled by reference. The peer is declared
        // after coupled and is destroyed first, so the lambda never outlives what it reads.
        std::optional<ThermometerPeer> peer;
        if (thermometer) {
            peer.emplace();
            peer->stream([&coupled] { return coupled.temperature(); }, 20);
        }
        FieldRig field(fieldType, link, fieldState);
        QVERIFY(field.open());
        const std::unique_ptr<Criteria> standard =
            thermometer ? std::make_unique<CriteriaVQ50>() : std::make_unique<Criteria>(field.driver.get());
        QString result;
        QVERIFY(field.call<bool>([&] {
            const QString name = peer ? peer->name() : QString();
            // && stops at the first false, so the order is fixed: output on, then the standard
            // opened (with an empty name when there is no peer), then measuring started, and only
            // then the set-point sent.
            return field.driver->StartOutput() &&
                   standard->Open(Vocabulary::Bluetooth, name, QString(), result) &&
                   standard->StartMeasure() && field.driver->SetTemp(Setpoint);
        }));
        bool stable = false;
        // QTRY polls until GetStable both succeeds and reports stable, and fails the row after
        // 5000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(field.call<bool>([&] { return field.driver->GetStable(stable); }) && stable,
                                 5000);

        double reference = 0.0;
        QVERIFY(field.call<bool>([&] { return standard->ReadTemp(reference); }));
        // Once settled, the reference must match Setpoint. QCOMPARE compares doubles fuzzily.
        QCOMPARE(reference, Setpoint);

        // The logger is opened over TCP only after the field has settled, with its driver chosen
        // by model name.
        DriverRig<Collection, ScpiSimProtocol> logger(ScpiSim::create(loggerModel, loggerState), Link::Tcp,
                                                      loggerDriver(loggerModel));
        QVERIFY(logger.open());
        QList<double> values;
        QString error;
        QVERIFY(logger.call<bool>([&] {
            // The same resistance channel list goes to SetChannel and to SetScanInfo. One
            // ReadValues then returns one value per sensor, in channel order.
            return logger.driver->SetChannel(resistanceChannels(sensors), error) &&
                   logger.driver->SetScanInfo(Vocabulary::Slow, 1.0, resistanceChannels(sensors)) &&
                   logger.driver->ReadValues(values);
        }));
        QCOMPARE(values.size(), sensors.size());
        for (int i = 0; i < sensors.size(); ++i) {
            const double truth = sensors.at(i).resistance(Setpoint);
            // The bound is relative: for a truth of 1000 ohms, the reading may be off by at most
            // 1000 * 1e-10 = 1e-7 ohm.
            QVERIFY2(std::abs(values.at(i) - truth) <= truth * 1e-10,
                     qPrintable(
                         QStringLiteral("channel %1: %2, true %3").arg(i + 1).arg(values.at(i)).arg(truth)));
        }
        // Close goes through field.call like the standard's other calls. The result is checked so
        // that a failing close fails the row.
        QVERIFY(field.call<bool>([&] { return standard->Close(); }));
    }
};

TOVREL_TEST_MAIN(CoupledFieldTest)
#include "tst_coupledfield.moc"
