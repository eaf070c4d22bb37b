/*
 * Builds the still empty deduction window: its name, title and size.
 */
#include "vnabwertungenbearbeiten.h"

TFormAbwertungenBearbeiten::TFormAbwertungenBearbeiten(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormAbwertungenBearbeiten"));
    setWindowTitle(QStringLiteral("Abwertungen Bearbeiten"));
    resize(640, 420);
}

