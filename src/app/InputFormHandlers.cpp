// The change handlers of the settings: each is shared by the settings of one area, switches on the
// setting's Tag and copies the value into the field or global that uses it; a Tag a handler does not
// list changes nothing. They run when the configuration is loaded, when the user edits a value and when
// the settings are reset. The pick-list handlers fill a setting's list of choices.
#include "InputFormUnit.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTabBar>

#include "CWHTMLHelp.h"
#include "DelphiFormat.h"
#include "EditorFormUnit.h"
#include "FileListEditorUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MruUnit.h"
#include "NamedLookup.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "StyleGeneralUnit.h"
#include "TranslatorFormUnit.h"
#include "ValEditCommon.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDMenuPages.h"
#include "VokTools.h"

namespace {

// The frame rates offered for both frame-rate settings.
constexpr double offeredFrameRates[] = {12, 15, 23.976, 24, 25, 29.97, 30};

// A path setting: a relative name is taken in the program folder (never in the current folder).
QString programPath(const QString &Path)
{
    if (Path.isEmpty() || QFileInfo(Path).isAbsolute())
        return Path;
    return QDir::cleanPath(QDir(ProgramFolder).absoluteFilePath(Path));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Change handlers

void TfrmInput::CfgChangeLanguage(TVokConfigObject *Sender)
{
    if (!frmMain)
        return;
    // A bare file name is one of the program's language files; a name that is no file (empty, or the
    // built-in language's own text) gives the built-in language.
    QString file = Sender->StrValue;
    if (!file.isEmpty() && QFileInfo(file).isRelative() && QFileInfo(Sender->FilePrefix + file).isFile())
        file = Sender->FilePrefix + file;
    const bool builtIn = file.isEmpty() || !QFileInfo(programPath(file)).isFile();
    // The built-in language is applied at start: loading a configuration that keeps it applies nothing.
    if (builtIn && frmMain->LanguageSettings.value(QStringLiteral("Language.LangFile")) == S_InternalLanguage) {
        Sender->StrValue = S_InternalLanguage;
        return;
    }
    frmMain->Translate(builtIn ? QString() : file);
}

void TfrmInput::CfgFPSOnChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 1:
        SetGlobalFPS(Sender->FloatValue);
        RefreshSubtitleViews();
        break;
    case 2: {
        // The default becomes the current rate, unless a loaded film has fixed the current rate.
        TVokOSDMenuPage *current = Config->FindPage(QStringLiteral("FrameRate.Current"));
        if (current == Config->RootItem() || current->Config()->ReadOnly)
            break;
        current->Config()->FloatValue = Sender->FloatValue;
        CfgFPSOnChangeValue(current->Config());
        tree->Invalidate();
        break;
    }
    default:
        break;
    }
}

void TfrmInput::UserIntfOnChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 1:
        RetainPosition = Sender->IntValue == 0 ? 0 : Sender->IntValue == 1 ? 1 : 2;
        break;
    case 2:
        ThemesRetain = Sender->IntValue == 1 ? 1 : Sender->IntValue == 2 ? 2 : 0;
        break;
    case 3:
        SpecificTheme = Sender->StrValue;
        break;
    case 4:
        LayoutFile = Sender->StrValue;
        break;
    case 6:
        AutoResizeColumns = Sender->BoolValue;
        break;
    case 7: {
        // The editor's tool tabs: of one width (at most 200 pixels) or each as wide as its caption,
        // with arrows to step through them then.
        if (frmEditor)
            frmEditor->SetUniformFunctionTabs(Sender->BoolValue);
        break;
    }
    default:
        break;
    }
}

void TfrmInput::CfgGeneralBoolChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 1: SaveStyles = Sender->BoolValue; break;
    case 2: SaveOCR = Sender->BoolValue; break;
    case 3: ShowPlacesBar = Sender->BoolValue; break;
    case 5: SaveSubsMvdWsp = Sender->BoolValue; break;
    case 6: SaveSubsMvdWspAuto = Sender->BoolValue; break;
    default: break;
    }
}

