// The player's picture and on-screen display: the one paint of frame and display, the display's
// states and colour key, the painting of the current subtitles of both lists, the mouse on the
// display and its timers. These are members of TfrmPlayer (PlayerFormUnit.h); the layout of the
// picture is UpdatePlayerOSD's (PlayerPictureLayout.cpp).
#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "DelphiMath.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "VideoOutput.h"
#include "VokExtTextDraw.h"
#include "VokOSDMenu.h"
#include "VokOSDPanel.h"
#include "VokProgressBar.h"

namespace {

// Index names a subtitle of List.
bool validIndex(const TSubtitles *List, int Index)
{
    return List && Index >= 0 && Index < List->Count();
}

// The picture's neutral brightness on the video output's scale (0..10000).
constexpr int neutralBrightness = 750;

TVokProgressBar *makeOSDBar(QWidget *Owner, const char *Name)
{
    // Painted by the display only: never shown as a control of its own.
    auto *bar = new TVokProgressBar(Owner);
    bar->setObjectName(QString::fromLatin1(Name));
    bar->SetRemote(true);
    bar->hide();
    bar->SetBounds(0, 0, 100, 16);
    return bar;
}

} // namespace

void TfrmPlayer::createOSD()
{
    FSProgressSeek = makeOSDBar(this, "FSProgressSeek");
    FSProgressSeek->SetColorBar(clYellow);
    FSProgressSeek->SetColorLBegin(clAqua);
    FSProgressSeek->SetColorLEnd(clFuchsia);
    FSProgressSeek->SetColorLoop(clLime);
    FSProgressSeek->SetColorBorder(clYellow);
    FSProgressSeek->SetBorderWidth(1);
    FSProgressSeek->SetMax(100);
    FSProgressSeek->SetLoopEnd(100);
    FSProgressSeek->SetPositionDefault(50);
    FSProgressSeek->OnMouseDown = [this](TVokProgressBar *Bar, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                         int X, int) { FSProgressSeekMouseDown(Bar, Button, Shift, X); };
    FSProgressSeek->OnMouseMove = [this](TVokProgressBar *Bar, Qt::KeyboardModifiers Shift, int X, int Y) {
        FSProgressSeekMouseMove(Bar, Shift, X, Y);
    };
    OSDMsgProgress = makeOSDBar(this, "OSDMsgProgress");
    // The value bars of the volume and the picture mark their neutral value.
    OSDMsgProgress->SetShowDefault(true);

    OSD = new TVokOSD(this);
    OSD->setObjectName(QStringLiteral("OSD"));
    OSD->OSDSeek = FSProgressSeek;
    OSD->MSGProgress = OSDMsgProgress;
    OSD->MSGTimer = TimerOSD;
    OSD->FontBorder = 1;
    OSD->FontGeneralZoom = 1.0L;
    OSD->MSGEdgeRound = 25;
    OSD->MSGWidth = 500;
    OSD->MSGHeight = 40;
    OSD->MSGFontSize = 10;
    OSD->MSGTextFontSize = 16;
    OSD->TimeFontSize = 18;
    OSD->TitleFontSize = 18;
    OSD->OnSubtitlesRender = [this](QObject *Sender, QPainter *Canvas, const QRect &Rect) {
        OSDSubtitlesRender(Sender, Canvas, Rect);
    };

    connect(OSDPanel, &TVokOSDPanel::mouseDown, this, &TfrmPlayer::OSDPanelMouseDown);
    connect(OSDPanel, &TVokOSDPanel::mouseMove, this, &TfrmPlayer::OSDPanelMouseMove);
    connect(OSDPanel, &TVokOSDPanel::mouseUp, this, &TfrmPlayer::OSDPanelMouseUp);
    connect(OSDPanel, &TVokOSDPanel::resized, this, &TfrmPlayer::FormResize);
    // A panel that comes into view (its tab brought to front) is laid out for what it shows now.
    connect(OSDPanel, &TVokOSDPanel::shown, this, [] { UpdatePlayerOSD(); });
    connect(TimerOSD, &QTimer::timeout, this, &TfrmPlayer::TimerOSDTimer);
    connect(TimerCursor, &QTimer::timeout, this, &TfrmPlayer::TimerCursorTimer);

    // The three display commands; each becomes the display button's command when used.
    auto makeAction = [this](const char *Name, const QString &Caption, void (TfrmPlayer::*Show)()) {
        auto *action = new QAction(Caption, this);
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, [this, action, Show] {
            // The display button repeats the last choice.
            btnOSD->setDefaultAction(action);
            (this->*Show)();
        });
        addAction(action);
        return action;
    };
    aOSDInfo = makeAction("aOSDInfo", QStringLiteral("OSD information"), &TfrmPlayer::ShowOSD);
    aOSDMenu = makeAction("aOSDMenu", QStringLiteral("OSD menu"), &TfrmPlayer::ShowOSDMenu);
    aOSDPlayer = makeAction("aOSDPlayer", QStringLiteral("OSD player controls"), &TfrmPlayer::ShowOSDPlayer);

    createOSDInfo();
    SetOsdColorKey(clBlack);
}

