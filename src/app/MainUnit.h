#pragma once
// The main window: the four embedded windows in its tabs, the recent-file lists, the open and save
// dialogs, the one road by which a subtitle file enters either list and the roads by which a list is
// written back, the first show (configuration, command-line files) and the close (unsaved lists, the
// configuration file).
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>

#include "DelphiTypes.h"
#include "SubtitleGeneralUnit.h"
#include "VokKeyboardControl.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TMostRecentFiles;
class TPlayListItem;
class TSubtitles;
class TVokFileDialogBase;
class TVokTranslator;
class TVokOpenDialog;
class TVokSaveDialog;
class TVokTranslatorStrings;
class TVokValEdit;

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window and runs its creation (FormCreate).
    explicit TfrmMain(QWidget *Parent = nullptr);
    ~TfrmMain() override;

    // ---- Opening and saving subtitle files ------------------------------------------------------

    // Opens FileName into the main list (Which 0) or the second list (1) with the encoding id
    // Encoding (-1 automatic). A same-named file in the subtitle patch folder replaces it. False when
    // nothing was loaded: a missing file, a file without subtitles, a failed read, or a load stopped
    // because the unsaved list could not be saved first.
    bool OpenSubFile(const QString &FileName, std::uint8_t Which, int Encoding);
    // Writes Subs to FileName in Format (0 the list's own) and Encoding (-1 the list's own). A failed
    // write is reported and answers false.
    bool SaveSubFile(TSubtitles *Subs, const QString &FileName, std::uint8_t Format, int Encoding);
    // SaveSubFile under FileName in the list's own format (native when it has none), its own encoding.
    void QuickSaveSubtitles(TSubtitles *Subs, const QString &FileName);
    // ---- Patch saves (MainPatches.cpp) ------------------------------------------------------------
    // The "Save Patch" submenu of the Save menu with its seven commands.
    void CreatePatchCommands(QMenu *SaveMenu);
    // The patch folder of PatchPath (below the program folder unless absolute), with its separator;
    // made when it is not there yet.
    QString PatchFolder(const QString &PatchPath) const;
    // The list saved in its own format under its file's name into the subtitle patch folder (the list
    // then carries the patch's name); "Original file does not exist." for a list without a file.
    bool SaveSubtitlesPatch(TSubtitles *Subs);
    // The DVD subtitle patch: in DVD mode, the list saved as the disc's volume label plus the extension
    // of the list's file into the DVD patch folder, asking before an existing patch is replaced.
    bool SaveSubsPatch(TSubtitles *Subs);
    // The movie description and the playlist written in place, then copied into their patch folders.
    bool SaveMVDPatch();
    bool SavePlayListPatch();
    // The playlist as an M3U named by the disc's volume label in the DVD patch folder.
    bool SaveDVDPlayListPatch();
    // The label of the disc in the player, usable as a file name; empty after telling why not.
    QString DVDPatchLabel();

    // The save dialog for a list that holds subtitles; the outcome goes to LastSaveOK.
    void SaveSubtitlesDialog(TSubtitles *Subs, int Encoding);
    // Sets the filter of the main window's dialogs by their kind and the places bar rule of every dialog.
    void SaveSubDialogShow(TVokFileDialogBase *Dialog);
    // Another filter entry picked in a save dialog: the name box takes that entry's extension.
    void SaveSubDialogTypeChange();
    void SaveMovieDialogTypeChange();
    void SaveWspDialogTypeChange(TVokSaveDialog *Dialog);
    // Recent-file menus.
    void mruSub1MenuClick(QObject *Sender, const QString &FileName);
    void mruSub1Menu2Click(QObject *Sender, const QString &FileName);
    void mruAviMenuClick(QObject *Sender, const QString &FileName);
    void mruMVDMenuClick(QObject *Sender, const QString &FileName);
    void mruWorkspaceMenuClick(QObject *Sender, const QString &FileName);
    void mruSub1FileNotExist(QObject *Sender, const QString &FileName);
    void mruAviFileNotExist(QObject *Sender, const QString &FileName);
    // Refills the style choices of the editor and search windows from the program-wide styles.
    void UpdateStyleStrings();
    // Saves the workspace (and, as the settings say, the modified lists).
    void SaveWsp(const QString &FileName);

    // ---- Document commands (MainDocuments.cpp) -----------------------------------------------------

    // Fills Menu with the seven groups of the encoding table and an item per encoding (caption, charset
    // name as hint, the id as its data, the group index 999 for the main list and 888 for the second);
    // Kind 0 opens the main list, 1 the second, 2 saves the main list, 3 the second.
    void createEncodingMenu(QMenu *Menu, int Kind);
    // The open and save items of the encoding menus.
    void miOpenMainSubEncodingClick(QAction *Sender);
    void miSaveMainSubEncodingClick(QAction *Sender);
    // Fills Menu (nothing when null) with the mounted optical volumes; an item opens its DVD.
    void BuildDriveMenu(QMenu *Menu);
    void DriveMenuClick(QAction *Sender);
    // Saves what the "General.SaveAll" settings name; the Save button then saves all again.
    void SaveAll();

    // ---- Films, DVDs, movie descriptions and playlists (MainFilm.cpp) ------------------------------

    // Puts a media file or a DVD (IsDVD: a DVD-Video folder, its VIDEO_TS folder or an IFO file in it,
    // an image or a device) into the player: the graph, the media information, the program frame rate
    // and time units, audio and aspect; a DVD with its patches and playlist, a film with the subtitle
    // files beside it (AutoLoadSubtitles). A DVD starts playing; a film stays paused at its start. A
    // failure is told to the user and leaves no film loaded. Success shows as a loaded graph.
    void OpenFilm(const QString &FileName, bool IsDVD, bool AddToRecent, bool SkipExistsCheck);
    // Opens a media file through the program's playlist: the file becomes its only entry (or, with
    // Enqueue outside DVD mode, one more entry) and plays, unless enqueued while something plays.
    // True when a film is loaded afterwards.
    bool OpenFilmQueue(const QString &FileName, bool Enqueue);
    // Minimum, maximum or position of the three position bars (the player's seek bar, the full-screen
    // seek bar and the editor's bar); the integer bars take the value rounded.
    void SetProgressMin(Extended Value);
    void SetProgressMax(Extended Value);
    void SetProgressPos(Extended Value);
    // Opens a movie description through the program's playlist, as OpenFilmQueue does a media file; a
    // missing file is told. True when a film is loaded afterwards.
    bool OpenMVDQueue(const QString &FileName, bool Enqueue);
    // The file as the playlist's new entry (the only one unless Enqueue, outside DVD mode), played
    // unless it was enqueued while something plays.
    bool queueEntry(const QString &FileName, bool Enqueue);
    // The playlist emptied to be filled anew: no entries, none of the old list's own data, no unsaved
    // changes, and no file of its own (PlayListFileName).
    void replacePlayList();

    // ---- Movie description files (MainMVD.cpp) ----------------------------------------------------
    // Opens the film and the subtitle file a description names (its patch when there is one), with the
    // title, subtitle language, subtitle file and catalogue data going to Item when given.
    void OpenMVD(const QString &FileName, TPlayListItem *Item);
    // Writes a description of the loaded film, or of Item, to FileName (atomically); a failed write is
    // reported and answers false. The description in use (MvdFileName) is written only for the film it
    // was opened or saved with: for another film the write is refused ("Movie not loaded."), unless the
    // user chose the name (NameChosen, "Save as"). A folder or file name that the format cannot keep,
    // and an entry's name and original name that its title would not give back, are refused with a
    // message. FileName is taken by value: a failed write clears MvdFileName, which callers pass in.
    bool SaveMVD(QString FileName, TPlayListItem *Item, bool NameChosen = false);
    // The film SaveMVD would describe for Item (or without one): the loaded film, or Item's own file.
    QString MvdFilmOf(TPlayListItem *Item) const;
    // The film that the description in MvdFileName names: set with MvdFileName when a description's
    // film opened or a description was saved, so that a quick save never writes another film into it.
    QString MvdMovieFileName;
    // False when FileName exists and the user does not want it replaced.
    bool SaveMovieDialogCanClose(const QString &FileName);
    bool openPlayList(const QString &FileName, bool Append);
    // Before the playlist in use is replaced (or the program ends): when the user changed it
    // (PlayListRoot->Modified) and it has entries, the question S_MSG_PlayListNotSaved, shown also while
    // message boxes are off and after leaving full screen. Yes saves it to its file, or through the save
    // dialog when it has none; No lets the changes go; Cancel, a box closed without an answer and a save
    // that did not happen keep it and answer false.
    bool ReleasePlayList();
    // The playlist save command: the save dialog (in the list's folder with its file's name, or for a
    // list without a file in the film's folder with the list's or the film's name; for a DVD the folder
    // holding it and the disc's name; a folder that cannot be written gives way to the last playlist's
    // folder or the home folder), then the list written in the format of the filter chosen; true when
    // it was written.
    bool SavePlayListAs();
    // Set when the last opening road (a film, description or playlist opened, or a DVD) stopped because
    // the user kept the playlist or the main list in use; the drop road then counts it as no failure.
    bool PlayListKept = false;

    // ---- Window ---------------------------------------------------------------------------------

    // Takes over what is typed into the focused control before a command acts; only a control of this
    // window (see OwningWindow) is committed.
    void KillFocus();
    // The outermost window Widget belongs to: its own window, or the window of what that window's parent
    // belongs to, up the parents. This window for the tabs' windows and the panels, also floating; the
    // window of the field for a list a field opened; a dialog or the playlist window for themselves.
    static QWidget *OwningWindow(QWidget *Widget);
    // True when an edit box, memo or combo box has the focus.
    bool EditIsFocused() const;
    // The first show: tabs, time-control lists, program folder, user formats, configuration and the
    // files named on the command line (Params: the parameters without the program name). Runs once.
    void OnFirstExecute();
    // Opens the files of CommandLineParams ("-LOG" in any case is no file) through the drop road.
    void OpenCommandLineFiles();
    // Opens the drops that wait, one after the other, through the drop road (AskDragDropMore).
    void OpenDroppedFiles();
    // The close question; true when the program may close (then the configuration has been written).
    bool FormCloseQuery();
    // Refreshes the path panel.
    void ShowPaths();
    // The path panel takes the room the main toolbar's other items leave.
    void FormResize();

    // ---- Time mode and position display (MainTimeMode.cpp) ---------------------------------------

    // Switches the program's time unit (0 frames, 1 time) and converts every registered time control;
    // a unit the loaded film does not offer is refused with S_MSG_ModeNotSupported.
    void ChangeMainMode(std::uint8_t Mode);
    // Selects position template Mode (0..5; above 5 and below 0 give 0).
    void SetTimeDisplayMode(int Mode);
    // The captions of the six template items and the check of the selected one.
    void UpdateTimeMenu();
    // The position label from the selected template.
    void DisplayPositions();

    // The command-line parameters handed to the first show.
    QStringList CommandLineParams;

    // ---- Keyboard actions (KeyboardActions.cpp) ---------------------------------------------------

    // The allow rule of every action: an action "disabled in edit fields" is skipped while an edit, combo
    // box or memo has the focus or a file dialog is open.
    void KeyboardAllow(TVokKbdItem *Sender, TKbdAllowConditions Conditions, bool &Allow, TKbdAllowOperator Operator);
    // The handler of every action: its gate, then its work; Continue becomes false once it acted.
    void KeyboardActionActivate(TVokKbdItem *Sender, TKeyFlags Flags, bool &Continue);
    // Whether the action's gate lets a key with these Flags through in the present situation.
    bool KeyboardGatePasses(const TVokKbdItem *Action, TKeyFlags Flags) const;
    // True when a visible top-level window has that object name.
    bool FormIsActive(const QString &FormName) const;

    // ---- Language (MainLanguage.cpp) --------------------------------------------------------------

    // Applies a language: FileName (relative names are taken in the program folder), or the built-in
    // English language when FileName is empty or names no file. A file that cannot be read leaves the
    // program in the language it had, with a log line and an error message. Then re-applies every text
    // the windows build in code.
    void Translate(const QString &FileName);
    // The translator's author-information event: fills the four "Language.Info" settings.
    void TranslatorAuthorInfo(const QString &Name, const QString &Value);
    // A language menu item (its tooltip holds the language file's path).
    void miLanguageClick(QAction *Sender);
    // The language menu (miLanguage): its items made anew, one per file of Files (names in the folder
    // Folder), in that order; the settings window fills it when it is made.
    void FillLanguageMenu(const QString &Folder, const QStringList &Files);
    // The settings the language switch writes ("Language.LangFile", "Language.Info.Author",
    // "Language.Info.AuthorUrl", "Language.Info.Version", "Language.Info.Language") and the default of
    // "Player.PlayList.Genres" (under "Player.PlayList.Genres.Default"): the settings tree's values where
    // it has those pages, kept here as well.
    QString LanguageSetting(const QString &Path) const;
    void SetLanguageSetting(const QString &Path, const QString &Value);

    // ---- Window commands, tabs and exceptions (MainWindowCommands.cpp) ----------------------------

    // The windows button's commands: each becomes the button's own command.
    void aWndPlayListExecute();
    void aWndStylesExecute();
    void aWndSubPropExecute();
    // The movie conversion window, while the player has a film; else nothing.
    void aConvertMovieExecute();
    // The layout files.
    void aSaveUIExecute();
    void aLoadUIExecute();
    // A switch of the four tabs (Index 0 editor, 1 player, 2 translator, 3 settings).
    void mainPageControlActiveTabChange(int Index);
    // The main toolbar turned upright (docked left or right) or back.
    void tlbMainDockChanged(Qt::Orientation Orientation);
    // A theme item of menuSelectThemeP: that theme applied (ApplyTheme).
    void miThemeClick(QAction *Sender);
    // The folder the user has entered becomes the one the dialog starts in next time.
    void OpenSubDialogFolderChange(TVokFileDialogBase *Dialog, const QString &Folder);
    // Every exception that reaches the end of an event: logged as "Exception: class=%s, message=%s"
    // (the class demangled), then shown in an error message, except a failure of the media layer,
    // which is only logged.
    static void AppEventsException(const std::exception_ptr &E);

    // ---- Components ------------------------------------------------------------------------------

    QTabWidget *mainPageControl = nullptr;
    QWidget *TabSheetEditorX = nullptr;
    QWidget *TabSheetPlayerX = nullptr;
    QWidget *TabSheetTranslatorX = nullptr;
    QWidget *TabSheetSettingsX = nullptr;
    TVokTranslator *Translator = nullptr;
    TVokKeyboardControl *Keyboard = nullptr;
    TVokTranslatorStrings *StringConsts = nullptr;
    TVokTranslatorStrings *KeyNames = nullptr;
    TVokTranslatorStrings *EncodingNames = nullptr;
    TMostRecentFiles *mruSub1 = nullptr;
    TMostRecentFiles *mruAvi = nullptr;
    TMostRecentFiles *mruMVD = nullptr;
    TMostRecentFiles *mruWorkspace = nullptr;
    TMostRecentFiles *mruDVD = nullptr;
    TMostRecentFiles *mruPLS = nullptr;
    TVokOpenDialog *OpenSubDialog = nullptr;
    TVokOpenDialog *OpenAviDialog = nullptr;
    TVokOpenDialog *OpenMovieDialog = nullptr;
    TVokOpenDialog *OpenWspDialog = nullptr;
    TVokOpenDialog *OpenDVDDialog = nullptr;
    TVokOpenDialog *OpenPlsDialog = nullptr;
    TVokOpenDialog *OpenPlayableDialog = nullptr;
    TVokSaveDialog *SaveSubDialog = nullptr;
    TVokSaveDialog *SaveMovieDialog = nullptr;
    TVokSaveDialog *SaveWspDialog = nullptr;
    TVokSaveDialog *SavePlsDialog = nullptr;
    QToolBar *tlbMain = nullptr;
    QToolButton *btnLoad = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnModeFrame = nullptr;
    QToolButton *btnModeTime = nullptr;
    QLabel *lblPosition = nullptr;
    // The six position-template items (mitm0 .. mitm5) and their menu, the pop-up menu of lblPosition.
    std::array<QAction *, 6> mitm{};
    QMenu *menuTimeDisplay = nullptr;
    QWidget *pnlPathHeader = nullptr;
    QWidget *panelPath = nullptr;
    QLabel *capt1stSubFile = nullptr;
    QLabel *capt2ndSubFile = nullptr;
    QLabel *captMovieFile = nullptr;
    QLabel *lblSub1File = nullptr;
    QLabel *lblSub2File = nullptr;
    QLabel *lblMovieFile = nullptr;
    QMenu *miOpenMainSub = nullptr;
    QMenu *miOpen2ndSub = nullptr;
    QAction *aOpenMainSub = nullptr;
    QAction *aOpen2ndSub = nullptr;
    QAction *aSave1Sub = nullptr;
    QAction *aSave2Sub = nullptr;
    QAction *aSave1SubQuick = nullptr;
    QAction *aSave2SubQuick = nullptr;
    QAction *aClose = nullptr;
    QMenu *miOpenMainSubEncoding = nullptr;
    QMenu *miOpen2ndSubEncoding = nullptr;
    QMenu *miSaveMainSubEncoding = nullptr;
    QMenu *miSave2ndSubEncoding = nullptr;
    QMenu *miDVDSelectDrive = nullptr;
    QAction *aOpenMovie = nullptr;
    QAction *aOpenMovieDescription = nullptr;
    QAction *aOpenWorkspace = nullptr;
    QAction *aOpenPlaylist = nullptr;
    QAction *aOpenDVD = nullptr;
    QAction *aPopupLoadMenu = nullptr;
    QAction *aSaveWorkspace = nullptr;
    QAction *aSaveMVD = nullptr;
    QAction *aSaveMVDQuick = nullptr;
    QAction *aSavePlaylist = nullptr;
    QAction *aSavePlaylistQuick = nullptr;
    QAction *aSaveWorkspaceQuick = nullptr;
    QAction *aSaveAll = nullptr;
    QAction *aSaveAllQuick = nullptr;
    QMenu *miSavePatch = nullptr;
    QAction *apSave1Sub = nullptr;
    QAction *apSave2Sub = nullptr;
    QAction *apSave1SubDVD = nullptr;
    QAction *apSave2SubDVD = nullptr;
    QAction *apSaveMVD = nullptr;
    QAction *apSavePLS = nullptr;
    QAction *apSaveDVDPls = nullptr;
    QToolButton *menuWindows = nullptr;
    QToolButton *timeMode = nullptr;
    QAction *aTimeDisplayBtn = nullptr;
    QAction *aWndPlayList = nullptr;
    QAction *aWndStyles = nullptr;
    QAction *aWndSubProp = nullptr;
    QAction *aConvertMovie = nullptr;
    QAction *aSaveUI = nullptr;
    QAction *aLoadUI = nullptr;
    QAction *aShowAboutForm = nullptr;
    TVokOpenDialog *OpenLayoutDialog = nullptr;
    TVokSaveDialog *SaveLayoutDialog = nullptr;
    // The language menu: one item per language file, the file's path in its tooltip (the design's Hint).
    QMenu *miLanguage = nullptr;
    // The theme menu: one checkable item per toolbar theme ("Default" and the styles Qt offers here); the
    // settings window's, editor's, translator's and player's "User interface" submenus show its items.
    QMenu *menuSelectThemeP = nullptr;
    // The pop-up menu of the main toolbar and the toolbar area, with three submenus that show the items
    // of other menus when they open: the main toolbar's items (each shown or hidden), the theme menu's
    // and the language menu's.
    QMenu *menuMainToolbar = nullptr;
    QMenu *miMainTBControls = nullptr;
    QMenu *miSelectTheme = nullptr;
    QMenu *menuSelectLanguage = nullptr;

    // ---- State -----------------------------------------------------------------------------------

    bool KillFocusBusy = false;
    // Files dropped on the window, one list per drop, waiting to be opened; busy while they are.
    QList<QStringList> DroppedFilesWaiting;
    bool DroppedFilesBusy = false;
    // While set, OpenSubFile logs a file's load complaints instead of showing them (a batch of dropped
    // files tells what did not load in one message at its end).
    bool QuietSubtitleComplaints = false;
    bool LastSaveOK = false;
    Extended FrameDurationMs = 100.0L;
    bool SubPatchEnabled = true;
    bool MVDPatchEnabled = true;
    bool DVDPatchEnabled = true;
    bool PLSPatchEnabled = true;
    QString SubPatchPath = QStringLiteral("patches/subs/");
    QString MVDPatchPath = QStringLiteral("patches/mvd/");
    QString DVDPatchPath = QStringLiteral("patches/dvd/");
    QString PLSPatchPath = QStringLiteral("patches/pls/");
    bool SaveIterate = true;
    bool AutoLoadSubtitles = true;
    // "General.SaveAll": FirstSub, SecondSub, MVD, PLS, WSP.
    std::array<bool, 5> SaveAllItems{true, true, false, false, false};
    // The format options of the "SubtitlesFormat" settings: the MicroDVD flags, the SubRip tag
    // conversion, the time-prefixed time format and the SSA settings.
    TSubtitleOptions SubtitleOptions;
    std::array<QString, 6> TimeTemplates;
    int TimeDisplayMode = 0;
    TPlayListItem *PlayListRoot = nullptr;
    // The values SetLanguageSetting writes (the settings tree holds them too once it has their pages).
    QHash<QString, QString> LanguageSettings;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;

