#include "dateiwahl.h"

#include "seams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Dateiwahl {

namespace {
QString mitName(const QString &ordner, const QString &name)
{
    return name.isEmpty() ? ordner : QDir(ordner).filePath(name);
}
}

QString start(const Einstellungen::Text &wahl, const QString &ordner, const QString &name)
{
    const QString eigen = ordner.trimmed();
    if (!eigen.isEmpty() && QFileInfo(eigen).isDir())
        return mitName(eigen, name);
    const QString zuletzt = wahl.lesen();
    if (!zuletzt.isEmpty() && QFileInfo(zuletzt).isDir())
        return mitName(zuletzt, name);
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!dokumente.isEmpty() && QFileInfo(dokumente).isDir())
        return mitName(dokumente, name);
    return mitName(QDir::homePath(), name);
}

void merke(const Einstellungen::Text &wahl, const QString &gewaehlt, bool istOrdner)
{
    if (gewaehlt.isEmpty())
        return;
    const QFileInfo fi(gewaehlt);
    wahl.schreiben(istOrdner ? fi.absoluteFilePath() : fi.absolutePath());
}

QString oeffnen(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                const QString &filter, const QString &name)
{
    const QString datei = Seams::get().openFileName(parent, titel, start(wahl, ordner, name), filter);
    merke(wahl, datei);
    return datei;
}

QString speichern(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                  const QString &name, const QString &filter)
{
    const QString datei = Seams::get().saveFileName(parent, titel, start(wahl, ordner, name), filter);
    merke(wahl, datei);
    return datei;
}

QString ordner(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner)
{
    const QString gewaehlt = Seams::get().directory(parent, titel, start(wahl, ordner));
    merke(wahl, gewaehlt, true);
    return gewaehlt;
}
}
