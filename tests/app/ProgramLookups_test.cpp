// Every lookup by name the program makes finds its target: all windows made as the program makes them
// (their help contexts and the help key set up with them), F1 asked in each of them, first shown with a configuration file of nothing but defaults (every setting's change handler runs),
// a language file applied and the built-in one again, a settings reset (every change handler once more),
// both time modes, the layout and the workspace written and read back by their control names, and the
// pop-up menus that gather other windows' items opened.
#include <QDir>
#include <QUrl>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CWHTMLHelp.h"
#include "EditorFormUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LookupMisses.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "ScriptedMessageBox.h"
#include "TranslatorFormUnit.h"
#include "VokCommonDialogs.h"

namespace {

const QString czechFile = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");

// Opens a menu as far as its owners' handlers go: what it gathers when it is about to show.
void aboutToShow(QMenu *Menu)
{
    ASSERT_NE(Menu, nullptr);
    emit Menu->aboutToShow();
}

} // namespace

TEST(ProgramLookups, NoLookupByNameOfTheProgramsWindowsFindsNothing)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    TLookupMissRecorder misses;
    ScriptedMessageBox box({IDYES});
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString previousFolder = ProgramFolder;
    const QString previousConfig = ConfigFileName;
    const QString previousCurrent = QDir::currentPath();

    CreateFreshProgramWindows();
    ProgramFolder = WidePathAddSeparator(program.path());
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();

    frmMain->Translate(czechFile);
    frmMain->Translate(QString());
    frmInput->aResetConfig->trigger();
    frmMain->ChangeMainMode(1);
    frmMain->ChangeMainMode(0);

    TMemIniFile layout(program.filePath(QStringLiteral("layout.ini")));
    frmInput->SaveUILayoutToIni(&layout);
    frmInput->LoadUILayoutFromIni(&layout);
    TMemIniFile workspace(program.filePath(QStringLiteral("workspace.wsp")));
    frmInput->WriteWorkspaceValues(&workspace);
    frmInput->ReadWorkspaceValues(&workspace, frmInput->WorkspaceItems);

    // The help of every window (the viewer only notes the pages).
    QList<QUrl> pages;
    const QString previousHelp = ApplicationHelpFile;
    ApplicationHelpFile = QStringLiteral(CW_SOURCE_DIR "/docs/CW_Help.html");
    TCWHelpViewer::Instance()->Opener = [&pages](const QUrl &Url) {
        pages.append(Url);
        return true;
    };
    for (QWidget *window : std::initializer_list<QWidget *>{frmMain, frmEditor, frmPlayer, frmInput, frmTranslator,
                                                            frmPlayList})
        ShowHelpFor(window);
    TCWHelpViewer::Instance()->Opener = nullptr;
    ApplicationHelpFile = previousHelp;
    EXPECT_EQ(pages.size(), 6);

    aboutToShow(frmMain->miSelectTheme);
    aboutToShow(frmMain->menuSelectLanguage);
    aboutToShow(frmMain->miMainTBControls);
    aboutToShow(frmEditor->miTheme);
    aboutToShow(frmTranslator->miTheme);
    aboutToShow(frmPlayer->miTheme);
    aboutToShow(frmPlayer->miToolBars);
    frmMain->SaveSubDialogShow(frmMain->OpenSubDialog);

    EXPECT_EQ(box.calls.size(), 1) << box.Texts().join(QLatin1Char('\n')).toStdString(); // the reset's question
    EXPECT_TRUE(misses.Misses.isEmpty()) << qPrintable(misses.Texts());
    DestroyProgramWindows();
    ProgramFolder = previousFolder;
    ConfigFileName = previousConfig;
    QDir::setCurrent(previousCurrent);
}

TEST(ProgramLookups, TheProgramMakesOneSetOfWindowsAtATime)
{
    CreateFreshProgramWindows();
    TfrmMain *first = frmMain;
    EXPECT_THROW(CreateProgramWindows(), std::logic_error);
    EXPECT_EQ(frmMain, first);
    DestroyProgramWindows();
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(frmEditor, nullptr);
    EXPECT_EQ(frmPlayList, nullptr);
}
