#include "ToolSqlUp.h"

#include "CalibrationSetpoints.h"
#include "Leftovers.h"
#include "Tool.h"
#include "ToolSchema.h"
#include "ToolSql.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using ToolSql::Row;

namespace {

// Both names resolve against the working directory, where "DAQ.db3" lives too.
const QString OldFileName = QStringLiteral("DAQ-VQX0.db3");
const QString ImportFileName = QStringLiteral("DAQ-V1.db3");
const QString ImportConnection = QStringLiteral("Import");

// The old file is only read: opening it read-only never creates or changes it.
bool openImport(QString &error)
{
    QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ImportConnection);
    old.setDatabaseName(OldFileName);
    old.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!QFileInfo(OldFileName).isFile()) {
        error = QStringLiteral("no file ") + OldFileName;
        return false;
    }
    if (old.open())
        return true;
    error = old.lastError().text();
    return false;
}

// Whether the old file holds table; error tells when the file could not be read to know.
bool oldTableExists(const QString &table, QString &error)
{
    const QSqlDatabase old = QSqlDatabase::database(ImportConnection);
    QSqlQuery query(old);
    if (query.prepare(
            QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"))) {
        query.addBindValue(table);
        if (query.exec() && query.next())
            return query.value(0).toInt() > 0;
    }
    error = ToolSql::errorText(old, query.lastError());
    return false;
}

// What an import commits with the data it brings: the old file it read, known by its size and
// time of change, which its move aside keeps. A start that finds this file still under its old
// name after that commit (the program ended before the move) knows its data is in.
const QString ImportMark = QStringLiteral("OldVersionImport");

QVariantList oldFileIdentity()
{
    const QFileInfo old(OldFileName);
    return {old.size(), old.lastModified().toMSecsSinceEpoch()};
}

bool markImported()
{
    const QSqlDatabase db = ToolSql::connection();
    const QFileInfo old(OldFileName);
    return ToolSql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1(File TEXT, Size INTEGER, "
                                            "Modified INTEGER, Time TEXT)")
                                 .arg(ImportMark)) &&
           ToolSql::exec(db, QStringLiteral("insert into %1 (File, Size, Modified, Time) values (?, ?, ?, ?)")
                                 .arg(ImportMark),
                         QVariantList{old.absoluteFilePath()} + oldFileIdentity() +
                             QVariantList{QDateTime::currentDateTime().toString(Qt::ISODate)});
}

// No mark (or no table of marks: no import was ever made) reads as not imported.
bool wasImported()
{
    QList<Row> rows;
    return ToolSql::select(ToolSql::connection(),
                           QStringLiteral("select count(*) from %1 where Size = ? and Modified = ?").arg(ImportMark),
                           oldFileIdentity(), rows) &&
           rows.value(0).value(0).toInt() > 0;
}

// The old file gets the name that marks it as taken over: it is never offered again.
void moveAside()
{
    if (QFile::rename(OldFileName, ImportFileName))
        qDebug() << "文件重命名成功：" << ImportFileName;
    else
        qWarning() << "文件重命名失败：" << OldFileName << ImportFileName;
}

void closeImport()
{
    QSqlDatabase::database(ImportConnection, false).close();
    QSqlDatabase::removeDatabase(ImportConnection);
}

Tool::Struct_Collection oldDevice(const Row &row)
{
    Tool::Struct_Collection device;
    device.Model = row.at(1);
    device.Serial = row.at(2);
    device.Interval = row.at(3).toDouble();
    device.Rate = row.at(4);
    device.SignalMode = row.at(6);
    device.Signal1 = row.at(7);
    device.Signal2 = row.at(8);
    return device;
}

