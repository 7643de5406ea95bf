#include "AssSubtitleFeed.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gst/app/gstappsrc.h>
#include <mutex>
#include <utility>

#include "TextCodec.h"

namespace {

// A script is at most this large: a larger file is not taken for subtitles.
constexpr qint64 maxScriptBytes = 64 * 1024 * 1024;

QString decodeScript(const QByteArray &Bytes)
{
    int bomLength = 0;
    switch (DetectBom(Bytes, &bomLength)) {
    case TBomKind::Utf8: return QString::fromUtf8(Bytes.mid(bomLength));
    case TBomKind::Utf16LE: return DecodeText(Bytes.mid(bomLength), QStringLiteral("UTF-16LE"));
    case TBomKind::Utf16BE: return DecodeText(Bytes.mid(bomLength), QStringLiteral("UTF-16BE"));
    case TBomKind::Utf32LE: return DecodeText(Bytes.mid(bomLength), QStringLiteral("UTF-32LE"));
    case TBomKind::Utf32BE: return DecodeText(Bytes.mid(bomLength), QStringLiteral("UTF-32BE"));
    case TBomKind::None: break;
    }
    return DecodeSystemCodePage(Bytes);
}

// "H:MM:SS.CC" (or with more or fewer fraction digits) in nanoseconds; -1 when it is no time.
qint64 scriptTime(const QString &Text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+):(\\d{1,2}):(\\d{1,2})(?:[.,](\\d+))?\\s*$"));
    const QRegularExpressionMatch m = form.match(Text);
    if (!m.hasMatch())
        return -1;
    qint64 ns = (m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong())
                * 1000000000LL;
    QString fraction = m.captured(4);
    if (!fraction.isEmpty()) {
        fraction = fraction.left(9).leftJustified(9, QLatin1Char('0'));
        ns += fraction.toLongLong();
    }
    return ns;
}

// The events an appsrc feeds: the feed put in last, from the event the last seek asked for on.
struct SourceState
{
    std::mutex Lock;
    std::shared_ptr<const TAssSubtitleFeed> Feed;
    int Next = 0;
    // The stream's segment of the start-over asked for last (the seek numbered PendingSeek) is replaced
    // with the picture's segment (set by TAssSubtitleSource::startOver).
    bool SegmentPending = false;
    guint32 PendingSeek = GST_SEQNUM_INVALID;
    GstSegment Segment;
    // The events are timed in the film's time, the picture's stream time; their time stamps are the
    // picture's, in the segment the stream goes on with: the event's time plus the segment's start less its
    // time (an MP4 film's pictures come 0.08 s after their time behind the decoder's delay of two B
    // pictures, a transport stream's after the clock's start). The libass renderer takes the subtitles'
    // time stamps in its picture's segment as well as in their own.
    qint64 Stamp = 0;
    // Where that segment starts (a time stamp): an event that started before it is sent from there, with
    // the rest of its time. The libass renderer moves the time stamp of such an event to the segment's
    // start and keeps its duration, so that a cue a seek landed inside stayed its whole length after the
    // seek.
    qint64 From = 0;
};

// The first event still shown at Position (events are sorted by start; one that started before it and
// still runs is sent again).
int firstEventAt(const TAssSubtitleFeed &Feed, qint64 Position)
{
    for (int i = 0; i < Feed.Events.size(); ++i)
        if (Feed.Events[i].End > Position)
            return i;
    return int(Feed.Events.size());
}

