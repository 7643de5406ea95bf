#pragma once
// The playlist window. An empty window until its own work lands.
#include <QMainWindow>

class TfrmPlayList : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmPlayList(QWidget *Parent = nullptr);
};

extern TfrmPlayList *frmPlayList;
