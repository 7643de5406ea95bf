// The settings window on the real windows and real configuration files: values loaded from a file reach
// their windows through their handlers (clamped or refused where they are wrong), values typed into the
// grid do the same, the default frame rate leaves a film's rate alone, the reset asks and then restores
// every default (the language file and the keyboard shortcuts included), and the keyboard actions are
// listed below "Controls" and exported as HTML.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "CWHTMLHelp.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "VokOSDMenu.h"
#include "MruUnit.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"
#include "VokTools.h"
#include "VokTBXPanel.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"

namespace {

class SettingsWindow : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce();
        // Until the program's own actions are declared, a few of the kind it has: two categories, an
        // action with both keys, one with one key and one without any.
        TVokKeyboardControl *keyboard = frmMain->Keyboard;
        if (keyboard->Actions()->Count() == 0) {
            for (const char *name : {"Player", "Editor"})
                keyboard->CategoryNames()->Add()->Name = QLatin1String(name);
            const auto add = [&](const char *Name, const char *Category, std::uint16_t Key, std::uint16_t AltKey) {
                TVokKbdItem *a = keyboard->Actions()->Add();
                a->Name = QLatin1String(Name);
                a->DisplayName = QLatin1String(Name);
                a->Category = QLatin1String(Category);
                a->KeyCode = Key;
                a->KeyModifiers = TKeyModifiers{TKeyModifier::kmCtrl};
                a->AltKeyCode = AltKey;
            };
            add("PlayPause", "Player", 0x20, 0x50);
            add("Stop", "Player", 0, 0);
            add("SaveSubtitles", "Editor", 0x53, 0);
            keyboard->Loaded();
            frmInput->Config->FillCfgTree();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(frmInput && frmEditor);
        // Every test starts from the defaults, with nothing to ask.
        ScriptedMessageBox yes({IDYES});
        frmInput->aResetConfigExecute();
        page("FrameRate.Current")->Config()->ReadOnly = false;
    }

    static TVokOSDMenuPage *page(const char *Path)
    {
        TVokOSDMenuPage *p = frmInput->Config->FindPage(QLatin1String(Path));
        EXPECT_NE(p, frmInput->Config->RootItem()) << Path;
        return p;
    }
    static TVokConfigObject &config(const char *Path) { return *page(Path)->Config(); }

    static PVirtualNode nodeOf(const char *Path)
    {
        TVirtualEditTreeExt *grid = frmInput->tree;
        grid->FullExpand();
        TVokOSDMenuPage *wanted = page(Path);
        for (PVirtualNode n = grid->GetFirst(); n.isValid(); n = grid->GetNext(n)) {
            PCfgNodeData d = frmInput->Config->GetNodeData(n);
            if (d && d->IsPage && d->Page == wanted)
                return n;
        }
        return PVirtualNode();
    }

    // Types Text into the value cell of the setting and commits it, as a user does.
    static void type(const char *Path, const QString &Text)
    {
        TVirtualEditTreeExt *grid = frmInput->tree;
        ASSERT_TRUE(grid->EditNode(nodeOf(Path), 1)) << Path;
        grid->CurrentEditLink()->SetEditText(Text);
        ASSERT_TRUE(grid->EndEditNode()) << Path;
    }

    QString configFile(const QByteArray &Text) { return write(QStringLiteral("Cuewright.ini"), Text); }
};

TEST_F(SettingsWindow, TheSettingsTabShowsTheNineBranchesInOrder)
{
    frmInput->FormCreate(); // the grid as at start: the first branch open, the rest closed
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetSettingsX);
    QApplication::processEvents();
    TVirtualEditTreeExt *grid = frmInput->tree;
    const QStringList names = {QStringLiteral("Language"), QStringLiteral("Frame rate (FPS)"), QStringLiteral("General"),
                               QStringLiteral("Player"),   QStringLiteral("Picture"),          QStringLiteral("Translator"),
                               QStringLiteral("Editor"),   QStringLiteral("Subtitles format options"),
                               QStringLiteral("Controls")};
    ASSERT_EQ(grid->RootNodeCount(), names.size());
    for (int k = 0; k < names.size(); ++k) {
        EXPECT_EQ(grid->Text(grid->RootNode(k), 0), names[k]);
        EXPECT_EQ(grid->isExpanded(grid->RootNode(k)), k == 0) << names[k].toStdString();
    }
    frmMain->grab().save(QStringLiteral(CW_PROGRAM_DIR "/tests/settings-tab.png"));
    EXPECT_EQ(grid->Text(nodeOf("Language.Info.Language"), 1), S_EnglishDefault);
    EXPECT_EQ(grid->Text(nodeOf("General.WinLirc.WLPort"), 1), QStringLiteral("8765"));
    frmMain->mainPageControl->setCurrentIndex(0);
}

