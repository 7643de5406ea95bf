#pragma once
// The windows behind the named-texts unit: the real message box the program installs as the message box
// hook, and the modal text dialog built at run time.
#include <QString>

class QMessageBox;

// Installs the message box that the program shows (a task-modal QMessageBox without owner window) as
// the hook of ShowMessageBoxFmt.
void InstallMessageBoxDialog();

// Builds the message box for a message: plain text, caption, icon of Kind and the buttons of the
// Windows button code (default button from its default-button bits). Esc and the close button answer
// Cancel or a lone OK; a box without either closes on them with no answer. The caller shows it and turns
// the button clicked into a result with MessageBoxResult. Exposed for tests.
QMessageBox *CreateMessageBoxDialog(const QString &Text, const QString &Caption, int Kind, unsigned Buttons);
// The Windows result code (IDOK ...) of the button with which Box was closed; IDCANCEL when it was closed
// without one.
int MessageBoxResult(const QMessageBox &Box);

// A modal dialog with a prompt and a text (one line, or many lines with MultiLine) of Width x Height
// client pixels, centred on the screen. Result starts as Default; OK puts the text into Result, Cancel or
// closing leaves it. With ReadOnly the text cannot be edited and only the OK button shows. Returns
// whether the user pressed OK.
bool InputTextDialog(const QString &Caption, const QString &Prompt, const QString &Default, int Width, int Height,
                     bool MultiLine, bool ReadOnly, QString &Result);
