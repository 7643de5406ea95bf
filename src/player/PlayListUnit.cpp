#include "PlayListUnit.h"

TfrmPlayList *frmPlayList = nullptr;

TfrmPlayList::TfrmPlayList(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmPlayList"));
    setWindowTitle(QStringLiteral("Playlist"));
}
