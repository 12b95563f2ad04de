/*
 * On Windows the constructor makes one SetThreadExecutionState call that keeps both the system and
 * the display on. Elsewhere it asks two D-Bus services for an inhibition: the session screen saver
 * and the system login manager. The object counts as active when either one was granted. The
 * destructor gives back what it holds: it releases the screen-saver cookie through UnInhibit and
 * the sleep lock by closing its descriptor. A failure is logged once and never stops the program.
 */
#include "KeepAwake.h"

#include <QDebug>

#ifdef Q_OS_WIN
#include <windows.h>

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
{
    // Lasts until the process ends; nothing to undo.
    m_active = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED) != 0;
    if (!m_active)
        qWarning() << "keep-awake unavailable";
}

KeepAwake::~KeepAwake() = default;

#else
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <unistd.h>

namespace {
// Each blocking D-Bus call waits at most this long, so a bus that never answers holds the
// constructor for at most 2 s per call, 4 s in all.
constexpr int CallTimeoutMs = 2000;
const QString Reason = QStringLiteral("data acquisition in progress");
} // namespace

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
{
    const bool screen = inhibitScreenSaver();
    const bool sleep = inhibitSleep();
    // Either inhibition alone is enough. For example, a session without a screen-saver service but
    // with a login manager still counts as active.
    m_active = screen || sleep;
    if (!m_active)
        qInfo() << "keep-awake unavailable: no screen-saver or sleep inhibitor on D-Bus";
}

KeepAwake::~KeepAwake()
{
    if (m_screenSaverHeld) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"));
        call << m_screenSaverCookie;
        // NoBlock sends the release without waiting for a reply, so a slow session bus cannot hold
        // up destruction.
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
    // m_sleepFd stays -1 unless inhibitSleep got and duplicated a descriptor.
    if (m_sleepFd >= 0)
        ::close(m_sleepFd);
}

bool KeepAwake::inhibitScreenSaver()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << Reason;
    // An invalid reply covers both an error and no answer within CallTimeoutMs. The cookie is kept
    // because UnInhibit needs it.
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (!reply.isValid())
        return false;
    m_screenSaverCookie = reply.value();
    m_screenSaverHeld = true;
    return true;
}

bool KeepAwake::inhibitSleep()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // In "block" mode the login manager refuses sleep and idle actions for as long as the lock is
    // held.
    call << QStringLiteral("sleep:idle") << QCoreApplication::applicationName() << Reason
         << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    // The descriptor belongs to the reply object and goes with it, so it is duplicated to keep the
    // lock.
    if (!reply.isValid() || !reply.value().isValid())
        return false;
    // The inhibition holds as long as this descriptor stays open.
    m_sleepFd = ::dup(reply.value().fileDescriptor());
    // A failed dup gives -1, which counts as no sleep inhibition.
    return m_sleepFd >= 0;
}
#endif
