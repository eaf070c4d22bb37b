#pragma once
// isql-fb runs: the benchmarks' second figure, beside the replay of the job's own statements.
#include "platform/settingsstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace BenchIsql {

// Milliseconds of one run of a script on db as the program's database user,
// or -1 (with isql's message on stderr) when it fails or outlasts limitMs.
inline double lauf(const QString &db, const QString &script, int limitMs,
                   const QString &programm = QStringLiteral("isql-fb"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), SettingsStore::dbUser());
    env.insert(QStringLiteral("ISC_PASSWORD"), SettingsStore::dbPassword());
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programm, {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-i"), script, db});
    if (!p.waitForFinished(limitMs) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// Writes a script and hands back its path.
inline QString schreibe(const QString &path, const QString &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
}
}