void TfrmInput::PersistentWorkspaceOnChangeValue(TVokConfigObject *Sender)
{
    static const TWorkspaceItem items[] = {wiMovie,        wiSub1,         wiSub2,    wiSelectedSub, wiEditorValues,
                                           wiPlayerValues, wiSelectedTab,  wiDialogs, wiTimeMode};
    if (Sender->Tag < 1 || Sender->Tag > int(std::size(items)))
        return;
    const TWorkspaceItem item = items[Sender->Tag - 1];
    if (Sender->BoolValue)
        WorkspaceItems |= item;
    else
        WorkspaceItems &= TWorkspaceItems(~unsigned(item));
}

void TfrmInput::CfgWinLircChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 1:
        WinLircAllowed = Sender->BoolValue;
        break;
    case 2:
        WinLircAddress = Sender->StrValue.isEmpty() ? QStringLiteral("localhost") : Sender->StrValue;
        break;
    case 3:
        WinLircPort = Sender->IntValue > 0 && Sender->IntValue <= 65535 ? quint16(Sender->IntValue) : quint16(8765);
        break;
    default:
        return;
    }
    ApplyWinLirc();
}

void TfrmInput::CfgAOOnChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 1: AutoOpenEnabled = Sender->BoolValue; break;
    case 2: SubtitleExtensions = Sender->StrValue; break;
    case 3: PlayListExtensions = Sender->StrValue; break;
    case 4: MovieDataExtensions = Sender->StrValue; break;
    case 5: MediaExtensions = Sender->StrValue; break;
    case 6: WorkspaceExtensions = Sender->StrValue; break;
    case 7:
        if (frmMain)
            frmMain->AutoLoadSubtitles = Sender->BoolValue;
        break;
    default: break;
    }
}

void TfrmInput::CfgPatchesOnChangeValue(TVokConfigObject *Sender)
{
    if (!frmMain)
        return;
    TfrmMain &m = *frmMain;
    switch (Sender->Tag) {
    case 1: m.SubPatchEnabled = Sender->BoolValue; break;
    case 2: m.SubPatchPath = Sender->StrValue; break;
    case 3: m.MVDPatchEnabled = Sender->BoolValue; break;
    case 4: m.MVDPatchPath = Sender->StrValue; break;
    case 5: m.DVDPatchEnabled = Sender->BoolValue; break;
    case 6: m.DVDPatchPath = Sender->StrValue; break;
    case 7: m.PLSPatchEnabled = Sender->BoolValue; break;
    case 8: m.PLSPatchPath = Sender->StrValue; break;
    default: break;
    }
}

void TfrmInput::GeneralTimeModeChange(TVokConfigObject *Sender)
{
    if (!frmMain)
        return;
    const int tag = Sender->Tag;
    if (tag == 1)
        frmMain->TimeDisplayMode = int(Sender->IntValue) - 1;
    else if (tag >= 20 && tag <= 25)
        frmMain->TimeTemplates[size_t(tag - 20)] = Sender->StrValue;
    else
        return;
    frmMain->SetTimeDisplayMode(frmMain->TimeDisplayMode);
}

void TfrmInput::AutoSaveOnChangeValue(TVokConfigObject *Sender)
{
    if (frmMain && Sender->Tag >= 1 && Sender->Tag <= int(frmMain->SaveAllItems.size()))
        frmMain->SaveAllItems[size_t(Sender->Tag - 1)] = Sender->BoolValue;
}

void TfrmInput::CfgGeneralMRUChangeValue(TVokConfigObject *Sender)
{
    MRUCount = int(std::clamp<Int64>(Sender->IntValue, 1, 20));
    if (!frmMain)
        return;
    for (TMostRecentFiles *list : {frmMain->mruSub1, frmMain->mruAvi, frmMain->mruMVD, frmMain->mruWorkspace,
                                   frmMain->mruDVD, frmMain->mruPLS}) {
        if (list)
            list->SetMaxFiles(unsigned(MRUCount));
    }
}

void TfrmInput::CfgHelpFileChangeValue(TVokConfigObject *Sender)
{
    // Only a file that is there is taken; the help is opened from that path and nowhere else.
    const QString file = programPath(Sender->StrValue);
    if (!file.isEmpty() && QFileInfo(file).isFile())
        ApplicationHelpFile = file;
}

