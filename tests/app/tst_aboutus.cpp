// The about and contact dialogs: the version and the update query from SetVersion, the update
// button wired to the check against a local HTTPS server, and both dialogs opened by the main
// window's commands.
#include "AboutUs.h"
#include "LanguageScope.h"
#include "Message.h"
#include "PageFactory.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "ScratchDatabase.h"
#include "TestMain.h"
#include "TlsTestServer.h"
#include "Tool.h"
#include "ToolUpdate.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

using tovrel::test::HttpsTestServer;
using tovrel::test::ScriptedPrompt;
using tovrel::test::TlsTestServer;

namespace {

// The text of the QLabel in the dialog whose object name is given; the name has to be one the
// dialog's form defines.
QString labelText(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Runs the command; once its modal dialog is up, inspects it and presses its OK button.
void runAndClose(PageFactory::Command command, Struct_System &system, const std::function<void(QDialog &)> &inspect)
{
    // Set once the poll has found the modal dialog, so the closing QVERIFY fails the test when
    // runCommand returned without ever showing one.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer keeps firing inside the dialog's own modal event loop while runCommand blocks;
    // ticks before the dialog is up find no active modal widget and do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before inspecting and clicking, so a later tick cannot inspect or click the same
        // dialog again while it closes.
        poll.stop();
        seen = true;
        inspect(*dialog);
        // Clicking OK ends the modal loop, which is what lets runCommand return.
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    });
    poll.start();
    PageFactory::runCommand(command, &system, nullptr);
    QVERIFY(seen);
}

} // namespace

class AboutUsTest : public QObject
{
    Q_OBJECT

private:
    // The database the dialogs read and write their settings in; initTestCase checks it is ready
    // before any test runs.
    tovrel::test::ScratchDatabase m_database;

private slots:
    void initTestCase() { QVERIFY(m_database.isReady()); }

    void setVersion_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("query");
        // The label keeps the version as given after the prefix, while the query drops the leading
        // "V": "V2.0.13" gives "version=2.0.13". Never calling SetVersion still shows V1.0 but
        // leaves the query empty.
        QTest::newRow("program version") << true << "V2.0.13" << "版本：V2.0.13" << "version=2.0.13";
        QTest::newRow("never set") << false << "" << "版本：V1.0" << "version=";
        QTest::newRow("empty version") << true << "" << "版本：" << "version=";
    }

    void setVersion()
    {
        AboutUs dialog;
        QFETCH(bool, set);
        QFETCH(QString, version);
        if (set)
            dialog.SetVersion(version);
        QFETCH(QString, label);
        QCOMPARE(labelText(dialog, "label_2"), label);
        QFETCH(QString, query);
        QCOMPARE(dialog.queryText(), query);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(labelText(dialog, "label_Name"), QStringLiteral("有线数据采集软件"));
        QCOMPARE(labelText(dialog, "label_NameEnglish"), QStringLiteral("Tovrel"));
    }

    // The button asks the server with the product identifier and the kept version, stays off
    // while the check runs, and comes back once the answer has been shown.
    void updateButton()
    {
        HttpsTestServer server;
        QVERIFY(server.start());
        // The route ends in _64 or _32 after the word size of the build, so the server answers the
        // path this build asks for.
        const QString path = QStringLiteral("/loske/index.php/Home/Update/Tovrel_Temp") +
                             (QSysInfo::WordSize == 64 ? QStringLiteral("_64") : QStringLiteral("_32"));
        HttpsTestServer::Response upToDate;
        upToDate.body = "{}";
        server.route(path, upToDate);
        QString unused;
        Tool::getSystemSet(ToolUpdate::ServerSetting, unused);
        // The update server setting points at the local server, so the check's request reaches the
        // route above.
        QVERIFY(Tool::modifySystemSet(ToolUpdate::ServerSetting,
                                      server.origin(QStringLiteral("https")) + QStringLiteral("/loske/index.php/Home/Update/")));
        const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
        // The client configuration lets the check accept the local server's certificate; the
        // previous default is put back once the button is on again.
        QSslConfiguration::setDefaultConfiguration(TlsTestServer::clientConfiguration());
        ScriptedPrompt prompt;

        AboutUs dialog;
        dialog.SetVersion(QStringLiteral("V2.0.13"));
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_UpData"));
        button->click();
        // Off at once after the click, before any answer arrives; the check then has up to 10 s to
        // finish and turn it back on.
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QSslConfiguration::setDefaultConfiguration(previous);
        // Exactly one request, carrying the kept version without its "V".
        QCOMPARE(server.requests, QStringList{path + QStringLiteral("?version=2.0.13")});
        // The answer "{}" leads to exactly one box, the up-to-date message.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().text, QStringLiteral("当前已是最新版本！"));
    }

    void commands()
    {
        Struct_System system;
        // The version set here is what the AboutUs command passes to its dialog, as the label
        // check shows.
        system.Version = QStringLiteral("V3.1.4");
        runAndClose(PageFactory::Command::AboutUs, system, [](QDialog &dialog) {
            QVERIFY(qobject_cast<AboutUs *>(&dialog));
            QCOMPARE(labelText(dialog, "label_2"), QStringLiteral("版本：V3.1.4"));
        });
        runAndClose(PageFactory::Command::Message, system, [](QDialog &dialog) {
            QVERIFY(qobject_cast<Message *>(&dialog));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("联系我们"));
        });
    }

    // Every text whole in both languages: the dialogs' own size fits their laid-out texts.
    void textsFit_data()
    {
        QTest::addColumn<QString>("translation");
        // No translation file: the dialogs keep their Chinese texts, as setVersion checks.
        QTest::newRow("Chinese") << "";
        QTest::newRow("English") << "DAQ_en.qm";
    }

    void textsFit()
    {
        QFETCH(QString, translation);
        const tovrel::test::LanguageScope language(QStringLiteral(TOVREL_QM_DIR), translation);
        QVERIFY(language.isReady());
        AboutUs about;
        about.SetVersion(QStringLiteral("V2.0.13"));
        Message contact;
        for (QDialog *dialog : {static_cast<QDialog *>(&about), static_cast<QDialog *>(&contact)}) {
            dialog->show();
            // Waiting for the window to be exposed lets the layout settle the widgets' sizes
            // before they are measured.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // With TOVREL_SHOT_DIR set: the pictures to look at.
            const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
            if (!folder.isEmpty())
                QVERIFY(dialog->grab().save(folder + QLatin1Char('/') + dialog->objectName() + QLatin1Char('_')
                                            + QLatin1String(QTest::currentDataTag()) + QStringLiteral(".png")));
            for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                // A wrapping label needs the height its text takes at its present width; any other
                // label needs its size hint's height and, below, its full width, since its text
                // cannot move to another line.
                const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                QVERIFY2(label->height() >= needed, qPrintable(label->text()));
                if (!label->wordWrap())
                    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            }
        }
    }
};

TOVREL_TEST_MAIN(AboutUsTest)
#include "tst_aboutus.moc"
