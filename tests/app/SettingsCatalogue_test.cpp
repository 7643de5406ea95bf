// The settings catalogue against the catalogue as the design lists it (below, in its own notation: path,
// type, default, limits and flags, tag, handlers, English name): every leaf in tree order, with its type,
// default, limits, pick list, flags, tag, handlers and name, as the settings tree built from the
// catalogue holds them; and the count of settings per branch.
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include "InputFormCatalogue.h"
#include "QStringPrinter.h"
#include "VokOSDMenuPages.h"
#include "VokTools.h"

namespace {

// One row per leaf setting, with seven fields split by "|": path, type, default, limits and flags,
// tag, handlers, name. The order of the rows counts, because the first test pairs row k with leaf
// k of the built tree. Being a raw string, it holds backslashes and quotes as they are, and the
// "table" delimiter is needed because names such as "SubRip (SRT)" contain a closing bracket
// followed by a quote, which would end a plain raw string early. No field may contain "|", as that
// would change the field count.
const char *const designCatalogue = R"table(
Language.LangFile|ctStrFilePick|empty|cpDropDownList; NoReset|0|CfgChangeLanguage|"File"
Language.Info.Language|ctStrReadOnly|from the language file||0||"Language"
Language.Info.Author|ctStrReadOnly|from the language file||0||"Author"
Language.Info.AuthorUrl|ctStrReadOnly|from the language file||0||"Author URL / E-mail"
Language.Info.Version|ctStrReadOnly|from the language file||0||"Language version"
FrameRate.Current|ctFloat|25|0.001..200; cpDropDown; NoSave|1|CfgFPSOnChangeValue, CfgFPSOnInitPickList|"Current frame rate"
FrameRate.Default|ctFloat|25|0.001..200; cpDropDown|2|CfgFPSOnChangeValue, CfgFPSOnInitPickList|"Default frame rate"
General.UserInterface.Toolbars.RetainPosition|ctIntPick|2|cpDropDownList|1|UserIntfOnChangeValue, LayoutsOnInitPickList|"Save position on exit"
General.UserInterface.Toolbars.LayoutFile|ctStrFile|empty||4|UserIntfOnChangeValue|"Layout file"
General.UserInterface.Themes.ThemesRetain|ctIntPick|2|cpDropDownList|2|UserIntfOnChangeValue, ThemesOnInitPickList|"Theme handling"
General.UserInterface.Themes.SpecificTheme|ctStr|"Default"|cpDropDownList|3|UserIntfOnChangeValue, ThemeListCfgOnInitPickList|"Selected theme"
General.UserInterface.SettingsForm.AutoResizeColumns|ctBool|on||6|UserIntfOnChangeValue|"Automatically resize columns"
General.UserInterface.Editor.Functions.UniformTabs|ctBool|on||7|UserIntfOnChangeValue|"Uniform width tabs"
General.PersistentWorkspace.Movie|ctBool|off||1|PersistentWorkspaceOnChangeValue|"Movie"
General.PersistentWorkspace.Sub1|ctBool|off||2|PersistentWorkspaceOnChangeValue|"First subtitles"
General.PersistentWorkspace.Sub2|ctBool|off||3|PersistentWorkspaceOnChangeValue|"Second subtitles"
General.PersistentWorkspace.SelectedSub|ctBool|off||4|PersistentWorkspaceOnChangeValue|"Selected subtitle"
General.PersistentWorkspace.EditorValues|ctBool|on||5|PersistentWorkspaceOnChangeValue|"Edit field values in Editor"
General.PersistentWorkspace.PlayerValues|ctBool|on||6|PersistentWorkspaceOnChangeValue|"Edit field values and settings in Player"
General.PersistentWorkspace.SelectedTab|ctBool|on||7|PersistentWorkspaceOnChangeValue|"Selected tab in Main window"
General.PersistentWorkspace.Dialogs|ctBool|on||8|PersistentWorkspaceOnChangeValue|"Last directory in Open / Save dialogs"
General.PersistentWorkspace.TimeMode|ctBool|on||9|PersistentWorkspaceOnChangeValue|"Time mode"
General.Scripting.ScriptList|ctStringList|"data\script\script.rb", "data\script\move_lines_up.rb"||1|scriptingChangeValue, string-list editor|"Auto-load scripts list"
General.WinLirc.WLAllowed|ctBool|off||1|CfgWinLircChangeValue|"Allowed"
General.WinLirc.WLAddress|ctStr|"localhost"||2|CfgWinLircChangeValue|"URL"
General.WinLirc.WLPort|ctInt|8765|max 65535|3|CfgWinLircChangeValue|"Port"
General.AutoOpenFiles.AOEnabled|ctBool|on||1|CfgAOOnChangeValue|"Automatic file type detection"
General.AutoOpenFiles.AOSub|ctStr|"sub,srt,ssa,ass,txt,dks,scr,mpl,pjs,psb" (built-in list)||2|CfgAOOnChangeValue|"Subtitles"
General.AutoOpenFiles.AOPlayList|ctStr|"m3u,pls" (built-in list)||3|CfgAOOnChangeValue|"PlayList"
General.AutoOpenFiles.AOMVD|ctStr|"mvd,mv2" (built-in list)||4|CfgAOOnChangeValue|"Movie description"
General.AutoOpenFiles.AOAV|ctStr|"avi,mpeg,mpg,mp3,wav,ac3,ogg,asf,wmv,ogm,mkv,mks,mka,mp4,m4v,mov,webm,ts,m2ts,m4a,flac,opus" (built-in list)||5|CfgAOOnChangeValue|"Audio / Video"
General.AutoOpenFiles.AOWSP|ctStr|"wsp" (built-in list)||6|CfgAOOnChangeValue|"Workspace"
General.AutoOpenFiles.AutoLoadSubtitles|ctBool|off||7|CfgAOOnChangeValue|"Search for subtitles when opening movie"
General.Patches.SubPatchEnabled|ctBool|on||1|CfgPatchesOnChangeValue|"Subtitles patches enabled"
General.Patches.SubPatchPath|ctStrFolder|"patches\subs\"||2|CfgPatchesOnChangeValue|"Subtitles patch folder"
General.Patches.MVDPatchEnabled|ctBool|on||3|CfgPatchesOnChangeValue|"MVD patches enabled"
General.Patches.MVDPatchPath|ctStrFolder|"patches\mvd\"||4|CfgPatchesOnChangeValue|"MVD patch folder"
General.Patches.DVDPatchEnabled|ctBool|on||5|CfgPatchesOnChangeValue|"DVD patches enabled"
General.Patches.DVDPatchPath|ctStrFolder|"patches\dvd\"||6|CfgPatchesOnChangeValue|"DVD patch folder"
General.Patches.PLSPatchEnabled|ctBool|on||7|CfgPatchesOnChangeValue|"PlayList patches enabled"
General.Patches.PLSPatchPath|ctStrFolder|"patches\pls\"||8|CfgPatchesOnChangeValue|"PlayList patch folder"
General.TimeDisplay.DefaultMode|ctInt|1 (reset gives 0)|1..6; pick 1, 2, 3, 4, 5, 6; cpDropDown|1|GeneralTimeModeChange|"Default mode"
General.TimeDisplay.Templates.Mode1|ctStr|"{efi} [{ehi},{eti}] / {tfi} [{thi},{tti}]"||20|GeneralTimeModeChange|"Mode 1"
General.TimeDisplay.Templates.Mode2|ctStr|"{ehp},{etp} / {thp},{ttp}"||21|GeneralTimeModeChange|"Mode 2"
General.TimeDisplay.Templates.Mode3|ctStr|"{ehi} / {thi}"||22|GeneralTimeModeChange|"Mode 3"
General.TimeDisplay.Templates.Mode4|ctStr|"{ehp} / {thp}"||23|GeneralTimeModeChange|"Mode 4"
General.TimeDisplay.Templates.Mode5|ctStr|"{ch }"||24|GeneralTimeModeChange|"Mode 5"
General.TimeDisplay.Templates.Mode6|ctStr|"{sf } [{sh },{st }]"||25|GeneralTimeModeChange|"Mode 6"
General.SaveAll.FirstSub|ctBool|on||1|AutoSaveOnChangeValue|"First subtitles"
General.SaveAll.SecondSub|ctBool|on||2|AutoSaveOnChangeValue|"Second subtitles"
General.SaveAll.MVD|ctBool|off||3|AutoSaveOnChangeValue|"Movie Description"
General.SaveAll.PLS|ctBool|off||4|AutoSaveOnChangeValue|"PlayList"
General.SaveAll.WSP|ctBool|off||5|AutoSaveOnChangeValue|"Workspace"
General.SaveStyles|ctBool|on||1|CfgGeneralBoolChangeValue|"Save styles"
General.SaveOCR|ctBool|on||2|CfgGeneralBoolChangeValue|"Save OCR Error List"
General.ShowPlacesBar|ctBool|on||3|CfgGeneralBoolChangeValue|"Show Places bar in Open/Save dialogs"
General.SaveSubsMvdWsp|ctBool|on||5|CfgGeneralBoolChangeValue|"Save subtitles when saving WSP/MVD"
General.SaveSubsMvdWspAuto|ctBool|off||6|CfgGeneralBoolChangeValue|"Save automatically (Don't show dialogs)"
General.MRUCount|ctInt|10|1..20|0|CfgGeneralMRUChangeValue|"Maximal count of Most Recently Used files in menus"
General.HelpFile|ctStrFile|"docs\CW_Help.chm"||0|CfgHelpFileChangeValue|"Help file"
Player.SeekBar|ctIntPick|2|max 2|3|CfgPlayerOnChangeValue, CfgPlayerSeekBarOnInitPickList|"Seeking behavior"
Player.NextSub|ctFloat|0||6|CfgPlayerOnChangeValue|"Seek to next subtitle delay"
Player.Subtitles.FirstSubPos|ctIntPick|1|max 1|11|CfgPlayerOnChangeValue, CfgInitpickListBottomTop|"First subtitles position"
Player.Subtitles.ShowBothSubs|ctBool|off||12|CfgPlayerOnChangeValue|"Display both subtitles"
Player.Subtitles.EnforceVobSub|ctBool|on||13|CfgPlayerOnChangeValue|"Force VobSub (VSFilter) to load for each multimedia file"
Player.Subtitles.AutoPutVobSubSource.fmtMDVD|ctBool|on||141|CfgPlayerOnChangeValue|"MicroDVD"
Player.Subtitles.AutoPutVobSubSource.fmtSRT|ctBool|on||142|CfgPlayerOnChangeValue|"SubRip (SRT)"
Player.Subtitles.AutoPutVobSubSource.fmtSSA|ctBool|on||143|CfgPlayerOnChangeValue|"SSA"
Player.Subtitles.AutoPutVobSubSource.fmtASS|ctBool|on||144|CfgPlayerOnChangeValue|"ASS"
Player.Subtitles.AutoPutVobSubSource.fmtOther|ctBool|on||145|CfgPlayerOnChangeValue|"Other formats"
Player.Subtitles.Synchronization.StylePrev|ctStr|empty|cpDropDown|151|CfgPlayerOnChangeValue, StyleInitPickList|"Previous subtitle style"
Player.Subtitles.Synchronization.CntPrev|ctInt|0||152|CfgPlayerOnChangeValue|"Number of previous subtitles displayed"
Player.Subtitles.Synchronization.StyleNext|ctStr|empty|cpDropDown|153|CfgPlayerOnChangeValue, StyleInitPickList|"Next subtitle style"
Player.Subtitles.Synchronization.CntNext|ctInt|2||154|CfgPlayerOnChangeValue|"Number of next subtitles displayed"
Player.DefaultAudio.Stream|ctInt|1|1..100|21|CfgPlayerOnChangeValue|"Stream index"
Player.DefaultAudio.AutoSwitch|ctBool|on||22|CfgPlayerOnChangeValue|"Automatically switch"
Player.DefaultModes.Enqueue|ctBool|on||41|CfgPlayerOnChangeValue|"Enqueue multimedia files"
Player.DefaultModes.IgnoreLoops|ctBool|off||42|CfgPlayerOnChangeValue|"Ignore loops"
Player.DefaultModes.RepeatMode|ctIntPick|0|max 3|43|CfgPlayerOnChangeValue, CfgPlayerRptModeOnInitPickList|"Repeat mode"
Player.DefaultModes.ShowSubs|ctBool|on||44|CfgPlayerOnChangeValue|"Show subtitles"
Player.PlayList.Genres|ctStr|the language's genre list||11|CfgPlayerPlaylistOnChangeValue|"Genres list"
Player.PlayList.SaveIterate|ctBool|on||12|CfgPlayerPlaylistOnChangeValue|"Save nested playlists"
Player.DVD.QuickDiscChange.Drive1|ctStr|"C"|cpDropDownList|511|CfgPlayerOnChangeValue, DriveCfgOnInitPickList|"Drive 1"
Player.DVD.QuickDiscChange.Drive2|ctStr|"C"|cpDropDownList|512|CfgPlayerOnChangeValue, DriveCfgOnInitPickList|"Drive 2"
Player.DVD.QuickLanguage.Audio|ctStr|"DEF Default"|cpDropDownList|521|CfgPlayerOnChangeValue, LanguageOnInitPickList|"Audio language"
Player.DVD.QuickLanguage.SubPictures|ctStr|"DEF Default"|cpDropDownList|522|CfgPlayerOnChangeValue, LanguageOnInitPickList|"SubPictures language"
Player.TimeDisplay.ModeCount|ctIntPick|4|max 5; pick 1, 2, 3, 4, 5, 6; cpDropDown|60|CfgODSTimeModeChange|"Number of modes"
Player.TimeDisplay.DefaultMode|ctIntPick|0|max 5; pick 1, 2, 3, 4, 5, 6; cpDropDown|61|CfgODSTimeModeChange|"Default mode"
Player.TimeDisplay.TMTemplates.TimeModeRemainingPLS.Main|ctStr|"-{rhp}"||6000|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeRemainingPLS.Secondary|ctStr|empty||6001|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeRemainingItem.Main|ctStr|"-{rhi}"||6010|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeRemainingItem.Secondary|ctStr|"-{rhp}"||6011|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeElapsedPLS.Main|ctStr|"+{ehp}"||6020|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeElapsedPLS.Secondary|ctStr|empty||6021|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeElapsedItem.Main|ctStr|"+{ehi}"||6030|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeElapsedItem.Secondary|ctStr|"+{ehp}"||6031|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeNextSub.Main|ctStr|"={sv },{st } s"||6040|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeNextSub.Secondary|ctStr|empty||6041|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeClockEndPLS.Main|ctStr|">{khp}"||6050|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeClockEndPLS.Secondary|ctStr|"+{ehp}"||6051|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeClockEndItem.Main|ctStr|">>{khi}"||6060|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeClockEndItem.Secondary|ctStr|empty||6061|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.TMTemplates.TimeModeClock.Main|ctStr|"{ch }"||6070|CfgODSTimeModeChange|"Main time template"
Player.TimeDisplay.TMTemplates.TimeModeClock.Secondary|ctStr|">{khp}"||6071|CfgODSTimeModeChange|"Secondary time template"
Player.TimeDisplay.Mode1|ctIntPick|0|max 7; cpDropDownList|63|CfgODSTimeModeChange, ModeInitPickList|"Mode 1"
Player.TimeDisplay.Mode2|ctIntPick|2|max 7; cpDropDownList|64|CfgODSTimeModeChange, ModeInitPickList|"Mode 2"
Player.TimeDisplay.Mode3|ctIntPick|7|max 7; cpDropDownList|65|CfgODSTimeModeChange, ModeInitPickList|"Mode 3"
Player.TimeDisplay.Mode4|ctIntPick|5|max 7; cpDropDownList|66|CfgODSTimeModeChange, ModeInitPickList|"Mode 4"
Player.TimeDisplay.Mode5|ctIntPick|1|max 7; cpDropDownList|67|CfgODSTimeModeChange, ModeInitPickList|"Mode 5"
Player.TimeDisplay.Mode6|ctIntPick|4|max 7; cpDropDownList|68|CfgODSTimeModeChange, ModeInitPickList|"Mode 6"
Picture.FullScreen.PreferedMonitor|ctIntPick|0|max 9999|11|CfgPictureOnChangeValue, CfgPictureMonitorOnInitPickList|"Preferred monitor"
Picture.FullScreen.Overscan.X|ctInt|20|max 200|121|CfgPictureOnChangeValue|"X axis (left-right)"
Picture.FullScreen.Overscan.Y|ctInt|20|max 200|122|CfgPictureOnChangeValue|"Y axis (top-bottom)"
Picture.FullScreen.RefResolution.Width|ctInt|1024|1..65535; pick 640, 800, 1024, 1152, 1280, 1600, 2048; cpDropDown|131|CfgPictureOnChangeValue|"Screen width"
Picture.FullScreen.RefResolution.Height|ctInt|768|1..65535; pick 480, 600, 768, 960, 1024, 1200, 1536; cpDropDown|132|CfgPictureOnChangeValue|"Screen height"
Picture.AutoAspectMode.am43|ctStr|"480x576;720x576;360x288;352x288;"||21|CfgPictureOnChangeValue|"4:3"
Picture.AutoAspectMode.am169|ctStr|empty||22|CfgPictureOnChangeValue|"16:9"
Translator.FirstSubPos|ctIntPick|0|max 1|1|CfgTranslatorOnChangeValue, CfgInitpickListBottomTop|"First subtitles position"
Editor.UseOldVal|ctBool|off||1|CfgEditorOnChangeValue|"Use old values when changing units in subtitle start/end"
Editor.ASpellDLL|ctStrFile|empty||2|CfgEditorOnChangeValue|"ASpell DLL (Empty=Autodetect)"
Editor.GridFonts.Regular|ctStrFont|the grid font|FontLimitSize off|1|CfgSubGridFontOnChangeValue|"Regular"
Editor.GridFonts.Marked|ctStrFont|grid font, bold|FontLimitSize off|2|CfgSubGridFontOnChangeValue|"Marked"
Editor.GridFonts.Oversize|ctStrFont|grid font, red|FontLimitSize off|3|CfgSubGridFontOnChangeValue|"Oversized"
Editor.GridFonts.MarkedOversize|ctStrFont|grid font, red, bold|FontLimitSize off|4|CfgSubGridFontOnChangeValue|"Marked and oversize"
Editor.GridFonts.OverlapRegular|ctStrFont|grid font, italic|FontLimitSize off|5|CfgSubGridFontOnChangeValue|"Overlapping regular"
Editor.GridFonts.OverlapMarked|ctStrFont|grid font, bold italic|FontLimitSize off|6|CfgSubGridFontOnChangeValue|"Overlapping marked"
Editor.GridFonts.OverlapOversize|ctStrFont|grid font, red, italic|FontLimitSize off|7|CfgSubGridFontOnChangeValue|"Overlapping oversized"
Editor.GridFonts.OverlapMarkedOversize|ctStrFont|grid font, red, bold italic|FontLimitSize off|8|CfgSubGridFontOnChangeValue|"Overlapping, marked and oversize"
Editor.GridLineSize|ctInt|18|1..1024|7|CfgEditorOnChangeValue|"Subtitle list row height"
Editor.ShowLayer|ctBool|off||4|CfgEditorOnChangeValue|"Show layer in Style column"
Editor.ResyncAddFirstLast|ctBool|on||5|CfgEditorOnChangeValue|"Add first and last subtitles during auto-creating resync points"
Editor.GlobalOverlap|ctBool|off||6|CfgEditorOnChangeValue|"Always highlight overlapping subtitles"
Editor.SubsOverlapDelta|ctInt|0||8|CfgEditorOnChangeValue|"Minimum length of subtitles overlap (frames)"
SubtitlesFormat.DefaultFormat|ctIntPick|0|max 4|1|CfgSubFormatsOnChangeValue, CfgDefaultSubFormatOnInitPickList|"Default format for saving"
SubtitlesFormat.MicroDVD.SaveStyles|ctBool|on||21|CfgSubFormatsOnChangeValue|"Save styles"
SubtitlesFormat.MicroDVD.SaveDefault|ctBool|off||22|CfgSubFormatsOnChangeValue|"Save {DEFAULT}{} tag"
SubtitlesFormat.MicroDVD.SaveLineStyles|ctBool|on||23|CfgSubFormatsOnChangeValue|"Save line styles"
SubtitlesFormat.MicroDVD.SaveLineXY|ctBool|on||24|CfgSubFormatsOnChangeValue|"Save line coordinates X,Y"
SubtitlesFormat.SRT.ConvertTags|ctBool|on||31|CfgSubFormatsOnChangeValue|"Convert format tags to line styles"
SubtitlesFormat.SimpleTime.TimeFormat|ctIntPick|1|max 3|41|CfgSubFormatsOnChangeValue, CfgSimpleTimeOnInitPickList|"Time format"
SubtitlesFormat.SSAv4.Loading.ExtractEmbedded|ctBool|on||511|CfgSubFormatsOnChangeValue|"Extract embedded files"
SubtitlesFormat.SSAv4.Loading.RegisterFonts|ctBool|on||512|CfgSubFormatsOnChangeValue|"Register extracted fonts"
SubtitlesFormat.SSAv4.Saving.EmbedPictures|ctBool|off||521|CfgSubFormatsOnChangeValue|"Embed pictures"
SubtitlesFormat.SSAv4.Saving.EmbedFonts|ctBool|off||522|CfgSubFormatsOnChangeValue|"Embed fonts"
SubtitlesFormat.SSAv4.Saving.EmbedSizeLimit|ctInt|1024|max 1048575|523|CfgSubFormatsOnChangeValue|"Max. embedded file size [kB]"
Controls|ctUserInit|-||0||"Controls"
)table";

