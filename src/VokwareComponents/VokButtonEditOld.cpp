/*
 * Passes true to the protected base constructor, which selects the older geometry and image
 * buttons.
 */
#include "VokButtonEditOld.h"

TVokButtonEditOld::TVokButtonEditOld(QWidget *parent) : TVokButtonEdit(parent, true)
{
}
