#pragma once
// The file list editor (script files and other lists of files).
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmFileListEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFileListEditor(QWidget *Parent = nullptr);
};

extern TfrmFileListEditor *frmFileListEditor;
