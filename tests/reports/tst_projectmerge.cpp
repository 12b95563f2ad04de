// VerificationMerge and ProjectMerge: which projects match, the merged row and its samples, the
// refusals, and a failing statement that leaves every project as it was.
#include "ProjectMerge.h"
#include "QTableWidgetL.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "VerificationMerge.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>

#include <functional>

using namespace tovrel::test;

namespace {

// Sample s is stored at SampleBase plus s seconds, with s as its first value. Reading the first
// values back in order therefore shows the order of the sample times.
const QDateTime SampleBase(QDate(2026, 3, 1), QTime(8, 0));

// All fields other than name and times are fixed: one device and two channels with equal settings.
// Two calls therefore match, and each MatchCase differs from the selected project in only the
// fields it changes.
Tool::Struct_Parameters project(const QString &name, const QString &saveTime, const QString &startTime)
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.SaveTime = saveTime;
    p.StartTime = startTime;
    p.Model = QStringList{QStringLiteral("VQ20-8")};
    p.Serial = QStringList{QStringLiteral("S0001")};
    p.SignalMode = QStringList{QStringLiteral("网络")};
    p.Signal1 = QStringList{QStringLiteral("127.0.0.1")};
    p.Signal2 = QStringList{QStringLiteral("502")};
    p.Rate = QStringList{QStringLiteral("1")};
    p.Interval = QStringLiteral("1");
    p.Channel = QStringList{QStringLiteral("CH1"), QStringLiteral("CH2")};
    p.Setting1 = QStringList{QStringLiteral("热电偶"), QStringLiteral("热电偶")};
    p.Setting2 = QStringList{QStringLiteral("K"), QStringLiteral("K")};
    p.Setting3 = QStringList{QStringLiteral("0"), QStringLiteral("0")};
    p.Unit = QStringList{QStringLiteral("℃"), QStringLiteral("℃")};
    p.Offset_M = QStringList{QStringLiteral("1"), QStringLiteral("1")};
    p.Offset_B = QStringList{QStringLiteral("0"), QStringLiteral("0")};
    p.DisplayUnit = QStringList{QStringLiteral("℃"), QStringLiteral("℃")};
    return p;
}

using Change = std::function<void(Tool::Struct_Parameters &)>;

// One row of matchingRule: a change made to the other project, and whether ProjectMerge::matches
// should still accept the pair.
struct MatchCase
{
    const char *name;
    Change change;
    bool matches;
};

// The list is static so that matchingRule_data and matchingRule index the same cases. Rate, link,
// Mx+B, the later settings and the times may differ. Model, serial, interval, channel labels and
// count, type, unit and display unit must agree, and an equal name refuses the pair.
const QList<MatchCase> &matchCases()
{
    static const QList<MatchCase> cases{
        {"same set-up", [](Tool::Struct_Parameters &) {}, true},
        {"same name", [](Tool::Struct_Parameters &p) { p.Name = QStringLiteral("A"); }, false},
        {"other rate", [](Tool::Struct_Parameters &p) { p.Rate = QStringList{QStringLiteral("10")}; }, true},
        {"other link",
         [](Tool::Struct_Parameters &p) {
             // Mode and both link fields change together, so the case stands for a whole other
             // connection, not one mismatched field.
             p.SignalMode = QStringList{QStringLiteral("串口")};
             p.Signal1 = QStringList{QStringLiteral("/dev/ttyS0")};
             p.Signal2 = QStringList{QStringLiteral("9600")};
         },
         true},
        {"other Mx+B",
         [](Tool::Struct_Parameters &p) {
             // Both factors and both offsets differ, in every channel, so no channel's Mx+B agrees
             // with the selected one.
             p.Offset_M = QStringList{QStringLiteral("1.5"), QStringLiteral("2")};
             p.Offset_B = QStringList{QStringLiteral("0.1"), QStringLiteral("-3")};
         },
         true},
        {"other second and third settings",
         [](Tool::Struct_Parameters &p) {
             p.Setting2 = QStringList{QStringLiteral("J"), QStringLiteral("T")};
         },
         true},
        {"other times",
         [](Tool::Struct_Parameters &p) { p.StartTime = QStringLiteral("2020-01-01 00:00:00"); }, true},
        {"other model", [](Tool::Struct_Parameters &p) { p.Model = QStringList{QStringLiteral("VQ20-16")}; },
         false},
        {"other serial", [](Tool::Struct_Parameters &p) { p.Serial = QStringList{QStringLiteral("S0002")}; },
         false},
        {"other interval", [](Tool::Struct_Parameters &p) { p.Interval = QStringLiteral("2"); }, false},
        {"other channel label", [](Tool::Struct_Parameters &p) { p.Channel[1] = QStringLiteral("CH3"); },
         false},
        {"one channel fewer", [](Tool::Struct_Parameters &p) { p.Channel.removeLast(); }, false},
        {"other type", [](Tool::Struct_Parameters &p) { p.Setting1[0] = QStringLiteral("热电阻"); }, false},
        {"other unit", [](Tool::Struct_Parameters &p) { p.Unit[1] = QStringLiteral("Ω"); }, false},
        {"other display unit", [](Tool::Struct_Parameters &p) { p.DisplayUnit[0] = QStringLiteral("℉"); },
         false},
    };
    return cases;
}

