/*
 * Stores and reads the program's records in SQLite through ToolSql: collections, channel tables,
 * project parameters with their samples, audit entries, calibrations and settings. Each record
 * type has a Codec that names its table, turns the record into positional insert values and turns
 * a selected row back into the record; most codecs are built from a field table through
 * FieldCodec. The Tool functions pass records through insertRecord, readRecords and change, which
 * log successful writes under a per-table prefix. SampleWriter keeps a backlog of samples, audit
 * notes and parameter records for one connection and writes the whole backlog in one transaction
 * on each add, trimming the oldest samples while the database refuses them. Settings live as
 * Name/Data rows in SystemSet, created with a first value the first time they are read.
 */
#include "Tool.h"

#include "CalibrationSetpoints.h"
#include "Clock.h"
#include "ToolSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>
#include <utility>

using ToolSql::Row;
using ToolSql::text;

namespace {

// Fixed width with milliseconds, so samples stored as text sort in time order. A text that does
// not match reads back as an invalid QDateTime.
const QString SampleTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
// Audit times are kept to the second; getAuditLog compares them as text, which works because every
// stored time has this same width.
const QString LogTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// How a table's readers turn an empty list text back into a list.
enum class EmptyList { NoEntries, OneEmptyEntry };

// QString::split turns an empty text into a list of one empty string, so OneEmptyEntry reads "" as
// [""] and NoEntries reads it as []. "a,b" reads as ["a","b"] under either rule.
QStringList split(const QString &stored, QChar separator, EmptyList empty)
{
    if (stored.isEmpty() && empty == EmptyList::NoEntries)
        return {};
    return stored.split(separator);
}

QSqlDatabase db()
{
    return ToolSql::connection();
}

// Logs each value as text, so one write shows up as one qDebug line.
void logWrite(const char *prefix, const QString &table, const QVariantList &values)
{
    QStringList texts;
    for (const QVariant &value : values)
        texts << value.toString();
    qDebug() << prefix << table << texts;
}

// One column of a record that holds only texts and lists.
template<class R> struct Field
{
    // Exactly one of the two members is set. The separator is used only with the list member.
    QString R::*textMember;
    QStringList R::*listMember;
    QChar separator;
};
template<class R> Field<R> textField(QString R::*member)
{
    // The comma is never used for a text column.
    return {member, nullptr, QLatin1Char(',')};
}
template<class R> Field<R> listField(QStringList R::*member, QChar separator = QLatin1Char(','))
{
    // Comma by default; Parameters overrides it for Serial with ';'.
    return {nullptr, member, separator};
}

// Row codecs: one per record, naming its table and mapping the record to and from the table's
// columns in stored order.
template<class R> struct Codec;

// The codec of a record described by a field table (Codec<R>::fields, Codec<R>::empty).
template<class R> struct FieldCodec
{
    static QVariantList encode(const R &record)
    {
        QVariantList values;
        // Columns are encoded in field-table order, so that order has to match the table's column
        // order for the insert to fill the right columns.
        for (const Field<R> &f : Codec<R>::fields()) {
            // A list is stored joined, e.g. ["1","2"] becomes "1,2".
            values << text(f.textMember ? record.*f.textMember : (record.*f.listMember).join(f.separator));
        }
        return values;
    }
    // Column i goes to field i, so a row from a table with columns in a different order reads into
    // the wrong members.
    static R decode(const Row &row)
    {
        R record;
        const auto &fields = Codec<R>::fields();
        for (int i = 0; i < fields.size(); ++i) {
            const Field<R> &f = fields.at(i);
            if (f.textMember)
                record.*f.textMember = row.value(i);
            else
                record.*f.listMember = split(row.value(i), f.separator, Codec<R>::empty);
        }
        return record;
    }
    static QString selectAll() { return QStringLiteral("select * from ") + Codec<R>::table; }
};

template<> struct Codec<Tool::Struct_Collection>
{
    using R = Tool::Struct_Collection;
    static constexpr const char *table = "Collection";
    static QVariantList encode(const R &c)
    {
        return {text(c.Model),
                text(c.Serial),
                text(c.SignalMode),
                text(c.Signal1),
                text(c.Signal2),
                text(c.Rate),
                QString::number(c.Interval, 'g', 6),
                text(c.CHSerial.join(QLatin1Char(','))),
                text(c.CHUnit.join(QLatin1Char(',')))};
    }
    static R decode(const Row &row)
    {
        R c;
        c.Model = row.value(0);
        c.Serial = row.value(1);
        c.SignalMode = row.value(2);
        c.Signal1 = row.value(3);
        c.Signal2 = row.value(4);
        c.Rate = row.value(5);
        // A text that is not a number reads back as 0.
        c.Interval = row.value(6).toDouble();
        c.CHSerial = split(row.value(7), QLatin1Char(','), EmptyList::NoEntries);
        c.CHUnit = split(row.value(8), QLatin1Char(','), EmptyList::NoEntries);
        return c;
    }
    static QString selectAll() { return QStringLiteral("select * from Collection"); }
};

// With OneEmptyEntry, an empty list column reads back as a single empty entry, not as an empty
// list.
template<> struct Codec<Tool::Struct_ChannelData> : FieldCodec<Tool::Struct_ChannelData>
{
    using R = Tool::Struct_ChannelData;
    static constexpr const char *table = "ChannelData";
    static constexpr EmptyList empty = EmptyList::OneEmptyEntry;
    static const QVector<Field<R>> &fields()
    {
        static const QVector<Field<R>> all{
            textField(&R::Name),     textField(&R::Mode),       listField(&R::Number),
            listField(&R::Type),     listField(&R::Range),      listField(&R::Wire),
            listField(&R::Unit),     listField(&R::A),          listField(&R::B),
            listField(&R::C),        listField(&R::D),          listField(&R::R0),
            listField(&R::A4),       listField(&R::B4),         listField(&R::Offset_M),
            listField(&R::Offset_B), listField(&R::Parameter1), listField(&R::Parameter2)};
        return all;
    }
};

template<> struct Codec<Tool::Struct_Parameters> : FieldCodec<Tool::Struct_Parameters>
{
    using R = Tool::Struct_Parameters;
    static constexpr const char *table = "Parameters";
    static constexpr EmptyList empty = EmptyList::OneEmptyEntry;
    static const QVector<Field<R>> &fields()
    {
        // Serial is split on ';' and Interval is a single text; every other list uses commas.
        static const QVector<Field<R>> all{textField(&R::Name),
                                           textField(&R::SaveTime),
                                           textField(&R::StartTime),
                                           listField(&R::Model),
                                           listField(&R::Serial, QLatin1Char(';')),
                                           listField(&R::SignalMode),
                                           listField(&R::Signal1),
                                           listField(&R::Signal2),
                                           listField(&R::Rate),
                                           textField(&R::Interval),
                                           listField(&R::Channel),
                                           listField(&R::Setting1),
                                           listField(&R::Setting2),
                                           listField(&R::Setting3),
                                           listField(&R::Unit),
                                           listField(&R::Offset_M),
                                           listField(&R::Offset_B),
                                           listField(&R::DisplayUnit)};
        return all;
    }
};

template<> struct Codec<Tool::Struct_ParametersData>
{
    using R = Tool::Struct_ParametersData;
    static constexpr const char *table = "ParametersData";
    static QVariantList encode(const R &d)
    {
        return {text(d.Name), text(d.Time.toString(SampleTimeFormat)), text(d.Data.join(QLatin1Char(',')))};
    }
    static R decode(const Row &row)
    {
        // An empty Data column reads back as one empty entry.
        return {row.value(0), QDateTime::fromString(row.value(1), SampleTimeFormat),
                split(row.value(2), QLatin1Char(','), EmptyList::OneEmptyEntry)};
    }
    static QString selectAll() { return QStringLiteral("select * from ParametersData"); }
};

template<> struct Codec<Tool::Struct_AuditLog>
{
    using R = Tool::Struct_AuditLog;
    static constexpr const char *table = "AuditLog";
    // Id is not written; SQLite gives the row its rowid.
    static QVariantList encode(const R &a) { return {text(a.Time), text(a.Type), text(a.Content)}; }
    static R decode(const Row &row)
    {
        // The fourth column is the rowid appended by selectAll, so Id names this exact row for
        // DeleteAuditLog.
        return {row.value(0), row.value(1), row.value(2), row.value(3).toLongLong()};
    }
    // The row identity comes last so that the table's own columns keep their positions.
    static QString selectAll() { return QStringLiteral("select *, rowid from AuditLog"); }
};

template<> struct Codec<Tool::Struct_Calibration> : FieldCodec<Tool::Struct_Calibration>
{
    using R = Tool::Struct_Calibration;
    static constexpr const char *table = "Calibration";
    static constexpr EmptyList empty = EmptyList::NoEntries;
    static const QVector<Field<R>> &fields()
    {
        static const QVector<Field<R>> all{textField(&R::TimeName), textField(&R::Model),
                                           textField(&R::Serial), listField(&R::CHNumber)};
        return all;
    }
};

template<> struct Codec<Tool::Struct_CalibrationData> : FieldCodec<Tool::Struct_CalibrationData>
{
    using R = Tool::Struct_CalibrationData;
    static constexpr const char *table = "CalibrationData";
    static constexpr EmptyList empty = EmptyList::NoEntries;
    static const QVector<Field<R>> &fields()
    {
        static const QVector<Field<R>> all{
            textField(&R::Name),       textField(&R::Number),   textField(&R::Type),
            textField(&R::Range),      textField(&R::Wire),     textField(&R::A),
            textField(&R::B),          textField(&R::C),        textField(&R::D),
            textField(&R::R0),         textField(&R::A4),       textField(&R::B4),
            textField(&R::Offset_M),   textField(&R::Offset_B), textField(&R::Parameter1),
            textField(&R::Parameter2), listField(&R::CList),    listField(&R::DList)};
        return all;
    }
};

// The record is logged only once the insert succeeded. A null prefix writes without logging, which
// is how samples and audit entries are stored.
template<class R>
bool insertRecord(const R &record, const char *logPrefix, const QString &connection = QString())
{
    const QVariantList values = Codec<R>::encode(record);
    if (!ToolSql::exec(ToolSql::connection(connection), ToolSql::insertStatement(Codec<R>::table), values))
        return false;
    if (logPrefix)
        logWrite(logPrefix, Codec<R>::table, values);
    return true;
}

// Reads the rows selected by filter (appended to the codec's select) into list; the list is
// replaced only when the statement ran.
template<class R>
bool readRecords(QList<R> &list, const QString &filter, const QVariantList &values, const char *failureLog)
{
    // The list is cleared only after the select succeeded, so on failure it keeps whatever the
    // caller passed in.
    QList<Row> rows;
    if (!ToolSql::select(db(), Codec<R>::selectAll() + filter, values, rows)) {
        qDebug() << failureLog;
        return false;
    }
    list.clear();
    for (const Row &row : rows)
        list << Codec<R>::decode(row);
    return true;
}

// An update or delete; logPrefix (when given) goes to the log with the values on success.
bool change(const QString &sql, const QVariantList &values, const char *logPrefix, const QString &table)
{
    // The log line holds the bound values in statement order, not the column names.
    if (!ToolSql::exec(db(), sql, values))
        return false;
    if (logPrefix)
        logWrite(logPrefix, table, values);
    return true;
}

QString sampleInsert()
{
    return ToolSql::insertStatement(QLatin1String(Codec<Tool::Struct_ParametersData>::table));
}

// Runs a prepared insert once with the values bound in order.
bool bindAndExec(QSqlQuery &insert, const QVariantList &values)
{
    // Values are bound by position, in the order the codec encoded them.
    for (int i = 0; i < values.size(); ++i)
        insert.bindValue(i, values.at(i));
    return insert.exec();
}

// Runs the prepared sample insert for one row.
bool insertSample(QSqlQuery &insert, const Tool::Struct_ParametersData &row)
{
    return bindAndExec(insert, Codec<Tool::Struct_ParametersData>::encode(row));
}

// Runs the prepared sample insert once per row, in order; false at the first row refused.
bool insertSamples(QSqlQuery &insert, const QList<Tool::Struct_ParametersData> &rows)
{
    // all_of stops at the first failing row, so the rows after it are never tried.
    return std::all_of(rows.cbegin(), rows.cend(), [&insert](const Tool::Struct_ParametersData &row) {
        return insertSample(insert, row);
    });
}

const QString SettingUpdate = QStringLiteral("UPDATE SystemSet SET Data = ? WHERE Name = ?");

// A setting is one row whoever makes it: the check and the insert are one statement, whose write
// lock SQLite takes before it reads, so another copy of the program never inserts it as well.
bool insertSetting(const QString &name, const QString &data)
{
    // The name is bound twice: once as the value and once in the not-exists check.
    return ToolSql::exec(db(),
                         QStringLiteral("insert into SystemSet (Name, Data) select ?, ? "
                                        "where not exists (select 1 from SystemSet where Name = ?)"),
                         {text(name), text(data), text(name)});
}

// Data is the second column of the row. A name with no row gets one holding firstValue, and
// firstValue is what the caller receives.
bool readSetting(const QString &name, const QString &firstValue, QString &data)
{
    QList<Row> rows;
    if (!ToolSql::select(db(), QStringLiteral("select * from SystemSet where Name = ?"), {text(name)}, rows))
        return false;
    if (!rows.isEmpty()) {
        // With duplicate rows for the same name, the first row returned wins.
        data = rows.first().value(1);
        return true;
    }
    if (!insertSetting(name, firstValue))
        return false;
    data = firstValue;
    return true;
}

// "", "0" and "false" in any case read as false; anything else reads as true, e.g. "1", "yes" or
// "TRUE".
bool storedBool(const QString &stored)
{
    return !(stored.isEmpty() || stored == QLatin1String("0") ||
             stored.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

} // namespace

bool Tool::getSystemSet(const QString &name, QString &data)
{
    // A setting never stored before starts out as the empty text.
    return readSetting(name, QStringLiteral(""), data);
}

bool Tool::getSystemSetBool(const QString &name, bool &value)
{
    QString stored;
    // A boolean never stored before starts out as "false", which storedBool reads back as false.
    if (!readSetting(name, QStringLiteral("false"), stored))
        return false;
    value = storedBool(stored);
    return true;
}

bool Tool::modifySystemSet(const QString &name, const QString &data)
{
    // A setting never read before has no row yet: the write creates it, so that a write reported
    // as done is always there to be read back. Another copy may make the row in between: the
    // update then writes over it.
    int changed = 0;
    // changed holds the number of rows the update touched. A zero means no row for this name
    // existed, which sends the write on to insertSetting.
    if (!ToolSql::exec(db(), SettingUpdate, {text(data), text(name)}, changed))
        return false;
    return changed > 0 ||
           (insertSetting(name, data) && ToolSql::exec(db(), SettingUpdate, {text(data), text(name)}));
}

bool Tool::modifySystemSetBool(const QString &name, bool value)
{
    // Writes "true" or "false", which storedBool reads back unchanged.
    return modifySystemSet(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool Tool::addCollection(const Struct_Collection &collection)
{
    return insertRecord(collection, "添加采集设备：");
}

bool Tool::modifyCollection(const Struct_Collection &collection)
{
    QVariantList values = Codec<Struct_Collection>::encode(collection);
    // Serial moves from position 1 to the end, e.g. [Model, Serial, SignalMode, …, CHUnit] becomes
    // [Model, SignalMode, …, CHUnit, Serial], to fill the eight SET placeholders and then the
    // WHERE.
    values.append(values.takeAt(1)); // Serial is the key, not a changed column
    return change(QStringLiteral("UPDATE Collection SET Model = ?, SignalMode = ?, Signal1 = ?, Signal2 = ?, "
                                 "Rate = ?, Interval = ?, CHSerial = ?, CHUnit = ? WHERE Serial = ?"),
                  values, "修改采集设备：", QStringLiteral("Collection"));
}

bool Tool::getCollection(QList<Struct_Collection> &list)
{
    return readRecords(list, QString(), {}, "查询Collection失败！");
}

bool Tool::deleteCollection(const QString &serial)
{
    // Succeeds even when no row has that serial.
    return change(QStringLiteral("delete from Collection where Serial = ?"), {text(serial)}, "删除采集设备：",
                  QStringLiteral("Collection"));
}

bool Tool::addChannelData(const Struct_ChannelData &data)
{
    return insertRecord(data, "添加通道数据：");
}

bool Tool::getChannelData(QList<Struct_ChannelData> &list, const QString &mode)
{
    // Only the channel tables of the given mode are returned.
    return readRecords(list, QStringLiteral(" where Mode = ?"), {text(mode)}, "查询ChannelData失败！");
}

bool Tool::deleteChannelData(const QString &name)
{
    return change(QStringLiteral("delete from ChannelData where Name = ?"), {text(name)}, "删除通道数据：",
                  QStringLiteral("ChannelData"));
}

bool Tool::addParameters(const Struct_Parameters &parameters)
{
    return insertRecord(parameters, "添加验证信息：");
}

bool Tool::getParameters(Struct_Parameters &parameters, const QString &name, Rows &rows)
{
    QList<Struct_Parameters> found;
    if (!readRecords(found, QStringLiteral(" where Name = ?"), {text(name)}, "查询Parameters失败！"))
        return false;
    // Getting no row still returns true; callers must check rows. With none or several rows, only
    // Name is overwritten, with the text "NULL"; the other members keep what the caller passed in.
    rows = found.isEmpty() ? Rows::None : found.size() == 1 ? Rows::One : Rows::Several;
    if (rows == Rows::One)
        parameters = found.first();
    else
        parameters.Name = QStringLiteral("NULL");
    return true;
}

bool Tool::queryParameters(QList<Struct_Parameters> &list, const QString &nameSearch)
{
    // containsPattern's text is matched with backslash as the escape character.
    return readRecords(list, QStringLiteral(" where Name like ? escape '\\'"),
                       {ToolSql::containsPattern(nameSearch)}, "查询Parameters失败！");
}

bool Tool::deleteParameters(const QString &name)
{
    return change(QStringLiteral("delete from Parameters where Name = ?"), {text(name)}, "删除验证信息：",
                  QStringLiteral("Parameters"));
}

bool Tool::addParametersData(const Struct_ParametersData &data, const QString &connection)
{
    // Samples are stored without a log line.
    return insertRecord(data, nullptr, connection);
}

bool Tool::getParametersData(QList<Struct_ParametersData> &list, const QString &name)
{
    // Stored times have one fixed form, so their text order is their time order; rowid keeps
    // samples of equal time in the order they were written.
    const QString order = QStringLiteral(" order by Time, rowid");
    // An empty name reads every project's samples.
    if (name.isEmpty())
        return readRecords(list, order, {}, "查询ParametersData失败！");
    return readRecords(list, QStringLiteral(" where Name = ?") + order, {text(name)},
                       "查询ParametersData失败！");
}

bool Tool::modifytParametersData(const QString &oldName, const QString &newName)
{
    // Renaming to the same name returns true without touching the database.
    if (oldName == newName)
        return true;
    return change(QStringLiteral("UPDATE ParametersData SET Name = ? WHERE Name = ?"),
                  {text(newName), text(oldName)}, "修改验证数据：", QStringLiteral("ParametersData"));
}

bool Tool::deleteParametersData(const QString &name)
{
    return change(QStringLiteral("delete from ParametersData where Name = ?"), {text(name)}, "删除验证数据：",
                  QStringLiteral("ParametersData"));
}

// The limit is at least 1, so a limit of 0 or below acts as 1. A failed prepare here is not final:
// flush prepares again before it writes.
Tool::SampleWriter::SampleWriter(const QString &connection, int backlogLimit)
    : m_connection(connection)
    , m_backlogLimit(qMax(1, backlogLimit))
{
    prepare();
}

Tool::SampleWriter::~SampleWriter() = default;

// A file another program holds exclusively cannot even be read for its tables: the statements are
// prepared again at the next try.
bool Tool::SampleWriter::prepare()
{
    const QSqlDatabase db = ToolSql::connection(m_connection);
    // Every prepare replaces all three queries, so a retry starts from new statements.
    m_insert = std::make_unique<QSqlQuery>(db);
    m_noteInsert = std::make_unique<QSqlQuery>(db);
    m_recordInsert = std::make_unique<QSqlQuery>(db);
    const auto prepared = [this](QSqlQuery &query, const char *table) {
        if (query.prepare(ToolSql::insertStatement(QLatin1String(table))))
            return true;
        failed(query.lastError());
        return false;
    };
    // The && stops at the first failure, so the remaining queries are left unprepared and m_ready
    // is false.
    m_ready = prepared(*m_insert, Codec<Struct_ParametersData>::table) &&
              prepared(*m_noteInsert, Codec<Struct_AuditLog>::table) &&
              prepared(*m_recordInsert, Codec<Struct_Parameters>::table);
    return m_ready;
}

bool Tool::SampleWriter::isReady() const
{
    return m_ready;
}

QString Tool::SampleWriter::lastError() const
{
    return m_lastError;
}

void Tool::SampleWriter::switchToWriteAheadLog()
{
    m_switchLog = true;
}

bool Tool::SampleWriter::wasHeld() const
{
    return m_held;
}

int Tool::SampleWriter::waiting() const
{
    return m_backlog.size();
}

bool Tool::SampleWriter::holdsRecords() const
{
    // Used to tell whether project records are still waiting to be written.
    return std::any_of(m_backlog.cbegin(), m_backlog.cend(),
                       [](const Entry &entry) { return entry.kind == Kind::Records; });
}

bool Tool::SampleWriter::write(const QList<Struct_ParametersData> &sample)
{
    Entry entry;
    // The kind is left at Entry's default; add() counts the entry toward the limit only when that
    // kind is Kind::Sample.
    entry.sample = sample;
    return add(entry);
}

bool Tool::SampleWriter::note(const Struct_AuditLog &entry)
{
    Entry added;
    added.kind = Kind::Note;
    added.note = entry;
    return add(added);
}

bool Tool::SampleWriter::record(const QList<Struct_Parameters> &records)
{
    Entry entry;
    entry.kind = Kind::Records;
    entry.records = records;
    return add(entry);
}

// Each add tries to write the whole backlog, older entries included. A false return does not mean
// the entry was lost: it stays queued unless bound() gives it up.
bool Tool::SampleWriter::add(const Entry &entry)
{
    m_backlog << entry;
    if (entry.kind == Kind::Sample)
        ++m_samples;
    if (flush())
        return true;
    bound();
    return false;
}

// Only samples count: a row that says what happened to the run, or the record that makes its
// samples visible, is worth more than the oldest sample, and they are few.
void Tool::SampleWriter::bound()
{
    // The count is of write() calls, not rows, and it removes from the front, oldest first.
    // Example: limit 2 with [S1, N, S2, S3] gives up S1 and leaves [N, S2, S3].
    for (auto entry = m_backlog.begin(); m_samples > m_backlogLimit && entry != m_backlog.end();) {
        if (entry->kind != Kind::Sample) {
            ++entry;
            continue;
        }
        giveUp(*entry);
        entry = m_backlog.erase(entry);
        --m_samples;
    }
}

bool Tool::SampleWriter::flush()
{
    // An empty backlog succeeds without preparing or opening anything.
    if (m_backlog.isEmpty())
        return true;
    // A writer that could not prepare its statements tries again here, which can fail again while
    // another program still holds the file.
    if (!m_ready && !prepare())
        return false;
    QSqlDatabase db = ToolSql::connection(m_connection);
    QSqlQuery *failedQuery = nullptr;
    QString firstError;
    // The backlog goes in one transaction, in order. failedQuery follows the entry being inserted,
    // so after a failure it names the statement that stopped.
    const bool stored = ToolSql::transaction(db, [&] {
        return std::all_of(m_backlog.cbegin(), m_backlog.cend(),
                           [&](const Entry &entry) { return insert(entry, failedQuery); });
    }, &firstError);
    if (stored) {
        m_backlog.clear();
        m_samples = 0;
        // A successful write clears the held flag, so wasHeld() reports only the latest attempt.
        m_held = false;
    } else {
        // Whether the database was held is judged on the statement's own error (or the
        // connection's, where the statement said nothing); what is kept to say is the
        // transaction's first error, with SQLite's cause where it gave one.
        const QSqlError error = failedQuery ? failedQuery->lastError() : db.lastError();
        // A blank statement error falls back to the connection's error.
        failed(error.text().trimmed().isEmpty() ? db.lastError() : error);
        if (!firstError.isEmpty())
            m_lastError = firstError;
    }
    // Finishing each query lets the driver free its state while it stays prepared for the next
    // flush.
    m_insert->finish();
    m_noteInsert->finish();
    m_recordInsert->finish();
    // Right after a store went in the database is likely free: the moment to switch.
    if (stored && m_switchLog) {
        bool held = false;
        // The switch request stays pending only when the attempt failed because the database was
        // held. It is dropped after a switch that succeeded and after any other failure.
        m_switchLog = !ToolSql::tryWriteAheadLog(db, held) && held;
    }
    return stored;
}

bool Tool::SampleWriter::insert(const Entry &entry, QSqlQuery *&failedQuery)
{
    switch (entry.kind) {
    case Kind::Sample:
        // failedQuery is set before the statement runs, so it is already right when the statement
        // fails.
        failedQuery = m_insert.get();
        return insertSamples(*m_insert, entry.sample);
    case Kind::Note:
        failedQuery = m_noteInsert.get();
        return bindAndExec(*m_noteInsert, Codec<Struct_AuditLog>::encode(entry.note));
    case Kind::Records:
        failedQuery = m_recordInsert.get();
        for (const Struct_Parameters &record : entry.records) {
            const QVariantList values = Codec<Struct_Parameters>::encode(record);
            if (!bindAndExec(*m_recordInsert, values))
                return false;
            // Each record is logged as soon as its own insert succeeds inside the transaction.
            logWrite("添加验证信息：", QLatin1String(Codec<Struct_Parameters>::table), values);
        }
        return true;
    }
    // A kind outside the three cases fails the whole flush.
    return false;
}

void Tool::SampleWriter::failed(const QSqlError &error)
{
    // Both flags come from the same error, so lastError() explains the latest wasHeld().
    m_held = ToolSql::isHeld(error);
    m_lastError = ToolSql::errorText(ToolSql::connection(m_connection), error);
}

void Tool::SampleWriter::giveUp(const Entry &entry)
{
    switch (entry.kind) {
    case Kind::Sample:
        // Only the time of the sample's first row is kept. An empty sample list gives a default
        // row, so its time is an invalid QDateTime.
        m_givenUp << entry.sample.value(0).Time;
        break;
    case Kind::Note:
        qWarning() << "审计日志写入失败：" << entry.note.Type << entry.note.Time << entry.note.Content;
        break;
    case Kind::Records:
        for (const Struct_Parameters &record : entry.records)
            qWarning() << "项目保存失败！" << record.Name << m_lastError;
        break;
    }
}

QList<Tool::Struct_AuditLog> Tool::SampleWriter::takeNotes()
{
    QList<Struct_AuditLog> notes;
    // Notes come out in backlog order. The sample count is untouched because notes were never
    // counted.
    for (auto entry = m_backlog.begin(); entry != m_backlog.end();) {
        if (entry->kind != Kind::Note) {
            ++entry;
            continue;
        }
        notes << entry->note;
        entry = m_backlog.erase(entry);
    }
    return notes;
}

void Tool::SampleWriter::giveUpWaiting()
{
    // Everything waiting is reported the way bound() reports it, then dropped.
    for (const Entry &entry : std::as_const(m_backlog))
        giveUp(entry);
    m_backlog.clear();
    m_samples = 0;
}

QList<QDateTime> Tool::SampleWriter::takeGivenUp()
{
    // Hands over the given-up times and leaves the list empty, so each time is reported once.
    return std::exchange(m_givenUp, {});
}

bool Tool::addParametersWithData(const Struct_Parameters &parameters,
                                 const QList<Struct_ParametersData> &samples)
{
    // Wraps the list in an index function; the connection argument is left to its default.
    return addParametersWithData(parameters, samples.size(), [&samples](int i) { return samples.at(i); });
}

bool Tool::addParametersWithData(const Struct_Parameters &parameters, int count,
                                 const std::function<Struct_ParametersData(int)> &sample,
                                 const QString &connection)
{
    // Prepared once for all the samples: a record file may hold hundreds of thousands of rows.
    const QSqlDatabase db = ToolSql::connection(connection);
    QSqlQuery insert(db);
    if (!insert.prepare(sampleInsert()))
        return false;
    // The record and all its samples go in one transaction; the first failing sample ends it, and
    // the transaction's result is what the function returns.
    const bool stored = ToolSql::transaction(db, [&] {
        if (!insertRecord(parameters, "添加验证信息：", connection))
            return false;
        for (int i = 0; i < count; ++i) {
            if (!insertSample(insert, sample(i)))
                return false;
        }
        return true;
    });
    insert.finish();
    return stored;
}

bool Tool::deleteParametersWithData(const QString &name)
{
    // Both deletes run in one transaction. Each succeeds even if no row matched, so a project with
    // no samples still deletes.
    return ToolSql::transaction(db(), [&] { return deleteParameters(name) && deleteParametersData(name); });
}

Tool::Struct_AuditLog Tool::auditEntry(const QString &type, const QString &content)
{
    // The time comes from Clock, to the second. No Id is set; DeleteAuditLog refuses entries whose
    // Id is below zero.
    return {Clock::instance().now().toString(LogTimeFormat), type, content};
}

void Tool::saveAuditLog(const QString &type, const QString &content)
{
    const Struct_AuditLog entry = auditEntry(type, content);
    // A failed audit write is only warned about; callers are not told.
    if (!insertRecord(entry, nullptr))
        qWarning() << "审计日志写入失败：" << type;
}

bool Tool::addAuditLogs(const QList<Struct_AuditLog> &entries, const QString &connection)
{
    return ToolSql::transaction(ToolSql::connection(connection), [&] {
        for (const Struct_AuditLog &entry : entries) {
            if (!insertRecord(entry, nullptr, connection))
                return false;
        }
        return true;
    });
}

bool Tool::getAuditLog(QList<Struct_AuditLog> &list, const QString &from, const QString &to,
                       const QString &type)
{
    // An empty start time reads the whole log and ignores to and type.
    if (from.isEmpty())
        return readRecords(list, QString(), {}, "查询AuditLog失败！");
    // Between includes both ends, compared as text; type matches anywhere in Type.
    return readRecords(list, QStringLiteral(" where (Time Between ? and ?) and Type like ? escape '\\'"),
                       {text(from), text(to), ToolSql::containsPattern(type)}, "查询AuditLog失败！");
}

bool Tool::DeleteAuditLog(const QList<Struct_AuditLog> &entries)
{
    return ToolSql::transaction(db(), [&] {
        for (const Struct_AuditLog &entry : entries) {
            // Any entry with an Id below zero stops the loop, so one such entry fails the whole
            // delete.
            if (entry.Id < 0 ||
                !ToolSql::exec(db(), QStringLiteral("delete from AuditLog where rowid = ?"), {entry.Id}))
                return false;
        }
        return true;
    });
}

bool Tool::addCalibration(const Struct_Calibration &calibration)
{
    return insertRecord(calibration, "添加校准信息：");
}

bool Tool::getCalibration(QList<Struct_Calibration> &list, const QString &timeName)
{
    if (timeName.isEmpty())
        return readRecords(list, QString(), {}, "查询Calibration失败！");
    return readRecords(list, QStringLiteral(" where TimeName = ?"), {text(timeName)},
                       "查询Calibration失败！");
}

bool Tool::deleteCalibration(const QString &timeName)
{
    return change(QStringLiteral("delete from Calibration where TimeName = ?"), {text(timeName)},
                  "删除校准信息：", QStringLiteral("Calibration"));
}

bool Tool::addCalibrationData(const Struct_CalibrationData &data)
{
    // The row and its setpoints are written together or the call returns false.
    return ToolSql::atomically(db(), [&data] {
        return insertRecord(data, "添加校准信息：") && CalibrationSetpoints::store(db(), data);
    });
}

bool Tool::getCalibrationData(Struct_CalibrationData &data, const QString &name, const QString &number)
{
    QList<Struct_CalibrationData> found;
    if (!readRecords(found, QStringLiteral(" where Name = ? and Number = ?"), {text(name), text(number)},
                     "查询CalibrationData失败！"))
        return false;
    // Both zero rows and duplicate rows return false, and data is left as the caller passed it.
    if (found.size() != 1) {
        qDebug() << "查询CalibrationData异常！";
        return false;
    }
    data = found.first();
    // Setpoints are attached only after exactly one row was found.
    CalibrationSetpoints::attach(db(), data);
    return true;
}

bool Tool::deleteCalibrationData(const QString &name, const QString &number)
{
    // The row and its setpoints are removed together or the call returns false.
    return ToolSql::atomically(db(), [&] {
        return change(QStringLiteral("delete from CalibrationData where Name = ? and Number = ?"),
                      {text(name), text(number)}, "删除校准数据：", QStringLiteral("CalibrationData")) &&
               CalibrationSetpoints::remove(db(), name, number);
    });
}
