#pragma once
// The program's windows made once per test program, the main window shown at a fixed size and its first-show
// work done, as at start. Tests that click or type into windows ask for it to be the active window too.

#include <QApplication>
#include <QTest>

#include "GlobalUnit.h"
#include "MainUnit.h"

inline void ShowProgramWindowsOnce(bool Activate = false)
{
    if (frmMain)
        return;
    CreateProgramWindows();
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();
    if (Activate) {
        frmMain->activateWindow();
        QApplication::setActiveWindow(frmMain);
        (void)QTest::qWaitForWindowActive(frmMain);
    }
}

// The program counts in frames at 25 frames per second, as most window tests start.
inline void StartInFramesAt25Fps()
{
    SetGlobalFPS(25.0L);
    if (ProgramTimeMode != 0)
        frmMain->ChangeMainMode(0);
}
