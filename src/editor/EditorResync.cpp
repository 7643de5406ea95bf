// The editor's "Resynchronization" tab: the program-wide point list (a point says that subtitle k
// must start at a new time) in a grid of its own with in-place editing, the toolbar that adds,
// removes, loads, saves, clears and places points automatically, and the run that re-times the main
// list through the points.
#include "EditorFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "PlayerControlUnit.h"
#include "Colors.h"
#include "EditorToolControls.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "JclWideStringTranslation.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "ResyncUnit.h"
#include "ResyncUnitWidgets.h"
#include "SubtitlesUnit.h"
#include "VTEditors.h"
#include "ValEditCommon.h"
#include "VokButtonValEditOld.h"
#include "VokCommonDialogs.h"

namespace {

// Asked anew at each use, since the time mode is program-wide and may change while the tab exists.
bool frameMode() { return ProgramTimeMode == 0; }

// The point of a grid row; nullptr for a row past the list.
TResyncPoint *pointOf(const PVirtualNode &Node)
{
    // The result points into the list itself, so it must not be used after a point has been added
    // or deleted; copy what is needed first.
    const int row = Node.isValid() ? Node.row() : -1;
    return row >= 0 && row < ResyncPoints.Count() ? &ResyncPoints.Points[size_t(row)] : nullptr;
}

// The subtitle of a point; nullptr when the main list has no such subtitle.
TSubtitle *subtitleOf(const TResyncPoint *Point)
{
    // SubtitleNo counts from 0 and can outlast the subtitle it names: with 100 subtitles left,
    // number 100 gives nullptr, and the grid leaves the text, start and difference of that point
    // empty.
    return Point && Point->SubtitleNo >= 0 && Point->SubtitleNo < MainSubtitles->Count()
               ? MainSubtitles->Items(Point->SubtitleNo)
               : nullptr;
}

} // namespace

