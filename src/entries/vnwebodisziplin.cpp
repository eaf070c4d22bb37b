/*
 * Lets the user pick a discipline from a lookup combo filled from the discipline list, with OK,
 * cancel and help buttons. OeffneDisziplin loads the list and binds the combo to it. FormActivate
 * puts the focus on the combo, and reject keeps Escape from closing the dialog while the drop-down
 * is open.
 */
#include "vnwebodisziplin.h"

#include "meldungsdaten.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/lookupcombo.h"
#include "platform/modalresult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormWeboDisziplin::TFormWeboDisziplin(QWidget *owner)
    : VarnoFormular(owner)
    , IBQDisziplin(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormWeboDisziplin"));
    setWindowTitle(QStringLiteral("FormWeboDisziplin"));

    auto *l = new QLabel(QStringLiteral("Wertungsbogen-Disziplin:"), this);
    DBLookupComboBoxDisziplin = new LookupCombo(this);
    DBLookupComboBoxDisziplin->setObjectName(QStringLiteral("DBLookupComboBoxDisziplin"));
    l->setBuddy(DBLookupComboBoxDisziplin);

    // OK ends the dialog with mrOk and Abbrechen with mrCancel; the Raum entry comes first in the
    // row, ahead of the buttons.
    QHBoxLayout *k = Knoepfe::Zeile(
        this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)),
               Knoepfe::Eigener(Abbrechen, QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"),
                                Knoepfe::Schliesst(this, mrCancel)),
               HilfeKnopf(BitBtnHilfe)});
    auto *h = new QVBoxLayout(this);
    h->addWidget(l);
    h->addWidget(DBLookupComboBoxDisziplin);
    h->addLayout(k);
    resize(420, 130);
}

bool TFormWeboDisziplin::OeffneDisziplin()
{
    // True only when opening the list reported no error. The combo is bound to the list either
    // way, with column 0 as both key and shown text.
    const bool ok = !Meldungsdaten::OeffneDisziplinen(IBQDisziplin, DMVarnoIB->IBDBVarno()).vorhanden();
    DBLookupComboBoxDisziplin->setLookup(IBQDisziplin, 0, 0);
    return ok;
}

void TFormWeboDisziplin::reject()
{
    // While the list is open, Escape only closes the list.
    if (DBLookupComboBoxDisziplin->isDroppedDown()) {
        DBLookupComboBoxDisziplin->hidePopup();
        return;
    }
    // Gives the same result as the Abbrechen button.
    done(mrCancel);
}

void TFormWeboDisziplin::FormActivate()
{
    DBLookupComboBoxDisziplin->setFocus();
}
