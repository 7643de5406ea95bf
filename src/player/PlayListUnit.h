#pragma once
// The playlist window: the playlist tree (the main window's PlayListRoot) as a tree grid of entries
// with their numbered names, durations, loops and subtitle files; below it a property grid of the
// selected entry or of the whole playlist; the loop of the selected entry; the export of movie
// description files; a toolbar of playlist commands and a context menu for the selected rows.
//
// The grid keeps no copy of the tree: a row is its path of positions among siblings, and every cell is
// read from the item at that path when it is painted. Every change of the tree's structure is followed
// by a refill (RefreshPlayList), every other change by a repaint, whichever window made the change: the
// tree tells the window of each (PlayListChanged). Rows filled before the structure changed stand for no
// item until the refill. A refill keeps what the user has in the grid for the items still in the tree:
// the name being typed in a row, the selected and focused rows, the open rows and the first row in sight.
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "DelphiTypes.h"
#include "VirtualEditTree.h"

class QAction;
class QFileDialog;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TPlayListItem;
class TVirtualEditTreeExt;
class TVokButtonValEdit;
class TVokMultiTypeEditlink;

// File names of exported movie description files: the entry's name and its 1-based position.
extern const QString MvdNameTemplate; // "%s.CD%d.mvd"

// Writes the movie description file FileName for Item (the main window's description writer); true when
// it was written. The export of the playlist window writes through it; while none is installed the
// export writes nothing.
using TMvdWriter = std::function<bool(const QString &FileName, TPlayListItem *Item)>;
void SetMvdWriter(TMvdWriter Writer);

// The name of an exported description for Item: its full name without the characters a file name
// may not hold ("'*+,/:;<=>?[]| and the double quote), cut so that the file name fits the file system.
QString MvdExportName(const TPlayListItem *Item);

