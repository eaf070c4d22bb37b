#pragma once
#include "platform/varnodialog.h"

namespace VarnoUpdate {

// A dialog of the update program: its help is the update program's guide.
class UpdateDialog : public VarnoDialog
{
    Q_OBJECT
public:
    using VarnoDialog::VarnoDialog;

    void Hilfe() override;
};
}
