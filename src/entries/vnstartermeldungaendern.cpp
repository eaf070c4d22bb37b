/*
 * Builds the dialog for a starter's new name. The old name sits in a read-only, disabled field and
 * the new one in an editable field, both limited to 30 characters. A button row from
 * FormTeile::KnopfZeile sits below them, and OK ends the dialog with mrOk. Neither field is filled
 * or read here.
 */
#include "vnstartermeldungaendern.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/modalresult.h"
#include "platform/limitedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormStarterMeldungAendern::TFormStarterMeldungAendern(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormStarterMeldungAendern"));
    setWindowTitle(QStringLiteral("Starter in der Meldung Ändern"));

    auto *lAlt = new QLabel(QStringLiteral("Alter Name des Starters:"), this);
    EWeboAlt = new LimitEdit(this);
    EWeboAlt->setObjectName(QStringLiteral("EWeboAlt"));
    // The cast holds only because EWeboAlt was just created as a LimitEdit, though the member is
    // declared as a plain QLineEdit; the same goes for EWeboName below.
    static_cast<LimitEdit *>(EWeboAlt)->setLimit(30);
    EWeboAlt->setReadOnly(true);
    EWeboAlt->setEnabled(false);
    auto *lNeu = new QLabel(QStringLiteral("Neuer Name des Starters:"), this);
    EWeboName = new LimitEdit(this);
    EWeboName->setObjectName(QStringLiteral("EWeboName"));
    static_cast<LimitEdit *>(EWeboName)->setLimit(30);
    lNeu->setBuddy(EWeboName);

    QHBoxLayout *k = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                           QStringLiteral("OK"), FormTeile::Anordnung::Rechts);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });

    // Labels go in column 0 and fields in column 1, so both fields line up; the grid sits above
    // the button row.
    auto *g = new QGridLayout;
    g->addWidget(lAlt, 0, 0);
    g->addWidget(EWeboAlt, 0, 1);
    g->addWidget(lNeu, 1, 0);
    g->addWidget(EWeboName, 1, 1);
    auto *h = new QVBoxLayout(this);
    h->addLayout(g);
    h->addLayout(k);
    resize(460, 140);
}

