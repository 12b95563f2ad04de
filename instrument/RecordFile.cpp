/*
 * Reads a logger's comma-separated record file in the shape a RecordFileForm describes. Open
 * checks the preamble lines and the header, turns each channel column into a Struct_Channel with
 * its number and unit, and stores in Columns the field index each channel's value is taken from.
 * Next then reads one row per call, checks its optional line check, its field count and its time,
 * and returns the texts at those indexes. Close clears both the file and Columns, and refuse is
 * Close returning false, so a failed Open leaves nothing open.
 */
#include "RecordFile.h"

#include "Vocabulary.h"

#include <QDebug>

namespace {
QStringList fieldsOf(const QByteArray &line)
{
    QString text = QString::fromUtf8(line);
    // Removes every trailing line break, so both "\r\n" and a bare "\n" leave the last field
    // clean.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text.split(QLatin1Char(','));
}

// The text between the first "(" and the ")" after it; empty without "(".
QString unitOf(const QString &field)
{
    const int open = field.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const int close = field.indexOf(QLatin1Char(')'), open);
    // Without ")", the rest of the field is taken: "Ch3(mV" gives "mV".
    return field.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

// "Ch12(%RH)" gives 12; "Ch5" gives 5.
quint32 numberedChannel(const QString &field)
{
    const int open = field.indexOf(QLatin1Char('('));
    // Skips the two letters "Ch". toUInt gives 0 for text that is not a number, so "Chx" gives
    // channel 0.
    return field.mid(2, open < 0 ? -1 : open - 2).trimmed().toUInt();
}

// "B3-Ch5(C)" gives 305; false for a column that is not of this form.
bool boardChannel(const QString &field, quint32 &number)
{
    const int dash = field.indexOf(QLatin1String("-Ch"));
    const int open = field.indexOf(QLatin1Char('('));
    const int close = field.indexOf(QLatin1Char(')'), open);
    // dash < 2 requires a board digit after "B", and open < dash + 4 requires a channel digit
    // after "-Ch". For "B3-Ch5(C)", dash is 2 and open is 6, which gives board 3 and channel 5.
    if (dash < 2 || open < dash + 4 || close < 0)
        return false;
    bool boardOk = false;
    bool channelOk = false;
    const uint board = field.mid(1, dash - 1).toUInt(&boardOk);
    const uint channel = field.mid(dash + 3, open - dash - 3).toUInt(&channelOk);
    // Worked out wide: a board number of ten digits must not wrap round to a plausible channel.
    const quint64 wide = quint64(board) * 100 + channel;
    // Limiting the channel to 1..99 keeps board*100+channel unambiguous: 305 can only be board 3,
    // channel 5.
    if (!boardOk || !channelOk || board < 1 || channel < 1 || channel > 99 || wide > UINT32_MAX)
        return false;
    number = quint32(wide);
    return true;
}
} // namespace

RecordFile::RecordFile(RecordFileForm form)
    : Form(std::move(form))
{
}

void RecordFile::Close()
{
    File.close();
    Columns.clear();
}

bool RecordFile::refuse()
{
    Close();
    return false;
}

RecordFile::Column RecordFile::readColumn(const QString &field, int index, Struct_Channel &channel) const
{
    using Names = RecordFileForm::Names;
    // None skips a column, Foreign refuses the whole file, and End stops reading the header.
    switch (Form.ChannelNames) {
    case Names::Numbered:
        if (!field.startsWith(QLatin1String("Ch")))
            return Column::None;
        channel.Number = numberedChannel(field);
        channel.Unit = unitOf(field);
        break;
    case Names::Boards:
        if (!field.startsWith(QLatin1Char('B')))
            return Column::None;
        if (!boardChannel(field, channel.Number))
            return Column::Foreign;
        channel.Unit = unitOf(field);
        break;
    case Names::TwoDigits:
        if (field.size() < 4)
            return Form.StopAtShortName ? Column::End : Column::None;
        // Takes the two characters after the first two, so "AB12" gives 12.
        channel.Number = field.mid(2, 2).toUInt();
        channel.Unit = Vocabulary::Auto;
        break;
    case Names::Positions:
        if (!field.startsWith(QStringLiteral("通道")))
            return Column::None;
        // Counts positions from the first column after the time, so index timeField()+1 gives
        // channel 1.
        channel.Number = quint32(index - timeField());
        channel.Unit = unitOf(field);
        break;
    }
    if (Form.CelsiusUnit && channel.Unit == QLatin1String("C"))
        channel.Unit = Vocabulary::Celsius;
    // Each read number covers two columns. With number 3, index 4 (odd position 5) gives 5 and
    // index 5 gives 6.
    if (Form.PairedColumns) {
        const bool oddPosition = (index + 1) % 2 == 1;
        channel.Number = oddPosition ? 2 * channel.Number - 1 : 2 * channel.Number;
    }
    return Column::Channel;
}

bool RecordFile::Open(const QString &path, QList<Struct_Channel> &channels, const QStringList &knownNumbers)
{
    Close();
    File.setFileName(path);
    // A file that is empty is refused just like one that cannot be opened.
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text) || File.atEnd())
        return refuse();
    for (const QByteArray &start : Form.Preamble) {
        if (File.atEnd() || !File.readLine().startsWith(start))
            return refuse();
    }
    if (File.atEnd())
        return refuse();
    const QStringList header = fieldsOf(File.readLine());
    const int first = timeField() + 1;
    if (header.size() < qMax(Form.MinHeaderFields, first) || (Form.Fields > 0 && header.size() != Form.Fields))
        return refuse();
    // Every field up to and including the time must start with its HeaderStart entry, so
    // HeaderStart must hold at least `first` entries.
    for (int i = 0; i < first; ++i) {
        if (!header.at(i).startsWith(Form.HeaderStart.at(i)))
            return refuse();
    }
    // header.value gives an empty text past the end, so a header with no channel column is refused
    // here.
    if (Form.ChannelNames == RecordFileForm::Names::Boards && !header.value(first).startsWith(QLatin1Char('B')))
        return refuse();
    QList<Struct_Channel> read;
    for (int index = first; index < header.size(); ++index) {
        Struct_Channel channel;
        const Column column = readColumn(header.at(index), index, channel);
        if (column == Column::End)
            break;
        if (column == Column::None)
            continue;
        if (column == Column::Foreign)
            return refuse();
        // The number is compared as decimal text with the entries of knownNumbers.
        if (Form.KnownChannelsOnly && !knownNumbers.contains(QString::number(channel.Number))) {
            qDebug() << "record file names a channel the logger does not have:" << channel.Number;
            return refuse();
        }
        read << channel;
        // With ValuesInOrder, values come from consecutive fields after the time whatever column
        // the header named. Either way the indexes only increase.
        Columns << (Form.ValuesInOrder ? first + Columns.size() : index);
    }
    // Channels are appended only after every column passes, so a refused header adds none.
    channels << read;
    return true;
}

