#pragma once
// The text-recognition rule list in the program's grids: the statistics grid of a repair run and
// the rule editor's grid. The grids ask the windows for their cell texts; these routines size them.
class TVirtualEditTree;

// Both totals to 0, then one row per rule plus the total row, the captions of columns 0, 1 and 2
// (S_OCR_HEADER_Error, S_OCR_HEADER_Used, S_OCR_HEADER_Rejected; columns the grid lacks are skipped)
// and the sums of Used and Rejected into OcrTotalUsed and OcrTotalRejected; the grid is repainted.
// Without a grid only the totals are made.
void FillOcrStats(TVirtualEditTree *Tree);
// One row per rule, repainted.
void RefreshOcrTree(TVirtualEditTree *Tree);