void TfrmInput::CfgPlayerOnChangeValue(TVokConfigObject *Sender)
{
    if (!frmPlayer)
        return;
    TfrmPlayer &p = *frmPlayer;
    const int tag = Sender->Tag;
    switch (tag) {
    case 3: p.FAfterSeekMode = TAfterSeekMode(Sender->IntValue); break;
    case 6: p.FNextSubDelay = Sender->FloatValue; break;
    case 11: p.FFirstSubPos = int(Sender->IntValue); break;
    case 12: p.FShowBothSubs = Sender->BoolValue; break;
    case 13: p.FEnforceVobSub = Sender->BoolValue; break;
    case 141:
    case 142:
    case 143:
    case 144:
    case 145: p.FAutoVobSubFormats[size_t(tag - 141)] = Sender->BoolValue; break;
    case 151: p.FSyncStylePrev = Sender->StrValue; break;
    case 152: p.FSyncCountPrev = int(Sender->IntValue); break;
    case 153: p.FSyncStyleNext = Sender->StrValue; break;
    case 154: p.FSyncCountNext = int(Sender->IntValue); break;
    case 21: p.FDefaultAudioStream = int(Sender->IntValue); break;
    case 22: p.FDefaultAudioAutoSwitch = Sender->BoolValue; break;
    // The default modes are set quietly: no message on the display.
    case 41: p.SetEnqueue(Sender->BoolValue, false); break;
    case 42: p.SetIgnoreLoops(Sender->BoolValue, false); break;
    case 43: {
        const Int64 mode = Sender->IntValue;
        p.ChgRepeatMode(mode >= 0 && mode <= 3 ? int(mode) : 0, false, false);
        break;
    }
    case 44: p.SetShowSubs(Sender->BoolValue, false); break;
    case 511: p.FQuickDiscDrive1 = Sender->StrValue; break;
    case 512: p.FQuickDiscDrive2 = Sender->StrValue; break;
    case 521: p.FQuickAudioLCID = LangTableTextToLCID(Sender->StrValue); break;
    case 522: p.FQuickSubLCID = LangTableTextToLCID(Sender->StrValue); break;
    default: break;
    }
}

void TfrmInput::CfgPlayerPlaylistOnChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 11:
        PlayListGenres = Sender->StrValue;
        break;
    case 12:
        if (frmMain)
            frmMain->SaveIterate = Sender->BoolValue;
        break;
    default:
        break;
    }
}

void TfrmInput::CfgODSTimeModeChange(TVokConfigObject *Sender)
{
    if (!frmPlayer)
        return;
    const int tag = Sender->Tag;
    if (tag == 60) {
        frmPlayer->setTimeModeCount(int(Sender->IntValue) + 1);
    } else if (tag == 61) {
        frmPlayer->ChgOSDTimeMode(int(Sender->IntValue), false, false);
    } else if (tag >= 63 && tag <= 68) {
        frmPlayer->FTimeModes[size_t(tag - 63)] = TTimeDisplayMode(std::clamp<Int64>(Sender->IntValue, 0, 255));
    } else if (tag >= 6000 && tag < 6000 + 10 * TimeDisplayModeCount && (tag % 10 == 0 || tag % 10 == 1)) {
        const size_t mode = size_t((tag - 6000) / 10);
        (tag % 10 == 0 ? frmPlayer->FMainTemplates : frmPlayer->FSecondaryTemplates)[mode] = Sender->StrValue;
    }
    frmPlayer->updateTimeModeCaptions();
}

void TfrmInput::CfgPictureOnChangeValue(TVokConfigObject *Sender)
{
    switch (Sender->Tag) {
    case 11:
        // The screen full screen opens on (a number beyond the screens there are gives the player
        // window's own screen); the monitor menu checks it.
        if (frmPlayer) {
            frmPlayer->FMonitor = int(Sender->IntValue);
            BuildMonitorMenu();
        }
        break;
    case 121:
        if (frmPlayer)
            frmPlayer->FOverscanX = int(Sender->IntValue);
        break;
    case 122:
        if (frmPlayer)
            frmPlayer->FOverscanY = int(Sender->IntValue);
        break;
    case 131:
        SharedSettings().RefWidth = int(Sender->IntValue);
        break;
    case 132:
        SharedSettings().RefHeight = int(Sender->IntValue);
        break;
    case 21:
        AspectSizes43 = Sender->StrValue;
        break;
    case 22:
        AspectSizes169 = Sender->StrValue;
        break;
    default:
        break;
    }
}

