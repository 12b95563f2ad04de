#pragma once
// ParametersChart: the results page of one project of an on-line run. The newest sample of each
// display tick becomes a row of the value table (see ChartRowModel) and a point on every curve of
// the chart; beside the chart a legend whose check marks hide and show single curves, a button
// that hides or shows them all, and a button that cycles which axes rescale by themselves.
// GUI thread.

#include "ChartRowModel.h"

#include <QStringList>
#include <QWidget>

class QCustomPlotL;

namespace Ui {
class ParametersChart;
}

class ParametersChart : public QWidget
{
    Q_OBJECT
public:
    explicit ParametersChart(QWidget *parent = nullptr);
    ~ParametersChart() override;

    // The project's channel labels and display units, in project order, and the decimals its
    // values show. Called once, before any sample.
    void SetData(int decimals, const QStringList &labels, const QStringList &units);

public slots:
    // One sample of the project: one value per channel, in channel order.
    void AddData(const QDateTime &time, const QList<double> &values);

private slots:
    void All_clicked();
    void Chart_clicked(int row, int column);
    void Renovate_clicked();

private:
    void SetLegend();
    void setCurveShown(int channel, bool shown);

    Ui::ParametersChart *ui;
    QList<bool> Visible;
    QList<bool> AxisFlags;
    int ChannelCount = 0;
    int UnitCount = 0;
    int Precision = 0;
    QCustomPlotL *Chart = nullptr;
    QStringList Labels;
    ChartRowModel *Rows;
    int Mode = 0; // which axes the chart rescales by itself: both at first
    // The caption "全选": the next click shows every curve; "全不选": it hides them.
    bool ShowAllNext = true;
};
