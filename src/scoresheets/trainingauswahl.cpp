/*
 * Builds the exercise picker shared by training forms. It has a grid over IBQUebung showing
 * number, a caller-chosen text column and points, two fields for priority and attempts, and a row
 * of copy, cancel and help buttons. The constructor only creates and lays out the widgets. Nothing
 * here loads IBQUebung or connects the buttons.
 */
#include "trainingauswahl.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "core/vnscrolldbgrid2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TrainingAuswahl::TrainingAuswahl(QWidget *owner, const QString &name, const QString &textSpalte, int textBreite)
    : VarnoFormular(owner)
    , IBQUebung(new VarnoListe(this))
{
    setObjectName(name);

    DBGridUebung = new TScrollDBGrid(this);
    DBGridUebung->setObjectName(QStringLiteral("DBGridUebung"));
    DBGridUebung->setAlwaysShowVScroll(true);
    DBGridUebung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected, one at a time, and the grid cannot be edited.
    DBGridUebung->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridUebung->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridUebung->setSpalten({{QStringLiteral("NR"), QStringLiteral("Nr"), 60},
                              {textSpalte, QStringLiteral("Text"), textBreite},
                              {QStringLiteral("PUNKTE"), QStringLiteral("Pkte"), 50, Qt::AlignRight | Qt::AlignVCenter}});
    DBGridUebung->setModel(IBQUebung);

    LPrioritaet = FormTeile::Beschriftung(this, "LPrioritaet", QStringLiteral("Priorität:"));
    EPrioritaet = FormTeile::Feld(this, "EPrioritaet", 20);
    // The buddy sends the label's shortcut focus to the priority field, and the same applies to
    // attempts below.
    LPrioritaet->setBuddy(EPrioritaet);
    LVersuche = FormTeile::Beschriftung(this, "LVersuche", QStringLiteral("Versuche:"));
    EVersuche = FormTeile::Feld(this, "EVersuche", 3);
    LVersuche->setBuddy(EVersuche);

    auto *knoepfe = FormTeile::KnopfZeile(this, BitBtnKopieren, QStringLiteral("BitBtnKopieren"), BitBtnAbbrechen,
                                          BitBtnHilfe);

    auto *edits = new QGridLayout;
    edits->addWidget(LPrioritaet, 0, 0);
    edits->addWidget(EPrioritaet, 0, 1);
    edits->addWidget(LVersuche, 1, 0);
    edits->addWidget(EVersuche, 1, 1);
    // The empty third column takes the spare width, so labels and fields stay to the left.
    edits->setColumnStretch(2, 1);
    auto *haupt = new QVBoxLayout(this);
    // A stretch of 1 gives the grid all the spare height.
    haupt->addWidget(DBGridUebung, 1);
    haupt->addLayout(edits);
    haupt->addLayout(knoepfe);
}

