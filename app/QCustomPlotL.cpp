#include "QCustomPlotL.h"

#include "Clock.h"

#include <QApplication>
#include <QRubberBand>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int LegendWrap = 10;
// A rubber band this small or smaller in either direction is a slip of the hand, not a zoom.
constexpr int MinZoomPixels = 5;
// The tooltip names a point whose value lies this close to the cursor, in pixels.
constexpr double HoverPixels = 3.0;

// Points dropped from the front of a live graph are kept as spare room until this many have
// gathered, then the window is moved back to the front of its storage in one go.
constexpr int CompactEvery = 1000;

// A live graph's points: room for the window and the spare points is reserved once, so the
// storage neither grows on appends (doubling) nor gathers dropped points without bound.
class WindowPoints : public QCPGraphDataContainer
{
public:
    WindowPoints()
    {
        setAutoSqueeze(false);
        mData.reserve(QCustomPlotL::MaxPoints + CompactEvery);
    }
};

QCPRange withMargin(const QCPRange &span)
{
    const double margin =
        span.size() > 0 ? span.size() * QCustomPlotL::ValueMargin : QCustomPlotL::FlatMargin;
    return QCPRange(span.lower - margin, span.upper + margin);
}

// Fits a value axis to the shown graphs on it; with none that has a point the range stays.
void fitValues(QCPAxis *axis)
{
    QCPRange span;
    bool found = false;
    for (const QCPAbstractPlottable *plottable : axis->plottables()) {
        bool has = false;
        const QCPRange values = plottable->visible() ? plottable->getValueRange(has) : QCPRange();
        if (!has)
            continue;
        span = found ? span.expanded(values) : values;
        found = true;
    }
    if (found)
        axis->setRange(withMargin(span));
}

void configureLegend(QCPLegend *legend)
{
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(LegendWrap);
    legend->setBorderPen(Qt::NoPen);
}

} // namespace

QCustomPlotL::QCustomPlotL()
    : QCustomPlot(nullptr)
    , Band(new QRubberBand(QRubberBand::Rectangle, this))
{
    Band->hide();
    // Curves of one-pixel pens drawn without antialiasing: with hundreds of curves the replot
    // takes about a third less time, and a thin line shows the same shape.
    setNotAntialiasedElements(QCP::aePlottables);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
    // The right axis shows the second unit; panning and zooming move the left one.
    connect(yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), yAxis2,
            qOverload<const QCPRange &>(&QCPAxis::setRange));
    connect(this, &QCustomPlot::beforeReplot, this, &QCustomPlotL::showScales);

    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("MM-dd\nHH:mm:ss"));
    xAxis->setTicker(ticker);
    xAxis->setLabel(QStringLiteral("Time"));
    xAxis->setTickLabelFont(QFont(QApplication::font().family(), 8));
    const double now = keyOf(Clock::instance().now());
    xAxis->setRange(now, now + 3600);
    xAxis->setSubTicks(false);
    xAxis->setTickLabelPadding(8);
    yAxis->setLabel(QStringLiteral("X"));
    configureLegend(legend);
    legend->setVisible(false);
    replot();
}

double QCustomPlotL::keyOf(const QDateTime &time)
{
    // Whole seconds: samples within one second share a key.
    return double(time.toSecsSinceEpoch());
}