// ---- Picture -------------------------------------------------------------------------------------------

void TfrmPlayer::frameReady()
{
    // The first frame of a film (or of a film of another size) lays the picture out for it.
    const QSize film = FVideo->SourceSize();
    if (film != FLaidOutFrame && !film.isEmpty()) {
        FLaidOutFrame = film;
        UpdatePlayerOSD();
    }
    // A new frame changes the picture only: the bars round it and the display there stay as they are.
    OSDPanel->update(VideoRect() & OSDPanel->rect());
}

void TfrmPlayer::ResetPictureLayout()
{
    FVideoRect = QRect();
    FLaidOutFrame = QSize();
    if (OSD)
        OSD->VideoRect = QRect();
}

QSize TfrmPlayer::FilmPictureSize() const
{
    if (MediaInfo.Video.Width > 0 && MediaInfo.Video.Height > 0)
        return QSize(MediaInfo.Video.Width, MediaInfo.Video.Height);
    return FVideo->SourceSize();
}

bool TfrmPlayer::VideoFullScreen() const
{
    return Video && Video->window()->isFullScreen();
}

TColor TfrmPlayer::VideoColorKey() const
{
    // No overlay: the key is the video window's colour.
    return clBlack;
}

QRect TfrmPlayer::VideoRect() const
{
    if (FVideoRect.isValid())
        return FVideoRect;
    const QSize frame = FVideo->SourceSize();
    const QRect area = OSDPanel->rect();
    if (frame.isEmpty() || area.isEmpty())
        return area;
    const QSize fitted = frame.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(QPoint(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2),
                 fitted);
}

void TfrmPlayer::InvalidateOSD()
{
    if (OSD)
        OSD->MenuCacheValid = false;
}

bool TfrmPlayer::OSDInvalid() const
{
    return OSD && !OSD->MenuCacheValid;
}

void TfrmPlayer::ApplyColorControl()
{
    // The player counts brightness from the picture as it is (its default 0) up to the brightest.
    const int brightness =
        neutralBrightness + int(DelphiRound(Extended(std::clamp(FBrightness, 0, 10000)) * (10000 - neutralBrightness) / 10000));
    FVideo->SetColorControl(brightness, FContrast, FGamma);
}

void TfrmPlayer::ApplyVolume()
{
    const Extended v = Extended(FVolume) + 10001;
    const Int64 level = std::clamp<Int64>(DelphiRound(v * v / 10000) - 10000, -10000, 0);
    FGraph->SetVolume(int(level));
}

