#pragma once
// Resynchronisation: the program-wide list of anchor points (ResyncPoints) with its INI form (the
// editor's ".rls" files and the workspace section), and the retiming of a whole document through
// those points by linear interpolation (ResyncSubtitles).
#include <QString>
#include <cstdint>
#include <vector>

#include "DelphiTypes.h"

class TMemIniFile;
class TSubtitles;

// One anchor: subtitle SubtitleNo (0-based index in the main list) really starts at NewPosF frames
// (NewPosT seconds).
struct TResyncPoint {
    std::int32_t SubtitleNo = 0;
    Int64 NewPosF = 0;
    Extended NewPosT = 0.0L;
};

// The points, sorted by SubtitleNo, at most one per subtitle. Change it only through the routines
// below, which keep that order.
struct TResyncList {
    std::vector<TResyncPoint> Points;
    int Count() const { return int(Points.size()); }
};

// The program-wide point list of the editor's resynchronisation tab; empty at start.
extern TResyncList ResyncPoints;

// The INI section of the point list and its keys (%d the 1-based point number).
extern const QString ResyncSection;    // "Resynchronization_points"

void ClearResyncList(TResyncList &List = ResyncPoints);
// Position of the point of that subtitle; -1 when none.
int IndexOfResyncPoint(int SubtitleNo, const TResyncList &List = ResyncPoints);
// Inserts a point before the first one whose SubtitleNo is not smaller and returns its position;
// -1 (nothing changed) when the subtitle already has a point.
int AddResyncPoint(int SubtitleNo, Int64 NewPosF, Extended NewPosT, TResyncList &List = ResyncPoints);
// Removes the point at Index; nothing outside 0..Count-1.
void DeleteResyncPoint(int Index, TResyncList &List = ResyncPoints);

// Writes the list into the section: the keys of the points the section held before are removed
// first. NewPosF is written in full 64 bits, NewPosT with "." and as many digits as it needs to
// read back exactly.
void SaveResyncList(TMemIniFile &Ini, const TResyncList &List = ResyncPoints);
// Nothing when the list is empty. Otherwise the section is written into FileName (its other
// sections kept); a file that cannot be read or written shows S_MSG_ErrorIniFile as an error.
// Returns whether the file was written.
bool SaveResyncListToFile(const QString &FileName, const TResyncList &List = ResyncPoints);
// Rebuilds the list from the section: points whose subtitle is outside 0..SubtitleCount-1, and
// second points of a subtitle, are dropped. True when at least one point was taken.
bool LoadResyncList(TMemIniFile &Ini, int SubtitleCount, TResyncList &List = ResyncPoints);
bool LoadResyncListFromFile(const QString &FileName, int SubtitleCount, TResyncList &List = ResyncPoints);

// Moves every subtitle of Subs by the offsets of the points, interpolated linearly between them, in
// frames. Mode says what happens to the subtitles before the first and after the last point:
// 0 they stay, 1 they move by the nearest point's offset, 2 (and above 3) they follow the first or
// last segment's line, 3 the document's first and last subtitles stay and act as points.
// Nothing with fewer than 2 points or 2 subtitles. A point whose subtitle is not in the document (it was
// deleted after the point was set) refuses the run: nothing moves, the document is not marked
// modified, and the result is false (true otherwise). Points is read, not changed.
bool ResyncSubtitles(TSubtitles &Subs, const TResyncList &Points, std::uint8_t Mode);
// The index of the first point whose subtitle lies outside 0..SubtitleCount-1; -1 when there is none.
int FirstResyncPointOutside(const TResyncList &Points, int SubtitleCount);