private:
    void createComponents();
    // The window commands with the windows and time-display buttons, the theme menu and the main
    // toolbar's pop-up menu (MainWindowCommands.cpp).
    void createWindowCommands();
    void createThemeMenu();
    void createToolbarMenu();
    // The document commands of the Open and Save menus (MainDocuments.cpp).
    void createDocumentCommands(QMenu *LoadMenu, QMenu *SaveMenu);
    // The open command Command: it becomes the Open button's action, then Dialog asks; Open takes the name.
    // Writes the program's playlist to FileName in Format (1 M3U, 2 PLS); a failure is told to the user.
    bool savePlayListFile(const QString &FileName, int Format);
    void openDocumentDialog(QAction *Command, TVokOpenDialog *Dialog, const std::function<void(const QString &)> &Open);
    // The pop-up menu of the position label with its six template items (MainTimeMode.cpp).
    void createTimeMenu();
    // Gives the position label the width of its form now: one line, or two (FPositionWrapped).
    void fitPositionLabel();
    // The options filled for a load, or for a save in Format.
    TSubtitleOptions loadOptions() const;
    TSubtitleOptions saveOptions(std::uint8_t Format) const;
    void openSubDialog(std::uint8_t Which);
    // The save question for a list with unsaved changes, shown whatever the message box switch says.
    // Yes saves; true when the caller may go on (No, or Yes with a successful save).
    bool askSaveBeforeLoad(TSubtitles *Subs, std::uint8_t Which);
    // The file of FileName's name in the patch folder PatchPath (relative to the program folder unless
    // absolute); empty when there is none.
    QString patchFile(const QString &PatchPath, const QString &FileName) const;
    // The save action of a list (its save dialog); true when it saved.
    bool runSaveAction(std::uint8_t Which);
    // Why Subs was not saved to (Saving) or read from FileName, in the user's language, a sentence a
    // line: for a save the list and the file; what failed (Subs->LastIOFailure); the way out where there
    // is one.
    QString subtitleFileFailure(const TSubtitles *Subs, const QString &FileName, bool Saving) const;
    // "Can't open movie file." (S_MSG_MovieLoadError) and the file, then why when it is known (what the
    // media layer said of it); for a file that is not there, that it does not exist (S_MSG_FileNotExist).
    void tellMovieNotOpened(const QString &FileName, const QString &Reason) const;
    void tellMovieMissing(const QString &FileName) const;

    bool FFirstShown = false;
    bool FFirstExecuted = false;
    bool FClosing = false;
    // The tab shown, and the control of each tab's window that had the keyboard when the user left the
    // tab (none: the window itself takes it on the way back).
    int FShownTab = 0;
    std::array<QPointer<QWidget>, 4> FTabFocus;
    // The widths the position label needs for the widest text it has shown, on one line and on two;
    // it shows two lines where on one the main toolbar's items would not fit (FormResize decides).
    int FPositionWidth = 120;
    int FPositionWidth2 = 0;
    bool FPositionWrapped = false;
};

