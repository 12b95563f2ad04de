#pragma once
// The byte pipe of one instrument object: a serial port, a TCP connection or a Bluetooth LE link.
// It lives in the instrument object's transport thread, knows nothing of protocols, writes what it
// is given and passes every received chunk on unchanged.

#include "Vocabulary.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <atomic>

class QTcpSocket;

class ToolComm : public QObject
{
    Q_OBJECT
public:
    explicit ToolComm(QObject *parent = nullptr);
    ~ToolComm() override;

    // A TCP open tries its local addresses one after another within this budget (at most 3 s
    // each), so that it always answers before the instrument stops waiting for it.
    static constexpr int ConnectBudgetMs = 3500;

    // Connection kinds as stored in a device record.
    static QString serialKind() { return Vocabulary::Serial; }
    static QString networkKind() { return Vocabulary::Network; }
    static QString bluetoothKind() { return Vocabulary::Bluetooth; }

    // The Bluetooth device names to offer: the last search's names plus the last opened one.
    static QStringList SearchBle();

    // Local addresses to connect from, in order: every IPv4 address of `local` on the target's /24,
    // then a null address (no binding). False when the target is not four dot-separated parts.
    static bool NetCandidates(const QString &target, const QList<QHostAddress> &local,
                              QList<QHostAddress> &candidates);

signals:
    void State_signals(bool open);
    void Read_signals(QByteArray bytes);

public slots:
    void NetReadData_slots();
    void NetDisconnected_slots();
    void SerialReadData_slots();
    void Open_slots(QString kind, QString address, int baudOrPort);
    void Write_slots(QByteArray bytes);
    void Close_slots();

private slots:
    void SerialError_slots(QSerialPort::SerialPortError error);

private:
    void OpenSerial(const QString &port, int baudRate);
    void OpenNet(const QString &address, int port);
    enum Disposal { Later, Now };
    void DisposeSerial(Disposal when = Later);
    void DisposeSocket(Disposal when = Later);

    // Bluetooth LE, in ToolCommBle.cpp.
    static bool OpenSearch();
    void OpenBle(const QString &name);
    void WriteBle(const QByteArray &bytes);
    void CloseBle();
    void ReleaseBle(); // before a new open and on destruction: let go of a held link quietly

    friend class BleLink;

    std::atomic<bool> OpenFlag{false};
    int LinkKind = 0; // 0 none, 1 serial port, 2 TCP socket, 3 Bluetooth LE
    QTcpSocket *TcpSocket = nullptr;
    QSerialPort *SerialPort = nullptr;
};
