#pragma once
// The translator window, embedded in the main window's Translator tab: the main list and the second
// list one above the other, row against row, in two editable grids (panes). Times, frames and texts are
// edited in place; subtitles are added, removed, joined and split in either list; times or texts are
// copied from one list to the other; the player is sent to a subtitle's start or end. The selection of
// the two panes, the editor grid and the player's second edit panel move together.
//
// The panes are views over the two program-wide documents: their row counts change only in
// RefreshSubtitleViews (through UpdatePaneCounts), and every command follows the editor's protocol:
// commit, one operation of the model, RefreshSubtitleViews, select a row again.
#include <QMainWindow>
#include <QString>

#include <functional>

#include "VirtualEditTreeExt.h"

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class TSubtitles;

class TfrmTranslator : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTranslator(QWidget *Parent = nullptr);
    ~TfrmTranslator() override;

    // True: the main list in the upper pane and the second list in the lower one; false the reverse
    // (setting "Translator.FirstSubPos"). The settings call FormShow after changing it.
    bool FirstSubOnTop = true;

    // The list a pane shows by the order flag (nullptr for another widget).
    TSubtitles *PaneList(const TVirtualEditTree *Pane) const;
    TSubtitles *UpperList() const;
    TSubtitles *LowerList() const;
    // The other pane.
    TVirtualEditTreeExt *OtherPane(const TVirtualEditTree *Pane) const;

    // Ends (accepts) an in-place edit of the upper pane, then of the lower pane.
    void EndTreeEdits();
    // The texts built in code: the four column headers of both panes (the text column's by the list
    // the pane shows).
    Q_INVOKABLE void FormTranslate();
    // After the order flag changed: both panes take the counts and headers of the lists they now show.
    Q_INVOKABLE void FormShow();
    // The text column of each pane takes the room the other three leave.
    void FormResize();
    // The panes' row counts from their lists by the order flag; both repainted. One step of the full
    // refresh (RefreshSubtitleViews).
    void UpdatePaneCounts();

    // ---- Pane events (both panes) ----------------------------------------------------------------

    void trTreeGetText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       TVSTTextType TextType, QString &CellText);
    void trTreeEditing(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column, bool &Allowed);
    void trTreeGetEditText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                           TVSTTextType TextType, QString &CellText);
    void trTreeTopNewText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                          const QString &NewText);
    void trTreeTopSelectCell(TVirtualEditTreeExt *Sender, int ACol, int ARow);
    void trTreeBottomSelectCell(TVirtualEditTreeExt *Sender, int ACol, int ARow);
    void trTreeTopEnter();
    void trTreeBottomEnter();
    void trTreeTopFocusChanged(TVirtualEditTree *Sender);
    void trTreeTopPaintText(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                            TVSTTextType TextType, QFont &Font, QColor &TextColor);

    // ---- Commands (Sender: the button, which names the pane and the kind) --------------------------

    void btnAddLineClick(QObject *Sender);
    void btnDelLineClick(QObject *Sender);
    void btnJoinLinesClick(QObject *Sender);
    void btnSplitLinesClick(QObject *Sender);
    void btnSearchTopClick();
    void btnSearchClick();
    // The four jump buttons.
    void btnSubStartClick(QObject *Sender);
    // Times (btnTimesDown) or texts (btnTxtDown) from the upper list to the lower one.
    void btnTimesDownClick(QObject *Sender);
    // Times (btnTimesUp) or texts (btnTxtUp) from the lower list to the upper one.
    void btnTimesUpClick(QObject *Sender);
    // The three mode buttons: any in-place edit ends.
    void btnAskClick();

    // ---- Components --------------------------------------------------------------------------------

    TVirtualEditTreeExt *trTreeTop = nullptr;
    TVirtualEditTreeExt *trTreeBottom = nullptr;
    QToolBar *tlbLineTop = nullptr;
    QToolBar *tlbLineBottom = nullptr;
    QToolBar *tlbTranslatorMode = nullptr;
    QToolBar *tlbTranslatorCopy = nullptr;
    QToolBar *tlbPlayTranslator = nullptr;
    QAction *btnAddLineTop = nullptr;
    QAction *btnDelLineTop = nullptr;
    QAction *btnJoinLinesTop = nullptr;
    QAction *btnSplitLinesTop = nullptr;
    QAction *btnSearchTop = nullptr;
    QAction *btnSubStartTop = nullptr;
    QAction *btnSubEndTop = nullptr;
    QAction *btnAddLine = nullptr;
    QAction *btnDelLine = nullptr;
    QAction *btnJoinLines = nullptr;
    QAction *btnSplitLines = nullptr;
    QAction *btnSearch = nullptr;
    QAction *btnSubStart = nullptr;
    QAction *btnSubEnd = nullptr;
    QAction *btnAsk = nullptr;
    QAction *btnTimeEditMode = nullptr;
    QAction *btnFrameEditMode = nullptr;
    QAction *btnSelectedLine = nullptr;
    QAction *btnAllLines = nullptr;
    QAction *btnTimesDown = nullptr;
    QAction *btnTimesUp = nullptr;
    QAction *btnTxtDown = nullptr;
    QAction *btnTxtUp = nullptr;
    QMenu *menuTranslatorToolbars = nullptr;
    // "User interface" of that menu: the main window's theme items.
    QMenu *miTheme = nullptr;

    // The Tag of the design: set while a pane echoes its selection into the other pane, so that the
    // other pane's selection handler does not echo it back.
    int PaneSelectTag = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;

