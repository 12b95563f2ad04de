// XlsxBook: 1-based cells, one-cell merges, pictures at their pixel size, and a workbook that
// appears at its path only when written whole, read back with openpyxl.
#include "ReportFixture.h"
#include "TestMain.h"
#include "XlsxBook.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace tovrel::test;

// Exercises XlsxBook through its create, addFormat, addSheet, write, insertImage and save
// sequence, then checks the result on disk and, where needed, read back through readXlsx. Each
// test uses its own QTemporaryDir, so the directory listing from filesIn shows exactly what a book
// left behind. The data-driven failure test reuses one body for three ways a book can fail, and in
// each case checks that the existing target and the folder are left as they were.
class TestXlsxBook : public QObject
{
    Q_OBJECT
private slots:
    void writesCellsMergesAndPictures();
    void replacesAnExistingFile();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void refusesASecondSheetOfOneName();
    void removesWhatKilledExportsLeft();
};

void TestXlsxBook::writesCellsMergesAndPictures()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    XlsxBook book;
    QVERIFY(book.create(path));
    XlsxStyle style;
    style.fontSize = 14;
    style.border = true;
    style.fill = QColor(205, 205, 193);
    // The returned format converts to true only when valid, and it is later passed to writeMerged;
    // nullptr means no format at all.
    const XlsxBook::Format format = book.addFormat(style);
    QVERIFY(format);
    QVERIFY(book.addSheet(QStringLiteral("首页")));
    QVERIFY(book.setColumns(1, 3, 12));
    QVERIFY(book.setRowHeight(1, 28));
    QVERIFY(book.writeMerged(1, 1, 3, QStringLiteral("采集报告"), format));
    // A merge whose first and last column are both 2 covers a single cell, so no merged range
    // should be recorded and B2 simply holds the text.
    QVERIFY(book.writeMerged(2, 2, 2, QStringLiteral("一格"), nullptr));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(book.insertImage(4, 2, picture));
    QVERIFY(book.save());
    // Only the target remains after save, so no temporary file may be left beside it.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("book.xls")});

    const QJsonObject read = readXlsx(path);
    QCOMPARE(read.value("sheets").toArray().toVariantList(), QVariantList{QStringLiteral("首页")});
    const QJsonObject sheet = read.value("data").toObject().value(QStringLiteral("首页")).toObject();
    QCOMPARE(sheet.value("merged").toArray().toVariantList(), QVariantList{QStringLiteral("A1:C1")});
    const QJsonObject cells = sheet.value("cells").toObject();
    QCOMPARE(cells.value("A1").toObject().value("value").toString(), QStringLiteral("采集报告"));
    QCOMPARE(cells.value("A1").toObject().value("font").toString(), QStringLiteral("宋体"));
    QCOMPARE(cells.value("A1").toObject().value("size").toDouble(), 14.0);
    // 205, 205 and 193 are CD, CD and C1 in hex, and openpyxl reports the colour with an FF alpha
    // prefix.
    QCOMPARE(cells.value("A1").toObject().value("fill").toString(), QStringLiteral("FFCDCDC1"));
    QCOMPARE(cells.value("A1").toObject().value("border").toString(), QStringLiteral("thin"));
    QCOMPARE(cells.value("B2").toObject().value("value").toString(), QStringLiteral("一格"));
    QCOMPARE(sheet.value("heights").toObject().value("1").toDouble(), 28.0);
    const double width = sheet.value("widths").toObject().value("A").toDouble();
    // Any stored width from 12 up to, but not including, 13 is accepted, so a writer that pads
    // column widths still passes.
    QVERIFY2(width >= 12 && width < 13, qPrintable(QString::number(width)));
    const QJsonObject image = sheet.value("pictures").toArray().at(0).toObject();
    QCOMPARE(image.value("row").toInt(), 4);
    QCOMPARE(image.value("column").toInt(), 2);
    QCOMPARE(image.value("width").toInt(), 300);
    QCOMPARE(image.value("height").toInt(), 200);
}

void TestXlsxBook::replacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QVERIFY(writeFile(path, "old"));
    XlsxBook book;
    QVERIFY(book.create(path));
    QVERIFY(book.addSheet(QStringLiteral("A")));
    QVERIFY(book.writeText(1, 1, QStringLiteral("new"), nullptr));
    QVERIFY(book.save());
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("book.xls")});
    // "PK" opens every zip archive, so the old three-byte content was replaced by a real workbook.
    QVERIFY(readFile(path).startsWith("PK"));
    // The replacement must stay readable by other users and must not take the restrictive
    // permissions a temporary file might have.
    QCOMPARE(QFile::permissions(path) & QFile::ReadOther, QFile::ReadOther);
}