void TfrmPlayer::OSDPanelPaint(QPainter &Painter)
{
    const QRect area = OSDPanel->rect();
    const QRect target = VideoRect();
    // Until a layout is set for the film the display leaves the fitted frame free.
    if (!FVideoRect.isValid())
        OSD->VideoRect = target;
    if (FVideo->FrameSize().isEmpty()) {
        Painter.fillRect(area, Qt::black);
    } else {
        // Black only where the picture does not cover the panel.
        Painter.save();
        Painter.setClipRegion(QRegion(area).subtracted(QRegion(target & area)));
        Painter.fillRect(area, Qt::black);
        Painter.restore();
        // The frame (1:1 when it was made at the picture's size) with the subtitles the graph drew.
        FVideo->PaintFrame(Painter, target);
    }
    // The display over the frame: transparent on the picture except where it paints.
    OSD->PaintTo(&Painter, area);
}

// ---- Subtitles -----------------------------------------------------------------------------------------

void TfrmPlayer::OSDSubtitlesRender(QObject * /*Sender*/, QPainter *Canvas, const QRect &Rect)
{
    if (!FShowSubs || !Canvas)
        return;
    // Placement -1 follows the styles; with both lists shown 0 puts a list at the top, 1 at the bottom.
    int mainPlacement = -1;
    int secondPlacement = 1;
    if (FShowBothSubs) {
        mainPlacement = FFirstSubPos == 0 ? 0 : 1;
        secondPlacement = FFirstSubPos == 0 ? 1 : 0;
    }
    QRect rect = Rect;
    // The player controls' row keeps the bottom of the area for itself.
    if (OSD->DisplayState == 4)
        rect.setBottom(rect.bottom() - PlayerControlsHeight());

    // The second list first, into the whole area.
    if (FShowBothSubs && validIndex(SecondSubtitles, FCurrentSub2))
        SecondSubtitles->Items(FCurrentSub2)->Render(Canvas, rect, 1.0, secondPlacement, QString());

    if (!validIndex(MainSubtitles, FCurrentSub1))
        return;
    if (!FSyncMode) {
        MainSubtitles->Items(FCurrentSub1)->Render(Canvas, rect, 1.0, mainPlacement, QString());
        return;
    }
    // Synchronisation: the previous subtitles, the current one and the next ones, each above the last
    // from the bottom edge up.
    auto paint = [&](int Index, const QString &Style) {
        const int height = MainSubtitles->Items(Index)->Render(Canvas, rect, 1.0, mainPlacement, Style);
        rect.setBottom(rect.bottom() - height);
    };
    for (int k = FSyncCountPrev; k >= 1; --k)
        if (FCurrentSub1 - k >= 0)
            paint(FCurrentSub1 - k, FSyncStylePrev);
    paint(FCurrentSub1, QString());
    for (int k = 1; k <= FSyncCountNext; ++k)
        if (FCurrentSub1 + k < MainSubtitles->Count())
            paint(FCurrentSub1 + k, FSyncStyleNext);
}

int TfrmPlayer::PlayerControlsHeight() const
{
    // The row is one text line high with the menu's spacing round it (its images are as high as the
    // text), in the menu font the display gives it.
    QFont font = OSDPlayerControls->Font;
    SetFontPointSize(font, DelphiRound(Extended(OSD->SeekFontSize) * OSD->FontGeneralZoom));
    return QFontMetrics(font).height() + 3 * OSDPlayerControls->Spacing;
}

// ---- Display states and colour key ---------------------------------------------------------------------

void TfrmPlayer::ShowOSD()
{
    OSD->DisplayState = OSD->DisplayState == 0 ? 1 : (OSD->DisplayState == 1 ? 2 : 0);
    RepaintOSD();
}

void TfrmPlayer::ShowOSDMenu()
{
    OSD->DisplayState = OSD->DisplayState == 3 ? 0 : 3;
    if (OSD->DisplayState == 3) {
        BuildPlayListMenu();
        if (!FDriveMenuBuilt && frmMain)
            frmMain->BuildDriveMenu(frmMain->miDVDSelectDrive);
    }
    RepaintOSD();
}

