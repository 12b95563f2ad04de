#pragma once
// ParametersImport: the import path of an acquisition project. It opens a record file that a
// logger wrote by itself, reads it through that logger's driver, shows the records, lets the user
// cut out a time range and align the records to a regular time grid, can rewrite their times to
// the grid times, and stores the result as one project with its samples, all or nothing. The
// dialog is accepted only after a successful save. GUI thread; the file is read, the rows are
// selected, aligned and given grid times, and the project is stored on the worker's thread behind
// the busy window, so that a file of a million rows does not freeze the window.

#include "ImportRows.h"
#include "PageWorker.h"

#include <QDialog>
#include <memory>
#include <optional>

class Collection;
class ImportRowModel;
struct Struct_System;

namespace Ui {
class ParametersImport;
}

class ParametersImport : public QDialog
{
    Q_OBJECT
public:
    explicit ParametersImport(QWidget *parent = nullptr);
    ~ParametersImport() override;

    // Takes the first project name and the first logger of the record's project set-up and makes
    // that logger's driver.
    void SetData(Struct_System *system);

public slots:
    void Open_clicked();
    void Set_clicked();
    void Time_clicked();
    void Save_clicked();

private:
    // What the worker read: the file's channels and rows, or nothing when the driver refused it.
    void ReadRecords(const ImportRead &read);
    // The range read in the time fields, and the interval of the first two rows when there are.
    void ShowRead();
    void InitTable();
    void ShowRows(const ImportRowStore &rows);
    void inform(const QString &text);
    void warn(const QString &text);

    Ui::ParametersImport *ui;
    ImportRowModel *Table;
    std::unique_ptr<Collection> Driver;
    PageWorker Worker; // after the driver: joined before the driver goes
    ImportSource Source;
    ImportRowStore Rows; // as read, in file order
    QDateTime RangeStart;
    QDateTime RangeEnd;
    // Milliseconds; none until a read of two rows or a selection measured it.
    std::optional<double> Interval;
    const QString InformTitle;
    const QString WarnTitle;
    const QString NoRecords; // a file, or a table, without a record to store
};