class TfrmPlayList : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmPlayList(QWidget *Parent = nullptr);
    ~TfrmPlayList() override;

    // The number of rows of the property grid and the property code each row shows on the present tab.
    static constexpr int PropertyRowCount = 16;
    int PropertyCode(int Row) const;
    // The item the property grid shows: the root on the "PlayList" tab, else the focused row's item
    // (nullptr without one).
    TPlayListItem *PropertyTarget() const;
    // The text of a property of Item by its code (0..10 movie data, 11 file, 12 own subtitles, 13 subtitle
    // language, 14 history, 15 language, 16 note) and the storing of a new one ("|" becomes a blank).
    static QString PropertyText(const TPlayListItem *Item, int Code);
    void SetPropertyText(TPlayListItem *Item, int Code, const QString &Text);

    // ---- Rows and items ----
    // The item of a grid row; nullptr for none, for a row the tree no longer has, and for every row while
    // the grid waits to be filled again after a change of the tree's structure.
    TPlayListItem *NodeItem(const PVirtualNode &Node) const;
    // The row of Item (invalid when the grid does not show it, or waits to be filled again).
    PVirtualNode ItemNode(const TPlayListItem *Item) const;
    TPlayListItem *FocusedItem() const;
    // The items of the selected rows, in tree order.
    std::vector<TPlayListItem *> SelectedItems() const;

    // ---- Interfaces ----
    void ShowPlayList();
    // Rebuilds the grid from the tree (after every change of its structure). The rows of the items that
    // stay are selected, focused, open and edited as they were, and the first row in sight stays so.
    void RefreshPlayList();
    // The playlist tree changed, from whichever window (the tree's change hook, which the main window
    // sets): a shown window repaints, and after a change of the tree's structure fills its grid again as
    // soon as the program is back in its event loop (the change may be one of several, as when a list is
    // read or an entry is played). A hidden window is filled when it is shown.
    void PlayListChanged();
    // Selects (and focuses) the row of Item and no other.
    void SelectPlayListItem(TPlayListItem *Item);
    // Sets the property rows of the present tab and repaints the property grid.
    void SetupPropertyRows();
    // The width of the image column, as the last refill set it.
    int ImageColumnWidth() const;
    // Column widths after a resize of the window or of a column, and after a switch of language: the
    // property grid's label column is as wide as its longest label needs (100 pixels at least).
    void resizeColumns();

    // ---- Handlers ----
    void treePlayListChange();
    void btnLoopClick(bool IsBegin);
    void edLoopEnterPress(bool IsBegin);
    void treePlayListDblClick(const PVirtualNode &Node);
    // A drop of the focused row's entry on the row of Target.
    void DropOnto(TPlayListItem *Target);
    // Whether the focused row's entry may be dropped on the row of Target: not onto itself, and not among
    // the chapters of a DVD title or a film when a list file holds it (no list file holds those: the
    // entry would be in none).
    bool MayDropOnto(const TPlayListItem *Target) const;
    void treePropsButtonClick(int Button);
    void tcMovieDataChange();

    // ---- Commands ----
    void aOpenPlsExecute();
    void aSavePlsExecute();
    void aAddFileExecute();
    void aRemoveFileExecute();
    void aMoveUpExecute();
    void aMoveDownExecute();
    void aMoveLevelUpExecute();
    void aPlaySelectedExecute();
    void aStopExecute();
    void aPlayPrevExecute();
    void aPlayNextExecute();
    void aDeleteLoopExecute();
    void aStayExpandedExecute();
    void aFullExpandExecute();
    void aColapseAllExecute();
    void aShowEditorExecute();
    void aClearNamesExecute();
    void miChangeSourceClick();
    void miOffsetLoopClick();
    void miSubtitlesOpenClick();
    void miSubtitlesRemoveClick();
    void btnParserClick();
    void btnExportMVDClick();
    // Writes a description file for every top-level film entry into Folder; the number written.
    int ExportMVDs(const QString &Folder);

    // ---- Components ----
    QWidget *frmPlayListTitle = nullptr;
    QSplitter *Splitter = nullptr;
    TVirtualEditTreeExt *treePlayList = nullptr;
    QWidget *panelEditor = nullptr;
    QTabWidget *tcMovieData = nullptr;
    QWidget *tsSelectedItem = nullptr;
    QWidget *tsPlayList = nullptr;
    TVirtualEditTreeExt *treeProps = nullptr;
    TVokMultiTypeEditlink *PropsEditLink = nullptr;
    TVokButtonValEdit *edLoopBegin = nullptr;
    TVokButtonValEdit *edloopEnd = nullptr;
    QPushButton *btnExportMVD = nullptr;
    QPushButton *btnParser = nullptr;
    QToolBar *tlbPlayList = nullptr;
    QToolButton *btnListQueue = nullptr;
    QToolButton *btnLoopBegin = nullptr;
    QToolButton *btnLoopEnd = nullptr;
    QToolButton *btnStayExpanded = nullptr;
    QToolButton *btnShowEditor = nullptr;
    QMenu *menuEdit = nullptr;
    QAction *miChangeSource = nullptr;
    QAction *miOffsetLoop = nullptr;
    QMenu *miSubtitles = nullptr;
    QAction *miSubtitlesOpen = nullptr;
    QAction *miSubtitlesRemove = nullptr;
    QFileDialog *SelectFolder = nullptr;  // built by selectFolder()
    QFileDialog *selectFolder();

    QAction *aOpenPls = nullptr;
    QAction *aSavePls = nullptr;
    QAction *aAddFile = nullptr;
    QAction *aRemoveFile = nullptr;
    QAction *aMoveUp = nullptr;
    QAction *aMoveDown = nullptr;
    QAction *aMoveLevelUp = nullptr;
    QAction *aPlaySelected = nullptr;
    QAction *aStop = nullptr;
    QAction *aPlayPrev = nullptr;
    QAction *aPlayNext = nullptr;
    QAction *aDeleteLoop = nullptr;
    QAction *aStayExpanded = nullptr;
    QAction *aFullExpand = nullptr;
    QAction *aColapseAll = nullptr;
    QAction *aShowEditor = nullptr;
    QAction *aClearNames = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void createComponents();
    void createCommands();
    void createTree();
    void createProperties();
    void wireTree();
    void wireProperties();
    // After the splitter's panes were laid out for a new height: the pane that was pushed down to its
    // least height keeps just that, the other one takes the rest.
    void keepSplitterInside();
    // Fills the rows below Node from Item's children, and Rows with the items they stand for.
    struct TFilledRow;
    void fillChildren(const PVirtualNode &Node, const TPlayListItem *Item, std::vector<TFilledRow> &Rows);
    // The item the row Node stood for when the grid was filled, while it is still in the tree (nullptr
    // for none): right also after the tree changed under the rows, before the refill.
    TPlayListItem *filledItem(const PVirtualNode &Node) const;
    quint64 filledSerial(const PVirtualNode &Node) const;
    // What the user has in the grid, by the serials of the items of its rows, and its coming back on the
    // rows of those items after a refill.
    struct TKeptGrid;
    TKeptGrid keptGrid() const;
    void restoreGrid(const TKeptGrid &Kept);
    // The loop controls show the focused entry (enabled) or nothing (disabled).
    void updateLoopControls();
    // After a loop change of Item: the player follows when it is the current entry, the grid repaints and
    // the root's play offset is updated.
    void loopChanged(TPlayListItem *Item, bool IsBegin, bool Both);
    // The sibling positions of the selected top-level rows.
    std::vector<int> selectedTopLevelIndices() const;
    // After the subtitle files of Changed (entries, or the root) were set or removed: when the playing
    // entry plays with one of those files (its own, or its film's for a chapter), that file goes into
    // the main list, or without one (unless OpenOnly) the main list is emptied after the unsaved-work
    // question. A change of other entries' files leaves the main list alone. False when the user kept
    // the main list (Cancel, or a save that did not happen).
    bool followPlayingSubtitles(const std::vector<TPlayListItem *> &Changed, bool OpenOnly);
    // Items lose their own subtitle files; when the playing entry thereby loses its file and the user
    // keeps the main list, every item keeps its file too. False then.
    bool removeSubtitles(const std::vector<TPlayListItem *> &Items);
    TPlayListItem *root() const;
    // The user changed the list here, or Item in it: it now holds changes that are not saved (asked
    // about before the list is replaced or the program ends), in the file of the list that holds Item
    // (a nested playlist's own, TPlayListItem::MarkListChanged). A change of an item that no save writes
    // (a chapter's, TPlayListItem::HeldByListFile) is none.
    void listChanged(TPlayListItem *Item = nullptr);
    // Item when it is still in the tree (found by its address, never read before it is found).
    TPlayListItem *inTree(const TPlayListItem *Item) const;
    // The item whose property is being edited, while it is still in the tree.
    TPlayListItem *editTarget() const;
    // Whether the grid's rows are those of the tree as it is (filled since its structure last changed).
    bool rowsShowTree() const;

    // The rows as the last refill filled them: for each, the serial of the item it stood for and its own
    // rows (its node data, which a row keeps while the tree changes under it).
    struct TFilledRow
    {
        quint64 Serial = 0;
        std::vector<TFilledRow> Children;
    };
    std::vector<TFilledRow> FFilledRows;
    int FImageColumnWidth = 16;
    bool FRefilling = false;
    // The tree's structure stamp when the grid was filled (none yet: 0), and whether a refill waits for
    // the event loop.
    quint64 FFilledStamp = 0;
    bool FRefillWaiting = false;
    // The column widths are being set (their own resize signals change nothing).
    bool FResizing = false;
    // The context menu opens (not while a DVD plays).
    bool FMenuAllowed = true;
    // Where the left button went down in the entry grid (a drag starts from there).
    QPoint FPressedAt;
    // The item and property code of the edit running in the property grid.
    TPlayListItem *FEditTarget = nullptr;
    int FEditCode = -1;
};

