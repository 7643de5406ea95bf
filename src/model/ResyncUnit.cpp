/*
 * Keeps a list of resynchronization points, each tying a subtitle number to a new start, stores it
 * in an ini section and moves subtitles to fit it. The points stay sorted by subtitle number with
 * no duplicates; insertion keeps that order, and both the binary search and the resync pass rely
 * on it. Loading goes through the same insertion, so keys stored out of order still give a sorted
 * list. The resync turns points into frame offsets, interpolates between neighbouring ones and
 * shifts the subtitles; the time in a point is stored but plays no part there.
 */
#include "ResyncUnit.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "DelphiMath.h"
#include "MemIniFile.h"
#include "SubtitlesUnit.h"
#include "ProgramTexts.h"

TResyncList ResyncPoints;
const QString ResyncSection = QStringLiteral("Resynchronization_points");

namespace {

const QString countKey = QStringLiteral("Resync_pts_count");

QString pointKey(int n, const char *field)
{
    return QStringLiteral("Resync_pt_%1_%2").arg(n).arg(QLatin1String(field));
}


// The shortest text that reads back as exactly this value, with "." as the decimal mark.
QString exactFloatText(Extended value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    // to_chars writes no terminating null, so the length comes from the end pointer it returns.
    return QString::fromLatin1(buf, r.ptr - buf);
}

// Position of the first point whose SubtitleNo is not smaller than SubtitleNo.
std::vector<TResyncPoint>::const_iterator lowerBound(const TResyncList &list, int subtitleNo)
{
    return std::lower_bound(list.Points.begin(), list.Points.end(), subtitleNo,
                            [](const TResyncPoint &p, int no) { return p.SubtitleNo < no; });
}

} // namespace

void ClearResyncList(TResyncList &List)
{
    List.Points.clear();
}

int IndexOfResyncPoint(int SubtitleNo, const TResyncList &List)
{
    const auto it = lowerBound(List, SubtitleNo);
    if (it == List.Points.end() || it->SubtitleNo != SubtitleNo)
        return -1;
    return int(it - List.Points.begin());
}

// Returns the new point's index, or -1 if the subtitle already has a point, which then stays
// unchanged. With points for subtitles 3 and 8, adding 5 returns 1 and pushes 8 from index 1 to 2,
// so indexes held from before may be stale.
int AddResyncPoint(int SubtitleNo, Int64 NewPosF, Extended NewPosT, TResyncList &List)
{
    const auto it = lowerBound(List, SubtitleNo);
    if (it != List.Points.end() && it->SubtitleNo == SubtitleNo)
        return -1;
    const auto at = List.Points.insert(it, TResyncPoint{SubtitleNo, NewPosF, NewPosT});
    return int(at - List.Points.begin());
}

void DeleteResyncPoint(int Index, TResyncList &List)
{
    if (Index < 0 || Index >= List.Count())
        return;
    List.Points.erase(List.Points.begin() + Index);
}

void SaveResyncList(TMemIniFile &Ini, const TResyncList &List)
{
    const int oldCount = Ini.ReadInteger(ResyncSection, countKey, 0);
    // Old keys go first: after a save of five points, saving three would otherwise leave the keys
    // of points 4 and 5 behind.
    for (int n : StoredListNumbers(Ini, ResyncSection, QStringLiteral("Resync_pt_"), oldCount)) {
        Ini.DeleteKey(ResyncSection, pointKey(n, "SubtitleNo"));
        Ini.DeleteKey(ResyncSection, pointKey(n, "NewPosF"));
        Ini.DeleteKey(ResyncSection, pointKey(n, "NewPosT"));
    }
    Ini.WriteInteger(ResyncSection, countKey, List.Count());
    for (int i = 0; i < List.Count(); ++i) {
        const TResyncPoint &p = List.Points[size_t(i)];
        Ini.WriteInteger(ResyncSection, pointKey(i + 1, "SubtitleNo"), p.SubtitleNo);
        Ini.WriteInt64(ResyncSection, pointKey(i + 1, "NewPosF"), p.NewPosF);
        Ini.WriteString(ResyncSection, pointKey(i + 1, "NewPosT"), exactFloatText(p.NewPosT));
    }
}

bool SaveResyncListToFile(const QString &FileName, const TResyncList &List)
{
    if (List.Count() < 1)
        return false;
    TMemIniFile ini(FileName);
    // A file that is there but could not be read must not be replaced by our section alone.
    bool ok = !ini.LoadFailed();
    if (ok) {
        SaveResyncList(ini, List);
        ok = ini.UpdateFile();
    }
    if (!ok)
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
    return ok;
}

