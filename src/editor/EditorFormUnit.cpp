// The subtitle editor (TfrmEditor): its creation with every component and action, and the protocol
// between the main list and the editor's panes (filling the editor from the current subtitle and writing
// it back, the line editor, the zoomed preview, the statistics, the layout). Its other shares: the grid
// and the select and mark commands in EditorGrid.cpp, the start, end and property edits in
// EditorSubtitleEdits.cpp, the grid commands in EditorCommands.cpp, the function panel in
// EditorFunctionPanel.cpp and its tools in EditorTimingTools.cpp, EditorTextTools.cpp, EditorResync.cpp,
// EditorSpellCheck.cpp and EditorScripting.cpp.

#include "EditorFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "DelphiFormat.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlePainter.h"
#include "TranslatorFormUnit.h"
#include "VokButtonValEdit.h"
#include "VokCommonDialogs.h"
#include "VokOSDPanel.h"
#include "VokValEdit.h"
#include "ProgramTexts.h"
#include "RubyEval.h"
#include "SharedSettings.h"

// Null before the form is assigned and again after its destructor. RefreshSubtitleViews tests it
// before it touches a widget.
TfrmEditor *frmEditor = nullptr;
// Index in MainSubtitles of the subtitle the line editor works on, -1 for none. Handlers find the
// subtitle they write to through it, so it has to be right before the program fills a field. It
// can point past the end of the list for a while; CurrentSubtitle checks for that.
int CurrentSubtitleIndex = -1;

namespace {

// RefreshSubtitleViews may be asked for again while it runs (an exit handler fired by its commit):
// the request is remembered and the refresh runs once more at its end.
bool refreshBusy = false;
// Cleared at the start of each pass, so several requests during one pass lead to one more pass,
// not to one each.
bool refreshAgain = false;

// ---- The player's edit panel ------------------------------------------------------------------------

QPlainTextEdit *playerMemo()
{
    // Null without a player, so callers test the memo and need not look at the form.
    return frmPlayer ? frmPlayer->memSubtitle : nullptr;
}

// A start or end value into a button value edit, switching it to the unit of the time mode.
void writeTiming(TVokButtonValEdit *Edit, Int64 Frame, Extended Time)
{
    // An edit that does not exist is skipped, which lets FillEditor pass the player's edits
    // without a test of its own. Of the two values one is used: Frame in time mode 0, Time
    // otherwise.
    if (!Edit)
        return;
    if (ProgramTimeMode == 0)
        SetButtonValEditFrames(Edit, true, Frame);
    else
        SetButtonValEditTime(Edit, true, double(Time));
}

// The same rule for the plain value edits, which have setter functions of their own.
void writeTiming(TVokValEdit *Edit, Int64 Frame, Extended Time)
{
    if (!Edit)
        return;
    if (ProgramTimeMode == 0)
        SetValEditFrames(Edit, true, Frame);
    else
        SetValEditTime(Edit, true, double(Time));
}

} // namespace

// Turns CurrentSubtitleIndex into an object. The result is null for -1, for a missing list and for
// an index past the end, such as 10 in a list of 10. Look it up again in each handler and do not
// keep it, because commands insert and delete subtitles in between.
TSubtitle *CurrentSubtitle()
{
    if (CurrentSubtitleIndex < 0 || !MainSubtitles || CurrentSubtitleIndex >= MainSubtitles->Count())
        return nullptr;
    return MainSubtitles->Items(CurrentSubtitleIndex);
}

// ---------------------------------------------------------------------------------------------------
// Creation

TfrmEditor::TfrmEditor(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("Editor"));
    setProperty("HelpContext", 4001);
    // Needed before createComponents, which fills cmbSubtitleType from these names.
    FTypeNames = SubtitleTypeNames();
    // The order of these calls counts. createActions gives btnSubTypeFindFile, made by
    // createComponents, its action, and createCommands puts aSplitSubtitle from createActions on
    // its toolbar. The bars of the second row must all exist before they are added below.
    createComponents();
    createActions();
    createCommands();
    createSeekCommands();
    createFunctionPanel();
    createTimingTools();
    createTextTools();
    createScriptComponents();
    keepToolFieldsWhole();
    // A second row of toolbars below the commands: the seeking, the style, the scripts' buttons (beside
    // the commands they would not all show) and the select and mark commands once they are shown. The
    // line editor takes little of the grid's height.
    addToolBarBreak(Qt::TopToolBarArea);
    // The bars stand in the row in the order of this list.
    for (QToolBar *bar : {panelTBEditorSeek, panelTBSubProperties, tlbScript, panelTBSelToolbar, panelTBMarkToolbar})
        addToolBar(Qt::TopToolBarArea, bar);
    // Hidden explicitly, so that showing the window does not bring them up. Their actions can also
    // be reached through the Select and Mark menus.
    panelTBSelToolbar->hide();
    panelTBMarkToolbar->hide();
    // A wish for a height of 100; Qt keeps to it as far as the size limits of the docks allow.
    resizeDocks({panelTBSubEditor}, {100}, Qt::Vertical);
    createToolbarMenu();
    InitGridFonts(SubtitleTree->font());

    // FormCreate.
    UseOldVal = false;
    ASpellDLL.clear();
    SpellLibLoaded = false;
    ShowLayer = false;
    ResyncAddFirstLast = false;
    GlobalOverlap = false;
    DragX = DragY = DragDelta = 0;
    DragIndexes.clear();
    lblShowSelection->setText(Format(S_MSG_SubStats, {0, 0, QStringLiteral("---")}));
    // Comes last because it needs the columns and edits: it sets the column titles, which
    // createComponents left empty, and refreshes the views. As long as frmEditor is null, that
    // refresh ends after the collision tables.
    FormTranslate();
}

TfrmEditor::~TfrmEditor()
{
    // Cleared just when the global still names this form, so destroying another instance leaves it
    // alone. From here on RefreshSubtitleViews stops before it reaches the widgets.
    if (frmEditor == this)
        frmEditor = nullptr;
    // The child widgets go with their Qt parents; this object is deleted by hand.
    delete FScriptLogLines;
}

