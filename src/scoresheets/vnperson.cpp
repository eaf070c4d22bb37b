/*
 * Holds the name and first-name dialog for adding or changing a person, and the duplicate check it
 * relies on. Pruefen runs the length check first and then PruefePerson against the database.
 * BitBtnHinzuClick also calls the Speichern callback, when one is set, before closing;
 * BitBtnAendernClick only checks. The caller shows one of the two OK buttons and sets Person_Id
 * for a change, and showEvent makes the visible button the default.
 */
#include "vnperson.h"
#include "personendaten.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "platform/limitedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Returns Leer when either name is blank after trimming. Otherwise a row with exactly the same
// name and first name is a duplicate, unless personId is given and equals the row's id after
// trimming both. Example: a matching row with id "7" is no duplicate for personId "7 ", but it is
// a duplicate for an empty personId.
PersonPruefung PruefePerson(QSqlDatabase db, const QString &name, const QString &vorname, const QString &personId)
{
    if (name.trimmed().isEmpty() || vorname.trimmed().isEmpty())
        return PersonPruefung::Leer;
    // The database ignores trailing blanks when it compares, so it only
    // narrows the search; the exact comparison is ours.
    const DbErgebnis<DbZeilen> r = Personendaten::GleicheNamen(db, name, vorname);
    if (!r)
        return PersonPruefung::Vorhanden; // never let a duplicate through unchecked
    for (int i = 0; i < r.wert().size(); ++i) {
        // Columns 0, 1 and 2 are read as name, first name and id, in the order the query returns
        // them.
        if (r.wert().wert(i, 0).toString() != name || r.wert().wert(i, 1).toString() != vorname)
            continue;
        if (personId.isEmpty() || r.wert().wert(i, 2).toString().trimmed() != personId.trimmed())
            return PersonPruefung::Vorhanden;
    }
    return PersonPruefung::OK;
}

TFormPerson::TFormPerson(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormPerson"));
    resize(420, 150);

    LName = new QLabel(QStringLiteral("Name:"), this);
    LName->setObjectName(QStringLiteral("LName"));
    LVorname = new QLabel(QStringLiteral("Vorname:"), this);
    LVorname->setObjectName(QStringLiteral("LVorname"));
    EditName = new LimitEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    // Both name fields are limited to 30 characters.
    static_cast<LimitEdit *>(EditName)->setLimit(30);
    EditVorname = new LimitEdit(this);
    EditVorname->setObjectName(QStringLiteral("EditVorname"));
    LName->setBuddy(EditName);
    LVorname->setBuddy(EditVorname);
    static_cast<LimitEdit *>(EditVorname)->setLimit(30);

    // The two OK buttons share one place; the caller shows one of them.
    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Eigener(BitBtnHinzu, QStringLiteral("BitBtnHinzu"), QStringLiteral("OK"),
                                [this] { BitBtnHinzuClick(); })
                   .alsStandard(),
               Knoepfe::Eigener(BitBtnAendern, QStringLiteral("BitBtnAendern"), QStringLiteral("OK"),
                                [this] { BitBtnAendernClick(); })
                   .alsStandard(),
               Knoepfe::Abbrechen(BitBtnAbbrechen, this), HilfeKnopf(BitBtnHilfe)});
    // Only Hinzu is visible at first.
    BitBtnAendern->setVisible(false);

    auto *felder = new QGridLayout;
    felder->addWidget(LName, 0, 0);
    felder->addWidget(EditName, 0, 1);
    felder->addWidget(LVorname, 1, 0);
    felder->addWidget(EditVorname, 1, 1);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(felder);
    haupt->addStretch();
    haupt->addLayout(knoepfe);

}

void TFormPerson::showEvent(QShowEvent *event)
{
    // The base runs first, so the dialog is shown before the defaults and activation are set.
    QDialog::showEvent(event);
    // Of the two OK buttons in one place only the shown one answers Enter.
    BitBtnHinzu->setDefault(!BitBtnHinzu->isHidden());
    BitBtnAendern->setDefault(!BitBtnAendern->isHidden());
    Aktiviere();
}

void TFormPerson::FormActivate()
{
    EditName->setFocus();
}

// Shows one message for the first problem found and returns false. It returns true only when every
// length passes and PruefePerson gives OK.
bool TFormPerson::Pruefen(const QString &caption)
{
    // A stored name longer than the field is kept unless the user edits it.
    if (LimitEdit *e = LimitEdit::ersteZuLange(this)) {
        TFormFehler::Zeige(this, caption, e->meldung(), QColor(Qt::red));
        e->setFocus();
        return false;
    }
    const PersonPruefung p = PruefePerson(DMVarnoIB->IBDBVarno(), EditName->text(), EditVorname->text(), Person_Id);
    if (p == PersonPruefung::OK)
        return true;
    TFormFehler f(this);
    f.setWindowTitle(caption);
    f.LFehler->setText(p == PersonPruefung::Leer ? QStringLiteral("Name und Vorname müssen angeben werden!")
                                                 : QStringLiteral("Adresse ist bereits vorhanden !!!"));
    f.ShowModal();
    return false;
}

void TFormPerson::BitBtnHinzuClick()
{
    if (!Pruefen(QStringLiteral("Adresse Einfügen - Meldung"))) {
        // No done() is called, so the dialog stays open, and its result is reset to mrNone.
        setResult(mrNone);
        return;
    }
    // Without a Speichern callback the dialog closes after the checks alone.
    if (Speichern) {
        if (const QString grund = Speichern(); !grund.isEmpty()) {
            TFormFehler::Zeige(this, QStringLiteral("Adresse Einfügen - Meldung"),
                               QStringLiteral("Die Adresse wurde NICHT gespeichert!!!\n") + grund, QColor(Qt::red));
            // The dialog stays open with the input, so OK can try the save again.
            setResult(mrNone);
            return;
        }
    }
    done(mrOk);
}

void TFormPerson::BitBtnAendernClick()
{
    // A change only checks and saves nothing here before closing with mrOk.
    if (Pruefen(QStringLiteral("Adresse Ändern - Meldung")))
        done(mrOk);
    else
        setResult(mrNone);
}
