/*
 * Shows a small fixed-size, read-only table with one row per channel of a device record: the
 * channel name from CHSerial and a value formatted to a given number of decimals with the matching
 * CHUnit appended. Its only button closes it.
 */
#include "AcquisitionTemp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

AcquisitionTemp::AcquisitionTemp(QWidget *parent)
    : QDialog(parent), Table(new QTableWidget(0, 2, this))
{
    setFixedSize(320, 400);
    setStyleSheet(QStringLiteral("font: 16pt '宋体';"));
    setWindowTitle(tr("通道确认"));
    Table->setObjectName(QStringLiteral("tableWidget"));
    Table->setHorizontalHeaderLabels({tr("名称"), tr("数据")});
    Table->verticalHeader()->setVisible(false);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->horizontalHeader()->setStretchLastSection(true);
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("pushButton_OK"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &AcquisitionTemp::Cancel_clicked);
}

void AcquisitionTemp::SetData(int decimals, const Tool::Struct_Collection &device, const QStringList &values)
{
    // Rows are rebuilt from scratch on each call, one per CHSerial entry. A missing value reads as
    // 0 and a missing unit as empty. For example, "12.345" with two decimals and unit "℃" shows
    // "12.35℃".
    Table->setRowCount(0);
    for (int i = 0; i < device.CHSerial.size(); ++i) {
        Table->insertRow(i);
        Table->setItem(i, 0, new QTableWidgetItem(device.CHSerial.at(i)));
        auto *value = new QTableWidgetItem(QString::number(values.value(i).toDouble(), 'f', decimals) +
                                           device.CHUnit.value(i));
        value->setTextAlignment(Qt::AlignCenter);
        Table->setItem(i, 1, value);
    }
}

void AcquisitionTemp::Cancel_clicked()
{
    close();
}