TEST_F(SettingsWindow, ValuesOfAConfigurationFileReachTheirWindowsClampedOrRefused)
{
    const QString file = configFile("[CW_Config.General]\r\nMRUCount=99\r\nSaveOCR=0\r\n"
                                    "[CW_Config.General.WinLirc]\r\nWLPort=lots\r\n"
                                    "[CW_Config.Editor]\r\nGridLineSize=30\r\nSubsOverlapDelta=3\r\n"
                                    "[CW_Config.FrameRate]\r\nDefault=23.976\r\nCurrent=12\r\n"
                                    "[CW_Config.Picture.FullScreen.Overscan]\r\nX=500\r\nY=-7\r\n"
                                    "[CW_Config.SubtitlesFormat]\r\nDefaultFormat=9\r\n"
                                    "[CW_Config.General.TimeDisplay]\r\n"
                                    "[CW_Config.General.AutoOpenFiles]\r\nAOSub=srt,sub\r\n");
    frmInput->LoadConfiguration(file);

    // Out of range: clamped to the item's limits before the handler runs.
    EXPECT_EQ(config("General.MRUCount").IntValue, 20);
    EXPECT_EQ(frmInput->MRUCount, 20);
    EXPECT_EQ(frmMain->mruSub1->MaxFiles(), 20u);
    EXPECT_EQ(config("Picture.FullScreen.Overscan.X").IntValue, 200);
    EXPECT_EQ(config("SubtitlesFormat.DefaultFormat").IntValue, 4);
    // Not a number: the default stays.
    EXPECT_EQ(config("General.WinLirc.WLPort").IntValue, 8765);
    // A missing key of the time display gives the lowest mode, 1.
    EXPECT_EQ(config("General.TimeDisplay.DefaultMode").IntValue, 1);
    EXPECT_EQ(frmMain->TimeDisplayMode, 0);
    // The rest reach their targets.
    EXPECT_FALSE(frmInput->SaveOCR);
    EXPECT_EQ(frmEditor->SubtitleTree->DefaultNodeHeight(), 30);
    EXPECT_EQ(SubtitleExtensions, QStringLiteral("srt,sub"));
    // The current frame rate is never stored: the loaded default becomes the current rate.
    EXPECT_DOUBLE_EQ(GlobalFPS, 23.976);
    EXPECT_DOUBLE_EQ(double(config("FrameRate.Current").FloatValue), 23.976);

    // Saved again: the clamped value, not the one the file had; nothing of the current rate.
    const QString saved = path(QStringLiteral("saved.ini"));
    ASSERT_TRUE(frmInput->SaveConfiguration(saved));
    TMemIniFile ini(saved);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CW_Config.General"), QStringLiteral("MRUCount"), QString()), QStringLiteral("20"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("CW_Config.FrameRate"), QStringLiteral("Current")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("CW_Config.FrameRate"), QStringLiteral("Default")));
}

