#include "CalibrationImageStore.h"

#include "CollectionRegistry.h"
#include "ImageCodec.h"
#include "ToolSql.h"

#include <QDataStream>
#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QString LoggerPart = QStringLiteral("logger");
const QString SetupPart = QStringLiteral("setup");
const QString ImagePart = QStringLiteral("image");
// The reads the set-up was reported by, one row for all channels.
const QString ReadsPart = QStringLiteral("reads");
constexpr quint8 LoggerForm = 1;

// The logger's own row: the device record, the project, the phase and the channels being written.
QByteArray encodeLogger(const KeptCalibration &kept)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    const Tool::Struct_Collection &l = kept.logger;
    out << LoggerForm << l.Model << l.Serial << l.SignalMode << l.Signal1 << l.Signal2 << l.Rate << l.Interval
        << l.CHSerial << l.CHUnit << kept.project << quint8(kept.phase) << kept.written;
    return bytes;
}

// The logger's own row into `kept`, whose Model and Serial are its row's columns; false, leaving
// `kept` as it was, for bytes that do not read back whole or that name another logger.
bool decodeLogger(const QByteArray &bytes, KeptCalibration &kept)
{
    Tool::Struct_Collection l;
    QString project;
    quint8 phase = 0;
    QList<quint32> written;
    ImageCodec::Reader in(bytes, LoggerForm);
    in(l.Model, l.Serial, l.SignalMode, l.Signal1, l.Signal2, l.Rate, l.Interval, l.CHSerial, l.CHUnit,
       project, phase, written);
    if (!in.whole() || phase > quint8(KeptCalibration::Phase::Unreturned) || l.Model != kept.logger.Model ||
        l.Serial != kept.logger.Serial)
        return false;
    kept.logger = l;
    kept.project = project;
    kept.phase = KeptCalibration::Phase(phase);
    kept.written = written;
    return true;
}

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (ToolSql::run(query, sql, values))
        return true;
    qWarning() << "CalibrationImage:" << query.lastError().text();
    return false;
}

bool insertRow(const QSqlDatabase &db, const Tool::Struct_Collection &logger, const QString &part,
               quint32 number, const QByteArray &data)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("insert into CalibrationImage values (?, ?, ?, ?, ?)"),
               {ToolSql::text(logger.Model), ToolSql::text(logger.Serial), part, number, data});
}

bool keepRows(const QSqlDatabase &db, const KeptCalibration &kept)
{
    QSqlQuery held(db);
    if (!run(held, QStringLiteral("select count(*) from CalibrationImage where Model = ? and Serial = ?"),
             {ToolSql::text(kept.logger.Model), ToolSql::text(kept.logger.Serial)}) ||
        !held.next() || held.value(0).toInt() != 0)
        return false;
    if (!insertRow(db, kept.logger, LoggerPart, 0, encodeLogger(kept)))
        return false;
    for (const Struct_Channel &channel : kept.setup) {
        if (!insertRow(db, kept.logger, SetupPart, channel.Number, ImageCodec::encode(channel)))
            return false;
    }
    for (const CoefficientImage &image : kept.held) {
        if (!insertRow(db, kept.logger, ImagePart, image.channel.Number, ImageCodec::encode(image)))
            return false;
    }
    return !kept.setupAnswersKept ||
           insertRow(db, kept.logger, ReadsPart, 0, ImageCodec::encode(kept.setupAnswers));
}

// One stored row of a logger's image.
struct Row
{
    QString part;
    quint32 number = 0;
    QByteArray data;
};

// The rows of one logger, in the order they were kept.
struct LoggerRows
{
    QString model;
    QString serial;
    QList<Row> rows;
};

QList<Row> &rowsOf(QList<LoggerRows> &loggers, const QString &model, const QString &serial)
{
    for (LoggerRows &logger : loggers) {
        if (logger.model == model && logger.serial == serial)
            return logger.rows;
    }
    loggers.append(LoggerRows{model, serial, {}});
    return loggers.last().rows;
}

quint32 numberOf(const Struct_Channel &channel)
{
    return channel.Number;
}

quint32 numberOf(const CoefficientImage &image)
{
    return image.channel.Number;
}

// The channel a row's bytes name, with what they hold, where they read back whole as a row of
// the part given.
template<class Value> std::optional<quint32> named(const QByteArray &data, Value &value)
{
    if (!ImageCodec::decode(data, value))
        return std::nullopt;
    return numberOf(value);
}

// A channel's row as its bytes read: the channel they name (none where they do not read back whole
// as a row of its part, or of either part for a part the store does not know) and what they hold.
struct ChannelRow
{
    std::optional<quint32> number;
    Struct_Channel setup;
    CoefficientImage image;
};

ChannelRow readRow(const Row &row)
{
    ChannelRow read;
    if (row.part != ImagePart)
        read.number = named(row.data, read.setup);
    if (row.part != SetupPart && !read.number)
        read.number = named(row.data, read.image);
    return read;
}

// A row left out: its part, the channel its column names and the one its bytes name, if any.
struct Refused
{
    QString part;
    quint32 column = 0;
    std::optional<quint32> named;
};

