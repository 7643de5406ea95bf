// The program-wide message box dispatcher.
#include "MessageBox.h"

#include "LogFile.h"

namespace {

TMessageBoxHook messageBoxHook;
// Constant-initialised, so the named texts may set it from their own initialisation whatever the order.
constinit std::array<const QString *, 4> captionTexts{};

} // namespace

bool MessageBoxesEnabled = true;

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook)
{
    // The old hook is moved out before the new one goes in, so the caller can hand it back later
    // to restore it.
    TMessageBoxHook previous = std::move(messageBoxHook);
    messageBoxHook = std::move(Hook);
    return previous;
}

void SetMessageBoxCaptions(const std::array<const QString *, 4> &Captions)
{
    captionTexts = Captions;
}

QString MessageBoxCaption(int Kind)
{
    // The range test must come first: Kind indexes an array of four, and MK_Plain lies just past
    // its end.
    if (Kind < MK_Warning || Kind > MK_Confirmation || !captionTexts[Kind])
        return QString();
    return *captionTexts[Kind];
}

unsigned MessageBoxIcon(int Kind)
{
    switch (Kind) {
    case MK_Warning:
        return MB_ICONWARNING;
    case MK_Error:
        return MB_ICONERROR;
    case MK_Information:
        return MB_ICONINFORMATION;
    case MK_Confirmation:
        return MB_ICONQUESTION;
    default:
        return 0;
    }
}

namespace {

// Logs the box and shows it through the hook (none: answered Cancel).
int showBox(const QString &Text, int Kind, unsigned Buttons)
{
    const QString caption = MessageBoxCaption(Kind);
    // Logged before the hook runs, so the message is on record while the box still waits for an
    // answer.
    LogFormat(QStringLiteral("MessageBox: msg=\"%s\" type=\"%s\""), {Text, caption});
    return messageBoxHook ? messageBoxHook(Text, caption, Kind, Buttons) : IDCANCEL;
}

} // namespace

int ShowMessageBoxFmt(const QString &Text, std::initializer_list<FormatArg> Args, int Kind, unsigned Buttons)
{
    const QString text = Format(Text, Args);
    // The switch is tested here and not in showBox, which lets ShowExceptionMessage get past it.
    if (!MessageBoxesEnabled)
        return IDCANCEL;
    return showBox(text, Kind, Buttons);
}

int ShowMessageBox(const QString &Text, int Kind, unsigned Buttons)
{
    // The text still passes through Format, so "100%%" is shown as "100%".
    return ShowMessageBoxFmt(Text, {}, Kind, Buttons);
}

void ShowExceptionMessage(const QString &Text)
{
    // Skips Format, so percent signs in the text stay as they are. The answer is dropped because
    // OK is the only button.
    showBox(Text, MK_Error, MB_OK);
}

void DisableMessageBoxes()
{
    MessageBoxesEnabled = false;
    LogWrite(QStringLiteral("MessageBox messages disabled"));
}

void EnableMessageBoxes()
{
    MessageBoxesEnabled = true;
    LogWrite(QStringLiteral("MessageBox messages enabled"));
}
