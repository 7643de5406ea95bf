/*
 * Builds a small modal window around a plain-text memo and runs it once for each call of EditMemo,
 * which evens out the line breaks going in and turns the outcome into a data text. The form lives
 * on the stack of that call, so its text is taken before the function returns.
 */
#include "MemoEditorUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FilmDataUnit.h"
#include "JclWideStringTranslation.h"
#include "MainUnit.h"
#include "ProgramTexts.h"

TfrmMemoEditor::TfrmMemoEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmMemoEditor"));
    setWindowFlag(Qt::Tool);
    setModal(true);
    resize(480, 320);
    auto *box = new QVBoxLayout(this);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    box->addWidget(memo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    box->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool EditMemo(const QString &Caption, const QString &Current, QString &Result)
{
    TfrmMemoEditor form(frmMain ? static_cast<QWidget *>(frmMain) : QApplication::activeWindow());
    TranslateWindow(&form);
    form.btnOK->setText(S_BTNOK);
    form.btnCancel->setText(S_AccelCancel);
    form.setWindowTitle(Caption);

    // Leading empty lines are dropped (a line of blanks is not empty).
    QString text = Current;
    // The pair is replaced before the single "\r"; the other way round each "\r\n" would become
    // two breaks. "\r\n\r\nAnna" becomes "\n\nAnna", and the count below stops at 2.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('\n'))
        ++start;
    form.memo->setPlainText(text.mid(start));

    const bool accepted = form.exec() == QDialog::Accepted;
    // Result is written on Cancel too and may then differ from Current after the clean-up, so only
    // the return value tells whether the user accepted.
    Result = SanitizeDataText(accepted ? WideTrim(form.memo->toPlainText()) : Current);
    return accepted;
}
