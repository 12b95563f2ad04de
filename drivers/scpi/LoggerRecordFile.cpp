/*
 * Reads the loggers' own CSV record files. Open checks the header, turns each channel column into
 * a channel record and remembers that column's field index in Columns. Next then reads one row at
 * a time and takes a value only from those remembered columns. Open must come first, since Next
 * depends on the Columns it fills. RecordFileForm picks each family's variant: time format, row
 * check digits, paired or board-numbered columns, and whether summary rows end the data.
 */
#include "LoggerRecordFile.h"

#include "Vocabulary.h"

#include <QDebug>

namespace {
// Strips any trailing CR and LF, so a last row without a line break splits the same way as the
// others.
QStringList fieldsOf(const QByteArray &line)
{
    QString text = QString::fromUtf8(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text.split(QLatin1Char(','));
}

// "Ch12(%RH)" gives 12 and "%RH"; "Ch5" gives 5 and no unit.
void parseChannelField(const QString &field, quint32 &number, QString &unit)
{
    const int open = field.indexOf(QLatin1Char('('));
    // mid(2) skips the two letters of "Ch"; a number that does not parse gives channel 0.
    number = field.mid(2, open < 0 ? -1 : open - 2).trimmed().toUInt();
    unit.clear();
    if (open < 0)
        return;
    const int close = field.indexOf(QLatin1Char(')'), open);
    unit = field.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

// "B3-Ch5(C)" gives 305 and "C"; false for a column that is not of this form.
bool parseBoardField(const QString &field, quint32 &number, QString &unit)
{
    // dash >= 2 demands "B" and at least one digit before "-Ch", and open >= dash + 4 demands at
    // least one digit after it. In "B3-Ch5(C)" dash is 2 and open is 6, so the board is "3", the
    // channel is "5" and the number is 305.
    const int dash = field.indexOf(QLatin1String("-Ch"));
    const int open = field.indexOf(QLatin1Char('('));
    const int close = field.indexOf(QLatin1Char(')'), open);
    if (dash < 2 || open < dash + 4 || close < 0)
        return false;
    bool boardOk = false;
    bool channelOk = false;
    const uint board = field.mid(1, dash - 1).toUInt(&boardOk);
    const uint channel = field.mid(dash + 3, open - dash - 3).toUInt(&channelOk);
    // Worked out wide: a board number of ten digits must not wrap round to a plausible channel.
    const quint64 wide = quint64(board) * 100 + channel;
    // Keeping the channel at 1 to 99 makes board × 100 + channel unique for each board and channel
    // pair.
    if (!boardOk || !channelOk || board < 1 || channel < 1 || channel > 99 || wide > UINT32_MAX)
        return false;
    number = quint32(wide);
    unit = field.mid(open + 1, close - open - 1);
    return true;
}
} // namespace

LoggerRecordFile::LoggerRecordFile(RecordFileForm form)
    : Form(std::move(form))
{
}

bool LoggerRecordFile::Open(QFile &file, const QString &path, QList<Struct_Channel> &channels)
{
    // Cleared first, so a failed open leaves no columns from an earlier file.
    Columns.clear();
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.atEnd())
        return false;
    const QStringList header = fieldsOf(file.readLine());
    // The header needs at least one column after "Record" and "Time".
    if (header.size() <= 2 || !header.at(0).startsWith(QLatin1String("Record")) ||
        !header.at(1).startsWith(QLatin1String("Time")))
        return false;
    const QLatin1String prefix(Form.BoardColumns ? "B" : "Ch");
    if (Form.BoardColumns && !header.at(2).startsWith(prefix))
        return false;
    QList<Struct_Channel> read;
    for (int index = 2; index < header.size(); ++index) {
        const QString &field = header.at(index);
        // In the "Ch" form, columns with another prefix are skipped rather than refused.
        if (!field.startsWith(prefix))
            continue;
        Struct_Channel channel;
        if (!Form.BoardColumns)
            parseChannelField(field, channel.Number, channel.Unit);
        else if (!parseBoardField(field, channel.Number, channel.Unit)) {
            Columns.clear();
            return false; // a header of another logger
        }
        if (Form.CelsiusUnit && channel.Unit == QLatin1String("C"))
            channel.Unit = Vocabulary::Celsius;
        if (Form.PairedColumns) {
            // index is zero-based, so index + 1 is the field's position: in
            // "Record,Time,Ch1(…),Ch1(…)" index 2 is position 3, giving channel 1, and index 3 is
            // position 4, giving channel 2.
            const bool oddPosition = (index + 1) % 2 == 1;
            channel.Number = oddPosition ? 2 * channel.Number - 1 : 2 * channel.Number;
        }
        read << channel;
        Columns << index;
    }
    // Appends, so any records the caller already holds stay in front.
    channels << read;
    return true;
}

bool LoggerRecordFile::LineCheckPasses(QByteArray line) const
{
    // The last row of a file may end without a line break.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.size() < 2)
        return false;
    quint8 check = 0;
    // Exclusive-or of every byte before the last two, line end already cut; a total of 0x0a must
    // be written as "0a", in lower case and padded to two digits.
    for (int i = 0; i < line.size() - 2; ++i)
        check ^= quint8(line.at(i));
    return QByteArray::number(check, 16).rightJustified(2, '0') == line.right(2);
}

bool LoggerRecordFile::Next(QFile &file, QDateTime &time, QStringList &values)
{
    values.clear();
    // A closed or finished file is the end of data: true with no values.
    if (!file.isOpen() || file.atEnd())
        return true;
    const QByteArray line = file.readLine();
    if (Form.LineCheck && !LineCheckPasses(line)) {
        qDebug() << "SignJudge失败！";
        return false;
    }
    const QStringList fields = fieldsOf(line);
    if (fields.size() <= 2) {
        qDebug() << "通道数量异常！";
        return false;
    }
    const QDateTime parsed = QDateTime::fromString(fields.at(1), Form.TimeFormat);
    if (!parsed.isValid()) {
        if (!Form.EndsAtBadTime) {
            qDebug() << "时间格式错误！";
            return false;
        }
        // With EndsAtBadTime, a row whose time does not parse ends the data with true and no
        // values; it is logged differently for a "Max" summary row.
        if (fields.at(0) == QLatin1String("Max"))
            qDebug() << "数据提前结束：" + fields.at(0);
        else
            qDebug() << "时间格式错误：" + fields.at(1);
        return true;
    }
    // Columns grow in header order, so the last one is the largest index; a row too short for it
    // is refused instead of being read out of range.
    if (!Columns.isEmpty() && Columns.last() >= fields.size()) {
        qDebug() << "通道数量异常！";
        return false;
    }
    time = parsed;
    for (int index : Columns) {
        const QString field = fields.at(index).trimmed();
        bool number = false;
        field.toDouble(&number);
        // Values stay text; anything that does not parse as a number is replaced by the
        // placeholder.
        values << (number ? field : placeholder());
    }
    return true;
}
