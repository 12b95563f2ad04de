/*
 * Opens, feeds and closes one link at a time for its instrument. Open_slots first disposes of any
 * leftover port, socket or Bluetooth LE claim, then dispatches on the kind text to OpenSerial,
 * OpenNet or OpenBle, each of which reports through State_signals. OpenFlag and LinkKind are the
 * shared state: Write_slots and Close_slots switch on LinkKind, while the disconnect and error
 * slots clear the flag. Received bytes leave through Read_signals untouched.
 */
#include "ToolComm.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QTcpSocket>

namespace {
// Upper bound of one connect attempt; OpenNet also cuts it to what remains of ConnectBudgetMs.
constexpr int ConnectTimeoutMs = 3000;

enum Kind { None = 0, Serial = 1, Tcp = 2, Ble = 3 };

// Each part goes through toInt, so a part that is no number becomes 0; ok only says whether there
// were exactly four parts, which a plain IPv6 text never has.
QList<int> dottedParts(const QString &text, bool *ok)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    QList<int> numbers;
    *ok = parts.size() == 4;
    for (const QString &part : parts)
        numbers << part.toInt();
    return numbers;
}
} // namespace

ToolComm::ToolComm(QObject *parent)
    : QObject(parent)
{
}

ToolComm::~ToolComm()
{
    // An owner that forgot to close must not leak the port or keep it locked.
    DisposeSerial(Now);
    DisposeSocket(Now);
    ReleaseBle();
}

bool ToolComm::NetCandidates(const QString &target, const QList<QHostAddress> &local,
                             QList<QHostAddress> &candidates)
{
    candidates.clear();
    bool ok = false;
    const QList<int> want = dottedParts(target, &ok);
    if (!ok)
        return false;
    for (const QHostAddress &address : local) {
        bool isDotted = false;
        const QList<int> have = dottedParts(address.toString(), &isDotted);
        if (isDotted && have.mid(0, 3) == want.mid(0, 3))
            candidates << address;
    }
    // The null address last gives one attempt without binding, for when no local address shares
    // the subnet or the bound attempts fail.
    candidates << QHostAddress();
    return true;
}

void ToolComm::Open_slots(QString kind, QString address, int baudOrPort)
{
    // An open link answers true at once; the requested kind and address are not compared with the
    // current ones.
    if (OpenFlag) {
        emit State_signals(true);
        return;
    }
    // A socket whose peer went away, or a port left over, is not reused.
    DisposeSerial();
    DisposeSocket();
    ReleaseBle();
    LinkKind = None;

    if (kind == serialKind())
        OpenSerial(address, baudOrPort);
    else if (kind == networkKind())
        OpenNet(address, baudOrPort);
    else if (kind == bluetoothKind())
        OpenBle(address);
    else
        emit State_signals(false);
}

void ToolComm::OpenSerial(const QString &port, int baudRate)
{
    SerialPort = new QSerialPort;
    SerialPort->setPortName(port);
    // Line settings go before open(): some drivers (ptys among them) refuse changes afterwards.
    SerialPort->setBaudRate(baudRate, QSerialPort::AllDirections);
    SerialPort->setDataBits(QSerialPort::Data8);
    SerialPort->setFlowControl(QSerialPort::NoFlowControl);
    SerialPort->setParity(QSerialPort::NoParity);
    SerialPort->setStopBits(QSerialPort::OneStop);
    // Only on success are the slots wired, so a failed port never delivers signals before it is
    // disposed of.
    if (SerialPort->open(QIODevice::ReadWrite)) {
        OpenFlag = true;
        LinkKind = Serial;
        connect(SerialPort, &QSerialPort::readyRead, this, &ToolComm::SerialReadData_slots);
        connect(SerialPort, &QSerialPort::errorOccurred, this, &ToolComm::SerialError_slots);
    } else {
        qDebug() << "serial open failed:" << port << SerialPort->errorString();
        DisposeSerial();
    }
    emit State_signals(OpenFlag);
}

