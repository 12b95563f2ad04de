// The record-file reader every logger family shares: each family's form read from small files,
// and damaged files of every kind. A damaged file gives a clear refusal or a failed row, hands out
// every record before the damage, leaves the file and the caller's list as they were, and never
// crashes.
#include "RecordFile.h"
#include "RecordFiles.h"
#include "TestMain.h"
#include "Vocabulary.h"

namespace {
using tovrel::test::withLineCheck;
using tovrel::test::writeRecordFile;
using Names = RecordFileForm::Names;
using Values = RecordFileForm::Values;

// The forms the logger families give, by name.
RecordFileForm formNamed(const QString &name)
{
    // "common" and any name no branch matches keep the form's defaults unchanged, so the "common"
    // rows test exactly what a default-built form reads.
    RecordFileForm form;
    // Both share the seconds-only time and ending at a bad time: in "summary rows end the data"
    // the "Max,,21.5,45.2" line closes the read as "end", not "fail".
    if (name == QLatin1String("humidity") || name == QLatin1String("pairs")) {
        form.TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        form.EndsAtBadTime = true;
        // Only "pairs" sets this: "Ch1(C),Ch1(%RH),Ch2(C),Ch2(%RH)" then comes out as channels 1,
        // 2, 3 and 4, while Ch0 pairs are refused.
        form.PairedColumns = name == QLatin1String("pairs");
    } else if (name == QLatin1String("checked")) {
        form.LineCheck = true;
    } else if (name == QLatin1String("boards")) {
        // The board rows show the numbering: B1-Ch1 becomes 101 and B12-Ch8 becomes 1208, board
        // times 100 plus channel, checked against the known list.
        form.ChannelNames = Names::Boards;
    } else if (name.startsWith(QLatin1String("plain"))) {
        // Exactly "plain" needs two header fields and stops at the first short name. Any other
        // "plain…" name needs four and passes over short names. So "Time,CH01,CH02,X,CH09" yields
        // channels 1 and 2, and "Time,T1,CH02,CH03" yields 2 and 3.
        form.HeaderStart = QStringList{QStringLiteral("Time")};
        form.MinHeaderFields = name == QLatin1String("plain") ? 2 : 4;
        form.ChannelNames = Names::TwoDigits;
        form.StopAtShortName = name == QLatin1String("plain");
        form.KnownChannelsOnly = false;
        form.ValuesInOrder = true;
        form.TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        form.LogBadTime = false;
        // Values are written back in exponent form: 25.31 is handed out as "2.531000E+01" and -1.5
        // as "-1.500000E+00".
        form.ValueText = Values::Exponent;
    } else if (name == QLatin1String("positions")) {
        // The rows show "VQ60 Plus" accepted as the first line and "VQ30" refused; a file that
        // ends after the two preamble lines is refused too.
        form.Preamble = QList<QByteArray>{QByteArrayLiteral("VQ60"), QByteArray()};
        form.HeaderStart = QStringList{QStringLiteral("时间")};
        // Three fields: a header with a fourth field is refused, and a four-field row fails the
        // read.
        form.Fields = 3;
        form.ChannelNames = Names::Positions;
        form.CelsiusUnit = false;
        form.KnownChannelsOnly = false;
        form.TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        form.LogBadTime = false;
        // Values go out as written, so "n/a" reaches the caller untouched.
        form.ValueText = Values::AsWritten;
    }
    return form;
}

// Reads the file back after Close to show the reader left it as written; an unopenable file gives
// an empty array.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Channel numbers as text, used as the logger's known channels: numbersTo(8) gives "1" to "8", so
// Ch9 is refused.
QStringList numbersTo(int last)
{
    QStringList numbers;
    for (int n = 1; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

// Two channels whose units "(C)" and "(Ω)" are expected back as "℃" and "Ω". Rows1 and Rows2 are
// what read() makes of Row1 and Row2: the time with milliseconds, then the values, joined by
// spaces.
const QByteArray Header("Record,Time,Ch1(C),Ch2(Ω)\n");
const QByteArray Row1("1,2026-12-01 10:00:00.000,20.5,108.25\n");
const QByteArray Row2("2,2026-12-01 10:00:01.000,20.6,108.5\n");
const QString Rows1("2026-12-01 10:00:00.000 20.5 108.25");
const QString Rows2("2026-12-01 10:00:01.000 20.6 108.5");
} // namespace

class RecordFileTest : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("content"); // no file at all when null
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("channels"); // "<number> <unit>"
        QTest::addColumn<QStringList>("rows");     // "<time> <value> ..."
        QTest::addColumn<QString>("outcome");      // "end", "fail", or "" when not opened

        const QStringList eight = numbersTo(8);
        const QStringList two{"1 ℃", "2 Ω"};

        // The common form.
        QTest::newRow("two rows") << "common" << Header + Row1 + Row2 << eight << true << two
                                  << QStringList{Rows1, Rows2} << "end";
        // A null array writes no file and opens a path that does not exist. The next row's
        // QByteArray("") is empty but not null, so it writes a real, empty file.
        QTest::newRow("missing file") << "common" << QByteArray() << eight << false << QStringList{}
                                      << QStringList{} << "";
        QTest::newRow("empty file") << "common" << QByteArray("") << eight << false << QStringList{}
                                    << QStringList{} << "";
        QTest::newRow("header only") << "common" << Header << eight << true << two << QStringList{} << "end";
        QTest::newRow("header without Time")
            << "common" << QByteArray("Record,Date,Ch1(C)\n") + Row1 << eight << false << QStringList{}
            << QStringList{} << "";
        QTest::newRow("header of two fields")
            << "common" << QByteArray("Record,Time\n") + Row1 << eight << false << QStringList{}
            << QStringList{} << "";
        // The length is given because the bytes hold NULs that would cut a C string short.
        QTest::newRow("binary garbage") << "common" << QByteArray("\x00\xff\xfe\x01,\x02\n\x00\x00", 9) << eight
                                        << false << QStringList{} << QStringList{} << "";
        QTest::newRow("garbage row after a good one")
            << "common" << Header + Row1 + QByteArray("\x00\xff\x13\n", 4) + Row2 << eight << true << two
            << QStringList{Rows1} << "fail";
        QTest::newRow("crlf and no break after the last row")
            << "common" << QByteArray("Record,Time,Ch1(C),Ch2(Ω)\r\n") + Row1.trimmed() + "\r\n" + Row2.trimmed()
            << eight << true << two << QStringList{Rows1, Rows2} << "end";
        // A field that is not a number still gives a row, with -1000 in its place; "OFF" on the
        // board row reads the same way.
        QTest::newRow("value no number")
            << "common" << Header + "1,2026-12-01 10:00:00.000, x ,108.25\n" << eight << true << two
            << QStringList{"2026-12-01 10:00:00.000 -1000 108.25"} << "end";
        QTest::newRow("row short of its channels")
            << "common" << Header + Row1 + "2,2026-12-01 10:00:01.000,20.6\n" << eight << true << two
            << QStringList{Rows1} << "fail";
        QTest::newRow("row of two fields") << "common" << Header + Row1 + "2,2026-12-01 10:00:01.000\n" << eight
                                           << true << two << QStringList{Rows1} << "fail";
        QTest::newRow("bad time") << "common" << Header + Row1 + "2,01.12.2026 10:00,1,2\n" + Row2 << eight
                                  << true << two << QStringList{Rows1} << "fail";
        // Fields past the header's are dropped, and the 100000 empty fields of the next row are
        // dropped alike.
        QTest::newRow("row longer than the header")
            << "common" << Header + "1,2026-12-01 10:00:00.000,20.5,108.25,7,8,9\n" << eight << true << two
            << QStringList{Rows1} << "end";
        QByteArray wide = "1,2026-12-01 10:00:00.000,20.5,108.25";
        wide += QByteArray(100000, ',') + "\n";
        QTest::newRow("row of a hundred thousand fields")
            << "common" << Header + wide << eight << true << two << QStringList{Rows1} << "end";
        // A non-channel column is skipped without shifting later values. A channel with no unit in
        // brackets gets an empty unit, hence "2 ".
        QTest::newRow("columns other than channels keep their places")
            << "common" << QByteArray("Record,Time,Ch1(C),Remark,Ch2\n1,2026-12-01 10:00:00.000,1.5,note,2.5\n")
            << eight << true << QStringList{"1 ℃", "2 "} << QStringList{"2026-12-01 10:00:00.000 1.5 2.5"}
            << "end";
        QTest::newRow("no channel columns")
            << "common" << QByteArray("Record,Time,Remark\n") + Row1 << eight << true << QStringList{}
            << QStringList{} << "end";
        QTest::newRow("channel the logger does not have")
            << "common" << QByteArray("Record,Time,Ch1(C),Ch9(C)\n") + Row1 << eight << false << QStringList{}
            << QStringList{} << "";
        // This is one past 2^32, so a 32-bit wrap would make it channel 1, a known one; the row
        // expects a refusal instead.
        QTest::newRow("channel number too large to read")
            << "common" << QByteArray("Record,Time,Ch4294967297(C)\n") + Row1 << eight << false
            << QStringList{} << QStringList{} << "";
        QTest::newRow("channel 0") << "common" << QByteArray("Record,Time,Ch0(C)\n") + Row1 << eight << false
                                   << QStringList{} << QStringList{} << "";

        // Humidity loggers: times in seconds, summary rows end the data.
        QTest::newRow("summary rows end the data")
            << "humidity"
            << QByteArray("Record,Time,Ch1(C),Ch16(%RH)\n1,2026-12-02 08:00:00,21.5,45.2\nMax,,21.5,45.2\n")
            << numbersTo(16) << true << QStringList{"1 ℃", "16 %RH"}
            << QStringList{"2026-12-02 08:00:00.000 21.5 45.2"} << "end";
        QTest::newRow("probe pairs")
            << "pairs" << QByteArray("Record,Time,Ch1(C),Ch1(%RH),Ch2(C),Ch2(%RH)\n1,2026-12-03 09:30:00,1,2,3,4\n")
            << numbersTo(16) << true << QStringList{"1 ℃", "2 %RH", "3 ℃", "4 %RH"}
            << QStringList{"2026-12-03 09:30:00.000 1 2 3 4"} << "end";
        QTest::newRow("probe pair 0") << "pairs" << QByteArray("Record,Time,Ch0(C),Ch0(%RH)\n") << numbersTo(16)
                                      << false << QStringList{} << QStringList{} << "";

        // Rows with a check.
        const QByteArray checkedHeader("Record,Time,Ch1(C),Sign\n");
        const QByteArray checkedRow("1,2026-12-04 12:00:00.500,350.25,");
        QTest::newRow("check passes, last row without a break")
            << "checked" << checkedHeader + withLineCheck(checkedRow) + "\n" + withLineCheck(checkedRow) << eight << true
            << QStringList{"1 ℃"}
            << QStringList{"2026-12-04 12:00:00.500 350.25", "2026-12-04 12:00:00.500 350.25"} << "end";
        // The second row carries "00" in place of its check, so the first row is handed out and
        // the read then fails.
        QTest::newRow("check wrong") << "checked" << checkedHeader + withLineCheck(checkedRow) + "\n" + checkedRow + "00\n"
                                     << eight << true << QStringList{"1 ℃"}
                                     << QStringList{"2026-12-04 12:00:00.500 350.25"} << "fail";
        QTest::newRow("row too short for a check") << "checked" << checkedHeader + "1\n" << eight << true
                                                   << QStringList{"1 ℃"} << QStringList{} << "fail";

        // Card loggers.
        const QStringList boards{"101", "102", "1208"};
        QTest::newRow("boards") << "boards"
                                << QByteArray("Record,Time,B1-Ch1(C),B1-Ch2(Ω),Remark,B12-Ch8(V)\n"
                                              "1,2026-05-06 07:08:09.010,12.5,OFF,note,0.0125\n")
                                << boards << true << QStringList{"101 ℃", "102 Ω", "1208 V"}
                                << QStringList{"2026-05-06 07:08:09.010 12.5 -1000 0.0125"} << "end";
        QTest::newRow("board column without a number")
            << "boards" << QByteArray("Record,Time,B1-Ch1(C),Bx-Ch2(C)\n") << boards << false << QStringList{}
            << QStringList{} << "";
        // 42949673 × 100 + 97 = 4294967397, which wraps in 32 bits to 101, a known channel; the
        // file must still be refused.
        QTest::newRow("board number wrapping round")
            << "boards" << QByteArray("Record,Time,B1-Ch1(C),B42949673-Ch97(C)\n") << boards << false
            << QStringList{} << QStringList{} << "";
        // Plain "Ch1" columns without a board prefix are refused by the card form.
        QTest::newRow("common header on a card logger") << "boards" << Header << boards << false << QStringList{}
                                                        << QStringList{} << "";

        // Loggers whose files begin with the time.
        QTest::newRow("plain, columns end at a short name")
            << "plain" << QByteArray("Time,CH01,CH02,X,CH09\r\n2024-05-01 12:00:00,25.31,-1.5,7\r\n")
            << QStringList{} << true << QStringList{"1 Auto", "2 Auto"}
            << QStringList{"2024-05-01 12:00:00.000 2.531000E+01 -1.500000E+00"} << "end";
        QTest::newRow("plain, short names passed over")
            << "plain skipping" << QByteArray("Time,T1,CH02,CH03\n2024-05-01 12:00:00,1,2,3\n2024-05-01 12:00:01,x\n")
            << QStringList{} << true << QStringList{"2 Auto", "3 Auto"}
            << QStringList{"2024-05-01 12:00:00.000 1.000000E+00 2.000000E+00"} << "fail";
        // A bad time on the first row still leaves the file opened, with no rows and a failed
        // read.
        QTest::newRow("plain, bad time") << "plain" << QByteArray("Time,CH01\n01.05.2024 12:00,1\n") << QStringList{}
                                         << true << QStringList{"1 Auto"} << QStringList{} << "fail";
        QTest::newRow("plain, header of another logger")
            << "plain" << QByteArray("Date,CH01\n2024-05-01 12:00:00,1\n") << QStringList{} << false
            << QStringList{} << QStringList{} << "";
        QTest::newRow("plain, header too short")
            << "plain skipping" << QByteArray("Time,CH01,CH02\n") << QStringList{} << false << QStringList{}
            << QStringList{} << "";

        // Files that begin with the logger's own lines.
        const QByteArray positionsHeader("VQ60 Plus\r\n-\r\n时间,通道1(℃),通道2(℃)\r\n");
        QTest::newRow("positions") << "positions" << positionsHeader + "2024-05-01 12:00:00,25.1,n/a\r\n"
                                   << QStringList{} << true << QStringList{"1 ℃", "2 ℃"}
                                   << QStringList{"2024-05-01 12:00:00.000 25.1 n/a"} << "end";
        QTest::newRow("positions, row of four fields")
            << "positions" << positionsHeader + "2024-05-01 12:00:00,25.1,25.3,9\n" << QStringList{} << true
            << QStringList{"1 ℃", "2 ℃"} << QStringList{} << "fail";
        QTest::newRow("positions, another model") << "positions" << QByteArray("VQ30\n-\n时间,通道1(℃),通道2(℃)\n")
                                                  << QStringList{} << false << QStringList{} << QStringList{} << "";
        QTest::newRow("positions, file ends before the header")
            << "positions" << QByteArray("VQ60\n-\n") << QStringList{} << false << QStringList{} << QStringList{}
            << "";
        QTest::newRow("positions, header of four fields")
            << "positions" << QByteArray("VQ60\n-\n时间,通道1(℃),通道2(℃),x\n") << QStringList{} << false
            << QStringList{} << QStringList{} << "";
    }
    void read()
    {
        QFETCH(QString, form);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, known);
        QFETCH(bool, opened);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, rows);
        QFETCH(QString, outcome);

        // Each row with content gets its own file; null content points at a name that is never
        // written.
        const QString path = content.isNull() ? QStringLiteral("no-such-file.csv") : writeRecordFile(content);
        RecordFile file(formNamed(form));
        // The caller's list keeps what it held; a refused file adds nothing to it.
        Struct_Channel earlier;
        earlier.Number = 77;
        QList<Struct_Channel> list{earlier};
        QCOMPARE(file.Open(path, list, known), opened);
        QCOMPARE(list.first().Number, quint32(77));
        QStringList described;
        for (int i = 1; i < list.size(); ++i)
            described << QString::number(list.at(i).Number) + QLatin1Char(' ') + list.at(i).Unit;
        QCOMPARE(described, channels);
        QCOMPARE(file.ChannelCount(), channels.size());

        QStringList read;
        QString result;
        // The guard bounds the loop, so a reader that never reports an end fails the comparison
        // instead of hanging the test.
        for (int guard = 0; guard < 100; ++guard) {
            QDateTime time;
            QStringList values;
            // false means a failed row. True with no values means the end of the data, which a
            // reader that was never opened must also give, since those rows expect outcome "".
            if (!file.Next(time, values)) {
                result = QStringLiteral("fail");
                break;
            }
            if (values.isEmpty()) {
                result = opened ? QStringLiteral("end") : QString();
                break;
            }
            // Each row carries one value per channel opened, never the row's raw field count.
            QCOMPARE(values.size(), channels.size());
            read << (QStringList{time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))} + values).join(' ');
        }
        QCOMPARE(read, rows);
        QCOMPARE(result, outcome);
        QDateTime time;
        // The list starts non-empty, so an empty list afterwards shows Next cleared it.
        QStringList values{QStringLiteral("x")};
        // Past the end of the data every call ends again.
        if (result == QLatin1String("end")) {
            QVERIFY(file.Next(time, values));
            QVERIFY(values.isEmpty());
        }
        file.Close();
        // The reader never writes the file it reads.
        if (!content.isNull())
            QCOMPARE(contentOf(path), content);
        // Reset so the check after Close shows Next empties the list again, just as at the end of
        // the data.
        values = QStringList{QStringLiteral("x")};
        QVERIFY(file.Next(time, values));
        QVERIFY(values.isEmpty());
    }

    // A second file opened into the same reader counts and reads only its own columns.
    void secondFileReplacesFirst()
    {
        // The list is not cleared between opens: two channels from the first file plus Ch4 from
        // the second make three. Yet the reader counts and reads only the second file's single
        // column.
        RecordFile file;
        QList<Struct_Channel> list;
        QVERIFY(file.Open(writeRecordFile(Header + Row1), list, numbersTo(8)));
        QVERIFY(file.Open(writeRecordFile("Record,Time,Ch4(C)\n1,2026-12-01 10:00:00.000,4.5\n"), list, numbersTo(8)));
        QCOMPARE(list.size(), 3);
        QCOMPARE(file.ChannelCount(), 1);
        QDateTime time;
        QStringList values;
        QVERIFY(file.Next(time, values));
        // The first row read is the second file's, so nothing of the first file is left to read.
        QCOMPARE(values, QStringList{"4.5"});
        // A refused file leaves nothing of the one before to read.
        QVERIFY(!file.Open(writeRecordFile("Record,Date\n"), list, numbersTo(8)));
        QCOMPARE(file.ChannelCount(), 0);
        QVERIFY(file.Next(time, values));
        QVERIFY(values.isEmpty());
    }
};

TOVREL_TEST_MAIN(RecordFileTest)
#include "tst_recordfile.moc"
