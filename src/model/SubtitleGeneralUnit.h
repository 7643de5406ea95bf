#pragma once
// The subtitle model: one subtitle (TSubtitle with its record TSubRec), the subtitle document
// (TGenSubtitles) with its frame rate, time mode, update lock, sort and find, and the document's
// start-order and collision table.
//
// Every start and end is kept twice, as a frame and as a time in seconds. In frame mode (TimeMode 0)
// the frames are the master values, in time mode (1) the times; the other unit follows through
// FramesToSeconds and SecondsToFrames at the document's frame rate.
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QRect;

#include "DelphiTypes.h"
#include "TextStore.h"

class TGenSubtitles;
class TStyle;

// One text line of a subtitle.
struct TSubLine {
    QString Text;
    QString Style;          // the line's own style; empty = the subtitle's
    std::int32_t PosX = 0;  // a line whose PosX and PosY are both 0 is not positioned
    std::int32_t PosY = 0;
};

// The content of a subtitle, a plain value.
struct TSubRec {
    Int64 StartFrame = 0;
    Int64 EndFrame = 0;        // 0: no end
    Int64 WriteEndFrame = 0;   // only on a writer's own copy
    Extended StartTime = 0.0L;
    Extended EndTime = 0.0L;   // 0.0: no end
    Extended WriteEndTime = 0.0L;
    QString Style;             // empty or "*Default": the default style
    bool Marked = false;
    std::int32_t Layer = 0;
    std::int32_t SubType = 0;  // 0 dialogue, 1 comment, 2 picture, 3 sound, 4 movie, 5 command
    QString CharName;
    std::int32_t MarginL = 0;
    std::int32_t MarginR = 0;
    std::int32_t MarginV = 0;
    std::int32_t MarginV2 = 0;
    QString Effect;
    QList<TSubLine> Lines;
};

// Kinds of GetFrame/GetTime.
constexpr int stStart = 0;       // the start
constexpr int stEnd = 1;         // the end as stored (0 = none)
constexpr int stEndOrNext = 2;   // the end, else the next start, else start + 1000 frames
constexpr int stNextStart = 3;   // the next start, else start + 1000 frames
constexpr int stDuration = 4;    // kind 2 minus the start

using TIntArray = QList<int>;

// A subtitle's style name, character name and effect. Most subtitles have none of them, and the
// subtitles of an SSA or ASS file mostly repeat their neighbour's: a subtitle keeps a reference to
// one set, shared by the subtitles that have the same three, or none when all three are empty.
struct TSubTexts : QSharedData {
    QString Style;
    QString CharName;
    QString Effect;
};

// The empty text a subtitle without a style, character name or effect reads.
const QString &NoSubText();

// One subtitle of a document. Created and destroyed only by its document.
class TSubtitle
{
public:
    // A subtitle with no document uses 25 fps and frame mode and has no next subtitle.
    explicit TSubtitle(TGenSubtitles *Collection = nullptr);
    TSubtitle(const TSubtitle &) = delete;
    TSubtitle &operator=(const TSubtitle &) = delete;

    TGenSubtitles *Collection() const { return FCollection; }
    // Position in the document; -1 without one.
    int Index() const { return FCollection ? FIndex : -1; }

    void Clear();
    void Assign(const TSubtitle &Source);
    // The record (WriteEndFrame and WriteEndTime are 0: a stored subtitle never holds them).
    void GetSubRec(TSubRec &Rec) const;
    TSubRec SubRec() const;
    // Stores Rec (all but its write-only end fields).
    void SetSubRec(const TSubRec &Rec);
    // Swaps record and LineSeparator with Other; no notice. Nothing for nullptr.
    void Exchange(TSubtitle *Other);

    Int64 GetFrame(int Kind) const;
    Extended GetTime(int Kind) const;
    void SetFrame(int Kind, Int64 Value);
    void SetTime(int Kind, Extended Value);
    void ShiftFrames(Int64 Delta);
    void ShiftTime(Extended Delta);
    // Re-derives the dependent unit from the master one at the document's frame rate; no notice.
    void RecalcFromFPS();

    // Stored fields.
    Int64 StartFrame() const { return FRec.StartFrame; }
    Int64 EndFrame() const { return FRec.EndFrame; }
    Extended StartTime() const { return FRec.StartTime; }
    Extended EndTime() const { return FRec.EndTime; }

