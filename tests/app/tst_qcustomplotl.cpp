// The chart widget, one table of cases on a shown 1000 x 500 chart: refused input changes nothing,
// the 10001-point window, graph set-up and legend, which axes rescale, the hover tooltip, the
// rubber-band zoom, the double click, the value axes fitted to the shown curves with a margin, the
// right axis's own range, the scale of an axis without a shown curve and the hidden chart's
// replots.
// Mouse events go through QApplication::sendEvent with explicit buttons.
#include "QCustomPlotL.h"
#include "TestMain.h"

#include <QRubberBand>
#include <QSignalSpy>
#include <QToolTip>

#include <functional>

using Scenario = std::function<void(QCustomPlotL &)>;
Q_DECLARE_METATYPE(Scenario)

namespace {

const QDateTime Start(QDate(2026, 3, 1), QTime(10, 0, 0));

void mouse(QCustomPlotL &chart, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, chart.mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

void hover(QCustomPlotL &chart, QPoint pos)
{
    mouse(chart, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

// The widget position of a point on graph i's axes.
QPoint pixelOf(QCustomPlotL &chart, int graph, double key, double value)
{
    return QPoint(int(chart.xAxis->coordToPixel(key)),
                  int(chart.graph(graph)->valueAxis()->coordToPixel(value)));
}

double keyOf(const QDateTime &time)
{
    return double(time.toSecsSinceEpoch());
}

// Two graphs on the left axis with a few samples.
void twoGraphs(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"1-1", "1-2"}, {"℃"}, {}, false));
    for (int k = 0; k < 3; ++k)
        QVERIFY(chart.AddData(Start.addSecs(k), {10.0 + k, 20.0 + k}));
}

bool rangeHolds(const QCPRange &range, double lower, double upper)
{
    return qAbs(range.lower - lower) < 1e-9 && qAbs(range.upper - upper) < 1e-9;
}

// A value axis fitted to curves from lowest to highest: the margin beyond them on either side.
bool fittedTo(const QCPRange &range, double lowest, double highest)
{
    const double margin =
        highest > lowest ? (highest - lowest) * QCustomPlotL::ValueMargin : QCustomPlotL::FlatMargin;
    return rangeHolds(range, lowest - margin, highest + margin);
}

void wrongValueCount(QCustomPlotL &chart)
{
    twoGraphs(chart);
    QSignalSpy replots(&chart, &QCustomPlot::afterReplot);
    const QCPRange before = chart.yAxis->range();
    QVERIFY(!chart.AddData(Start.addSecs(9), {1.0}));
    QVERIFY(!chart.AddData(Start.addSecs(9), {1.0, 2.0, 3.0}));
    QCOMPARE(chart.graph(0)->dataCount(), 3);
    QCOMPARE(chart.graph(1)->dataCount(), 3);
    QCOMPARE(replots.count(), 0);
    QCOMPARE(chart.yAxis->range(), before);
}

void windowOf10001(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"1-1"}, {"℃"}, {}, false));
    QCPGraphDataContainer &points = *chart.graph(0)->data();
    // Fifteen samples in the first second share one key.
    for (int k = 0; k < 15; ++k)
        QVERIFY(chart.AddData(Start.addMSecs(k * 60), {double(k)}));
    for (int k = 1; points.size() < QCustomPlotL::MaxPoints; ++k)
        QVERIFY(chart.AddData(Start.addSecs(k), {100.0 + k}));
    for (int k = 1; k <= 15; ++k) {
        QVERIFY(chart.AddData(Start.addSecs(20000 + k), {1.0}));
        QCOMPARE(points.size(), QCustomPlotL::MaxPoints);
        // One oldest point a sample: the equal keys go one by one, in the order they came.
        const bool oldestLeft = k < 15;
        QCOMPARE(points.constBegin()->key == keyOf(Start), oldestLeft);
        if (oldestLeft)
            QCOMPARE(points.constBegin()->value, double(k));
    }
    // Across the moves of the window in its storage the points stay the newest, in order.
    chart.hide();
    for (int k = 16; k <= 2500; ++k)
        QVERIFY(chart.AddData(Start.addSecs(20000 + k), {double(k)}));
    QCOMPARE(points.size(), QCustomPlotL::MaxPoints);
    QCOMPARE((points.constEnd() - 1)->value, 2500.0);
    // 2500 points of the second series, so 7501 of the first, whose keys ran from 1 to 9986.
    QCOMPARE(points.constBegin()->key, keyOf(Start) + 9986 - 7501 + 1);
    QVERIFY(std::is_sorted(points.constBegin(), points.constEnd(),
                           [](const QCPGraphData &a, const QCPGraphData &b) { return a.key < b.key; }));
}

