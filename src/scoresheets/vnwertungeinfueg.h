#pragma once
#include "core/varnoformular.h"
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Edit dialog of one score record (competition, date, place, organiser).
class TFormWertungEinfueg : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWertungEinfueg(QWidget *owner = nullptr);

    QString Art;     // "Einfügen" or "Ändern"
    QString Webo;    // WEBO_ID, for an insert
    QString Wertung; // START_ID, for a change

    QLabel *LWettbewerb;
    QLabel *LOrt;
    QLabel *LVeranstalter;
    QLabel *LDatum;
    QLineEdit *EWettbewerb;
    QLineEdit *EOrt;
    QLineEdit *EVeranstalter;
    QDateEdit *DTPWertungen;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;


private:
    void BitBtnOKClick();
};
