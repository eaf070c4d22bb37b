#include "vngeschlecht.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

TFormGeschlecht::TFormGeschlecht(QWidget *owner)
    : QDialog(owner)
    , IBQGeschlecht(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormGeschlecht"));
    setWindowTitle(QStringLiteral("Geschlecht"));

    DBGridGeschlecht = new QTableView(this);
    DBGridGeschlecht->setObjectName(QStringLiteral("DBGridGeschlecht"));
    DBGridGeschlecht->setModel(IBQGeschlecht);
    DBGridGeschlecht->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridGeschlecht->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridGeschlecht->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridGeschlecht->horizontalHeader()->setStretchLastSection(true);
    DBGridGeschlecht->verticalHeader()->setVisible(true);

    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnAbbrechen->setAutoDefault(false);
    BitBtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    BitBtnHilfe->setAutoDefault(false);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtnOK);
    knoepfe->addWidget(BitBtnAbbrechen);
    knoepfe->addWidget(BitBtnHilfe);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridGeschlecht, 1);
    haupt->addLayout(knoepfe);
    resize(380, 300);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtnHilfe, &QPushButton::clicked, this, &TFormGeschlecht::BitBtnHilfeClick);
}

int TFormGeschlecht::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormGeschlecht::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    FormActivate();
}

void TFormGeschlecht::FormActivate()
{
    if (!IBQGeschlecht->Oeffnen(DMVarnoIB->IBDBVarno(), QStringLiteral("select * from geschlecht order by auspraegung;")))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), IBQGeschlecht->lastError().text());
    // Only the shown value has a column in the grid.
    const int spalte = IBQGeschlecht->spalte(QStringLiteral("AUSPRAEGUNG"));
    for (int c = 0; c < IBQGeschlecht->columnCount(); ++c)
        DBGridGeschlecht->setColumnHidden(c, c != spalte);
    if (spalte >= 0)
        IBQGeschlecht->setHeaderData(spalte, Qt::Horizontal, QStringLiteral("Mögliche Ausprägung"));
    if (IBQGeschlecht->rowCount() > 0)
        DBGridGeschlecht->selectRow(0);
    DBGridGeschlecht->setFocus();
}

void TFormGeschlecht::BitBtnHilfeClick()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}
