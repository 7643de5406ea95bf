// The subtitle list (TGenSubtitles) in time order: overlaps and the collision table, sorting, finding
// subtitles by frame, the unsynchronised subtitles, and the use of styles and character names. Its
// storage and editing are in SubtitleGeneralList.cpp.
#include "SubtitleGeneralUnit.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "GeneralUnit.h"
#include "JclWideStringTranslation.h"
#include "StyleGeneralUnit.h"
#include "TextStore.h"

namespace {

// The overlap test on start and effective end frames; A is the earlier subtitle in start order.
inline bool overlapTest(Int64 sA, Int64 eA, Int64 sB, Int64 eB, Int64 d)
{
    if (sA + d <= eB && eB <= eA)
        return true;
    if (sA <= sB && eA - d >= sB)
        return true;
    if (sB <= sA && eB >= eA)
        return true;
    return false;
}

// Frees a block of AllocateFillBlock (which needs no size).
void freeBlock(void *Block)
{
    FreeFillBlock(Block, 0);
}

} // namespace

bool TGenSubtitles::Overlaps(int A, int B) const
{
    if (A < 0 || A >= Count() || B < 0 || B >= Count())
        return false;
    const TSubtitle *a = FItems[size_t(A)];
    const TSubtitle *b = FItems[size_t(B)];
    return overlapTest(a->GetFrame(0), a->GetFrame(2), b->GetFrame(0), b->GetFrame(2), FOverlapDelta);
}

