#pragma once
#include <QDate>
#include "core/varnoformular.h"
#include <QList>
#include <QString>

class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// The age arithmetic of the proposal, without the form.
namespace DisziplinVorschlag {

struct Alter
{
    int hoechstes = 0;      // oldest athlete
    int niedrigstes = 99;   // youngest athlete
    bool bekannt = true;    // false when an athlete has no birth date
};

// Ages in whole years: the year of the sheet (or, without one, the current
// year) minus the birth year; month and day play no part. An athlete without
// birth date makes the ages unknown: no age class can be confirmed for the sheet.
Alter BerechneAlter(const QList<QDate> &geburtsdaten, const QDate &jahrWebo, int laufendesJahr);
}

// Proposes the disciplines that fit the athletes of one score sheet and
// assigns the chosen one.
class TFormDisziplinVorschlagen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormDisziplinVorschlagen(QWidget *owner = nullptr);

    // Set by the creator.
    QString Starter;     // WEBO_ID
    QString Jahr;        // the sheet's JAHR, "dd.mm.yyyy" or empty
    QString Startername;
    QString Geschlecht;  // the sheet's gender key

    TScrollDBGrid *DBGridDisziplinen;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQAlterOben;
    VarnoListe *IBQDisziVorschlagen;

private:
    void FormActivate() override;
    void BitBtnOKClick();
};