void ToolComm::OpenNet(const QString &address, int port)
{
    QList<QHostAddress> candidates;
    if (!NetCandidates(address, QNetworkInterface::allAddresses(), candidates)) {
        emit State_signals(false);
        return;
    }
    qDebug() << "connection candidates:" << candidates.size();
    QElapsedTimer spent;
    spent.start();
    for (const QHostAddress &local : candidates) {
        // With the 3500 ms budget the first candidate gets min(3000, 3500) = 3000 ms; if it times
        // out the next gets about 500 ms, and the loop stops once the budget is spent.
        const int left = ConnectBudgetMs - int(spent.elapsed());
        if (left <= 0)
            break;
        TcpSocket = new QTcpSocket;
        if (!local.isNull()) {
            qDebug() << "binding to" << local.toString();
            // Port 0 lets the system choose the local port while the address fixes the outgoing
            // interface.
            TcpSocket->bind(local, 0);
        }
        TcpSocket->connectToHost(address, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        if (TcpSocket->waitForConnected(qMin(ConnectTimeoutMs, left))) {
            OpenFlag = true;
            LinkKind = Tcp;
            connect(TcpSocket, &QTcpSocket::readyRead, this, &ToolComm::NetReadData_slots);
            connect(TcpSocket, &QTcpSocket::disconnected, this, &ToolComm::NetDisconnected_slots);
            emit State_signals(true);
            return;
        }
        // Each failed socket is disposed of before the next attempt creates a new one.
        DisposeSocket();
    }
    emit State_signals(OpenFlag);
}

void ToolComm::Write_slots(QByteArray bytes)
{
    if (!OpenFlag)
        emit State_signals(false);
    switch (LinkKind) {
    case Serial:
        SerialPort->write(bytes);
        break;
    case Tcp:
        if (TcpSocket->state() == QAbstractSocket::ConnectedState) {
            TcpSocket->write(bytes);
            TcpSocket->flush();
        }
        break;
    case Ble:
        WriteBle(bytes);
        break;
    default:
        break;
    }
}

void ToolComm::Close_slots()
{
    switch (LinkKind) {
    case Serial:
        SerialPort->clear();
        DisposeSerial();
        break;
    case Tcp:
        TcpSocket->disconnectFromHost();
        DisposeSocket();
        break;
    case Ble:
        CloseBle();
        break;
    default:
        break;
    }
    OpenFlag = false;
    LinkKind = None;
    emit State_signals(false);
}

void ToolComm::SerialReadData_slots()
{
    if (SerialPort)
        emit Read_signals(SerialPort->readAll());
}

void ToolComm::NetReadData_slots()
{
    if (TcpSocket)
        emit Read_signals(TcpSocket->readAll());
}

void ToolComm::NetDisconnected_slots()
{
    // Reported to the instrument at its next write or close.
    OpenFlag = false;
}

void ToolComm::SerialError_slots(QSerialPort::SerialPortError error)
{
    // Only read and resource errors tear the link down; every other error is ignored here.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // An unplugged adapter keeps raising this error at full speed while the port stays open.
    qWarning() << "serial port lost:" << (SerialPort ? SerialPort->errorString() : QString());
    // Disposed of later because this runs inside the port's own signal.
    DisposeSerial();
    OpenFlag = false;
    LinkKind = None;
    emit State_signals(false);
}

namespace {
// Ports and sockets may be disposed of from inside their own signals: delete them later then.
template<class Link>
void dispose(Link *&link, QObject *receiver, bool now)
{
    if (!link)
        return;
    // Cutting the link's connections to the receiver first keeps close() and deletion from calling
    // back into ToolComm's slots.
    link->disconnect(receiver);
    link->close();
    if (now)
        delete link;
    else
        link->deleteLater();
    link = nullptr;
}
} // namespace

void ToolComm::DisposeSerial(Disposal when)
{
    dispose(SerialPort, this, when == Now);
}

void ToolComm::DisposeSocket(Disposal when)
{
    // abort() drops the connection at once, discarding unsent data, rather than waiting for a
    // graceful close.
    if (TcpSocket)
        TcpSocket->abort();
    dispose(TcpSocket, this, when == Now);
}
