#include "ToolEmail.h"

#include "MailPassword.h"
#include "Tool.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSslSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

constexpr int MaxReplySize = 64 * 1024;
// A line with encoded words stays within 76 characters: 36 bytes of text make a word of 60,
// which leaves room for the header's name on its first line.
constexpr int EncodedWordBytes = 36;

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// A header lives on one line: breaks and tabs in a text become blanks.
QString flattened(const QString &text)
{
    QString flat = text;
    return flat.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
}

// UTF-8 encoded words, each within the length limit, folded onto continuation lines.
QByteArray encodedWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < text.size(); ++i) {
        // Surrogate pairs stay together.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length - 1;
        if (chunk.size() + character.size() > EncodedWordBytes) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += character;
    }
    words.append(chunk);
    QByteArray encoded;
    for (const QByteArray &word : words) {
        if (!encoded.isEmpty())
            encoded += "\r\n ";
        encoded += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return encoded;
}

// A subject: plain text as it is, anything else encoded.
QByteArray headerText(const QString &text)
{
    const QString flat = flattened(text);
    return isPlainAscii(flat) ? flat.toLatin1() : encodedWords(flat);
}

// The sender with its display name: plain text as a quoted string, anything else encoded.
QByteArray mailbox(const QString &name, const QString &address)
{
    const QByteArray angle = "<" + address.toUtf8() + ">";
    QString flat = flattened(name).trimmed();
    if (flat.isEmpty())
        return angle;
    if (!isPlainAscii(flat))
        return encodedWords(flat) + " " + angle;
    flat.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""));
    return "\"" + flat.toLatin1() + "\" " + angle;
}

// Every line ends in CR LF, and a line that starts with a dot gets a second one, so no line of
// the text can end the message early.
QByteArray transparentBody(const QString &body)
{
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray result;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('.')))
            result += '.';
        result += line.toUtf8() + "\r\n";
    }
    return result;
}

QByteArray ownHostName()
{
    QString name = QHostInfo::localHostName();
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    return name.isEmpty() ? QByteArrayLiteral("localhost") : name.toLatin1();
}

} // namespace

bool ToolEmail::Account::isComplete() const
{
    return !Host.trimmed().isEmpty() && !User.trimmed().isEmpty() && !Password.isEmpty() && Port != 0 &&
           !holdsLineBreak(User) && !holdsLineBreak(Password) && !User.contains(QLatin1Char('>'));
}

void ToolEmail::Cancel::cancel()
{
    QMutexLocker lock(&Mutex);
    Cancelled = true;
    // Shutting the socket down, not closing it, leaves the descriptor to its owner; the mail
    // thread's waits see the connection end.
    if (Descriptor != -1) {
#ifdef Q_OS_WIN
        ::shutdown(SOCKET(Descriptor), SD_BOTH);
#else
        ::shutdown(int(Descriptor), SHUT_RDWR);
#endif
    }
}

bool ToolEmail::Cancel::isCancelled() const
{
    QMutexLocker lock(&Mutex);
    return Cancelled;
}

void ToolEmail::Cancel::attach(qintptr descriptor)
{
    {
        QMutexLocker lock(&Mutex);
        Descriptor = descriptor;
    }
    if (isCancelled())
        cancel();
}

void ToolEmail::Cancel::detach()
{
    QMutexLocker lock(&Mutex);
    Descriptor = -1;
}

ToolEmail::Account ToolEmail::loadAccount()
{
    Account account;
    QString port;
    Tool::getSystemSet(QStringLiteral("EmailHost"), account.Host);
    Tool::getSystemSet(QStringLiteral("EmailPort"), port);
    Tool::getSystemSet(QStringLiteral("EmailUser"), account.User);
    Tool::getSystemSet(QStringLiteral("EmailSenderName"), account.SenderName);
    account.Host = account.Host.trimmed();
    account.User = account.User.trimmed();
    account.Password = MailPassword::load(account.User);
    if (!port.trimmed().isEmpty()) {
        bool ok = false;
        const uint value = port.trimmed().toUInt(&ok);
        // A port that is no port leaves the account incomplete instead of guessing.
        account.Port = ok && value <= 65535 ? quint16(value) : 0;
    }
    return account;
}