void TfrmEditor::createComponents()
{
    // The grid fills the window; the line editor, the preview and the tool panels dock around it.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("panelEditor"));
    setCentralWidget(central);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // The grid.
    SubtitleTree = new TVirtualEditTreeExt(central);
    outer->addWidget(SubtitleTree, 1);
    SubtitleTree->setObjectName(QStringLiteral("SubtitleTree"));
    // Subtitles are changed through the line editor and the commands, not in the cells. Both
    // options are set before ApplyTreeOptions is called.
    SubtitleTree->TreeOptions().ReadOnly = true;
    SubtitleTree->TreeOptions().Editable = false;
    SubtitleTree->ApplyTreeOptions();
    SubtitleTree->SetDefaultNodeHeight(16);
    SubtitleTree->header()->setSectionsMovable(true);
    SubtitleTree->header()->setSectionResizeMode(QHeaderView::Interactive);
    SubtitleTree->OnHeaderDrawQueryElements = SubtitleTreeHeaderDrawQueryElements;
    SubtitleTree->OnAdvancedHeaderDraw = SubtitleTreeAdvancedHeaderDraw;
    // Widths by column index, in the same order as the titles in FormTranslate. A new column needs
    // an entry in both tables; a width left out would be 0.
    const int widths[SubtitleGridColumns] = {40, 120, 120, 40, 60, 200, 100, 100, 100, 100,
                                             100, 100, 100, 100, 100, 100, 100, 100, 100};
    for (int c = 0; c < SubtitleGridColumns; ++c) {
        // Created without a title; FormTranslate fills it in.
        TVirtualEditableColumn *col = SubtitleTree->Header()->AddColumn(QString(), widths[c]);
        col->SetEditable(false);
        if (c == SubtitleTextColumn)
            col->setProperty("Tag", 555);
    }
    // The columns from the duration onwards start hidden. Their widths are set all the same, and
    // FormResize counts them once they are shown.
    for (int c = 6; c < SubtitleGridColumns; ++c)
        SubtitleTree->Header()->Column(c)->SetVisible(false);
    // The grid asks for the text and the look of a cell through these callbacks when it needs
    // them. A changed subtitle therefore takes a repaint, and SetRootNodeCount is needed when the
    // number of subtitles changes.
    SubtitleTree->OnGetText = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, TVSTTextType t,
                                     QString &text) { SubtitleTreeGetText(s, n, c, t, text); };
    SubtitleTree->OnPaintText = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, TVSTTextType t,
                                       QFont &f, QColor &color) { SubtitleTreePaintText(s, n, c, t, f, color); };
    SubtitleTree->OnSelectCell = [this](TVirtualEditTreeExt *s, int col, int row) { SubtitleTreeSelectCell(s, col, row); };
    connect(SubtitleTree, &QAbstractItemView::clicked, this, [this] { SubtitleTreeClick(); });
    SubtitleTree->installEventFilter(this);
    // Qt delivers mouse events to the viewport and key events to the tree itself, so the filter
    // goes on both to see both kinds.
    SubtitleTree->viewport()->installEventFilter(this);

    // The line editor ("Subtitle editor"): start, end and the memo.
    panelTBSubEditor = new QDockWidget(QStringLiteral("Subtitle editor"), this);
    panelTBSubEditor->setObjectName(QStringLiteral("panelTBSubEditor"));
    panelTBSubEditor->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                  | QDockWidget::DockWidgetFloatable);
    auto *editorPanel = new QWidget(panelTBSubEditor);
    editorPanel->setObjectName(QStringLiteral("panelLineEditor"));
    panelTBSubEditor->setWidget(editorPanel);
    auto *grid = new QGridLayout(editorPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);

    auto *timing = new QVBoxLayout;
    edSub1Start = new TVokButtonValEdit(editorPanel);
    edSub1Start->setObjectName(QStringLiteral("edSub1Start"));
    edSub1End = new TVokButtonValEdit(editorPanel);
    edSub1End->setObjectName(QStringLiteral("edSub1End"));
    // Start and end are set up alike and share one button handler, which is told the edit and the
    // button number, 1 to 3.
    for (TVokButtonValEdit *e : {edSub1Start, edSub1End}) {
        e->SetBtnCount(3);
        e->SetValType(etHMS);
        e->SetValMinValue(0);
        e->SetBtnCaption(1, UNIT_Time);
        e->SetBtnCaption(2, QStringLiteral(">"));
        e->SetBtnCaption(3, QStringLiteral("<"));
        e->setMinimumHeight(23);
        e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(e, &TVokButtonEdit::buttonClicked, this, [this, e](int b) { edSub1StartButtonClick(e, b); });
        // Enter takes the focus away, so a value confirmed by key goes through the same exit
        // handler as one left with the mouse.
        connect(e, &TVokButtonValEdit::enterPressed, this, [] {
            if (frmMain)
                frmMain->KillFocus();
        });
        connect(e, &TVokButtonEdit::exited, this, [this] { startEndExit(); });
        timing->addWidget(e);
    }
    // Connected after the loop, so that the limits and units set there do not reach the change
    // handlers.
    connect(edSub1Start, &TVokButtonEdit::changed, this, [this] { edSub1StartChange(edSub1Start); });
    connect(edSub1End, &TVokButtonEdit::changed, this, [this] { edSub1EndChange(edSub1End); });
    lblCharCount = new QLabel(editorPanel);
    lblCharCount->setObjectName(QStringLiteral("lblCharCount"));
    timing->addWidget(lblCharCount);
    timing->addStretch(1);
    grid->addLayout(timing, 0, 0);

    memoText = new TLineEditorMemo(editorPanel);
    memoText->setObjectName(QStringLiteral("memoText"));
    memoText->setMinimumHeight(60);
    // MemoChange goes first. A line just added exists in the subtitle only after its SetLineCount,
    // and FillLineEditor empties the line fields for a line the subtitle does not have.
    connect(memoText, &TLineEditorMemo::textEdited, this, [this] {
        MemoChange();
        FillLineEditor(memoText->CaretLine());
    });
    // A moved caret changes no text, so this refills the fields of the line under it and leaves
    // the subtitle alone.
    connect(memoText, &QPlainTextEdit::cursorPositionChanged, this, [this] { FillLineEditor(memoText->CaretLine()); });
    connect(memoText, &TLineEditorMemo::exited, this, [this] { memoTextExit(); });
    grid->addWidget(memoText, 0, 1);

    // The properties: the subtitle's style on a toolbar of its own ("Subtitle properties"); the rest of
    // them live in the first tool tab (createFunctionPanel).
    panelTBSubProperties = new QToolBar(QStringLiteral("Subtitle properties"), this);
    panelTBSubProperties->setObjectName(QStringLiteral("panelTBSubProperties"));
    cmbSubtitleStyle = new QComboBox(panelTBSubProperties);
    cmbSubtitleStyle->setMinimumWidth(150);
    panelTBSubProperties->addWidget(cmbSubtitleStyle);
    cmbSubtitleStyle->setObjectName(QStringLiteral("cmbSubtitleStyle"));
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so filling the box
    // from a subtitle does not write back to it. The other boxes rely on this too, as edEffect
    // does on textEdited.
    connect(cmbSubtitleStyle, qOverload<int>(&QComboBox::activated), this, [this] { cmbSubtitleStyleChange(); });
    cmbLineStyle = new QComboBox(editorPanel);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    connect(cmbLineStyle, qOverload<int>(&QComboBox::activated), this, [this] { cmbLineStyleChange(); });
    edLinePosX = new TVokValEdit(editorPanel);
    edLinePosX->setObjectName(QStringLiteral("edLinePosX"));
    edLinePosY = new TVokValEdit(editorPanel);
    edLinePosY->setObjectName(QStringLiteral("edLinePosY"));
    for (TVokValEdit *e : {edLinePosX, edLinePosY}) {
        e->SetValType(etInt64);
        e->SetValMinValue(-999);
        e->SetValMaxValue(9999);
        e->SetButtonShow(false);
        e->SetUnitShow(false);
        e->setMinimumHeight(40);
        e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    connect(edLinePosX, &TVokValEdit::changed, this, [this] { edLinePosChange(true); });
    connect(edLinePosY, &TVokValEdit::changed, this, [this] { edLinePosChange(false); });
    lblSelectedLine = new QLabel(editorPanel);
    lblSelectedLine->setObjectName(QStringLiteral("lblSelectedLine"));

    // Addresses of the four members, so that one loop can create and store the edits. The loop
    // index is the margin number passed to edMarginChange and has to match GetMargin in
    // FillEditor: 0 for edMarginL, 1 for edMarginR, 2 for edMarginV, 3 for edMarginV2.
    TVokValEdit **margins[4] = {&edMarginL, &edMarginR, &edMarginV, &edMarginV2};
    const char *marginNames[4] = {"edMarginL", "edMarginR", "edMarginV", "edMarginV2"};
    for (int m = 0; m < 4; ++m) {
        auto *e = new TVokValEdit(editorPanel);
        e->setObjectName(QString::fromLatin1(marginNames[m]));
        e->SetValType(etInt64);
        e->SetValMinValue(0);
        e->SetValMaxValue(9999);
        e->SetButtonShow(false);
        e->SetUnitValue(QStringLiteral("Px"));
        e->setMinimumHeight(40);
        e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(e, &TVokValEdit::changed, this, [this, m] { edMarginChange(m); });
        *margins[m] = e;
    }

    edEffect = new QLineEdit(editorPanel);
    edEffect->setObjectName(QStringLiteral("edEffect"));
    connect(edEffect, &QLineEdit::textEdited, this, [this] { edEffectChange(); });
    edCharName = new QComboBox(editorPanel);
    edCharName->setObjectName(QStringLiteral("edCharName"));
    edCharName->setEditable(true);
    // The box does not add typed names to its list; refillCharNames rebuilds the list from the
    // subtitles.
    edCharName->setInsertPolicy(QComboBox::NoInsert);
    connect(edCharName->lineEdit(), &QLineEdit::textEdited, this, [this] { edCharNameChange(); });
    connect(edCharName, qOverload<int>(&QComboBox::activated), this, [this] { edCharNameChange(); });
    connect(edCharName->lineEdit(), &QLineEdit::editingFinished, this, [this] { edCharNameExit(); });
    edSubtitleLayer = new TVokButtonValEdit(editorPanel);
    edSubtitleLayer->setObjectName(QStringLiteral("edSubtitleLayer"));
    edSubtitleLayer->SetBtnCount(0);
    edSubtitleLayer->SetValType(etInt64);
    // The whole range of a signed 32-bit integer, so negative layers can be entered.
    edSubtitleLayer->SetValMinValue(-2147483648.0L);
    edSubtitleLayer->SetValMaxValue(2147483647.0L);
    edSubtitleLayer->setMinimumHeight(23);
    edSubtitleLayer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(edSubtitleLayer, &TVokButtonEdit::changed, this, [this] { edSubtitleLayerChange(); });
    cmbSubtitleType = new QComboBox(editorPanel);
    cmbSubtitleType->setObjectName(QStringLiteral("cmbSubtitleType"));
    // FillEditor selects an entry by the number of the subtitle's type, so the position of each
    // name is its type number and the order must not change.
    cmbSubtitleType->addItems(FTypeNames);
    connect(cmbSubtitleType, qOverload<int>(&QComboBox::activated), this, [this] { cmbSubtitleTypeChange(); });
    btnSubTypeFindFile = new QToolButton(editorPanel);
    btnSubTypeFindFile->setObjectName(QStringLiteral("btnSubTypeFindFile"));
    grid->setColumnStretch(1, 1);
    addDockWidget(Qt::BottomDockWidgetArea, panelTBSubEditor);

    // The preview ("Subtitle preview") beside the line editor.
    panelTBSubPreview = new QDockWidget(QStringLiteral("Subtitle preview"), this);
    panelTBSubPreview->setObjectName(QStringLiteral("panelTBSubPreview"));
    panelTBSubPreview->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                   | QDockWidget::DockWidgetFloatable);
    auto *previewArea = new QWidget(panelTBSubPreview);
    previewArea->setObjectName(QStringLiteral("panelPreviewArea"));
    panelTBSubPreview->setWidget(previewArea);
    auto *previewBox = new QHBoxLayout(previewArea);
    previewBox->setContentsMargins(0, 0, 0, 0);
    panelPreview = new TVokOSDPanel(previewArea);
    panelPreview->setObjectName(QStringLiteral("panelPreview"));
    panelPreview->SetColor(clBlack);
    // The panel calls back when it has to be painted. Other code asks for a repaint through
    // RenderZoomedSubtitle and does not draw on the panel itself.
    panelPreview->OnPaint = [this](TVokOSDPanel *Panel, QPainter *Canvas) { paintPreview(Panel, Canvas); };
    panelPreview->setMinimumSize(160, 60);
    TrackBarZoom = new QSlider(Qt::Vertical, previewArea);
    TrackBarZoom->setObjectName(QStringLiteral("TrackBarZoom"));
    TrackBarZoom->setRange(1, 12);
    // Set before the signal is connected. Position 3 means a zoom of 0.5 + 0.5 * 3 = 2.0, half
    // size in paintPreview.
    TrackBarZoom->setValue(3);
    connect(TrackBarZoom, &QSlider::valueChanged, this, [this] { RenderZoomedSubtitle(); });
    previewBox->addWidget(panelPreview, 1);
    previewBox->addWidget(TrackBarZoom);
    // Divides the room of the line editor's dock, which therefore has to be in the window already.
    splitDockWidget(panelTBSubEditor, panelTBSubPreview, Qt::Horizontal);

    // The selection statistics ("Selection info") and the position bar ("Editor - position") below.
    panelTBShowSelection = new QToolBar(QStringLiteral("Selection info"), this);
    panelTBShowSelection->setObjectName(QStringLiteral("panelTBShowSelection"));
    addToolBar(Qt::BottomToolBarArea, panelTBShowSelection);
    lblShowSelection = new QLabel(panelTBShowSelection);
    lblShowSelection->setObjectName(QStringLiteral("lblShowSelection"));
    panelTBShowSelection->addWidget(lblShowSelection);
    tlbEditorProgress = new QToolBar(QStringLiteral("Editor - position"), this);
    tlbEditorProgress->setObjectName(QStringLiteral("tlbEditorProgress"));
    addToolBar(Qt::BottomToolBarArea, tlbEditorProgress);
    editorProgress = new QProgressBar(tlbEditorProgress);
    editorProgress->setObjectName(QStringLiteral("editorProgress"));
    editorProgress->setTextVisible(false);
    editorProgress->setRange(0, 1000);
    editorProgress->setValue(0);
    editorProgress->setMaximumHeight(12);
    // The last toolbar of its row takes the room the row has left: the bar fills it.
    editorProgress->setMinimumWidth(200);
    editorProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // QProgressBar has no signal for clicks, so mouse input on the bar is caught by the event
    // filter.
    editorProgress->installEventFilter(this);
    tlbEditorProgress->addWidget(editorProgress);
}

