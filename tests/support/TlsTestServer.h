#pragma once
// TlsTestServer: a TLS server on 127.0.0.1 (ephemeral port) for tests of the program's TLS
// clients. Its certificate is made at test time with the openssl command (once per process, for
// "localhost" and 127.0.0.1); clientConfiguration() trusts it and nothing else, so the client's
// verification stays on. Every accepted connection is offered through connectionReady once its
// handshake is done. Client and server may share a thread as long as the test spins the event
// loop (QTRY_*, QSignalSpy::wait) instead of waiting blocked.
//
// HttpsTestServer: a small HTTP/1.1 responder on top of it with one canned response per path,
// for update checks and downloads; it can leave out the length, cut the body short or stay silent.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;

namespace tovrel::test {

class TlsTestServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit TlsTestServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1; false when the certificate could not be made or no port was free.
    bool start();
    // "https://127.0.0.1:<port>" style base for URLs.
    QString origin(const QString &scheme) const;

    // The test certificate (null when openssl failed) and a client configuration trusting it only.
    static QSslCertificate certificate();
    static QSslConfiguration clientConfiguration();

signals:
    void connectionReady(QSslSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;
};

class HttpsTestServer : public TlsTestServer
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool announceLength = true; // else the end of the body is the end of the connection
        int sendBytes = -1;         // -1 the whole body; else only that many bytes, then the connection ends
        bool silent = false;        // never answer
        bool keepOpen = false;      // after what was sent the connection stays open, the body unfinished
    };

    explicit HttpsTestServer(QObject *parent = nullptr);

    // The response for a path (the request target before "?", as sent); other paths get 404.
    void route(const QString &path, const Response &response);
    // Request targets in arrival order ("/a/b?x=1").
    QStringList requests;

private:
    void serve(QSslSocket *socket);
    void answer(QSslSocket *socket, const QByteArray &target);

    QHash<QString, Response> m_routes;
};

} // namespace tovrel::test
