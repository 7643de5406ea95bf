/*
 * Builds the playlist window and keeps its entry grid in step with the tree of entries under the
 * main window's PlayListRoot. The grid holds no item pointers: a row finds its entry by walking
 * its path of positions down the tree, which works only while FFilledStamp equals the root's
 * StructureStamp. RefreshPlayList refills the rows, noting that stamp and the serial of each
 * entry, and by these serials selection, expansion, scrolling and a half-typed name survive.
 * PlayListChanged repaints or queues such a refill. Focus and selection changes reach the property
 * grid and the loop controls through treePlayListChange.
 */
#include "PlayListUnit.h"
#include "WDBExportUnit.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHash>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "VTEditors.h"
#include "ValEditCommon.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"

TfrmPlayList *frmPlayList = nullptr;

namespace {

// The columns of the entry grid.
constexpr int colImage = 0;
constexpr int colName = 1;
constexpr int colDuration = 2;
constexpr int colLoop = 3;
constexpr int colSubtitles = 4;

// The indentation of one level of the entry grid (the image column grows by it per level).
constexpr int levelIndent = 18;

// The height the splitter keeps for the entry grid above it and for the editor panel below it.
constexpr int splitterKeep = 35;

// What a drag inside the entry grid carries (the entry itself is the focused row).
const QString rowDragFormat = QStringLiteral("application/x-cuewright-playlist-row");

// The images the grids and their editors use, by the indices of the main window's image list: 4 browse,
// 6 clear, 8 an entry with entries below it, 9 a single entry.
QList<QPixmap> playListImages()
{
    QStyle *style = QApplication::style();
    // Ten slots so that 9 is a valid index; the ones not filled below stay null pixmaps and draw
    // nothing.
    QList<QPixmap> images(10);
    const auto put = [&](int Index, QStyle::StandardPixmap Which) { images[Index] = style->standardIcon(Which).pixmap(16, 16); };
    put(4, QStyle::SP_DialogOpenButton);
    put(6, QStyle::SP_DialogDiscardButton);
    put(8, QStyle::SP_DirIcon);
    put(9, QStyle::SP_FileIcon);
    return images;
}

QAction *makeAction(QObject *Owner, const char *Name, const char *Caption, QStyle::StandardPixmap Icon)
{
    auto *action = new QAction(QString::fromLatin1(Caption), Owner);
    action->setObjectName(QLatin1String(Name));
    action->setProperty("Category", QStringLiteral("PlayList"));
    // SP_CustomBase means "no icon from the style" here: the transport commands pass it and then
    // set a picture of their own.
    if (Icon != QStyle::SP_CustomBase)
        action->setIcon(QApplication::style()->standardIcon(Icon));
    return action;
}

QToolButton *makeButton(QToolBar *Bar, const char *Name, QAction *Action)
{
    auto *button = new QToolButton(Bar);
    button->setObjectName(QLatin1String(Name));
    // The default action gives the button its picture, hint, enabled state and check mark, and a
    // click triggers it. Later changes are therefore made on the action, as updateLoopControls
    // does with aDeleteLoop, and the button follows.
    button->setDefaultAction(Action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Bar->addWidget(button);
    return button;
}

// A toggle of the toolbar without a command of its own: its caption is its hint.
QToolButton *makeToggle(QToolBar *Bar, const char *Name, const char *Hint, QStyle::StandardPixmap Icon)
{
    auto *button = new QToolButton(Bar);
    button->setObjectName(QLatin1String(Name));
    button->setCheckable(true);
    button->setText(QString::fromLatin1(Hint));
    button->setToolTip(QString::fromLatin1(Hint));
    button->setIcon(QApplication::style()->standardIcon(Icon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Bar->addWidget(button);
    return button;
}

TVokButtonValEdit *makeLoopEdit(QWidget *Parent, const char *Name, const char *Hint)
{
    auto *edit = new TVokButtonValEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setToolTip(QString::fromLatin1(Hint));
    edit->SetBtnCount(1);
    // Locked until updateLoopControls finds a focused, selected entry that can have a loop.
    edit->SetReadOnly(true);
    edit->setMinimumHeight(23);
    return edit;
}

// The folder dialog of the export: it closes only on a folder that is there; a typed name of none
// keeps it open and the user is told why.
class TExportFolderDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The dialog closes only when the base class's accept runs, so returning before that call
    // leaves it open with the user's input still there. An empty selection becomes an empty folder
    // name and is refused like a missing folder.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QString folder = chosen.isEmpty() ? QString() : chosen.constFirst();
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            ShowMessageBoxFmt(S_MSG_FolderNotExist, {QDir::toNativeSeparators(folder)}, MK_Error, MB_OK);
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation

TfrmPlayList::TfrmPlayList(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmPlayList"));
    setWindowTitle(QStringLiteral("PlayList"));
    setWindowFlag(Qt::Tool);
    setProperty("HelpContext", 5100);
    setMinimumSize(600, 100);
    resize(700, 500);
    createComponents();
}

TfrmPlayList::~TfrmPlayList()
{
    // The grids' events must not reach a window on its way out.
    if (treePlayList) {
        // The grids are child widgets and are deleted by the base class destructor, when this
        // class's own members are already gone. A selection or focus signal sent then would run
        // treePlayListChange on a half-destroyed window, so the connections are cut here. An edit
        // still open is cancelled first, so its text is dropped and not stored.
        treePlayList->CancelEditNode();
        treePlayList->disconnect(this);
    }
    if (treeProps) {
        treeProps->CancelEditNode();
        treeProps->disconnect(this);
    }
    // Only the window that the global pointer names may clear it; destroying another instance
    // leaves it alone.
    if (frmPlayList == this)
        frmPlayList = nullptr;
}

TPlayListItem *TfrmPlayList::root() const
{
    // Read anew on every call and never kept, so that a replaced root is seen at once. The result
    // is null without a main window, and callers have to test for it.
    return frmMain ? frmMain->PlayListRoot : nullptr;
}

void TfrmPlayList::listChanged(TPlayListItem *Item)
{
    TPlayListItem *top = root();
    if (!top)
        return;
    // A null item stands for a change to the list as a whole and is noted on the root; otherwise
    // the entry marks the change itself.
    if (!Item)
        top->Modified = true;
    else
        Item->MarkListChanged();
}

void TfrmPlayList::createComponents()
{
    frmPlayListTitle = new QWidget(this);
    frmPlayListTitle->setObjectName(QStringLiteral("frmPlayListTitle"));
    setCentralWidget(frmPlayListTitle);
    auto *box = new QVBoxLayout(frmPlayListTitle);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    Splitter = new QSplitter(Qt::Vertical, frmPlayListTitle);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    box->addWidget(Splitter);

    // The order matters. createProperties puts the actions made by createCommands on the toolbar,
    // and the splitter needs both panes. The wiring comes last because its handlers reach across:
    // a resized column of the entry grid runs resizeColumns, which also measures the property
    // grid.
    createCommands();
    createTree();
    createProperties();
    Splitter->addWidget(treePlayList);
    Splitter->addWidget(panelEditor);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // The splitter stays inside the window, 35 pixels from either end: it cannot be dragged nearer to
    // either end, and a window made smaller takes the room of the grid first (keepSplitterInside).
    treePlayList->setMinimumHeight(splitterKeep);
    panelEditor->setMinimumHeight(splitterKeep);
    // A layout can impose the minimum size of its contents on its widget. That is switched off so
    // that the 35 pixels set above remain the panel's lower limit, although its buttons and fields
    // need more.
    panelEditor->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    Splitter->installEventFilter(this);
    wireTree();
    wireProperties();
}

void TfrmPlayList::createCommands()
{
    using S = QStyle;
    aOpenPls = makeAction(this, "aOpenPls", "Open PlayList", S::SP_DialogOpenButton);
    aSavePls = makeAction(this, "aSavePls", "Save PlayList", S::SP_DialogSaveButton);
    aAddFile = makeAction(this, "aAddFile", "Add file", S::SP_FileDialogNewFolder);
    aRemoveFile = makeAction(this, "aRemoveFile", "Remove selected file", S::SP_TrashIcon);
    aMoveUp = makeAction(this, "aMoveUp", "Move up", S::SP_ArrowUp);
    aMoveDown = makeAction(this, "aMoveDown", "Move down", S::SP_ArrowDown);
    aMoveLevelUp = makeAction(this, "aMoveLevelUp", "Move one level up", S::SP_FileDialogToParent);
    // The transport commands show the player's pictures, drawn as the buttons' captions are: the icon
    // themes' own media images are a light grey that looks like a disabled button.
    const auto transport = [this](const char *Name, const char *Caption, const char *Icon, S::StandardPixmap Fallback) {
        QAction *action = makeAction(this, Name, Caption, S::SP_CustomBase);
        action->setIcon(ThemeButtonIcon(QLatin1String(Icon), Fallback));
        return action;
    };
    aPlaySelected = transport("aPlaySelected", "Play selected file", "media-playback-start", S::SP_MediaPlay);
    aStop = transport("aStop", "Stop", "media-playback-stop", S::SP_MediaStop);
    aPlayPrev = transport("aPlayPrev", "Play previous item", "media-skip-backward", S::SP_MediaSkipBackward);
    aPlayNext = transport("aPlayNext", "Play next item", "media-skip-forward", S::SP_MediaSkipForward);
    aDeleteLoop = makeAction(this, "aDeleteLoop", "Delete loop", S::SP_DialogResetButton);
    aStayExpanded = makeAction(this, "aStayExpanded", "Stay expanded", S::SP_ToolBarVerticalExtensionButton);
    aStayExpanded->setCheckable(true);
    aFullExpand = makeAction(this, "aFullExpand", "Expand all items", S::SP_ArrowRight);
    aColapseAll = makeAction(this, "aColapseAll", "Collapse all items", S::SP_ArrowLeft);
    aShowEditor = makeAction(this, "aShowEditor", "Show movie data editor", S::SP_FileDialogDetailedView);
    // The editor panel shows while the button is checked, so the button toggles.
    aShowEditor->setCheckable(true);
    aShowEditor->setChecked(true);
    aClearNames = makeAction(this, "aClearNames", "Clear all name in all items", S::SP_DialogDiscardButton);

    // All commands hang on triggered, which a click or shortcut sends but setChecked does not.
    // Code can therefore set the check mark of a toggle, as was just done for aShowEditor, without
    // running its command.
    connect(aOpenPls, &QAction::triggered, this, [this] { aOpenPlsExecute(); });
    connect(aSavePls, &QAction::triggered, this, [this] { aSavePlsExecute(); });
    connect(aAddFile, &QAction::triggered, this, [this] { aAddFileExecute(); });
    connect(aRemoveFile, &QAction::triggered, this, [this] { aRemoveFileExecute(); });
    connect(aMoveUp, &QAction::triggered, this, [this] { aMoveUpExecute(); });
    connect(aMoveDown, &QAction::triggered, this, [this] { aMoveDownExecute(); });
    connect(aMoveLevelUp, &QAction::triggered, this, [this] { aMoveLevelUpExecute(); });
    connect(aPlaySelected, &QAction::triggered, this, [this] { aPlaySelectedExecute(); });
    connect(aStop, &QAction::triggered, this, [this] { aStopExecute(); });
    connect(aPlayPrev, &QAction::triggered, this, [this] { aPlayPrevExecute(); });
    connect(aPlayNext, &QAction::triggered, this, [this] { aPlayNextExecute(); });
    connect(aDeleteLoop, &QAction::triggered, this, [this] { aDeleteLoopExecute(); });
    connect(aStayExpanded, &QAction::triggered, this, [this] { aStayExpandedExecute(); });
    connect(aFullExpand, &QAction::triggered, this, [this] { aFullExpandExecute(); });
    connect(aColapseAll, &QAction::triggered, this, [this] { aColapseAllExecute(); });
    connect(aShowEditor, &QAction::triggered, this, [this] { aShowEditorExecute(); });
    connect(aClearNames, &QAction::triggered, this, [this] { aClearNamesExecute(); });

    menuEdit = new QMenu(this);
    menuEdit->setObjectName(QStringLiteral("menuEdit"));
    miChangeSource = menuEdit->addAction(QStringLiteral("Change source file..."));
    miChangeSource->setObjectName(QStringLiteral("miChangeSource"));
    miOffsetLoop = menuEdit->addAction(QStringLiteral("Offset loop..."));
    miOffsetLoop->setObjectName(QStringLiteral("miOffsetLoop"));
    miSubtitles = menuEdit->addMenu(QStringLiteral("Subtitles"));
    miSubtitles->setObjectName(QStringLiteral("miSubtitles"));
    miSubtitlesOpen = miSubtitles->addAction(QStringLiteral("Select file..."));
    miSubtitlesOpen->setObjectName(QStringLiteral("miSubtitlesOpen"));
    miSubtitlesRemove = miSubtitles->addAction(QStringLiteral("Remove"));
    miSubtitlesRemove->setObjectName(QStringLiteral("miSubtitlesRemove"));
    connect(miChangeSource, &QAction::triggered, this, [this] { miChangeSourceClick(); });
    connect(miOffsetLoop, &QAction::triggered, this, [this] { miOffsetLoopClick(); });
    connect(miSubtitlesOpen, &QAction::triggered, this, [this] { miSubtitlesOpenClick(); });
    connect(miSubtitlesRemove, &QAction::triggered, this, [this] { miSubtitlesRemoveClick(); });
}

QFileDialog *TfrmPlayList::selectFolder()
{
    // Built at the first export, not with the window: a Qt file dialog makes its buttons, asks the
    // style for its icons and reads the current folder.
    if (!SelectFolder) {
        SelectFolder = new TExportFolderDialog(this);
        SelectFolder->setObjectName(QStringLiteral("SelectFolder"));
        // A dialog drawn by the platform decides for itself when it closes. Only Qt's own dialog
        // lets the accept override above keep it open on a folder that does not exist.
        SelectFolder->setOption(QFileDialog::DontUseNativeDialog, true);
        SelectFolder->setOption(QFileDialog::ShowDirsOnly, true);
        SelectFolder->setFileMode(QFileDialog::Directory);
        SelectFolder->setAcceptMode(QFileDialog::AcceptOpen);
        SelectFolder->setWindowTitle(QStringLiteral("Select folder to place the MVDs."));
    }
    return SelectFolder;
}

void TfrmPlayList::createTree()
{
    treePlayList = new TVirtualEditTreeExt(this);
    treePlayList->setObjectName(QStringLiteral("treePlayList"));
    TVTEditHeader *header = treePlayList->Header();
    // The rest of the code addresses these columns by position, so the order of the calls must
    // match colImage to colSubtitles. Name is the one column left editable.
    header->AddColumn(QString(), 40)->SetEditable(false);
    header->AddColumn(QStringLiteral("Name"), 200);
    header->AddColumn(QStringLiteral("Duration"), 60)->SetEditable(false);
    header->AddColumn(QStringLiteral("Loop"), 120)->SetEditable(false);
    header->AddColumn(QStringLiteral("Subtitles"), 140)->SetEditable(false);
    TVirtualTreeOptions &o = treePlayList->TreeOptions();
    o.Editable = true;
    o.EditOnClick = true;
    o.EditOnDblClick = false;
    o.FullRowSelect = true;
    o.MultiSelect = true;
    o.ShowRoot = true;
    treePlayList->ApplyTreeOptions();
    treePlayList->setIndentation(levelIndent);
    // A double click belongs to treePlayListDblClick, so it must not also open or close the row;
    // EditOnDblClick is off for the same reason.
    treePlayList->setExpandsOnDoubleClick(false);
    // With the bar in place from the start, the viewport does not get narrower when rows are added
    // or opened, and the name width worked out by resizeColumns stays right.
    treePlayList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    treePlayList->ImagesSource = playListImages;
    treePlayList->setContextMenuPolicy(Qt::CustomContextMenu);
    // In Qt's item views the viewport receives the mouse, tooltip and drag events, not the view
    // itself. Accepting drops and filtering on the view alone would miss them.
    treePlayList->viewport()->setAcceptDrops(true);
    treePlayList->viewport()->installEventFilter(this);
    treePlayList->header()->installEventFilter(this);
}

void TfrmPlayList::createProperties()
{
    panelEditor = new QWidget(this);
    panelEditor->setObjectName(QStringLiteral("panelEditor"));
    auto *box = new QVBoxLayout(panelEditor);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);

    // The tabs only choose what the property grid below them shows.
    tcMovieData = new QTabWidget(panelEditor);
    tcMovieData->setObjectName(QStringLiteral("tcMovieData"));
    tcMovieData->setDocumentMode(true);
    tsSelectedItem = new QWidget(tcMovieData);
    tsSelectedItem->setObjectName(QStringLiteral("tsSelectedItem"));
    tsPlayList = new QWidget(tcMovieData);
    tsPlayList->setObjectName(QStringLiteral("tsPlayList"));
    // The order of the tabs is fixed: PropertyCode and PropertyTarget take index 0 for the focused
    // entry and any other index for the whole list.
    tcMovieData->addTab(tsSelectedItem, QStringLiteral("Selected item"));
    tcMovieData->addTab(tsPlayList, QStringLiteral("PlayList"));
    // Chosen before currentChanged is connected further down, so tcMovieDataChange does not run
    // while the property grid does not exist yet.
    tcMovieData->setCurrentIndex(1);
    // The pages are empty widgets. Limiting the height to that of the tab bar leaves just the
    // strip of tabs visible.
    tcMovieData->setMaximumHeight(tcMovieData->tabBar()->sizeHint().height());
    box->addWidget(tcMovieData);

    auto *middle = new QHBoxLayout;
    treeProps = new TVirtualEditTreeExt(panelEditor);
    treeProps->setObjectName(QStringLiteral("treeProps"));
    PropsEditLink = new TVokMultiTypeEditlink(this);
    PropsEditLink->setObjectName(QStringLiteral("PropsEditLink"));
    PropsEditLink->BtnImgSource = playListImages;
    treeProps->Header()->AddColumn(QString(), 100)->SetEditable(false);
    treeProps->Header()->AddColumn(QString(), 300)->SetEditLink(PropsEditLink);
    treeProps->Header()->SetVisible(false);
    TVirtualTreeOptions &o = treeProps->TreeOptions();
    o.Editable = true;
    o.EditOnClick = true;
    o.MultiSelect = false;
    o.FullRowSelect = false;
    o.ShowRoot = false;
    treeProps->ApplyTreeOptions();
    // Both tabs have the same number of rows, so this count is set once. Switching tabs changes
    // only what PropertyCode answers for a row, and a repaint is enough to show it.
    treeProps->SetRootNodeCount(PropertyRowCount);
    treeProps->installEventFilter(this);
    middle->addWidget(treeProps, 1);

    auto *side = new QVBoxLayout;
    edLoopBegin = makeLoopEdit(panelEditor, "edLoopBegin", "Loop start");
    edloopEnd = makeLoopEdit(panelEditor, "edloopEnd", "Loop end");
    side->addWidget(edLoopBegin);
    side->addWidget(edloopEnd);
    btnExportMVD = new QPushButton(QStringLiteral("Export MVDs"), panelEditor);
    btnExportMVD->setObjectName(QStringLiteral("btnExportMVD"));
    btnParser = new QPushButton(QStringLiteral("Extract from HTML"), panelEditor);
    btnParser->setObjectName(QStringLiteral("btnParser"));
    side->addWidget(btnExportMVD);
    side->addWidget(btnParser);
    side->addStretch(1);
    middle->addLayout(side);
    box->addLayout(middle, 1);

    tlbPlayList = new QToolBar(panelEditor);
    tlbPlayList->setObjectName(QStringLiteral("tlbPlayList"));
    tlbPlayList->setWindowTitle(QStringLiteral("PlayList"));
    tlbPlayList->setIconSize(QSize(16, 16));
    using S = QStyle;
    makeButton(tlbPlayList, "btnOpenPlayList", aOpenPls);
    makeButton(tlbPlayList, "btnSavePlayList", aSavePls);
    btnListQueue = makeToggle(tlbPlayList, "btnListQueue", "Enqueue opened PlayList", S::SP_FileDialogListView);
    tlbPlayList->addSeparator();
    makeButton(tlbPlayList, "btnAddFile", aAddFile);
    makeButton(tlbPlayList, "btnRemoveFile", aRemoveFile);
    makeButton(tlbPlayList, "btnMoveUp", aMoveUp);
    makeButton(tlbPlayList, "btnMoveDown", aMoveDown);
    makeButton(tlbPlayList, "btnLevelUp", aMoveLevelUp);
    tlbPlayList->addSeparator();
    makeButton(tlbPlayList, "btnPlaySelected", aPlaySelected);
    makeButton(tlbPlayList, "btnStop", aStop);
    makeButton(tlbPlayList, "btnPrevItem", aPlayPrev);
    makeButton(tlbPlayList, "btnNextItem", aPlayNext);
    tlbPlayList->addSeparator();
    makeButton(tlbPlayList, "btnDeleteLoop", aDeleteLoop);
    btnLoopBegin = makeToggle(tlbPlayList, "btnLoopBegin", "Enable/disable loop start", S::SP_MediaSeekBackward);
    btnLoopEnd = makeToggle(tlbPlayList, "btnLoopEnd", "Enable/disable loop end", S::SP_MediaSeekForward);
    tlbPlayList->addSeparator();
    btnStayExpanded = makeButton(tlbPlayList, "btnStayExpanded", aStayExpanded);
    makeButton(tlbPlayList, "btnExpandAll", aFullExpand);
    makeButton(tlbPlayList, "btnCollapseAll", aColapseAll);
    btnShowEditor = makeButton(tlbPlayList, "btnShowEditor", aShowEditor);
    makeButton(tlbPlayList, "btnClearNames", aClearNames);
    // The toolbar stays below the grids when the editor panel is hidden.
    frmPlayListTitle->layout()->addWidget(tlbPlayList);

    // These two use clicked and not toggled, because updateLoopControls sets the check marks for
    // each newly focused entry. With toggled, merely moving through the list would run the loop
    // command on the entries passed.
    connect(btnLoopBegin, &QToolButton::clicked, this, [this] { btnLoopClick(true); });
    connect(btnLoopEnd, &QToolButton::clicked, this, [this] { btnLoopClick(false); });
    connect(edLoopBegin, &TVokButtonValEdit::enterPressed, this, [this] { edLoopEnterPress(true); });
    connect(edloopEnd, &TVokButtonValEdit::enterPressed, this, [this] { edLoopEnterPress(false); });
    // Only the loop start's unit switches between frames and time.
    connect(edLoopBegin, &TVokButtonEdit::buttonClicked, this, [this](int Button) {
        if (Button == 1)
            SwitchButtonValEditUnit(edLoopBegin);
    });
    connect(btnExportMVD, &QPushButton::clicked, this, [this] { btnExportMVDClick(); });
    // Releasing the right mouse button over it exports the loaded film's media information.
    btnExportMVD->installEventFilter(this);
    connect(btnParser, &QPushButton::clicked, this, [this] { btnParserClick(); });
    connect(tcMovieData, &QTabWidget::currentChanged, this, [this] { tcMovieDataChange(); });
}

// ---------------------------------------------------------------------------------------------------
// Rows and items

bool TfrmPlayList::rowsShowTree() const
{
    const TPlayListItem *top = root();
    // RefreshPlayList copies the stamp after filling. While the two agree, row n of the grid is
    // child n of the tree on every level, and NodeItem and ItemNode depend on just that. Without a
    // root the answer is no.
    return top && FFilledStamp == top->StructureStamp();
}

TPlayListItem *TfrmPlayList::NodeItem(const PVirtualNode &Node) const
{
    TPlayListItem *item = root();
    // A row of a tree that has changed since may lie at the path of another item now.
    if (!item || !Node.isValid() || !rowsShowTree())
        return nullptr;
    // The path is collected from the row upwards and so is walked backwards. The first row below
    // the third top row gives {0, 2}: GetItem(2) on the root comes first, then GetItem(0) on the
    // result. The step to column 0 is needed because child rows hang on the first column.
    std::vector<int> path;
    for (QModelIndex n = Node.sibling(Node.row(), 0); n.isValid(); n = n.parent())
        path.push_back(n.row());
    for (auto it = path.rbegin(); it != path.rend() && item; ++it)
        item = item->GetItem(*it);
    return item;
}

PVirtualNode TfrmPlayList::ItemNode(const TPlayListItem *Item) const
{
    const TPlayListItem *top = root();
    // The root has no row of its own. Contains is asked before the loop below climbs the parents,
    // so an entry outside this tree gives an invalid node and not a path that fits some other row.
    if (!Item || !top || Item == top || !rowsShowTree() || !top->Contains(Item))
        return PVirtualNode();
    std::vector<int> path;
    // The climb stops at the root, the one item without a parent. Each step notes the position
    // among its siblings, giving the same leaf-first path as in NodeItem, to be turned into model
    // indexes from the top down.
    for (const TPlayListItem *p = Item; p->Parent(); p = p->Parent())
        path.push_back(p->Parent()->IndexOf(p));
    QModelIndex node;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        node = treePlayList->model()->index(*it, 0, node);
        if (!node.isValid())
            return PVirtualNode();
    }
    return node;
}

TPlayListItem *TfrmPlayList::FocusedItem() const
{
    // Null without a focused row and also while the rows wait for a refill; the "Selected item"
    // tab is then empty and cannot be edited.
    return NodeItem(treePlayList->FocusedNode());
}

std::vector<TPlayListItem *> TfrmPlayList::SelectedItems() const
{
    std::vector<TPlayListItem *> items;
    QModelIndexList rows = treePlayList->selectionModel()->selectedRows(0);
    // In tree order: by the path of positions.
    std::vector<std::pair<std::vector<int>, TPlayListItem *>> ordered;
    for (const QModelIndex &row : rows) {
        std::vector<int> path;
        for (QModelIndex n = row; n.isValid(); n = n.parent())
            path.insert(path.begin(), n.row());
        if (TPlayListItem *item = NodeItem(row))
            ordered.emplace_back(std::move(path), item);
    }
    // Qt lists selected rows in no promised order. Paths compare number by number, and a path that
    // is the beginning of another comes first: {1}, {0, 3} and {0} become {0}, {0, 3}, {1}. An
    // entry thus precedes the entries below it.
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[path, item] : ordered)
        items.push_back(item);
    return items;
}

// ---------------------------------------------------------------------------------------------------
// The entry grid

void TfrmPlayList::wireTree()
{
    treePlayList->OnGetText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                     QString &Text) {
        const TPlayListItem *item = NodeItem(Node);
        // While the rows are out of date NodeItem gives null, and the cell is left alone until the
        // refill instead of showing the text of whatever entry lies at that path now.
        if (!item)
            return;
        switch (Column) {
        case colName: {
            // The numbered caption, its positions read from the row itself.
            QString path;
            // Built from the row outwards, with a dash before every number except the outermost.
            // For the first row below the third top row, "-1" is put down first and then "3"
            // before it, so the caption begins "3-1: ".
            for (QModelIndex n = Node; n.isValid(); n = n.parent())
                path.prepend((n.parent().isValid() ? QStringLiteral("-") : QString()) + QString::number(n.row() + 1));
            Text = path + QLatin1String(": ") + item->GetName();
            break;
        }
        case colDuration:
            Text = SecondsToHMS(item->PlayDuration(), 0);
            break;
        case colLoop:
            // The loop as stored, also its disabled points (shown in italics when neither is on), so
            // that a loop switched off shows what switching it on again gives.
            if (item->FileKind() != 6) {
                // Each bracket belongs to its own point: with only the start enabled the text
                // opens with "[" and has no closing bracket.
                const TLoopInfo &loop = item->Loop();
                Text = (loop.LoopBEnabled ? QStringLiteral("[") : QString()) + SecondsToHMS(loop.LoopBegin, 0)
                       + QLatin1String(" <-> ") + SecondsToHMS(loop.LoopEnd, 0)
                       + (loop.LoopEEnabled ? QStringLiteral("]") : QString());
            }
            break;
        case colSubtitles:
            Text = WideExtractFileName(item->SubtitleFile);
            break;
        default:
            break;
        }
    };
    // The name is edited, not the numbered caption.
    treePlayList->OnGetEditText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                         QString &Text) {
        if (const TPlayListItem *item = NodeItem(Node); item && Column == colName)
            Text = item->GetName();
    };
    treePlayList->OnEditing = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, bool &Allowed) {
        Allowed = Allowed && Column == colName && NodeItem(Node);
    };
    // The name goes to the entry whose row was edited, also when the tree changed meanwhile and the
    // rows wait to be filled again.
    treePlayList->OnNewText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, const QString &Text) {
        if (TPlayListItem *item = filledItem(Node); item && Column == colName) {
            // Compared before SetName, as the old name is gone afterwards. An edit confirmed
            // without a change does not mark the list as changed.
            if (item->GetName() != SanitizeDataText(Text))
                listChanged(item);
            item->SetName(Text);
            treeProps->Invalidate();
        }
    };
    treePlayList->OnPaintText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                       QFont &Font, QColor &) {
        const TPlayListItem *item = NodeItem(Node);
        if (!item)
            return;
        if (root() && root()->GetCurrentItem() == item)
            Font.setBold(true);
        if (item->FileKind() == 6)
            Font.setItalic(true);
        if (Column == colLoop && !item->Loop().LoopBEnabled && !item->Loop().LoopEEnabled)
            Font.setItalic(true);
    };
    treePlayList->OnGetImageIndex = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, int &Image) {
        if (Column != colImage)
            return;
        // An entry with entries below it gets 8. One without gets 9, unless it is of kind 7 and no
        // chapter: such a title keeps 8 although nothing lies below it.
        if (const TPlayListItem *item = NodeItem(Node))
            // A DVD chapter's entry (of kind 7 too) is no title.
            Image = item->Count() == 0 && (item->FileKind() != 7 || item->IsDVDChapter()) ? 9 : 8;
    };
    // Both signals are needed: the focus can move while the selection stays, and a row can be
    // selected or deselected without moving the focus. updateLoopControls looks at both.
    connect(treePlayList, &TVirtualEditTree::selectionChanged, this, [this] { treePlayListChange(); });
    connect(treePlayList, &TVirtualEditTree::focusChanged, this, [this] { treePlayListChange(); });
    connect(treePlayList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &Index) { treePlayListDblClick(Index.sibling(Index.row(), 0)); });
    connect(treePlayList, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        if (FMenuAllowed)
            menuEdit->popup(treePlayList->viewport()->mapToGlobal(Pos));
    });
    // A column the user resized: the name column takes what is left.
    connect(treePlayList->header(), &QHeaderView::sectionResized, this, [this](int Section) {
        // The name column is left out because its width is the result of the calculation; reacting
        // to it would undo the user's change at once. The widths set by resizeColumns itself also
        // arrive here and are stopped by FResizing.
        if (Section != colName)
            resizeColumns();
    });
}

