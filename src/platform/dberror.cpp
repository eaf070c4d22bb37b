/*
 * Turns failures of the Firebird client library and the Qt driver into a Kind and a German
 * sentence. codesOf walks a status vector into engine codes and system error numbers, which kindOf
 * and invalidates then test in a fixed order. Driver errors are mapped by their SQLCODE; where
 * that gives Other, the connection's line is tested with a small info request. text and openText
 * send the English text to the shared log sink before they pick the reason, and openText attaches
 * once more through the client library because the driver keeps only the SQLCODE.
 */
#include "dberror.h"

#include "dbconnect.h"
#include "programmsignale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <type_traits>
#include <ibase.h>
#include <iberror.h>
#include <unistd.h>

// The public functions take intptr_t pointers and use them directly as ISC_STATUS, so the build
// stops here if the two types ever differ.
static_assert(std::is_same_v<ISC_STATUS, intptr_t>, "status vector entries are intptr_t");

namespace {

// A function-local static, so the sink exists on first use whatever the order of static
// initialisation; setLog replaces it and log reads it.
std::function<void(const QString &)> &logSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// The codes of a status vector: engine codes and system error numbers.
struct Codes
{
    // Engine codes in the order the vector lists them; firstCode takes the first one.
    QList<long> gds;
    // System error numbers, from isc_arg_unix entries or recovered from interpreted texts.
    QList<long> sys;
    // Looks only at engine codes; system numbers are tested through sys directly.
    bool has(long c) const { return gds.contains(c); }
};

// A server hands its system error over only as the C library's text of the
// error number (the remote protocol carries no number); the same library's
// table gives the number back.
int errnoOf(const char *text)
{
    if (!text)
        return 0;
    // Only the numbers 1 to 255 are tried. A text that matches none of them gives 0, and codesOf
    // then drops the entry.
    for (int e = 1; e < 256; ++e)
        if (const char *d = strerrordesc_np(e); d && std::strcmp(d, text) == 0)
            return e;
    return 0;
}

// Reads the vector as argument-type/value pairs up to isc_arg_end. i + 1 is checked before st[i +
// 1] is read, so the walk never goes past ISC_STATUS_LENGTH.
Codes codesOf(const ISC_STATUS *st)
{
    Codes c;
    if (!st)
        return c;
    for (int i = 0; i + 1 < ISC_STATUS_LENGTH && st[i] != isc_arg_end;) {
        const ISC_STATUS art = st[i];
        if (art == isc_arg_gds)
            c.gds << long(st[i + 1]);
        else if (art == isc_arg_unix)
            c.sys << long(st[i + 1]);
        else if (art == isc_arg_interpreted)
            if (const int e = errnoOf(reinterpret_cast<const char *>(st[i + 1])))
                c.sys << long(e);
        // An isc_arg_cstring is followed by a length and a pointer, so it takes three slots; every
        // other type takes two. Example: {isc_arg_gds, c, isc_arg_cstring, 5, ptr, isc_arg_end}
        // visits slots 0 and 2, then stops at 5.
        i += art == isc_arg_cstring ? 3 : 2;
    }
    return c;
}

QString english(const ISC_STATUS *status)
{
    QStringList parts;
    char buf[1024];
    const ISC_STATUS *p = status;
    // fb_interpret moves p on by one message per call and returns that message's length; 0 ends
    // the loop. The messages are joined with " - ", the separator that autorenText splits on.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        parts << QString::fromLocal8Bit(buf);
    return parts.join(QStringLiteral(" - "));
}

// 0 when the vector has no engine code; callers then show the reason without a code.
long firstCode(const ISC_STATUS *status)
{
    const Codes c = codesOf(status);
    return c.gds.isEmpty() ? 0 : c.gds.first();
}

// The local file of a target, or empty for a server.
QString localFile(const QString &target)
{
    QString host;
    quint16 port = 0;
    // serverOf is used only to tell the two cases apart; the host and port it fills are thrown
    // away.
    return DbConnect::serverOf(target, &host, &port) ? QString() : target;
}

// Does the line of an open connection still carry requests? A status vector
// of the attempt when it does not.
bool lineBroken(const QSqlDatabase &db, ISC_STATUS *st)
{
    // An invalid, closed or driverless connection counts as not broken, as does a handle that
    // cannot be read below.
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return false;
    // A line that DbConnect's watch already marked lost gets a built vector with isc_net_read_err,
    // which kindOf reads as ConnectionLost.
    if (DbConnect::lost(db)) {
        st[0] = isc_arg_gds;
        st[1] = isc_net_read_err;
        st[2] = isc_arg_end;
        return true;
    }
    const QVariant h = db.driver()->handle();
    // The driver hands its handle over as a QVariant; its bytes are read as an isc_db_handle only
    // when the sizes match.
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_db_handle))
        return false;
    isc_db_handle handle = *static_cast<const isc_db_handle *>(h.constData());
    if (!handle)
        return false;
    const char items[] = {isc_info_page_size, isc_info_end};
    char answer[32];
    // Asks for the page size over the line. A non-zero result means the request failed, and st
    // then holds the engine's codes; answer itself is never read.
    return isc_database_info(st, &handle, sizeof items, items, sizeof answer, answer) != 0;
}
}

