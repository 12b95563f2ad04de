#include "ToolSqlUp.h"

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
bool openImport()
{
    QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ImportConnection);
    old.setDatabaseName(ImportFileName);
    old.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    return QFileInfo(ImportFileName).isFile() && old.open();
}

void closeImport()
{
    QSqlDatabase::database(ImportConnection, false).close();
    QSqlDatabase::removeDatabase(ImportConnection);
}

// Streams the rows of one old table (read by position) through convert into store; a row
// shorter than minColumns means a damaged file.
template<class Convert, class Store>
bool importTable(const QString &table, int minColumns, const char *failureLog, Convert convert, Store store)
{
    QSqlQuery query(QSqlDatabase::database(ImportConnection));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select * from ") + table)) {
        qDebug() << failureLog;
        return false;
    }
    while (query.next()) {
        const Row row = ToolSql::currentRow(query);
        if (row.size() < minColumns || !store(convert(row)))
            return false;
    }
    return !query.lastError().isValid();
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
    if (!IsImportData() && askImport && askImport())
        ImportData();
    return true;
}

bool ToolSqlUp::IsImportData()
{
    if (!QFileInfo(OldFileName).isFile() || !QFile::rename(OldFileName, ImportFileName))
        return true;
    qDebug() << "文件重命名成功：" << ImportFileName;
    QList<Tool::Struct_Collection> devices;
    return Tool::getCollection(devices) && !devices.isEmpty();
}

bool ToolSqlUp::ImportData()
{
    bool ok = openImport() && ToolSql::transaction(ToolSql::connection(), [this] {
                  return ImportCollection() && ImportParameters() && ImportParametersData();
              });
    closeImport();
    if (!ok)
        qWarning() << "导入老版本数据失败";
    return ok;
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
    ToolSchema::createMissingDelivered(db);
    if (!ToolSchema::hasTable(db, QStringLiteral("Calibration"))) {
        qDebug() << "更新数据库到V2.0.4";
        newCalibration();
    } else {
        newCalibrationData();
    }
    // A calibration table of an earlier version gets the columns added since.
    ToolSchema::addMissingColumns(db, QStringLiteral("CalibrationData"));
    ToolSchema::createSampleIndex(db);
    return true;
}

bool ToolSqlUp::newCalibration()
{
    if (!ToolSchema::createTable(ToolSql::connection(), QStringLiteral("Calibration"))) {
        qDebug() << "数据库新建失败!";
        return false;
    }
    return newCalibrationData();
}

bool ToolSqlUp::newCalibrationData()
{
    const QSqlDatabase db = ToolSql::connection();
    if (ToolSchema::hasTable(db, QStringLiteral("CalibrationData")))
        return true;
    if (!ToolSchema::createTable(db, QStringLiteral("CalibrationData"))) {
        qDebug() << "数据库新建失败!";
        return false;
    }
    return true;
}
