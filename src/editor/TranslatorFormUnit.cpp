/*
 * Runs a window with two editable subtitle grids, one above the other, over the main and the
 * second subtitle list. The grids ask for their cell texts through callbacks, which find the
 * pane's list by FirstSubOnTop, and finished edits go back through TranslatorSetTime and
 * TranslatorSetText. Selecting a cell moves the other pane along and then the editor or the
 * player's second panel, with PaneSelectTag stopping the echo between the panes. Commands that
 * change a list close open cell edits, take the pane, list and row, and go through runCommand,
 * which commits the editor's work, makes the change, refreshes the views and selects the row
 * again.
 */
#include "TranslatorFormUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "JclWideStringTranslation.h"
#include "MainUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SearchUnit.h"
#include "SharedSettings.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlesUnit.h"
#include "ToolbarMenus.h"
#include "ValEditCommon.h"

TfrmTranslator *frmTranslator = nullptr;

namespace {

// The columns are number, start, end and text, and the widths below follow that order. The text
// column has to stay last, because fitTextColumn adds up the columns before it.
constexpr int columnCount = 4;
constexpr int textColumn = 3;
const int columnWidths[columnCount] = {33, 110, 110, 200};

// Takes a null list and the -1 that stands for no row, so callers can pass on what PaneList and
// focusedRow give. In a list of 3, rows 0 to 2 pass and 3 does not.
bool validRow(const TSubtitles *List, int Index)
{
    return List && Index >= 0 && Index < List->Count();
}

// Puts the subtitle's lines into one cell: the lines "Hello" and "there" become "Hello|there", and
// a subtitle without lines gives an empty text. TranslatorSetText splits at the same character, so
// the two have to change together.
QString joinedLines(const TSubtitle *Sub)
{
    QString text;
    const QList<TSubLine> &lines = Sub->Lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('|');
        text += lines.at(i).Text;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Cell texts and in-place values

QString TranslatorCellText(const TSubtitles *List, int Index, int Column)
{
    // An invalid grid node arrives here as row -1 and shows as dashes.
    if (!validRow(List, Index))
        return QStringLiteral("----");
    const TSubtitle *sub = List->Items(Index);
    switch (Column) {
    case 0:
        // Rows count from 0 and the numbers shown from 1, so row 0 shows "1".
        return QString::number(Index + 1);
    case 1:
        return GridTimeText(sub->StartFrame(), sub->StartTime());
    case 2:
        // An end frame of zero or less counts as not set and shows as dashes instead of a time.
        return sub->EndFrame() > 0 ? GridTimeText(sub->EndFrame(), sub->EndTime()) : QStringLiteral("------");
    case 3:
        return joinedLines(sub);
    default:
        return QStringLiteral("----");
    }
}

// Gives the text that a time cell's editor starts with. The unit follows AsTime alone, so it may
// differ from what the grid shows, and TranslatorSetTime has to be called with the same AsTime to
// read the text back.
QString TranslatorTimeText(const TSubtitles *List, int Index, bool IsEnd, bool AsTime)
{
    if (!validRow(List, Index))
        return QString();
    const TSubtitle *sub = List->Items(Index);
    if (AsTime)
        return SecondsToHMSMs(IsEnd ? sub->EndTime() : sub->StartTime());
    return QString::number(IsEnd ? sub->EndFrame() : sub->StartFrame());
}

// Parses before it stores, so refused text returns false and leaves both the subtitle and the
// list's modified flag as they were. With AsTime off, "250" sets frame 250, while "-1" and "abc"
// are refused.
bool TranslatorSetTime(TSubtitles *List, int Index, const QString &Text, bool AsTime, bool IsEnd)
{
    if (!validRow(List, Index))
        return false;
    TSubtitle *sub = List->Items(Index);
    const int kind = IsEnd ? stEnd : stStart;
    if (AsTime) {
        Extended seconds = 0.0L;
        // The comparison is negated so that a value that is not a number is refused too: NaN >= 0
        // is false, while a plain seconds < 0 test would let it through.
        if (!HMSToSeconds(Text, seconds) || !(seconds >= 0.0L))
            return false;
        sub->SetTime(kind, seconds);
    } else {
        Int64 frame = 0;
        if (!TryTextToInt64(Text, frame) || frame < 0)
            return false;
        sub->SetFrame(kind, frame);
    }
    List->SetModified(true);
    return true;
}

// Replaces the subtitle's lines with the pieces of Text between the bars; the counterpart of
// joinedLines. Unlike TranslatorSetTime it refuses no text, and a row outside the list is passed
// over silently.
void TranslatorSetText(TSubtitles *List, int Index, const QString &Text)
{
    if (!validRow(List, Index))
        return;
    // The separator is given here, not stored in the subtitle: other callers of the subtitle's own
    // text routines keep splitting at theirs.
    QStringList pieces;
    // An empty text skips the split and leaves no pieces, so the subtitle ends up with no lines.
    if (!Text.isEmpty())
        WideStrTokenToStrings(Text, QLatin1Char('|'), pieces);
    TSubtitle *sub = List->Items(Index);
    // The old lines are dropped before the new ones are written, and the count is set to the
    // number of pieces at the end. Entering "a|b" over three lines therefore leaves two.
    sub->SetLineCount(0);
    for (int i = 0; i < pieces.size(); ++i)
        sub->SetLineValue(i, 0, pieces.at(i));
    sub->SetLineCount(int(pieces.size()));
    List->SetModified(true);
}

// ---------------------------------------------------------------------------------------------------
// Creation

TfrmTranslator::TfrmTranslator(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmTranslator"));
    setWindowTitle(QStringLiteral("Translator"));
    setProperty("HelpContext", 6001);
    // The order counts: the toolbar menu walks the bars that createToolbars makes, the grid fonts
    // start from the top pane's font, and the seek mirror fills a bar that has to exist by then.
    createPanes();
    createToolbars();
    createToolbarMenu();
    InitGridFonts(trTreeTop->font());
    // Set before FormTranslate, which picks the text column's caption through it: with true, the
    // top pane is headed as the main subtitles.
    FirstSubOnTop = true;
    mirrorPlayerSeekToolbar();
    FormTranslate();
}

TfrmTranslator::~TfrmTranslator()
{
    // The global pointer is cleared only when it points to this window, so destroying another
    // instance leaves it alone.
    if (frmTranslator == this)
        frmTranslator = nullptr;
}

void TfrmTranslator::createPanes()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitterTranslator"));
    setCentralWidget(splitter);
    // The loop runs over the addresses of the two members, so that it can store the new tree in
    // them. Both panes get the same handlers, which tell them apart by the sending tree; the
    // selection handlers are set after the loop.
    for (TVirtualEditTreeExt **pane : {&trTreeTop, &trTreeBottom}) {
        auto *tree = new TVirtualEditTreeExt(splitter);
        *pane = tree;
        tree->setObjectName(pane == &trTreeTop ? QStringLiteral("trTreeTop") : QStringLiteral("trTreeBottom"));
        tree->TreeOptions().Editable = true;
        tree->TreeOptions().ReadOnly = false;
        tree->TreeOptions().EditOnDblClick = true;
        tree->ApplyTreeOptions();
        tree->SetDefaultNodeHeight(18);
        tree->header()->setSectionsMovable(true);
        tree->header()->setSectionResizeMode(QHeaderView::Interactive);
        tree->OnHeaderDrawQueryElements = TfrmEditor::SubtitleTreeHeaderDrawQueryElements;
        tree->OnAdvancedHeaderDraw = TfrmEditor::SubtitleTreeAdvancedHeaderDraw;
        // Column 0, the subtitle's number, is the one that cannot be edited. The captions stay
        // empty until FormTranslate fills them.
        for (int c = 0; c < columnCount; ++c)
            tree->Header()->AddColumn(QString(), columnWidths[c])->SetEditable(c > 0);
        tree->OnGetText = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, TVSTTextType t,
                                 QString &text) { trTreeGetText(s, n, c, t, text); };
        tree->OnEditing = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, bool &allowed) {
            trTreeEditing(s, n, c, allowed);
        };
        tree->OnGetEditText = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, TVSTTextType t,
                                     QString &text) { trTreeGetEditText(s, n, c, t, text); };
        tree->OnNewText = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, const QString &text) {
            trTreeTopNewText(s, n, c, text);
        };
        tree->OnPaintText = [this](TVirtualEditTree *s, const PVirtualNode &n, TColumnIndex c, TVSTTextType t,
                                   QFont &f, QColor &color) { trTreeTopPaintText(s, n, c, t, f, color); };
        tree->OnFocusChanged = [this](TVirtualEditTree *s, const PVirtualNode &, TColumnIndex) {
            trTreeTopFocusChanged(s);
        };
        // Lets eventFilter see the pane's focus and resize events.
        tree->installEventFilter(this);
        // A column the user (or a stored layout) widens or narrows: the text column takes the rest.
        connect(tree->header(), &QHeaderView::sectionResized, this, [this, tree](int Section) {
            // fitTextColumn resizes the text column itself, which raises this signal again;
            // leaving that column out keeps the two from calling each other in a loop.
            if (Section != textColumn)
                fitTextColumn(tree);
        });
    }
    trTreeTop->OnSelectCell = [this](TVirtualEditTreeExt *s, int col, int row) { trTreeTopSelectCell(s, col, row); };
    trTreeBottom->OnSelectCell = [this](TVirtualEditTreeExt *s, int col, int row) {
        trTreeBottomSelectCell(s, col, row);
    };
}

