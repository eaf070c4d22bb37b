#pragma once
#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <QString>

class VarnoListe;

// The athletes of a score sheet (webo_person) and the persons that can be
// put on one. Each write runs as one statement.
namespace Sportlerdaten {

// Every athlete of the address book, by name.
DbFehler OeffneSportler(VarnoListe *liste, QSqlDatabase db);
// The regular athletes of the sheet.
DbFehler OeffneStammSportler(VarnoListe *liste, QSqlDatabase db, const QString &webo);
// Puts the person on the sheet; stamm "ja" or "nein".
DbFehler Einfuegen(QSqlDatabase db, const QString &webo, const QString &person, const QString &stamm);
// Replaces the person alt of the sheet by neu.
DbFehler Aendern(QSqlDatabase db, const QString &webo, const QString &alt, const QString &neu, const QString &stamm);
}
