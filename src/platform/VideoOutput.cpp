#include "VideoOutput.h"

#include "ExceptionLog.h"
#include "MediaGraph.h"

#include <QMutexLocker>
#include <algorithm>
#include <gst/app/gstappsink.h>
#include <utility>

// What the streaming threads and the UI thread share. The callbacks of each sink hold it through a
// shared pointer of their own, so it outlives the output when a graph still runs after it went.
struct VideoOutput::Bridge {
    QMutex Lock;
    VideoOutput *Owner = nullptr;   // cleared when the output goes
    GstElement *Sink = nullptr;     // the appsink whose frames are shown (compared, never used)
    GstSample *Pending = nullptr;   // newest sample not yet taken over
    QImage PendingScaled;           // its frame at Wanted, when it was scaled
    QSize Wanted;                   // the size frames are shown at (empty: the film's own)
    bool Posted = false;            // a take-over is queued
};

// GStreamer is started by the first sink made (CreateSink), not here: the player makes its output at the
// program's start, and a start that shows no film does not pay for reading the plugin registry.
VideoOutput::VideoOutput(QObject *Parent) : QObject(Parent), m_bridge(std::make_shared<Bridge>())
{
    m_bridge->Owner = this;
}

VideoOutput::~VideoOutput()
{
    {
        // Frames still on their way find no owner and are dropped.
        QMutexLocker lock(&m_bridge->Lock);
        m_bridge->Owner = nullptr;
    }
    Clear();
}

namespace {

// The image of a mapped BGRx frame, over the frame's own memory.
QImage frameImage(const GstVideoFrame &Frame)
{
    return QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&Frame, 0)), GST_VIDEO_FRAME_WIDTH(&Frame),
                  GST_VIDEO_FRAME_HEIGHT(&Frame), GST_VIDEO_FRAME_PLANE_STRIDE(&Frame, 0), QImage::Format_RGB32);
}

} // namespace

