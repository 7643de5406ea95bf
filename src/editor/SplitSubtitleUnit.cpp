/*
 * Lets the user split one subtitle in two. SplitSubtitleDialog fills a single reused modal window
 * through Prepare, runs it, and hands the result to the list through Apply after OK. SplitLine is
 * the state that joins the parts: the buttons and PgUp/PgDn change it, placeMarker draws it over
 * the text box, and FirstPart and SecondPart cut the text at it. ProgramTimeMode decides whether
 * the split point is a frame or a time; Prepare and Apply both read it, so it has to stay the same
 * between them.
 */
#include "SplitSubtitleUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

#include "EditorViews.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VokValEdit.h"

TfrmSplitSubtitle *frmSplitSubtitle = nullptr;

namespace {

// The most lines the first part can be given with the marker.
constexpr int markerLimit = 5;
// Lines the text box shows without scrolling.
constexpr int visibleLines = 7;

} // namespace

TfrmSplitSubtitle::TfrmSplitSubtitle(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSplitSubtitle"));
    setWindowTitle(QStringLiteral("Split subtitle"));
    setWindowFlag(Qt::Tool, true);
    setProperty("HelpContext", 8400);

    auto *outer = new QVBoxLayout(this);
    auto *textRow = new QHBoxLayout;
    memoSubtitle = new QPlainTextEdit(this);
    memoSubtitle->setObjectName(QStringLiteral("memoSubtitle"));
    memoSubtitle->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoSubtitle->setTabChangesFocus(true);
    memoSubtitle->setMinimumSize(320, memoSubtitle->fontMetrics().lineSpacing() * visibleLines + 12);
    // Key presses arrive at the text box itself but its resizes matter at the viewport, so the
    // filter sits on both.
    memoSubtitle->installEventFilter(this);
    memoSubtitle->viewport()->installEventFilter(this);
    connect(memoSubtitle, &QPlainTextEdit::textChanged, this, [this] { memoSubtitleChange(); });
    // The marker is placed in viewport coordinates, so scrolling has to move it along with its
    // line.
    connect(memoSubtitle->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeMarker(); });
    textRow->addWidget(memoSubtitle, 1);

    // The marker: a thin bar across the text box at the boundary after line SplitLine.
    panelSplitter = new QFrame(memoSubtitle->viewport());
    panelSplitter->setObjectName(QStringLiteral("panelSplitter"));
    panelSplitter->setAutoFillBackground(true);
    QPalette pal = panelSplitter->palette();
    pal.setColor(QPalette::Window, Qt::red);
    panelSplitter->setPalette(pal);
    // Clicks on the bar go through to the text beneath, so the caret can still be put there.
    panelSplitter->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *moveButtons = new QVBoxLayout;
    btnUp = new QPushButton(QStringLiteral("PgUp"), this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setToolTip(QStringLiteral("Move the splitter up (PgUp)"));
    btnDown = new QPushButton(QStringLiteral("PgDn"), this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setToolTip(QStringLiteral("Move the splitter down (PgDn)"));
    for (QPushButton *b : {btnUp, btnDown}) {
        b->setAutoDefault(false);
        // Without focus of their own, the buttons leave the caret in the text box when clicked.
        b->setFocusPolicy(Qt::NoFocus);
        moveButtons->addWidget(b);
    }
    moveButtons->addStretch(1);
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    textRow->addLayout(moveButtons);
    outer->addLayout(textRow, 1);

    edSplitPoint = new TVokValEdit(this);
    edSplitPoint->setObjectName(QStringLiteral("edSplitPoint"));
    edSplitPoint->SetHeader(QStringLiteral("Split timestamp"));
    edSplitPoint->SetValType(etInt64);
    edSplitPoint->SetValMinValue(0);
    edSplitPoint->SetButtonShow(false);
    edSplitPoint->SetUnitValue(UNIT_Frame);
    edSplitPoint->setMinimumHeight(40);
    outer->addWidget(edSplitPoint);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------------
// Filling and applying

bool TfrmSplitSubtitle::Prepare(TSubtitles *List, int Index)
{
    if (!List || Index < 0 || Index >= List->Count())
        return false;
    FList = List;
    FIndex = Index;
    const TSubtitle *sub = List->Items(Index);

    // 1. The text, one line per line.
    QStringList lines;
    lines.reserve(sub->GetLineCount());
    for (const TSubLine &l : sub->Lines())
        lines.append(l.Text);
    {
        // With textChanged blocked, memoSubtitleChange does not run against the SplitLine of the
        // subtitle shown before; both limits are set below.
        const QSignalBlocker blocker(memoSubtitle);
        memoSubtitle->setPlainText(lines.join(QLatin1Char('\n')));
    }
    memoSubtitle->moveCursor(QTextCursor::Start);

    // 2. The marker.
    const int count = int(MemoLines().size());
    // The largest position leaves a line for the second part, and the marker starts near the
    // middle. Three lines give a limit of 2 and a start of 1; twelve lines give 5 and 5; a single
    // line gives 1 and 1.
    MaxSplitLine = std::max(1, std::min(count - 1, markerLimit));
    SplitLine = std::max(1, std::min(count / 2, markerLimit));
    placeMarker();

    // 3. The split point: the playback position when it lies inside the subtitle (one frame after its
    // start to two frames before its end), else the middle of that range.
    if (ProgramTimeMode == 0) {
        // A subtitle from frame 100 to 150 gives the range 101 to 148.
        const Int64 lo = sub->GetFrame(stStart) + 1;
        const Int64 hi = sub->GetFrame(stEndOrNext) - 2;
        SetValEditFrames(edSplitPoint, true, InRangeOrMiddleInt64(CurrentPlayFrame, lo, hi));
    } else {
        // The same margins in seconds, one frame being 1 / fps: at 25 fps that is 0.04 after the
        // start and 0.08 before the end. The list's own rate steps in when no global one is set.
        const Extended fps = GlobalFPS > 0 ? Extended(GlobalFPS) : List->FPS();
        const Extended lo = sub->GetTime(stStart) + 1.0L / fps;
        const Extended hi = sub->GetTime(stEndOrNext) - 2.0L / fps;
        SetValEditTime(edSplitPoint, true, double(InRangeOrMiddleFloat(CurrentPlayTime, lo, hi)));
    }
    memoSubtitle->setFocus(Qt::OtherFocusReason);
    return true;
}

QStringList TfrmSplitSubtitle::MemoLines() const
{
    return MemoTextLines(memoSubtitle->toPlainText());
}

QStringList TfrmSplitSubtitle::FirstPart() const
{
    const QStringList lines = MemoLines();
    // SplitLine can exceed the number of lines after text was deleted; the first part then takes
    // them all.
    QStringList first = lines.mid(0, std::min(int(lines.size()), SplitLine));
    if (first.isEmpty())
        first.append(S_NewSubtitle);
    return first;
}

QStringList TfrmSplitSubtitle::SecondPart() const
{
    const QStringList lines = MemoLines();
    QStringList second;
    // Starts where FirstPart stopped, so no line is lost or doubled except the empty ones dropped
    // here. With "a", "", "b" and SplitLine 1 the parts are "a" and "b".
    for (int i = std::min(int(lines.size()), SplitLine); i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            second.append(lines.at(i));
    }
    if (second.isEmpty())
        second.append(S_NewSubtitle);
    return second;
}

bool TfrmSplitSubtitle::Apply()
{
    if (!FList || FIndex < 0 || FIndex >= FList->Count())
        return false;
    // SplitSubtitle gets the unit along with the point: mode 0 means frames, 1 means time.
    const std::uint8_t mode = ProgramTimeMode == 0 ? 0 : 1;
    const Extended point = mode == 0 ? Extended(GetValEditFrames(edSplitPoint)) : Extended(GetValEditTime(edSplitPoint));
    return FList->SplitSubtitle(FIndex, FirstPart(), SecondPart(), point, mode);
}

// ---------------------------------------------------------------------------------------------------
// Handlers

void TfrmSplitSubtitle::memoSubtitleChange()
{
    // The largest position follows the text; the marker stays where it is.
    MaxSplitLine = std::max(1, std::min(int(MemoLines().size()) - 1, markerLimit));
    // After a cut from six lines to two with SplitLine 3, the limit is 1 and the marker is drawn
    // below the last line; PgUp still brings it back step by step.
    placeMarker();
}

void TfrmSplitSubtitle::btnUpClick()
{
    if (SplitLine > 1) {
        --SplitLine;
        placeMarker();
    }
}

void TfrmSplitSubtitle::btnDownClick()
{
    if (SplitLine < MaxSplitLine) {
        ++SplitLine;
        placeMarker();
    }
}

void TfrmSplitSubtitle::btnOKClick()
{
    // The split itself is done by SplitSubtitleDialog once exec returns.
    accept();
}

void TfrmSplitSubtitle::btnCancelClick()
{
    reject();
}

// The key counts as handled even when the marker is already at its limit, so the text box does not
// page instead.
bool TfrmSplitSubtitle::memoSubtitleKeyDown(int Key)
{
    if (Key == Qt::Key_PageUp) {
        btnUpClick();
        return true;
    }
    if (Key == Qt::Key_PageDown) {
        btnDownClick();
        return true;
    }
    return false;
}

void TfrmSplitSubtitle::keyPressEvent(QKeyEvent *Event)
{
    // Reached when the focus is outside the text box and the focused control left the key unused.
    if (Event->modifiers() == Qt::NoModifier && memoSubtitleKeyDown(Event->key())) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TfrmSplitSubtitle::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == memoSubtitle && Event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(Event);
        // Runs before the text box sees the key. Combinations such as Shift+PgUp pass on and keep
        // their usual selecting effect.
        if (e->modifiers() == Qt::NoModifier && memoSubtitleKeyDown(e->key()))
            return true;
    } else if (Watched == memoSubtitle->viewport() && Event->type() == QEvent::Resize) {
        // The marker spans the viewport's width, so it is laid out again; the event itself still
        // goes on.
        placeMarker();
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmSplitSubtitle::placeMarker()
{
    // The top of line SplitLine, or the bottom of the last line when the text has no such line.
    QTextCursor cursor(memoSubtitle->document());
    // Blocks are numbered from 0, so block SplitLine is the first line of the second part: with
    // SplitLine 2 the marker sits on top of the third line. This needs the text box not to wrap.
    const QTextBlock block = memoSubtitle->document()->findBlockByNumber(SplitLine);
    int y = 0;
    if (block.isValid()) {
        cursor.setPosition(block.position());
        y = memoSubtitle->cursorRect(cursor).top();
    } else {
        cursor.movePosition(QTextCursor::End);
        y = memoSubtitle->cursorRect(cursor).bottom() + 1;
    }
    // Two pixels high from y - 1, so the bar straddles the boundary.
    panelSplitter->setGeometry(0, y - 1, memoSubtitle->viewport()->width(), 2);
    panelSplitter->raise();
    panelSplitter->show();
}

// ---------------------------------------------------------------------------------------------------

bool SplitSubtitleDialog(TSubtitles *List, int Index)
{
    if (!List || Index < 0 || Index >= List->Count())
        return false;
    // Created at first use, then kept for later calls.
    if (!frmSplitSubtitle)
        frmSplitSubtitle = new TfrmSplitSubtitle();
    if (!frmSplitSubtitle->Prepare(List, Index))
        return false;
    // Prepare only reads the subtitle, so leaving here has changed nothing in the list.
    if (frmSplitSubtitle->exec() != QDialog::Accepted)
        return false;
    return frmSplitSubtitle->Apply();
}
