#pragma once
#include <QSqlDatabase>
#include <QString>

// Connections to the Firebird databases through the Qt driver.
namespace DbConnect {
// Lock folder of the embedded engine, shared by both programs of this user.
void prepareEnvironment();
// The driver's database name: the local file (embedded engine) for modus "0",
// otherwise "server:path".
QString target(const QString &modus, const QString &server, const QString &path);
// A named connection of the driver (created once), closed.
QSqlDatabase connection(const QString &name);
// Opens it with the administrator login; error gets the driver's text.
bool open(QSqlDatabase db, const QString &target, QString *error = nullptr);
}
