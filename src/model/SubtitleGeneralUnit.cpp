#include "SubtitleGeneralUnit.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "GeneralUnit.h"
#include "JclWideStringTranslation.h"
#include "StyleGeneralUnit.h"
#include "TextStore.h"

namespace {

constexpr Extended noListFPS = 25.0L;

TSubtitleInfo makeBlankSSAInfo()
{
    TSubtitleInfo i;
    i.PlayResX = 384;
    i.PlayResY = 288;
    i.PlayResBpp = 32;
    i.TimerSpeed = 100.0L;
    return i;
}

} // namespace

const TSubtitleInfo BlankSSAInfo = makeBlankSSAInfo();

// A document holds one of these per subtitle: keep it small.
static_assert(sizeof(TSubtitle) <= 192, "TSubtitle grew");

// ---- TSubtitle --------------------------------------------------------------------------------

TSubtitle::TSubtitle(TGenSubtitles *Collection) : FCollection(Collection)
{
    // The record starts cleared (Body's defaults); what is left of clearing is the notice.
    markModified();
}

const TSubtitle *TSubtitle::next() const
{
    if (!FCollection)
        return nullptr;
    const int n = FIndex + 1;
    if (n <= 0 || n >= FCollection->Count())
        return nullptr;
    return FCollection->FItems[size_t(n)];
}

Extended TSubtitle::fps() const
{
    return FCollection ? FCollection->FFPS : noListFPS;
}

int TSubtitle::timeMode() const
{
    return FCollection ? FCollection->FTimeMode : 0;
}

void TSubtitle::markModified()
{
    if (FCollection)
        FCollection->SetModified(true);
}

void TSubtitle::contentChanged()
{
    if (FCollection && FCollection->FUpdateLock > 0)
        return;
    markModified();
}

void TSubtitle::timingChanged()
{
    if (!FCollection)
        return;
    FCollection->UpdateCollisions();
    markModified();
}

void TSubtitle::Clear()
{
    FRec = Body();
    markModified();
}

void TSubtitle::Assign(const TSubtitle &Source)
{
    // The line separator, then the record as SetSubRec stores it.
    if (&Source != this)
        FRec = Source.FRec;
    contentChanged();
    timingChanged();
}

void TSubtitle::GetSubRec(TSubRec &Rec) const
{
    Rec.StartFrame = FRec.StartFrame;
    Rec.EndFrame = FRec.EndFrame;
    Rec.WriteEndFrame = 0;
    Rec.StartTime = FRec.StartTime;
    Rec.EndTime = FRec.EndTime;
    Rec.WriteEndTime = 0.0L;
    Rec.Style = Style();
    Rec.Marked = FRec.Marked;
    Rec.Layer = FRec.Layer;
    Rec.SubType = FRec.SubType;
    Rec.CharName = CharName();
    Rec.MarginL = FRec.MarginL;
    Rec.MarginR = FRec.MarginR;
    Rec.MarginV = FRec.MarginV;
    Rec.MarginV2 = FRec.MarginV2;
    Rec.Effect = Effect();
    Rec.Lines = FRec.Lines;
}

const QString &NoSubText()
{
    static const QString none;
    return none;
}

void TSubtitle::setTexts(const QString &Style, const QString &CharName, const QString &Effect)
{
    auto same = [&](const TSubTexts *t) {
        return t && t->Style == Style && t->CharName == CharName && t->Effect == Effect;
    };
    if (Style.isEmpty() && CharName.isEmpty() && Effect.isEmpty()) {
        FRec.Texts.reset();
        return;
    }
    if (same(FRec.Texts.data()))
        return;
    if (FCollection && same(FCollection->FLastTexts.data())) {
        FRec.Texts = FCollection->FLastTexts;
        return;
    }
    auto *texts = new TSubTexts;
    texts->Style = Style;
    texts->CharName = CharName;
    texts->Effect = Effect;
    FRec.Texts.reset(texts);
    if (FCollection)
        FCollection->FLastTexts = FRec.Texts;
}

