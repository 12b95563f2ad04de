// The update check and the installer download against a local HTTPS server: the server's three
// answers, failures and the time limit, the identifier, an untrusted certificate, and downloads
// that must or must not end as an installer under its real name and be handed to the launcher.
#include "RecordingLauncher.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TlsTestServer.h"
#include "Tool.h"
#include "ToolUpdate.h"

#include <QProgressDialog>
#include <QSignalSpy>
#include <QUrl>
#include <QWidget>
#include <memory>

using tovrel::test::HttpsTestServer;
using tovrel::test::RecordingLauncher;
using tovrel::test::ScriptedPrompt;
using tovrel::test::TlsTestServer;

namespace {

// In init the server setting becomes the test server's origin plus this path. The check then
// requests UpdatePath + product + Tag, with the query appended.
const QString UpdatePath = QStringLiteral("/loske/index.php/Home/Update/");
const QString Product = QStringLiteral("Tovrel_Temp");
const QString Query = QStringLiteral("version=2.0.13");
// The build's word size picks the suffix, so a 64-bit test asks for Tovrel_Temp_64.
const QString Tag = QSysInfo::WordSize == 64 ? QStringLiteral("_64") : QStringLiteral("_32");

// A plain response: only status and body are set, and every other field keeps its default.
HttpsTestServer::Response json(const QByteArray &body, int status = 200)
{
    HttpsTestServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

// A response that never answers, used where a check or a download must stay pending.
HttpsTestServer::Response silence()
{
    HttpsTestServer::Response response;
    response.silent = true;
    return response;
}

// A body with all three keys, the form that leads to the download question. The file address is
// inserted as-is, which works because none of the addresses used contains a quote.
QByteArray newVersion(const QString &fileUrl)
{
    return QStringLiteral(R"({"latestVersion":"V2.1.0","updateContent":"修正","updateFileUrl":"%1"})")
        .arg(fileUrl)
        .toUtf8();
}

// A position-dependent pattern, so a short, shifted or stale file differs from it. Byte 1 is 7,
// and byte 256 is char(1793), which keeps the low 8 bits, 1.
QByteArray installerBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

// Lists the files in Download below the current folder, hidden ones included, so a dot-file or a
// leftover temporary file would show up.
QStringList downloads()
{
    return QDir(QStringLiteral("Download")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ToolUpdateTest : public QObject
{
    Q_OBJECT

private:
    tovrel::test::ScratchDatabase m_database;
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<QWidget> m_owner;
    // A QPointer because m_owner owns the ToolUpdate; it turns null as soon as the owner is
    // deleted.
    QPointer<ToolUpdate> m_update;

    // A check with the test server trusted; waits until its end has been announced.
    void runCheck(ToolUpdate &update, const QString &product = Product)
    {
        // The spy is attached before checkUpdate so an early Finished_signals is not missed. The
        // check gets 10 seconds to finish.
        QSignalSpy finished(&update, &ToolUpdate::Finished_signals);
        update.checkUpdate(product, Query);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    }

    QString lastShown() const { return m_prompt->lastText(); }

private slots:
    void initTestCase() { QVERIFY(m_database.isReady()); }

    void init()
    {
        // Each case starts without a Download folder, so downloads() reflects only that case.
        QDir(QStringLiteral("Download")).removeRecursively();
        m_server = std::make_unique<HttpsTestServer>();
        QVERIFY(m_server->start());
        QString unused;
        // Both settings are read before they are written; the values read are ignored.
        Tool::getSystemSet(ToolUpdate::ServerSetting, unused);
        Tool::getSystemSet(QStringLiteral("Name"), unused);
        // The update server becomes the test server, reached over https.
        QVERIFY(Tool::modifySystemSet(ToolUpdate::ServerSetting, m_server->origin(QStringLiteral("https")) + UpdatePath));
        // An empty Name row makes the check use the product passed to checkUpdate; identifier
        // stores other names to override it.
        QVERIFY(Tool::modifySystemSet(QStringLiteral("Name"), QString()));
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_launcher = std::make_unique<RecordingLauncher>();
        m_owner = std::make_unique<QWidget>();
        // A new updater for each case, parented to m_owner, which deletes it.
        m_update = new ToolUpdate(m_owner.get());
        // Trusts the test server's certificate; failures swaps in the default configuration to
        // make it untrusted.
        m_update->setTlsConfiguration(TlsTestServer::clientConfiguration());
    }

    void cleanup()
    {
        // The owner goes first and takes the ToolUpdate with it, before the launcher, prompt and
        // server are torn down.
        m_owner.reset();
        m_launcher.reset();
        m_prompt.reset();
        m_server.reset();
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // An empty object means no update and gives the information text.
        QTest::newRow("empty object") << QByteArray("{}") << 200 << "information" << "当前已是最新版本！";
        // Two keys are not enough to offer an update.
        QTest::newRow("two keys") << QByteArray(R"({"latestVersion":"V2.0.13","updateContent":""})") << 200
                                  << "information" << "当前已是最新版本！";
        // With all three keys the prompt is a choice naming the version and the content. No answer
        // is queued, and the only request is the check itself.
        QTest::newRow("three keys") << newVersion(QStringLiteral("https://127.0.0.1:1/s.exe")) << 200 << "choice"
                                    << "有新版：V2.1.0，是否更新？\n更新内容：\n修正";
        // A body that is not JSON, a JSON array and a 500 status all end in the same
        // connection-failure text.
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 200 << "information" << "服务器连接失败！";
        QTest::newRow("array") << QByteArray("[1,2,3]") << 200 << "information" << "服务器连接失败！";
        QTest::newRow("server error") << QByteArray("{}") << 500 << "information" << "服务器连接失败！";
    }

    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        m_server->route(UpdatePath + Product + Tag, json(body, status));
        runCheck(*m_update);
        // Exactly one request, with the query after "?".
        QCOMPARE(m_server->requests, QStringList{UpdatePath + Product + Tag + QStringLiteral("?") + Query});
        QCOMPARE(m_prompt->shown.size(), 1);
        QFETCH(QString, kind);
        QCOMPARE(m_prompt->shown.first().kind, kind);
        QCOMPARE(m_prompt->shown.first().title, QStringLiteral("提示"));
        QFETCH(QString, text);
        QCOMPARE(m_prompt->shown.first().text, text);
        // After Finished_signals the updater is no longer busy.
        QVERIFY(!m_update->isBusy());
    }

    void identifier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("stored") << "X" << "X";
        // The stored name is percent-encoded as a single path segment: "/", "?" and "#" become
        // %2F, %3F and %23, so the name cannot add path levels, a query or a fragment.
        QTest::newRow("stored with URL characters") << "A/B?c#d" << "A%2FB%3Fc%23d";
        // An empty row falls back to the product argument.
        QTest::newRow("empty row") << "" << "Tovrel_Temp";
    }

    void identifier()
    {
        QFETCH(QString, sent);
        QFETCH(QString, stored);
        QVERIFY(Tool::modifySystemSet(QStringLiteral("Name"), stored));
        m_server->route(UpdatePath + sent + Tag, json("{}"));
        runCheck(*m_update);
        QCOMPARE(m_server->requests, QStringList{UpdatePath + sent + Tag + QStringLiteral("?") + Query});
        QCOMPARE(lastShown(), QStringLiteral("当前已是最新版本！"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("no server") << "no server";
        QTest::newRow("time-out") << "time-out";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("plain http server setting") << "http";
    }

    void failures()
    {
        QFETCH(QString, failure);
        // Only the time-out row routes a silent reply; in the other rows "{}" would answer any
        // request that got through.
        m_server->route(UpdatePath + Product + Tag, failure == QLatin1String("time-out") ? silence() : json("{}"));
        if (failure == QLatin1String("no server"))
            m_server->close();
        if (failure == QLatin1String("untrusted"))
            m_update->setTlsConfiguration(QSslConfiguration::defaultConfiguration());
        if (failure == QLatin1String("http"))
            QVERIFY(Tool::modifySystemSet(ToolUpdate::ServerSetting, m_server->origin(QStringLiteral("http")) + UpdatePath));
        // A short limit makes the silent row fail within runCheck's wait.
        m_update->setTimeout(300);
        runCheck(*m_update);
        // Each failure shows the same text, exactly once.
        QCOMPARE(lastShown(), QStringLiteral("服务器连接失败！"));
        QCOMPARE(m_prompt->shown.size(), 1);
        // Except after a time-out, the server recorded no request: the port was closed, the
        // certificate rejected, or the http address led to no recorded request.
        if (failure != QLatin1String("time-out"))
            QVERIFY(m_server->requests.isEmpty());
    }

    // The owner goes while the server has not answered the check or the download yet: nothing is
    // shown, nothing is kept, nothing crashes.
    void ownerDestroyed_data()
    {
        QTest::addColumn<bool>("downloading");
        QTest::newRow("during the check") << false;
        QTest::newRow("during the download") << true;
    }

    void ownerDestroyed()
    {
        QFETCH(bool, downloading);
        const QString fileUrl = m_server->origin(QStringLiteral("https")) + QStringLiteral("/files/setup.exe");
        // Only half of a 100000-byte file is sent and the connection stays open, so the download
        // stays in progress.
        HttpsTestServer::Response file = json(installerBytes(100000));
        file.sendBytes = 50000;
        file.keepOpen = true;
        m_server->route(QStringLiteral("/files/setup.exe"), file);
        // In the check row the answer never comes. In the download row the three-key answer leads
        // on to the file.
        m_server->route(UpdatePath + Product + Tag, downloading ? json(newVersion(fileUrl)) : silence());
        // Answers yes to the download question.
        m_prompt->answers.enqueue(true);
        m_update->checkUpdate(Product, Query);
        // One request means the check is pending; two mean the file request is underway.
        QTRY_COMPARE(m_server->requests.size(), downloading ? 2 : 1);
        QVERIFY(m_update->isBusy());
        const int shown = m_prompt->shown.size();
        // Deleting the owner deletes the ToolUpdate while its transfer is still running.
        m_owner.reset();
        QVERIFY(m_update.isNull());
        // After a short wait there is no new prompt and no file, partial or complete, in Download.
        QTest::qWait(100);
        QCOMPARE(m_prompt->shown.size(), shown);
        QCOMPARE(downloads(), QStringList());
    }

    void installerName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h/files/Setup_2.1.0.exe" << "Setup_2.1.0.exe";
        // Decoded slashes and every folder part are dropped, leaving only the last name.
        QTest::newRow("encoded slash") << "https://h/files/..%2F..%2Fevil.exe" << "evil.exe";
        // Decoded backslashes count as separators too.
        QTest::newRow("encoded backslash") << "https://h/files/..%5C..%5CWindows%5Cevil.exe" << "evil.exe";
        // A name made only of dots leaves nothing, so the fallback name is used.
        QTest::newRow("dots only") << "https://h/files/.." << "Tovrel_Setup.exe";
        // The leading dot is removed, so the saved file is not a dot-file.
        QTest::newRow("hidden") << "https://h/files/.profile" << "profile";
        // With no last path segment the fallback name is used.
        QTest::newRow("no name") << "https://h/" << "Tovrel_Setup.exe";
        // The characters < > | ? * and " are removed from "a<b>|?*\"c.exe", leaving abc.exe.
        QTest::newRow("forbidden characters") << "https://h/a%3Cb%3E%7C%3F%2A%22c.exe" << "abc.exe";
        // A device name such as NUL gives the fallback name.
        QTest::newRow("device name") << "https://h/NUL.exe" << "Tovrel_Setup.exe";
        // After "%20" is decoded, the trailing dots and blank are cut: "setup.exe. ." becomes
        // setup.exe.
        QTest::newRow("trailing dots") << "https://h/setup.exe.%20." << "setup.exe";
    }

    void installerName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(ToolUpdate::installerName(QUrl(url)), name);
    }

    void download_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("files");
        // files is the exact content of Download afterwards; none means nothing may be left
        // behind.
        const QStringList none;
        const QStringList setup{QStringLiteral("setup.exe")};
        QTest::newRow("with length") << "length" << "安装程序已下载到：" << setup;
        QTest::newRow("over an earlier download") << "again" << "安装程序已下载到：" << setup;
        QTest::newRow("without length") << "no length" << "安装程序已下载到：" << setup;
        QTest::newRow("redirect to https") << "https redirect" << "安装程序已下载到：" << setup;
        QTest::newRow("hostile name") << "hostile" << "安装程序已下载到：" << QStringList{"evil.exe"};
        QTest::newRow("404") << "404" << "下载失败！" << none;
        QTest::newRow("truncated") << "truncated" << "下载失败！" << none;
        QTest::newRow("redirect to http") << "http redirect" << "下载失败！" << none;
        QTest::newRow("http address") << "http" << "下载地址无效！" << none;
        QTest::newRow("empty address") << "empty" << "下载地址为空！" << none;
    }

    // Three keys, the user picks "下载", the download runs; off Windows a complete installer is
    // kept under its name and its folder shown, never started.
    void download()
    {
        QFETCH(QString, case_);
        QFETCH(QStringList, files);
        const QByteArray installer = installerBytes(300000);
        const QString https = m_server->origin(QStringLiteral("https"));
        HttpsTestServer::Response file = json(installer);
        QString filePath = QStringLiteral("/files/setup.exe");
        QString fileUrl = https + filePath;
        // The file is sent without Content-Length.
        if (case_ == QLatin1String("no length"))
            file.announceLength = false;
        if (case_ == QLatin1String("404"))
            file.status = 404;
        // Only 150000 of 300000 bytes arrive. This must count as a failure and leave no partial
        // file.
        if (case_ == QLatin1String("truncated"))
            file.sendBytes = installer.size() / 2;
        // The same file is served under an encoded path that climbs out of folders; it must still
        // land in Download, as evil.exe.
        if (case_ == QLatin1String("hostile")) {
            filePath = QStringLiteral("/files/..%2F..%2Fevil.exe");
            fileUrl = https + filePath;
        }
        // The offered address is plain http and is rejected before any download starts.
        if (case_ == QLatin1String("http"))
            fileUrl = m_server->origin(QStringLiteral("http")) + QStringLiteral("/files/setup.exe");
        // An empty file address gets its own message.
        if (case_ == QLatin1String("empty"))
            fileUrl.clear();
        // An older, larger file with the same name. The byte-for-byte comparison below proves it
        // was replaced entirely, with no tail of 'x' left over.
        if (case_ == QLatin1String("again")) {
            QVERIFY(QDir().mkpath(QStringLiteral("Download")));
            QFile earlier(QStringLiteral("Download/setup.exe"));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write(QByteArray(500000, 'x'));
        }
        // A 302 from /moved points to /files/setup.exe on the https or the http origin; only the
        // https target may be followed.
        if (case_.endsWith(QLatin1String("redirect"))) {
            const QString scheme = case_.startsWith(QLatin1String("https")) ? QStringLiteral("https") : QStringLiteral("http");
            HttpsTestServer::Response moved = json(QByteArray(), 302);
            moved.headers.append({"Location", (m_server->origin(scheme) + QStringLiteral("/files/setup.exe")).toLatin1()});
            m_server->route(QStringLiteral("/moved/setup.exe"), moved);
            fileUrl = https + QStringLiteral("/moved/setup.exe");
        }
        // In the http and empty rows this route exists but is not expected to be fetched.
        m_server->route(filePath, file);
        m_server->route(UpdatePath + Product + Tag, json(newVersion(fileUrl)));
        m_prompt->answers.enqueue(true);

        runCheck(*m_update);
        // Two prompts: the download question and the result message.
        QCOMPARE(m_prompt->shown.size(), 2);
        QFETCH(QString, message);
        // The success message goes on with the path, so only its start is compared.
        QVERIFY2(lastShown().startsWith(message), qPrintable(lastShown()));
        // The exact file list also proves that no temporary file remained.
        QCOMPARE(downloads(), files);
        const bool saved = !files.isEmpty();
        if (saved) {
            QFile kept(QStringLiteral("Download/") + files.first());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QVERIFY(kept.readAll() == installer);
            // The launcher recorded "show" for the Download folder below the current one; the
            // installer itself was not started.
            QCOMPARE(m_launcher->calls, QStringList{QStringLiteral("show ") + QDir::currentPath() + QStringLiteral("/Download")});
        } else {
            QVERIFY(m_launcher->calls.isEmpty());
        }
        // A progress dialog may still exist, but it must not be visible.
        QVERIFY(m_owner->findChildren<QProgressDialog *>().isEmpty() || !m_owner->findChild<QProgressDialog *>()->isVisible());
    }

    // Where installers run, the complete one is started with its arguments, and the program ends
    // only when it started.
    void installerStart_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("message");
        QTest::newRow("started") << true << "";
        QTest::newRow("start failed") << false << "安装程序启动失败！";
    }