void TfrmTranslator::createToolbars()
{
    auto newToolbar = [this](QToolBar *&Bar, const char *Name, const QString &Caption) {
        Bar = new QToolBar(Caption, this);
        Bar->setObjectName(QString::fromLatin1(Name));
    };
    auto newButton = [this](QAction *&Action, QToolBar *Bar, const char *Name, const QString &Caption) {
        Action = new QAction(Caption, this);
        // The name is more than a label: paneOf reads the pane from it. A name ending in "Top"
        // sends the command to the upper pane, so renaming such a button would change which list
        // it works on.
        Action->setObjectName(QString::fromLatin1(Name));
        Bar->addAction(Action);
    };
    newToolbar(tlbLineTop, "tlbLineTop", QStringLiteral("Top grid tools"));
    newButton(btnAddLineTop, tlbLineTop, "btnAddLineTop", QStringLiteral("Add to top"));
    newButton(btnDelLineTop, tlbLineTop, "btnDelLineTop", QStringLiteral("Remove from top"));
    newButton(btnJoinLinesTop, tlbLineTop, "btnJoinLinesTop", QStringLiteral("Join (top)"));
    newButton(btnSplitLinesTop, tlbLineTop, "btnSplitLinesTop", QStringLiteral("Split (top)"));
    newButton(btnSearchTop, tlbLineTop, "btnSearchTop", QStringLiteral("Search (top)"));
    newButton(btnSubStartTop, tlbLineTop, "btnSubStartTop", QStringLiteral("Jump to start (top)"));
    newButton(btnSubEndTop, tlbLineTop, "btnSubEndTop", QStringLiteral("Jump to end(top)"));

    newToolbar(tlbLineBottom, "tlbLineBottom", QStringLiteral("Bottom grid tools"));
    newButton(btnAddLine, tlbLineBottom, "btnAddLine", QStringLiteral("Add to bottom"));
    newButton(btnDelLine, tlbLineBottom, "btnDelLine", QStringLiteral("Remove from bottom"));
    newButton(btnJoinLines, tlbLineBottom, "btnJoinLines", QStringLiteral("Join (bottom)"));
    newButton(btnSplitLines, tlbLineBottom, "btnSplitLines", QStringLiteral("Split (bottom)"));
    newButton(btnSearch, tlbLineBottom, "btnSearch", QStringLiteral("Search (bottom)"));
    newButton(btnSubStart, tlbLineBottom, "btnSubStart", QStringLiteral("Jump to start (bottom)"));
    newButton(btnSubEnd, tlbLineBottom, "btnSubEnd", QStringLiteral("Jump to end (bottom)"));

    newToolbar(tlbTranslatorMode, "tlbTranslatorMode", QStringLiteral("Translator mode settings"));
    newButton(btnAsk, tlbTranslatorMode, "btnAsk", QStringLiteral("Ask"));
    tlbTranslatorMode->addSeparator();
    newButton(btnTimeEditMode, tlbTranslatorMode, "btnTimeEditMode", QStringLiteral("Time mode"));
    newButton(btnFrameEditMode, tlbTranslatorMode, "btnFrameEditMode", QStringLiteral("Frame mode"));
    tlbTranslatorMode->addSeparator();
    newButton(btnSelectedLine, tlbTranslatorMode, "btnSelectedLine", QStringLiteral("Selected line"));
    newButton(btnAllLines, tlbTranslatorMode, "btnAllLines", QStringLiteral("All subtitles"));
    for (QAction *a : {btnAsk, btnTimeEditMode, btnFrameEditMode, btnSelectedLine, btnAllLines})
        a->setCheckable(true);
    // Action groups are exclusive by default, so checking one button of a pair unchecks the other.
    // The Ask button is in neither group and toggles by itself.
    FEditModeGroup = new QActionGroup(this);
    FEditModeGroup->addAction(btnTimeEditMode);
    FEditModeGroup->addAction(btnFrameEditMode);
    FLinesGroup = new QActionGroup(this);
    FLinesGroup->addAction(btnSelectedLine);
    FLinesGroup->addAction(btnAllLines);
    // Checking an action from code does not emit triggered, so setting these starting states does
    // not run btnAskClick.
    btnAsk->setChecked(true);
    btnFrameEditMode->setChecked(true);
    btnSelectedLine->setChecked(true);

    newToolbar(tlbTranslatorCopy, "tlbTranslatorCopy", QStringLiteral("Copy tools"));
    newButton(btnTimesDown, tlbTranslatorCopy, "btnTimesDown", QStringLiteral("Copy times down"));
    newButton(btnTimesUp, tlbTranslatorCopy, "btnTimesUp", QStringLiteral("Copy times up"));
    newButton(btnTxtDown, tlbTranslatorCopy, "btnTxtDown", QStringLiteral("Copy text down"));
    newButton(btnTxtUp, tlbTranslatorCopy, "btnTxtUp", QStringLiteral("Copy text up"));

    newToolbar(tlbPlayTranslator, "tlbPlayTranslator", QStringLiteral("Translator play tools"));

    // Each pane's tools above and below the panes; the mode and copy buttons stand beside them, one above
    // the other, so that every caption shows whole at the size the program opens with (in a row they
    // need far more than its width, in Czech more than a wide screen's).
    addToolBar(Qt::TopToolBarArea, tlbLineTop);
    addToolBar(Qt::RightToolBarArea, tlbTranslatorMode);
    addToolBar(Qt::RightToolBarArea, tlbTranslatorCopy);
    addToolBar(Qt::BottomToolBarArea, tlbLineBottom);
    addToolBar(Qt::BottomToolBarArea, tlbPlayTranslator);

    // The triggered signal does not carry the action, so the lambda passes it on. The handlers
    // need it to tell the pane, start from end, or times from texts.
    auto bind = [this](QAction *Action, void (TfrmTranslator::*Handler)(QObject *)) {
        connect(Action, &QAction::triggered, this, [this, Action, Handler] { (this->*Handler)(Action); });
    };
    for (QAction *a : {btnAddLineTop, btnAddLine})
        bind(a, &TfrmTranslator::btnAddLineClick);
    for (QAction *a : {btnDelLineTop, btnDelLine})
        bind(a, &TfrmTranslator::btnDelLineClick);
    for (QAction *a : {btnJoinLinesTop, btnJoinLines})
        bind(a, &TfrmTranslator::btnJoinLinesClick);
    for (QAction *a : {btnSplitLinesTop, btnSplitLines})
        bind(a, &TfrmTranslator::btnSplitLinesClick);
    for (QAction *a : {btnSubStartTop, btnSubEndTop, btnSubStart, btnSubEnd})
        bind(a, &TfrmTranslator::btnSubStartClick);
    for (QAction *a : {btnTimesDown, btnTxtDown})
        bind(a, &TfrmTranslator::btnTimesDownClick);
    for (QAction *a : {btnTimesUp, btnTxtUp})
        bind(a, &TfrmTranslator::btnTimesUpClick);
    connect(btnSearchTop, &QAction::triggered, this, [this] { btnSearchTopClick(); });
    connect(btnSearch, &QAction::triggered, this, [this] { btnSearchClick(); });
    for (QAction *a : {btnAsk, btnTimeEditMode, btnFrameEditMode})
        connect(a, &QAction::triggered, this, [this] { btnAskClick(); });
}

