/*
 * Feeds the page's table from its row model: SetData gives the model the channels, their units
 * grouped and the decimals, then sets up the table with the model; each AddData appends one
 * sample's row.
 */
#include "ParametersStatistics.h"

#include "RunTable.h"
#include "ui_ParametersStatistics.h"

ParametersStatistics::ParametersStatistics(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ParametersStatistics)
    , Rows(new StatisticsRowModel(this))
{
    ui->setupUi(this);
}

// Only ui needs deleting by hand; Rows has this widget as its parent.
ParametersStatistics::~ParametersStatistics()
{
    delete ui;
}

void ParametersStatistics::SetData(int decimals, const QStringList &channels, const QStringList &units)
{
    Rows->setChannels(channels, UnitGroups(units), decimals);
    RunTable::setUp(ui->tableWidget_Statistics, Rows);
}

void ParametersStatistics::AddData(const QDateTime &time, const QList<double> &values)
{
    Rows->addSample(time, values);
    RunTable::follow(ui->tableWidget_Statistics);
}