// Each sample holds its offset in seconds for the first channel and 0 for the second.
void addSamples(const QString &name, const QList<int> &seconds)
{
    for (int s : seconds) {
        QVERIFY(Tool::addParametersData(
            {name, SampleBase.addSecs(s), {QString::number(s), QStringLiteral("0")}}, QString()));
    }
}

// A saved later but started earlier than B; C a month before both.
QList<Tool::Struct_Parameters> threeProjects()
{
    // A and B share every set-up field, as does C, so all three match by set-up. A test that must
    // keep C out of the list changes its model. B's save time is the earlier of A and B, and A's
    // start time is the earlier.
    return {project(QStringLiteral("A"), QStringLiteral("2026-03-02 10:00:00"),
                    QStringLiteral("2026-03-01 08:00:00")),
            project(QStringLiteral("B"), QStringLiteral("2026-03-01 12:00:00"),
                    QStringLiteral("2026-03-01 09:00:00")),
            project(QStringLiteral("C"), QStringLiteral("2026-02-01 12:00:00"),
                    QStringLiteral("2026-02-01 09:00:00"))};
}

// Stores the projects of threeProjects with interleaved samples, each project's out of order.
void store(const QList<Tool::Struct_Parameters> &projects)
{
    // Storing A's and B's samples out of time order lets a merge that only appended one project's
    // samples after the other's be caught. The sorted check expects 0 to 4.
    for (const Tool::Struct_Parameters &p : projects)
        QVERIFY(Tool::addParameters(p));
    addSamples(QStringLiteral("A"), {3, 1});
    addSamples(QStringLiteral("B"), {2, 0, 4});
    addSamples(QStringLiteral("C"), {5});
}

// Every stored project and sample, as texts, to compare the database before and after.
QStringList snapshot()
{
    // One line is written per project, holding only name, times, rate and Mx factors, and one per
    // sample. A failing query gives the single line "query failed" instead of a partial list.
    QStringList lines;
    QList<Tool::Struct_Parameters> projects;
    if (!Tool::queryParameters(projects, QString()))
        return {QStringLiteral("query failed")};
    for (const Tool::Struct_Parameters &p : projects) {
        lines.append(
            QStringList{p.Name, p.SaveTime, p.StartTime, p.Rate.join(','), p.Offset_M.join(',')}.join('|'));
    }
    QList<Tool::Struct_ParametersData> samples;
    if (!Tool::getParametersData(samples, QString()))
        return {QStringLiteral("query failed")};
    for (const Tool::Struct_ParametersData &s : samples)
        lines.append(s.Name + '|' + s.Time.toString(Qt::ISODateWithMs) + '|' + s.Data.join(','));
    // Sorting makes the comparison ignore the order in which the queries return rows.
    lines.sort();
    return lines;
}

// The dialog's one QTableWidgetL holds a checkbox inside column 0's cell widget. row must be a row
// the dialog listed.
void tick(VerificationMerge &dialog, int row)
{
    auto *table = dialog.findChild<QTableWidgetL *>();
    table->cellWidget(row, 0)->findChild<QCheckBox *>()->setChecked(true);
}

} // namespace

