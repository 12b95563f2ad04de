#pragma once
// CalibrationScan: the connection dialog of the calibration page's temperature field or standard.
// It edits one Struct_DeviceSetting (the kinds offered depend on the device type) and tests it by
// opening and closing an instrument object of the type on a worker. The dialog owns that object;
// it refuses to close while a test runs, and joins the worker before the object is deleted.

#include "LinkEditor.h"
#include "PageWorker.h"
#include "Struct_DeviceSetting.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class Device;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CalibrationScan : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrationScan(QWidget *parent = nullptr);
    ~CalibrationScan() override;

    void SetDevice(const Struct_DeviceSetting &device);
    Struct_DeviceSetting GetDevice() const { return Setting; }

    // A test has started and its report has not been shown yet.
    bool isTesting() const { return Worker.isRunning(); }

    // Refused while a test runs: the worker still uses the instrument object.
    void done(int result) override;

public slots:
    void Communication_clicked(int index);
    void Scan_clicked();
    void OK_clicked();

private:
    void BuildForm();
    // The stored kind of the entry chosen in the kind combo; empty for "Other".
    QString CurrentKind() const;
    void ShowStoredValues();
    void ReadEditors();
    void TestDone(const PageResult<> &result);

    QComboBox *Communication;
    QLabel *ComLabel;
    QLineEdit *ComEdit;
    QComboBox *ComCombo;
    QLabel *BaudLabel;
    QLineEdit *BaudEdit;
    QComboBox *BaudCombo;
    QPushButton *ScanButton;
    QPushButton *OkButton;
    LinkEditor LinkFields;

    Struct_DeviceSetting Setting;
    std::unique_ptr<Device> Instrument;
    PageWorker Worker; // after the instrument: joined in the destructor before it goes
};