void TfrmTranslator::createToolbarMenu()
{
    menuTranslatorToolbars = new QMenu(QStringLiteral("Translator window"), this);
    menuTranslatorToolbars->setObjectName(QStringLiteral("menuTranslatorToolbars"));
    // Per toolbar: its visibility toggle and the submenu that shows or hides each of its buttons.
    for (QToolBar *bar : {tlbLineTop, tlbLineBottom, tlbPlayTranslator, tlbTranslatorMode, tlbTranslatorCopy})
        AddToolbarSubmenu(menuTranslatorToolbars, bar, true);
    menuTranslatorToolbars->addSeparator();
    miTheme = AddThemeSubmenu(menuTranslatorToolbars);
}

// Rebuilds the play toolbar from the player's seek toolbar. It may be called repeatedly: the old
// content is removed first, so nothing appears twice, and without a player window the bar stays
// empty.
void TfrmTranslator::mirrorPlayerSeekToolbar()
{
    // The player's toolbar is looked up until it is found, then kept, so the event filter is
    // installed once.
    if (!FPlayerSeekToolbar && frmPlayer) {
        FPlayerSeekToolbar = frmPlayer->panelSeeking;
        FPlayerSeekToolbar->installEventFilter(this);
    }
    // This takes the player's actions off the bar without deleting them, since they still stand on
    // the player's toolbar. The loop runs over a copy of the action list, so removing does not
    // disturb it.
    for (QAction *a : tlbPlayTranslator->actions())
        tlbPlayTranslator->removeAction(a);
    // addWidget below wraps each mirror button in a QWidgetAction that is a child of this toolbar.
    // Deleting those wrappers deletes the buttons with them; removeAction alone would let them
    // pile up at each rebuild.
    qDeleteAll(tlbPlayTranslator->findChildren<QWidgetAction *>(QString(), Qt::FindDirectChildrenOnly));
    if (!FPlayerSeekToolbar)
        return;
    for (QAction *a : FPlayerSeekToolbar->actions()) {
        auto *widgetAction = qobject_cast<QWidgetAction *>(a);
        if (!widgetAction) {
            // A plain action is shared, not copied: both toolbars show the same object, so its
            // enabled state, caption and trigger stay in step.
            tlbPlayTranslator->addAction(a);
            continue;
        }
        // A control placed on the player's toolbar can stand on one toolbar only: its menu buttons are
        // shown here by buttons of their own over the same menus (the speed they set shows in the
        // player's own label).
        auto *button = qobject_cast<QToolButton *>(widgetAction->defaultWidget());
        // Other embedded controls, such as labels, are left out of the mirror.
        if (!button || !button->menu())
            continue;
        auto *mirror = new QToolButton(tlbPlayTranslator);
        mirror->setObjectName(QStringLiteral("tr") + button->objectName());
        mirror->setText(button->text());
        mirror->setToolTip(button->toolTip());
        // setMenu does not take ownership, so the menu still belongs to the player's side and
        // outlives a deleted mirror button.
        mirror->setMenu(button->menu());
        mirror->setPopupMode(button->popupMode());
        tlbPlayTranslator->addWidget(mirror);
    }
}

