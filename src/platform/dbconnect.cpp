#include "dbconnect.h"

#include "dberror.h"

#include "programmsignale.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <ibase.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

QString DbConnect::engineConfigFolder(const QString &programFolder)
{
    // The update program runs from the update folder below the program folder.
    for (const QString &ordner : {programFolder + QStringLiteral("/firebird"), programFolder + QStringLiteral("/../firebird")}) {
        const QString sauber = QDir::cleanPath(QDir(ordner).absolutePath());
        if (QFileInfo(sauber + QStringLiteral("/firebird.conf")).isFile())
            return sauber;
    }
    return {};
}

void DbConnect::prepareEnvironment()
{
    // Read by the engine when it first loads; the application object does not
    // exist yet, so the program's folder comes from the process itself.
    if (qEnvironmentVariableIsEmpty("FIREBIRD")) {
        const QString programm = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        const QString conf = engineConfigFolder(QFileInfo(programm).absolutePath());
        if (!conf.isEmpty())
            qputenv("FIREBIRD", QFile::encodeName(conf));
    }
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    // Processes with different lock folders would not see each other's work
    // on the file. One started without XDG_RUNTIME_DIR (from a login shell,
    // say) takes the session's folder of this user all the same.
    QString base;
    const QString sitzung = QStringLiteral("/run/user/") + QString::number(::getuid());
    const QFileInfo sitzungInfo(sitzung);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && sitzungInfo.isDir() && sitzungInfo.ownerId() == ::getuid())
        base = sitzung;
    else
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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

// The watched lines of server connections.
struct Line
{
    QString connection;
    int fd = -1;
    sockaddr_storage local{}, peer{};
    QString where; // host:port for the message
    bool cut = false;
};

struct Watch
{
    std::mutex mutex;
    QList<Line> lines;
    int limitMs = 30000;
    bool running = false;
    // Last time the program's event loop ran (a timer of the main thread).
    std::atomic<qint64> beat{0};
};

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Never destroyed: the watch thread may still run while the process ends.
Watch &watch()
{
    static Watch *w = new Watch;
    return *w;
}

bool sameAddress(const sockaddr_storage &a, const sockaddr_storage &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Is fd still the socket that was recorded (not closed and reused)?
bool sameSocket(const Line &l)
{
    sockaddr_storage a{}, b{};
    socklen_t la = sizeof a, lb = sizeof b;
    return ::getsockname(l.fd, reinterpret_cast<sockaddr *>(&a), &la) == 0
           && ::getpeername(l.fd, reinterpret_cast<sockaddr *>(&b), &lb) == 0 && sameAddress(a, l.local)
           && sameAddress(b, l.peer);
}

bool tcpInfo(int fd, tcp_info *info)
{
    socklen_t len = sizeof *info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, info, &len) == 0;
}

// The client library waits for the answer to every request it sends. A line
// is cut when the program has been stuck (its event loop did not run) and the
// line silent for the limit, unless its last data clearly was an answer: the
// kernel's times have a resolution of a few ms, so a request sent right after
// an answer looks like a tie.
void watchLoop()
{
    Watch &w = watch();
    for (;;) {
        int pause = 1000;
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            pause = qBound(50, w.limitMs / 4, 1000);
            const quint32 limit = quint32(w.limitMs);
            const bool stuck = nowMs() - w.beat.load() >= limit;
            for (Line &l : w.lines) {
                tcp_info info{};
                if (!stuck || l.cut || !sameSocket(l) || !tcpInfo(l.fd, &info) || info.tcpi_state != TCP_ESTABLISHED)
                    continue;
                const bool answered = info.tcpi_last_data_recv < info.tcpi_last_data_sent;
                if (!answered && info.tcpi_last_data_sent >= limit && info.tcpi_last_data_recv >= limit) {
                    ::shutdown(l.fd, SHUT_RDWR);
                    l.cut = true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

quint16 portOf(const sockaddr_storage &a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(a).sin6_port);
    return 0;
}

// Only the sockets to the server's port: other threads may open sockets meanwhile.
void watchLines(const QString &connection, const QSet<int> &fds, quint16 port, const QString &where)
{
    Watch &w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    for (int fd : fds) {
        Line l;
        l.connection = connection;
        l.fd = fd;
        l.where = where;
        socklen_t la = sizeof l.local, lp = sizeof l.peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&l.local), &la) != 0
            || ::getpeername(fd, reinterpret_cast<sockaddr *>(&l.peer), &lp) != 0 || portOf(l.peer) != port)
            continue;
        w.lines.append(l);
    }
    if (!w.running && !w.lines.isEmpty() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        w.running = true;
        w.beat = nowMs();
        auto *beat = new QTimer(QCoreApplication::instance());
        beat->setInterval(200);
        QObject::connect(beat, &QTimer::timeout, [] { watch().beat = nowMs(); });
        beat->start();
        std::thread(watchLoop).detach();
    }
}

