#pragma once
// The chapters of the film in a media graph, read from the table of contents of its Matroska demuxer
// (the demuxer hands it downstream as a sticky event once the graph has prerolled).
#include "ChapterTable.h"

class MediaGraph;

// Fills Table with the chapters of the first edition (sub-chapters below their chapters) and returns
// true; false, with Table left empty, when Graph is nullptr or empty, holds no Matroska demuxer, or the
// demuxer reported no table of contents.
bool ReadMediaChapters(MediaGraph *Graph, TChapterTable &Table);
