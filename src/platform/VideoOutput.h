#pragma once
// The video output of the player, in place of the overlay video renderer: a sink bin for the media
// graph ("videobalance ! gamma ! videoconvert ! appsink", BGRx frames, one buffer held, late frames
// dropped) whose frames reach the UI thread by a queued call, where the player's own widget paints
// them. Picture colour is applied inside the bin (the balance and gamma elements pass frames through
// untouched while their values are neutral).
//
// Streaming threads only hand the newest sample over; everything else happens on the UI thread. The
// frame shown stays mapped until the next one replaces it.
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

    // The frame to paint: a null image before the first frame and after Clear.
    const QImage &Frame() const { return m_image; }
    QSize FrameSize() const { return m_image.size(); }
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
    quint64 m_frames = 0;
    int m_brightness = 750;
    int m_contrast = 10000;
    int m_gammaValue = 1;
};
