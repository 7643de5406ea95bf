/*
 * Sizes the point grid to the program-wide list, clearing old rows before recounting.
 */
#include "ResyncUnitWidgets.h"

#include "ResyncUnit.h"
#include "VirtualEditTree.h"

void RefreshResyncTree(TVirtualEditTree *Tree)
{
    if (!Tree)
        return;
    Tree->Clear();
    Tree->SetRootNodeCount(ResyncPoints.Count());
    Tree->Invalidate();
}
