#pragma once
#include "core/varnoformular.h"

class QLineEdit;
class QPushButton;

// A new name for a starter of a received entry.
class TFormStarterMeldungAendern : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormStarterMeldungAendern(QWidget *owner = nullptr);

    QLineEdit *EWeboAlt;
    QLineEdit *EWeboName;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

};