TEST_F(SettingsWindow, TypedValuesTakeEffectClampedOrRefused)
{
    frmInput->tree->show();
    struct Case {
        const char *path;
        QString typed;
        QString shown; // what the grid then shows
    };
    const QString mark = RegionalDecimalSeparator();
    const Case cases[] = {
        {"Editor.GridLineSize", QStringLiteral("30"), QStringLiteral("30")},
        {"General.MRUCount", QStringLiteral("0"), QStringLiteral("1")},
        {"General.MRUCount", QStringLiteral("3"), QStringLiteral("3")},
        {"Editor.GridLineSize", QStringLiteral("five"), QStringLiteral("18")},
        {"Editor.GridLineSize", QStringLiteral("5000"), QStringLiteral("1024")},
        {"FrameRate.Default", QStringLiteral("-3"), QStringLiteral("0") + mark + QStringLiteral("001")},
        {"FrameRate.Default", QStringLiteral("fast"), QStringLiteral("25") + mark + QStringLiteral("000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        type(c.path, c.typed);
        EXPECT_EQ(frmInput->tree->Text(nodeOf(c.path), 1), c.shown) << c.typed.toStdString();
    }
    type("Translator.FirstSubPos", S_POSITION_Bottom);
    EXPECT_FALSE(frmTranslator->FirstSubOnTop);
    type("Translator.FirstSubPos", S_POSITION_Top);
    EXPECT_TRUE(frmTranslator->FirstSubOnTop);
    EXPECT_EQ(frmInput->MRUCount, 3);
    EXPECT_EQ(frmMain->mruAvi->MaxFiles(), 3u);
    EXPECT_EQ(frmEditor->SubtitleTree->DefaultNodeHeight(), 1024);
    EXPECT_DOUBLE_EQ(GlobalFPS, 25.0);

    // Every entry the frame-rate list offers reads back as the rate it shows.
    QStringList offered;
    frmInput->CfgFPSOnInitPickList(&config("FrameRate.Default"), offered);
    ASSERT_EQ(offered.size(), 7);
    type("FrameRate.Default", offered[2]);
    EXPECT_DOUBLE_EQ(GlobalFPS, 23.976);

    // A help file that is not there is not taken.
    const QString help = ApplicationHelpFile;
    type("General.HelpFile", path(QStringLiteral("missing.html")));
    EXPECT_EQ(ApplicationHelpFile, help);
    const QString there = write(QStringLiteral("help.html"), "<html></html>");
    type("General.HelpFile", there);
    EXPECT_EQ(ApplicationHelpFile, there);
}

TEST_F(SettingsWindow, TheGridLineSizeMakesTheEditorAndTranslatorRowsTaller)
{
    MainSubtitles->Clear();
    MainSubtitles->SetTimeMode(0);
    for (int k = 0; k < 5; ++k) {
        TSubtitle *s = MainSubtitles->Add();
        s->SetFrame(stStart, k * 100);
        s->SetFrame(stEnd, k * 100 + 80);
        s->SetLineValue(0, 0, QStringLiteral("line %1").arg(k));
    }
    MainSubtitles->SetModified(false);
    RefreshSubtitleViews();
    frmMain->mainPageControl->setCurrentIndex(0);
    QApplication::processEvents();
    TVirtualEditTree *grid = frmEditor->SubtitleTree;
    ASSERT_GT(grid->RootNodeCount(), 1);
    const int before = grid->visualRect(grid->RootNode(1)).height();
    type("Editor.GridLineSize", QString::number(before + 12));
    QApplication::processEvents();
    EXPECT_EQ(grid->visualRect(grid->RootNode(1)).height(), before + 12);
    // Both translator grids as well.
    for (const char *name : {"trTreeTop", "trTreeBottom"}) {
        auto *pane = frmTranslator->findChild<TVirtualEditTree *>(QLatin1String(name));
        ASSERT_NE(pane, nullptr) << name;
        EXPECT_EQ(pane->DefaultNodeHeight(), before + 12) << name;
    }
    MainSubtitles->Clear();
    RefreshSubtitleViews();
}

// The eight list fonts are the editor grid's font (Arial, 8 points, not the application's font) with
// the styles and colours of their kind, and so are the defaults a reset gives.
TEST_F(SettingsWindow, TheListFontsAreMadeFromTheEditorGridsFont)
{
    const QFont grid = frmEditor->SubtitleTree->font();
    ASSERT_NE(grid, QApplication::font()); // else this test could not tell them apart
    const TFont &regular = frmInput->GridFonts[0];
    EXPECT_EQ(regular.Font.family(), grid.family());
    EXPECT_EQ(regular.Font.pointSize(), grid.pointSize());
    TFont expected{grid, clWindowText, 1};
    EXPECT_EQ(config("Editor.GridFonts.Regular").StrDefault, FontToText(&expected));
    expected.Color = TColor(255);
    SetFontStyles(expected.Font, fsBold);
    expected.Font.setItalic(true);
    EXPECT_EQ(config("Editor.GridFonts.OverlapMarkedOversize").StrDefault, FontToText(&expected));
}

TEST_F(SettingsWindow, TheDefaultFrameRateLeavesAFilmsRateAlone)
{
    type("FrameRate.Default", QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(GlobalFPS, 30.0);
    EXPECT_DOUBLE_EQ(double(config("FrameRate.Current").FloatValue), 30.0);

    // A film fixes the current rate and makes it read-only.
    TVokConfigObject &current = config("FrameRate.Current");
    current.ReadOnly = true;
    current.FloatValue = 24;
    frmInput->CfgFPSOnChangeValue(&current);
    type("FrameRate.Default", QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(double(config("FrameRate.Default").FloatValue), 12.0);
    EXPECT_DOUBLE_EQ(double(current.FloatValue), 24.0);
    EXPECT_DOUBLE_EQ(GlobalFPS, 24.0);
    current.ReadOnly = false;
}

TEST_F(SettingsWindow, TheSpellingLibraryIsLoadedAgainOnlyFromANewPath)
{
    // The first show's work ran directly; the show's own timer must not run it (and the configuration
    // load) a second time behind the user's back.
    frmEditor->SpellLibLoaded = true;
    frmInput->MRUCount = 3;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frmInput->MRUCount, 3);
    EXPECT_TRUE(frmEditor->SpellLibLoaded);

    // A reset or load that leaves the path alone keeps the loaded library.
    ASSERT_EQ(frmEditor->ASpellDLL, config("Editor.ASpellDLL").StrValue);
    frmInput->FireSetting(QStringLiteral("Editor.ASpellDLL"));
    EXPECT_TRUE(frmEditor->SpellLibLoaded);
    {
        ScriptedMessageBox yes({IDYES});
        frmInput->aResetConfigExecute();
    }
    EXPECT_TRUE(frmEditor->SpellLibLoaded);

    // A new path: the next visit of the spelling tab loads from it (a library that is not there leaves
    // the group disabled).
    const QString missing = dir.filePath(QStringLiteral("no-libaspell.so"));
    type("Editor.ASpellDLL", missing);
    EXPECT_FALSE(frmEditor->SpellLibLoaded);
    EXPECT_EQ(frmEditor->ASpellDLL, missing);
    frmEditor->PageControlFunctions->setCurrentWidget(
        frmEditor->PageControlFunctions->findChild<QWidget *>(QStringLiteral("tabsheetTextCorrections")));
    frmEditor->PageControlFunctionsActiveTabChange();
    EXPECT_FALSE(frmEditor->SpellLibLoaded);
    EXPECT_FALSE(frmEditor->grpSpellCheck->isEnabled());
}

TEST_F(SettingsWindow, ResetAsksThenRestoresEveryDefaultButTheLanguageFile)
{
    TVokKbdItem *action = frmMain->Keyboard->Actions()->Items(0);
    ASSERT_NE(action, nullptr);
    const std::uint16_t key = action->KeyCode;
    const QString languageFile = config("Language.LangFile").StrValue;

    type("General.MRUCount", QStringLiteral("4"));
    type("Editor.GridLineSize", QStringLiteral("40"));
    type("FrameRate.Default", QStringLiteral("29.97"));
    action->KeyCode = std::uint16_t(key + 1);

    {
        ScriptedMessageBox no({IDNO});
        frmInput->aResetConfigExecute();
        ASSERT_EQ(no.calls.size(), 1);
        EXPECT_EQ(no.calls[0].Text, S_MSG_ResetDefaultSettings);
    }
    EXPECT_EQ(frmInput->MRUCount, 4);
    EXPECT_EQ(action->KeyCode, key + 1);

    {
        ScriptedMessageBox yes({IDYES});
        frmInput->aResetConfigExecute();
        EXPECT_EQ(yes.calls.size(), 1);
    }
    // The handlers ran: the windows have the defaults, not only the tree.
    EXPECT_EQ(frmInput->MRUCount, 10);
    EXPECT_EQ(frmMain->mruSub1->MaxFiles(), 10u);
    EXPECT_EQ(frmEditor->SubtitleTree->DefaultNodeHeight(), 18);
    EXPECT_DOUBLE_EQ(GlobalFPS, 25.0);
    EXPECT_EQ(action->KeyCode, key);
    EXPECT_EQ(config("Language.LangFile").StrValue, languageFile);
    EXPECT_FALSE(config("Language.Info.Language").StrValue.isEmpty());

    // The keyboard shortcuts alone, after their own question.
    action->KeyCode = std::uint16_t(key + 1);
    {
        ScriptedMessageBox yes({IDYES});
        frmInput->aResetControlsExecute();
        ASSERT_EQ(yes.calls.size(), 1);
        EXPECT_EQ(yes.calls[0].Text, S_MSG_ResetDefaultControls);
    }
    EXPECT_EQ(action->KeyCode, key);
}

TEST_F(SettingsWindow, KeyboardActionsBelowControlsAndTheirExport)
{
    TVirtualEditTreeExt *grid = frmInput->tree;
    const PVirtualNode controls = nodeOf("Controls");
    ASSERT_TRUE(controls.isValid());
    TVokKeyboardControl *keyboard = frmMain->Keyboard;
    ASSERT_EQ(grid->ChildCount(controls), keyboard->CategoryNames()->Count());

    // Every action once, below its category, with both pairs of brackets even without keys.
    int actions = 0;
    for (int k = 0; k < grid->ChildCount(controls); ++k) {
        const PVirtualNode category = grid->model()->index(k, 0, controls);
        EXPECT_TRUE(grid->Text(category, 1).isEmpty());
        for (int a = 0; a < grid->ChildCount(category); ++a) {
            const PVirtualNode row = grid->model()->index(a, 0, category);
            const QString keys = grid->Text(row, 1);
            EXPECT_TRUE(keys.startsWith(QLatin1String("[ ")) && keys.contains(QLatin1String(" ] / [ "))
                        && keys.endsWith(QLatin1String(" ]")))
                << keys.toStdString();
            ++actions;
        }
    }
    EXPECT_EQ(actions, keyboard->Actions()->Count());

    // Exported as HTML where the user says.
    const QString target = path(QStringLiteral("keys.htm"));
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, target)});
        frmInput->aExportControlsExecute();
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.startsWith(QLatin1String("<html>")));
    EXPECT_TRUE(html.contains(keyboard->Actions()->Items(0)->DisplayName.toHtmlEscaped()));

    // A cancelled export writes nothing.
    const QString other = path(QStringLiteral("other.htm"));
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::reject()});
        frmInput->aExportControlsExecute();
    }
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(SettingsWindow, TheLanguageFileSwitchesTheLanguage)
{
    // The language files of the program as built (the tests run beside it).
    const QString programFolder = ProgramFolder;
    ProgramFolder = QStringLiteral(CW_PROGRAM_DIR "/");
    frmInput->FormCreate();
    ProgramFolder = programFolder;
    const QString czech = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");
    EXPECT_EQ(config("Language.LangFile").PickList, (QStringList{QStringLiteral("Czech.lng"), QStringLiteral("English.lng")}));
    ASSERT_TRUE(QFileInfo(czech).isFile()) << czech.toStdString();
    type("Language.LangFile", QStringLiteral("Czech.lng"));
    EXPECT_EQ(config("Language.LangFile").StrValue, czech);
    EXPECT_EQ(config("Language.Info.Language").StrValue, QStringLiteral("Čeština"));
    // The reset keeps the language.
    {
        ScriptedMessageBox yes({IDYES});
        frmInput->aResetConfigExecute();
    }
    EXPECT_EQ(config("Language.LangFile").StrValue, czech);
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), czech);

    // A language file that is gone: the built-in language.
    const QString stored = configFile("[CW_Config.Language]\r\nLangFile=" + path(QStringLiteral("gone.lng")).toUtf8() + "\r\n");
    frmInput->LoadConfiguration(stored);
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), S_InternalLanguage);
    EXPECT_EQ(config("Language.Info.Language").StrValue, S_EnglishDefault);
    frmInput->FormCreate();
}

} // namespace

