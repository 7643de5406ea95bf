#pragma once
// The subtitle document class of the program: the two program-wide documents are TSubtitles.
// Its document-wide editing, timing, resynchronisation, merging and splitting operations join it here.
#include "SubtitleGeneralUnit.h"

class TSubtitles : public TIOSubtitles
{
public:
    TSubtitles() = default;
};
