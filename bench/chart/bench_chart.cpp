// The live chart and the run's pages at steady state, offscreen.
//
// 1. QCustomPlotL (1000 x 500) with 1, 32 and 204 graphs of 10001 points, shown and hidden:
//    per tick the whole AddData (append, rescale, replot) and the library's own replot time,
//    median and 99th percentile in ms.
// 2. One ParametersChart and one ParametersStatistics fed directly to their 36000-row cap with 8,
//    68 and 204 channels: the growth of the process's resident memory for each page, the bytes
//    per value held (the chart page holds 36000 rows and 10001 chart points per channel), and
//    the cost of one tick at the cap, shown and hidden.
// Each measurement runs in a child process of its own, so one page's memory does not hide in
// another's. The last line is "ratio: X", X = the chart page's bytes per value at the cap with
// 204 channels divided by 8 (a raw double).
#include "ChannelLabel.h"
#include "ParametersChart.h"
#include "ParametersStatistics.h"
#include "QCustomPlotL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unistd.h>

namespace {

constexpr int Rows = 36000;
constexpr int TimedTicks = 200;
const QDateTime Start(QDate(2026, 3, 1), QTime(0, 0, 0));

QTextStream out(stdout);

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

struct Spread
{
    double p50 = 0;
    double p99 = 0;
};

Spread spread(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.at(std::min(int(ms.size()) - 1, int(std::ceil(ms.size() * 0.99)) - 1))};
}

// A value per channel that moves a little from sample to sample, as temperatures do.
QList<double> sample(int k, int channels)
{
    QList<double> values;
    values.reserve(channels);
    for (int i = 0; i < channels; ++i)
        values.append(20.0 + i * 0.1 + std::sin((k + i * 7) * 0.01) * 3.0);
    return values;
}

