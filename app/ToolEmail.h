#pragma once
// ToolEmail: sends the alarm mails of an on-line run as plain UTF-8 text over SMTP with implicit
// TLS. One object serves one alarm on the alarm's worker thread: the constructor connects and
// logs in, SendEmail sends one message per recipient over that connection, the destructor says
// goodbye. All socket work blocks the calling thread, never the GUI.
//
// The mail account is a set of user settings: read it with loadAccount in the GUI thread (it uses
// the default database connection) and hand it to the worker. Every reply of the server is read
// whole and its code checked; the login lines are never logged.

#include <QMutex>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

class QSslSocket;

class ToolEmail : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 465;
    static constexpr int ConnectTimeoutMs = 30000;
    static constexpr int ReplyTimeoutMs = 10000;

    struct Account
    {
        QString Host;
        quint16 Port = DefaultPort;
        QString User; // login and sender mailbox
        QString Password;
        QString SenderName; // display name of the sender, may be empty
        // Host, user and password present, a usable port, and nothing that could break a line.
        bool isComplete() const;
    };

    // Lets another thread end a mailer's blocking work early: the connection is shut down under
    // the mailer, so its waits return at once and every later step fails. Used to stop a mail at
    // program exit that a hung server would otherwise hold for its full time-outs.
    class Cancel
    {
    public:
        void cancel(); // any thread
        bool isCancelled() const;

    private:
        friend class ToolEmail;
        // The mailer's connection, while it has one (mail thread).
        void attach(qintptr descriptor);
        void detach();

        mutable QMutex Mutex;
        qintptr Descriptor = -1;
        bool Cancelled = false;
    };

    // The SystemSet rows "EmailHost", "EmailPort" (465 when empty), "EmailUser" and
    // "EmailSenderName", and the user's password from MailPassword. GUI thread only.
    static Account loadAccount();

    // Connects and logs in; failures are logged and make every SendEmail false. cancel, when
    // given, must outlive the mailer.
    explicit ToolEmail(const Account &account,
                       const QSslConfiguration &tls = QSslConfiguration::defaultConfiguration(),
                       Cancel *cancel = nullptr, QObject *parent = nullptr);
    ~ToolEmail() override;

    // One message to each recipient in order. An empty recipient ends the list: the earlier ones
    // have their mail, the result is false. False too when any message failed.
    bool SendEmail(const QStringList &recipients, const QString &subject, const QString &body);
    // One message; false when the server refused any step or the recipient is unusable.
    bool SendOne(const QByteArray &recipient, const QString &subject, const QString &body);

private:
    bool greet();
    bool logIn();
    // Writes one command and checks the class of the reply code (2 positive, 3 intermediate).
    // step names the command in the log; the command text itself is never logged.
    bool command(const QByteArray &line, int expectedClass, const char *step);
    // One whole reply, its lines continued with "-"; false when none came in time or it is garbled.
    bool readReply(int &code, int timeoutMs);
    QByteArray message(const QByteArray &recipient, const QString &subject, const QString &body) const;

    QSslSocket *SslSocket;
    Cancel *Cancelling;
    const Account Mail;
    QByteArray Response; // the server's last reply, for the log
    bool LoggedIn = false;
};
