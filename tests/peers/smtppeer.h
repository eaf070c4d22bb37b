#pragma once
// The SMTP peer of the tests (smtp_peer.py on a free loopback port) and its
// test CA, made once per test process with openssl.
#include "peerprozess.h"
#include "testca.h"
#include "varnotest.h"

#include "platform/settingsstore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>

class SmtpPeer
{
public:
    static constexpr const char *kUser = "verein@example.test";
    static constexpr const char *kPassword = "Geheim-Wört 42";

    static QString caDir() { return TestCa::dir(); }
    static void trustTestCa() { TestCa::trust(); }

    ~SmtpPeer() { stop(); }

    // mode "plain", "starttls" or "implicit"; cert "server", "untrusted" or "wrongname".
    // logFile, when given, receives every login attempt the peer sees.
    bool start(const QString &mode, bool auth, const QString &cert = QStringLiteral("server"),
               const QString &maildir = QString(), const QString &logFile = QString())
    {
        const QString ca = caDir();
        QStringList args{QStringLiteral(VARNO_SOURCE_DIR "/tests/peers/smtp_peer.py"),
                         QStringLiteral("--mode"), mode,
                         QStringLiteral("--user"), QString::fromUtf8(kUser),
                         QStringLiteral("--password"), QString::fromUtf8(kPassword),
                         QStringLiteral("--cert"), ca + QLatin1Char('/') + cert + QStringLiteral(".pem"),
                         QStringLiteral("--key"), ca + QLatin1Char('/') + cert + QStringLiteral(".key")};
        if (auth)
            args << QStringLiteral("--auth");
        if (!maildir.isEmpty())
            args << QStringLiteral("--maildir") << maildir;
        if (!logFile.isEmpty())
            args << QStringLiteral("--log") << logFile;
        args << extraArgs;
        port = m_peer.start(args);
        return port > 0;
    }

    // The peer ends once it has handled what it received.
    void stop() { m_peer.stop(120000); }

    // The parts of a received mail, read by Python's mail package.
    static QJsonObject parts(const QString &emlFile)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(VARNO_SOURCE_DIR "/tests/peers/mail_parts.py"), emlFile});
        // A 20 MB mail takes a while to parse on a busy machine.
        if (!p.waitForFinished(300000)) {
            qWarning("mail_parts.py did not end for %s", qPrintable(emlFile));
            p.kill();
            p.waitForFinished(-1);
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    // A loopback port where nothing listens.
    static int closedPort()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort(); // closed again when s goes
    }

    int port = 0;
    // Further options of smtp_peer.py for the next start (--size-limit N, --hide-size).
    QStringList extraArgs;

private:
    PeerProzess m_peer;
};
