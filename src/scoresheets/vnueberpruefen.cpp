#include "vnueberpruefen.h"

#include "platform/seams.h"

// Placeholder until the checks are built: every sheet passes.
TFormUeberpruefen::TFormUeberpruefen(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Wertungsbogen Überprüfen"));
}

bool TFormUeberpruefen::WeboChecken(const QString &) { return true; }
bool TFormUeberpruefen::Alter() { return true; }
int TFormUeberpruefen::ZaehleSportler(const QString &) { return 0; }
int TFormUeberpruefen::ShowModal() { WeboOK = true; return Seams::get().showModal(this); }
