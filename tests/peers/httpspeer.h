#pragma once
// The HTTPS peer of the tests (https_peer.py on a free loopback port) under
// the test CA of make_test_ca.sh, made once per test process.
#include "varnotest.h"

#include "platform/settingsstore.h"

#include <QDir>
#include <QProcess>

class HttpsPeer
{
public:
    // Folder with ca.pem (trusted), server.pem, untrusted.pem, wrongname.pem.
    static QString caDir()
    {
        static QString dir;
        if (dir.isEmpty()) {
            const QString d = VarnoTest::scratchDir() + QStringLiteral("/https-ca");
            QDir().mkpath(d);
            QProcess p;
            p.start(QStringLiteral("sh"), {QStringLiteral(VARNO_SOURCE_DIR "/tests/peers/make_test_ca.sh"), d});
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                qFatal("test CA: %s", p.readAllStandardError().constData());
            dir = d;
        }
        return dir;
    }
    // Trust the test CA for every TLS connection of the program.
    static void trustTestCa()
    {
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("CAFile"),
                                     caDir() + QStringLiteral("/ca.pem"));
    }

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
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        while (!line.contains('\n')) {
            if (!m_process.waitForReadyRead(15000))
                return false;
            line += m_process.readAllStandardOutput();
        }
        if (!line.startsWith("READY "))
            return false;
        port = line.mid(6).trimmed().toInt();
        return port > 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.terminate();
            m_process.waitForFinished(5000);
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
