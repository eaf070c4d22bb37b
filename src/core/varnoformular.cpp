/*
 * Gives every dialog of the main program the manual as its help.
 */
#include "varnoformular.h"

#include "vnformteile.h"

void VarnoFormular::Hilfe()
{
    FormTeile::Handbuch();
}
