// The instruments a calibration type names: the field of each type, the standard of each model
// beside each field (the thermometer whatever the field, an R-type field's own reference), and the
// adapter that reads that reference through the field on its simulator.
#include "CriteriaVQ50.h"
#include "FieldDry.h"
#include "FieldRig.h"
#include "FieldTank.h"
#include "TestMain.h"

using namespace tovrel::test;
using Link = SimEndpoint::Link;

// Checks the factory that builds calibration instruments from a type name or model name. It also
// checks the adapter that reads an R-type field's reference through that field's driver. Each data
// function gives names and the expected Qt class name, with an empty string standing for no
// object, and the test compares that against the class name of what the factory returned. The
// adapter test sets the simulator through change, opens the field, and only then opens the
// adapter. Reads go through rig.call, and a fault inserted later turns the next read into a
// failure.
class CalibrationDevicesTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test function, so whatever noFieldPauses changes holds for every
    // row below.
    void initTestCase() { noFieldPauses(); }

    void fieldOfType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("className"); // empty: none
        QTest::newRow("Vornak") << "Vornak"
                                << "FieldTank";
        QTest::newRow("Vornak-R") << "Vornak-R"
                                  << "FieldTankR";
        QTest::newRow("Brasel") << "Brasel"
                                << "FieldDry";
        QTest::newRow("Brasel-R") << "Brasel-R"
                                  << "FieldDryR";
        // A type outside the four known names expects no field at all, so the row compares against
        // an empty QString.
        QTest::newRow("Other") << "Other"
                               << "";
    }
    void fieldOfType()
    {
        QFETCH(QString, type);
        QFETCH(QString, className);
        const std::unique_ptr<Field> field = CalibrationDevices::createField(type);
        // A null pointer becomes an empty QString, so the "Other" row passes only when createField
        // returns nothing. A non-null field is identified by its exact Qt class name, so a
        // subclass or base class would fail the row.
        QCOMPARE(field ? QString(field->metaObject()->className()) : QString(), className);
    }

    void standardOfModel_data()
    {
        QTest::addColumn<QString>("criteriaModel");
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QString>("className"); // empty: none
        // The thermometer model is expected whatever field type stands beside it, including an
        // unknown type and an R-type field.
        QTest::newRow("thermometer, no field") << "LK VQ50"
                                               << "Other"
                                               << "CriteriaVQ50";
        QTest::newRow("thermometer beside a furnace") << "LK VQ50"
                                                      << "Brasel"
                                                      << "CriteriaVQ50";
        QTest::newRow("thermometer beside a bath") << "LK VQ50"
                                                   << "Vornak"
                                                   << "CriteriaVQ50";
        QTest::newRow("thermometer beside an R furnace") << "LK VQ50"
                                                         << "Brasel-R"
                                                         << "CriteriaVQ50";
        // When the model names an R-type field, the expected standard is the plain Criteria
        // adapter over that field, not a model-specific class.
        QTest::newRow("R furnace's reference") << "Brasel-R"
                                               << "Brasel-R"
                                               << "Criteria";
        QTest::newRow("R bath's reference") << "Vornak-R"
                                            << "Vornak-R"
                                            << "Criteria";
        // An unknown model, or a plain field type used as the model, expects no standard.
        QTest::newRow("typed values beside a furnace") << "Other"
                                                       << "Brasel"
                                                       << "";
        QTest::newRow("plain furnace as standard") << "Brasel"
                                                   << "Brasel"
                                                   << "";
    }
    void standardOfModel()
    {
        QFETCH(QString, criteriaModel);
        QFETCH(QString, fieldType);
        QFETCH(QString, className);
        // The field is created first and passed to createStandard as a raw pointer; for "Other"
        // that pointer is null. Locals are destroyed in reverse order, so the standard goes before
        // the field it may point to.
        const std::unique_ptr<Field> field = CalibrationDevices::createField(fieldType);
        const std::unique_ptr<Criteria> standard =
            CalibrationDevices::createStandard(criteriaModel, fieldType, field.get());
        QCOMPARE(standard ? QString(standard->metaObject()->className()) : QString(), className);
    }

    void adapterReadsTheFieldsReference_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        // The two R types run over different links: TCP for the furnace and a pty for the bath.
        QTest::newRow("Brasel-R") << "Brasel-R" << Link::Tcp;
        QTest::newRow("Vornak-R") << "Vornak-R" << Link::Pty;
    }
    void adapterReadsTheFieldsReference()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        FieldRig rig(type, link);
        // The state is set before opening. The field stands at 80.0 and its reference reads 0.125
        // lower, so the expected reading is 80.0 - 0.125 = 79.875.
        rig.change([](FieldSimState &s) {
            s.setTemperature(80.0);
            s.referenceOffset = -0.125;
        });
        // The adapter keeps the rig's driver pointer, so the rig must outlive it. The adapter is
        // declared after the rig and is destroyed first.
        Criteria adapter(rig.driver.get());
        QString result;
        QVERIFY(!adapter.Open(QString(), QString(), QString(), result)); // the field is not open yet
        QVERIFY(rig.open());
        QVERIFY(adapter.Open(QString(), QString(), QString(), result));
        QCOMPARE(result, QStringLiteral("LK"));
        QVERIFY(adapter.StartMeasure());
        double t = 0.0;
        QVERIFY(rig.call<bool>([&] { return adapter.ReadTemp(t); }));
        QCOMPARE(t, 79.875);

        // The Garbage fault is registered under an empty request key. From then on, the adapter's
        // next read must fail and be classed as BadFrame.
        rig.change([](FieldSimState &s) { s.faults.insert(QString(), FieldSimState::Fault::Garbage); });
        QVERIFY(!rig.call<bool>([&] { return adapter.ReadTemp(t); }));
        QCOMPARE(adapter.lastFailure().kind, FailureKind::BadFrame);
        // Closing the adapter does not close the field driver beneath it; the last check expects
        // the driver still open.
        QVERIFY(adapter.Close());
        QVERIFY(!adapter.IsOpen());
        QVERIFY(rig.driver->IsOpen()); // the run closes the field itself
    }

    void adapterWithoutField()
    {
        // Built with no field, every call the adapter offers is expected to fail, including those
        // made without any Open.
        Criteria adapter;
        QString result;
        QString id;
        double t = 0.0;
        QVERIFY(!adapter.Open(QString(), QString(), QString(), result));
        QVERIFY(!adapter.StartMeasure());
        QVERIFY(!adapter.GetID(id));
        QVERIFY(!adapter.ReadTemp(t));
    }
};

TOVREL_TEST_MAIN(CalibrationDevicesTest)
#include "tst_calibrationdevices.moc"