// The table only describes the default of Player.PlayList.Genres in words, so the exact text it is
// compared with stands here. Separators and order matter, since the whole string is compared at
// once.
const QString genres = QStringLiteral(
    "Action, Adventure, Animation, Comedy, Crime, Documentary, Drama, Family, Fantasy, Film-Noir, Horror, Music, "
    "Musical, Mystery, Romance, Sci-Fi, Short, Thriller, War, Western");

// One parsed table row, all of it still text except the tag. expectedRows() fills it by position,
// so the order of these members must match the braces there; the tag comes last here although it
// is the fifth column of the table.
struct Expected {
    QString path, type, defaultText, limits, handlers, name;
    int tag = 0;
};

// Splits the table into rows and the rows into fields, keeping the order of the table. A malformed
// row is reported and left out, which then also makes the row count in the first test fail.
QList<Expected> expectedRows()
{
    QList<Expected> rows;
    // Empty lines are skipped because the raw string starts with a line break and ends with one.
    // The split on "|" below must keep empty parts instead: a setting without limits has an empty
    // fourth field, and dropping it would shift the tag and the handlers one place.
    for (const QString &line : QString::fromUtf8(designCatalogue).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList c = line.split(QLatin1Char('|'));
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the size is tested again before c[6] and the others are read.
        EXPECT_EQ(c.size(), 7) << line.toStdString();
        if (c.size() != 7)
            continue;
        QString name = c[6];
        // Removes every quote, not just the outer pair, so a display name that itself contains a
        // quote could not be listed in this table.
        name.remove(QLatin1Char('"'));
        // For Player.SeekBar this stores the limits "max 2", the two handler names as one text and
        // tag 3. toInt() gives 0 for text that is not a number, so a mistyped tag would be read as
        // 0.
        rows.append({c[0], c[1], c[2], c[3], c[5], name, c[4].toInt()});
    }
    return rows;
}

