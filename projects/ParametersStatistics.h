#pragma once
// ParametersStatistics: the statistics page of one project of an on-line run. The run window
// gives it the project's channels once, then each display tick's newest sample of the project;
// each sample adds one row of per-unit statistics (see StatisticsRowModel), the oldest going once
// 36000 rows are held. GUI thread.

#include "StatisticsRowModel.h"

#include <QWidget>

namespace Ui {
class ParametersStatistics;
}

class ParametersStatistics : public QWidget
{
    Q_OBJECT
public:
    explicit ParametersStatistics(QWidget *parent = nullptr);
    ~ParametersStatistics() override;

    // decimals: the run's data accuracy; channels: one label per channel ("1-3"); units: the
    // display unit of each channel.
    void SetData(int decimals, const QStringList &channels, const QStringList &units);

public slots:
    // One sample of the project: one value per channel, in channel order.
    void AddData(const QDateTime &time, const QList<double> &values);

private:
    Ui::ParametersStatistics *ui;
    StatisticsRowModel *Rows;
};