Tool::Struct_Parameters oldProject(const Row &row)
{
    const QChar comma(QLatin1Char(','));
    Tool::Struct_Parameters project;
    project.Name = row.at(0);
    project.SaveTime = row.at(1);
    project.StartTime = row.at(2);
    project.Model = row.at(5).split(comma);
    project.Serial = row.at(6).split(QLatin1Char(';'));
    project.Interval = row.at(7);
    project.Rate = row.at(8).split(comma);
    project.SignalMode = row.at(9).split(comma);
    project.Signal1 = row.at(10).split(comma);
    project.Signal2 = row.at(11).split(comma);
    project.Channel = row.at(13).split(comma);
    project.Unit = row.at(14).split(comma);
    project.DisplayUnit = project.Unit;
    for (int i = 0; i < project.Channel.size(); ++i) {
        project.Setting1 << QStringLiteral("Auto");
        project.Setting2 << QStringLiteral("Auto");
        project.Setting3 << QStringLiteral("Auto");
        project.Offset_M << QStringLiteral("1");
        project.Offset_B << QStringLiteral("0");
    }
    return project;
}

Tool::Struct_ParametersData oldSample(const Row &row)
{
    return {row.at(0), QDateTime::fromString(row.at(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
            row.at(2).split(QLatin1Char(','))};
}

} // namespace

bool ToolSqlUp::Start(const ImportQuestion &askImport)
{
    IsUpDataV2_0_4();
    if (!QFileInfo(OldFileName).isFile())
        return true;
    // A second copy of the program starting meanwhile neither asks nor imports: the old file is
    // claimed from the question to its move, and looked at again once claimed.
    FileClaim claim;
    if (!claim.take(OldFileName)) {
        qWarning() << "老版本数据正由另一个程序处理：" << OldFileName << claim.errorString();
        return true;
    }
    if (IsImportData())
        return true;
    // Taken over once its data is in, or once the user declined it; after a failed import the
    // old file keeps its name, and the offer its place at the next start.
    const bool accepted = askImport && askImport();
    if (!accepted || ImportData())
        moveAside();
    return true;
}

QString ToolSqlUp::oldFile()
{
    return QFileInfo(OldFileName).absoluteFilePath();
}

bool ToolSqlUp::IsImportData()
{
    // An old file that was moved aside before marks the offer as made; this one stays unread.
    if (!QFileInfo(OldFileName).isFile() || QFileInfo::exists(ImportFileName))
        return true;
    // Imported before the program ended, and not yet moved aside.
    if (wasImported()) {
        moveAside();
        return true;
    }
    QList<Tool::Struct_Collection> devices;
    if (!Tool::getCollection(devices) || devices.isEmpty())
        return false;
    moveAside();
    return true;
}

bool ToolSqlUp::ImportData()
{
    m_importFailure.clear();
    m_oldTables = 0;
    QString stored;
    bool ok = openImport(m_importFailure);
    ok = ok && ToolSql::transaction(
                   ToolSql::connection(), [this] { return importTables(); }, &stored);
    closeImport();
    if (!ok && m_importFailure.isEmpty())
        m_importFailure = stored;
    if (!ok)
        qWarning() << "导入老版本数据失败" << OldFileName << m_importFailure;
    return ok;
}

bool ToolSqlUp::importTables()
{
    if (!ImportCollection() || !ImportParameters() || !ImportParametersData())
        return false;
    if (m_oldTables == 0)
        m_importFailure = QStringLiteral("none of the tables AcquisitionDevice, Parameters, ParametersData");
    return m_oldTables > 0 && markImported();
}

// Streams the rows of one old table (read by position) through convert into store; a row
// shorter than minColumns means a damaged file. The first failure's cause goes to
// m_importFailure when it lies in the old file; a refused store leaves it to the transaction.
template<class Convert, class Store>
bool ToolSqlUp::importTable(const QString &table, int minColumns, const char *failureLog, Convert convert,
                            Store store)
{
    if (!oldTableExists(table, m_importFailure)) {
        qDebug() << failureLog;
        return m_importFailure.isEmpty();
    }
    ++m_oldTables;
    const QSqlDatabase old = QSqlDatabase::database(ImportConnection);
    QSqlQuery query(old);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select * from ") + table)) {
        qDebug() << failureLog;
        m_importFailure = ToolSql::errorText(old, query.lastError());
        return false;
    }
    while (query.next()) {
        const Row row = ToolSql::currentRow(query);
        if (row.size() < minColumns) {
            m_importFailure = QStringLiteral("a row of %1 with %2 columns").arg(table).arg(row.size());
            return false;
        }
        if (!store(convert(row)))
            return false;
    }
    if (query.lastError().isValid())
        m_importFailure = ToolSql::errorText(old, query.lastError());
    return !query.lastError().isValid();
}