void TGenSubtitles::BuildCollisionTable()
{
    const int n = Count();
    FCollisionTable.clear();
    if (n == 0)
        return;
    const size_t count = static_cast<size_t>(n);

    // Start and effective end frame (GetFrame kinds 0 and 2) of every subtitle, by index, read
    // straight from the records in one pass (each visit to a record is a trip to memory, so the
    // records ahead are fetched early): the end falls back to the next subtitle's start, the last
    // one to its start + 1000 frames (filled in when the next start is known). The pass also writes
    // each subtitle's position for a list in start order, corrected below when the list is not.
    //
    // These working arrays (start, end, order, row sizes: 24 bytes a subtitle) lie in one fill
    // block, so a long list's are backed by huge pages: each array on its own would be fresh memory
    // costing a page fault every 4 KiB.
    const std::size_t scratchBytes = count * (2 * sizeof(Int64) + 2 * sizeof(int));
    std::unique_ptr<void, void (*)(void *)> scratch(AllocateFillBlock(scratchBytes), freeBlock);
    Int64 *const start = static_cast<Int64 *>(scratch.get());
    Int64 *const end = start + count;
    int *const order = reinterpret_cast<int *>(end + count);
    int *const rowSize = order + count;
    // The sort that asked for this build already knows every start.
    const bool startsKnown = FSortedStarts.size() == count;
    if (startsKnown)
        std::copy(FSortedStarts.begin(), FSortedStarts.end(), start);
    FSortedStarts = std::vector<Int64>();
    constexpr size_t ahead = 8;
    bool previousHasNoEnd = false;  // the previous subtitle's end is this one's start
    for (size_t i = 0; i < count; ++i) {
        if (i + ahead < count) {
            __builtin_prefetch(&FItems[i + ahead]->FRec);
            __builtin_prefetch(&FItems[i + ahead]->FOrderIndex, 1);
        }
        TSubtitle *s = FItems[i];
        const TSubtitle::Body &r = s->FRec;
        bool noEnd = false;
        if (FTimeMode == 0) {
            if (!startsKnown)
                start[i] = r.StartFrame;
            if (r.EndFrame > 0)
                end[i] = r.EndFrame;
            else
                noEnd = true;
        } else if (FTimeMode == 1) {
            if (!startsKnown)
                start[i] = SecondsToFrames(r.StartTime, FFPS);
            if (r.EndTime > 0.0L)
                end[i] = SecondsToFrames(r.EndTime, FFPS);
            else
                noEnd = true;
        } else {
            start[i] = s->GetFrame(0);
            end[i] = s->GetFrame(2);
        }
        if (previousHasNoEnd)
            end[i - 1] = start[i];
        previousHasNoEnd = noEnd;
        s->FOrderIndex = int(i);
    }
    if (previousHasNoEnd)
        end[count - 1] = start[count - 1] + 1000;

    // Start order; subtitles with equal starts keep their index order. A list in start order (as
    // after a sort, or as most files are read) needs no sorting, and its starts and ends are
    // already by position.
    for (size_t p = 0; p < count; ++p)
        order[p] = int(p);
    if (!std::is_sorted(start, start + count)) {
        std::vector<std::pair<Int64, int>> byStart(count);
        for (size_t i = 0; i < count; ++i)
            byStart[i] = {start[i], int(i)};
        std::sort(byStart.begin(), byStart.end());
        for (size_t p = 0; p < count; ++p)
            order[p] = byStart[p].second;
        // Starts and ends by position, and each subtitle's position.
        std::vector<Int64> startAt(count), endAt(count);
        for (size_t p = 0; p < count; ++p) {
            const size_t i = size_t(order[p]);
            startAt[p] = start[i];
            endAt[p] = end[i];
            FItems[i]->FOrderIndex = int(p);
        }
        std::copy(startAt.begin(), startAt.end(), start);
        std::copy(endAt.begin(), endAt.end(), end);
    }
    const Int64 *const startAt = start, *const endAt = end;

    // Scan: each row a takes partners b > a until the first b that does not overlap it or until the
    // row holds 10 entries; every pair also enters row b.
    std::fill(rowSize, rowSize + count, 1);
    std::vector<std::pair<int, int>> pairs;  // positions (a, b), in the order found
    for (size_t a = 0; a < count; ++a) {
        for (size_t b = a + 1; b < count; ++b) {
            if (!overlapTest(startAt[a], endAt[a], startAt[b], endAt[b], FOverlapDelta))
                break;
            if (rowSize[a] >= 10)
                break;
            pairs.emplace_back(int(a), int(b));
            ++rowSize[a];
            ++rowSize[b];
        }
    }

    // Pack the rows: own index first, then the partners in the order they were found (rowSize
    // becomes each row's fill position). The table (the row offsets, then the rows) takes the place
    // of the starts and ends, which are no longer needed, when it fits there (a list where most
    // subtitles overlap none or one other): the working block becomes the table's, and no fresh
    // memory is touched. Otherwise it gets a block of its own.
    const std::size_t tableInts = (count + 1) + count + 2 * pairs.size();
    std::shared_ptr<void> table;
    if (tableInts * sizeof(int) <= count * 2 * sizeof(Int64))
        table = std::shared_ptr<void>(scratch.release(), freeBlock);
    else
        table = std::shared_ptr<void>(AllocateFillBlock(tableInts * sizeof(int)), freeBlock);
    int *const offsets = static_cast<int *>(table.get());
    int *const data = offsets + count + 1;
    offsets[0] = 0;
    for (size_t p = 0; p < count; ++p)
        offsets[p + 1] = offsets[p] + rowSize[p];
    int *const fill = rowSize;
    for (size_t p = 0; p < count; ++p) {
        fill[p] = offsets[p];
        data[size_t(fill[p]++)] = order[p];
    }
    for (const auto &[a, b] : pairs) {
        data[size_t(fill[size_t(a)]++)] = order[size_t(b)];
        data[size_t(fill[size_t(b)]++)] = order[size_t(a)];
    }
    FCollisionTable.FBlock = std::move(table);
    FCollisionTable.FOffsets = offsets;
    FCollisionTable.FData = data;
    FCollisionTable.FCount = n;
}

