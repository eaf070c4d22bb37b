/*
 * Gives the update program's dialogs the update program's own help.
 */
#include "updatedialog.h"

#include "varnoupdatedatmod.h"

namespace VarnoUpdate {

void UpdateDialog::Hilfe()
{
    UpdateHilfe(this);
}
}
