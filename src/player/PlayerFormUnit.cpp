#include "PlayerFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "DelphiMath.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "SharedSettings.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "VideoOutput.h"
#include "VokButtonValEdit.h"
#include "VokOSDMenu.h"
#include "VokProgressBar.h"

TfrmPlayer *frmPlayer = nullptr;

namespace {

QTimer *makeTimer(QObject *Owner, const char *Name, int Interval, bool Enabled)
{
    auto *timer = new QTimer(Owner);
    timer->setObjectName(QString::fromLatin1(Name));
    timer->setInterval(Interval);
    if (Enabled)
        timer->start();
    return timer;
}

QToolBar *makeToolBar(QMainWindow *Window, const char *Name, Qt::ToolBarArea Area)
{
    auto *bar = new QToolBar(Window);
    bar->setObjectName(QString::fromLatin1(Name));
    Window->addToolBar(Area, bar);
    return bar;
}

// The pictures of the mark edits' buttons, by the indices of the program's image list (made once).
QList<QPixmap> markButtonImages()
{
    static const QList<QPixmap> images = [] {
        QList<QPixmap> list(31);
        const auto put = [&](int Index, const char *Name, QStyle::StandardPixmap Fallback) {
            list[Index] = ThemeButtonIcon(QLatin1String(Name), Fallback).pixmap(16, 16);
        };
        put(9, "media-playback-start", QStyle::SP_MediaPlay);
        put(7, "go-jump", QStyle::SP_ArrowRight);
        put(30, "edit-clear", QStyle::SP_LineEditClearButton);
        put(29, "bookmark-new", QStyle::SP_DialogApplyButton);
        return list;
    }();
    return images;
}

// A read-only loop or bookmark edit: unset (Tag 1) with "---" on its first button.
TVokButtonValEdit *makeMarkEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new TVokButtonValEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetReadOnly(true);
    edit->setProperty("Tag", 1);
    edit->SetBtnCaption(1, UNIT_None);
    // Buttons 2 to 5: seek to the mark and play, seek to it, unset it, set it to the picture shown; by the
    // indices of the program's image list (play 9, seek 7, clear 30, mark 29), the same on the bookmark.
    edit->SetBtnImageList(markButtonImages());
    const int images[] = {9, 7, 30, 29};
    for (int b = 2; b <= 5; ++b)
        edit->SetBtnImageIndex(b, images[b - 2]);
    // A toolbar gives an edit no more than its minimum: the edit's own, room for its time beside the
    // unit and the four buttons.
    edit->setMinimumHeight(23);
    return edit;
}

} // namespace

TfrmPlayer::TfrmPlayer(QWidget *Parent)
    : QMainWindow(Parent), FRefWidth(SharedSettings().RefWidth), FRefHeight(SharedSettings().RefHeight)
{
    // The window global names the window while it is being made, as the routines its creation calls
    // (the speed menus) reach it through the global.
    frmPlayer = this;
    setObjectName(QStringLiteral("frmPlayer"));
    setWindowTitle(QStringLiteral("Player"));
    setProperty("HelpContext", 5310);
    FRefWidth = 1024;
    FRefHeight = 768;
    FMainTemplates = {QStringLiteral("-{rhp}"),        QStringLiteral("-{rhi}"), QStringLiteral("+{ehp}"),
                      QStringLiteral("+{ehi}"),        QStringLiteral("={sv },{st } s"), QStringLiteral(">{khp}"),
                      QStringLiteral(">>{khi}"),       QStringLiteral("{ch }")};
    FSecondaryTemplates = {QString(),                QStringLiteral("-{rhp}"), QString(), QStringLiteral("+{ehp}"),
                           QString(),                QStringLiteral("+{ehp}"), QString(), QStringLiteral(">{khp}")};
    createComponents();
    FormCreate();
}

TfrmPlayer::~TfrmPlayer()
{
    FormDestroy();
    // The graph goes before the video output whose frames it feeds.
    FGraph->Clear();
    if (frmPlayer == this)
        frmPlayer = nullptr;
}

