#pragma once
// ParametersOnLine: the window of an on-line acquisition run. It makes the run from the settings
// record in SetData and starts it, shows the run's state in its button and message line, takes
// the run's queued samples on its 1000 ms tick for the project pages (RunDisplay: chart and
// statistics pages, limit notices and alarm mail) and the CSV day files (CsvWriter), and closes
// only once the run is over and every sample is in its file. All instrument work and the samples'
// store are the run's (OnlineRun, on its own thread); the window only listens to its signals.

#include "OnlineRun.h"

#include <QDialog>
#include <memory>

class CsvWriter;
class QPlainTextEdit;
class RunDisplay;
class QPushButton;
class QTabWidget;
class QTimer;
class QWaiting;
struct Struct_System;

class ParametersOnLine : public QDialog
{
    Q_OBJECT
public:
    explicit ParametersOnLine(QWidget *parent = nullptr);
    ~ParametersOnLine() override;

    // Takes the run's set-up from the record (not owned) and starts the run.
    void SetData(Struct_System *system);

    // The button's caption in each state of the run: "停止", "继续" or "结束".
    static QString caption(OnlineRun::State state);
    // The message line in each state of the run: what the run does now, or what ended it.
    QString message(OnlineRun::State state) const;

public slots:
    void OK_clicked();
    void Display_slots();
    void SetDialog_slots(bool ok, const QString &text);
    void Information_slots(const QString &text);
    void MessageBox_slots(const QString &title, const QString &text);
    void State_slots(OnlineRun::State state);
    void CsvFailed_slots(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The message line once the run is over.
    QString ending(OnlineRun::State state) const;
    void fitToScreen();
    void fitMessageLine();
    void showMessage(const QString &text);
    void therad_SetDevice();
    void therad_Acquisition();
    void CreateCsv();
    void addProjectPages();
    bool isOver() const;
    void askToStop();
    void askWhileWaiting();

    Struct_System *System = nullptr;
    std::unique_ptr<OnlineRun> Run;
    std::unique_ptr<RunDisplay> Display;
    std::unique_ptr<CsvWriter> Csv; // while the run saves data
    OnlineRun::State Shown = OnlineRun::State::SettingUp;
    QString CsvTrouble; // the last day file that could not be written, in the user's words
    const QString MessageTitle;
    QTabWidget *tabWidget;
    QPlainTextEdit *lineEdit_Information; // the message line
    QPushButton *pushButton_OK;
    QWaiting *Waiting = nullptr;
    QTimer *DisplayTimer;
};