// Maps the type names used in the table to the enum values. A type that the table starts to use
// must be added here, or the first test stops at that row.
const QHash<QString, TConfigType> &typeNames()
{
    // Built on the first call and kept for the rest of the run, which is what makes it valid to
    // return a reference.
    static const QHash<QString, TConfigType> names = {
        {QStringLiteral("ctBool"), ctBool},         {QStringLiteral("ctInt"), ctInt},
        {QStringLiteral("ctIntPick"), ctIntPick},   {QStringLiteral("ctFloat"), ctFloat},
        {QStringLiteral("ctStr"), ctStr},           {QStringLiteral("ctStrFile"), ctStrFile},
        {QStringLiteral("ctStrFolder"), ctStrFolder}, {QStringLiteral("ctStrFilePick"), ctStrFilePick},
        {QStringLiteral("ctStrReadOnly"), ctStrReadOnly}, {QStringLiteral("ctStrFont"), ctStrFont},
        {QStringLiteral("ctSpecial"), ctSpecial},   {QStringLiteral("ctStringList"), ctStringList},
        {QStringLiteral("ctUserInit"), ctUserInit},
    };
    return names;
}

// The quoted texts of a default ("a", "b" gives two).
QStringList quoted(const QString &Text)
{
    QStringList texts;
    // Takes whatever lies between two quotes and ignores the text around them, so the remark
    // "(built-in list)" after a default is dropped. A backslash is not an escape here: the closing
    // quote in "patches\subs\" still ends the text. A default without quotes, such as empty, gives
    // no texts at all.
    static const QRegularExpression re(QStringLiteral("\"([^\"]*)\""));
    // The loop has no step expression because next() both returns the match and moves on.
    for (auto it = re.globalMatch(Text); it.hasNext();)
        texts.append(it.next().captured(1));
    return texts;
}

