#pragma once
#include "platform/dbanweisung.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class VarnoListe;

// The rows the transfer works on, as read from the database.
struct UeberleitenZeile
{
    QString weboUebungId; // row of webo_uebung
    QString uebungId;     // its catalogue exercise now (empty: none)
};
struct UeberleitenUebung
{
    QString uebungId;
    QString nr;
    double pkt = 0;
};

// What the transfer will do: per exercise row its successor, and the sums.
struct UeberleitenPlan
{
    struct Nachfolger
    {
        QString weboUebungId;
        QString uebungNeuId; // empty: no successor in the new period
    };
    QList<Nachfolger> zeilen;
    double aufgestelltAlt = 0;
    double aufgestelltNeu = 0;
    // Numbers of the shown exercises that have no successor and drop out on OK.
    QStringList ohneNachfolger;
};

namespace Ueberleiten {
// Successor of each row: the new period's exercise with the same number
// (exact text, the first in catalogue order). `alt` are the sheet's exercises
// joined with the catalogue, `katalog` the new period's exercises of the family.
UeberleitenPlan Plane(const QList<UeberleitenZeile> &zeilen, const QList<UeberleitenUebung> &alt,
                      const QList<UeberleitenUebung> &katalog);
// "Übungen von … bis …"; an open-ended period ("31.12.2099") without its end when asked.
QString MeldejahrText(const QString &von, const QString &bis, bool offenOhneEnde);
// "Aufgestellt: 123,50"
QString AufgestelltText(double punkte);
// Stores the successors in UEBUNGNEU_ID, all rows together.
bool SchreibeNachfolger(QSqlDatabase db, const UeberleitenPlan &plan, QString *fehler = nullptr);
// Swaps every row to its successor and stores the new planned points, in one transaction.
bool Uebernehmen(QSqlDatabase db, const QString &starter, const UeberleitenPlan &plan, QString *fehler = nullptr);

// The lists of the dialog: the sheet's exercises with the catalogue rows they
// have now (alt) and those of their successors (neu), the sheet, the entry
// version valid on a date, and the catalogue of a discipline valid on a date.
DbFehler OeffneUebungAlt(VarnoListe *liste, QSqlDatabase db, const QString &webo);
DbFehler OeffneUebungNeu(VarnoListe *liste, QSqlDatabase db, const QString &webo);
DbFehler OeffneMeldeJahr(VarnoListe *liste, QSqlDatabase db, const QDate &datum);
DbFehler OeffneStarter(VarnoListe *liste, QSqlDatabase db, const QString &webo);
DbFehler OeffneKatalog(VarnoListe *liste, QSqlDatabase db, const QDate &datum, const QString &diszi);
}