GstFlowReturn VideoOutput::onSample(GstElement *AppSink, gpointer Data, bool Preroll)
{
    auto *bridge = static_cast<std::shared_ptr<Bridge> *>(Data)->get();
    GstSample *pulled = Preroll ? gst_app_sink_pull_preroll(GST_APP_SINK(AppSink))
                                : gst_app_sink_pull_sample(GST_APP_SINK(AppSink));
    if (!pulled)
        return GST_FLOW_OK;
    // The sink reuses its sample object for the next frame: a sample of our own holds this one's
    // buffer and caps for as long as it is shown.
    GstSample *sample = gst_sample_new(gst_sample_get_buffer(pulled), gst_sample_get_caps(pulled), nullptr, nullptr);
    gst_sample_unref(pulled);
    QSize wanted;
    {
        QMutexLocker lock(&bridge->Lock);
        wanted = bridge->Wanted;
    }
    // Scaled here, off the UI thread, to the size the frame is painted at.
    QImage scaled;
    GstVideoInfo info;
    GstVideoFrame frame;
    GstCaps *caps = gst_sample_get_caps(sample);
    if (!wanted.isEmpty() && caps && gst_sample_get_buffer(sample) && gst_video_info_from_caps(&info, caps)
        && gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        const QImage whole = frameImage(frame);
        if (whole.size() != wanted)
            scaled = whole.scaled(wanted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        gst_video_frame_unmap(&frame);
    }
    QMutexLocker lock(&bridge->Lock);
    if (!bridge->Owner || bridge->Sink != AppSink) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    // Only the newest frame counts: one the UI thread has not taken yet is dropped.
    if (bridge->Pending)
        gst_sample_unref(bridge->Pending);
    bridge->Pending = sample;
    bridge->PendingScaled = scaled;
    if (!bridge->Posted) {
        bridge->Posted = true;
        VideoOutput *owner = bridge->Owner;
        // The owner cannot go while the lock is held; once it has gone the queued call is dropped.
        QMetaObject::invokeMethod(owner, [owner] { owner->takePending(); }, Qt::QueuedConnection);
    }
    return GST_FLOW_OK;
}

GstElement *VideoOutput::CreateSink()
{
    EnsureGStreamer();
    GstElement *bin = gst_bin_new(nullptr);
    GstElement *balance = MakeMediaElement("videobalance");
    GstElement *gamma = MakeMediaElement("gamma");
    GstElement *convert = MakeMediaElement("videoconvert");
    GstElement *sink = MakeMediaElement("appsink");
    if (!bin || !convert || !sink) {
        for (GstElement *e : {bin, balance, gamma, convert, sink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "qos", TRUE,
                 "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);

    // The chain: the colour elements that exist, then the conversion to the sink's format.
    QList<GstElement *> chain;
    for (GstElement *e : {balance, gamma})
        if (e)
            chain.append(e);
    chain.append(convert);
    chain.append(sink);
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(bin), e);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain[i], chain[i + 1]);
    GstPad *target = gst_element_get_static_pad(chain.first(), "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);

    GstAppSinkCallbacks callbacks{};
    // A frame that cannot be handed over is dropped; the film goes on.
    callbacks.new_preroll = [](GstAppSink *s, gpointer d) {
        return RunStreamingCallback(GST_FLOW_OK, [&] { return onSample(GST_ELEMENT(s), d, true); });
    };
    callbacks.new_sample = [](GstAppSink *s, gpointer d) {
        return RunStreamingCallback(GST_FLOW_OK, [&] { return onSample(GST_ELEMENT(s), d, false); });
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<Bridge>(m_bridge),
                               [](gpointer d) { delete static_cast<std::shared_ptr<Bridge> *>(d); });
    {
        QMutexLocker lock(&m_bridge->Lock);
        m_bridge->Sink = sink;
        if (m_bridge->Pending)
            gst_sample_unref(std::exchange(m_bridge->Pending, nullptr));
        m_bridge->PendingScaled = QImage();
    }
    dropColorElements();
    m_balance = balance ? GST_ELEMENT(gst_object_ref(balance)) : nullptr;
    m_gamma = gamma ? GST_ELEMENT(gst_object_ref(gamma)) : nullptr;
    applyColor();
    return bin;
}

double VideoOutput::BrightnessValue(int Brightness)
{
    return std::clamp((double(std::clamp(Brightness, 0, 10000)) - 750.0) / 9250.0, -1.0, 1.0);
}

double VideoOutput::ContrastValue(int Contrast)
{
    return double(std::clamp(Contrast, 0, 20000)) / 10000.0;
}

double VideoOutput::GammaValue(int Gamma)
{
    return 1.0 + double(std::clamp(Gamma, 1, 500) - 1) * 9.0 / 499.0;
}

void VideoOutput::SetColorControl(int Brightness, int Contrast, int Gamma)
{
    m_brightness = Brightness;
    m_contrast = Contrast;
    m_gammaValue = Gamma;
    applyColor();
}

void VideoOutput::dropColorElements()
{
    for (GstElement **e : {&m_balance, &m_gamma})
        if (*e)
            gst_object_unref(std::exchange(*e, nullptr));
}

void VideoOutput::applyColor()
{
    if (m_balance)
        g_object_set(m_balance, "brightness", BrightnessValue(m_brightness), "contrast", ContrastValue(m_contrast),
                     nullptr);
    if (m_gamma)
        g_object_set(m_gamma, "gamma", GammaValue(m_gammaValue), nullptr);
}

void VideoOutput::takePending()
{
    GstSample *sample = nullptr;
    QImage scaled;
    {
        QMutexLocker lock(&m_bridge->Lock);
        sample = std::exchange(m_bridge->Pending, nullptr);
        scaled = std::exchange(m_bridge->PendingScaled, QImage());
        m_bridge->Posted = false;
    }
    if (!sample)
        return;
    show(sample, scaled);
    if (m_image.isNull())
        return;
    ++m_frames;
    emit FrameReady();
}

void VideoOutput::show(GstSample *Sample, const QImage &Scaled)
{
    releaseCurrent();
    GstVideoInfo info;
    GstCaps *caps = gst_sample_get_caps(Sample);
    GstBuffer *buffer = gst_sample_get_buffer(Sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)
        || !gst_video_frame_map(&m_videoFrame, &info, buffer, GST_MAP_READ)) {
        gst_sample_unref(Sample);
        m_sourceSize = QSize();
        return;
    }
    // The film's frame stays held (and mapped) for making the shown frame anew at another size.
    m_sample = Sample;
    m_mapped = true;
    const QImage whole = frameImage(m_videoFrame);
    m_sourceSize = whole.size();
    if (m_wanted.isEmpty() || m_wanted == whole.size())
        m_image = whole;
    else if (Scaled.size() == m_wanted)
        m_image = Scaled;
    else // scaled for a size asked for before
        m_image = whole.scaled(m_wanted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void VideoOutput::SetFrameSize(const QSize &Size)
{
    const QSize wanted = Size.isEmpty() || Size.width() > LargestFrameSide || Size.height() > LargestFrameSide ? QSize() : Size;
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    {
        QMutexLocker lock(&m_bridge->Lock);
        m_bridge->Wanted = wanted;
    }
    // The frame shown is made anew from the film's frame it came from: paused, no other comes.
    if (m_sample) {
        show(gst_sample_ref(m_sample), QImage());
        if (!m_image.isNull())
            emit FrameReady();
    }
}

void VideoOutput::releaseCurrent()
{
    m_image = QImage();
    if (m_mapped) {
        gst_video_frame_unmap(&m_videoFrame);
        m_mapped = false;
    }
    if (m_sample)
        gst_sample_unref(std::exchange(m_sample, nullptr));
}

void VideoOutput::Clear()
{
    {
        QMutexLocker lock(&m_bridge->Lock);
        m_bridge->Sink = nullptr;
        if (m_bridge->Pending)
            gst_sample_unref(std::exchange(m_bridge->Pending, nullptr));
        m_bridge->PendingScaled = QImage();
    }
    dropColorElements();
    releaseCurrent();
    m_sourceSize = QSize();
}
