#pragma once
// Tool: the only road from pages, dialogs and workers to the tables of "DAQ.db3", plus the small
// conversions they share. Every function is static and stateless. Table functions run on the
// default connection (opened by the main window) unless a connection name is given; every value
// is bound, never spliced into the statement text.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSqlError;
class QSqlQuery;

class Tool
{
public:
    Tool() = delete;

    // One row of table Collection: a registered device.
    struct Struct_Collection
    {
        QString Model;
        QString Serial;
        QString SignalMode; // "串口", "网络" or "蓝牙"
        QString Signal1;
        QString Signal2;
        QString Rate;
        double Interval = 1.0; // seconds
        QStringList CHSerial;
        QStringList CHUnit;
    };

    // One row of table ChannelData: a named channel-parameter set, one list entry per channel.
    struct Struct_ChannelData
    {
        QString Name;
        QString Mode;
        QStringList Number;
        QStringList Type;
        QStringList Range;
        QStringList Wire;
        QStringList Unit;
        QStringList A;
        QStringList B;
        QStringList C;
        QStringList D;
        QStringList R0;
        QStringList A4;
        QStringList B4;
        QStringList Offset_M;
        QStringList Offset_B;
        QStringList Parameter1;
        QStringList Parameter2;
    };

    // One row of table Parameters: an acquisition project. Device lists hold one entry per device,
    // channel lists one entry per channel.
    struct Struct_Parameters
    {
        QString Name;
        QString SaveTime;
        QString StartTime;
        QStringList Model;
        QStringList Serial; // stored joined with ";"
        QStringList SignalMode;
        QStringList Signal1;
        QStringList Signal2;
        QStringList Rate;
        QString Interval;
        QStringList Channel;
        QStringList Setting1;
        QStringList Setting2;
        QStringList Setting3;
        QStringList Unit;
        QStringList Offset_M;
        QStringList Offset_B;
        QStringList DisplayUnit;
    };

    // One row of table ParametersData: one sample of a project.
    struct Struct_ParametersData
    {
        QString Name;
        QDateTime Time; // milliseconds kept
        QStringList Data;
    };

    // One row of table AuditLog. Id is the row's identity in the table (filled by getAuditLog,
    // -1 for an entry not read from the table); DeleteAuditLog removes entries by it.
    struct Struct_AuditLog
    {
        QString Time;
        QString Type;
        QString Content;
        qint64 Id = -1;
    };

    // One row of table Calibration: a calibration project.
    struct Struct_Calibration
    {
        QString TimeName;
        QString Model;
        QString Serial;
        QStringList CHNumber;
    };

    // One row of table CalibrationData: one calibrated channel of a calibration project.
    struct Struct_CalibrationData
    {
        QString Name;
        QString Number;
        QString Type;
        QString Range;
        QString Wire;
        QString A;
        QString B;
        QString C;
        QString D;
        QString R0;
        QString A4;
        QString B4;
        QString Offset_M;
        QString Offset_B;
        QString Parameter1;
        QString Parameter2;
        QStringList CList; // reference temperatures
        QStringList DList; // logger readings
        // The set-point each point was taken at, an empty entry where none is known (a point
        // collected by hand, or stored before set-points were kept): revisits of one set-point are
        // one temperature wherever the points are judged. No column of CalibrationData: it is
        // kept in a table of the program's own (CalibrationSetpoints).
        QStringList SList;
    };

    // Settings (table SystemSet). The first read of a key inserts its row ("" or "false"); a write
    // to a key with no row yet inserts it. False when nothing could be stored.
    static bool getSystemSet(const QString &name, QString &data);
    static bool getSystemSetBool(const QString &name, bool &value);
    static bool modifySystemSet(const QString &name, const QString &data);
    static bool modifySystemSetBool(const QString &name, bool value);

    // Devices (table Collection), keyed by Serial.
    static bool addCollection(const Struct_Collection &collection);
    static bool modifyCollection(const Struct_Collection &collection);
    static bool getCollection(QList<Struct_Collection> &list);
    static bool deleteCollection(const QString &serial);

