#pragma once
// The subtitle editor window, embedded in the main window's Editor tab. Its grid, line editor and tools
// come with their own work; until then it is an empty window, and the calls other windows make into it
// do nothing beyond what is said below.
#include <QMainWindow>

class TfrmEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmEditor(QWidget *Parent = nullptr);

    // Commits the edit in progress (the line editor's subtitle Index back into the main list).
    void UpdateSubtitles(int Index);
    // Shows the program-wide resynchronisation points in the editor's grid of them.
    void RefreshResyncTree();
};

extern TfrmEditor *frmEditor;

// The one full refresh of every view of the two subtitle lists (editor grid, translator panes, line
// editor, player edit panel, paths and statistics).
void RefreshSubtitleViews();
// The subtitle of the main list in the line editor (-1 none).
extern int CurrentSubtitleIndex;
