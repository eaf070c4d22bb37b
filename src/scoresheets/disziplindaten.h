#pragma once
#include "platform/dbanweisung.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class VarnoListe;

// The statements of disciplines, genders and the scores' exercise rows. Lists
// read in a transaction that ends with their rows; each write runs in one
// transaction of its own.
namespace Disziplindaten {

// The gender categories, for the lookup list and the discipline's gender box.
QString GeschlechtListe();
DbFehler OeffneGeschlechter(VarnoListe *liste, QSqlDatabase db);

// The disciplines with their gender, for the grid.
DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db);
// Name and key of every discipline.
DbFehler OeffneNamen(VarnoListe *liste, QSqlDatabase db);
// The sheets of a discipline (it may not be deleted while there is one).
DbFehler OeffneStarterMitDisziplin(VarnoListe *liste, QSqlDatabase db, const QString &diszi);

// A discipline as the form edits it (texts as typed).
struct Disziplin
{
    QString text, uebzahl, uebziffer, nenngeld, lebensjahre, textKurz, sportlerzahl, geschlecht;
};
// Writes a new discipline, or changes the one with key diszi. The key of the row.
DbErgebnis<QString> Speichere(QSqlDatabase db, const Disziplin &d, bool neu, const QString &diszi = {});
DbErgebnis<int> Loesche(QSqlDatabase db, const QString &diszi);

// Proposals: the highest age allowed with the lowest real age, and the
// disciplines that fit the athletes (none when their ages are unknown).
DbFehler OeffneAlterOben(VarnoListe *liste, QSqlDatabase db, int alterReal);
DbFehler OeffneVorschlaege(VarnoListe *liste, QSqlDatabase db, bool alterBekannt, int sportlerzahl,
                           const QString &geschlecht, int alterHoechstes, int alterOben);

// The exercises of a score record with their catalogue rows.
DbFehler OeffneAbwertungen(VarnoListe *liste, QSqlDatabase db, const QString &wertung);
// The exercises of a sheet.
DbFehler OeffneBogenUebungen(VarnoListe *liste, QSqlDatabase db, const QString &webo);
// Adds the rows of the sheet's exercise list (UEBUNG_ID, REIHENFOLGE) to the
// score record: all or none.
DbFehler UebungenUebernehmen(QSqlDatabase db, const QString &wertung, const VarnoListe &uebungen);

// The score records (START) of a sheet, newest first; a sheet without records
// gives one row with only its name.
DbFehler OeffneWertungen(VarnoListe *liste, QSqlDatabase db, const QString &webo);
// A score record as the form edits it.
struct Wertung
{
    QString wettbewerb;
    QDate datum;
    QString ort;
    QString veranstalter;
};
DbFehler WertungEinfuegen(QSqlDatabase db, const QString &webo, const Wertung &w);
DbFehler WertungAendern(QSqlDatabase db, const QString &wertung, const Wertung &w);
// Removes the record with its exercise rows, in one piece.
DbFehler WertungLoeschen(QSqlDatabase db, const QString &wertung);
}