// Builds the tab in the order the parts need each other: the actions first, as the toolbar and the
// run button take them, then the toolbar, the row of run options, the grid with its cell editors
// and handlers, and the file dialogs last. The Qt parents given here own the widgets.
void TfrmEditor::createResyncTools()
{
    auto action = [this](QAction *&Action, const char *Name, const char *Caption, const char *Hint,
                         void (TfrmEditor::*Handler)()) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setToolTip(QString::fromLatin1(Hint));
        // The member pointer is captured by value, because the parameters of this helper are gone
        // by the time the action is triggered.
        connect(Action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
        addAction(Action);
    };
    action(aResyncAdd, "aResyncAdd", "Add", "Add a synchronization point for the edited subtitle",
           &TfrmEditor::aResyncAddExecute);
    action(aResyncRemove, "aResyncRemove", "Remove", "Remove the selected synchronization point",
           &TfrmEditor::aResyncRemoveExecute);
    action(aResyncLoad, "aResyncLoad", "Load", "Load synchronization points", &TfrmEditor::aResyncLoadExecute);
    action(aResyncSave, "aResyncSave", "Save", "Save synchronization points", &TfrmEditor::aResyncSaveExecute);
    action(aResyncClear, "aResyncClear", "Clear", "Remove all synchronization points", &TfrmEditor::aResyncClearExecute);
    action(aResyncSubtitles, "aResyncSubtitles", "Resynchronize", "Resynchronize subtitles by the points",
           &TfrmEditor::aResyncSubtitlesExecute);

    QWidget *sheet = FunctionsTabSheet(QStringLiteral("tabsheetResynchronization"), QStringLiteral("Resynchronization"));
    auto *box = new QVBoxLayout(sheet);
    box->setContentsMargins(2, 2, 2, 2);
    tlbResync = new QToolBar(QStringLiteral("Resynchronization points"), sheet);
    tlbResync->setObjectName(QStringLiteral("tlbResync"));
    tlbResync->addAction(aResyncAdd);
    tlbResync->addAction(aResyncRemove);
    btnResyncAuto = new QToolButton(tlbResync);
    btnResyncAuto->setObjectName(QStringLiteral("btnResyncAuto"));
    btnResyncAuto->setText(QStringLiteral("Automatic"));
    btnResyncAuto->setToolTip(QStringLiteral("Place synchronization points evenly over the subtitles"));
    // The button has no action of its own, so a click opens the menu at once.
    btnResyncAuto->setPopupMode(QToolButton::InstantPopup);
    auto *autoMenu = new QMenu(btnResyncAuto);
    autoMenu->setObjectName(QStringLiteral("menuResyncAuto"));
    for (int n : {4, 8, 12, 16, 24, 32, 48, 64}) {
        QAction *a = autoMenu->addAction(QString::number(n));
        a->setObjectName(QStringLiteral("mitRL%1").arg(n));
        a->setData(n);
        // One handler serves all the entries; each connection holds its own copy of n and passes
        // it as the number of points wanted.
        connect(a, &QAction::triggered, this, [this, n] { mitRL4Click(n); });
    }
    btnResyncAuto->setMenu(autoMenu);
    tlbResync->addWidget(btnResyncAuto);
    tlbResync->addAction(aResyncLoad);
    tlbResync->addAction(aResyncSave);
    tlbResync->addAction(aResyncClear);
    box->addWidget(tlbResync);

    auto *run = new QHBoxLayout;
    auto *outerLabel = new QLabel(QStringLiteral("Subs out of outer points"), sheet);
    outerLabel->setObjectName(QStringLiteral("lblOuterSubs"));
    cmbOuterSubs = new QComboBox(sheet);
    cmbOuterSubs->setObjectName(QStringLiteral("cmbOuterSubs"));
    // The order of these entries is their meaning: aResyncSubtitlesExecute passes the index, 0 to
    // 3, to ResyncSubtitles as the mode. Moving or inserting an entry would change what the others
    // do.
    cmbOuterSubs->addItems({QStringLiteral("Ignore"), QStringLiteral("Constant"), QStringLiteral("Line"),
                            QStringLiteral("Line to first and last")});
    cmbOuterSubs->setCurrentIndex(0);
    cbFixOverlappingTS = ToolCheckBox(sheet, "cbFixOverlappingTS", "Fix overlap. times", false);
    cbFixOverlappingTS->setToolTip(QStringLiteral("Fix overlapping times after resynchronization"));
    run->addWidget(outerLabel);
    run->addWidget(cmbOuterSubs);
    run->addWidget(cbFixOverlappingTS);
    QPushButton *btnResync = ToolActionButton(sheet, aResyncSubtitles);
    btnResync->setObjectName(QStringLiteral("btnResync"));
    run->addWidget(btnResync);
    run->addStretch(1);
    box->addLayout(run);

    // The point grid.
    ResyncTree = new TVirtualEditTreeExt(sheet);
    ResyncTree->setObjectName(QStringLiteral("ResyncTree"));
    ResyncTree->OnHeaderDrawQueryElements = SubtitleTreeHeaderDrawQueryElements;
    ResyncTree->OnAdvancedHeaderDraw = SubtitleTreeAdvancedHeaderDraw;
    // The handlers know the columns by this order: 0 point number, 1 subtitle number, 2 text, 3
    // present start, 4 new start, 5 difference. The width of column 2 is just a beginning, as
    // ResyncTreeResize fits it to the grid.
    for (int w : {40, 70, 110, 90, 166, 63})
        ResyncTree->Header()->AddColumn(QString(), w);
    ResyncTree->TreeOptions().Editable = true;
    ResyncTree->TreeOptions().FullRowSelect = true;
    ResyncTree->TreeOptions().ExtendedFocus = true;
    ResyncTree->TreeOptions().MultiSelect = false;
    ResyncTree->ApplyTreeOptions();
    auto *subLink = new TVokButtonEditEditLink(ResyncTree);
    // The subtitle number cannot be typed. The cell opens an edit for the sake of its two buttons,
    // "<" to move the point to the subtitle focused in the main grid and ">" to go to the point's
    // subtitle there.
    subLink->SetReadOnly(true);
    subLink->SetBtnCount(2);
    // The texts count from 0 but the click handler gets the buttons from 1, so BtnTxt[0] belongs
    // to button 1.
    subLink->Settings.BtnTxt[0] = QStringLiteral("<");
    subLink->Settings.BtnTxt[1] = QStringLiteral(">");
    ResyncTree->Header()->Column(1)->SetEditLink(subLink);
    ResyncTree->Header()->Column(1)->SetEditable(true);
    auto *startLink = new TVokButtonEditEditLink(ResyncTree);
    startLink->Validate = true;
    startLink->SetBtnCount(5);
    startLink->Settings.ValMinValue = 0;
    startLink->Settings.ValMaxValue = 1e12L;
    // This unit is provisional: ResyncTreeEditing sets it again before an edit opens, since the
    // time mode may have changed by then.
    startLink->Settings.ValType = frameMode() ? etInt64 : etHMS;
    // In the order of the texts, the buttons switch the unit, seek to the value, seek and play,
    // take the subtitle's present start, and take the player's position. Their numbers are the
    // cases in ResyncTreeEditorButtonClick.
    startLink->Settings.BtnTxt[0] = frameMode() ? UNIT_Frame : UNIT_Time;
    startLink->Settings.BtnTxt[1] = QStringLiteral(">");
    startLink->Settings.BtnTxt[2] = QStringLiteral(">>");
    startLink->Settings.BtnTxt[3] = QStringLiteral("S");
    startLink->Settings.BtnTxt[4] = QStringLiteral("P");
    ResyncTree->Header()->Column(4)->SetEditLink(startLink);
    ResyncTree->Header()->Column(4)->SetEditable(true);
    ResyncTree->OnGetText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                   QString &CellText) { ResyncTreeGetText(Node, Column, CellText); };
    ResyncTree->OnPaintText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                     QFont &, QColor &TextColor) { ResyncTreePaintText(Node, Column, TextColor); };
    ResyncTree->OnEditing = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, bool &Allowed) {
        ResyncTreeEditing(Node, Column, Allowed);
    };
    ResyncTree->OnNewText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column,
                                   const QString &NewText) { ResyncTreeNewText(Node, Column, NewText); };
    ResyncTree->OnFocusChanged = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column) {
        ResyncTreeFocusChanged(Node, Column);
    };
    ResyncTree->OnEditorButtonClick = [this](QObject *Sender, int Button, TColumnIndex Column) {
        ResyncTreeEditorButtonClick(Sender, Button, Column);
    };
    // Lets eventFilter see the grid's resize events, from which it calls ResyncTreeResize.
    ResyncTree->installEventFilter(this);
    box->addWidget(ResyncTree, 1);

    OpenResyncDialog = new TVokOpenDialog(this);
    OpenResyncDialog->setObjectName(QStringLiteral("OpenResyncDialog"));
    SaveResyncDialog = new TVokSaveDialog(this);
    SaveResyncDialog->setObjectName(QStringLiteral("SaveResyncDialog"));
    // Keeps the dialog's question before an existing file is replaced; aResyncSaveExecute does not
    // ask again.
    SaveResyncDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // The list type is written out because the two dialogs are of different classes, from which a
    // plain braced list could not be deduced.
    for (TVokFileDialogBase *d : std::initializer_list<TVokFileDialogBase *>{OpenResyncDialog, SaveResyncDialog}) {
        d->SetFilter(QStringLiteral("Synchronization points (*.rls)|*.rls"));
        d->SetDefaultExt(QStringLiteral("rls"));
    }
}

