#pragma once
#include <QDateTime>
#include "core/varnoformular.h"
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QShowEvent;
class QTableView;
class TScrollDBGrid;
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
}

// Moves the exercises of one sheet to a newer rule period.
class TFormUeberleiten : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormUeberleiten(QWidget *owner = nullptr);

    // Inputs.
    QString Starter;
    QDateTime UeberleitenAlt;
    QDateTime UeberleitenNeu;

    TScrollDBGrid *DBGridUebungAlt;
    QTableView *DBGridUebungNeu;
    QLabel *LMeldejahralt;
    QLabel *LMeldejahrNeu;
    QLabel *LAufgestelltAlt;
    QLabel *LAufgestelltNeu;
    QLabel *LOhneNachfolger; // names exercises that have no successor
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQUebungAlt;
    VarnoListe *IBQUebungNeu;
    VarnoListe *IBQMeldeJahrAlt;
    VarnoListe *IBQMeldeJahrNeu;
    VarnoListe *IBQStarter;
    VarnoListe *IBQUebung;

    void reject() override;

protected:

private:
    void FormActivate() override;
    void BitBtnOKClick();
    void ZeigeFehler(const QString &text);

    double AufgestelltAlt = 0;
    double AufgestelltNeu = 0;
    UeberleitenPlan m_plan;
};
