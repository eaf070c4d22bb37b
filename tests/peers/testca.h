#pragma once
// The test CA of make_test_ca.sh, made once per test process, shared by the
// loopback peers (SMTP, HTTPS).
#include "varnotest.h"

#include "platform/settingsstore.h"

#include <QDir>
#include <QProcess>

namespace TestCa {
// Folder with ca.pem (trusted), server.pem, untrusted.pem, wrongname.pem.
inline QString dir()
{
    static QString made;
    if (made.isEmpty()) {
        const QString d = VarnoTest::scratchDir() + QStringLiteral("/test-ca");
        QDir().mkpath(d);
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral(VARNO_SOURCE_DIR "/tests/peers/make_test_ca.sh"), d});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qFatal("test CA: %s", p.readAllStandardError().constData());
        made = d;
    }
    return made;
}

// Trust the test CA for every TLS connection of the program.
inline void trust()
{
    SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("CAFile"), dir() + QStringLiteral("/ca.pem"));
}
}
