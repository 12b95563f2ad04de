// The report page on projects stored through Tool: the literal search and the tree, the check
// logic, the view (summary, chart, display range), the simple sample tables read back with
// openpyxl, delete from the project menu (each entry acting on the row's own project), exports of a
// project without samples or of one merged away or deleted, merge, and the report export through
// the options dialog and the export run.
#include "EnterOnBox.h"
#include "QCustomPlotL.h"
#include "QWaiting.h"
#include "ReportPageRig.h"
#include "TestMain.h"
#include "VerificationMerge.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>

using namespace tovrel::test;

namespace {

QString projectName(const QTreeWidgetItem *item)
{
    return item->text(0).section(QStringLiteral("  "), 1);
}

QStringList listedNames(const VerificationReport &page)
{
    QStringList names;
    for (int p = 0; p < projectTree(page)->topLevelItemCount(); ++p)
        names.append(projectName(projectTree(page)->topLevelItem(p)));
    return names;
}

// The check states of the first two projects and their channels: "project:channels", with
// 0 unchecked, 1 partly, 2 checked.
QString states(const VerificationReport &page)
{
    QStringList parts;
    for (int p = 0; p < 2; ++p) {
        const QTreeWidgetItem *project = projectTree(page)->topLevelItem(p);
        QString part = QString::number(project->checkState(0)) + QLatin1Char(':');
        for (int c = 0; c < project->childCount(); ++c)
            part += QString::number(project->child(c)->checkState(0));
        parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

QJsonObject sheetOf(const QString &path)
{
    const QJsonObject book = readXlsx(path);
    return book.value("data").toObject().value(book.value("active").toString()).toObject();
}

QJsonObject cellOf(const QJsonObject &sheet, const QString &at)
{
    return sheet.value("cells").toObject().value(at).toObject();
}

QString valueOf(const QJsonObject &sheet, const QString &at)
{
    return cellOf(sheet, at).value("value").toString();
}

QString text(int r, int c)
{
    return QString::number(r + c / 10.0, 'f', 3);
}

// The projects in the database, newest first as the tree lists them.
QStringList storedProjects()
{
    QList<Tool::Struct_Parameters> projects;
    if (!Tool::queryParameters(projects, QString()))
        return {QStringLiteral("unreadable")};
    QStringList names;
    for (const Tool::Struct_Parameters &project : qAsConst(projects))
        names.prepend(project.Name);
    return names;
}

// How many samples the database holds of each project: "A:3 B:3".
QString storedSamples()
{
    QList<Tool::Struct_ParametersData> samples;
    if (!Tool::getParametersData(samples, QString()))
        return QStringLiteral("unreadable");
    QMap<QString, int> counts;
    for (const Tool::Struct_ParametersData &sample : qAsConst(samples))
        ++counts[sample.Name];
    QStringList parts;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        parts.append(count.key() + QLatin1Char(':') + QString::number(count.value()));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class VerificationReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<ReportPageRig>(); }
    void cleanup() { m_rig.reset(); }

    // The search text is matched literally; the tree lists the newest project first.
    void searchIsLiteral_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("everything, last stored first")
            << QString() << QStringList{"plain", "x_y", "xzy", "50%", "a'b"};
        QTest::newRow("quote") << "'" << QStringList{"a'b"};
        QTest::newRow("percent") << "%" << QStringList{"50%"};
        QTest::newRow("underscore") << "_" << QStringList{"x_y"};
        QTest::newRow("nothing matches") << "q" << QStringList();
    }
    void searchIsLiteral()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        for (const char *name : {"a'b", "50%", "xzy", "x_y", "plain"})
            m_rig->store(reportProject(QString::fromUtf8(name), {"℃"}), {});
        VerificationReport &page = m_rig->build();
        page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Query"))->setText(search);
        page.Query_clicked();
        QCOMPARE(listedNames(page), names);
        if (!names.isEmpty())
            QCOMPARE(projectTree(page)->topLevelItem(0)->text(0),
                     QStringLiteral("2026-01-02 03:04:00  ") + names.first());
    }