// The work is done by the global function of the same name. Without the leading :: the call would
// find this method instead, which takes no argument.
void TfrmEditor::RefreshResyncTree()
{
    ::RefreshResyncTree(ResyncTree);
}

// ---------------------------------------------------------------------------------------------------
// The grid

void TfrmEditor::ResyncTreeGetText(const PVirtualNode &Node, TColumnIndex Column, QString &CellText)
{
    // Cleared at the start, so that a missing point or a missing subtitle simply gives an empty
    // cell.
    CellText.clear();
    const TResyncPoint *point = pointOf(Node);
    if (!point)
        return;
    const TSubtitle *sub = subtitleOf(point);
    switch (Column) {
    case 0:
        // Rows and subtitles are numbered from 0 in the code and from 1 on the screen.
        CellText = QString::number(Node.row() + 1);
        break;
    case 1:
        CellText = QString::number(point->SubtitleNo + 1);
        break;
    case 2:
        if (sub) {
            // A cell has one line, so the subtitle's lines are joined: "Yes." and "Go on." show as
            // "Yes.|Go on."
            QStringList lines;
            for (const TSubLine &l : sub->Lines())
                lines.append(l.Text);
            CellText = lines.join(QLatin1Char('|'));
        }
        break;
    case 3:
        if (sub)
            CellText = frameMode() ? QString::number(sub->StartFrame()) : SecondsToHMSMs(sub->StartTime());
        break;
    case 4:
        CellText = frameMode() ? QString::number(point->NewPosF) : SecondsToHMSMs(point->NewPosT);
        break;
    case 5:
        // New start less present start, so a negative value means earlier: a point that moves a
        // subtitle from frame 250 to 225 shows -25. The present start is read from the subtitle at
        // each call and is not stored with the point.
        if (sub)
            CellText = frameMode() ? QString::number(point->NewPosF - sub->StartFrame())
                                   : SecondsToHMSMs(point->NewPosT - sub->StartTime());
        break;
    default:
        break;
    }
}

