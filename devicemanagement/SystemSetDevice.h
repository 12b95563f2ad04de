#pragma once
// SystemSetDevice: the supported-models page (page 1). One check box per supported model, checked
// from "config.ini"; leaving the page writes the checked models back, which the model choices of
// the other pages read when they are next built.

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;

namespace Ui {
class SystemSetDeviceClass;
}

class SystemSetDevice : public QDialog
{
    Q_OBJECT
public:
    explicit SystemSetDevice(QWidget *parent = nullptr);
    ~SystemSetDevice() override;

private slots:
    void All_clicked();

private:
    Ui::SystemSetDeviceClass *ui;
    QStringList ModelNames;
    QList<QCheckBox *> CheckBoxes;
    // Stored names without a box (older names the registry still accepts), kept as they were.
    QStringList UnlistedNames;
};