void TfrmEditor::createActions()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tlbSelectMark"));
    toolbar->setWindowTitle(QStringLiteral("Select / Mark"));
    addToolBar(Qt::TopToolBarArea, toolbar);
    tlbSelectMark = toolbar;

    auto make = [this](QAction *&Action, const char *Name, const QString &Caption, void (TfrmEditor::*Handler)()) {
        Action = new QAction(Caption, this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setProperty("Category", QStringLiteral("Selection"));
        connect(Action, &QAction::triggered, this, Handler);
        // An action has to belong to a widget for its shortcut to work; on the window it works
        // without its menu being open or its toolbar shown.
        addAction(Action);
    };
    make(aSelectAll, "aSelectAll", QStringLiteral("Select all"), &TfrmEditor::aSelectAllExecute);
    make(aSelectNone, "aSelectNone", QStringLiteral("Select none"), &TfrmEditor::aSelectNoneExecute);
    make(aSelectInvert, "aSelectInvert", QStringLiteral("Invert selection"), &TfrmEditor::aSelectInvertExecute);
    make(aSelectAllMarked, "aSelectAllMarked", QStringLiteral("Select all marked"), &TfrmEditor::aSelectAllMarkedExecute);
    make(aSelectAllNonMarked, "aSelectAllNonMarked", QStringLiteral("Select all non-marked"),
         &TfrmEditor::aSelectAllNonMarkedExecute);
    make(aSelectNextMarked, "aSelectNextMarked", QStringLiteral("Select next marked"),
         &TfrmEditor::aSelectNextMarkedExecute);
    make(aSelectPrevMarked, "aSelectPrevMarked", QStringLiteral("Select previous marked"),
         &TfrmEditor::aSelectPrevMarkedExecute);
    make(aMarkAll, "aMarkAll", QStringLiteral("Mark all"), &TfrmEditor::aMarkAllExecute);
    make(aMarkSelected, "aMarkSelected", QStringLiteral("Mark selected"), &TfrmEditor::aMarkSelectedExecute);
    make(aMarkClear, "aMarkClear", QStringLiteral("Clear marks"), &TfrmEditor::aMarkClearExecute);
    make(aMarkInvert, "aMarkInvert", QStringLiteral("Invert marks"), &TfrmEditor::aMarkInvertExecute);
    make(aMarkOverlapping, "aMarkOverlapping", QStringLiteral("Mark overlapping"),
         &TfrmEditor::aMarkOverlappingExecute);
    // Made apart from make because it belongs to another category. Its button comes later, in
    // createCommands.
    aSplitSubtitle = new QAction(QStringLiteral("Split selected"), this);
    aSplitSubtitle->setObjectName(QStringLiteral("aSplitSubtitle"));
    aSplitSubtitle->setProperty("Category", QStringLiteral("Grid actions"));
    connect(aSplitSubtitle, &QAction::triggered, this, &TfrmEditor::aSplitSubtitleExecute);
    addAction(aSplitSubtitle);
    aSubTypeFindFile = new QAction(QStringLiteral("..."), this);
    aSubTypeFindFile->setObjectName(QStringLiteral("aSubTypeFindFile"));
    connect(aSubTypeFindFile, &QAction::triggered, this, &TfrmEditor::aSubTypeFindFileExecute);
    addAction(aSubTypeFindFile);
    btnSubTypeFindFile->setDefaultAction(aSubTypeFindFile);
    OpenDialog = new TVokOpenDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenFileDialog"));
    // The dialog starts where the user was last.
    connect(OpenDialog, &TVokFileDialogBase::directoryEntered, this, [this](const QString &Dir) { OpenDialog->SetInitialDir(Dir); });

    auto dropDown = [this, toolbar](QToolButton *&Button, const char *Name, const QString &Caption,
                                    std::initializer_list<QAction *> Items) {
        Button = new QToolButton(toolbar);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setPopupMode(QToolButton::MenuButtonPopup);
        auto *menu = new QMenu(Button);
        // The menus and the bars further down hold the same QAction objects, so enabling or
        // renaming one takes effect in both places.
        for (QAction *a : Items)
            menu->addAction(a);
        Button->setMenu(menu);
        Button->setText(Caption);
        toolbar->addWidget(Button);
    };
    dropDown(btnSelect, "btnSelect", QStringLiteral("Select..."),
             {aSelectAll, aSelectNone, aSelectInvert, aSelectAllMarked, aSelectAllNonMarked, aSelectNextMarked,
              aSelectPrevMarked});
    dropDown(btnMark, "btnMark", QStringLiteral("Mark..."),
             {aMarkAll, aMarkSelected, aMarkClear, aMarkInvert, aMarkOverlapping});
    auto *tbtnMarkOverlapping = new QToolButton(toolbar);
    tbtnMarkOverlapping->setObjectName(QStringLiteral("tbtnMarkOverlapping"));
    tbtnMarkOverlapping->setDefaultAction(aMarkOverlapping);
    toolbar->addWidget(tbtnMarkOverlapping);

    // The same commands on toolbars of their own ("Select", "Mark"), shown from the toolbar menu.
    auto actionBar = [this](QToolBar *&Bar, const char *Name, const char *Caption, std::initializer_list<QAction *> Items) {
        // Not placed in a toolbar area here; the constructor puts both bars in the second row and
        // hides them.
        Bar = new QToolBar(QString::fromLatin1(Caption), this);
        Bar->setObjectName(QString::fromLatin1(Name));
        Bar->addActions(Items);
    };
    actionBar(panelTBSelToolbar, "panelTBSelToolbar", "Select",
              {aSelectAll, aSelectNone, aSelectInvert, aSelectAllMarked, aSelectAllNonMarked, aSelectNextMarked,
               aSelectPrevMarked});
    actionBar(panelTBMarkToolbar, "panelTBMarkToolbar", "Mark",
              {aMarkAll, aMarkSelected, aMarkClear, aMarkInvert, aMarkOverlapping});
}