    // Channel-parameter sets (table ChannelData), listed per logger model.
    static bool addChannelData(const Struct_ChannelData &data);
    static bool getChannelData(QList<Struct_ChannelData> &list, const QString &mode);
    static bool deleteChannelData(const QString &name);

    // Projects (table Parameters), keyed by Name.
    static bool addParameters(const Struct_Parameters &parameters);
    // How many projects bear a name. The record's Name cannot say it: "NULL" is a name a project
    // may bear as well as the mark of a missing one.
    enum class Rows { None, One, Several };
    // Exactly one row fills the record; none or several set only its Name to "NULL" (still true).
    // `rows` tells which; false when the select failed.
    static bool getParameters(Struct_Parameters &parameters, const QString &name, Rows &rows);
    // Projects whose name contains nameSearch literally ("%", "_" and "\" match only themselves);
    // an empty search lists every project.
    static bool queryParameters(QList<Struct_Parameters> &list, const QString &nameSearch);
    static bool deleteParameters(const QString &name);

    // Samples (table ParametersData). An empty connection name means the default connection;
    // any other names a connection the calling thread has added (the acquisition worker's "DAQ").
    static bool addParametersData(const Struct_ParametersData &data, const QString &connection);
    // The samples of one project (all samples for an empty name), ascending by time; samples of
    // equal time keep their insertion order.
    static bool getParametersData(QList<Struct_ParametersData> &list, const QString &name);
    static bool modifytParametersData(const QString &oldName, const QString &newName);
    static bool deleteParametersData(const QString &name);

    // The store of an on-line run's samples on the calling thread's connection: the insert is
    // prepared once, and a sample's rows (one per project, as addParametersData writes them) are
    // stored for all its projects or for none. A sample the database does not take now (another
    // connection writes, the disk is full) waits, in order, and goes in with the next one in one
    // transaction; at most backlogLimit samples wait, and beyond that the oldest sample is given
    // up. The run's project records go first and its audit-log rows between its samples, in the
    // order they happened, the same way; neither counts towards the limit, and neither is given up
    // for a sample. Used on the thread that made it; destroy it before the connection is removed.
    class SampleWriter
    {
    public:
        SampleWriter(const QString &connection, int backlogLimit);
        ~SampleWriter();
        SampleWriter(const SampleWriter &) = delete;
        SampleWriter &operator=(const SampleWriter &) = delete;

        // False when the statements could not be prepared (no table, closed connection, a file
        // locked by another program). For the tests' set-up: a run learns the same from write()
        // and flush(), which keep the sample and prepare again at the next try.
        bool isReady() const;
        // Stores every waiting entry and then this one (its rows), all or none. False when they
        // wait for the next try.
        bool write(const QList<Struct_ParametersData> &sample);
        // Stores every waiting entry and then this audit-log row, all or none. False when they
        // wait for the next try. A row given up later is logged as saveAuditLog logs a failure.
        bool note(const Struct_AuditLog &entry);
        // Stores every waiting entry and then these project records, all or none, as addParameters
        // logs them. False when they wait for the next try.
        bool record(const QList<Struct_Parameters> &records);
        // Stores the waiting entries, all or none; true when none waits afterwards.
        bool flush();
        // The entries (samples, project records and audit-log rows) waiting for the database.
        int waiting() const;
        // Whether project records wait for the database.
        bool holdsRecords() const;
        // Whether the last try failed because another connection held the database (busy or
        // locked): a later try may succeed. Any other failure is the database refusing the rows.
        bool wasHeld() const;
        // Takes the waiting audit-log rows out, oldest first, for the caller to keep elsewhere.
        QList<Struct_AuditLog> takeNotes();
        // Gives up every waiting entry (the run ends without them).
        void giveUpWaiting();
        // The times of the samples given up since the last call, oldest first.
        QList<QDateTime> takeGivenUp();
        // The database's text of the last failure, for the log.
        QString lastError() const;
        // Puts the file in write-ahead-log mode after the next store that goes in, and after each
        // one after it while another connection's hold keeps the switch from holding: a file that
        // a hold kept from switching at its open gets there all the same.
        void switchToWriteAheadLog();

