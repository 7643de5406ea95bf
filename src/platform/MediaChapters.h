#pragma once
// The chapters of the film in a media graph, read from the table of contents of its Matroska demuxer
// (the demuxer hands it downstream as a sticky event once the graph has prerolled), and the title and
// chapter jumps of a DVD graph (seeks in the DVD source's title and chapter formats).
#include "ChapterTable.h"

class MediaGraph;

// Fills Table with the chapters of the first edition (sub-chapters below their chapters) and returns
// true; false, with Table left empty, when Graph is nullptr or empty, holds no Matroska demuxer, or the
// demuxer reported no table of contents.
bool ReadMediaChapters(MediaGraph *Graph, TChapterTable &Table);

// Jumps a DVD graph to title Title, or to chapter Chapter of title Title (both 1-based); the graph keeps
// its state (a paused graph prerolls there). False, and nothing done, when the graph plays no DVD, sits
// in a menu (a jump out of an endless menu never returns), or the title or chapter does not exist (a
// jump there would stop the output).
bool PlayDVDTitle(MediaGraph *Graph, int Title);
bool PlayDVDChapterInTitle(MediaGraph *Graph, int Title, int Chapter);
