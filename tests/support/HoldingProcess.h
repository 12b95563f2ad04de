#pragma once
// Another program holding DAQ.db3 of the working directory: a child process (the hold child of
// tests/projects) that takes the lock `begin` asks for ("begin immediate": the write lock; "begin
// exclusive": readers shut out too) and keeps it until release() or the end of its scope. The
// lock is the file system's, between processes, as a backup program or a second copy of the
// program would hold it.

#include <QDir>
#include <QProcess>
#include <QString>

namespace tovrel::test {

class HoldingProcess
{
public:
    HoldingProcess(const QString &program, const QString &begin = QStringLiteral("begin immediate"))
    {
        m_child.setWorkingDirectory(QDir::currentPath());
        m_child.setProcessChannelMode(QProcess::SeparateChannels);
        m_child.start(program, {QStringLiteral("DAQ.db3"), begin});
        // The child says "held" once it holds the lock, or ends when it could not take it.
        while (m_child.waitForStarted() && !m_child.canReadLine() && m_child.state() == QProcess::Running)
            m_child.waitForReadyRead(1000);
        m_held = m_child.readLine().trimmed() == "held";
    }
    ~HoldingProcess()
    {
        release();
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished();
        }
    }
    HoldingProcess(const HoldingProcess &) = delete;
    HoldingProcess &operator=(const HoldingProcess &) = delete;

    bool isHeld() const { return m_held; }
    // Lets go and waits for the child's end; true when it held and committed.
    bool release()
    {
        if (!m_held)
            return false;
        m_held = false;
        m_child.write("release\n");
        m_child.closeWriteChannel();
        return m_child.waitForFinished(-1) && m_child.exitStatus() == QProcess::NormalExit &&
               m_child.exitCode() == 0;
    }

private:
    QProcess m_child;
    bool m_held = false;
};

} // namespace tovrel::test
