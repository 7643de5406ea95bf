#include "AskTimeUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "MainUnit.h"
#include "ProgramTexts.h"
#include "VokValEdit.h"

TfrmAskTime::TfrmAskTime(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmAskTime"));
    setModal(true);
    auto *box = new QVBoxLayout(this);
    edTime = new TVokValEdit(this);
    edTime->setObjectName(QStringLiteral("edTime"));
    edTime->SetValType(etHMS);
    edTime->SetValMinValue(-1844674407370.95L);
    edTime->SetValMaxValue(1844674407370.95L);
    edTime->SetUnitShow(true);
    edTime->SetFloatValue(0);
    // Under its header (the window takes the size its parts need; the edit, the width of its time).
    edTime->setMinimumHeight(40);
    box->addWidget(edTime);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    box->addLayout(buttons);
    box->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // The unit changes the sign of the value.
    connect(edTime, &TVokValEdit::unitClicked, this,
            [this] { ToggleValueSign(*edTime, etHMS, edTime->ValMinValue(), edTime->ValMaxValue()); });
    // Enter in the edit goes on to OK (it does not close the prompt by itself).
    connect(edTime, &TVokValEdit::enterPressed, this, [this] { btnOK->setFocus(Qt::OtherFocusReason); });
}

Extended AskTime(const QString &Caption, const QString &Header)
{
    TfrmAskTime form(QApplication::activeWindow());
    TranslateWindow(&form);
    form.setWindowTitle(Caption);
    form.edTime->SetHeader(Header);
    // The value edit gives the fixed dialog no size of its own: room for the time and its unit button,
    // and a header above them when there is one.
    form.edTime->setMinimumSize(160, Header.isEmpty() ? 23 : 40);
    form.edTime->SetUnitValue(UNIT_Time);
    form.btnOK->setText(S_BTNOK);
    if (form.exec() != QDialog::Accepted)
        return 0;
    return form.edTime->GetFloatValue();
}
