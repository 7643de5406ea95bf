#pragma once
// Remuxing a film into a Matroska file without decoding it: the film's streams come out of parsebin
// (parsed, still coded), each one either into matroskamux or into a fakesink; subtitle lists enter
// through appsrc elements, their tracks after the film's, their cues in time order. The file is
// written under a temporary name in the output's folder (made with the permissions of any new file of
// the user) and renamed to the output once the muxer has finished; a failed or cancelled run removes
// it. Error texts are the program's named texts.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gst/gst.h>
#include <atomic>
#include <utility>

// One stream of the film as parsebin gives it.
struct TRemuxStream
{
    QString PadName;   // the parsebin pad ("src_0")
    QString StreamId;  // GStreamer's stream id: the same stream in every run over the same file
    QString Caption;   // "Video - video/mpeg, 160x120, 25 fps", "Audio - audio/x-vorbis, 44100 Hz, 2 ch"
};

// A subtitle list to mux: cues of UTF-8 text. SubRip-like lists go as "text/x-raw,format=utf8"; SSA
// and ASS lists as "application/x-ssa"/"application/x-ass" with the script's header as codec data and
// each cue in Matroska's block form ("ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text").
struct TRemuxSubtitles
{
    enum class Kind { Text, Ssa, Ass };
    struct Cue
    {
        qint64 StartNs = 0;
        qint64 EndNs = 0;
        QByteArray Text;
    };
    Kind Type = Kind::Text;
    QByteArray Header;
    QList<Cue> Cues;
};

class MatroskaRemux : public QObject
{
    Q_OBJECT
public:
    explicit MatroskaRemux(QObject *parent = nullptr);
    ~MatroskaRemux() override;

    // The streams of the film, in parsebin's order; false (Error says why) when the film cannot be
    // read or has no stream. Waits at most TimeoutMs (-1: the program's own bound, MediaWaitMs).
    static bool ProbeStreams(const QString &File, QList<TRemuxStream> &Streams, QString &Error,
                             int TimeoutMs = -1);
    // True when the two names lead to the same file (through links, "..", or another hard link).
    static bool SameFile(const QString &A, const QString &B);

    // Starts writing Output from Input: the streams whose ids are in Disabled are left out, the
    // subtitle lists are added. Returns at once; finished() tells how it ended. False (Error says
    // why) when it cannot start: a run is going on, the output is the input, no muxer, the
    // temporary file cannot be made.
    bool Start(const QString &Input, const QString &Output, const QStringList &Disabled,
               const QList<TRemuxSubtitles> &Subtitles, QString &Error);
    // Stops a run; the temporary file is removed and finished(false, "") follows.
    void Cancel();
    bool Running() const { return m_pipeline != nullptr; }
    // 0..1: how much of the input has been read.
    double Progress() const;
    QString TemporaryName() const { return m_temporary; }

signals:
    // On the UI thread. Ok: the output is complete under its name. Otherwise Error says why (empty
    // after Cancel) and nothing of the run is left on disk.
    void finished(bool Ok, const QString &Error);

private:
    static gboolean busCallback(GstBus *bus, GstMessage *message, gpointer data);
    static void padAdded(GstElement *parser, GstPad *pad, gpointer data);
    static void sendSubtitles(MatroskaRemux *self);
    void streamLinked();
    void end(bool Ok, const QString &Error);
    void stopPipeline();

    GstElement *m_pipeline = nullptr;
    GstElement *m_source = nullptr;
    GstElement *m_muxer = nullptr;
    guint m_busWatch = 0;
    QString m_output;
    QString m_temporary;
    QStringList m_disabled;
    qint64 m_inputSize = 0;
    int m_expectedPads = 0;
    std::atomic<int> m_linkedPads{0};
    // The lists have joined the muxer (once the film's streams are all there).
    std::atomic<bool> m_subtitlesLinked{false};
    // The subtitle sources and what they are to send once the film's streams are linked.
    QList<std::pair<GstElement *, TRemuxSubtitles>> m_subtitles;
};
