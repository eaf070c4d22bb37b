/*
 * Reads and writes string values in one INI file through QSettings, opening a fresh QSettings for
 * each call. Every open recomputes the location with filePath, so a change to VARNO_REGISTRY at
 * run time redirects later calls. Both the default group and named groups use the key scheme
 * group/name. Writes go through writeValue, which skips unchanged values and limits the file to
 * its owner after a write.
 */
#include "settingsstore.h"

#include "einstellungen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
std::unique_ptr<QSettings> open()
{
    const QString path = SettingsStore::filePath();
    // The directory is created first, so a first write on a new installation can create the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

bool writeValue(const QString &key, const QString &value)
{
    auto s = open();
    // A value that is stored already is not written again: each write
    // rewrites the whole file and waits for the disk.
    const QVariant alt = s->value(key);
    // A key that is absent or not a string, or a file with a read error, still leads to a write.
    if (s->status() == QSettings::NoError && alt.typeId() == QMetaType::QString && alt.toString() == value)
        return true;
    s->setValue(key, value);
    s->sync();
    if (s->status() != QSettings::NoError)
        return false;
    // The file may hold keys and generated secrets: only the owner reads it.
    QFile::setPermissions(SettingsStore::filePath(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
}

QString SettingsStore::filePath()
{
    // A non-empty VARNO_REGISTRY wins outright. XDG_CONFIG_HOME comes next, and ~/.config is used
    // when it is empty or unset.
    const QByteArray env = qgetenv("VARNO_REGISTRY");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Orbidat Brakel/Varno.ini");
}

QString SettingsStore::value(const QString &name, const QString &fallback)
{
    // value and setValue are shorthands for group "5".
    return groupValue(QStringLiteral("5"), name, fallback);
}

bool SettingsStore::setValue(const QString &name, const QString &value)
{
    return setGroupValue(QStringLiteral("5"), name, value);
}

QString SettingsStore::groupValue(const QString &group, const QString &name, const QString &fallback)
{
    auto s = open();
    const QVariant v = s->value(group + QLatin1Char('/') + name);
    // Only a missing key gives fallback; a key that is present but empty returns empty.
    return v.isValid() ? v.toString() : fallback;
}

bool SettingsStore::setGroupValue(const QString &group, const QString &name, const QString &value)
{
    return writeValue(group + QLatin1Char('/') + name, value);
}

QString SettingsStore::dbPassword()
{
    return Einstellungen::DBPasswort.lesen();
}