void TfrmInput::CfgTranslatorOnChangeValue(TVokConfigObject *Sender)
{
    if (Sender->Tag != 1 || !frmTranslator)
        return;
    // The panes take the new order at their next refresh.
    frmTranslator->FirstSubOnTop = Sender->IntValue == 0;
    frmTranslator->FormShow();
}

void TfrmInput::CfgEditorOnChangeValue(TVokConfigObject *Sender)
{
    if (!frmEditor)
        return;
    TfrmEditor &ed = *frmEditor;
    switch (Sender->Tag) {
    case 1:
        ed.UseOldVal = Sender->BoolValue;
        break;
    case 2:
        // A new path: the spell checker loads the library again, from that path, when next needed (at
        // once when its tab is showing, so the group's state follows). The path it was loaded from
        // keeps the loaded library: a reset or a load that leaves the path alone breaks no check.
        if (ed.ASpellDLL != Sender->StrValue) {
            ed.SpellLibLoaded = false;
            ed.ASpellDLL = Sender->StrValue;
            const QWidget *tab = ed.PageControlFunctions ? ed.PageControlFunctions->currentWidget() : nullptr;
            if (tab && tab->isVisible() && tab->objectName() == QLatin1String("tabsheetTextCorrections"))
                ed.PageControlFunctionsActiveTabChange();
        }
        break;
    case 4:
        ed.ShowLayer = Sender->BoolValue;
        ed.SubtitleTree->Invalidate();
        break;
    case 5:
        ed.ResyncAddFirstLast = Sender->BoolValue;
        break;
    case 6:
        ed.GlobalOverlap = Sender->BoolValue;
        ed.SubtitleTree->Invalidate();
        break;
    case 7: {
        const int height = int(Sender->IntValue);
        ed.SubtitleTree->SetDefaultNodeHeight(height);
        if (frmTranslator) {
            frmTranslator->trTreeTop->SetDefaultNodeHeight(height);
            frmTranslator->trTreeBottom->SetDefaultNodeHeight(height);
        }
        RefreshSubtitleViews();
        break;
    }
    case 8:
        ed.setSubtitlesOverlapDelta(Sender->IntValue);
        break;
    default:
        break;
    }
}

void TfrmInput::CfgSubGridFontOnChangeValue(TVokConfigObject *Sender)
{
    if (Sender->Tag >= 1 && Sender->Tag <= GridFontCount)
        TextToFont(Sender->StrValue, &GridFonts[size_t(Sender->Tag - 1)]);
}

void TfrmInput::CfgSubFormatsOnChangeValue(TVokConfigObject *Sender)
{
    if (Sender->Tag == 1) {
        DefaultSaveFormat = Sender->IntValue >= 0 && Sender->IntValue <= 6 ? std::uint8_t(Sender->IntValue) : 0;
        return;
    }
    if (!frmMain)
        return;
    TSubtitleOptions &o = frmMain->SubtitleOptions;
    switch (Sender->Tag) {
    case 21: o.SaveStyles = Sender->BoolValue; break;
    case 22: o.SaveDefault = Sender->BoolValue; break;
    case 23: o.SaveLineStyles = Sender->BoolValue; break;
    case 24: o.SaveLineXY = Sender->BoolValue; break;
    case 31: o.ConvertTags = Sender->BoolValue; break;
    case 41:
        if (Sender->IntValue >= 0 && Sender->IntValue <= 3)
            o.TimeFormat = std::uint8_t(Sender->IntValue);
        break;
    case 511: o.SSA.ExtractEmbedded = Sender->BoolValue; break;
    case 512: o.SSA.RegisterFonts = Sender->BoolValue; break;
    case 521: o.SSA.EmbedPictures = Sender->BoolValue; break;
    case 522: o.SSA.EmbedFonts = Sender->BoolValue; break;
    case 523: o.SSA.EmbedSizeLimit = std::int32_t(Sender->IntValue); break;
    default: break;
    }
}

