// The alarm mailer against a scripted SMTPS peer on 127.0.0.1: the whole dialogue, the message
// as it arrives, the refusals that must end in false, the account settings, and a log that never
// holds the password in any form.
#include "MailPassword.h"
#include "ScratchDatabase.h"
#include "SmtpPeer.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolEmail.h"
#include "WorkerCall.h"

#include <QMutex>
#include <QRegularExpression>

using tovrel::test::SmtpPeer;
using tovrel::test::TlsTestServer;

namespace {

// The account name is checked in three forms: as the login, inside MAIL FROM, and Base64-encoded
// as the second AUTH LOGIN line.
const QString User = QStringLiteral("alarm@example.com");
// After every case, cleanup searches the captured log for this exact text and for its Base64 form.
const QString Password = QStringLiteral("qwertyuiopasdfgh");

// Everything the program logs while a case runs, from any thread.
QMutex logMutex;
// Cleared in init and written only through capture, under logMutex. It is read by cleanup and by
// unusable, which expects exactly one line per failed send.
QStringList logLines;

// Installed as the message handler for each case. The lock is needed because the mailer runs on a
// worker thread and logs from there. Type and context are ignored, so every level ends up in
// logLines.
void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&logMutex);
    logLines << text;
}

// Points the mailer at the peer's loopback port. The non-ASCII sender name forces the From header
// into an encoded word, which message checks byte for byte.
ToolEmail::Account account(quint16 port)
{
    ToolEmail::Account mail;
    mail.Host = QStringLiteral("127.0.0.1");
    mail.Port = port;
    mail.User = User;
    mail.Password = Password;
    mail.SenderName = QStringLiteral("温度报警");
    return mail;
}

// The mailer is built and driven inside the worker call, with everything captured by value. An
// empty optional from callOnWorker counts as a failed send.
bool send(const ToolEmail::Account &mail, const QStringList &recipients, const QString &body = QStringLiteral("报警"),
          const QSslConfiguration &tls = TlsTestServer::clientConfiguration(),
          const QString &subject = QStringLiteral("异常通知"))
{
    const std::optional<bool> sent = tovrel::test::callOnWorker<bool>([=] {
        ToolEmail mailer(mail, tls);
        return mailer.SendEmail(recipients, subject, body);
    });
    return sent.value_or(false);
}

// A header's value as a mail reader shows it: continuation lines joined, encoded words decoded
// (the blank between two encoded words is not part of the text). Checks each word's length too.
QString readHeader(const QByteArray &block, const QByteArray &name)
{
    // Takes the header's first line and every following line that starts with a blank, and stops
    // at the first other line once a value exists. A continuation line keeps its leading blank,
    // which later separates tokens.
    QByteArray value;
    for (const QByteArray &line : block.split('\n')) {
        if (line.startsWith(name + ": "))
            value = line.mid(name.size() + 2);
        else if (!value.isEmpty() && line.startsWith(' '))
            value += line;
        else if (!value.isEmpty())
            break;
    }
    // Splitting on LF leaves each line's CR behind. Without this, the last token would fail the
    // encoded-word pattern.
    value.replace('\r', "");
    const QRegularExpression word(QStringLiteral(R"(^=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=$)"));
    QString text;
    bool lastEncoded = false;
    for (const QByteArray &token : value.split(' ')) {
        const QRegularExpressionMatch match = word.match(QString::fromLatin1(token));
        // An encoded word longer than 75 characters counts as plain text. Its raw form then ends
        // up in the result, and the comparison with the expected text fails.
        const bool encoded = match.hasMatch() && token.size() <= 75;
        // Empty tokens come from the blank that opens each continuation line, or from doubled
        // blanks, and add nothing.
        if (token.isEmpty())
            continue;
        // Two neighbouring encoded words are joined with no blank; every other pair gets one. So
        // "=?UTF-8?B?x?= =?UTF-8?B?y?=" reads as the two decoded texts run together, while "Alarm:
        // channel 3" keeps its blanks.
        if (!text.isEmpty() && !(encoded && lastEncoded))
            text += QLatin1Char(' ');
        text += encoded ? QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1()))
                        : QString::fromUtf8(token);
        lastEncoded = encoded;
    }
    return text;
}

// These are the three client lines right after EHLO: the command, then the user, then the
// password, each as Base64 of its UTF-8 bytes.
QStringList expectedLogin()
{
    return {QStringLiteral("AUTH LOGIN"), QString::fromLatin1(User.toUtf8().toBase64()),
            QString::fromLatin1(Password.toUtf8().toBase64())};
}