// Where this program departs from the listed default, and why.
QString adaptedDefault(const QString &Path, QString Text)
{
    // The help the program ships is HTML.
    if (Path == QLatin1String("General.HelpFile"))
        return QStringLiteral("docs/CW_Help.html");
    // Drives are device paths on this system; none is chosen at first.
    if (Path.startsWith(QLatin1String("Player.DVD.QuickDiscChange.")))
        return QString();
    // Paths use "/".
    return Text.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Walks the tree depth first and appends each page without children, so the result has the order
// in which the settings appear in the tree. Page itself is never appended, even when it has no
// children; the branch test has to allow for that. The list holds plain pointers to pages that
// belong to the tree, so it must not be used after the root is gone.
void leavesOf(TVokOSDMenuPage *Page, QList<TVokOSDMenuPage *> &Leaves)
{
    for (const auto &child : Page->Items()) {
        if (child->SubItemCount() == 0)
            Leaves.append(child.get());
        else
            leavesOf(child.get(), Leaves);
    }
}

// Finds the catalogue row for a full dotted path by a linear search that stops at the first match,
// and gives null when there is none. The pointer refers to an element of what SettingsCatalogue()
// returns, so it is good only as long as that container lives and is not changed.
const TSettingDef *rowOf(const QString &Path)
{
    for (const TSettingDef &row : SettingsCatalogue())
        if (Path == QLatin1String(row.Path))
            return &row;
    return nullptr;
}

// Builds the tree once, then compares each leaf with the table row at the same position. Most
// values are read from the page's configuration object; the handlers come from the catalogue row
// found by path.
TEST(SettingsCatalogue, TheTreeHoldsEverySettingAsListed)
{
    TVokOSDMenuRoot root;
    // The listed paths start at the branch, for example "FrameRate.Current", so the path
    // comparison below also shows that the name of the root does not become part of RootIndex().
    root.RootItem()->Name = QStringLiteral("CW_Config");
    // No settings are loaded after this call, so the values compared further down are the ones
    // that building the tree leaves behind.
    BuildSettingsTree(&root, nullptr);
    QList<TVokOSDMenuPage *> leaves;
    leavesOf(root.RootItem(), leaves);
    const QList<Expected> expected = expectedRows();
    // Catches rows that expectedRows() dropped or that were removed from the table by mistake. The
    // number has to change together with the table and with the counts in the branch test, which
    // add up to the same 146.
    ASSERT_EQ(expected.size(), 146);
    // This has to stop the test, because the loop runs over the expected rows and uses the same
    // index for the leaves.
    ASSERT_EQ(leaves.size(), expected.size());

    TFont regular;
    for (int k = 0; k < expected.size(); ++k) {
        const Expected &e = expected[k];
        TVokOSDMenuPage *page = leaves[k];
        const TVokConfigObject &c = *page->Config();
        // Adds the path of the setting to each failure reported in this pass of the loop; most of
        // the checks below would otherwise not tell which setting they are about.
        SCOPED_TRACE(e.path.toStdString());
        // A missing, extra or misplaced setting shifts all that follow, so the test ends at the
        // first path that differs instead of comparing unrelated settings from there on.
        ASSERT_EQ(page->RootIndex(), e.path);
        // Looking the path up must lead back to this very page object, not just to one with equal
        // contents. Two pages with the same path could not both pass.
        EXPECT_EQ(root.FindPage(e.path), page);
        // Checked before the lookup because value() returns a default-constructed type for an
        // unknown name, which might happen to equal the real one.
        ASSERT_TRUE(typeNames().contains(e.type));
        EXPECT_EQ(c.CfgType, typeNames().value(e.type));
        EXPECT_EQ(c.Tag, e.tag);
        EXPECT_EQ(page->DisplayName, e.name);

        // Handlers: the change handler first, then the pick-list handler.
        const TSettingDef *row = rowOf(e.path);
        // Ends the test if the catalogue has no row with this path, since the pointer is
        // dereferenced for the handler names below.
        ASSERT_NE(row, nullptr);
        // The field holds none, one or two names. value() returns an empty string for a missing
        // position, so for the Language.Info rows both names are expected to be empty, and that is
        // also what the name functions must give for a handler that is not set.
        QStringList handlers = e.handlers.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        // This entry of General.Scripting.ScriptList is a note about how the list is edited. Left
        // in, it would take the second place and be compared as the name of a pick-list handler.
        handlers.removeAll(QStringLiteral("string-list editor"));
        EXPECT_EQ(QString::fromLatin1(SettingHandlerName(row->Change)), handlers.value(0));
        EXPECT_EQ(QString::fromLatin1(SettingPickHandlerName(row->Pick)), handlers.value(1));

        // Limits, pick list and flags.
        Extended min = -2147483647.0L, max = 2147483647.0L;
        QStringList pick;
        TConfigPickListType pickType = cpNone;
        // These are the states without a flag in the table. The font limit is on unless the row
        // switches it off, which the Editor.GridFonts rows do.
        bool noSave = false, noReset = false, fontLimit = true;
        // Parts are divided by "; " because a pick list uses ", " between its own entries. "1..6;
        // pick 1, 2, 3, 4, 5, 6; cpDropDown" gives three parts: a range, a list of six and a pick
        // type.
        for (const QString &part : e.limits.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            // Both numbers may contain dots, as in "0.001..200". The first group backs off until
            // two dots follow it, which leaves 0.001 and 200. The anchors keep other parts, such
            // as "max 2", from matching.
            static const QRegularExpression range(QStringLiteral("^([-0-9.]+)\\.\\.([-0-9.]+)$"));
            const auto m = range.match(part);
            if (m.hasMatch()) {
                min = m.captured(1).toDouble();
                max = m.captured(2).toDouble();
            } else if (part.startsWith(QLatin1String("max "))) {
                // The number starts after the four characters of "max ". A ctIntPick row that
                // gives no maximum, such as General.UserInterface.Themes.ThemesRetain, does not
                // come through here and so keeps the full default range, including the negative
                // lower end.
                max = part.mid(4).toDouble();
                // A pick index never goes below the first entry.
                if (c.CfgType == ctIntPick)
                    min = 0;
            } else if (part.startsWith(QLatin1String("pick "))) {
                pick = part.mid(5).split(QStringLiteral(", "));
            } else if (part == QLatin1String("cpDropDown")) {
                pickType = cpDropDown;
            } else if (part == QLatin1String("cpDropDownList")) {
                pickType = cpDropDownList;
            } else if (part == QLatin1String("NoSave")) {
                noSave = true;
            } else if (part == QLatin1String("NoReset")) {
                noReset = true;
            } else if (part == QLatin1String("FontLimitSize off")) {
                fontLimit = false;
            } else {
                // Makes an unknown or misspelt word in the limits column fail the test. Without it
                // the part would be passed over and the setting would be compared as if it had no
                // such limit.
                ADD_FAILURE() << "limit not understood: " << part.toStdString();
            }
        }
        // Min and Max are of type Extended while the expected limits were read as doubles, so both
        // sides are brought to double before they are compared. This matters for a limit like
        // 0.001, which has no exact binary form.
        EXPECT_DOUBLE_EQ(double(c.Min), double(min));
        EXPECT_DOUBLE_EQ(double(c.Max), double(max));
        EXPECT_EQ(c.PickType, pickType);
        // The list is compared only where the table spells it out. A row without a "pick" part
        // says nothing about PickList, as with the settings that name a pick-list handler instead.
        if (!pick.isEmpty()) {
            EXPECT_EQ(c.PickList, pick);
        }
        EXPECT_EQ(c.NoSave, noSave);
        EXPECT_EQ(c.NoReset, noReset);
        EXPECT_EQ(c.FontLimitSize, fontLimit);

        // The default, and the value it gives before anything is loaded.
        const QString d = e.defaultText;
        switch (c.CfgType) {
        case ctBool:
            // Only these two words are accepted; otherwise a mistyped default would count as off
            // in the comparison below.
            ASSERT_TRUE(d == QLatin1String("on") || d == QLatin1String("off"));
            EXPECT_EQ(c.BoolDefault, d == QLatin1String("on"));
            EXPECT_EQ(c.BoolValue, c.BoolDefault);
            break;
        case ctInt:
        case ctIntPick:
            // This text belongs to General.TimeDisplay.DefaultMode and is not a plain number, so
            // it cannot go through toLongLong() like the others.
            if (d == QLatin1String("1 (reset gives 0)")) {
                // A reset stores 0; a missing key gives 0 raised to the minimum, 1.
                EXPECT_EQ(c.IntDefault, 0);
                EXPECT_EQ(c.Min, 1);
            } else {
                EXPECT_EQ(c.IntDefault, d.toLongLong());
            }
            // For General.TimeDisplay.DefaultMode this expects a value of 0 although its minimum
            // is 1: a freshly built tree holds the default as it is, without raising it to the
            // limit.
            EXPECT_EQ(c.IntValue, c.IntDefault);
            break;
        case ctFloat:
            EXPECT_DOUBLE_EQ(double(c.FloatDefault), d.toDouble());
            break;
        // Each quoted text becomes one line and is adapted by itself, so "data\script\script.rb"
        // is expected as data/script/script.rb. Both the default and the current list must hold
        // the same lines in the same order.
        case ctStringList: {
            QStringList lines;
            for (const QString &t : quoted(d))
                lines.append(adaptedDefault(e.path, t));
            EXPECT_EQ(c.StringsDefault, lines);
            EXPECT_EQ(c.Strings, lines);
            break;
        }
        case ctStrFont: {
            // Set from the editor grid's font when the settings window is made (its own test).
            EXPECT_TRUE(d.contains(QLatin1String("grid font")));
            break;
        }
        // Such a setting has no default value to compare, so this only makes sure that the table
        // marks it with a dash.
        case ctUserInit:
            EXPECT_EQ(d, QStringLiteral("-"));
            break;
        default:
            // Reached by the remaining text types: plain, file, folder, file pick and read-only.
            // The string stays empty for "empty" and "from the language file". Otherwise the first
            // quoted text is taken and adapted: "patches\subs\" becomes patches/subs/, while the
            // "C" of Player.DVD.QuickDiscChange.Drive1 becomes an empty string.
            QString want;
            if (d == QLatin1String("the language's genre list"))
                want = genres;
            else if (d != QLatin1String("empty") && d != QLatin1String("from the language file"))
                want = adaptedDefault(e.path, quoted(d).value(0));
            EXPECT_EQ(c.StrDefault, want);
            EXPECT_EQ(c.StrValue, c.StrDefault);
            break;
        }
    }
}

// Counts the leaves under each top-level page, so a setting that moved to another branch is
// reported with the name of the branch whose count is off.
TEST(SettingsCatalogue, NineBranchesInOrderWithTheirSettings)
{
    TVokOSDMenuRoot root;
    BuildSettingsTree(&root, nullptr);
    // The branches in tree order, each with the number of leaves at any depth below it. A setting
    // added to the catalogue changes the count here, the table and the total in the first test.
    const std::pair<const char *, int> branches[] = {{"Language", 5}, {"FrameRate", 2},   {"General", 53},
                                                     {"Player", 50},  {"Picture", 7},     {"Translator", 1},
                                                     {"Editor", 15},  {"SubtitlesFormat", 12}, {"Controls", 1}};
    // Must stop the test on a mismatch, since the loop below fetches the children by index up to
    // 8. A new branch needs this number, the loop bound and the array changed together.
    ASSERT_EQ(root.RootItem()->SubItemCount(), 9);
    for (int k = 0; k < 9; ++k) {
        TVokOSDMenuPage *branch = root.RootItem()->Items().Items(k);
        EXPECT_EQ(branch->Name, QLatin1String(branches[k].first));
        QList<TVokOSDMenuPage *> leaves;
        // Gives an empty list for "Controls", because the page handed in is never collected; the
        // comparison below counts 1 for a branch without children.
        leavesOf(branch, leaves);
        // "Controls" is itself the one setting of its branch.
        EXPECT_EQ(branch->SubItemCount() == 0 ? 1 : leaves.size(), branches[k].second) << branches[k].first;
    }
}

// Works on the catalogue rows directly, without building a tree, and checks rules that hold across
// rows instead of single listed values.
TEST(SettingsCatalogue, EveryLeafButTheLanguageInformationHasAChangeHandler)
{
    int without = 0;
    for (const TSettingDef &row : SettingsCatalogue()) {
        // Branch rows are no settings, and the ctUserInit row, "Controls", is listed without
        // handlers, so neither may add to the count.
        if (row.Branch || row.Type == ctUserInit)
            continue;
        if (row.Change == TSettingHandler::None) {
            ++without;
            EXPECT_TRUE(QString::fromLatin1(row.Path).startsWith(QLatin1String("Language.Info."))) << row.Path;
        }
        // A pick handler only where a list is shown.
        if (row.Pick != TSettingPickHandler::None) {
            // Either condition is enough: Player.SeekBar is a ctIntPick without a pick type, while
            // the drive settings are ctStr with cpDropDownList. The reverse is not required, since
            // General.TimeDisplay.DefaultMode shows a fixed list and has no pick-list handler.
            EXPECT_TRUE(row.Type == ctIntPick || row.PickType != cpNone) << row.Path;
        }
    }
    // The check inside the loop only shows that settings without a change handler lie under
    // Language.Info. The count adds that all four of them, Language, Author, AuthorUrl and
    // Version, are present and have none.
    EXPECT_EQ(without, 4);
}

} // namespace
