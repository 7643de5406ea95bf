#pragma once
// The player's on-screen display: a seek bar, a line with the current time in two user-defined
// forms, the title of what is playing, the subtitles, one of three on-screen menus and a transient
// message, all over the video.
//
// The display is rendered into an image with an alpha channel: the video area and whatever the
// painters fill with a transparent colour stay transparent, so the player draws the video frame and
// then this image in one paint. (The design this follows marked the see-through parts with an
// overlay colour key; ColorKey is still kept, but has no effect: transparency is alpha.)
//
// The lower area (subtitles and menu) is rendered once into a cache and reused until the owner
// clears MenuCacheValid; a paint with no change redraws only the rows above it and a message.
#include <QBrush>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "Colors.h"
#include "DelphiTypes.h"
#include "LoopInfo.h"
#include "VokOSDMenuPages.h"
#include "VokTools.h"

class QPainter;
class TVokProgressBar;

// The values the time placeholders read.
struct TOSDTimeValues {
    Extended ItemPosition = 0;      // seconds into the current item
    Extended ItemLength = 0;        // length of the current item
    Extended PlayListPosition = 0;  // seconds into the whole play list
    Extended PlayListLength = 0;    // length of the whole play list
    Extended NextSubtitleTime = 0;  // start of the next subtitle
    Int64 ItemFrame = 0;
    Int64 ItemFrameCount = 0;
    Int64 NextSubtitleFrame = 0;
};

// The words a described template is built from, in this order.
enum TTimeTemplateWord {
    twElapsed, twRemaining, twClock, twEnd, twNextSubtitle, twTotal,
    twTimeUnit, twSecondsUnit, twMillisecondsUnit, twFramesUnit, twPlayList, twItem,
    twCount
};

// Expands the placeholders of a time template ({ehi}, {rvp}, {sh }, {ch }, ... 28 in all): each is
// replaced by its value, or with Describe by a caption of two or three of the Words joined by
// blanks; all other text stays as it is. The template is never used as a format: unknown, unclosed
// and repeated placeholders are plain text or expanded again. Remaining times below zero count as
// zero. A time is rounded to whole milliseconds before it is shown, so that its hours, seconds and
// thousandths agree. Now is the clock the {ch }, {khi} and {khp} placeholders read.
QString FormatTimeTemplate(const QString &Template, bool Describe, const QStringList &Words,
                           const TOSDTimeValues &Values, const QDateTime &Now);

class TVokOSD : public QObject
{
    Q_OBJECT

public:
    // Paints the subtitles into Rect of the lower-area cache.
    using TOnSubtitlesRenderEvent = std::function<void(QObject *Sender, QPainter *Canvas, const QRect &Rect)>;

    explicit TVokOSD(QObject *Owner = nullptr);
    ~TVokOSD() override;

    // Renders the display for the area Rect (display coordinates) and draws it onto Canvas at
    // Rect's top-left corner, over what the canvas holds (the video frame): only where it painted
    // something (PaintedRegion), the rest of the picture is left as it is.
    void PaintTo(QPainter *Canvas, const QRect &Rect);
    // The rendering alone: the display image for Rect, pixel (0, 0) at Rect's top-left corner. A
    // null image for an empty Rect. Valid until the next call.
    const QImage &Render(const QRect &Rect);
    // Where the last rendering may hold pixels that are not transparent (image coordinates): the
    // background round the video, the rows at the top, what the lower area shows, the message.
    // Outside it the image is transparent.
    const QRegion &PaintedRegion() const { return FPainted; }

    void ShowMessage(const QString &Text);
    void ShowProgressMessage(const QString &Text, Extended Min, Extended Max, Extended Position,
                             Extended PositionDefault);
    void HideMessage();
    bool MessageVisible() const { return FMessageVisible; }
    const QString &MessageText() const { return FMessageText; }

    TColor ColorKey() const { return FColorKey; }
    void SetColorKey(TColor Color);
    const QString &TitleText() const { return FTitleText; }
    void SetTitleText(const QString &Text) { FTitleText = Text; }

    // The template expanded with the current values (or, with Describe, its caption from Words).
    QString FormatTimeTemplate(const QString &Template, bool Describe, const QStringList &Words) const;
    QString TimeTemplateText(const QString &Template) const;
    TOSDTimeValues TimeValues() const;

    // Mouse events at display coordinates: those on the painted seek bar go to its handlers,
    // relative to the bar. True when the bar took the event.
    bool SeekBarMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    bool SeekBarMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    // Where the seek bar was last painted (display coordinates; (-10, -10) to (-10, -10) when not).
    QRect SeekRect() const { return FSeekRect; }
    bool SeekHover() const { return FSeekHover; }

