#pragma once
// The program with its default configuration (a program folder of its own without a configuration file),
// started with Arguments on its command line as a user starts it: a fresh set of windows, the main window
// shown at its default size and its first-show work done. Sound goes to a fake sink. On leaving, the film
// is unloaded, the two lists are emptied and the windows destroyed.

#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "PlayerControlUnit.h"
#include "ProgramGlobals.h"
#include "ProgramWindows.h"
#include "SubtitlesUnit.h"

class StartedProgram
{
public:
    explicit StartedProgram(const QStringList &Arguments, bool OnThePlayerTab = false)
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        CreateFreshProgramWindows();
        ProgramFolder = WidePathAddSeparator(m_program.path());
        ConfigFileName = QStringLiteral("./Cuewright.ini");
        frmMain->CommandLineParams = Arguments;
        frmMain->resize(1000, 700);
        frmMain->show();
        frmMain->OnFirstExecute();
        if (OnThePlayerTab)
            frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    }
    ~StartedProgram()
    {
        UnloadFilm();
        for (TSubtitles *list : {MainSubtitles, SecondSubtitles}) {
            list->Clear();
            list->FileName.clear();
            list->SetModified(false);
        }
        DestroyProgramWindows();
    }
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

private:
    QTemporaryDir m_program;
};
