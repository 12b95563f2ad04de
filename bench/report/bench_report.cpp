// Report exports of 10k, 100k and 1M rows × 8 channels (one segment; the work data and one
// horizontal analysis): the xlsx writer, the PDF writer, and a raw libxlsxwriter program that
// writes the same cells (the same strings, made beforehand, in constant-memory mode). Each case
// runs in a child process of its own and reports the export time, the resident memory once its
// inputs are built, the peak resident memory (VmHWM) and the file size. The last line is
// `ratio: X`, the xlsx writer's time over raw libxlsxwriter's at 1M rows.
//
// Usage: bench_report [largest row count]   (default 1000000)
#include "ReportContent.h"
#include "VerificationReportExcel.h"
#include "VerificationReportPDF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

namespace {

constexpr int Channels = 8;
// The same five flags go to the xlsx writer, the PDF writer and ReportContent, so the raw cells
// match what the xlsx writer writes.
const QList<bool> Tables{true, true, false, false, false};

// A /proc/self/status figure in MiB; 0 where the system has none.
double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// first and last are the times of the first and last samples and bound the report's single
// segment.
struct Inputs
{
    Tool::Struct_Parameters project;
    QList<Tool::Struct_ParametersData> samples;
    QDateTime first;
    QDateTime last;
};

Inputs makeInputs(int rows)
{
    Inputs in;
    in.project.Name = QStringLiteral("bench");
    in.project.SaveTime = QStringLiteral("2026-01-02 03:00:00");
    in.project.Model << QStringLiteral("VQ20-NTC-V2");
    in.project.Serial << QStringLiteral("SN1001");
    in.project.SignalMode << QStringLiteral("串口");
    in.project.Interval = QStringLiteral("0.1");
    for (int c = 0; c < Channels; ++c) {
        // The channel labels run from "1-1" to "1-8".
        in.project.Channel << QStringLiteral("1-%1").arg(c + 1);
        in.project.DisplayUnit << QStringLiteral("℃");
    }
    in.first = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 0));
    in.samples.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        Tool::Struct_ParametersData sample;
        sample.Name = in.project.Name;
        sample.Time = in.first.addMSecs(qint64(r) * 100);
        for (int c = 0; c < Channels; ++c)
            sample.Data << QString::number(20.0 + c + (r % 1000) * 0.001, 'f', 3);
        in.samples.append(sample);
    }
    in.last = in.samples.last().Time;
    return in;
}