DbError::Kind DbError::kindOf(const intptr_t *status)
{
    // The order of the tests decides where a vector with several codes lands. Example:
    // isc_net_read_err together with ENOSPC gives ConnectionLost, not DiskFull, because lost lines
    // are tested first.
    const Codes c = codesOf(status);
    auto any = [&c](std::initializer_list<long> codes) {
        for (long x : codes)
            if (c.has(x))
                return true;
        return false;
    };
    auto sys = [&c](std::initializer_list<long> codes) {
        for (long x : codes)
            if (c.sys.contains(x))
                return true;
        return false;
    };
    if (any({isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection, isc_att_shutdown,
             isc_net_server_shutdown}))
        return Kind::ConnectionLost;
    if (any({isc_network_error, isc_net_connect_err, isc_net_connect_listen_err}))
        return Kind::ServerUnreachable;
    // A restore on a server that cannot replace a database another client still uses.
    if (any({isc_already_opened, isc_file_in_use, isc_gbak_db_in_use}) || sys({EAGAIN, EWOULDBLOCK, ETXTBSY}))
        return Kind::InUse;
    if (any({isc_bad_db_format}))
        return Kind::NotADatabase;
    if (sys({ENOSPC, EDQUOT}))
        return Kind::DiskFull;
    if (sys({EFBIG}))
        return Kind::FileTooLarge;
    if (sys({ENOENT, ENOTDIR}))
        return Kind::FileMissing;
    if (sys({EACCES, EPERM, EROFS}) || any({isc_login, isc_no_priv, isc_read_only_database}))
        return Kind::NoAccess;
    if (any({isc_deadlock, isc_lock_conflict, isc_update_conflict, isc_lock_timeout}))
        return Kind::LockConflict;
    if (any({isc_string_truncation, isc_arith_except}))
        return Kind::ValueTooLong;
    if (any({isc_dsql_field_err}))
        return Kind::UnknownColumn;
    if (any({isc_dsql_relation_err, isc_dsql_procedure_err}))
        return Kind::UnknownObject;
    if (any({isc_dsql_token_unk_err, isc_command_end_err}))
        return Kind::BadStatement;
    if (any({isc_unique_key_violation, isc_no_dup}))
        return Kind::DuplicateKey;
    if (any({isc_foreign_key}))
        return Kind::ReferenceViolation;
    if (any({isc_not_valid}))
        return Kind::ValueInvalid;
    return Kind::Other;
}

bool DbError::invalidates(const intptr_t *status)
{
    const Codes c = codesOf(status);
    // Engine codes and system numbers are checked separately, and one match in either list is
    // enough. EIO counts here, though kindOf gives it no kind of its own, so such an error shows
    // as Other.
    for (long x : {isc_io_error, isc_io_read_err, isc_io_write_err, isc_network_error, isc_net_read_err,
                   isc_net_write_err, isc_conn_lost, isc_lost_db_connection, isc_att_shutdown,
                   isc_net_server_shutdown, isc_shutdown,
                   isc_bad_db_handle, isc_bad_trans_handle, isc_trans_invalid, isc_savepoint_backout_err})
        if (c.has(x))
            return true;
    for (long e : {ENOSPC, EDQUOT, EFBIG, EIO})
        if (c.sys.contains(e))
            return true;
    return false;
}

DbError::Kind DbError::kindOf(const QSqlError &error)
{
    bool ok = false;
    // A native code that is not a number (the driver may give "?") yields Other.
    const int sqlcode = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return Kind::Other;
    switch (sqlcode) {
    case -922:
        return Kind::NotADatabase;
    case -924:
        return Kind::ConnectionLost;
    case -913:
        return Kind::LockConflict;
    case -802:
        return Kind::ValueTooLong;
    case -551:
        return Kind::NoAccess;
    case -204:
        return Kind::UnknownObject;
    case -206:
        return Kind::UnknownColumn;
    case -104:
        return Kind::BadStatement;
    case -803:
        return Kind::DuplicateKey;
    case -530:
        return Kind::ReferenceViolation;
    case -625:
        return Kind::ValueInvalid;
    default:
        return Kind::Other;
    }
}