TEST_F(SettingsWindow, ThePlayersSettingsReachThePlayer)
{
    // The defaults, as a fresh start sets them.
    EXPECT_EQ(frmPlayer->FFirstSubPos, 1);
    EXPECT_EQ(frmPlayer->FAfterSeekMode, 2);
    EXPECT_EQ(frmPlayer->FSyncCountNext, 2);
    EXPECT_TRUE(frmPlayer->Enqueue());

    const QString file = configFile("[CW_Config.Player]\r\nSeekBar=1\r\nNextSub=2\r\n"
                                    "[CW_Config.Player.Subtitles]\r\nFirstSubPos=0\r\nShowBothSubs=1\r\nEnforceVobSub=0\r\n"
                                    "[CW_Config.Player.Subtitles.AutoPutVobSubSource]\r\nfmtASS=0\r\nfmtOther=0\r\n"
                                    "[CW_Config.Player.Subtitles.Synchronization]\r\nStylePrev=Dim\r\nCntPrev=3\r\n"
                                    "[CW_Config.Player.DefaultAudio]\r\nStream=2\r\nAutoSwitch=0\r\n"
                                    "[CW_Config.Player.DefaultModes]\r\nEnqueue=0\r\nIgnoreLoops=1\r\nRepeatMode=2\r\nShowSubs=0\r\n"
                                    "[CW_Config.Player.DVD.QuickDiscChange]\r\nDrive1=/media/cdrom\r\n"
                                    "[CW_Config.Player.DVD.QuickLanguage]\r\nAudio=CZE Czech\r\nSubPictures=nothing of the list\r\n");
    frmInput->LoadConfiguration(file);
    TfrmPlayer &p = *frmPlayer;
    EXPECT_EQ(p.FAfterSeekMode, 1);
    EXPECT_DOUBLE_EQ(double(p.FNextSubDelay), 2.0);
    EXPECT_EQ(p.FFirstSubPos, 0);
    EXPECT_TRUE(p.FShowBothSubs);
    EXPECT_FALSE(p.FEnforceVobSub);
    EXPECT_EQ(p.FAutoVobSubFormats, (std::array<bool, 5>{true, true, true, false, false}));
    EXPECT_EQ(p.FSyncStylePrev, QStringLiteral("Dim"));
    EXPECT_EQ(p.FSyncCountPrev, 3);
    EXPECT_EQ(p.FDefaultAudioStream, 2);
    EXPECT_FALSE(p.FDefaultAudioAutoSwitch);
    EXPECT_FALSE(p.Enqueue());
    EXPECT_TRUE(p.FIgnoreLoops);
    EXPECT_EQ(p.FRepeatMode, 2);
    EXPECT_FALSE(p.FShowSubs);
    EXPECT_EQ(p.FQuickDiscDrive1, QStringLiteral("/media/cdrom"));
    EXPECT_EQ(p.FQuickAudioLCID, 0x0405);
    EXPECT_EQ(p.FQuickSubLCID, 0);  // a text the language list does not hold
    // The default modes are set without a word on the display.
    EXPECT_FALSE(p.OSD->MessageVisible()) << p.OSD->MessageText().toStdString();
}

