/*
 * Builds one project's results page from a legend table, a chart and a value table, all sized by
 * SetData. SetData must run before any sample: it keeps the labels and precision, groups the units
 * into axes, creates the chart, fills the legend from the chart's graph colours and gives the row
 * model its columns. Until then the chart pointer is null, so AddData and Renovate_clicked return
 * at once. The legend's check marks are mirrored in Visible, and both the single-curve and the
 * show-all actions go through setCurveShown, which keeps Visible, the chart and the icon in step.
 */
#include "ParametersChart.h"

#include "QCustomPlotL.h"
#include "RunTable.h"
#include "ui_ParametersChart.h"

#include <QHBoxLayout>
#include <QLabel>

#include <iterator>

namespace {

// Legend columns: check mark, colour bar, channel label.
constexpr int LegendColumns = 3;
// Largest size of a legend colour bar in pixels, width then height.
constexpr int ColourBarWidth = 13;
constexpr int ColourBarHeight = 3;

// The rescale modes in the order the button cycles through them; the caption names the mode.
struct RefreshMode
{
    // TimeAxis and ValueAxes go to Chart->SetRefresh in that order: true lets the chart rescale
    // that axis by itself.
    bool TimeAxis;
    bool ValueAxes;
    const char *Caption;
};
// Mode starts at 0, so the first click selects the second entry. The captions are marked in the
// "ParametersChart" context so that tr(mode.Caption) in this class finds their translations.
constexpr RefreshMode RefreshModes[] = {
    {true, true, QT_TRANSLATE_NOOP("ParametersChart", "刷新中")},
    {true, false, QT_TRANSLATE_NOOP("ParametersChart", "X轴刷新")},
    {false, true, QT_TRANSLATE_NOOP("ParametersChart", "Y轴刷新")},
    {false, false, QT_TRANSLATE_NOOP("ParametersChart", "停止刷新")},
};

// Icon for legend column 0: ticked for a shown curve, unticked for a hidden one.
QString checkIcon(bool shown)
{
    return shown ? QStringLiteral(":/Halvex/Image/Checkbox_checked.png")
                 : QStringLiteral(":/Halvex/Image/Checkbox_unchecked.png");
}

} // namespace

ParametersChart::ParametersChart(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ParametersChart)
    , Rows(new ChartRowModel(this))
{
    ui->setupUi(this);
    QTableWidget *legend = ui->tableWidget_Chart;
    legend->setColumnCount(LegendColumns);
    legend->setShowGrid(false);
    legend->horizontalHeader()->hide();
    legend->verticalHeader()->hide();
    legend->setEditTriggers(QAbstractItemView::NoEditTriggers);
    legend->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Starting widths only; SetLegend resizes the columns to their contents once the rows are in.
    legend->setColumnWidth(0, 13);
    legend->setColumnWidth(1, 13);
    legend->setColumnWidth(2, 60);
    legend->horizontalHeader()->setStretchLastSection(true);
}

ParametersChart::~ParametersChart()
{
    delete ui;
}

void ParametersChart::SetData(int decimals, const QStringList &labels, const QStringList &units)
{
    Labels = labels;
    ChannelCount = labels.size();
    Precision = decimals;
    // One grouping of the units feeds the chart's axes and the row model's columns, so both agree
    // on how many unit axes there are.
    const UnitGroups groups(units);
    UnitCount = groups.count();
    AxisFlags = groups.flags();
    QStringList headers;
    // Header text such as "T1(°C)"; units.value(i) yields an empty unit when units is shorter than
    // labels, giving "T1()".
    for (int i = 0; i < ChannelCount; ++i)
        headers.append(labels.at(i) + QLatin1Char('(') + units.value(i) + QLatin1Char(')'));

    Chart = new QCustomPlotL;
    ui->horizontalLayout_Chart->addWidget(Chart);
    Chart->SetGraph(labels, groups.units(), AxisFlags, false);
    Chart->SetPrecision(Precision);
    SetLegend();
    Rows->setChannels(headers, groups, Precision);
    RunTable::setUp(ui->tableWidget_Data, Rows);
}

void ParametersChart::SetLegend()
{
    QTableWidget *legend = ui->tableWidget_Chart;
    legend->setRowCount(ChannelCount);
    Visible.clear();
    for (int i = 0; i < ChannelCount; ++i) {
        Visible.append(true);
        QColor colour; // a chart without graphs leaves it invalid: black
        Chart->GetColor(i, colour);
        // The colour bar sits in a margin-free holder widget, which becomes column 1's cell
        // widget.
        auto *bar = new QLabel(this);
        bar->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(%1,%2,%3);}")
                               .arg(colour.red())
                               .arg(colour.green())
                               .arg(colour.blue()));
        bar->setMaximumSize(ColourBarWidth, ColourBarHeight);
        auto *holder = new QWidget(this);
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        // Every curve starts shown, matching the true just appended to Visible.
        legend->setItem(i, 0, new QTableWidgetItem(QIcon(checkIcon(true)), QString()));
        legend->setCellWidget(i, 1, holder);
        auto *label = new QTableWidgetItem(Labels.at(i));
        // The name cell can be neither selected nor enabled, so only the check mark reacts to
        // clicks.
        label->setFlags(label->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        legend->setItem(i, 2, label);
    }
    legend->resizeColumnsToContents();
}

void ParametersChart::AddData(const QDateTime &time, const QList<double> &values)
{
    if (!Chart)
        return;
    Rows->addSample(time, values);
    RunTable::follow(ui->tableWidget_Data);
    // A sample that does not fit the curves keeps its row; the chart refuses it.
    Chart->AddData(time, values);
}

void ParametersChart::setCurveShown(int channel, bool shown)
{
    // No bounds check here; both callers keep channel inside Visible.
    Visible[channel] = shown;
    Chart->SetVisible(channel, shown);
    // A new item replaces the old one to swap the icon.
    ui->tableWidget_Chart->setItem(channel, 0, new QTableWidgetItem(QIcon(checkIcon(shown)), QString()));
}

void ParametersChart::All_clicked()
{
    // show is what this click does; the flag flips so the caption names the next click. Curves
    // already in the wanted state are skipped.
    const bool show = ShowAllNext;
    ShowAllNext = !ShowAllNext;
    ui->pushButton_All->setText(ShowAllNext ? tr("全选") : tr("全不选"));
    for (int i = 0; i < Visible.size(); ++i) {
        if (Visible.at(i) != show)
            setCurveShown(i, show);
    }
}

void ParametersChart::Chart_clicked(int row, int column)
{
    // Only the check-mark column toggles a curve; any click before SetData is ignored, because
    // Visible is still empty.
    if (column != 0 || row < 0 || row >= Visible.size())
        return;
    setCurveShown(row, !Visible.at(row));
}

void ParametersChart::Renovate_clicked()
{
    if (!Chart)
        return;
    // Each click moves on to the next mode, the last back to the first.
    Mode = (Mode + 1) % int(std::size(RefreshModes));
    // Example: from the last mode, 3, (3 + 1) % 4 gives 0, the first.
    const RefreshMode &mode = RefreshModes[Mode];
    Chart->SetRefresh(mode.TimeAxis, mode.ValueAxes);
    ui->pushButton_Renovate->setText(tr(mode.Caption));
}
