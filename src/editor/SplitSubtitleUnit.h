#pragma once
// The split subtitle dialog.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmSplitSubtitle : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplitSubtitle(QWidget *Parent = nullptr);
};

extern TfrmSplitSubtitle *frmSplitSubtitle;
