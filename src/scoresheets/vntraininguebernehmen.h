#pragma once
#include "core/varnoformular.h"
#include <QString>

class LookupCombo;
class QLabel;
class QPushButton;
class VarnoListe;

// Replaces the training sheet of one score sheet by a copy of another's.
class TFormTrainingUebernehmen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormTrainingUebernehmen(QWidget *owner = nullptr);

    // Set by the creator: WEBO_ID of the sheet that receives the copy.
    QString Webo;

    QLabel *Label1;
    LookupCombo *DBLookupComboBoxStarter;
    QPushButton *BitBtnKopieren;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQWeboUebernehmen;

    void BitBtnKopierenClick();

protected:
    void FormActivate() override;
};
