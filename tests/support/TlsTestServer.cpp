#include "TlsTestServer.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>

namespace tovrel::test {

namespace {

struct Identity
{
    QSslCertificate certificate;
    QSslKey key;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields empty bytes, so the certificate or key made from it is null and
    // start() refuses to listen.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A self-signed P-256 certificate for localhost and 127.0.0.1, made once per process.
const Identity &identity()
{
    // Made on the first call only; a failed openssl run leaves both members null for the rest of
    // the process, with no retry.
    static const Identity made = [] {
        Identity result;
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        // Split on spaces, so none of these fixed arguments may hold one; the temporary paths are
        // appended whole because they might.
        QStringList arguments =
            QStringLiteral("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                           "-days 2 -subj /CN=localhost "
                           "-addext subjectAltName=DNS:localhost,IP:127.0.0.1")
                .split(QLatin1Char(' '));
        arguments << QStringLiteral("-keyout") << key << QStringLiteral("-out") << cert;
        openssl.start(QStringLiteral("openssl"), arguments);
        // A timeout or a nonzero exit returns the empty Identity.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            qWarning("openssl failed: %s", openssl.readAllStandardError().constData());
            return result;
        }
        result.certificate = QSslCertificate(readFile(cert), QSsl::Pem);
        result.key = QSslKey(readFile(key), QSsl::Ec, QSsl::Pem);
        return result;
    }();
    return made;
}

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

TlsTestServer::TlsTestServer(QObject *parent)
    : QTcpServer(parent)
{
}

bool TlsTestServer::start()
{
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    return !identity().certificate.isNull() && !identity().key.isNull() && listen(QHostAddress::LocalHost, 0);
}

QString TlsTestServer::origin(const QString &scheme) const
{
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(serverPort());
}

QSslCertificate TlsTestServer::certificate()
{
    return identity().certificate;
}

QSslConfiguration TlsTestServer::clientConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replacing the CA list means the client trusts this certificate and no other.
    configuration.setCaCertificates({certificate()});
    return configuration;
}

void TlsTestServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(identity().certificate);
    socket->setPrivateKey(identity().key);
    // Only emitted after the handshake, so receivers always get an encrypted socket.
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { emit connectionReady(socket); });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // A client that refuses the certificate aborts the handshake: drop the connection.
    connect(socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), socket, &QSslSocket::abort);
    socket->startServerEncryption();
}

HttpsTestServer::HttpsTestServer(QObject *parent)
    : TlsTestServer(parent)
{
    connect(this, &TlsTestServer::connectionReady, this, &HttpsTestServer::serve);
}

void HttpsTestServer::route(const QString &path, const Response &response)
{
    m_routes.insert(path, response);
}

void HttpsTestServer::serve(QSslSocket *socket)
{
    // Shared by the lambda's copies so bytes from several reads add up until the head is complete.
    auto buffer = std::make_shared<QByteArray>();
    auto handle = [this, socket, buffer] {
        *buffer += socket->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1"; a line without spaces gives an empty
        // target, which falls through to the 404 branch unless "" has a route.
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        // Drops every connection from this socket to the server, so later bytes on the same
        // connection are never answered: one request per connection.
        socket->disconnect(this);
        answer(socket, requestLine.value(1));
    };
    connect(socket, &QSslSocket::readyRead, this, handle);
    // Handles bytes that arrived before the slot was connected.
    handle();
}

void HttpsTestServer::answer(QSslSocket *socket, const QByteArray &target)
{
    requests.append(QString::fromLatin1(target));
    const QString path = QString::fromLatin1(target.split('?').first());
    Response response;
    if (m_routes.contains(path))
        response = m_routes.value(path);
    else
        response.status = 404;
    // A silent route still records the request but writes nothing and leaves the connection open.
    if (response.silent)
        return;

    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.announceLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // With sendBytes 3 and body "abcdef", only "abc" goes out while Content-Length still announces
    // 6.
    const QByteArray body = response.sendBytes < 0 ? response.body : response.body.left(response.sendBytes);
    socket->write(head + body);
    if (!response.keepOpen)
        socket->disconnectFromHost();
}

} // namespace tovrel::test