TSubRec TSubtitle::SubRec() const
{
    TSubRec r;
    GetSubRec(r);
    return r;
}

void TSubtitle::SetSubRec(const TSubRec &Rec)
{
    FRec.StartFrame = Rec.StartFrame;
    FRec.EndFrame = Rec.EndFrame;
    FRec.StartTime = Rec.StartTime;
    FRec.EndTime = Rec.EndTime;
    setTexts(Rec.Style, Rec.CharName, Rec.Effect);
    FRec.Marked = Rec.Marked;
    FRec.Layer = Rec.Layer;
    FRec.SubType = Rec.SubType;
    FRec.MarginL = Rec.MarginL;
    FRec.MarginR = Rec.MarginR;
    FRec.MarginV = Rec.MarginV;
    FRec.MarginV2 = Rec.MarginV2;
    if (FCollection && FCollection->FLineStore) {
        FRec.Lines = FCollection->FLineStore->Copy(Rec.Lines);
    } else {
        FRec.Lines = Rec.Lines;
        // A line array grown by appending holds room for more lines than it has: a document keeps
        // many subtitles, so each keeps only what it uses.
        if (FRec.Lines.capacity() > FRec.Lines.size())
            FRec.Lines.squeeze();
    }
    contentChanged();
    timingChanged();
}

void TSubtitle::Exchange(TSubtitle *Other)
{
    if (!Other || Other == this)
        return;
    std::swap(FRec, Other->FRec);   // the record and the line separator
}

Int64 TSubtitle::GetFrame(int Kind) const
{
    const int mode = timeMode();
    if (mode == 0) {
        const TSubtitle *nx = nullptr;
        switch (Kind) {
        case 0:
            return FRec.StartFrame;
        case 1:
            return FRec.EndFrame;
        case 2:
            if (FRec.EndFrame > 0)
                return FRec.EndFrame;
            [[fallthrough]];
        case 3:
            nx = next();
            return nx ? nx->FRec.StartFrame : FRec.StartFrame + 1000;
        case 4:
            return GetFrame(2) - FRec.StartFrame;
        default:
            return 0;
        }
    }
    if (mode == 1) {
        const Extended rate = fps();
        const TSubtitle *nx = nullptr;
        switch (Kind) {
        case 0:
            return SecondsToFrames(FRec.StartTime, rate);
        case 1:
            return SecondsToFrames(FRec.EndTime, rate);
        case 2:
            if (FRec.EndTime > 0.0L)
                return SecondsToFrames(FRec.EndTime, rate);
            [[fallthrough]];
        case 3:
            nx = next();
            return nx ? SecondsToFrames(nx->FRec.StartTime, rate) : SecondsToFrames(FRec.StartTime, rate) + 1000;
        case 4:
            return GetFrame(2) - SecondsToFrames(FRec.StartTime, rate);
        default:
            return 0;
        }
    }
    return 0;
}

Extended TSubtitle::GetTime(int Kind) const
{
    const int mode = timeMode();
    const Extended rate = fps();
    if (mode == 1) {
        const TSubtitle *nx = nullptr;
        switch (Kind) {
        case 0:
            return FRec.StartTime;
        case 1:
            return FRec.EndTime;
        case 2:
            if (FRec.EndTime > 0.0L)
                return FRec.EndTime;
            [[fallthrough]];
        case 3:
            nx = next();
            return nx ? nx->FRec.StartTime : FRec.StartTime + FramesToSeconds(1000, rate);
        case 4:
            return GetTime(2) - FRec.StartTime;
        default:
            return 0.0L;
        }
    }
    if (mode == 0) {
        const TSubtitle *nx = nullptr;
        switch (Kind) {
        case 0:
            return FramesToSeconds(FRec.StartFrame, rate);
        case 1:
            return FramesToSeconds(FRec.EndFrame, rate);
        case 2:
            if (FRec.EndFrame > 0)
                return FramesToSeconds(FRec.EndFrame, rate);
            [[fallthrough]];
        case 3:
            nx = next();
            return nx ? FramesToSeconds(nx->FRec.StartFrame, rate) : FramesToSeconds(FRec.StartFrame + 1000, rate);
        case 4:
            return GetTime(2) - FramesToSeconds(FRec.StartFrame, rate);
        default:
            return 0.0L;
        }
    }
    return 0.0L;
}

