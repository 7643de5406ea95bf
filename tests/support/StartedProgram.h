#pragma once
// The program with its default configuration (a program folder of its own without a configuration file,
// or with the one given: what a user's choices, such as a language, have left there), started with
// Arguments on its command line as a user starts it: a fresh set of windows, the main window shown at its
// default size and its first-show work done. Sound goes to a fake sink. On leaving, the film is unloaded,
// the two lists are emptied and the windows destroyed.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    explicit StartedProgram(const QStringList &Arguments, bool OnThePlayerTab = false, const QByteArray &Configuration = {})
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        CreateFreshProgramWindows();
        ProgramFolder = WidePathAddSeparator(m_program.path());
        ConfigFileName = QStringLiteral("./Cuewright.ini");
        if (!Configuration.isEmpty()) {
            QFile file(m_program.filePath(ConfigFileName));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(Configuration) == Configuration.size());
        }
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
