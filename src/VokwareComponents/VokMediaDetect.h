#pragma once
// Media detection over the player's media graph (GStreamer): what the film is made of, the routines
// that answer questions about the graph's elements (filters) and pads (pins), the description of
// caps (media types), the in-graph subtitle renderer and the DVD title table.
//
// Mapping onto GStreamer: a filter is an element (leaf elements only; bins are containers), a pin is
// a pad, a class identifier is an element factory name, a media type is a GstCaps. Connections are
// followed through ghost pads, so a pin's peer is always a pad of a real element.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

#include "DelphiTypes.h"
#include "MediaGraph.h"

// ---- stream records and media type description ----

struct TVokVideoInfo
{
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 BitDepth = 0;
    quint32 FourCC = 0;  // compression code or container marker (0xFFFFFF00 MPEG-2, 0xFFFFFF02 MPEG-1, 0xFFFFFF03 Ogg)
    Extended FrameRate = 0;
    qint32 KBitRate = 0;
};

struct TVokAudioInfo
{
    quint16 FormatTag = 0;  // WAVE format tag (0xFF0A for Vorbis)
    qint32 KBitRate = 0;
    qint32 SampleRate = 0;
    qint32 Channels = 0;
    quint32 LCID = 0;
    QString Name;
};

struct TVokSubtitleInfo
{
    QString Name;
    QString Language;  // ISO 639-2 code, lower case; "VSF" for the program's own subtitle file
};

struct TVokStreamInfo
{
    QString KindName;
    TVokVideoInfo Video;
    TVokAudioInfo Audio;
    TVokSubtitleInfo Subtitle;
};

// Describes caps. Tags (may be null) give the bit rate of audio streams whose caps carry none.
void DescribeMediaType(const GstCaps *MediaType, TVokStreamInfo &Info, const GstTagList *Tags = nullptr);
// "Video - <codec>, <w>x<h>, <fps> fps", "Audio - <format>, <rate> Hz, <ch> ch" or the kind name
// of the pad's current caps; empty without graph, pad or caps.
QString StreamCaption(MediaGraph *Graph, GstPad *Pin);

// ---- graph snapshot ----

struct TFGPoint
{
    qint32 X = 0;
    qint32 Y = 0;
};

struct TFGRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};

struct TFGPinInfo
{
    QString Name;
    QString ConnectedFilter;
    QString ConnectedPin;
    bool IsInput = false;
    // Layout fields of the graph painter; a snapshot leaves them zero.
    bool Mark = false;
    TFGPoint Point;
    TFGRect PinRect;
};
using TPinArray = QList<TFGPinInfo>;

struct TFGNodeInfo
{
    QString Name;
    bool HasPropertyPage = false;  // GStreamer elements have no property pages: always false
    // The element only passes its data on or converts it (queues, type finding, identity, caps
    // filters, stream selection and synchronisation, converters): a view may leave it out.
    bool Plumbing = false;
    qint32 PinCount = 0;
    TPinArray Pins;
    // Layout fields of the graph painter; a snapshot leaves them false or zero.
    bool Placed = false;
    TFGRect BoxRect;
    qint32 BoxHeight = 0;
};

struct TFGGraphInfo
{
    qint32 Count = 0;
    QList<TFGNodeInfo> Nodes;
};

// ---- graph routines ----

using TFilterArray = QList<GstElementRef>;