DbError::Kind DbError::kindOf(const QSqlError &error, const QSqlDatabase &db)
{
    const Kind k = kindOf(error);
    // Only an Other from a valid error is looked into further; every other kind stays as the
    // SQLCODE gave it.
    if (k != Kind::Other || !error.isValid())
        return k;
    // The code says "I/O error" or similar for many causes; a broken line
    // is one of them. Without the connection: a broken server line of this program.
    if (!db.isValid()) {
        // Every named connection is fetched with open set to false, so none gets opened; a single
        // lost server line is enough for ConnectionLost.
        const QStringList names = QSqlDatabase::connectionNames();
        for (const QString &n : names)
            if (DbConnect::lost(QSqlDatabase::database(n, false)))
                return Kind::ConnectionLost;
        return Kind::Other;
    }
    ISC_STATUS_ARRAY st{};
    if (lineBroken(db, st)) {
        const Kind l = kindOf(st);
        // On a line that is known to have failed, Other or ServerUnreachable still means the open
        // line broke, so both become ConnectionLost; a more specific kind such as DiskFull is
        // kept.
        return l == Kind::Other || l == Kind::ServerUnreachable ? Kind::ConnectionLost : l;
    }
    return Kind::Other;
}

QString DbError::reason(Kind kind, const QString &file, const QString &code)
{
    // Other falls out of the switch and shows the code when one is given. file is used only for
    // FileMissing and, for InUse, to name the holding process.
    switch (kind) {
    case Kind::NotADatabase:
        return QStringLiteral("Die Datei ist keine gültige Datenbank (beschädigt oder ein anderes Format).");
    case Kind::FileMissing:
        return file.isEmpty() ? QStringLiteral("Die Datenbankdatei wurde nicht gefunden.")
                              : QStringLiteral("Die Datenbankdatei %1 wurde nicht gefunden.").arg(file);
    case Kind::NoAccess:
        return QStringLiteral("Keine Zugriffsberechtigung für die Datenbank.");
    case Kind::InUse: {
        const QString wer = file.isEmpty() ? QString() : holder(file);
        return wer.isEmpty() ? QStringLiteral("Die Datenbank wird von einem anderen Programm benutzt.")
                             : QStringLiteral("Die Datenbank wird von einem anderen Programm benutzt: %1.").arg(wer);
    }
    case Kind::ServerUnreachable:
        return QStringLiteral("Der Datenbankserver ist nicht erreichbar.");
    case Kind::ConnectionLost:
        return QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen.");
    case Kind::DiskFull:
        return QStringLiteral("Der Datenträger der Datenbank ist voll.");
    case Kind::FileTooLarge:
        return QStringLiteral("Die Datenbankdatei hat die Größengrenze des Systems erreicht.");
    case Kind::LockConflict:
        return QStringLiteral("Der Datensatz wird gerade von einem anderen Benutzer bearbeitet (Sperrkonflikt).");
    case Kind::ValueTooLong:
        return QStringLiteral("Ein Wert ist zu lang für sein Datenfeld.");
    case Kind::UnknownObject:
        return QStringLiteral("Die Anweisung nennt eine Tabelle oder ein anderes Objekt, das es in der Datenbank nicht gibt.");
    case Kind::UnknownColumn:
        return QStringLiteral("Die Anweisung nennt eine Spalte, die es in der Datenbank nicht gibt.");
    case Kind::BadStatement:
        return QStringLiteral("Die Anweisung ist fehlerhaft geschrieben (Syntaxfehler).");
    case Kind::DuplicateKey:
        return QStringLiteral("Ein Datensatz mit diesem Schlüssel ist schon vorhanden.");
    case Kind::ReferenceViolation:
        return QStringLiteral("Der Datensatz verweist auf einen Datensatz, den es nicht gibt, oder wird von einem anderen noch gebraucht.");
    case Kind::ValueInvalid:
        return QStringLiteral("Ein Wert ist für sein Datenfeld nicht zulässig (leeres Pflichtfeld oder verletzte Prüfregel).");
    case Kind::Other:
        break;
    }
    return code.isEmpty() ? QStringLiteral("Die Datenbank meldet einen Fehler.")
                          : QStringLiteral("Die Datenbank meldet einen Fehler (Code %1).").arg(code);
}

namespace {
// An exception of the database's own procedures or triggers carries the text
// its author wrote: "exception n - NAME - text - At ..."; empty otherwise.
QString autorenText(const QString &englisch)
{
    // Needs at least three parts, the first starting with "exception "; the third part is the
    // author's text. Example: "exception 1 - E_X - Nicht erlaubt - At procedure P" gives "Nicht
    // erlaubt".
    const QStringList teile = englisch.split(QStringLiteral(" - "));
    if (teile.size() >= 3 && teile.at(0).startsWith(QLatin1String("exception ")))
        return teile.at(2).trimmed();
    return {};
}
}

