// The media detection's description of media types (caps): the kind of a stream, the compression code
// of its video and the WAVE format tag of its audio (which caps do not carry: tables give them back),
// sizes, rates and bit rates, and the tags (language, title, bit rate) a pad has seen. The caps and
// tag helpers defined here are shared by the detection's other files (VokMediaDetectElements.h).
#include "VokMediaDetectElements.h"

#include "DelphiMath.h"
#include "FourCC.h"

#include <QHash>
#include <QLocale>

#include <gst/audio/audio.h>
#include <gst/tag/tag.h>
#include <gst/video/video.h>

using namespace mediadetect;

namespace {

// Sorts by prefix, so one rule covers a whole family: image/jpeg counts as Video just like
// video/x-h264. The strings returned here are compared literally in describeStructure and
// StreamCaption, so a changed spelling must be changed there too.
QString kindNameOf(const QString &name)
{
    if (name.startsWith(QLatin1String("video/")) || name.startsWith(QLatin1String("image/")))
        return QStringLiteral("Video");
    if (name.startsWith(QLatin1String("audio/")))
        return QStringLiteral("Audio");
    // Subtitle caps are spread over several families, so SSA, ASS and USF need exact names, while
    // the last test is a prefix and also takes longer names that begin with
    // application/x-subtitle.
    if (name.startsWith(QLatin1String("text/")) || name.startsWith(QLatin1String("subpicture/"))
        || name.startsWith(QLatin1String("subtitle/")) || name == QLatin1String("application/x-ssa")
        || name == QLatin1String("application/x-ass") || name == QLatin1String("application/x-usf")
        || name.startsWith(QLatin1String("application/x-subtitle")))
        return QStringLiteral("Subtitles");
    // Other caps keep their own name in braces, for example {application/x-id3}. An empty name,
    // which structureName gives for null, empty or ANY caps, becomes {} and not an empty string.
    return QStringLiteral("{%1}").arg(name);
}

constexpr quint32 fourCC(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte, the order the code has in a little-endian file
    // header: X, V, I, D gives 0x44495658. Going through quint8 first keeps a negative char from
    // spreading its sign bits over the other characters.
    return quint32(quint8(a)) | quint32(quint8(b)) << 8 | quint32(quint8(c)) << 16 | quint32(quint8(d)) << 24;
}

// A caps name, the field that tells its versions apart (none: every version) with the version,
// and the code that the caps stand for.
struct CapsCode {
    const char *name;
    // When this is null the row matches on the name alone and its version number is ignored.
    const char *versionField;
    int version;
    // Must not be 0, since codeOfCaps returns 0 to say that no row fits.
    quint32 code;
};

// Caps do not carry the compression code of the video: this table gives it back.
const CapsCode videoCodes[] = {
    {"video/x-xvid", nullptr, 0, fourCC('X', 'V', 'I', 'D')},
    {"video/x-divx", "divxversion", 3, fourCC('D', 'I', 'V', '3')},
    {"video/x-divx", "divxversion", 4, fourCC('D', 'I', 'V', 'X')},
    {"video/x-divx", "divxversion", 5, fourCC('D', 'X', '5', '0')},
    {"video/mpeg", "mpegversion", 1, 0xFFFFFF02},
    {"video/mpeg", "mpegversion", 2, 0xFFFFFF00},
    {"video/mpeg", "mpegversion", 4, fourCC('M', 'P', '4', 'V')},
    {"video/x-h264", nullptr, 0, fourCC('H', '2', '6', '4')},
    {"video/x-h263", nullptr, 0, fourCC('H', '2', '6', '3')},
    {"video/x-msmpeg", "msmpegversion", 41, fourCC('M', 'P', 'G', '4')},
    {"video/x-msmpeg", "msmpegversion", 42, fourCC('M', 'P', '4', '2')},
    {"video/x-msmpeg", "msmpegversion", 43, fourCC('M', 'P', '4', '3')},
    {"video/x-wmv", "wmvversion", 1, fourCC('W', 'M', 'V', '1')},
    {"video/x-wmv", "wmvversion", 2, fourCC('W', 'M', 'V', '2')},
    {"image/jpeg", nullptr, 0, fourCC('M', 'J', 'P', 'G')},
    {"video/x-huffyuv", nullptr, 0, fourCC('H', 'F', 'Y', 'U')},
    {"video/x-dv", nullptr, 0, fourCC('D', 'V', 'S', 'D')},
    {"video/x-cinepak", nullptr, 0, fourCC('C', 'V', 'I', 'D')},
    {"video/x-indeo", "indeoversion", 3, fourCC('I', 'V', '3', '2')},
    {"video/x-indeo", "indeoversion", 4, fourCC('I', 'V', '4', '1')},
    {"video/x-indeo", "indeoversion", 5, fourCC('I', 'V', '5', '0')},
    {"video/x-svq", "svqversion", 1, fourCC('S', 'V', 'Q', '1')},
    {"video/x-svq", "svqversion", 3, fourCC('S', 'V', 'Q', '3')},
};

// Nor do they carry the WAVE format tag of the audio (raw, MPEG and ADPCM audio are told apart
// by other fields, below).
const CapsCode audioTags[] = {
    {"audio/x-ac3", nullptr, 0, 0x2000},
    {"audio/ac3", nullptr, 0, 0x2000},
    {"audio/x-eac3", nullptr, 0, 0x2000},
    {"audio/x-private1-ac3", nullptr, 0, 0xFF00},
    {"audio/x-dts", nullptr, 0, 0x2001},
    {"audio/x-private1-dts", nullptr, 0, 0xFF06},
    {"audio/x-private1-lpcm", nullptr, 0, 0xFF05},
    {"audio/x-lpcm", nullptr, 0, 0xFF05},
    {"audio/x-vorbis", nullptr, 0, 0xFF0A},
    {"audio/x-wma", "wmaversion", 1, 0x0160},
    {"audio/x-wma", "wmaversion", 2, 0x0161},
    {"audio/x-wma", "wmaversion", 3, 0x0162},
    {"audio/x-alaw", nullptr, 0, 0x0006},
    {"audio/x-mulaw", nullptr, 0, 0x0007},
};

// The code of the table's row for the caps; 0 when none fits.
template <std::size_t N>
quint32 codeOfCaps(const CapsCode (&table)[N], const GstStructure *s, const QString &name)
{
    // The first matching row wins, so a row without a version field would hide later rows of the
    // same name. For video/x-divx with divxversion 5 the rows for 3 and 4 are passed over and DX50
    // is returned; a version that no row lists ends in 0.
    for (const CapsCode &c : table)
        if (name == QLatin1String(c.name) && (!c.versionField || intField(s, c.versionField) == c.version))
            return c.code;
    return 0;
}

// Raw video is identified by its pixel format, compressed video by the table. Both ways give 0 for
// something unknown.
quint32 fourCCOfCaps(const GstStructure *s)
{
    const QString name = QString::fromUtf8(gst_structure_get_name(s));
    if (name == QLatin1String("video/x-raw")) {
        const QString format = QString::fromUtf8(gst_structure_get_string(s, "format"));
        // Most formats share their spelling with the code, but GRAY8 becomes Y800, so the name
        // cannot simply be packed into a code. The hash is built once, on the first call with raw
        // video.
        static const QHash<QString, quint32> raw = {
            {QStringLiteral("YUY2"), fourCC('Y', 'U', 'Y', '2')}, {QStringLiteral("UYVY"), fourCC('U', 'Y', 'V', 'Y')},
            {QStringLiteral("YV12"), fourCC('Y', 'V', '1', '2')}, {QStringLiteral("I420"), fourCC('I', '4', '2', '0')},
            {QStringLiteral("YVYU"), fourCC('Y', 'V', 'Y', 'U')}, {QStringLiteral("GRAY8"), fourCC('Y', '8', '0', '0')},
            {QStringLiteral("Y41B"), fourCC('Y', '4', '1', 'B')}, {QStringLiteral("Y42B"), fourCC('Y', '4', '2', 'B')},
            {QStringLiteral("IYU1"), fourCC('I', 'Y', 'U', '1')}, {QStringLiteral("IYU2"), fourCC('I', 'Y', 'U', '2')},
            {QStringLiteral("YVU9"), fourCC('Y', 'V', 'U', '9')}, {QStringLiteral("YUV9"), fourCC('Y', 'U', 'V', '9')},
        };
        // A format missing from the hash, such as NV12, or caps without a format field give 0.
        return raw.value(format, 0);
    }
    return codeOfCaps(videoCodes, s, name);
}

quint16 waveTagOfCaps(const GstStructure *s)
{
    const QString name = QString::fromUtf8(gst_structure_get_name(s));
    if (name == QLatin1String("audio/x-raw")) {
        const QString format = QString::fromUtf8(gst_structure_get_string(s, "format"));
        // Float sample formats begin with F (F32LE, F64LE) and get the IEEE float tag. Everything
        // else, including a missing format, counts as integer PCM.
        return format.startsWith(QLatin1Char('F')) ? 0x0003 : 0x0001;
    }
    if (name == QLatin1String("audio/mpeg")) {
        // Missing fields fall back to version 1 and layer 3, so bare audio/mpeg caps are reported
        // as MP3 (0x0055). Layers 1 and 2 share the tag 0x0050.
        const int version = intField(s, "mpegversion", 1);
        if (version == 1)
            return intField(s, "layer", 3) == 3 ? 0x0055 : 0x0050;
        return 0x00FF;  // AAC
    }
    if (name == QLatin1String("audio/x-adpcm")) {
        const QString layout = QString::fromUtf8(gst_structure_get_string(s, "layout"));
        if (layout == QLatin1String("microsoft"))
            return 0x0002;
        if (layout == QLatin1String("dvi"))
            return 0x0011;
        return 0;
    }
    // The table's codes all fit in 16 bits, so the narrowing loses nothing.
    return quint16(codeOfCaps(audioTags, s, name));
}

qint32 tagBitrate(const GstTagList *tags)
{
    if (!tags)
        return 0;
    guint rate = 0;
    // The actual bit rate goes before the nominal one. A tag holding 0 is treated as absent, so
    // the nominal rate still gets its chance.
    if (gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &rate) && rate > 0)
        return kbitOf(rate);
    if (gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &rate) && rate > 0)
        return kbitOf(rate);
    return 0;
}

