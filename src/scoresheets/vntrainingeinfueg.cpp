/*
 * Lets the user pick a rule-book catalogue exercise for a training sheet and either insert it as a
 * new row or rewrite an existing row with it. On activation the catalogue of the sheet's
 * discipline family, valid at Uebungsdatum, is opened, and the cursor is placed on the first row
 * or, when changing, on the row holding UebNr. The copy button and a double click both run the
 * same store, which takes the selected row's number, text and points together with the typed
 * priority and attempts. Only a successful store closes the dialog with OK.
 */
#include "vntrainingeinfueg.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "trainingsliste.h"
#include "platform/limitedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

TFormTrainingEinfueg::TFormTrainingEinfueg(QWidget *owner)
    : TrainingAuswahl(owner, QStringLiteral("FormTrainingEinfueg"), QStringLiteral("DEUTSCH"), 420)
{
    resize(640, 480);
    connect(BitBtnKopieren, &QPushButton::clicked, this, &TFormTrainingEinfueg::BitBtnKopierenClick);
    connect(DBGridUebung, &QAbstractItemView::doubleClicked, this, &TFormTrainingEinfueg::BitBtnKopierenClick);
}

void TFormTrainingEinfueg::FormActivate()
{
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // The family of the discipline that the main window shows for the sheet.
    const DbErgebnis<QString> uebziffer = Trainingsliste::UebZiffer(db, StarterUebung);
    // If the family cannot be read, an empty family is passed on. A failed open is reported, but
    // activation still goes on with whatever the list holds.
    if (const DbFehler e = Trainingsliste::OeffneKatalog(IBQUebung, db, uebziffer ? uebziffer.wert() : QString(),
                                                         Uebungsdatum);
        e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
    // Starts on the first row; -1 means the catalogue is empty and no row gets selected.
    int zeile = IBQUebung->rowCount() > 0 ? 0 : -1;
    if (Art == QStringLiteral("Ändern")) {
        // When changing, the row of the exercise being changed is preferred; if that number is no
        // longer in the catalogue, the first row stays selected.
        const int r = IBQUebung->finde(QStringLiteral("NR"), UebNr);
        if (r >= 0)
            zeile = r;
    }
    if (zeile >= 0) {
        DBGridUebung->setCurrentIndex(IBQUebung->index(zeile, IBQUebung->spalte(QStringLiteral("NR"))));
        DBGridUebung->selectRow(zeile);
    }
    DBGridUebung->setFocus();
}

// A refused store: the dialog stays open with the input; OK tries again.
void TFormTrainingEinfueg::NichtGespeichert(const QString &grund)
{
    TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                       QStringLiteral("Die Trainingsübung wurde NICHT gespeichert!!!\n") + grund);
}

void TFormTrainingEinfueg::BitBtnKopierenClick()
{
    // A stored text longer than its field is kept unless the user edited it.
    if (LimitEdit *zl = LimitEdit::ersteZuLange(this)) {
        TFormFehler::Zeige(this, windowTitle() + QStringLiteral(" - Meldung"), zl->meldung());
        zl->setFocus();
        return;
    }
    const int zeile = DBGridUebung->zeile();
    if (zeile < 0)
        return; // nothing listed, nothing to copy
    Trainingsliste::Eintrag e;
    e.nr = IBQUebung->wert(zeile, QStringLiteral("NR")).toString();
    e.text = IBQUebung->wert(zeile, QStringLiteral("DEUTSCH")).toString();
    e.punkte = IBQUebung->wert(zeile, QStringLiteral("PUNKTE")).toString();
    e.prioritaet = EPrioritaet->text();
    e.versuche = EVersuche->text();
    e.typ = QStringLiteral("0");
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    QString fehler;
    if (Art == QStringLiteral("Einfügen")) {
        // Only an insertion checks for duplicates. A failed lookup is reported and nothing is
        // stored, just as for a number already on the sheet.
        const DbErgebnis<bool> vorhanden = Trainingsliste::nummerVorhanden(db, StarterUebung, e.nr);
        if (!vorhanden) {
            TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), vorhanden.fehler().text());
            return;
        }
        if (vorhanden.wert()) {
            TFormFehler::Zeige(this, QStringLiteral("Trainingsübung-Meldung"),
                               QStringLiteral("Diese Übungsnummer ist bereits in den Trainingsübungen vorhanden!!!"));
            return;
        }
        // On success, NeueId receives the key of the new row for the creator.
        if (!Trainingsliste::einfuegen(db, StarterUebung, Position, e, Trainingsliste::Platz::UmEins, &NeueId, &fehler)) {
            NichtGespeichert(fehler);
            return;
        }
    } else if (!Trainingsliste::aendern(db, Webo_Taining_Id, e, &fehler)) {
        NichtGespeichert(fehler);
        return;
    }
    done(mrOk);
}
