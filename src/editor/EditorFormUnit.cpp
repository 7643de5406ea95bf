#include "EditorFormUnit.h"

#include "MainUnit.h"

TfrmEditor *frmEditor = nullptr;
int CurrentSubtitleIndex = -1;

TfrmEditor::TfrmEditor(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("Editor"));
}

void TfrmEditor::UpdateSubtitles(int /*Index*/) {}

void TfrmEditor::RefreshResyncTree() {}

void RefreshSubtitleViews()
{
    if (frmMain)
        frmMain->ShowPaths();
}
