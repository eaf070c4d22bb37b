#pragma once
// The HTTPS peer of the tests (https_peer.py on a free loopback port) under
// the test CA of make_test_ca.sh, made once per test process.
#include "testca.h"
#include "varnotest.h"

#include "platform/settingsstore.h"

#include <QDir>
#include <QProcess>

class HttpsPeer
{
public:
    static QString caDir() { return TestCa::dir(); }
    static void trustTestCa() { TestCa::trust(); }

    ~HttpsPeer() { stop(); }

    // Serves the files of root; cert "server", "untrusted" or "wrongname".
    bool start(const QString &root, const QString &cert = QStringLiteral("server"))
    {
        const QString ca = caDir();
        log = root + QStringLiteral("/../https-requests.log");
        QFile::remove(log);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(VARNO_SOURCE_DIR "/tests/peers/https_peer.py"),
                         QStringLiteral("--root"), root,
                         QStringLiteral("--cert"), ca + QLatin1Char('/') + cert + QStringLiteral(".pem"),
                         QStringLiteral("--key"), ca + QLatin1Char('/') + cert + QStringLiteral(".key"),
                         QStringLiteral("--log"), log});
        // Python starts slowly on a busy machine.
        if (!m_process.waitForStarted(60000))
            return false;
        QByteArray line;
        while (!line.contains('\n')) {
            if (!m_process.waitForReadyRead(120000))
                return false;
            line += m_process.readAllStandardOutput();
        }
        if (!line.startsWith("READY "))
            return false;
        port = line.mid(6).trimmed().toInt();
        return port > 0;
    }

    // Closing its input ends the peer; the limits only guard against one that hangs.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(60000))
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1/%2").arg(port).arg(path);
    }

    // Paths the peer was asked for, in order.
    QStringList requests() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    int port = 0;
    QString log;

private:
    QProcess m_process;
};
