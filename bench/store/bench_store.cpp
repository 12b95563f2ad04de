// Sample rows stored per second through Tool::addParametersData on the acquisition worker's
// "DAQ" connection, beside a raw SQLite prepared insert of the same rows (each committed by
// itself, as the run commits every sample) in the same run. The last line is `ratio: X`, Tool's
// time per row over the raw insert's.
#include "Tool.h"
#include "ToolSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// The loop in measure starts no new block pair after 8000 ms, counting both contestants and the
// loop itself; a pair begun just before the limit still runs to its end.
constexpr qint64 BudgetMs = 8000; // both contestants together
// All samples are built before timing starts, so at most 200 block pairs of 100 rows can run.
constexpr int MaxRows = 20000;
// Rows are timed in runs of 100 per timer start, and only whole blocks are started, so each
// finished contestant's row count is a multiple of 100.
constexpr int Block = 100;

// Sample i is 16 channel values of 20 + channel + i·0.001, stamped 100 ms after the previous one:
// i = 10 gives 10:00:01.000 and 23.01 on channel 3.
Tool::Struct_ParametersData makeSample(int i)
{
    // Static, so the start time is parsed once across all 20000 calls.
    static const QDateTime start =
        QDateTime::fromString("2024-05-01 10:00:00.000", "yyyy-MM-dd hh:mm:ss.zzz");
    QList<double> values;
    for (int channel = 0; channel < 16; ++channel)
        values << 20.0 + channel + i * 0.001;
    return {QStringLiteral("bench project"), start.addMSecs(i * 100), Tool::DoubleToString(10, values)};
}

// Registers a named Qt connection on the file and builds Tool's schema and sample index in it; the
// && chain stops at the first step that fails.
bool makeDatabase(const QString &file, const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    return db.open() && ToolSchema::createMissingDelivered(db) && ToolSchema::createSampleIndex(db);
}

// Sums rows and nanoseconds over blocks: 20000 rows in 4e9 ns give 5000 rows/s and 200000 ns per
// row, and an empty figure gives 0 rather than dividing by zero.
struct Figure
{
    int rows = 0;
    qint64 nanos = 0;
    double perSecond() const { return nanos ? rows * 1e9 / double(nanos) : 0.0; }
    double nanosPerRow() const { return rows ? double(nanos) / rows : 0.0; }
};

// The same rows through SQLite's own prepared statement, texts formatted beforehand.
class RawInsert
{
public:
    // Formats three texts per sample (name, time, joined data), so the timed insert only binds and
    // steps; insert reads them back at row·3 + column.
    RawInsert(const QString &file, const QList<Tool::Struct_ParametersData> &samples)
    {
        for (const auto &s : samples) {
            m_texts << s.Name.toUtf8() << s.Time.toString("yyyy-MM-dd hh:mm:ss.zzz").toUtf8()
                    << s.Data.join(QLatin1Char(',')).toUtf8();
        }
        // Opens the file on its own sqlite3 handle, not through Qt, with three positional
        // parameters filling ParametersData's columns in table order.
        m_ok = sqlite3_open(QFile::encodeName(file).constData(), &m_db) == SQLITE_OK &&
               sqlite3_prepare_v2(m_db, "insert into ParametersData values (?,?,?)", -1, &m_insert,
                                  nullptr) == SQLITE_OK;
    }
    ~RawInsert()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    bool insert(int row)
    {
        for (int column = 0; column < 3; ++column) {
            const QByteArray &text = m_texts.at(row * 3 + column);
            // SQLITE_STATIC needs the bytes to outlive the step; m_texts keeps them for the
            // object's whole life.
            sqlite3_bind_text(m_insert, column + 1, text.constData(), text.size(), SQLITE_STATIC);
        }
        const bool done = m_ok && sqlite3_step(m_insert) == SQLITE_DONE;
        // Reset runs whatever the step returned, so the statement is ready for the next row; in
        // autocommit mode each step is its own transaction.
        sqlite3_reset(m_insert);
        return done;
    }

private:
    QList<QByteArray> m_texts;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    bool m_ok = false;
};

// Inserts rows [first, first + count) and adds the time taken to figure.
template<class Insert> bool timeBlock(Figure &figure, int first, int count, Insert insert)
{
    QElapsedTimer timer;
    timer.start();
    for (int row = first; row < first + count; ++row) {
        if (!insert(row))
            return false;
        ++figure.rows;
    }
    // Only a block whose every insert succeeded adds its time.
    figure.nanos += timer.nsecsElapsed();
    return true;
}

// Alternating blocks of the same rows, so that both see the same disk conditions.
bool measure(const QList<Tool::Struct_ParametersData> &samples, Figure &tool, Figure &raw)
{
    // Built before the budget timer starts, so formatting the texts is never timed; "raw.db3" lies
    // in the current directory that main sets.
    RawInsert rawInsert(QStringLiteral("raw.db3"), samples);
    QElapsedTimer budget;
    budget.start();
    for (int first = 0; first + Block <= samples.size() && budget.elapsed() < BudgetMs; first += Block) {
        // In each pair Tool goes first; the && skips the raw block when Tool's fails.
        const bool ok = timeBlock(tool, first, Block,
                                  [&](int row) {
                                      // "DAQ" is the Qt connection main opened on DAQ.db3.
                                      return Tool::addParametersData(samples.at(row), QStringLiteral("DAQ"));
                                  }) &&
                        timeBlock(raw, first, Block, [&](int row) { return rawInsert.insert(row); });
        if (!ok)
            return false;
    }
    return true;
}

void print(QTextStream &out, const char *name, const Figure &figure)
{
    // Milliseconds come from integer division of the nanoseconds.
    out << name << ": " << figure.rows << " rows in " << figure.nanos / 1000000 << " ms, "
        << QString::number(figure.perSecond(), 'f', 0) << " rows/s\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Both database files are created in the temporary directory, which is removed with it when
    // main returns.
    QDir::setCurrent(dir.path());
    QList<Tool::Struct_ParametersData> samples;
    for (int i = 0; i < MaxRows; ++i)
        samples << makeSample(i);

    QTextStream out(stdout);
    if (!makeDatabase(QStringLiteral("DAQ.db3"), QStringLiteral("DAQ")) ||
        !makeDatabase(QStringLiteral("raw.db3"), QStringLiteral("raw"))) {
        out << "cannot create the databases\n";
        return 1;
    }
    // The raw file gets Tool's schema through Qt, but its connection is closed and removed before
    // RawInsert opens the file with sqlite3 directly.
    QSqlDatabase::database(QStringLiteral("raw"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    Figure tool;
    Figure raw;
    const bool ok = measure(samples, tool, raw);
    QSqlDatabase::database(QStringLiteral("DAQ"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
    // Leaves the temporary directory, so it is no longer the current directory when it is removed
    // at the end of main.
    QDir::setCurrent(QDir::tempPath());

    print(out, "Tool::addParametersData", tool);
    print(out, "raw prepared insert", raw);
    // With no Tool rows the ratio would be 0 over 0.
    if (!ok || tool.rows == 0) {
        out << "ratio: n/a (an insert failed)\n";
        return 1;
    }
    // Tool's nanoseconds per row over the raw insert's: 250000 ns against 50000 ns prints 5.00.
    out << "ratio: " << QString::number(tool.nanosPerRow() / raw.nanosPerRow(), 'f', 2) << "\n";
    return 0;
}
