// The chart and statistics pages of a run, fed samples directly as the display tick feeds them:
// what each cell of a row shows (text, alignment, colour) on both pages in one table, the column
// groups by unit, the 36000-row ring, and the chart page's legend, value range and buttons.
#include "ParametersChart.h"
#include "ParametersStatistics.h"
#include "QCustomPlotL.h"
#include "RunTable.h"
#include "TestMain.h"

#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <memory>

namespace {

const QDateTime Start(QDate(2026, 3, 1), QTime(10, 0, 0));

QStringList labelsOf(int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels.append(QStringLiteral("1-%1").arg(i + 1));
    return labels;
}

std::unique_ptr<ParametersChart> chartPage(const QStringList &units, int decimals)
{
    auto page = std::make_unique<ParametersChart>();
    page->SetData(decimals, labelsOf(units.size()), units);
    return page;
}

std::unique_ptr<ParametersStatistics> statisticsPage(const QStringList &units, int decimals)
{
    auto page = std::make_unique<ParametersStatistics>();
    page->SetData(decimals, labelsOf(units.size()), units);
    return page;
}

// A chart page of three "℃" channels, with its legend and its chart.
struct LegendChart
{
    // The members are initialised in declaration order, so page exists before legend and chart
    // look inside it with findChild; moving page below them would search a null page.
    std::unique_ptr<ParametersChart> page = chartPage({"℃", "℃", "℃"}, 1);
    QTableWidget *legend = page->findChild<QTableWidget *>(QStringLiteral("tableWidget_Chart"));
    QCustomPlotL *chart = page->findChild<QCustomPlotL *>();

