/*
 * Builds the update program's message dialog on MeldungsDialog's fixed geometry. Zeige creates one
 * on the stack, sets caption, text, button kind and the stay-on-top flag, and blocks until it
 * closes.
 */
#include "vufehler.h"

#include <QLabel>

namespace VarnoUpdate {

TFormFehler::TFormFehler(QWidget *owner)
    : MeldungsDialog(owner, {QSize(560, 200), QRect(16, 16, 528, 130), QRect(8, 30, 70, 70), QRect(86, 40, 430, 50),
                             QRect(220, 158, 120, 27), 56})
{
    Image1->setAlignment(Qt::AlignCenter);
    FormCreate();
}

void TFormFehler::FormCreate()
{
    SetzeKnopfAbbrechen();
}

void TFormFehler::Zeige(QWidget *owner, const QString &caption, const QString &text, bool ok, bool oben)
{
    TFormFehler f(owner);
    f.setWindowTitle(caption);
    f.LFehler->setText(text);
    if (ok)
        f.SetzeKnopfOK();
    if (oben)
        f.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    f.ShowModal();
}
}
