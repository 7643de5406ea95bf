#pragma once
// The helpers that the media detection's files share: element and pad walking (defined in
// VokMediaDetectGraph.cpp), caps and tags (VokMediaDetectCaps.cpp), the renderer test
// (VokMediaDetectRenderer.cpp). Only the detection's own files include this header.
#include <QHash>
#include <QList>
#include <QString>

#include "VokMediaDetect.h"

namespace mediadetect {

// ---- elements and pads (VokMediaDetectGraph.cpp) ----

// The object's name, cut to the length the design's names have.
QString objectName(gpointer object);
QString factoryName(GstElement *element);
QString factoryKlass(GstElement *element);
bool isPlaybin(GstElement *element);
// The filters of a graph: every element that is not a bin, in the order the bins got them.
QList<GstElementRef> graphFilters(MediaGraph *graph);
// The same with the bins among them.
QList<GstElementRef> graphElementsWithBins(MediaGraph *graph);
QList<GstPadRef> elementPads(GstElement *element);
// The pad of a real element on the other side of a link, followed through ghost pads in both
// directions; empty when the pad is not linked (or its link ends at an unlinked ghost pad).
GstPadRef resolvePeer(GstPad *pad);
GstElementRef padOwner(GstPad *pad);
// The video sink's input pad (playbin's video-sink, or the first sink element fed with video).
GstPadRef videoSinkPad(MediaGraph *graph);
// Names of the snapshot's nodes, unique over the graph.
QHash<GstElement *, QString> uniqueNames(const QList<GstElementRef> &filters);
TFGNodeInfo snapshotNode(GstElement *element, const QHash<GstElement *, QString> &names);
int playbinCount(GstElement *playbin, const char *property);
bool isSplitter(GstElement *element);

// ---- caps and tags (VokMediaDetectCaps.cpp) ----

QString structureName(const GstCaps *caps);
// "Video", "Audio", "Subtitles" or "{<caps name>}".
QString capsKind(const GstCaps *caps);
GstCapsRef currentCaps(GstPad *pad);
int intField(const GstStructure *s, const char *field, int fallback = 0);
qint32 kbitOf(Extended bitsPerSecond);
// The tags of one stream as a pad has seen them (its sticky tag events); null when none.
GstTagList *padTags(GstPad *pad);
// ISO 639-1 (or 639-2) code to the ISO 639-2 bibliographic code of the language table.
QString iso6392Code(const QString &code);
QString tagString(const GstTagList *tags, const char *tag);

// ---- the subtitle renderer (VokMediaDetectRenderer.cpp) ----

bool isDirectVobSub(GstElement *element);

} // namespace mediadetect