void TSubtitle::SetFrame(int Kind, Int64 Value)
{
    const Int64 v = std::max<Int64>(Value, 0);
    if (Kind == 0) {
        FRec.StartFrame = v;
        FRec.StartTime = FramesToSeconds(v, fps());
    } else if (Kind == 1) {
        FRec.EndFrame = v;
        FRec.EndTime = FramesToSeconds(v, fps());
    }
    timingChanged();
}

void TSubtitle::SetTime(int Kind, Extended Value)
{
    // NaN compares false with everything: it must not reach the stored times.
    const Extended v = (Value > 0.0L) ? Value : 0.0L;
    if (Kind == 0) {
        FRec.StartTime = v;
        FRec.StartFrame = SecondsToFrames(v, fps());
    } else if (Kind == 1) {
        FRec.EndTime = v;
        FRec.EndFrame = SecondsToFrames(v, fps());
    }
    timingChanged();
}

void TSubtitle::ShiftFrames(Int64 Delta)
{
    SetFrame(0, GetFrame(0) + Delta);
    const Int64 end = GetFrame(1);
    if (end != 0)
        SetFrame(1, end + Delta);
    else
        SetFrame(1, 0);
}

void TSubtitle::ShiftTime(Extended Delta)
{
    SetTime(0, GetTime(0) + Delta);
    if (GetFrame(1) != 0)
        SetTime(1, GetTime(1) + Delta);
    else
        SetTime(1, 0.0L);
}

void TSubtitle::RecalcFromFPS()
{
    const Extended rate = fps();
    switch (timeMode()) {
    case 0:
        FRec.StartTime = FramesToSeconds(FRec.StartFrame, rate);
        FRec.EndTime = FramesToSeconds(FRec.EndFrame, rate);
        break;
    case 1:
        FRec.StartFrame = SecondsToFrames(FRec.StartTime, rate);
        FRec.EndFrame = SecondsToFrames(FRec.EndTime, rate);
        break;
    default:
        break;
    }
}

void TSubtitle::SetStyle(const QString &Value)
{
    if (Value == Style())
        return;
    setTexts(Value, CharName(), Effect());
    contentChanged();
}

QString TSubtitle::GetEffectiveStyleName() const
{
    if (!IsDefaultStyleName(Style()))
        return Style();
    if (FCollection && !FCollection->DefaultStyleOverride.isEmpty())
        return FCollection->DefaultStyleOverride;
    return Style();
}

void TSubtitle::SetSubType(std::int32_t Value)
{
    if (Value == FRec.SubType)
        return;
    FRec.SubType = Value;
    markModified();
}

std::int32_t TSubtitle::GetMargin(int Index) const
{
    switch (Index) {
    case 0: return FRec.MarginL;
    case 1: return FRec.MarginR;
    case 2: return FRec.MarginV;
    case 3: return FRec.MarginV2;
    default: return 0;
    }
}

void TSubtitle::SetMargin(int Index, std::int32_t Value)
{
    switch (Index) {
    case 0: FRec.MarginL = Value; break;
    case 1: FRec.MarginR = Value; break;
    case 2: FRec.MarginV = Value; break;
    case 3: FRec.MarginV2 = Value; break;
    default: break;
    }
    contentChanged();
}

QString TSubtitle::GetStrProp(int Index) const
{
    switch (Index) {
    case 0: return CharName();
    case 1: return Effect();
    default: return QString();
    }
}

