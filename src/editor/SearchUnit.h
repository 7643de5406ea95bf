#pragma once
// The search and replace window.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmSearch : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSearch(QWidget *Parent = nullptr);

    // Which translator grid a search runs on: true the upper one, false the lower one.
    bool SearchTopPane = false;
};

extern TfrmSearch *frmSearch;