// ---------------------------------------------------------------------------------------------------
// The protocol

void TfrmEditor::UpdateSubtitles(int Index)
{
    // Commits as a side effect: KillFocus takes the focus from the field in use, and an exit
    // handler such as memoTextExit then writes to the current subtitle. Call this before changing
    // CurrentSubtitleIndex or the list, or the value can end up in another subtitle. Index does
    // not choose what is written; it decides whether the grids are repainted.
    QWidget *focused = QApplication::focusWidget();
    // Covers the widgets inside a grid too, such as its viewport. A focus inside a grid is left
    // where it is, so that moving through the rows by keyboard is not interrupted.
    auto inGrid = [focused](QWidget *Grid) { return Grid && focused && (focused == Grid || Grid->isAncestorOf(focused)); };
    TVirtualEditTree *top = frmTranslator ? frmTranslator->trTreeTop : nullptr;
    TVirtualEditTree *bottom = frmTranslator ? frmTranslator->trTreeBottom : nullptr;
    if (!inGrid(SubtitleTree) && !inGrid(top) && !inGrid(bottom) && frmMain)
        frmMain->KillFocus();
    // For an index outside the list, such as -1, the focus step above has still run and just the
    // repaint is skipped.
    if (MainSubtitles && MainSubtitles->Count() > 0 && Index >= 0 && Index < MainSubtitles->Count()) {
        SubtitleTree->Invalidate();
        for (TVirtualEditTree *tree : {top, bottom})
            if (tree)
                tree->Invalidate();
    }
}

