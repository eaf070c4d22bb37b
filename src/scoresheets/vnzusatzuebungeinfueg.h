#pragma once
#include "core/varnoformular.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Edits one additional exercise; the caller sets the caption and reads the edits.
class TFormZusatzUebungEinfueg : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormZusatzUebungEinfueg(QWidget *owner = nullptr);

    QLabel *LNr;
    QLineEdit *ENr;
    QLabel *LText;
    QLineEdit *EText;
    QLabel *LPunkte;
    QLineEdit *EPunkte;
    QPushButton *BitBtnKopieren;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    // Stores the exercise at OK; empty when it went through, else the German
    // reason, and the dialog stays open with the input.
    std::function<QString()> Speichern;

protected:
    void FormActivate() override;

};
