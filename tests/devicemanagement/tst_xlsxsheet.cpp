// The xlsx reader on workbooks written by other programs (built here by make_xlsx.py) and by our
// own writer in the same process, and on files that are no workbook or are damaged.
#include "ChannelSetFiles.h"
#include "TestMain.h"
#include "XlsxBook.h"
#include "XlsxSheet.h"

using namespace tovrel::test;

class XlsxSheetTest : public QObject
{
    Q_OBJECT
private slots:
    void readsForeignWorkbooks_data()
    {
        QTest::addColumn<QJsonObject>("options");
        const QJsonObject cells{{"A1", "名称 lab"}, {"B2", "热敏电阻"}, {"C3", 1.5}, {"P4", "Parameter2"}, {"AA7", "x"}};
        QTest::newRow("shared strings") << QJsonObject{{"cells", cells}};
        QTest::newRow("inline strings") << QJsonObject{{"cells", cells}, {"strings", "inline"}};
        QTest::newRow("rich text") << QJsonObject{{"cells", cells}, {"strings", "rich"}};
        QTest::newRow("no shared strings part") << QJsonObject{{"cells", cells}, {"noShared", true}};
        QTest::newRow("second sheet active") << QJsonObject{{"cells", cells}, {"activeSecond", true}};
        QTest::newRow("entry names in capitals") << QJsonObject{{"cells", cells}, {"upper", true}};
    }
    void readsForeignWorkbooks()
    {
        QFETCH(QJsonObject, options);
        const QString path = QStringLiteral("foreign.xlsx");
        QVERIFY(makeXlsx(path, options));
        XlsxSheet sheet;
        QVERIFY2(sheet.load(path), qPrintable(sheet.errorString()));
        QCOMPARE(sheet.read(1, 1), QStringLiteral("名称 lab"));
        QCOMPARE(sheet.read(2, 2), QStringLiteral("热敏电阻"));
        QCOMPARE(sheet.read(3, 3), QStringLiteral("1.5")); // a number cell as its raw text
        QCOMPARE(sheet.read(4, 16), QStringLiteral("Parameter2"));
        QCOMPARE(sheet.read(7, 27), QStringLiteral("x"));
        QCOMPARE(sheet.read(4, 1), QString()); // the decoy sheet's cell is not read
        QCOMPARE(sheet.read(1, 2), QString());
    }

    void readsOurOwnWriter()
    {
        XlsxBook book;
        QVERIFY(book.create(QStringLiteral("own.xlsx")));
        QVERIFY(book.addSheet(QStringLiteral("参数")));
        QVERIFY(book.writeMerged(1, 1, 16, QStringLiteral("合并"), book.addFormat(XlsxStyle())));
        QVERIFY(book.writeText(3, 2, QStringLiteral("1,5"), nullptr));
        QVERIFY(book.save());
        XlsxSheet sheet;
        QVERIFY2(sheet.load(QStringLiteral("own.xlsx")), qPrintable(sheet.errorString()));
        QCOMPARE(sheet.read(1, 1), QStringLiteral("合并"));
        QCOMPARE(sheet.read(1, 2), QString());
        QCOMPARE(sheet.read(3, 2), QStringLiteral("1,5"));
    }

    void brokenFilesReadEmpty_data()
    {
        QTest::addColumn<QJsonObject>("options");
        const QJsonObject cells{{"A1", "x"}, {"A2", "y"}};
        QTest::newRow("no zip") << QJsonObject{{"notZip", true}};
        QTest::newRow("truncated zip") << QJsonObject{{"cells", cells}, {"truncate", true}};
        QTest::newRow("entry past the cap") << QJsonObject{{"cells", cells}, {"bomb", true}};
    }
    void brokenFilesReadEmpty()
    {
        QFETCH(QJsonObject, options);
        const QString path = QStringLiteral("broken.xlsx");
        QVERIFY(makeXlsx(path, options));
        XlsxSheet sheet;
        QVERIFY(!sheet.load(path));
        QVERIFY(!sheet.errorString().isEmpty());
        QCOMPARE(sheet.read(1, 1), QString());
        QCOMPARE(sheet.read(2, 1), QString());
    }

    void missingFileReadsEmpty()
    {
        XlsxSheet sheet;
        QVERIFY(!sheet.load(QStringLiteral("absent.xlsx")));
        QCOMPARE(sheet.read(1, 1), QString());
    }
};

TOVREL_TEST_MAIN(XlsxSheetTest)
#include "tst_xlsxsheet.moc"