void refusedGraphsKeepTheOldOnes(QCustomPlotL &chart)
{
    twoGraphs(chart);
    QVERIFY(!chart.SetGraph({"a", "b"}, {"℃", "%RH", "V"}, {}, false));
    QVERIFY(!chart.SetGraph({}, {"℃"}, {}, false));
    QVERIFY(!chart.SetGraph({"a", "b", "c", "d"}, {"℃", "%RH"}, {true, false, true}, false));
    QVERIFY(!chart.SetGraph({"a"}, {}, {}, false));
    QCOMPARE(chart.graphCount(), 2);
    QCOMPARE(chart.graph(1)->name(), QStringLiteral("1-2"));
    QCOMPARE(chart.graph(1)->dataCount(), 3);
}

void oneLabelHidesTheRightAxis(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"a", "b"}, {"℃", "%RH"}, {true, false}, false));
    QVERIFY(chart.yAxis2->visible());
    QCOMPARE(chart.yAxis2->label(), QStringLiteral("%RH"));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis2);
    QVERIFY(chart.SetGraph({"a", "b"}, {"℉"}, {true, true}, false));
    QVERIFY(!chart.yAxis2->visible());
    QCOMPARE(chart.yAxis->label(), QStringLiteral("℉"));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis);
}

void secondSetGraphKeepsOneLegend(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"a", "b", "c"}, {"℃"}, {}, true));
    QVERIFY(chart.SetGraph({"a", "b"}, {"℃"}, {}, true));
    QCOMPARE(chart.plotLayout()->elementCount(), 2);
    QCOMPARE(chart.plotLayout()->element(1, 0), static_cast<QCPLayoutElement *>(chart.legend));
    QVERIFY(chart.legend->visible());
    QCOMPARE(chart.legend->itemCount(), 2);
    QCOMPARE(chart.legend->fillOrder(), QCPLayoutGrid::foColumnsFirst);
    QCOMPARE(chart.legend->wrap(), 10);
}

void timeAxisOnlyKeepsAZoomedValueRange(QCustomPlotL &chart)
{
    twoGraphs(chart);
    chart.SetRefresh(true, false);
    chart.yAxis->setRange(5, 6);
    QVERIFY(chart.AddData(Start.addSecs(100), {50.0, 60.0}));
    QVERIFY(rangeHolds(chart.yAxis->range(), 5, 6));
    QVERIFY(rangeHolds(chart.xAxis->range(), keyOf(Start), keyOf(Start) + 100));
    // Value axes only: the time range stays where it was put.
    chart.SetRefresh(false, true);
    chart.xAxis->setRange(0, 1);
    QVERIFY(chart.AddData(Start.addSecs(101), {50.0, 70.0}));
    QVERIFY(rangeHolds(chart.xAxis->range(), 0, 1));
    QVERIFY(fittedTo(chart.yAxis->range(), 10, 70));
}

void tooltipOnlyWithBothFlagsOff(QCustomPlotL &chart)
{
    twoGraphs(chart);
    chart.SetRefresh(true, false);
    hover(chart, pixelOf(chart, 0, keyOf(Start) + 1.5, 11.0));
    QTest::qWait(50);
    QVERIFY(QToolTip::text().isEmpty());
    chart.SetRefresh(false, false);
    hover(chart, pixelOf(chart, 0, keyOf(Start) + 1.5, 11.0));
    QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("1-1\n")));
    // New samples are still drawn with the tooltip on.
    chart.SetRefresh(false, false);
    const QCPRange before = chart.xAxis->range();
    QVERIFY(chart.AddData(Start.addSecs(500), {1.0, 2.0}));
    QCOMPARE(chart.graph(0)->dataCount(), 4);
    QCOMPARE(chart.xAxis->range(), before);
}

