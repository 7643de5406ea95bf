#pragma once
// Controls whose leaving runs handling of their own (validation, taking over the typed text) before
// they report it with their exited() signal. The main window's commit of a pending edit
// (TfrmMain::KillFocus) runs that handling for the control that has the focus, so a value typed
// into it is taken over exactly as when the focus leaves it.
class TControlExit {
public:
    virtual ~TControlExit() = default;
    // The control's leave handling, then its exited() signal.
    virtual void DoExit() = 0;
};
