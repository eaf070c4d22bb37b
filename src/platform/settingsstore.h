#pragma once
#include <QString>
#include <QVariant>

// The installation's settings: the INI file
// $XDG_CONFIG_HOME/Orbidat Brakel/Varno.ini (group "5"), which both programs
// share. The environment variable VARNO_REGISTRY names another file (tests,
// second installations).
class SettingsStore
{
public:
    static QString filePath();

    // Values of the installation key (group "5").
    static QString value(const QString &name, const QString &fallback = QString());
    static bool setValue(const QString &name, const QString &value);

    // Values of another group (e.g. "Endpunkte").
    static QString groupValue(const QString &group, const QString &name, const QString &fallback = QString());
    static bool setGroupValue(const QString &group, const QString &name, const QString &value);

    // Administrator password of the database login; never logged or shown.
    static QString dbPassword();
    static QString dbUser() { return QStringLiteral("SYSDBA"); }
};
