#pragma once
// The subtitle editor window, embedded in the main window's Editor tab: the grid over the main list,
// the line editor of the current subtitle with its timing and properties, the zoomed preview and the
// statistics line; and the protocol by which every command commits the edit in progress
// (UpdateSubtitles) and refreshes every view after the lists changed (RefreshSubtitleViews).
//
// The player's and the translator's parts of the protocol (their edit panel and grids) are reached
// through those windows' members (a window not made yet is skipped).
#include <QByteArray>
#include <QMainWindow>
#include <QMetaObject>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

#include "DelphiTypes.h"
#include "VirtualEditTreeExt.h"

class QAction;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QGroupBox;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTimer;
class QDockWidget;
class QPainter;
class QPlainTextEdit;
class QToolBar;
class QLabel;
class QLineEdit;
class QPainter;
class QProgressBar;
class QStyleOptionHeader;
class QSlider;
class QToolButton;
class TLineEditorMemo;
class TScriptLines;
class TSubtitle;
class TSubtitles;
class TVokButtonValEdit;
class TVokOpenDialog;
class TVokOSDPanel;
class TVokSaveDialog;
class TVokValEdit;

class TfrmEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmEditor(QWidget *Parent = nullptr);
    ~TfrmEditor() override;

    // ---- The protocol -----------------------------------------------------------------------------

    // Commits the edit in progress: fires the focused control's exit (unless a subtitle grid has the
    // focus), then repaints the grids when Index is a subtitle of the main list. Safe to run twice.
    void UpdateSubtitles(int Index);
    // Loads subtitle Index of the main list into the line editor; a negative Index clears it.
    void FillEditor(int Index);
    // The per-line controls for line Line of the current subtitle.
    void FillLineEditor(int Line);
    // Copies the line editor's text into the current subtitle.
    void MemoChange();
    // The width check (red text), the character count and a repaint of the grid.
    void MemoTextChange();
    void RenderZoomedSubtitle();
    void ShowSubStats();
    // Selects SelLength characters of the line editor from SelStart (both counted with two-character
    // line breaks, as the model's search hits are).
    void MemoTextHighlight(int SelStart, int SelLength);
    void setSubtitlesOverlapDelta(Int64 Delta);
    // Texts the language file does not reach (grid headers), then a full refresh.
    Q_INVOKABLE void FormTranslate();
    // The text column takes the room the other visible columns leave.
    void FormResize();
    // Refills the character-name choices with the main list's distinct names.
    void refillCharNames();
    // Shows the program-wide resynchronisation points in the editor's grid of them (with its tools).
    void RefreshResyncTree();

    // Start and end edits, shared with the player's own start and end edits.
    void edSub1StartButtonClick(QObject *Sender, int Button);
    void edSub1StartChange(QObject *Sender);
    void edSub1EndChange(QObject *Sender);

    // ---- Grid, selection and marks -----------------------------------------------------------------

    // The mark toggle of the keyboard: the inverse of the first selected row's mark for every selected
    // row, then a full refresh.
    void MarkSelSubs();
    // The select and mark actions.
    void aSelectAllExecute();
    void aSelectNoneExecute();
    void aSelectInvertExecute();
    void aSelectAllMarkedExecute();
    void aSelectAllNonMarkedExecute();
    void aSelectNextMarkedExecute();
    void aSelectPrevMarkedExecute();
    void aMarkAllExecute();
    void aMarkSelectedExecute();
    void aMarkClearExecute();
    void aMarkInvertExecute();
    void aMarkOverlappingExecute();
    // For subtitle types that name a file: the file chosen in the open dialog becomes the text.
    void aSubTypeFindFileExecute();
    // Splits the focused row's subtitle in the split dialog.
    void aSplitSubtitleExecute();

    // Grid events.
    void SubtitleTreeGetText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                             TVSTTextType TextType, QString &CellText);
    void SubtitleTreePaintText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                               TVSTTextType TextType, QFont &Font, QColor &TextColor);
    void SubtitleTreeSelectCell(TVirtualEditTreeExt *Sender, int ACol, int ARow);
    void SubtitleTreeClick();
    // The header painters of the grids of the program: under a look other than "Default" each header
    // section's background is painted in that look as a toolbar button, raised while the mouse is over it.
    static bool SubtitleTreeHeaderDrawQueryElements(TVirtualEditTree *Sender);
    static void SubtitleTreeAdvancedHeaderDraw(TVirtualEditTree *Sender, QPainter *Painter, const QStyleOptionHeader &Option);
    void SubtitleTreeEnter();

    // ---- Grid commands (EditorCommands.cpp) ---------------------------------------------------------

    // A new subtitle before the focused row (at 0 without one) or after it, then that row selected.
    void aInsertBeforeExecute();
    void aInsertAfterExecute();
    // Asks, then removes the selected rows; the first of them (clamped to the list) is selected after.
    void aRemoveExecute();
    // Asks with the number of selected rows, then joins them into the first; that row is selected after.
    void aMerge2SubsExecute();
    // Shows the search window (when the main list holds subtitles), set to search the main list.
    void aSearchExecute();

    QAction *aInsertBefore = nullptr;
    QAction *aInsertAfter = nullptr;
    QAction *aRemove = nullptr;
    QAction *aMerge2Subs = nullptr;
    QAction *aSearch = nullptr;
    QToolBar *panelTBSubToolbar = nullptr;

    // ---- Seeking the player from the editor ("Editor seeking", EditorCommands.cpp) -----------------

    // A relative seek of the player: Frames in frame mode, Seconds in time mode (the program's time
    // mode); then the player resumes by its after-seek rule.
    void aSeekExecute(int Frames, double Seconds);
    // Commits, seeks the player to the line editor's start and shows the Player or Translator tab.
    void aShowInFilmExecute();
    void aShowInTranslatorExecute();

    QToolBar *panelTBEditorSeek = nullptr;
    QAction *aSeekB125 = nullptr;
    QAction *aSeekB25 = nullptr;
    QAction *aSeekB5 = nullptr;
    QAction *aSeekB1 = nullptr;
    QAction *aSeekF1 = nullptr;
    QAction *aSeekF5 = nullptr;
    QAction *aSeekF25 = nullptr;
    QAction *aSeekF125 = nullptr;
    QAction *aShowInFilm = nullptr;
    QAction *aShowInTranslator = nullptr;
    QAction *aPlay = nullptr;
    QAction *aPause = nullptr;

    // ---- The function panel and its text tools ------------------------------------------------------

    // The content area of tool tab Name (such as "tabsheetLineReform"): the area of the tab's dockable
    // panel, where the tab's groups go. A tab not among the nine is made with Caption after them.
    QWidget *FunctionsTabSheet(const QString &Name, const QString &Caption);
    // Line reform, text-recognition repair, bracketed text and the clean-up of the main list.
    void aWordWrapExecute();
    void aDoOCRCorrectionExecute();
    // "Remove space in numbers" goes only with "Remove multiple spaces": unchecked and disabled without it.
    void cbRemoveMultiSpacesClick();
    void aEditOCRErrorListExecute();
    void aOtherBracketsExecute();
    void aOtherFixExecute();
    // The repair over List with the progress on progressOCR; false when the user cancelled.
    bool DoOCRRepair(TSubtitles *List, bool NumberSpace, bool MultiSpaces, bool FixList, bool AskAlways);

    QTabWidget *PageControlFunctions = nullptr;
    QComboBox *cmbWrapPreparation = nullptr;
    QLineEdit *edWPDialogSeparator = nullptr;
    QRadioButton *rbWBCharacters = nullptr;
    QRadioButton *rbWBText = nullptr;
    TVokValEdit *edWBCharCount = nullptr;
    QCheckBox *cbWBPad = nullptr;
    QLineEdit *edWBPad = nullptr;
    QCheckBox *cbWASplit = nullptr;
    TVokValEdit *edWALineCount = nullptr;
    QCheckBox *cbWWKeepTogether = nullptr;
    QCheckBox *cbWAMerge = nullptr;
    TVokButtonValEdit *edWATime = nullptr;
    QComboBox *cmbLineBreakType = nullptr;
    QCheckBox *cbWWMarkChanged = nullptr;
    QCheckBox *cbRemoveLeftoverDSeps = nullptr;
    QCheckBox *cbRemoveNumberSpace = nullptr;
    QCheckBox *cbRemoveMultiSpaces = nullptr;
    QCheckBox *cbAskAlways = nullptr;
    QCheckBox *cbFixList = nullptr;
    QProgressBar *progressOCR = nullptr;
    QLineEdit *edOBracketStart = nullptr;
    QLineEdit *edOBracketEnd = nullptr;
    QCheckBox *cbOBracketAsk = nullptr;
    QCheckBox *cbOSort = nullptr;
    QRadioButton *rbOSortInc = nullptr;
    QRadioButton *rbOSortDec = nullptr;
    QCheckBox *cbOEmptySubs = nullptr;
    QCheckBox *cbOTrimSpaces = nullptr;
    QCheckBox *cbOEmptyLines = nullptr;
    QAction *aWordWrap = nullptr;
    QAction *aDoOCRCorrection = nullptr;
    QAction *aEditOCRErrorList = nullptr;
    QAction *aOtherBrackets = nullptr;
    QAction *aOtherFix = nullptr;

    // ---- Spell checking (the "Spell checker" group of "Text corrections") ---------------------------

    // The function panel's active tab changed: the new tab takes the focus; for "Text corrections" the
    // spelling library is loaded once (ASpellDLL) and the group enabled exactly when it is.
    void PageControlFunctionsActiveTabChange();
    void FillSpellDictionaries();
    void aSpellCheckStartExecute();
    void aSpellCheckContinueExecute();
    // Checks from the edited subtitle (from the caret, moved back to its word's start, with FromCaret),
    // then, unless only the edited subtitle is asked for, every later one.
    void StartSpellCheck(bool FromCaret);
    // The spell menu for Word: the old suggestions go, the word's captions are set.
    void PrepareSpellMenu(const QString &Word);
    void AddSpellSuggestion(const QString &Word);
    // Pops the menu up beside the line editor and waits for the choice: its Tag, 0 when the menu was
    // closed without one.
    int ShowSpellMenu();
    void spellMenuItemClick(QAction *Item);
    void timerSpellTimer();
    // Replaces Length characters at Start (two-character line breaks) of the line editor by NewWord;
    // Length becomes the new word's length.
    void ReplaceSpellWord(int Start, int &Length, const QString &NewWord);
    // "Edit..." > "Personal dictionary" (Tag 2) or "Personal Replacement List" (Tag 3): the list of
    // the chosen dictionary in the text editor.
    void miEditPersDictClick(QAction *Item);
    // The file of that list as the spelling library names it; empty when the library is not loaded.
    QString SpellListPath(int Tag);

    QGroupBox *grpSpellCheck = nullptr;
    QComboBox *cmbSpellDictionary = nullptr;
    QCheckBox *cbOnlyEditedSub = nullptr;
    QAction *aSpellCheckStart = nullptr;
    QAction *aSpellCheckContinue = nullptr;
    QToolButton *btnSpellEdit = nullptr;
    QMenu *menuSpellEditDict = nullptr;
    QMenu *menuSpell = nullptr;
    QAction *miSpellWord = nullptr;
    QAction *miSpellEdit = nullptr;
    QTimer *timerSpell = nullptr;
    // Runs each time the spell menu has popped up (tests answer through it).
    std::function<void(QMenu *Menu)> OnSpellMenuShown;
    int SpellResult = -1;
    int SpellSuggestionCount = 0;
    QMenu *SpellMoreMenu = nullptr;
    QString SpellReplacement;
    bool SpellRunning = false;

    // ---- Timing tools ("Move / Scale", "Merge / Split", "Transitions", "End timestamp corrections") ----

    // Moves (edMoveBy) and/or scales (edSpeedChange) the main list, or only the selected rows.
    void AdjustTiming(bool ByOffset, bool ByFactor, bool OnlySelected);
    void aMoveSubtitlesExecute();
    void aScaleSubtitlesExecute();
    void aChangeLengthExecute();
    void aChangeFPSExecute();
    // The automatic move values (0 playback position minus start, 1 start, 2 end of the focused row).
    void aMoveAutoExecute(int Kind);
    void aMergeSubtitlesExecute();
    void aSplitSubtitlesExecute();
    void aCalcMergePresetFirstLengthExecute();
    void aCalcMergePresetSecondExecute();
    void aMakeTransitionsExecute();
    void aTimestampCalculateExecute();
    // The speed from the two lengths, and from the two frame rates.
    void SpeedFromLengths();
    void SpeedFromFPS();
    // The transition edits keep each other consistent (in seconds).
    void edTrStepsChange();
    void edTrEndChange();

    TVokValEdit *edMoveBy = nullptr;
    QCheckBox *cbOnlySelectedMove = nullptr;
    TVokValEdit *edSpeedChange = nullptr;
    QCheckBox *cbOnlySelectedSpeed = nullptr;
    TVokValEdit *edOldLength = nullptr;
    TVokValEdit *edNewLength = nullptr;
    TVokValEdit *cmbOldFPS = nullptr;
    TVokValEdit *cmbNewFPS = nullptr;
    TVokValEdit *edFirstSubLenght = nullptr;
    TVokValEdit *edOffset = nullptr;
    TVokValEdit *edSplit = nullptr;
    TVokValEdit *edTrStart = nullptr;
    TVokValEdit *edTrEnd = nullptr;
    TVokValEdit *edTrTimePerStep = nullptr;
    TVokValEdit *edTrSteps = nullptr;
    QCheckBox *cbTrMarquee = nullptr;
    QRadioButton *rbTrIn = nullptr;
    QRadioButton *rbTrOut = nullptr;
    QCheckBox *cbTrStyle = nullptr;
    QRadioButton *rbWholeSub = nullptr;
    QRadioButton *rbSingleLine = nullptr;
    QComboBox *cmbTargetStyle = nullptr;
    TVokButtonValEdit *edTSBase = nullptr;
    TVokButtonValEdit *edTSPerChar = nullptr;
    TVokButtonValEdit *edTSMin = nullptr;
    QCheckBox *cbTSMin = nullptr;
    TVokButtonValEdit *edTSMax = nullptr;
    QCheckBox *cbTSMax = nullptr;
    QRadioButton *rbTSStart = nullptr;
    QRadioButton *rbTSCalc = nullptr;
    QCheckBox *cbTSMarkResults = nullptr;
    QCheckBox *cbTSOnlyShort = nullptr;
    QCheckBox *cbTSRecalcAll = nullptr;
    QCheckBox *cbTSFixOverlapping = nullptr;
    QAction *aMoveSubtitles = nullptr;
    QAction *aScaleSubtitles = nullptr;
    QAction *aChangeLength = nullptr;
    QAction *aChangeFPS = nullptr;
    QAction *aMoveAutoDiff = nullptr;
    QAction *aMoveAutoSubStart = nullptr;
    QAction *aMoveAutoSubEnd = nullptr;
    QAction *aMergeSubtitles = nullptr;
    QAction *aSplitSubtitles = nullptr;
    QAction *aCalcMergePresetFirstLength = nullptr;
    QAction *aCalcMergePresetSecond = nullptr;
    QAction *aMakeTransitions = nullptr;
    QAction *aTimestampCalculate = nullptr;
    // Re-entry guards of the two transition handlers (the design's edit Tags).
    int edTrEndTag = 0;
    int edTrStepsTag = 0;
    // ---- Resynchronisation ("Resynchronization" tab, EditorResync.cpp) -----------------------------

    void aResyncAddExecute();
    void aResyncRemoveExecute();
    void aResyncLoadExecute();
    void aResyncSaveExecute();
    void aResyncClearExecute();
    // Tag points placed evenly over the main list (the items of the "Automatic" button).
    void mitRL4Click(int Tag);
    void aResyncSubtitlesExecute();
    void ResyncTreeGetText(const PVirtualNode &Node, TColumnIndex Column, QString &CellText);
    void ResyncTreePaintText(const PVirtualNode &Node, TColumnIndex Column, QColor &TextColor);
    void ResyncTreeEditing(const PVirtualNode &Node, TColumnIndex Column, bool &Allowed);
    void ResyncTreeFocusChanged(const PVirtualNode &Node, TColumnIndex Column);
    void ResyncTreeNewText(const PVirtualNode &Node, TColumnIndex Column, const QString &NewText);
    void ResyncTreeEditorButtonClick(QObject *Sender, int Button, TColumnIndex Column);
    void ResyncTreeResize();

    TVirtualEditTreeExt *ResyncTree = nullptr;
    QToolBar *tlbResync = nullptr;
    QToolButton *btnResyncAuto = nullptr;
    QComboBox *cmbOuterSubs = nullptr;
    QCheckBox *cbFixOverlappingTS = nullptr;
    QAction *aResyncAdd = nullptr;
    QAction *aResyncRemove = nullptr;
    QAction *aResyncLoad = nullptr;
    QAction *aResyncSave = nullptr;
    QAction *aResyncClear = nullptr;
    QAction *aResyncSubtitles = nullptr;
    TVokOpenDialog *OpenResyncDialog = nullptr;
    TVokSaveDialog *SaveResyncDialog = nullptr;

    // ---- Function panel (EditorFunctionPanel.cpp) ---------------------------------------------------

    // A tool tab of PageControlFunctions: a tab sheet named TabName whose dock (a window of its own,
    // named "dk" + TabName + "In") holds the dockable panel named "tlb" + TabName + "In" with Contents.
    // The panel floats out of its tab and docks back only there; the tab shows while the panel sits in
    // it, and the function panel while any tab shows. Returns the panel.
    QDockWidget *addFunctionTab(const QString &TabName, const QString &Caption, QWidget *Contents, int HelpContext);
    // Brings the tab of a tool panel forward (showing it), so that the panel can be dropped back there.
    void SwitchToCorrectTab(QDockWidget *Panel);
    // True while any tool tab shows.
    bool PageControlFunctionsAnyTabVisible() const;
    // The dockable panel of tool tab Tab (0..8, in tab order); nullptr for any other number.
    static constexpr int FunctionTabCount = 9;
    QDockWidget *FunctionsToolbar(int Tab) const;
    // The setting "Uniform width tabs": the tool tabs of one width (at most 200 pixels) or each as wide
    // as its caption. The previous and next buttons show when the tabs are not of one width, and
    // whenever the tabs' captions, whole, need more than the tab bar's width, so that some tabs are left
    // out of it.
    void SetUniformFunctionTabs(bool Uniform);
    // Activate the previous or next visible tab (wrapping round).
    void aFunctionsPrevtabExecute();
    void aFunctionsNextTabExecute();
    // "Select columns": the column editor on the subtitle grid, then the text column takes the room
    // left.
    void aEditorGridColumnsExecute();
    // The pop-up menu of the window, its toolbars and panels (menuEditorWindowToolbars).
    QMenu *createPopupMenu() override;

    QAction *aFunctionsPrevtab = nullptr;
    QAction *aFunctionsNextTab = nullptr;
    QAction *aEditorGridColumns = nullptr;
    // The window's pop-up menu: a caption, for each toolbar and panel "mi" + its name (a submenu with its
    // visibility toggle "mi" + name + "V" and, for toolbars of commands, the submenu "mi" + name + "C" that
    // shows or hides each of its items), for each tool tab "mi" + tab + "In" (its toggle "mi" + tab +
    // "InVis"), "Subtitles list" with "Select columns", and "User interface" (miTheme, the main window's
    // theme items).
    QMenu *menuEditorWindowToolbars = nullptr;
    QMenu *miTheme = nullptr;

    // ---- Scripts (EditorScripting.cpp) --------------------------------------------------------------

    // Rebuilds the script toolbar: every file of ScriptList is loaded and asked for its buttons.
    void EnumerateScripts();
    // Appends one button to the script toolbar (a script's cw_query calls it).
    void addScriptToolbarButton(const QString &Caption, const QString &Hint, int ImageIndex,
                                const QString &Expression, const QString &Script);
    // Removes and frees every button of the script toolbar.
    void removeScriptButtons();
    // Runs a script file (loaded anew) and an expression with the script log's switches.
    void ExecuteScript(const QString &Expression, const QString &Script);
    // Evaluates an expression without loading a file.
    void ExecuteExpression(const QString &Expression);
    // The click of every script button.
    void scriptButtonClick(QObject *Sender);
    void aConsoleOutExecute();
    void aLogOutExecute();
    void aLogClearExecute();
    void aLogExpExecuteExecute();
    void aLogExpClearExecute();
    void aScriptToolbarEnumExecute();
    // The script log's dock accepts only its own panel and then shows its tab.
    bool dktabshetScriptLogInRequestDock(QDockWidget *Panel);
    void tlbtabshetScriptLogInDockChanged();
    void tlbtabshetScriptLogInVisibleChanged();
    // memoLog as the log target of script runs.
    TScriptLines *ScriptLogLines() const { return FScriptLogLines; }

    // ---- Setting fields ----------------------------------------------------------------------------

    bool UseOldVal = false;
    QString ASpellDLL;
    bool SpellLibLoaded = false;
    bool ShowLayer = false;
    bool ResyncAddFirstLast = false;
    bool GlobalOverlap = false;
    QStringList ScriptList;

    // ---- Components --------------------------------------------------------------------------------

    TVirtualEditTreeExt *SubtitleTree = nullptr;
    TLineEditorMemo *memoText = nullptr;
    TVokButtonValEdit *edSub1Start = nullptr;
    TVokButtonValEdit *edSub1End = nullptr;
    QComboBox *cmbSubtitleStyle = nullptr;
    QComboBox *cmbLineStyle = nullptr;
    TVokValEdit *edLinePosX = nullptr;
    TVokValEdit *edLinePosY = nullptr;
    QLabel *lblSelectedLine = nullptr;
    TVokValEdit *edMarginL = nullptr;
    TVokValEdit *edMarginR = nullptr;
    TVokValEdit *edMarginV = nullptr;
    TVokValEdit *edMarginV2 = nullptr;
    QLineEdit *edEffect = nullptr;
    QComboBox *edCharName = nullptr;
    TVokButtonValEdit *edSubtitleLayer = nullptr;
    QComboBox *cmbSubtitleType = nullptr;
    QToolButton *btnSubTypeFindFile = nullptr;
    TVokOSDPanel *panelPreview = nullptr;
    QSlider *TrackBarZoom = nullptr;
    QLabel *lblCharCount = nullptr;
    QLabel *lblShowSelection = nullptr;
    QProgressBar *editorProgress = nullptr;
    QToolButton *btnSelect = nullptr;
    QToolButton *btnMark = nullptr;
    QAction *aSelectAll = nullptr;
    QAction *aSelectNone = nullptr;
    QAction *aSelectInvert = nullptr;
    QAction *aSelectAllMarked = nullptr;
    QAction *aSelectAllNonMarked = nullptr;
    QAction *aSelectNextMarked = nullptr;
    QAction *aSelectPrevMarked = nullptr;
    QAction *aMarkAll = nullptr;
    QAction *aMarkSelected = nullptr;
    QAction *aMarkClear = nullptr;
    QAction *aMarkInvert = nullptr;
    QAction *aMarkOverlapping = nullptr;
    QAction *aSubTypeFindFile = nullptr;
    QAction *aSplitSubtitle = nullptr;
    TVokOpenDialog *OpenDialog = nullptr;

    // The toolbars and panels around the grid.
    QToolBar *tlbSelectMark = nullptr;
    QToolBar *panelTBSelToolbar = nullptr;
    QToolBar *panelTBMarkToolbar = nullptr;
    QToolBar *panelTBSubProperties = nullptr;
    QToolBar *panelTBShowSelection = nullptr;
    QToolBar *tlbEditorProgress = nullptr;
    QDockWidget *panelTBSubEditor = nullptr;
    QDockWidget *panelTBSubPreview = nullptr;
    // The function panel (the dock that holds PageControlFunctions).
    QDockWidget *panelFunctions = nullptr;
    // The script toolbar and the script log tab.
    QToolBar *tlbScript = nullptr;
    QWidget *tabshetScriptLog = nullptr;
    QMainWindow *dktabshetScriptLogIn = nullptr;
    QDockWidget *tlbtabshetScriptLogIn = nullptr;
    QGroupBox *grpLogLog = nullptr;
    QGroupBox *grpLogExpression = nullptr;
    QPlainTextEdit *memoLog = nullptr;
    QPlainTextEdit *memoLogExpression = nullptr;
    QAction *aConsoleOut = nullptr;
    QAction *aLogOut = nullptr;
    QAction *aLogClear = nullptr;
    QAction *aLogExpExecute = nullptr;
    QAction *aLogExpClear = nullptr;
    QAction *aScriptToolbarEnum = nullptr;

    // Re-entry guards that stand for the design's component Tags: the effect and character-name
    // edits rewrite their own text; the grid echoes its selection into the translator.
    int edEffectTag = 0;
    int edCharNameTag = 0;
    int SubtitleTreeTag = 0;

    // The drag-move of the grid (mouse press point, dragged rows, pixel delta).
    int DragX = 0;
    int DragY = 0;
    int DragDelta = 0;
    QVector<int> DragIndexes;
    bool Dragging = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void createComponents();
    void createActions();
    void createCommands();
    void createSeekCommands();
    // Commits, seeks the player to the line editor's start and shows Sheet of the main window.
    void showSubtitleIn(QWidget *Sheet);
    void createFunctionPanel();
    // The tool tabs' fields keep their own height and stand at the top of their groups, whatever
    // height the panel has; the fields that show long values get the width for them.
    void keepToolFieldsWhole();
    // The window's pop-up menu (menuEditorWindowToolbars), made once every toolbar and panel exists.
    void createToolbarMenu();
    // The bare tab sheet Name (made after the others on first use).
    QWidget *functionTabSheet(const QString &Name, const QString &Caption);
    void selectRowAfterCommand(int Row);
    void createTextTools();
    void createTimingTools();
    void createSpellCheck(QWidget *Sheet);
    void createResyncTools();
    QEventLoop *FSpellLoop = nullptr;
    void createScriptComponents();
    // The panel's dock changed: the tab shows while the panel sits in it.
    void functionTabDockChanged(QDockWidget *Panel);
    // Shown, hidden and dragged tool panels (from eventFilter; never consumes the event).
    void functionPanelEvent(QObject *Watched, QEvent *Event);
    // Runs a script with the log tab's switches; Query: ask the file for its buttons.
    void runScript(const QString &Expression, const QString &Script, bool Query);
    // The drag-move steps.
    void dragBegin();
    void dragOver(int X);
    void dragDrop(Qt::KeyboardModifiers Modifiers);
    void dragCancel();
    // The select and mark actions' common start: shows the action on its drop-down button; false when
    // the list is empty; else commits and clears the line editor.
    bool selectActionStart(QToolButton *Button, QAction *Action);
    void selectFinish(bool Stats);
    void markFinish();
    void selectByFlags(const QVector<bool> &Flags);
    // The property edits.
    void cmbSubtitleStyleChange();
    void cmbLineStyleChange();
    void edLinePosChange(bool X);
    void edMarginChange(int Margin);
    void edEffectChange();
    void edCharNameChange();
    void edCharNameExit();
    void edSubtitleLayerChange();
    void cmbSubtitleTypeChange();
    void memoTextExit();
    void startEndExit();
    void paintPreview(TVokOSDPanel *Panel, QPainter *Canvas);

    QStringList FTypeNames;
    TScriptLines *FScriptLogLines = nullptr;
    QList<QDockWidget *> FFunctionPanels;
    QToolButton *FFunctionsPrev = nullptr; // btnFunctionsPrev, btnFunctionsNext
    QToolButton *FFunctionsNext = nullptr;
    bool FUniformFunctionTabs = true;
    bool FFunctionTabsLeftOut = false; // the tab bar leaves tabs out for want of room
    void updateFunctionTabArrows();
    bool FDragArmed = false;
    bool FPressedOnSelected = false;
    int FPressedRow = -1;
    int FPressedColumn = 0;
};

