#include "vnabwertungenbearbeiten.h"

#include "platform/seams.h"

TFormAbwertungenBearbeiten::TFormAbwertungenBearbeiten(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormAbwertungenBearbeiten"));
    setWindowTitle(QStringLiteral("Abwertungen Bearbeiten"));
    resize(640, 420);
}

int TFormAbwertungenBearbeiten::ShowModal()
{
    return Seams::get().showModal(this);
}
