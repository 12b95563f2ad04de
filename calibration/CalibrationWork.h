#pragma once
// CalibrationWork: the modal dialog in which one calibration of logger channels takes place. The
// run itself (devices, points, fit, write-back) is a CalibrationRun on its own thread; the dialog
// shows what it reports, stores the records it hands over, and passes on the user's point buttons
// and "结束". While a manual point is being collected or the run is closing, the buttons are
// locked, and the dialog does not close while the run is active. GUI thread only.

#include "CalibrationPlan.h"
#include "CalibrationRun.h"

#include <QDialog>
#include <QList>
#include <memory>

class QPushButton;
struct Struct_System;
namespace Ui {
class CalibrationWorkClass;
}

class CalibrationWork : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrationWork(QWidget *parent = nullptr);
    ~CalibrationWork() override;

    // The only entry, once before the dialog runs: takes the calibration set-up of `settings`
    // (not kept) and starts the run. An automatic run whose project holds all its points already
    // says so and starts nothing.
    void SetCalibration(Struct_System *settings);

    // For the tests: the run, null before SetCalibration or when nothing was started; the dialog's
    // own code uses the member.
    const CalibrationRun *run() const { return Run.get(); }

public slots:
    void PointClicked(int index);
    void Close_Clicked();

    void Save_slots(const Tool::Struct_Calibration &project,
                    const QList<Tool::Struct_CalibrationData> &records);
    void TableItem_slots(int row, bool ok);
    void MessageBox_slots(const QString &title, const QString &text);
    void PlainTextEdit_slots(const QString &line);
    void TableWidgetDisplay_slots(const QStringList &values);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape ends the dialog without a close event: the same refusal.
    void reject() override;

private:
    // False (and says so) while the run is active.
    bool mayClose();
    void InitTables();
    void connectRun();
    void opened(int collected);
    void collectionEnded(int index, bool collected);
    void stateChanged(CalibrationRun::State state);
    // Point buttons 1 … `count` usable, the rest not; "结束" with them.
    void enableButtons(int count);

    std::unique_ptr<Ui::CalibrationWorkClass> ui;
    const QString Title;
    const QString RecollectText;
    QList<QPushButton *> PointButtons;
    CalibrationPlan Plan;
    int Usable = 0; // manual run: the point buttons the user may press, from the first
    std::unique_ptr<CalibrationRun> Run;
    // Set when the run's end reaches this dialog: the run's own state turns final before its last
    // queued save has been delivered, so closing on that state could drop the fitted records.
    bool RunEnded = false;
    bool SaveFailed = false; // the last save of the records failed
};