    void installerStart()
    {
        QFETCH(bool, starts);
        // The launcher now acts as a platform where installers run, and startResult decides
        // whether the start succeeds.
        m_launcher->installs = true;
        m_launcher->startResult = starts;
        const QString fileUrl = m_server->origin(QStringLiteral("https")) + QStringLiteral("/files/setup.exe");
        m_server->route(QStringLiteral("/files/setup.exe"), json(installerBytes(1000)));
        m_server->route(UpdatePath + Product + Tag, json(newVersion(fileUrl)));
        m_prompt->answers.enqueue(true);

        QSignalSpy finished(m_update.data(), &ToolUpdate::Finished_signals);
        m_update->checkUpdate(Product, Query);
        // The expected call: the full path inside Download, followed by "-style fusion".
        const QString start = QStringLiteral("start ") + QDir::currentPath() + QStringLiteral("/Download/setup.exe -style fusion");
        QTRY_VERIFY_WITH_TIMEOUT(!m_launcher->calls.isEmpty(), 10000);
        QCOMPARE(m_launcher->calls.first(), start);
        if (starts) {
            // When the start succeeds, quit follows and no result message appears; the only prompt
            // is the download question.
            QCOMPARE(m_launcher->calls, (QStringList{start, QStringLiteral("quit")}));
            QCOMPARE(m_prompt->shown.size(), 1);
        } else {
            // A failed start does not quit; the failure message is shown and the check finishes
            // once.
            QCOMPARE(m_launcher->calls, QStringList{start});
            QFETCH(QString, message);
            QCOMPARE(lastShown(), message);
            QCOMPARE(finished.count(), 1);
        }
    }

