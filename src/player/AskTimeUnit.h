#pragma once
// The time prompt: one time value (h:mm:ss with three decimals, either sign) asked in a small fixed
// dialog. The playlist window asks it for the offset by which loops move.
#include <QDialog>

#include "DelphiTypes.h"

class QPushButton;
class TVokValEdit;

class TfrmAskTime : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAskTime(QWidget *Parent = nullptr);

    TVokValEdit *edTime = nullptr;
    QPushButton *btnOK = nullptr;
};

// Shows the prompt with the window caption Caption and the edit's header Header; the value in
// seconds when it was closed with OK, else 0.
Extended AskTime(const QString &Caption, const QString &Header);