// Ticks of an already full widget, timed one by one.
QList<double> timeTicks(int first, const std::function<void(int)> &tick)
{
    QList<double> ms;
    for (int k = first; k < first + TimedTicks; ++k) {
        QElapsedTimer timer;
        timer.start();
        tick(k);
        ms.append(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return ms;
}

void widget(int graphs, bool shown)
{
    QCustomPlotL chart;
    chart.resize(1000, 500);
    QStringList names;
    for (int i = 0; i < graphs; ++i)
        names.append(QStringLiteral("1-%1").arg(i + 1));
    chart.SetGraph(names, {QStringLiteral("℃")}, {}, false);
    // Filled hidden: nothing is drawn until the chart is shown.
    for (int k = 0; k < QCustomPlotL::MaxPoints; ++k)
        chart.AddData(Start.addSecs(k), sample(k, graphs));
    if (shown) {
        chart.show();
        QCoreApplication::processEvents();
    }
    QList<double> replots;
    const QList<double> ticks = timeTicks(QCustomPlotL::MaxPoints, [&](int k) {
        chart.AddData(Start.addSecs(k), sample(k, graphs));
        if (shown)
            replots.append(chart.replotTime());
    });
    const Spread tick = spread(ticks);
    out << QStringLiteral("chart widget, %1 graphs x %2 points, %3: AddData p50 %4 ms p99 %5 ms")
               .arg(graphs)
               .arg(chart.graph(0)->dataCount())
               .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"))
               .arg(tick.p50, 0, 'f', 2)
               .arg(tick.p99, 0, 'f', 2);
    if (shown) {
        const Spread replot = spread(replots);
        out << QStringLiteral(", of it replot p50 %1 ms p99 %2 ms, append and rescale p50 %3 ms")
                   .arg(replot.p50, 0, 'f', 2)
                   .arg(replot.p99, 0, 'f', 2)
                   .arg(tick.p50 - replot.p50, 0, 'f', 2);
    }
    out << '\n';
}

template<class Page> void page(const QString &kind, int channels, const std::function<void(Page &)> &setUp)
{
    // The first page of a kind loads fonts, styles and images; that is no page's own memory.
    {
        Page warmUp;
        setUp(warmUp);
        warmUp.AddData(Start, sample(0, channels));
        warmUp.show();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const qint64 before = residentBytes();
    Page shownPage;
    shownPage.resize(1200, 800);
    setUp(shownPage);
    for (int k = 0; k < Rows; ++k)
        shownPage.AddData(Start.addSecs(k), sample(k, channels));
    const qint64 grown = residentBytes() - before;
    const double perValue = double(grown) / (double(Rows) * channels);
    const Spread hidden =
        spread(timeTicks(Rows, [&](int k) { shownPage.AddData(Start.addSecs(k), sample(k, channels)); }));
    shownPage.show();
    QCoreApplication::processEvents();
    const Spread shown = spread(timeTicks(
        Rows + TimedTicks, [&](int k) { shownPage.AddData(Start.addSecs(k), sample(k, channels)); }));
    out << QStringLiteral(
               "%1 page, %2 channels at %3 rows: RSS +%4 MB, %5 B per value; tick hidden p50 %6 ms p99 "
               "%7 ms, shown p50 %8 ms p99 %9 ms\n")
               .arg(kind)
               .arg(channels)
               .arg(Rows)
               .arg(grown / 1e6, 0, 'f', 1)
               .arg(perValue, 0, 'f', 2)
               .arg(hidden.p50, 0, 'f', 2)
               .arg(hidden.p99, 0, 'f', 2)
               .arg(shown.p50, 0, 'f', 2)
               .arg(shown.p99, 0, 'f', 2);
    if (kind == QLatin1String("chart") && channels == 204)
        out << QStringLiteral("ratio: %1\n").arg(perValue / sizeof(double), 0, 'f', 2);
}

// The labels and units of a run's channels: 68 to a logger, two units, as a temperature and
// humidity logger gives them.
void channelsOf(int channels, QStringList &labels, QStringList &units)
{
    for (int i = 0; i < channels; ++i) {
        labels.append(ChannelLabel::of(i / 68, QString::number(i % 68 + 1)));
        units.append(i % 4 == 3 ? QStringLiteral("%RH") : QStringLiteral("℃"));
    }
}

void chartPage(int channels)
{
    QStringList labels;
    QStringList units;
    channelsOf(channels, labels, units);
    page<ParametersChart>(QStringLiteral("chart"), channels,
                          [&](ParametersChart &p) { p.SetData(2, labels, units); });
}

void statisticsPage(int channels)
{
    QStringList labels;
    QStringList units;
    channelsOf(channels, labels, units);
    page<ParametersStatistics>(QStringLiteral("statistics"), channels,
                               [&](ParametersStatistics &p) { p.SetData(2, labels, units); });
}

// Runs one measurement in a child and passes its lines on; the ratio line is kept for the end.
QString child(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    QString ratio;
    for (const QString &line :
         QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("ratio:")))
            ratio = line;
        else
            out << line << '\n';
    }
    out.flush();
    return ratio;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 3) {
        const int count = arguments.at(1).toInt();
        if (arguments.at(0) == QLatin1String("widget"))
            widget(count, arguments.at(2) == QLatin1String("shown"));
        else if (arguments.at(0) == QLatin1String("chart"))
            chartPage(count);
        else
            statisticsPage(count);
        return 0;
    }
    QString ratio;
    for (const char *graphs : {"1", "32", "204"}) {
        for (const char *shown : {"shown", "hidden"})
            child({QStringLiteral("widget"), graphs, shown});
    }
    for (const char *channels : {"8", "68", "204"}) {
        const QString line = child({QStringLiteral("chart"), channels, QStringLiteral("-")});
        ratio = line.isEmpty() ? ratio : line;
        child({QStringLiteral("statistics"), channels, QStringLiteral("-")});
    }
    out << ratio << '\n';
    return 0;
}