// ---------------------------------------------------------------------------------------------------
// Lists, panes, texts and sizes

TSubtitles *TfrmTranslator::UpperList() const
{
    // FirstSubOnTop alone decides which list is on top, and LowerList is its exact opposite. After
    // changing it, the captions and row counts have to be renewed, as FormShow does.
    return FirstSubOnTop ? MainSubtitles : SecondSubtitles;
}

TSubtitles *TfrmTranslator::LowerList() const
{
    return FirstSubOnTop ? SecondSubtitles : MainSubtitles;
}

// Gives null for a tree that is neither pane, so handlers that get their tree from outside check
// the result with validRow.
TSubtitles *TfrmTranslator::PaneList(const TVirtualEditTree *Pane) const
{
    if (Pane == trTreeTop)
        return UpperList();
    if (Pane == trTreeBottom)
        return LowerList();
    return nullptr;
}

TVirtualEditTreeExt *TfrmTranslator::OtherPane(const TVirtualEditTree *Pane) const
{
    return Pane == trTreeTop ? trTreeBottom : trTreeTop;
}

// A pane stands for itself; another sender is judged by its object name. btnDelLineTop gives the
// top pane, btnDelLine the bottom one, and a null sender the bottom one too.
TVirtualEditTreeExt *TfrmTranslator::paneOf(QObject *Sender) const
{
    if (Sender == trTreeTop || Sender == trTreeBottom)
        return static_cast<TVirtualEditTreeExt *>(Sender);
    return Sender && Sender->objectName().endsWith(QLatin1String("Top")) ? trTreeTop : trTreeBottom;
}

