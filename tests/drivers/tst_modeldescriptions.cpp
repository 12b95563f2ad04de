// Invariants over the choices of every landed driver class, before any instrument is opened: the
// lists the pages build their choices from must fit together for every model.
#include "Coefficients.h"
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_NTC_36CH.h"
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionKV50_NTC_32CH.h"
#include "CollectionKV50_RTD_32CH.h"
#include "CollectionKV70.h"
#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "CollectionPN5C.h"
#include "CollectionPW4A.h"
#include "CollectionPW4B.h"
#include "CollectionVQ20_All_V1.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ30.h"
#include "CollectionVQ40_L.h"
#include "CollectionVQ40_N.h"
#include "CollectionVQ60.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <functional>
#include <memory>

using Factory = std::function<std::unique_ptr<Collection>()>;
Q_DECLARE_METATYPE(Factory)

namespace {
template<class Driver> Factory make()
{
    return [] { return std::unique_ptr<Collection>(new Driver); };
}
} // namespace

class ModelDescriptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void invariants_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::newRow("VQ20_NTC_V1") << make<CollectionVQ20_NTC_V1>();
        QTest::newRow("VQ20_NTC_V1_1") << make<CollectionVQ20_NTC_V1_1>();
        QTest::newRow("VQ20_PCR_V1") << make<CollectionVQ20_PCR_V1>();
        QTest::newRow("VQ20_RTD_V1") << make<CollectionVQ20_RTD_V1>();
        QTest::newRow("VQ20_TC_V1") << make<CollectionVQ20_TC_V1>();
        QTest::newRow("VQ30") << make<CollectionVQ30>();
        QTest::newRow("VQ40_N") << make<CollectionVQ40_N>();
        QTest::newRow("VQ60") << make<CollectionVQ60>();
        QTest::newRow("VQ90_NTC") << make<CollectionVQ90_NTC>();
        QTest::newRow("VQ90_RTD") << make<CollectionVQ90_RTD>();
        QTest::newRow("VQ20_HT_8CH_V2") << make<CollectionVQ20_HT_8CH_V2>();
        QTest::newRow("KV40_TC_68CH") << make<CollectionKV40_TC_68CH>();
        QTest::newRow("KV40_NTC_32CH") << make<CollectionKV40_NTC_32CH>();
        QTest::newRow("VQ20_HT_V2") << make<CollectionVQ20_HT_V2>();
        QTest::newRow("VQ20_NTC_V2") << make<CollectionVQ20_NTC_V2>();
        QTest::newRow("VQ20_RTD_V2") << make<CollectionVQ20_RTD_V2>();
        QTest::newRow("VQ20_VS_V2") << make<CollectionVQ20_VS_V2>();
        QTest::newRow("VQ20_TC_V2") << make<CollectionVQ20_TC_V2>();
        QTest::newRow("VQ40_L") << make<CollectionVQ40_L>();
        QTest::newRow("VQ70") << make<CollectionVQ70>();
        QTest::newRow("VQ80") << make<CollectionVQ80>();
        QTest::newRow("KV40_NTC_16CH") << make<CollectionKV40_NTC_16CH>();
        QTest::newRow("KV40_NTC_36CH") << make<CollectionKV40_NTC_36CH>();
        QTest::newRow("KV40_RTD_16CH") << make<CollectionKV40_RTD_16CH>();
        QTest::newRow("KV50_NTC_32CH") << make<CollectionKV50_NTC_32CH>();
        QTest::newRow("KV50_RTD_32CH") << make<CollectionKV50_RTD_32CH>();
        QTest::newRow("KV70_NTC") << make<CollectionKV70_NTC>();
        QTest::newRow("KV70_RTD") << make<CollectionKV70_RTD>();
        QTest::newRow("PN5A") << make<CollectionPN5A>();
        QTest::newRow("PN5B") << make<CollectionPN5B>();
        QTest::newRow("PN5C") << make<CollectionPN5C>();
        QTest::newRow("PW4A") << make<CollectionPW4A>();
        QTest::newRow("PW1A") << make<CollectionPW1A>();
        QTest::newRow("PW4B") << make<CollectionPW4B>();
        QTest::newRow("PW1B") << make<CollectionPW1B>();
    }
    void invariants()
    {
        QFETCH(Factory, create);
        const std::unique_ptr<Collection> driver = create();

        // Every rate has a minimum interval.
        const QStringList rates = driver->GetRateList();
        QVERIFY(!rates.isEmpty());
        for (const QString &rate : rates)
            QVERIFY2(driver->GetMinInterval(rate, driver->GetChannelCount()) > 0.0, qPrintable(rate));

        // The link kinds are the program's own words.
        const QStringList links = driver->GetCommunicationList();
        QVERIFY(!links.isEmpty());
        for (const QString &link : links)
            QVERIFY2(
                QStringList({Vocabulary::Serial, Vocabulary::Network, Vocabulary::Bluetooth}).contains(link),
                qPrintable(link));

        // Six settings; where the settings dialog shows the baud rate, its default is a choice.
        const QList<bool> mask = driver->GetSettingMask();
        QCOMPARE(mask.size(), 6);
        QString defaultBaud;
        const QStringList bauds = driver->GetBaudRateList(defaultBaud);
        if (mask.at(1))
            QVERIFY2(bauds.contains(defaultBaud), qPrintable(defaultBaud));
        if (mask.at(5))
            QVERIFY(!driver->GetFilteringList().isEmpty());

        // One number per channel, and every channel takes at least one type, each type at least
        // one unit, wiring and function, each function eleven editable-column flags.
        const QStringList numbers = driver->GetChannelNumbers();
        QCOMPARE(numbers.size(), driver->GetChannelCount());
        for (const QString &number : numbers) {
            const QStringList types = driver->GetTypeList(number.toInt());
            QVERIFY2(!types.isEmpty(), qPrintable(number));
            for (const QString &type : types) {
                QVERIFY2(!driver->GetUnitList(type).isEmpty(), qPrintable(number + type));
                QVERIFY2(!driver->GetWireList(type).isEmpty(), qPrintable(number + type));
                const QStringList functions = driver->GetFunctionList(type);
                QVERIFY2(!functions.isEmpty(), qPrintable(number + type));
                for (const QString &function : functions)
                    QCOMPARE(driver->GetEditableColumns(function).size(), 11);
            }
        }
    }
};

TOVREL_TEST_MAIN(ModelDescriptionsTest)
#include "tst_modeldescriptions.moc"
