#pragma once
// A second client of the Firebird server: isql-fb in a process of its own
// holding a row in an open transaction until it is told to commit or roll back.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/dbconnect.h"
#include "platform/settingsstore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <csignal>
#include <mutex>
#include <thread>

namespace VarnoTest {
// The other client. Its guard ends the process when the test has not let
// go of it in time, so that a wait without a limit fails the test instead
// of hanging it: the server then rolls its transaction back.
class AndererClient
{
public:
    ~AndererClient()
    {
        waechterStoppen();
        if (m_isql.state() != QProcess::NotRunning) {
            m_isql.kill();
            m_isql.waitForFinished(5000);
        }
    }

    // Runs the statement and waits until it has been done (its row is held).
    // With nach > 0 it commits by itself that many seconds later, also while
    // the program waits for the row.
    bool starte(const QString &ziel, const QString &sql, QString *fehler, int nach = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), SettingsStore::dbUser());
        env.insert(QStringLiteral("ISC_PASSWORD"), SettingsStore::dbPassword());
        m_isql.setProcessEnvironment(env);
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        const QString skript = sql + QStringLiteral(";\nselect 'HAELT' || 'FEST' from rdb$database;\n");
        // Line by line, so that the mark arrives while isql waits for more.
        if (nach > 0)
            m_isql.start(QStringLiteral("sh"),
                         {QStringLiteral("-c"),
                          QStringLiteral("{ printf '%s' \"$1\"; sleep \"$2\"; printf 'commit;\\nexit;\\n'; } "
                                         "| stdbuf -oL isql-fb -q \"$3\""),
                          QStringLiteral("sh"), skript, QString::number(nach), ziel});
        else
            m_isql.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("isql-fb"), QStringLiteral("-q"), ziel});
        if (!m_isql.waitForStarted(10000)) {
            *fehler = m_isql.errorString();
            return false;
        }
        if (nach <= 0)
            m_isql.write(skript.toUtf8());
        QByteArray aus;
        QElapsedTimer uhr;
        uhr.start();
        while (!aus.contains("HAELTFEST") && uhr.elapsed() < 20000 && m_isql.state() == QProcess::Running) {
            m_isql.waitForReadyRead(500);
            aus += m_isql.readAll();
        }
        if (!aus.contains("HAELTFEST") || aus.contains("Statement failed")) {
            *fehler = QString::fromLocal8Bit(aus);
            return false;
        }
        const qint64 pid = m_isql.processId();
        m_waechter = std::thread([this, pid] {
            std::unique_lock<std::mutex> l(m_mutex);
            if (!m_cv.wait_for(l, std::chrono::seconds(25), [this] { return m_fertig; })) {
                m_gekillt = true;
                ::kill(pid_t(pid), SIGKILL);
            }
        });
        return true;
    }

    // Commits or rolls back and ends (one that commits by itself: waits for that).
    bool beende(bool commit)
    {
        waechterStoppen();
        m_isql.write(commit ? "commit;\nexit;\n" : "rollback;\nexit;\n");
        m_isql.closeWriteChannel();
        return m_isql.waitForFinished(20000) && m_isql.exitCode() == 0;
    }

    bool gekillt() const { return m_gekillt; }

private:
    void waechterStoppen()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fertig = true;
        }
        m_cv.notify_all();
        if (m_waechter.joinable())
            m_waechter.join();
    }

    QProcess m_isql;
    std::thread m_waechter;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_fertig = false;
    std::atomic<bool> m_gekillt{false};
};

// The program's data module on a fresh database of the Firebird server, the
// test's own unwatched connection to it ("direkt", it reads whatever the
// program's line does) and the program's attachment id. Empty when all is set.
inline QString programmAufServer(const QString &server, std::unique_ptr<TDMVarnoIB> &dm, QString &ziel,
                                 QSqlDatabase &direkt, QVariant &verbindung)
{
    const QString dir = VarnoTest::makeProgramFolder(true, false);
    g_Ordner = dir;
    g_Datenbank = dir + QStringLiteral("varno.gdb");
    g_DBModus = QStringLiteral("1");
    const QString host = server.section(QLatin1Char(':'), 0, 0);
    const QString port = server.section(QLatin1Char(':'), 1);
    g_IPAdresse = port.isEmpty() ? host : host + QLatin1Char('/') + port;
    ziel = DbConnect::target(g_DBModus, g_IPAdresse, g_Datenbank);
    dm = std::make_unique<TDMVarnoIB>();
    QString err;
    if (!dm->VerbindeVarno(&err))
        return err;
    direkt = DbConnect::connection(QStringLiteral("direkt"));
    direkt.setDatabaseName(ziel);
    direkt.setUserName(SettingsStore::dbUser());
    direkt.setPassword(SettingsStore::dbPassword());
    if (!direkt.open())
        return direkt.lastError().text();
    verbindung = VarnoTest::scalar(dm->IBDBVarno(), QStringLiteral("select current_connection from rdb$database"));
    return verbindung.isValid() ? QString() : QStringLiteral("keine Verbindungsnummer");
}

}