int TfrmTranslator::focusedRow(const TVirtualEditTreeExt *Pane)
{
    return Pane ? Pane->GetFocusedIndex() : -1;
}

// Commands call this before they read the focused row or the lists, so that no cell editor stays
// open over a row they are about to move or remove.
void TfrmTranslator::EndTreeEdits()
{
    trTreeTop->EndEditNode();
    trTreeBottom->EndEditNode();
}

void TfrmTranslator::FormTranslate()
{
    for (TVirtualEditTreeExt *pane : {trTreeTop, trTreeBottom}) {
        TVTEditHeader *header = pane->Header();
        header->Column(0)->SetText(S_HEADER_SubtitleNo);
        header->Column(1)->SetText(S_HEADER_SubtitleStart);
        header->Column(2)->SetText(S_HEADER_SubtitleEnd);
        // The caption follows the list the pane shows, not its position, so it has to be set again
        // after the panes swap lists.
        header->Column(textColumn)->SetText(PaneList(pane) == MainSubtitles ? S_HEADER_MainSubtitles
                                                                            : S_HEADER_SecondSubtitles);
    }
    // The buttons standing for the player's speed buttons take their captions again.
    mirrorPlayerSeekToolbar();
}

void TfrmTranslator::FormShow()
{
    // An edit still open would store into the list the pane showed before.
    trTreeTop->CancelEditNode();
    trTreeBottom->CancelEditNode();
    FormTranslate();
    UpdatePaneCounts();
}

// The grids hold no subtitles themselves and learn the number of rows here. The repaint is asked
// for separately, because texts can change while the count stays the same.
void TfrmTranslator::UpdatePaneCounts()
{
    trTreeTop->SetRootNodeCount(UpperList()->Count());
    trTreeTop->Invalidate();
    trTreeBottom->SetRootNodeCount(LowerList()->Count());
    trTreeBottom->Invalidate();
}

void TfrmTranslator::FormResize()
{
    for (TVirtualEditTreeExt *pane : {trTreeTop, trTreeBottom})
        fitTextColumn(pane);
}

