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
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTcpSocket;
class TMemIniFile;
class TVokButtonValEdit;
class TVokFileDialogBase;
class TVokValEdit;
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
// Everything but the time mode: what opening a workspace file restores.
inline constexpr TWorkspaceItems AllWorkspaceItems = 511;

// Sections, keys and key suffixes of the window layout and of the controls' state, in the configuration
// file, workspace files and layout files.
namespace LayoutKeys {
inline constexpr char MainWinDimensions[] = "MainWinDimensions";
inline constexpr char StyleWinDimensions[] = "StyleWinDimensions";
inline constexpr char PlayListWinDimensions[] = "PlayListWinDimensions";
inline constexpr char GridColumnSizes[] = "GridColumnSizes";
inline constexpr char ColumnSize[] = "%s_column_%d_size";
inline constexpr char ColumnVisible[] = "%s_column_%d_visible";
inline constexpr char ColumnOrder[] = "%s_column_%d_order";
inline constexpr char ResyncListColumn[] = "ResyncListColumn_%d";
inline constexpr char TranslatorTopColumn[] = "TranslatorTopColumn_%d";
inline constexpr char TranslatorBottomColumn[] = "TranslatorBottomColumn_%d";
inline constexpr char StyleEditorGrid[] = "StyleEditorGrid_%d";
inline constexpr char SettingsGrid[] = "SettingsGrid_%d";
inline constexpr char TBMainWindow[] = "TBMainWindow";
inline constexpr char TBEditorWindow[] = "TBEditorWindow";
inline constexpr char TBPlayerWindow[] = "TBPlayerWindow";
inline constexpr char TBTranslatorWindow[] = "TBTranslatorWindow";
inline constexpr char TBInputWindow[] = "TBInputWindow";
inline constexpr char Checked[] = "_Checked";
inline constexpr char InitialDir[] = "_initialDir";
inline constexpr char Text[] = "_text";
inline constexpr char DropDownList[] = "_DropDownList";
inline constexpr char Value[] = "_value";
inline constexpr char ActiveTabIndex[] = "_activeTabIndex";
inline constexpr char ValType[] = "_valType";
} // namespace LayoutKeys

