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

class TPlayListItem;

// Plays the play-order entry after the current item of Root (the first one after the last, playing
// only with PlayAtEnd); with Continuous a next entry that continues the same film's loop is not
// opened again. Nothing while the play order is empty.
void PLSPlayNext(TPlayListItem *Root, bool PlayAtEnd, bool Continuous);
