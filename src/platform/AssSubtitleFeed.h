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
#include <memory>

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
// given last, from the position each seek asks for. The feed can be replaced while the graph runs.
class TAssSubtitleSource
{
public:
    // Makes AppSrc feed Feed (an empty one for none); keeps a reference to AppSrc.
    TAssSubtitleSource(GstElement *AppSrc, std::shared_ptr<const TAssSubtitleFeed> Feed);
    ~TAssSubtitleSource();
    TAssSubtitleSource(const TAssSubtitleSource &) = delete;
    TAssSubtitleSource &operator=(const TAssSubtitleSource &) = delete;

    // Feed (an empty one for none) replaces the events and the script header. With PictureSegment
    // (the segment of the picture the renderer draws on), the subtitle stream alone starts over at
    // Position (nanoseconds of the film) with that segment, so the new events meet the picture that
    // flows now; without it, the events are taken from Position at the graph's next seek.
    void Replace(std::shared_ptr<const TAssSubtitleFeed> Feed, const GstSegment *PictureSegment, qint64 Position);
    // The subtitle stream alone starts over as Seek (a flushing seek of the graph, taken) asks: the
    // renderer drops the events it holds and waits for those of the seek's position. A graph's seek
    // reaches the renderer's picture input before its subtitle input, so the graph sends it here first.
    bool Seek(GstEvent *Seek);

private:
    GstElement *m_appSrc;
    void *m_state;  // owned by the appsrc's callbacks
};
