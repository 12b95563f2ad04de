#pragma once
// Reader of the CSV record files the loggers store themselves: a header "Record,Time,Ch1(C),..."
// naming the channel columns, then one row per record with its time and one value per channel.
// The families differ in small points of the form, given by RecordFileForm. Each channel's value
// is taken from that channel's own column, so extra columns never shift values between channels.

#include "Collection.h"
#include "Vocabulary.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QStringList>

struct RecordFileForm
{
    QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    // Humidity loggers follow their data with summary rows ("Max", ...): a row whose time does not
    // parse ends the data instead of failing the import.
    bool EndsAtBadTime = false;
    // Every row ends with the exclusive-or of its bytes as two lower-case hex digits.
    bool LineCheck = false;
    // Each probe is named twice (temperature, then humidity): a column at an odd field position
    // is channel 2n - 1, one at an even position channel 2n.
    bool PairedColumns = false;
    // The unit "C" in a header stands for "℃".
    bool CelsiusUnit = true;
    // Card loggers name their columns "B<board>-Ch<channel>(<unit>)", channel number
    // board × 100 + channel; the first column after the time must be such a column.
    bool BoardColumns = false;
};

class LoggerRecordFile
{
public:
    explicit LoggerRecordFile(RecordFileForm form = RecordFileForm());

    // Opens `path` into `file` and appends one record per channel column of its header to
    // `channels`. False for a missing, empty or foreign file.
    bool Open(QFile &file, const QString &path, QList<Struct_Channel> &channels);
    // The next record: true with values, true with no values at the end of the data, false for a
    // damaged row. A value that is no number is handed out as the placeholder "-1000".
    bool Next(QFile &file, QDateTime &time, QStringList &values);
    // Channel columns of the header read last.
    int ChannelCount() const { return Columns.size(); }

    static QString placeholder() { return QStringLiteral("-1000"); }

private:
    bool LineCheckPasses(QByteArray line) const;

    RecordFileForm Form;
    QList<int> Columns; // field index of each channel, in header order
};