    // ---- published properties ----
    TColor BGColor = clBlack;                 // outside the video area
    QPointer<TVokOSDMenuRoot> OSDInfoMenu;    // the menu of state 2
    QPointer<TVokOSDMenuRoot> OSDMenu;        // state 3
    QPointer<TVokOSDMenuRoot> OSDPlayMenu;    // state 4
    QPointer<TVokProgressBar> OSDSeek;        // the seek bar painted at the top
    QPointer<TVokProgressBar> MSGProgress;    // the bar inside progress messages
    int OverscanX = 20;                       // margins kept free left and right
    int OverscanY = 20;                       // and at the top and bottom
    TFont Font;                               // all display texts; its colour is the text colour
    int FontBorder = 2;                       // outline width of display texts
    TColor FontBorderColor = clBlack;
    Extended FontGeneralZoom = 1.0;           // applies to every font size below
    int MSGBorder = 1;                        // message box frame width
    TColor MSGBorderColor = clBlack;
    int MSGEdgeRound = 15;                    // corner size of message boxes
    QPointer<QTimer> MSGTimer;                // ends a message; without it no message is shown
    int MSGWidth = 0;                         // width of progress messages
    int MSGHeight = 0;                        // height added to their text line
    int MSGFontSize = 16;
    int MSGTextFontSize = 22;                 // stored; the drawing does not use it
    int TimeFontSize = 28;
    int SeekFontSize = 12;                    // second time text, seek hint and menus
    int TitleFontSize = 32;
    TColor TitleFontColor = clWhite;
    TOnSubtitlesRenderEvent OnSubtitlesRender;

    // ---- state written by the owner ----
    std::uint8_t DisplayState = 0;  // 0 lower area only, 1 seek bar, time and title, 2-4 also a menu
    Extended ItemPosition = 0;
    Extended ItemLength = 0;
    Extended PlayListPosition = 0;
    Extended PlayListLength = 0;
    Extended NextSubtitleTime = 0;
    Int64 ItemFrame = 0;
    Int64 ItemFrameCount = 0;
    Int64 NextSubtitleFrame = 0;
    QString MainTimeTemplate;
    QString SecondTimeTemplate;
    QString SeekHoverText;          // shown under the seek bar while the mouse is over it
    QRect VideoRect;                // display coordinates; left transparent
    bool MenuCacheValid = false;    // cleared by the owner whenever subtitles or menus change
    TLoopInfo LoopInfo = EmptyLoopInfo; // kept for the owner
    bool SyncMode = false;          // kept for the owner (synchronisation mode of the subtitles)

private:
    QFont zoomedFont(Extended Points) const;
    int topRowsHeight() const;
    void renderTop(QPainter &Canvas, const QRect &Content, const QPoint &Origin);
    void renderLowerArea(QPainter &Canvas, const QRect &Lower);
    void keepLowerArea();
    void paintMenu(QPainter &Canvas, TVokOSDMenuRoot *Menu, const QRect &Area);
    void paintBoxBackground(QPainter &Canvas, int Width, int Height);
    void renderTextMessage();
    void renderProgressMessage();
    void restartTimer();

    TColor FColorKey = clBlack;
    QString FTitleText;
    QRect FSeekRect{QPoint(-10, -10), QPoint(-11, -11)};
    bool FSeekHover = false;
    bool FMessageVisible = false;
    QString FMessageText;
    QImage FBitmap;        // the rendered display
    // Subtitles and menu over the background of the lower area. A new rendering leaves it in the
    // bitmap (FCacheInBitmap, at FCacheRect) and it is copied out only before the bitmap is painted
    // over there.
    QImage FLowerCache;
    bool FCacheInBitmap = false;
    QRect FCacheRect;
    QSize FCacheSize{-1, -1};
    QImage FMessage;       // the message box
    QBrush FMessagePattern; // grey dots, see-through between them
    // What the last rendering left in FBitmap, so that an unchanged lower area is not drawn again.
    struct Frame {
        bool Valid = false;
        TColor Background = 0;
        QRect Video;       // bitmap coordinates
        QRect Content;
        int LowerTop = 0;
        qint64 CacheGeneration = -1;
        QRect Message;     // bitmap coordinates; empty when no message was drawn
    } FLast;
    qint64 FCacheGeneration = 0;
    QRect FLowerInk;  // where the lower area is not transparent over the video (bitmap coordinates)
    QRegion FPainted;
};