int TfrmPlayList::ImageColumnWidth() const
{
    return FImageColumnWidth;
}

void TfrmPlayList::fillChildren(const PVirtualNode &Node, const TPlayListItem *Item, std::vector<TFilledRow> &Rows)
{
    // Rows mirrors one level of the grid, with record i for row i. It gets its full size before
    // the recursion, since the calls below hold references into it that a later growth would
    // invalidate.
    Rows.resize(std::size_t(Item->Count()));
    for (int i = 0; i < Item->Count(); ++i) {
        const TPlayListItem *child = Item->GetItem(i);
        Rows[std::size_t(i)].Serial = child->Serial();
        if (child->Count() == 0)
            continue;
        // An index for row i exists only once the row count of Node is set, so the caller does
        // that first: RefreshPlayList for the top level, SetChildCount here for every level below.
        const PVirtualNode node = treePlayList->model()->index(i, 0, Node);
        treePlayList->SetChildCount(node, child->Count());
        fillChildren(node, child, Rows[std::size_t(i)].Children);
    }
}

quint64 TfrmPlayList::filledSerial(const PVirtualNode &Node) const
{
    if (!Node.isValid())
        return 0;
    // The walk goes through the records made at the last fill and not through the tree, so it
    // still tells which entry a row was filled with after the tree has changed. The path {0, 2}
    // reads FFilledRows[2].Children[0]. A result of 0 means no such row.
    std::vector<int> path;
    for (QModelIndex n = Node.sibling(Node.row(), 0); n.isValid(); n = n.parent())
        path.push_back(n.row());
    const std::vector<TFilledRow> *rows = &FFilledRows;
    const TFilledRow *row = nullptr;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (*it < 0 || std::size_t(*it) >= rows->size())
            return 0;
        row = &(*rows)[std::size_t(*it)];
        rows = &row->Children;
    }
    return row ? row->Serial : 0;
}