void tooltipText(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"1-1", ""}, {"℃"}, {}, false));
    chart.SetPrecision(3);
    chart.SetRefresh(false, false);
    // Three samples in one second: the last appended one is the point before the cursor.
    QVERIFY(chart.AddData(Start.addMSecs(100), {9.0, 2.0}));
    QVERIFY(chart.AddData(Start.addMSecs(400), {9.0, 3.0}));
    QVERIFY(chart.AddData(Start.addMSecs(700), {9.0, 5.0}));
    QVERIFY(chart.AddData(Start.addSecs(1), {9.0, 8.0}));
    chart.xAxis->setRange(keyOf(Start) - 1, keyOf(Start) + 2);
    chart.yAxis->setRange(0, 10);
    chart.replot();
    hover(chart, pixelOf(chart, 1, keyOf(Start) + 0.5, 5.0));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Graph 2\nTime:%1\nData:5.000")
                                       .arg(Start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    hover(chart, pixelOf(chart, 1, keyOf(Start) + 0.5, 2.0));
    QTRY_VERIFY(QToolTip::text().isEmpty());
    // Before the first key the first point answers.
    hover(chart, pixelOf(chart, 0, keyOf(Start) - 0.5, 9.0));
    QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("1-1\n")));
}

void rubberBand(QCustomPlotL &chart)
{
    twoGraphs(chart);
    QRubberBand *band = chart.findChild<QRubberBand *>();
    QVERIFY(band);
    const QCPRange x = chart.xAxis->range();
    const QCPRange y = chart.yAxis->range();
    mouse(chart, QEvent::MouseButtonPress, {300, 100}, Qt::RightButton, Qt::RightButton);
    QVERIFY(band->isVisible());
    mouse(chart, QEvent::MouseMove, {304, 200}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(band->geometry(), QRect(QPoint(300, 100), QPoint(304, 200)));
    mouse(chart, QEvent::MouseButtonRelease, {304, 200}, Qt::RightButton, Qt::NoButton);
    QVERIFY(!band->isVisible());
    QCOMPARE(chart.xAxis->range(), x);
    QCOMPARE(chart.yAxis->range(), y);
    // A left release hides a shown band without zooming.
    mouse(chart, QEvent::MouseButtonPress, {300, 100}, Qt::RightButton, Qt::RightButton);
    mouse(chart, QEvent::MouseMove, {500, 300}, Qt::NoButton, Qt::RightButton);
    mouse(chart, QEvent::MouseButtonRelease, {500, 300}, Qt::LeftButton, Qt::RightButton);
    QVERIFY(!band->isVisible());
    QCOMPARE(chart.xAxis->range(), x);
    // A band drawn from bottom right to top left zooms to it.
    const QCPRange zoomedX(chart.xAxis->pixelToCoord(300), chart.xAxis->pixelToCoord(500));
    const QCPRange zoomedY(chart.yAxis->pixelToCoord(300), chart.yAxis->pixelToCoord(100));
    mouse(chart, QEvent::MouseButtonPress, {500, 300}, Qt::RightButton, Qt::RightButton);
    mouse(chart, QEvent::MouseMove, {300, 100}, Qt::NoButton, Qt::RightButton);
    mouse(chart, QEvent::MouseButtonRelease, {300, 100}, Qt::RightButton, Qt::NoButton);
    QVERIFY(!band->isVisible());
    QVERIFY(rangeHolds(chart.xAxis->range(), zoomedX.lower, zoomedX.upper));
    QVERIFY(rangeHolds(chart.yAxis->range(), zoomedY.lower, zoomedY.upper));
}

// The hidden graph (20 to 22) keeps its times on the time axis but sets no value range.
void doubleClickFitsShownGraphs(QCustomPlotL &chart)
{
    twoGraphs(chart);
    QVERIFY(chart.SetVisible(1, false));
    QVERIFY(!chart.SetVisible(2, false));
    chart.SetRefresh(false, false);
    chart.xAxis->setRange(0, 1);
    chart.yAxis->setRange(0, 1);
    mouse(chart, QEvent::MouseButtonDblClick, {400, 200}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(rangeHolds(chart.xAxis->range(), keyOf(Start), keyOf(Start) + 2));
    QVERIFY(fittedTo(chart.yAxis->range(), 10, 12));
}

// Each new sample fits the value axis to the shown curves with a margin: a curve the user hid
// sets nothing, a flat curve gets a band around it, and with every curve hidden the range stays.
void valueAxisFitsShownCurves(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"1-1", "1-2", "1-3"}, {"℃"}, {}, false));
    QVERIFY(chart.SetVisible(2, false));
    QVERIFY(chart.AddData(Start, {20.0, 25.0, -100.0}));
    QVERIFY(chart.AddData(Start.addSecs(1), {21.0, 30.0, 500.0}));
    QVERIFY(fittedTo(chart.yAxis->range(), 20, 30));
    QVERIFY(chart.SetVisible(1, false));
    QVERIFY(chart.AddData(Start.addSecs(2), {21.0, 30.0, 500.0}));
    QVERIFY(fittedTo(chart.yAxis->range(), 20, 21));
    QVERIFY(chart.AddGraphData(0, {Start, Start.addSecs(1)}, {5.0, 5.0}));
    QVERIFY(fittedTo(chart.yAxis->range(), 5, 5));
    QVERIFY(chart.SetVisible(0, false));
    QVERIFY(chart.AddData(Start.addSecs(3), {21.0, 30.0, 500.0}));
    QVERIFY(fittedTo(chart.yAxis->range(), 5, 5));
}

