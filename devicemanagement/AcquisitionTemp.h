#pragma once
// AcquisitionTemp: the channel confirmation after a device test's read-out: each channel's number
// and its first value with the data accuracy and the unit.

#include "Tool.h"

#include <QDialog>

class QTableWidget;

class AcquisitionTemp : public QDialog
{
    Q_OBJECT
public:
    explicit AcquisitionTemp(QWidget *parent = nullptr);

    void SetData(int decimals, const Tool::Struct_Collection &device, const QStringList &values);

private slots:
    void Cancel_clicked();

private:
    QTableWidget *Table;
};
