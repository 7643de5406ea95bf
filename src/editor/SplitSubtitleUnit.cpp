#include "SplitSubtitleUnit.h"

TfrmSplitSubtitle *frmSplitSubtitle = nullptr;

TfrmSplitSubtitle::TfrmSplitSubtitle(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSplitSubtitle"));
    setWindowTitle(QStringLiteral("Split subtitle"));
}
