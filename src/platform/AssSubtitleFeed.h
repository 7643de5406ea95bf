#pragma once
// SSA and ASS subtitle files for the graph's own subtitle rendering. GStreamer has no reader for a
// whole SSA/ASS file (its type finder hands the file over as one untimed block, which the libass
// renderer refuses), so the file is read here and fed to the graph as a timed subtitle stream: the
// script header (everything but the events) as the stream's header, then one block per event in the
// form the libass renderer takes from Matroska files ("ReadOrder,Layer,Style,...,Text" without the
// times), timed by the event's start and end.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

#include <gst/gst.h>

struct TAssSubtitleFeed
{
    struct Event
    {
        qint64 Start = 0; // nanoseconds
        qint64 End = 0;
        QByteArray Chunk; // UTF-8
    };
    QByteArray Header; // UTF-8
    bool Ass = true;   // ASS (else SSA)
    QList<Event> Events; // by start time, file order among equal starts
};

// Reads an SSA/ASS file (any text encoding the program reads); false, leaving Feed as it was, for a
// file that cannot be read or is no SSA/ASS script.
bool ReadAssSubtitleFeed(const QString &FileName, TAssSubtitleFeed &Feed);
// Parses the lines of an SSA/ASS script; false for text that is no SSA/ASS script.
bool ParseAssSubtitleFeed(const QString &Text, TAssSubtitleFeed &Feed);
// A script without events: a renderer fed with it shows nothing.
std::shared_ptr<const TAssSubtitleFeed> EmptyAssSubtitleFeed();

// The subtitle stream of a graph's own renderer: an appsrc that feeds the events of the feed it was
// given last, from where the picture the renderer draws on stands. The feed can be replaced while the
// graph runs.
//
// The stream starts over in two ways, each a flushing seek of the appsrc alone: when the feed is replaced
// while the picture flows (Replace), and when the picture starts a new segment after a flush, that is,
// after a flushing seek of the graph (PictureSegment). Both are carried out by the thread that streams
// the picture, between two pictures: before the next picture (PictureArrives) or before the segment's
// first picture reaches the renderer, so that the renderer draws that picture with the events of its own
// time (the renderer waits for them). The libass renderer walks the subtitles it holds without its lock
// while it draws a picture, and a flush of its subtitle input empties that list: a flush made beside the
// drawing (from the thread that answers the user) left the walk on freed memory. No thread that answers
// the user ever waits for the subtitle stream's own thread.
class TAssSubtitleSource
{
public:
    // Makes AppSrc feed Feed (an empty one for none); keeps a reference to AppSrc.
    TAssSubtitleSource(GstElement *AppSrc, std::shared_ptr<const TAssSubtitleFeed> Feed);
    ~TAssSubtitleSource();
    TAssSubtitleSource(const TAssSubtitleSource &) = delete;
    TAssSubtitleSource &operator=(const TAssSubtitleSource &) = delete;

    // Feed (an empty one for none) replaces the events and the script header. While the picture flows
    // (PictureFlows), the subtitle stream alone starts over with the picture's segment before the next
    // picture, from that picture's time (Position, nanoseconds of the film, when it has none), so the new
    // events meet the picture that flows now; otherwise, and while the picture waits for its segment after
    // a flush, the events are taken from Position, or from where the picture's next segment starts.
    void Replace(std::shared_ptr<const TAssSubtitleFeed> Feed, bool PictureFlows, qint64 Position);

    // What the renderer's picture input takes, told by whoever streams the picture: a flush, a segment and
    // each picture (its time stamp) before the renderer takes it. The first segment after a flush starts
    // the subtitle stream over where that segment starts, with that segment; a picture starts it over when
    // Replace asked for that.
    void PictureFlushed();
    void PictureSegment(const GstSegment &Segment);
    void PictureArrives(GstClockTime Timestamp);

private:
    // The subtitle stream alone starts over at Position (the film's time) with the picture's Segment (called
    // with m_restartLock held).
    void startOver(const GstSegment &Segment, qint64 Position);
    // The feed's events and header from Position on (called with m_restartLock held).
    void takeFeed(std::shared_ptr<const TAssSubtitleFeed> Feed, qint64 Position);

    GstElement *m_appSrc;
    void *m_state;  // owned by the appsrc's callbacks
    // One start-over at a time, each with the picture's segment as it stands then.
    std::mutex m_restartLock;
    bool m_pictureFlushed = false;  // the picture was flushed and has no new segment yet
    bool m_havePicture = false;     // m_picture holds the picture's segment
    GstSegment m_picture;
    // A feed that replaces the events before the next picture (Replace while the picture flows).
    std::atomic<bool> m_startOverPending{false};
    std::shared_ptr<const TAssSubtitleFeed> m_pendingFeed;
    qint64 m_pendingPosition = 0;
};
