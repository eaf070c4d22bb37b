#pragma once
#include "platform/dbanweisung.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class VarnoListe;

// What the score-sheet editor reads: its look-up lists, the sheet itself,
// its exercises and the checks before a save.
namespace Bogendaten {

// The look-up lists of the editor.
DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneMusikstart(VarnoListe *liste, QSqlDatabase db);
// The sheet's exercises with their catalogue rows, in list order.
DbFehler OeffneUebungen(VarnoListe *liste, QSqlDatabase db, const QString &webo);

// The sheet's row with picture and music; no rows when it is gone.
DbErgebnis<DbZeilen> Bogen(QSqlDatabase db, const QString &webo);
// A sheet of this name exists.
DbErgebnis<bool> NameVorhanden(QSqlDatabase db, const QString &name);
// The newest sheet of the name (empty when there is none).
DbErgebnis<QString> NeuesterBogen(QSqlDatabase db, const QString &name);
// The sheet holds exercises of a rule period newer than the date.
DbErgebnis<bool> UebungenNeuer(QSqlDatabase db, const QString &webo, const QDate &jahr);
// The sheet holds exercises whose rule period ended by the date.
DbErgebnis<bool> UebungenAbgelaufen(QSqlDatabase db, const QString &webo, const QDate &jahr);
// Counts of the sheet: its athletes, its exercises, the sheet itself (0 or 1).
DbErgebnis<int> ZahlSportler(QSqlDatabase db, const QString &webo);
DbErgebnis<int> ZahlUebungen(QSqlDatabase db, const QString &webo);
DbErgebnis<int> ZahlBogen(QSqlDatabase db, const QString &webo);
}
