/*
 * Writes one xlsx sheet in order: start() opens the book and makes the text and number formats,
 * writeHead() fills the project rows and the channel heads, writeSamples() writes one row per
 * sample, and save() runs only when every step succeeded. Head and rows skip unchecked channels
 * the same way, so the columns line up.
 */
#include "SampleTable.h"

#include <QDebug>

namespace {

const QString Comma = QStringLiteral(",");
constexpr int ChannelHeadRow = 9;

} // namespace

SampleTable::SampleTable(const Tool::Struct_Parameters &project, const QList<bool> &flags, int decimals)
    : Project(project)
    , Flags(flags)
    , Decimals(decimals)
{
}

void SampleTable::setRange(const QDateTime &begin, const QDateTime &end)
{
    Ranged = true;
    Begin = begin;
    End = end;
}

bool SampleTable::write(const QString &path, const QList<Tool::Struct_ParametersData> &samples,
                        const QStringList &headLabels, const QString &time)
{
    return start(path) && writeHead(headLabels, time) && writeSamples(samples) && Book.save();
}

bool SampleTable::start(const QString &path)
{
    if (!Book.create(path) || !Book.addSheet(QStringLiteral("Sheet1")))
        return false;
    XlsxStyle centred;
    centred.centred = true;
    XlsxStyle number = centred;
    // With 2 decimals the number format is "0.00".
    number.numberFormat = QStringLiteral("0.") + QString(Decimals, QLatin1Char('0'));
    Text = Book.addFormat(centred);
    Number = Book.addFormat(number);
    const int channels = Project.Channel.size();
    // Column 1 holds the time text. With no channels the number range would run from column 2 to
    // column 1, so it is not set.
    return Book.setColumns(1, 1, 25, Text) && (channels == 0 || Book.setColumns(2, 1 + channels, 12, Number));
}

bool SampleTable::writeHead(const QStringList &labels, const QString &time)
{
    const QStringList values{Project.Name,
                             Project.Model.join(Comma),
                             Project.Serial.join(QStringLiteral(";")),
                             Project.SignalMode.join(Comma),
                             Project.Signal1.join(Comma),
                             Project.Signal2.join(Comma),
                             Project.Interval + QStringLiteral("s")};
    // Rows 1 to 7 take the labels and the project values, and a missing label leaves its cell
    // empty. Row 8 stays blank before the channel heads in row 9.
    for (int r = 0; r < values.size(); ++r) {
        if (!Book.writeText(r + 1, 1, labels.value(r), Text) ||
            !Book.writeMerged(r + 1, 2, 4, values.at(r), Text))
            return false;
    }
    if (!Book.writeText(ChannelHeadRow, 1, time, Text))
        return false;
    for (int c = 0, column = 2; c < Project.Channel.size(); ++c) {
        const QString head =
            Project.Channel.at(c) + QStringLiteral("(") + Project.DisplayUnit.value(c) + QStringLiteral(")");
        // The column advances only for checked channels, so the heads sit in adjacent columns in
        // the order writeSamples() fills them.
        if (Flags.value(c) && !Book.writeText(ChannelHeadRow, column++, head, Text))
            return false;
    }
    return true;
}

bool SampleTable::writeSamples(const QList<Tool::Struct_ParametersData> &samples)
{
    const int channels = Project.Channel.size();
    int row = ChannelHeadRow + 1;
    int mismatched = 0;
    bool ok = true;
    for (const Tool::Struct_ParametersData &sample : samples) {
        // Samples are taken to be in time order, so the first one after End ends the table. Begin
        // and End themselves are included.
        if (!ok || (Ranged && sample.Time > End))
            break;
        if (Ranged && sample.Time < Begin)
            continue;
        if (sample.Data.size() != channels) {
            ++mismatched;
            // A left-out sample uses no row, so the written rows stay contiguous.
            continue;
        }
        ok = Book.writeText(row, 1, sample.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), Text);
        // A failed write stops this row, and the outer loop breaks at the next sample.
        for (int c = 0, column = 2; ok && c < channels; ++c) {
            if (Flags.value(c))
                ok = Book.writeNumber(row, column++, sample.Data.at(c).toDouble(), Number);
        }
        ++row;
    }
    if (mismatched > 0)
        qInfo() << "Simple export: left out" << mismatched
                << "samples whose value count is not the channel count" << channels;
    return ok;
}