extern TfrmEditor *frmEditor;

// The one full refresh of every view of the two subtitle lists (editor grid, translator panes, line
// editor, player edit panel, paths and statistics). The only place where the grids' row counts change.
void RefreshSubtitleViews();
// True while RefreshSubtitleViews runs: the grid's cell moves it makes are not the user's.
bool SubtitleViewsRefreshing();
// The subtitle of the main list in the line editor (-1 none).
extern int CurrentSubtitleIndex;
// The subtitle at CurrentSubtitleIndex; nullptr when there is none.
TSubtitle *CurrentSubtitle();

// Line reform of List with the parameters of Self's "Reformat lines" tab: re-wrap, split subtitles
// with too many lines (keeping the pieces of one original line together when asked), join close
// one-line neighbours, drop dialog separators left alone.
void WrapSubtitleLines(TfrmEditor *Self, TSubtitles *List);
// How many leading lines of a subtitle whose lines came from the groups R go into the first part of a
// split at the limit MaxLines: a group stays whole whenever it fits, a longer one is cut at the limit.
int WrapLinesToKeep(const QList<std::int32_t> &R, int MaxLines);
// The repair of one subtitle with the rules of OcrErrors (asking through AskOCRCorrection); Modified
// is set when a line changed. False when the user cancelled.
bool RepairOCRErrors(TSubtitle *Subtitle, int Index, int Count, bool NumberSpace, bool MultiSpaces, bool FixList,
                     bool AskAlways, bool &Modified);
// Removes from every subtitle the text from an Opening to the next Closing delimiter (both included),
// asking first for each span when Ask is set; Cancel ends the run.
void RemoveBracketedText(TSubtitles *List, const QString &Opening, bool Ask, const QString &Closing);
// The next word of Text at or after From (0-based): the run of letters after the non-letters skipped;
// false when there is none.
bool NextSpellWord(const QString &Text, int From, int &Start, QString &Word, int &Length);