bool LoadResyncList(TMemIniFile &Ini, int SubtitleCount, TResyncList &List)
{
    const int count = Ini.ReadInteger(ResyncSection, countKey, 0);
    // The list is emptied before the count is checked, so a failed load also discards the previous
    // points.
    List.Points.clear();
    if (count <= 0)
        return false;
    // Point numbers without keys would read as subtitle -1 and be dropped: only those present count.
    bool added = false;
    for (int n : StoredListNumbers(Ini, ResyncSection, QStringLiteral("Resync_pt_"), count)) {
        const int no = Ini.ReadInteger(ResyncSection, pointKey(n, "SubtitleNo"), -1);
        const Int64 f = Ini.ReadInt64(ResyncSection, pointKey(n, "NewPosF"), 0);
        const Extended t = Ini.ReadFloat(ResyncSection, pointKey(n, "NewPosT"), 0.0L);
        // Of two stored points for the same subtitle the first one read wins, as the insertion
        // refuses the second.
        if (no >= 0 && no < SubtitleCount && AddResyncPoint(no, f, t, List) >= 0)
            added = true;
    }
    return added;
}

bool LoadResyncListFromFile(const QString &FileName, int SubtitleCount, TResyncList &List)
{
    TMemIniFile ini(FileName);
    return LoadResyncList(ini, SubtitleCount, List);
}

// Returns an index into the point list, not a subtitle number; -1 means every point fits, also for
// an empty list.
int FirstResyncPointOutside(const TResyncList &Points, int SubtitleCount)
{
    for (int i = 0; i < Points.Count(); ++i) {
        const int no = Points.Points[size_t(i)].SubtitleNo;
        if (no < 0 || no >= SubtitleCount)
            return i;
    }
    return -1;
}

bool ResyncSubtitles(TSubtitles &Subs, const TResyncList &Points, std::uint8_t Mode)
{
    const int count = Subs.Count();
    if (FirstResyncPointOutside(Points, count) >= 0)
        return false;
    // A line needs two points; with fewer, nothing moves, yet the call counts as successful.
    if (Points.Count() < 2 || count < 2)
        return true;
    Subs.SetModified(true);

    // Working points: subtitle, offset O and unmoved start S, all taken before anything moves.
    struct Anchor {
        int no;
        Int64 offset;
        Int64 start;
    };
    std::vector<Anchor> a;
    a.reserve(size_t(Points.Count()) + 2);
    for (const TResyncPoint &p : Points.Points) {
        const Int64 start = Subs.Items(p.SubtitleNo)->GetFrame(0);
        a.push_back(Anchor{p.SubtitleNo, p.NewPosF - start, start});
    }
    // Mode 3 pins the first and last subtitles with zero offset unless they have points of their
    // own. No subtitle then lies outside the anchors, so the rest runs as mode 0.
    if (Mode == 3) {
        if (a.front().no != 0)
            a.insert(a.begin(), Anchor{0, 0, Subs.Items(0)->GetFrame(0)});
        if (a.back().no != count - 1)
            a.push_back(Anchor{count - 1, 0, Subs.Items(count - 1)->GetFrame(0)});
        Mode = 0;
    }
    const int n = int(a.size());

    auto moveBy = [&Subs](int i, Int64 delta) { Subs.Items(i)->ShiftFrames(delta); };
    // Offset of subtitle i on the line through anchor k with the given slope.
    auto onLine = [&Subs](int i, const Anchor &k, Extended slope) {
        const Int64 start = Subs.Items(i)->GetFrame(0);
        return DelphiRound(Extended(start - k.start) * slope) + k.offset;
    };

    Subs.BeginUpdate();
    for (int k = 0; k + 1 < n; ++k) {
        const Anchor &p = a[size_t(k)];
        const Anchor &q = a[size_t(k) + 1];
        // Two anchors on the same frame give no line: the segment moves by the first one's offset.
        const Int64 d = q.start - p.start;
        // The slope is offset change per frame. Anchors at frames 100 and 300 with offsets 10 and
        // 30 give 20 / 200 = 0.1, so a subtitle at 200 moves by 100 * 0.1 + 10 = 20 frames.
        const Extended slope = d != 0 ? Extended(q.offset - p.offset) / Extended(d) : 0.0L;
        // Mode 0 leaves subtitles outside the anchors alone, mode 1 gives them the nearest
        // anchor's offset, and other values extend the line of the first or last segment.
        if (Mode != 0 && k == 0) {
            for (int i = 0; i < p.no; ++i)
                moveBy(i, Mode == 1 ? p.offset : onLine(i, p, slope));
        }
        if (Mode != 0 && k == n - 2) {
            for (int i = q.no + 1; i < count; ++i)
                moveBy(i, Mode == 1 ? q.offset : onLine(i, p, slope));
        }
        // Each segment moves its left anchor but not its right one, so the last anchor is moved
        // here. Every subtitle is thus shifted at most once, which matters because onLine reads
        // its current start.
        if (k == n - 2)
            moveBy(q.no, q.offset);
        for (int i = p.no; i < q.no; ++i)
            moveBy(i, onLine(i, p, slope));
    }
    Subs.EndUpdate();
    return true;
}
