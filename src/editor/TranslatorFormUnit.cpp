#include "TranslatorFormUnit.h"

TfrmTranslator *frmTranslator = nullptr;

TfrmTranslator::TfrmTranslator(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmTranslator"));
    setWindowTitle(QStringLiteral("Translator"));
}