bool ToolSqlUp::ImportCollection()
{
    return importTable(QStringLiteral("AcquisitionDevice"), 9, "查询Collection失败！", oldDevice,
                       Tool::addCollection);
}

bool ToolSqlUp::ImportParameters()
{
    return importTable(QStringLiteral("Parameters"), 15, "查询Parameters失败！", oldProject,
                       Tool::addParameters);
}

bool ToolSqlUp::ImportParametersData()
{
    return importTable(
        QStringLiteral("ParametersData"), 3, "查询ParametersData失败！", oldSample,
        [](const Tool::Struct_ParametersData &sample) { return Tool::addParametersData(sample, QString()); });
}

bool ToolSqlUp::IsUpDataV2_0_4()
{
    const QSqlDatabase db = ToolSql::connection();
    bool upgraded = false;
    QString stored;
    // All in one transaction that writes only what is missing: a second copy of the program
    // starting at the same time waits for this one and then finds every table made.
    const bool made = ToolSql::transactionForMissing(
        db,
        [&] {
            m_tablesFailure.clear();
            upgraded = false;
            return makeTables(upgraded);
        },
        &stored);
    if (upgraded)
        qDebug() << "更新数据库到V2.0.4";
    if (!made) {
        if (m_tablesFailure.isEmpty())
            m_tablesFailure = stored.isEmpty() ? QStringLiteral("unknown") : stored;
        qWarning() << "数据库新建失败!" << QFileInfo(db.databaseName()).absoluteFilePath() << m_tablesFailure;
    }
    // The set-points' own table, and those an earlier build kept in CalibrationData moved there;
    // after a failed step the failure is told once.
    QString cause;
    if (made && !CalibrationSetpoints::prepare(db, &cause))
        tablesFailed(cause);
    return true;
}

bool ToolSqlUp::makeTables(bool &upgraded)
{
    const QSqlDatabase db = ToolSql::connection();
    QString failure;
    if (!ToolSchema::createMissingDelivered(db, &failure))
        return tablesFailed(failure);
    upgraded = !ToolSchema::hasTable(db, QStringLiteral("Calibration"), &failure);
    if (!failure.isEmpty()) {
        upgraded = false;
        return tablesFailed(failure);
    }
    if (!(upgraded ? newCalibration() : newCalibrationData()) || !newCalibrationImage())
        return false;
    return ToolSchema::createSampleIndex(db, &failure) || tablesFailed(failure);
}

bool ToolSqlUp::newCalibration()
{
    QString cause;
    if (!ToolSchema::createTable(ToolSql::connection(), QStringLiteral("Calibration"), &cause))
        return tablesFailed(cause);
    return newCalibrationData();
}

bool ToolSqlUp::newCalibrationData()
{
    return newTable(QStringLiteral("CalibrationData"));
}

bool ToolSqlUp::newCalibrationImage()
{
    return newTable(QStringLiteral("CalibrationImage"));
}

bool ToolSqlUp::newTable(const QString &name)
{
    QString cause;
    return ToolSchema::createTable(ToolSql::connection(), name, &cause) || tablesFailed(cause);
}

bool ToolSqlUp::tablesFailed(const QString &cause)
{
    // The first cause is the one to tell: the tables after it fail for the same reason.
    if (m_tablesFailure.isEmpty())
        m_tablesFailure = cause;
    return false;
}
