#include "CalibrationImageStore.h"

#include "ImageCodec.h"
#include "ToolSql.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString LoggerPart = QStringLiteral("logger");
const QString SetupPart = QStringLiteral("setup");
const QString ImagePart = QStringLiteral("image");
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

bool decodeLogger(const QByteArray &bytes, KeptCalibration &kept)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint8 form = 0;
    quint8 phase = 0;
    Tool::Struct_Collection &l = kept.logger;
    in >> form;
    if (form != LoggerForm)
        return false;
    in >> l.Model >> l.Serial >> l.SignalMode >> l.Signal1 >> l.Signal2 >> l.Rate >> l.Interval >>
        l.CHSerial >> l.CHUnit >> kept.project >> phase >> kept.written;
    kept.phase = KeptCalibration::Phase(phase);
    return in.status() == QDataStream::Ok && in.atEnd() &&
           phase <= quint8(KeptCalibration::Phase::Unreturned);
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
    return true;
}

// The entry of `model`/`serial` in `kept`, made when it is not there yet.
KeptCalibration &entryOf(QList<KeptCalibration> &kept, const QString &model, const QString &serial)
{
    for (KeptCalibration &entry : kept) {
        if (entry.logger.Model == model && entry.logger.Serial == serial)
            return entry;
    }
    kept.append(KeptCalibration());
    kept.last().logger.Model = model;
    kept.last().logger.Serial = serial;
    return kept.last();
}

// One stored row into its entry; false when it does not read back.
template<class Value> bool readPart(const QByteArray &data, QList<Value> &into)
{
    Value value;
    if (!ImageCodec::decode(data, value))
        return false;
    into << value;
    return true;
}

bool readRow(KeptCalibration &entry, const QString &part, const QByteArray &data)
{
    if (part == LoggerPart) {
        const QString model = entry.logger.Model;
        const QString serial = entry.logger.Serial;
        // The row's columns name the logger, whatever its bytes say.
        const bool read = decodeLogger(data, entry);
        entry.logger.Model = model;
        entry.logger.Serial = serial;
        return read;
    }
    if (part == SetupPart)
        return readPart(data, entry.setup);
    return part == ImagePart && readPart(data, entry.held);
}

} // namespace

namespace CalibrationImageStore {

bool keep(const KeptCalibration &kept, const QString &connection)
{
    const QSqlDatabase db = ToolSql::connection(connection);
    QString error;
    if (ToolSql::transaction(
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
    if (!run(query, QStringLiteral("select Model, Serial, Part, Data from CalibrationImage order by rowid"),
             {}))
        return false;
    QList<KeptCalibration> read;
    QList<const KeptCalibration *> withOwnRow;
    while (query.next()) {
        KeptCalibration &entry = entryOf(read, query.value(0).toString(), query.value(1).toString());
        const QString part = query.value(2).toString();
        if (!readRow(entry, part, query.value(3).toByteArray()))
            entry.whole = false;
        if (part == LoggerPart)
            withOwnRow << &entry;
    }
    // A logger without its own row lacks what it is given back with.
    for (KeptCalibration &entry : read) {
        if (!withOwnRow.contains(&entry))
            entry.whole = false;
    }
    kept = read;
    return true;
}

} // namespace CalibrationImageStore
