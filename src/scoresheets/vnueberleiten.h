/*
 * Declares the transfer dialog. The creator sets Starter and the two dates before showing it, the
 * constructor builds the grids, labels and lists, and activation computes m_plan, which OK then
 * carries out. The aufgestellt sums are copies of the plan's figures.
 */
#pragma once
#include <QDateTime>
#include "core/varnoformular.h"
#include "ueberleitendaten.h"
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

// Moves the exercises of one sheet to a newer rule period.
class TFormUeberleiten : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormUeberleiten(QWidget *owner = nullptr);

    // Inputs.
    QString Starter;
    // Only the date part of UeberleitenAlt and UeberleitenNeu is used; an invalid value gives a
    // null date.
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

    // Both sums are reset at activation and then taken from m_plan.
    double AufgestelltAlt = 0;
    double AufgestelltNeu = 0;
    // Computed at activation, and read again by OK without being recomputed.
    UeberleitenPlan m_plan;
};
