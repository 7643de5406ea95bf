#include "VokOSDMenu.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>

#include "DelphiMath.h"
#include "VokCanvas.h"
#include "VokExtTextDraw.h"
#include "VokProgressBar.h"

namespace {

// Images at 96 pixels per inch, so that fonts given in points come out at the program's sizes.
constexpr int dotsPerMeter = 3780;

// The largest font size the display draws with, in points: a zoom beyond it draws at this size
// rather than asking the font engine for glyphs taller than any screen.
constexpr Extended largestPoints = 720;

// The grey of the dotted message background.
constexpr TColor messageDot = clGray;

const QRect seekRectOff(QPoint(-10, -10), QPoint(-11, -11));

// The lines of a message: a line ends at CR LF, CR or LF.
QStringList messageLines(const QString &text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

QImage newImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    return image;
}

// Copies Source onto the canvas at Target, replacing the pixels (transparent ones too).
void copyImage(QPainter &canvas, const QPoint &target, const QImage &source, const QRect &part)
{
    const QPainter::CompositionMode mode = canvas.compositionMode();
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    canvas.drawImage(target, source, part);
    canvas.setCompositionMode(mode);
}

// Area filled with the background colour and, inside it, Hole filled with transparency: each pixel
// is written once (a full-HD display is mostly video).
void fillAround(QPainter &canvas, const QRect &area, const QRect &hole, TColor background)
{
    const QRect inner = hole & area;
    if (inner.isEmpty() || background == clNone) {
        CanvasFill(&canvas, area, background);
        return;
    }
    const QRect bands[] = {
        QRect(QPoint(area.left(), area.top()), QPoint(area.right(), inner.top() - 1)),
        QRect(QPoint(area.left(), inner.bottom() + 1), QPoint(area.right(), area.bottom())),
        QRect(QPoint(area.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(area.right(), inner.bottom())),
    };
    for (const QRect &band : bands)
        CanvasFill(&canvas, band, background);
    CanvasFill(&canvas, inner, clNone);
}

// Whether any of the Count pixels at Row is not transparent (premultiplied: a transparent pixel is 0).
bool anyInk(const quint32 *Row, int Count)
{
    // Eight pixels at a time, without a branch inside, then the rest.
    quint64 ink = 0;
    int i = 0;
    for (; i + 8 <= Count; i += 8) {
        quint64 words[4];
        std::memcpy(words, Row + i, sizeof words);
        ink |= words[0] | words[1] | words[2] | words[3];
    }
    for (; i < Count; ++i)
        ink |= Row[i];
    return ink != 0;
}

// The smallest rectangle of Area that holds every pixel of Image (premultiplied ARGB) that is not
// transparent; empty when all of Area is transparent.
QRect inkOf(const QImage &Image, const QRect &Area)
{
    const QRect area = Area & Image.rect();
    int top = -1, bottom = -1, left = area.right() + 1, right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(Image.constScanLine(y));
        if (!anyInk(row + area.left(), area.width()))
            continue;
        int first = area.left();
        while (row[first] == 0)
            ++first;
        int last = area.right();
        while (row[last] == 0)
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TVokOSD::TVokOSD(QObject *Owner) : QObject(Owner)
{
    Font.Color = clWindowText;
    FMessagePattern = DottedBrush(messageDot, clNone);
}

TVokOSD::~TVokOSD() = default;

void TVokOSD::SetColorKey(TColor Color)
{
    // Kept for the owner; transparency is the image's alpha, so the key changes nothing drawn.
    FColorKey = Color;
}

QFont TVokOSD::zoomedFont(Extended Points) const
{
    QFont f = Font.Font;
    Extended size = Points * FontGeneralZoom;
    if (!(size <= largestPoints)) // also not a number
        size = std::isnan(size) ? 1 : largestPoints;
    SetFontPointSize(f, size);
    return f;
}

int TVokOSD::topRowsHeight() const
{
    if (DisplayState < 1 || DisplayState > 4)
        return 0;
    int height = OSDSeek ? std::max(0, OSDSeek->height()) : 0;
    height += QFontMetrics(zoomedFont(TimeFontSize)).height();
    height += QFontMetrics(zoomedFont(TitleFontSize)).height();
    return height;
}

void TVokOSD::PaintTo(QPainter *Canvas, const QRect &Rect)
{
    if (!Canvas)
        return;
    const QImage &image = Render(Rect);
    if (image.isNull())
        return;
    // Elsewhere the image is transparent: the picture under it is not blended with nothing.
    for (const QRect &part : FPainted)
        Canvas->drawImage(Rect.topLeft() + part.topLeft(), image, part);
}

const QImage &TVokOSD::Render(const QRect &Rect)
{
    if (Rect.isEmpty() || FBitmap.size() != Rect.size()) {
        // A new size lays the lower area out anew.
        FBitmap = Rect.isEmpty() ? QImage() : newImage(Rect.size());
        FLast = Frame();
        FCacheInBitmap = false;
        FCacheSize = QSize(-1, -1);
        if (FBitmap.isNull()) { // nothing to paint, or more than memory allows
            FSeekRect = seekRectOff;
            FPainted = QRegion();
            return FBitmap;
        }
    }
    const QPoint origin = Rect.topLeft();
    const QRect whole = FBitmap.rect();
    const QRect video = VideoRect.translated(-origin) & whole;
    const QRect content(QPoint(OverscanX, OverscanY), QPoint(whole.width() - OverscanX - 1, whole.height() - OverscanY - 1));
    const int lowerTop = std::min<Int64>(Int64(content.top()) + topRowsHeight(), content.bottom() + 1);
    const QRect lower(QPoint(content.left(), lowerTop), content.bottomRight());

    const bool rebuild = !MenuCacheValid || FCacheSize != lower.size();
    // Where the lower area's pixels are looked for: round the video the background is painted anyway,
    // unless there is none.
    const QRect inkArea = BGColor == clNone ? lower : lower & video;
    // The lower area of the last rendering is still in place when nothing it shows has changed.
    const bool lowerIntact = FLast.Valid && !rebuild && FLast.Background == BGColor && FLast.Video == video
                             && FLast.Content == content && FLast.LowerTop == lowerTop
                             && FLast.CacheGeneration == FCacheGeneration;
    // The bitmap is about to be painted over where the lower area is: keep it while it is to be shown.
    if (!lowerIntact && !rebuild)
        keepLowerArea();

    // What the last rendering may have painted: elsewhere the bitmap is transparent already.
    const QRegion before = FLast.Valid ? FPainted : QRegion(whole);
    // The background round the video is painted; inside it only what is drawn below.
    FPainted = BGColor == clNone ? QRegion() : QRegion(whole).subtracted(QRegion(video));
    QPainter p(&FBitmap);
    if (lowerIntact) {
        // Only the rows above the lower area are drawn anew, and the lower area where the last
        // message covered it is taken back from the cache.
        const QRect band(0, 0, whole.width(), lowerTop);
        fillAround(p, band, video, BGColor);
        const QRect message = FLast.Message & lower;
        if (!message.isEmpty())
            copyImage(p, message.topLeft(), FLowerCache, message.translated(-lower.topLeft()));
    } else if (FLast.Valid) {
        // The background round the video, and inside it only what the last rendering painted is
        // made transparent again (a full-screen display is mostly video).
        for (const QRect &band : QRegion(whole).subtracted(QRegion(video)))
            CanvasFill(&p, band, BGColor);
        for (const QRect &part : before & QRegion(video))
            CanvasFill(&p, part, clNone);
    } else {
        fillAround(p, whole, video, BGColor);
    }
    FLast.Message = QRect();

    if (content.isEmpty()) {
        FSeekRect = seekRectOff;
    } else {
        // The rows above the lower area reach into it only by the outline of their last row's text:
        // when the lower area is rendered anew it is rendered over that outline (and keeps it);
        // otherwise the lower area as it was rendered holds it already.
        const int spill = rebuild ? std::max(0, FontBorder) : 0;
        const QRect topRows = content & QRect(0, 0, whole.width(), int(std::min<Int64>(Int64(lowerTop) + spill, INT32_MAX)));
        p.setClipRect(topRows);
        renderTop(p, content, origin);
        if (DisplayState >= 1 && DisplayState <= 4)
            FPainted += topRows;
        p.setClipRect(content);
        if (rebuild) {
            // Rendered in place over the background; the cache is taken from here when needed.
            renderLowerArea(p, lower);
            FLowerInk = inkOf(FBitmap, inkArea);
            FCacheInBitmap = true;
            FCacheRect = lower;
            FCacheSize = lower.size();
            ++FCacheGeneration;
            MenuCacheValid = true;
        } else if (!lowerIntact && !FLowerCache.isNull()) {
            copyImage(p, lower.topLeft(), FLowerCache, FLowerCache.rect());
            FLowerInk = inkOf(FBitmap, inkArea);
        } else if (!lowerIntact) {
            FLowerInk = QRect();
        }
        if (FMessageVisible && !FMessage.isNull()) {
            keepLowerArea();
            const QPoint at(content.left() + (content.width() - FMessage.width()) / 2,
                            content.top() + (content.height() - FMessage.height()) / 2);
            copyImage(p, at, FMessage, FMessage.rect());
            FLast.Message = QRect(at, FMessage.size()) & content;
        }
        // What the lower area shows (over the video; round it the background holds it, if there is
        // one), and the message over it.
        FPainted += FLowerInk & lower;
        FPainted += FLast.Message;
    }
    FLast.Valid = true;
    FLast.Background = BGColor;
    FLast.Video = video;
    FLast.Content = content;
    FLast.LowerTop = lowerTop;
    FLast.CacheGeneration = FCacheGeneration;
    return FBitmap;
}

void TVokOSD::keepLowerArea()
{
    if (!FCacheInBitmap)
        return;
    FCacheInBitmap = false;
    if (FLowerCache.size() != FCacheRect.size())
        FLowerCache = newImage(FCacheRect.size());
    if (FLowerCache.isNull())
        return;
    const qsizetype bytes = qsizetype(FCacheRect.width()) * 4;
    for (int y = 0; y < FCacheRect.height(); ++y)
        std::memcpy(FLowerCache.scanLine(y), FBitmap.constScanLine(FCacheRect.top() + y) + qsizetype(FCacheRect.left()) * 4,
                    size_t(bytes));
}

void TVokOSD::renderTop(QPainter &Canvas, const QRect &Content, const QPoint &Origin)
{
    FSeekRect = seekRectOff;
    if (DisplayState < 1 || DisplayState > 4)
        return;
    const int L = Content.left();
    const int R = Content.right() + 1;
    int y = Content.top();
    TOutlinedTextExtent extent;
    auto draw = [&](const QString &text, int x, int align, TColor color) {
        DrawOutlinedText(&Canvas, text, x, y, FontBorder, 0, align, color, FontBorderColor, clNone, true, TA_TOP, extent);
    };

    // Seek bar, as wide as the content, and under it the hint while the mouse is over it.
    if (OSDSeek) {
        const int h = std::max(0, OSDSeek->height());
        const QRect bar = EdgeRect(L, y, R, y + h);
        OSDSeek->SetWidth(bar.width());
        OSDSeek->PaintTo(&Canvas, bar, false);
        FSeekRect = bar.translated(Origin);
        y += h;
    }
    const QFont seekFont = zoomedFont(SeekFontSize);
    if (FSeekHover) {
        Canvas.setFont(seekFont);
        draw(SeekHoverText, L + 15, TA_LEFT, Font.Color);
    }

    // Time line: the main text at the right, the second one left of it, 15 pixels apart.
    Canvas.setFont(zoomedFont(TimeFontSize));
    draw(TimeTemplateText(MainTimeTemplate), R - 15, TA_RIGHT, Font.Color);
    const TOutlinedTextExtent main = extent;
    Canvas.setFont(seekFont);
    draw(TimeTemplateText(SecondTimeTemplate), R - 30 - main.Width, TA_RIGHT, Font.Color);
    y += main.Height;

    Canvas.setFont(zoomedFont(TitleFontSize));
    draw(FTitleText, L + 15, TA_LEFT, TitleFontColor);
}

void TVokOSD::renderLowerArea(QPainter &Canvas, const QRect &Lower)
{
    if (Lower.isEmpty())
        return;
    // The painters see the area from (0, 0), over the background the display has there.
    Canvas.save();
    Canvas.setClipRect(Lower);
    Canvas.translate(Lower.topLeft());
    const QRect area(QPoint(0, 0), Lower.size());
    if (OnSubtitlesRender) {
        Canvas.save();
        OnSubtitlesRender(this, &Canvas, area);
        Canvas.restore();
    }
    TVokOSDMenuRoot *menu = nullptr;
    switch (DisplayState) {
    case 2: menu = OSDInfoMenu; break;
    case 3: menu = OSDMenu; break;
    case 4: menu = OSDPlayMenu; break;
    default: break;
    }
    if (menu)
        paintMenu(Canvas, menu, area);
    Canvas.restore();
}

void TVokOSD::paintMenu(QPainter &Canvas, TVokOSDMenuRoot *Menu, const QRect &Area)
{
    Canvas.setFont(zoomedFont(SeekFontSize));
    SetFontPointSize(Menu->Font, std::min<Extended>(DelphiRound(SeekFontSize * FontGeneralZoom), largestPoints));
    Menu->RootItem()->SetActive(true);
    // The gaps of the menu's dotted background let the video through.
    Menu->SetBkColor(clNone);
    Menu->RootItem()->PaintTo(&Canvas, Area);
}

// ---- messages -----------------------------------------------------------------------------------

void TVokOSD::restartTimer()
{
    // Each message gets the timer's full interval.
    MSGTimer->stop();
    MSGTimer->start();
}

void TVokOSD::ShowMessage(const QString &Text)
{
    if (!MSGTimer) {
        FMessageVisible = false;
        return;
    }
    FMessageVisible = true;
    FMessageText = Text;
    restartTimer();
    renderTextMessage();
}

void TVokOSD::ShowProgressMessage(const QString &Text, Extended Min, Extended Max, Extended Position,
                                  Extended PositionDefault)
{
    if (!MSGProgress || !MSGTimer) {
        FMessageVisible = false;
        return;
    }
    FMessageVisible = true;
    MSGProgress->SetMin(Min);
    MSGProgress->SetMax(Max);
    MSGProgress->SetPosition(Position);
    MSGProgress->SetPositionDefault(PositionDefault);
    FMessageText = Text;
    restartTimer();
    renderProgressMessage();
}

void TVokOSD::HideMessage()
{
    FMessageVisible = false;
}

void TVokOSD::paintBoxBackground(QPainter &Canvas, int Width, int Height)
{
    // Transparent round the box; the box itself grey dots on transparent, framed.
    CanvasFill(&Canvas, QRect(0, 0, Width + 1, Height + 1), clNone);
    CanvasRoundRect(&Canvas, EdgeRect(0, 0, Width, Height), MSGEdgeRound, MSGBorderColor, MSGBorder,
                    FMessagePattern);
}

void TVokOSD::renderTextMessage()
{
    QFont font = Font.Font;
    SetFontPointSize(font, std::min<Extended>(DelphiRound(MSGFontSize * FontGeneralZoom), largestPoints));
    const QFontMetrics fm(font);
    // A message of several lines (the program's message box shown over a full-screen film) is as
    // wide as its widest line and as high as its lines, each line centred.
    const QStringList lines = messageLines(FMessageText);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const Int64 height = Int64(fm.height()) * lines.size();
    FMessage = newImage(QSize(width + 16, int(std::min<Int64>(height, 1 << 20)) + 16));
    if (FMessage.isNull())
        return;
    QPainter p(&FMessage);
    p.setFont(font);
    paintBoxBackground(p, FMessage.width(), FMessage.height());
    TOutlinedTextExtent extent;
    for (qsizetype k = 0; k < lines.size(); ++k)
        DrawOutlinedText(&p, lines.at(k), FMessage.width() / 2, int(8 + k * fm.height()), FontBorder, 0, TA_CENTER,
                         Font.Color, FontBorderColor, clNone, true, TA_TOP, extent);
}

void TVokOSD::renderProgressMessage()
{
    QFont font = Font.Font;
    SetFontPointSize(font, std::min<Extended>(DelphiRound(MSGFontSize * FontGeneralZoom), largestPoints));
    const QFontMetrics fm(font);
    const int width = MSGWidth;
    const int height = fm.height() + MSGHeight;
    FMessage = width > 0 && height > 0 ? newImage(QSize(width, height)) : QImage();
    if (FMessage.isNull())
        return;
    QPainter p(&FMessage);
    p.setFont(font);
    paintBoxBackground(p, width, height);
    // The bar's background lets the video through, like the box round it.
    MSGProgress->SetColorBackground(clNone);
    const int barHeight = std::max(0, MSGProgress->height());
    MSGProgress->PaintTo(&p, EdgeRect(10, height - barHeight - 10, width - 10, height - 10), false);
    TOutlinedTextExtent extent;
    DrawOutlinedText(&p, FMessageText, width / 2, 5, FontBorder, 0, TA_CENTER, Font.Color, FontBorderColor, clNone,
                     true, TA_TOP, extent);
}

// ---- mouse --------------------------------------------------------------------------------------

bool TVokOSD::SeekBarMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!FSeekRect.contains(X, Y) || !OSDSeek || !OSDSeek->OnMouseDown)
        return false;
    OSDSeek->OnMouseDown(OSDSeek, Button, Shift, X - FSeekRect.left(), Y - FSeekRect.top());
    return true;
}

bool TVokOSD::SeekBarMouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!FSeekRect.contains(X, Y)) {
        FSeekHover = false;
        return false;
    }
    // Over the bar the hint shows; the move is the bar's only when it has a handler for it.
    FSeekHover = true;
    if (!OSDSeek || !OSDSeek->OnMouseMove)
        return false;
    OSDSeek->OnMouseMove(OSDSeek, Shift, X - FSeekRect.left(), Y - FSeekRect.top());
    return true;
}
