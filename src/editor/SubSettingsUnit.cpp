#include "SubSettingsUnit.h"

TfrmSubSettings *frmSubSettings = nullptr;

TfrmSubSettings::TfrmSubSettings(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSubSettings"));
    setWindowTitle(QStringLiteral("Credits & properties"));
}