void forgetLines(const QString &connection)
{
    Watch &w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.lines.removeIf([&](const Line &l) { return l.connection == connection; });
}

// A short German addition for why a connect failed.
QString socketGrund(const QTcpSocket &s)
{
    switch (s.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral(" (dort läuft kein Datenbankserver)");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral(" (Rechnername unbekannt)");
    case QAbstractSocket::NetworkError:
        return QStringLiteral(" (Netzwerk nicht erreichbar)");
    default:
        return QString();
    }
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

void DbConnect::setAnswerLimit(int ms)
{
    Watch &w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.limitMs = ms;
}

int DbConnect::answerLimit()
{
    Watch &w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.limitMs;
}

bool DbConnect::lost(const QSqlDatabase &db, QString *reason)
{
    if (!db.isOpen())
        return false;
    Watch &w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    for (const Line &l : std::as_const(w.lines)) {
        if (l.connection != db.connectionName())
            continue;
        tcp_info info{};
        if (l.cut) {
            if (reason)
                *reason = QStringLiteral("Der Datenbankserver %1 antwortet nicht mehr (keine Antwort in %2 s); "
                                         "die Verbindung wurde getrennt.")
                              .arg(l.where)
                              .arg(qMax(1, w.limitMs / 1000));
            return true;
        }
        if (!sameSocket(l) || !tcpInfo(l.fd, &info) || info.tcpi_state != TCP_ESTABLISHED)
            return true;
    }
    return false;
}

void DbConnect::close(QSqlDatabase db)
{
    forgetLines(db.connectionName());
    db.close();
}

bool DbConnect::closeWithin(QSqlDatabase db, int ms)
{
    forgetLines(db.connectionName());
    if (!db.isOpen())
        return true;
    struct Stand
    {
        std::mutex m;
        std::condition_variable cv;
        bool fertig = false;
    };
    auto stand = std::make_shared<Stand>();
    // The thread keeps its own handle of the connection: one that does not
    // come back holds it to the end of the program.
    std::thread([db, stand]() mutable {
        db.close();
        db = QSqlDatabase();
        std::lock_guard<std::mutex> lock(stand->m);
        stand->fertig = true;
        stand->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(stand->m);
    return stand->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stand->fertig; });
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

QByteArray DbConnect::engineConfig(const QString &target)
{
    QString host;
    quint16 port = 0;
    return serverOf(target, &host, &port) ? QByteArray() : QByteArrayLiteral("Providers=Engine12");
}

QByteArray DbConnect::attachParameters(const QString &target)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto clump = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    clump(isc_dpb_user_name, SettingsStore::dbUser().toUtf8());
    clump(isc_dpb_password, SettingsStore::dbPassword().toUtf8());
    if (const QByteArray config = engineConfig(target); !config.isEmpty())
        clump(isc_dpb_config, config);
    return dpb;
}

namespace {
// The driver cannot hand the engine configuration over; the program's engine
// configuration leaves a local file to the embedded engine, and this tells
// when another one (FIREBIRD pointing elsewhere) let a server take it. The
// version answer holds the engine's text and one more for each network hop.
bool embedded(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return false;
    isc_db_handle handle = *static_cast<const isc_db_handle *>(h.constData());
    const char items[] = {isc_info_firebird_version, isc_info_end};
    char answer[512];
    ISC_STATUS_ARRAY st{};
    if (isc_database_info(st, &handle, short(sizeof items), items, short(sizeof answer), answer)
        || answer[0] != isc_info_firebird_version)
        return false;
    return quint8(answer[3]) == 1;
}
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
                         : QStringLiteral("Der Datenbankserver %1 ist nicht erreichbar%2.").arg(wo, socketGrund(s));
        if (error)
            DbError::log(wo + QStringLiteral(": ") + s.errorString());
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
                         : QStringLiteral("Die Verbindung zum Datenbankserver %1 wurde getrennt.").arg(wo);
        if (error)
            DbError::log(wo + QStringLiteral(": ") + s.errorString());
        return false;
    }
    s.abort();
    return true;
}

bool DbConnect::open(QSqlDatabase db, const QString &target, QString *error)
{
    DbConnect::close(db);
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
    if (offen && !server && !embedded(db)) {
        DbConnect::close(db);
        if (error)
            *error = DbError::openText(target, QSqlError());
        return false;
    }
    if (offen) {
        if (server) {
            const QSet<int> neu = sockets() - vorher;
            for (int fd : neu)
                keepAlive(fd);
            watchLines(db.connectionName(), neu, port, host + QLatin1Char(':') + QString::number(port));
        }
        return true;
    }
    if (error)
        *error = DbError::openText(target, db.lastError());
    return false;
}
