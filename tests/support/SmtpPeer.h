#pragma once
// A mail server on 127.0.0.1 over TLS, answering with the replies a test sets.

#include "TlsTestServer.h"

#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QStringList>
#include <memory>
#include <utility>

namespace tovrel::test {

// Answers like a mail server, with the replies a case sets; records the commands and each
// message's data as they arrived. With holdGreeting it accepts connections and stays silent
// until releaseHeld() (a hung server, or one mail kept in flight while a case goes on).
class SmtpPeer : public QObject
{
public:
    TlsTestServer server;
    QByteArray greeting = "220 127.0.0.1 ESMTP test peer";
    QByteArray authReply = "235 2.7.0 Accepted";
    QList<QByteArray> rcptReplies; // one per RCPT in order; "250 OK" when none is left
    QStringList commands;
    QList<QByteArray> messages;
    bool holdGreeting = false;
    int connections = 0;

    SmtpPeer() { connect(&server, &TlsTestServer::connectionReady, this, &SmtpPeer::serve); }

    // Greets the connections held so far and every later one.
    void releaseHeld()
    {
        holdGreeting = false;
        for (QSslSocket *socket : std::exchange(m_held, {})) {
            if (socket)
                socket->write(greeting + "\r\n");
        }
    }

private:
    struct Session
    {
        int authStep = 0;
        bool inData = false;
        QByteArray data;
    };

    void serve(QSslSocket *socket)
    {
        ++connections;
        auto session = std::make_shared<Session>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, session] {
            while (socket->canReadLine())
                socket->write(answer(*session, socket->readLine(), socket));
        });
        if (holdGreeting)
            m_held.append(socket);
        else
            socket->write(greeting + "\r\n");
    }

    QByteArray answer(Session &session, const QByteArray &line, QSslSocket *socket)
    {
        if (session.inData) {
            if (line != ".\r\n") {
                session.data += line;
                return {};
            }
            session.inData = false;
            messages << session.data;
            session.data.clear();
            return "250 2.0.0 queued\r\n";
        }
        commands << QString::fromUtf8(line.chopped(2));
        if (session.authStep == 1) {
            session.authStep = 2;
            return "334 UGFzc3dvcmQ6\r\n";
        }
        if (session.authStep == 2) {
            session.authStep = 0;
            return authReply + "\r\n";
        }
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "EHLO")
            return "250-127.0.0.1 greets you\r\n250-AUTH LOGIN PLAIN\r\n250 8BITMIME\r\n";
        if (verb == "AUTH") {
            session.authStep = 1;
            return "334 VXNlcm5hbWU6\r\n";
        }
        if (verb == "RCPT")
            return (rcptReplies.isEmpty() ? QByteArray("250 2.1.5 OK") : rcptReplies.takeFirst()) + "\r\n";
        if (verb == "DATA") {
            session.inData = true;
            return "354 go ahead\r\n";
        }
        if (verb == "QUIT") {
            socket->write("221 2.0.0 bye\r\n");
            socket->disconnectFromHost();
            return {};
        }
        if (verb == "MAIL" || verb == "RSET")
            return "250 2.1.0 OK\r\n";
        return "502 5.5.2 unknown\r\n";
    }

    QList<QPointer<QSslSocket>> m_held;
};

} // namespace tovrel::test