    // Cancelling ends the transfer: no file under the installer's name, no temporary file left.
    // Data without an announced length shows a busy bar.
    void cancel_data()
    {
        QTest::addColumn<bool>("partial");
        QTest::newRow("nothing received") << false;
        QTest::newRow("part received without length") << true;
    }

    void cancel()
    {
        QFETCH(bool, partial);
        // By default the file request gets no answer at all.
        HttpsTestServer::Response file = silence();
        if (partial) {
            // 40000 of 100000 bytes are sent without a length, and the connection is held open.
            file = json(installerBytes(100000));
            file.announceLength = false;
            file.sendBytes = 40000;
            file.keepOpen = true;
        }
        const QString fileUrl = m_server->origin(QStringLiteral("https")) + QStringLiteral("/files/setup.exe");
        m_server->route(QStringLiteral("/files/setup.exe"), file);
        m_server->route(UpdatePath + Product + Tag, json(newVersion(fileUrl)));
        m_prompt->answers.enqueue(true);

        QSignalSpy finished(m_update.data(), &ToolUpdate::Finished_signals);
        m_update->checkUpdate(Product, Query);
        // Both the check and the file request have reached the server.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 2, 10000);
        // The progress dialog is looked up as a child of the owner window.
        QProgressDialog *progress = m_owner->findChild<QProgressDialog *>();
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("下载"));
        QCOMPARE(progress->labelText(), QStringLiteral("下载中..."));
        // The busy bar comes with the first data.
        if (partial)
            QTRY_COMPARE(progress->maximum(), 0);
        QVERIFY(m_update->isBusy());
        // Emitting canceled stands in for pressing Cancel.
        emit progress->canceled();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!m_update->isBusy());
        // Neither an installer nor a temporary file remains.
        QCOMPARE(downloads(), QStringList());
        // Cancelling adds no message after the download question.
        QCOMPARE(m_prompt->shown.size(), 1);
        QVERIFY(m_launcher->calls.isEmpty());
    }
};

TOVREL_TEST_MAIN(ToolUpdateTest)
#include "tst_toolupdate.moc"