void TfrmEditor::ResyncTreePaintText(const PVirtualNode &Node, TColumnIndex Column, QColor &TextColor)
{
    // The difference gets a colour of its own, except in the focused row, which keeps the colour
    // chosen by the grid.
    if (Column == 5 && Node != ResyncTree->FocusedNode())
        TextColor = ColorToQColor(TColor(255));
}

void TfrmEditor::ResyncTreeEditing(const PVirtualNode &Node, TColumnIndex Column, bool &Allowed)
{
    // Column 1 is let through for its buttons alone; ResyncTreeNewText stores nothing from it.
    Allowed = pointOf(Node) && (Column == 1 || Column == 4);
    if (Allowed && Column == 4) {
        // The new start is edited in the unit of the time mode.
        if (auto *link = qobject_cast<TVokButtonEditEditLink *>(ResyncTree->Header()->Column(4)->EditLink())) {
            link->Settings.ValType = frameMode() ? etInt64 : etHMS;
            link->Settings.BtnTxt[0] = frameMode() ? UNIT_Frame : UNIT_Time;
        }
    }
}

void TfrmEditor::ResyncTreeFocusChanged(const PVirtualNode &Node, TColumnIndex Column)
{
    // A focused editable cell is edited at once (after the focus change has been dealt with).
    if (!pointOf(Node) || (Column != 1 && Column != 4))
        return;
    const int row = Node.row();
    // The grid is the timer's context, so the call is dropped if the grid is destroyed first.
    // Focus, column and point are checked again when it fires, because the user may have moved on
    // or the point may have been deleted; an edit already open is left alone.
    QTimer::singleShot(0, ResyncTree, [this, row, Column] {
        const PVirtualNode focused = ResyncTree->FocusedNode();
        if (focused.isValid() && focused.row() == row && ResyncTree->FocusedColumn() == Column && pointOf(focused)
            && !ResyncTree->IsEditing())
            ResyncTree->EditNode(focused, Column);
    });
}

