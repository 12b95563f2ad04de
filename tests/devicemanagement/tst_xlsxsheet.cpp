// The xlsx reader on workbooks written by other programs (built here by make_xlsx.py) and by our
// own writer in the same process, and on files that are no workbook or are damaged.
#include "ChannelSetFile.h"
#include "ChannelSetFiles.h"
#include "TestMain.h"
#include "XlsxBook.h"
#include "XlsxSheet.h"

using namespace tovrel::test;

class XlsxSheetTest : public QObject
{
    Q_OBJECT
private slots:
    // The same five cells are built in each row, and only the package layout and string storage
    // change; AA7 checks a two-letter column, P4 column 16.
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
        // makeXlsx builds the workbook from the options and reports whether the file was written.
        QVERIFY(makeXlsx(path, options));
        XlsxSheet sheet;
        QVERIFY2(sheet.load(path), qPrintable(sheet.errorString()));
        // read takes the row, then the column, both counting from 1: A1 is (1, 1), P4 is (4, 16),
        // AA7 is (7, 27).
        QCOMPARE(sheet.read(1, 1), QStringLiteral("名称 lab"));
        QCOMPARE(sheet.read(2, 2), QStringLiteral("热敏电阻"));
        QCOMPARE(sheet.read(3, 3), QStringLiteral("1.5")); // a number cell as its raw text
        QCOMPARE(sheet.read(4, 16), QStringLiteral("Parameter2"));
        QCOMPARE(sheet.read(7, 27), QStringLiteral("x"));
        QCOMPARE(sheet.read(4, 1), QString()); // the decoy sheet's cell is not read
        // B1 was never written, so it reads as an empty string.
        QCOMPARE(sheet.read(1, 2), QString());
    }

    void readsOurOwnWriter()
    {
        XlsxBook book;
        QVERIFY(book.create(QStringLiteral("own.xlsx")));
        QVERIFY(book.addSheet(QStringLiteral("参数")));
        // Only the first cell of the merge holds the text; (1, 2), next to it in row 1, reads
        // empty below.
        QVERIFY(book.writeMerged(1, 1, 16, QStringLiteral("合并"), book.addFormat(XlsxStyle())));
        // Written as text, "1,5" comes back exactly as given, comma included.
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
        // Uses the same option as the "sheet inflating past the cap" row below, which fails as
        // TooLarge.
        QTest::newRow("entry past the cap") << QJsonObject{{"cells", cells}, {"bomb", true}};
    }
    void brokenFilesReadEmpty()
    {
        QFETCH(QJsonObject, options);
        const QString path = QStringLiteral("broken.xlsx");
        QVERIFY(makeXlsx(path, options));
        XlsxSheet sheet;
        // A failed load still leaves a message, and every read afterwards returns an empty string.
        QVERIFY(!sheet.load(path));
        QVERIFY(!sheet.errorString().isEmpty());
        QCOMPARE(sheet.read(1, 1), QString());
        QCOMPARE(sheet.read(2, 1), QString());
    }

    // Files built to cost much or to reach past the reader's arrays: each is refused, or read
    // with what lies outside the channel-set area passed over.
    void hostileFiles_data()
    {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<bool>("channelLimits"); // else the default limits
        QTest::addColumn<int>("failure");        // XlsxSheet::Failure; None: read
        // The cells span A1 to P203, so the successful rows can probe both corners of that area
        // and one step past each edge.
        const QJsonObject cells{{"A1", "x"}, {"A2", "y"}, {"P203", "last"}};
        auto tail = [](const QString &unit, int count) {
            return QJsonObject{{"unit", unit}, {"count", count}};
        };
        const int none = int(XlsxSheet::Failure::None);
        const int damaged = int(XlsxSheet::Failure::Damaged);
        const int tooLarge = int(XlsxSheet::Failure::TooLarge);
        // 1023 bytes load; 1024, 1100 and 4000 are Damaged, so the rows put the limit on an entry
        // name at 1023 bytes.
        for (int length : {1023, 1024, 1100, 4000}) {
            QTest::addRow("entry name of %d bytes", length)
                << QJsonObject{{"cells", cells}, {"longName", length}} << true
                << (length < 1024 ? none : damaged);
        }
        // The unnumbered row after r=2147483647 would count one past the largest int; the reader
        // must call this Damaged rather than wrap.
        QTest::newRow("row after r=2147483647")
            << QJsonObject{{"cells", cells},
                           {"sheetTail",
                            tail("<x:row r=\"2147483647\"/><x:row><x:c><x:v>1</x:v></x:c></x:row>", 1)}}
            << true << damaged;
        // Row 1048577 lies one past the last row of a sheet, both as a row number and inside a
        // cell reference; both rows expect Damaged.
        QTest::newRow("row past the last row")
            << QJsonObject{{"cells", cells}, {"sheetTail", tail("<x:row r=\"1048577\"/>", 1)}} << true
            << damaged;
        QTest::newRow("cell reference past the last row")
            << QJsonObject{{"cells", cells}, {"sheetTail", tail("<x:row><x:c r=\"A1048577\"/></x:row>", 1)}}
            << true << damaged;
        // After P203, cells without a reference count on along the row.
        QTest::newRow("cells past the last column")
            << QJsonObject{{"cells", cells}, {"sheetTail", tail("<x:c><x:v>1</x:v></x:c>", 16385)}} << false
            << damaged;
        QTest::newRow("sheet inflating past the cap")
            << QJsonObject{{"cells", cells}, {"bomb", true}} << true << tooLarge;
        // 251 extra entries make 256 in all and load; 252 make 257 and fail as TooLarge.
        QTest::newRow("256 entries") << QJsonObject{{"cells", cells}, {"extraEntries", 251}} << true << none;
        QTest::newRow("257 entries") << QJsonObject{{"cells", cells}, {"extraEntries", 252}} << true
                                     << tooLarge;
        // The three strings of the cells plus 8189 make 8192 and load; 8190 more make 8193 and
        // fail as TooLarge.
        QTest::newRow("8192 shared strings")
            << QJsonObject{{"cells", cells}, {"sharedTail", 8189}} << true << none;
        QTest::newRow("8193 shared strings")
            << QJsonObject{{"cells", cells}, {"sharedTail", 8190}} << true << tooLarge;
        // With channel limits, 25000 rows after row 203 are passed over: the load succeeds and
        // (204, 1) reads empty.
        QTest::newRow("25000 rows past row 203")
            << QJsonObject{{"cells", cells},
                           {"sheetTail", tail("<x:row><x:c><x:v>1</x:v></x:c></x:row>", 25000)}}
            << true << none;
        // Column Q is column 17, so (5, 17) reads empty even though the file holds a value there.
        QTest::newRow("cells past column P")
            << QJsonObject{{"cells", cells},
                           {"sheetTail", tail("<x:row r=\"5\"><x:c r=\"Q5\"><x:v>1</x:v></x:c></x:row>", 1)}}
            << true << none;
        // 28 nested elements load and 31 are Damaged, so the reader has a depth limit that these
        // rows place between the two.
        QTest::newRow("28 elements nested in the sheet data")
            << QJsonObject{{"cells", cells},
                           {"sheetTail",
                            tail(QString("<x:a>").repeated(28) + QString("</x:a>").repeated(28), 1)}}
            << true << none;
        QTest::newRow("31 elements nested in the sheet data")
            << QJsonObject{{"cells", cells},
                           {"sheetTail",
                            tail(QString("<x:a>").repeated(31) + QString("</x:a>").repeated(31), 1)}}
            << true << damaged;
        // The same kind of tail as the 25000-row case, but with the default limits and 70000 rows
        // it fails as TooLarge.
        QTest::newRow("more cells than the default limits keep")
            << QJsonObject{{"cells", cells},
                           {"sheetTail", tail("<x:row><x:c><x:v>1</x:v></x:c></x:row>", 70000)}}
            << false << tooLarge;
        // Entities declared in a DOCTYPE and used in a cell: the rows expect Damaged, not an
        // expanded value.
        QTest::newRow("entities expanding")
            << QJsonObject{{"cells", cells},
                           {"sheetHead",
                            "<!DOCTYPE x:worksheet [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"},
                           {"sheetTail",
                            tail("<x:row r=\"6\"><x:c r=\"B6\" "
                                 "t=\"inlineStr\"><x:is><x:t>&d;&d;&d;&d;</x:t></x:is></x:c></x:row>",
                                 1)}}
            << true << damaged;
    }
    void hostileFiles()
    {
        QFETCH(QJsonObject, options);
        QFETCH(bool, channelLimits);
        QFETCH(int, failure);
        const QString path = QStringLiteral("hostile.xlsx");
        QVERIFY(makeXlsx(path, options));
        XlsxSheet sheet;
        // channelLimits picks ChannelSetSheetLimits(); otherwise the default limits of load(path)
        // apply.
        const bool read = channelLimits ? sheet.load(path, ChannelSetSheetLimits()) : sheet.load(path);
        QCOMPARE(int(sheet.failure()), failure);
        // load must return true exactly when failure() is None.
        QCOMPARE(read, failure == int(XlsxSheet::Failure::None));
        if (!read) {
            QVERIFY(!sheet.errorString().isEmpty());
            QCOMPARE(sheet.read(1, 1), QString());
            return;
        }
        // Within the area both corners read back; one row below and one column right read empty.
        QCOMPARE(sheet.read(1, 1), QStringLiteral("x"));
        QCOMPARE(sheet.read(203, 16), QStringLiteral("last"));
        QCOMPARE(sheet.read(204, 1), QString());
        QCOMPARE(sheet.read(5, 17), QString());
    }

    void missingFileReadsEmpty()
    {
        XlsxSheet sheet;
        // An absent file fails to load like a damaged one and reads empty.
        QVERIFY(!sheet.load(QStringLiteral("absent.xlsx")));
        QCOMPARE(sheet.read(1, 1), QString());
    }
};

TOVREL_TEST_MAIN(XlsxSheetTest)
#include "tst_xlsxsheet.moc"
