#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The Firebird service manager and database information over the client C API.
// The login comes from SettingsStore; it never appears on a command line or in
// a message.
namespace FbService {

// Service manager of the local computer: "service_mgr" (embedded engine) for
// modus "0", otherwise "host:service_mgr".
QString serviceName(const QString &modus, const QString &host);

// Called between polls of a running service (the user interface pumps its queue).
using Pump = std::function<void()>;

struct Result
{
    bool ok = false;
    QString error;       // status vector text, or the service's own error lines
    QStringList output;  // verbose lines of the service
    int systemError = 0; // errno of a file the service could not write, where known
};

// Backup of a database to a .gbk file (ignore limbo). The file is put in
// place only when the service wrote it whole; else an earlier file of that
// name stays as it was, and error says why in German.
Result backup(const QString &service, const QString &database, const QString &backupFile,
              const Pump &pump = {});

// Restore of a .gbk file into a database file (replace, create new, page size).
Result restore(const QString &service, const QString &backupFile, const QString &database,
               int pageSize = 8192, const Pump &pump = {});

// Sets the SQL dialect of a database file.
Result setSqlDialect(const QString &service, const QString &database, int dialect);

// Drops a database the service manager can reach through the same target form.
bool dropDatabase(const QString &target, QString *error = nullptr);

// A restore that leaves the live database whole when the restore fails: the
// backup goes into a scratch database beside it first. Locally (embedded) the
// scratch file then replaces the database by an atomic rename, after a full
// shutdown of the live one that is refused while another process (or another
// connection) is attached to it; on a server the proven backup is restored
// over the database and the scratch one is dropped.
Result restoreSafely(const QString &modus, const QString &host, const QString &backupFile,
                     const QString &database, int pageSize = 8192, const Pump &pump = {});

// What the about box shows of an open connection.
struct DatabaseInfo
{
    int sqlDialect = 0;
    int odsMajor = 0;
    int odsMinor = 0;
    int pageSize = 0;
    qint64 currentMemory = 0;  // bytes
    QString serverVersion;     // e.g. "LI-V3.0.11.33703 Firebird 3.0"
};
bool databaseInfo(const QSqlDatabase &db, DatabaseInfo *info, QString *error = nullptr);
}