enum TPinDirection : int { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// Major types are the kind names of DescribeMediaType: "Video", "Audio", "Subtitles", ...
GstElementRef FindFilterByName(MediaGraph *Graph, const QString &Name);
// The settings of an element as they are now, one "name: value" line per readable property in the
// order its class lists them (objects by their name); empty when it has none.
QString ElementSettingsText(GstElement *Element);
GstElementRef FindFilterByClassIDs(MediaGraph *Graph, const QStringList &ClassIDs);
void FindFiltersByClassIDs(MediaGraph *Graph, const QStringList &ClassIDs, TFilterArray &Filters);
GstElementRef FindSourceFilterByFileName(MediaGraph *Graph, const QString &FileName);
GstElementRef FindUnconnectedInputFilter(MediaGraph *Graph);
GstPadRef FindPinByName(MediaGraph *Graph, const QString &FilterName, const QString &PinName);
GstPadRef FindConnectedPin(MediaGraph *Graph, GstElement *Filter, int Direction);
GstPadRef FindUnconnectedPin(MediaGraph *Graph, GstElement *Filter, int Direction);
GstPadRef FindPinByMajorType(GstElement *Filter, int Direction, const QString &MajorType);
bool PinMatches(GstPad *Pin, int Direction, const QString &MajorType, bool TypeTest);
GstElementRef GetConnectedFilter(MediaGraph *Graph, GstPad *Pin);
GstElementRef GetChainStartFilter(MediaGraph *Graph, GstElement *Filter);
GstElementRef GetChainEndFilter(MediaGraph *Graph, GstElement *Filter);
bool IsPinConnected(MediaGraph *Graph, GstPad *Pin);
bool IsInputPin(MediaGraph *Graph, GstPad *Pin);
QString GetFilterName(MediaGraph *Graph, GstElement *Filter);
QString GetPinName(MediaGraph *Graph, GstPad *Pin, bool WithFilter);
QString GetConnectedPinName(MediaGraph *Graph, GstPad *Pin, bool WithFilter);
// Adds a new element of the factory under the name. With LoadFile and an element that reads a
// file ("location"), Name is also the file it reads; the element is then named after the file's
// base name, since element names may not be paths.
GstElementRef AddFilterByCLSID(MediaGraph *Graph, const QString &ClassID, const QString &Name, bool LoadFile);
bool ConnectFilters(MediaGraph *Graph, GstElement *Up, GstElement *Down);
bool RemoveFilterFromGraph(MediaGraph *Graph, GstElement *Filter);
// Kind 0 audio, 1 video, 2 other. Returns Index when that stream was selected, else -1.
int SelectSplitterStream(MediaGraph *Graph, GstElement *Splitter, int Index, int Kind);
void ClearFilterArray(TFilterArray &Filters);
void GetGraphInfo(MediaGraph *Graph, TFGGraphInfo &Info);

// ---- in-graph subtitle renderer ----

// Name of the subtitle renderer this program inserts into a graph of its own.
inline constexpr char DirectVobSubFilterName[] = "DirectVobSub-CW";
// Factories that render subtitles into the video.
extern const QStringList DirectVobSubClassIDs;

// The graph's subtitle renderer: for a playbin the playbin itself (it renders the film's streams and
// a subtitle file given to it); in a graph of our own the renderer present, or a new one inserted
// before the video sink while the graph stays paused and prerolled again where it stood. On failure
// the video stays linked as before and the result is empty.
GstElementRef InsertDirectVobSub(MediaGraph *Graph);
// Shows subtitle stream N (0-based, the rows of the media information: the renderer's subtitle file
// first, then the film's own streams) or none (-1, or N out of range); the stream shown or -1.
int SelectSubtitleStream(MediaGraph *Graph, int N);
// The rows of the film's own subtitle streams (playbin's text streams, in its order), without the graph's
// own subtitle file: SelectSubtitleStream counts them after that file's row, when there is one.
QList<TVokSubtitleInfo> FilmSubtitleStreams(MediaGraph *Graph);
// The renderer's subtitle file (an empty name: none), in any format the program reads: the graph's own
// renderer takes its subtitles at once, where the film stands, and shows its stream. False, with the
// reason in Why, when the renderer takes no file (a DVD, a renderer GStreamer lacks a piece of) or the
// file gives it no subtitles.
bool PutDirectVobSubFileName(MediaGraph *Graph, GstElement *Filter, const QString &FileName, QString *Why = nullptr);

struct TAssSubtitleFeed;
// Reads a subtitle file of any format the program reads into the renderer's script; null, with the
// reason in Why, when it cannot. The reader is the model's (ReadRendererSubtitleFeed): the program
// installs it at start, since the media detection sits below the model and cannot call it itself.
using TRendererSubtitleFeedReader = std::shared_ptr<const TAssSubtitleFeed> (*)(const QString &FileName, Extended Fps,
                                                                              QString &Why);
// Installs the reader PutDirectVobSubFileName uses and returns the one it replaces. Without a reader
// the renderer is handed no file: PutDirectVobSubFileName fails and says so.
TRendererSubtitleFeedReader SetRendererSubtitleFeedReader(TRendererSubtitleFeedReader Reader);

// ---- media information ----

// Set of time units (TTimeMode: bit 0 frames, bit 1 time).
using TTimeModeSet = quint8;
inline constexpr TTimeModeSet TimeModeFrames = 0x1;
inline constexpr TTimeModeSet TimeModeTime = 0x2;

struct TVokMediaInfo
{
    quint8 ContainerKind = 0;  // 0 none, 1 AVI, 2 MPEG-1, 3 MPEG-2, 4 OGM, 5 WMV, 6 ASF, 7 Matroska
    QString FileName;
    bool HasVideo = false;
    TVokVideoInfo Video;
    TTimeModeSet TimeUnits = 0;
    Extended Duration = 0;
    Int64 FrameCount = 0;
    qint32 AudioCount = 0;
    qint32 SubtitleCount = 0;
    Int64 FileSize = 0;
    QList<TVokAudioInfo> AudioStreams;
    QList<TVokSubtitleInfo> SubtitleStreams;
    TFGGraphInfo Graph;
};

extern const TVokMediaInfo EmptyMediaInfo;

// DVD title information read from the disc's IFO files.
struct TDVDVideoAttributes
{
    quint8 MpegVersion = 0;  // 1 or 2
    // The field rate of the video standard as the disc gives it: 50 (PAL) or 60 (NTSC). Frames come
    // at half of it (25, or 30 as the program counts NTSC).
    quint32 FrameRate = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    quint8 AspectX = 0;  // 4:3 or 16:9
    quint8 AspectY = 0;
};

// One audio stream of a title.
struct TDVDAudioAttributes
{
    // 0 AC-3, 1 MPEG-1, 2 MPEG-1 with dynamic range control, 3 MPEG-2, 4 MPEG-2 with dynamic range
    // control, 5 linear PCM, 6 DTS, 7 SDDS, 8 other (0xFF00 + the code is its WAVE format tag).
    quint8 Format = 8;
    quint32 Frequency = 0;  // samples per second
    quint8 Channels = 0;
};

struct TDVDTitleAttributes
{
    TDVDVideoAttributes Video;
    quint32 AudioStreamCount = 0;
    QList<TDVDAudioAttributes> AudioStreams;  // AudioStreamCount entries
    QStringList AudioLanguages;  // ISO 639-2 codes, empty when not given
    quint32 SubpictureStreamCount = 0;
    QStringList SubpictureLanguages;
};

struct TDVDMenuAttributes
{
    TDVDVideoAttributes Video;
};

struct TVokDVDTitleInfo
{
    quint32 Chapters = 0;
    TDVDTitleAttributes TitleAttributes;
    TDVDMenuAttributes MenuAttributes;
};

struct TVokDVDInfo
{
    quint32 TitleCount = 0;
    QList<TVokDVDTitleInfo> Titles;  // TitleCount + 1 entries; the last one is empty
};

// Factory names of the demuxers and subtitle sources the conversion window looks for.
extern const QStringList KnownSplitterClassIDs;

void DetectMediaStreams(const QString &FileName, MediaGraph *Graph, bool UseMediaDetector, TVokMediaInfo &Info,
                        quint8 KnownKind);
void DetectWithMediaDetector(const QString &FileName, TVokMediaInfo &Info);
void ComputeVideoKBitRate(TVokMediaInfo &Info);
QString ContainerKindName(quint8 Kind);
quint8 DetectMatroskaSplitter(MediaGraph *Graph);
void GetDVDInfo(MediaGraph *Graph, TVokDVDInfo &Info);
// The same from a DVD-Video folder (or VIDEO_TS itself, or a device) without a graph.
void GetDVDInfoFromPath(const QString &Path, TVokDVDInfo &Info);
