// The player's panels for making and timing subtitles while the film plays: the first editing panel
// (a second view of the editor's line editor), the second editing panel (the second list's subtitle at
// the position), the synchronisation panel (start and end from the position), the text-synchronisation
// panel (a prepared text cut into timed subtitles) and the seek-jump edit. Members of TfrmPlayer
// (PlayerFormUnit.h).
#include <QAction>
#include <QBoxLayout>
#include <QDockWidget>
#include <QFile>
#include <QFont>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "JclWideStringTranslation.h"
#include "KeyboardActions.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "NamedLookup.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlesUnit.h"
#include "TextCodec.h"
#include "ValEditCommon.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"
#include "VokCommonDialogs.h"
#include "VokOSDMenu.h"

namespace {

bool validIndex(const TSubtitles *Subs, int Index)
{
    return Subs && Index >= 0 && Index < Subs->Count();
}

// A start or end value into an edit in the unit of the time mode (the edit switched to it).
void showTiming(TVokButtonValEdit *Edit, Int64 Frame, Extended Time)
{
    if (ProgramTimeMode == 0)
        SetButtonValEditFrames(Edit, true, Frame);
    else
        SetButtonValEditTime(Edit, true, double(Time));
}

// The position into an edit in the unit of the time mode, written in the unit the edit shows.
void showPosition(TVokButtonValEdit *Edit)
{
    if (ProgramTimeMode == 0)
        SetButtonValEditFrames(Edit, false, CurrentPlayFrame);
    else
        SetButtonValEditTime(Edit, false, double(CurrentPlayTime));
}

// A time edit of an editing panel: three buttons (unit, seek, take the position), h:mm:ss.
TVokButtonValEdit *makeTimeEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new TVokButtonValEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetBtnCount(3);
    edit->SetValType(etHMS);
    edit->SetValMinValue(0);
    edit->SetBtnCaption(1, UNIT_Time);
    edit->SetBtnCaption(2, QStringLiteral(">"));
    edit->SetBtnCaption(3, QStringLiteral("<"));
    return edit;
}

QToolButton *makeButton(QWidget *Parent, const char *Name, QAction *Action)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setDefaultAction(Action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A text file's lines: a byte order mark decides the encoding, else valid UTF-8 is UTF-8 and anything
// else the system code page (as subtitle files are read). False, with the reason, when it cannot be read.
bool readTextLines(const QString &FileName, QStringList &Lines, QString &Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Error = file.errorString();
        return false;
    }
    int bomLength = 0;
    const TBomKind bom = DetectBom(bytes, &bomLength);
    const QByteArray body = bytes.mid(bomLength);
    QString charset;
    switch (bom) {
    case TBomKind::Utf8: charset = QStringLiteral("UTF-8"); break;
    case TBomKind::Utf16LE: charset = QStringLiteral("UTF-16LE"); break;
    case TBomKind::Utf16BE: charset = QStringLiteral("UTF-16BE"); break;
    case TBomKind::Utf32LE: charset = QStringLiteral("UTF-32LE"); break;
    case TBomKind::Utf32BE: charset = QStringLiteral("UTF-32BE"); break;
    case TBomKind::None: charset = IsValidUtf8(body) ? QStringLiteral("UTF-8") : SystemCodePageCharset(); break;
    }
    QString text = DecodeText(body, charset, &Error);
    if (!Error.isEmpty())
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Lines = MemoTextLines(text);
    return true;
}

