#include "PlayListUnit.h"

TfrmPlayList *frmPlayList = nullptr;

TfrmPlayList::TfrmPlayList(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmPlayList"));
    setWindowTitle(QStringLiteral("Playlist"));
}

void PLSPlayNext(TPlayListItem *, bool, bool)
{
    // The playlist's play roads come with the playlist: until then there is no play order to step
    // through.
}