// The commands one delivered recipient produces. The message data itself lands in peer.messages,
// not in the command list.
QStringList transaction(const QString &recipient)
{
    return {QStringLiteral("MAIL FROM:<") + User + QStringLiteral(">"), QStringLiteral("RCPT TO:<") + recipient + QStringLiteral(">"),
            QStringLiteral("DATA")};
}

} // namespace

class ToolEmailTest : public QObject
{
    Q_OBJECT

private:
    tovrel::test::ScratchDatabase m_database;
    // Holds the handler in place before init; cleanup puts it back, so capture is active only
    // while a case runs.
    QtMessageHandler m_previous = nullptr;

private slots:
    void initTestCase() { QVERIFY(m_database.isReady()); }

    void init()
    {
        // Emptied before capture is installed, so each case judges only its own log.
        logLines.clear();
        m_previous = qInstallMessageHandler(capture);
    }

    // Whatever happened, the log shows neither the password nor its Base64 form.
    void cleanup()
    {
        // The previous handler comes back first, so the checks below read a list that capture no
        // longer writes.
        qInstallMessageHandler(m_previous);
        const QString joined = logLines.join(QLatin1Char('\n'));
        QVERIFY(!joined.contains(Password));
        QVERIFY(!joined.contains(QString::fromLatin1(Password.toUtf8().toBase64())));
    }

    // Each row scripts the peer's AUTH reply and its RCPT replies in order, and lists the commands
    // expected after EHLO and the three login lines. Every row ends in QUIT.
    void dialogue_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QByteArray>("authReply");
        QTest::addColumn<QList<QByteArray>>("rcptReplies");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after"); // the commands after the login
        QTest::addColumn<int>("messages");