    // A list too narrow for an entry cuts the start time, never the project's name.
    void longNameStaysWhole()
    {
        const QString name = QStringLiteral("Kiln north, line 3");
        m_rig->store(reportProject(name, {"℃"}), {});
        VerificationReport &page = m_rig->build();
        m_rig->show();
        QTreeWidget *tree = projectTree(page);
        const QTreeWidgetItem *item = tree->topLevelItem(0);
        const int box = tree->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree);
        const int room = tree->visualItemRect(item).width() - box;
        const QFontMetrics metrics = tree->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(item->text(0)) > room, "the list is wide enough anyway");
        QVERIFY2(metrics.horizontalAdvance(QStringLiteral("…") + name) < room,
                 "the list is too narrow for the name");
        const QString shown = metrics.elidedText(item->text(0), tree->textElideMode(), room);
        QVERIFY2(shown.endsWith(name), qPrintable(shown));
    }

    // Clicks, each on project p's box (c = -1) or channel c's box, with the state it leaves.
    void checkLogic_data()
    {
        QTest::addColumn<QList<int>>("clicks"); // p, c, state (0 or 2), ...
        QTest::addColumn<QString>("states");
        QTest::newRow("project ticks its channels") << QList<int>{0, -1, 2} << "2:222 0:000";
        QTest::newRow("another project unticks the first") << QList<int>{0, -1, 2, 1, -1, 2} << "0:000 2:222";
        QTest::newRow("a channel of another project unticks the first")
            << QList<int>{0, -1, 2, 1, 0, 2} << "0:000 1:200";
        QTest::newRow("some channels: partly") << QList<int>{0, -1, 2, 0, 1, 0} << "1:202 0:000";
        QTest::newRow("no channel: unticked") << QList<int>{0, 0, 2, 0, 0, 0} << "0:000 0:000";
        QTest::newRow("every channel: ticked") << QList<int>{0, 0, 2, 0, 1, 2, 0, 2, 2} << "2:222 0:000";
        QTest::newRow("project off: channels off") << QList<int>{0, 1, 2, 0, -1, 0} << "0:000 0:000";
    }
    void checkLogic()
    {
        QFETCH(QList<int>, clicks);
        m_rig->store(reportProject(QStringLiteral("A"), {"℃", "℃", "℃"}), {});
        m_rig->store(reportProject(QStringLiteral("B"), {"℃", "℃", "℃"}), {});
        VerificationReport &page = m_rig->build();
        for (int k = 0; k + 2 < clicks.size(); k += 3) {
            QTreeWidgetItem *project = projectTree(page)->topLevelItem(clicks.at(k));
            QTreeWidgetItem *item = clicks.at(k + 1) < 0 ? project : project->child(clicks.at(k + 1));
            click(page, item, Qt::CheckState(clicks.at(k + 2)));
        }
        QTEST(states(page), "states");
    }

    // The summary's lines; the chart with the unchecked channel hidden, the mismatching sample left
    // out and the temperature on the left axis although "%RH" comes first; the display range.
    void viewShowsProject()
    {
        Tool::Struct_Parameters project = reportProject(QStringLiteral("P"), {"%RH", "℃", "℃"}, 2);
        project.SignalMode = QStringList{"串口", "网络"};
        QList<Tool::Struct_ParametersData> samples = reportSamples(project, 5, text);
        samples[2].Data.removeLast();
        m_rig->store(project, samples);
        VerificationReport &page = m_rig->build();
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_TimeOut"))->isEnabled());
        m_rig->view(0, {1});
        QCOMPARE(m_rig->prompt.shown.size(), 0);

        const QStringList lines =
            page.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit_Data"))->toPlainText().split('\n');
        const QStringList expected{"项目名称:P",
                                   "创建时间:2026-01-02 03:00:00",
                                   "",
                                   "使用的采集设备",
                                   "型号：VQ20-NTC-V2,VQ20-NTC-V2",
                                   "序列号：SN1001;SN1002",
                                   "通讯方式：串口,网络",
                                   "IP/COM：COM1,COM2",
                                   "Port/BaudRate：115200,115200",
                                   "扫描间隔：1s",
                                   "扫描速率：标准,标准",
                                   "通道数量：3",
                                   "",
                                   "相关参数",
                                   "数据采集开始时间：2026-01-02 03:04:00",
                                   "通道编号：1-1,2-1,1-2",
                                   "通道单位：%RH,℃,℃"};
        QCOMPARE(lines, expected);

        auto *chart = page.findChild<QCustomPlotL *>();
        QCOMPARE(chart->graphCount(), 3);
        QCOMPARE(chart->yAxis->label(), QStringLiteral("℃"));
        QCOMPARE(chart->graph(0)->valueAxis(), chart->yAxis2);
        QCOMPARE(chart->graph(1)->valueAxis(), chart->yAxis);
        QCOMPARE(chart->graph(0)->data()->size(), 4);
        QVERIFY(chart->graph(0)->visible());
        QVERIFY(!chart->graph(1)->visible());
        QVERIFY(chart->graph(2)->visible());
        QCOMPARE(page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_DisplayRange1"))->dateTime(),
                 reportBase());
        QCOMPARE(page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_DisplayRange2"))->dateTime(),
                 reportBase().addSecs(4));
        QVERIFY(page.findChild<QToolButton *>(QStringLiteral("toolButton_TimeOut"))->isEnabled());

        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_DisplayRange1"))
            ->setDateTime(reportBase().addSecs(1));
        page.DisplayRange_clicked();
        const QCPRange range = chart->xAxis->range();
        QCOMPARE(range.lower, QCPAxisTickerDateTime::dateTimeToKey(reportBase().addSecs(1)));
        QCOMPARE(range.upper, QCPAxisTickerDateTime::dateTimeToKey(reportBase().addSecs(4)));
    }

    void viewEdgeCases()
    {
        storeSampled(QStringLiteral("three units"), {"℃", "%RH", "V"}, 3);
        m_rig->store(reportProject(QStringLiteral("empty"), {"℃"}), {});
        VerificationReport &page = m_rig->build();
        // Double-clicking with nothing ticked views nothing.
        page.treeDoubleChanged(projectTree(page)->topLevelItem(1), 0);
        QCOMPARE(m_rig->prompt.shown.size(), 0);
        m_rig->view(1);
        QCOMPARE(page.findChild<QCustomPlotL *>()->graphCount(), 0); // two value axes only
        m_rig->view(0);
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("当前项目没有采集的数据!"));
        // The export stays enabled from the earlier view but refuses a project without samples,
        // before its options dialog.
        page.TimeOut_clicked();
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("当前项目没有采集的数据!"));
        QVERIFY(
            !m_rig->prompt.wasShown(QStringLiteral("dialog"), QStringLiteral("VerificationReportExport")));
    }

    void switchHidesSegmentedExport_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void switchHidesSegmentedExport()
    {
        QFETCH(bool, on);
        m_rig->system.Switch_ExportADvanced = on;
        VerificationReport &page = m_rig->build();
        QCOMPARE(page.findChild<QToolButton *>(QStringLiteral("toolButton_TimeOut"))->isHidden(), !on);
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_CalibrationReport"))->isHidden());
    }

    // The simple table: head rows with B:D merged, the flagged channels' heads and values as
    // numbers in the program's decimals, every sample in time order.
    void simpleExport_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("format");
        QTest::newRow("two decimals") << 2 << "0.00";
        QTest::newRow("no decimals") << 0 << "0.";
    }
    void simpleExport()
    {
        QFETCH(int, decimals);
        m_rig->system.DataAccuracy = decimals;
        const Tool::Struct_Parameters project = reportProject(QStringLiteral("P"), {"℃", "%RH", "℃"});
        QList<Tool::Struct_ParametersData> samples = reportSamples(project, 4, text);
        samples[3].Data.append(QStringLiteral("7")); // left out with a log line
        m_rig->store(project, samples);
        VerificationReport &page = m_rig->build();
        m_rig->tick(0, {1});
        const QString path = QDir::current().filePath(QStringLiteral("simple.xls"));
        m_rig->prompt.paths.enqueue(path);
        page.onGrpMenuTriggered(menuAction(page, QStringLiteral("简单导出")));
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("报表生成成功!"));
        QCOMPARE(m_rig->prompt.shown.first().title, QStringLiteral("打开文件"));
        QCOMPARE(m_rig->prompt.shown.first().text, QStringLiteral("Image Files (*.xlsx *.xls)"));

        const QJsonObject sheet = sheetOf(path);
        QStringList merged;
        for (int r = 1; r <= 7; ++r)
            merged.append(QStringLiteral("B%1:D%1").arg(r));
        QCOMPARE(sheet.value("merged").toVariant().toStringList(), merged);
        QCOMPARE(valueOf(sheet, "A1"), QStringLiteral("项目名称:"));
        QCOMPARE(valueOf(sheet, "B1"), QStringLiteral("P"));
        QCOMPARE(valueOf(sheet, "B4"), QStringLiteral("串口"));
        QCOMPARE(valueOf(sheet, "A7"), QStringLiteral("扫描间隔："));
        QCOMPARE(valueOf(sheet, "B7"), QStringLiteral("1s"));
        QCOMPARE(valueOf(sheet, "A9"), QStringLiteral("时间"));
        QCOMPARE(valueOf(sheet, "B9"), QStringLiteral("1-1(℃)"));
        QCOMPARE(valueOf(sheet, "C9"), QStringLiteral("1-3(℃)"));
        QCOMPARE(valueOf(sheet, "D9"), QString());
        QCOMPARE(valueOf(sheet, "A10"), QStringLiteral("2026-01-02 03:04:00.000"));
        QCOMPARE(cellOf(sheet, "B11").value("type").toString(), QStringLiteral("n"));
        QCOMPARE(valueOf(sheet, "B11").toDouble(), 1.0);
        QCOMPARE(valueOf(sheet, "C11").toDouble(), 1.2);
        QFETCH(QString, format);
        QCOMPARE(cellOf(sheet, "C11").value("numberFormat").toString(), format);
        QCOMPARE(sheet.value("maxRow").toInt(), 12);
    }

    // After a merge the joined samples stand out of time order in the table; the range export
    // still gives every sample of the range, ascending.
    void rangeExportAfterMerge()
    {
        const Tool::Struct_Parameters a = reportProject(QStringLiteral("A"), {"℃"});
        Tool::Struct_Parameters b = reportProject(QStringLiteral("B"), {"℃"});
        QList<Tool::Struct_ParametersData> early = reportSamples(b, 6, text);
        QList<Tool::Struct_ParametersData> late = reportSamples(a, 12, text).mid(6);
        m_rig->store(a, late);
        m_rig->store(b, early);
        VerificationReport &page = m_rig->build();
        m_rig->tick(0); // B, stored last
        m_rig->prompt.dialogs.enqueue([](QDialog *dialog) {
            auto *merge = qobject_cast<VerificationMerge *>(dialog);
            merge->findChild<QTableWidget *>()->cellWidget(0, 0)->findChild<QCheckBox *>()->setChecked(true);
            merge->findChild<QLineEdit *>(QStringLiteral("lineEdit_Name"))->setText(QStringLiteral("AB"));
            merge->Set_clicked();
            return merge->result();
        });
        page.onGrpMenuTriggered(menuAction(page, QStringLiteral("项目合并")));
        QCOMPARE(listedNames(page), QStringList{"AB"});
        m_rig->view(0);
        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_DisplayRange1"))
            ->setDateTime(reportBase().addSecs(2));
        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_DisplayRange2"))
            ->setDateTime(reportBase().addSecs(9));
        const QString path = QDir::current().filePath(QStringLiteral("range.xls"));
        m_rig->prompt.paths.enqueue(path);
        page.CalibrationReport_clicked();
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("报表生成成功!"));
        const QJsonObject sheet = sheetOf(path);
        QCOMPARE(sheet.value("maxRow").toInt(), 17);
        for (int s = 2; s <= 9; ++s)
            QCOMPARE(valueOf(sheet, QStringLiteral("A%1").arg(8 + s)),
                     reportBase().addSecs(s).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    }

    // The menu's delete asks first, naming the project of the row the menu was opened on, and
    // deletes that one only: the ticked project elsewhere stays, as does everything on No.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left"); // projects in the database, newest first
        QTest::addColumn<QString>("samples");
        QTest::newRow("no") << false << QStringList{"B", "A"} << "A:3 B:3";
        QTest::newRow("yes") << true << QStringList{"B"} << "B:3";
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        storeTwo();
        VerificationReport &page = m_rig->build();
        page.onGrpMenuTriggered(menuAction(page, QStringLiteral("删除项目")));
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("请先选择需要删除的项目!"));
        m_rig->tick(0); // B ticked, the menu opened on A
        m_rig->prompt.answers.enqueue(yes);
        m_rig->chooseFromMenu(1, QStringLiteral("删除项目"));
        QCOMPARE(m_rig->prompt.shown.last().kind, QStringLiteral("question"));
        QCOMPARE(m_rig->prompt.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("是否删除项目“A”及其全部采集数据?"));
        QCOMPARE(m_rig->prompt.shown.size(), 2);
        QCOMPARE(storedProjects(), left);
        QCOMPARE(listedNames(page), left);
        QTEST(storedSamples(), "samples");
    }

    // Every entry of a row's menu acts on the row's project, which the tree then shows ticked (with
    // the channels the user left ticked when it carried ticks already): the view and the table
    // export name it, whichever project was ticked and viewed before. The summary describes the
    // viewed project, as the chart and the report export beside it do: a table export leaves it.
    void menuActsOnItsRow_data()
    {
        QTest::addColumn<int>("viewed"); // tree position ticked and viewed first; -1 none
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("states"); // B (one channel), then A (two), after the menu
        QTest::addColumn<QString>("summary"); // its first line
        QTest::newRow("view, another viewed") << 0 << "查看项目"
                                              << "0:0 2:22"
                                              << "项目名称:A";
        QTest::newRow("view, none ticked") << -1 << "查看项目"
                                           << "0:0 2:22"
                                           << "项目名称:A";
        QTest::newRow("view, its own partly ticked") << 1 << "查看项目"
                                                     << "0:0 1:02"
                                                     << "项目名称:A";
        QTest::newRow("table, another viewed") << 0 << "简单导出"
                                               << "0:0 2:22"
                                               << "项目名称:B";
        QTest::newRow("table, none viewed") << -1 << "简单导出"
                                            << "0:0 2:22"
                                            << "";
    }
    void menuActsOnItsRow()
    {
        QFETCH(int, viewed);
        QFETCH(QString, entry);
        storeSampled(QStringLiteral("A"), {"℃", "℃"}, 3);
        storeSampled(QStringLiteral("B"), {"℃"}, 3);
        VerificationReport &page = m_rig->build();
        if (viewed >= 0)
            m_rig->view(viewed, viewed == 1 ? QList<int>{0} : QList<int>{});
        const QString path = QDir::current().filePath(QStringLiteral("table.xlsx"));
        m_rig->prompt.paths.enqueue(path);
        m_rig->chooseFromMenu(1, entry);
        QTEST(states(page), "states");
        const auto *summary = page.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit_Data"));
        QTEST(summary->toPlainText().section(QLatin1Char('\n'), 0, 0), "summary");
        if (entry == QStringLiteral("简单导出"))
            QCOMPARE(valueOf(sheetOf(path), "B1"), QStringLiteral("A"));
    }

    // Enter on the delete question keeps the project and its samples: No is the default button.
    void enterKeepsTheProject()
    {
        storeTwo();
        VerificationReport &page = m_rig->build();
        EnterOnBox enter;
        m_rig->chooseFromMenu(1, QStringLiteral("删除项目"));
        QVERIFY(enter.answered);
        QCOMPARE(enter.text, QStringLiteral("是否删除项目“A”及其全部采集数据?"));
        QCOMPARE(enter.defaultRole, QMessageBox::NoRole);
        QCOMPARE(storedProjects(), QStringList({"B", "A"}));
        QCOMPARE(storedSamples(), QStringLiteral("A:3 B:3"));
        QCOMPARE(listedNames(page), QStringList({"B", "A"}));
    }

    // A refused delete is told in an information box titled "警告"; project and samples stay.
    void deleteRefused()
    {
        storeTwo();
        QSqlQuery keep;
        QVERIFY(keep.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON ParametersData "
                                         "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
        VerificationReport &page = m_rig->build();
        m_rig->prompt.answers.enqueue(true);
        m_rig->chooseFromMenu(0, QStringLiteral("删除项目"));
        QCOMPARE(m_rig->prompt.shown.last().kind, QStringLiteral("information"));
        QCOMPARE(m_rig->prompt.shown.last().title, QStringLiteral("警告"));
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("删除数据失败!"));
        QCOMPARE(storedProjects(), QStringList({"B", "A"}));
        QCOMPARE(storedSamples(), QStringLiteral("A:3 B:3"));
        QCOMPARE(listedNames(page), QStringList({"B", "A"}));
    }

    // Deleting the viewed project clears the view: no summary, no curves, nothing to export, and
    // each export says so without asking for a file, though other projects hold samples. Deleting
    // another project keeps the view.
    void deleteClearsTheView()
    {
        storeSampled(QStringLiteral("C"), {"℃"}, 3);
        storeTwo();
        VerificationReport &page = m_rig->build();
        m_rig->view(1);
        auto *summary = page.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit_Data"));
        m_rig->prompt.answers.enqueue(true);
        m_rig->chooseFromMenu(0, QStringLiteral("删除项目"));
        QVERIFY(summary->toPlainText().startsWith(QStringLiteral("项目名称:A")));
        QCOMPARE(page.findChild<QCustomPlotL *>()->graphCount(), 1);
        m_rig->prompt.answers.enqueue(true);
        m_rig->chooseFromMenu(0, QStringLiteral("删除项目"));
        QCOMPARE(storedProjects(), QStringList{"C"});
        QCOMPARE(summary->toPlainText(), QString());
        QCOMPARE(page.findChild<QCustomPlotL *>()->graphCount(), 0);
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_CalibrationReport"))->isEnabled());
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_TimeOut"))->isEnabled());
        const int shown = m_rig->prompt.shown.size();
        page.CalibrationReport_clicked();
        page.TimeOut_clicked();
        QCOMPARE(m_rig->prompt.shown.size(), shown + 2);
        QCOMPARE(m_rig->prompt.shownTexts(QStringLiteral("information")),
                 QStringList({"当前项目没有采集的数据!", "当前项目没有采集的数据!"}));
    }

    // A, B and C of one set-up; A is viewed. When A is merged away, merged under its own name or
    // deleted by another copy of the program, the page shows what is stored: the view of A goes,
    // and each export says that there is nothing to export, asks nothing and writes no file. A
    // merge of the two others keeps the view, and its export works.
    void goneProjectLeavesTheView_data()
    {
        QTest::addColumn<QString>("ticked"); // the project the merge starts from; empty: no merge
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("gone");
        QTest::newRow("merged away") << "A" << "B" << "AB" << true;
        QTest::newRow("merged under its own name") << "A" << "B" << "A" << true;
        QTest::newRow("deleted by another copy") << "" << "" << "" << true;
        QTest::newRow("two others merged") << "B" << "C" << "BC" << false;
    }
    void goneProjectLeavesTheView()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, joined);
        QFETCH(QString, name);
        QFETCH(bool, gone);
        for (const char *project : {"A", "B", "C"})
            storeSampled(QLatin1String(project), {"℃"}, 3);
        VerificationReport &page = m_rig->build();
        m_rig->view(listedNames(page).indexOf(QStringLiteral("A")));
        auto *summary = page.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit_Data"));
        QVERIFY(summary->toPlainText().startsWith(QStringLiteral("项目名称:A")));
        if (ticked.isEmpty()) {
            QVERIFY(Tool::deleteParametersWithData(QStringLiteral("A")));
        } else {
            const int row = listedNames(page).indexOf(ticked);
            m_rig->tick(row);
            m_rig->prompt.dialogs.enqueue([joined, name](QDialog *dialog) {
                auto *merge = qobject_cast<VerificationMerge *>(dialog);
                auto *table = merge->findChild<QTableWidget *>();
                for (int r = 0; r < table->rowCount(); ++r) {
                    if (table->item(r, 1)->text() == joined)
                        table->cellWidget(r, 0)->findChild<QCheckBox *>()->setChecked(true);
                }
                merge->findChild<QLineEdit *>(QStringLiteral("lineEdit_Name"))->setText(name);
                merge->Set_clicked();
                return merge->result();
            });
            m_rig->chooseFromMenu(row, QStringLiteral("项目合并"));
            QVERIFY(m_rig->prompt.dialogs.isEmpty());
            QVERIFY(listedNames(page).contains(name));
        }
        const QString report = QDir::current().filePath(QStringLiteral("report.pdf"));
        m_rig->prompt.dialogs.enqueue(acceptExport(m_rig->prompt, QStringLiteral("PDF"), report));
        const int shown = m_rig->prompt.shown.size();
        const int informed = m_rig->prompt.shownTexts(QStringLiteral("information")).size();
        page.TimeOut_clicked();
        const QString table = QDir::current().filePath(QStringLiteral("table.xlsx"));
        m_rig->prompt.paths.enqueue(table);
        if (!gone) {
            QVERIFY(summary->toPlainText().startsWith(QStringLiteral("项目名称:A")));
            QTRY_VERIFY_WITH_TIMEOUT(!page.findChild<QWaiting *>(), 60000);
            QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("报表生成成功!"));
            page.CalibrationReport_clicked();
            QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("报表生成成功!"));
            QVERIFY(QFile::exists(report) && QFile::exists(table));
            return;
        }
        page.CalibrationReport_clicked();
        QCOMPARE(m_rig->prompt.shown.size(), shown + 2);
        QCOMPARE(m_rig->prompt.shownTexts(QStringLiteral("information")).mid(informed),
                 QStringList({"当前项目没有采集的数据!", "当前项目没有采集的数据!"}));
        QCOMPARE(m_rig->prompt.dialogs.size(), 1);
        QCOMPARE(m_rig->prompt.paths.size(), 1);
        QCOMPARE(summary->toPlainText(), QString());
        QCOMPARE(page.findChild<QCustomPlotL *>()->graphCount(), 0);
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_CalibrationReport"))->isEnabled());
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_TimeOut"))->isEnabled());
        QCOMPARE(filesIn(QDir::currentPath()).filter(QRegularExpression(QStringLiteral("\\.(pdf|xlsx?)$"))),
                 QStringList());
    }

    // Every export of a project without samples says so and writes nothing: the view's table and
    // the segmented report after viewing it (an earlier view left the buttons enabled), and the
    // menu's table of the ticked project.
    void exportWithoutSamples_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("报表生成") << "报表生成";
        QTest::newRow("分段导出") << "分段导出";
        QTest::newRow("简单导出") << "简单导出";
    }
    void exportWithoutSamples()
    {
        QFETCH(QString, which);
        storeSampled(QStringLiteral("full"), {"℃"}, 3);
        m_rig->store(reportProject(QStringLiteral("empty"), {"℃"}), {});
        VerificationReport &page = m_rig->build();
        m_rig->view(1);
        m_rig->view(0);
        const int shown = m_rig->prompt.shown.size();
        m_rig->prompt.paths.enqueue(QDir::current().filePath(QStringLiteral("table.xlsx")));
        m_rig->prompt.dialogs.enqueue(acceptExport(m_rig->prompt, QStringLiteral("Excel"),
                                                   QDir::current().filePath(QStringLiteral("report.xlsx"))));
        if (which == QStringLiteral("报表生成"))
            page.CalibrationReport_clicked();
        else if (which == QStringLiteral("分段导出"))
            page.TimeOut_clicked();
        else
            page.onGrpMenuTriggered(menuAction(page, which));
        QCOMPARE(m_rig->prompt.shown.size(), shown + 1);
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("当前项目没有采集的数据!"));
        QCOMPARE(filesIn(QDir::currentPath()).filter(QStringLiteral(".xls")), QStringList());
    }

    // The chart's value axis fits the ticked channels with a margin; the unticked channel's values,
    // far above the others, set nothing, wherever it stands among the channels.
    void chartFitsShownChannels_data()
    {
        QTest::addColumn<int>("hidden");
        QTest::newRow("first") << 0;
        QTest::newRow("last") << 2;
    }
    void chartFitsShownChannels()
    {
        QFETCH(int, hidden);
        const Tool::Struct_Parameters project = reportProject(QStringLiteral("P"), {"℃", "℃", "℃"});
        const auto value = [hidden](int r, int c) {
            return c == hidden ? QString::number(1000 + r) : text(r, c);
        };
        m_rig->store(project, reportSamples(project, 5, value));
        VerificationReport &page = m_rig->build();
        m_rig->show();
        m_rig->view(0, {hidden});
        double lowest = 1e9;
        double highest = -1e9;
        for (int c = 0; c < 3; ++c) {
            if (c == hidden)
                continue;
            lowest = qMin(lowest, value(0, c).toDouble());
            highest = qMax(highest, value(4, c).toDouble());
        }
        const double margin = (highest - lowest) * QCustomPlotL::ValueMargin;
        const QCPRange range = page.findChild<QCustomPlotL *>()->yAxis->range();
        QVERIFY2(qAbs(range.lower - (lowest - margin)) < 1e-9 &&
                     qAbs(range.upper - (highest + margin)) < 1e-9,
                 qPrintable(QStringLiteral("%1 .. %2").arg(range.lower).arg(range.upper)));
    }

    // The view's table is offered as ".xlsx"; a name typed without an ending, or with one that
    // is no workbook's, gets it, a typed ".xls" stays.
    void tableFileName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no ending") << "table"
                                   << "table.xlsx";
        QTest::newRow("xlsx") << "table.xlsx"
                              << "table.xlsx";
        QTest::newRow("typed xls") << "table.xls"
                                   << "table.xls";
        QTest::newRow("typed PDF") << "table.PDF"
                                   << "table.PDF.xlsx";
        QTest::newRow("typed pdf") << "table.pdf"
                                   << "table.pdf.xlsx";
        QTest::newRow("point at the end") << "table."
                                          << "table.xlsx";
    }
    void tableFileName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        storeSampled(QStringLiteral("P"), {"℃"}, 3);
        VerificationReport &page = m_rig->build();
        m_rig->view(0);
        m_rig->prompt.paths.enqueue(QDir::current().filePath(typed));
        page.CalibrationReport_clicked();
        QCOMPARE(m_rig->prompt.shownTexts(QStringLiteral("file")), QStringList{"Image Files (*.xlsx *.xls)"});
        QCOMPARE(m_rig->prompt.lastText(), QStringLiteral("报表生成成功!"));
        QCOMPARE(filesIn(QDir::currentPath()).filter(QStringLiteral("table")), QStringList{written});
        QCOMPARE(sheetOf(QDir::current().filePath(written)).value("maxRow").toInt(), 12);
    }

    // Both export buttons show the export icon, not the start-up picture.
    void exportButtonsIcon()
    {
        VerificationReport &page = m_rig->build();
        const QImage own = QIcon(QStringLiteral(":/Halvex/Image/Import.png")).pixmap(60).toImage();
        const QImage splash = QIcon(QStringLiteral(":/Halvex/Image/Open.png")).pixmap(60).toImage();
        QVERIFY(!own.isNull());
        QVERIFY(own != splash);
        for (const char *name : {"toolButton_CalibrationReport", "toolButton_TimeOut"}) {
            auto *button = page.findChild<QToolButton *>(QLatin1String(name));
            QCOMPARE(button->iconSize(), QSize(60, 60));
            QCOMPARE(button->icon().pixmap(60).toImage(), own);
        }
    }

    // The segmented export: the options dialog, the busy window with how far the export has come,
    // then the result; the file read back holds the checked channels.
    void reportExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("xlsx") << "Excel"
                              << "r.xls"
                              << "报表生成成功!";
        QTest::newRow("pdf") << "PDF"
                             << "r.pdf"
                             << "报表生成成功!";
        QTest::newRow("unwritable") << "PDF"
                                    << "missing/r.pdf"
                                    << "数据异常，生成报表失败!";
    }
    void reportExport()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        storeSampled(QStringLiteral("P"), {"℃", "℃", "℃"}, 30);
        VerificationReport &page = m_rig->build();
        m_rig->view(0, {1});
        const QString path = QDir::current().filePath(file);
        m_rig->prompt.dialogs.enqueue(acceptExport(m_rig->prompt, format, path, QStringLiteral("2")));
        page.TimeOut_clicked();
        QVERIFY(page.exportRun());
        auto *busy = page.findChild<QWaiting *>();
        QVERIFY(busy && busy->isVisible());
        QVERIFY(busy->text().startsWith(QStringLiteral("数据导出中，请稍等...")));
        QVERIFY(busy->text().endsWith(QLatin1Char('%')));
        QTRY_VERIFY_WITH_TIMEOUT(!page.findChild<QWaiting *>(), 60000);
        QTEST(m_rig->prompt.lastText(), "message");
        if (page.exportRun()->state() != ReportExportRun::State::Finished) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        const QString content = format == "PDF" ? pdfPages(path).join('\n') : QString();
        if (format == "PDF") {
            QVERIFY(content.contains(QStringLiteral("1-3(℃)")));
            QVERIFY(!content.contains(QStringLiteral("1-2(℃)")));
            return;
        }
        const QJsonObject work = readXlsx(path).value("data").toObject().value("工作数据表1").toObject();
        QCOMPARE(valueOf(work, "C2"), QStringLiteral("1-3(℃)"));
        QCOMPARE(valueOf(work, "A5"), reportBase().addSecs(2).toString(QStringLiteral("MM-dd hh:mm:ss.zzz")));
        QCOMPARE(work.value("maxRow").toInt(), 4 + 15);
    }

private:
    // A and B, three samples each, B stored last and so listed first.
    void storeTwo()
    {
        for (const char *name : {"A", "B"})
            storeSampled(QLatin1String(name), {"℃"}, 3);
    }

    // A project of the given units and `count` samples of text(), stored.
    void storeSampled(const QString &name, const QStringList &units, int count)
    {
        const Tool::Struct_Parameters project = reportProject(name, units);
        m_rig->store(project, reportSamples(project, count, text));
    }

    std::unique_ptr<ReportPageRig> m_rig;
};

TOVREL_TEST_MAIN(VerificationReportTest)
#include "tst_verificationreport.moc"