class TestProjectMerge : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function and each data row, so each starts from a fresh scratch
    // database with no projects left by the one before.
    void init()
    {
        m_db = std::make_unique<ScratchDatabase>();
        QVERIFY(m_db->isReady());
    }
    // Dropping the database after each function keeps later stores from seeing its rows.
    void cleanup() { m_db.reset(); }

    // Rows are named after the cases and carry only their index, because the Change functions
    // cannot be passed as test data.
    void matchingRule_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < matchCases().size(); ++i)
            QTest::newRow(matchCases().at(i).name) << i;
    }
    void matchingRule()
    {
        QFETCH(int, index);
        // The times are left empty because the match must not depend on them.
        const Tool::Struct_Parameters selected = project(QStringLiteral("A"), QString(), QString());
        Tool::Struct_Parameters other = project(QStringLiteral("B"), QString(), QString());
        matchCases().at(index).change(other);
        // The selected project comes first, as the dialog passes it.
        QCOMPARE(ProjectMerge::matches(selected, other), matchCases().at(index).matches);
    }

    // Only matching projects are listed, in list order, never the selected one.
    void listsMatchingProjects()
    {
        // The prompt records every message the dialog would show instead of showing it, so the
        // test can check the kind and text of each one.
        ScriptedPrompt prompt;
        QList<Tool::Struct_Parameters> projects{project(QStringLiteral("A"), QString(), QString()),
                                                project(QStringLiteral("B"), QString(), QString()),
                                                project(QStringLiteral("C"), QString(), QString()),
                                                project(QStringLiteral("D"), QString(), QString())};
        // B differs only in rate, which still matches. C differs in interval, which does not.
        projects[1].Rate = QStringList{QStringLiteral("5")};
        projects[2].Interval = QStringLiteral("10");
        VerificationMerge dialog;
        // Index 3 selects D. A and B are listed in list order, C is left out for its interval, and
        // D is left out as the selected project. The name field starts with D's name.
        dialog.fillProjects(3, projects);
        auto *table = dialog.findChild<QTableWidgetL *>();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("A"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("B"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_Name"))->text(), QStringLiteral("D"));
        QVERIFY(prompt.shown.isEmpty());

        VerificationMerge alone;
        // Selecting C leaves no project with its interval, so the list is empty and one
        // information message is shown.
        alone.fillProjects(2, projects);
        QCOMPARE(alone.findChild<QTableWidgetL *>()->rowCount(), 0);
        QVERIFY(prompt.wasShown(QStringLiteral("information"), QStringLiteral("没有匹配的项目可以合并!")));
    }

    // A selected project saved later but started earlier than the other: the merged row takes the
    // earlier of each, whichever project is selected, and carries the selected project's set-up.
    void mergesUnderName_data()
    {
        QTest::addColumn<int>("selectedIndex");
        QTest::addColumn<QString>("newName");
        QTest::newRow("new name, A selected") << 0 << QStringLiteral("AB");
        QTest::newRow("new name, B selected") << 1 << QStringLiteral("AB");
        QTest::newRow("keeps the selected name") << 0 << QStringLiteral("A");
        // The name of the project being joined in is free too, since that row is replaced by the
        // merge.
        QTest::newRow("keeps the joined name") << 0 << QStringLiteral("B");
    }
    void mergesUnderName()
    {
        QFETCH(int, selectedIndex);
        QFETCH(QString, newName);
        ScriptedPrompt prompt;
        QList<Tool::Struct_Parameters> projects = threeProjects();
        // B gets its own rate and Mx factors, which still match. The merged row then shows whose
        // set-up it carries: the selected project's.
        projects[1].Rate = QStringList{QStringLiteral("10")};
        projects[1].Offset_M = QStringList{QStringLiteral("2"), QStringLiteral("2")};
        store(projects);

        VerificationMerge dialog;
        dialog.fillProjects(selectedIndex, projects);
        QCOMPARE(dialog.findChild<QTableWidgetL *>()->rowCount(), 2);
        tick(dialog, 0); // the other of A and B; C stays out
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_Name"))->setText(newName);
        // Set_clicked is called directly, as a press of the set button would call it.
        dialog.Set_clicked();
        // No message at all means the merge was not refused and no statement failed.
        QCOMPARE(prompt.shown.size(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        QList<Tool::Struct_Parameters> stored;
        QVERIFY(Tool::queryParameters(stored, QString()));
        QStringList names;
        for (const Tool::Struct_Parameters &p : stored)
            names.append(p.Name);
        // A and B are replaced by one row under the new name, and C is left beside it.
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains(newName) && names.contains(QStringLiteral("C")));
        Tool::Struct_Parameters merged;
        // rows starts at None, so getting One proves that getParameters found exactly one row
        // under the name.
        Tool::Rows rows = Tool::Rows::None;
        QVERIFY(Tool::getParameters(merged, newName, rows));
        QCOMPARE(rows, Tool::Rows::One);
        // The merged save time is B's, and the merged start time is A's. Each is the earlier of
        // the two, whichever project is selected.
        QCOMPARE(merged.SaveTime, QStringLiteral("2026-03-01 12:00:00"));
        QCOMPARE(merged.StartTime, QStringLiteral("2026-03-01 08:00:00"));
        QCOMPARE(merged.Rate, projects.at(selectedIndex).Rate);
        QCOMPARE(merged.Offset_M, projects.at(selectedIndex).Offset_M);

        QList<Tool::Struct_ParametersData> samples;
        QVERIFY(Tool::getParametersData(samples, newName));
        QStringList firsts;
        for (const Tool::Struct_ParametersData &s : samples)
            firsts.append(s.Data.value(0));
        // The first values are the offsets, so 0 to 4 means all five samples of A and B, now under
        // the new name and in time order.
        QCOMPARE(firsts, (QStringList{"0", "1", "2", "3", "4"}));
        QList<Tool::Struct_ParametersData> untouched;
        QVERIFY(Tool::getParametersData(untouched, QStringLiteral("C")));
        // C's single sample, at offset 5, stays under C.
        QCOMPARE(untouched.size(), 1);
    }

    // A stored project's name is taken whatever it reads, "NULL" included, and a name two rows
    // share too: the three projects' samples never end up under a name no lookup opens.
    void refusesTakenName_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("copies");
        QTest::newRow("NULL") << QStringLiteral("NULL") << 1;
        QTest::newRow("NULL twice") << QStringLiteral("NULL") << 2;
        QTest::newRow("another name twice") << QStringLiteral("D") << 2;
    }
    void refusesTakenName()
    {
        QFETCH(QString, newName);
        QFETCH(int, copies);
        const QList<Tool::Struct_Parameters> projects = threeProjects();
        store(projects);
        for (int i = 0; i < copies; ++i)
            QVERIFY(Tool::addParameters(project(newName, projects.at(2).SaveTime, projects.at(2).StartTime)));
        // A sample under the taken name is included so that the snapshot also shows that its data
        // is left alone.
        addSamples(newName, {6});
        const QStringList before = snapshot();
        // merge is called without the dialog: A is the selected project and B the one joined in.
        QCOMPARE(ProjectMerge::merge(projects.at(0), {projects.at(1)}, newName),
                 ProjectMerge::Outcome::NameTaken);
        QCOMPARE(snapshot(), before);
    }

    // Refusals and failing statements: a message, the dialog stays open, nothing changes.
    void leavesProjectsAsBefore_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("tickOther");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::newRow("foreign existing name")
            << QStringLiteral("C") << true << QString() << QStringLiteral("项目名称已存在！");
        QTest::newRow("empty name") << QString() << true << QString() << QStringLiteral("项目信息未设置！");
        // 90 Chinese characters: 270 bytes, no day file could be named after it.
        QTest::newRow("name too long for a file") << QString(90, QChar(0x6E29)) << true << QString()
                                                  << QStringLiteral("项目名称过长，无法用作文件名！");
        QTest::newRow("nothing ticked")
            << QStringLiteral("AB") << false << QString() << QStringLiteral("请先选择需要合并的项目！");
        // The trigger aborts every insert into Parameters, so the merged project row cannot be
        // written.
        QTest::newRow("insert fails")
            << QStringLiteral("AB") << true
            << QStringLiteral(
                   "CREATE TRIGGER refuse BEFORE INSERT ON Parameters BEGIN SELECT RAISE(ABORT, 'no'); END")
            << QStringLiteral("项目合并失败！");
        // Only updates of A's samples abort. Any renaming of B's samples done in the same merge
        // has to be undone for the snapshot to match.
        QTest::newRow("second rename fails")
            << QStringLiteral("AB") << true
            << QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ParametersData WHEN old.Name = 'A' "
                              "BEGIN SELECT RAISE(ABORT, 'no'); END")
            << QStringLiteral("项目合并失败！");
        // Only deleting A's project row aborts. Any deletion of B's row in the same merge has to
        // be undone as well.
        QTest::newRow("second delete fails")
            << QStringLiteral("AB") << true
            << QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Parameters WHEN old.Name = 'A' "
                              "BEGIN SELECT RAISE(ABORT, 'no'); END")
            << QStringLiteral("项目合并失败！");
    }
    void leavesProjectsAsBefore()
    {
        QFETCH(QString, newName);
        QFETCH(bool, tickOther);
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        QList<Tool::Struct_Parameters> projects = threeProjects();
        // C gets another model, so selecting A lists B alone, and row 0 is B.
        projects[2].Model = QStringList{QStringLiteral("VQ20-16")};
        store(projects);
        if (!trigger.isEmpty())
            QVERIFY(QSqlQuery().exec(trigger));
        const QStringList before = snapshot();

        VerificationMerge dialog;
        dialog.fillProjects(0, projects); // A selected, B listed
        if (tickOther)
            tick(dialog, 0);
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_Name"))->setText(newName);
        dialog.Set_clicked();
        // Each refusal or failure shows exactly one information message, titled 提示, whose text
        // says which case it was.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.last().kind, QStringLiteral("information"));
        QCOMPARE(prompt.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(prompt.shown.last().text, message);
        // A dialog that was not accepted stays open, so the user can change the name or the ticks
        // and try again.
        QVERIFY(dialog.result() != int(QDialog::Accepted));
        QCOMPARE(snapshot(), before);
    }

private:
    // The database is replaced before each test function by init and dropped by cleanup.
    std::unique_ptr<ScratchDatabase> m_db;
};

TOVREL_TEST_MAIN(TestProjectMerge)
#include "tst_projectmerge.moc"
