#pragma once
#include "platform/dbanweisung.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class VarnoListe;

// The training rows of a score sheet (webo_training) without the forms: the
// lists of the training dialogs, the ordered-list commands and the takeover
// between sheets. Every command that changes more than one row commits as one
// piece under the sheet's lock, so a failure or a second user never leaves
// two rows on one position.
namespace Trainingsliste {

// The training rows of a sheet, for the grid.
DbFehler OeffneTraining(VarnoListe *liste, QSqlDatabase db, const QString &webo);
// The entry version valid on the date ("dd.mm.yyyy").
DbFehler OeffneMeldeversion(VarnoListe *liste, QSqlDatabase db, const QString &datum);
// The exercise family of the sheet's discipline (empty without one).
DbErgebnis<QString> UebZiffer(QSqlDatabase db, const QString &webo);
// The catalogue's exercises of the family valid on the date.
DbFehler OeffneKatalog(VarnoListe *liste, QSqlDatabase db, const QString &uebziffer, const QString &datum);
// The additional exercises.
DbFehler OeffneZusatzuebungen(VarnoListe *liste, QSqlDatabase db);
// The other sheets (current ones, or all with aktuell "0") to take training rows from.
DbFehler OeffneAndereBoegen(VarnoListe *liste, QSqlDatabase db, const QString &aktuell, const QString &webo);

// The texts of one row as the pickers hand them over.
struct Eintrag
{
    QString nr;
    QString text;
    QString punkte;
    QString prioritaet;
    QString versuche;
    QString typ; // "0" rule-book exercise, "1" additional exercise
};

struct Zeile
{
    QString id; // WEBO_TRAINING_ID
    int reihenfolge = 0;
    QString nr;
};

// How the rows from the new position on make room.
enum class Platz {
    UmEins,      // each of them moves down by one (rule-book exercises)
    Fortlaufend, // they follow the new row as P + 1, P + 2, ... (additional exercises)
};

// The rows of a sheet in list order.
QList<Zeile> zeilen(QSqlDatabase db, const QString &webo, QString *fehler = nullptr);
// Position of a new row behind the given one (-1: none selected): its position + 1, 1 for an empty list.
int positionHinter(const QList<Zeile> &liste, int zeile);
// A row of the sheet already carries the number.
DbErgebnis<bool> nummerVorhanden(QSqlDatabase db, const QString &webo, const QString &nr);
// Inserts a row at the position; when a row holds that position, it and
// every later row make room. Gives the new row's key.
bool einfuegen(QSqlDatabase db, const QString &webo, int position, const Eintrag &e, Platz platz,
               QString *neueId = nullptr, QString *fehler = nullptr);
// Number, text, points, priority and attempts of one row.
bool aendern(QSqlDatabase db, const QString &id, const Eintrag &e, QString *fehler = nullptr);
// Removes one row; the others keep their positions.
bool loeschen(QSqlDatabase db, const QString &id, QString *fehler = nullptr);
// Swaps the row with its neighbour in list order (richtung -1 up, +1 down).
// Up needs a position above 1, down a row behind it. false when nothing moved.
bool verschieben(QSqlDatabase db, const QString &webo, const QString &id, int richtung, QString *fehler = nullptr);
// Replaces the training rows of ziel by copies of those of quelle (empty: none).
bool uebernehmen(QSqlDatabase db, const QString &ziel, const QString &quelle, QString *fehler = nullptr);
}
