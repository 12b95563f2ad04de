// The model registry: the factory over every model string it knows, the aliases of the bare VQ20
// names, a maker replaced for one model, and the enabled models kept in "config.ini".
#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_NTC_36CH.h"
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionKV50_NTC_32CH.h"
#include "CollectionKV50_RTD_32CH.h"
#include "CollectionKV70.h"
#include "CollectionPN3A.h"
#include "CollectionPN3B.h"
#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "CollectionPN5C.h"
#include "CollectionPN7A.h"
#include "CollectionPN8C.h"
#include "CollectionPW4A.h"
#include "CollectionPW4B.h"
#include "CollectionRegistry.h"
#include "CollectionVQ20_All_V1.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ30.h"
#include "CollectionVQ40_L.h"
#include "CollectionVQ40_N.h"
#include "CollectionVQ60.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "ReplacedDriver.h"
#include "TestMain.h"

#include <QFile>
#include <QSettings>
#include <QTextCodec>
#include <map>
#include <memory>
#include <typeindex>

namespace {

// A relative path, so each test reads and writes config.ini in the working directory.
const QString Config = QStringLiteral("config.ini");
// The key that holds the list of enabled models.
const QString ModelsKey = QStringLiteral("/Acquisition/Mode");

// The driver classes of this build, by name. A class the factory names but that is not built yet
// has no entry: its rows are marked pending below.
const std::map<QString, std::type_index> &driverClasses()
{
    // Built once on first use; className scans it for the entry whose type matches a created
    // driver.
    static const std::map<QString, std::type_index> classes = {
        {QStringLiteral("CollectionVQ30"), typeid(CollectionVQ30)},
        {QStringLiteral("CollectionVQ40_N"), typeid(CollectionVQ40_N)},
        {QStringLiteral("CollectionVQ40_L"), typeid(CollectionVQ40_L)},
        {QStringLiteral("CollectionVQ60"), typeid(CollectionVQ60)},
        {QStringLiteral("CollectionVQ70"), typeid(CollectionVQ70)},
        {QStringLiteral("CollectionVQ80"), typeid(CollectionVQ80)},
        {QStringLiteral("CollectionVQ20_NTC_V1"), typeid(CollectionVQ20_NTC_V1)},
        {QStringLiteral("CollectionVQ20_NTC_V1_1"), typeid(CollectionVQ20_NTC_V1_1)},
        {QStringLiteral("CollectionVQ20_RTD_V1"), typeid(CollectionVQ20_RTD_V1)},
        {QStringLiteral("CollectionVQ20_TC_V1"), typeid(CollectionVQ20_TC_V1)},
        {QStringLiteral("CollectionVQ20_PCR_V1"), typeid(CollectionVQ20_PCR_V1)},
        {QStringLiteral("CollectionVQ20_NTC_V2"), typeid(CollectionVQ20_NTC_V2)},
        {QStringLiteral("CollectionVQ20_RTD_V2"), typeid(CollectionVQ20_RTD_V2)},
        {QStringLiteral("CollectionVQ20_TC_V2"), typeid(CollectionVQ20_TC_V2)},
        {QStringLiteral("CollectionVQ20_VS_V2"), typeid(CollectionVQ20_VS_V2)},
        {QStringLiteral("CollectionVQ20_HT_V2"), typeid(CollectionVQ20_HT_V2)},
        {QStringLiteral("CollectionVQ20_HT_8CH_V2"), typeid(CollectionVQ20_HT_8CH_V2)},
        {QStringLiteral("CollectionVQ90_NTC"), typeid(CollectionVQ90_NTC)},
        {QStringLiteral("CollectionKV40_12NTC_4RH"), typeid(CollectionKV40_12NTC_4RH)},
        {QStringLiteral("CollectionKV40_RTD_36CH"), typeid(CollectionKV40_RTD_36CH)},
        {QStringLiteral("CollectionKV40_NTC_16CH"), typeid(CollectionKV40_NTC_16CH)},
        {QStringLiteral("CollectionKV40_NTC_36CH"), typeid(CollectionKV40_NTC_36CH)},
        {QStringLiteral("CollectionKV40_RTD_16CH"), typeid(CollectionKV40_RTD_16CH)},
        {QStringLiteral("CollectionKV50_NTC_32CH"), typeid(CollectionKV50_NTC_32CH)},
        {QStringLiteral("CollectionKV50_RTD_32CH"), typeid(CollectionKV50_RTD_32CH)},
        {QStringLiteral("CollectionKV70_NTC"), typeid(CollectionKV70_NTC)},
        {QStringLiteral("CollectionKV70_RTD"), typeid(CollectionKV70_RTD)},
        {QStringLiteral("CollectionKV40_TC_68CH"), typeid(CollectionKV40_TC_68CH)},
        {QStringLiteral("CollectionKV40_NTC_32CH"), typeid(CollectionKV40_NTC_32CH)},
        {QStringLiteral("CollectionPN3A"), typeid(CollectionPN3A)},
        {QStringLiteral("CollectionPN3B"), typeid(CollectionPN3B)},
        {QStringLiteral("CollectionPN5A"), typeid(CollectionPN5A)},
        {QStringLiteral("CollectionPN5B"), typeid(CollectionPN5B)},
        {QStringLiteral("CollectionPN5C"), typeid(CollectionPN5C)},
        {QStringLiteral("CollectionPW4A"), typeid(CollectionPW4A)},
        {QStringLiteral("CollectionPW1A"), typeid(CollectionPW1A)},
        {QStringLiteral("CollectionPW4B"), typeid(CollectionPW4B)},
        {QStringLiteral("CollectionPW1B"), typeid(CollectionPW1B)},
        {QStringLiteral("CollectionPN7A"), typeid(CollectionPN7A)},
        {QStringLiteral("CollectionPN8A"), typeid(CollectionPN8A)},
        {QStringLiteral("CollectionPN8B"), typeid(CollectionPN8B)},
        {QStringLiteral("CollectionPN8C"), typeid(CollectionPN8C)},
        {QStringLiteral("CollectionVQ90_RTD"), typeid(CollectionVQ90_RTD)},
    };
    return classes;
}

// The 45 names GetCollectionModels must return, in this exact order; the enabledModels rows also
// expect this list written back when nothing usable is stored.
const QStringList DisplayOrder = {
    "KV40",
    "KV40-Plus",
    "KV40-RTD",
    "KV40-TC",
    "KV40-NTC-32CH",
    "KV40-NTC-36CH",
    "KV40-RTD-36CH",
    "KV40-12-4",
    "KV50-Plus",
    "KV50-Plus-NTC-32CH",
    "KV50-Plus-RTD-32CH",
    "PN3A",
    "PN3B",
    "PN5A",
    "PN5C",
    "PN5B",
    "PN8A-P",
    "PN8B-P",
    "PN8C-P",
    "PN7A",
    "PW1A",
    "PW4A",
    "PW1B",
    "PW4B",
    "VQ30",
    "VQ40-N",
    "VQ40-L",
    "VQ60 Plus",
    "VQ70",
    "VQ20-NTC-V1",
    "VQ20-NTC-V1.1",
    "VQ20-NTC-V2",
    "VQ20-RTD-V1",
    "VQ20-RTD-V2",
    "VQ20-TC-V1",
    "VQ20-TC-V2",
    "VQ20-VS",
    "VQ20-HT",
    "VQ20-HT-8P",
    "VQ20-PCR",
    "VQ80",
    "VQ90-NTC",
    "VQ90-RTD",
    "KV70-NTC",
    "KV70-RTD",
};

// Each call opens a fresh QSettings on config.ini with UTF-8 text, so the Chinese names in the
// enabledModels rows are stored and read back intact.
std::unique_ptr<QSettings> config()
{
    auto settings = std::make_unique<QSettings>(Config, QSettings::IniFormat);
    settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    return settings;
}

void store(const QString &key, const QVariant &value)
{
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // before the code under test reads the file.
    config()->setValue(key, value);
}

// Returns "<null>" for a null driver and "<unknown class>" for a type not in driverClasses, so a
// failed comparison shows which of the three cases happened.
QString className(const Collection *driver)
{
    if (!driver)
        return QStringLiteral("<null>");
    for (const auto &[name, type] : driverClasses()) {
        if (type == std::type_index(typeid(*driver)))
            return name;
    }
    return QStringLiteral("<unknown class>");
}

// An absent file gives a marker instead of empty bytes, so an absent file and an empty file
// compare differently.
QByteArray fileBytes()
{
    QFile file(Config);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class CollectionRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and each data row, so every row starts with no
    // config.ini and so with no stored alias or model list.
    void init() { QFile::remove(Config); }

    void supportedModels() { QCOMPARE(GetCollectionModels(), DisplayOrder); }

    void factory_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("driverClass");
        // Rows whose class is not part of this build yet: the factory gives null for them until
        // the class lands, when the row flips to false.
        QTest::addColumn<bool>("pending");
        // Each entry has a model string, the class name the factory must build for it, and whether
        // that class is still pending.
        const struct
        {
            const char *model;
            const char *driverClass;
            bool pending;
        } rows[] = {
            {"KV40", "CollectionKV40_NTC_16CH", false},
            {"KV40-Plus", "CollectionKV40_NTC_16CH", false},
            {"KV40-RTD", "CollectionKV40_RTD_16CH", false},
            {"KV40-TC", "CollectionKV40_TC_68CH", false},
            {"KV40-NTC-32CH", "CollectionKV40_NTC_32CH", false},
            {"KV40-NTC-36CH", "CollectionKV40_NTC_36CH", false},
            {"KV40-RTD-36CH", "CollectionKV40_RTD_36CH", false},
            {"KV40-12-4", "CollectionKV40_12NTC_4RH", false},
            {"KV50-Plus", "CollectionKV40_NTC_16CH", false},
            {"KV50-Plus-NTC-32CH", "CollectionKV50_NTC_32CH", false},
            {"KV50-Plus-RTD-32CH", "CollectionKV50_RTD_32CH", false},
            {"PN8A-P", "CollectionPN8A", false},
            {"PN8B-P", "CollectionPN8B", false},
            {"PN8C-P", "CollectionPN8C", false},
            {"PN3A", "CollectionPN3A", false},
            {"PN3B", "CollectionPN3B", false},
            {"PN5A", "CollectionPN5A", false},
            {"PN5C", "CollectionPN5C", false},
            {"PN5B", "CollectionPN5B", false},
            {"PN7A", "CollectionPN7A", false},
            {"PW1A", "CollectionPW1A", false},
            {"PW4A", "CollectionPW4A", false},
            {"PW1B", "CollectionPW1B", false},
            {"PW4B", "CollectionPW4B", false},
            {"VQ30", "CollectionVQ30", false},
            {"VQ40-N", "CollectionVQ40_N", false},
            {"VQ40-L", "CollectionVQ40_L", false},
            {"VQ60 Plus", "CollectionVQ60", false},
            {"VQ70", "CollectionVQ70", false},
            {"VQ20-NTC-V1", "CollectionVQ20_NTC_V1", false},
            {"VQ20-NTC-V1.1", "CollectionVQ20_NTC_V1_1", false},
            {"VQ20-NTC-V2", "CollectionVQ20_NTC_V2", false},
            {"VQ20-RTD-V1", "CollectionVQ20_RTD_V1", false},
            {"VQ20-RTD-V2", "CollectionVQ20_RTD_V2", false},
            {"VQ20-TC-V1", "CollectionVQ20_TC_V1", false},
            {"VQ20-TC-V2", "CollectionVQ20_TC_V2", false},
            {"VQ20-VS", "CollectionVQ20_VS_V2", false},
            {"VQ20-HT", "CollectionVQ20_HT_V2", false},
            {"VQ20-HT-8P", "CollectionVQ20_HT_8CH_V2", false},
            {"VQ20-PCR", "CollectionVQ20_PCR_V1", false},
            {"VQ80", "CollectionVQ80", false},
            {"VQ90-NTC", "CollectionVQ90_NTC", false},
            {"VQ90-RTD", "CollectionVQ90_RTD", false},
            {"KV70-NTC", "CollectionKV70_NTC", false},
            {"KV70-RTD", "CollectionKV70_RTD", false},
            {"VQ60", "CollectionVQ60", false},
            {"KV40-NTC", "CollectionKV40_NTC_16CH", false},
            {"KV40-32CH", "CollectionKV40_NTC_32CH", false},
            {"KV50", "CollectionKV40_NTC_16CH", false},
            {"KV50-NTC-32CH", "CollectionKV50_NTC_32CH", false},
            {"KV50-RTD-32CH", "CollectionKV50_RTD_32CH", false},
            {"VQ90", "CollectionVQ90_NTC", false},
            {"VQ40", "CollectionVQ40_N", false},
            // The bare names with no alias stored build their first generation (see aliases).
            {"VQ20-NTC", "CollectionVQ20_NTC_V1", false},
            {"VQ20-RTD", "CollectionVQ20_RTD_V1", false},
            {"VQ20-TC", "CollectionVQ20_TC_V1", false},
            {"KV70", "CollectionKV70_NTC", false},
            // Strings compared exactly: no case folding, no trimming, no hyphen for the blank.
            {"vq30", "<null>", false},
            {" VQ30", "<null>", false},
            {"VQ30 ", "<null>", false},
            {"VQ60-Plus", "<null>", false},
            {"", "<null>", false},
        };
        // QTest::newRow needs a name, so the empty model string gets the row name "(empty)".
        for (const auto &row : rows)
            QTest::newRow(row.model[0] ? row.model : "(empty)")
                << QString::fromUtf8(row.model) << QString::fromUtf8(row.driverClass) << row.pending;
    }

