#pragma once
// The video output of the player, in place of the overlay video renderer: a sink bin for the media
// graph ("videobalance ! gamma ! videoconvert ! appsink", BGRx frames, one buffer held, late frames
// dropped) whose frames reach the UI thread by a queued call, where the player's own widget paints
// them. Picture colour is applied inside the bin (the balance and gamma elements pass frames through
// untouched while their values are neutral).
//
// The frame is shown at the size the player paints it at (SetFrameSize), so the widget paints it 1:1.
// The sink takes the decoded frames as they are (I420; RGB frames as BGRx) and its streaming thread
// makes each one ready at that size (TVideoFrameMaker::Prepare: the decoder's frame itself when shown
// at its own size, else the nearest pixels, as a paint scales), and the paint converts it straight into
// the pixels of the window being painted (PaintFrame): a frame is turned into the screen's colours once,
// where it is shown, and never copied whole besides. The film's last frame is kept: a new size makes
// the shown frame anew at once, also while the film is paused and no frame comes.
//
// Subtitles drawn inside the graph (the graph's own subtitle renderer, a film's subtitle stream, a DVD's
// subpictures) reach the sink beside the frame, not inside it: the sink's entry accepts frames with an
// overlay composition and says so when asked how frames are to be made, with the size they are shown
// at. A renderer then attaches the few rectangles it drew, at that size, to the film's frame instead of
// copying the whole decoded frame to draw into it, and the output paints them over the frame where the
// film's picture has them (PaintFrame). A new size asks the renderers to draw at it from the next frame
// on. While the picture's colour is not neutral the sink does not take overlays, so that the colour
// elements change the subtitles with the picture, as they always did.
//
// Streaming threads only convert, scale and hand the newest frame over; everything else happens on the
// UI thread. The film's frame shown stays held until the next one replaces it.
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <memory>

#include "VideoFrameMaker.h"

class QPainter;

class VideoOutput : public QObject
{
    Q_OBJECT
public:
    explicit VideoOutput(QObject *Parent = nullptr);
    ~VideoOutput() override;

    // A new sink bin for the next graph (a floating reference). The previous bin is let go: only the
    // newest bin's frames are shown.
    GstElement *CreateSink();

    // Picture colour in the design's units: brightness 0..10000 (neutral 750), contrast 0..20000
    // (neutral 10000), gamma 1..500 (neutral 1); values outside are clamped. Taken by the current bin
    // at once and by every later one.
    void SetColorControl(int Brightness, int Contrast, int Gamma);
    // The element values they map to (videobalance brightness -1..1 and contrast 0..2, gamma 0.01..10).
    static double BrightnessValue(int Brightness);
    static double ContrastValue(int Contrast);
    static double GammaValue(int Gamma);

    // The size the frames are to be shown at; an empty size, or one with a side beyond
    // LargestFrameSide, is the film's own. The frame shown is made anew at once from the film's last
    // frame, and every later frame comes at that size, whatever the film's proportions.
    void SetFrameSize(const QSize &Size);
    QSize WantedFrameSize() const { return m_wanted; }
    static constexpr int LargestFrameSide = 8192;

    // The picture shown: the frame with the overlays over it (made when asked for); a null image
    // before the first frame and after Clear.
    const QImage &Frame() const;
    QSize FrameSize() const { return m_shown.Size(); }
    // Paints the picture into Target of Painter: the frame (1:1 when it was made at Target's size) and
    // the overlays over it, each at its place in the picture. A frame made at Target's size, painted
    // whole into an image of 32-bit pixels (the window's, a grab's) with nothing but a move between,
    // is converted straight into that image's pixels; otherwise its RGB picture is drawn.
    void PaintFrame(QPainter &Painter, const QRect &Target) const;
    // Frames PaintFrame converted straight into the painted image, and frames it drew from their RGB
    // picture.
    quint64 DirectPaints() const { return m_directPaints; }
    quint64 PicturePaints() const { return m_picturePaints; }
    // An overlay a renderer of the graph attached to the frame shown: its pixels (premultiplied) and
    // its place in the film's frame (SourceSize()'s pixels), where its pixels are scaled to.
    struct Overlay {
        QImage Pixels;
        QRect Place;
    };
    const QList<Overlay> &Overlays() const { return m_overlays; }
    // The size of the film's frames (the frame shown was made from one of them); empty before the
    // first frame and after Clear.
    QSize SourceSize() const { return m_sourceSize; }
    // Frames taken over on the UI thread since the output was made.
    quint64 FrameCount() const { return m_frames; }
    // The place in the film of the frame shown (its stream time); none before the first frame, after
    // Clear, and for a frame that has no time.
    GstClockTime FrameTime() const;
    // Frames painted (PaintFrame) since the output was made, each counted once: a frame taken over
    // and replaced by the next before a paint came was never shown.
    quint64 PaintedCount() const { return m_painted; }
    // Lets the shown frame go (the film was unloaded).
    void Clear();

signals:
    // A new frame is in Frame() (on the UI thread).
    void FrameReady();

private:
    struct Bridge;
    struct SinkData;
    static GstFlowReturn onSample(GstElement *AppSink, gpointer Data, bool Preroll);
    static GstPadProbeReturn onEntryQuery(GstPad *Pad, GstPadProbeInfo *Info, gpointer Data);
    static GstPadProbeReturn onEntryEvent(GstPad *Pad, GstPadProbeInfo *Info, gpointer Data);
    void takePending();
    // Shows Sample's frame: Picture when it was made at the size wanted (MadeFor), else made anew.
    void show(GstSample *Sample, const TVideoPicture &Picture, const QSize &MadeFor, const QList<Overlay> &Overlays);
    // The RGB picture of the frame shown (made on first use, kept until the next frame).
    const QImage &rgbImage() const;
    // Converts the frame shown straight into the image Painter paints on, at Target: NotPossible when
    // the painter's image, its transformation or its clip do not allow it, Outside when the paint is
    // of another part of the window.
    enum class DirectPaint { Painted, NotPossible, Outside };
    DirectPaint paintDirect(QPainter &Painter, const QRect &Target) const;
    void paintOverlays(QPainter &Painter, const QRect &Target) const;
    // Asks the renderers before the sink to make their overlays anew for the sink's present answer.
    void askRenderersAgain();
    void applyColor();
    void dropColorElements();
    void releaseCurrent();

    std::shared_ptr<Bridge> m_bridge;
    GstElement *m_balance = nullptr;  // colour elements of the newest bin (references of our own)
    GstElement *m_gamma = nullptr;
    GstPad *m_entry = nullptr;        // the newest bin's entry pad (a reference of our own)
    GstSample *m_sample = nullptr;  // the film's frame shown
    mutable TVideoFrameMaker m_maker;  // makes it anew at another size and paints it (UI thread)
    TVideoPicture m_shown;             // the frame at the size it is shown at
    QList<Overlay> m_overlays;
    mutable QImage m_rgb;      // m_shown's RGB picture, made when asked for
    mutable QImage m_picture;  // m_rgb with the overlays, made when Frame() is asked for
    QSize m_wanted;
    QSize m_sourceSize;
    quint64 m_frames = 0;
    mutable quint64 m_painted = 0;
    mutable quint64 m_lastPainted = 0;  // m_frames when a frame was last painted
    mutable quint64 m_directPaints = 0;
    mutable quint64 m_picturePaints = 0;
    int m_brightness = 750;
    int m_contrast = 10000;
    int m_gammaValue = 1;
};
