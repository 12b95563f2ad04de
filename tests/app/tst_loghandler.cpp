// The log file: one whole line per message in the day's file, in the fixed layout, from any
// thread; old day files removed at start-up.
#include "LineDriver.h"
#include "LogHandler.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "Tool.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {

// Group 1 is the level word or empty for info messages, then comes a bracketed millisecond
// timestamp and three spaces, group 2 is the file, group 3 is the line number and group 4 is the
// message text.
const QRegularExpression LinePattern(QStringLiteral(
    R"(^(Debug:|Warning:|Critical:|Fatal:|) \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\)   File:\((.*)\) Line:\((\d+)\) (.*)$)"));

// Returns an empty list when today's file does not exist; blank lines are dropped, so the list
// size is the number of messages.
QStringList todaysLines()
{
    QFile file(logFileName(QDate::currentDate()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Creates an empty file under a relative name in the working directory, the same place logFileName
// names point to.
void touch(const QString &name)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class LogHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each test counts only the lines it
    // wrote itself.
    void init() { QFile::remove(logFileName(QDate::currentDate())); }

    void dayFileName()
    {
        // Month and day are zero-padded: 7 March 2026 gives log_2026-03-07.log.
        QCOMPARE(logFileName(QDate(2026, 3, 7)), QStringLiteral("log_2026-03-07.log"));
    }

    void lineLayout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("location");

        QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("a/Page.cpp") << 12 << "Debug:"
                               << "a/Page.cpp";
        QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("Driver.cpp") << 300 << "Warning:"
                                 << "Driver.cpp";
        QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("x.cpp") << 1 << "Critical:" << "x.cpp";
        QTest::newRow("info has no level") << int(QtInfoMsg) << QByteArray("y.cpp") << 5 << "" << "y.cpp";
        QTest::newRow("no location") << int(QtWarningMsg) << QByteArray() << 0 << "Warning:" << "";
    }

    // An instrument's failure line, logged under its layer's category, reaches the day's file as
    // a warning that names the instrument.
    void instrumentFailure()
    {
        // The handler is restored before the file is read, so the test's own QCOMPARE output does
        // not land in the log.
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        {
            LineDriver driver;
            // A driver without a link fails the write, and its warning is expected to be the only
            // line in the file.
            QVERIFY(!driver.WriteData(QStringLiteral("*IDN?\n")));
        }
        qInstallMessageHandler(previous);
        const QStringList lines = todaysLines();
        QCOMPARE(lines.size(), 1);
        const QRegularExpressionMatch match = LinePattern.match(lines.first());
        QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
        QCOMPARE(match.captured(1), QStringLiteral("Warning:"));
        QCOMPARE(match.captured(4),
                 QStringLiteral("request failed, link down: model LineDriver, link (none)"));
    }

    void lineLayout()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(QString, level);
        QFETCH(QString, location);

        // An empty file name is passed as nullptr, so the handler sees no source location at all.
        const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), line, nullptr, "default");
        // The Chinese text checks that characters outside ASCII survive the write and the
        // fromLocal8Bit read.
        messageHandler(QtMsgType(type), context, QStringLiteral("打开 Open Error"));

        const QStringList lines = todaysLines();
        QCOMPARE(lines.size(), 1);
        const QRegularExpressionMatch match = LinePattern.match(lines.first());
        QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
        QCOMPARE(match.captured(1), level);
        QCOMPARE(match.captured(2), location);
        QCOMPARE(match.captured(3).toInt(), line);
        QCOMPARE(match.captured(4), QStringLiteral("打开 Open Error"));
        // With an empty level the line starts with the space that would otherwise follow the level
        // word.
        QCOMPARE(lines.first().startsWith(QLatin1Char(' ')), level.isEmpty());
    }

    void ownMessagesCarrySourceLocation()
    {
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        qWarning() << "location check";
        // __LINE__ minus one is the line of the qWarning call above.
        const int expectedLine = __LINE__ - 1;
        qInstallMessageHandler(previous);

        const QRegularExpressionMatch match = LinePattern.match(todaysLines().value(0));
        QVERIFY(match.hasMatch());
        QVERIFY(match.captured(2).endsWith(QStringLiteral("tst_loghandler.cpp")));
        QCOMPARE(match.captured(3).toInt(), expectedLine);
    }

    // A library's messages too: the store's failure line names Tool.cpp and its line.
    void libraryMessagesCarrySourceLocation()
    {
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        QList<Tool::Struct_Collection> devices;
        // Without a database the store logs its failure from Tool.cpp, and other lines may appear
        // as well, so the loop looks for that one message.
        QVERIFY(!Tool::getCollection(devices)); // no database open
        qInstallMessageHandler(previous);

        bool seen = false;
        for (const QString &line : todaysLines()) {
            const QRegularExpressionMatch match = LinePattern.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            if (match.captured(4) == QStringLiteral("查询Collection失败！")) {
                seen = true;
                QVERIFY2(match.captured(2).endsWith(QStringLiteral("Tool.cpp")), qPrintable(line));
                QVERIFY(match.captured(3).toInt() > 0);
            }
        }
        QVERIFY(seen);
    }

    // At midnight the lines go to the next day's file, each to the day its time names.
    void nextDayFileAtMidnight()
    {
        const QDate day(2026, 3, 7);
        // The clock starts at 23:59:59.900; advance(1) moves it to 00:00:00.900 on 8 March, as the
        // expected timestamps show.
        tovrel::test::ManualClock clock(QDateTime(day, QTime(23, 59, 59, 900)));
        const QMessageLogContext context("t.cpp", 1, nullptr, "default");
        messageHandler(QtWarningMsg, context, QStringLiteral("before midnight"));
        clock.advance(1);
        messageHandler(QtWarningMsg, context, QStringLiteral("after midnight"));

        const auto lines = [](const QDate &date) {
            QFile file(logFileName(date));
            return file.open(QIODevice::ReadOnly | QIODevice::Text)
                       ? QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                       : QStringList();
        };
        const QStringList first = lines(day);
        const QStringList second = lines(day.addDays(1));
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(first.first().contains(QStringLiteral("(2026-03-07 23:59:59.900)")));
        QVERIFY(first.first().endsWith(QStringLiteral("before midnight")));
        QVERIFY(second.first().contains(QStringLiteral("(2026-03-08 00:00:00.900)")));
        QVERIFY(second.first().endsWith(QStringLiteral("after midnight")));
        // init only clears today's file, so both dated files are removed here.
        QFile::remove(logFileName(day));
        QFile::remove(logFileName(day.addDays(1)));
    }

    void twoThreadsGiveWholeLines()
    {
        // Each thread writes 200 lines, 400 in total; repeating the text 20 times makes long
        // lines, so an interleaved write would break a line's pattern or change the count.
        constexpr int Count = 200;
        const QString worker = QStringLiteral("worker %1 ").repeated(20);
        const QString gui = QStringLiteral("gui %1 ").repeated(20);
        const QMessageLogContext context("t.cpp", 1, nullptr, "default");
        // The lambda captures by reference, which holds only because the thread is waited for
        // before the locals go out of scope.
        QThread *thread = QThread::create([&] {
            for (int i = 0; i < Count; ++i)
                messageHandler(QtWarningMsg, context, worker.arg(i));
        });
        thread->start();
        for (int i = 0; i < Count; ++i)
            messageHandler(QtDebugMsg, context, gui.arg(i));
        thread->wait();
        delete thread;

        const QStringList lines = todaysLines();
        QCOMPARE(lines.size(), 2 * Count);
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = LinePattern.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const QString text = match.captured(4);
            // Worker lines must be warnings and GUI lines debug, so a line mixing text from both
            // threads fails.
            QVERIFY2(text.startsWith(QStringLiteral("worker")) ? match.captured(1) == QStringLiteral("Warning:")
                                                               : match.captured(1) == QStringLiteral("Debug:"),
                     qPrintable(line));
        }
    }

    void oldLogsRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        const QDate today = QDate::currentDate();
        QTest::newRow("today") << logFileName(today) << true;
        // The boundary: a file 31 days old is kept and one 32 days old is removed.
        QTest::newRow("31 days") << logFileName(today.addDays(-31)) << true;
        QTest::newRow("32 days") << logFileName(today.addDays(-32)) << false;
        QTest::newRow("a year") << logFileName(today.addDays(-365)) << false;
        // Names that do not follow the log_<date>.log form are left alone, whatever their age.
        QTest::newRow("no date") << QStringLiteral("log_old.log") << true;
        QTest::newRow("other log") << QStringLiteral("sim_2001-01-01.log") << true;
    }

    void oldLogsRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        touch(name);
        removeOldLogs(QDate::currentDate());
        QCOMPARE(QFile::exists(name), kept);
        // Removes a kept file so that rows stay independent of each other.
        QFile::remove(name);
    }
};

TOVREL_TEST_MAIN(LogHandlerTest)
#include "tst_loghandler.moc"
