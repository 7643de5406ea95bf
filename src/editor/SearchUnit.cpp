#include "SearchUnit.h"

TfrmSearch *frmSearch = nullptr;

TfrmSearch::TfrmSearch(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search / Replace"));
}