TPlayListItem *TfrmPlayList::filledItem(const PVirtualNode &Node) const
{
    const quint64 serial = filledSerial(Node);
    TPlayListItem *top = root();
    if (!serial || !top)
        return nullptr;
    // With current rows the path leads straight to the entry, and the serial only confirms it.
    // With outdated rows NodeItem gives null and the whole tree is searched for the serial, which
    // finds an entry that has moved and gives null for one that was removed.
    if (TPlayListItem *item = NodeItem(Node))
        return item->Serial() == serial ? item : nullptr;
    std::vector<TPlayListItem *> pending{top};
    while (!pending.empty()) {
        TPlayListItem *item = pending.back();
        pending.pop_back();
        if (item->Serial() == serial)
            return item;
        for (int i = 0; i < item->Count(); ++i)
            pending.push_back(item->GetItem(i));
    }
    return nullptr;
}

// What the user has in the grid: its rows by the serials of their items.
struct TfrmPlayList::TKeptGrid
{
    // Serials and not pointers or positions, because by the time the grid is restored an entry may
    // have been deleted or moved. In the single fields 0 means that there is none.
    std::vector<quint64> Selected;
    std::vector<quint64> Expanded;
    quint64 Focused = 0;
    TColumnIndex FocusedColumn = 0;
    // The first row in sight and the grid's sideways scroll.
    quint64 Top = 0;
    int Sideways = 0;
    // A name being typed: in the row of Edited, its text, the cursor and the marked text.
    quint64 Edited = 0;
    QString EditText;
    // Stays -1 when the editor is not a line edit; restoreGrid then puts back the text but leaves
    // the cursor alone.
    int Cursor = -1;
    int MarkStart = -1;
    int MarkLength = 0;
};

