#include "MovieConvertUnit.h"

TfrmMovieConvert *frmMovieConvert = nullptr;

TfrmMovieConvert::TfrmMovieConvert(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmMovieConvert"));
    setWindowTitle(QStringLiteral("Movie conversion"));
}
