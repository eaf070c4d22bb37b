#pragma once
#include "varnoformular.h"

class QFrame;
class QLabel;
class QPushButton;

// The shared yes/no question; only mrYes means yes.
class TFormLoeschAbfrage : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormLoeschAbfrage(QWidget *owner = nullptr);

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *LLoeschAbfrage;
    QPushButton *SBTeamViewer;
    QPushButton *BitBtnJa;
    QPushButton *BitBtnNein;
    bool TeamViewer = false;


    // Asks and answers true only for "Ja".
    static bool Frage(QWidget *owner, const QString &caption, const QString &text);

    // Escape and the window's close button answer no.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};
