#pragma once
#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

class VarnoListe;

// The statements of persons and the address book. Reads end their
// transaction with their rows; each write runs in one transaction of its own.
namespace Personendaten {

// A shown value of a lookup list and its key.
struct Nachschlag
{
    QString text;
    QVariant schluessel;
};

// The address book's list: the persons whose name is like the pattern, with
// the columns of the select in order.
DbErgebnis<DbZeilen> Personen(QSqlDatabase db, const QString &nachName);

// One changed person: the columns to write with their new values by column
// name (upper case, without colon) and the key it had when read. Only these
// columns are written, so that what another user changed in the others stays.
struct Aenderung
{
    QVariantMap werte;
    QVariant schluessel;
};
// The columns a change may write.
const QStringList &AenderungsFelder();
// Writes the changes and deletions in one transaction; on an error nothing is
// written. fehlend: the keys of changed persons that are no longer there
// (their change is not written; the others are).
DbFehler Schreibe(QSqlDatabase db, const QVector<Aenderung> &geaendert, const QVector<QVariant> &geloescht,
                  QVector<QVariant> *fehlend = nullptr);

// A new person of the installation's club; the key the database gave it.
DbErgebnis<QString> Einfuegen(QSqlDatabase db, const QString &name, const QString &vorname, const QString &verein);

// Is the person a starter of a sheet / the club data's contact?
DbErgebnis<bool> IstStarter(QSqlDatabase db, const QString &personId);
DbErgebnis<bool> InVereinsdaten(QSqlDatabase db, const QString &personId);

// Name, first name and key of the persons the database finds for the pair
// (it ignores trailing blanks, so the caller compares exactly).
DbErgebnis<DbZeilen> GleicheNamen(QSqlDatabase db, const QString &name, const QString &vorname);

// The lookup lists of the address book.
DbErgebnis<QVector<Nachschlag>> Nationen(QSqlDatabase db);
DbErgebnis<QVector<Nachschlag>> PersonenGeschlechter(QSqlDatabase db);
// The same genders as a grid's list (the main window's lookup).
DbFehler OeffnePersonenGeschlechter(VarnoListe *liste, QSqlDatabase db);
}