extern TfrmMain *frmMain;

// The time controls that follow the program's time mode (filled at first show).
constexpr int TimeControlListMax = 20;
extern std::array<QWidget *, TimeControlListMax> TimeEditList;
extern int TimeEditCount;
extern std::array<QWidget *, TimeControlListMax> TimeButtonEditList;
extern int TimeButtonEditCount;
extern std::array<QWidget *, TimeControlListMax> FloatFrameEditList;
extern int FloatFrameEditCount;

// Creates the fourteen windows in their order, embeds the editor, player, translator and settings
// windows in the main window's tabs and applies the built-in English language to them all; refuses
// (std::logic_error) while a set exists. DestroyProgramWindows frees them in the opposite order.
void CreateProgramWindows();
void DestroyProgramWindows();

// Files dropped on the window or named on the command line: those whose kind the extension tells are
// opened (AutoOpenFiles, when automatic opening is on), the rest offered in the drop dialog. True when
// the dialog closed with OK or was not needed.
bool AskDragDropMore(QStringList &List);
// Opens what it can of List and removes it from the list.
void AutoOpenFiles(QStringList &List);

// Applies the loaded language file's element of a window created after the language was applied (the
// element named like the window, cut at the first "_"). Every window created later calls it.
void TranslateWindow(QWidget *Window);

// The toolbar themes: "Default" (the look the program started with), then the styles Qt offers here.
QStringList ThemeNames();
// Applies a toolbar theme by name (the Qt style of that name; "Default" the look the program started
// with) and checks its item in the theme menu. A name no style has changes nothing.
void ApplyTheme(const QString &Name);

class TMemIniFile;
// A value of a movie description: trimmed, cut before a ";" comment; Default when the key is missing.
QString ReadMvdValue(const TMemIniFile &Ini, const QString &Section, const QString &Key, const QString &Default);
