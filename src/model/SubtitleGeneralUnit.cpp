// Single subtitles (TSubtitle), the free routines over subtitle records and the search index. The list
// (TGenSubtitles) is in SubtitleGeneralList.cpp and SubtitleGeneralOrder.cpp.
#include "SubtitleGeneralUnit.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "FontAccess.h"
#include "GeneralUnit.h"
#include "JclWideStringTranslation.h"
#include "StyleGeneralUnit.h"
#include "TextStore.h"

namespace {

// The same rate as TGenSubtitles starts with (FFPS), so a subtitle converts alike before and after
// it gets a document whose rate was not changed.
constexpr Extended noListFPS = 25.0L;

// The fields not named here keep the zeros and empty texts of TSubtitleInfo.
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

// Filled by a function call while the program's globals are set up, so the initialiser of a global
// in another source file must not read it: the order between files is not fixed.
const TSubtitleInfo BlankSSAInfo = makeBlankSSAInfo();

// A document holds one of these per subtitle: keep it small.
static_assert(sizeof(TSubtitle) <= 192, "TSubtitle grew");

// ---- TSubtitle --------------------------------------------------------------------------------

TSubtitle::TSubtitle(TGenSubtitles *Collection) : FCollection(Collection)
{
    // The record starts cleared (Body's defaults); what is left of clearing is the notice.
    markModified();
}

// The neighbour in list order, not in start order; the open-ended kinds of GetFrame and GetTime
// are built on it.
const TSubtitle *TSubtitle::next() const
{
    if (!FCollection)
        return nullptr;
    const int n = FIndex + 1;
    // FIndex is -1 until the document gives the subtitle a place; n is then 0, and without the
    // lower bound item 0 would pass for its successor.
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

// For edits that leave start and end alone. While the document's update lock is held the modified
// flag is not touched from here.
void TSubtitle::contentChanged()
{
    if (FCollection && FCollection->FUpdateLock > 0)
        return;
    markModified();
}

// For edits that can move a start or end. Unlike contentChanged it does not test the lock itself:
// UpdateCollisions waits for it, and the modified flag is set at once.
void TSubtitle::timingChanged()
{
    if (!FCollection)
        return;
    FCollection->UpdateCollisions();
    markModified();
}

void TSubtitle::Clear()
{
    // The line separator and the reference to the shared texts are part of Body and go back to
    // their defaults too. The document pointer, FIndex and FOrderIndex lie outside it, so the
    // subtitle keeps its place.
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

// Every field of Rec is overwritten, so a caller may reuse one record in a loop without anything
// left over from the previous subtitle. The line separator is not part of a record.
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

// Style(), CharName() and Effect() return references, so the empty text they fall back on must
// outlive the call; a local static does.
const QString &NoSubText()
{
    static const QString none;
    return none;
}

// Tries the cheapest way first: no set when all three are empty, then the set already held, then
// the document's last one, then a new one. Only the last set is remembered: with character names
// Ann, Ann, Bob, Ann in turn, the first two subtitles share a set, and Bob and the second Ann each
// get a new one.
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
    // The set already held is not edited: QExplicitlySharedDataPointer does not detach, so a write
    // through it would change every subtitle sharing the set.
    auto *texts = new TSubTexts;
    texts->Style = Style;
    texts->CharName = CharName;
    texts->Effect = Effect;
    // The old set may be released here, and the parameters may refer into it (SetStyle passes
    // CharName() and Effect()). The new set must therefore be filled before this line, and the
    // parameters not read after it.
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

// Frames and times are stored as given, neither clamped nor matched with each other, so the caller
// has to bring both units in agreement, as SubRecSetFrame and SubRecSetTime do. Each call asks for
// a collision rebuild; hold the update lock when storing many.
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
    // Only the content changes places: both objects keep their FIndex and FOrderIndex. If the
    // starts or ends differ, the collision table no longer fits until the caller has it rebuilt.
    std::swap(FRec, Other->FRec);   // the record and the line separator
}

// Reads the master unit and converts if needed, so in time mode the stored frames are not
// consulted. With start 100, no end and the next start at 160, kind 2 gives 160 and kind 4 gives
// 60; for the last subtitle they give 1100 and 1000.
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
            // A stored end of 0 means none, so the case runs on into kind 3 and borrows the next
            // start.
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
            // The 1000 is in frames and is added after the conversion, not to the seconds.
            return nx ? SecondsToFrames(nx->FRec.StartTime, rate) : SecondsToFrames(FRec.StartTime, rate) + 1000;
        case 4:
            return GetFrame(2) - SecondsToFrames(FRec.StartTime, rate);
        default:
            return 0;
        }
    }
    return 0;
}

// The counterpart of GetFrame, with the same kinds and fallbacks. The last subtitle without an end
// is again given 1000 frames, here turned into seconds: 40 seconds at 25 fps.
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