void TfrmTranslator::fitTextColumn(TVirtualEditTreeExt *Pane)
{
    TVTEditHeader *header = Pane->Header();
    int others = 0;
    for (int c = 0; c < textColumn; ++c)
        others += header->Column(c)->Width();
    // The text column gets what the others leave, but at least 20. With the starting widths the
    // others take 33 + 110 + 110 = 253, so a pane 600 wide gives 600 - 253 - 21 = 326, and one 280
    // wide gives 6, raised to 20.
    header->Column(textColumn)->SetWidth(std::max(20, Pane->width() - others - 21));
}

void TfrmTranslator::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    FormResize();
}

void TfrmTranslator::contextMenuEvent(QContextMenuEvent *Event)
{
    // Over a toolbar or the toolbar areas: the toolbars' menu.
    QWidget *at = childAt(Event->pos());
    // The widget under the mouse is often a button on a toolbar, so the search goes up through its
    // parents. From inside a pane it reaches the window without finding a toolbar, and the default
    // handling follows.
    for (QWidget *w = at; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QToolBar *>(w)) {
            menuTranslatorToolbars->popup(Event->globalPos());
            Event->accept();
            return;
        }
    }
    if (!at) {
        menuTranslatorToolbars->popup(Event->globalPos());
        Event->accept();
        return;
    }
    QMainWindow::contextMenuEvent(Event);
}

bool TfrmTranslator::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusIn) {
        if (Watched == trTreeTop)
            trTreeTopEnter();
        else if (Watched == trTreeBottom)
            trTreeBottomEnter();
    } else if (Event->type() == QEvent::Resize && (Watched == trTreeTop || Watched == trTreeBottom)) {
        // A pane gets its size from the splitter and the tab only after the window's own resize (and
        // again whenever the splitter moves): its text column takes the rest of its width then.
        fitTextColumn(static_cast<TVirtualEditTreeExt *>(Watched));
    } else if (Watched == FPlayerSeekToolbar
               && (Event->type() == QEvent::ActionAdded || Event->type() == QEvent::ActionRemoved)) {
        // The rebuild changes this window's own play toolbar, not the watched one, so it does not
        // set off this branch again.
        mirrorPlayerSeekToolbar();
    }
    // The events are passed on after being noted, so the watched widgets still handle focus,
    // resizing and added actions themselves.
    return QMainWindow::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------------
// Pane events

void TfrmTranslator::trTreeGetText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                   TVSTTextType, QString &CellText)
{
    CellText = TranslatorCellText(PaneList(Sender), Node.isValid() ? Node.row() : -1, Column);
}

void TfrmTranslator::trTreeEditing(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                   bool &Allowed)
{
    // The number column and rows outside the list refuse the editor.
    Allowed = Column >= 1 && Column <= textColumn && validRow(PaneList(Sender), Node.isValid() ? Node.row() : -1);
}

void TfrmTranslator::trTreeGetEditText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                       TVSTTextType, QString &CellText)
{
    const TSubtitles *list = PaneList(Sender);
    const int row = Node.isValid() ? Node.row() : -1;
    if (Column == 1 || Column == 2) {
        // The unit is remembered when the editor gets its text, and trTreeTopNewText parses with
        // this stored value. Text handed out as a frame is thus read back as a frame, whatever the
        // mode button says by then.
        FEditAsTime = btnTimeEditMode->isChecked();
        CellText = TranslatorTimeText(list, row, Column == 2, FEditAsTime);
    } else if (Column == textColumn && validRow(list, row)) {
        CellText = joinedLines(list->Items(row));
    } else {
        CellText = TranslatorCellText(list, row, Column);
    }
}

void TfrmTranslator::trTreeTopNewText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                      const QString &NewText)
{
    TSubtitles *list = PaneList(Sender);
    const int row = Node.isValid() ? Node.row() : -1;
    // Checked again although trTreeEditing did so, because the list can have changed while the
    // editor was open.
    if (!validRow(list, row))
        return;
    if (Column == 1 || Column == 2) {
        // Refused input brings a message and the old value stays; the refresh below then runs as
        // after a successful edit.
        if (!TranslatorSetTime(list, row, NewText, FEditAsTime, Column == 2))
            ShowMessageBox(S_MSG_BadTSInput, MK_Error, MB_OK);
    } else if (Column == textColumn) {
        TranslatorSetText(list, row, NewText);
    } else {
        return;
    }
    RefreshSubtitleViews();
}