void TfrmEditor::ResyncTreeNewText(const PVirtualNode &Node, TColumnIndex Column, const QString &NewText)
{
    TResyncPoint *point = pointOf(Node);
    if (!point || Column != 4)
        return;
    // The edit may have been switched to the other unit: its kind says what the text is.
    TValidateType kind = frameMode() ? etInt64 : etHMS;
    if (auto *link = qobject_cast<TVokButtonEditEditLink *>(ResyncTree->Header()->Column(4)->EditLink()))
        kind = link->Settings.ValType;
    if (kind == etHMS) {
        Extended seconds = 0;
        // A text that cannot be read as a time leaves the point as it was, without a message.
        if (!HMSToSeconds(NewText, seconds))
            return;
        // Both positions are kept in step, whichever unit was typed: 2 seconds at 25 frames per
        // second also set frame 50. The typed value is stored as it is, and just the other one is
        // converted.
        point->NewPosT = seconds;
        point->NewPosF = SecondsToFrames(seconds, GlobalFPS);
    } else {
        // Anything but a whole number leaves ok false, and the point keeps its old start.
        bool ok = false;
        const Int64 frames = WideTrim(NewText).toLongLong(&ok);
        if (!ok)
            return;
        point->NewPosF = frames;
        point->NewPosT = FramesToSeconds(frames, GlobalFPS);
    }
    // The whole row is repainted, as the difference in column 5 changes with the new start.
    ResyncTree->InvalidateNode(Node);
}

