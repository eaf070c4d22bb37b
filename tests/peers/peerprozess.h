#pragma once
// A Python peer of the tests: started with its arguments, it answers
// "READY <port>" on its first line; closing its input ends it.
#include <QProcess>
#include <QStringList>

class PeerProzess
{
public:
    ~PeerProzess() { stop(); }

    // The port the peer listens on, 0 when it did not come up.
    int start(const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        // Python starts slowly on a busy machine.
        if (!m_process.waitForStarted(60000))
            return 0;
        QByteArray line;
        while (!line.contains('\n')) {
            if (!m_process.waitForReadyRead(120000))
                return 0;
            line += m_process.readAllStandardOutput();
        }
        if (!line.startsWith("READY "))
            return 0;
        return qMax(0, line.mid(6).trimmed().toInt());
    }

    // The limits only guard against a peer that hangs; the peer may take
    // a while to finish what it received (endMs).
    void stop(int endMs = 60000)
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(endMs))
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }

private:
    QProcess m_process;
};
