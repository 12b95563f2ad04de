#pragma once
// VerificationReportPDF: writes a verification report as an A4 landscape PDF at 300 dpi: the front
// page, the chosen tables (each run of a table on pages of its own, 25 row slots to a page) and the
// chart picture on the last page; every page carries the header and the footer "第k页,共N页", whose
// total is counted from the row ranges before the first page is drawn.
//
// One object serves one export on the export worker: construct with the path, SetData,
// frontPage, writeTables, trendPicture, each only after the one before succeeded, then finish in
// every case. The document is written to a temporary file beside the path; finish puts it in
// place only when every step succeeded and the file and the PDF device reported no error, so a
// failed export leaves nothing behind and an existing file untouched.

#include "ReportContent.h"

#include <QFontMetricsF>
#include <QVector>
#include <QImage>
#include <QObject>
#include <QSaveFile>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPdfWriter;

class VerificationReportPDF : public QObject
{
    Q_OBJECT
public:
    explicit VerificationReportPDF(const QString &path, QObject *parent = nullptr);
    ~VerificationReportPDF() override;

    void SetData(int decimals, const QList<bool> &tableFlags, const Tool::Struct_Parameters &project,
                 const QList<Tool::Struct_ParametersData> &rows, const QList<QDateTime> &starts,
                 const QList<QDateTime> &ends, const QStringList &remarks, const QString &version);
    bool frontPage();
    bool writeTables();
    bool trendPicture(const QImage &picture);
    // Completes the document; true when the file is in place at the path.
    bool finish();
    // Told before every page; a refusal fails the step that wanted the page.
    void setProgress(const ReportProgress &progress) { m_progress = progress; }

    // For the tests, which compare it with the pages read back from the file.
    int pageCount() const { return m_pageCount; }
    const ReportContent &content() const { return m_content; }

private:
    static ReportTexts texts();
    bool step(bool ok);
    bool newPage();
    bool header();
    bool footer();
    int deviceList();
    void countPages();

    bool tablePage(const QString &title, int segment);
    // One run of a table for one segment: its pages, the opening line, the lines and the closing
    // line. heads(continued) draws the column header of a page; line(slot, k) draws line k.
    bool tableRun(const QString &title, int segment, int openingSlot, int lines,
                  const std::function<bool(bool)> &heads, const std::function<void(int, int)> &line);
    int slotTop(int slot) const;
    void stripe(int slot);
    void segmentLine(int slot, const QString &text);
    void drawCells(int y, const QStringList &cells, int firstWidth, int width);
    void drawFitted(const QRect &box, int flags, const QString &text);
    bool workDataTable();
    bool verticalTable(int group);
    bool horizontalTable(int group);
    bool verticalSummary(int group, const QStringList &summary);
    bool verticalHeader(int group, bool continued);

    const ReportTexts m_texts;
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_opened = false;
    bool m_failed = false;
    int m_bodyTop = 200;
    int m_tableTop = 400;
    int m_bodyWidth = 0;
    int m_bodyHeight = 0;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    const int m_timeWidth = 480;
    bool m_showLogo = true;
    bool m_showPrintTime = true;
    QImage m_logo;
    QString m_printTime;
    QFont m_metricsFont;
    std::optional<QFontMetricsF> m_metrics; // of m_metricsFont on the PDF device
    QVector<qreal> m_numberAdvances; // in m_metricsFont, of each character a number is written with
    ReportProgress m_progress;
    int m_pageCount = 0;
    int m_pageNumber = 0;
    ReportContent m_content;
};