// Left graph around 20, right graph around 1000: each value axis ends on its own data.
void rightAxisKeepsItsOwnRange(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"1-1", "1-2"}, {"℃", "%RH"}, {true, false}, false));
    QVERIFY(chart.AddData(Start, {20.0, 1000.0}));
    QVERIFY(chart.AddData(Start.addSecs(1), {25.0, 2000.0}));
    QVERIFY(fittedTo(chart.yAxis->range(), 20, 25));
    QVERIFY(fittedTo(chart.yAxis2->range(), 1000, 2000));
    // A whole series and the double click rescale the same way.
    QVERIFY(chart.AddGraphData(1, {Start, Start.addSecs(1)}, {3000.0, 4000.0}));
    QVERIFY(fittedTo(chart.yAxis2->range(), 1000 + 2000, 4000));
    QVERIFY(fittedTo(chart.yAxis->range(), 20, 25));
    chart.yAxis->setRange(0, 1);
    QVERIFY(rangeHolds(chart.yAxis2->range(), 0, 1)); // panning the left axis moves the right one
    mouse(chart, QEvent::MouseButtonDblClick, {400, 200}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(fittedTo(chart.yAxis2->range(), 3000, 4000));
    QVERIFY(fittedTo(chart.yAxis->range(), 20, 25));
}

bool showsScale(const QCPAxis *axis)
{
    return axis->ticks() && axis->tickLabels();
}

// ℃ on the left, ℉ on the right. With every ℉ curve hidden the right axis would carry the left
// one's numbers under its ℉ label: an axis without a shown curve shows no scale, on the next
// redraw, until a curve on it is shown again; the same holds for the left axis.
void axisWithoutShownCurveShowsNoScale(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"1-1", "1-2", "1-3"}, {"℃", "℉"}, {true, false, false}, false));
    QVERIFY(chart.AddData(Start, {20.0, 68.0, 70.0}));
    QVERIFY(showsScale(chart.yAxis));
    QVERIFY(showsScale(chart.yAxis2));
    QVERIFY(chart.SetVisible(1, false));
    QVERIFY(chart.AddData(Start.addSecs(1), {21.0, 69.0, 71.0}));
    QVERIFY(showsScale(chart.yAxis2));
    QVERIFY(chart.SetVisible(2, false));
    QVERIFY(chart.AddData(Start.addSecs(2), {22.0, 70.0, 72.0}));
    QVERIFY(showsScale(chart.yAxis));
    QVERIFY(!showsScale(chart.yAxis2));
    QVERIFY(chart.yAxis2->visible());
    QCOMPARE(chart.yAxis2->label(), QStringLiteral("℉"));
    QVERIFY(chart.SetVisible(2, true));
    QVERIFY(chart.SetVisible(0, false));
    chart.replot();
    QVERIFY(!showsScale(chart.yAxis));
    QVERIFY(showsScale(chart.yAxis2));
    // A whole series loaded for a hidden curve keeps its axis without a scale.
    QVERIFY(chart.AddGraphData(0, {Start, Start.addSecs(1)}, {5.0, 6.0}));
    QVERIFY(!showsScale(chart.yAxis));
}

