#pragma once
// DeviceSession: one instrument of a device record, opened for a piece of work and closed when the
// session ends. It opens the record's link (connection kind, port or IPv4 address, baud rate or TCP
// port), keeps the identity the instrument gave, and hands out the driver for the work in between.
//
// Threads: a session is used from one thread at a time, the worker that does the instrument work;
// the pages create it inside their worker function, a run inside its own thread. The driver's
// blocking calls, open() and close() all block. Creating a session from a model builds the driver
// on the calling thread, which is fine for any thread (the driver's transport has its own).
//
// Ownership: a session made from a record builds the model's driver through the registry and
// deletes it; a session made on a driver borrows it (the page that chose the model keeps it for its
// choice lists). Either way the destructor closes a link the session opened.

#include "Device.h"
#include "Struct_Channel.h"
#include "Tool.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

class Collection;

class DeviceSession
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSession)

public:
    // Builds the driver of the record's Model through CreateCollection; driver() is null for a
    // model the registry does not know. Opens nothing.
    explicit DeviceSession(const Tool::Struct_Collection &device);
    // Works with the caller's driver (not owned; may be null). Opens nothing.
    DeviceSession(Collection *driver, const Tool::Struct_Collection &device);
    ~DeviceSession();
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;

    // Opens the record's link and identifies the instrument. True: identity() holds what it
    // answered. False: the link is closed again, message() holds the driver's text ("Open Error",
    // "ID Error", ...) and lastFailure() why; without a driver both stay empty.
    bool open();
    // Opens as open() does and sends the channel set-up. False with `message` saying why: the
    // failed open's text for the user, or the driver's own reason when it refused the set-up.
    bool openAndSetChannels(const QList<Struct_Channel> &channels, QString &message);
    // Closes what open() opened (a failed open() has closed already); the destructor does the same.
    // True when the link is down afterwards, or there was nothing to close.
    bool close();
    bool isOpen() const;

    // The driver, for the work between open() and close(); null without one.
    Collection *driver() const { return Driver; }
    const Tool::Struct_Collection &device() const { return Device; }
    // The identity the last successful open() read, without trailing blanks (some modules pad
    // their model text; a stored serial must match the one a user types).
    QString identity() const { return Identity; }
    // The driver's result text of the last failed open(); empty after a successful one. Logs
    // keep it as it is.
    QString message() const { return Message; }
    // Why the last open() failed, in the program's language, for the user: a wrong model, else what
    // went wrong on the link when the driver knows (port, no answer, refusal, garbled answer),
    // else the driver's text translated. Empty after a successful open().
    QString failureText() const;
    // What went wrong on the link, in the program's language, for the user: port or link, no
    // answer, refusal, garbled answer, not sent; empty for FailureKind::None.
    static QString kindText(FailureKind kind);
    // Why the driver's last request failed (FailureKind::None without a driver).
    DeviceFailure lastFailure() const;
    // The bus address the driver learned when opening (two hex digits); empty for an instrument
    // that has none or before the first open.
    QString busAddress() const;
    // Model, link and bus address in one line for the log, as "KV40-12-4 网络 127.0.0.1:5025
    // address 01" or "PN3A 串口 /dev/ttyUSB0 @ 9600".
    QString where() const;

private:
    std::unique_ptr<Collection> Owned;
    Collection *Driver = nullptr;
    const Tool::Struct_Collection Device;
    QString Identity;
    QString Message;
    bool Opened = false; // an open() not yet answered by close()
};
