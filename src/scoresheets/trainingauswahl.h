#pragma once
#include "core/varnoformular.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// The exercise picker of a training sheet: the exercises to choose from,
// priority and attempts of the new row, OK/Abbrechen/Hilfe.
class TrainingAuswahl : public VarnoFormular
{
    Q_OBJECT
public:
    TScrollDBGrid *DBGridUebung;
    QLabel *LPrioritaet;
    QLineEdit *EPrioritaet;
    QLabel *LVersuche;
    QLineEdit *EVersuche;
    QPushButton *BitBtnKopieren;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQUebung;


protected:
    // textSpalte: the column of the exercise's text, listed textBreite wide.
    TrainingAuswahl(QWidget *owner, const QString &name, const QString &textSpalte, int textBreite);
};
