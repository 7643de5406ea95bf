/*
 * Builds the older button edit first, then starts the shared value logic on it.
 */
#include "VokButtonValEditOld.h"

TVokButtonValEditOld::TVokButtonValEditOld(QWidget *parent) : TVokButtonEditOld(parent), TVokButtonValLogic(this)
{
    // Comes last because it writes the text through the inner edit, which the base constructor
    // made.
    InitValue();
}
