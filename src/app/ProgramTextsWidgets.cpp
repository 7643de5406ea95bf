// The real message box and the modal text dialog.
#include "ProgramTextsWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "NamedLookup.h"
#include "ProgramTexts.h"

namespace {

struct ButtonCode {
    QMessageBox::StandardButton Button;
    int Result;
    const QString *Text; // the named text of the button; none: Qt's own wording in the language of the program
};

// Buttons of each Windows button set, in their order on the box.
QList<ButtonCode> buttonsOf(unsigned Buttons)
{
    const ButtonCode ok{QMessageBox::Ok, IDOK, &S_BTNOK}, cancel{QMessageBox::Cancel, IDCANCEL, &S_AccelCancel},
        yes{QMessageBox::Yes, IDYES, &S_AccelYes}, no{QMessageBox::No, IDNO, &S_AccelNo},
        abort{QMessageBox::Abort, IDABORT, nullptr}, retry{QMessageBox::Retry, IDRETRY, nullptr},
        ignore{QMessageBox::Ignore, IDIGNORE, &S_Ignore};
    switch (Buttons & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {ok};
    }
}

QMessageBox::Icon iconOf(int Kind)
{
    switch (MessageBoxIcon(Kind)) {
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Texts keep CR LF line breaks (as language files give them); the box wants LF alone.
QString plainLines(const QString &Text)
{
    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The message box. A box of several buttons none of which is Cancel (Yes and No; Abort, Retry and
// Ignore) has no answer for Esc or for its close button: closed so, it answers IDCANCEL, no answer at
// all, where Qt would take its No (or Abort) button for one. A question about unsaved work closed
// without an answer thus gives nothing up.
class ProgramMessageBox : public QMessageBox
{
public:
    explicit ProgramMessageBox(bool EscapeAnswers) : FEscapeAnswers(EscapeAnswers) {}

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        if (!FEscapeAnswers && Event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(Event);
    }
    void closeEvent(QCloseEvent *Event) override
    {
        if (FEscapeAnswers)
            QMessageBox::closeEvent(Event);
        else
            QDialog::closeEvent(Event);  // rejected, no button clicked
    }

private:
    bool FEscapeAnswers;
};

int showMessageBoxDialog(const QString &Text, const QString &Caption, int Kind, unsigned Buttons)
{
    QMessageBox *box = CreateMessageBoxDialog(Text, Caption, Kind, Buttons);
    box->exec();
    const int result = MessageBoxResult(*box);
    delete box;
    return result;
}

} // namespace

void InstallMessageBoxDialog()
{
    SetMessageBoxHook(showMessageBoxDialog);
}

QMessageBox *CreateMessageBoxDialog(const QString &Text, const QString &Caption, int Kind, unsigned Buttons)
{
    const QList<ButtonCode> buttons = buttonsOf(Buttons);
    const bool escapeAnswers = buttons.size() == 1
                               || std::any_of(buttons.cbegin(), buttons.cend(), [](const ButtonCode &b) { return b.Result == IDCANCEL; });
    auto *box = new ProgramMessageBox(escapeAnswers);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(plainLines(Text));
    box->setWindowTitle(Caption);
    box->setIcon(iconOf(Kind));
    for (const ButtonCode &b : buttons) {
        QAbstractButton *button = box->addButton(b.Button);
        if (b.Text)
            button->setText(*b.Text);
        button->setProperty("cwResult", b.Result);
    }
    const int defaultIndex = int((Buttons & MB_DEFMASK) >> 8);
    box->setDefaultButton(buttons.value(defaultIndex, buttons.first()).Button);
    // Escape answers Cancel where the box has one and OK on a lone OK button; otherwise it closes the box
    // without an answer (ProgramMessageBox).
    for (const ButtonCode &b : buttons) {
        if (b.Result == IDCANCEL || buttons.size() == 1)
            box->setEscapeButton(b.Button);
    }
    return box;
}

int MessageBoxResult(const QMessageBox &Box)
{
    if (const QAbstractButton *clicked = Box.clickedButton()) {
        bool ok = false;
        const int result = AttachedData(clicked, "cwResult").toInt(&ok);
        if (ok)
            return result;
    }
    return IDCANCEL;
}

bool InputTextDialog(const QString &Caption, const QString &Prompt, const QString &Default, int Width, int Height,
                     bool MultiLine, bool ReadOnly, QString &Result)
{
    Result = Default;

    QDialog form;
    form.setObjectName(QStringLiteral("InputTextDialog"));
    form.setWindowTitle(Caption);
    form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form.setFixedSize(Width, Height);
    const int clientWidth = Width;

    auto *panel = new QFrame(&form);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setGeometry(0, 0, Width, Height);

    auto *label = new QLabel(panel);
    label->setObjectName(QStringLiteral("lblPrompt"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(Prompt);
    label->setMaximumWidth(qMax(0, clientWidth - 16));
    label->setFixedWidth(qMax(0, Width - 16));
    label->adjustSize();
    label->move(8, 8);

    const int textTop = label->y() + 25;
    QWidget *textControl = nullptr;
    QPlainTextEdit *memo = nullptr;
    QLineEdit *edit = nullptr;
    if (MultiLine) {
        memo = new QPlainTextEdit(panel);
        memo->setObjectName(QStringLiteral("memo"));
        memo->setReadOnly(ReadOnly);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setPlainText(plainLines(Default));
        memo->setGeometry(label->x(), textTop, clientWidth - 16, qMax(0, Height - 80));
        textControl = memo;
    } else {
        edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("edit"));
        edit->setReadOnly(ReadOnly);
        edit->setText(Default);
        edit->selectAll();
        edit->setGeometry(label->x(), textTop, clientWidth - 16, edit->sizeHint().height());
        textControl = edit;
    }

    const int buttonTop = textControl->geometry().bottom() + 1 + 15;
    auto *btnOK = new QPushButton(S_BTNOK, panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(MultiLine ? (Width - 50) / 2 : 8, buttonTop, 50, 25);
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    QObject::connect(btnOK, &QPushButton::clicked, &form, &QDialog::accept);

    auto *btnCancel = new QPushButton(S_AccelCancel, panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(clientWidth - 8 - 50, buttonTop, 50, 25);
    btnCancel->setAutoDefault(false);
    btnCancel->setVisible(!ReadOnly);
    QObject::connect(btnCancel, &QPushButton::clicked, &form, &QDialog::reject);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form.move(area.center() - QPoint(Width / 2, Height / 2));
    }
    textControl->setFocus();

    if (form.exec() != QDialog::Accepted)
        return false;
    if (edit) {
        Result = edit->text();
        return true;
    }
    // The memo gives LF line breaks; keep the CR LF ones of a default text that has them.
    Result = memo->toPlainText();
    if (Default.contains(QLatin1String("\r\n")))
        Result.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return true;
}