private:
    void createPanes();
    void createToolbars();
    void createToolbarMenu();
    // The pane's text column takes the room its other three columns leave.
    void fitTextColumn(TVirtualEditTreeExt *Pane);
    // The play toolbar shows the items of the player's seek toolbar, also those added later.
    void mirrorPlayerSeekToolbar();
    // The pane a button works on: the upper pane for the "...Top" buttons.
    TVirtualEditTreeExt *paneOf(QObject *Sender) const;
    // The pane's focused row; -1 without one.
    static int focusedRow(const TVirtualEditTreeExt *Pane);
    // The selection echo of a pane into the other pane, the editor grid or the player's second edit
    // panel.
    void paneSelectCell(TVirtualEditTreeExt *Pane, int ACol, int ARow);
    // The copy commands in either direction.
    void copyBetweenLists(TVirtualEditTreeExt *SourcePane, bool Times);
    // A button's pane, its list and focused row, any in-place edit ended first.
    struct CommandTarget {
        TVirtualEditTreeExt *Pane;
        TSubtitles *List;
        int Row;
    };
    CommandTarget commandTarget(QObject *Sender);
    // The one road of every command that changes a list: the line editor committed and its subtitle
    // let go, Operation (one operation of the model, which answers the row to select again, -1 none),
    // the full refresh, the row selected again in Pane.
    static void runCommand(TVirtualEditTreeExt *Pane, const std::function<int()> &Operation);
    // Commit and let go of the line editor's subtitle before an operation of the model.
    static void commitEdits();
    // The last step of a command: the pane selects row Row (its focused column kept).
    static void selectAgain(TVirtualEditTreeExt *Pane, int Row);

    QActionGroup *FEditModeGroup = nullptr;
    QActionGroup *FLinesGroup = nullptr;
    QToolBar *FPlayerSeekToolbar = nullptr;
    // The unit an in-place time edit was shown in: its new text is read in the same unit, whatever
    // the mode buttons say by the time the edit ends.
    bool FEditAsTime = false;
};

extern TfrmTranslator *frmTranslator;

// The text of cell (Index, Column) of a pane over List: "No.", start and end as "frame / h:mm:ss.mmm"
// ("------" for an end frame of 0), the lines joined by "|"; "----" for a row beyond the list or
// another column.
QString TranslatorCellText(const TSubtitles *List, int Index, int Column);
// The start (or end) of subtitle Index as an in-place edit shows it: "h:mm:ss.mmm" when AsTime, else
// the frame number. Empty for an index beyond the list.
QString TranslatorTimeText(const TSubtitles *List, int Index, bool IsEnd, bool AsTime);
// Stores an edited start (or end): AsTime a time of at least 0 (HMSToSeconds), else a whole frame
// number of at least 0, the other unit following at the list's own frame rate; the list is marked
// modified. False, changing nothing, for any other text or an index beyond the list.
bool TranslatorSetTime(TSubtitles *List, int Index, const QString &Text, bool AsTime, bool IsEnd);
// The subtitle's lines from a text with "|" between them (two in a row give an empty line, one at the
// end no extra line, an empty text no line); line styles and positions are not kept.
void TranslatorSetText(TSubtitles *List, int Index, const QString &Text);
