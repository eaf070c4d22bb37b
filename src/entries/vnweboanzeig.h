#pragma once
#include "core/varnoformular.h"

class QLabel;
class QPushButton;
class QShowEvent;
class QTableView;
class VarnoListe;

// The exercises of a staged starter and their planned points.
class TFormWeboAnzeig : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWeboAnzeig(QWidget *owner = nullptr);

    QString Lesung;        // the reading that staged it
    QString Wertungsbogen; // staged WEBO_ID
    QString WeboName;

    QTableView *DBGridWeboAnzeig;
    QLabel *LAufgestellt;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    VarnoListe *IBQWeboAnzeig;


protected:

private:
    void FormActivate() override;
    double Aufgestellte = 0;
};
