#pragma once
#include "platform/varnodialog.h"

// A dialog of the main program: its help is the manual.
class VarnoFormular : public VarnoDialog
{
    Q_OBJECT
public:
    using VarnoDialog::VarnoDialog;

    // Opens the manual.
    void Hilfe() override;
};
