#pragma once
#include "core/varnoformular.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Input of one registered template version: name and number. The caller sets
// caption and edits and reads them back on OK; the dialog checks nothing.
class TFormReportEingabe : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormReportEingabe(QWidget *owner = nullptr);

    QLabel *LName;
    QLabel *LNummer;
    QLineEdit *EName;
    QLineEdit *ENummer;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbruch;
    QPushButton *BitBtnHilfe;


private:
    void BitBtnHilfeClick();
};
