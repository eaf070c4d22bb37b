#pragma once
#include "platform/dbanweisung.h"

#include <QDate>
#include <QSqlDatabase>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class VarnoListe;

// What the score-sheet editor reads and writes: its look-up lists, the sheet
// itself, its exercises, the checks before a save, and the save, which owns
// its transaction.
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

// Picture and music a save writes along, in its transaction; only what changed.
struct Medien
{
    bool bild = false;
    QByteArray bildDaten; // empty: no picture
    bool musik = false;
    QString musikDatei;   // its bytes; no file: no music
};

// The outcome of a save.
struct Ausgang
{
    enum Art {
        Gespeichert,
        Fehler,    // refused; nothing written
        Ungewiss,  // the commit's answer was lost: it may be in
        Konflikt,  // the row is no longer as loaded (changed or deleted)
    } art = Fehler;
    QString webo;   // Gespeichert: key of the sheet (from returning for a new one)
    QString grund;  // Fehler: the German reason
};

// A copy: its exercises (uebung_id, position) and the sheet whose athletes it takes.
struct Kopie
{
    QString quelle;
    QList<QPair<QVariant, int>> uebungen;
};

// Inserts a sheet with the named values of the insert, its picture and
// music and, for a copy, exercises and athletes: whole or not at all.
Ausgang Einfuegen(QSqlDatabase db, const QVariantMap &werte, const Medien &medien, const Kopie *kopie);

// A change: the columns written (lower case), their new values, and the
// values they must still hold.
struct Aenderung
{
    QStringList spalten;
    QVariantList werte, alt;
};
// Writes the changed columns only while they are still stored as loaded;
// with none, the row is still locked, so a deleted sheet is noticed.
// uebungenLoeschen: the exercises go and the planned points are reset.
Ausgang Aendern(QSqlDatabase db, const QString &webo, const Aenderung &aenderung, bool uebungenLoeschen,
                const Medien &medien);

// After a lost answer: rows of the sheet as a change left it (vergleich: the
// written or the old values of the columns), or of a new sheet by its name.
DbErgebnis<int> ZeilenWie(QSqlDatabase db, const QString &webo, const QStringList &spalten,
                          const QVariantList &vergleich);
DbErgebnis<int> ZeilenMitName(QSqlDatabase db, const QString &name);
}
