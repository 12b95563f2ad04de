#pragma once
// QCustomPlotL: the program's time-series chart on QCustomPlot. A date-time bottom axis, one
// graph per channel with a pseudo-random colour, a right value axis for a second unit, live
// samples appended with a sliding window of points per graph, whole series loaded at once, a
// choice of which axes rescale by themselves, a hover tooltip naming the sample under the cursor
// and a zoom to a rectangle drawn with the right mouse button. GUI thread only.
//
// The axes are rescaled one by one (bottom, left, then right), never through rescaleAxes(): that
// visits the axes in hash order, and the left axis's range signal would overwrite the right
// axis's own range afterwards. A value axis fits the curves shown on it, with a margin, so that
// the lowest and highest curves stand clear of the axis lines. A value axis without a shown curve
// shows no scale: the right axis takes the left one's range when that moves, and would put the
// first unit's numbers under the second unit's label. A chart that is not visible (its
// tab hidden) neither rescales nor replots; it does both once when it is shown again.

#include <qcustomplot.h>

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QStringList>

class QRubberBand;

class QCustomPlotL : public QCustomPlot
{
    Q_OBJECT
public:
    // A live graph keeps at most this many points; the oldest goes first.
    static constexpr int MaxPoints = 10001;
    // A fitted value axis reaches this part of the shown curves' span beyond them on either side;
    // curves without a span (one flat value) get FlatMargin on either side.
    static constexpr double ValueMargin = 0.05;
    static constexpr double FlatMargin = 1.0;

    QCustomPlotL();

    // One graph per name. axisLabels: the left axis's label and, when there are two, the right
    // axis's; flags: one per name (true = left axis) or none (all left). False and nothing
    // changed when the lists do not fit.
    bool SetGraph(const QStringList &names, const QStringList &axisLabels, const QList<bool> &flags,
                  bool legend);
    // One point per graph; false and nothing changed unless there is exactly one value per graph.
    bool AddData(const QDateTime &time, const QList<double> &values);
    // Replaces one graph's points by a whole series (times and values of equal length).
    bool AddGraphData(int graph, const QList<QDateTime> &times, const QList<double> &values);
    bool GetColor(int graph, QColor &colour) const;
    void SetPrecision(int decimals);
    void SetRange(const QDateTime &begin, const QDateTime &end);
    // Which axes AddData rescales; with neither the hover tooltip is on.
    void SetRefresh(bool timeAxis, bool valueAxes);
    // Shows or hides one graph; the change shows at the next redraw.
    bool SetVisible(int graph, bool visible);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static double keyOf(const QDateTime &time);
    void placeLegend();
    void rescale(bool timeAxis, bool valueAxes);
    // Rescales and replots now when the chart is visible, else when it is next shown.
    void refresh(bool timeAxis, bool valueAxes);
    // Before each redraw: ticks and numbers on the value axes that have a shown curve only.
    void showScales();
    void showToolTip(const QPoint &position);

    QPoint BandOrigin;
    QRubberBand *Band;
    int Precision = 2;
    bool ToolTipOn = false;
    bool TimeRefresh = true;
    bool ValueRefresh = true;
    QList<bool> AxisFlags;
    QList<QColor> Colours;
    int Dropped = 0; // oldest points dropped since the live graphs were last compacted
    // What a hidden chart still owes the screen.
    bool PendingReplot = false;
    bool PendingTimeRescale = false;
    bool PendingValueRescale = false;
};
