// The main window's start-up where the database lets it down: an old version's import that fails
// (damaged old file, database held by another connection, file-size limit) is said with the old
// file's name and offered again until it is in, while an old table the file lacks leaves only that
// table out; tables that cannot be made are said once at start, with the cause. The causes a
// sample writer and a backup give under a file-size limit name the system's cause. The limits are
// set from outside on a child process (store_child.cpp), as a shell's ulimit sets them, except
// for the import's, which binds this process for the one start.
#include "FileSizeLimit.h"
#include "Halvex.h"
#include "HoldingProcess.h"
#include "ScopedPacing.h"
#include "ScratchScene.h"
#include "SetpointColumn.h"
#include "ToolSchema.h"
#include "ToolSqlUp.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using tovrel::test::FileSizeLimit;
using tovrel::test::ScratchScene;
namespace SetpointColumn = tovrel::test::SetpointColumn;

namespace {

const QString OldFile = QStringLiteral("DAQ-VQX0.db3");
const QString MovedFile = QStringLiteral("DAQ-V1.db3");
const QString ImportQuestion = QStringLiteral("检测到老版本软件数据，是否导入?");
constexpr int OldSamples = 3000;
constexpr int ChildWaitMs = 120000;

// Runs work on an SQLite file through a connection of the test's own.
void onFile(const QString &file, const std::function<void(QSqlDatabase &)> &work)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

void exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

// The previous generation's database: two devices, one project and its samples, the samples
// left out with withSamples false.
void writeOldDatabase(const QString &file, bool withSamples)
{
    onFile(file, [withSamples](QSqlDatabase &db) {
        exec(db, "CREATE TABLE AcquisitionDevice(Id INTEGER, Model TEXT, Serial TEXT, Interval TEXT, "
                 "Rate TEXT, Other TEXT, SignalMode TEXT, Signal1 TEXT, Signal2 TEXT)");
        exec(db,
             "insert into AcquisitionDevice values (1,'VQ20','A1','0.5','快速','x','串口','COM3','9600')");
        exec(db,
             "insert into AcquisitionDevice values (2,'VQ30','B2','1','标准','x','网络','127.0.0.1','502')");
        exec(db, "CREATE TABLE Parameters(c0 TEXT,c1 TEXT,c2 TEXT,c3 TEXT,c4 TEXT,c5 TEXT,c6 TEXT,c7 TEXT,"
                 "c8 TEXT,c9 TEXT,c10 TEXT,c11 TEXT,c12 TEXT,c13 TEXT,c14 TEXT)");
        exec(db, "insert into Parameters values ('Run 1','2020-01-01 08:00:00','2020-01-01 08:00:05','n','n',"
                 "'VQ20','A1','0.5','快速','串口','COM3','9600','n','1-1,1-2','℃,℃')");
        if (!withSamples)
            return;
        exec(db, "CREATE TABLE ParametersData(Name TEXT, Time TEXT, Data TEXT)");
        exec(db, "BEGIN");
        // Enough of them that the import's transaction outgrows the file-size limit.
        for (int n = 0; n < OldSamples; ++n) {
            const QString time =
                QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(n).toString("yyyy-MM-dd hh:mm:ss.zzz");
            exec(db, QStringLiteral("insert into ParametersData values ('Run 1','%1','%2.%3,%2.%4')")
                         .arg(time)
                         .arg(n)
                         .arg(QString(40, QLatin1Char('1')), QString(40, QLatin1Char('2'))));
        }
        exec(db, "COMMIT");
    });
}

int storedCount(const QString &table)
{
    int count = -1;
    onFile(QStringLiteral("DAQ.db3"), [&](QSqlDatabase &db) {
        QSqlQuery query(QStringLiteral("select count(*) from ") + table, db);
        if (query.next())
            count = query.value(0).toInt();
    });
    return count;
}

// The texts the prompt showed of one kind since the last call, which forgets them.
QStringList takeShown(tovrel::test::ScriptedPrompt &prompt, const QString &kind)
{
    const QStringList texts = prompt.shownTexts(kind);
    prompt.shown.clear();
    return texts;
}

// Holds the database's write lock from a connection of its own, as another program may.
class Holder
{
public:
    Holder()
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        m_db.setDatabaseName(QStringLiteral("DAQ.db3"));
        m_held = m_db.open() && QSqlQuery(m_db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Holder()
    {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
    bool isHeld() const { return m_held; }

private:
    QSqlDatabase m_db;
    bool m_held = false;
};

struct ChildResult
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;

    // The boxes the child printed, each with all its lines.
    QStringList boxes() const
    {
        QStringList said;
        for (const QString &line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("box: ")))
                said << line;
            else if (!said.isEmpty() && !line.startsWith(QStringLiteral("started: ")))
                said.last() += QLatin1Char('\n') + line;
        }
        return said;
    }
};

