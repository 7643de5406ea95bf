#include "VideoOutput.h"

#include "ExceptionLog.h"
#include "MediaGraph.h"

#include <QMutexLocker>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <utility>

// What the streaming threads and the UI thread share. The callbacks of each sink hold it through a
// shared pointer of their own, so it outlives the output when a graph still runs after it went.
struct VideoOutput::Bridge {
    QMutex Lock;
    VideoOutput *Owner = nullptr;   // cleared when the output goes
    GstElement *Sink = nullptr;     // the appsink whose frames are shown (compared, never used)
    GstSample *Pending = nullptr;   // newest sample not yet taken over
    TVideoPicture PendingPicture;   // its frame, made ready at PendingSize
    QSize PendingSize;
    QList<Overlay> PendingOverlays; // the overlays attached to it
    QSize Wanted;                   // the size frames are shown at (empty: the film's own)
    bool Posted = false;            // a take-over is queued
    bool ColorNeutral = true;       // the colour elements pass frames through untouched
    bool OverlaysOffered = false;   // the newest bin told a renderer that it takes overlays
};

// What the callbacks of one sink hold: the shared part, and the maker of its streaming thread.
struct VideoOutput::SinkData {
    std::shared_ptr<Bridge> Shared;
    TVideoFrameMaker Maker;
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

// Caps as the elements inside the sink bin take them: the overlay composition feature taken off.
GstCaps *withoutOverlays(GstCaps *Caps)
{
    GstCaps *caps = gst_caps_copy(Caps);
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        GstCapsFeatures *features = gst_caps_get_features(caps, i);
        if (features && gst_caps_features_contains(features, GST_CAPS_FEATURE_META_GST_VIDEO_OVERLAY_COMPOSITION))
            gst_caps_features_remove(features, GST_CAPS_FEATURE_META_GST_VIDEO_OVERLAY_COMPOSITION);
    }
    return caps;
}

bool hasOverlays(GstCaps *Caps)
{
    for (guint i = 0; Caps && i < gst_caps_get_size(Caps); ++i) {
        GstCapsFeatures *features = gst_caps_get_features(Caps, i);
        if (features && gst_caps_features_contains(features, GST_CAPS_FEATURE_META_GST_VIDEO_OVERLAY_COMPOSITION))
            return true;
    }
    return false;
}

// What the sink bin takes, offered also with an overlay composition attached (first, as the form the
// sink prefers) for every kind of frame in system memory.
GstCaps *offeringOverlays(GstCaps *Taken)
{
    GstCaps *offer = gst_caps_new_empty();
    for (guint i = 0; i < gst_caps_get_size(Taken); ++i) {
        GstCapsFeatures *features = gst_caps_get_features(Taken, i);
        if (features && !gst_caps_features_is_equal(features, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY))
            continue;
        GstCaps *one = gst_caps_copy_nth(Taken, i);
        gst_caps_set_features(one, 0,
                              gst_caps_features_new(GST_CAPS_FEATURE_MEMORY_SYSTEM_MEMORY,
                                                    GST_CAPS_FEATURE_META_GST_VIDEO_OVERLAY_COMPOSITION, nullptr));
        offer = gst_caps_merge(offer, one);
    }
    return gst_caps_merge(offer, gst_caps_ref(Taken));
}

