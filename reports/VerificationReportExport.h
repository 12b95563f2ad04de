#pragma once
// VerificationReportExport: the modal dialog in which the user sets up a segmented verification
// report: the tables, PDF or Excel, the file, the print interval and one to six time segments with
// their remarks. It works on the report page's options record, which it changes only when OK
// passes every check. GUI thread only.

#include "ReportFileName.h"
#include "Struct_ReportOptions.h"

#include <QDialog>

#include <memory>

class QDateTimeEdit;
class QLineEdit;
namespace Ui {
class VerificationReportExport;
}

class VerificationReportExport : public QDialog
{
    Q_OBJECT
public:
    explicit VerificationReportExport(QWidget *parent = nullptr);
    ~VerificationReportExport() override;

    // Keeps the record (not owned) and shows its segments and the tables its units allow.
    void SetData(Struct_ReportOptions *options);

public slots:
    void OK_clicked();
    void Route_clicked();
    void Segment_clicked(int index);
    void dateTimeChanged1_clicked(const QDateTime &time);
    void dateTimeChanged2_clicked(const QDateTime &time);
    void dateTimeChanged3_clicked(const QDateTime &time);
    void dateTimeChanged4_clicked(const QDateTime &time);
    void dateTimeChanged5_clicked(const QDateTime &time);
    void dateTimeChanged6_clicked(const QDateTime &time);

private:
    void ShowSegments();
    void ShowTables();
    void enableRows(int count);
    // The row's end moved: the next row starts there (once the rows are filled).
    void followEnd(int row, const QDateTime &time);
    // The first failing check's message, empty when all pass.
    QString check() const;
    // The kind of file the chosen format writes.
    ReportFileName::Kind fileKind() const;

    std::unique_ptr<Ui::VerificationReportExport> ui;
    bool Ready = false;
    Struct_ReportOptions *Options = nullptr;
    QList<QDateTimeEdit *> StartEdits;
    QList<QDateTimeEdit *> EndEdits;
    QList<QLineEdit *> RemarkEdits;
};