// The channels the logger has, as far as anything tells: those its model has, and any a row names
// in its column and its bytes alike. The model's driver is asked by its registered name only: no
// alias is looked up (which would write the alias file).
QSet<quint32> channelsOf(const QString &model, const QSet<quint32> &vouched)
{
    QSet<quint32> channels = vouched;
    const std::unique_ptr<Collection> driver(CollectionRegistry::instance().create(model));
    if (driver) {
        for (const QString &number : driver->GetChannelNumbers())
            channels << number.toUInt();
    }
    return channels;
}

// Names each row left out by the channels it leaves without their row of its part: the channel its
// bytes name and the one its column names, where the logger has it and no whole row of that part
// is kept for it. A row whose bytes name another channel that has its own row says that its column's
// channel lost its row; one whose column names a channel the logger lacks, that its bytes' channel
// did. A row that leaves no channel of the logger without its row is counted, unnamed.
void nameRefused(KeptCalibration &entry, const QList<Refused> &refused, const QSet<quint32> &channels,
                 const QSet<QPair<QString, quint32>> &whole)
{
    for (const Refused &row : refused) {
        bool placed = false;
        for (const std::optional<quint32> &number : {row.named, std::optional<quint32>(row.column)}) {
            if (!number || !channels.contains(*number) || whole.contains(qMakePair(row.part, *number)))
                continue;
            if (!entry.damaged.contains(*number))
                entry.damaged << *number;
            placed = true;
        }
        if (!placed)
            ++entry.unplaced;
    }
    std::sort(entry.damaged.begin(), entry.damaged.end());
}

// A logger's entry from its rows: a row that does not read back whole as the channel its column
// names is left out alone, and the rest of the image comes back.
KeptCalibration readLogger(const LoggerRows &logger)
{
    KeptCalibration entry;
    entry.logger.Model = logger.model;
    entry.logger.Serial = logger.serial;
    // Two rows of one part for one channel: which of them holds what the logger held is unknown.
    QHash<QPair<QString, quint32>, int> copies;
    for (const Row &row : logger.rows)
        ++copies[qMakePair(row.part, row.number)];
    QList<QByteArray> own;
    QList<QByteArray> reads;
    QList<Refused> refused;
    QSet<quint32> vouched;
    QSet<QPair<QString, quint32>> whole;
    for (const Row &row : logger.rows) {
        if (row.part == LoggerPart) {
            own << row.data;
            continue;
        }
        if (row.part == ReadsPart) {
            reads << row.data;
            continue;
        }
        const QPair<QString, quint32> key(row.part, row.number);
        const ChannelRow read = readRow(row);
        if (read.number == row.number)
            vouched << row.number;
        if (read.number != row.number || copies.value(key) > 1 ||
            (row.part != SetupPart && row.part != ImagePart)) {
            refused << Refused{row.part, row.number, read.number};
            continue;
        }
        whole << key;
        if (row.part == SetupPart)
            entry.setup << read.setup;
        else
            entry.held << read.image;
    }
    // Only a row left out needs the model's channels: a driver is not made at every start for nothing.
    if (!refused.isEmpty())
        nameRefused(entry, refused, channelsOf(logger.model, vouched), whole);
    // A logger without its one own row lacks what it is given back with.
    entry.ownRow = own.size() == 1 && decodeLogger(own.first(), entry);
    // Without its one row of reads, the set-up is known by its names alone.
    entry.setupAnswersKept = reads.size() == 1 && ImageCodec::decode(reads.first(), entry.setupAnswers);
    return entry;
}

} // namespace

namespace CalibrationImageStore {

bool keep(const KeptCalibration &kept, const QString &connection)
{
    const QSqlDatabase db = ToolSql::connection(connection);
    QString error;
    // Under the write lock from its look on: two runs keeping at once (two copies of the program,
    // two loggers) would otherwise both look, and the second to write be refused at once.
    if (ToolSql::lockedTransaction(
            db, [&] { return keepRows(db, kept); }, &error))
        return true;
    qWarning() << "CalibrationImage: not kept" << kept.logger.Model << kept.logger.Serial << error;
    return false;
}

bool mark(const KeptCalibration &kept, const QString &connection)
{
    QSqlQuery query(ToolSql::connection(connection));
    return run(query,
               QStringLiteral(
                   "update CalibrationImage set Data = ? where Model = ? and Serial = ? and Part = ?"),
               {encodeLogger(kept), ToolSql::text(kept.logger.Model), ToolSql::text(kept.logger.Serial),
                LoggerPart}) &&
           query.numRowsAffected() == 1;
}

bool remove(const QString &model, const QString &serial, const QString &connection)
{
    QSqlQuery query(ToolSql::connection(connection));
    return run(query, QStringLiteral("delete from CalibrationImage where Model = ? and Serial = ?"),
               {ToolSql::text(model), ToolSql::text(serial)});
}

bool loadAll(QList<KeptCalibration> &kept, const QString &connection)
{
    QSqlQuery query(ToolSql::connection(connection));
    query.setForwardOnly(true);
    if (!run(query,
             QStringLiteral("select Model, Serial, Part, Number, Data from CalibrationImage order by rowid"),
             {}))
        return false;
    QList<LoggerRows> loggers;
    while (query.next()) {
        rowsOf(loggers, query.value(0).toString(), query.value(1).toString())
            << Row{query.value(2).toString(), query.value(3).toUInt(), query.value(4).toByteArray()};
    }
    QList<KeptCalibration> read;
    for (const LoggerRows &logger : qAsConst(loggers))
        read << readLogger(logger);
    kept = read;
    return true;
}

} // namespace CalibrationImageStore
