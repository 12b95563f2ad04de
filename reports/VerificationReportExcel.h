#pragma once
// VerificationReportExcel: writes a verification report as an xlsx workbook: the front sheet with
// the header, the project, its devices, the overview of the chosen tables and the chart, then one
// sheet per work-data segment and one per chosen analysis. The file name may end in ".xls"; the
// content is xlsx all the same.
//
// One object serves one export on the export worker: construct with the target path, SetData,
// frontPage, trendPicture, writeTables, save, stopping at the first false. Sheets are written
// strictly row by row, so the workbook is kept in constant memory; the file appears at the path
// only when save() succeeded, and a failed or abandoned export leaves no file behind.

#include "ReportContent.h"
#include "XlsxBook.h"

#include <QImage>
#include <QObject>
#include <QPair>
#include <QVector>

class VerificationReportExcel : public QObject
{
    Q_OBJECT
public:
    explicit VerificationReportExcel(const QString &path, QObject *parent = nullptr);

    void SetData(int decimals, const QList<bool> &tableFlags, const Tool::Struct_Parameters &project,
                 const QList<Tool::Struct_ParametersData> &rows, const QList<QDateTime> &starts,
                 const QList<QDateTime> &ends, const QStringList &remarks, const QString &version);
    bool frontPage();
    bool trendPicture(const QImage &picture);
    bool writeTables();
    bool save();
    // Told after every table row; a refusal fails the step that wrote the row.
    void setProgress(const ReportProgress &progress) { m_progress = progress; }

    // Every table sheet the chosen tables fill, in writing order, with the last row it will use;
    // frontPage refuses a report whose sheet would pass the last row a sheet can hold.
    QList<QPair<QString, int>> sheetRows() const;
    const ReportContent &content() const { return m_content; }

private:
    static ReportTexts texts();
    QString tableSheetName(int table) const;
    bool header();
    bool deviceList();
    bool writeMerged(const QString &text, XlsxBook::Format format, int row, int column, int extra);
    // A text in a cell spanning columns column to column + extra.
    struct Placed
    {
        QString text;
        int column;
        int extra;
    };
    // Sets the columns' width and keeps it for fitRow.
    bool setColumns(int first, int last, double width);
    int cellPixels(int column, int extra) const;
    // Gives the row the height of its tallest cell's wrapped text when one needs more than a line,
    // else the given height (none for 0).
    bool fitRow(int row, double points, double fontPoints, const QList<Placed> &cells);
    bool writeHeading(const QString &text);
    bool writeTitle(const QString &text, int columns);
    // A new sheet with its title row; the cursor on the row below.
    bool startSheet(const QString &name, const QString &title, int titleColumns);
    bool writeHeads(const QStringList &heads);
    bool writeCells(int row, const QStringList &cells);
    bool writeValueRow(const QString &first, const QStringList &numbers);
    bool openingLine(int segment);
    bool closingLine(int segment);
    bool workDataTable();
    bool verticalTable(int group);
    bool horizontalTable(int group);

    const ReportTexts m_texts;
    const QString m_path;
    XlsxBook m_book;
    ReportContent m_content;
    int m_row = 1;
    ReportProgress m_progress;
    qint64 m_rowsDone = 0;
    qint64 m_rowsTotal = 0; // of every table sheet, counted when the tables start
    QVector<double> m_widths; // of the current sheet's columns from 1; 0 or missing: the default
    bool m_showLogo = true;
    bool m_showPrintTime = true;
    QImage m_logo;
    QString m_printTime;
    XlsxBook::Format m_base = nullptr;
    XlsxBook::Format m_stripe = nullptr;
    XlsxBook::Format m_title = nullptr;
    XlsxBook::Format m_frontTitle = nullptr;
    XlsxBook::Format m_columnHeader = nullptr;
    XlsxBook::Format m_heading = nullptr;
    XlsxBook::Format m_plain = nullptr;
    XlsxBook::Format m_device = nullptr;
};