void TfrmPlayer::ShowOSDPlayer()
{
    OSD->DisplayState = OSD->DisplayState == 4 ? 0 : 4;
    if (OSD->DisplayState == 4)
        MakePlayerControlImages();
    RepaintOSD();
}

void TfrmPlayer::HideOSD()
{
    OSD->DisplayState = 0;
    UpdatePlayerOSD();
}

void TfrmPlayer::RepaintOSD()
{
    InitOSDTitleCaption();
    ShowMediaInfo();
    VideoColorKeyChanged();
}

void TfrmPlayer::VideoColorKeyChanged()
{
    SetOsdColorKey(VideoColorKey());
    UpdatePlayerOSD();
}

void TfrmPlayer::SetOsdColorKey(TColor Color)
{
    FOsdColorKey = Color;
    for (TVokOSDInfoPanel *panel : {osdVideoInfo, osdAudioInfo, osdSub1Info, osdSub2Info, osdMovieInfo})
        if (panel)
            panel->ColorKey = Color;
}

// ---- Mouse and timers ----------------------------------------------------------------------------------

void TfrmPlayer::OSDPanelMouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    OSDPanel->setCursor(Qt::ArrowCursor);
    if (VideoFullScreen() && !TimerCursor->isActive())
        TimerCursor->start();
    const QPoint at(X, Y);
    const bool taken = OSD->SeekBarMouseMove(Shift, X, Y);
    const bool paused = !PlayTimer->isActive();
    if (taken && paused) {
        // Paused: the hint under the seek bar shows now, and goes with the message timer.
        OSDPanel->repaint();
    } else {
        // A move the seek bar does not take (or one while playing, when the tick shows the hint)
        // reaches the picture: the DVD menu's button under the mouse.
        VideoMouseMove(at);
    }
    if (paused)
        TimerOSD->start();
}

void TfrmPlayer::OSDPanelMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (frmMain)
        frmMain->KillFocus();
    const bool taken = OSD->SeekBarMouseDown(Button, Shift, X, Y);
    if (taken && !PlayTimer->isActive())
        OSDPanel->repaint();
    if (!taken && Button == Qt::RightButton) {
        RightMenu->popup(OSDPanel->mapToGlobal(QPoint(X, Y)));
    }
}

void TfrmPlayer::OSDPanelMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    // Releases belong to the DVD menu buttons under the mouse.
    VideoMouseUp(QPoint(X, Y));
}

void TfrmPlayer::TimerOSDTimer()
{
    OSD->HideMessage();
    OSDPanel->repaint();
    TimerOSD->stop();
}

void TfrmPlayer::TimerCursorTimer()
{
    if (VideoFullScreen())
        OSDPanel->setCursor(Qt::BlankCursor);
}

void TfrmPlayer::FormResize()
{
    OSD->FontGeneralZoom = Extended(OSDPanel->height() - 2 * OSD->OverscanY) / 353;
    UpdatePlayerOSD();
}

void TfrmPlayer::FSProgressSeekMouseMove(TVokProgressBar *Sender, Qt::KeyboardModifiers, int X, int)
{
    if (!Sender || !GraphActive())
        return;
    const int span = Sender->width() - 4;
    if (span <= 0)
        return;
    Int64 frames;
    Extended seconds;
    if (ProgramTimeMode == 0) {
        frames = DelphiRound(Extended(MediaInfo.FrameCount) * X / span);
        seconds = GlobalFPS > 0 ? Extended(frames) / Extended(GlobalFPS) : 0;
    } else {
        seconds = Sender->Max() * X / span;
        frames = DelphiTrunc(seconds * Extended(GlobalFPS));
    }
    OSD->SeekHoverText = QStringLiteral("%1 / %2").arg(frames).arg(SecondsToHMS(seconds, 0));
}
