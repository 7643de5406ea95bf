#pragma once
// The column editor: which columns of a grid are visible.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmColumnEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmColumnEditor(QWidget *Parent = nullptr);
};

extern TfrmColumnEditor *frmColumnEditor;