ToolEmail::ToolEmail(const Account &account, const QSslConfiguration &tls, Cancel *cancel, QObject *parent)
    : QObject(parent)
    , SslSocket(new QSslSocket(this))
    , Cancelling(cancel)
    , Mail(account)
{
    if (!Mail.isComplete()) {
        qWarning() << "邮件服务器未设置，报警邮件不发送";
        return;
    }
    if (Cancelling && Cancelling->isCancelled())
        return;
    SslSocket->setSslConfiguration(tls);
    SslSocket->connectToHostEncrypted(Mail.Host, Mail.Port);
    // An address has its socket at once, a host name only once it was looked up.
    if (Cancelling && SslSocket->socketDescriptor() != -1)
        Cancelling->attach(SslSocket->socketDescriptor());
    if (!SslSocket->waitForConnected(ConnectTimeoutMs)) {
        qWarning() << "连接失败: " << SslSocket->errorString();
        return;
    }
    if (Cancelling)
        Cancelling->attach(SslSocket->socketDescriptor());
    if (!SslSocket->waitForEncrypted(ConnectTimeoutMs)) {
        qWarning() << "加密连接失败: " << SslSocket->errorString();
        return;
    }
    LoggedIn = greet() && logIn();
}

ToolEmail::~ToolEmail()
{
    if (SslSocket->isEncrypted() && SslSocket->state() == QAbstractSocket::ConnectedState) {
        command("QUIT\r\n", 2, "QUIT");
        SslSocket->disconnectFromHost();
    }
    if (Cancelling)
        Cancelling->detach();
}

bool ToolEmail::greet()
{
    int code = 0;
    if (!readReply(code, ConnectTimeoutMs) || code / 100 != 2) {
        qWarning() << "读取响应失败: " << SslSocket->errorString() << Response;
        return false;
    }
    return command("EHLO " + ownHostName() + "\r\n", 2, "EHLO");
}

bool ToolEmail::logIn()
{
    return command("AUTH LOGIN\r\n", 3, "AUTH LOGIN") &&
           command(Mail.User.toUtf8().toBase64() + "\r\n", 3, "AUTH 用户") &&
           command(Mail.Password.toUtf8().toBase64() + "\r\n", 2, "AUTH 密码");
}

bool ToolEmail::SendEmail(const QStringList &recipients, const QString &subject, const QString &body)
{
    // Why there is no session was logged when it failed.
    if (!LoggedIn)
        return false;
    bool all = true;
    for (const QString &entry : recipients) {
        const QString recipient = entry.trimmed();
        if (recipient.isEmpty())
            return false;
        if (SendOne(recipient.toUtf8(), subject, body))
            continue;
        all = false;
        // The next recipient starts a fresh transaction; without a live server there is none.
        if (!command("RSET\r\n", 2, "RSET"))
            return false;
    }
    return all;
}

bool ToolEmail::SendOne(const QByteArray &recipient, const QString &subject, const QString &body)
{
    if (recipient.contains('\r') || recipient.contains('\n') || recipient.contains('>')) {
        qWarning() << "收件人地址无效，邮件不发送";
        return false;
    }
    const bool sent = command("MAIL FROM:<" + Mail.User.toUtf8() + ">\r\n", 2, "MAIL FROM") &&
                      command("RCPT TO:<" + recipient + ">\r\n", 2, "RCPT TO") &&
                      command("DATA\r\n", 3, "DATA") &&
                      command(message(recipient, subject, body) + ".\r\n", 2, "邮件内容");
    if (sent)
        qInfo() << "报警邮件已发送:" << recipient;
    return sent;
}

QByteArray ToolEmail::message(const QByteArray &recipient, const QString &subject, const QString &body) const
{
    const QByteArrayList headers = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + mailbox(Mail.SenderName, Mail.User),
        "To: <" + recipient + ">",
        "Subject: " + headerText(subject),
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=UTF-8",
        "Content-Transfer-Encoding: 8bit",
    };
    return headers.join("\r\n") + "\r\n\r\n" + transparentBody(body);
}

bool ToolEmail::command(const QByteArray &line, int expectedClass, const char *step)
{
    if (SslSocket->state() != QAbstractSocket::ConnectedState) {
        qWarning() << "SMTP" << step << "失败: 连接已断开";
        return false;
    }
    SslSocket->write(line);
    int code = 0;
    if (!SslSocket->waitForBytesWritten(ReplyTimeoutMs) || !readReply(code, ReplyTimeoutMs) ||
        code / 100 != expectedClass) {
        qWarning() << "SMTP" << step << "失败:" << Response.trimmed() << SslSocket->errorString();
        return false;
    }
    return true;
}

bool ToolEmail::readReply(int &code, int timeoutMs)
{
    Response.clear();
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (SslSocket->canReadLine()) {
            const QByteArray line = SslSocket->readLine();
            Response += line;
            // "250-" continues a reply, "250 " or a bare code ends it.
            if (line.size() < 4 || line.at(3) != '-') {
                bool ok = false;
                code = line.left(3).toInt(&ok);
                return ok && code >= 100 && code <= 599;
            }
        }
        if (Response.size() > MaxReplySize || deadline.hasExpired() ||
            !SslSocket->waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
}
