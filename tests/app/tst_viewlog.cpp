// The audit-log page: the list newest-first, queries by time range and type, deleting exactly
// the listed notices, and the PDF export read back with poppler's pdfinfo and pdftotext.
#include "LanguageScope.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "Tool.h"
#include "ViewLog.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <memory>

using tovrel::test::ScratchDatabase;
using tovrel::test::ScriptedPrompt;

namespace {

// One seed row as UTF-8 literals, converted when it is inserted.
struct Notice
{
    const char *time;
    const char *type;
    const char *content;
};

// Inserted oldest first. Two notices share 2026-03-02 10:00:00, and the listing puts the one
// inserted later, 湿度超限, first.
const Notice Notices[] = {
    {"2026-03-01 08:00:00", "温度超限", "通道1 高于上限"},
    {"2026-03-01 09:00:00", "通讯故障", "设备A 无应答"},
    {"2026-03-02 10:00:00", "温度超限", "通道2 低于下限"},
    {"2026-03-02 10:00:00", "湿度超限", "通道3 高于上限"},
    {"2026-03-03 11:00:00", "通讯故障", "设备B 无应答"},
};

// Binds the three columns by position. A failing QVERIFY here only returns from this helper; the
// calling case carries on.
void addNotice(const QString &time, const QString &type, const QString &content)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO AuditLog VALUES(?, ?, ?)"));
    query.addBindValue(time);
    query.addBindValue(type);
    query.addBindValue(content);
    QVERIFY(query.exec());
}

void addNotices()
{
    for (const Notice &notice : Notices)
        addNotice(QString::fromUtf8(notice.time), QString::fromUtf8(notice.type),
                  QString::fromUtf8(notice.content));
}

// Reads column 2 of tableWidget_List row by row, in the order the table shows it.
QStringList listedContents(const ViewLog &page)
{
    const auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
    QStringList contents;
    for (int row = 0; row < table->rowCount(); ++row)
        contents << table->item(row, 2)->text();
    return contents;
}

// Every stored row, fetched through getAuditLog with three empty filters; deleteListed expects
// them in insertion order.
QStringList storedContents()
{
    QList<Tool::Struct_AuditLog> entries;
    Tool::getAuditLog(entries, QString(), QString(), QString());
    QStringList contents;
    for (const Tool::Struct_AuditLog &entry : entries)
        contents << entry.Content;
    return contents;
}

// Returns empty output when the program cannot start, runs past 30 seconds or exits non-zero, so
// checks on the text fail instead of hanging.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo. It returns -1 when that line is missing, which includes when
// pdfinfo failed.
int pageCount(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

} // namespace

class ViewLogTest : public QObject
{
    Q_OBJECT

private:
    // Created in init for each case, so every case starts from an empty audit log; cleanup removes
    // it again.
    std::unique_ptr<ScratchDatabase> m_database;
    std::unique_ptr<ScriptedPrompt> m_prompt;

private slots:
    void init()
    {
        m_database = std::make_unique<ScratchDatabase>();
        QVERIFY(m_database->isReady());
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        m_prompt.reset();
        m_database.reset();
    }

