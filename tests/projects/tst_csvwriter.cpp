// The CSV day files without a run: file names, header and row lines, the day of a sample, and the
// writer fed as the run window's tick feeds it, under a test clock: samples across midnight and
// several days, a clock set back, existing files, batches, and files that cannot be written.
#include "CsvDayFile.h"
#include "CategoryWarnings.h"
#include "CsvWriter.h"
#include "FileSizeLimit.h"
#include "LockedSpy.h"
#include "ManualClock.h"
#include "ProjectFileName.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cerrno>
#include <cstring>

using namespace tovrel::test;

namespace {

const QDate Day1(2026, 5, 4);
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

using Files = QMap<QString, QStringList>; // file name: its rows' times

// One project per name, each with two channels of its own logger, in ℃.
RunPlan plan(const QStringList &names, int decimals = 3)
{
    RunPlan plan;
    plan.projectNames = names;
    plan.dataAccuracy = decimals;
    for (int project = 0; project < names.size(); ++project) {
        for (int channel = 1; channel <= 2; ++channel) {
            Struct_ParametersChannel entry;
            entry.Device = quint32(project);
            entry.Project = project;
            entry.Channel = QString::number(channel);
            entry.DisplayUnit = QStringLiteral("℃");
            plan.channels << entry;
        }
    }
    return plan;
}

// A sample for every project of the plan: project p's values p + 1 and p + 1.5.
Struct_OnLineSample sample(const QDateTime &time, int projects)
{
    Struct_OnLineSample s{time, {}};
    for (int p = 0; p < projects; ++p)
        s.Values << QList<double>{p + 1.0, p + 1.5};
    return s;
}

QDateTime at(int day, const QString &time)
{
    return QDateTime(Day1.addDays(day - 1), QTime::fromString(time, "hh:mm:ss.zzz"));
}

// count samples from time on, one a second.
QList<Struct_OnLineSample> samples(const QDateTime &from, int count)
{
    QList<Struct_OnLineSample> list;
    for (int k = 0; k < count; ++k)
        list << sample(from.addSecs(k), 1);
    return list;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList all = QString::fromUtf8(file.readAll()).split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// Each file's rows' times; false when a file lacks its header in the first line or holds it twice.
bool readFiles(const QString &folder, const QString &header, Files &files)
{
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QStringList rows = fileLines(QDir(folder).filePath(name));
        if (rows.value(0) != header || rows.count(header) != 1)
            return false;
        rows.removeFirst();
        for (QString &row : rows)
            row = row.section(',', 0, 0);
        files.insert(name, rows);
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Files)

class CsvWriterTest : public QObject
{
    Q_OBJECT
private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "A"
                               << "A-2026-05-04.csv";
        QTest::newRow("slash") << "a/b"
                               << "a_b-2026-05-04.csv";
        QTest::newRow("dots") << ".."
                              << "..-2026-05-04.csv";
        QTest::newRow("every forbidden") << "x\\:*?\"<>|/y"
                                         << "x_________y-2026-05-04.csv";
        QTest::newRow("line end") << "a\nb"
                                  << "a_b-2026-05-04.csv";
        QTest::newRow("Chinese, blank, quote") << "温度 'A'"
                                               << "温度 'A'-2026-05-04.csv";
    }
    void fileName()
    {
        QFETCH(QString, project);
        QFETCH(QString, file);
        QCOMPARE(CsvDayFile::fileName(project, Day1), file);
    }

    // A name fits when the file system takes its day file's name, and only then: counted in the
    // bytes the name is written in, after the characters no file name holds were replaced.
    void nameFits_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("fits");
        const QChar warm(0x6E29);                              // 3 bytes in UTF-8
        const QString face = QString::fromUcs4(U"\U0001F600"); // 4 bytes, two UTF-16 units
        QTest::newRow("plain") << "A" << true;
        QTest::newRow("240 letters: 255 bytes") << QString(240, QLatin1Char('a')) << true;
        QTest::newRow("241 letters") << QString(241, QLatin1Char('a')) << false;
        QTest::newRow("80 Chinese: 255 bytes") << QString(80, warm) << true;
        QTest::newRow("81 Chinese") << QString(81, warm) << false;
        QTest::newRow("90 Chinese") << QString(90, warm) << false;
        QTest::newRow("60 four-byte characters") << face.repeated(60) << true;
        QTest::newRow("61 four-byte characters") << face.repeated(61) << false;
        QTest::newRow("forbidden characters as their replacement")
            << QString(239, QLatin1Char('a')) + "/" << true;
    }
    void nameFits()
    {
        QFETCH(QString, project);
        QFETCH(bool, fits);
        QCOMPARE(ProjectFileName::fits(project), fits);
        QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(CsvDayFile::fileName(project, Day1)));
        QCOMPARE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly), fits);
    }

    void lines_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("row");
        QTest::newRow("2 decimals") << QList<double>{1.23456, -0.5} << 2
                                    << "2026-05-04 08:00:00.250,1.23,-0.50";
        QTest::newRow("0 decimals") << QList<double>{12.25, 3} << 0 << "2026-05-04 08:00:00.250,12,3";
        QTest::newRow("6 decimals") << QList<double>{0.1234567} << 6 << "2026-05-04 08:00:00.250,0.123457";
        QTest::newRow("no channel") << QList<double>{} << 2 << "2026-05-04 08:00:00.250";
    }
    void lines()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, decimals);
        QFETCH(QString, row);
        QCOMPARE(CsvDayFile::row(at(1, "08:00:00.250"), values, decimals), row);
        QCOMPARE(CsvDayFile::header({"1-3", "2-1"}, {"V", "℃"}), QString("Time,1-3(V),2-1(℃)"));
    }

    void dayOf_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDate>("day");
        QTest::newRow("last millisecond") << at(1, "23:59:59.999") << Day1;
        QTest::newRow("midnight closes the day before") << at(2, "00:00:00.000") << Day1;
        QTest::newRow("first millisecond") << at(2, "00:00:00.001") << Day1.addDays(1);
    }
    void dayOf()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDate, day);
        QCOMPARE(CsvDayFile::dayOf(time), day);
    }

    // One batch, written at the run's end: every sample in the file of its own day, each file
    // with exactly one header, nothing twice.
    void days_data()
    {
        QTest::addColumn<QList<QDateTime>>("times");
        QTest::addColumn<bool>("day2Exists");
        QTest::addColumn<Files>("files");
        const QString f1 = "P-2026-05-04.csv";
        const QString f2 = "P-2026-05-05.csv";
        const QString f3 = "P-2026-05-06.csv";
        QTest::newRow("midnight") << QList<QDateTime>{at(1, "23:59:59.000"), at(2, "00:00:00.000"),
                                                      at(2, "00:00:01.000")}
                                  << false
                                  << Files{{f1, {"2026-05-04 23:59:59.000", "2026-05-05 00:00:00.000"}},
                                           {f2, {"2026-05-05 00:00:01.000"}}};
        QTest::newRow("three days") << QList<QDateTime>{at(1, "23:00:00.000"), at(2, "12:00:00.000"),
                                                        at(3, "01:00:00.000")}
                                    << false
                                    << Files{{f1, {"2026-05-04 23:00:00.000"}},
                                             {f2, {"2026-05-05 12:00:00.000"}},
                                             {f3, {"2026-05-06 01:00:00.000"}}};
        QTest::newRow("clock set back 1 h")
            << QList<QDateTime>{at(2, "00:30:00.000"), at(2, "00:31:00.000"), at(1, "23:31:00.000"),
                                at(1, "23:32:00.000")}
            << false
            << Files{{f1, {"2026-05-04 23:31:00.000", "2026-05-04 23:32:00.000"}},
                     {f2, {"2026-05-05 00:30:00.000", "2026-05-05 00:31:00.000"}}};
        QTest::newRow("day 2 exists")
            << QList<QDateTime>{at(1, "23:59:59.500"), at(2, "00:00:01.000")} << true
            << Files{{f1, {"2026-05-04 23:59:59.500"}},
                     {f2, {"2026-05-05 00:00:00.500", "2026-05-05 00:00:01.000"}}};
    }
    void days()
    {
        QFETCH(QList<QDateTime>, times);
        QFETCH(bool, day2Exists);
        QFETCH(Files, files);
        ManualClock clock(at(1, "12:00:00.000"));
        QTemporaryDir folder;
        const QString header = "Time,1-1(℃),1-2(℃)";
        if (day2Exists) {
            QFile file(folder.filePath("P-2026-05-05.csv"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((header + "\n2026-05-05 00:00:00.500,1.000,1.500\n").toUtf8());
        }
        CsvWriter writer(folder.path(), plan({"P"}));
        writer.start();
        QList<Struct_OnLineSample> batch;
        for (const QDateTime &time : times)
            batch << sample(time, 1);
        writer.append(batch);
        writer.finish();
        Files read;
        QVERIFY(readFiles(folder.path(), header, read));
        QCOMPARE(read, files);
    }

    // Samples wait for the write time; a due tick writes all that waited; the run's end writes the
    // rest at once.
    void batches()
    {
        const QDateTime start = at(1, "08:00:00.000");
        ManualClock clock(start);
        QTemporaryDir folder;
        CsvWriter writer(folder.path(), plan({"P", "Q"}, 2));
        writer.start();
        const QString file = writer.path(1, Day1);
        QCOMPARE(fileLines(file), QStringList{"Time,2-1(℃),2-2(℃)"});
        clock.advance(10);
        writer.append({sample(clock.now(), 2)});
        clock.advance(CsvWriter::BatchSeconds - 11);
        writer.append({sample(clock.now(), 2)});
        QTest::qWait(100);
        QCOMPARE(fileLines(file).size(), 1);
        clock.advance(1);
        writer.append({sample(clock.now(), 2)});
        QTRY_COMPARE(fileLines(file).size(), 4);
        QCOMPARE(fileLines(file).last(), QString("2026-05-04 08:20:00.000,2.00,2.50"));
        clock.advance(1);
        writer.append({sample(clock.now(), 2)});
        QTest::qWait(100);
        QCOMPARE(fileLines(file).size(), 4);
        writer.finish();
        QCOMPARE(fileLines(file).size(), 5);
        QCOMPARE(fileLines(writer.path(0, Day1)).size(), 5);
        QCOMPARE(fileLines(writer.path(0, Day1)).last(), QString("2026-05-04 08:20:01.000,1.00,1.50"));
    }

    // A write time an hour behind and ticks coming faster than the writes: one write at a time,
    // each sample exactly once and in order.
    void lateWriteTime()
    {
        const QDateTime start = at(1, "08:00:00.000");
        ManualClock clock(start);
        QTemporaryDir folder;
        CsvWriter writer(folder.path(), plan({"P", "Q", "R"}));
        writer.start();
        clock.set(start.addSecs(CsvWriter::BatchSeconds + 3600));
        QStringList expected;
        for (int k = 0; k < 3000; ++k) {
            const QDateTime time = clock.now().addMSecs(k * 10);
            expected << time.toString(TimeFormat);
            writer.append({sample(time, 3)});
        }
        QTRY_VERIFY(fileLines(writer.path(2, Day1)).size() > 1);
        writer.finish();
        for (int project = 0; project < 3; ++project) {
            QStringList rows = fileLines(writer.path(project, Day1));
            QCOMPARE(rows.count(rows.first()), 1);
            rows.removeFirst();
            for (QString &row : rows)
                row = row.section(',', 0, 0);
            QCOMPARE(rows, expected);
        }
    }

    // A folder that cannot be made, or a file that cannot be opened: one report per file however
    // many batches miss it; the other files get their rows.
    void unwritable()
    {
        ManualClock clock(at(1, "23:00:00.000"));
        QTemporaryDir scratch;
        {
            QFile data(scratch.filePath("Data"));
            QVERIFY(data.open(QIODevice::WriteOnly));
        }
        CsvWriter blocked(scratch.filePath("Data"), plan({"P", "Q"}));
        LockedSpy blockedSpy(&blocked, &CsvWriter::fileFailed);
        QVERIFY(QDir(scratch.path()).mkpath("Other/Q-2026-05-04.csv"));
        CsvWriter partly(scratch.filePath("Other"), plan({"P", "Q"}));
        LockedSpy partlySpy(&partly, &CsvWriter::fileFailed);
        // Batches at 23:20, 23:40, 00:00 (still the first day's) and 00:20.
        for (CsvWriter *writer : {&blocked, &partly}) {
            clock.set(at(1, "23:00:00.000"));
            writer->start();
            for (int k = 0; k < 4; ++k) {
                clock.advance(CsvWriter::BatchSeconds);
                writer->append({sample(clock.now(), 2)});
                writer->finish();
            }
        }
        QStringList reported;
        for (const QVariant &path : blockedSpy.firsts())
            reported << QFileInfo(path.toString()).fileName();
        reported.sort();
        QCOMPARE(reported, (QStringList{"P-2026-05-04.csv", "P-2026-05-05.csv", "Q-2026-05-04.csv",
                                        "Q-2026-05-05.csv"}));
        QCOMPARE(partlySpy.size(), 1);
        QCOMPARE(partlySpy.first().first().toString(), partly.path(1, Day1));
        QCOMPARE(fileLines(partly.path(0, Day1)).size(), 4);
        QCOMPARE(fileLines(partly.path(0, Day1.addDays(1))).size(), 2);
        QCOMPARE(fileLines(partly.path(1, Day1.addDays(1))).size(), 2);
    }

    // A batch that the disk cannot take whole (the file may grow by 300 bytes, the batch needs
    // some 36 000): one report, and the file keeps the whole lines it had; the next batch, with
    // room again, follows them.
    void fullDisk()
    {
        ManualClock clock(at(1, "08:00:00.000"));
        QTemporaryDir folder;
        CsvWriter writer(folder.path(), plan({"P"}));
        LockedSpy failed(&writer, &CsvWriter::fileFailed);
        writer.start();
        const QString file = writer.path(0, Day1);
        writer.append(samples(at(1, "08:00:00.000"), 10));
        writer.finish();
        const QByteArray before = fileBytes(file);
        QCOMPARE(before.count('\n'), 11);
        {
            CategoryWarnings warnings("tovrel.projects.csv");
            FileSizeLimit limit(before.size() + 300);
            QVERIFY(limit.isSet());
            writer.append(samples(at(1, "08:00:10.000"), 1000));
            writer.finish();
            // The line names the cause the system gave, not an unknown error.
            QCOMPARE(warnings.lines().size(), 1);
            QVERIFY2(warnings.lines().first().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))),
                     qPrintable(warnings.lines().first()));
        }
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), file);
        QCOMPARE(fileBytes(file), before);
        writer.append(samples(at(1, "09:00:00.000"), 5));
        writer.finish();
        const QStringList lines = fileLines(file);
        QCOMPARE(lines.size(), 1 + 10 + 5);
        for (const QString &line : lines)
            QCOMPARE(line.count(','), 2);
        QCOMPARE(lines.at(11), QString("2026-05-04 09:00:00.000,1.000,1.500"));
        QVERIFY(fileBytes(file).endsWith('\n'));
        QCOMPARE(failed.size(), 1);
    }

    // A file that ends inside a line (a write cut short, a program killed while it wrote): the
    // partial line goes before the next rows are appended, a partial header with it.
    void partialLineCutOff_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QStringList>("kept");
        const QByteArray header = "Time,1-1(℃),1-2(℃)\n";
        const QByteArray row = "2026-05-04 07:00:00.000,1.000,1.500\n";
        const QStringList whole{"Time,1-1(℃),1-2(℃)", "2026-05-04 07:00:00.000,1.000,1.500"};
        QTest::newRow("cut row") << header + row + "2026-05-04 07:00:01.000,1.0" << whole;
        QTest::newRow("whole lines") << header + row << whole;
        QTest::newRow("cut header") << QByteArray("Time,1-1(") << QStringList{whole.first()};
        QTest::newRow("cut row longer than a block")
            << header + row + "2026-05-04 07:00:01.000," + QByteArray(9000, '7') << whole;
    }
    void partialLineCutOff()
    {
        QFETCH(QByteArray, left);
        QFETCH(QStringList, kept);
        ManualClock clock(at(1, "08:00:00.000"));
        QTemporaryDir folder;
        CsvWriter writer(folder.path(), plan({"P"}));
        {
            QFile file(writer.path(0, Day1));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(left), qint64(left.size()));
        }
        LockedSpy failed(&writer, &CsvWriter::fileFailed);
        writer.start();
        writer.append(samples(at(1, "08:00:00.000"), 2));
        writer.finish();
        const QStringList added{"2026-05-04 08:00:00.000,1.000,1.500", "2026-05-04 08:00:01.000,1.000,1.500"};
        QCOMPARE(fileLines(writer.path(0, Day1)), kept + added);
        QVERIFY(failed.isEmpty());
    }

    // The files are in the system's encoding, in which a spreadsheet on the same system reads
    // them: "℃" is A1 E6 where that is GB18030.
    void systemEncoding()
    {
        QTextCodec *const system = QTextCodec::codecForLocale();
        QTextCodec *const chinese = QTextCodec::codecForName("GB18030");
        QVERIFY(chinese);
        QTextCodec::setCodecForLocale(chinese);
        const auto restore = qScopeGuard([system] { QTextCodec::setCodecForLocale(system); });
        ManualClock clock(at(1, "08:00:00.000"));
        QTemporaryDir folder;
        CsvWriter writer(folder.path(), plan({"P"}));
        writer.start();
        writer.append(samples(at(1, "08:00:00.000"), 1));
        writer.finish();
        QCOMPARE(fileBytes(writer.path(0, Day1)),
                 QByteArray("Time,1-1(\xA1\xE6),1-2(\xA1\xE6)\n2026-05-04 08:00:00.000,1.000,1.500\n"));
    }

    // Project names that look like paths stay inside the folder.
    void namesStayInside()
    {
        ManualClock clock(at(1, "08:00:00.000"));
        QTemporaryDir scratch;
        const QString data = scratch.filePath("Data");
        CsvWriter writer(data, plan({"a/b", ".."}));
        writer.start();
        writer.finish();
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"..-2026-05-04.csv", "a_b-2026-05-04.csv"}));
        QCOMPARE(QDir(data).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Data"});
    }
};

TOVREL_TEST_MAIN(CsvWriterTest)
#include "tst_csvwriter.moc"
