// The record-file import of 100k rows of 8 channels: the file read through the thermistor
// logger's driver as the import dialog reads it, then the project with all its samples stored by
// Tool::addParametersWithData (one transaction, the sample insert prepared once), beside the same
// rows stored in one transaction by addParametersData, which prepares its insert for every row.
// Each store goes into a fresh database file. Optional argument: the number of rows.
#include "Collection.h"
#include "CollectionRegistry.h"
#include "ImportRows.h"
#include "ScpiSim.h"
#include "ToolSchema.h"
#include "ToolSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

constexpr int Channels = 8;
const QString Model = QStringLiteral("VQ20-NTC-V2");

QString writeFile(int rows)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    QList<QPair<int, QString>> channels;
    for (int c = 1; c <= Channels; ++c)
        channels << qMakePair(c, QStringLiteral("℃"));
    QList<ScpiSim::RecordRow> records;
    for (int i = 0; i < rows; ++i) {
        QStringList values;
        for (int c = 0; c < Channels; ++c)
            values << QString::number(20.0 + c + i * 0.001, 'f', 3);
        records << ScpiSim::RecordRow{start.addMSecs(qint64(i) * 1000), values};
    }
    QFile file(QStringLiteral("record.csv"));
    if (!file.open(QIODevice::WriteOnly) || file.write(ScpiSim::recordFile(Model, channels, records)) < 0)
        return {};
    return file.fileName();
}

// Reads the file as the dialog does; false when the driver refused it or a record.
bool readFile(const QString &path, ImportSource &source, ImportRowStore &rows)
{
    const std::unique_ptr<Collection> driver(CreateCollection(Model));
    if (!driver)
        return false;
    const ImportRead read = ImportRows::readFile(*driver, path);
    for (const Struct_Channel &channel : read.Channels) {
        source.Labels << QString::number(channel.Number);
        source.Units << channel.Unit;
    }
    rows = read.Rows;
    return read.Opened && read.Complete;
}

// Runs store on a fresh database file; its time in milliseconds, -1 when it failed or stored
// another number of rows.
qint64 timeStore(const QString &file, int rows, const std::function<bool()> &store)
{
    qint64 ms = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        if (!db.open() || !ToolSchema::createMissingDelivered(db) || !ToolSchema::createSampleIndex(db))
            return -1;
        QElapsedTimer timer;
        timer.start();
        const bool stored = store();
        ms = timer.elapsed();
        QList<ToolSql::Row> count;
        if (!stored ||
            !ToolSql::select(db, QStringLiteral("select count(*) from ParametersData"), {}, count) ||
            count.first().first().toInt() != rows)
            ms = -1;
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rowCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QTextStream out(stdout);

    const QString path = writeFile(rowCount);
    ImportSource source;
    source.Name = QStringLiteral("bench import");
    source.Logger.Model = Model;
    ImportRowStore rows;
    QElapsedTimer timer;
    timer.start();
    if (path.isEmpty() || !readFile(path, source, rows) || rows.size() != rowCount) {
        out << "the record file could not be written or read\n";
        return 1;
    }
    out << "read " << rows.size() << " rows of " << Channels << " channels: " << timer.elapsed() << " ms\n";

    const Tool::Struct_Parameters project =
        ImportRows::project(source, rows.time(0), 1000, QDateTime::currentDateTime());
    QList<Tool::Struct_ParametersData> samples;
    for (int i = 0; i < rows.size(); ++i)
        samples << ImportRows::sample(source.Name, rows, i, Channels);
    const qint64 once = timeStore(QStringLiteral("once.db3"), rowCount,
                                  [&] { return Tool::addParametersWithData(project, samples); });
    const qint64 perRow = timeStore(QStringLiteral("per-row.db3"), rowCount, [&] {
        return ToolSql::transaction(ToolSql::connection(), [&] {
            if (!Tool::addParameters(project))
                return false;
            for (const Tool::Struct_ParametersData &sample : samples) {
                if (!Tool::addParametersData(sample, QString()))
                    return false;
            }
            return true;
        });
    });
    out << "Tool::addParametersWithData, one transaction, prepared once: " << once << " ms\n";
    out << "one transaction, addParametersData preparing every row: " << perRow << " ms\n";
    QDir::setCurrent(QDir::tempPath());
    return once < 0 || perRow < 0 ? 1 : 0;
}
