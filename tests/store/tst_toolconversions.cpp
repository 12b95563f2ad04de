/*
 * Checks Tool's conversions between vocabulary keys and display texts, between units and
 * measurement types, and between numbers and their text forms, plus the order of axis units and
 * serial-port names. Each data function gives rows that its slot fetches and compares with Tool's
 * result. The key and unit slots build an EnglishTexts on their own stack and install it on the
 * application when a row asks for English, so Tool's lookups see those texts. The translator's
 * destructor removes it from the application when the slot returns, so no row's translator carries
 * into the next.
 */
#include "TestMain.h"
#include "Tool.h"
#include "Vocabulary.h"

#include <QHash>
#include <QTranslator>

namespace {

// A translator with a few English texts in the "QObject" context, as the installed
// translation file provides them.
class EnglishTexts : public QTranslator
{
public:
    // Only the "QObject" context is served; an empty result counts as no translation, so Qt falls
    // back to the source text.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Fast and Standard share the text "Fast", which lets textToKey check which key a shared
        // translation gives back. The two literal keys give the type names unitToType expects.
        static const QHash<QString, QString> texts{{Vocabulary::Serial, "Serial"},
                                                   {Vocabulary::Network, "Network"},
                                                   {"温度", "Temperature"},
                                                   {"其他", "Other"},
                                                   {Vocabulary::Resistance, "Resistance"},
                                                   {Vocabulary::FourWire, "4-wire"},
                                                   {Vocabulary::Fast, "Fast"},
                                                   {Vocabulary::Standard, "Fast"}};
        if (QLatin1String(context) != QLatin1String("QObject"))
            return QString();
        // QHash::value gives a null QString for an unlisted source, so a key such as
        // Vocabulary::Bluetooth stays untranslated and comes back unchanged.
        return texts.value(QString::fromUtf8(source));
    }
    // The texts live in code rather than in a loaded file, so the translator reports itself as
    // holding some.
    bool isEmpty() const override { return false; }
};

} // namespace