// Writes both units whatever the time mode. Only kinds 0 and 1 store a value. A negative one
// becomes 0, which for the end means no end; the end is not compared with the start.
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
    // Both units are written together: 2 seconds at 25 fps also stores frame 50.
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
    // An end of 0 is a mark, not a position, and must stay 0. Start 100 without an end, shifted by
    // 25, becomes start 125 still without an end; adding the shift would invent an end at frame
    // 25.
    if (end != 0)
        SetFrame(1, end + Delta);
    else
        SetFrame(1, 0);
}

// Start and end go through SetTime separately, each asking for a collision rebuild, so shift many
// subtitles under the update lock.
void TSubtitle::ShiftTime(Extended Delta)
{
    SetTime(0, GetTime(0) + Delta);
    if (GetFrame(1) != 0)
        SetTime(1, GetTime(1) + Delta);
    else
        SetTime(1, 0.0L);
}

// Needed after the rate changes. Going from 25 to 50 fps, a start at frame 100 (4 seconds) keeps
// its frame and moves to 2 seconds in frame mode; in time mode it keeps its 4 seconds and becomes
// frame 200.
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
    // The override acts on reading only; the stored style name stays as it is.
    if (FCollection && !FCollection->DefaultStyleOverride.isEmpty()
        && (IsDefaultStyleName(Style()) || IsFileDefaultStyleName(Style())))
        return FCollection->DefaultStyleOverride;
    return Style();
}

void TSubtitle::SetSubType(std::int32_t Value)
{
    if (Value == FRec.SubType)
        return;
    FRec.SubType = Value;
    // Set directly rather than through contentChanged, so this change marks the document even
    // while the update lock is held.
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

// The three texts are stored as one set, so the two that do not change are passed along.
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
    // Growing adds blank lines without style or position; shrinking drops lines from the end.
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
    // The non-const access detaches a shared line array, so records taken earlier with GetSubRec
    // keep their old text.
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

// Moves the later lines down by one, then lets SetLineCount drop the spare last one and give the
// notice: A, B, C without index 1 becomes A, C, C and then A, C.
void TSubtitle::DeleteLine(int Index)
{
    if (Index < 0 || Index >= GetLineCount())
        return;
    for (int i = Index; i < GetLineCount() - 1; ++i)
        FRec.Lines[i] = FRec.Lines.at(i + 1);
    SetLineCount(GetLineCount() - 1);
}

// The separator stands only between lines, so no lines and one blank line both give an empty text.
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

// Builds the lines anew from the text alone: the styles and positions of the old lines are lost.
// An empty text leaves no lines rather than one blank line.
void TSubtitle::SetText(const QString &Value)
{
    if (Value.isEmpty()) {
        FRec.Lines.clear();
    } else {
        QStringList pieces;
        // Split before the old lines are cleared, as Value may refer to the text of one of them.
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

// Counts UTF-16 units without separators: the lines "ab" and "cde" give 5, while GetText returns
// 6.
int TSubtitle::GetTextLength() const
{
    int n = 0;
    for (const TSubLine &l : FRec.Lines)
        n += int(l.Text.size());
    return n;
}

// Numbers the lines from 1: the lines "ab" and "cde" give "1:2, 2:3".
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

// Measures with the subtitle's own style name, not the effective one, and falls back to the
// default style when the name is unknown. A line exactly MaxWidth wide still fits. Without a font
// system each width is 0, so no line exceeds a MaxWidth of 0 or more.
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
    // This changes the style object itself and is not undone on return; it happens even when no
    // font system is there.
    Style->SetInheritDefault(true);
    // Fonts need the window system; the model also runs without one (command-line tools).
    const TFontAccess *fonts = FontAccess();
    if (!fonts)
        return 0;
    return fonts->TextWidth(Text, Style->GetStrValue(1), Style->GetIntValue(0), Style->GetFontOptions());
}

// Touches only the chosen side, in both units. FPS should be the rate of the document that will
// take the record, since SetSubRec does not convert again.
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
    // Removes one mark of two characters, backslash and capital N: a text ending in two marks
    // keeps the first, and a lower-case one is left alone.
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

// The lines come over with their style and position; the rest of Src is ignored.
void SubRecAppendLines(TSubRec &Rec, const TSubRec &Src)
{
    const QList<TSubLine> lines = Src.Lines;  // Src may be Rec itself
    Rec.Lines.append(lines);
}

// ---- TSearchIndex -----------------------------------------------------------------------------

void TSearchIndex::clear()
{
    // Both pointers lead into this block, so they are dropped together with it. Copies of the
    // index hold their own reference and stay usable; on this one no row may be read until it is
    // filled again.
    FBlock.reset();
    FOffsets = FData = nullptr;
    FCount = 0;
}
