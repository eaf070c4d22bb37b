#pragma once
#include "varnodialog.h"

#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;

// The message dialog both programs show: a sunken panel with the warning
// sign and the text, one button below. Each program gives it its own name,
// sizes and texts.
class MeldungsDialog : public VarnoDialog
{
    Q_OBJECT
public:
    // Where the parts sit, in pixels of the fixed-size window.
    struct Masse
    {
        QSize Fenster;
        QRect Panel, Bild, Text, Knopf;
        int Zeichen = 64; // size of the warning sign
    };

    MeldungsDialog(QWidget *owner, const Masse &masse);

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *LFehler;
    QPushButton *BitBtnAbbrechen;

    // Button kinds: cancel ("Abbrechen") or OK ("OK"); Enter and Escape close either.
    void SetzeKnopfOK();
    void SetzeKnopfAbbrechen();
};
