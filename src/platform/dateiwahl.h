#pragma once
#include "einstellungen.h"

#include <QString>

#include <functional>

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

// The extension a filter names first ("pdf" of "PDF-Dateien (*.pdf)"); empty
// when it names none.
QString endung(const QString &filter);
// The name with ".endung" appended unless it already ends with it (in any
// case): "St. Georgen" and "2. Lauf" have a dot but no extension.
QString mitEndung(const QString &datei, const QString &endung);

// A typed name that names no file, where the name with ".endung" (as
// mitEndung gives it) is a file: that file; otherwise the name unchanged.
QString vorhandenMitEndung(const QString &datei, const QString &endung);
// The open dialog of such a chooser (the desktop's widgets, not a native
// one): the name is completed before the dialog checks that the file exists.
QString waehleVorhandene(QWidget *parent, const QString &titel, const QString &start, const QString &filter,
                         const QString &endung);

// What a typed name without extension means in an open chooser.
enum class Endung { Lassen, Ergaenzen };

// The choosers through the seams; empty when the user cancelled.
// Ergaenzen: a typed name that names no file finds the file with the
// filter's extension (vorhandenMitEndung), in the dialog itself.
QString oeffnen(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                const QString &filter, const QString &name = QString(), Endung mit = Endung::Lassen);
// The final name: the filter's extension appended as mitEndung does. When a
// file of that name exists, the user is asked whether to replace it (caption
// frageTitel, else titel); no opens the chooser again on that name, and only
// cancelling the chooser gives the empty name.
QString speichern(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                  const QString &name, const QString &filter, const QString &frageTitel = QString());
QString ordner(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner);

// The yes/no question of the save chooser: true only for yes. The program
// sets its own question dialog; without one a plain question box asks.
using Frage = std::function<bool(QWidget *parent, const QString &titel, const QString &text)>;
void setzeFrage(Frage frage);
}
