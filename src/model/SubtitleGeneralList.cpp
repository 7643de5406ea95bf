// The subtitle list (TGenSubtitles), its storage and editing: the slabs its subtitles live in, adding,
// inserting, deleting and copying subtitles, the frame rate and time mode, and the update and modified
// state. Its order in time and the look-ups by frame are in SubtitleGeneralOrder.cpp; single subtitles
// in SubtitleGeneralUnit.cpp.
#include "SubtitleGeneralUnit.h"

#include <QStringList>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "GeneralUnit.h"
#include "JclWideStringTranslation.h"
#include "StyleGeneralUnit.h"
#include "TextStore.h"

// ---- TGenSubtitles ----------------------------------------------------------------------------

namespace {

// Subtitles per slab: the first slab is small, each next one four times the last, up to this many.
constexpr std::size_t firstSlabRooms = 64;
constexpr std::size_t largestSlabRooms = 65536;
constexpr std::size_t roomBytes = (sizeof(TSubtitle) + alignof(TSubtitle) - 1) / alignof(TSubtitle) * alignof(TSubtitle);
static_assert(roomBytes >= sizeof(void *));

}  // namespace

void *TGenSubtitles::SubtitleSlabs::take()
{
    if (fFree) {
        void *room = fFree;
        fFree = *static_cast<void **>(room);
        return room;
    }
    if (fUsed == fRooms) {
        const std::size_t rooms = std::max(fNextRooms, firstSlabRooms);
        void *data = AllocateFillBlock(rooms * roomBytes);
        try {
            fSlabs.push_back({data, rooms * roomBytes});
        } catch (...) {
            FreeFillBlock(data, rooms * roomBytes);
            throw;
        }
        fRooms = rooms;
        fUsed = 0;
        fNextRooms = std::min(rooms * 4, largestSlabRooms);
    }
    return static_cast<char *>(fSlabs.back().data) + roomBytes * fUsed++;
}

void TGenSubtitles::SubtitleSlabs::expect(std::size_t N)
{
    fExpected = N == 0 ? 0 : std::clamp(N, firstSlabRooms, largestSlabRooms);
    if (fUsed == fRooms)
        fNextRooms = fExpected;
}

void TGenSubtitles::SubtitleSlabs::giveBack(void *Room)
{
    *static_cast<void **>(Room) = fFree;
    fFree = Room;
}

void TGenSubtitles::SubtitleSlabs::clear()
{
    for (const Slab &slab : fSlabs)
        FreeFillBlock(slab.data, slab.bytes);
    fSlabs.clear();
    fFree = nullptr;
    fUsed = fRooms = 0;
    fNextRooms = fExpected;
}

TSubtitle *TGenSubtitles::newSubtitle()
{
    void *room = FSlabs.take();
    try {
        return new (room) TSubtitle(nullptr);
    } catch (...) {
        FSlabs.giveBack(room);
        throw;
    }
}

void TGenSubtitles::deleteSubtitle(TSubtitle *Sub)
{
    Sub->~TSubtitle();
    FSlabs.giveBack(Sub);
}

BulkLoad::BulkLoad(TGenSubtitles *Subs, qsizetype Expected)
    : fSubs(Subs), fOuter(Subs->FLineStore), fStore(Expected)
{
    if (Expected > 0) {
        fSubs->FItems.reserve(fSubs->FItems.size() + std::size_t(Expected));
        fSubs->FSlabs.expect(std::size_t(Expected));
    }
    fSubs->FLineStore = &fStore;
}

BulkLoad::~BulkLoad()
{
    fSubs->FSlabs.expect(0);
    fSubs->FLineStore = fOuter;
}

TGenSubtitles::TGenSubtitles() = default;

TGenSubtitles::~TGenSubtitles()
{
    for (TSubtitle *s : FItems)
        s->~TSubtitle();
    FSlabs.clear();
    // Texts read from a file lie together in blocks, which can go once their last text is dropped.
    FreeUnusedTextBlocks();
}

