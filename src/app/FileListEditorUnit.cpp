#include "FileListEditorUnit.h"

TfrmFileListEditor *frmFileListEditor = nullptr;

TfrmFileListEditor::TfrmFileListEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmFileListEditor"));
    setWindowTitle(QStringLiteral("Select files"));
}
