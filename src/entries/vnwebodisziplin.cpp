#include "vnwebodisziplin.h"

#include "core/varnodatmodib.h"
#include "platform/lookupcombo.h"
#include "platform/modalresult.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormWeboDisziplin::TFormWeboDisziplin(QWidget *owner)
    : QDialog(owner)
    , IBQDisziplin(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormWeboDisziplin"));
    setWindowTitle(QStringLiteral("FormWeboDisziplin"));

    auto *l = new QLabel(QStringLiteral("Wertungsbogen-Disziplin:"), this);
    DBLookupComboBoxDisziplin = new LookupCombo(this);
    DBLookupComboBoxDisziplin->setObjectName(QStringLiteral("DBLookupComboBoxDisziplin"));
    l->setBuddy(DBLookupComboBoxDisziplin);

    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    connect(Abbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    BitBtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    connect(BitBtnHilfe, &QPushButton::clicked, this, [] {
        if (DMVarnoIB)
            DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
    });

    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(BitBtnOK);
    k->addWidget(Abbrechen);
    k->addWidget(BitBtnHilfe);
    auto *h = new QVBoxLayout(this);
    h->addWidget(l);
    h->addWidget(DBLookupComboBoxDisziplin);
    h->addLayout(k);
    resize(420, 130);
}

bool TFormWeboDisziplin::OeffneDisziplin()
{
    const bool ok = IBQDisziplin->Oeffnen(DMVarnoIB->IBDBVarno(),
                                          QStringLiteral("select text,disziplin.diszi_id  from disziplin order by text;"));
    DBLookupComboBoxDisziplin->setLookup(IBQDisziplin, 0, 0);
    return ok;
}

int TFormWeboDisziplin::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormWeboDisziplin::reject()
{
    // While the list is open, Escape only closes the list.
    if (DBLookupComboBoxDisziplin->isDroppedDown()) {
        DBLookupComboBoxDisziplin->hidePopup();
        return;
    }
    done(mrCancel);
}

void TFormWeboDisziplin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aktiviert) {
        m_aktiviert = true;
        DBLookupComboBoxDisziplin->setFocus();
    }
}
