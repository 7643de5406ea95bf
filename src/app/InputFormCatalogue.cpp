/*
 * Holds the settings as one static table, each row addressed by a dotted path, and turns that
 * table into a tree of menu pages. BuildSettingsTree walks the rows once from top to bottom, hangs
 * each page below the page of its path prefix, copies type, limits and flags into the page's
 * config object and lets setDefault parse the default text. Change handlers and pick list handlers
 * are mere enum values here; connecting them is left to the caller's Bind callback. Two name
 * arrays, kept in step with those enums by position, translate the values into text.
 */
#include "InputFormCatalogue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include "DelphiFormat.h"
#include "VokOSDMenuPages.h"

namespace {

using H = TSettingHandler;
using P = TSettingPickHandler;

// Stands for "no limit of its own". The rows are filled by position, so a row that only wants to
// set a pick type or a flag must still write both limits before it. It can also leave one side
// open: the WinLIRC port uses anyMin with 65535 and so narrows only the top.
constexpr double anyMin = SettingFullMin;
constexpr double anyMax = SettingFullMax;

// Makes a row for an inner node of the tree, which groups settings but holds no value. Only path,
// name and image matter: BuildSettingsTree stops at the Branch flag before it reads the type,
// default, limits or handlers, so those are fillers. The image number is passed on unchanged, -1
// included. "Controls" is deliberately a leaf row of type ctUserInit and not made here, although
// pages are added below it.
constexpr TSettingDef branch(const char *Path, const char *Name, int Image = -1)
{
    // The values follow the field order of TSettingDef, as in the rows written out by hand. The
    // second one is the Branch flag, true here and false in each leaf, so a field inserted into
    // the struct shifts this line and the table rows alike.
    return {Path, true, ctBool, nullptr, 0, H::None, P::None, Name, anyMin, anyMax, cpNone, nullptr, 0, Image};
}

// The leaves of the time mode templates share their look: a main and a secondary template per mode.
#define CW_TIME_TEMPLATES(Mode, Caption, Index, Main, Secondary)                                                      \
    branch("Player.TimeDisplay.TMTemplates." Mode, Caption),                                                         \
        {"Player.TimeDisplay.TMTemplates." Mode ".Main", false, ctStr, Main, 6000 + 10 * (Index),                   \
         H::CfgODSTimeModeChange, P::None, "Main time template"},                                                    \
        {"Player.TimeDisplay.TMTemplates." Mode ".Secondary", false, ctStr, Secondary, 6001 + 10 * (Index),         \
         H::CfgODSTimeModeChange, P::None, "Secondary time template"}

// clang-format off
const TSettingDef catalogue[] = {
    // ---- Language -------------------------------------------------------------------------------------
    branch("Language", "Language", 59),
    {"Language.LangFile", false, ctStrFilePick, "", 0, H::CfgChangeLanguage, P::None, "File", anyMin, anyMax, cpDropDownList, nullptr, sfNoReset},
    branch("Language.Info", "Information"),
    {"Language.Info.Language", false, ctStrReadOnly, "", 0, H::None, P::None, "Language", anyMin, anyMax, cpNone, nullptr, 0, 64},
    {"Language.Info.Author", false, ctStrReadOnly, "", 0, H::None, P::None, "Author", anyMin, anyMax, cpNone, nullptr, 0, 64},
    {"Language.Info.AuthorUrl", false, ctStrReadOnly, "", 0, H::None, P::None, "Author URL / E-mail", anyMin, anyMax, cpNone, nullptr, 0, 64},
    {"Language.Info.Version", false, ctStrReadOnly, "", 0, H::None, P::None, "Language version", anyMin, anyMax, cpNone, nullptr, 0, 64},

    // ---- FrameRate ------------------------------------------------------------------------------------
    branch("FrameRate", "Frame rate (FPS)", 19),
    {"FrameRate.Current", false, ctFloat, "25", 1, H::CfgFPSOnChangeValue, P::CfgFPSOnInitPickList, "Current frame rate", 0.001, 200, cpDropDown, nullptr, sfNoSave},
    {"FrameRate.Default", false, ctFloat, "25", 2, H::CfgFPSOnChangeValue, P::CfgFPSOnInitPickList, "Default frame rate", 0.001, 200, cpDropDown},

    // ---- General --------------------------------------------------------------------------------------
    branch("General", "General"),
    branch("General.UserInterface", "User Interface"),
    branch("General.UserInterface.Toolbars", "Toolbars"),
    {"General.UserInterface.Toolbars.RetainPosition", false, ctIntPick, "2", 1, H::UserIntfOnChangeValue, P::LayoutsOnInitPickList, "Save position on exit", anyMin, anyMax, cpDropDownList},
    {"General.UserInterface.Toolbars.LayoutFile", false, ctStrFile, "", 4, H::UserIntfOnChangeValue, P::None, "Layout file"},
    branch("General.UserInterface.Themes", "Themes"),
    {"General.UserInterface.Themes.ThemesRetain", false, ctIntPick, "2", 2, H::UserIntfOnChangeValue, P::ThemesOnInitPickList, "Theme handling", anyMin, anyMax, cpDropDownList},
    {"General.UserInterface.Themes.SpecificTheme", false, ctStr, "Default", 3, H::UserIntfOnChangeValue, P::ThemeListCfgOnInitPickList, "Selected theme", anyMin, anyMax, cpDropDownList},
    branch("General.UserInterface.SettingsForm", "Settings window"),
    {"General.UserInterface.SettingsForm.AutoResizeColumns", false, ctBool, "1", 6, H::UserIntfOnChangeValue, P::None, "Automatically resize columns"},
    branch("General.UserInterface.Editor", "Editor"),
    branch("General.UserInterface.Editor.Functions", "Functions panel"),
    {"General.UserInterface.Editor.Functions.UniformTabs", false, ctBool, "1", 7, H::UserIntfOnChangeValue, P::None, "Uniform width tabs"},
    branch("General.PersistentWorkspace", "Auto-load workspace items"),
    {"General.PersistentWorkspace.Movie", false, ctBool, "0", 1, H::PersistentWorkspaceOnChangeValue, P::None, "Movie"},
    {"General.PersistentWorkspace.Sub1", false, ctBool, "0", 2, H::PersistentWorkspaceOnChangeValue, P::None, "First subtitles"},
    {"General.PersistentWorkspace.Sub2", false, ctBool, "0", 3, H::PersistentWorkspaceOnChangeValue, P::None, "Second subtitles"},
    {"General.PersistentWorkspace.SelectedSub", false, ctBool, "0", 4, H::PersistentWorkspaceOnChangeValue, P::None, "Selected subtitle"},
    {"General.PersistentWorkspace.EditorValues", false, ctBool, "1", 5, H::PersistentWorkspaceOnChangeValue, P::None, "Edit field values in Editor"},
    {"General.PersistentWorkspace.PlayerValues", false, ctBool, "1", 6, H::PersistentWorkspaceOnChangeValue, P::None, "Edit field values and settings in Player"},
    {"General.PersistentWorkspace.SelectedTab", false, ctBool, "1", 7, H::PersistentWorkspaceOnChangeValue, P::None, "Selected tab in Main window"},
    {"General.PersistentWorkspace.Dialogs", false, ctBool, "1", 8, H::PersistentWorkspaceOnChangeValue, P::None, "Last directory in Open / Save dialogs"},
    {"General.PersistentWorkspace.TimeMode", false, ctBool, "1", 9, H::PersistentWorkspaceOnChangeValue, P::None, "Time mode"},
    branch("General.Scripting", "Scripting"),
    {"General.Scripting.ScriptList", false, ctStringList, "data/script/script.rb\ndata/script/move_lines_up.rb", 1, H::scriptingChangeValue, P::None, "Auto-load scripts list"},
    branch("General.WinLirc", "WinLIRC Client"),
    {"General.WinLirc.WLAllowed", false, ctBool, "0", 1, H::CfgWinLircChangeValue, P::None, "Allowed"},
    {"General.WinLirc.WLAddress", false, ctStr, "localhost", 2, H::CfgWinLircChangeValue, P::None, "URL"},
    {"General.WinLirc.WLPort", false, ctInt, "8765", 3, H::CfgWinLircChangeValue, P::None, "Port", anyMin, 65535},
    branch("General.AutoOpenFiles", "Automatic file opening"),
    {"General.AutoOpenFiles.AOEnabled", false, ctBool, "1", 1, H::CfgAOOnChangeValue, P::None, "Automatic file type detection"},
    {"General.AutoOpenFiles.AOSub", false, ctStr, "sub,srt,ssa,ass,txt,dks,scr,mpl,pjs,psb", 2, H::CfgAOOnChangeValue, P::None, "Subtitles"},
    {"General.AutoOpenFiles.AOPlayList", false, ctStr, "m3u,pls", 3, H::CfgAOOnChangeValue, P::None, "PlayList"},
    {"General.AutoOpenFiles.AOMVD", false, ctStr, "mvd,mv2", 4, H::CfgAOOnChangeValue, P::None, "Movie description"},
    {"General.AutoOpenFiles.AOAV", false, ctStr, "avi,mpeg,mpg,mp3,wav,ac3,ogg,asf,wmv,ogm,mkv,mks,mka,mp4,m4v,mov,webm,ts,m2ts,m4a,flac,opus", 5, H::CfgAOOnChangeValue, P::None, "Audio / Video"},
    {"General.AutoOpenFiles.AOWSP", false, ctStr, "wsp", 6, H::CfgAOOnChangeValue, P::None, "Workspace"},
    {"General.AutoOpenFiles.AutoLoadSubtitles", false, ctBool, "0", 7, H::CfgAOOnChangeValue, P::None, "Search for subtitles when opening movie"},
    branch("General.Patches", "Patches"),
    {"General.Patches.SubPatchEnabled", false, ctBool, "1", 1, H::CfgPatchesOnChangeValue, P::None, "Subtitles patches enabled"},
    {"General.Patches.SubPatchPath", false, ctStrFolder, "patches/subs/", 2, H::CfgPatchesOnChangeValue, P::None, "Subtitles patch folder"},
    {"General.Patches.MVDPatchEnabled", false, ctBool, "1", 3, H::CfgPatchesOnChangeValue, P::None, "MVD patches enabled"},
    {"General.Patches.MVDPatchPath", false, ctStrFolder, "patches/mvd/", 4, H::CfgPatchesOnChangeValue, P::None, "MVD patch folder"},
    {"General.Patches.DVDPatchEnabled", false, ctBool, "1", 5, H::CfgPatchesOnChangeValue, P::None, "DVD patches enabled"},
    {"General.Patches.DVDPatchPath", false, ctStrFolder, "patches/dvd/", 6, H::CfgPatchesOnChangeValue, P::None, "DVD patch folder"},
    {"General.Patches.PLSPatchEnabled", false, ctBool, "1", 7, H::CfgPatchesOnChangeValue, P::None, "PlayList patches enabled"},
    {"General.Patches.PLSPatchPath", false, ctStrFolder, "patches/pls/", 8, H::CfgPatchesOnChangeValue, P::None, "PlayList patch folder"},
    branch("General.TimeDisplay", "Time display"),
    // A missing key gives 1 (the default 0 is raised to the minimum on load); a reset gives 0.
    {"General.TimeDisplay.DefaultMode", false, ctInt, "0", 1, H::GeneralTimeModeChange, P::None, "Default mode", 1, 6, cpDropDown, "1|2|3|4|5|6"},
    branch("General.TimeDisplay.Templates", "Templates"),
    {"General.TimeDisplay.Templates.Mode1", false, ctStr, "{efi} [{ehi},{eti}] / {tfi} [{thi},{tti}]", 20, H::GeneralTimeModeChange, P::None, "Mode 1"},
    {"General.TimeDisplay.Templates.Mode2", false, ctStr, "{ehp},{etp} / {thp},{ttp}", 21, H::GeneralTimeModeChange, P::None, "Mode 2"},
    {"General.TimeDisplay.Templates.Mode3", false, ctStr, "{ehi} / {thi}", 22, H::GeneralTimeModeChange, P::None, "Mode 3"},
    {"General.TimeDisplay.Templates.Mode4", false, ctStr, "{ehp} / {thp}", 23, H::GeneralTimeModeChange, P::None, "Mode 4"},
    {"General.TimeDisplay.Templates.Mode5", false, ctStr, "{ch }", 24, H::GeneralTimeModeChange, P::None, "Mode 5"},
    {"General.TimeDisplay.Templates.Mode6", false, ctStr, "{sf } [{sh },{st }]", 25, H::GeneralTimeModeChange, P::None, "Mode 6"},
    branch("General.SaveAll", "SaveAll function items"),
    {"General.SaveAll.FirstSub", false, ctBool, "1", 1, H::AutoSaveOnChangeValue, P::None, "First subtitles"},
    {"General.SaveAll.SecondSub", false, ctBool, "1", 2, H::AutoSaveOnChangeValue, P::None, "Second subtitles"},
    {"General.SaveAll.MVD", false, ctBool, "0", 3, H::AutoSaveOnChangeValue, P::None, "Movie Description"},
    {"General.SaveAll.PLS", false, ctBool, "0", 4, H::AutoSaveOnChangeValue, P::None, "PlayList"},
    {"General.SaveAll.WSP", false, ctBool, "0", 5, H::AutoSaveOnChangeValue, P::None, "Workspace"},
    {"General.SaveStyles", false, ctBool, "1", 1, H::CfgGeneralBoolChangeValue, P::None, "Save styles"},
    {"General.SaveOCR", false, ctBool, "1", 2, H::CfgGeneralBoolChangeValue, P::None, "Save OCR Error List"},
    {"General.ShowPlacesBar", false, ctBool, "1", 3, H::CfgGeneralBoolChangeValue, P::None, "Show Places bar in Open/Save dialogs"},
    {"General.SaveSubsMvdWsp", false, ctBool, "1", 5, H::CfgGeneralBoolChangeValue, P::None, "Save subtitles when saving WSP/MVD"},
    {"General.SaveSubsMvdWspAuto", false, ctBool, "0", 6, H::CfgGeneralBoolChangeValue, P::None, "Save automatically (Don't show dialogs)"},
    {"General.MRUCount", false, ctInt, "10", 0, H::CfgGeneralMRUChangeValue, P::None, "Maximal count of Most Recently Used files in menus", 1, 20},
    {"General.HelpFile", false, ctStrFile, "docs/CW_Help.html", 0, H::CfgHelpFileChangeValue, P::None, "Help file"},

    // ---- Player ---------------------------------------------------------------------------------------
    // Pick indices never go below 0 (the lower limit of the full range would let a stored -5 through).
    branch("Player", "Player"),
    {"Player.SeekBar", false, ctIntPick, "2", 3, H::CfgPlayerOnChangeValue, P::CfgPlayerSeekBarOnInitPickList, "Seeking behavior", 0, 2},
    {"Player.NextSub", false, ctFloat, "0", 6, H::CfgPlayerOnChangeValue, P::None, "Seek to next subtitle delay"},
    branch("Player.Subtitles", "Subtitles"),
    {"Player.Subtitles.FirstSubPos", false, ctIntPick, "1", 11, H::CfgPlayerOnChangeValue, P::CfgInitpickListBottomTop, "First subtitles position", 0, 1},
    {"Player.Subtitles.ShowBothSubs", false, ctBool, "0", 12, H::CfgPlayerOnChangeValue, P::None, "Display both subtitles"},
    {"Player.Subtitles.EnforceVobSub", false, ctBool, "1", 13, H::CfgPlayerOnChangeValue, P::None, "Force VobSub (VSFilter) to load for each multimedia file"},
    branch("Player.Subtitles.AutoPutVobSubSource", "Automatically load subtitles in VobSub"),
    {"Player.Subtitles.AutoPutVobSubSource.fmtMDVD", false, ctBool, "1", 141, H::CfgPlayerOnChangeValue, P::None, "MicroDVD"},
    {"Player.Subtitles.AutoPutVobSubSource.fmtSRT", false, ctBool, "1", 142, H::CfgPlayerOnChangeValue, P::None, "SubRip (SRT)"},
    {"Player.Subtitles.AutoPutVobSubSource.fmtSSA", false, ctBool, "1", 143, H::CfgPlayerOnChangeValue, P::None, "SSA"},
    {"Player.Subtitles.AutoPutVobSubSource.fmtASS", false, ctBool, "1", 144, H::CfgPlayerOnChangeValue, P::None, "ASS"},
    {"Player.Subtitles.AutoPutVobSubSource.fmtOther", false, ctBool, "1", 145, H::CfgPlayerOnChangeValue, P::None, "Other formats"},
    branch("Player.Subtitles.Synchronization", "Synchronization"),
    {"Player.Subtitles.Synchronization.StylePrev", false, ctStr, "", 151, H::CfgPlayerOnChangeValue, P::StyleInitPickList, "Previous subtitle style", anyMin, anyMax, cpDropDown},
    {"Player.Subtitles.Synchronization.CntPrev", false, ctInt, "0", 152, H::CfgPlayerOnChangeValue, P::None, "Number of previous subtitles displayed"},
    {"Player.Subtitles.Synchronization.StyleNext", false, ctStr, "", 153, H::CfgPlayerOnChangeValue, P::StyleInitPickList, "Next subtitle style", anyMin, anyMax, cpDropDown},
    {"Player.Subtitles.Synchronization.CntNext", false, ctInt, "2", 154, H::CfgPlayerOnChangeValue, P::None, "Number of next subtitles displayed"},
    branch("Player.DefaultAudio", "Default audio stream"),
    {"Player.DefaultAudio.Stream", false, ctInt, "1", 21, H::CfgPlayerOnChangeValue, P::None, "Stream index", 1, 100},
    {"Player.DefaultAudio.AutoSwitch", false, ctBool, "1", 22, H::CfgPlayerOnChangeValue, P::None, "Automatically switch"},
    branch("Player.DefaultModes", "Default modes"),
    {"Player.DefaultModes.Enqueue", false, ctBool, "1", 41, H::CfgPlayerOnChangeValue, P::None, "Enqueue multimedia files"},
    {"Player.DefaultModes.IgnoreLoops", false, ctBool, "0", 42, H::CfgPlayerOnChangeValue, P::None, "Ignore loops"},
    {"Player.DefaultModes.RepeatMode", false, ctIntPick, "0", 43, H::CfgPlayerOnChangeValue, P::CfgPlayerRptModeOnInitPickList, "Repeat mode", 0, 3},
    {"Player.DefaultModes.ShowSubs", false, ctBool, "1", 44, H::CfgPlayerOnChangeValue, P::None, "Show subtitles"},
    branch("Player.PlayList", "PlayList", 44),
    // The default is the language's genre list (the English one until a language switch sets it).
    {"Player.PlayList.Genres", false, ctStr, "Action, Adventure, Animation, Comedy, Crime, Documentary, Drama, Family, Fantasy, Film-Noir, Horror, Music, Musical, Mystery, Romance, Sci-Fi, Short, Thriller, War, Western", 11, H::CfgPlayerPlaylistOnChangeValue, P::None, "Genres list"},
    {"Player.PlayList.SaveIterate", false, ctBool, "1", 12, H::CfgPlayerPlaylistOnChangeValue, P::None, "Save nested playlists"},
    branch("Player.DVD", "DVD"),
    branch("Player.DVD.QuickDiscChange", "Quick Disc Change"),
    {"Player.DVD.QuickDiscChange.Drive1", false, ctStr, "", 511, H::CfgPlayerOnChangeValue, P::DriveCfgOnInitPickList, "Drive 1", anyMin, anyMax, cpDropDownList},
    {"Player.DVD.QuickDiscChange.Drive2", false, ctStr, "", 512, H::CfgPlayerOnChangeValue, P::DriveCfgOnInitPickList, "Drive 2", anyMin, anyMax, cpDropDownList},
    branch("Player.DVD.QuickLanguage", "Quick Language Select"),
    {"Player.DVD.QuickLanguage.Audio", false, ctStr, "DEF Default", 521, H::CfgPlayerOnChangeValue, P::LanguageOnInitPickList, "Audio language", anyMin, anyMax, cpDropDownList},
    {"Player.DVD.QuickLanguage.SubPictures", false, ctStr, "DEF Default", 522, H::CfgPlayerOnChangeValue, P::LanguageOnInitPickList, "SubPictures language", anyMin, anyMax, cpDropDownList},
    branch("Player.TimeDisplay", "Time display"),
    {"Player.TimeDisplay.ModeCount", false, ctIntPick, "4", 60, H::CfgODSTimeModeChange, P::None, "Number of modes", 0, 5, cpDropDown, "1|2|3|4|5|6"},
    {"Player.TimeDisplay.DefaultMode", false, ctIntPick, "0", 61, H::CfgODSTimeModeChange, P::None, "Default mode", 0, 5, cpDropDown, "1|2|3|4|5|6"},
    branch("Player.TimeDisplay.TMTemplates", "Time mode templates"),
    CW_TIME_TEMPLATES("TimeModeRemainingPLS", "Remaining - total", 0, "-{rhp}", ""),
    CW_TIME_TEMPLATES("TimeModeRemainingItem", "Remaining - current item", 1, "-{rhi}", "-{rhp}"),
    CW_TIME_TEMPLATES("TimeModeElapsedPLS", "Elapsed - total", 2, "+{ehp}", ""),
    CW_TIME_TEMPLATES("TimeModeElapsedItem", "Elapsed - current item", 3, "+{ehi}", "+{ehp}"),
    CW_TIME_TEMPLATES("TimeModeNextSub", "To next subtitle", 4, "={sv },{st } s", ""),
    CW_TIME_TEMPLATES("TimeModeClockEndPLS", "Estimated end - total", 5, ">{khp}", "+{ehp}"),
    CW_TIME_TEMPLATES("TimeModeClockEndItem", "Estimated end - item", 6, ">>{khi}", ""),
    CW_TIME_TEMPLATES("TimeModeClock", "Clock", 7, "{ch }", ">{khp}"),
    {"Player.TimeDisplay.Mode1", false, ctIntPick, "0", 63, H::CfgODSTimeModeChange, P::ModeInitPickList, "Mode 1", 0, 7, cpDropDownList},
    {"Player.TimeDisplay.Mode2", false, ctIntPick, "2", 64, H::CfgODSTimeModeChange, P::ModeInitPickList, "Mode 2", 0, 7, cpDropDownList},
    {"Player.TimeDisplay.Mode3", false, ctIntPick, "7", 65, H::CfgODSTimeModeChange, P::ModeInitPickList, "Mode 3", 0, 7, cpDropDownList},
    {"Player.TimeDisplay.Mode4", false, ctIntPick, "5", 66, H::CfgODSTimeModeChange, P::ModeInitPickList, "Mode 4", 0, 7, cpDropDownList},
    {"Player.TimeDisplay.Mode5", false, ctIntPick, "1", 67, H::CfgODSTimeModeChange, P::ModeInitPickList, "Mode 5", 0, 7, cpDropDownList},
    {"Player.TimeDisplay.Mode6", false, ctIntPick, "4", 68, H::CfgODSTimeModeChange, P::ModeInitPickList, "Mode 6", 0, 7, cpDropDownList},

    // ---- Picture --------------------------------------------------------------------------------------
    branch("Picture", "Picture"),
    branch("Picture.FullScreen", "FullScreen"),
    {"Picture.FullScreen.PreferedMonitor", false, ctIntPick, "0", 11, H::CfgPictureOnChangeValue, P::CfgPictureMonitorOnInitPickList, "Preferred monitor", 0, 9999},
    branch("Picture.FullScreen.Overscan", "Overscan correction"),
    {"Picture.FullScreen.Overscan.X", false, ctInt, "20", 121, H::CfgPictureOnChangeValue, P::None, "X axis (left-right)", anyMin, 200},
    {"Picture.FullScreen.Overscan.Y", false, ctInt, "20", 122, H::CfgPictureOnChangeValue, P::None, "Y axis (top-bottom)", anyMin, 200},
    branch("Picture.FullScreen.RefResolution", "Reference resolution"),
    {"Picture.FullScreen.RefResolution.Width", false, ctInt, "1024", 131, H::CfgPictureOnChangeValue, P::None, "Screen width", 1, 65535, cpDropDown, "640|800|1024|1152|1280|1600|2048"},
    {"Picture.FullScreen.RefResolution.Height", false, ctInt, "768", 132, H::CfgPictureOnChangeValue, P::None, "Screen height", 1, 65535, cpDropDown, "480|600|768|960|1024|1200|1536"},
    branch("Picture.AutoAspectMode", "Automatic aspect ratio mode"),
    {"Picture.AutoAspectMode.am43", false, ctStr, "480x576;720x576;360x288;352x288;", 21, H::CfgPictureOnChangeValue, P::None, "4:3"},
    {"Picture.AutoAspectMode.am169", false, ctStr, "", 22, H::CfgPictureOnChangeValue, P::None, "16:9"},

    // ---- Translator -----------------------------------------------------------------------------------
    branch("Translator", "Translator"),
    {"Translator.FirstSubPos", false, ctIntPick, "0", 1, H::CfgTranslatorOnChangeValue, P::CfgInitpickListBottomTop, "First subtitles position", 0, 1},

    // ---- Editor ---------------------------------------------------------------------------------------
    branch("Editor", "Editor"),
    {"Editor.UseOldVal", false, ctBool, "0", 1, H::CfgEditorOnChangeValue, P::None, "Use old values when changing units in subtitle start/end"},
    {"Editor.ASpellDLL", false, ctStrFile, "", 2, H::CfgEditorOnChangeValue, P::None, "ASpell DLL (Empty=Autodetect)"},
    branch("Editor.GridFonts", "Subtitle list fonts"),
    {"Editor.GridFonts.Regular", false, ctStrFont, "", 1, H::CfgSubGridFontOnChangeValue, P::None, "Regular", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.Marked", false, ctStrFont, "", 2, H::CfgSubGridFontOnChangeValue, P::None, "Marked", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.Oversize", false, ctStrFont, "", 3, H::CfgSubGridFontOnChangeValue, P::None, "Oversized", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.MarkedOversize", false, ctStrFont, "", 4, H::CfgSubGridFontOnChangeValue, P::None, "Marked and oversize", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.OverlapRegular", false, ctStrFont, "", 5, H::CfgSubGridFontOnChangeValue, P::None, "Overlapping regular", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.OverlapMarked", false, ctStrFont, "", 6, H::CfgSubGridFontOnChangeValue, P::None, "Overlapping marked", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.OverlapOversize", false, ctStrFont, "", 7, H::CfgSubGridFontOnChangeValue, P::None, "Overlapping oversized", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridFonts.OverlapMarkedOversize", false, ctStrFont, "", 8, H::CfgSubGridFontOnChangeValue, P::None, "Overlapping, marked and oversize", anyMin, anyMax, cpNone, nullptr, sfFontSizeFree | sfDefaultAtCreate},
    {"Editor.GridLineSize", false, ctInt, "18", 7, H::CfgEditorOnChangeValue, P::None, "Subtitle list row height", 1, 1024},
    {"Editor.ShowLayer", false, ctBool, "0", 4, H::CfgEditorOnChangeValue, P::None, "Show layer in Style column"},
    {"Editor.ResyncAddFirstLast", false, ctBool, "1", 5, H::CfgEditorOnChangeValue, P::None, "Add first and last subtitles during auto-creating resync points"},
    {"Editor.GlobalOverlap", false, ctBool, "0", 6, H::CfgEditorOnChangeValue, P::None, "Always highlight overlapping subtitles"},
    {"Editor.SubsOverlapDelta", false, ctInt, "0", 8, H::CfgEditorOnChangeValue, P::None, "Minimum length of subtitles overlap (frames)"},

    // ---- SubtitlesFormat ------------------------------------------------------------------------------
    branch("SubtitlesFormat", "Subtitles format options", 22),
    {"SubtitlesFormat.DefaultFormat", false, ctIntPick, "0", 1, H::CfgSubFormatsOnChangeValue, P::CfgDefaultSubFormatOnInitPickList, "Default format for saving", 0, 4},
    branch("SubtitlesFormat.MicroDVD", "MicroDVD", 22),
    {"SubtitlesFormat.MicroDVD.SaveStyles", false, ctBool, "1", 21, H::CfgSubFormatsOnChangeValue, P::None, "Save styles"},
    {"SubtitlesFormat.MicroDVD.SaveDefault", false, ctBool, "0", 22, H::CfgSubFormatsOnChangeValue, P::None, "Save {DEFAULT}{} tag"},
    {"SubtitlesFormat.MicroDVD.SaveLineStyles", false, ctBool, "1", 23, H::CfgSubFormatsOnChangeValue, P::None, "Save line styles"},
    {"SubtitlesFormat.MicroDVD.SaveLineXY", false, ctBool, "1", 24, H::CfgSubFormatsOnChangeValue, P::None, "Save line coordinates X,Y"},
    branch("SubtitlesFormat.SRT", "SRT", 22),
    {"SubtitlesFormat.SRT.ConvertTags", false, ctBool, "1", 31, H::CfgSubFormatsOnChangeValue, P::None, "Convert format tags to line styles"},
    branch("SubtitlesFormat.SimpleTime", "SimpleTime", 22),
    {"SubtitlesFormat.SimpleTime.TimeFormat", false, ctIntPick, "1", 41, H::CfgSubFormatsOnChangeValue, P::CfgSimpleTimeOnInitPickList, "Time format", 0, 3},
    branch("SubtitlesFormat.SSAv4", "SSAv4", 22),
    branch("SubtitlesFormat.SSAv4.Loading", "Loading"),
    {"SubtitlesFormat.SSAv4.Loading.ExtractEmbedded", false, ctBool, "1", 511, H::CfgSubFormatsOnChangeValue, P::None, "Extract embedded files"},
    {"SubtitlesFormat.SSAv4.Loading.RegisterFonts", false, ctBool, "1", 512, H::CfgSubFormatsOnChangeValue, P::None, "Register extracted fonts"},
    branch("SubtitlesFormat.SSAv4.Saving", "Saving"),
    {"SubtitlesFormat.SSAv4.Saving.EmbedPictures", false, ctBool, "0", 521, H::CfgSubFormatsOnChangeValue, P::None, "Embed pictures"},
    {"SubtitlesFormat.SSAv4.Saving.EmbedFonts", false, ctBool, "0", 522, H::CfgSubFormatsOnChangeValue, P::None, "Embed fonts"},
    {"SubtitlesFormat.SSAv4.Saving.EmbedSizeLimit", false, ctInt, "1024", 523, H::CfgSubFormatsOnChangeValue, P::None, "Max. embedded file size [kB]", anyMin, 1048575},

    // ---- Controls -------------------------------------------------------------------------------------
    // The keyboard actions, added below it by the settings window.
    {"Controls", false, ctUserInit, "", 0, H::None, P::None, "Controls"},
};
// clang-format on

#undef CW_TIME_TEMPLATES

// Indexed by the numeric value of TSettingHandler, so the position of a name is its only link to
// the enum. Slot 0 is the empty text, slot 1 is "CfgChangeLanguage", slot 2 "CfgFPSOnChangeValue"
// and so on. A new handler has to be put at the same place in both lists; two swapped names would
// still compile.
const char *const handlerNames[] = {
    "",
    "CfgChangeLanguage",
    "CfgFPSOnChangeValue",
    "UserIntfOnChangeValue",
    "CfgGeneralBoolChangeValue",
    "PersistentWorkspaceOnChangeValue",
    "scriptingChangeValue",
    "CfgWinLircChangeValue",
    "CfgAOOnChangeValue",
    "CfgPatchesOnChangeValue",
    "GeneralTimeModeChange",
    "AutoSaveOnChangeValue",
    "CfgGeneralMRUChangeValue",
    "CfgHelpFileChangeValue",
    "CfgPlayerOnChangeValue",
    "CfgPlayerPlaylistOnChangeValue",
    "CfgODSTimeModeChange",
    "CfgPictureOnChangeValue",
    "CfgTranslatorOnChangeValue",
    "CfgEditorOnChangeValue",
    "CfgSubGridFontOnChangeValue",
    "CfgSubFormatsOnChangeValue",
};
// Compares the number of names with the last enum value: 22 entries fill the slots 0 to 21, so
// CfgSubFormatsOnChangeValue must be 21. This stops the build when a name or an enum value is
// added on one side only. It checks the count and not the order, and a handler appended after the
// last one must be named here in its place.
static_assert(std::size(handlerNames) == size_t(TSettingHandler::CfgSubFormatsOnChangeValue) + 1);

// The same arrangement for the handlers that fill a pick list, indexed by TSettingPickHandler.
// Several rows may use one handler: CfgInitpickListBottomTop serves the first subtitles position
// of both the Player and the Translator, and ModeInitPickList serves the six time mode rows.
const char *const pickHandlerNames[] = {
    "",
    "CfgFPSOnInitPickList",
    "LayoutsOnInitPickList",
    "ThemesOnInitPickList",
    "ThemeListCfgOnInitPickList",
    "CfgPlayerSeekBarOnInitPickList",
    "CfgInitpickListBottomTop",
    "CfgPlayerRptModeOnInitPickList",
    "StyleInitPickList",
    "DriveCfgOnInitPickList",
    "LanguageOnInitPickList",
    "ModeInitPickList",
    "CfgPictureMonitorOnInitPickList",
    "CfgDefaultSubFormatOnInitPickList",
    "CfgSimpleTimeOnInitPickList",
};
// Here 15 names fill the slots 0 to 14, so CfgSimpleTimeOnInitPickList has to be 14.
static_assert(std::size(pickHandlerNames) == size_t(TSettingPickHandler::CfgSimpleTimeOnInitPickList) + 1);

// Sets a leaf's value and default from the row's default text.
void setDefault(TVokConfigObject &C, const TSettingDef &Row)
{
    // A null default is read as empty text. Depending on the type, that becomes false, 0, an empty
    // string or an empty list, so a row without a default still starts from a defined value.
    const QString text = QString::fromUtf8(Row.Default ? Row.Default : "");
    // Only the fields belonging to the row's type are written; the others keep what the config
    // object was created with. Value and default are set together, so a fresh tree starts at its
    // defaults, and saved settings have to be loaded after the build or they would be overwritten.
    switch (Row.Type) {
    case ctBool:
        // Only the exact text "1" counts as true. "0" and the empty text give false, but so would
        // "true" or "yes", so a Boolean row has to be written with the digit.
        C.BoolDefault = text == QLatin1String("1");
        C.BoolValue = C.BoolDefault;
        break;
    case ctInt:
    // A pick row keeps an index and a plain integer row keeps the number itself, though both are
    // stored alike. The two default time modes show the difference: the one under General is ctInt
    // with limits 1 to 6, the one under Player is ctIntPick with limits 0 to 5, for the same six
    // entries.
    case ctIntPick:
        // Text that is not a whole number, such as "2.5", converts to 0 without a message. The
        // row's limits are not applied here either: General.TimeDisplay.DefaultMode gets 0
        // although its minimum is 1.
        C.IntDefault = text.toLongLong();
        C.IntValue = C.IntDefault;
        break;
    case ctFloat:
        C.FloatDefault = Extended(text.toDouble());
        C.FloatValue = C.FloatDefault;
        break;
    case ctStringList:
        // One entry per line. The default script list holds one line break and gives two entries.
        // Skipping empty parts matters for an empty default, which would otherwise give a list
        // with one empty entry instead of an empty list, and it makes a trailing line break
        // harmless.
        C.StringsDefault = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        C.Strings = C.StringsDefault;
        break;
    // The text types differ in how they are edited, not in how they are stored, so files, folders,
    // fonts and read-only texts share the same two string fields. The subtitle list fonts arrive
    // with an empty default and the flag sfDefaultAtCreate, which neither this function nor
    // BuildSettingsTree evaluates; Bind receives the row and can see it there.
    case ctStr:
    case ctStrFile:
    case ctStrFolder:
    case ctStrFilePick:
    case ctStrReadOnly:
    case ctStrFont:
        C.StrDefault = text;
        C.StrValue = text;
        break;
    // These types have no default text to parse. The "Controls" row is one of them: it only
    // provides the page under which the keyboard actions are added.
    case ctSpecial:
    case ctUserInit:
        break;
    }
}

} // namespace

// Gives other units a read-only view of the table, which is itself visible only in here. Nothing
// is copied, and since the array is static the view stays valid until the program ends. Branches
// are included, in tree order, so a caller interested in settings alone has to test Branch.
std::span<const TSettingDef> SettingsCatalogue()
{
    return catalogue;
}

// Gives the handler's name, or empty text for a value beyond the table, so the result is never
// null. The pointer leads to a string literal and must not be freed.
const char *SettingHandlerName(TSettingHandler Handler)
{
    // The conversion to an unsigned type turns a negative value into a very large one, so the
    // single comparison below covers both ends of the range.
    const size_t i = size_t(Handler);
    return i < std::size(handlerNames) ? handlerNames[i] : "";
}

// Works like SettingHandlerName, on the pick list names. A result of "" can mean either slot 0 or
// a value outside the table, so the two cases cannot be told apart by the text.
const char *SettingPickHandlerName(TSettingPickHandler Handler)
{
    const size_t i = size_t(Handler);
    return i < std::size(pickHandlerNames) ? pickHandlerNames[i] : "";
}

// Replaces everything below the root item with pages built from the table; without a Root nothing
// happens. Bind is called once for each leaf and not for branches, after the page has its type,
// limits, flags and default, so it can rely on them or override them. Because the old content is
// dropped, pages added later, such as those below "Controls", have to be added again after another
// build.
void BuildSettingsTree(TVokOSDMenuRoot *Root,
                       const std::function<void(const TSettingDef &Row, TVokOSDMenuPage *Page)> &Bind)
{
    if (!Root)
        return;
    TVokOSDMenuPage *top = Root->RootItem();
    // Without this a second call would append a complete second tree after the first one.
    top->Items().Clear();
    // The rows come in tree order, so a page's parent is always made before it.
    QHash<QString, TVokOSDMenuPage *> pages;
    // Each row adds at most one entry, so reserving the table's length up front spares the hash
    // from growing during the loop.
    pages.reserve(int(std::size(catalogue)));
    for (const TSettingDef &row : catalogue) {
        const QString path = QString::fromLatin1(row.Path);
        // Splits the path into the parent's path and the page's own name. "General.MRUCount" has
        // its last dot at 7: the parent is "General" and the name starts at 8. "General" alone
        // gives -1, so it goes below the root item, and the name then starts at 0, which is the
        // whole path.
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        TVokOSDMenuPage *parent = dot < 0 ? top : pages.value(path.left(dot));
        // value() returns null for a path not entered yet, which means a row stands before its
        // parent or the parent's path is misspelt. A debug build stops here. Where the assertion
        // is compiled out, the row is skipped by the test below, and its own children are skipped
        // with it, since it never gets into the hash.
        Q_ASSERT(parent);
        if (!parent)
            continue;
        // Add puts the page at the end, so the order of the rows in the table is also the order of
        // the pages within their parent.
        TVokOSDMenuPage *page = parent->Items().Add();
        // Only the last part of the path is stored, as the rest follows from the page's place in
        // the tree. The name is independent of the caption set next, so a caption can be reworded
        // without changing the setting's path.
        page->Name = path.mid(dot + 1);
        page->DisplayName = QString::fromUtf8(row.EnglishName);
        // Each path may occur only once. A second row with the same path would make a second page
        // and replace the first one in the hash, so rows further down would hang below the later
        // page.
        pages.insert(path, page);
        TVokConfigObject &c = *page->Config();
        // Set before the test for a branch because both kinds of row can carry an image:
        // "FrameRate" is a branch with 19, the Language.Info leaves use 64.
        c.ImageIndex = row.ImageIndex;
        // A branch is finished here. Its config object keeps its initial type, limits and flags,
        // and Bind is not told about it.
        if (row.Branch)
            continue;
        c.CfgType = row.Type;
        c.PickType = row.PickType;
        // The limits are only handed over; nothing in this loop checks the default against them.
        // One pair of fields serves both number types, for example 0.001 to 200 for the frame
        // rates and 1 to 20 for the MRU count.
        c.Min = Extended(row.Min);
        c.Max = Extended(row.Max);
        // Tells apart the rows that share a handler: overscan X and Y both use
        // CfgPictureOnChangeValue, with 121 and 122. Tags need to differ only within one handler,
        // and 1 is used by many. The time templates compute theirs: index 3 gives 6030 for the
        // main and 6031 for the secondary text.
        c.Tag = row.Tag;
        // Set for the current frame rate, while the default frame rate beside it has no such flag.
        c.NoSave = (row.Flags & sfNoSave) != 0;
        c.NoReset = (row.Flags & sfNoReset) != 0;
        // The sense is reversed here: the flag says the size is free, the field says it is
        // limited. A row without the flag therefore gets true, even if it is not a font; the
        // subtitle list fonts carry the flag and get false.
        c.FontLimitSize = (row.Flags & sfFontSizeFree) == 0;
        // Fixed choices are written in the row, separated by bars: "1|2|3|4|5|6" gives six
        // entries. Rows whose choices come from a pick handler have null here, and their PickList
        // is left as it is.
        if (row.PickList)
            c.PickList = QString::fromLatin1(row.PickList).split(QLatin1Char('|'));
        setDefault(c, row);
        // An empty std::function throws when called, so this test lets a caller build the tree
        // with its defaults alone, without connecting handlers.
        if (Bind)
            Bind(row, page);
    }
}