TEST_F(SettingsWindow, ThePictureSettingsChooseTheFullScreensMonitorAndMargins)
{
    TfrmPlayer &p = *frmPlayer;
    // The defaults: the first monitor, 20 pixels each way.
    EXPECT_EQ(p.FMonitor, 0);
    EXPECT_EQ(p.FOverscanX, 20);
    EXPECT_EQ(p.FOverscanY, 20);

    frmInput->LoadConfiguration(configFile("[CW_Config.Picture.FullScreen]\r\nPreferedMonitor=0\r\n"
                                           "[CW_Config.Picture.FullScreen.Overscan]\r\nX=33\r\nY=250\r\n"));
    EXPECT_EQ(p.FOverscanX, 33);
    EXPECT_EQ(p.FOverscanY, 200); // held to the setting's range
    // The monitor menu has one item per monitor, the chosen one checked.
    const QList<QAction *> monitors = p.tlbMonitor->actions();
    ASSERT_EQ(monitors.size(), QGuiApplication::screens().size());
    EXPECT_TRUE(monitors.first()->isChecked());
    // Full screen takes the margins.
    p.aToggleFullScreen->trigger();
    EXPECT_TRUE(p.VideoFullScreen());
    EXPECT_EQ(p.OSD->OverscanX, 33);
    EXPECT_EQ(p.OSD->OverscanY, 200);
    p.aToggleFullScreen->trigger();
    EXPECT_FALSE(p.VideoFullScreen());

    // A monitor that is not there: no item is checked, and full screen opens on the player's own screen.
    config("Picture.FullScreen.PreferedMonitor").IntValue = 7;
    frmInput->FireSetting(QStringLiteral("Picture.FullScreen.PreferedMonitor"));
    EXPECT_EQ(p.FMonitor, 7);
    for (QAction *monitor : p.tlbMonitor->actions())
        EXPECT_FALSE(monitor->isChecked());
    p.aToggleFullScreen->trigger();
    EXPECT_TRUE(p.VideoFullScreen());
    p.aToggleFullScreen->trigger();

    // The reset gives the defaults back.
    ScriptedMessageBox yes({IDYES});
    frmInput->aResetConfigExecute();
    EXPECT_EQ(p.FMonitor, 0);
    EXPECT_EQ(p.FOverscanX, 20);
    EXPECT_EQ(p.FOverscanY, 20);
}

