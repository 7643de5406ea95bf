#include "AskOCRUnit.h"

TfrmAskOCR *frmAskOCR = nullptr;

TfrmAskOCR::TfrmAskOCR(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmAskOCR"));
    setWindowTitle(QStringLiteral("OCR correction"));
}