void needData(GstAppSrc *Source, guint, gpointer Data)
{
    auto *state = static_cast<SourceState *>(Data);
    std::unique_lock<std::mutex> lock(state->Lock);
    // An event over before the segment starts is not shown in it.
    const auto over = [state] { return state->Feed->Events[state->Next].End + state->Stamp <= state->From; };
    while (state->Feed && state->Next < state->Feed->Events.size() && over())
        ++state->Next;
    if (!state->Feed || state->Next >= state->Feed->Events.size()) {
        lock.unlock();
        gst_app_src_end_of_stream(Source);
        return;
    }
    const TAssSubtitleFeed::Event event = state->Feed->Events[state->Next++];
    const qint64 stamp = state->Stamp;
    const qint64 from = state->From;
    lock.unlock();
    GstBuffer *buffer = gst_buffer_new_memdup(event.Chunk.constData(), gsize(event.Chunk.size()));
    const qint64 start = std::max({event.Start + stamp, from, qint64(0)});
    GST_BUFFER_PTS(buffer) = GstClockTime(start);
    GST_BUFFER_DURATION(buffer) = GstClockTime(std::max<qint64>(event.End + stamp - start, 0));
    gst_app_src_push_buffer(Source, buffer);
}

gboolean seekData(GstAppSrc *, guint64 Offset, gpointer Data)
{
    auto *state = static_cast<SourceState *>(Data);
    std::lock_guard<std::mutex> lock(state->Lock);
    state->Next = state->Feed ? firstEventAt(*state->Feed, qint64(Offset)) : 0;
    return TRUE;
}

// A stream that started over goes on with the picture's segment, so that its times meet the picture's
// (the appsrc's own segment of that seek would count its running time from the position). A segment of
// an earlier start-over, overtaken by the last one, keeps its own: the last one's flush drops it.
GstPadProbeReturn takePictureSegment(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
        return GST_PAD_PROBE_OK;
    auto *state = static_cast<SourceState *>(Data);
    std::lock_guard<std::mutex> lock(state->Lock);
    if (!state->SegmentPending || gst_event_get_seqnum(event) != state->PendingSeek)
        return GST_PAD_PROBE_OK;
    state->SegmentPending = false;
    GstEvent *replaced = gst_event_new_segment(&state->Segment);
    gst_event_set_seqnum(replaced, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(Info) = replaced;
    return GST_PAD_PROBE_OK;
}

GstCaps *feedCaps(const TAssSubtitleFeed &Feed)
{
    GstBuffer *header = gst_buffer_new_memdup(Feed.Header.constData(), gsize(Feed.Header.size()));
    GstCaps *caps = gst_caps_new_simple(Feed.Ass ? "application/x-ass" : "application/x-ssa", "codec_data",
                                        GST_TYPE_BUFFER, header, nullptr);
    gst_buffer_unref(header);
    return caps;
}

} // namespace