class ToolConversionsTest : public QObject
{
    Q_OBJECT
private slots:
    void keyToText_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("translated key") << true << Vocabulary::Serial << "Serial";
        QTest::newRow("key without translation") << true << Vocabulary::Bluetooth << Vocabulary::Bluetooth;
        QTest::newRow("not a key") << true << "VQ20-8"
                                   << "VQ20-8";
        // With no translator installed, KeyToText is expected to hand the key back as it is.
        QTest::newRow("no translator") << false << Vocabulary::Serial << Vocabulary::Serial;
        QTest::newRow("last key") << true << Vocabulary::FourWire << "4-wire";
    }
    void keyToText()
    {
        QFETCH(bool, english);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Built for every row but installed only for English rows.
        EnglishTexts translator;
        if (english)
            QCoreApplication::installTranslator(&translator);
        QCOMPARE(Tool::KeyToText(key), text);
        // TranslateList is expected to map each element as KeyToText does, keeping order and
        // duplicates.
        QCOMPARE(Tool::TranslateList({key, key}), (QStringList{text, text}));
    }

    void textToKey_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("translation back to key") << true << "Network" << Vocabulary::Network;
        QTest::newRow("key itself with translator") << true << Vocabulary::Network << Vocabulary::Network;
        QTest::newRow("key itself without translator") << false << Vocabulary::Network << Vocabulary::Network;
        QTest::newRow("unknown text") << true << "Sideways"
                                      << "Sideways";
        // "Fast" is the translation of both Fast and Standard; the row expects Vocabulary::Fast,
        // not Vocabulary::Standard.
        QTest::newRow("shared translation gives the earlier key") << true << "Fast" << Vocabulary::Fast;
        // Matching is case-sensitive: "network" is not "Network", so it comes back as given.
        QTest::newRow("exact match only") << true << "network"
                                          << "network";
    }
    void textToKey()
    {
        QFETCH(bool, english);
        QFETCH(QString, text);
        QFETCH(QString, key);
        EnglishTexts translator;
        if (english)
            QCoreApplication::installTranslator(&translator);
        QCOMPARE(Tool::TextToKey(text), key);
    }

    void unitToType_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("type");
        QTest::newRow("celsius") << QString::fromUtf8(Vocabulary::Celsius) << "Temperature";
        QTest::newRow("fahrenheit") << QString::fromUtf8("℉") << "Temperature";
        QTest::newRow("degree sign and C") << QString::fromUtf8("°C") << "Other";
        QTest::newRow("humidity") << "%RH" << Vocabulary::Humidity;
        QTest::newRow("psi") << "psi" << Vocabulary::Pressure;
        QTest::newRow("mbar") << "mbar" << Vocabulary::Pressure;
        QTest::newRow("bar") << "bar" << Vocabulary::Pressure;
        QTest::newRow("Pa") << "Pa" << Vocabulary::Pressure;
        QTest::newRow("KPa") << "KPa" << Vocabulary::Pressure;
        // Only the spelling "KPa" counts as pressure; lowercase "kPa" falls through to "Other".
        QTest::newRow("kPa is not listed") << "kPa"
                                           << "Other";
        QTest::newRow("MPa") << "MPa" << Vocabulary::Pressure;
        // Voltage and current types come back as untranslated literals because EnglishTexts holds
        // no English for them.
        QTest::newRow("mV") << "mV"
                            << "电压";
        QTest::newRow("V") << "V"
                           << "电压";
        QTest::newRow("ohm") << QString(QChar(0x03A9)) << "Resistance";
        QTest::newRow("kilo-ohm") << "k" + QString(QChar(0x03A9)) << "Resistance";
        QTest::newRow("mega-ohm") << "M" + QString(QChar(0x03A9)) << "Resistance";
        // U+2126 and U+00B5 look like the Greek letters U+03A9 and U+03BC but are different code
        // points, so these units are expected as "Other".
        QTest::newRow("ohm sign U+2126 is not listed") << QString(QChar(0x2126)) << "Other";
        QTest::newRow("microampere") << QString(QChar(0x03BC)) + "A"
                                     << "电流";
        QTest::newRow("micro sign U+00B5 is not listed") << QString(QChar(0x00B5)) + "A"
                                                         << "Other";
        QTest::newRow("mA") << "mA"
                            << "电流";
        QTest::newRow("A") << "A"
                           << "电流";
        QTest::newRow("empty") << ""
                               << "Other";
    }
    void unitToType()
    {
        QFETCH(QString, unit);
        QFETCH(QString, type);
        // Installed for every row, since the expected types "Temperature", "Resistance" and
        // "Other" are EnglishTexts translations.
        EnglishTexts translator;
        QCoreApplication::installTranslator(&translator);
        QCOMPARE(Tool::UnitToType(unit), type);
    }

    void doubleToString_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("two decimals") << 2 << QList<double>{1.5, 3} << QStringList{"1.50", "3.00"};
        // With zero decimals no point is written, and 2.4 rounds to "2".
        QTest::newRow("no decimals, no point") << 0 << QList<double>{2.4, -7} << QStringList{"2", "-7"};
        QTest::newRow("sample values") << 10 << QList<double>{25.125} << QStringList{"25.1250000000"};
        QTest::newRow("calibration readings") << 8 << QList<double>{100.01} << QStringList{"100.01000000"};
        QTest::newRow("empty") << 3 << QList<double>{} << QStringList{};
    }
    void doubleToString()
    {
        QFETCH(int, decimals);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, texts);
        QCOMPARE(Tool::DoubleToString(decimals, values), texts);
    }

    void stringToDouble_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("values");
        // Text that does not parse, including an empty string, becomes 0 and keeps its place, so
        // the list length never changes.
        QTest::newRow("number, word, empty") << QStringList{"1.5", "word", ""} << QList<double>{1.5, 0, 0};
        QTest::newRow("negative and exponent") << QStringList{"-2.25", "1e3"} << QList<double>{-2.25, 1000};
        // Parsing does not accept a comma as the decimal separator: "1,5" fails and gives 0.
        QTest::newRow("comma is no decimal separator") << QStringList{"1,5"} << QList<double>{0};
        QTest::newRow("empty list") << QStringList{} << QList<double>{};
    }
    void stringToDouble()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, values);
        QCOMPARE(Tool::StringToDouble(texts), values);
    }

    void sum_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("sum");
        QTest::newRow("empty") << QList<double>{} << 0.0;
        // The values are added in list order. 1e16 + 1 rounds back to 1e16, since doubles near
        // 1e16 are 2 apart, and subtracting 1e16 then leaves 0 rather than 1.
        QTest::newRow("in list order") << QList<double>{1e16, 1, -1e16} << 0.0;
        QTest::newRow("plain") << QList<double>{1.5, 2.5, -1} << 3.0;
    }
    void sum()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, sum);
        QCOMPARE(Tool::Sum(values), sum);
    }

    void removeDuplicates_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("axes");
        const QString c = QString::fromUtf8(Vocabulary::Celsius);
        const QString f = QString::fromUtf8("℉");
        // With two distinct units, a temperature unit goes first and the duplicate "%RH" is
        // dropped.
        QTest::newRow("temperature first") << QStringList{"%RH", c, "%RH"} << QStringList{c, "%RH"};
        QTest::newRow("same in any input order") << QStringList{c, "%RH"} << QStringList{c, "%RH"};
        QTest::newRow("fahrenheit first") << QStringList{"V", f} << QStringList{f, "V"};
        // The rows expect at least two axes, filled with empty strings: no units give two empty
        // strings, and one distinct unit gives that unit and an empty string.
        QTest::newRow("empty") << QStringList{} << QStringList{"", ""};
        QTest::newRow("one unit") << QStringList{c, c} << QStringList{c, ""};
        QTest::newRow("two non-temperature units sorted, then swapped")
            << QStringList{"mV", "V"} << QStringList{"mV", "V"};
        // With three distinct units, the result is expected in plain string order ("%RH" < "V" <
        // "℃" by code point), whatever the input order, and the temperature unit is not moved to
        // the front.
        QTest::newRow("three kept sorted") << QStringList{"V", c, "%RH"} << QStringList{"%RH", "V", c};
        QTest::newRow("three in other order give the same")
            << QStringList{"%RH", "V", c} << QStringList{"%RH", "V", c};
    }
    void removeDuplicates()
    {
        QFETCH(QStringList, units);
        QFETCH(QStringList, axes);
        QCOMPARE(Tool::RemoveDuplicates(units), axes);
    }

    void serialPortsSorted()
    {
        // The test only needs the list to be sorted, so it holds for whatever ports the machine
        // has, including none.
        const QStringList ports = Tool::GetSerialPorts();
        QStringList sorted = ports;
        sorted.sort();
        QCOMPARE(ports, sorted);
    }
};

TOVREL_TEST_MAIN(ToolConversionsTest)
#include "tst_toolconversions.moc"
