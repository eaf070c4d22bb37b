#pragma once
#include "platform/dbanweisung.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class VarnoListe;

// The statements of the entry dialogs on the main database: the list of sent
// entries, the mail dialog's lists and its record of a sent mail, a sheet's
// exercises, the disciplines to choose from and the staged entry under review. Reads end their transaction with their rows;
// the write runs in one transaction of its own.
namespace Meldungsdaten {

// The sent entries, newest first.
DbFehler OeffneMeldungen(VarnoListe *liste, QSqlDatabase db);

// The mail dialog: organisers with their address, the options, the sender
// (the club data's contact) and the standard text.
DbFehler OeffneMailAdressen(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneAbsender(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneMeldeText(VarnoListe *liste, QSqlDatabase db);

// One sent mail as the list of sent entries shows it.
struct Gesendet
{
    QString absender;
    QString empfaenger;
    QString betreff;
    QString wettbewerb;
    QString datumort;
    QString veranstalter;
    QString dateinamepdf;
    QString dateinameme5;
    QDateTime gesendet;
};
// Records the mail; on an error nothing is written.
DbFehler SchreibeGesendet(QSqlDatabase db, const Gesendet &g);

// The staged exercises of a staged starter of one reading in their order:
// position, number, text and points.
DbFehler OeffneWeboUebungen(VarnoListe *liste, QSqlDatabase db, const QString &lesung, const QVariant &wertungsbogen);

// The disciplines by their text.
DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db);

// The starters one reading of "Meldung Einlesen" staged, by their running
// number, with every column.
DbErgebnis<DbZeilen> LiesEingeleseneStarter(QSqlDatabase db, const QString &lesung);
// The staged athletes of a staged starter of that reading; none for an empty number.
DbFehler OeffneEingeleseneSportler(VarnoListe *liste, QSqlDatabase db, const QString &lesung, const QString &weboId);
}
