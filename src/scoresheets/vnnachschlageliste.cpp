#include "vnnachschlageliste.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

TFormNachschlageliste::TFormNachschlageliste(const Art &art, QWidget *owner)
    : QDialog(owner)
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
                                                 [this] { BitBtnHilfeClick(); });
    BitBtnAbbrechen->setAutoDefault(false);
    BitBtnHilfe->setAutoDefault(false);

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGrid, 1);
    haupt->addLayout(knoepfe);
    resize(380, 300);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

int TFormNachschlageliste::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormNachschlageliste::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    FormActivate();
}

void TFormNachschlageliste::FormActivate()
{
    if (!IBQListe->Oeffnen(DMVarnoIB->IBDBVarno(), m_art.sql))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), DbError::text(IBQListe->lastError()));
    // Only the shown value has a column in the grid.
    const int spalte = IBQListe->spalte(m_art.spalte);
    for (int c = 0; c < IBQListe->columnCount(); ++c)
        DBGrid->setColumnHidden(c, c != spalte);
    if (spalte >= 0)
        IBQListe->setHeaderData(spalte, Qt::Horizontal, m_art.titel);
    if (IBQListe->rowCount() > 0)
        DBGrid->selectRow(0);
    DBGrid->setFocus();
}

void TFormNachschlageliste::BitBtnHilfeClick()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}
