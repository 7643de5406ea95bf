#pragma once
// The video output of the player, in place of the overlay video renderer: a sink bin for the media
// graph ("videobalance ! gamma ! videoconvert ! appsink", BGRx frames, one buffer held, late frames
// dropped) whose frames reach the UI thread by a queued call, where the player's own widget paints
// them. Picture colour is applied inside the bin (the balance and gamma elements pass frames through
// untouched while their values are neutral).
//
// The frame is shown at the size the player paints it at (SetFrameSize), so the widget paints it 1:1.
// The sink's streaming thread scales each converted frame to that size (nearest pixel, as a paint
// scales), and the film's last frame is kept: a new size makes the shown frame anew at once, also while
// the film is paused and no frame comes. The scaling follows the conversion on purpose: GStreamer's
// conversion of a whole frame has a fast path that its scaling conversion lacks (a 1080p frame to
// 1000x562 costs it half again as much as converting all of it and scaling the result).
//
// Streaming threads only convert, scale and hand the newest frame over; everything else happens on the
// UI thread. The film's frame shown stays held until the next one replaces it.
#include <QImage>
#include <QObject>
#include <QSize>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <memory>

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

    // The frame to paint: a null image before the first frame and after Clear.
    const QImage &Frame() const { return m_image; }
    QSize FrameSize() const { return m_image.size(); }
    // The size of the film's frames (the frame shown was made from one of them); empty before the
    // first frame and after Clear.
    QSize SourceSize() const { return m_sourceSize; }
    // Frames taken over on the UI thread since the output was made.
    quint64 FrameCount() const { return m_frames; }
    // Lets the shown frame go (the film was unloaded).
    void Clear();

signals:
    // A new frame is in Frame() (on the UI thread).
    void FrameReady();

private:
    struct Bridge;
    static GstFlowReturn onSample(GstElement *AppSink, gpointer Data, bool Preroll);
    void takePending();
    void show(GstSample *Sample, const QImage &Scaled);
    void applyColor();
    void dropColorElements();
    void releaseCurrent();

    std::shared_ptr<Bridge> m_bridge;
    GstElement *m_balance = nullptr;  // colour elements of the newest bin (references of our own)
    GstElement *m_gamma = nullptr;
    GstSample *m_sample = nullptr;
    GstVideoFrame m_videoFrame{};
    bool m_mapped = false;
    QImage m_image;
    QSize m_wanted;
    QSize m_sourceSize;
    quint64 m_frames = 0;
    int m_brightness = 750;
    int m_contrast = 10000;
    int m_gammaValue = 1;
};