void TfrmTranslator::paneSelectCell(TVirtualEditTreeExt *Pane, int ACol, int ARow)
{
    // The other pane follows, unless this selection is its own echo.
    if (PaneSelectTag == 0) {
        // Selecting in the other pane comes back here for that pane with the tag at 1, so it does
        // not select in this one again. That inner call still runs the part below for its own
        // list, so one click can move both the editor and the player's panel. The guard restores
        // the tag on leaving the block.
        const QScopedValueRollback<int> guard(PaneSelectTag, 1);
        OtherPane(Pane)->SelectNodeByIndex(ARow, ACol);
    }
    // The window that edits this pane's list follows: the editor for the main list (unless the
    // selection came from the editor grid), the player's second panel for the second list.
    if (PaneList(Pane) == MainSubtitles) {
        if (frmEditor && frmEditor->SubtitleTreeTag == 0)
            frmEditor->SubtitleTree->SelectNodeByIndex(ARow, 0);
    } else {
        if (frmPlayer)
            frmPlayer->SetSub2EditIndex(ARow);
    }
}

void TfrmTranslator::trTreeTopSelectCell(TVirtualEditTreeExt *, int ACol, int ARow)
{
    paneSelectCell(trTreeTop, ACol, ARow);
}

void TfrmTranslator::trTreeBottomSelectCell(TVirtualEditTreeExt *, int ACol, int ARow)
{
    paneSelectCell(trTreeBottom, ACol, ARow);
}

void TfrmTranslator::trTreeTopEnter()
{
    // The search window works on the pane entered last.
    if (frmSearch)
        frmSearch->SearchTopPane = true;
}

void TfrmTranslator::trTreeBottomEnter()
{
    if (frmSearch)
        frmSearch->SearchTopPane = false;
}

void TfrmTranslator::trTreeTopFocusChanged(TVirtualEditTree *Sender)
{
    // The overlap highlight follows the focused row.
    if (Sender)
        Sender->Invalidate();
}