    private:
        enum class Kind { Sample, Note, Records };
        // A sample's rows, one audit-log row or a run's project records.
        struct Entry
        {
            Kind kind = Kind::Sample;
            QList<Struct_ParametersData> sample;
            Struct_AuditLog note;
            QList<Struct_Parameters> records;
        };
        bool prepare();
        bool add(const Entry &entry);
        bool insert(const Entry &entry, QSqlQuery *&failed);
        void failed(const QSqlError &error);
        void giveUp(const Entry &entry);
        // Gives up the oldest waiting samples until no more than the limit wait.
        void bound();

        QString m_connection;
        int m_backlogLimit;
        std::unique_ptr<QSqlQuery> m_insert;
        std::unique_ptr<QSqlQuery> m_noteInsert;
        std::unique_ptr<QSqlQuery> m_recordInsert;
        bool m_ready = false;
        bool m_held = false;
        bool m_switchLog = false;
        QString m_lastError;
        QList<Entry> m_backlog; // oldest first
        int m_samples = 0;      // the samples among them
        QList<QDateTime> m_givenUp;
    };

    // A project together with its samples, all or nothing, through one transaction and one
    // sample insert prepared once.
    static bool addParametersWithData(const Struct_Parameters &parameters,
                                      const QList<Struct_ParametersData> &samples);
    // The same with the samples made one at a time as the insert takes them, sample(i) for i from
    // 0 to count - 1 (the record-file import: a million rows never stand in memory twice), on the
    // default connection or on the one the calling thread added under that name.
    static bool addParametersWithData(const Struct_Parameters &parameters, int count,
                                      const std::function<Struct_ParametersData(int)> &sample,
                                      const QString &connection = QString());
    // A project and all its samples, all or nothing.
    static bool deleteParametersWithData(const QString &name);

    // Audit log (table AuditLog). An entry stamped with the current local time.
    static Struct_AuditLog auditEntry(const QString &type, const QString &content);
    // Stores auditEntry(type, content) on the default connection.
    static void saveAuditLog(const QString &type, const QString &content);
    // Stores the entries as they are, all or none, on the named connection.
    static bool addAuditLogs(const QList<Struct_AuditLog> &entries, const QString &connection);
    // An empty from lists every entry; otherwise the entries between from and to (inclusive)
    // whose Type contains type literally.
    static bool getAuditLog(QList<Struct_AuditLog> &list, const QString &from, const QString &to,
                            const QString &type);
    // Removes exactly the given entries (by their Id as read by getAuditLog), all or nothing.
    static bool DeleteAuditLog(const QList<Struct_AuditLog> &entries);

    // Calibration projects (table Calibration), keyed by TimeName.
    static bool addCalibration(const Struct_Calibration &calibration);
    // Every project for an empty timeName, otherwise the one with that key.
    static bool getCalibration(QList<Struct_Calibration> &list, const QString &timeName);
    static bool deleteCalibration(const QString &timeName);

    // Calibrated channels (table CalibrationData), keyed by (Name, Number), with their set-points
    // (table CalibrationSetpoints): written, read and deleted together.
    static bool addCalibrationData(const Struct_CalibrationData &data);
    // True only when exactly one row matches; otherwise the record stays unchanged.
    static bool getCalibrationData(Struct_CalibrationData &data, const QString &name, const QString &number);
    static bool deleteCalibrationData(const QString &name, const QString &number);

    // Stored Chinese keys of the instrument vocabulary to display texts and back.
    static QString KeyToText(const QString &key);
    static QString TextToKey(const QString &text);
    static QStringList TranslateList(const QStringList &keys);
    // The translated quantity name ("温度", "湿度", "压力", ... "其他") of a unit.
    static QString UnitToType(const QString &unit);

    // Numbers: fixed notation with the given decimals; plain decimal texts back (no number: 0).
    static QStringList DoubleToString(int decimals, const QList<double> &values);
    static QList<double> StringToDouble(const QStringList &texts);
    static double Sum(const QList<double> &values);

    // Names of the serial ports present now, sorted ascending.
    static QStringList GetSerialPorts();
    // The distinct units of a project arranged for a two-axis chart: at least two entries, a
    // temperature unit first when there are exactly two.
    static QStringList RemoveDuplicates(const QStringList &list);
};