    const QString &Style() const { return FRec.Texts ? FRec.Texts->Style : NoSubText(); }
    void SetStyle(const QString &Value);
    // Style, or the document's DefaultStyleOverride when that is set and Style names the default
    // style: the program's ("" or "*Default") or the file's own ("Default", IsFileDefaultStyleName).
    QString GetEffectiveStyleName() const;
    std::int32_t SubType() const { return FRec.SubType; }
    void SetSubType(std::int32_t Value);
    // 0 MarginL, 1 MarginR, 2 MarginV, 3 MarginV2.
    std::int32_t GetMargin(int Index) const;
    void SetMargin(int Index, std::int32_t Value);
    // 0 CharName, 1 Effect.
    QString GetStrProp(int Index) const;
    void SetStrProp(int Index, const QString &Value);
    const QString &CharName() const { return FRec.Texts ? FRec.Texts->CharName : NoSubText(); }
    const QString &Effect() const { return FRec.Texts ? FRec.Texts->Effect : NoSubText(); }
    // Written directly, no notice.
    bool Marked() const { return FRec.Marked; }
    void SetMarked(bool Value) { FRec.Marked = Value; }
    std::int32_t Layer() const { return FRec.Layer; }
    void SetLayer(std::int32_t Value) { FRec.Layer = Value; }

    QChar LineSeparator() const { return FRec.LineSeparator; }
    // Only scripts choose another separator; no notice.
    void SetLineSeparator(QChar Value) { FRec.LineSeparator = Value; }
    // Position in start order, written by the document's collision build.
    int OrderIndex() const { return FOrderIndex; }

    // Lines.
    const QList<TSubLine> &Lines() const { return FRec.Lines; }
    int GetLineCount() const { return int(FRec.Lines.size()); }
    void SetLineCount(int N);
    // Kind 0 text, 1 style; empty out of range.
    QString GetLineValue(int Index, int Kind) const;
    void SetLineValue(int Index, int Kind, const QString &Value);
    QPoint GetLinePos(int Index) const;
    void SetLinePos(int Index, const QPoint &Pos);
    void DeleteLine(int Index);
    QString GetText() const;
    void SetText(const QString &Value);
    int GetTextLength() const;
    QString GetLineLengths() const;
    // Index of the first line wider than MaxWidth pixels in the subtitle's style; -1 when none.
    int IndexOfWideLine(int MaxWidth) const;
    // Paints the subtitle into Rect of Canvas the way it shows over the film (PaintSubtitle).
    std::int32_t Render(QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                        const QString &StyleName);

private:
    friend class TGenSubtitles;
    const TSubtitle *next() const;
    Extended fps() const;
    int timeMode() const;
    void contentChanged();
    void timingChanged();
    void markModified();

    // Stores the three texts, sharing a set with the document's last one when they are the same.
    void setTexts(const QString &Style, const QString &CharName, const QString &Effect);

    // The record without the write-only fields (always 0 in a stored subtitle), laid out without
    // padding holes, and the line separator: a document holds many of these. The texts are kept as
    // one shared set. (Times stay extended: in double precision a time on a rounding boundary, such
    // as 0.005 s, gave another SubRip or ASS text than the extended time does.)
    struct Body {
        Extended StartTime = 0.0L;
        Extended EndTime = 0.0L;
        Int64 StartFrame = 0;
        Int64 EndFrame = 0;
        QExplicitlySharedDataPointer<TSubTexts> Texts;
        QList<TSubLine> Lines;
        std::int32_t Layer = 0;
        std::int32_t SubType = 0;
        std::int32_t MarginL = 0;
        std::int32_t MarginR = 0;
        std::int32_t MarginV = 0;
        std::int32_t MarginV2 = 0;
        bool Marked = false;
        QChar LineSeparator = QChar(13);
    };

    Body FRec;
    TGenSubtitles *FCollection;
    int FIndex = -1;
    int FOrderIndex = 0;
};

// Width in pixels of Text in the font of Style (nullptr: the default style of GlobalStyles); the
// style's InheritDefault is switched on. 0 when the program has no font system (no GUI application).
int TextWidthInStyle(const QString &Text, TStyle *Style);

// Bare records: no clamping, both units written.
void SubRecSetFrame(TSubRec &Rec, bool IsStart, Int64 Frame, Extended FPS);
void SubRecSetTime(TSubRec &Rec, bool IsStart, Extended Time, Extended FPS);
void SubRecAddLine(TSubRec &Rec, const QString &Text);
void SubRecAppendLines(TSubRec &Rec, const TSubRec &Src);

// A line's text as formats without the SSA/ASS hard-break escape write it. The SSA/ASS reader leaves
// "\N" at the end of a line that ended in a hard break, for the SSA/ASS writers and the native file;
// SubRip, MicroDVD, time-prefixed text and user formats would show it as text, so they write the line
// without it (the line break itself stays). Text itself when it has no such mark.
QString WithoutHardBreakMark(const QString &Text);

