/*
 * Dialog that replaces the training exercises of sheet Webo with a copy of those of another sheet
 * chosen in a lookup combo. Activation loads the other sheets through OeffneAndereBoegen (using
 * DMVarnoIB->Aktuell and Webo), binds the combo's key to WEBO_ID and its display to WEBONAME, and
 * preselects the first sheet. The copy button asks for confirmation only when the target already
 * has rows. It then calls Trainingsliste::uebernehmen with the chosen key, and only success closes
 * the dialog with OK.
 */
#include "vntraininguebernehmen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/modalresult.h"
#include "trainingsliste.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormTrainingUebernehmen::TFormTrainingUebernehmen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQWeboUebernehmen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormTrainingUebernehmen"));
    setWindowTitle(QStringLiteral("Trainingsübungen Übernehmen"));

    Label1 = new QLabel(QStringLiteral("Übernehmen von:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBLookupComboBoxStarter = new LookupCombo(this);
    DBLookupComboBoxStarter->setObjectName(QStringLiteral("DBLookupComboBoxStarter"));
    DBLookupComboBoxStarter->setMinimumWidth(260);
    Label1->setBuddy(DBLookupComboBoxStarter);

    // The button row has to be built before the connects below, because they use BitBtnKopieren.
    auto *knoepfe = FormTeile::KnopfZeile(this, BitBtnKopieren, QStringLiteral("BitBtnKopieren"), BitBtnAbbrechen,
                                          BitBtnHilfe);

    auto *zeile = new QHBoxLayout;
    zeile->addWidget(Label1);
    zeile->addWidget(DBLookupComboBoxStarter, 1);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(zeile);
    // The stretch keeps the combo at the top and the buttons at the bottom when the dialog grows.
    haupt->addStretch();
    haupt->addLayout(knoepfe);

    // While the list is down, Enter and Esc belong to the list.
    connect(DBLookupComboBoxStarter, &LookupCombo::dropDown, this, [this] { BitBtnKopieren->setDefault(false); });
    connect(DBLookupComboBoxStarter, &LookupCombo::closeUp, this, [this] { BitBtnKopieren->setDefault(true); });
    connect(BitBtnKopieren, &QPushButton::clicked, this, &TFormTrainingUebernehmen::BitBtnKopierenClick);
}

void TFormTrainingUebernehmen::FormActivate()
{
    if (const DbFehler e = Trainingsliste::OeffneAndereBoegen(IBQWeboUebernehmen, DMVarnoIB->IBDBVarno(),
                                                              DMVarnoIB->Aktuell, Webo);
        e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
    DBLookupComboBoxStarter->setLookup(IBQWeboUebernehmen, IBQWeboUebernehmen->spalte(QStringLiteral("WEBO_ID")),
                                       IBQWeboUebernehmen->spalte(QStringLiteral("WEBONAME")));
    // With no other sheet listed the combo stays empty (-1) rather than showing a stale choice.
    DBLookupComboBoxStarter->setCurrentIndex(IBQWeboUebernehmen->rowCount() > 0 ? 0 : -1);
}

void TFormTrainingUebernehmen::BitBtnKopierenClick()
{
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // An empty target loses nothing, so no question is asked. If the target has rows and the user
    // declines, nothing is copied.
    if (!Trainingsliste::zeilen(db, Webo).isEmpty()
        && !TFormLoeschAbfrage::Frage(this, QStringLiteral("Trainings-Übungen"),
                                      QStringLiteral("Wollen Sie die Trainings-Übungen wirklich überschreiben?")))
        return;
    QString fehler;
    if (!Trainingsliste::uebernehmen(db, Webo, DBLookupComboBoxStarter->keyValue(), &fehler)) {
        // The dialog stays open with the choice; OK tries again.
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                           QStringLiteral("Die Trainings-Übungen wurden NICHT übernommen!!!\n") + fehler);
        return;
    }
    done(mrOk);
}
