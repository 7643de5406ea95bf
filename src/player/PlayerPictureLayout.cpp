// The picture layout and the on-screen display refresh of the playback control routines
// (PlayerControlUnit.h): where the frame is painted inside the video window for the aspect mode, side
// ratio, zoom and offsets, the size the frames are made at for it, and the one refresh that every change
// of the picture or the display ends in.
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "DelphiMath.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"

namespace {

// The fixed ratios of aspect modes 1 to 6.
constexpr Extended fixedAspects[] = {4.0L / 3.0L, 16.0L / 9.0L, 1.85L, 2.2L, 2.35L, 2.4L};

// No picture side grows past this many pixels, whatever the film's proportions and the zoom: the
// rectangle and the limits stay far inside the range of integers.
constexpr Extended largestSide = 1 << 24;

int truncated(Extended Value)
{
    return int(DelphiTrunc(std::clamp(Value, -2 * largestSide, 2 * largestSide)));
}

int rounded(Extended Value)
{
    return int(DelphiRound(std::clamp(Value, -2 * largestSide, 2 * largestSide)));
}

} // namespace

TPictureLayout PictureLayout(const QSize &WindowSize, const QSize &FilmSize, int AspectMode, int SideRatio, int Zoom,
                             int OffsetX, int OffsetY)
{
    const Extended ww = std::max(0, WindowSize.width());
    const Extended wh = std::max(0, WindowSize.height());
    const Extended fw = std::max(1, FilmSize.width());
    const Extended fh = std::max(1, FilmSize.height());

    // Aspect ratio of the picture, zoom factor and the window's own ratio.
    Extended aspect = AspectMode >= 1 && AspectMode <= 6 ? fixedAspects[AspectMode - 1]
                                                         : fw / fh * Extended(std::clamp(SideRatio, 50, 200)) / 100.0L;
    aspect = std::clamp(aspect, 1.0L / largestSide, largestSide);
    const Extended zoom = std::pow(1.15L, Extended(std::clamp(Zoom, -20, 20)));
    // A window without height is as wide as can be; one without either side fits by width.
    const bool windowWider = wh > 0 ? ww / wh > aspect : ww > 0;

    Extended width, height;
    if (windowWider) {
        height = std::clamp(wh * zoom, 10.0L, largestSide);
        width = std::min(height * aspect, largestSide);
    } else {
        width = std::clamp(ww * zoom, 10.0L, largestSide);
        height = std::min(width / aspect, largestSide);
    }

    Extended x = (ww - width) / 2;
    Extended y = (wh - height) / 2;

    // Limits in steps of 100 pixels: the picture may move until it lies just outside the window.
    TPictureLayout layout;
    const int left = rounded(-(x + width) / 100);
    const int right = rounded((ww - x) / 100);
    const int top = rounded(-(y + height) / 100);
    const int bottom = rounded((wh - y) / 100);
    layout.OffsetLimits = QRect(QPoint(left, top), QPoint(right, bottom));
    layout.OffsetX = OffsetX < left ? left : (OffsetX > right ? right : OffsetX);
    layout.OffsetY = OffsetY < top ? top : (OffsetY > bottom ? bottom : OffsetY);
    x += Extended(layout.OffsetX) * 100;
    y += Extended(layout.OffsetY) * 100;

    layout.Picture = QRect(truncated(x), truncated(y), truncated(width), truncated(height));
    return layout;
}

QSize ShownFrameSize(const QSize &PictureSize, const QSize &WindowSize, const QSize &FilmSize)
{
    if (PictureSize.isEmpty())
        return QSize();
    const bool inWindow = PictureSize.width() <= WindowSize.width() && PictureSize.height() <= WindowSize.height();
    const bool fewerPixels = qint64(PictureSize.width()) * PictureSize.height() <= qint64(FilmSize.width()) * FilmSize.height();
    return inWindow || fewerPixels ? PictureSize : QSize();
}

void UpdatePlayerOSD()
{
    TfrmPlayer *player = frmPlayer;
    if (!player || !player->OSD)
        return;
    // 1. Only a picture that is seen is laid out.
    const bool tabShown = frmMain && frmMain->mainPageControl
                          && frmMain->mainPageControl->currentWidget() == frmMain->TabSheetPlayerX;
    if (!tabShown && !player->VideoFullScreen())
        return;
    TVokOSD *osd = player->OSD;
    const QRect window = player->OSDPanel->rect();

    // 2. Without a film there is no picture to lay out: the last layout stays.
    if (player->GraphActive()) {
        const QSize film = player->FilmPictureSize();
        // 3. A film without a picture: the display has the whole window.
        if (film.isEmpty()) {
            player->InvalidateOSD();
            osd->SetColorKey(player->VideoColorKey());
            osd->VideoRect = window;
            player->OSDPanel->update();
            return;
        }
        // 4 to 7. Aspect, zoom, centring, offsets and their limits.
        const TPictureLayout layout = PictureLayout(window.size(), film, player->FAspectMode, player->FSideRatio,
                                                    player->FZoom, player->FOffsetX, player->FOffsetY);
        player->FOffsetLimits = layout.OffsetLimits;
        player->FOffsetX = layout.OffsetX;
        player->FOffsetY = layout.OffsetY;
        // 8. Where the frame is painted.
        player->SetVideoRect(layout.Picture);
        const bool laidOutBefore = !player->FVideo->WantedFrameSize().isEmpty();
        player->FVideo->SetFrameSize(ShownFrameSize(layout.Picture.size(), window.size(), film));
        // A film opened behind another tab had its paused picture drawn at its own size, the renderer's
        // cues too: shown now, they are drawn again at the size shown (scaled up they would blur).
        if (!laidOutBefore && !player->FVideo->WantedFrameSize().isEmpty())
            player->FGraph->RedrawPausedPicture();
        // 9. Colour, volume, and the display's see-through rectangle.
        player->ApplyColorControl();
        player->ApplyVolume();
        osd->SetColorKey(player->VideoColorKey());
        osd->VideoRect = layout.Picture;
    }

    // 10. The movie page follows the current entry; the display is rendered anew at the next paint.
    player->ShowMovieInfo();
    player->InvalidateOSD();
    player->OSDPanel->update();
}
