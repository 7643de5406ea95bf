#pragma once
// The program-wide message box, in place of the Windows one: its kinds, button sets and answers, the
// program-wide off switch, and the hook that shows a message.
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>

#include "DelphiFormat.h"

// Every question and message to the user goes through ShowMessageBoxFmt, which logs it and
// can be switched off program-wide. The showing itself is done by a hook: the program installs one that
// shows a real message box (or, later, the player's on-screen display); tests install scripted ones.

// Kinds of message (the Kind argument): caption and icon.
constexpr int MK_Warning = 0;      // caption S_MSG_Warning, MB_ICONWARNING
constexpr int MK_Error = 1;        // caption S_MSG_Error, MB_ICONERROR
constexpr int MK_Information = 2;  // caption S_MSG_Information, MB_ICONINFORMATION
constexpr int MK_Confirmation = 3; // caption S_MSG_Confirmation, MB_ICONQUESTION
constexpr int MK_Plain = 4;        // empty caption, no icon (so is any other value)

// Button sets (the Buttons argument, low four bits) and the default-button bits, as the stored codes of
// the Windows message box that scripts also use.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
constexpr unsigned MB_TASKMODAL = 0x2000;

// Results: the button chosen.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The program-wide switch; changed only through DisableMessageBoxes and EnableMessageBoxes.
extern bool MessageBoxesEnabled;

// Shows a message that is already formatted and returns the button chosen (IDOK ...). Caption and icon
// are those of Kind (MessageBoxCaption, MessageBoxIcon); Buttons as given to ShowMessageBoxFmt.
using TMessageBoxHook = std::function<int(const QString &Text, const QString &Caption, int Kind, unsigned Buttons)>;

// Installs the hook that shows messages and returns the one it replaces. Without a hook nothing is
// shown and every message answers IDCANCEL.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook);

// The captions of the four kinds (MK_Warning .. MK_Confirmation), as the addresses of the texts that hold
// them: the named texts install theirs when they are initialised, so a language file that rewords them
// rewords the captions too. The texts must outlive every message.
void SetMessageBoxCaptions(const std::array<const QString *, 4> &Captions);
// Caption of a kind of message: the current wording of its text; empty for kind 4 and above, and before
// any captions are set.
QString MessageBoxCaption(int Kind);
// Icon flag of a kind of message (MB_ICONWARNING ...); 0 for kind 4 and above.
unsigned MessageBoxIcon(int Kind);

// Formats Text with Args (Delphi-style Format; a placeholder without its argument stays as written, "%%"
// gives "%"), then: while message boxes are switched off returns IDCANCEL at once, nothing logged or
// shown; otherwise logs "MessageBox: msg="<text>" type="<caption>"" and returns the hook's answer.
int ShowMessageBoxFmt(const QString &Text, std::initializer_list<FormatArg> Args, int Kind, unsigned Buttons);
// ShowMessageBoxFmt with no arguments.
int ShowMessageBox(const QString &Text, int Kind, unsigned Buttons);
// The box of an exception that reached the end of an event: Text as it is, kind error, button OK; logged
// and shown as ShowMessageBox does, but also while message boxes are switched off (a batch that went
// quiet so that no question stops it must still tell a failure).
void ShowExceptionMessage(const QString &Text);

// Switch message boxes off (every message then answers IDCANCEL) and on again; each logs the change.
void DisableMessageBoxes();
void EnableMessageBoxes();

// Message boxes switched on from its making to End (or its end), and off again then when they were off: a
// question about unsaved work, or a failure the user must hear of, is shown also in a batch that went
// quiet.
class TMessageBoxesOn
{
public:
    TMessageBoxesOn() : m_wasOn(MessageBoxesEnabled)
    {
        if (!m_wasOn)
            EnableMessageBoxes();
    }
    ~TMessageBoxesOn() { End(); }
    TMessageBoxesOn(const TMessageBoxesOn &) = delete;
    TMessageBoxesOn &operator=(const TMessageBoxesOn &) = delete;
    void End()
    {
        if (!m_wasOn && !m_ended)
            DisableMessageBoxes();
        m_ended = true;
    }

private:
    const bool m_wasOn;
    bool m_ended = false;
};