QString DbError::text(const intptr_t *status, const QString &file)
{
    const ISC_STATUS *st = status;
    const QString englisch = english(st);
    // Logging comes first, so the English text reaches the log even when the author's text is
    // returned.
    log(englisch);
    if (codesOf(st).has(isc_except))
        if (const QString autor = autorenText(englisch); !autor.isEmpty())
            return autor;
    // The code shown with Other is the first engine code, or none when the vector has no engine
    // code.
    const long code = firstCode(st);
    return reason(kindOf(status), file, code ? QString::number(code) : QString());
}

QString DbError::text(const QSqlError &error, const QSqlDatabase &db)
{
    // An invalid error gives an empty string and logs nothing.
    if (!error.isValid())
        return QString();
    log(error.text());
    // An exception of the database's own procedures or triggers carries the
    // text its author wrote: "exception n - NAME - text - At ...".
    // The driver does not always keep the code (it then says "?").
    bool zahl = false;
    error.nativeErrorCode().toInt(&zahl);
    if (error.nativeErrorCode() == QLatin1String("-836") || !zahl)
        if (const QString autor = autorenText(error.databaseText()); !autor.isEmpty())
            return autor;
    QString file;
    // The file named for InUse and FileMissing comes from the connection's database name; it is
    // empty for a server target.
    if (db.isValid())
        file = localFile(db.databaseName());
    return reason(kindOf(error, db), file, error.nativeErrorCode());
}

QString DbError::missingText(const QString &target)
{
    QString host;
    quint16 port = 0;
    if (!DbConnect::serverOf(target, &host, &port))
        return reason(Kind::FileMissing, target);
    // The server part is everything before the first colon and the file everything after it.
    // Example: "host/3050:/daten/x.fdb" gives server "host/3050" and file "/daten/x.fdb".
    const QString server = target.left(target.indexOf(QLatin1Char(':')));
    return QStringLiteral("Die Datenbankdatei %1 wurde auf dem Datenbankserver %2 nicht gefunden.")
        .arg(target.mid(server.size() + 1), server);
}

QString DbError::openText(const QString &target, const QSqlError &error)
{
    log(error.text());
    const QString file = localFile(target);
    // A local file that does not exist is reported without attaching at all.
    if (!file.isEmpty() && !QFileInfo::exists(file))
        return missingText(target);
    // The driver keeps only the SQLCODE, which means "I/O error" for most
    // causes of a failed attach; the client library tells the engine's codes.
    const QByteArray dpb = DbConnect::attachParameters(target);
    const QByteArray name = target.toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle h = 0;
    ISC_STATUS r;
    {
        // The ProgrammSignale guard lives exactly as long as the attach call.
        ProgrammSignale::Zurueckhalten halten;
        r = isc_attach_database(st, short(name.size()), name.constData(), &h, short(dpb.size()), dpb.constData());
    }
    // If the second attach succeeds, the engine has no codes to give: the attachment is detached
    // again and the reason falls back to the driver's SQLCODE.
    if (r == 0) {
        ISC_STATUS_ARRAY st2{};
        isc_detach_database(st2, &h);
        return reason(kindOf(error), file, error.nativeErrorCode());
    }
    log(english(st));
    const Kind kind = kindOf(st);
    // A missing file reported by the engine goes through missingText, so that for a server target
    // the server is named too.
    if (kind == Kind::FileMissing)
        return missingText(target);
    const long code = firstCode(st);
    return reason(kind, file, code ? QString::number(code) : QString());
}

QString DbError::holder(const QString &file)
{
    // Compares each descriptor link of every other process under /proc with the file's canonical
    // path; the first match wins. A file that does not exist has an empty canonical path, so the
    // result is empty.
    const QString ziel = QFileInfo(file).canonicalFilePath();
    if (ziel.isEmpty())
        return {};
    const QString self = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        // This program's own descriptors never count. Entries under /proc that are not numbers
        // give 0 from toLongLong and are skipped.
        if (pid == self || pid.toLongLong() <= 0)
            continue;
        const QString fdDir = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        const QStringList fds = QDir(fdDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : fds) {
            if (QFile::symLinkTarget(fdDir + QLatin1Char('/') + fd) != ziel)
                continue;
            QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
            QString name;
            if (comm.open(QIODevice::ReadOnly))
                name = QString::fromLocal8Bit(comm.readAll()).trimmed();
            // When the process name cannot be read, "?" is shown in its place.
            return QStringLiteral("%1 (Prozess %2)").arg(name.isEmpty() ? QStringLiteral("?") : name, pid);
        }
    }
    return {};
}

void DbError::setLog(std::function<void(const QString &)> log) { logSink() = std::move(log); }

void DbError::log(const QString &english)
{
    // Blank texts are dropped. Runs of whitespace become single spaces before the text goes to the
    // sink, or to qWarning when no sink is set.
    if (english.trimmed().isEmpty())
        return;
    if (logSink())
        logSink()(english.simplified());
    else
        qWarning("%s", qPrintable(english.simplified()));
}