bool RecordFile::lineCheckPasses(QByteArray line) const
{
    // The last row of a file may end without a line break.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.size() < 2)
        return false;
    quint8 check = 0;
    // XOR of every byte before the last two, compared with those two as lowercase hex padded to
    // two digits: a check of 0x0a must end the line with "0a".
    for (int i = 0; i < line.size() - 2; ++i)
        check ^= quint8(line.at(i));
    return QByteArray::number(check, 16).rightJustified(2, '0') == line.right(2);
}

QString RecordFile::valueText(const QString &field) const
{
    switch (Form.ValueText) {
    case RecordFileForm::Values::NumberOrPlaceholder: {
        const QString trimmed = field.trimmed();
        bool number = false;
        trimmed.toDouble(&number);
        // A field that is not a number becomes placeholder().
        return number ? trimmed : placeholder();
    }
    case RecordFileForm::Values::Exponent:
        // The text passes through a float, then goes out with six decimals in exponent form: "
        // 1.5" gives "1.500000E+00".
        return QString::number(double(field.trimmed().toFloat()), 'E', 6);
    case RecordFileForm::Values::AsWritten:
        break;
    }
    return field;
}

bool RecordFile::Next(QDateTime &time, QStringList &values)
{
    values.clear();
    // True with no values marks the end of data rather than an error.
    if (!File.isOpen() || File.atEnd())
        return true;
    const QByteArray line = File.readLine();
    if (Form.LineCheck && !lineCheckPasses(line)) {
        qDebug() << "SignJudge失败！";
        return false;
    }
    const QStringList fields = fieldsOf(line);
    // The time and at least one field after it, and no value beyond the row's last field.
    const bool counted = Form.Fields > 0 ? fields.size() == Form.Fields : fields.size() > timeField() + 1;
    if (!counted) {
        qDebug() << "通道数量异常！";
        return false;
    }
    const QDateTime parsed = QDateTime::fromString(fields.at(timeField()), Form.TimeFormat);
    if (!parsed.isValid()) {
        // With EndsAtBadTime, a row whose time cannot be read ends the data, as an end of file
        // would.
        if (Form.EndsAtBadTime) {
            if (fields.at(0) == QLatin1String("Max"))
                qDebug() << "数据提前结束：" + fields.at(0);
            else
                qDebug() << "时间格式错误：" + fields.at(timeField());
            return true;
        }
        if (Form.LogBadTime)
            qDebug() << "时间格式错误！";
        return false;
    }
    // Columns only increase, so checking the last index covers all of them.
    if (!Columns.isEmpty() && Columns.last() >= fields.size()) {
        qDebug() << "通道数量异常！";
        return false;
    }
    // The time and values are set only once the row has passed every check.
    time = parsed;
    for (int index : Columns)
        values << valueText(fields.at(index));
    return true;
}