void RefreshSubtitleViews()
{
    // A nested call returns at once with nothing refreshed yet; the running call makes another
    // pass for it. Code that runs inside a refresh therefore cannot count on fresh views after
    // calling this. Both subtitle lists must exist.
    if (refreshBusy) {
        refreshAgain = true;
        return;
    }
    refreshBusy = true;
    // A pass lets go of the current subtitle, fits the grids to the lists and then takes up the
    // focused row again. The order keeps the line editor from holding an index that a deletion or
    // insertion has made wrong.
    do {
        refreshAgain = false;
        // 1. Collision tables.
        MainSubtitles->BuildCollisionTable();
        SecondSubtitles->BuildCollisionTable();
        // Without an editor the work ends with the collision tables. The break leaves the loop,
        // not the function, so refreshBusy is still reset.
        if (!frmEditor)
            break;
        TfrmEditor *ed = frmEditor;
        // 2. The line editor lets go of its subtitle.
        CurrentSubtitleIndex = -1;
        // The index is -1 by now, so a handler set off by emptying a field finds no current
        // subtitle and cannot write the blank into the old one.
        ed->FillEditor(-1);
        // 3. The player's edit of the second list.
        if (frmPlayer)
            frmPlayer->SetSub2EditIndex(-1);
        // 4. The editor grid takes the list's count.
        ed->SubtitleTree->SetRootNodeCount(MainSubtitles->Count());
        ed->SubtitleTree->Invalidate();
        // 5. The translator's panes in their order.
        if (frmTranslator)
            frmTranslator->UpdatePaneCounts();
        // 6. The line editor from the focused row.
        const int focused = ed->SubtitleTree->GetFocusedIndex();
        // While the index is still -1 from step 2, FillEditor has no old subtitle to commit before
        // it loads this row. A focused index of -1 empties the fields.
        ed->FillEditor(focused);
        // Set again because FillEditor returns early for an empty list and takes over an index
        // past the end unchanged. In a list of 8, focused row 7 stays 7 and row 8 becomes -1.
        CurrentSubtitleIndex = focused < MainSubtitles->Count() ? focused : -1;
        // 7. Paths and statistics.
        if (frmMain)
            frmMain->ShowPaths();
        // After the index is settled, since the statistics show it.
        ed->ShowSubStats();
        // 8. Character names.
        ed->refillCharNames();
    } while (refreshAgain);
    refreshBusy = false;
}