bool ParseAssSubtitleFeed(const QString &Text, TAssSubtitleFeed &Feed)
{
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    TAssSubtitleFeed feed;
    QStringList header;
    bool scriptInfo = false;
    bool events = false;
    QStringList format;
    int readOrder = 0;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const QString section = line.toLower();
            scriptInfo = scriptInfo || section == QLatin1String("[script info]");
            events = section == QLatin1String("[events]");
            if (section == QLatin1String("[v4+ styles]"))
                feed.Ass = true;
            else if (section == QLatin1String("[v4 styles]"))
                feed.Ass = false;
            header << raw;
            continue;
        }
        if (!events) {
            header << raw;
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString key = colon > 0 ? line.left(colon).trimmed().toLower() : QString();
        const QString value = colon > 0 ? line.mid(colon + 1).trimmed() : QString();
        if (key == QLatin1String("format")) {
            format.clear();
            for (const QString &field : value.split(QLatin1Char(',')))
                format << field.trimmed().toLower();
            header << raw;
            continue;
        }
        if (key != QLatin1String("dialogue"))
            continue; // comments and other event kinds are not shown
        if (format.isEmpty())
            format = (feed.Ass ? QStringLiteral("layer,start,end,style,name,marginl,marginr,marginv,effect,text")
                               : QStringLiteral("marked,start,end,style,name,marginl,marginr,marginv,effect,text"))
                         .split(QLatin1Char(','));
        // The last field (the text) keeps its commas.
        QStringList fields = value.split(QLatin1Char(','));
        if (fields.size() < format.size())
            continue;
        while (fields.size() > format.size())
            fields[format.size() - 1] += QLatin1Char(',') + fields.takeAt(format.size());
        const int startAt = int(format.indexOf(QStringLiteral("start")));
        const int endAt = int(format.indexOf(QStringLiteral("end")));
        if (startAt < 0 || endAt < 0)
            continue;
        TAssSubtitleFeed::Event event;
        event.Start = scriptTime(fields[startAt]);
        event.End = scriptTime(fields[endAt]);
        if (event.Start < 0 || event.End < 0)
            continue;
        QStringList chunk{QString::number(readOrder++)};
        for (int i = 0; i < fields.size(); ++i)
            if (i != startAt && i != endAt)
                chunk << fields[i];
        event.Chunk = chunk.join(QLatin1Char(',')).toUtf8();
        feed.Events.append(event);
    }
    if (!scriptInfo)
        return false;
    // Header lines without trailing blank lines, and the events in time order.
    while (!header.isEmpty() && header.last().trimmed().isEmpty())
        header.removeLast();
    feed.Header = (header.join(QStringLiteral("\n")) + QLatin1Char('\n')).toUtf8();
    std::stable_sort(feed.Events.begin(), feed.Events.end(),
                     [](const TAssSubtitleFeed::Event &a, const TAssSubtitleFeed::Event &b) { return a.Start < b.Start; });
    Feed = std::move(feed);
    return true;
}

bool ReadAssSubtitleFeed(const QString &FileName, TAssSubtitleFeed &Feed)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxScriptBytes)
        return false;
    return ParseAssSubtitleFeed(decodeScript(file.readAll()), Feed);
}

std::shared_ptr<const TAssSubtitleFeed> EmptyAssSubtitleFeed()
{
    static const auto empty = [] {
        auto feed = std::make_shared<TAssSubtitleFeed>();
        feed->Header = QByteArrayLiteral("[Script Info]\nScriptType: v4.00+\n");
        return std::shared_ptr<const TAssSubtitleFeed>(std::move(feed));
    }();
    return empty;
}

TAssSubtitleSource::TAssSubtitleSource(GstElement *AppSrc, std::shared_ptr<const TAssSubtitleFeed> Feed)
    : m_appSrc(GST_ELEMENT(gst_object_ref(AppSrc)))
{
    gst_segment_init(&m_picture, GST_FORMAT_TIME);
    if (!Feed)
        Feed = EmptyAssSubtitleFeed();
    GstCaps *caps = feedCaps(*Feed);
    g_object_set(AppSrc, "caps", caps, "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE,
                 "is-live", FALSE, nullptr);
    gst_caps_unref(caps);
    auto *state = new SourceState;
    state->Feed = std::move(Feed);
    m_state = state;
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = needData;
    callbacks.seek_data = seekData;
    // The appsrc owns the state: its callbacks may still run while the element goes away.
    gst_app_src_set_callbacks(GST_APP_SRC(AppSrc), &callbacks, state,
                              [](gpointer Data) { delete static_cast<SourceState *>(Data); });
    GstPad *pad = gst_element_get_static_pad(AppSrc, "src");
    if (pad) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, takePictureSegment, state, nullptr);
        gst_object_unref(pad);
    }
}

TAssSubtitleSource::~TAssSubtitleSource()
{
    gst_object_unref(m_appSrc);
}