        const QString a = QStringLiteral("a@example.com");
        const QString b = QStringLiteral("b@example.com");
        const QString quit = QStringLiteral("QUIT");
        const QString rset = QStringLiteral("RSET");
        const QByteArray ok("235 2.7.0 Accepted");
        // Each recipient gets its own MAIL FROM, RCPT TO and DATA, so two recipients give two
        // messages and true.
        QTest::newRow("two recipients") << QStringList{a, b} << ok << QList<QByteArray>{} << true
                                        << transaction(a) + transaction(b) + QStringList{quit} << 2;
        // The first recipient is still delivered; the empty one then ends the run with false and
        // produces no command of its own. One message arrives even though the answer is false.
        QTest::newRow("empty second recipient") << QStringList{a, QString()} << ok << QList<QByteArray>{} << false
                                                << transaction(a) + QStringList{quit} << 1;
        QTest::newRow("one empty recipient") << QStringList{QString()} << ok << QList<QByteArray>{} << false
                                             << QStringList{quit} << 0;
        // A refused login goes straight to QUIT: no transaction, no message.
        QTest::newRow("535 on AUTH") << QStringList{a} << QByteArray("535 5.7.8 Authentication failed")
                                     << QList<QByteArray>{} << false << QStringList{quit} << 0;
        // The one scripted RCPT reply refuses a. mid(0, 2) keeps a's MAIL FROM and RCPT TO, then
        // RSET drops that transaction and b is still delivered. The overall result is false.
        QTest::newRow("550 on RCPT") << QStringList{a, b} << ok << QList<QByteArray>{"550 5.1.1 no such user"} << false
                                     << transaction(a).mid(0, 2) + QStringList{rset} + transaction(b) + QStringList{quit}
                                     << 1;
        // A recipient holding a line break is refused before MAIL FROM. The peer sees only RSET
        // and QUIT, so the second RCPT line never reaches it.
        QTest::newRow("line break in recipient") << QStringList{a + QStringLiteral("\r\nRCPT TO:<x@example.com>")} << ok
                                                 << QList<QByteArray>{} << false << QStringList{rset, quit} << 0;
    }

    void dialogue()
    {
        QFETCH(QStringList, recipients);
        QFETCH(QByteArray, authReply);
        QFETCH(QList<QByteArray>, rcptReplies);
        QFETCH(bool, result);
        QFETCH(QStringList, after);
        QFETCH(int, messages);
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        peer.authReply = authReply;
        peer.rcptReplies = rcptReplies;

        QCOMPARE(send(account(peer.server.serverPort()), recipients), result);
        // The peer may record QUIT after SendEmail has returned, so this polls instead of reading
        // once.
        QTRY_VERIFY(peer.commands.endsWith(QStringLiteral("QUIT")));
        // The EHLO argument must be one host-like word of letters, digits, dots and hyphens.
        QVERIFY(QRegularExpression(QStringLiteral("^EHLO [A-Za-z0-9.-]+$")).match(peer.commands.first()).hasMatch());
        // The login lines sit at positions 1 to 3 in every row, including the row where AUTH is
        // refused.
        QCOMPARE(peer.commands.mid(1, 3), expectedLogin());
        QCOMPARE(peer.commands.mid(4), after);
        QCOMPARE(peer.messages.size(), messages);
    }

    // The message as the server receives it: headers, encoded texts and a transparent body.
    void message()
    {
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        // The body mixes a bare LF, a line opening with a dot, CRLF, a lone CR and a line of two
        // dots. In the expected result, each bare LF or lone CR becomes CRLF and each line opening
        // with a dot gains one more. So "\r..\r" becomes "\r\n...\r\n", and a closing CRLF follows
        // "end".
        const QString body = QStringLiteral("第一行\n.隐藏\r\nline3\r..\rend");
        QVERIFY(send(account(peer.server.serverPort()), {QStringLiteral("a@example.com")}, body));
        QCOMPARE(peer.messages.size(), 1);
        const QByteArray data = peer.messages.first();
        // The first empty line ends the header block; split > 0 also rules out a message that
        // begins with that blank line.
        const int split = data.indexOf("\r\n\r\n");
        QVERIFY(split > 0);
        const QList<QByteArray> headers = data.left(split).split('\n');
        // Splitting on LF keeps each header's CR, except on the last header, whose CR starts the
        // separator found above. The result is exactly seven unfolded lines in this order.
        QCOMPARE(headers.size(), 7);
        // The date must follow the RFC 5322 shape, with an optional weekday; the header text is
        // printed on failure.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^Date: (\w{3}, )?\d{1,2} \w{3} \d{4} \d\d:\d\d:\d\d [+-]\d{4}\r$)"))
                    .match(QString::fromLatin1(headers.at(0)))
                    .hasMatch(),
                headers.at(0).constData());
        // The sender name must be one UTF-8 Base64 encoded word, followed by the address in angle
        // brackets.
        QCOMPARE(headers.at(1), "From: =?UTF-8?B?" + QStringLiteral("温度报警").toUtf8().toBase64() + "?= <alarm@example.com>\r");
        QCOMPARE(headers.at(2), QByteArray("To: <a@example.com>\r"));
        QCOMPARE(headers.at(3), "Subject: =?UTF-8?B?" + QStringLiteral("异常通知").toUtf8().toBase64() + "?=\r");
        QCOMPARE(headers.at(4), QByteArray("MIME-Version: 1.0\r"));
        QCOMPARE(headers.at(5), QByteArray("Content-Type: text/plain; charset=UTF-8\r"));
        QCOMPARE(headers.at(6), QByteArray("Content-Transfer-Encoding: 8bit"));
        QCOMPARE(data.mid(split + 4), QStringLiteral("第一行\r\n..隐藏\r\nline3\r\n...\r\nend\r\n").toUtf8());
    }

    // Names and subjects of any length and script arrive as written, and none adds a header line.
    void headerTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("shown");
        // The subject is 82 characters and 246 UTF-8 bytes, too long for one encoded word. It must
        // span several words on folded lines, which readHeader joins back together.
        QTest::newRow("long Chinese subject") << "温度报警" << QStringLiteral("通道").repeated(40) + QStringLiteral("超限") << "温度报警 <alarm@example.com>" << QStringLiteral("通道").repeated(40) + QStringLiteral("超限");
        // An ASCII name containing quotes becomes a quoted string with each quote escaped. The
        // colon in the subject needs no encoding.
        QTest::newRow("plain text") << "Lab \"A\"" << "Alarm: channel 3" << "\"Lab \\\"A\\\"\" <alarm@example.com>" << "Alarm: channel 3";
        // An empty name leaves only the bracketed address; the subject carries a four-byte UTF-8
        // character.
        QTest::newRow("no name") << "" << "异常通知 😀 CH1" << "<alarm@example.com>" << "异常通知 😀 CH1";
        QTest::newRow("line breaks") << "A\r\nBcc: x@example.com" << "a\r\nBcc: x@example.com" << "\"A Bcc: x@example.com\" <alarm@example.com>" << "a Bcc: x@example.com";
    }

    void headerTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, subject);
        QFETCH(QString, from);
        QFETCH(QString, shown);
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        ToolEmail::Account mail = account(peer.server.serverPort());
        mail.SenderName = name;
        QVERIFY(send(mail, {QStringLiteral("a@example.com")}, QStringLiteral("报警"), TlsTestServer::clientConfiguration(), subject));
        QCOMPARE(peer.messages.size(), 1);
        // The +2 keeps the CRLF that ends the last header, so the block holds only headers.
        const QByteArray block = peer.messages.first().left(peer.messages.first().indexOf("\r\n\r\n") + 2);
        QCOMPARE(readHeader(block, "From"), from);
        QCOMPARE(readHeader(block, "Subject"), shown);
        for (const QByteArray &line : block.split('\n')) {
            // Each piece still holds its CR, so a limit of 78 leaves at most 77 characters of text
            // per line.
            QVERIFY(line.size() <= 78);
            // Folded lines start with a blank, so only a real header line could start with "Bcc".
            QVERIFY(!line.startsWith("Bcc"));
        }
    }

    // Without a working server or account nothing is sent and the answer is false.
    void unusable_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("dead server") << "dead";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("no host") << "no host";
        QTest::newRow("no password") << "no password";
        QTest::newRow("line break in user") << "user";
        QTest::newRow("server refuses service") << "554";
        QTest::newRow("garbled greeting") << "garbled";
    }

    void unusable()
    {
        QFETCH(QString, case_);
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        ToolEmail::Account mail = account(peer.server.serverPort());
        QSslConfiguration tls = TlsTestServer::clientConfiguration();
        // Each row breaks one thing in an otherwise working setup: a closed port, system trust
        // without the test certificate, an empty host or password, a user holding a line break, or
        // a greeting that refuses service or is not SMTP at all.
        if (case_ == QLatin1String("dead"))
            peer.server.close();
        if (case_ == QLatin1String("untrusted"))
            tls = QSslConfiguration::defaultConfiguration();
        if (case_ == QLatin1String("no host"))
            mail.Host.clear();
        if (case_ == QLatin1String("no password"))
            mail.Password.clear();
        if (case_ == QLatin1String("user"))
            mail.User += QStringLiteral("\r\nRCPT TO:<x@example.com>");
        if (case_ == QLatin1String("554"))
            peer.greeting = "554 5.3.2 no service";
        if (case_ == QLatin1String("garbled"))
            peer.greeting = "hello there";
        QVERIFY(!send(mail, {QStringLiteral("a@example.com")}, QStringLiteral("报警"), tls));
        // Gives a QUIT sent after SendEmail returned time to reach the peer.
        QTest::qWait(50);
        // A session that got as far as a connection is still closed politely.
        peer.commands.removeAll(QStringLiteral("QUIT"));
        // Apart from QUIT the peer saw nothing: no EHLO, no login, no MAIL FROM. This holds for
        // the broken user and for both bad greetings too.
        QVERIFY(peer.commands.isEmpty());
        // Exactly one log line per failed send; cleanup then checks that this line holds no
        // password.
        QCOMPARE(logLines.size(), 1);
    }

    void loadAccount_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("complete");
        // An empty port setting gives 465.
        QTest::newRow("default port") << "" << 465 << true;
        // Blanks around the number are trimmed.
        QTest::newRow("own port") << " 2465 " << 2465 << true;
        // Text that is not a number gives port 0 and an incomplete account.
        QTest::newRow("no number") << "smtps" << 0 << false;
        // 70000 is past the quint16 range and gives 0, not the wrapped value 4464.
        QTest::newRow("too large") << "70000" << 0 << false;
    }

    void loadAccount()
    {
        QFETCH(QString, port);
        const QList<QPair<QString, QString>> rows = {
            {QStringLiteral("EmailHost"), QStringLiteral(" mail.example.com ")}, {QStringLiteral("EmailPort"), port},
            {QStringLiteral("EmailUser"), User}, {QStringLiteral("EmailSenderName"), QStringLiteral("温度报警")}};
        // The password is stored through MailPassword under the user name, not as a system setting
        // row.
        MailPassword::save(User, Password);
        for (const auto &[name, data] : rows) {
            QString unused;
            // Each name must be readable before it is written; the value read is not used.
            QVERIFY(Tool::getSystemSet(name, unused));
            QVERIFY(Tool::modifySystemSet(name, data));
        }
        const ToolEmail::Account mail = ToolEmail::loadAccount();
        // Blanks around the stored host are trimmed.
        QCOMPARE(mail.Host, QStringLiteral("mail.example.com"));
        QFETCH(int, expected);
        QCOMPARE(int(mail.Port), expected);
        QCOMPARE(mail.User, User);
        // The password comes back through MailPassword for the stored user.
        QCOMPARE(mail.Password, Password);
        QCOMPARE(mail.SenderName, QStringLiteral("温度报警"));
        QFETCH(bool, complete);
        // With every other field set, completeness here depends only on the port: a valid port
        // gives true, port 0 gives false.
        QCOMPARE(mail.isComplete(), complete);
    }
};

TOVREL_TEST_MAIN(ToolEmailTest)
#include "tst_toolemail.moc"