void TSubtitle::SetStrProp(int Index, const QString &Value)
{
    if (Index == 0)
        setTexts(Style(), Value, Effect());
    else if (Index == 1)
        setTexts(Style(), CharName(), Value);
    contentChanged();
}

void TSubtitle::SetLineCount(int N)
{
    N = std::max(N, 0);
    if (N == GetLineCount())
        return;
    FRec.Lines.resize(N);
    contentChanged();
}

QString TSubtitle::GetLineValue(int Index, int Kind) const
{
    if (Index < 0 || Index >= GetLineCount())
        return QString();
    const TSubLine &l = FRec.Lines.at(Index);
    if (Kind == 0)
        return l.Text;
    if (Kind == 1)
        return l.Style;
    return QString();
}

void TSubtitle::SetLineValue(int Index, int Kind, const QString &Value)
{
    if (Index < 0)
        return;
    if (Index >= GetLineCount())
        FRec.Lines.resize(Index + 1);
    TSubLine &l = FRec.Lines[Index];
    QString *field = Kind == 0 ? &l.Text : Kind == 1 ? &l.Style : nullptr;
    if (!field || *field == Value)
        return;
    *field = Value;
    contentChanged();
}

QPoint TSubtitle::GetLinePos(int Index) const
{
    if (Index < 0 || Index >= GetLineCount())
        return QPoint(0, 0);
    const TSubLine &l = FRec.Lines.at(Index);
    return QPoint(l.PosX, l.PosY);
}

void TSubtitle::SetLinePos(int Index, const QPoint &Pos)
{
    if (Index < 0)
        return;
    if (Index >= GetLineCount())
        FRec.Lines.resize(Index + 1);
    TSubLine &l = FRec.Lines[Index];
    if (l.PosX == Pos.x() && l.PosY == Pos.y())
        return;
    l.PosX = Pos.x();
    l.PosY = Pos.y();
    contentChanged();
}

void TSubtitle::DeleteLine(int Index)
{
    if (Index < 0 || Index >= GetLineCount())
        return;
    for (int i = Index; i < GetLineCount() - 1; ++i)
        FRec.Lines[i] = FRec.Lines.at(i + 1);
    SetLineCount(GetLineCount() - 1);
}

QString TSubtitle::GetText() const
{
    QString s;
    for (int i = 0; i < GetLineCount(); ++i) {
        if (i > 0)
            s += FRec.LineSeparator;
        s += FRec.Lines.at(i).Text;
    }
    return s;
}

void TSubtitle::SetText(const QString &Value)
{
    if (Value.isEmpty()) {
        FRec.Lines.clear();
    } else {
        QStringList pieces;
        WideStrTokenToStrings(Value, FRec.LineSeparator, pieces);
        FRec.Lines.clear();
        FRec.Lines.reserve(pieces.size());
        for (const QString &p : std::as_const(pieces)) {
            TSubLine l;
            l.Text = p;
            FRec.Lines.append(l);
        }
    }
    contentChanged();
}

int TSubtitle::GetTextLength() const
{
    int n = 0;
    for (const TSubLine &l : FRec.Lines)
        n += int(l.Text.size());
    return n;
}

QString TSubtitle::GetLineLengths() const
{
    QString s;
    for (int i = 0; i < GetLineCount(); ++i) {
        if (i > 0)
            s += QStringLiteral(", ");
        s += QString::number(i + 1) + QLatin1Char(':') + QString::number(FRec.Lines.at(i).Text.size());
    }
    return s;
}

int TSubtitle::IndexOfWideLine(int MaxWidth) const
{
    if (GetLineCount() == 0 || !GlobalStyles)
        return -1;
    // Only the measuring switches the style's inheritance on (TextWidthInStyle).
    TStyle *style = GlobalStyles->FindStyle(Style());
    if (!style)
        style = GlobalStyles->GetDefaultStyle();
    for (int i = 0; i < GetLineCount(); ++i)
        if (TextWidthInStyle(FRec.Lines.at(i).Text, style) > MaxWidth)
            return i;
    return -1;
}