void TGenSubtitles::renumber(int From)
{
    for (int i = std::max(From, 0); i < Count(); ++i)
        FItems[size_t(i)]->FIndex = i;
}

TSubtitle *TGenSubtitles::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[size_t(Index)];
}

TSubtitle *TGenSubtitles::Add()
{
    return Insert(Count());
}

TSubtitle *TGenSubtitles::Insert(int Index)
{
    Index = std::clamp(Index, 0, Count());
    // The constructor leaves the item cleared; its notice (the list is modified) is given here.
    TSubtitle *s = newSubtitle();
    s->FCollection = this;
    try {
        FItems.insert(FItems.begin() + Index, s);
    } catch (...) {
        deleteSubtitle(s);
        throw;
    }
    renumber(Index);
    SetModified(true);
    return s;
}

TSubtitle *TGenSubtitles::InsertSubRec(int Index, const TSubRec &Rec)
{
    UpdateGuard guard(this);
    TSubtitle *s = Insert(std::clamp(Index, 0, Count()));
    s->SetSubRec(Rec);
    return s;
}

void TGenSubtitles::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    TSubtitle *s = FItems[size_t(Index)];
    s->Clear();
    FItems.erase(FItems.begin() + Index);
    deleteSubtitle(s);
    renumber(Index);
    SetModified(true);
}

void TGenSubtitles::Clear()
{
    {
        UpdateGuard guard(this);
        for (TSubtitle *s : FItems)
            s->~TSubtitle();
        FItems.clear();
        FSlabs.clear();
    }
    FreeUnusedTextBlocks();
    SetModified(false);
}

void TGenSubtitles::Assign(const TGenSubtitles &Source)
{
    if (&Source == this)
        return;
    try {
        UpdateGuard guard(this);
        Clear();
        FFPS = Source.FFPS;
        FTimeMode = Source.FTimeMode;
        Info = Source.Info;
        Format = Source.Format;
        FileName = Source.FileName;
        DefaultStyleOverride = Source.DefaultStyleOverride;
        FItems.reserve(Source.FItems.size());
        for (const TSubtitle *src : Source.FItems)
            Add()->Assign(*src);
    } catch (...) {
        SetModified(true);
        throw;
    }
    SetModified(true);
}

void TGenSubtitles::SetFPS(Extended Value)
{
    UpdateGuard guard(this);
    FFPS = Value;
    for (TSubtitle *s : FItems)
        s->RecalcFromFPS();
}

bool TGenSubtitles::SetTimeMode(std::uint8_t Mode, QStringList *Complaints)
{
    if (Mode > 1) {
        // A mode outside frames and time would make every frame and time read as 0 and the next save
        // write zeros: it is refused.
        if (Complaints)
            Complaints->append(QStringLiteral("TimeMode %1 refused: only 0 (frames) and 1 (time) exist").arg(Mode));
        return false;
    }
    if (Mode == FTimeMode)
        return true;
    UpdateGuard guard(this);
    FTimeMode = Mode;
    SetFPS(FFPS);
    return true;
}

void TGenSubtitles::BeginUpdate()
{
    if (FUpdateLock < 1)
        FUpdateLock = 1;
    else
        ++FUpdateLock;
}

void TGenSubtitles::EndUpdate()
{
    if (FUpdateLock > 1)
        --FUpdateLock;
    else
        FUpdateLock = 0;
    if (FUpdateLock == 0)
        UpdateCollisions();
}

void TGenSubtitles::ForceEndUpdate()
{
    FUpdateLock = 0;
    UpdateCollisions();
}

void TGenSubtitles::UpdateCollisions()
{
    if (FUpdateLock > 0)
        return;
    BuildCollisionTable();
}

void TGenSubtitles::SetModified(bool Value)
{
    FModified = Value;
    if (Value)
        FFirstUnsynced = -1;
}

void TGenSubtitles::SetOverlapDelta(Int64 Value)
{
    FOverlapDelta = Value;
    UpdateCollisions();
}