TfrmPlayList::TKeptGrid TfrmPlayList::keptGrid() const
{
    // Reads only the view and the records of the last fill, so it also works after the tree has
    // changed, which is the usual reason for a refill. It must run before either of them is
    // cleared.
    TKeptGrid kept;
    const QModelIndexList rows = treePlayList->selectionModel()->selectedRows(0);
    for (const QModelIndex &row : rows)
        if (const quint64 serial = filledSerial(row))
            kept.Selected.push_back(serial);
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex node = pending.back();
        pending.pop_back();
        for (int i = 0; i < treePlayList->ChildCount(node); ++i) {
            const QModelIndex child = treePlayList->model()->index(i, 0, node);
            // A row with nothing below it has no open or closed state worth keeping.
            if (treePlayList->ChildCount(child) == 0)
                continue;
            if (treePlayList->isExpanded(child))
                if (const quint64 serial = filledSerial(child))
                    kept.Expanded.push_back(serial);
            // Followed even when the row is closed, so that rows left open inside a closed branch
            // are open again when the user opens that branch.
            pending.push_back(child);
        }
    }
    kept.Focused = filledSerial(treePlayList->FocusedNode());
    kept.FocusedColumn = treePlayList->FocusedColumn();
    // An empty grid has no row at this point; the invalid index gives 0 and the scroll position is
    // later left alone.
    kept.Top = filledSerial(treePlayList->indexAt(QPoint(0, 0)));
    kept.Sideways = treePlayList->horizontalScrollBar()->value();
    if (treePlayList->IsEditing() && treePlayList->EditColumn() == colName && treePlayList->CurrentEditLink()) {
        kept.Edited = filledSerial(treePlayList->EditNodeIndex());
        kept.EditText = treePlayList->CurrentEditLink()->GetEditText();
        if (const QLineEdit *line = qobject_cast<const QLineEdit *>(treePlayList->EditorControl())) {
            kept.Cursor = line->cursorPosition();
            kept.MarkStart = line->selectionStart();
            kept.MarkLength = line->selectionLength();
        }
    }
    return kept;
}