void describeStructure(const GstCaps *caps, TVokStreamInfo &info, const GstTagList *tags)
{
    // Needs caps with at least one structure and a KindName already set, both of which
    // DescribeMediaType sees to. Only the first structure is read; alternatives after it are
    // ignored.
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    const QString kind = info.KindName;
    if (kind == QLatin1String("Video")) {
        TVokVideoInfo &v = info.Video;
        v.Width = intField(s, "width");
        v.Height = intField(s, "height");
        int num = 0, den = 0;
        // GStreamer writes a variable or unknown rate as 0/1; the test leaves FrameRate at 0 then
        // and also avoids dividing by zero. 30000/1001 gives about 29.97.
        if (gst_structure_get_fraction(s, "framerate", &num, &den) && num > 0 && den > 0)
            v.FrameRate = Extended(num) / Extended(den);
        v.FourCC = fourCCOfCaps(s);
        if (gst_structure_has_name(s, "video/x-raw")) {
            GstVideoInfo vi;
            if (gst_video_info_from_caps(&vi, caps)) {
                const GstVideoFormatInfo *fi = vi.finfo;
                double bits = 0;
                // Averages the bits per pixel over the planes. The W_SUB and H_SUB values are
                // shifts, so a chroma component halved both ways is divided by 4: I420 gives 8 + 2
                // + 2 = 12, and YUY2, halved only in width, gives 8 + 4 + 4 = 16.
                for (guint c = 0; c < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(fi); ++c)
                    bits += double(GST_VIDEO_FORMAT_INFO_DEPTH(fi, c))
                            / double(1 << (GST_VIDEO_FORMAT_INFO_W_SUB(fi, c) + GST_VIDEO_FORMAT_INFO_H_SUB(fi, c)));
                v.BitDepth = int(bits + 0.5);
            }
        } else {
            // The bpp field counts only when depth is missing or not an integer.
            v.BitDepth = intField(s, "depth", intField(s, "bpp"));
        }
    } else if (kind == QLatin1String("Audio")) {
        TVokAudioInfo &a = info.Audio;
        a.FormatTag = waveTagOfCaps(s);
        a.SampleRate = intField(s, "rate");
        a.Channels = intField(s, "channels");
        if (a.FormatTag == 0xFF0A) {
            a.KBitRate = 0;  // as the Vorbis format block, nothing to say
        } else if (gst_structure_has_name(s, "audio/x-raw")) {
            GstAudioInfo ai;
            // BPF is the bytes of one sample across all channels: 16-bit stereo at 44100 Hz gives
            // 4 * 44100 * 8 = 1411200 bits per second, stored as 1411.
            if (gst_audio_info_from_caps(&ai, caps))
                a.KBitRate = kbitOf(Extended(GST_AUDIO_INFO_BPF(&ai)) * GST_AUDIO_INFO_RATE(&ai) * 8);
        } else {
            const int capsRate = intField(s, "bitrate");
            // A positive rate in the caps wins over the tags, which may be null.
            a.KBitRate = capsRate > 0 ? kbitOf(capsRate) : tagBitrate(tags);
        }
    }
}

} // namespace

