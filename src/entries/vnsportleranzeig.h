#pragma once
#include "core/varnoformular.h"

class QLabel;
class QPushButton;

// The address of an athlete of a received entry; the caller fills it.
class TFormSportlerAnzeig : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormSportlerAnzeig(QWidget *owner = nullptr);

    QLabel *LName;
    QLabel *LGebdat;
    QLabel *LStrasse;
    QLabel *LLKZ;
    QLabel *LPLZ;
    QLabel *LOrt;
    QLabel *LTelefon;
    QLabel *LFax;
    QLabel *LMobil;
    QLabel *LEMail;
    QLabel *LLizenz;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;

};
