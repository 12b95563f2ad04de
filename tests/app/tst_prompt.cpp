// The prompt seam's text input and child-dialog run: the interactive instance shows the real
// dialogs (answered here from a timer, as a user would), the scripted one answers from its queues.
#include "EnterOnBox.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <QDialog>
#include <QInputDialog>
#include <QTimer>

using tovrel::test::EnterOnBox;
using tovrel::test::ScriptedPrompt;

namespace {

// Acts on the first modal widget of the given class once it is shown.
template<class Dialog>
void whenShown(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog)
            act(dialog);
        else
            whenShown<Dialog>(act);
    });
}

} // namespace

class PromptTest : public QObject
{
    Q_OBJECT

private slots:
    void interactiveTextInput_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void interactiveTextInput()
    {
        QFETCH(bool, accept);
        whenShown<QInputDialog>([accept](QInputDialog *dialog) {
            QCOMPARE(dialog->textValue(), QStringLiteral("预设"));
            dialog->setTextValue(QStringLiteral("名称 1"));
            accept ? dialog->accept() : dialog->reject();
        });
        bool ok = !accept;
        const QString text = Prompt::instance().textInput(nullptr, QStringLiteral("提示"), QStringLiteral("名称："),
                                                          QStringLiteral("预设"), ok);
        QCOMPARE(ok, accept);
        QCOMPARE(text, accept ? QStringLiteral("名称 1") : QString());
    }

    void interactiveDialogRun()
    {
        QDialog dialog;
        whenShown<QDialog>([](QDialog *shown) { shown->done(7); });
        QCOMPARE(Prompt::instance().runDialog(&dialog), 7);
    }

    // Enter on the interactive boxes gives the safe answer: No to a question unless the caller
    // names Yes, the rejecting button of a two-way warning, the button the caller names safe of a
    // choice.
    void enterGivesTheSafeAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("caption"); // of the default button; empty: a standard one
        QTest::newRow("question") << "question" << 0 << int(QMessageBox::NoRole) << QString();
        QTest::newRow("question, Yes safe") << "question yes" << 1 << int(QMessageBox::YesRole) << QString();
        QTest::newRow("two-way") << "choice" << 0 << int(QMessageBox::RejectRole) << "取消";
        QTest::newRow("choices, the last safe") << "choices" << 2 << int(QMessageBox::ActionRole) << "取消";
        QTest::newRow("choices, the middle safe") << "choices" << 1 << int(QMessageBox::ActionRole) << "继续";
    }
    void enterGivesTheSafeAnswer()
    {
        QFETCH(QString, kind);
        QFETCH(int, answer);
        QFETCH(int, role);
        QFETCH(QString, caption);
        EnterOnBox enter;
        Prompt &prompt = Prompt::instance();
        int given = -1;
        if (kind == QStringLiteral("question"))
            given = prompt.question(nullptr, QStringLiteral("提示"), QStringLiteral("删除？")) ? 1 : 0;
        else if (kind == QStringLiteral("question yes"))
            given = prompt.question(nullptr, QStringLiteral("导入"), QStringLiteral("导入？"),
                                    Prompt::Answer::Yes)
                        ? 1
                        : 0;
        else if (kind == QStringLiteral("choice"))
            given = prompt.warningChoice(nullptr, QStringLiteral("提示"), QStringLiteral("停止？"),
                                         QStringLiteral("确定"), QStringLiteral("取消"))
                        ? 1
                        : 0;
        else
            given = prompt.warningChoices(
                nullptr, QStringLiteral("提示"), QStringLiteral("终止？"),
                {QStringLiteral("终止"), QStringLiteral("继续"), QStringLiteral("取消")}, answer);
        QVERIFY(enter.answered);
        QCOMPARE(int(enter.defaultRole), role);
        if (!caption.isEmpty())
            QCOMPARE(enter.defaultCaption, caption);
        QCOMPARE(given, answer);
    }

    // Escape and the close button of a choice of several click the safe button, as Enter does: the
    // caller's refusal, never a box that keeps the user until another button is clicked.
    void escapeGivesTheSafeChoice_data()
    {
        QTest::addColumn<bool>("close"); // the box's close button, else Escape
        QTest::addColumn<int>("safe");
        QTest::newRow("Escape, the last safe") << false << 2;
        QTest::newRow("Escape, the middle safe") << false << 1;
        QTest::newRow("closed, the last safe") << true << 2;
        QTest::newRow("closed, the first safe") << true << 0;
    }
    void escapeGivesTheSafeChoice()
    {
        QFETCH(bool, close);
        QFETCH(int, safe);
        whenShown<QMessageBox>([close](QMessageBox *box) {
            if (close)
                box->close();
            else
                QTest::keyClick(box, Qt::Key_Escape);
            // A box that stays is ended without a button, so that no test waits for a user.
            if (box->isVisible())
                box->reject();
        });
        QCOMPARE(
            Prompt::instance().warningChoices(
                nullptr, QStringLiteral("警告"), QStringLiteral("导入？"),
                {QStringLiteral("按编号导入"), QStringLiteral("按行的顺序导入"), QStringLiteral("不导入")},
                safe),
            safe);
    }

    // The scripted choice answers from its queue, and as Escape does when the queue is empty.
    void scriptedChoices()
    {
        ScriptedPrompt prompt;
        prompt.choices << 0 << -1;
        const QStringList buttons{QStringLiteral("终止"), QStringLiteral("继续"), QStringLiteral("取消")};
        QCOMPARE(Prompt::instance().warningChoices(nullptr, QString(), QString(), buttons, 2), 0);
        QCOMPARE(Prompt::instance().warningChoices(nullptr, QString(), QString(), buttons, 2), -1);
        QCOMPARE(Prompt::instance().warningChoices(nullptr, QString(), QString(), buttons, 2), 2);
        QCOMPARE(prompt.choiceDefault, 2);
    }

    void scriptedTextInput()
    {
        ScriptedPrompt prompt;
        prompt.texts << QStringLiteral("甲");
        bool ok = false;
        QCOMPARE(Prompt::instance().textInput(nullptr, QStringLiteral("提示"), QStringLiteral("名称："), QString(), ok),
                 QStringLiteral("甲"));
        QVERIFY(ok);
        // An empty queue cancels.
        QCOMPARE(Prompt::instance().textInput(nullptr, QStringLiteral("提示"), QStringLiteral("名称："), QString(), ok),
                 QString());
        QVERIFY(!ok);
        QCOMPARE(prompt.shown.size(), 2);
        QVERIFY(prompt.wasShown(QStringLiteral("input"), QStringLiteral("名称：")));
    }

    void scriptedDialogRun()
    {
        ScriptedPrompt prompt;
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("通道设置"));
        QDialog *received = nullptr;
        prompt.dialogs << [&received](QDialog *shown) {
            received = shown;
            return int(QDialog::Accepted);
        };
        QCOMPARE(Prompt::instance().runDialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(received, &dialog);
        // An empty queue rejects without showing anything.
        QCOMPARE(Prompt::instance().runDialog(&dialog), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(prompt.shown.size(), 2);
        QCOMPARE(prompt.shown.first().kind, QStringLiteral("dialog"));
        QCOMPARE(prompt.shown.first().title, QStringLiteral("通道设置"));
        QCOMPARE(prompt.shown.first().text, QStringLiteral("QDialog"));
    }
};

TOVREL_TEST_MAIN(PromptTest)
#include "tst_prompt.moc"
