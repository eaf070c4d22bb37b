/*
 * Shows the dialog through the program's modal seam, runs FormActivate only once via Aktiviere on
 * the first show, and ties the help button to Hilfe().
 */
#include "varnodialog.h"

#include "seams.h"

#include <QShowEvent>

VarnoDialog::VarnoDialog(QWidget *owner, Qt::WindowFlags flags)
    : QDialog(owner, flags)
{
}

int VarnoDialog::ShowModal()
{
    return Seams::get().showModal(this);
}

void VarnoDialog::Aktiviere()
{
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    FormActivate();
}

Knoepfe::Knopf VarnoDialog::HilfeKnopf(QPushButton *&ziel)
{
    return Knoepfe::Hilfe(ziel, [this] { Hilfe(); });
}

void VarnoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Aktiviere();
}