// Stays true through repeated passes, up to the end of the outermost call.
bool SubtitleViewsRefreshing()
{
    return refreshBusy;
}

void TfrmEditor::refillCharNames()
{
    QStringList names;
    MainSubtitles->GetCharNames(&names);
    const QSignalBlocker blocker(edCharName);
    // Clearing an editable box also empties its edit line, and adding names to an empty box can
    // select the first one. The text is therefore kept aside and put back last, so a name being
    // typed survives the refresh.
    const QString text = edCharName->currentText();
    edCharName->clear();
    edCharName->addItems(names);
    edCharName->setEditText(text);
}

// Loads subtitle Index into the line editor, the player's edit panel and the timing edits of the
// tools; a negative Index empties them. The subtitle being left is committed on the way, so
// callers need not do that before changing rows.
void TfrmEditor::FillEditor(int Index)
{
    // Count and colour start from neutral values, which remain when the method returns early; for
    // a loaded subtitle MemoTextChange updates them at the end.
    lblCharCount->setText(Format(QStringLiteral("%d %s"), {0, UNIT_Chars}));
    {
        QPalette pal = memoText->palette();
        pal.setColor(QPalette::Text, ColorToQColor(clWindowText));
        memoText->setPalette(pal);
    }
    // The leading :: calls the function; without it the name would mean the local variable being
    // declared.
    QPlainTextEdit *playerMemo = ::playerMemo();
    TVokButtonValEdit *playerStart = frmPlayer ? frmPlayer->edSub1Start : nullptr;
    TVokButtonValEdit *playerEnd = frmPlayer ? frmPlayer->edSub1End : nullptr;

    // This branch does not change CurrentSubtitleIndex. The caller sets it to -1 first, as
    // RefreshSubtitleViews does.
    if (Index < 0) {
        memoText->SetLines({});
        if (playerMemo) {
            // Blocked, so that the memo's own signals do not pass the emptied text on as an edit
            // in the player.
            const QSignalBlocker b(playerMemo);
            playerMemo->clear();
        }
        for (TVokButtonValEdit *e : {edSub1Start, edSub1End, playerStart, playerEnd})
            writeTiming(e, 0, 0.0L);
        writeTiming(edTrStart, 0, 0.0L);
        writeTiming(edTrEnd, 0, 0.0L);
        {
            const QSignalBlocker b1(cmbSubtitleStyle), b2(cmbLineStyle), b3(cmbSubtitleType);
            cmbSubtitleStyle->setCurrentIndex(-1);
            cmbLineStyle->setCurrentIndex(-1);
            cmbSubtitleType->setCurrentIndex(-1);
        }
        edLinePosX->SetInt64Value(0);
        edLinePosY->SetInt64Value(0);
        lblSelectedLine->clear();
        for (TVokValEdit *e : {edMarginL, edMarginR, edMarginV, edMarginV2})
            e->SetInt64Value(0);
        // The tag is 1 just while the program itself writes the field, which tells such a write
        // from typing. edCharNameTag works the same way.
        edEffectTag = 1;
        edEffect->clear();
        edEffectTag = 0;
        edSubtitleLayer->SetInt64Value(0);
        edCharNameTag = 1;
        edCharName->setEditText(QString());
        edCharNameTag = 0;
        panelPreview->update();
        return;
    }

    // With an empty list the fields stay as they are; RefreshSubtitleViews has emptied them before
    // it gets here.
    if (!MainSubtitles || MainSubtitles->Count() == 0)
        return;
    // Has to run before the index moves, because exit handlers write to CurrentSubtitle. A text
    // still being edited in row 3 would otherwise go into row 4 when that row is loaded.
    if (CurrentSubtitleIndex >= 0)
        UpdateSubtitles(CurrentSubtitleIndex);
    // Set before the fields are filled: a caret moved by SetLines sets off FillLineEditor, which
    // has to read the new subtitle and not the old one.
    CurrentSubtitleIndex = Index;
    // Null when Index is past the end of the list; the text and timing fields then keep what they
    // hold.
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;

    // 4. Text.
    QStringList lines;
    lines.reserve(sub->GetLineCount());
    for (const TSubLine &l : sub->Lines())
        lines.append(l.Text);
    memoText->SetLines(lines);
    if (playerMemo) {
        const QSignalBlocker b(playerMemo);
        playerMemo->setPlainText(lines.join(QLatin1Char('\n')));
    }

    // 5. Timing, each edit switched to the unit of the time mode.
    const Int64 sf = sub->StartFrame(), ef = sub->EndFrame();
    // Frames and times are both read, and writeTiming picks the pair for the time mode. The three
    // start and end pairs get the same values, so the editor, the player and the tool agree.
    const Extended st = sub->StartTime(), et = sub->EndTime();
    writeTiming(edSub1Start, sf, st);
    writeTiming(edSub1End, ef, et);
    writeTiming(playerStart, sf, st);
    writeTiming(playerEnd, ef, et);
    writeTiming(edTrStart, sf, st);
    writeTiming(edTrEnd, ef, et);
    // The split edit holds a single position and begins at the start of the subtitle.
    writeTiming(edSplit, sf, st);

    // 6. Styles and the first line.
    {
        const QSignalBlocker b(cmbSubtitleStyle);
        // For a style that is not in the list findText gives -1, and the box then shows no choice.
        cmbSubtitleStyle->setCurrentIndex(cmbSubtitleStyle->findText(sub->Style(), Qt::MatchExactly));
    }
    // A caret that already stands at the start sends no signal, so the fields of the first line
    // are filled by the explicit call that follows.
    memoText->moveCursor(QTextCursor::Start);
    FillLineEditor(0);

    // 7. Properties.
    edMarginL->SetInt64Value(sub->GetMargin(0));
    edMarginR->SetInt64Value(sub->GetMargin(1));
    edMarginV->SetInt64Value(sub->GetMargin(2));
    edMarginV2->SetInt64Value(sub->GetMargin(3));
    edEffectTag = 1;
    edEffect->setText(sub->Effect());
    edEffectTag = 0;
    edSubtitleLayer->SetInt64Value(sub->Layer());
    edCharNameTag = 1;
    edCharName->setEditText(sub->CharName());
    edCharNameTag = 0;
    {
        const QSignalBlocker b(cmbSubtitleType);
        // A type number outside 0 to 5 shows the nearest entry, so 9 would select entry 5.
        cmbSubtitleType->setCurrentIndex(std::clamp(int(sub->SubType()), 0, 5));
    }

    // 8.
    RenderZoomedSubtitle();
    MemoTextChange();
    ShowSubStats();
}

