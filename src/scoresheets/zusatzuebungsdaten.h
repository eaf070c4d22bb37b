#pragma once
#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <QString>

class VarnoListe;

// The additional exercises (zusatzuebung) that training sheets may hold
// beside the rule book's: the list and its three writes.
namespace Zusatzuebungsdaten {

struct Uebung
{
    QString nr;
    QString text;
    QString punkte;
};

// Every additional exercise, for the grid.
DbFehler OeffneListe(VarnoListe *liste, QSqlDatabase db);
// A new exercise; its key.
DbErgebnis<QString> Einfuegen(QSqlDatabase db, const Uebung &u);
DbFehler Aendern(QSqlDatabase db, const QString &id, const Uebung &u);
DbFehler Loeschen(QSqlDatabase db, const QString &id);
}