// The child's command: in mode, under a file-size limit of limit bytes when limit is not 0. Root
// writes into any folder: without that override the child meets a folder's permissions as a user
// does.
QStringList childCommand(const QString &mode, qint64 limit)
{
    QStringList command{QStringLiteral(TOVREL_STORE_CHILD), mode};
    if (limit > 0)
        command = QStringList{QStringLiteral("prlimit"), QStringLiteral("--fsize=%1").arg(limit)} + command;
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("setpriv"),
                              QStringLiteral("--bounding-set=-dac_override,-dac_read_search")} +
                  command;
    return command;
}

void startChild(QProcess &child, const QString &mode, qint64 limit, const QString &folder)
{
    const QStringList command = childCommand(mode, limit);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(command.first(), command.mid(1));
}

ChildResult resultOf(QProcess &child)
{
    ChildResult result;
    if (!child.waitForStarted() || !child.waitForFinished(ChildWaitMs))
        return result;
    result.status = child.exitStatus();
    result.code = child.exitCode();
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    return result;
}

// The child in folder under a file-size limit of limit bytes (none for 0).
ChildResult runChild(const QString &mode, qint64 limit, const QString &folder = QDir::currentPath())
{
    QProcess child;
    startChild(child, mode, limit, folder);
    return resultOf(child);
}

const QString DeliveredFile = QStringLiteral(TOVREL_DELIVERED_DB);

// Texts of the first column of a statement's rows, read from file.
QStringList firstColumn(const QString &file, const QString &sql)
{
    QStringList texts;
    onFile(file, [&](QSqlDatabase &db) {
        QSqlQuery query(sql, db);
        while (query.next())
            texts << query.value(0).toString();
    });
    return texts;
}

QStringList tablesOf(const QString &file)
{
    return firstColumn(file,
                       QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
}

QStringList allTables()
{
    QStringList names;
    for (const ToolTable &table : ToolSchema::tables())
        names << table.name;
    names.sort();
    return names;
}

// The settings rows of file by name, each as often as it is stored.
QStringList settingRowsOf(const QString &file)
{
    return firstColumn(file, QStringLiteral("select Name from SystemSet order by Name"));
}

// The settings rows a first start makes: what the start reads, once each.
const QStringList StartSettings{"AutoBackup",
                                "BackupCycle",
                                "BackupPath",
                                "BackupTime",
                                "DataAccuracy",
                                "EmailAddress",
                                "EmailAutoTrigger",
                                "EmailInterval",
                                "EmailPassword",
                                "Switch_ChannelCalibration",
                                "Switch_ChannelConfig",
                                "Switch_ChannelParameterSet",
                                "Switch_ChannelTypeSet",
                                "Switch_DeviceSet",
                                "Switch_DeviceSupport",
                                "Switch_ExportADvanced",
                                "Switch_Notification",
                                "SystemLanguage"};

QString databasePath(const QString &folder = QDir::currentPath())
{
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(QStringLiteral("DAQ.db3")));
}

// The program's log of today in folder.
QString logOf(const QString &folder = QDir::currentPath())
{
    QFile log(
        QDir(folder).filePath(QStringLiteral("log_%1.log").arg(QDate::currentDate().toString("yyyy-MM-dd"))));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// The first line of a log that tells a failure of the program's own.
QString firstFailure(const QString &log)
{
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Warning:")) && line.contains(QStringLiteral("失败")))
            return line;
    }
    return QString();
}

