#pragma once
#include <QSqlDatabase>
#include <QString>

// The SQL dialect of the main database: read over the connection, changed
// through the Firebird service manager (the login travels in the service
// parameter block, never on a command line).
namespace VarnoUpdate {

// Dialect of the open database, 0 when it cannot be read.
int DatenbankDialekt(QSqlDatabase db);

// Sets the dialect of the database file (server empty: the local engine).
bool SetzeSqlDialekt(const QString &server, const QString &datenbank, int dialekt, QString *fehler = nullptr);
}
