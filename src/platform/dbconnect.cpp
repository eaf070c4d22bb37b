#include "dbconnect.h"

#include "programmsignale.h"
#include "settingsstore.h"

#include <QDir>
#include <QSqlError>
#include <QStandardPaths>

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

bool DbConnect::open(QSqlDatabase db, const QString &target, QString *error)
{
    if (db.isOpen())
        db.close();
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
    if (offen)
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}
