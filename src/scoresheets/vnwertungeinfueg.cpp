/*
 * Builds the modal dialog that edits one score record's competition name, date, place and
 * organiser, and writes the record at OK. The caller sets Art and either Webo or Wertung and fills
 * the fields before showing it. BitBtnOKClick first refuses any over-long field, then inserts a
 * record under the sheet Webo or changes the record Wertung. It closes with mrOk only when the
 * database reported no error.
 */
#include "vnwertungeinfueg.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "disziplindaten.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "platform/limitedit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormWertungEinfueg::TFormWertungEinfueg(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormWertungEinfueg"));

    // Each text field is a LimitEdit capped at 40 characters, and that cap is what ersteZuLange
    // checks at OK.
    const auto feld = [this](const char *name) {
        auto *e = new LimitEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setLimit(40);
        return e;
    };
    EWettbewerb = feld("EWettbewerb");
    EOrt = feld("EOrt");
    EVeranstalter = feld("EVeranstalter");
    // The calendar popup takes Esc itself, so Esc closes the calendar and not the dialog.
    DTPWertungen = new QDateEdit(this);
    DTPWertungen->setObjectName(QStringLiteral("DTPWertungen"));
    DTPWertungen->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPWertungen->setCalendarPopup(true);
    LWettbewerb = FormTeile::Beschriftung(this, "LWettbewerb", QStringLiteral("Wettbewerb:"));
    LDatum = FormTeile::Beschriftung(this, "LDatum", QStringLiteral("Datum:"));
    LOrt = FormTeile::Beschriftung(this, "LOrt", QStringLiteral("Ort:"));
    LVeranstalter = FormTeile::Beschriftung(this, "LVeranstalter", QStringLiteral("Veranstalter:"));

    auto *grid = FormTeile::Felder({{LWettbewerb, EWettbewerb}, {LDatum, DTPWertungen}, {LOrt, EOrt},
                                    {LVeranstalter, EVeranstalter}});
    // The connect at the end of the constructor uses BitBtnOK, so it has to stay after this call.
    auto *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe);

    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(grid);
    haupt->addStretch();
    haupt->addLayout(knoepfe);
    resize(480, 220);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormWertungEinfueg::BitBtnOKClick);
}

void TFormWertungEinfueg::BitBtnOKClick()
{
    // A stored text longer than its field is kept unless the user edited it.
    if (LimitEdit *zl = LimitEdit::ersteZuLange(this)) {
        TFormFehler::Zeige(this, windowTitle() + QStringLiteral(" - Meldung"), zl->meldung());
        zl->setFocus();
        return;
    }
    const Disziplindaten::Wertung w{EWettbewerb->text(), DTPWertungen->date(), EOrt->text(), EVeranstalter->text()};
    // Any Art other than exactly "Einfügen" takes the change path. That path is keyed by Wertung
    // and ignores Webo.
    const DbFehler f = Art == QStringLiteral("Einfügen")
                           ? Disziplindaten::WertungEinfuegen(DMVarnoIB->IBDBVarno(), Webo, w)
                           : Disziplindaten::WertungAendern(DMVarnoIB->IBDBVarno(), Wertung, w);
    if (f.vorhanden()) {
        // The dialog stays open with the input; OK tries again.
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                           QStringLiteral("Die Wertung wurde NICHT gespeichert!!!\n") + f.text());
        return;
    }
    // This is reached only after a write without error, so mrOk tells the caller that the stored
    // data changed.
    done(mrOk);
}