void TfrmPlayList::restoreGrid(const TKeptGrid &Kept)
{
    TPlayListItem *top = root();
    if (!top || !rowsShowTree())
        return;
    // The items of the tree by their serials.
    QHash<quint64, TPlayListItem *> items;
    std::vector<TPlayListItem *> pending{top};
    while (!pending.empty()) {
        TPlayListItem *item = pending.back();
        pending.pop_back();
        items.insert(item->Serial(), item);
        for (int i = 0; i < item->Count(); ++i)
            pending.push_back(item->GetItem(i));
    }
    // An entry that no longer exists is missing from the table and comes out as null, for which
    // ItemNode gives an invalid node. Lost entries thus drop out without a special case.
    const auto rowOf = [&](quint64 Serial) { return Serial ? ItemNode(items.value(Serial)) : PVirtualNode(); };
    for (quint64 serial : Kept.Expanded)
        if (const PVirtualNode node = rowOf(serial); node.isValid())
            treePlayList->expand(node);
    // The focus goes before the selection, because moving the current row in a Qt view can change
    // what is selected. The kept rows are selected afterwards.
    treePlayList->SetFocusedColumn(Kept.FocusedColumn);
    if (const PVirtualNode node = rowOf(Kept.Focused); node.isValid())
        treePlayList->SetFocusedNode(node);
    for (quint64 serial : Kept.Selected)
        treePlayList->SetSelected(rowOf(serial), true);
    // Scrolled only now: opening branches moves the rows below them, and setting the focus may
    // scroll the focused row into sight. Earlier, either would spoil the position.
    if (const PVirtualNode node = rowOf(Kept.Top); node.isValid())
        treePlayList->scrollTo(node, QAbstractItemView::PositionAtTop);
    treePlayList->horizontalScrollBar()->setValue(Kept.Sideways);
    // The name being typed goes on in its row, as it was.
    const PVirtualNode edited = rowOf(Kept.Edited);
    if (!edited.isValid() || !treePlayList->EditNode(edited, colName) || !treePlayList->CurrentEditLink())
        return;
    // EditNode opens the editor with the entry's stored name, so the typed text has to replace it
    // afterwards. If the entry is gone, the function has already returned and the typed text is
    // dropped.
    treePlayList->CurrentEditLink()->SetEditText(Kept.EditText);
    auto *line = qobject_cast<QLineEdit *>(treePlayList->EditorControl());
    if (line && Kept.Cursor >= 0) {
        if (Kept.MarkLength > 0) {
            // The mark keeps its end where the cursor was.
            const bool cursorAtStart = Kept.Cursor == Kept.MarkStart;
            // A negative length marks backwards and leaves the cursor at the front. Characters 2
            // to 5 marked with the cursor at 2 give setSelection(5, -3); with the cursor at 5 they
            // give setSelection(2, 3).
            line->setSelection(cursorAtStart ? Kept.MarkStart + Kept.MarkLength : Kept.MarkStart,
                               cursorAtStart ? -Kept.MarkLength : Kept.MarkLength);
        } else {
            line->setCursorPosition(Kept.Cursor);
        }
    }
}

