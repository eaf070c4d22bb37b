#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <cstdint>
#include <functional>

// The one place where errors of the database engine and the driver become
// short German reasons. Decided by the engine's codes (status vector, SQLCODE),
// never by its English texts; the English original goes to the log.
namespace DbError {
enum class Kind {
    Other,
    NotADatabase,
    FileMissing,
    NoAccess,
    InUse,
    ServerUnreachable,
    ConnectionLost,
    DiskFull,
    // The system's limit for the size of one file (the database file cannot grow).
    FileTooLarge,
    LockConflict,
    ValueTooLong,
    // A statement that does not fit the database or breaks one of its rules.
    UnknownObject,
    UnknownColumn,
    BadStatement,
    DuplicateKey,
    ReferenceViolation,
    ValueInvalid,
};

// Kind of a status vector of the client library (ISC_STATUS array, whose
// entries are intptr_t).
Kind kindOf(const intptr_t *status);
// Did the failure leave the transaction or the whole attachment unusable: an
// I/O error of the database file (full disk, file size limit), a lost or shut
// down line, a transaction the engine invalidated (a failed savepoint backout)?
// Nothing may go to that attachment afterwards: the engine can hang in the
// next call, for good.
bool invalidates(const intptr_t *status);
// Kind of a driver error by its SQLCODE; a code the engine uses for many
// causes gives Other.
Kind kindOf(const QSqlError &error);

// German sentence of a kind; file names the database (for the other program
// that holds it), code is shown for Other.
QString reason(Kind kind, const QString &file = QString(), const QString &code = QString());

// German reason of a failed call of the client library; the English text goes to the log.
QString text(const intptr_t *status, const QString &file = QString());
// German reason of a driver error; the English text goes to the log. With the
// connection the error came from, a broken line is told as such.
QString text(const QSqlError &error, const QSqlDatabase &db = QSqlDatabase());
// Kind of a driver error, looking at the connection's line where the code is ambiguous.
Kind kindOf(const QSqlError &error, const QSqlDatabase &db);

// Why an open of the driver failed: attaches once more through the client
// library to read the engine's codes.
QString openText(const QString &target, const QSqlError &error);
// The reason for a database file that is missing, locally or on its server,
// naming the file (and the server).
QString missingText(const QString &target);

// The program that holds a local database file open ("name (Prozess n)"), or empty.
QString holder(const QString &file);

// Where the English originals go (the program's log); without one, to qWarning.
void setLog(std::function<void(const QString &)> log);
void log(const QString &english);
}