// The overlays attached to Buffer, in the order they were attached (each composition's rectangles in
// their own order). Each image holds its pixels' buffer, mapped, for as long as it lives.
QList<VideoOutput::Overlay> overlaysOf(GstBuffer *Buffer)
{
    QList<VideoOutput::Overlay> overlays;
    gpointer state = nullptr;
    while (GstMeta *meta = gst_buffer_iterate_meta_filtered(Buffer, &state, GST_VIDEO_OVERLAY_COMPOSITION_META_API_TYPE)) {
        GstVideoOverlayComposition *composition = reinterpret_cast<GstVideoOverlayCompositionMeta *>(meta)->overlay;
        const guint count = composition ? gst_video_overlay_composition_n_rectangles(composition) : 0;
        for (guint i = 0; i < count; ++i) {
            GstVideoOverlayRectangle *rectangle = gst_video_overlay_composition_get_rectangle(composition, i);
            gint x = 0, y = 0;
            guint w = 0, h = 0;
            if (!rectangle || !gst_video_overlay_rectangle_get_render_rectangle(rectangle, &x, &y, &w, &h) || !w || !h)
                continue;
            // Premultiplied BGRA with the global alpha applied: QImage's premultiplied ARGB32.
            GstBuffer *pixels =
                gst_video_overlay_rectangle_get_pixels_unscaled_argb(rectangle, GST_VIDEO_OVERLAY_FORMAT_FLAG_PREMULTIPLIED_ALPHA);
            GstVideoMeta *layout = pixels ? gst_buffer_get_video_meta(pixels) : nullptr;
            if (!layout || !layout->width || !layout->height)
                continue;
            struct Held {
                GstBuffer *Buffer;
                GstMapInfo Map;
            };
            auto *held = new Held{gst_buffer_ref(pixels), GstMapInfo()};
            if (!gst_buffer_map(held->Buffer, &held->Map, GST_MAP_READ)) {
                gst_buffer_unref(held->Buffer);
                delete held;
                continue;
            }
            if (held->Map.size < gsize(layout->offset[0]) + gsize(layout->stride[0]) * layout->height) {
                gst_buffer_unmap(held->Buffer, &held->Map);
                gst_buffer_unref(held->Buffer);
                delete held;
                continue;
            }
            const QImage image(
                static_cast<const uchar *>(held->Map.data) + layout->offset[0], int(layout->width), int(layout->height),
                layout->stride[0], QImage::Format_ARGB32_Premultiplied,
                [](void *Info) {
                    auto *h = static_cast<Held *>(Info);
                    gst_buffer_unmap(h->Buffer, &h->Map);
                    gst_buffer_unref(h->Buffer);
                    delete h;
                },
                held);
            overlays.append({image, QRect(x, y, int(w), int(h))});
        }
    }
    return overlays;
}

} // namespace

GstPadProbeReturn VideoOutput::onEntryQuery(GstPad *Pad, GstPadProbeInfo *Info, gpointer Data)
{
    GstQuery *query = GST_PAD_PROBE_INFO_QUERY(Info);
    GstPad *inner = gst_ghost_pad_get_target(GST_GHOST_PAD(Pad));
    if (!query || !inner)
        return GST_PAD_PROBE_OK;
    GstPadRef target = GstPadRef::adopt(inner);
    auto *bridge = static_cast<std::shared_ptr<Bridge> *>(Data)->get();
    switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_CAPS: {
        GstCaps *filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps *innerFilter = filter ? withoutOverlays(filter) : nullptr;
        GstCaps *taken = gst_pad_query_caps(target.get(), innerFilter);
        if (innerFilter)
            gst_caps_unref(innerFilter);
        GstCaps *offer = offeringOverlays(taken);
        gst_caps_unref(taken);
        if (filter) {
            GstCaps *both = gst_caps_intersect_full(filter, offer, GST_CAPS_INTERSECT_FIRST);
            gst_caps_unref(offer);
            offer = both;
        }
        gst_query_set_caps_result(query, offer);
        gst_caps_unref(offer);
        return GST_PAD_PROBE_HANDLED;
    }
    case GST_QUERY_ACCEPT_CAPS: {
        GstCaps *caps = nullptr;
        gst_query_parse_accept_caps(query, &caps);
        if (!hasOverlays(caps))
            return GST_PAD_PROBE_OK;
        GstCaps *innerCaps = withoutOverlays(caps);
        gst_query_set_accept_caps_result(query, gst_pad_query_accept_caps(target.get(), innerCaps));
        gst_caps_unref(innerCaps);
        return GST_PAD_PROBE_HANDLED;
    }
    case GST_QUERY_ALLOCATION: {
        // The bin's own answer, for frames as it takes them, and the overlays besides.
        GstCaps *caps = nullptr;
        gboolean needPool = FALSE;
        gst_query_parse_allocation(query, &caps, &needPool);
        GstCaps *innerCaps = caps ? withoutOverlays(caps) : nullptr;
        GstQuery *answer = gst_query_new_allocation(innerCaps, needPool);
        if (innerCaps)
            gst_caps_unref(innerCaps);
        const bool answered = gst_pad_query(target.get(), answer);
        for (guint i = 0; answered && i < gst_query_get_n_allocation_pools(answer); ++i) {
            GstBufferPool *pool = nullptr;
            guint size = 0, least = 0, most = 0;
            gst_query_parse_nth_allocation_pool(answer, i, &pool, &size, &least, &most);
            gst_query_add_allocation_pool(query, pool, size, least, most);
            if (pool)
                gst_object_unref(pool);
        }
        for (guint i = 0; answered && i < gst_query_get_n_allocation_params(answer); ++i) {
            GstAllocator *allocator = nullptr;
            GstAllocationParams params;
            gst_query_parse_nth_allocation_param(answer, i, &allocator, &params);
            gst_query_add_allocation_param(query, allocator, &params);
            if (allocator)
                gst_object_unref(allocator);
        }
        for (guint i = 0; answered && i < gst_query_get_n_allocation_metas(answer); ++i) {
            const GstStructure *params = nullptr;
            const GType api = gst_query_parse_nth_allocation_meta(answer, i, &params);
            gst_query_add_allocation_meta(query, api, params);
        }
        gst_query_unref(answer);
        QSize wanted;
        bool neutral = false;
        const bool renderer = caps && hasOverlays(caps);
        {
            QMutexLocker lock(&bridge->Lock);
            wanted = bridge->Wanted;
            neutral = bridge->ColorNeutral;
            bridge->OverlaysOffered = bridge->OverlaysOffered || renderer;
        }
        // With colour applied, the renderers draw into the frame, before the colour elements.
        if (neutral && renderer) {
            // The renderers draw at the size the frame is shown at (the film's own without one).
            GstStructure *size = wanted.isEmpty() ? nullptr
                                                  : gst_structure_new("GstVideoOverlayCompositionMeta", "width", G_TYPE_UINT,
                                                                      guint(wanted.width()), "height", G_TYPE_UINT,
                                                                      guint(wanted.height()), nullptr);
            gst_query_add_allocation_meta(query, GST_VIDEO_OVERLAY_COMPOSITION_META_API_TYPE, size);
            if (size)
                gst_structure_free(size);
        }
        return GST_PAD_PROBE_HANDLED;
    }
    default:
        return GST_PAD_PROBE_OK;
    }
}

