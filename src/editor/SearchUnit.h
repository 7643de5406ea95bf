#pragma once
// The search and replace window.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmSearch : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSearch(QWidget *Parent = nullptr);
};

extern TfrmSearch *frmSearch;
