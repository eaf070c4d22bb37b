#pragma once
#include <QSqlDatabase>
#include <QString>

// Connections to the Firebird databases through the Qt driver.
namespace DbConnect {
// The embedded engine's environment, set before anything touches Firebird:
// FIREBIRD, the engine's configuration folder of the program (firebird/ beside
// the program file or one folder up; it opens local databases shared), and
// FIREBIRD_LOCK, the lock folder that every process of this user working on a
// local database must share. Values set already are kept (a started program
// inherits those of the one that started it).
void prepareEnvironment();
// The configuration folder found for a program folder, or empty.
QString engineConfigFolder(const QString &programFolder);
// The driver's database name: the local file (embedded engine) for modus "0",
// otherwise "server:path".
QString target(const QString &modus, const QString &server, const QString &path);
// A named connection of the driver (created once), closed.
QSqlDatabase connection(const QString &name);
// Opens it with the administrator login; error gets the German reason. A
// local file is opened by the embedded engine only.
// A server is asked first, with time-outs, whether it answers at all (the
// driver would wait for ever); its connection then gets TCP keep-alive so a
// vanished server ends it instead of hanging.
bool open(QSqlDatabase db, const QString &target, QString *error = nullptr);

// The server part "host[/port]" of a target split up; false for a local file.
bool serverOf(const QString &target, QString *host, quint16 *port);
// The engine configuration an attachment (or service) of the client library
// carries: for a local file only the embedded engine, never a server on this
// computer that would open the file with its own rights; empty for a server.
QByteArray engineConfig(const QString &target);
// Parameters of an attachment through the client library: the administrator
// login and the engine configuration of the target.
QByteArray attachParameters(const QString &target);
// Does a Firebird server answer at host:port within the time-outs? error
// gets a German reason when not.
bool probe(const QString &host, quint16 port, const QString &path, QString *error = nullptr);
// Time-outs of the probe (milliseconds): connect and first answer; tests shorten them.
void setTimeouts(int connectMs, int answerMs);

// A server connection opened here is watched from a thread of its own: a
// request that gets no answer for this long (milliseconds, default 30 s) has
// its line cut, so the waiting call returns with an error instead of hanging
// (keep-alive misses a server whose system still acknowledges). Tests shorten it.
void setAnswerLimit(int ms);
int answerLimit();
// Is the line of a server connection broken (reset, closed by the server, or
// cut by the watch)? reason gets a German text when the watch cut it.
bool lost(const QSqlDatabase &db, QString *reason = nullptr);
// Closes the connection and ends the watch of its line.
void close(QSqlDatabase db);
// The same for a connection whose attachment the engine may no longer serve
// (after an I/O error, a full disk, a lost line): closed from a thread of its
// own and waited for at most ms, so that a detach that does not come back
// cannot hold the caller. False when it did not return in time; the
// connection must not be used again then.
bool closeWithin(QSqlDatabase db, int ms);
}
