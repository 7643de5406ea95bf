/*
 * Sizes the two rule grids and sums the repair counters; the totals are a snapshot, so
 * FillOcrStats has to run again after a repair or a change to the list.
 */
#include "OcrErrorListUnitWidgets.h"

#include "OcrErrorListUnit.h"
#include "VirtualEditTree.h"
#include "ProgramTexts.h"

void FillOcrStats(TVirtualEditTree *Tree)
{
    OcrTotalUsed = 0;
    OcrTotalRejected = 0;
    if (Tree) {
        Tree->SetRootNodeCount(OcrErrors.Count() + 1);
        const QString captions[3] = {S_OCR_HEADER_Error, S_OCR_HEADER_Used, S_OCR_HEADER_Rejected};
        for (int c = 0; c < 3; ++c)
            if (TVirtualEditableColumn *column = Tree->Header()->Column(c))
                column->SetText(captions[c]);
    }
    for (const tOcrItem &r : OcrErrors.Items) {
        OcrTotalUsed += r.Used;
        OcrTotalRejected += r.Rejected;
    }
    // Repainted last, so that the finished totals are there to draw.
    if (Tree)
        Tree->Invalidate();
}

void RefreshOcrTree(TVirtualEditTree *Tree)
{
    if (!Tree)
        return;
    Tree->SetRootNodeCount(OcrErrors.Count());
    Tree->Invalidate();
}
