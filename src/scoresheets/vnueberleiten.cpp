#include "vnueberleiten.h"

#include "platform/seams.h"

TFormUeberleiten::TFormUeberleiten(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Wertungsbogen Überleiten"));
}

int TFormUeberleiten::ShowModal() { return Seams::get().showModal(this); }