void TfrmInput::TVokOSDMenuPages0Items2Items2Items0EditStringList(TVokOSDMenuPage * /*Sender*/, QStringList &EditList)
{
    EditFileList(EditList, S_ScriptFilesFilter);
}

// ---------------------------------------------------------------------------------------------------
// Pick-list handlers

void TfrmInput::CfgFPSOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList.clear();
    // In the user's notation; the grid reads either decimal mark back.
    const QString mark = RegionalDecimalSeparator();
    for (double rate : offeredFrameRates)
        PickList.append(Format(QStringLiteral("%.3f"), {rate}).replace(QLatin1Char('.'), mark));
}

void TfrmInput::LayoutsOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {S_LayoutType_Default, S_LayoutType_Specific, S_LayoutType_Retain};
}

void TfrmInput::ThemesOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {S_Themetype_Default, S_Themetype_Specific, S_Themetype_Retain};
}

void TfrmInput::ThemeListCfgOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    // The themes are the styles Qt offers here, after "Default" (the look the program started with).
    PickList = ThemeNames();
}

void TfrmInput::CfgPlayerSeekBarOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {S_PICK_SeekBar_Play, S_PICK_SeekBar_Pause, S_PICK_SeekBar_Maintain};
}

void TfrmInput::CfgInitpickListBottomTop(TVokConfigObject *, QStringList &PickList)
{
    PickList = {S_POSITION_Top, S_POSITION_Bottom};
}

void TfrmInput::CfgPlayerRptModeOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    // The captions of the player's repeat-mode items ("mirm1xPlayList", "mirm1xFile", "mirmRptPlayList",
    // "mirmRptFile"); their English wording while there is no player.
    static const char *const english[] = {"1x PlayList", "1x Current file", "Repeat PlayList", "Repeat current file"};
    PickList.clear();
    for (int m = 0; m < 4; ++m)
        PickList.append(frmPlayer ? frmPlayer->RepeatModeItems[size_t(m)]->text() : QLatin1String(english[m]));
}

void TfrmInput::StyleInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {QString()};
    if (!GlobalStyles)
        return;
    for (int k = 0; k < GlobalStyles->Count(); ++k)
        PickList.append(GlobalStyles->Items(k)->Name());
}

void TfrmInput::StyleInitPickList()
{
    for (const char *path : {"Player.Subtitles.Synchronization.StylePrev", "Player.Subtitles.Synchronization.StyleNext"}) {
        TVokOSDMenuPage *page = Config->FindPage(QLatin1String(path));
        if (page != Config->RootItem())
            StyleInitPickList(page->Config(), page->Config()->PickList);
    }
}

void TfrmInput::DriveCfgOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    // The optical drives, by their device paths; an empty entry chooses none.
    PickList = QStringList{QString()} + OpticalDrives();
}

void TfrmInput::LanguageOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList.clear();
    for (int k = 0; k < LangTableCount; ++k) {
        const QString text = LangTableEntryText(k);
        if (!PickList.contains(text))
            PickList.append(text);
    }
}

void TfrmInput::ModeInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {S_TimeModeRemainingPLS, S_TimeModeRemainingItem, S_TimeModeElapsedPLS, S_TimeModeElapsedItem,
                S_TimeModeNextSub,      S_TimeModeClockEndPLS,   S_TimeModeClockEndItem, S_TimeModeClock};
}

void TfrmInput::CfgPictureMonitorOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList.clear();
    const int count = int(QGuiApplication::screens().size());
    for (int k = 1; k <= count; ++k)
        PickList.append(Format(S_CAPT_Monitor, {k}));
}

void TfrmInput::CfgDefaultSubFormatOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {S_FMT_Original, S_FMT_MDVD, S_FMT_SRT, S_FMT_SimpleTime, S_FMT_SSAv4};
}

void TfrmInput::CfgSimpleTimeOnInitPickList(TVokConfigObject *, QStringList &PickList)
{
    PickList = {QStringLiteral("HH:MM:SS"), QStringLiteral("HH:MM:SS.D"), QStringLiteral("H:MM:SS"), QStringLiteral("H:MM:SS.D")};
}
