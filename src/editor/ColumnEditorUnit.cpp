#include "ColumnEditorUnit.h"

TfrmColumnEditor *frmColumnEditor = nullptr;

TfrmColumnEditor::TfrmColumnEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmColumnEditor"));
    setWindowTitle(QStringLiteral(""));
}
