#pragma once
#include "core/varnoformular.h"

class LookupCombo;
class QPushButton;
class QShowEvent;
class VarnoListe;

// Another discipline for a starter of a received entry.
class TFormWeboDisziplin : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWeboDisziplin(QWidget *owner = nullptr);

    LookupCombo *DBLookupComboBoxDisziplin; // key and shown text: TEXT
    QPushButton *BitBtnOK;
    QPushButton *Abbrechen;
    QPushButton *BitBtnHilfe;
    VarnoListe *IBQDisziplin;

    // Opens the discipline list (the caller does this before choosing a key).
    bool OeffneDisziplin();
    void reject() override;

protected:
    void FormActivate() override;

};