void TfrmPlayList::RefreshPlayList()
{
    if (FRefilling)
        return;
    // Clearing, filling and focusing rows all send signals that lead back into this class. While
    // the flag is set treePlayListChange, PlayListChanged and a nested call of this function
    // return at once, so none of them works on a half-filled grid.
    FRefilling = true;
    // Taken before the edit is cancelled and the rows are cleared, since both destroy what it
    // reads.
    const TKeptGrid kept = keptGrid();
    treePlayList->CancelEditNode();
    treePlayList->setUpdatesEnabled(false);
    treePlayList->Clear();
    FFilledRows.clear();
    TPlayListItem *top = root();
    if (top) {
        treePlayList->SetRootNodeCount(top->Count());
        fillChildren(PVirtualNode(), top, FFilledRows);
        // Set once the rows are complete and before restoreGrid, which does nothing while the rows
        // count as out of date.
        FFilledStamp = top->StructureStamp();
        top->RebuildPlayOrder();
        // Room for the deepest indentation and one picture 16 pixels wide: with a MaxLevel of 2
        // this is 2 * 18 + 16 = 52 pixels.
        FImageColumnWidth = top->MaxLevel() * levelIndent + 16;
    } else {
        FFilledStamp = 0;
        FImageColumnWidth = 16;
    }
    // Setting the width reports a resized column, whose handler would call resizeColumns. The flag
    // holds that back, and the one call below does the work.
    FResizing = true;
    treePlayList->Header()->Column(colImage)->SetWidth(FImageColumnWidth);
    FResizing = false;
    resizeColumns();
    // Before restoreGrid, so that the kept scroll position is applied to the rows as they finally
    // stand.
    if (btnStayExpanded->isChecked())
        treePlayList->FullExpand();
    treePlayList->setUpdatesEnabled(true);
    restoreGrid(kept);
    treePlayList->Invalidate();
    FRefilling = false;
    // The changes of focus and selection during the refill were ignored, so the property grid and
    // the loop controls catch up once here, after the flag is cleared.
    treePlayListChange();
    BuildPlayListMenu();
}

