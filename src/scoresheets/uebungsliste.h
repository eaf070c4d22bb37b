#pragma once
#include <QList>
#include <QPair>
#include <QString>

// The ordered exercise list of a score sheet, without the form: what each
// command does to the positions (REIHENFOLGE), and the catalogue statement.
namespace Uebungsliste {

// A row (index in list order, before the command) that gets a new position.
struct Aenderung
{
    int zeile = 0;
    int position = 0;
    bool operator==(const Aenderung &o) const { return zeile == o.zeile && position == o.position; }
};

// What a command does. Rows are given by their positions in list order.
struct Plan
{
    bool ausfuehren = false;       // false: the command does nothing
    QList<Aenderung> aenderungen;  // new positions of existing rows
    int neuePosition = 0;          // insert: position of the new row
    int auswahl = 0;               // position to select afterwards
    bool hatErsatz = false;        // when no row has `auswahl`, try
    int ersatzAuswahl = 0;         // this one
};

// A new row directly behind the selected one (sel < 0: behind the last);
// the row at the new position and every later row move down by one.
Plan einfuegen(const QList<int> &positionen, int sel);
// Removes the selected row; the row behind it and every later row close the gap.
Plan loeschen(const QList<int> &positionen, int sel);
// Swaps positions with the neighbour, only when the position allows it.
Plan hoch(const QList<int> &positionen, int sel);
Plan runter(const QList<int> &positionen, int sel);
// 1, 2, 3, ... in list order.
Plan neuNummerieren(const QList<int> &positionen);

// The sheet already holds the most exercises its discipline allows.
bool hoechstzahlErreicht(int anzahl, int uebzahl);

// Integer stamp of the list: position and number of every exercise in order.
int pruefsumme(const QList<QPair<int, QString>> &uebungen);

// Language index 0..5 -> text column of the catalogue; anything else is German.
int spracheIndex(const QString &sprache);
QString textSpalte(int sprache);
// Sort columns come from this fixed list only; anything else sorts by number.
QString sortierSpalte(const QString &spalte);
// The catalogue of a discipline at a date, text filter in the given language.
// Parameters in order: date, date, discipline key, filter.
QString katalogSql(int sprache, const QString &sortierung);

// Planned points as stored: two decimals, decimal comma.
QString punkteText(double punkte);
// Adds points and keeps the sum on whole cents, so a long run of adds and
// deletes does not drift.
double punkteSumme(double summe, double punkte);
// Points text of the catalogue ("4,5"); empty or unreadable counts as 0.
double punkteWert(const QString &text);
}

#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <functional>

class QSqlError;
class VarnoListe;

namespace Uebungsliste {

// The reason of a refused statement in German for the user; the engine's
// own text goes to the log.
QString grund(const QSqlError &e);

// An exercise row of a sheet as stored.
struct Zeile
{
    QString id;      // WEBO_UEBUNG_ID
    int position = 0;
    QString nr;
    QString punkte;  // empty: no catalogue row
};

enum class Status { Ok, Voll, Fehlt, Fehler };

// Runs work in one transaction in which the sheet row is locked first and its
// exercise rows are then read from the database, so two clients never work
// on the same list at once. A sheet another client holds is reported after
// one lock wait (Fehler with the reason), never tried again. Fehlt: the sheet is gone.
Status gesperrt(QSqlDatabase db, const QString &webo,
                const std::function<Status(const QList<Zeile> &, QString *)> &arbeit, QString *fehler);

// Within gesperrt: new positions of rows given by index in the read list.
bool positionenSchreiben(QSqlDatabase db, const QList<Zeile> &zeilen, const QList<Aenderung> &aenderungen,
                         QString *fehler);
// Within gesperrt: the planned points and (optionally) the check sum from the rows.
bool aufgestelltSchreiben(QSqlDatabase db, const QString &webo, const QList<Zeile> &zeilen, bool mitPruefsumme,
                          QString *fehler);
double summe(const QList<Zeile> &zeilen);
int index(const QList<Zeile> &zeilen, const QString &id);
QList<int> positionen(const QList<Zeile> &zeilen);

// The sheet's exercises with their catalogue texts, in list order, for the grid.
DbFehler OeffneVorhanden(VarnoListe *liste, QSqlDatabase db, const QString &webo);
// The catalogue of the discipline at the date (katalogSql), text filter as typed.
DbFehler OeffneKatalog(VarnoListe *liste, QSqlDatabase db, int sprache, const QString &sortierung,
                       const QString &datum, const QString &disziId, const QString &filter);

// What the dialog reads when it opens; a field stays empty when its row is missing.
struct Bogen
{
    bool gefunden = false;
    QString jahr;    // "dd.mm.yyyy"
    QString disziId;
};
// The language of the exercise texts from the options ("0".."5", trimmed).
DbErgebnis<QString> Sprache(QSqlDatabase db);
DbErgebnis<Bogen> Wertungsbogen(QSqlDatabase db, const QString &webo);
// First and last day of the rule period valid on the date ("dd.mm.yyyy").
DbErgebnis<QPair<QString, QString>> Reglement(QSqlDatabase db, const QString &datum);
struct Disziplin
{
    int uebzahl = 0;  // 0 when there is no such discipline
    QString disziId;  // empty when there is no such discipline
};
// The most exercises the discipline allows.
DbErgebnis<Disziplin> Hoechstzahl(QSqlDatabase db, const QString &disziId);

// The commands on the sheet's list; each runs in gesperrt.
// Removes the row; the later rows close the gap. plan gets what was done.
Status loeschen(QSqlDatabase db, const QString &webo, const QString &id, Plan *plan, QString *fehler);
// Puts another catalogue exercise into the row. Fehlt: the row is gone.
Status aendern(QSqlDatabase db, const QString &webo, const QString &id, const QString &uebungId, QString *fehler);
// Swaps the row with its upper (hoch) or lower neighbour, planned on the rows
// as stored now; jetzt gets the plan (ausfuehren false: nothing moved).
Status verschieben(QSqlDatabase db, const QString &webo, const QString &id, bool hoch, Plan *jetzt, QString *fehler);
// Positions 1, 2, 3, ... in list order.
Status nummerieren(QSqlDatabase db, const QString &webo, QString *fehler);
// Removes every exercise of the sheet.
Status alleLoeschen(QSqlDatabase db, const QString &webo, QString *fehler);
// The planned points (and the check sum) from the rows as stored.
Status aufgestelltSpeichern(QSqlDatabase db, const QString &webo, bool mitPruefsumme, QString *fehler);

// Adds a catalogue exercise directly behind the row `hinter` (not found or
// empty: behind the last), refusing it when uebzahl rows are there.
// neuePosition gets its position.
Status einfuegen(QSqlDatabase db, const QString &webo, const QString &uebungId, const QString &hinter, int uebzahl,
                 int *neuePosition, QString *fehler);
}
