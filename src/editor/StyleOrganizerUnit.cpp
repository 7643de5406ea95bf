#include "StyleOrganizerUnit.h"

TfrmStyleOrganizer *frmStyleOrganizer = nullptr;

TfrmStyleOrganizer::TfrmStyleOrganizer(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmStyleOrganizer"));
    setWindowTitle(QStringLiteral("Style Editor"));
}