// ---- Free routines ----------------------------------------------------------------------------

int TextWidthInStyle(const QString &Text, TStyle *Style)
{
    if (!Style && GlobalStyles)
        Style = GlobalStyles->GetDefaultStyle();
    if (!Style)
        return 0;
    Style->SetInheritDefault(true);
    // Fonts need the GUI application; the model also runs without one (command-line tools).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    QFont font(Style->GetStrValue(1));
    const int size = Style->GetIntValue(0);
    if (size > 0)
        font.setPointSize(size);
    SetFontStyles(font, Style->GetFontOptions());
    // Measured at 96 dots per inch, whatever the screen, so widths do not depend on the display.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return QFontMetrics(font, &device).horizontalAdvance(Text);
}

void SubRecSetFrame(TSubRec &Rec, bool IsStart, Int64 Frame, Extended FPS)
{
    if (IsStart) {
        Rec.StartFrame = Frame;
        Rec.StartTime = FramesToSeconds(Frame, FPS);
    } else {
        Rec.EndFrame = Frame;
        Rec.EndTime = FramesToSeconds(Frame, FPS);
    }
}

void SubRecSetTime(TSubRec &Rec, bool IsStart, Extended Time, Extended FPS)
{
    if (IsStart) {
        Rec.StartTime = Time;
        Rec.StartFrame = SecondsToFrames(Time, FPS);
    } else {
        Rec.EndTime = Time;
        Rec.EndFrame = SecondsToFrames(Time, FPS);
    }
}

QString WithoutHardBreakMark(const QString &Text)
{
    return Text.endsWith(QLatin1String("\\N")) ? Text.chopped(2) : Text;
}

void SubRecAddLine(TSubRec &Rec, const QString &Text)
{
    TSubLine l;
    l.Text = Text;
    // Grown one line at a time (subtitles have few lines), so no room is left unused.
    if (Rec.Lines.size() == Rec.Lines.capacity())
        Rec.Lines.reserve(Rec.Lines.size() + 1);
    Rec.Lines.append(l);
}

void SubRecAppendLines(TSubRec &Rec, const TSubRec &Src)
{
    const QList<TSubLine> lines = Src.Lines;  // Src may be Rec itself
    Rec.Lines.append(lines);
}

// ---- TSearchIndex -----------------------------------------------------------------------------

void TSearchIndex::clear()
{
    FOffsets.clear();
    FData.clear();
}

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
    std::vector<Int64> start(count), end(count);
    // The sort that asked for this build already knows every start.
    const bool startsKnown = FSortedStarts.size() == count;
    if (startsKnown)
        start.swap(FSortedStarts);
    FSortedStarts.clear();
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
    std::vector<int> order(count);
    for (size_t p = 0; p < count; ++p)
        order[p] = int(p);
    if (!std::is_sorted(start.begin(), start.end())) {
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
        start.swap(startAt);
        end.swap(endAt);
    }
    const std::vector<Int64> &startAt = start, &endAt = end;

    // Scan: each row a takes partners b > a until the first b that does not overlap it or until the
    // row holds 10 entries; every pair also enters row b.
    std::vector<int> rowSize(count, 1);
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
    // becomes each row's fill position).
    std::vector<int> &offsets = FCollisionTable.FOffsets;
    std::vector<int> &data = FCollisionTable.FData;
    offsets.resize(count + 1);
    offsets[0] = 0;
    for (size_t p = 0; p < count; ++p)
        offsets[p + 1] = offsets[p] + rowSize[p];
    data.resize(size_t(offsets[count]));
    std::vector<int> &fill = rowSize;
    for (size_t p = 0; p < count; ++p) {
        fill[p] = offsets[p];
        data[size_t(fill[p]++)] = order[p];
    }
    for (const auto &[a, b] : pairs) {
        data[size_t(fill[size_t(a)]++)] = order[size_t(b)];
        data[size_t(fill[size_t(b)]++)] = order[size_t(a)];
    }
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