    void factory()
    {
        QFETCH(QString, model);
        QFETCH(QString, driverClass);
        QFETCH(bool, pending);
        // The test owns what CreateCollection returns and deletes it when the row ends; a null
        // result becomes "<null>" through className.
        const std::unique_ptr<Collection> driver(CreateCollection(model));
        if (pending) {
            // No row in the table is pending now, so this branch runs only once a row is marked
            // true.
            QVERIFY2(driverClasses().count(driverClass) == 0, "the class has landed: flip its rows");
            QCOMPARE(className(driver.get()), QStringLiteral("<null>"));
            return;
        }
        QCOMPARE(className(driver.get()), driverClass);
    }

    // The text stored under /Name/<bare name> picks the class the bare name builds; an alias the
    // factory does not know, such as VQ20-NTC-V9, gives null with no fallback to V1.
    void aliases_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("driverClass");
        QTest::newRow("NTC V1.1") << "VQ20-NTC"
                                  << "VQ20-NTC-V1.1"
                                  << "CollectionVQ20_NTC_V1_1";
        QTest::newRow("NTC V2") << "VQ20-NTC"
                                << "VQ20-NTC-V2"
                                << "CollectionVQ20_NTC_V2";
        QTest::newRow("NTC V1") << "VQ20-NTC"
                                << "VQ20-NTC-V1"
                                << "CollectionVQ20_NTC_V1";
        QTest::newRow("NTC bogus") << "VQ20-NTC"
                                   << "VQ20-NTC-V9"
                                   << "<null>";
        QTest::newRow("RTD V2") << "VQ20-RTD"
                                << "VQ20-RTD-V2"
                                << "CollectionVQ20_RTD_V2";
        QTest::newRow("RTD V1") << "VQ20-RTD"
                                << "VQ20-RTD-V1"
                                << "CollectionVQ20_RTD_V1";
        // The thermocouple name is never looked up, whatever the file says.
        QTest::newRow("TC not aliased") << "VQ20-TC"
                                        << "VQ20-NTC-V2"
                                        << "CollectionVQ20_TC_V1";
    }

    void aliases()
    {
        QFETCH(QString, model);
        QFETCH(QString, alias);
        QFETCH(QString, driverClass);
        // Stored before creation, so the factory finds this alias rather than writing its default.
        store(QStringLiteral("/Name/") + model, alias);
        const std::unique_ptr<Collection> driver(CreateCollection(model));
        QCOMPARE(className(driver.get()), driverClass);
        // Creating a driver leaves the stored alias as it was, a bogus one included.
        QCOMPARE(config()->value(QStringLiteral("/Name/") + model).toString(), alias);
    }

    void firstCreationBuildsTheStoredDefault_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("driverClass");
        QTest::newRow("NTC") << "VQ20-NTC"
                             << "CollectionVQ20_NTC_V1";
        QTest::newRow("RTD") << "VQ20-RTD"
                             << "CollectionVQ20_RTD_V1";
    }

    // The first creation with no alias stored builds the class of every later one.
    void firstCreationBuildsTheStoredDefault()
    {
        QFETCH(QString, model);
        QFETCH(QString, driverClass);
        // With no alias stored, the first creation writes the bare name plus "-V1", so VQ20-NTC
        // stores VQ20-NTC-V1, and the second creation reads that back.
        const std::unique_ptr<Collection> first(CreateCollection(model));
        QCOMPARE(config()->value(QStringLiteral("/Name/") + model).toString(), model + QStringLiteral("-V1"));
        const std::unique_ptr<Collection> second(CreateCollection(model));
        QCOMPARE(className(first.get()), driverClass);
        QCOMPARE(className(second.get()), driverClass);
    }

    // A replaced driver serves its model, after the alias, until the replacement ends.
    void replacedDriver()
    {
        {
            // Each ReplacedDriver holds its maker only while it lives, so the replacements end at
            // the closing brace of this block.
            const tovrel::test::ReplacedDriver vq30(QStringLiteral("VQ30"),
                                                    [] { return new CollectionVQ80; });
            const tovrel::test::ReplacedDriver none(QStringLiteral("VQ20-NTC-V1"), [] { return nullptr; });
            QCOMPARE(className(std::unique_ptr<Collection>(CreateCollection(QStringLiteral("VQ30"))).get()),
                     QStringLiteral("CollectionVQ80"));
            // VQ20-NTC resolves to its alias VQ20-NTC-V1 first, and that name's maker returns
            // null, so a replacement is looked up under the alias rather than under the bare name.
            QCOMPARE(
                className(std::unique_ptr<Collection>(CreateCollection(QStringLiteral("VQ20-NTC"))).get()),
                QStringLiteral("<null>"));
            // VQ40 has no replacement and builds its usual class even while the others are
            // replaced.
            QCOMPARE(className(std::unique_ptr<Collection>(CreateCollection(QStringLiteral("VQ40"))).get()),
                     QStringLiteral("CollectionVQ40_N"));
        }
        QCOMPARE(className(std::unique_ptr<Collection>(CreateCollection(QStringLiteral("VQ30"))).get()),
                 QStringLiteral("CollectionVQ30"));
        // With the replacements gone, VQ20-NTC again builds the V1 class through the alias stored
        // above.
        QCOMPARE(className(std::unique_ptr<Collection>(CreateCollection(QStringLiteral("VQ20-NTC"))).get()),
                 QStringLiteral("CollectionVQ20_NTC_V1"));
    }

    void modelAlias()
    {
        // The first call stores the default alias and the second returns the stored one, so both
        // give VQ20-NTC-V1.
        QCOMPARE(GetModelAlias(QStringLiteral("VQ20-NTC")), QStringLiteral("VQ20-NTC-V1"));
        QCOMPARE(GetModelAlias(QStringLiteral("VQ20-NTC")), QStringLiteral("VQ20-NTC-V1"));
        store(QStringLiteral("/Name/VQ20-RTD"), QStringLiteral("VQ20-RTD-V2"));
        QCOMPARE(GetModelAlias(QStringLiteral("VQ20-RTD")), QStringLiteral("VQ20-RTD-V2"));
        // An empty stored text counts as none.
        store(QStringLiteral("/Name/VQ20-NTC"), QString());
        QCOMPARE(GetModelAlias(QStringLiteral("VQ20-NTC")), QStringLiteral("VQ20-NTC-V1"));
        // The empty text was replaced by the default and written back to the file.
        QCOMPARE(config()->value(QStringLiteral("/Name/VQ20-NTC")).toString(), QStringLiteral("VQ20-NTC-V1"));
    }

    // An absent file or an empty list gives all 45 names and rewrites the file. Otherwise the
    // stored list stays as it is, and the result drops names the registry does not know but keeps
    // duplicates and the additional names.
    void enabledModels_data()
    {
        QTest::addColumn<bool>("hasStored");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<bool>("rewritten"); // the 45 names written over what was stored
        QTest::newRow("no file") << false << QStringList() << DisplayOrder << true;
        QTest::newRow("empty list") << true << QStringList() << DisplayOrder << true;
        QTest::newRow("unknown left out")
            << true << QStringList{"VQ30", "KV40-NTC", "XYZ"} << QStringList{"VQ30", "KV40-NTC"} << false;
        QTest::newRow("additional names")
            << true << QStringList{"KV50-RTD-32CH", "VQ40"} << QStringList{"KV50-RTD-32CH", "VQ40"} << false;
        QTest::newRow("stored twice")
            << true << QStringList{"VQ80", "VQ30", "VQ80"} << QStringList{"VQ80", "VQ30", "VQ80"} << false;
        // VQ60 builds a driver but is left out of the enabled list; the empty result still does
        // not rewrite the file.
        QTest::newRow("VQ60 alone") << true << QStringList{"VQ60"} << QStringList() << false;
        QTest::newRow("Chinese text") << true << QStringList{"型号", "VQ70"} << QStringList{"VQ70"} << false;
    }

    void enabledModels()
    {
        QFETCH(bool, hasStored);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, enabled);
        QFETCH(bool, rewritten);
        // Without a stored list the file stays absent, since init removed it.
        if (hasStored)
            store(ModelsKey, stored);
        // The bytes before the call, so untouched rows can check that reading changed nothing.
        const QByteArray before = fileBytes();
        QCOMPARE(GetEnabledCollectionModels(), enabled);
        // Rewritten rows must now hold the 45 names; the others must still hold exactly what was
        // stored.
        QCOMPARE(config()->value(ModelsKey).toStringList(), rewritten ? DisplayOrder : stored);
        // Unless the file was rewritten, reading the enabled models must leave it byte for byte as
        // it was.
        if (!rewritten)
            QCOMPARE(fileBytes(), before);
    }
};

TOVREL_TEST_MAIN(CollectionRegistryTest)
#include "tst_collectionregistry.moc"