// The document header.
struct TSubtitleInfo {
    QString Title;
    QString Author;
    QString TranslatedBy;
    QString EditedBy;
    QString TimedBy;
    QString CheckedBy;
    QString SynchPoint;
    QString UpdateAuthor;
    QString UpdateDetails;
    std::int32_t Collisions = 0;
    std::int32_t PlayResX = 0;
    std::int32_t PlayResY = 0;
    std::int32_t PlayResBpp = 0;
    Extended TimerSpeed = 0.0L;
    Extended TimerShift = 0.0L;
    std::int32_t WordWrap = 0;
};

// The header the SSA/ASS reader starts from.
extern const TSubtitleInfo BlankSSAInfo;

struct TSSASettings {
    bool ExtractEmbedded = true;
    bool RegisterFonts = true;
    bool EmbedPictures = false;
    bool EmbedFonts = false;
    std::int32_t EmbedSizeLimit = 1024;
    QString ExtractFolder = QStringLiteral("extracted");
};

// Each field starts at the default of its setting under SubtitlesFormat.
struct TSubtitleOptions {
    bool SaveDefault = false;
    bool SaveStyles = true;
    bool SaveLineStyles = true;
    bool SaveLineXY = true;
    std::uint8_t TimeFormat = 1;
    TSSASettings SSA;
    bool ConvertTags = true;
};

// Receives the lines a writer has made so far, in order (the writer empties its list afterwards):
// a large document is written out in pieces instead of being held whole as text.
using TLinesSink = std::function<void(const QStringList &Lines)>;
// Where a writer put each subtitle: entry k is the line (from 0, counting the lines its list held
// before, and those handed to a sink) where the lines of subtitle k begin; one more entry follows the
// last subtitle's lines. What lies outside (a script's head, its styles) belongs to no subtitle.
using TSubtitleLineStarts = std::vector<qsizetype>;

// The character set id of the system code page (UTF-8 on this platform).
constexpr int SystemEncodingId = 27;

// Start order and collision partners: row p belongs to the subtitle standing p-th by start frame;
// its first entry is that subtitle's index, the others the indexes of the subtitles colliding with
// it. Rows are kept packed one after the other.
class TSearchIndex
{
public:
    class Row
    {
    public:
        Row(const int *data, int size) : FData(data), FSize(size) {}
        int size() const { return FSize; }
        int Length() const { return FSize; }
        int operator[](int i) const { return FData[i]; }
        const int *begin() const { return FData; }
        const int *end() const { return FData + FSize; }
        TIntArray toList() const { return TIntArray(begin(), end()); }

    private:
        const int *FData;
        int FSize;
    };

    int Count() const { return FCount; }
    int size() const { return Count(); }
    bool isEmpty() const { return Count() == 0; }
    Row operator[](int p) const { return Row(FData + FOffsets[size_t(p)], FOffsets[size_t(p) + 1] - FOffsets[size_t(p)]); }
    Row row(int p) const { return (*this)[p]; }
    void clear();

private:
    friend class TGenSubtitles;
    // One fill block holds the row offsets (Count + 1) and the rows' entries; copies of the index
    // share it.
    std::shared_ptr<void> FBlock;
    const int *FOffsets = nullptr;
    const int *FData = nullptr;
    int FCount = 0;
};

// A subtitle document.
class TGenSubtitles
{
public:
    TGenSubtitles();
    virtual ~TGenSubtitles();
    TGenSubtitles(const TGenSubtitles &) = delete;
    TGenSubtitles &operator=(const TGenSubtitles &) = delete;

    int Count() const { return int(FItems.size()); }
    // The subtitle at Index; throws std::out_of_range ("List index out of bounds (%d)") outside
    // 0..Count-1.
    TSubtitle *Items(int Index) const;
    TSubtitle *GetItem(int Index) const { return Items(Index); }
    TSubtitle *Add();
    TSubtitle *Insert(int Index);
    TSubtitle *InsertSubRec(int Index, const TSubRec &Rec);
    void Delete(int Index);
    void Clear();
    void Assign(const TGenSubtitles &Source);

    Extended FPS() const { return FFPS; }
    virtual void SetFPS(Extended Value);
    // The frame rate alone, the subtitles left as they are (a script re-derives them one by one with
    // TSubtitle::RecalcFromFPS).
    void SetFPSValue(Extended Value) { FFPS = Value; }
    std::uint8_t TimeMode() const { return FTimeMode; }
    // Only 0 (frames) and 1 (time) exist: any other value is refused, the mode stays and a complaint
    // is added to Complaints when given. Returns whether the mode is now Mode.
    virtual bool SetTimeMode(std::uint8_t Mode, QStringList *Complaints = nullptr);