void TfrmEditor::FillLineEditor(int Line)
{
    // Line counts from 0. The fields are emptied when there is no subtitle or it has no such line,
    // which also happens while the caret stands on a new line that MemoChange has not stored yet.
    TSubtitle *sub = CurrentSubtitle();
    const QSignalBlocker b(cmbLineStyle);
    if (sub && Line >= 0 && Line < sub->GetLineCount()) {
        // Value 1 of a line is its style and value 0 its text. A style the box does not list
        // leaves it without a choice.
        cmbLineStyle->setCurrentIndex(cmbLineStyle->findText(sub->GetLineValue(Line, 1), Qt::MatchExactly));
        const QPoint pos = sub->GetLinePos(Line);
        edLinePosX->SetInt64Value(pos.x());
        edLinePosY->SetInt64Value(pos.y());
        lblSelectedLine->setText(sub->GetLineValue(Line, 0));
    } else {
        cmbLineStyle->setCurrentIndex(-1);
        edLinePosX->SetInt64Value(0);
        edLinePosY->SetInt64Value(0);
        lblSelectedLine->clear();
    }
}

void TfrmEditor::MemoChange()
{
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    const QStringList lines = memoText->Lines();
    sub->SetLineCount(int(lines.size()));
    // A Tag other than 0 leaves the player's memo as it is; the subtitle takes the text either
    // way.
    if (memoText->Tag == 0) {
        if (QPlainTextEdit *playerMemo = ::playerMemo()) {
            const QSignalBlocker b(playerMemo);
            playerMemo->setPlainText(lines.join(QLatin1Char('\n')));
        }
    }
    for (int i = 0; i < lines.size(); ++i)
        sub->SetLineValue(i, 0, lines.at(i));
    // After the lines are stored, because the preview and the width test read the subtitle and not
    // the memo.
    RenderZoomedSubtitle();
    MemoTextChange();
}

void TfrmEditor::MemoTextChange()
{
    if (!frmPlayer)
        return;
    TSubtitle *sub = CurrentSubtitle();
    // A result of 0 or more is the index of a line over the limit. One such line is enough to
    // colour the whole text, in the player's memo as well.
    const bool wide = sub && sub->IndexOfWideLine(SubtitleWidthLimit()) >= 0;
    const QColor color = wide ? ColorToQColor(TColor(255)) : ColorToQColor(clWindowText);
    auto recolor = [&color](QPlainTextEdit *Memo) {
        if (!Memo)
            return;
        QPalette pal = Memo->palette();
        pal.setColor(QPalette::Text, color);
        Memo->setPalette(pal);
    };
    recolor(memoText);
    recolor(playerMemo());
    // Line breaks are not counted: "Hi" and "there" give 7. QString counts UTF-16 units, so a
    // character outside the basic plane, such as an emoji, adds 2.
    int chars = 0;
    for (const QString &l : memoText->Lines())
        chars += int(l.size());
    lblCharCount->setText(Format(QStringLiteral("%d %s"), {chars, UNIT_Chars}));
    // Only the row of the current subtitle can have changed.
    if (CurrentSubtitleIndex >= 0)
        SubtitleTree->InvalidateNode(SubtitleTree->RootNode(CurrentSubtitleIndex));
    else
        SubtitleTree->Invalidate();
}

void TfrmEditor::memoTextExit()
{
    // Ends the undo history here, so that a later undo does not bring back the text of a subtitle
    // left earlier.
    memoText->ClearUndo();
    // What the box holds now is the subtitle's text (a paste or an undo that no key reported).
    MemoChange();
    // MemoChange repaints at most the editor's own grid; this call also reaches the two grids of
    // the translator.
    UpdateSubtitles(CurrentSubtitleIndex);
}

void TfrmEditor::MemoTextHighlight(int SelStart, int SelLength)
{
    memoText->SelectWin(SelStart, SelLength);
}

