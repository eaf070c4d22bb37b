/*
 * Builds a read-only dialog of eleven empty, named labels stacked in one column above a button row
 * whose OK ends it with mrOk. Nothing here fills the labels; their text comes from outside before
 * the dialog is shown.
 */
#include "vnsportleranzeig.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/modalresult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormSportlerAnzeig::TFormSportlerAnzeig(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormSportlerAnzeig"));
    setWindowTitle(QStringLiteral("FormSportlerAnzeig"));
    auto *h = new QVBoxLayout(this);
    // Each call names a new label and appends it to the column, so the order of the calls below is
    // the top-to-bottom order on screen.
    const auto label = [this, h](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        h->addWidget(l);
        return l;
    };
    LName = label("LName");
    LGebdat = label("LGebdat");
    LStrasse = label("LStrasse");
    LLKZ = label("LLKZ");
    LPLZ = label("LPLZ");
    LOrt = label("LOrt");
    LTelefon = label("LTelefon");
    LFax = label("LFax");
    LMobil = label("LMobil");
    LEMail = label("LEMail");
    LLizenz = label("LLizenz");

    h->addLayout(Knoepfe::Zeile(this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)),
                                       HilfeKnopf(BitBtnHilfe)}));
    resize(420, 360);
}