// The state of single controls under the control's object name plus a suffix (LayoutKeys). Every reader
// takes the control's current state as the default, so a missing key changes nothing. Edits and memos
// keep their text as one quoted value with line breaks escaped; a drop-down list keeps its item index
// (an index it no longer has selects nothing), an editable combo its text; a tab control its tab (the
// first for one it does not have); a value edit its kind and text, taking the stored kind only when
// SetType (with the unit caption, or the first button's caption given for the kind).
void SaveControlState(const QAbstractButton *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(QAbstractButton *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const QAction *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(QAction *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const TVokFileDialogBase *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(TVokFileDialogBase *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const QLineEdit *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(QLineEdit *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const QPlainTextEdit *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(QPlainTextEdit *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const QComboBox *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(QComboBox *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const QTabWidget *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(QTabWidget *Control, TMemIniFile *Ini, const QString &Section);
void SaveControlState(const TVokValEdit *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(TVokValEdit *Control, TMemIniFile *Ini, const QString &Section, bool SetType);
void SaveControlState(const TVokButtonValEdit *Control, TMemIniFile *Ini, const QString &Section);
void LoadControlState(TVokButtonValEdit *Control, TMemIniFile *Ini, const QString &Section, bool SetType,
                      const QString &TimeCaption, const QString &FrameCaption);

class TfrmInput : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget *Parent = nullptr);
    ~TfrmInput() override;

    // ---- Configuration file and workspaces -------------------------------------------------------

    // Reads the configuration file at start: the theme name, every setting (each runs its handler; a
    // missing file gives every default), the default subtitle properties, the shortcuts, the recent-file
    // lists, the layout (by RetainPosition), the workspace items the settings choose, then the theme (by
    // ThemesRetain), the styles and the text-recognition error list when the settings keep them, and
    // the style pick lists.
    void LoadConfiguration(const QString &FileName);
    // Writes the whole configuration file anew at close, in one atomic write (a crash, kill or full disk
    // leaves the old file whole), styles and error list included when the settings keep them. A file
    // that could not be read at start, or cannot be written, is kept as it is and reported once with
    // S_MSG_ErrorIniFile. True when written.
    bool SaveConfiguration(const QString &FileName);

    // ---- Window layout ---------------------------------------------------------------------------

    // The layout file of the layout commands and of RetainPosition 1; a missing one reads as empty (the
    // windows keep their sizes and are centred). A file that cannot be read or written is not written,
    // and S_MSG_ErrorIniFile says why. True when written.
    bool SaveUILayout(const QString &FileName);
    void LoadUILayout(const QString &FileName);
    // The whole layout: the placements of the main, style organizer and playlist windows, the columns of
    // the editor and playlist grids, the column widths of the resynchronisation, translator, style and
    // settings grids, the toolbars of the five main windows.
    void SaveUILayoutToIni(TMemIniFile *Ini);
    // A toolbar and panel layout that cannot be taken is refused for all five windows and said with
    // S_MSG_LayoutRecordRefused, the file named in full; while message boxes are off (a batch of dropped
    // or command-line files) the file is held in LayoutRefusalsHeld for the batch to tell at its end.
    void LoadUILayoutFromIni(TMemIniFile *Ini);
    QStringList LayoutRefusalsHeld;
    // Says the refusals held during a batch (message boxes on again), and forgets them.
    void TellLayoutRefusalsHeld();
    // "Left", "Top", "Width", "Height" and "WindowState"; the load takes the size and the state (a window
    // that is neither maximised nor minimised is centred; Left and Top are not read back).
    static void SaveWindowPlacement(TMemIniFile *Ini, QWidget *Form, const QString &Section);
    static void LoadWindowPlacement(TMemIniFile *Ini, QWidget *Form, const QString &Section);
    // Width, visibility and display position of every column, keyed by the grid's object name.
    static void SaveGridColumns(TVirtualEditTree *Tree, TMemIniFile *Ini, const QString &Section);
    static void LoadGridColumns(TVirtualEditTree *Tree, TMemIniFile *Ini, const QString &Section);
    // The five windows whose toolbars and panels keep their places, with their section prefixes.
    static QList<std::pair<QWidget *, QString>> ToolbarWindows();

    // ---- Workspaces (InputFormWorkspace.cpp) -------------------------------------------------------

    // Opens a workspace file: the film, both lists, the selected row, the layout, the tool values of the
    // editor and the player, the main tab and the dialogs' folders (never the time mode). A missing file
    // does nothing; one that is no workspace, or cannot be read, is reported and changes nothing. Lists
    // with unsaved changes are asked about first, also while messages are switched off for a batch; a
    // Cancel (or a save that did not happen) stops the whole file. True when the workspace was applied.
    bool OpenWorkspace(const QString &FileName);
    // Writes the present state into the file, keeping the keys of an existing file that are not written
    // again; written in one atomic step. A file that cannot be read or written is reported with
    // S_MSG_ErrorIniFile and kept as it is. True when written.
    bool SaveWorkspace(const QString &FileName);
    // Every item of the workspace into Ini (a workspace file or the configuration file).
    void WriteWorkspaceValues(TMemIniFile *Ini);
    // The chosen items out of Ini, each value with the present state as default. False when the user
    // stopped it at the question about a list with unsaved changes (nothing was changed then).
    bool ReadWorkspaceValues(TMemIniFile *Ini, TWorkspaceItems Items);
    bool ReadWholeWorkspace(TMemIniFile *Ini) { return ReadWorkspaceValues(Ini, AllWorkspaceItems); }

    // ---- Window ------------------------------------------------------------------------------------

    // Runs once at creation, before the configuration is loaded: the defaults that depend on the
    // program (extension lists, grid fonts), the language files, the grid.
    void FormCreate();
    // With AutoResizeColumns, both columns share the grid's width; the names' column takes more when its
    // longest name needs it (up to two thirds), so that every name reads whole.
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

    // ---- Remote-control client (InputFormRemote.cpp) ------------------------------------------------
    // A WinLIRC-style server sends one line per button press: code, repeat count, button name, remote.
    // Each state of the connection is shown on lblStatusWinLIRC; a button name goes to WinLircTarget
    // when that is set, otherwise to every keyboard action with it as its remote string. Lines are
    // taken whole, one press each; while a script runs they wait in the connection until it ends. A
    // server that is not on this computer is named in a warning, since any program there can send.

    void WinLIRCLookup();
    void WinLIRCConnecting();
    void WinLIRCConnect();
    void WinLIRCDisconnect();
    void WinLIRCError(int ErrorCode);
    void WinLIRCRead();
    // Handles one line of the server (without its line break). A line without a button name (fewer
    // than three fields), or with one longer than MaxRemoteButtonName characters or holding a character
    // that cannot be printed, is dropped.
    void WinLIRCReceived(const QByteArray &Line);
    static constexpr int MaxRemoteButtonName = 64;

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
    // The remote-control client's connection (inactive until allowed).
    QTcpSocket *WinLIRC = nullptr;
    // What arrived after the last complete line: the start of a line whose end has not come yet.
    QByteArray WinLircPending;
    // Complete lines read and not yet handled.
    QList<QByteArray> WinLircLines;
    // A line grew beyond any button's: its bytes are dropped up to its end.
    bool WinLircDiscarding = false;
    // The lines read are being dispatched (a nested event loop of an action reads on into the buffer).
    bool WinLircDispatching = false;
    // The connection's lines wait for the running script to end.
    bool WinLircWaiting = false;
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
    // "General.WinLirc.WLAddress" and "WLPort": the server the client connects to.
    QString WinLircAddress = QStringLiteral("localhost");
    quint16 WinLircPort = 8765;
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
    // The edit that receives remote-control button names (set by the keyboard control editor).
    QPointer<QWidget> WinLircTarget;
    // The eight fonts of "Editor.GridFonts" (the program's one set, shared with the grids).
    std::array<TFont, GridFontCount> &GridFonts;
    // "General.MRUCount": length of the recent-file lists.
    int MRUCount = 10;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The configuration file that was there at start but could not be read: the close keeps it.
    QString FUnreadableConfig;
    void createComponents();
    // Binds a leaf's handlers by the names its catalogue row gives.
    void bindHandlers(const TSettingDef &Row, TVokOSDMenuPage *Page);
    // The language files of the program's "lang" folder into the pick list and the main window's menu.
    void fillLanguageFiles();
    // The rows below "Controls" (the keyboard actions).
    void repaintTree();
};

extern TfrmInput *frmInput;
