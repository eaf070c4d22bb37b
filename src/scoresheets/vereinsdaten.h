#pragma once
#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class VarnoListe;

// The statements of the club data: the club's row of table allgemein, the
// lookup lists of its dialog and the list of music start signs.

// The club's row of table allgemein as the dialog holds it until it is written.
struct AllgemeinZeile
{
    bool vorhanden = false;
    QVariant verein;       // as read; also the key of the write (OLD_VEREIN)
    QString verband;       // key of lv, empty = none
    QString personId;      // key of person, empty = none
    QVariant wettbewerb;
    QVariant tagort;
    QVariant veranstalter;
    QVariant logo;         // bytes of the picture file unchanged; null = no logo

    bool hatLogo() const { return !logo.isNull(); }
};

// Reads the first row of allgemein; vorhanden is false when the table is empty.
bool LeseAllgemein(QSqlDatabase db, AllgemeinZeile *zeile, QString *fehler = nullptr);
// Writes the whole row, picture included, in one statement and commits; a
// row that is no longer found is refused (nothing written).
bool SchreibeAllgemein(QSqlDatabase db, const AllgemeinZeile &zeile, QString *fehler = nullptr);

namespace Vereinsdaten {
// The regional federations.
DbFehler OeffneVerbaende(VarnoListe *liste, QSqlDatabase db);
// The persons who may be the club's contact for entries.
DbFehler OeffneMeldeAdressen(VarnoListe *liste, QSqlDatabase db);
// The music start signs, for their lookup list.
QString MusikStartListe();
}
