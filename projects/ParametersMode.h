#pragma once
// ParametersMode: the first dialog of an acquisition project. The user picks the mode (on-line
// from the connected loggers, or import of a logger's own record file), the projects and their
// names, the loggers, the start and end time and whether the run writes CSV files. Accepted only
// when the choices pass every check; it then writes them into the settings record's project
// fields and nothing else. It writes nothing to the database.

#include "Tool.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
struct Struct_System;

class ParametersMode : public QDialog
{
    Q_OBJECT
public:
    explicit ParametersMode(QWidget *parent = nullptr);

    // Keeps the record (not owned) and opens in on-line mode with its connected loggers listed.
    void SetData(Struct_System *system);

    // The models whose drivers read the record files their loggers write, in the order offered.
    static QStringList GetImportModels();

public slots:
    void Mode_clicked(const QString &mode);
    void Project_clicked(const QString &count);
    void Device_clicked(const QString &count);
    void OK_clicked();

private:
    // 2: two of the first `count` logger choices are equal; 1: one is empty; 0: they pass.
    int CheckDevices(int count) const;
    // The first of the first `count` chosen loggers that has no channel, as the list names it;
    // empty when each has one. Import reads the channels from the record file instead.
    QString LoggerWithoutChannels(int count) const;
    // 10 empty name, 11 repeated name, 12 lookup failed, 13 name already stored, 14 a name no
    // file can be named after; 0: they pass.
    int CheckProjects(int count) const;
    void WriteSetup(int loggers, int projects);
    void buildForm();

    Struct_System *System = nullptr;
    const QString MessageTitle;
    const QStringList Modes;
    QList<Tool::Struct_Collection> Listed;

    QComboBox *comboBox_Mode;
    QComboBox *comboBox_Project;
    QComboBox *comboBox_Device;
    QList<QLineEdit *> NameEdits;    // lineEdit_Name1..3
    QList<QComboBox *> DeviceCombos; // comboBox_Device1..3
    QDateTimeEdit *dateTimeEdit_Start;
    QDateTimeEdit *dateTimeEdit_End;
    QCheckBox *checkBox_Save;
    QPushButton *pushButton_OK;
};
