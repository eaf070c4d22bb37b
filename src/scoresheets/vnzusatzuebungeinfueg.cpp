/*
 * Builds the modal dialog for one additional exercise's number, text and points. The caller fills
 * the fields and may set Speichern. At OK the dialog first refuses an over-long field, then runs
 * Speichern if it is set. If Speichern returns a reason, the dialog shows it and stays open.
 * Otherwise it closes with mrOk, and the caller can read the fields or reload.
 */
#include "vnzusatzuebungeinfueg.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/modalresult.h"
#include "core/vnfehler.h"
#include "platform/limitedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormZusatzUebungEinfueg::TFormZusatzUebungEinfueg(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormZusatzUebungEinfueg"));
    // The label's buddy is tied to its field. The caps of 5, 57 and 6 characters set below are
    // what ersteZuLange checks at OK.
    const auto feld = [this](QLabel *&l, QLineEdit *&e, const char *lname, const char *ename, const QString &text, int laenge) {
        l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(lname));
        e = new LimitEdit(this);
        e->setObjectName(QString::fromLatin1(ename));
        // The cast holds because e was created as a LimitEdit just above, even though the member
        // is a plain QLineEdit pointer.
        static_cast<LimitEdit *>(e)->setLimit(laenge);
        l->setBuddy(e);
    };
    feld(LNr, ENr, "LNr", "ENr", QStringLiteral("Nr.:"), 5);
    feld(LText, EText, "LText", "EText", QStringLiteral("Text:"), 57);
    feld(LPunkte, EPunkte, "LPunkte", "EPunkte", QStringLiteral("Punkte:"), 6);
    ENr->setMaximumWidth(80);
    EPunkte->setMaximumWidth(80);
    EText->setMinimumWidth(380);

    auto *knoepfe = FormTeile::KnopfZeile(this, BitBtnKopieren, QStringLiteral("BitBtnKopieren"), BitBtnAbbrechen,
                                          BitBtnHilfe);

    auto *felder = new QGridLayout;
    felder->addWidget(LNr, 0, 0);
    felder->addWidget(ENr, 0, 1, Qt::AlignLeft);
    felder->addWidget(LText, 1, 0);
    felder->addWidget(EText, 1, 1);
    felder->addWidget(LPunkte, 2, 0);
    felder->addWidget(EPunkte, 2, 1, Qt::AlignLeft);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(felder);
    haupt->addLayout(knoepfe);

    connect(BitBtnKopieren, &QPushButton::clicked, this, [this] {
        // A stored text longer than its field is kept unless the user edited it.
        if (LimitEdit *zl = LimitEdit::ersteZuLange(this)) {
            TFormFehler::Zeige(this, windowTitle() + QStringLiteral(" - Meldung"), zl->meldung());
            zl->setFocus();
            return;
        }
        // Without Speichern set, OK writes nothing and closes at once, and the caller reads the
        // fields itself.
        if (Speichern) {
            if (const QString grund = Speichern(); !grund.isEmpty()) {
                TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                                   QStringLiteral("Die Zusatzübung wurde NICHT gespeichert!!!\n") + grund);
                return;
            }
        }
        done(mrOk);
    });
}

void TFormZusatzUebungEinfueg::FormActivate()
{
    // Focus starts on the number field each time the form is activated.
    ENr->setFocus();
}