extern TfrmPlayList *frmPlayList;

class TPlayListItem;

// Plays Item (nullptr: the first play-order entry): it becomes the playlist's current entry, its film (or
// DVD title or chapter) and subtitle file are opened, its loop goes to the player and the film is sought
// to the loop's begin; with Play playback starts. NoOpen keeps the film already loaded and changes only
// the subtitles and the loop. A main list with unsaved work is offered for saving first; when the user
// wants it saved and it is not, the list stays, the entry is not played and the player pauses.
// An entry whose file is missing is told (S_MSG_FileNotExist with its file); one whose film does not
// open is told by the opener. Either, when it was to play, counts as played to its end: the list plays
// on as the repeat mode says, without coming back to an entry that failed since the last one that
// opened.
void PLSPlayItem(TPlayListItem *Item, bool Play, bool NoOpen);
// Empties the main list (and forgets its file) so that an entry's subtitles, or none, take its place.
// A list with unsaved work is offered for saving first with Buttons (MB_YESNO or MB_YESNOCANCEL), even
// while message boxes are off: only No lets the work go unsaved; Yes saves it; a save that fails or is
// cancelled, Cancel and a box closed without an answer keep the list as it is and answer false.
bool ReleaseMainSubtitles(unsigned Buttons);
// The subtitle file that Item's film opens with (its own, else the one it inherits; empty for none).
// Played, an entry lets the main list go unless this is the main list's file.
QString EntrySubtitleFile(const TPlayListItem *Item);
// A question about unsaved work is about to be asked: the picture leaves full screen first, so that the
// question is seen and answered (it would stand behind the full-screen picture).
void EndFullScreenForQuestion();
// Plays the play-order entry after the current item of Root (the first one after the last, playing
// only with PlayAtEnd); with Continuous a next entry that continues the same film's loop is not
// opened again, nor one of a DVD whose place the disc has gone on into by itself. Nothing while the
// play order is empty.
void PLSPlayNext(TPlayListItem *Root, bool PlayAtEnd, bool Continuous);
// Plays the entry before the current item of Root (from the first one, the last with Wrap).
void PLSPlayPrev(TPlayListItem *Root, bool Wrap);
// The place of the disc a DVD entry plays in the player (PLSPlayItem): Title and Chapter for a chapter's
// entry ("c3": chapter 3 of the title its parent names, "t2"; title 1 when the parent names none, as a
// chapter moved out of its title), Title and Chapter 0 for a title's entry ("t2": the whole title). A
// number that cannot be read is 1. False for an entry of neither kind.
bool DVDEntryPlace(const TPlayListItem *Item, int &Title, int &Chapter);