void TfrmPlayList::PlayListChanged()
{
    // A hidden window needs nothing, as showEvent fills the grid when it is opened again.
    if (!isVisible() || FRefilling)
        return;
    if (rowsShowTree()) {
        // The current entry in bold, lengths and loops as they are now.
        treePlayList->Invalidate();
        return;
    }
    // Several changes in a row share one queued refill, however many there are before the event
    // loop gets to it.
    if (FRefillWaiting)
        return;
    FRefillWaiting = true;
    // The window's own commands fill the grid themselves at their end: a refill that finds the rows
    // current has nothing to do (and keeps the selection those commands made).
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRefillWaiting = false;
            // Both conditions are tested again because time has passed: the window may have been
            // hidden since the call was queued.
            if (isVisible() && !rowsShowTree())
                RefreshPlayList();
        },
        Qt::QueuedConnection);
}

void TfrmPlayList::SelectPlayListItem(TPlayListItem *Item)
{
    // Works only on current rows: after a change to the tree RefreshPlayList has to run first, or
    // no node is found. In that case, and for a null item, the selection is just cleared.
    const PVirtualNode node = ItemNode(Item);
    treePlayList->ClearSelection();
    if (!node.isValid())
        return;
    // The row is shown: the entries above it open.
    for (QModelIndex above = node.parent(); above.isValid(); above = above.parent())
        treePlayList->expand(above);
    treePlayList->scrollTo(node);
    treePlayList->SetFocusedNode(node);
    treePlayList->SetSelected(node, true);
}

void TfrmPlayList::resizeColumns()
{
    if (FResizing)
        return;
    // Each SetWidth below reports a resized column and would start this function again; the flag
    // ends that loop.
    FResizing = true;
    TVTEditHeader *h = treePlayList->Header();
    // The name column gets what the others leave. With the starting widths and a viewport of 680
    // pixels that is 680 - 40 - 60 - 120 - 140 - 22 = 298. At 400 pixels the sum gives 18 and the
    // lower limit of 40 applies.
    const int rest = treePlayList->viewport()->width() - h->Column(colImage)->Width() - h->Column(colDuration)->Width()
                     - h->Column(colLoop)->Width() - h->Column(colSubtitles)->Width() - 22;
    h->Column(colName)->SetWidth(std::max(40, rest));
    TVTEditHeader *p = treeProps->Header();
    // The label column is at least 100 pixels wide and grows to its longest label. It is measured
    // each time because the two tabs show different labels; the value column takes the rest.
    int labels = 100;
    for (int row = 0; row < treeProps->RootNodeCount(); ++row)
        labels = std::max(labels, treeProps->CellWidthNeeded(treeProps->RootNode(row), 0));
    p->Column(0)->SetWidth(labels);
    p->Column(1)->SetWidth(std::max(40, treeProps->viewport()->width() - p->Column(0)->Width() - 22));
    FResizing = false;
}

void TfrmPlayList::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    resizeColumns();
}

void TfrmPlayList::treePlayListChange()
{
    if (FRefilling)
        return;
    // An edit of another entry's property ends (it goes to that entry).
    if (treeProps->IsEditing() && tcMovieData->currentIndex() == 0 && editTarget() != PropertyTarget())
        treeProps->EndEditNode();
    // The property grid stores no values. Repainting makes it ask OnGetText again, which then
    // reads the newly focused entry.
    treeProps->Invalidate();
    updateLoopControls();
}

void TfrmPlayList::updateLoopControls()
{
    TPlayListItem *item = FocusedItem();
    // The focused row must be selected as well, because a row can keep the focus after the
    // selection is cleared. Otherwise the empty loop is shown and everything is locked, so that no
    // values of the entry before stay in view.
    const bool selected = item && treePlayList->Selected(treePlayList->FocusedNode()) && item->FileKind() != 6;
    const TLoopInfo loop = selected ? item->Loop() : EmptyLoopInfo;
    for (QToolButton *b : {btnLoopBegin, btnLoopEnd})
        b->setEnabled(selected);
    btnLoopBegin->setChecked(loop.LoopBEnabled);
    btnLoopEnd->setChecked(loop.LoopEEnabled);
    aDeleteLoop->setEnabled(selected);
    SetButtonValEditTime(edLoopBegin, false, double(loop.LoopBegin));
    SetButtonValEditTime(edloopEnd, false, double(loop.LoopEnd));
    edLoopBegin->SetReadOnly(!selected);
    edloopEnd->SetReadOnly(!selected);
}

