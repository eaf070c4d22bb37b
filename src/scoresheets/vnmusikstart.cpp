#include "vnmusikstart.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

TFormMusikStart::TFormMusikStart(QWidget *owner)
    : QDialog(owner)
    , IBQMusikStart(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormMusikStart"));
    setWindowTitle(QStringLiteral("Musik Startzeichen"));

    DBGridMusikStart = new QTableView(this);
    DBGridMusikStart->setObjectName(QStringLiteral("DBGridMusikStart"));
    DBGridMusikStart->setModel(IBQMusikStart);
    DBGridMusikStart->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridMusikStart->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridMusikStart->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridMusikStart->horizontalHeader()->setStretchLastSection(true);
    DBGridMusikStart->verticalHeader()->setVisible(true);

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
    haupt->addWidget(DBGridMusikStart, 1);
    haupt->addLayout(knoepfe);
    resize(380, 300);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtnHilfe, &QPushButton::clicked, this, &TFormMusikStart::BitBtnHilfeClick);
}

int TFormMusikStart::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormMusikStart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    FormActivate();
}

void TFormMusikStart::FormActivate()
{
    if (!IBQMusikStart->Oeffnen(DMVarnoIB->IBDBVarno(), QStringLiteral("select * from musikzeichen order by musikstart;")))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), IBQMusikStart->lastError().text());
    // Only the shown value has a column in the grid.
    const int spalte = IBQMusikStart->spalte(QStringLiteral("START"));
    for (int c = 0; c < IBQMusikStart->columnCount(); ++c)
        DBGridMusikStart->setColumnHidden(c, c != spalte);
    if (spalte >= 0)
        IBQMusikStart->setHeaderData(spalte, Qt::Horizontal, QStringLiteral("Startzeichen"));
    if (IBQMusikStart->rowCount() > 0)
        DBGridMusikStart->selectRow(0);
    DBGridMusikStart->setFocus();
}

void TFormMusikStart::BitBtnHilfeClick()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}