// The selection of a text box with "\n" line breaks (the box reports paragraph separators).
QString selectedPlainText(const QTextCursor &Cursor)
{
    QString text = Cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

void TfrmPlayer::createEditPanels()
{
    auto makeAction = [this](QAction *&Field, const char *Name, const QString &Caption, void (TfrmPlayer::*Handler)()) {
        Field = new QAction(Caption, this);
        Field->setObjectName(QString::fromLatin1(Name));
        connect(Field, &QAction::triggered, this, Handler);
        addAction(Field);
    };
    auto commitOnEnter = [this](TVokButtonValEdit *Edit) {
        connect(Edit, &TVokButtonValEdit::enterPressed, this, [] {
            if (frmMain)
                frmMain->KillFocus();
        });
    };

    // ---- The first editing panel: the editor's current subtitle -------------------------------------
    makeAction(aEd1Add, "aEd1Add", QStringLiteral("Add"), &TfrmPlayer::aEd1AddExecute);
    aEd1Add->setToolTip(QStringLiteral("Add new subtitle at the current position"));
    makeAction(aEd1Remove, "aEd1Remove", QStringLiteral("Remove"), &TfrmPlayer::aEd1RemoveExecute);
    aEd1Remove->setToolTip(QStringLiteral("Remove current subtitle"));
    makeAction(aEd1Split, "aEd1Split", QStringLiteral("Split"), &TfrmPlayer::aEd1SplitExecute);
    aEd1Split->setToolTip(QStringLiteral("Split current subtitle"));

    auto *dock1 = new QDockWidget(QStringLiteral("Subtitle editor"), this);
    dock1->setObjectName(QStringLiteral("panelEditor1"));
    auto *box1 = new QWidget(dock1);
    auto *outer1 = new QVBoxLayout(box1);
    outer1->setContentsMargins(2, 2, 2, 2);
    auto *row1 = new QHBoxLayout;
    outer1->addLayout(row1);
    auto *times1 = new QVBoxLayout;
    edSub1Start = makeTimeEdit(box1, "edSub1Start");
    edSub1End = makeTimeEdit(box1, "edSub1End");
    for (TVokButtonValEdit *e : {edSub1Start, edSub1End}) {
        // Tag 1 while the editor writes the edit (its echo is not sent back), 0 otherwise.
        e->setProperty("Tag", 0);
        // The editor's own handlers serve both pairs of edits (they tell them apart by name and owner).
        connect(e, &TVokButtonEdit::buttonClicked, this, [e](int Button) {
            if (frmEditor)
                frmEditor->edSub1StartButtonClick(e, Button);
        });
        connect(e, &TVokButtonEdit::changed, this, [this, e] {
            if (!frmEditor || AttachedData(e, "Tag").toInt() != 0)
                return;
            if (e == edSub1Start)
                frmEditor->edSub1StartChange(e);
            else
                frmEditor->edSub1EndChange(e);
        });
        connect(e, &TVokButtonEdit::exited, this, [] {
            if (frmEditor)
                frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
        });
        commitOnEnter(e);
        times1->addWidget(e);
    }
    times1->addStretch(1);
    row1->addLayout(times1);
    memSubtitle = new TLineEditorMemo(box1);
    memSubtitle->setObjectName(QStringLiteral("memSubtitle"));
    memSubtitle->setFont(QFont(QStringLiteral("Verdana")));
    memSubtitle->setMinimumHeight(50);
    connect(memSubtitle, &TLineEditorMemo::textEdited, this, &TfrmPlayer::memSubtitleChange);
    connect(memSubtitle, &TLineEditorMemo::exited, this, [this] {
        memSubtitle->ClearUndo();
        if (frmEditor)
            frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    });
    row1->addWidget(memSubtitle, 1);
    auto *buttons1 = new QVBoxLayout;
    btnAdd = makeButton(box1, "btnAdd", aEd1Add);
    btnRemove = makeButton(box1, "btnRemove", aEd1Remove);
    btnSplitSubtitle = makeButton(box1, "btnSplitSubtitle", aEd1Split);
    for (QToolButton *b : {btnAdd, btnRemove, btnSplitSubtitle})
        buttons1->addWidget(b);
    buttons1->addStretch(1);
    row1->addLayout(buttons1);
    dock1->setWidget(box1);
    addDockWidget(Qt::BottomDockWidgetArea, dock1);
    dock1->hide();
    panelEditor1 = dock1;

    // ---- The second editing panel: the second list's subtitle at the position ------------------------
    makeAction(aEd2Add, "aEd2Add", QStringLiteral("Add"), &TfrmPlayer::aEd2AddExecute);
    aEd2Add->setToolTip(QStringLiteral("Add new subtitle at the current position"));
    makeAction(aEd2Remove, "aEd2Remove", QStringLiteral("Remove"), &TfrmPlayer::aEd2RemoveExecute);
    aEd2Remove->setToolTip(QStringLiteral("Remove current subtitle"));

    panelEditor2 = new QDockWidget(QStringLiteral("Second subtitle editor"), this);
    panelEditor2->setObjectName(QStringLiteral("panelEditor2"));
    auto *box2 = new QWidget(panelEditor2);
    auto *row2 = new QHBoxLayout(box2);
    row2->setContentsMargins(2, 2, 2, 2);
    auto *times2 = new QVBoxLayout;
    edSub2Start = makeTimeEdit(box2, "edSub2Start");
    edSub2End = makeTimeEdit(box2, "edSub2End");
    for (TVokButtonValEdit *e : {edSub2Start, edSub2End}) {
        connect(e, &TVokButtonEdit::buttonClicked, this, [this, e](int Button) { edSub2StartButtonClick(e, Button); });
        connect(e, &TVokButtonEdit::changed, this, [this] {
            if (panelEditor2Tag == 0)
                Sub2Commit();
        });
        // Every change is committed as it is typed; leaving the edit makes the editor commit its own
        // subtitle, as leaving the first panel's edits does.
        connect(e, &TVokButtonEdit::exited, this, [] {
            if (frmEditor)
                frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
        });
        commitOnEnter(e);
        times2->addWidget(e);
    }
    times2->addStretch(1);
    row2->addLayout(times2);
    memSub2 = new TLineEditorMemo(box2);
    memSub2->setObjectName(QStringLiteral("memSub2"));
    memSub2->setFont(QFont(QStringLiteral("Verdana")));
    memSub2->setMinimumHeight(50);
    connect(memSub2, &TLineEditorMemo::textEdited, this, [this] {
        if (panelEditor2Tag == 0)
            Sub2Commit();
    });
    connect(memSub2, &TLineEditorMemo::exited, this, [this] {
        if (panelEditor2Tag == 0)
            Sub2Commit();
    });
    row2->addWidget(memSub2, 1);
    auto *buttons2 = new QVBoxLayout;
    btnAdd2 = makeButton(box2, "btnAdd2", aEd2Add);
    btnRemove2 = makeButton(box2, "btnRemove2", aEd2Remove);
    buttons2->addWidget(btnAdd2);
    buttons2->addWidget(btnRemove2);
    buttons2->addStretch(1);
    row2->addLayout(buttons2);
    panelEditor2->setWidget(box2);
    addDockWidget(Qt::BottomDockWidgetArea, panelEditor2);
    panelEditor2->hide();

    // ---- The synchronisation panel -----------------------------------------------------------------------
    makeAction(aSyncSetStart, "aSyncSetStart", QStringLiteral("Set start"), &TfrmPlayer::aSyncSetStartExecute);
    makeAction(aSyncSetStartEnd, "aSyncSetStartEnd", QStringLiteral("Start && end"), &TfrmPlayer::aSyncSetStartEndExecute);
    aSyncSetStartEnd->setToolTip(QStringLiteral("Set start time of current subtitle and end time of previous subtitle"));
    makeAction(aSyncSetPrevEnd, "aSyncSetPrevEnd", QStringLiteral("Prev. end"), &TfrmPlayer::aSyncSetPrevEndExecute);
    makeAction(aSyncSetEnd, "aSyncSetEnd", QStringLiteral("Set end"), &TfrmPlayer::aSyncSetEndExecute);
    aSubSyncToggle = new QAction(QStringLiteral("Synchronization mode"), this);
    aSubSyncToggle->setObjectName(QStringLiteral("aSubSyncToggle"));
    aSubSyncToggle->setCheckable(true);
    connect(aSubSyncToggle, &QAction::triggered, this, [this] { SetSyncMode(!FSyncMode); });
    addAction(aSubSyncToggle);
    // The mode's menu item for the player's menus.
    miSubSync = new QAction(aSubSyncToggle->text(), this);
    miSubSync->setObjectName(QStringLiteral("miSubSync"));
    miSubSync->setCheckable(true);
    connect(miSubSync, &QAction::triggered, this, [this] { aSubSyncToggle->trigger(); });

    // The synchronisation buttons sit under the first panel's editor: both work on its subtitle.
    panelSyncTools = new QToolBar(QStringLiteral("Synchronization"), box1);
    panelSyncTools->setObjectName(QStringLiteral("panelSyncTools"));
    panelSyncTools->addWidget(makeButton(panelSyncTools, "btnSyncSetStart", aSyncSetStart));
    panelSyncTools->addWidget(makeButton(panelSyncTools, "btnSyncSetStartEnd", aSyncSetStartEnd));
    panelSyncTools->addWidget(makeButton(panelSyncTools, "btnSyncSetPrevEnd", aSyncSetPrevEnd));
    panelSyncTools->addWidget(makeButton(panelSyncTools, "btnSyncSetEnd", aSyncSetEnd));
    panelSyncTools->addSeparator();
    panelSyncTools->addWidget(makeButton(panelSyncTools, "btnSubSync", aSubSyncToggle));
    panelSyncTools->setMovable(false);
    outer1->addWidget(panelSyncTools);

    // ---- The text-synchronisation panel -----------------------------------------------------------------
    makeAction(aTextSyncCreateSub, "aTextSyncCreateSub", QStringLiteral("New sub"), &TfrmPlayer::aTextSyncCreateSubExecute);
    makeAction(aTextSyncOpen, "aTextSyncOpen", QStringLiteral("Open"), &TfrmPlayer::aTextSyncOpenExecute);
    makeAction(aTextSyncSave, "aTextSyncSave", QStringLiteral("Save"), &TfrmPlayer::aTextSyncSaveExecute);
    makeAction(aTextSyncWholeSub, "aTextSyncWholeSub", QStringLiteral("Complete sub"), &TfrmPlayer::aTextSyncWholeSubExecute);
    makeAction(aTextSyncRemember, "aTextSyncRemember", QStringLiteral("Remember"), &TfrmPlayer::aTextSyncRememberExecute);

    panelTextSync = new QDockWidget(QStringLiteral("Text synchronization"), this);
    panelTextSync->setObjectName(QStringLiteral("panelTextSync"));
    auto *box3 = new QWidget(panelTextSync);
    auto *layout3 = new QBoxLayout(QBoxLayout::TopToBottom, box3);
    layout3->setContentsMargins(2, 2, 2, 2);
    tlbTextSync = new QToolBar(QStringLiteral("Text synchronization"), box3);
    tlbTextSync->setObjectName(QStringLiteral("tlbTextSync"));
    tlbTextSync->addWidget(makeButton(tlbTextSync, "btnTextSyncCreateSub", aTextSyncCreateSub));
    tlbTextSync->addWidget(makeButton(tlbTextSync, "btnTextSyncWholeSub", aTextSyncWholeSub));
    tlbTextSync->addWidget(makeButton(tlbTextSync, "btnTextSyncRemember", aTextSyncRemember));
    tlbTextSync->addSeparator();
    tlbTextSync->addWidget(makeButton(tlbTextSync, "btnTextSyncOpen", aTextSyncOpen));
    tlbTextSync->addWidget(makeButton(tlbTextSync, "btnTextSyncSave", aTextSyncSave));
    tlbTextSync->setMovable(false);
    layout3->addWidget(tlbTextSync);
    memoTextSync = new QPlainTextEdit(box3);
    memoTextSync->setObjectName(QStringLiteral("memoTextSync"));
    layout3->addWidget(memoTextSync, 1);
    panelTextSync->setWidget(box3);
    addDockWidget(Qt::RightDockWidgetArea, panelTextSync);
    panelTextSync->hide();
    connect(panelTextSync, &QDockWidget::dockLocationChanged, this, [this] { panelTextSyncDockChanged(); });
    connect(panelTextSync, &QDockWidget::topLevelChanged, this, [this] { panelTextSyncDockChanged(); });

    OpenTextDialog = new TVokOpenDialog(this);
    OpenTextDialog->setObjectName(QStringLiteral("OpenTextDialog"));
    OpenTextDialog->SetTitle(QStringLiteral("Open text"));
    OpenTextDialog->SetFilter(QStringLiteral("Text files|*.txt|All files|*.*"));
    OpenTextDialog->SetFilterIndex(2);
    SaveTextDialog = new TVokSaveDialog(this);
    SaveTextDialog->setObjectName(QStringLiteral("SaveTextDialog"));
    SaveTextDialog->SetTitle(QStringLiteral("Save text"));
    SaveTextDialog->SetFilter(QStringLiteral("All files|*.*"));
    SaveTextDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    for (TVokFileDialogBase *d : std::initializer_list<TVokFileDialogBase *>{OpenTextDialog, SaveTextDialog}) {
        connect(d, &TVokFileDialogBase::shown, this, [d] {
            if (frmMain)
                frmMain->SaveSubDialogShow(d);
        });
        connect(d, &TVokFileDialogBase::directoryEntered, this, [d](const QString &Folder) {
            if (frmMain)
                frmMain->OpenSubDialogFolderChange(d, Folder);
        });
    }

    // ---- The seek-jump edit ------------------------------------------------------------------------------
    tlbJumpTo = new QToolBar(QStringLiteral("Jump to"), this);
    tlbJumpTo->setObjectName(QStringLiteral("tlbJumpTo"));
    editSeekJmp = new TVokButtonValEdit(tlbJumpTo);
    editSeekJmp->setObjectName(QStringLiteral("editSeekJmp"));
    editSeekJmp->SetBtnCount(2);
    editSeekJmp->SetValType(etHMS);
    editSeekJmp->SetBtnCaption(1, UNIT_Time);
    editSeekJmp->SetBtnCaption(2, QStringLiteral(">"));
    connect(editSeekJmp, &TVokButtonEdit::buttonClicked, this, [this](int Button) { editSeekJmpButtonClick(editSeekJmp, Button); });
    tlbJumpTo->addWidget(editSeekJmp);
    addToolBar(Qt::BottomToolBarArea, tlbJumpTo);
    tlbJumpTo->hide();

    panelTextSyncDockChanged();

    // The keyboard's gates ask the player what it shows: the synchronisation keys (Enter, the decimal
    // key) act only in synchronisation mode, others by full screen, DVD and the display's state.
    KeyboardSituation = [] {
        TKeyboardSituation situation;
        if (!frmPlayer)
            return situation;
        situation.FullScreen = frmPlayer->VideoFullScreen();
        situation.DVDMode = frmPlayer->DVDMode();
        situation.DVDInMenu = situation.DVDMode && DVDLocation.InMenu;
        situation.OSDState = frmPlayer->OSD ? frmPlayer->OSD->DisplayState : 0;
        situation.SyncMode = frmPlayer->FSyncMode;
        situation.MediaLoaded = frmPlayer->GraphActive();
        situation.QuickDisc = !frmPlayer->FQuickDiscDrive1.isEmpty() || !frmPlayer->FQuickDiscDrive2.isEmpty();
        return situation;
    };
}

// ---- The first editing panel ------------------------------------------------------------------------------

void TfrmPlayer::SetEditor1Enabled(bool Enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{memSubtitle, edSub1Start, edSub1End})
        if (w)
            w->setEnabled(Enabled);
    for (QAction *a : {aEd1Remove, aEd1Split})
        if (a)
            a->setEnabled(Enabled);
}