// ---------------------------------------------------------------------------------------------------
// Showing and hiding

void TfrmPlayList::ShowPlayList()
{
    show();
    raise();
    activateWindow();
}

void TfrmPlayList::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // A window restored by the desktop (from its minimised state) keeps its rows and selection, unless
    // the tree's structure changed meanwhile.
    if (Event->spontaneous()) {
        if (!rowsShowTree())
            RefreshPlayList();
        return;
    }
    // No context menu while a DVD plays: its entries are titles and chapters of the disc.
    FMenuAllowed = !(frmPlayer && frmPlayer->DVDMode());
    for (TVokButtonValEdit *edit : {edLoopBegin, edloopEnd}) {
        // This chooses the unit in which the loop fields start. The 0 does not last:
        // RefreshPlayList below ends in updateLoopControls, which fills in the loop of the focused
        // entry, so the unit has to be set before it.
        if (ProgramTimeMode == 0)
            SetButtonValEditFrames(edit, true, 0);
        else
            SetButtonValEditTime(edit, true, 0);
    }
    SetupPropertyRows();
    RefreshPlayList();
}

void TfrmPlayList::hideEvent(QHideEvent *Event)
{
    // Edits still open are discarded, not stored, when the window goes away.
    treePlayList->CancelEditNode();
    treeProps->CancelEditNode();
    // The player's movie information may have changed here.
    if (frmPlayer) {
        frmPlayer->ShowMovieInfo();
        frmPlayer->InvalidateOSD();
    }
    QMainWindow::hideEvent(Event);
}

// ---------------------------------------------------------------------------------------------------
// Hints, drag and drop inside the entry grid

void TfrmPlayList::keepSplitterInside()
{
    // A window made so small that the grid is down to its 35 pixels leaves the editor panel the rest;
    // one that pushed the panel down to its 35 pixels leaves it those. Either height is the panel's
    // own from then on: a taller window gives its room to the grid again.
    QList<int> sizes = Splitter->sizes();
    // With the editor panel hidden there is nothing to divide, and its size must not be forced
    // back to 35.
    if (sizes.size() != 2 || !panelEditor->isVisible())
        return;
    const int total = sizes[0] + sizes[1];
    // Below 70 pixels the two panes cannot both have their 35, so the splitter's own division
    // stands.
    if (total < 2 * splitterKeep)
        return;
    // The minimum heights stop a pane at exactly 35, so the comparison has to include equality.
    // For a total of 300, a panel at or below the limit gives {265, 35}, and a grid at or below it
    // gives {35, 265}.
    if (sizes[1] <= splitterKeep)
        Splitter->setSizes({total - splitterKeep, splitterKeep});
    else if (sizes[0] <= splitterKeep)
        Splitter->setSizes({splitterKeep, total - splitterKeep});
}

bool TfrmPlayList::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event is handed to the splitter's own event function directly, which does not pass
    // through the filters again and so cannot recurse. Since the splitter has then had it, true is
    // returned to keep it from being delivered a second time.
    if (Watched == Splitter && Event->type() == QEvent::Resize) {
        // The splitter lays its panes out first, then the rule above applies to what it did.
        static_cast<QObject *>(Splitter)->event(Event);
        keepSplitterInside();
        return true;
    }
    if (Watched == treePlayList->header() && Event->type() == QEvent::Resize) {
        resizeColumns();
        return false;
    }
    if (Watched == treeProps && Event->type() == QEvent::Resize) {
        resizeColumns();
        return false;
    }
    if (Watched == btnExportMVD && Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(Event)->button() == Qt::RightButton) {
        ExportFilmInfo();
        return true;
    }
    if (Watched != treePlayList->viewport())
        return QMainWindow::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(Event);
        const QModelIndex cell = treePlayList->indexAt(help->pos());
        const TPlayListItem *item = NodeItem(cell);
        // Shows the whole text of a cell that may be cut off, for the name without its numbering.
        // An empty hint also takes away one still showing from another cell. Returning true keeps
        // the view from adding its own tooltip.
        QString hint;
        if (item && cell.column() == colName)
            hint = item->GetName();
        else if (item && cell.column() == colSubtitles)
            hint = item->SubtitleFile;
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, treePlayList->viewport());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // The position is only noted. The event goes on to the view, which selects the row, so
        // that row can count as selected by the time a drag begins.
        if (mouse->button() == Qt::LeftButton)
            FPressedAt = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // A drag starts from the one selected row.
        if (!(mouse->buttons() & Qt::LeftButton) || treePlayList->IsEditing()
            || (mouse->position().toPoint() - FPressedAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Taken from where the button went down and not from the present position: after the start
        // distance the pointer may already be over a neighbouring row.
        const QModelIndex under = treePlayList->indexAt(FPressedAt);
        if (treePlayList->SelectedCount() != 1 || !under.isValid() || !treePlayList->Selected(under.sibling(under.row(), 0)))
            return false;
        auto *drag = new QDrag(treePlayList);
        auto *data = new QMimeData;
        // The data is empty because the format alone is the mark by which the cases below know a
        // row of this grid.
        data->setData(rowDragFormat, QByteArray());
        drag->setMimeData(data);
        // This call returns only when the drag is over; the DragEnter, DragMove and Drop cases
        // below run inside it. The rows may be different afterwards, so the index taken above is
        // not used again.
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        // Rows of this grid only; drops from outside are not taken.
        const QModelIndex target = treePlayList->indexAt(drag->position().toPoint());
        // The source is null for a drag from another program, so it fails the first test. The
        // focused row is the one being dragged and cannot be its own target; whether any other row
        // will do is left to MayDropOnto.
        const bool accepted = drag->source() == treePlayList && drag->mimeData()->hasFormat(rowDragFormat) && target.isValid()
                              && target.sibling(target.row(), 0) != treePlayList->FocusedNode() && MayDropOnto(NodeItem(target));
        if (accepted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        const QModelIndex target = treePlayList->indexAt(drop->position().toPoint());
        if (drop->source() != treePlayList || !drop->mimeData()->hasFormat(rowDragFormat) || !target.isValid()) {
            // Refused but still reported as handled, so that the view's own drop code does not get
            // the event.
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The row is turned into its entry before the call, while positions in the grid and the
        // tree still agree.
        DropOnto(NodeItem(target));
        return true;
    }
    default:
        // Everything else goes on to the view untouched.
        return false;
    }
}
