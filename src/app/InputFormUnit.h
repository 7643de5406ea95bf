#pragma once
// The settings window, embedded in the main window's Settings tab: every setting of the program as a
// row of a two-column grid (name and value, edited in place), the keyboard actions below "Controls", the
// reset of all settings, the export and reset of the keyboard shortcuts; the fields other windows read;
// the change handlers through which every setting reaches the window or global that uses it
// (InputFormHandlers.cpp); and the configuration file's load and save.
//
// The settings themselves are declared once, in the catalogue (InputFormCatalogue.h); the tree `Config`
// is built from it when the window is created.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "DelphiTypes.h"
#include "SharedSettings.h"
#include "VirtualEditTree.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TVirtualEditTreeExt;
class TVokConfigObject;
class TVokKbdItem;
class TVokMultiTypeEditlink;
class TVokOSDMenuPage;
class TVokOSDMenuRoot;
class TVokSaveDialog;
struct TCfgNodeData;
struct TSettingDef;

// What a workspace restores (bit values of the set).
enum TWorkspaceItem : std::uint16_t {
    wiMovie = 1,
    wiSub1 = 2,
    wiSub2 = 4,
    wiSelectedSub = 8,
    wiLayout = 16,
    wiEditorValues = 32,
    wiPlayerValues = 64,
    wiSelectedTab = 128,
    wiDialogs = 256,
    wiTimeMode = 512,
};
using TWorkspaceItems = std::uint16_t;