    int UpdateLock() const { return FUpdateLock; }
    void BeginUpdate();
    void EndUpdate();
    void ForceEndUpdate();
    virtual void UpdateCollisions();

    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    Int64 OverlapDelta() const { return FOverlapDelta; }
    void SetOverlapDelta(Int64 Value);
    const TSearchIndex &CollisionTable() const { return FCollisionTable; }
    // Overlap test of the subtitles at indexes A and B (A the earlier in start order).
    bool Overlaps(int A, int B) const;

    void Sort(bool Ascending);
    int FindAtFrame(Int64 Frame) const;
    int FindAtFrameEx(Int64 Frame, int &Prev, int &Next) const;
    int FindNextAtFrame(Int64 Frame) const;
    int FindPrevAtFrame(Int64 Frame) const;

    int GetNextUnsynced(int From) const;
    int GetFirstUnsynced();
    TSubtitle *GetUnsynced(int N);
    int GetUnsyncedCount() const;

    // Counts[i] grows by the uses of style i of GlobalStyles (subtitles and lines).
    void CountStyleUse(TIntArray &Counts, bool IncludeDefault) const;
    void GetCharNames(QStringList *List) const;

    // Rebuilds the start order and collision table now, locked or not (UpdateCollisions waits for
    // the lock).
    void BuildCollisionTable();

    TSubtitleInfo Info;
    QString DefaultStyleOverride;
    int Encoding = SystemEncodingId;
    QString FileName;
    std::uint8_t Format = 0;

private:
    friend class TSubtitle;
    void renumber(int From);
    // Position p of the start order to a subtitle index; -1 when the table does not match the list.
    int subtitleAt(int p) const;

    // Room for subtitles, many to an allocation: a document holds many, made and dropped together.
    class SubtitleSlabs
    {
    public:
        SubtitleSlabs() = default;
        SubtitleSlabs(const SubtitleSlabs &) = delete;
        SubtitleSlabs &operator=(const SubtitleSlabs &) = delete;
        ~SubtitleSlabs() { clear(); }
        void *take();
        void giveBack(void *Room);
        // The next slab, also after clear, has room for about N subtitles (0: as usual).
        void expect(std::size_t N);
        // Frees every slab; no subtitle may be left in them.
        void clear();

    private:
        struct Slab {
            void *data;
            std::size_t bytes;
        };
        std::vector<Slab> fSlabs;
        void *fFree = nullptr;       // rooms given back, each holding the next one's address
        std::size_t fUsed = 0;       // rooms taken from the last slab
        std::size_t fRooms = 0;      // rooms of the last slab
        std::size_t fNextRooms = 0;  // rooms of the next slab
        std::size_t fExpected = 0;   // see expect
    };
    TSubtitle *newSubtitle();
    void deleteSubtitle(TSubtitle *Sub);
    friend class BulkLoad;

    SubtitleSlabs FSlabs;
    // The texts a subtitle of this document was given last, for the next one that has the same.
    QExplicitlySharedDataPointer<TSubTexts> FLastTexts;
    TListStore<TSubLine> *FLineStore = nullptr;  // see BulkLoad
    std::vector<TSubtitle *, TFillBlockAllocator<TSubtitle *>> FItems;  // large lists in huge pages
    Extended FFPS = 25.0L;
    std::uint8_t FTimeMode = 0;
    bool FModified = false;
    int FFirstUnsynced = -1;
    Int64 FOverlapDelta = 0;
    int FUpdateLock = 0;
    TSearchIndex FCollisionTable;
    std::vector<Int64> FSortedStarts;   // handed from Sort to the rebuild it asks for
};

// For a reader that fills a whole document: while it lives, the document makes room for about
// Expected subtitles at once, and the lines of the subtitles it takes in (SetSubRec, InsertSubRec)
// are kept together in one store (see TextStore.h) instead of in one allocation per subtitle.
class BulkLoad
{
public:
    BulkLoad(TGenSubtitles *Subs, qsizetype Expected);
    ~BulkLoad();
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

private:
    TGenSubtitles *fSubs;
    TListStore<TSubLine> *fOuter;
    TListStore<TSubLine> fStore;
};

// Holds a document's update lock for a scope: BeginUpdate when made, EndUpdate when it goes out of
// scope, so the lock is released even when an exception passes.
class UpdateGuard
{
public:
    explicit UpdateGuard(TGenSubtitles *subs) : fSubs(subs) { fSubs->BeginUpdate(); }
    ~UpdateGuard() { fSubs->EndUpdate(); }
    UpdateGuard(const UpdateGuard &) = delete;
    UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
    TGenSubtitles *fSubs;
};

// The file layer of a document, TIOSubtitles, is declared in SubtitlesIOUnit.h.
