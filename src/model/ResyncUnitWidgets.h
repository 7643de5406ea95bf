#pragma once
// The resynchronisation points in the editor's point grid. The grid asks the editor for its cell
// texts; this routine sizes it.
class TVirtualEditTree;

// Empties the grid, gives it one row per point of ResyncPoints and repaints it. Nothing without a grid.
void RefreshResyncTree(TVirtualEditTree *Tree);