namespace {

// The settings grid's header is painted by the editor grid's header painters: the look's own header under
// "Default", under another look each section flat in the button colour with a line at its right edge and
// below it, raised where the mouse is.
TEST_F(SettingsWindow, TheHeaderLooksLikeTheEditorGrids)
{
    QTabWidget *tabs = frmMain->mainPageControl;
    const int previous = tabs->currentIndex();
    for (int t = 0; t < tabs->count(); ++t)
        if (tabs->widget(t)->isAncestorOf(frmInput))
            tabs->setCurrentIndex(t);
    QApplication::processEvents();
    QHeaderView *settings = frmInput->tree->header();
    QHeaderView *editor = frmEditor->SubtitleTree->header();
    ASSERT_TRUE(settings->isVisible());

    const QString theme = TVokTBXPanel::CurrentTheme;
    ApplyTheme(QStringLiteral("Fusion"));
    ASSERT_EQ(TVokTBXPanel::CurrentTheme, QStringLiteral("Fusion"));
    for (QHeaderView *header : {settings, editor}) {
        const QImage image = header->grab().toImage();
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const QRgb button = header->palette().color(QPalette::Button).rgb();
        const QRgb line = header->palette().color(QPalette::Mid).rgb();
        EXPECT_EQ(image.pixel(2, 2), button) << header->parent()->objectName().toStdString();
        EXPECT_EQ(image.pixel(edge, header->height() / 2), line) << header->parent()->objectName().toStdString();
        EXPECT_EQ(image.pixel(edge / 2, header->height() - 1), line) << header->parent()->objectName().toStdString();
    }
    // The mouse over the first section of the settings grid.
    const QImage plain = settings->grab().toImage();
    auto hover = [settings](QPoint At) {
        QHoverEvent move(QEvent::HoverMove, At, settings->mapToGlobal(At), QPoint(-1, -1));
        QApplication::sendEvent(settings, &move);
    };
    hover(QPoint(settings->sectionSize(0) / 2, settings->height() / 2));
    const QImage hot = settings->grab().toImage();
    EXPECT_NE(hot.copy(0, 0, settings->sectionSize(0), settings->height()),
              plain.copy(0, 0, settings->sectionSize(0), settings->height()));
    EXPECT_EQ(hot.copy(settings->sectionSize(0) + 1, 0, settings->sectionSize(1) - 2, settings->height()),
              plain.copy(settings->sectionSize(0) + 1, 0, settings->sectionSize(1) - 2, settings->height()));
    hover(QPoint(-1, -1));

    ApplyTheme(theme);
    tabs->setCurrentIndex(previous);
}

} // namespace