GstPadProbeReturn VideoOutput::onEntryEvent(GstPad *, GstPadProbeInfo *Info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps *caps = nullptr;
    gst_event_parse_caps(event, &caps);
    if (!hasOverlays(caps))
        return GST_PAD_PROBE_OK;
    // The elements inside take the frames as they are; the overlays travel on the frames.
    GstCaps *innerCaps = withoutOverlays(caps);
    GstEvent *inner = gst_event_new_caps(innerCaps);
    gst_caps_unref(innerCaps);
    gst_event_set_seqnum(inner, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(Info) = inner;
    return GST_PAD_PROBE_OK;
}

GstFlowReturn VideoOutput::onSample(GstElement *AppSink, gpointer Data, bool Preroll)
{
    auto *data = static_cast<SinkData *>(Data);
    Bridge *bridge = data->Shared.get();
    GstSample *pulled = Preroll ? gst_app_sink_pull_preroll(GST_APP_SINK(AppSink))
                                : gst_app_sink_pull_sample(GST_APP_SINK(AppSink));
    if (!pulled)
        return GST_FLOW_OK;
    // The sink reuses its sample object for the next frame: a sample of our own holds this one's
    // buffer, caps and segment (the frame's place in the film, FrameTime) for as long as it is shown.
    GstSample *sample = gst_sample_new(gst_sample_get_buffer(pulled), gst_sample_get_caps(pulled),
                                       gst_sample_get_segment(pulled), nullptr);
    gst_sample_unref(pulled);
    QSize wanted;
    {
        QMutexLocker lock(&bridge->Lock);
        wanted = bridge->Wanted;
    }
    // Made ready here, off the UI thread, at the size the frame is painted at.
    TVideoPicture picture;
    QList<Overlay> overlays;
    GstVideoInfo info;
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (caps && buffer && gst_video_info_from_caps(&info, caps)) {
        picture = data->Maker.Prepare(info, buffer, wanted);
        overlays = overlaysOf(buffer);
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
    bridge->PendingPicture = picture;
    bridge->PendingSize = wanted;
    bridge->PendingOverlays = overlays;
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
    // The decoders' frames as they come (I420); RGB ones as BGRx.
    GstCaps *caps = gst_caps_from_string("video/x-raw, format=(string){ I420, BGRx }");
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
    GstPad *entry = gst_ghost_pad_new("sink", target);
    gst_object_unref(target);
    gst_element_add_pad(bin, entry);
    // The entry takes frames that carry overlays (see the header).
    const GDestroyNotify release = [](gpointer d) { delete static_cast<std::shared_ptr<Bridge> *>(d); };
    gst_pad_add_probe(entry, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, onEntryQuery, new std::shared_ptr<Bridge>(m_bridge), release);
    gst_pad_add_probe(entry, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onEntryEvent, nullptr, nullptr);

    GstAppSinkCallbacks callbacks{};
    // A frame that cannot be handed over is dropped; the film goes on.
    callbacks.new_preroll = [](GstAppSink *s, gpointer d) {
        return RunStreamingCallback(GST_FLOW_OK, [&] { return onSample(GST_ELEMENT(s), d, true); });
    };
    callbacks.new_sample = [](GstAppSink *s, gpointer d) {
        return RunStreamingCallback(GST_FLOW_OK, [&] { return onSample(GST_ELEMENT(s), d, false); });
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new SinkData{m_bridge, {}},
                               [](gpointer d) { delete static_cast<SinkData *>(d); });
    {
        QMutexLocker lock(&m_bridge->Lock);
        m_bridge->Sink = sink;
        if (m_bridge->Pending)
            gst_sample_unref(std::exchange(m_bridge->Pending, nullptr));
        m_bridge->PendingPicture = TVideoPicture();
        m_bridge->PendingOverlays.clear();
        m_bridge->OverlaysOffered = false;
    }
    dropColorElements();
    m_entry = GST_PAD(gst_object_ref(entry));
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
    if (m_entry)
        gst_object_unref(std::exchange(m_entry, nullptr));
}

void VideoOutput::applyColor()
{
    if (m_balance)
        g_object_set(m_balance, "brightness", BrightnessValue(m_brightness), "contrast", ContrastValue(m_contrast),
                     nullptr);
    if (m_gamma)
        g_object_set(m_gamma, "gamma", GammaValue(m_gammaValue), nullptr);
    const bool neutral = BrightnessValue(m_brightness) == 0.0 && ContrastValue(m_contrast) == 1.0 && GammaValue(m_gammaValue) == 1.0;
    bool changed = false;
    {
        QMutexLocker lock(&m_bridge->Lock);
        changed = m_bridge->ColorNeutral != neutral;
        m_bridge->ColorNeutral = neutral;
    }
    // Overlays are taken again, or no longer.
    if (changed)
        askRenderersAgain();
}

void VideoOutput::askRenderersAgain()
{
    {
        QMutexLocker lock(&m_bridge->Lock);
        if (!m_bridge->OverlaysOffered)
            return;
    }
    // The renderers answer the next frame after asking the sink anew.
    if (m_entry)
        gst_pad_push_event(m_entry, gst_event_new_reconfigure());
}

void VideoOutput::takePending()
{
    GstSample *sample = nullptr;
    TVideoPicture picture;
    QSize madeFor;
    QList<Overlay> overlays;
    {
        QMutexLocker lock(&m_bridge->Lock);
        sample = std::exchange(m_bridge->Pending, nullptr);
        picture = std::exchange(m_bridge->PendingPicture, TVideoPicture());
        madeFor = m_bridge->PendingSize;
        overlays = std::exchange(m_bridge->PendingOverlays, {});
        m_bridge->Posted = false;
    }
    if (!sample)
        return;
    show(sample, picture, madeFor, overlays);
    if (m_shown.IsNull())
        return;
    ++m_frames;
    emit FrameReady();
}

void VideoOutput::show(GstSample *Sample, const TVideoPicture &Picture, const QSize &MadeFor, const QList<Overlay> &Overlays)
{
    releaseCurrent();
    GstVideoInfo info;
    GstCaps *caps = gst_sample_get_caps(Sample);
    GstBuffer *buffer = gst_sample_get_buffer(Sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) {
        gst_sample_unref(Sample);
        m_sourceSize = QSize();
        return;
    }
    // The film's frame stays held for making the shown frame anew at another size.
    m_sample = Sample;
    m_sourceSize = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    // Made for a size asked for before: made anew.
    m_shown = !Picture.IsNull() && MadeFor == m_wanted ? Picture : m_maker.Prepare(info, buffer, m_wanted);
    m_overlays = Overlays;
}

GstClockTime VideoOutput::FrameTime() const
{
    GstBuffer *buffer = m_sample ? gst_sample_get_buffer(m_sample) : nullptr;
    const GstSegment *segment = m_sample ? gst_sample_get_segment(m_sample) : nullptr;
    if (!buffer || !segment || segment->format != GST_FORMAT_TIME || !GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_CLOCK_TIME_NONE;
    return gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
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
    // The renderers draw their overlays at the new size from the next frame on.
    askRenderersAgain();
    // The frame shown is made anew from the film's frame it came from: paused, no other comes. Its
    // overlays stay where they are in the film's picture.
    if (m_sample) {
        const QList<Overlay> overlays = m_overlays;
        show(gst_sample_ref(m_sample), TVideoPicture(), QSize(), overlays);
        if (!m_shown.IsNull())
            emit FrameReady();
    }
}

const QImage &VideoOutput::rgbImage() const
{
    if (m_rgb.isNull() && !m_shown.IsNull())
        m_rgb = m_maker.Image(m_shown);
    return m_rgb;
}

const QImage &VideoOutput::Frame() const
{
    const QImage &rgb = rgbImage();
    if (m_overlays.isEmpty() || rgb.isNull())
        return rgb;
    if (m_picture.isNull()) {
        m_picture = rgb.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&m_picture);
        paintOverlays(painter, m_picture.rect());
    }
    return m_picture;
}

VideoOutput::DirectPaint VideoOutput::paintDirect(QPainter &Painter, const QRect &Target) const
{
    QPaintEngine *engine = Painter.paintEngine();
    // A paint of another part of the window (round the picture) leaves the frame alone.
    const QRegion paintRegion = engine ? engine->systemClip() : QRegion();
    if (!paintRegion.isEmpty() && !paintRegion.intersects(Painter.deviceTransform().mapRect(Target)))
        return DirectPaint::Outside;
    if (!m_shown.IsYUV() || m_shown.Size() != Target.size())
        return DirectPaint::NotPossible;
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image)
        return DirectPaint::NotPossible;
    // Only a move between the painter's coordinates and the image's pixels (a widget's place in its
    // window), the frame painted as it is.
    const QTransform &toDevice = Painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || Painter.opacity() < 1.0
        || (Painter.compositionMode() != QPainter::CompositionMode_SourceOver
            && Painter.compositionMode() != QPainter::CompositionMode_Source))
        return DirectPaint::NotPossible;
    const QRect place = toDevice.mapRect(Target);
    // Every pixel of the frame is to be painted: nothing of it clipped away (the region a paint
    // event repaints, and the painter's own clip).
    if (Painter.hasClipping() && !QRegion(Target).subtracted(Painter.clipRegion()).isEmpty())
        return DirectPaint::NotPossible;
    if (!paintRegion.isEmpty() && !QRegion(place).subtracted(paintRegion).isEmpty())
        return DirectPaint::NotPossible;
    auto *image = static_cast<QImage *>(device);
    Painter.beginNativePainting();
    const bool painted = m_maker.Paint(m_shown, *image, place);
    Painter.endNativePainting();
    return painted ? DirectPaint::Painted : DirectPaint::NotPossible;
}