void colourOutOfRange(QCustomPlotL &chart)
{
    QVERIFY(chart.SetGraph({"a", "b", "c", "d", "e"}, {"℃"}, {}, false));
    QColor colour(1, 2, 3);
    QVERIFY(!chart.GetColor(5, colour));
    QCOMPARE(colour, QColor(1, 2, 3));
    QVERIFY(chart.GetColor(4, colour));
    QCOMPARE(colour.alpha(), 255);
    QCOMPARE(chart.graph(4)->pen().color(), colour);
    QVERIFY(colour.lightness() < 200);
}

void hiddenChartReplotsWhenShown(QCustomPlotL &chart)
{
    twoGraphs(chart);
    chart.hide();
    QSignalSpy replots(&chart, &QCustomPlot::afterReplot);
    const QCPRange before = chart.yAxis->range();
    for (int k = 0; k < 5; ++k)
        QVERIFY(chart.AddData(Start.addSecs(10 + k), {100.0 + k, 1.0}));
    QCOMPARE(replots.count(), 0);
    QCOMPARE(chart.yAxis->range(), before);
    chart.show();
    QTRY_COMPARE(replots.count(), 1);
    QVERIFY(fittedTo(chart.yAxis->range(), 1, 104));
    QVERIFY(chart.AddData(Start.addSecs(20), {1.0, 1.0}));
    QCOMPARE(replots.count(), 2);
}

} // namespace

class TestQCustomPlotL : public QObject
{
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::newRow("one value more or fewer: refused, nothing redrawn") << Scenario(wrongValueCount);
        QTest::newRow("10001 points, fifteen in one second") << Scenario(windowOf10001);
        QTest::newRow("refused graph lists keep the graphs") << Scenario(refusedGraphsKeepTheOldOnes);
        QTest::newRow("one axis label hides the right axis") << Scenario(oneLabelHidesTheRightAxis);
        QTest::newRow("second SetGraph keeps one legend") << Scenario(secondSetGraphKeepsOneLegend);
        QTest::newRow("time axis only keeps a zoomed value range")
            << Scenario(timeAxisOnlyKeepsAZoomedValueRange);
        QTest::newRow("both flags off: tooltip on") << Scenario(tooltipOnlyWithBothFlagsOff);
        QTest::newRow("tooltip text") << Scenario(tooltipText);
        QTest::newRow("rubber band") << Scenario(rubberBand);
        QTest::newRow("double click fits the shown graphs") << Scenario(doubleClickFitsShownGraphs);
        QTest::newRow("value axis fits the shown curves") << Scenario(valueAxisFitsShownCurves);
        QTest::newRow("right axis keeps its own range") << Scenario(rightAxisKeepsItsOwnRange);
        QTest::newRow("an axis without a shown curve shows no scale")
            << Scenario(axisWithoutShownCurveShowsNoScale);
        QTest::newRow("colour of graph 5 of 5") << Scenario(colourOutOfRange);
        QTest::newRow("hidden chart replots when shown") << Scenario(hiddenChartReplotsWhenShown);
    }
    void cases()
    {
        QFETCH(Scenario, scenario);
        QCustomPlotL chart;
        chart.resize(1000, 500);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.replot();
        scenario(chart);
    }
    void cleanup() { QToolTip::hideText(); }
};

TOVREL_TEST_MAIN(TestQCustomPlotL)
#include "tst_qcustomplotl.moc"