    // Shows the page at a size where every legend cell is in sight.
    bool show()
    {
        // At this size every legend cell is on screen. qWaitForWindowExposed returns false if the
        // window is not exposed in time, and callers check that with QVERIFY.
        page->resize(1000, 700);
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
    // A click on a legend cell: on its widget where it has one, else on the cell itself.
    void click(int row, int column) const
    {
        // cellWidget returns null for a cell without a widget. The click then goes to the viewport
        // at the cell's visualRect, which is already in viewport coordinates.
        QWidget *target = legend->cellWidget(row, column);
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        else
            QTest::mouseClick(legend->viewport(), Qt::LeftButton, Qt::NoModifier,
                              legend->visualRect(legend->model()->index(row, column)).center());
    }
};

// A page of either kind behind one face: feed a sample, read the table.
struct Page
{
    // The widget owns the page, and add calls it through a raw pointer, so add stays usable only
    // while this Page keeps the widget.
    std::unique_ptr<QWidget> widget;
    std::function<void(const QDateTime &, const QList<double> &)> add;
    // Both accessors take the first QTableView under the page; the tests assume each page has
    // exactly one.
    QAbstractItemModel *model() const { return widget->findChild<QTableView *>()->model(); }
    QTableView *view() const { return widget->findChild<QTableView *>(); }
};

// Only the exact kind "chart" builds a chart page; any other string builds a statistics page.
Page pageOf(const QString &kind, const QStringList &units, int decimals)
{
    if (kind == QLatin1String("chart")) {
        auto page = chartPage(units, decimals);
        ParametersChart *raw = page.get();
        // The raw pointer is taken before the move, because page is empty once it is moved into
        // the Page.
        return {std::move(page), [raw](const QDateTime &t, const QList<double> &v) { raw->AddData(t, v); }};
    }
    auto page = statisticsPage(units, decimals);
    ParametersStatistics *raw = page.get();
    return {std::move(page), [raw](const QDateTime &t, const QList<double> &v) { raw->AddData(t, v); }};
}

// 'r' red, 'g' green, '.' none, one letter per column after the time.
QString coloursOf(const QAbstractItemModel *model, int row)
{
    // Column 0, the time, is skipped. Only exact pure red or pure green are named; any other
    // colour gives '?', so an unexpected brush fails the comparison. For example, four value
    // columns give a four-letter string such as "grrg".
    QString colours;
    for (int column = 1; column < model->columnCount(); ++column) {
        const QVariant brush = model->index(row, column).data(Qt::ForegroundRole);
        if (!brush.isValid())
            colours += QLatin1Char('.');
        else if (brush.value<QBrush>().color() == QColor(255, 0, 0))
            colours += QLatin1Char('r');
        else if (brush.value<QBrush>().color() == QColor(0, 255, 0))
            colours += QLatin1Char('g');
        else
            colours += QLatin1Char('?');
    }
    return colours;
}

bool iconIs(const QTableWidgetItem *item, bool checked)
{
    const QString file = checked ? QStringLiteral(":/Halvex/Image/Checkbox_checked.png")
                                 : QStringLiteral(":/Halvex/Image/Checkbox_unchecked.png");
    // The item must exist and have no text. Its 16-pixel image must equal the checked or unchecked
    // checkbox resource.
    return item && item->text().isEmpty() &&
           item->icon().pixmap(16).toImage() == QIcon(file).pixmap(16).toImage();
}

} // namespace

class TestRunPages : public QObject
{
    Q_OBJECT
private slots:
    // One sample's row on either page: every cell's text, the alignment of the value cells and
    // the colours of the chart page's extremes.
    void cells_data()
    {
        // Each row gives the page kind, one unit per channel, the decimals, the values fed as one
        // sample, every expected cell text including the time, and one colour letter per value
        // column.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("colours");
        // The expected time comes from RunTable::time, so these rows do not depend on the time
        // format.
        const QString time = RunTable::time(Start);
        const QStringList c3 = {"℃", "℃", "℃"};
        // Extremes are marked per unit group. The ℃ channels are 1 and 3, so 1 is green and 3 is
        // red. The %RH channels are 50 and 40, so 50 is red and 40 is green. That gives "grrg".
        QTest::newRow("chart: two groups interleaved")
            << "chart" << QStringList{"℃", "%RH", "℃", "%RH"} << 1 << QList<double>{1, 50, 3, 40}
            << QStringList{time, "1.0", "50.0", "3.0", "40.0"} << "grrg";
        // With 5, 5, 1 the maximum goes to the first 5, so only it is red. The 1 is green, and the
        // second 5 gets no colour.
        QTest::newRow("chart: tie names the first channel")
            << "chart" << c3 << 0 << QList<double>{5, 5, 1} << QStringList{time, "5", "5", "1"} << "r.g";
        // A unit with a single channel shows only green. The %RH pair 1 and 2 gives green then
        // red, so the row is "ggr".
        QTest::newRow("chart: group of one channel is green")
            << "chart" << QStringList{"℃", "%RH", "%RH"} << 2 << QList<double>{7, 1, 2}
            << QStringList{time, "7.00", "1.00", "2.00"} << "ggr";
        QTest::newRow("chart: first unit's channels are not the first columns")
            << "chart" << QStringList{"%RH", "%RH", "℃", "℃"} << 0 << QList<double>{10, 20, 30, 25}
            << QStringList{time, "10", "20", "30", "25"} << "grrg";
        // When every value is equal, the first channel is green and none is red.
        QTest::newRow("chart: all equal") << "chart" << QStringList{"℃", "℃"} << 1 << QList<double>{4, 4}
                                          << QStringList{time, "4.0", "4.0"} << "g.";
        // The missing third value leaves an empty, uncoloured cell, but the row still has a column
        // for every channel.
        QTest::newRow("chart: fewer values than channels keep their row")
            << "chart" << c3 << 1 << QList<double>{4, 6} << QStringList{time, "4.0", "6.0", ""} << "gr.";
        // For 1, 2, 3 the row holds: maximum 3 on 1-3, minimum 1 on 1-1, mean 2, max−min 2,
        // max−mean 1, mean−min 1. The standard deviation is sqrt(2/3) ≈ 0.82, which is the
        // population form. Statistics cells carry no colour.
        QTest::newRow("statistics: 1, 2, 3 with 2 decimals")
            << "statistics" << c3 << 2 << QList<double>{1, 2, 3}
            << QStringList{time, "3.00", "1-3", "1.00", "1-1", "2.00", "2.00", "1.00", "1.00", "0.82"}
            << QString(9, '.');
        QTest::newRow("statistics: all equal name the first channel")
            << "statistics" << c3 << 2 << QList<double>{7, 7, 7}
            << QStringList{time, "7.00", "1-1", "7.00", "1-1", "7.00", "0.00", "0.00", "0.00", "0.00"}
            << QString(9, '.');
        // 3.6 with zero decimals shows as 4 in every value column, and each difference shows as 0.
        QTest::newRow("statistics: decimals 0 round 3.6 to 4")
            << "statistics" << QStringList{"℃", "℃"} << 0 << QList<double>{3.6, 3.6}
            << QStringList{time, "4", "1-1", "4", "1-1", "4", "0", "0", "0", "0"} << QString(9, '.');
        // The ℃ group comes first although its only channel is the second column. For %RH, 40 and
        // 60 give mean 50, range 20, both half-differences 10 and a population deviation of 10.
        // That makes nine columns per unit, 18 in all.
        QTest::newRow("statistics: two units, the temperature first")
            << "statistics" << QStringList{"%RH", "℃", "%RH"} << 1 << QList<double>{40, 21.5, 60}
            << QStringList{time,   "21.5", "1-2",  "21.5", "1-2",  "21.5", "0.0",  "0.0",  "0.0", "0.0",
                           "60.0", "1-3",  "40.0", "1-1",  "50.0", "20.0", "10.0", "10.0", "10.0"}
            << QString(18, '.');
    }
    void cells()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, units);
        QFETCH(int, decimals);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, texts);
        QFETCH(QString, colours);
        const Page shown = pageOf(page, units, decimals);
        shown.add(Start, values);
        const QAbstractItemModel *model = shown.model();
        // One sample gives one row. The column count is the time plus one per channel on the chart
        // page, or the time plus nine per unit on statistics.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->columnCount(), texts.size());
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(0, column).data().toString());
        QCOMPARE(cells, texts);
        // The time cell has no alignment set; every non-empty value cell is centred. Empty cells
        // for missing values are not checked.
        QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole), QVariant());
        for (int column = 1; column < model->columnCount(); ++column) {
            if (!cells.at(column).isEmpty())
                QCOMPARE(model->index(0, column).data(Qt::TextAlignmentRole).toInt(),
                         int(Qt::AlignHCenter | Qt::AlignVCenter));
        }
        QCOMPARE(coloursOf(model, 0), colours);
    }

    void headers_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("headers");
        // The chart headers are the time, then each channel's label with its unit in brackets.
        // Statistics shows nine headers per unit, each carrying that unit.
        QTest::newRow("chart") << "chart" << QStringList{"%RH", "℃"}
                               << QStringList{"采集时间", "1-1(%RH)", "1-2(℃)"};
        QTest::newRow("statistics, one unit")
            << "statistics" << QStringList{"V", "V"}
            << QStringList{"采集时间",  "最大值(V)",    "最大值通道(V)", "最小值(V)",    "最小值通道(V)",
                           "平均值(V)", "最大-最小(V)", "最大-平均(V)",  "平均-最小(V)", "标准差(V)"};
    }
    void headers()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, units);
        QFETCH(QStringList, headers);
        const Page shown = pageOf(page, units, 2);
        QStringList seen;
        for (int column = 0; column < shown.model()->columnCount(); ++column)
            seen.append(shown.model()->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(seen, headers);
        // Both pages hide the row numbers, forbid editing and select whole rows.
        QVERIFY(shown.view()->verticalHeader()->isHidden());
        QCOMPARE(shown.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(shown.view()->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    // The 36001st sample drops the first row: the table starts with the second sample.
    void ring_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("chart") << "chart";
        QTest::newRow("statistics") << "statistics";
    }
    void ring()
    {
        QFETCH(QString, page);
        const Page shown = pageOf(page, {"℃", "℃"}, 1);
        // k runs from 0 to 36000 inclusive, which is 36001 samples one second apart. After the
        // ring drops the oldest row, the first row is k = 1 and the last is k = 36000.
        for (int k = 0; k <= 36000; ++k)
            shown.add(Start.addSecs(k), {double(k), 1.0});
        QCOMPARE(shown.model()->rowCount(), 36000);
        QCOMPARE(shown.model()->index(0, 0).data().toString(), RunTable::time(Start.addSecs(1)));
        QCOMPARE(shown.model()->index(35999, 0).data().toString(), RunTable::time(Start.addSecs(36000)));
    }

    void wrongValueCountSkipsTheChart()
    {
        auto page = chartPage({"℃", "℃", "℃"}, 1);
        QCustomPlotL *chart = page->findChild<QCustomPlotL *>();
        // The first sample has two values for three channels. The table still takes both samples,
        // but the chart's first graph holds only the second one.
        page->AddData(Start, {1, 2});
        page->AddData(Start.addSecs(1), {1, 2, 3});
        QCOMPARE(page->findChild<QTableView *>()->model()->rowCount(), 2);
        QCOMPARE(chart->graph(0)->dataCount(), 1);
    }

    void oneUnitHidesTheRightAxis()
    {
        auto page = chartPage({"℃", "℃"}, 1);
        // With a single unit the right axis stays hidden. With two units it is shown, and the
        // second graph's value axis is labelled with the second unit.
        QVERIFY(!page->findChild<QCustomPlotL *>()->yAxis2->visible());
        auto two = chartPage({"℃", "%RH"}, 1);
        QVERIFY(two->findChild<QCustomPlotL *>()->yAxis2->visible());
        QCOMPARE(two->findChild<QCustomPlotL *>()->graph(1)->valueAxis()->label(), QStringLiteral("%RH"));
    }

    // Only the check mark toggles a curve; the colour bar and the label do nothing.
    void legendClicks()
    {
        LegendChart view;
        QVERIFY(view.show());
        QTableWidget *legend = view.legend;
        QCustomPlotL *chart = view.chart;
        // Clicks on the colour bar (column 1) and the label (column 2) leave graph 1 visible and
        // checked. Only column 0 toggles it, as the next clicks show.
        view.click(1, 1);
        view.click(1, 2);
        QVERIFY(chart->graph(1)->visible());
        QVERIFY(iconIs(legend->item(1, 0), true));
        view.click(1, 0);
        QVERIFY(!chart->graph(1)->visible());
        QVERIFY(iconIs(legend->item(1, 0), false));
        QVERIFY(chart->graph(0)->visible());
        view.click(1, 0);
        QVERIFY(chart->graph(1)->visible());
        QVERIFY(iconIs(legend->item(1, 0), true));
    }

    // The value axis fits the curves the legend shows, with a margin: the lowest curve stands clear
    // of the axis line and the hidden curve's values set nothing.
    void chartFitsShownCurves()
    {
        LegendChart view;
        QVERIFY(view.show());
        QCustomPlotL *chart = view.chart;
        // The third curve is hidden before any data, so its -100 and 500 must not widen the axis.
        view.click(2, 0);
        QVERIFY(!chart->graph(2)->visible());
        ParametersChart *page = view.page.get();
        page->AddData(Start, {20, 25, -100});
        page->AddData(Start.addSecs(1), {21, 30, 500});
        const QCPRange range = chart->yAxis->range();
        // The shown values span 20 to 30. The axis extends that span by 10 × ValueMargin below and
        // above it.
        QCOMPARE(range.lower, 20 - 10 * QCustomPlotL::ValueMargin);
        QCOMPARE(range.upper, 30 + 10 * QCustomPlotL::ValueMargin);
        // Pixel y grows downward, so this checks that the lowest shown value, 20, is drawn at
        // least 5 pixels above the axis's lower end.
        QVERIFY(chart->yAxis->coordToPixel(range.lower) - chart->yAxis->coordToPixel(20) >= 5);
    }

    // "全选" at first: the first click changes the caption only; then all hide, then all show.
    void allButton()
    {
        LegendChart view;
        auto *all = view.page->findChild<QPushButton *>(QStringLiteral("pushButton_All"));
        QTableWidget *legend = view.legend;
        QCustomPlotL *chart = view.chart;
        // The lambda returns one flag per graph, '1' for visible, in graph order.
        const auto shown = [chart] {
            QString flags;
            for (int i = 0; i < chart->graphCount(); ++i)
                flags += chart->graph(i)->visible() ? QLatin1Char('1') : QLatin1Char('0');
            return flags;
        };
        QCOMPARE(all->text(), QStringLiteral("全选"));
        // All curves start visible under the caption "全选", so the first click only swaps the
        // caption; the second click hides everything.
        all->click();
        QCOMPARE(all->text(), QStringLiteral("全不选"));
        QCOMPARE(shown(), QStringLiteral("111"));
        all->click();
        QCOMPARE(all->text(), QStringLiteral("全选"));
        QCOMPARE(shown(), QStringLiteral("000"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(iconIs(legend->item(i, 0), false));
        // Checking row 2 alone shows only the third curve. The next click on the button shows all
        // curves again and checks every icon.
        view.click(2, 0);
        QCOMPARE(shown(), QStringLiteral("001"));
        all->click();
        QCOMPARE(all->text(), QStringLiteral("全不选"));
        QCOMPARE(shown(), QStringLiteral("111"));
        QVERIFY(iconIs(legend->item(0, 0), true));
    }

    // Four clicks go round the modes back to "刷新中", where both axes rescale again.
    void rescaleButton()
    {
        auto page = chartPage({"℃", "℃"}, 1);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto *button = page->findChild<QPushButton *>(QStringLiteral("pushButton_Renovate"));
        QCustomPlotL *chart = page->findChild<QCustomPlotL *>();
        page->AddData(Start, {1, 2});
        QStringList captions;
        for (int k = 0; k < 4; ++k) {
            button->click();
            captions.append(button->text());
            // Zoomed away after each click: which axes the next sample brings back tells the mode.
            chart->xAxis->setRange(0, 1);
            chart->yAxis->setRange(0, 1);
            page->AddData(Start.addSecs(k + 1), {1, 10.0 + k});
            captions.last() += QStringLiteral(" x%1 y%2")
                                   .arg(int(chart->xAxis->range().upper != 1))
                                   .arg(int(chart->yAxis->range().upper != 1));
        }
        // The cycle is: x only, then y only, then neither, then both again.
        QCOMPARE(captions, QStringList({"X轴刷新 x1 y0", "Y轴刷新 x0 y1", "停止刷新 x0 y0", "刷新中 x1 y1"}));
    }
};

TOVREL_TEST_MAIN(TestRunPages)
#include "tst_runpages.moc"