namespace mediadetect {

QString structureName(const GstCaps *caps)
{
    // Empty and ANY caps hold no structure to take a name from, so they are turned away before
    // index 0 is read.
    if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return QString();
    return QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
}

QString capsKind(const GstCaps *caps)
{
    return kindNameOf(structureName(caps));
}

GstCapsRef currentCaps(GstPad *pad)
{
    // GStreamer hands over a reference that the caller owns, hence adopt. The result is null while
    // the pad has no caps yet.
    return pad ? GstCapsRef::adopt(gst_pad_get_current_caps(pad)) : GstCapsRef();
}

// The fallback also applies when the field is there but is not a plain integer, such as a width
// range in caps that are not fixed yet.
int intField(const GstStructure *s, const char *field, int fallback)
{
    int v = fallback;
    if (!gst_structure_get_int(s, field, &v))
        v = fallback;
    return v;
}

qint32 kbitOf(Extended bitsPerSecond)
{
    // A kilobit is 1000 bits here, not 1024.
    return qint32(DelphiRound(bitsPerSecond / 1000.0L));
}

// The tags of one stream as a pad has seen them (its sticky tag events).
GstTagList *padTags(GstPad *pad)
{
    // The caller owns the returned list and must unref it. It is null when the pad is null or has
    // seen no tags.
    GstTagList *merged = nullptr;
    for (guint i = 0; pad; ++i) {
        GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_TAG, i);
        if (!event)
            break;
        GstTagList *tags = nullptr;
        gst_event_parse_tag(event, &tags);
        if (tags) {
            // KEEP lets the list merged so far win, so a tag found in an earlier event is not
            // replaced by a later one. The merge returns a new list, which is why the old one is
            // released after it.
            GstTagList *next = gst_tag_list_merge(merged, tags, GST_TAG_MERGE_KEEP);
            if (merged)
                gst_tag_list_unref(merged);
            merged = next;
        }
        // The parsed tags belong to the event, so it may be released only after they have been
        // merged.
        gst_event_unref(event);
    }
    return merged;
}

