#pragma once
#include "platform/dbanweisung.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

class VarnoListe;

// The statements only the main window and its commands run: the version gate,
// the window's lookup lists and options, the score-sheet list and the small
// reads and writes of its commands.
namespace Hauptdaten {

// The catalogue version the entry check compares with; empty when none is stored.
DbErgebnis<QString> Uebungsversion(QSqlDatabase db);
// The database version of the program (DATENBANK of softwareversion), trimmed; empty when none.
DbErgebnis<QString> DatenbankVersion(QSqlDatabase db);
// Notes the program version and the time of the start; in a transaction of its own.
DbFehler SchreibeProgrammstart(QSqlDatabase db, const QString &version, const QVariant &datum, const QString &zeit);

// The window's lookup lists.
DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db);
// Sets the language to "0": on the options row with that key, or, when the
// key is null, on a new row. In a transaction of its own.
DbFehler SetzeSprache(QSqlDatabase db, const QVariant &optionenId);

// The score-sheet list of the filter ("1" current only, "0" all): key and name.
DbFehler OeffneWeboAuswahl(VarnoListe *liste, QSqlDatabase db, const QString &aktuell);
// Every column of one sheet as the list shows it (no picture, no music).
DbErgebnis<QSqlRecord> WeboZeile(QSqlDatabase db, const QVariant &webo);

// Rows of the sheet's regular athletes.
DbErgebnis<int> ZahlStammsportler(QSqlDatabase db, const QString &webo);
// Rows of the club data whose federation exists.
DbErgebnis<int> ZahlVerbaende(QSqlDatabase db);
// Clears the check's mark of every sheet; in a transaction of its own.
DbFehler GeprueftZuruecksetzen(QSqlDatabase db);
// The number of athletes of a discipline; 0 when it is not found.
DbErgebnis<int> Sportlerzahl(QSqlDatabase db, const QString &diszi);
// Takes an athlete off a sheet; in a transaction of its own.
DbFehler SportlerEntfernen(QSqlDatabase db, const QString &webo, const QString &person);
// The music of one sheet; empty when it has none.
DbErgebnis<QByteArray> Musik(QSqlDatabase db, const QVariant &webo);
// nr, deutsch, punkte of the exercises valid until the given end, by number.
DbErgebnis<DbZeilen> UebungenBis(QSqlDatabase db, const QDate &gueltigbis);
}
