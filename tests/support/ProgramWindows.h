#pragma once
// The program's windows made once per test program, the main window shown at a fixed size and its first-show
// work done, as at start. Tests that click or type into windows ask for it to be the active window too.
// Tests that need windows of their own make a fresh set (CreateFreshProgramWindows) and destroy it after.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"

// A fresh set of the program's windows, made as the program makes them (not shown): the set that earlier
// tests of this test program left goes first, as the program makes one set only.
inline void CreateFreshProgramWindows()
{
    if (frmMain)
        DestroyProgramWindows();
    CreateProgramWindows();
}

inline void ShowProgramWindowsOnce(bool Activate = false)
{
    if (!frmMain) {
        CreateProgramWindows();
        frmMain->resize(1000, 700);
        frmMain->show();
        frmMain->OnFirstExecute();
    }
    // A window that earlier tests of the test program left (a dialog) may have the keyboard.
    if (Activate && !frmMain->isActiveWindow()) {
        frmMain->activateWindow();
        QApplication::setActiveWindow(frmMain);
        EXPECT_TRUE(QTest::qWaitForWindowActive(frmMain, HangDeadlineMs)) << "the main window did not become active";
    }
}

// The program counts in frames at 25 frames per second, as most window tests start.
inline void StartInFramesAt25Fps()
{
    SetGlobalFPS(25.0L);
    if (ProgramTimeMode != 0)
        frmMain->ChangeMainMode(0);
}

// The program started from Program as its program folder, with the configuration file beside it, as a
// user starts it: a fresh set of windows, the main window shown at its first size, the first show's work.
inline void StartProgramIn(const QTemporaryDir &Program)
{
    CreateFreshProgramWindows();
    ProgramFolder = WidePathAddSeparator(Program.path());
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();
}

// The language menu and the settings' language list hold the language files of the program as built (the
// tests run beside it, not in its folder).
inline void ListTheProgramsLanguageFiles()
{
    const QString programFolder = ProgramFolder;
    ProgramFolder = QStringLiteral(CW_PROGRAM_DIR "/");
    frmInput->FormCreate();
    ProgramFolder = programFolder;
}

// Chooses a language from the main window's language menu as a user does ("Czech.lng", "English.lng"),
// among the program's language files. False when the menu has no such item.
inline bool ChooseLanguageFromMenu(const char *File)
{
    ListTheProgramsLanguageFiles();
    for (QAction *item : frmMain->miLanguage->actions()) {
        if (item->text() == QLatin1String(File)) {
            item->trigger();
            return true;
        }
    }
    return false;
}
