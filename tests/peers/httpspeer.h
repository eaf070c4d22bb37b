#pragma once
// The HTTPS peer of the tests (https_peer.py on a free loopback port) under
// the test CA of make_test_ca.sh, made once per test process.
#include "peerprozess.h"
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

    // Serves the files of root; cert "server", "untrusted" or "wrongname".
    bool start(const QString &root, const QString &cert = QStringLiteral("server"))
    {
        const QString ca = caDir();
        log = root + QStringLiteral("/../https-requests.log");
        QFile::remove(log);
        port = m_peer.start({QStringLiteral(VARNO_SOURCE_DIR "/tests/peers/https_peer.py"),
                             QStringLiteral("--root"), root,
                             QStringLiteral("--cert"), ca + QLatin1Char('/') + cert + QStringLiteral(".pem"),
                             QStringLiteral("--key"), ca + QLatin1Char('/') + cert + QStringLiteral(".key"),
                             QStringLiteral("--log"), log});
        return port > 0;
    }

    void stop() { m_peer.stop(); }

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
    PeerProzess m_peer;
};
