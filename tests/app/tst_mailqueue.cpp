// The program's alarm mail queue against the scripted SMTPS peer on 127.0.0.1: one mail in flight,
// a newer mail replacing the waiting one, empty recipients left out, posting that never blocks,
// and a shutdown within its bound while a hung server holds the mail being sent.
#include "MailQueue.h"
#include "SmtpPeer.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QMutex>

using tovrel::test::SmtpPeer;
using tovrel::test::TlsTestServer;

namespace {

QMutex logMutex;
QStringList logLines;

void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&logMutex);
    logLines << text;
}

int logged(const QString &part)
{
    QMutexLocker lock(&logMutex);
    return int(
        std::count_if(logLines.begin(), logLines.end(), [&](const QString &l) { return l.contains(part); }));
}

MailQueue::Mail mail(quint16 port, const QStringList &recipients, const QString &body)
{
    ToolEmail::Account account;
    account.Host = QStringLiteral("127.0.0.1");
    account.Port = port;
    account.User = QStringLiteral("alarm@example.com");
    account.Password = QStringLiteral("secret-password");
    return {account, recipients, QStringLiteral("异常通知"), body};
}

// The results of the mails the queue finished, taken in the test's thread.
struct Results
{
    QList<bool> sent;
    explicit Results(MailQueue &queue)
    {
        QObject::connect(
            &queue, &MailQueue::mailDone, &queue, [this](bool ok) { sent << ok; }, Qt::QueuedConnection);
    }
};

// The recipients of the RCPT commands, in order.
QStringList recipientsOf(const SmtpPeer &peer)
{
    QStringList recipients;
    for (const QString &command : peer.commands) {
        if (command.startsWith(QLatin1String("RCPT TO:")))
            recipients << command.mid(8);
    }
    return recipients;
}

} // namespace

class TestMailQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInstallMessageHandler(capture); }
    void init()
    {
        QMutexLocker lock(&logMutex);
        logLines.clear();
    }

    // "" and blanks are left out; the others get the mail, in order.
    void emptyRecipientsLeftOut()
    {
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        MailQueue queue(TlsTestServer::clientConfiguration());
        Results done(queue);
        QVERIFY(queue.post(
            mail(peer.server.serverPort(), {"", "b@x", " "}, "2026-03-01 10:00:00\r\n1-1 高于上限:35.000")));
        QTRY_COMPARE(done.sent.size(), 1);
        QCOMPARE(done.sent.at(0), true);
        QCOMPARE(recipientsOf(peer), QStringList{"<b@x>"});
        QCOMPARE(peer.messages.size(), 1);
    }

    void noRecipientsNoMail()
    {
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        MailQueue queue(TlsTestServer::clientConfiguration());
        QVERIFY(!queue.post(mail(peer.server.serverPort(), {"", ""}, "x")));
        QVERIFY(!queue.post(mail(peer.server.serverPort(), {}, "x")));
        QCOMPARE(logged(QStringLiteral("没有收件人")), 2);
        QTest::qWait(100);
        QCOMPARE(peer.connections, 0);
    }

    // While one mail is out, a second waits and a third replaces it: the server sees one
    // connection at a time, and the first and third mails.
    void newerMailReplacesTheWaitingOne()
    {
        SmtpPeer peer;
        peer.holdGreeting = true;
        QVERIFY(peer.server.start());
        MailQueue queue(TlsTestServer::clientConfiguration());
        Results done(queue);
        const quint16 port = peer.server.serverPort();
        QVERIFY(queue.post(mail(port, {"a@x"}, "first")));
        QTRY_COMPARE(peer.connections, 1);
        QCOMPARE(queue.state(), MailQueue::State::Sending);
        QVERIFY(queue.post(mail(port, {"a@x"}, "second")));
        QVERIFY(queue.post(mail(port, {"a@x"}, "third")));
        QCOMPARE(logged(QStringLiteral("替换")), 1);
        QTest::qWait(200);
        QCOMPARE(peer.connections, 1);
        peer.releaseHeld();
        QTRY_COMPARE(done.sent.size(), 2);
        QCOMPARE(peer.connections, 2);
        QCOMPARE(peer.messages.size(), 2);
        QVERIFY(peer.messages.at(0).endsWith("first\r\n"));
        QVERIFY(peer.messages.at(1).endsWith("third\r\n"));
        QTRY_COMPARE(queue.state(), MailQueue::State::Idle);
    }

    // A server that accepts and never answers: posting returns while the server holds its greeting,
    // and shutting the queue down returns with the mail given up, the queue stopped. The times are
    // figures for the log: a post or a shutdown that waited for the server would never return.
    void hungServer()
    {
        SmtpPeer peer;
        peer.holdGreeting = true;
        QVERIFY(peer.server.start());
        MailQueue queue(TlsTestServer::clientConfiguration());
        Results done(queue);
        QElapsedTimer posting;
        posting.start();
        for (int k = 0; k < 5; ++k)
            QVERIFY(queue.post(mail(peer.server.serverPort(), {"a@x"}, QString::number(k))));
        const qint64 postingMs = posting.elapsed();
        QTRY_COMPARE(peer.connections, 1);
        QTRY_COMPARE(queue.state(), MailQueue::State::Sending);
        QElapsedTimer stopping;
        stopping.start();
        queue.shutdown();
        qInfo() << "posting" << postingMs << "ms, shutdown" << stopping.elapsed() << "ms of at most"
                << MailQueue::ShutdownWaitMs;
        QCOMPARE(queue.state(), MailQueue::State::Stopped);
        QTRY_COMPARE(done.sent.size(), 1);
        QCOMPARE(done.sent.at(0), false);
        QCOMPARE(peer.connections, 1);
        QVERIFY(!queue.post(mail(peer.server.serverPort(), {"a@x"}, "late")));
    }

    // The instance seam: the program's queue is the one in use while it lives.
    void instance()
    {
        QCOMPARE(MailQueue::instance(), nullptr);
        {
            MailQueue queue;
            MailQueue::setInstance(&queue);
            QCOMPARE(MailQueue::instance(), &queue);
        }
        QCOMPARE(MailQueue::instance(), nullptr);
    }
};

TOVREL_TEST_MAIN(TestMailQueue)
#include "tst_mailqueue.moc"
