/*
 * Sends a command as Latin-1 bytes through the Write_signals signal and waits for a reply ending
 * in a line feed; Ask writes first and reads only if the write was accepted.
 */
#include "LineDriver.h"

bool LineDriver::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!OpenLink(signalMode, signal1, signal2, result))
        return false;
    // On success the open result is overwritten with "LINE", whatever OpenLink put there.
    result = QStringLiteral("LINE");
    return true;
}

bool LineDriver::Close()
{
    return CloseLink();
}

bool LineDriver::WriteData(QString command)
{
    if (!BeginRequest())
        return false;
    emit Write_signals(command.toLatin1());
    return true;
}

bool LineDriver::ReadData(QString &reply)
{
    QByteArray bytes;
    const auto lineEnded = [](const QByteArray &data) {
        return data.endsWith('\n') ? Reply::Complete : Reply::Incomplete;
    };
    // Any outcome other than Complete fails and leaves reply unchanged.
    if (WaitReply(lineEnded, 300, 10, bytes) != Reply::Complete)
        return false;
    reply = QString::fromLatin1(bytes);
    return true;
}

bool LineDriver::Ask(const QString &command, QString &reply)
{
    return WriteData(command) && ReadData(reply);
}