bool QCustomPlotL::SetGraph(const QStringList &names, const QStringList &axisLabels, const QList<bool> &flags,
                            bool legendOn)
{
    if (names.isEmpty() || axisLabels.isEmpty() || axisLabels.size() > 2 ||
        (!flags.isEmpty() && flags.size() != names.size()))
        return false;
    clearGraphs();
    Dropped = 0;
    Colours.clear();
    AxisFlags.clear();
    for (int i = 0; i < names.size(); ++i) {
        // Never seeded: the same channels get the same colours each time the program starts.
        const int lightness = std::rand() % 200;
        const int saturation = std::rand() % 256;
        const int hue = std::rand() % 360;
        Colours.append(QColor::fromHsl(hue, saturation, lightness, 255));
        AxisFlags.append(flags.isEmpty() || flags.at(i));
    }
    yAxis->setLabel(axisLabels.first());
    yAxis2->setVisible(axisLabels.size() == 2);
    yAxis2->setLabel(axisLabels.size() == 2 ? axisLabels.at(1) : QString());
    for (int i = 0; i < names.size(); ++i) {
        QCPGraph *graph = addGraph(xAxis, AxisFlags.at(i) ? yAxis : yAxis2);
        graph->setData(QSharedPointer<QCPGraphDataContainer>(new WindowPoints));
        graph->setName(names.at(i));
        graph->setLineStyle(QCPGraph::lsLine);
        graph->setPen(QPen(Colours.at(i), 1, Qt::SolidLine));
    }
    if (legendOn)
        placeLegend();
    refresh(false, false);
    return true;
}

void QCustomPlotL::placeLegend()
{
    configureLegend(legend);
    legend->setVisible(true);
    // Below the plot, once: a second call finds it there already.
    if (legend->layout() != plotLayout()) {
        if (legend->layout())
            legend->layout()->take(legend);
        plotLayout()->addElement(1, 0, legend);
        plotLayout()->setRowStretchFactor(1, 0.1);
    }
}

bool QCustomPlotL::AddData(const QDateTime &time, const QList<double> &values)
{
    if (values.size() != graphCount())
        return false;
    const double key = keyOf(time);
    const bool full = graphCount() > 0 && graph(0)->data()->size() >= MaxPoints;
    const bool compact = full && ++Dropped >= CompactEvery;
    for (int i = 0; i < graphCount(); ++i) {
        QSharedPointer<QCPGraphDataContainer> points = graph(i)->data();
        // Exactly one oldest point: removing by key takes the first of equal keys, where
        // removing everything before a key would take none or several.
        if (points->size() >= MaxPoints)
            points->remove(points->constBegin()->key);
        if (compact)
            points->squeeze(true, false);
        points->add(QCPGraphData(key, values.at(i)));
    }
    if (compact)
        Dropped = 0;
    refresh(TimeRefresh, ValueRefresh);
    return true;
}

bool QCustomPlotL::AddGraphData(int index, const QList<QDateTime> &times, const QList<double> &values)
{
    if (index < 0 || index >= graphCount())
        return false;
    ToolTipOn = true;
    QVector<QCPGraphData> points;
    points.reserve(times.size());
    for (int k = 0; k < times.size() && k < values.size(); ++k)
        points.append(QCPGraphData(keyOf(times.at(k)), values.at(k)));
    graph(index)->data()->set(points, false);
    refresh(true, true);
    return true;
}

bool QCustomPlotL::GetColor(int index, QColor &colour) const
{
    if (index < 0 || index >= Colours.size())
        return false;
    colour = Colours.at(index);
    return true;
}

void QCustomPlotL::SetPrecision(int decimals)
{
    Precision = decimals;
}

void QCustomPlotL::SetRange(const QDateTime &begin, const QDateTime &end)
{
    xAxis->setRange(keyOf(begin), keyOf(end));
    replot();
}

void QCustomPlotL::SetRefresh(bool timeAxis, bool valueAxes)
{
    TimeRefresh = timeAxis;
    ValueRefresh = valueAxes;
    ToolTipOn = !timeAxis && !valueAxes;
}

bool QCustomPlotL::SetVisible(int index, bool visible)
{
    if (index < 0 || index >= graphCount())
        return false;
    graph(index)->setVisible(visible);
    return true;
}

