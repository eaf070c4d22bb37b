/*
 * A dialog base that shows one lookup table read-only. The Art record given at construction names
 * the form, the grid, the statement and the one column to show. Each activation reloads the list,
 * shows only that column and selects the first row. OK only closes the dialog with mrOk.
 */
#include "vnnachschlageliste.h"

#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormNachschlageliste::TFormNachschlageliste(const Art &art, QWidget *owner)
    : VarnoFormular(owner)
    , IBQListe(new VarnoListe(this))
    , m_art(art)
{
    setObjectName(QString::fromLatin1(art.formName));
    setWindowTitle(art.caption);

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QString::fromLatin1(art.gridName));
    DBGrid->setModel(IBQListe);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->verticalHeader()->setVisible(true);

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Rechts,
                                                 [this] { Hilfe(); });
    // With autoDefault off, focus on Cancel or Help does not make that button the one Enter
    // triggers.
    BitBtnAbbrechen->setAutoDefault(false);
    BitBtnHilfe->setAutoDefault(false);

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGrid, 1);
    haupt->addLayout(knoepfe);
    resize(380, 300);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TFormNachschlageliste::FormActivate()
{
    // A failed load is only reported. The columns below are still set on whatever the model holds.
    if (const DbFehler e = OeffneListe(IBQListe, DMVarnoIB->IBDBVarno(), m_art.sql); e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
    // Only the shown value has a column in the grid.
    const int spalte = IBQListe->spalte(m_art.spalte);
    // When the configured column is missing from the result (spalte -1), every column is hidden.
    for (int c = 0; c < IBQListe->columnCount(); ++c)
        DBGrid->setColumnHidden(c, c != spalte);
    if (spalte >= 0)
        IBQListe->setHeaderData(spalte, Qt::Horizontal, m_art.titel);
    if (IBQListe->rowCount() > 0)
        DBGrid->selectRow(0);
    DBGrid->setFocus();
}