// The plain white 1200 × 500 image means the trend picture step costs only its embedding, not
// drawing a chart.
QImage chart()
{
    QImage image(1200, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool runExcel(const Inputs &in, const QString &path)
{
    VerificationReportExcel writer(path);
    writer.SetData(2, Tables, in.project, in.samples, {in.first}, {in.last}, {QStringLiteral("bench")},
                   QStringLiteral("V2.0.13"));
    // The && chain skips the remaining steps after the first one that fails.
    return writer.frontPage() && writer.trendPicture(chart()) && writer.writeTables() && writer.save();
}

bool runPdf(const Inputs &in, const QString &path)
{
    VerificationReportPDF writer(path);
    writer.SetData(2, Tables, in.project, in.samples, {in.first}, {in.last}, {QStringLiteral("bench")},
                   QStringLiteral("V2.0.13"));
    // The steps are evaluated before finish, so finish runs even when a step failed, and the
    // result needs both.
    const bool steps = writer.frontPage() && writer.writeTables() && writer.trendPicture(chart());
    return writer.finish() && steps;
}

// The cells the xlsx writer writes for the rows, as UTF-8 strings: the work-data lines and the
// horizontal analysis lines.
struct RawCells
{
    QList<QList<QByteArray>> work;
    QList<QList<QByteArray>> horizontal;
};

RawCells rawCells(const Inputs &in)
{
    ReportContent content;
    content.SetData(2, Tables, in.project, in.samples, {in.first}, {in.last}, {QStringLiteral("bench")}, QString());
    RawCells cells;
    for (int r = 0; r < content.rowCount(); ++r) {
        const ReportRow row = content.row(r);
        QList<QByteArray> work{row.Time.toUtf8()};
        for (const QString &text : content.numbers(row.Values))
            work << text.toUtf8();
        cells.work << work;
        QList<QByteArray> horizontal;
        for (const QString &text : content.horizontalLine(0, row))
            horizontal << text.toUtf8();
        cells.horizontal << horizontal;
    }
    return cells;
}

bool runRaw(const RawCells &cells, const QString &path)
{
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter flushes each row as it goes, which requires cells to
    // be written row by row in order, as the loops here do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    lxw_format *base = workbook_add_format(book);
    format_set_font_name(base, "宋体");
    format_set_font_size(base, 12);
    format_set_border(base, LXW_BORDER_THIN);
    lxw_format *stripe = workbook_add_format(book);
    format_set_font_name(stripe, "宋体");
    format_set_font_size(stripe, 12);
    format_set_border(stripe, LXW_BORDER_THIN);
    format_set_pattern(stripe, LXW_PATTERN_SOLID);
    format_set_bg_color(stripe, 0xCDCDC1);
    bool ok = true;
    const auto sheet = [&](const char *name, const QList<QList<QByteArray>> &lines) {
        lxw_worksheet *ws = workbook_add_worksheet(book, name);
        // A missing worksheet or a failed write clears ok, which stops both loops and turns the
        // second sheet into a no-op.
        ok = ok && ws;
        for (int r = 0; ok && r < lines.size(); ++r) {
            // Lines start at row index 3. The stripe falls where (row + 1) % 5 == 4, that is on
            // indexes 3, 8 and 13: the first line and every fifth after it.
            const lxw_row_t row = lxw_row_t(r + 3);
            lxw_format *format = (row + 1) % 5 == 4 ? stripe : base;
            for (int c = 0; ok && c < lines.at(r).size(); ++c)
                ok = worksheet_write_string(ws, row, lxw_col_t(c), lines.at(r).at(c).constData(), format) == LXW_NO_ERROR;
        }
    };
    sheet("work", cells.work);
    sheet("horizontal", cells.horizontal);
    // workbook_close is called first so the workbook is closed and freed even when a write failed.
    return workbook_close(book) == LXW_NO_ERROR && ok;
}

// One case in this process: prints "inputs peak seconds bytes ok".
int runCase(const QString &kind, int rows, const QString &folder)
{
    // Raw cells are built only for the raw case and before VmRSS is read, so its inputs figure
    // includes them.
    const Inputs in = makeInputs(rows);
    RawCells cells;
    if (kind == QLatin1String("raw"))
        cells = rawCells(in);
    const double inputs = statusMiB("VmRSS:");
    const QString path = QDir(folder).filePath(kind + (kind == QLatin1String("pdf") ? ".pdf" : ".xls"));
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    if (kind == QLatin1String("xlsx"))
        ok = runExcel(in, path);
    else if (kind == QLatin1String("pdf"))
        ok = runPdf(in, path);
    else
        ok = runRaw(cells, path);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The five space-separated fields are parsed by main in this order. The file is removed once
    // its size has been read.
    QTextStream(stdout) << inputs << ' ' << statusMiB("VmHWM:") << ' ' << seconds << ' ' << QFileInfo(path).size()
                        << ' ' << (ok ? 1 : 0) << '\n';
    QFile::remove(path);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode needs exactly four arguments: --case, the kind, the row count and the folder.
    if (args.size() == 5 && args.at(1) == QLatin1String("--case"))
        return runCase(args.at(2), args.at(3).toInt(), args.at(4));

    // Only sizes up to the argument run: 200000 keeps 10000 and 100000. Below 10000 nothing runs
    // and the ratio prints 0.00.
    const int largest = args.size() > 1 ? args.at(1).toInt() : 1000000;
    QList<int> sizes;
    for (int rows : {10000, 100000, 1000000}) {
        if (rows <= largest)
            sizes << rows;
    }
    QTemporaryDir folder;
    QTextStream out(stdout);
    out << "rows      case  export s   inputs MiB  peak MiB  own MiB  file MiB\n";
    double excelAtLargest = 0;
    double rawAtLargest = 0;
    for (int rows : sizes) {
        for (const char *kind : {"xlsx", "raw", "pdf"}) {
            // Each case runs in a fresh process, so its VmHWM reflects that case alone.
            QProcess child;
            child.start(app.applicationFilePath(),
                        {QStringLiteral("--case"), QLatin1String(kind), QString::number(rows), folder.path()});
            child.waitForFinished(-1);
            const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
            // A case counts as failed on a nonzero exit, which runCase returns when the export
            // failed, or on fewer than five fields.
            if (child.exitCode() != 0 || f.size() < 5) {
                out << rows << "  " << kind << "  failed\n";
                out.flush();
                continue;
            }
            const double inputs = f.at(0).toDouble();
            const double peak = f.at(1).toDouble();
            const double seconds = f.at(2).toDouble();
            // The own MiB column is peak minus inputs, and the file bytes are shown in MiB.
            out << QString::asprintf("%-9d %-5s %8.2f %12.1f %9.1f %8.1f %9.1f\n", rows, kind, seconds, inputs, peak,
                                     peak - inputs, f.at(3).toDouble() / (1024.0 * 1024.0));
            out.flush();
            // The ratio uses the largest size actually run, which is 1M only with the default
            // argument.
            if (rows == sizes.last() && qstrcmp(kind, "xlsx") == 0)
                excelAtLargest = seconds;
            if (rows == sizes.last() && qstrcmp(kind, "raw") == 0)
                rawAtLargest = seconds;
        }
    }
    // The ratio prints 0 when no raw time was recorded.
    out << "ratio: " << QString::number(rawAtLargest > 0 ? excelAtLargest / rawAtLargest : 0, 'f', 2) << '\n';
    return 0;
}
