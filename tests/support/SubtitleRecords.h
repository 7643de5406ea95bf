#pragma once
// Building and reading subtitle records in tests.
#include <QStringList>

#include "GeneralUnit.h"
#include "SubtitleGeneralUnit.h"

// Gives a record its start and end frames: as frames in frame mode (timeMode 0), as the times of
// those frames at fps in time mode.
inline void setSpanInMode(TSubRec &r, Int64 start, Int64 end, int timeMode, Extended fps)
{
    if (timeMode == 0) {
        SubRecSetFrame(r, true, start, fps);
        SubRecSetFrame(r, false, end, fps);
    } else {
        SubRecSetTime(r, true, FramesToSeconds(start, fps), fps);
        SubRecSetTime(r, false, FramesToSeconds(end, fps), fps);
    }
}

// The texts of a subtitle's lines.
inline QStringList textsOf(const TSubtitle *s)
{
    QStringList t;
    for (const TSubLine &l : s->Lines())
        t << l.Text;
    return t;
}