void TGenSubtitles::Sort(bool Ascending)
{
    const int n = Count();
    if (n == 0)
        return;
    // The quick sort runs on (start, index) pairs, exchanging pairs where it would exchange contents;
    // the contents then move once to where their pair ended. The result is the same as exchanging
    // the contents themselves, without moving every record many times.
    std::vector<std::pair<Int64, int>> entry(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        entry[size_t(i)] = {FItems[size_t(i)]->GetFrame(0), i};

    // Middle element as pivot; the smaller part is sorted by recursion, the larger by the loop, so
    // the depth stays logarithmic.
    auto quickSort = [&](auto &&self, int lo, int hi) -> void {
        while (lo < hi) {
            int i = lo, j = hi;
            const Int64 pivot = entry[size_t((lo + hi) / 2)].first;
            do {
                if (Ascending) {
                    while (entry[size_t(i)].first < pivot)
                        ++i;
                    while (entry[size_t(j)].first > pivot)
                        --j;
                } else {
                    while (entry[size_t(i)].first > pivot)
                        ++i;
                    while (entry[size_t(j)].first < pivot)
                        --j;
                }
                if (i <= j) {
                    if (i != j)
                        std::swap(entry[size_t(i)], entry[size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    self(self, lo, j);
                lo = i;
            } else {
                if (i < hi)
                    self(self, i, hi);
                hi = j;
            }
        }
    };
    quickSort(quickSort, 0, n - 1);

    // Position p takes the contents that stood at entry[p].second. Each cycle of that permutation is
    // walked once to list its moves (cheap: the entries are small), then the moves run with the
    // records of the next moves fetched ahead.
    const size_t count = static_cast<size_t>(n);
    std::vector<int> steps;      // positions, cycle after cycle; -1 ends a cycle
    steps.reserve(count + count / 2);
    {
        std::vector<bool> done(count, false);
        for (size_t p = 0; p < count; ++p) {
            if (done[p] || entry[p].second == int(p))
                continue;
            size_t j = p;
            do {
                done[j] = true;
                steps.push_back(int(j));
                j = size_t(entry[j].second);
            } while (j != p);
            steps.push_back(-1);
        }
    }
    constexpr size_t ahead = 8;
    TSubtitle::Body held;
    bool holding = false;
    for (size_t k = 0; k < steps.size(); ++k) {
        if (k + ahead < steps.size() && steps[k + ahead] >= 0) {
            const TSubtitle *next = FItems[size_t(steps[k + ahead])];
            __builtin_prefetch(next, 1);
            __builtin_prefetch(reinterpret_cast<const char *>(next) + 64, 1);
            __builtin_prefetch(reinterpret_cast<const char *>(next) + 128, 1);
        }
        const int j = steps[k];
        if (j < 0) {
            holding = false;
            continue;
        }
        TSubtitle *dst = FItems[size_t(j)];
        if (!holding) {
            held = std::move(dst->FRec);   // the first record of a cycle waits for its place
            holding = true;
        }
        const int from = entry[size_t(j)].second;
        const bool last = k + 1 < steps.size() && steps[k + 1] < 0;
        if (last)
            dst->FRec = std::move(held);
        else
            dst->FRec = std::move(FItems[size_t(from)]->FRec);
    }
    // The starts by their new index, for the rebuild below (used only by that rebuild).
    FSortedStarts.resize(count);
    for (size_t p = 0; p < count; ++p)
        FSortedStarts[p] = entry[p].first;
    SetModified(true);
    UpdateCollisions();
    FSortedStarts.clear();
    FSortedStarts.shrink_to_fit();
}

int TGenSubtitles::subtitleAt(int p) const
{
    if (p < 0 || p >= FCollisionTable.Count())
        return -1;
    const TSearchIndex::Row row = FCollisionTable[p];
    if (row.size() < 1)
        return -1;
    const int idx = row[0];
    return (idx >= 0 && idx < Count()) ? idx : -1;
}

int TGenSubtitles::FindAtFrameEx(Int64 Frame, int &Prev, int &Next) const
{
    Prev = -1;
    Next = -1;
    const int n = Count();
    // A table that does not match the list (a structural change since the last rebuild) finds
    // nothing rather than reading outside the table or the list.
    if (n == 0 || FCollisionTable.Count() != n)
        return -1;
    // With as many rows as subtitles every first entry lies in 0..Count-1 (a build writes each
    // index once), even when the table is stale.
    auto startAt = [&](int p) { return FItems[size_t(subtitleAt(p))]->GetFrame(0); };
    auto endAt = [&](int p) { return FItems[size_t(subtitleAt(p))]->GetFrame(2); };

    int lo = 0, hi = n - 1, mid = 0;
    do {
        mid = (lo + hi) / 2;
        const Int64 s = startAt(mid);
        if (s < Frame)
            lo = mid + 1;
        else
            hi = mid - 1;
        if (s <= Frame && endAt(mid) >= Frame)
            break;
    } while (lo <= hi);

    int result = -1;
    const Int64 s = startAt(mid);
    if (s <= Frame && endAt(mid) >= Frame) {
        result = mid;
        Prev = mid - 1;
        Next = mid + 1;
    } else if (s > Frame) {
        Prev = mid - 1;
        Next = mid;
    } else {
        Prev = mid;
        Next = mid + 1;
    }
    if (Prev >= n)
        Prev = -1;
    if (Next >= n)
        Next = -1;
    return result < 0 ? -1 : subtitleAt(result);
}

int TGenSubtitles::FindAtFrame(Int64 Frame) const
{
    int prev, next;
    return FindAtFrameEx(Frame, prev, next);
}

int TGenSubtitles::FindNextAtFrame(Int64 Frame) const
{
    int prev, next;
    FindAtFrameEx(Frame, prev, next);
    return next < 0 ? -1 : subtitleAt(next);
}

int TGenSubtitles::FindPrevAtFrame(Int64 Frame) const
{
    int prev, next;
    const int shown = FindAtFrameEx(Frame, prev, next);
    if (prev >= 0)
        return subtitleAt(prev);
    return shown;
}

int TGenSubtitles::GetNextUnsynced(int From) const
{
    for (int i = std::max(From, -1) + 1; i < Count(); ++i)
        if (FItems[size_t(i)]->FRec.StartFrame == 0)
            return i;
    return -1;
}

int TGenSubtitles::GetFirstUnsynced()
{
    if (Count() == 0)
        return -1;
    if (FFirstUnsynced == -1)
        FFirstUnsynced = GetNextUnsynced(-1);
    return FFirstUnsynced;
}

TSubtitle *TGenSubtitles::GetUnsynced(int N)
{
    if (N < 0)
        return nullptr;
    int idx = GetFirstUnsynced();
    for (int k = 0; k < N && idx >= 0; ++k)
        idx = GetNextUnsynced(idx);
    return idx < 0 ? nullptr : FItems[size_t(idx)];
}

int TGenSubtitles::GetUnsyncedCount() const
{
    int c = 0;
    for (const TSubtitle *s : FItems)
        if (s->FRec.StartFrame == 0)
            ++c;
    return c;
}

void TGenSubtitles::CountStyleUse(TIntArray &Counts, bool IncludeDefault) const
{
    if (!GlobalStyles)
        return;
    while (Counts.size() < GlobalStyles->Count())
        Counts.append(0);
    // Names mostly repeat from one subtitle to the next: the last look-up is kept (a second look-up
    // of the same name finds the same style and changes nothing).
    QString lastName;
    int lastIndex = -1;
    bool looked = false;
    auto count = [&](const QString &name) {
        if (!looked || name != lastName) {
            const TStyle *st = GlobalStyles->GetStyleOrDefault(name);
            lastIndex = st ? st->Index() : 0;
            lastName = name;
            looked = true;
        }
        const int i = lastIndex;
        if (i < 0 || i >= Counts.size())
            return;
        if (i == 0 && !IncludeDefault)
            return;
        ++Counts[i];
    };
    for (const TSubtitle *s : FItems) {
        count(s->Style());
        for (const TSubLine &l : s->FRec.Lines)
            count(l.Style);
    }
}

void TGenSubtitles::GetCharNames(QStringList *List) const
{
    if (!List)
        return;
    List->clear();
    for (const TSubtitle *s : FItems)
        if (!s->CharName().isEmpty() && !List->contains(s->CharName()))
            List->append(s->CharName());
}