void TAssSubtitleSource::Replace(std::shared_ptr<const TAssSubtitleFeed> Feed, bool PictureFlows, qint64 Position)
{
    if (!Feed)
        Feed = EmptyAssSubtitleFeed();
    std::lock_guard<std::mutex> restart(m_restartLock);
    // The stream alone starts over: the renderer drops what it holds of the old events, and the picture
    // goes on untouched. The thread that streams the picture does it, before its next picture. A picture
    // that was flushed starts it over with its next segment.
    if (PictureFlows && m_havePicture && !m_pictureFlushed) {
        m_pendingFeed = std::move(Feed);
        m_pendingPosition = Position;
        m_startOverPending.store(true);
        return;
    }
    m_startOverPending.store(false);
    m_pendingFeed.reset();
    takeFeed(std::move(Feed), Position);
}

void TAssSubtitleSource::takeFeed(std::shared_ptr<const TAssSubtitleFeed> Feed, qint64 Position)
{
    auto *state = static_cast<SourceState *>(m_state);
    GstCaps *caps = feedCaps(*Feed);
    {
        std::lock_guard<std::mutex> lock(state->Lock);
        state->Feed = std::move(Feed);
        state->Next = firstEventAt(*state->Feed, std::max<qint64>(Position, 0));
    }
    // The new script header goes with the stream's next data.
    g_object_set(m_appSrc, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void TAssSubtitleSource::PictureFlushed()
{
    std::lock_guard<std::mutex> restart(m_restartLock);
    m_pictureFlushed = true;
    // The next segment starts the stream over, with the feed asked for last.
    if (m_startOverPending.exchange(false))
        takeFeed(std::move(m_pendingFeed), m_pendingPosition);
}

void TAssSubtitleSource::PictureSegment(const GstSegment &Segment)
{
    std::lock_guard<std::mutex> restart(m_restartLock);
    gst_segment_copy_into(&Segment, &m_picture);
    m_havePicture = true;
    if (!std::exchange(m_pictureFlushed, false) || Segment.format != GST_FORMAT_TIME)
        return;
    // The picture plays from the segment's start (rates run forwards only): the film's time there.
    startOver(Segment, qint64(Segment.time));
}

void TAssSubtitleSource::PictureArrives(GstClockTime Timestamp)
{
    if (!m_startOverPending.load())
        return;
    std::lock_guard<std::mutex> restart(m_restartLock);
    if (!m_startOverPending.exchange(false))
        return;
    // The events from the picture's time on (the film's time of its time stamp).
    const GstClockTime time = GST_CLOCK_TIME_IS_VALID(Timestamp) && m_picture.format == GST_FORMAT_TIME
                                  ? gst_segment_to_stream_time(&m_picture, GST_FORMAT_TIME, Timestamp)
                                  : GST_CLOCK_TIME_NONE;
    const qint64 at = GST_CLOCK_TIME_IS_VALID(time) ? qint64(time) : m_pendingPosition;
    takeFeed(std::move(m_pendingFeed), at);
    startOver(m_picture, at);
}

void TAssSubtitleSource::startOver(const GstSegment &Segment, qint64 Position)
{
    auto *state = static_cast<SourceState *>(m_state);
    const qint64 at = std::max<qint64>(Position, 0);
    const double rate = Segment.rate > 0 ? Segment.rate : 1.0;
    // From there to the end: no stop kept from an earlier seek.
    GstEvent *seek = gst_event_new_seek(rate, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_SET,
                                        GST_CLOCK_TIME_NONE);
    {
        std::lock_guard<std::mutex> lock(state->Lock);
        gst_segment_copy_into(&Segment, &state->Segment);
        const bool timed = Segment.format == GST_FORMAT_TIME && GST_CLOCK_TIME_IS_VALID(Segment.start)
                           && GST_CLOCK_TIME_IS_VALID(Segment.time);
        state->Stamp = timed ? qint64(Segment.start) - qint64(Segment.time) : 0;
        state->From = timed ? qint64(Segment.start) : 0;
        state->SegmentPending = true;
        state->PendingSeek = gst_event_get_seqnum(seek);
    }
    if (!gst_element_send_event(m_appSrc, seek)) {
        std::lock_guard<std::mutex> lock(state->Lock);
        state->SegmentPending = false;
    }
}