void VideoOutput::PaintFrame(QPainter &Painter, const QRect &Target) const
{
    if (m_shown.IsNull() || Target.isEmpty())
        return;
    const DirectPaint direct = paintDirect(Painter, Target);
    if (direct == DirectPaint::Outside)
        return;
    if (m_lastPainted != m_frames) {
        m_lastPainted = m_frames;
        ++m_painted;
    }
    if (direct == DirectPaint::Painted) {
        ++m_directPaints;
    } else {
        ++m_picturePaints;
        const QImage &rgb = rgbImage();
        // A frame made at the picture's size is painted as it is, 1:1.
        if (rgb.size() == Target.size())
            Painter.drawImage(Target.topLeft(), rgb);
        else
            Painter.drawImage(Target, rgb);
    }
    paintOverlays(Painter, Target);
}

void VideoOutput::paintOverlays(QPainter &Painter, const QRect &Target) const
{
    if (m_overlays.isEmpty() || m_sourceSize.isEmpty())
        return;
    const double sx = double(Target.width()) / m_sourceSize.width();
    const double sy = double(Target.height()) / m_sourceSize.height();
    for (const Overlay &o : m_overlays) {
        const QRectF place(Target.x() + o.Place.x() * sx, Target.y() + o.Place.y() * sy, o.Place.width() * sx,
                           o.Place.height() * sy);
        // Drawn at the size it is shown at (within the rounding of its place): pixel for pixel.
        if (std::abs(place.width() - o.Pixels.width()) < 1.5 && std::abs(place.height() - o.Pixels.height()) < 1.5) {
            Painter.drawImage(QPoint(qRound(place.x()), qRound(place.y())), o.Pixels);
        } else {
            const bool smooth = Painter.testRenderHint(QPainter::SmoothPixmapTransform);
            Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            Painter.drawImage(place, o.Pixels);
            Painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        }
    }
}

void VideoOutput::releaseCurrent()
{
    m_shown = TVideoPicture();
    m_rgb = QImage();
    m_picture = QImage();
    m_overlays.clear();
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
        m_bridge->PendingPicture = TVideoPicture();
        m_bridge->PendingOverlays.clear();
        m_bridge->OverlaysOffered = false;
    }
    dropColorElements();
    releaseCurrent();
    m_sourceSize = QSize();
}