// The program's tables in "DAQ.db3", filled with rows of about bytes in all when bytes > 0.
void writeProgramDatabase(qint64 bytes)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        QVERIFY(db.open());
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        exec(db, "BEGIN");
        const QString filler(1000, QLatin1Char('f'));
        for (qint64 n = 0; n * 1000 < bytes; ++n)
            exec(db, QStringLiteral("insert into AuditLog values ('%1','filler','%2')").arg(n).arg(filler));
        exec(db, "COMMIT");
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

} // namespace

class StartupStoreTest : public QObject
{
    Q_OBJECT

private:
    std::optional<ScratchScene> m_scene;

private slots:
    void initTestCase() { tovrel::test::noSplash(); }
    void init() { m_scene.emplace(); }
    void cleanup() { m_scene.reset(); }

    // Each way an import can fail, met at one start and gone by the next: the first start says it
    // with the old file's name and cause and leaves the old file where it was, the next one asks
    // again and imports everything. An old table the file lacks is no failure.
    void failedImportSaidAndOfferedAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("damaged old file") << "damaged"
                                          << "file is not a database";
        QTest::newRow("database held by another connection") << "held"
                                                             << "database is locked";
        QTest::newRow("file-size limit") << "limit"
                                         << "File too large";
        QTest::newRow("old sample table missing") << "no samples" << QString();
    }

    void failedImportSaidAndOfferedAgain()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        tovrel::test::ScriptedPrompt &prompt = m_scene->prompt;
        // A first start without old data makes the tables and the settings rows: the start with
        // it then writes nothing but the import.
        {
            Halvex first;
            QVERIFY(first.isStarted());
        }
        QVERIFY(prompt.shown.isEmpty());

        writeOldDatabase(OldFile, fault != QLatin1String("no samples"));
        const QString whole = QStringLiteral("whole.db3");
        QVERIFY(QFile::copy(OldFile, whole));
        if (fault == QLatin1String("damaged")) {
            QFile old(OldFile);
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(old.write(QByteArray(4096, 'x')), qint64(4096));
        }
        {
            std::unique_ptr<Holder> holder;
            if (fault == QLatin1String("held")) {
                holder = std::make_unique<Holder>();
                QVERIFY(holder->isHeld());
            }
            // Room for the database as it is and SQLite's shared-memory index, none for the
            // import's rows.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == QLatin1String("limit")) {
                limit = std::make_unique<FileSizeLimit>(QFileInfo("DAQ.db3").size() + 64 * 1024);
                QVERIFY(limit->isSet());
            }
            prompt.answers.enqueue(true);
            Halvex window;
            QVERIFY(window.isStarted());
        }
        QCOMPARE(prompt.shownTexts("question"), QStringList{ImportQuestion});
        const QStringList warnings = takeShown(prompt, "warning");
        if (cause.isEmpty()) {
            QCOMPARE(warnings, QStringList());
            QCOMPARE(storedCount("Collection"), 2);
            QCOMPARE(storedCount("Parameters"), 1);
            QCOMPARE(storedCount("ParametersData"), 0);
            QVERIFY(!QFile::exists(OldFile));
            QVERIFY(QFile::exists(MovedFile));
            {
                Halvex again;
            }
            QCOMPARE(prompt.shownTexts("question"), QStringList());
            return;
        }
        QCOMPARE(warnings.size(), 1);
        const QString &said = warnings.first();
        QVERIFY2(said.startsWith(QStringLiteral("导入老版本数据失败")), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(QFileInfo(OldFile).absoluteFilePath())),
                 qPrintable(said));
        QVERIFY2(said.contains(cause), qPrintable(said));
        QCOMPARE(storedCount("Collection"), 0);
        QCOMPARE(storedCount("ParametersData"), 0);
        QVERIFY(QFile::exists(OldFile));
        QVERIFY(!QFile::exists(MovedFile));

        // The next start, the fault gone (a whole copy of the old file given back): asked again,
        // and everything is imported.
        QVERIFY(QFile::remove(OldFile) && QFile::copy(whole, OldFile));
        prompt.answers.enqueue(true);
        {
            Halvex again;
        }
        QCOMPARE(prompt.shownTexts("question"), QStringList{ImportQuestion});
        QCOMPARE(takeShown(prompt, "warning"), QStringList());
        QCOMPARE(storedCount("Collection"), 2);
        QCOMPARE(storedCount("Parameters"), 1);
        QCOMPARE(storedCount("ParametersData"), OldSamples);
        QVERIFY(!QFile::exists(OldFile));
        QVERIFY(QFile::exists(MovedFile));
        {
            Halvex last;
        }
        QCOMPARE(prompt.shownTexts("question"), QStringList());
    }

    // A first start whose tables cannot be made says so once, naming the database and the cause.
    void tablesFailureSaidAtStart()
    {
        const ChildResult child = runChild(QStringLiteral("start"), 1024);
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QStringList boxes;
        for (const QString &line : child.out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("box: ")))
                boxes << line;
        }
        QCOMPARE(boxes.size(), 1);
        const QString &said = boxes.first();
        QVERIFY2(said.startsWith(QStringLiteral("box: warning: 数据库新建失败！")), qPrintable(child.out));
        QVERIFY2(said.contains(QDir::toNativeSeparators(QFileInfo("DAQ.db3").absoluteFilePath())),
                 qPrintable(child.out));
        QVERIFY2(child.out.contains(QStringLiteral("File too large")), qPrintable(child.out));
    }

    // Settings that cannot be made where every table is there (a database file that may only be
    // read) are said once, with the database and the cause, and nothing of them is made.
    void settingsFailureSaidOnce()
    {
        writeProgramDatabase(0);
        QVERIFY(QFile::setPermissions(QStringLiteral("DAQ.db3"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const ChildResult child = runChild(QStringLiteral("start"), 0);
        QCOMPARE(child.status, QProcess::NormalExit);
        QVERIFY2(child.out.contains(QStringLiteral("started: yes")), qPrintable(child.out));
        const QStringList boxes = child.boxes();
        QCOMPARE(boxes.size(), 1);
        const QString &said = boxes.first();
        QVERIFY2(said.startsWith(QStringLiteral("box: warning: 读取设置失败！")), qPrintable(said));
        QVERIFY2(said.contains(databasePath()) && said.contains(QStringLiteral("readonly database")),
                 qPrintable(said));
        QVERIFY2(firstFailure(logOf()).contains(QStringLiteral("读取设置失败！")), qPrintable(logOf()));
        QCOMPARE(settingRowsOf(QStringLiteral("DAQ.db3")), QStringList());
    }

    // Two copies of the program started at the same instant, in an empty folder and beside the
    // delivered database, round after round: neither says a failure, and every table is there
    // and every setting of the start is one row.
    void twoCopiesAtOnce_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::newRow("empty folder") << false;
        QTest::newRow("beside the delivered database") << true;
    }

    void twoCopiesAtOnce()
    {
        QFETCH(bool, delivered);
        constexpr int Rounds = 20;
        for (int round = 1; round <= Rounds; ++round) {
            const QString folder = QDir::current().absoluteFilePath(QStringLiteral("round%1").arg(round));
            QVERIFY(QDir().mkdir(folder));
            const QString database = QDir(folder).filePath(QStringLiteral("DAQ.db3"));
            if (delivered)
                QVERIFY(QFile::copy(DeliveredFile, database));
            QProcess copies[2];
            for (QProcess &copy : copies)
                startChild(copy, QStringLiteral("together"), 0, folder);
            for (QProcess &copy : copies) {
                QVERIFY(copy.waitForStarted());
                while (!copy.canReadLine())
                    QVERIFY(copy.waitForReadyRead(ChildWaitMs));
                QCOMPARE(copy.readLine(), QByteArray("ready\n"));
            }
            // Every other round the second copy is let go a random few milliseconds later, so that
            // the rounds meet the first copy at other steps of its start.
            const int laterMs = round % 2 ? int(QRandomGenerator::global()->bounded(30)) : 0;
            for (QProcess &copy : copies) {
                copy.write("\n");
                copy.waitForBytesWritten();
                QThread::msleep(ulong(laterMs));
            }
            for (QProcess &copy : copies) {
                const ChildResult result = resultOf(copy);
                QCOMPARE(result.status, QProcess::NormalExit);
                QVERIFY2(result.out.contains(QStringLiteral("started: yes")), qPrintable(result.out));
                QVERIFY2(result.boxes().isEmpty(),
                         qPrintable(QStringLiteral("round %1, %2 ms apart: %3").arg(round).arg(laterMs).arg(result.out)));
            }
            QCOMPARE(tablesOf(database), allTables());
            QCOMPARE(settingRowsOf(database), StartSettings);
        }
    }

    // Starts under a file-size limit from below the delivered database's size to far above it,
    // beside it and in an empty folder: either a whole start, with every table and every setting
    // once, or one box naming the database and the system's cause, which the log gives first.
    void startUnderLimit_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<qint64>("limit");
        // From a quarter of the delivered file's size to far above it, with the limits under which
        // settings were found half made.
        const qint64 size = QFileInfo(DeliveredFile).size();
        for (const qint64 limit : {size / 4, size / 2, size * 3 / 4, size, size + 4096, qint64(40000), qint64(65536),
                                   size * 4, qint64(1024 * 1024)})
            QTest::addRow("delivered database, %lld bytes", limit) << true << limit;
        for (const qint64 limit : {1024, 16 * 1024, 40000, 65536, 1024 * 1024})
            QTest::addRow("empty folder, %lld bytes", limit) << false << limit;
    }

    void startUnderLimit()
    {
        QFETCH(bool, delivered);
        QFETCH(qint64, limit);
        if (delivered)
            QVERIFY(QFile::copy(DeliveredFile, QStringLiteral("DAQ.db3")));
        const ChildResult child = runChild(QStringLiteral("start"), limit);
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const QStringList boxes = child.boxes();
        if (boxes.isEmpty()) {
            QVERIFY2(child.out.contains(QStringLiteral("started: yes")), qPrintable(child.out));
            QCOMPARE(tablesOf(QStringLiteral("DAQ.db3")), allTables());
            QCOMPARE(settingRowsOf(QStringLiteral("DAQ.db3")), StartSettings);
            return;
        }
        QVERIFY2(limit < 1024 * 1024, qPrintable(child.out));
        QCOMPARE(boxes.size(), 1);
        const QString &said = boxes.first();
        QVERIFY2(said.contains(databasePath()), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("File too large")), qPrintable(said));
        const QString first = firstFailure(logOf());
        QVERIFY2(first.contains(databasePath()) && first.contains(QStringLiteral("File too large")),
                 qPrintable(logOf()));
    }

    // A database whose CalibrationData an earlier build gave the set-points' column, started
    // under a file-size limit that the set-points' move outgrows: the start goes on, one box names
    // the database and the system's cause, and the set-points stay in the column, the file as it
    // was; the next start without the limit moves them and says nothing.
    void setpointMoveUnderLimit_data()
    {
        QTest::addColumn<int>("percent"); // the limit, in percent of the database's size
        QTest::newRow("half the database's size") << 50;
        QTest::newRow("a little more than the database's size") << 115;
    }

    void setpointMoveUnderLimit()
    {
        QFETCH(int, percent);
        using SetpointColumn::State;
        QString detail;
        const auto stateNow = [&detail] {
            return SetpointColumn::stateOf(QStringLiteral("DAQ.db3"), &detail,
                                           SetpointColumn::ManyCalibrations);
        };
        QVERIFY(QFile::copy(DeliveredFile, QStringLiteral("DAQ.db3")));
        const ChildResult first = runChild(QStringLiteral("start"), 0);
        QVERIFY2(first.out.contains(QStringLiteral("started: yes")) && first.boxes().isEmpty(),
                 qPrintable(first.out));
        onFile(QStringLiteral("DAQ.db3"), [](QSqlDatabase &db) {
            QVERIFY(SetpointColumn::write(db, false, SetpointColumn::ManyCalibrations));
        });
        QVERIFY2(stateNow() == State::AsItWas, qPrintable(detail));

        const ChildResult limited =
            runChild(QStringLiteral("start"), QFileInfo("DAQ.db3").size() * percent / 100);
        QCOMPARE(limited.status, QProcess::NormalExit);
        QVERIFY2(limited.out.contains(QStringLiteral("started: yes")), qPrintable(limited.out));
        QVERIFY2(stateNow() == State::AsItWas, qPrintable(detail + '\n' + limited.out));
        const QStringList boxes = limited.boxes();
        QCOMPARE(boxes.size(), 1);
        const QString &said = boxes.first();
        QVERIFY2(said.startsWith(QStringLiteral("box: warning: 数据库新建失败！")) &&
                     said.contains(databasePath()) && said.contains(QStringLiteral("File too large")),
                 qPrintable(said));

        const ChildResult next = runChild(QStringLiteral("start"), 0);
        QVERIFY2(next.out.contains(QStringLiteral("started: yes")) && next.boxes().isEmpty(),
                 qPrintable(next.out));
        QVERIFY2(stateNow() == State::Moved, qPrintable(detail));
    }

    // A database that cannot be opened at start: the box names the file and the system's cause,
    // and so does the log where the folder takes one.
    void openFailureNamed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only folder without the database") << "read-only"
                                                               << "Permission denied";
        QTest::newRow("readers shut out by another program") << "shut out"
                                                             << "database is locked";
    }

    void openFailureNamed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("start"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<tovrel::test::HoldingProcess> hold;
        const bool readOnly = fault == QLatin1String("read-only");
        if (readOnly) {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        } else {
            QVERIFY(QFile::copy(DeliveredFile, QDir(folder).filePath(QStringLiteral("DAQ.db3"))));
            QDir::setCurrent(folder);
            hold = std::make_unique<tovrel::test::HoldingProcess>(QStringLiteral(TOVREL_HOLD_CHILD),
                                                                  QStringLiteral("begin exclusive"));
            QDir::setCurrent(QFileInfo(folder).path());
            QVERIFY(hold->isHeld());
        }
        const ChildResult child = runChild(QStringLiteral("start"), 0, folder);
        if (readOnly)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(child.status, QProcess::NormalExit);
        QVERIFY2(child.out.contains(QStringLiteral("started: no")), qPrintable(child.out));
        const QStringList boxes = child.boxes();
        QCOMPARE(boxes.size(), 1);
        const QString &said = boxes.first();
        QVERIFY2(said.startsWith(QStringLiteral("box: warning: 打开数据库失败！")), qPrintable(said));
        QVERIFY2(said.contains(databasePath(folder)) && said.contains(cause), qPrintable(said));
        if (readOnly) {
            QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("DAQ.db3"))));
            return;
        }
        const QString first = firstFailure(logOf(folder));
        QVERIFY2(first.contains(QStringLiteral("打开数据库失败！")) && first.contains(databasePath(folder)) &&
                     first.contains(cause),
                 qPrintable(logOf(folder)));
    }

    // What the writers report under a file-size limit: the system's cause of the first error,
    // never the rollback's after a failed commit nor SQLite's bare "disk I/O error".
    void causesNamed_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("filled");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("sample given up") << "samples" << qint64(0) << qint64(256 * 1024) << "refused: ";
        QTest::newRow("backup") << "backup" << qint64(512 * 1024) << qint64(128 * 1024) << "backup: ";
    }

    void causesNamed()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, filled);
        QFETCH(qint64, limit);
        QFETCH(QString, prefix);
        writeProgramDatabase(filled);
        QVERIFY(QFileInfo("DAQ.db3").size() < limit || mode == QLatin1String("backup"));
        const ChildResult child = runChild(mode, limit);
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(child.out.startsWith(prefix), qPrintable(child.out));
        QVERIFY2(child.out.contains(QStringLiteral("File too large")), qPrintable(child.out));
        QVERIFY2(!child.out.contains(QStringLiteral("cannot rollback")), qPrintable(child.out));
    }
};

TOVREL_TEST_MAIN(StartupStoreTest)
#include "tst_startupstore.moc"