void TfrmPlayer::createComponents()
{
    PlayTimer = makeTimer(this, "PlayTimer", 100, false);
    TimerOSD = makeTimer(this, "TimerOSD", 1000, false);
    TimerClock = makeTimer(this, "TimerClock", 1000, true);
    TimerCursor = makeTimer(this, "TimerCursor", 2000, false);
    SubMenuTimer = makeTimer(this, "SubMenuTimer", 125, false);
    connect(PlayTimer, &QTimer::timeout, this, &TfrmPlayer::PlayTimerTimer);
    connect(TimerClock, &QTimer::timeout, this, &TfrmPlayer::TimerClockTimer);
    connect(SubMenuTimer, &QTimer::timeout, this, &TfrmPlayer::SubMenuTimerTimer);

    // The video window and the panel on it that paints frame and on-screen display.
    Video = new QWidget(this);
    Video->setObjectName(QStringLiteral("Video"));
    QPalette black = Video->palette();
    black.setColor(QPalette::Window, Qt::black);
    Video->setPalette(black);
    Video->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(Video);
    layout->setContentsMargins(0, 0, 0, 0);
    OSDPanel = new TVokOSDPanel(Video);
    OSDPanel->setObjectName(QStringLiteral("OSDPanel"));
    OSDPanel->SetColor(clBlack);
    OSDPanel->OnPaint = [this](TVokOSDPanel *, QPainter *Canvas) { OSDPanelPaint(*Canvas); };
    layout->addWidget(OSDPanel);
    setCentralWidget(Video);
    createOSD();

    FGraph = new MediaGraph(this);
    FVideo = new VideoOutput(this);
    FGraph->SetVideoSinkFactory([this] { return FVideo->CreateSink(); });
    connect(FVideo, &VideoOutput::FrameReady, this, &TfrmPlayer::frameReady);
    connect(FGraph, &MediaGraph::EndOfStream, this, &TfrmPlayer::FGraphGraphComplete);
    connect(FGraph, &MediaGraph::ErrorMessage, this, &TfrmPlayer::graphError);
    connect(FGraph, &MediaGraph::SubtitleRendererFailed, this, &TfrmPlayer::subtitleRendererFailed);

    // Toolbars: seeking (speed), the progress bar, loop marks, the bookmark and the audio stream.
    panelSeeking = makeToolBar(this, "panelSeeking", Qt::BottomToolBarArea);
    btnSelectPlaySpeedBack = new QToolButton(panelSeeking);
    btnSelectPlaySpeedBack->setObjectName(QStringLiteral("btnSelectPlaySpeedBack"));
    menuPlaySpeedBack = new QMenu(btnSelectPlaySpeedBack);
    btnSelectPlaySpeedBack->setMenu(menuPlaySpeedBack);
    btnSelectPlaySpeedBack->setPopupMode(QToolButton::InstantPopup);
    btnSelectPlaySpeedBack->setText(QStringLiteral("<<"));
    panelSeeking->addWidget(btnSelectPlaySpeedBack);
    lblSpeed = new QLabel(QStringLiteral("1.000"), panelSeeking);
    lblSpeed->setObjectName(QStringLiteral("lblSpeed"));
    panelSeeking->addWidget(lblSpeed);
    btnSelectPlaySpeedFwd = new QToolButton(panelSeeking);
    btnSelectPlaySpeedFwd->setObjectName(QStringLiteral("btnSelectPlaySpeedFwd"));
    menuPlaySpeedFwd = new QMenu(btnSelectPlaySpeedFwd);
    btnSelectPlaySpeedFwd->setMenu(menuPlaySpeedFwd);
    btnSelectPlaySpeedFwd->setPopupMode(QToolButton::InstantPopup);
    btnSelectPlaySpeedFwd->setText(QStringLiteral(">>"));
    panelSeeking->addWidget(btnSelectPlaySpeedFwd);

    panelProgress = makeToolBar(this, "panelProgress", Qt::BottomToolBarArea);
    ProgressSeek = new QProgressBar(panelProgress);
    ProgressSeek->setObjectName(QStringLiteral("ProgressSeek"));
    ProgressSeek->setTextVisible(false);
    ProgressSeek->setRange(0, 1);
    ProgressSeek->setValue(0);
    panelProgress->addWidget(ProgressSeek);

    panelLoop = makeToolBar(this, "panelLoop", Qt::BottomToolBarArea);
    edLoopBegin = makeMarkEdit(panelLoop, "edLoopBegin");
    edLoopEnd = makeMarkEdit(panelLoop, "edLoopEnd");
    panelLoop->addWidget(edLoopBegin);
    panelLoop->addWidget(edLoopEnd);
    panelBookmark = makeToolBar(this, "panelBookmark", Qt::BottomToolBarArea);
    edBookmark1 = makeMarkEdit(panelBookmark, "edBookmark1");
    panelBookmark->addWidget(edBookmark1);

    panelAudio = makeToolBar(this, "panelAudio", Qt::BottomToolBarArea);
    btnAudioSwitch = new QToolButton(panelAudio);
    btnAudioSwitch->setObjectName(QStringLiteral("btnAudioSwitch"));
    btnAudioSwitch->setText(QStringLiteral("1"));
    btnAudioSwitch->setProperty("Tag", 1);
    panelAudio->addWidget(btnAudioSwitch);

    createCommands();
    createDVD();
    createMenus();
    createEditPanels();
    // The toolbars in rows that show every input and caption whole at the size the program opens with
    // (in Czech too): above the picture the mode and monitor buttons with where a DVD stands, then the
    // DVD's buttons; below it speed, position and loop, then the bookmark and the streams.
    for (QToolBar *bar : {panelMainToolbar, tlbMonitor, tlbDVDInfo})
        addToolBar(Qt::TopToolBarArea, bar);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tlbDVD);
    for (QToolBar *bar : {panelSeeking, panelProgress, panelLoop})
        addToolBar(Qt::BottomToolBarArea, bar);
    addToolBarBreak(Qt::BottomToolBarArea);
    for (QToolBar *bar : {panelBookmark, panelAudio})
        addToolBar(Qt::BottomToolBarArea, bar);
    updateToolbarToggles();
}

