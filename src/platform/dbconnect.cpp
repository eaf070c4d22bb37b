#include "dbconnect.h"

#include "programmsignale.h"
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTcpSocket>
#include <QtEndian>
#include <QSqlError>
#include <QStandardPaths>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

void DbConnect::prepareEnvironment()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString lock = base + QStringLiteral("/varno-firebird");
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
}

QString DbConnect::target(const QString &modus, const QString &server, const QString &path)
{
    if (modus.trimmed() == QLatin1String("0") || server.trimmed().isEmpty())
        return path;
    return server.trimmed() + QLatin1Char(':') + path;
}

QSqlDatabase DbConnect::connection(const QString &name)
{
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
}

namespace {
int g_connectMs = 10000;
int g_answerMs = 20000;

// The sockets of this process (fd numbers).
QSet<int> sockets()
{
    QSet<int> r;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        bool ok = false;
        const int n = fd.toInt(&ok);
        int type = 0;
        socklen_t len = sizeof type;
        if (ok && ::getsockopt(n, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type == SOCK_STREAM)
            r.insert(n);
    }
    return r;
}

// A server that vanishes (host down, line cut) ends the connection within
// about half a minute instead of leaving a call hanging.
void keepAlive(int fd)
{
    sockaddr_storage a;
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0
        || (a.ss_family != AF_INET && a.ss_family != AF_INET6))
        return;
    const int an = 1, idle = 10, intervall = 5, anzahl = 3;
    const unsigned int userTimeout = 30000;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &an, sizeof an);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervall, sizeof intervall);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &anzahl, sizeof anzahl);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

void xdrInt(QByteArray &b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

void xdrBytes(QByteArray &b, const QByteArray &data)
{
    xdrInt(b, quint32(data.size()));
    b += data;
    b += QByteArray((4 - data.size() % 4) % 4, '\0');
}
}

void DbConnect::setTimeouts(int connectMs, int answerMs)
{
    g_connectMs = connectMs;
    g_answerMs = answerMs;
}

bool DbConnect::serverOf(const QString &target, QString *host, quint16 *port)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon <= 1) // a local path (or a drive letter)
        return false;
    const QString server = target.left(colon);
    *host = server.section(QLatin1Char('/'), 0, 0);
    const QString p = server.section(QLatin1Char('/'), 1, 1);
    bool ok = false;
    const int n = p.toInt(&ok);
    *port = ok && n > 0 && n < 65536 ? quint16(n) : quint16(3050);
    return !host->isEmpty();
}

bool DbConnect::probe(const QString &host, quint16 port, const QString &path, QString *error)
{
    const QString wo = host + QLatin1Char(':') + QString::number(port);
    QTcpSocket s;
    s.connectToHost(host, port);
    if (!s.waitForConnected(g_connectMs)) {
        if (error)
            *error = s.error() == QAbstractSocket::SocketTimeoutError
                         ? QStringLiteral("Der Datenbankserver %1 ist nicht erreichbar (keine Antwort in %2 s).")
                               .arg(wo).arg(g_connectMs / 1000)
                         : QStringLiteral("Der Datenbankserver %1 ist nicht erreichbar: %2").arg(wo, s.errorString());
        return false;
    }
    // The opening request of the Firebird protocol; any answer (accept or
    // reject) shows that the server is alive.
    QByteArray b;
    xdrInt(b, 1);  // op_connect
    xdrInt(b, 19); // op_attach
    xdrInt(b, 3);  // connect version 3
    xdrInt(b, 1);  // generic architecture
    xdrBytes(b, path.toUtf8());
    xdrInt(b, 1); // one protocol offered
    xdrBytes(b, QByteArray("\x01\x05varno", 7));
    for (quint32 v : {10u, 1u, 2u, 3u, 2u})
        xdrInt(b, v);
    s.write(b);
    s.waitForBytesWritten(g_answerMs);
    if (s.bytesAvailable() == 0 && !s.waitForReadyRead(g_answerMs)) {
        if (error)
            *error = s.error() == QAbstractSocket::SocketTimeoutError
                         ? QStringLiteral("Der Datenbankserver %1 antwortet nicht (keine Antwort in %2 s).")
                               .arg(wo).arg(g_answerMs / 1000)
                         : QStringLiteral("Die Verbindung zum Datenbankserver %1 wurde getrennt: %2").arg(wo, s.errorString());
        return false;
    }
    s.abort();
    return true;
}

bool DbConnect::open(QSqlDatabase db, const QString &target, QString *error)
{
    if (db.isOpen())
        db.close();
    QString host;
    quint16 port = 0;
    const bool server = serverOf(target, &host, &port);
    if (server && !probe(host, port, target.mid(target.indexOf(QLatin1Char(':')) + 1), error))
        return false;
    const QSet<int> vorher = server ? sockets() : QSet<int>();
    db.setDatabaseName(target);
    db.setUserName(SettingsStore::dbUser());
    db.setPassword(SettingsStore::dbPassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    bool offen;
    {
        // The client library installs its signal handlers while it connects.
        ProgrammSignale::Zurueckhalten halten;
        offen = db.open();
    }
    if (offen) {
        if (server) {
            const QSet<int> neu = sockets() - vorher;
            for (int fd : neu)
                keepAlive(fd);
        }
        return true;
    }
    if (error)
        *error = db.lastError().text();
    return false;
}