class TfrmInput : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget *Parent = nullptr);
    ~TfrmInput() override;

    // ---- Configuration file and workspaces -------------------------------------------------------

    // Reads the configuration file (a missing file leaves every default; every setting's handler runs).
    void LoadConfiguration(const QString &FileName);
    // Writes the configuration file anew, in one piece (the old file survives a failed write). A file
    // that cannot be written is reported with S_MSG_ErrorIniFile. True when written.
    bool SaveConfiguration(const QString &FileName);

    // Workspace files. Not built yet: both refuse (false) without touching anything.
    bool OpenWorkspace(const QString &FileName);
    bool SaveWorkspace(const QString &FileName);

    // ---- Window ------------------------------------------------------------------------------------

    // Runs once at creation, before the configuration is loaded: the defaults that depend on the
    // program (extension lists, grid fonts), the language files, the grid.
    void FormCreate();
    // With AutoResizeColumns, both columns share the grid's width.
    void FormResize();
    void aFullExpandExecute();
    void aCollapseAllExecute();
    // Asks, then resets every setting (except the language file) and the keyboard shortcuts.
    void aResetConfigExecute();
    // Writes the keyboard shortcuts as an HTML table to a file chosen in SaveKeysDialog.
    void aExportControlsExecute();
    // Asks, then resets the keyboard shortcuts.
    void aResetControlsExecute();
    void SaveKeysDialogShow();
    void SaveKeysDialogFolderChange(const QString &Folder);

    // The rows of the keyboard actions below "Controls".
    void ConfigCfgOnUserInitNode(TVirtualEditTree *Sender, const PVirtualNode &Node, TCfgNodeData *NodeData);
    void ConfigCfgOnUserGetText(TVirtualEditTree *Sender, const PVirtualNode &Node, TCfgNodeData *NodeData,
                                int Column, QString &Text);
    void ConfigCfgOnUserAllowEdit(TVirtualEditTree *Sender, const PVirtualNode &Node, TCfgNodeData *NodeData,
                                  bool &Allowed);
    void ConfigCfgOnUserEdit(TVirtualEditTree *Sender, const PVirtualNode &Node, TCfgNodeData *NodeData);
    void ConfigCfgOnUsedGetImageIndex(TVirtualEditTree *Sender, const PVirtualNode &Node, TCfgNodeData *NodeData,
                                      int Column, int &ImageIndex);

    // ---- Change handlers (InputFormHandlers.cpp) ---------------------------------------------------

    void CfgChangeLanguage(TVokConfigObject *Sender);
    void CfgFPSOnChangeValue(TVokConfigObject *Sender);
    void UserIntfOnChangeValue(TVokConfigObject *Sender);
    void CfgGeneralBoolChangeValue(TVokConfigObject *Sender);
    void PersistentWorkspaceOnChangeValue(TVokConfigObject *Sender);
    // Tag 1, "General.Scripting.ScriptList": the editor takes the list of auto-load scripts and rebuilds
    // its script toolbar from it (InputFormScripting.cpp).
    void scriptingChangeValue(TVokConfigObject *Sender);
    void CfgWinLircChangeValue(TVokConfigObject *Sender);
    void CfgAOOnChangeValue(TVokConfigObject *Sender);
    void CfgPatchesOnChangeValue(TVokConfigObject *Sender);
    void GeneralTimeModeChange(TVokConfigObject *Sender);
    void AutoSaveOnChangeValue(TVokConfigObject *Sender);
    void CfgGeneralMRUChangeValue(TVokConfigObject *Sender);
    void CfgHelpFileChangeValue(TVokConfigObject *Sender);
    void CfgPlayerOnChangeValue(TVokConfigObject *Sender);
    void CfgPlayerPlaylistOnChangeValue(TVokConfigObject *Sender);
    void CfgODSTimeModeChange(TVokConfigObject *Sender);
    void CfgPictureOnChangeValue(TVokConfigObject *Sender);
    void CfgTranslatorOnChangeValue(TVokConfigObject *Sender);
    void CfgEditorOnChangeValue(TVokConfigObject *Sender);
    void CfgSubGridFontOnChangeValue(TVokConfigObject *Sender);
    void CfgSubFormatsOnChangeValue(TVokConfigObject *Sender);

    // ---- Pick-list handlers (InputFormHandlers.cpp); each clears the list, then fills it ----------

    void CfgFPSOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void LayoutsOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void ThemesOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void ThemeListCfgOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void CfgPlayerSeekBarOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void CfgInitpickListBottomTop(TVokConfigObject *Sender, QStringList &PickList);
    void CfgPlayerRptModeOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    // Also called when the style list changed and after the configuration load: refills both style items.
    void StyleInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void StyleInitPickList();
    void DriveCfgOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void LanguageOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void ModeInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void CfgPictureMonitorOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void CfgDefaultSubFormatOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);
    void CfgSimpleTimeOnInitPickList(TVokConfigObject *Sender, QStringList &PickList);

    // The string-list editor of "General.Scripting.ScriptList".
    void TVokOSDMenuPages0Items2Items2Items0EditStringList(TVokOSDMenuPage *Sender, QStringList &EditList);

    // Closes the remote-control connection and opens it again when allowed.
    void ApplyWinLirc();

    // Opens the keyboard control editor on an action of the "Controls" rows (installed by the editor's
    // window; without it a row's edit changes nothing).
    std::function<void(TVokKbdItem *Action)> OnEditKeyboardAction;

    // The change handler of the leaf at Path, run as if its value had changed (nothing for a path the
    // tree lacks).
    void FireSetting(const QString &Path);

    // ---- Components ---------------------------------------------------------------------------------

    // The settings tree: every setting of the program by its dotted path below the root item
    // "CW_Config", read through FindPage of the path ("General.WinLirc.WLPort").
    TVokOSDMenuRoot *Config = nullptr;
    TVirtualEditTreeExt *tree = nullptr;
    TVokMultiTypeEditlink *VokMultiTypeEditlink = nullptr;
    QToolBar *tlbSettings = nullptr;
    QToolButton *btnExpandAll = nullptr;
    QToolButton *btnCollapseAll = nullptr;
    QToolButton *btnResetConfig = nullptr;
    QToolButton *btnExportControls = nullptr;
    QToolButton *btnResetControls = nullptr;
    QAction *aFullExpand = nullptr;
    QAction *aCollapseAll = nullptr;
    QAction *aResetConfig = nullptr;
    QAction *aExportControls = nullptr;
    QAction *aResetControls = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *lblStatusWinLIRC = nullptr;
    QMenu *menuTramslatorToolbars = nullptr;
    QAction *miCaptSettings = nullptr;
    QAction *miToolbar = nullptr;
    QMenu *miToolbarControls = nullptr;
    QMenu *miTheme = nullptr;
    TVokSaveDialog *SaveKeysDialog = nullptr;

    // ---- Fields that mirror settings ------------------------------------------------------------------

    // "General.SaveStyles", "General.SaveOCR": the styles and the text-recognition error list are
    // written into the configuration file.
    bool SaveStyles = true;
    bool SaveOCR = true;
    // "General.ShowPlacesBar": the places side bar of the open and save dialogs.
    bool ShowPlacesBar = true;
    // "General.SaveSubsMvdWsp" and "General.SaveSubsMvdWspAuto": saving a workspace or movie
    // description saves the modified subtitle lists too (quietly under their own names with the second).
    bool SaveSubsMvdWsp = true;
    bool SaveSubsMvdWspAuto = false;
    // "General.AutoOpenFiles.AOEnabled": files dropped or named on the command line are opened by kind.
    bool AutoOpenEnabled = true;
    // "General.WinLirc.WLAllowed": the remote-control client is connected.
    bool WinLircAllowed = false;
    // "General.UserInterface.Toolbars.RetainPosition" (0 none, 1 the layout file, 2 remembered) and
    // "LayoutFile".
    int RetainPosition = 2;
    QString LayoutFile;
    // "General.UserInterface.Themes.ThemesRetain" (0 default, 1 the specific theme, 2 remembered) and
    // "SpecificTheme".
    std::uint8_t ThemesRetain = 0;
    QString SpecificTheme = QStringLiteral("Default");
    // "General.UserInterface.SettingsForm.AutoResizeColumns".
    bool AutoResizeColumns = true;
    // The nine items of "General.PersistentWorkspace".
    TWorkspaceItems WorkspaceItems = wiEditorValues | wiPlayerValues | wiSelectedTab | wiDialogs | wiTimeMode;
    // "Various"/"LastSelectedTheme".
    QString LastTheme = QStringLiteral("Default");
    // The control that receives remote-control button names (set by the keyboard control editor).
    QPointer<QWidget> WinLircTarget;
    // The eight fonts of "Editor.GridFonts" (the program's one set, shared with the grids).
    std::array<TFont, GridFontCount> &GridFonts;
    // "General.MRUCount": length of the recent-file lists.
    int MRUCount = 10;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void createComponents();
    // Binds a leaf's handlers by the names its catalogue row gives.
    void bindHandlers(const TSettingDef &Row, TVokOSDMenuPage *Page);
    // The language files of the program's "lang" folder into the pick list and the main window's menu.
    void fillLanguageFiles();
    // The rows below "Controls" (the keyboard actions).
    void repaintTree();
};

extern TfrmInput *frmInput;
