#pragma once
#include "einstellungen.h"

#include <QString>

class QWidget;

// The file choosers of both programs. A chooser given a folder of its own
// starts there; otherwise in the folder the user chose last in this chooser,
// at first in the documents folder (else the home folder), as a desktop's
// file dialog does. The last folder of each chooser is a key of group
// "Dateiwahl" in the settings store.
namespace Dateiwahl {

// The start of a chooser: a folder, or a file path when name is given.
// ordner is the chooser's own folder (empty or missing: none).
QString start(const Einstellungen::Text &wahl, const QString &ordner = QString(), const QString &name = QString());
// Remembers the folder of what was chosen (a file, or a folder itself).
void merke(const Einstellungen::Text &wahl, const QString &gewaehlt, bool istOrdner = false);

// The choosers through the seams; empty when the user cancelled.
QString oeffnen(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                const QString &filter, const QString &name = QString());
QString speichern(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                  const QString &name, const QString &filter);
QString ordner(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner);
}