void TfrmTranslator::trTreeTopPaintText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                        TVSTTextType, QFont &Font, QColor &TextColor)
{
    const TSubtitles *list = PaneList(Sender);
    const int row = Node.isValid() ? Node.row() : -1;
    if (!validRow(list, row))
        return;
    // The focused cell keeps the grid's own look.
    const PVirtualNode focused = Sender->FocusedNode();
    // Row and column are both compared, so the other cells of the focused row still get their
    // special font and colour.
    if (focused.isValid() && focused.row() == row && Sender->FocusedColumn() == Column)
        return;
    const int kind = SubtitleGridFontKind(list, row, false, focused.isValid() ? focused.row() : -1,
                                          SubtitleWidthLimit());
    ApplyGridFont(kind, Font, TextColor);
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TfrmTranslator::commitEdits()
{
    // The editor's pending changes go into the list while CurrentSubtitleIndex still fits. The
    // index is then reset, because after an insert or a delete the same number can mean another
    // subtitle: inserting at row 2 turns row 5 into row 6.
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
}

void TfrmTranslator::selectAgain(TVirtualEditTreeExt *Pane, int Row)
{
    Pane->SelectNodeByIndex(Row, Pane->GetFocusedColumn());
}

// Collects what a command works on. Open edits are closed before the row is read, and the list
// belongs to one of the two panes, but the row can be -1, so the callers check it.
TfrmTranslator::CommandTarget TfrmTranslator::commandTarget(QObject *Sender)
{
    EndTreeEdits();
    TVirtualEditTreeExt *pane = paneOf(Sender);
    return {pane, PaneList(pane), focusedRow(pane)};
}

// The frame around a change to the lists. Operation runs between the commit and the refresh and
// returns the row to select, or a negative number for none. Selecting comes last, as the row may
// be one that the operation has just added.
void TfrmTranslator::runCommand(TVirtualEditTreeExt *Pane, const std::function<int()> &Operation)
{
    commitEdits();
    const int row = Operation();
    RefreshSubtitleViews();
    if (row >= 0)
        selectAgain(Pane, row);
}

void TfrmTranslator::btnAddLineClick(QObject *Sender)
{
    const CommandTarget t = commandTarget(Sender);
    // The new subtitle takes the focused row's index. Without a focused row, -1 becomes 0, so
    // adding also works in an empty list.
    const int row = std::clamp(std::max(t.Row, 0), 0, t.List->Count());
    runCommand(t.Pane, [&] {
        t.List->InsertSubtitle(row, S_NewSubtitle);
        return row;
    });
}

void TfrmTranslator::btnDelLineClick(QObject *Sender)
{
    const CommandTarget t = commandTarget(Sender);
    if (!validRow(t.List, t.Row))
        return;
    // The row was checked first, so the question does not appear when there is nothing to remove.
    if (btnAsk->isChecked() && ShowMessageBox(S_MSG_DoYouWantRemoveSubtitle, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    runCommand(t.Pane, [&] {
        t.List->Delete(t.Row);
        // The row that took the removed one's place; the new last row when the last one went.
        return std::min(t.Row, t.List->Count() - 1);
    });
}

void TfrmTranslator::btnJoinLinesClick(QObject *Sender)
{
    const CommandTarget t = commandTarget(Sender);
    // Joining needs a following row: in a list of 10, row 8 joins with 9 and row 9 is refused. No
    // focused row and an empty list end here too.
    if (t.Row < 0 || t.Row >= t.List->Count() - 1) {
        ShowMessageBox(S_MSG_JoinBadSelection, MK_Error, MB_OK);
        return;
    }
    if (btnAsk->isChecked() && ShowMessageBox(S_MSG_WannaJoinSub, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    runCommand(t.Pane, [&] {
        t.List->JoinTwo(t.Row, t.Row + 1);
        return t.Row;
    });
}

void TfrmTranslator::btnSplitLinesClick(QObject *Sender)
{
    const CommandTarget t = commandTarget(Sender);
    if (!validRow(t.List, t.Row))
        return;
    // The dialog and the direct split both run inside runCommand, so the editor's changes are
    // committed before the subtitle is divided. The same row is selected again even when the split
    // was refused.
    runCommand(t.Pane, [&] {
        if (btnAsk->isChecked())
            SplitSubtitleDialog(t.List, t.Row);
        else if (!t.List->SplitInHalf(t.Row))
            ShowMessageBox(S_MSG_SplitBadSelection, MK_Error, MB_OK);
        return t.Row;
    });
}

void TfrmTranslator::btnSearchTopClick()
{
    EndTreeEdits();
    if (!frmSearch)
        return;
    // Set here as well as on entering the pane, because clicking a toolbar button need not move
    // the focus into the grid.
    frmSearch->SearchTopPane = true;
    frmSearch->show();
    frmSearch->raise();
}

void TfrmTranslator::btnSearchClick()
{
    EndTreeEdits();
    if (!frmSearch)
        return;
    frmSearch->SearchTopPane = false;
    frmSearch->show();
    frmSearch->raise();
}

void TfrmTranslator::btnSubStartClick(QObject *Sender)
{
    const CommandTarget t = commandTarget(Sender);
    if (!validRow(t.List, t.Row))
        return;
    // One handler serves four buttons: the pane comes from the name, start or end from this
    // comparison.
    const bool end = Sender == btnSubEndTop || Sender == btnSubEnd;
    const TSubtitle *sub = t.List->Items(t.Row);
    if (ProgramTimeMode == 0) {
        const Int64 frame = end ? sub->EndFrame() : sub->StartFrame();
        // A position of zero or less starts no seek, so a subtitle without an end leaves the
        // player where it is.
        if (frame > 0)
            SeekToFrame(frame);
    } else {
        const double time = double(end ? sub->EndTime() : sub->StartTime());
        if (time > 0)
            SeekToTime(time);
    }
}

void TfrmTranslator::btnTimesDownClick(QObject *Sender)
{
    EndTreeEdits();
    // Down means from the top pane to the bottom one. Both copy buttons of that direction arrive
    // here, and a sender other than btnTimesDown means texts.
    copyBetweenLists(trTreeTop, Sender == btnTimesDown);
}

void TfrmTranslator::btnTimesUpClick(QObject *Sender)
{
    EndTreeEdits();
    copyBetweenLists(trTreeBottom, Sender == btnTimesUp);
}

void TfrmTranslator::copyBetweenLists(TVirtualEditTreeExt *SourcePane, bool Times)
{
    TSubtitles *source = PaneList(SourcePane);
    TSubtitles *destination = PaneList(OtherPane(SourcePane));
    const QString &question = Times ? S_MSG_WannaCopyTimeStamps : S_MSG_WannaCopyText;
    TIntArray rows;
    if (btnSelectedLine->isChecked()) {
        const int row = focusedRow(SourcePane);
        if (!validRow(source, row))
            return;
        // The copy goes to the same row number in the other list, so that row has to exist: row 7
        // cannot be copied into a list of 5.
        if (row >= destination->Count()) {
            ShowMessageBox(S_MSG_DestSubsNotEnough, MK_Error, MB_OK);
            return;
        }
        rows.append(row);
    } else {
        rows.reserve(source->Count());
        for (int i = 0; i < source->Count(); ++i)
            rows.append(i);
    }
    // Copying the whole list asks even when Ask is off, since it can overwrite far more than one
    // row.
    if ((btnAsk->isChecked() || btnAllLines->isChecked())
        && ShowMessageBox(question, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    runCommand(SourcePane, [&] {
        // Exactly one of the two last arguments is true, so a call copies either times or texts.
        // The source pane is the one given to runCommand, so its focused row is selected again.
        destination->CopyTimesAndTexts(source, rows, !Times, Times);
        return focusedRow(SourcePane);
    });
}

void TfrmTranslator::btnAskClick()
{
    // The actions keep their checked state themselves. Closing the cell editors is what remains to
    // do, so that none opened in one time unit stays open after a switch to the other.
    EndTreeEdits();
}