void TfrmPlayer::FormCreate()
{
    FFollowedSub1 = -1;
    FFollowedSub2 = -1;
    // Every popup menu of the program: a menu that closes ends the menu loop (see eventFilter).
    qApp->installEventFilter(this);
    FMenuLoopActive = false;
    FDriveMenuBuilt = false;
    FFirstSubPos = 0;
    SetSub2EditIndex(0);
    SetEditor1Enabled(false);
    FSubtitleStream = -1;
    BuildPlaySpeedMenus();
}

void TfrmPlayer::FormDestroy()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void TfrmPlayer::FormClose()
{
    UnloadFilm();
}

void TfrmPlayer::closeEvent(QCloseEvent *Event)
{
    FormClose();
    QMainWindow::closeEvent(Event);
}

namespace {

// Some menu other than Closing is still shown.
bool anyMenuOpen(const QObject *Closing)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [Closing](QWidget *w) {
        return w != Closing && w->isVisible() && qobject_cast<QMenu *>(w);
    });
}

} // namespace

bool TfrmPlayer::eventFilter(QObject *Watched, QEvent *Event)
{
    // The menu loop ends when the last open menu closes: a submenu that closes while its menu stays open
    // does not end it.
    if (Event->type() == QEvent::Hide && qobject_cast<QMenu *>(Watched) && !anyMenuOpen(Watched))
        FMenuLoopActive = false;
    if (Watched == ProgressSeek && Event->type() == QEvent::MouseButtonPress) {
        const auto *e = static_cast<QMouseEvent *>(Event);
        ProgressSeekMouseDown(ProgressSeek, e->button(), e->modifiers(), e->position().toPoint().x());
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// ---- State of the graph -----------------------------------------------------------------------------

bool TfrmPlayer::GraphActive() const
{
    return FGraph && !FGraph->IsEmpty();
}

bool TfrmPlayer::DVDMode() const
{
    return GraphActive() && FGraph->IsDVD();
}

bool TfrmPlayer::Playing() const
{
    return PlayTimer->isActive() && GraphPlaying();
}

bool TfrmPlayer::GraphPlaying() const
{
    // A DVD that has played to its end plays nothing any more, whatever its graph's state.
    return GraphActive() && FGraph->TargetState() == GST_STATE_PLAYING && !(FGraph->IsDVD() && FGraph->DVDEnded());
}

void TfrmPlayer::SetPlayTimerEnabled(bool Enabled)
{
    if (Enabled)
        PlayTimer->start();
    else
        PlayTimer->stop();
}

void TfrmPlayer::graphError(const QString &Text)
{
    // Errors of a graph that is already gone have been answered.
    if (!GraphActive())
        return;
    ForgetFilm();
    UpdatePlayPosition();
    if (frmMain)
        frmMain->DisplayPositions();
    ShowMessageBoxFmt(S_MSG_PlaybackError, {Text}, MK_Error, MB_OK);
}

// ---- Calls of other windows ----------------------------------------------------------------------------

// ---- Seek edits and seek bars --------------------------------------------------------------------------

void TfrmPlayer::editSeekJmpButtonClick(QObject *Sender, int Button)
{
    auto *edit = qobject_cast<TVokButtonValEdit *>(Sender);
    if (!edit)
        return;
    if (Button == 1) {
        SwitchButtonValEditUnit(edit);
    } else if (Button == 2) {
        if (ProgramTimeMode == 0) {
            const Int64 frame = GetButtonValEditFrames(edit);
            if (frame >= 0)
                SeekToFrame(frame);
        } else if (ProgramTimeMode == 1) {
            const double time = GetButtonValEditTime(edit);
            if (time >= 0)
                SeekToTime(time);
        }
    }
}

void TfrmPlayer::ProgressSeekMouseDown(QProgressBar *Bar, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X)
{
    if (!Bar)
        return;
    seekBarPress(Bar->width(), Bar->maximum(), Button, Shift, X, [Bar](Extended Time) {
        Bar->setValue(std::clamp(int(DelphiRound(Time)), Bar->minimum(), Bar->maximum()));
    });
}

void TfrmPlayer::FSProgressSeekMouseDown(TVokProgressBar *Bar, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X)
{
    if (!Bar)
        return;
    seekBarPress(Bar->width(), Bar->Max(), Button, Shift, X, [Bar](Extended Time) { Bar->SetPosition(Time); });
}

void TfrmPlayer::seekBarPress(int Width, Extended Maximum, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                              const std::function<void(Extended)> &ShowPosition)
{
    if (!GraphActive() || DVDMode())
        return;
    const int span = Width - 4;
    if (span <= 0)
        return;
    const Extended time = Maximum * X / span;
    ShowPosition(time);
    if (Button == Qt::LeftButton) {
        const bool stayPaused = !GraphPlaying();
        if (ProgramTimeMode == 1)
            SeekToTime(double(time));
        else
            SeekToFrame(DelphiTrunc(time * Extended(GlobalFPS)));
        ResumeAfterSeek(stayPaused);
    } else if (Button == Qt::RightButton) {
        TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
        TPlayListItem *item = root ? root->CurrentPlayItem() : nullptr;
        const TLoopInfo loop = item ? item->GetLoop() : EmptyLoopInfo;
        if (Shift & Qt::ShiftModifier) {
            SetLoop(true, true, time, true, true);
        } else if (Shift & Qt::ControlModifier) {
            SetLoop(false, true, time, true, true);
        } else if ((Shift & Qt::AltModifier) || (loop.LoopBEnabled && loop.LoopEEnabled)) {
            SetLoop(true, true, time, false, true);
            SetLoop(false, true, time, false, true);
        } else {
            SetLoop(!loop.LoopBEnabled, true, time, true, true);
        }
    }
}

void TfrmPlayer::SetLoop(bool IsBegin, bool IsTime, Extended Value, bool Enabled, bool UpdateItem)
{
    const Extended fps = Extended(GlobalFPS);
    const Extended seconds = IsTime ? Value : (fps > 0 ? Value / fps : 0);
    TVokButtonValEdit *edit = IsBegin ? edLoopBegin : edLoopEnd;
    if (Enabled && edit) {
        if (IsTime)
            SetButtonValEditTime(edit, true, double(Value));
        else
            SetButtonValEditFrames(edit, true, DelphiRound(Value));
        edit->setProperty("Tag", 0);
    }
    // The toggle, the display's seek bar marks and the display's own copy of the loop.
    if (QAction *toggle = IsBegin ? aLoopBegin : aLoopEnd)
        toggle->setChecked(Enabled);
    if (IsBegin) {
        FSProgressSeek->SetLoopBEnabled(Enabled);
        if (Enabled)
            FSProgressSeek->SetLoopBegin(seconds);
        OSD->LoopInfo.LoopBEnabled = Enabled;
        OSD->LoopInfo.LoopBegin = seconds;
    } else {
        FSProgressSeek->SetLoopEEnabled(Enabled);
        if (Enabled)
            FSProgressSeek->SetLoopEnd(seconds);
        OSD->LoopInfo.LoopEEnabled = Enabled;
        OSD->LoopInfo.LoopEnd = seconds;
    }
    if (UpdateItem && frmMain && frmMain->PlayListRoot)
        frmMain->PlayListRoot->SetCurrentLoopPoint(IsBegin, Enabled, seconds);
}

void TfrmPlayer::MenuItemSpeedBackClick(int Tag)
{
    if (Tag >= 0 && Tag < int(PlaySpeeds.size()))
        SetPlaySpeed(-PlaySpeeds[size_t(Tag)]);
}

void TfrmPlayer::MenuItemForwardClick(int Tag)
{
    if (Tag >= 0 && Tag < int(PlaySpeeds.size()))
        SetPlaySpeed(PlaySpeeds[size_t(Tag)]);
}

void TfrmPlayer::ShowOSDMessage(const QString &Text)
{
    FOSDMessage = Text;
    if (OSD) {
        OSD->ShowMessage(Text);
        OSDPanel->update();
    }
}