    void listsAllNewestFirst()
    {
        // The default range, 2020-01-01 to 2040-01-01, covers all five notices.
        addNotices();
        ViewLog page;
        const auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("详细信息"));
        // Newest first; of the two notices at the same time, the one inserted later comes first.
        QCOMPARE(listedContents(page), (QStringList{"设备B 无应答", "通道3 高于上限", "通道2 低于下限",
                                                    "设备A 无应答", "通道1 高于上限"}));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("2026-03-03 11:00:00"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("通讯故障"));
        QCOMPARE(page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_Start"))->date(),
                 QDate(2020, 1, 1));
        QCOMPARE(page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_End"))->date(),
                 QDate(2040, 1, 1));
    }

    void query_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("listed");
        const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
        const QDateTime end(QDate(2040, 1, 1), QTime(0, 0));
        QTest::newRow("everything") << start << end << ""
                                    << QStringList{"设备B 无应答", "通道3 高于上限", "通道2 低于下限",
                                                   "设备A 无应答", "通道1 高于上限"};
        // Both ends count: the 09:00 notice and both 10:00 notices are listed, while 08:00 and
        // 03-03 are not.
        QTest::newRow("time range, ends inclusive")
            << QDateTime(QDate(2026, 3, 1), QTime(9, 0)) << QDateTime(QDate(2026, 3, 2), QTime(10, 0)) << ""
            << QStringList{"通道3 高于上限", "通道2 低于下限", "设备A 无应答"};
        QTest::newRow("type") << start << end << "通讯故障" << QStringList{"设备B 无应答", "设备A 无应答"};
        // The type field matches part of a type: "超限" finds both 温度超限 and 湿度超限.
        QTest::newRow("part of a type")
            << start << end << "超限" << QStringList{"通道3 高于上限", "通道2 低于下限", "通道1 高于上限"};
        // Time and type combine: only the 温度 notice from 03-02 on is listed.
        QTest::newRow("time and type")
            << QDateTime(QDate(2026, 3, 2), QTime(0, 0)) << end << "温度" << QStringList{"通道2 低于下限"};
        // "%" is searched for as a plain character, so no row matches.
        QTest::newRow("wildcard taken literally") << start << end << "%" << QStringList{};
        // A start after every notice leaves the table empty.
        QTest::newRow("nothing in range")
            << QDateTime(QDate(2027, 1, 1), QTime(0, 0)) << end << "" << QStringList{};
    }

    void query()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, type);
        QFETCH(QStringList, listed);
        addNotices();
        ViewLog page;
        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_Start"))->setDateTime(from);
        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_End"))->setDateTime(to);
        page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Type"))->setText(type);
        // The query runs only when Search is clicked.
        page.findChild<QPushButton *>(QStringLiteral("pushButton_Search"))->click();
        QCOMPARE(listedContents(page), listed);
    }

    void deleteListed_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("remaining");
        // "通道3 高于上限" shares its time with a listed notice but was not listed: it stays.
        QTest::newRow("Yes") << true << QStringList{"设备A 无应答", "通道3 高于上限", "设备B 无应答"};
        QTest::newRow("No") << false
                            << QStringList{"通道1 高于上限", "设备A 无应答", "通道2 低于下限",
                                           "通道3 高于上限", "设备B 无应答"};
    }

    void deleteListed()
    {
        QFETCH(bool, answer);
        QFETCH(QStringList, remaining);
        addNotices();
        ViewLog page;
        // The query lists the two 温度超限 notices, 通道1 and 通道2.
        page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Type"))->setText(QStringLiteral("温度超限"));
        page.Search_clicked();
        QCOMPARE(listedContents(page).size(), 2);

        m_prompt->answers.enqueue(answer);
        // One question is asked, and on Yes exactly the two listed rows are removed.
        page.deleteSelected();
        QCOMPARE(m_prompt->shown.size(), 1);
        QCOMPARE(m_prompt->shown.first().title, QStringLiteral("删除"));
        QCOMPARE(m_prompt->shown.first().text, QStringLiteral("确认删除通知？"));
        // storedContents gives insertion order, matching the remaining column.
        QCOMPARE(storedContents(), remaining);
        if (answer) {
            // Afterwards the whole remaining list is shown, not the query's result.
            std::reverse(remaining.begin(), remaining.end());
            QCOMPARE(listedContents(page), remaining);
        }
    }

    void pdfPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // Even an empty list gives one page holding the page head.
        QTest::newRow("empty list: the page head only") << 0 << 1;
        // 24 rows still fit on one page; the 25th starts a second page.
        QTest::newRow("24 rows fill one page") << 24 << 1;
        QTest::newRow("25 rows need two") << 25 << 2;
    }

    void pdfPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        // Row i gets minute i, padded to two digits, and the text 通道(i + 1).
        for (int i = 0; i < rows; ++i)
            addNotice(QStringLiteral("2026-03-01 08:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("温度超限"), QStringLiteral("通道%1 高于上限").arg(i + 1));
        ViewLog page;
        // An absolute path in the current folder, queued as the save dialog's answer.
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("通知.pdf"));
        m_prompt->paths.enqueue(file);
        page.exportPdf();
        QCOMPARE(m_prompt->shown.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(pageCount(file), pages);
        // When TOVREL_SHOT_DIR is set, a copy named after the row count is kept for viewing.
        const QString shots = qEnvironmentVariable("TOVREL_SHOT_DIR");
        if (!shots.isEmpty())
            QFile::copy(file, shots + QStringLiteral("/viewlog_%1.pdf").arg(rows));

        // -layout keeps table rows on text lines; the two page-head texts must appear even with no
        // rows.
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("警告信息")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("操作说明")));
        for (int i = 0; i < rows; ++i)
            QVERIFY2(text.contains(QStringLiteral("通道%1 高于上限").arg(i + 1)), qPrintable(text));
        // The type and the first row's time are checked only when rows exist.
        if (rows > 0) {
            QVERIFY(text.contains(QStringLiteral("温度超限")));
            QVERIFY(text.contains(QStringLiteral("2026-03-01 08:00:00")));
        }
    }

    // A notice of 200 characters wraps in its column: every word of it is in the PDF, the rows
    // grow and the pages follow; the table shows the whole text as the cell's tooltip.
    void longNoticeWraps_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        // Template with %1 for the channel number; it is repeated and then cut to 200 characters.
        const QString chinese = QStringLiteral("项目“干燥箱温度验证（二号车间）”设备VQ20-8812 通道%1 温度78.35℃高于上限75.00℃，"
                                               "持续超限，请检查加热器、风机与门封，并核对校准记录和传感器接线是否松动；");
        const QString english = QStringLiteral("Project drying oven validation, workshop two, logger VQ20 serial 8812, "
                                               "channel %1 read 78.35 C above the upper limit 75.00 C; check heater, "
                                               "fan and door seal, then the wiring.");
        QTest::newRow("Chinese, one notice") << "" << chinese.repeated(3) << 1 << 1;
        // The English row loads DAQ_en.qm.
        QTest::newRow("English, one notice") << "DAQ_en.qm" << english.repeated(2) << 1 << 1;
        // Twelve wrapped 200-character notices need three pages.
        QTest::newRow("Chinese, pages follow the rows") << "" << chinese.repeated(3) << 12 << 3;
    }

    void longNoticeWraps()
    {
        QFETCH(QString, translation);
        QFETCH(QString, notice);
        QFETCH(int, count);
        QFETCH(int, pages);
        // Loads the case's translation for the case's lifetime; an empty name keeps the default
        // language.
        const tovrel::test::LanguageScope language(QStringLiteral(TOVREL_QM_DIR), translation);
        QVERIFY(language.isReady());
        QStringList notices;
        for (int i = 0; i < count; ++i) {
            // arg fills every %1 in the repeated text, and the result is cut to 200 characters.
            notices << notice.arg(i + 1).left(200);
            addNotice(QStringLiteral("2026-03-01 08:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("温度超限"), notices.last());
        }
        // Confirms the template was long enough to give 200 characters.
        QCOMPARE(notices.first().size(), 200);
        ViewLog page;
        const auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
        // Row 0 is the newest notice, the last inserted, and its tooltip holds the whole text.
        QCOMPARE(table->item(0, 2)->toolTip(), notices.last());
        QCOMPARE(table->item(0, 0)->toolTip(), QStringLiteral("2026-03-01 08:%1:00").arg(count - 1, 2, 10, QLatin1Char('0')));

        // Typed without the ending: it is added.
        m_prompt->paths.enqueue(QDir::current().absoluteFilePath(QStringLiteral("长通知")));
        page.exportPdf();
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("长通知.pdf"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(pageCount(file), pages);
        // Content order keeps each wrapped notice in one piece once the line ends are taken out.
        QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file, QStringLiteral("-")});
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        // expected is a copy, so removing whitespace from it leaves notices unchanged.
        for (QString expected : notices)
            QVERIFY2(text.contains(expected.remove(QRegularExpression(QStringLiteral("\\s")))), qPrintable(text));

        // With TOVREL_SHOT_DIR set: the page and the first PDF page as pictures to look at.
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        // Pictures are made only for the single-notice rows.
        if (!folder.isEmpty() && count == 1) {
            page.resize(1170, 640);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // The data tag up to the first comma, "Chinese" or "English", names the pictures.
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);
            QVERIFY(page.grab().save(folder + QStringLiteral("/viewlog_%1.png").arg(tag)));
            // Renders only the first PDF page, at 80 dpi, under the given file prefix.
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), file, folder + QStringLiteral("/viewlog_pdf_") + tag});
        }
    }

    // The date fields show the seconds the query uses, whole, in both languages.
    void dateFieldsShowSeconds_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::newRow("Chinese") << "";
        QTest::newRow("English") << "DAQ_en.qm";
    }

    void dateFieldsShowSeconds()
    {
        QFETCH(QString, translation);
        const tovrel::test::LanguageScope language(QStringLiteral(TOVREL_QM_DIR), translation);
        QVERIFY(language.isReady());
        ViewLog page;
        page.resize(1015, 637);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const char *name : {"dateTimeEdit_Start", "dateTimeEdit_End"}) {
            auto *edit = page.findChild<QDateTimeEdit *>(QString::fromLatin1(name));
            // The 47 seconds must appear in the shown text.
            edit->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(8, 59, 47)));
            QCOMPARE(edit->text(), QStringLiteral("2026-03-01 08:59:47"));
            // Each field is at least as wide as its size hint, so the text is not cut.
            QVERIFY2(edit->width() >= edit->sizeHint().width(), name);
        }
    }

    void pdfNotWritten_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // With an empty path nothing is queued, the dialog returns no file, and no message
        // follows.
        QTest::newRow("cancelled") << ""
                                   << "";
        // The parent folder does not exist.
        QTest::newRow("folder missing") << "missing/通知.pdf"
                                        << "保存失败！";
        // A folder already holds this name.
        QTest::newRow("a folder in its place") << "folder.pdf"
                                               << "保存失败！";
    }

    void pdfNotWritten()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // mkdir must succeed, so folder.pdf may not exist when the case starts.
        QVERIFY(QDir().mkdir(QStringLiteral("folder.pdf")));
        addNotices();
        ViewLog page;
        if (!path.isEmpty())
            m_prompt->paths.enqueue(QDir::current().absoluteFilePath(path));
        page.exportPdf();
        // Either the file dialog alone, or the dialog followed by one message.
        QCOMPARE(m_prompt->shown.size(), message.isEmpty() ? 1 : 2);
        QCOMPARE(m_prompt->shown.first().kind, QStringLiteral("file"));
        QCOMPARE(m_prompt->shown.first().title, QStringLiteral("打开文件"));
        if (!message.isEmpty())
            QCOMPARE(m_prompt->shown.last().text, message);
        // A failed export must not create the missing folder.
        QVERIFY(!QFileInfo::exists(QStringLiteral("missing")));
    }
};

TOVREL_TEST_MAIN(ViewLogTest)
#include "tst_viewlog.moc"
