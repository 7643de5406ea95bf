#pragma once
// The settings catalogue: every setting of the program, declared once as a row of one table, in the
// order the settings tree shows them. The settings tree of the settings window (TfrmInput::Config) is
// built from it; the tree gives the settings grid, the on-screen menus and the configuration file's
// sections and keys. Each leaf names its change handler and, where it has one, the handler that fills
// its pick list; the settings window binds both by name (InputFormHandlers.cpp).
//
// A row's Path is the dotted path of page names below the root "CW_Config". Branch rows come before
// their children; a branch carries no value. Defaults are written as text (see TSettingDef::Default).
#include <cstdint>
#include <functional>
#include <span>

#include "VokConfigObject.h"

class TVokOSDMenuRoot;

// The change handlers (methods of TfrmInput of the same names).
enum class TSettingHandler : std::uint8_t {
    None,
    CfgChangeLanguage,
    CfgFPSOnChangeValue,
    UserIntfOnChangeValue,
    CfgGeneralBoolChangeValue,
    PersistentWorkspaceOnChangeValue,
    scriptingChangeValue,
    CfgWinLircChangeValue,
    CfgAOOnChangeValue,
    CfgPatchesOnChangeValue,
    GeneralTimeModeChange,
    AutoSaveOnChangeValue,
    CfgGeneralMRUChangeValue,
    CfgHelpFileChangeValue,
    CfgPlayerOnChangeValue,
    CfgPlayerPlaylistOnChangeValue,
    CfgODSTimeModeChange,
    CfgPictureOnChangeValue,
    CfgTranslatorOnChangeValue,
    CfgEditorOnChangeValue,
    CfgSubGridFontOnChangeValue,
    CfgSubFormatsOnChangeValue,
};

// The pick-list handlers (methods of TfrmInput of the same names).
enum class TSettingPickHandler : std::uint8_t {
    None,
    CfgFPSOnInitPickList,
    LayoutsOnInitPickList,
    ThemesOnInitPickList,
    ThemeListCfgOnInitPickList,
    CfgPlayerSeekBarOnInitPickList,
    CfgInitpickListBottomTop,
    CfgPlayerRptModeOnInitPickList,
    StyleInitPickList,
    DriveCfgOnInitPickList,
    LanguageOnInitPickList,
    ModeInitPickList,
    CfgPictureMonitorOnInitPickList,
    CfgDefaultSubFormatOnInitPickList,
    CfgSimpleTimeOnInitPickList,
};

// Row flags.
enum TSettingFlag : unsigned {
    sfNoSave = 1u,          // neither stored nor loaded
    sfNoReset = 2u,         // left alone by a reset
    sfFontSizeFree = 4u,    // the font dialog may change the size (FontLimitSize off)
    sfDefaultAtCreate = 8u, // the default is set when the window is created (grid fonts)
};

constexpr double SettingFullMin = -2147483647.0;
constexpr double SettingFullMax = 2147483647.0;

struct TSettingDef {
    const char *Path;
    bool Branch; // a page with children: no value, no handler
    TConfigType Type;
    // The default as text: ctBool "1"/"0"; ctInt, ctIntPick a whole number; ctFloat a number with ".";
    // the text kinds the text itself (UTF-8); ctStringList the lines separated by "\n".
    const char *Default;
    int Tag;
    TSettingHandler Change;
    TSettingPickHandler Pick;
    const char *EnglishName; // the built-in display name; language files replace it by path
    double Min = SettingFullMin;
    double Max = SettingFullMax;
    TConfigPickListType PickType = cpNone;
    const char *PickList = nullptr; // a fixed pick list, entries separated by "|"
    unsigned Flags = 0;
    int ImageIndex = -1;
};

// The catalogue, in tree order.
std::span<const TSettingDef> SettingsCatalogue();

// The handler's name as the settings window declares it ("" for None).
const char *SettingHandlerName(TSettingHandler Handler);
const char *SettingPickHandlerName(TSettingPickHandler Handler);

// Builds the pages of the catalogue below Root's root item (which is emptied first), with their
// display names, values set to their defaults, limits, fixed pick lists and flags. The handlers are
// bound by the caller (Bind is called once per leaf with the row and its page).
class TVokOSDMenuPage;
void BuildSettingsTree(TVokOSDMenuRoot *Root,
                       const std::function<void(const TSettingDef &Row, TVokOSDMenuPage *Page)> &Bind);