void TfrmPlayer::memSubtitleChange()
{
    if (!frmEditor)
        return;
    // The editor takes the lines without copying them back into this box.
    TLineEditorMemo *memo = frmEditor->memoText;
    {
        const QScopedValueRollback<int> tag(memo->Tag, 1);
        memo->SetLines(memSubtitle->Lines());
        frmEditor->MemoChange();
    }
    frmEditor->MemoTextChange();
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::aEd1AddExecute()
{
    if (!GraphActive() || !MainSubtitles)
        return;
    PauseVideo();
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    const int index = MainSubtitles->InsertAtFrame(S_NewSubtitle, CurrentPlayFrame);
    if (index < 0)
        return;
    CurrentSubtitleIndex = index;
    RefreshSubtitleViews();
    FFollowedSub1 = -1;
    FFollowedSub2 = -1;
    PlayTimerTimer();
}

void TfrmPlayer::aEd1RemoveExecute()
{
    if (!validIndex(MainSubtitles, FCurrentSub1))
        return;
    PauseVideo();
    if (ShowMessageBox(S_MSG_DoYouWantRemoveSubtitle, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    // The commit changes no list, but the index is checked again before the deletion.
    if (!validIndex(MainSubtitles, FCurrentSub1))
        return;
    MainSubtitles->Delete(FCurrentSub1);
    FCurrentSub1 = -1;
    if (frmEditor)
        frmEditor->SubtitleTree->ClearSelection();
    RefreshSubtitleViews();
    if (frmEditor)
        frmEditor->FillEditor(-1);
    FFollowedSub1 = -1;
    PlayTimerTimer();
}

void TfrmPlayer::aEd1SplitExecute()
{
    if (!frmEditor || !MainSubtitles)
        return;
    frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    const int row = CurrentSubtitleIndex;
    if (!validIndex(MainSubtitles, row))
        return;
    CurrentSubtitleIndex = -1;
    SplitSubtitleDialog(MainSubtitles, row);
    RefreshSubtitleViews();
    frmEditor->SubtitleTree->SelectNodeByIndex(row, 0);
}

// ---- The second editing panel ------------------------------------------------------------------------------

void TfrmPlayer::SetSub2EditIndex(int Index)
{
    if (Index == FSub2EditIndex && Index != -1)
        return;
    // Every change of the panel went into its subtitle as it was made: nothing is written here, so that
    // a list changed in the meantime (a subtitle removed or edited elsewhere) keeps what it holds.
    FSub2EditIndex = -1;
    InvalidateOSD();
    if (!memSub2)
        return;
    const QScopedValueRollback<int> tag(panelEditor2Tag, 1);
    memSub2->SetLines({});
    const bool valid = validIndex(SecondSubtitles, Index);
    for (QWidget *w : std::initializer_list<QWidget *>{memSub2, edSub2Start, edSub2End})
        w->setEnabled(valid);
    aEd2Remove->setEnabled(valid);
    if (!valid) {
        showTiming(edSub2Start, 0, 0.0L);
        showTiming(edSub2End, 0, 0.0L);
        return;
    }
    const TSubtitle *sub = SecondSubtitles->Items(Index);
    showTiming(edSub2Start, sub->StartFrame(), sub->StartTime());
    showTiming(edSub2End, sub->EndFrame(), sub->EndTime());
    QStringList lines;
    for (const TSubLine &l : sub->Lines())
        lines.append(l.Text);
    memSub2->SetLines(lines);
    FSub2EditIndex = Index;
}

void TfrmPlayer::Sub2Commit()
{
    if (!validIndex(SecondSubtitles, FSub2EditIndex) || !memSub2)
        return;
    TSubtitle *sub = SecondSubtitles->Items(FSub2EditIndex);
    if (edSub2Start->ValType() == etInt64)
        sub->SetFrame(stStart, edSub2Start->GetInt64Value());
    else
        sub->SetTime(stStart, edSub2Start->GetFloatValue());
    if (edSub2End->ValType() == etInt64)
        sub->SetFrame(stEnd, edSub2End->GetInt64Value());
    else
        sub->SetTime(stEnd, edSub2End->GetFloatValue());
    const QStringList lines = memSub2->Lines();
    sub->SetLineCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        sub->SetLineValue(i, 0, lines.at(i));
    // The next tick finds the subtitle anew and the display paints it again.
    FCurrentSub2 = -1;
}

void TfrmPlayer::edSub2StartButtonClick(QObject *Sender, int Button)
{
    auto *edit = qobject_cast<TVokButtonValEdit *>(Sender);
    if (!edit)
        return;
    if (Button == 1 || Button == 2) {
        editSeekJmpButtonClick(edit, Button);
    } else if (Button == 3) {
        PauseVideo();
        showPosition(edit);
        Sub2Commit();
    }
}

void TfrmPlayer::aEd2AddExecute()
{
    if (!GraphActive() || !SecondSubtitles)
        return;
    PauseVideo();
    Sub2Commit();
    FSub2EditIndex = -1;
    const int index = SecondSubtitles->InsertAtFrame(S_NewSubtitle, CurrentPlayFrame);
    RefreshSubtitleViews();
    SetSub2EditIndex(index);
    FCurrentSub2 = index;
    PlayTimerTimer();
}

void TfrmPlayer::aEd2RemoveExecute()
{
    if (!validIndex(SecondSubtitles, FSub2EditIndex))
        return;
    PauseVideo();
    if (ShowMessageBox(S_MSG_DoYouWantRemoveSubtitle, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    Sub2Commit();
    if (!validIndex(SecondSubtitles, FSub2EditIndex))
        return;
    SecondSubtitles->Delete(FSub2EditIndex);
    FSub2EditIndex = -1;
    SetSub2EditIndex(-1);
    RefreshSubtitleViews();
    FCurrentSub2 = -1;
    PlayTimerTimer();
}

// ---- Synchronisation ---------------------------------------------------------------------------------------

void TfrmPlayer::syncSetEditorEdit(bool Start)
{
    if (!frmEditor)
        return;
    TVokButtonValEdit *edit = Start ? frmEditor->edSub1Start : frmEditor->edSub1End;
    showPosition(edit);
    if (Start)
        frmEditor->edSub1StartChange(edit);
    else
        frmEditor->edSub1EndChange(edit);
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::aSyncSetStartExecute()
{
    syncSetEditorEdit(true);
}

void TfrmPlayer::aSyncSetEndExecute()
{
    syncSetEditorEdit(false);
}

void TfrmPlayer::aSyncSetPrevEndExecute()
{
    if (!MainSubtitles || FCurrentSub1 < 1 || FCurrentSub1 > MainSubtitles->Count())
        return;
    TSubtitle *prev = MainSubtitles->Items(FCurrentSub1 - 1);
    if (ProgramTimeMode == 0)
        prev->SetFrame(stEnd, CurrentPlayFrame);
    else
        prev->SetTime(stEnd, CurrentPlayTime);
    if (frmEditor)
        frmEditor->SubtitleTree->Invalidate();
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::aSyncSetStartEndExecute()
{
    syncSetEditorEdit(true);
    if (!MainSubtitles || FCurrentSub1 < 1 || FCurrentSub1 > MainSubtitles->Count())
        return;
    // The previous subtitle ends one frame before this one starts, never before the film's start.
    TSubtitle *prev = MainSubtitles->Items(FCurrentSub1 - 1);
    if (ProgramTimeMode == 0) {
        prev->SetFrame(stEnd, std::max<Int64>(CurrentPlayFrame - 1, 0));
    } else {
        const Extended frame = GlobalFPS > 0 ? 1.0L / Extended(GlobalFPS) : 0.0L;
        prev->SetTime(stEnd, std::max<Extended>(CurrentPlayTime - frame, 0.0L));
    }
    if (frmEditor)
        frmEditor->SubtitleTree->Invalidate();
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::SetSyncMode(bool Value)
{
    FSyncMode = Value;
    aSubSyncToggle->setChecked(Value);
    miSubSync->setChecked(Value);
    OSD->SyncMode = Value;
    InvalidateOSD();
    OSDPanel->update();
}

// ---- Text synchronisation ----------------------------------------------------------------------------------

void TfrmPlayer::aTextSyncOpenExecute()
{
    if (!OpenTextDialog->Execute())
        return;
    const QString name = OpenTextDialog->FileName();
    QStringList lines;
    QString error;
    if (!readTextLines(name, lines, error)) {
        ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {FileWithReason(name, error)}, MK_Error,
                          MB_OK);
        return;
    }
    memoTextSync->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmPlayer::aTextSyncSaveExecute()
{
    if (!SaveTextDialog->Execute())
        return;
    const QString name = SaveTextDialog->FileName();
    QStringList lines = MemoTextLines(memoTextSync->toPlainText());
    QByteArray bytes;
    for (const QString &l : std::as_const(lines))
        bytes += l.toUtf8() + '\n';
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowMessageBoxFmt(S_MSG_ErrorSavingFile, {FileWithReason(name, file.errorString())},
                          MK_Error, MB_OK);
    }
}

namespace {

// Cuts the selection out of the text box: the rest, trimmed at both ends, stays in the box; the cut
// text is returned as it was. Empty (the box unchanged) without a selection. The box is edited through
// its cursor, as one step of its own undo, so that Ctrl+Z brings back a cut made at the wrong place.
QString cutSelection(QPlainTextEdit *Memo)
{
    QTextCursor cursor = Memo->textCursor();
    if (!cursor.hasSelection())
        return QString();
    const QString cut = selectedPlainText(cursor);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // What the trimming takes: the characters below 33 at either end of the text left.
    const QString rest = Memo->toPlainText();
    const QString kept = WideTrim(rest);
    if (kept.size() != rest.size()) {
        int lead = 0;
        while (lead < rest.size() && rest.at(lead).unicode() < 33)
            ++lead;
        QTextCursor ends(Memo->document());
        if (kept.isEmpty()) {
            ends.select(QTextCursor::Document);
            ends.removeSelectedText();
        } else {
            ends.setPosition(lead + int(kept.size()));
            ends.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            ends.removeSelectedText();
            ends.setPosition(0);
            ends.setPosition(lead, QTextCursor::KeepAnchor);
            ends.removeSelectedText();
        }
    }
    cursor.endEditBlock();
    Memo->setTextCursor(cursor);
    return cut;
}

// The lines of a cut text as the new subtitle has them.
void setSubtitleText(TSubtitle *Sub, const QString &Text)
{
    const QStringList lines = Text.split(QLatin1Char('\n'));
    Sub->SetLineCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        Sub->SetLineValue(i, 0, lines.at(i));
}

// Every view shows the list with the subtitle just cut out of the text, its row selected in the editor.
void showNewSubtitle(int Index)
{
    RefreshSubtitleViews();
    if (!frmEditor)
        return;
    frmEditor->SubtitleTree->SelectNodeByIndex(Index, 0);
    if (CurrentSubtitleIndex != Index)
        frmEditor->FillEditor(Index);
}

} // namespace

void TfrmPlayer::aTextSyncCreateSubExecute()
{
    if (!memoTextSync->textCursor().hasSelection() || !GraphActive() || !MainSubtitles)
        return;
    const QString text = cutSelection(memoTextSync);
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    const int index = MainSubtitles->InsertAtFrame(text, CurrentPlayFrame);
    if (index < 0)
        return;
    setSubtitleText(MainSubtitles->Items(index), text);
    CurrentSubtitleIndex = index;
    showNewSubtitle(index);
    FFollowedSub1 = -1;
    FFollowedSub2 = -1;
}

void TfrmPlayer::aTextSyncWholeSubExecute()
{
    if (!memoTextSync->textCursor().hasSelection() || !GraphActive() || !MainSubtitles)
        return;
    const QString text = cutSelection(memoTextSync);
    // The cut text runs from the remembered position to the current one.
    const Int64 start = GetButtonValEditFrames(edBookmark1);
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    const int index = MainSubtitles->InsertAtFrame(text, start);
    if (index < 0)
        return;
    TSubtitle *sub = MainSubtitles->Items(index);
    setSubtitleText(sub, text);
    sub->SetFrame(stEnd, CurrentPlayFrame);
    CurrentSubtitleIndex = index;
    // The next cut starts where this one ends.
    edLoopBeginButtonClick(edBookmark1, 5);
    showNewSubtitle(index);
    FFollowedSub1 = -1;
    FFollowedSub2 = -1;
}

void TfrmPlayer::aTextSyncRememberExecute()
{
    // Button 5 of the bookmark edit takes the position and names it on the "Remember" button.
    edLoopBeginButtonClick(edBookmark1, 5);
}

void TfrmPlayer::panelTextSyncDockChanged()
{
    auto *layout = qobject_cast<QBoxLayout *>(panelTextSync->widget()->layout());
    if (!layout)
        return;
    const Qt::DockWidgetArea area = dockWidgetArea(panelTextSync);
    const bool wide = !panelTextSync->isFloating()
                      && (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
    if (wide) {
        // Above or below the picture: the toolbar beside the text, the panel 85 pixels high.
        layout->setDirection(QBoxLayout::LeftToRight);
        tlbTextSync->setOrientation(Qt::Vertical);
        resizeDocks({panelTextSync}, {85}, Qt::Vertical);
    } else {
        // Beside the picture or floating: the toolbar above the text, the panel 200 pixels wide.
        layout->setDirection(QBoxLayout::TopToBottom);
        tlbTextSync->setOrientation(Qt::Horizontal);
        if (panelTextSync->isFloating())
            panelTextSync->resize(200, panelTextSync->height());
        else
            resizeDocks({panelTextSync}, {200}, Qt::Horizontal);
    }
}