// ISO 639-1 (or 639-2) code to the ISO 639-2 bibliographic code of the language table.
QString iso6392Code(const QString &code)
{
    if (code.isEmpty())
        return QString();
    // Both "de" and "deu" give "ger". A code GStreamer does not know is passed on in lower case
    // instead of being dropped.
    const gchar *b = gst_tag_get_language_code_iso_639_2B(code.toUtf8().constData());
    return b ? QString::fromUtf8(b) : code.toLower();
}

QString tagString(const GstTagList *tags, const char *tag)
{
    gchar *value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value))
        return QString();
    QString result = QString::fromUtf8(value);
    // The tag list returns a copy of the string, which has to be freed here.
    g_free(value);
    return result;
}

} // namespace mediadetect

// ---------------------------------------------------------------------------------------------
// Stream description

void DescribeMediaType(const GstCaps *MediaType, TVokStreamInfo &Info, const GstTagList *Tags)
{
    // Clears the whole record first, so nothing from an earlier stream survives in a reused one.
    // Caps that are null, empty or ANY then leave only the kind name {} set.
    Info = TVokStreamInfo();
    Info.KindName = capsKind(MediaType);
    if (MediaType && !gst_caps_is_empty(MediaType) && !gst_caps_is_any(MediaType))
        describeStructure(MediaType, Info, Tags);
}

QString StreamCaption(MediaGraph *Graph, GstPad *Pin)
{
    if (!Graph || !Pin)
        return QString();
    GstCapsRef caps = currentCaps(Pin);
    if (!caps)
        return QString();
    // This list is owned here and is released as soon as the description has been filled in.
    GstTagList *tags = padTags(Pin);
    TVokStreamInfo info;
    DescribeMediaType(caps.get(), info, tags);
    if (tags)
        gst_tag_list_unref(tags);
    // The frame rate follows the system locale with three decimals, so 24000/1001 reads 23.976 or
    // 23,976. A rate the caps do not give shows as zero.
    if (info.KindName == QLatin1String("Video"))
        return info.KindName
               + QStringLiteral(" - %1, %2x%3, %4 fps")
                     .arg(FourCCDescription(qint32(info.Video.FourCC)))
                     .arg(info.Video.Width)
                     .arg(info.Video.Height)
                     .arg(QLocale::system().toString(double(info.Video.FrameRate), 'f', 3));
    if (info.KindName == QLatin1String("Audio"))
        return info.KindName
               + QStringLiteral(" - %1, %2 Hz, %3 ch")
                     .arg(WaveFormatTagName(info.Audio.FormatTag))
                     .arg(info.Audio.SampleRate)
                     .arg(info.Audio.Channels);
    return info.KindName;
}