void TestXlsxBook::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("write behind the current row") << "behind";
    QTest::newRow("abandoned before save") << "abandoned";
    QTest::newRow("folder is a regular file") << "folder";
}

void TestXlsxBook::failureLeavesNothing()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QVERIFY(writeFile(path, "old"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("plain")), "file"));
    {
        XlsxBook book;
        if (failure == QLatin1String("folder")) {
            // The parent "plain" is a regular file, so create must fail and leave the book
            // unusable: addSheet and save then fail too.
            QVERIFY(!book.create(dir.filePath(QStringLiteral("plain/book.xls"))));
            QVERIFY(!book.errorString().isEmpty());
            QVERIFY(!book.addSheet(QStringLiteral("A")));
            QVERIFY(!book.save());
        } else {
            QVERIFY(book.create(path));
            QVERIFY(book.addSheet(QStringLiteral("A")));
            // All three cases that reach this line go through a successful create and a first
            // write before failing, so only the writer can be what leaves the target untouched.
            QVERIFY(book.writeText(5, 1, QStringLiteral("row 5"), nullptr));
            if (failure == QLatin1String("behind")) {
                // Constant memory: row 5 has been started, row 3 can no longer be written.
                QVERIFY(!book.writeText(3, 1, QStringLiteral("row 3"), nullptr));
                QVERIFY(!book.errorString().isEmpty());
                QVERIFY(!book.save());
            }
        }
    }
    // The book has already been destroyed at the end of the scope, so this checks what its
    // destructor and failed save left: the old content and no temporary file.
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("book.xls"), QStringLiteral("plain")}));
}

void TestXlsxBook::refusesASecondSheetOfOneName()
{
    QTemporaryDir dir;
    XlsxBook book;
    QVERIFY(book.create(dir.filePath(QStringLiteral("book.xls"))));
    QVERIFY(book.addSheet(QStringLiteral("温度横向分析表")));
    // A second sheet with the same name is refused, while a longer name that starts the same way
    // is accepted.
    QVERIFY(!book.addSheet(QStringLiteral("温度横向分析表")));
    QVERIFY(book.addSheet(QStringLiteral("温度横向分析表(℉)")));
}

// A killed export leaves its empty or half-written temporary beside the target. A book for the
// folder removes such leftovers, its target's and other workbooks', but not the temporary of a
// book still being written, nor files that only look alike.
void TestXlsxBook::removesWhatKilledExportsLeft()
{
    QTemporaryDir dir;
    // This book is created first and saved last, so its temporary already exists while r.xlsx
    // clears leftovers, and its own save can only succeed if that temporary was spared.
    XlsxBook writing;
    QVERIFY(writing.create(dir.filePath(QStringLiteral("other.xlsx"))));
    // Leftovers are a dot, a workbook name and extension in any case, then a dot and six letters
    // or digits; the kept names each break one part of that pattern.
    const QStringList left{".r.xlsx.Ab12Cd", ".r.xlsx.zzzzzz", ".s.XLS.000000", ".t.xlsx.a1B2c3"};
    QStringList kept{".r.xlsx.Ab12C", ".bashrc.abcdef", "r.xlsx.Ab12Cd", ".r.xlsx.Ab12Cd.part", "r.xlsx"};
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : left + kept) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every file is created empty and backdated by an hour before any book is created for the
        // folder.
        QVERIFY(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    XlsxBook book;
    QVERIFY(book.create(dir.filePath(QStringLiteral("r.xlsx"))));
    QVERIFY(book.addSheet(QStringLiteral("A")));
    QVERIFY(book.save());
    QVERIFY(writing.addSheet(QStringLiteral("A")));
    QVERIFY2(writing.save(), qPrintable(writing.errorString()));
    kept << QStringLiteral("other.xlsx");
    // The expected list is sorted case-insensitively, since the comparison requires filesIn to
    // return its names in that order.
    kept.sort(Qt::CaseInsensitive);
    QCOMPARE(filesIn(dir.path()), kept);
    QVERIFY(readFile(dir.filePath(QStringLiteral("r.xlsx"))).startsWith("PK"));
}

TOVREL_TEST_MAIN(TestXlsxBook)
#include "tst_xlsxbook.moc"