// Asks for a repaint and returns. Qt merges several requests into one, and paintPreview later
// draws the subtitle as it is at that moment.
void TfrmEditor::RenderZoomedSubtitle()
{
    panelPreview->update();
}

void TfrmEditor::paintPreview(TVokOSDPanel *Panel, QPainter *Canvas)
{
    // Done before the test for a subtitle, so that no old picture stays when there is none.
    Panel->ClearBackground();
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    // The panel shows the picture zoomed out: 1.0 at position 1, 6.5 at position 12, the subtitle's
    // font sizes divided by it.
    const double zoom = 0.5 + 0.5 * TrackBarZoom->value();
    const QRect area = Panel->rect();
    // The first size comes from the slider alone: position 3 gives a zoom of 2.0 and a scale of
    // 0.5. The loop below can make it smaller but not larger.
    double scale = 1.0 / zoom;
    // Every line of the subtitle is shown: a subtitle whose lines stand higher than the panel is
    // made smaller until they fit (5 pixels above the bottom, as they are stacked).
    const int room = std::max(1, area.height() - 5);
    // The height need not shrink exactly with the scale, so each new scale is measured again.
    // Sixteen tries or a scale below 0.01 end the search even if the text still does not fit. As
    // room is at least 1, the factor stays positive for a very low panel.
    for (int tries = 0; tries < 16; ++tries) {
        const int height = MeasureSubtitle(sub, Canvas, area, scale, -1, QString());
        if (height <= room || scale < 0.01)
            break;
        // Shrinks by the share that is too much, but by no less than 5 percent, so that a near
        // miss still makes progress. With room 95, a height of 200 gives the factor 0.475, and a
        // height of 98 gives 0.95 where the bare ratio would be 0.969.
        scale *= std::min(0.95, double(room) / height);
    }
    // Uses the same area and arguments as the measurement; otherwise the height found above would
    // not hold for the drawing.
    sub->Render(Canvas, area, scale, -1, QString());
}

void TfrmEditor::ShowSubStats()
{
    const TSubtitle *sub = CurrentSubtitle();
    // The index is shown counted from 1: with 120 subtitles, 3 of them selected and index 4
    // current, the values are 120, 3 and 5. Without a current subtitle dashes take the place of
    // the number.
    lblShowSelection->setText(Format(S_MSG_SubStats, {MainSubtitles->Count(), SubtitleTree->SelectedCount(),
                                                      sub ? QString::number(CurrentSubtitleIndex + 1)
                                                          : QStringLiteral("---")}));
}

void TfrmEditor::setSubtitlesOverlapDelta(Int64 Delta)
{
    // Both lists get the same value, so overlaps are judged alike in them. The grid is just
    // repainted, not refreshed, which leaves the line editor on its subtitle.
    MainSubtitles->SetOverlapDelta(Delta);
    SecondSubtitles->SetOverlapDelta(Delta);
    SubtitleTree->Invalidate();
}

void TfrmEditor::FormTranslate()
{
    // The titles stand in column order and have to match the widths in createComponents entry by
    // entry.
    const QString headers[SubtitleGridColumns] = {
        S_HEADER_SubtitleNo, S_HEADER_SubtitleStart, S_HEADER_SubtitleEnd, S_HEADER_LineCount, S_HEADER_Flags,
        S_HEADER_SubtitleText, S_HEADER_Duration, S_HEADER_Style, S_HEADER_Layer, S_HEADER_Type,
        S_HEADER_MarginL, S_HEADER_MarginR, S_HEADER_MarginV1, S_HEADER_MarginV2, S_HEADER_CharName,
        S_HEADER_Effect, S_HEADER_CharCount, S_HEADER_MarginAll, S_HEADER_LineCharCount};
    for (int c = 0; c < SubtitleGridColumns; ++c)
        SubtitleTree->Header()->Column(c)->SetText(headers[c]);
    // The resynchronisation grid comes with its tools.
    if (TVirtualEditTree *resync = ResyncTree) {
        const QString resyncHeaders[6] = {S_HEADER_SubtitleNo, S_RESYNCHEADER_SubtitleNo, S_HEADER_SubtitleText,
                                          S_RESYNCHEADER_OldStart, S_RESYNCHEADER_NewStart, S_RESYNCHEADER_Difference};
        // Stops at the grid's own column count when that is below 6.
        for (int c = 0; c < 6 && c < resync->Header()->ColumnCount(); ++c)
            resync->Header()->Column(c)->SetText(resyncHeaders[c]);
    }
    // The caption names the unit the edit shows at the moment: etInt64 stands for frames.
    // writeTiming can switch that unit with the time mode, so the type is asked for here.
    edSub1Start->SetBtnCaption(1, edSub1Start->ValType() == etInt64 ? UNIT_Frame : UNIT_Time);
    edSub1End->SetBtnCaption(1, edSub1End->ValType() == etInt64 ? UNIT_Frame : UNIT_Time);
    // Also rewrites the character count and the statistics, whose words come from the translated
    // texts.
    RefreshSubtitleViews();
    RenderZoomedSubtitle();
}

// Gives the text column the width the other visible columns leave, but at least 20. With the
// starting widths the others take 40 + 120 + 120 + 40 + 60 = 380, so a grid 1000 wide leaves 1000
// - 380 - 21 = 599. Hidden columns take no room.
void TfrmEditor::FormResize()
{
    TVTEditHeader *header = SubtitleTree->Header();
    int others = 0;
    for (int c = 0; c < header->ColumnCount(); ++c) {
        if (c != SubtitleTextColumn && header->Column(c)->Visible())
            others += header->Column(c)->Width();
    }
    header->Column(SubtitleTextColumn)->SetWidth(std::max(20, SubtitleTree->width() - others - 21));
}

void TfrmEditor::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    // Runs on each resize of the window, so a width the user has dragged the text column to lasts
    // until the next one.
    FormResize();
}