void QCustomPlotL::rescale(bool timeAxis, bool valueAxes)
{
    // The curves share their sample times: hidden graphs count for the time axis.
    if (timeAxis) {
        xAxis->rescale(false);
        if (xAxis2->visible())
            xAxis2->rescale(false);
    }
    if (valueAxes) {
        // The left axis first: its range signal hands the right axis the left range, which the
        // right axis's own fit then replaces.
        fitValues(yAxis);
        if (yAxis2->visible())
            fitValues(yAxis2);
    }
}

void QCustomPlotL::showScales()
{
    for (QCPAxis *axis : {yAxis, yAxis2}) {
        const QList<QCPAbstractPlottable *> curves = axis->plottables();
        const bool shown = std::any_of(curves.cbegin(), curves.cend(),
                                       [](const QCPAbstractPlottable *curve) { return curve->visible(); });
        axis->setTicks(shown);
        axis->setTickLabels(shown);
    }
}

void QCustomPlotL::refresh(bool timeAxis, bool valueAxes)
{
    if (!isVisible()) {
        PendingReplot = true;
        PendingTimeRescale |= timeAxis;
        PendingValueRescale |= valueAxes;
        return;
    }
    rescale(timeAxis, valueAxes);
    replot(rpRefreshHint);
}

void QCustomPlotL::showEvent(QShowEvent *event)
{
    QCustomPlot::showEvent(event);
    if (!PendingReplot)
        return;
    const bool timeAxis = PendingTimeRescale;
    const bool valueAxes = PendingValueRescale;
    PendingReplot = PendingTimeRescale = PendingValueRescale = false;
    refresh(timeAxis, valueAxes);
}

void QCustomPlotL::mouseMoveEvent(QMouseEvent *event)
{
    if (Band->isVisible())
        Band->setGeometry(QRect(BandOrigin, event->pos()).normalized());
    else if (ToolTipOn)
        showToolTip(event->pos());
    QCustomPlot::mouseMoveEvent(event);
}

void QCustomPlotL::showToolTip(const QPoint &position)
{
    const double x = xAxis->pixelToCoord(position.x());
    for (int i = 0; i < graphCount(); ++i) {
        QSharedPointer<QCPGraphDataContainer> points = graph(i)->data();
        // Long series would make every mouse move slow: the search ends at the first of them.
        if (points->size() > MaxPoints - 1)
            break;
        if (points->isEmpty())
            continue;
        // The last point whose key is smaller than x, else the first point.
        QCPGraphDataContainer::const_iterator point = points->findBegin(x, false);
        if (point != points->constBegin())
            --point;
        const QCPAxis *valueAxis = AxisFlags.value(i, true) ? yAxis : yAxis2;
        if (qAbs(valueAxis->coordToPixel(point->value) - position.y()) >= HoverPixels)
            continue;
        const QString name =
            graph(i)->name().isEmpty() ? QStringLiteral("Graph %1").arg(i + 1) : graph(i)->name();
        const QString time =
            QDateTime::fromSecsSinceEpoch(qint64(point->key)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QToolTip::showText(mapToGlobal(position),
                           name + QStringLiteral("\nTime:") + time + QStringLiteral("\nData:") +
                               QString::number(point->value, 'f', Precision),
                           this);
        return;
    }
    QToolTip::hideText();
}

void QCustomPlotL::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        BandOrigin = event->pos();
        Band->setGeometry(QRect(BandOrigin, QSize()));
        Band->show();
    }
    QCustomPlot::mousePressEvent(event);
}

void QCustomPlotL::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QRect band = Band->geometry();
        if (band.width() > MinZoomPixels && band.height() > MinZoomPixels) {
            xAxis->setRange(xAxis->pixelToCoord(band.left()), xAxis->pixelToCoord(band.right()));
            yAxis->setRange(yAxis->pixelToCoord(band.top()), yAxis->pixelToCoord(band.bottom()));
            Band->hide();
            replot();
        }
    }
    Band->hide();
    QCustomPlot::mouseReleaseEvent(event);
}

void QCustomPlotL::mouseDoubleClickEvent(QMouseEvent *)
{
    rescale(true, true);
    replot();
}