void TfrmEditor::ResyncTreeEditorButtonClick(QObject *Sender, int Button, TColumnIndex Column)
{
    const PVirtualNode node = ResyncTree->FocusedNode();
    TResyncPoint *point = pointOf(node);
    if (!point)
        return;
    if (Column == 1) {
        if (Button == 1) {
            // The point moves to the subtitle focused in the editor grid, keeping its new start. A
            // subtitle that has a point of its own keeps it, and this one stays where it is.
            const int target = SubtitleTree->GetFocusedIndex();
            if (target < 0 || target >= MainSubtitles->Count())
                return;
            const int other = IndexOfResyncPoint(target);
            if (other >= 0 && other != node.row())
                return;
            // A copy is needed, because point refers into the list and is no longer valid once
            // DeleteResyncPoint has changed it.
            const TResyncPoint moved = *point;
            // The open edit is given up before its row disappears; its text must not reach
            // whichever point takes that row next.
            ResyncTree->CancelEditNode();
            DeleteResyncPoint(node.row());
            // The point is added anew and not just renumbered, so AddResyncPoint settles its
            // place. The index it returns is selected, since that may differ from the old row.
            const int at = AddResyncPoint(target, moved.NewPosF, moved.NewPosT);
            RefreshResyncTree();
            if (at >= 0)
                ResyncTree->SelectNodeByIndex(at, 0);
        } else if (Button == 2) {
            const int no = point->SubtitleNo;
            if (no < 0 || no >= MainSubtitles->Count())
                return;
            ResyncTree->CancelEditNode();
            SubtitleTree->SelectNodeByIndex(no, SubtitleTree->GetFocusedColumn());
            SubtitleTree->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (Column != 4)
        return;
    // From here on the buttons work with the value in the open edit and not with the point. The
    // point receives it when the edit ends, through ResyncTreeNewText.
    auto *edit = qobject_cast<TVokButtonValEditOld *>(Sender);
    if (!edit)
        return;
    switch (Button) {
    case 1:
        SwitchButtonValEditOldUnit(edit);
        break;
    case 2:
    case 3: {
        // The edit's value as a position of the time mode's unit.
        Int64 frames = 0;
        Extended seconds = 0;
        if (edit->ValType() == etInt64) {
            frames = edit->GetInt64Value();
            seconds = FramesToSeconds(frames, GlobalFPS);
        } else {
            seconds = edit->GetFloatValue();
            frames = SecondsToFrames(seconds, GlobalFPS);
        }
        // A position of zero or less is not sought. The test uses the unit of the time mode, as
        // that is the value handed to the player below.
        if ((frameMode() ? Extended(frames) : seconds) <= 0)
            break;
        if (frameMode())
            SeekToFrame(frames);
        else
            SeekToTime(double(seconds));
        if (Button == 3)
            PlayVideo();
        break;
    }
    case 4:
        if (const TSubtitle *sub = subtitleOf(point)) {
            // The present start goes into the edit in the unit the edit has now, which may differ
            // from that of the time mode. The edit stays open, so the value can still be changed.
            if (edit->ValType() == etInt64)
                edit->SetInt64Value(sub->StartFrame());
            else
                edit->SetFloatValue(sub->StartTime());
        }
        break;
    case 5:
        if (edit->ValType() == etInt64)
            edit->SetInt64Value(CurrentPlayFrame);
        else
            edit->SetFloatValue(CurrentPlayTime);
        // Ends the edit at once, so that the player's position is stored in the point without a
        // further key.
        ResyncTree->EndEditNode();
        break;
    default:
        break;
    }
}

void TfrmEditor::ResyncTreeResize()
{
    TVTEditHeader *header = ResyncTree->Header();
    int others = 0;
    for (int c : {0, 1, 3, 4, 5})
        others += header->Column(c)->Width();
    // The text column takes what the others leave, less 22 pixels. With the widths set at creation
    // the others sum to 429, so a grid 700 wide gives it 249; a grid 430 wide would give -21, and
    // it gets the minimum of 20.
    header->Column(2)->SetWidth(std::max(20, ResyncTree->width() - others - 22));
}

// ---------------------------------------------------------------------------------------------------
// The toolbar

void TfrmEditor::aResyncAddExecute()
{
    // An open edit is ended before the list changes, so that its text goes to the point it was
    // typed for.
    ResyncTree->EndEditNode();
    const int row = SubtitleTree->GetFocusedIndex();
    if (row < 0 || row >= MainSubtitles->Count())
        return;
    // A subtitle has one point at most: if it has one already, that point is just selected. A new
    // point begins at the subtitle's present start, with a difference of zero, and moves nothing
    // until its start is edited.
    if (IndexOfResyncPoint(row) < 0) {
        const TSubtitle *sub = MainSubtitles->Items(row);
        AddResyncPoint(row, sub->StartFrame(), sub->StartTime());
        RefreshResyncTree();
    }
    // The row is looked up afresh, which serves an old point and a new one alike and does not
    // assume that a new point comes last.
    ResyncTree->SelectNodeByIndex(IndexOfResyncPoint(row), 0);
}

void TfrmEditor::aResyncRemoveExecute()
{
    ResyncTree->EndEditNode();
    const PVirtualNode node = ResyncTree->FocusedNode();
    if (!pointOf(node))
        return;
    if (ShowMessageBox(S_MSG_DoYouWantDeleteResync, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    DeleteResyncPoint(node.row());
    RefreshResyncTree();
}

void TfrmEditor::aResyncLoadExecute()
{
    ResyncTree->EndEditNode();
    // The question is asked just when there are points to lose, and before the file dialog, so
    // that a refusal ends the command early.
    if (ResyncPoints.Count() > 0 && ShowMessageBox(S_MSG_DoYouWantDiscardResync, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    if (!OpenResyncDialog->Execute())
        return;
    if (!LoadResyncListFromFile(OpenResyncDialog->FileName(), MainSubtitles->Count()))
        ShowMessageBox(S_MSG_ErrorLoadingResync, MK_Error, MB_OK);
    // Runs after a failed load too, so that the grid shows whatever the list holds then.
    RefreshResyncTree();
}

void TfrmEditor::aResyncSaveExecute()
{
    // Ends an open edit first, so that the file gets the value the user sees in the cell.
    ResyncTree->EndEditNode();
    if (!SaveResyncDialog->Execute())
        return;
    SaveResyncListToFile(SaveResyncDialog->FileName());
}

void TfrmEditor::aResyncClearExecute()
{
    ResyncTree->EndEditNode();
    if (ResyncPoints.Count() == 0)
        return;
    if (ShowMessageBox(S_MSG_DoYouWantDiscardResync, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    ClearResyncList();
    RefreshResyncTree();
}

void TfrmEditor::mitRL4Click(int Tag)
{
    ResyncTree->EndEditNode();
    const int count = MainSubtitles->Count();
    if (count < 3)
        return;
    if (ResyncPoints.Count() > 0 && ShowMessageBox(S_MSG_DoYouWantDiscardResync, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    ClearResyncList();
    // No more points are asked for than there are subtitles: 64 wanted with 5 subtitles gives 5.
    // The check for fewer than three above also keeps the upper bound from falling below the
    // lower.
    const int n = std::clamp(Tag, 2, count);
    // The first and last subtitles count towards the number wanted. With 100 subtitles and 8
    // points, k is 6 and the step 16, which gives rows 8, 24, 40, 56, 72 and 88 between 0 and 99.
    // Without them k is 8 and the step 12, which gives rows 6, 18 and so on up to 90.
    const int k = ResyncAddFirstLast ? n - 2 : n;
    // k is 0 when both points go to the ends, and the division must not be made then.
    const int step = k > 0 ? count / k : 0;
    // Every point starts where its subtitle starts now; a second point of a subtitle is refused.
    auto add = [](int No) {
        const TSubtitle *sub = MainSubtitles->Items(No);
        AddResyncPoint(No, sub->StartFrame(), sub->StartTime());
    };
    if (ResyncAddFirstLast)
        add(0);
    // Each point sits in the middle of its stretch of rows. As k times step is at most count, the
    // last row stays inside the list. In a short list rows can coincide: 5 subtitles with the ends
    // give k 3 and step 1, so rows 0, 1 and 2, of which row 0 is taken, and 4 points result.
    for (int j = 1; j <= k; ++j)
        add((j - 1) * step + step / 2);
    if (ResyncAddFirstLast)
        add(count - 1);
    RefreshResyncTree();
}

void TfrmEditor::aResyncSubtitlesExecute()
{
    CurrentSubtitleIndex = -1;
    // A point whose subtitle was deleted since it was set says nothing of where the film stands: the run
    // is refused, and the user shown which point it is (the grid shows it without text and start).
    const int outside = FirstResyncPointOutside(ResyncPoints, MainSubtitles->Count());
    if (outside >= 0) {
        // Both numbers are shown counting from 1, as in the grid: the point at index 2 for
        // subtitle 119 is reported as point 3 and subtitle 120.
        ShowMessageBoxFmt(S_MSG_ResyncPointNoSubtitle,
                          {outside + 1, ResyncPoints.Points[size_t(outside)].SubtitleNo + 1}, MK_Error, MB_OK);
        return;
    }
    const int mode = cmbOuterSubs->currentIndex();
    // A combo box without a selection gives -1, which falls back to 0, the "Ignore" entry.
    ResyncSubtitles(*MainSubtitles, ResyncPoints, std::uint8_t(mode >= 0 && mode <= 3 ? mode : 0));
    // Overlaps are fixed after the run, because the new times are what may cause them. Apart from
    // the two set here, the parameters keep their defaults.
    if (cbFixOverlappingTS->isChecked()) {
        TTimestampCalcParams params;
        params.FixOverlapping = true;
        params.MarkResults = true;
        MainSubtitles->CalculateTimestamps(params);
    }
    // The point grid is refreshed along with the subtitle views, since its present starts and
    // differences are read from the subtitles just re-timed.
    RefreshResyncTree();
    RefreshSubtitleViews();
}
