#pragma once
// Reader of the CSV record files the loggers store themselves: a header whose first fields name
// the record and time columns and whose further fields name the channel columns, then one row per
// record with its time and one value per channel. Every logger family's file has this shape; the
// points where they differ (lines before the header, how a column names its channel, the time's
// form, a check per row, how a value is handed on) are a RecordFileForm. The reader owns the file
// it reads and never writes it.

#include "Struct_Channel.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QStringList>

struct RecordFileForm
{
    // How a header field names its channel.
    enum class Names {
        // "Ch<number>(<unit>)"; fields of another name are passed over.
        Numbered,
        // Card loggers: "B<board>-Ch<channel>(<unit>)", channel number board × 100 + channel. The
        // first column after the time must be one, and a "B" field of another form is a header of
        // another logger.
        Boards,
        // Any field of four characters or more, its third and fourth characters the channel
        // number ("CH01"), unit "Auto"; a shorter field names none.
        TwoDigits,
        // "通道…(<unit>)", numbered by its place after the time column.
        Positions,
    };
    // How a value of a row is handed on.
    enum class Values {
        // A number as written, white space around it dropped; anything else the placeholder.
        NumberOrPlaceholder,
        // Read as a float and written in exponent form with six decimals (no number gives zero).
        Exponent,
        // The field as it stands in the row.
        AsWritten,
    };

    // Lines of the logger's own before the header, each beginning with its entry (an empty entry
    // takes any line).
    QList<QByteArray> Preamble;
    // The beginnings of the header's first fields; the last of them is the time column, and the
    // channel columns follow it.
    QStringList HeaderStart{QStringLiteral("Record"), QStringLiteral("Time")};
    int MinHeaderFields = 3;
    // Every header and row has exactly this many fields; 0: any number.
    int Fields = 0;
    Names ChannelNames = Names::Numbered;
    // TwoDigits: the channel columns end at the first name too short to number a channel
    // (otherwise such a name is passed over).
    bool StopAtShortName = false;
    // The unit "C" in a header stands for "℃".
    bool CelsiusUnit = true;
    // Each probe is named twice (temperature, then humidity): a column at an odd field position
    // is channel 2n - 1, one at an even position channel 2n.
    bool PairedColumns = false;
    // A channel the logger does not have means a damaged header or another logger's file: the file
    // is refused so that its values never land on a real channel.
    bool KnownChannelsOnly = true;
    // The channels' values are the fields after the time in order, whatever else the header names;
    // otherwise each channel's value is taken from that channel's own column.
    bool ValuesInOrder = false;

    QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    // A row whose time does not parse is logged as such (else it fails silently).
    bool LogBadTime = true;
    // Humidity loggers follow their data with summary rows ("Max", ...): a row whose time does not
    // parse ends the data instead of failing the import.
    bool EndsAtBadTime = false;
    // Every row ends with the exclusive-or of its bytes as two lower-case hex digits.
    bool LineCheck = false;
    Values ValueText = Values::NumberOrPlaceholder;
};

class RecordFile
{
public:
    explicit RecordFile(RecordFileForm form = RecordFileForm());

    void setForm(const RecordFileForm &form) { Form = form; }

    // Opens `path` and appends one record per channel column of its header to `channels`;
    // `knownNumbers` are the channel numbers the logger has. False, with `channels` as it was and
    // the file closed, for a missing, empty or damaged file or another logger's file.
    bool Open(const QString &path, QList<Struct_Channel> &channels, const QStringList &knownNumbers);
    // The next record: true with values, true with no values at the end of the data (also when no
    // file is open), false for a damaged row. The rows before a damaged one stay valid.
    bool Next(QDateTime &time, QStringList &values);
    void Close();
    // Channel columns of the header read last.
    int ChannelCount() const { return Columns.size(); }

    // What a value that is no number is handed on as.
    static QString placeholder() { return QStringLiteral("-1000"); }

private:
    // What a header field is: a channel column, no channel, the end of the channel columns, or a
    // sign of another logger's file.
    enum class Column { Channel, None, End, Foreign };
    Column readColumn(const QString &field, int index, Struct_Channel &channel) const;
    bool refuse();
    bool lineCheckPasses(QByteArray line) const;
    QString valueText(const QString &field) const;
    int timeField() const { return Form.HeaderStart.size() - 1; }

    RecordFileForm Form;
    QFile File;
    QList<int> Columns; // field index of each channel's value, in header order
};
