#pragma once
// The playlist tree. One node (TPlayListItem) per entry: the root stands for the playlist itself, its
// children are the entries, and an entry that is itself a playlist, a film split into chapters or a
// DVD title has children of its own. The leaves in tree order form the play order.
//
// Every query about the play order and the current entry may be asked of any item; the root answers.
// Lengths are summed up the tree: the length of an item with children is the sum of the play
// durations of its children, kept up to date on every change of a child's length or loop.
//
// Invariants the operations keep:
// - Level() of every item is its depth (0 at the root);
// - for an item with children, GetLength() is the sum of PlayDuration() over its children, plus the
//   length the item had as a leaf when it got its first child and what a caller set directly since
//   (a film's entry keeps its length while it is split into chapters);
// - every change of an item's play duration, by its length, its loop, its kind or its getting or
//   losing children, reaches the lengths of all the items above it;
// - the root's play order lists exactly the leaves in depth-first order, except while the root is
//   Loading() and after changes below the top level that leave the rebuild to their caller; it never
//   holds an item that has left the tree;
// - the current item is nullptr or an item of the tree;
// - no item lies below itself: a nested playlist that names itself, directly or through other
//   playlists, is not read into itself, and moves into an item's own subtree are refused.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DelphiTypes.h"
#include "FilmDataUnit.h"
#include "LoopInfo.h"


class TPlayListItem;
class TChapterTable;

// The kind of a file by its extension (GlobalUnit.h): 6 is a playlist, 7 a DVD title.
using TFileKind = std::uint8_t;

// Whether Name is the code the program gives a DVD title's entry for its file name: "t" and the title's
// number (1 to 99), as LoadDVDTitles writes it ("t1", "t12").
bool IsDVDTitleCode(const QString &Name);
// Whether Name is the code the program gives a DVD chapter's entry for its file name: "c" and the
// chapter's number (1 to 999), as LoadDVDTitles writes it ("c2").
bool IsDVDChapterCode(const QString &Name);
// A DVD title's or chapter's code.
bool IsDVDCode(const QString &Name);

// Reads the playlist file FileName into Item as its children (no append, no base file, the format
// detected); true when it was read. The reader is LoadPlayList unless another one is installed (tests);
// installing nullptr brings LoadPlayList back.
using TPlayListReader = std::function<bool(TPlayListItem *Item, const QString &FileName)>;
void SetPlayListReader(TPlayListReader Reader);

// How deep playlists may nest inside one another through their entries.
inline constexpr int MaxPlayListNesting = 32;

// Marks a playlist file as being read for as long as the object lives. A reader of playlist files opens
// one around each read, so that an entry naming a file that is being read (the playlist itself, or one
// that includes it) is left without children instead of being read into itself.
class TPlayListReadScope
{
public:
    explicit TPlayListReadScope(const QString &FileName);
    ~TPlayListReadScope();
    TPlayListReadScope(const TPlayListReadScope &) = delete;
    TPlayListReadScope &operator=(const TPlayListReadScope &) = delete;

    // True while FileName (the same file by its canonical path) is being read.
    static bool IsBeingRead(const QString &FileName);
    // One name per file, where it really is: the canonical path of an existing file; of one that is not
    // there, its path below the canonical path of the nearest folder above it that is there, and of a link
    // to a file that is not there (yet), that of the file it points to, which a write makes.
    static QString FileKey(const QString &FileName);
};

// A line a playlist file holds about the list itself: its subtitle file ("PLSSUBS:" in M3U,
// "CW_MainSubFile" in PLS) or, when Subtitles is false, its data text ("#PLSMDATA:", "CW_MainMoviedata"),
// the value as the file holds it.
struct TListOwnLine {
    bool Subtitles = false;
    QString Value;
    bool operator==(const TListOwnLine &) const = default;
};

class TPlayListItem
{
public:
    // A new root: no parent, empty file and subtitle names, length 0, EmptyLoopInfo, format 1 (M3U),
    // kind 0, level 0, no children and empty movie data. Children are made by AddChild / AddFile.
    TPlayListItem();
    ~TPlayListItem();
    TPlayListItem(const TPlayListItem &) = delete;
    TPlayListItem &operator=(const TPlayListItem &) = delete;

    // ---- Structure ----
    TPlayListItem *Parent() const { return FParent; }
    // The root of the tree the item belongs to (the item itself when it has no parent).
    TPlayListItem *Root();
    const TPlayListItem *Root() const;
    int Count() const { return int(FChildren.size()); }
    // Child at Index; nullptr for an index outside 0..Count-1.
    TPlayListItem *GetItem(int Index) const;
    // Position of Item among the children; -1 for nullptr or an item that is not a child.
    int IndexOf(const TPlayListItem *Item) const;
    // Depth in the tree: 0 at the root.
    int Level() const { return FLevel; }
    // True when Item is this item or lies below it.
    bool Contains(const TPlayListItem *Item) const;
    // A number of the item's own that no other item of the run has had: a view that keeps an item
    // between changes of the tree finds it again by this, never by an address, which a freed item
    // hands on to the next one made.
    quint64 Serial() const { return FSerial; }
    // Whether a save of the list writes what the item holds (its name, data, loop, subtitle file and
    // place): the root, its entries and the entries of nested playlists (written to their own files).
    // Nothing below another entry is written: a DVD title's chapters and a film's chapters are made
    // anew from the disc or the film when it is opened.
    bool HeldByListFile() const;
    // The list whose file holds what the item holds (see HeldByListFile): the root for itself and its
    // entries, a nested playlist's entry for the entries of that playlist; nullptr for an item that no
    // list file holds.
    TPlayListItem *ListFileHolder();
    // The user changed the item (its name, data, loop, subtitle file or place among its siblings): the
    // list whose file holds it is marked Modified, and the root with it. Nothing for an item that no list
    // file holds.
    void MarkListChanged();
    // This list (the root, or a nested playlist's entry) holds changes that its file does not have yet:
    // it and the root are marked Modified.
    void MarkModified();

    // ---- Data ----
    const QString &FileName() const { return FFileName; }
    // Stores FileName (nothing when it equals the current one exactly), takes the kind of its
    // extension and, for a playlist (kind 6), clears the item and reads that playlist into it at once.
    void SetFileName(const QString &FileName);
    TFileKind FileKind() const { return FFileKind; }
    // Kind set by the code that fills entries from DVD titles and chapters (7); updates the lengths above.
    void SetFileKind(TFileKind Kind);
    // A DVD title's entry: of kind 7, its file name the title's code ("t2"), which the play routine turns
    // into a jump to that title of the disc in the player. The playlist files write the code as it stands
    // and mark it as one, so that it is read back as the code, never as a file beside the list.
    bool IsDVDTitle() const;
    // A DVD chapter's entry: of kind 7, its file name the chapter's code ("c2"), which the play routine
    // turns into a jump to that chapter of the title its parent names (title 1 when the parent names
    // none: a chapter moved out of its title). Written and read back as a title's entry is.
    bool IsDVDChapter() const;
    // A DVD title's or chapter's entry: it plays on the disc in the player.
    bool IsDVDEntry() const { return IsDVDTitle() || IsDVDChapter(); }

    // The Name field of the movie data: the item's display name.
    QString GetName() const { return FMovieData.Name(); }
    void SetName(const QString &Text) { FMovieData.SetName(Text); }

    Extended GetLength() const { return FLength; }
    // Stores the length; with a parent, the lengths of all ancestors change by the change of the
    // item's play duration, and the root's play offset is updated.
    void SetLength(Extended Seconds);
    // The item's loop; EmptyLoopInfo for a nested playlist (kind 6).
    TLoopInfo GetLoop() const;
    // The item's own loop, whatever its kind.
    const TLoopInfo &Loop() const { return FLoop; }
    // Stores the loop; lengths above and the play offset follow as for SetLength.
    void SetLoop(const TLoopInfo &Loop);

    // A nested playlist or an item with children: its length. A leaf: the enabled loop end (or the
    // length), at most the length, less the enabled loop begin (or 0); negative when an enabled begin
    // lies after the end.
    Extended PlayDuration() const;
    Extended EffectiveLoopBegin() const;
    Extended EffectiveLoopEnd() const;

    // The item's own subtitle file, as stored.
    QString SubtitleFile;
    // When set, the item's subtitle file is that of its nearest ancestor that does not inherit.
    bool InheritSubtitles = false;
    // The subtitle file of the item, or of its nearest non-inheriting ancestor when it inherits.
    QString GetSubtitles() const;
    void SetSubtitles(const QString &FileName);

    // 1 M3U, 2 PLS: the format this item's playlist file was last read or written in.
    std::uint8_t PlayListFormat = 1;
    // Set on the root by the windows where the user changes the list (its entries, their data, the
    // list's own data) and by the two edits of the playing entry that only the user's commands make
    // (SplitItem, SetCurrentLoopPoint); cleared when the list is read from its file (not appended to),
    // written, or replaced. Nothing else in the tree sets it: a length or chapters found while playing
    // are no change of the user's, and neither is a change that no save keeps (of a chapter's entry,
    // HeldByListFile). On a nested playlist's entry it is set too when the change lies in that playlist's
    // own file (MarkListChanged): a save writes such a list to its file also when nested playlists are
    // not written otherwise (SavePlayList without Recurse), and clears it; one whose entries are again
    // those its file gave it (ReadEntries) holds no change, and a save that succeeds clears it too.
    bool Modified = false;
    // A nested playlist's entry whose entries are not what its file holds, though the file may be there
    // (a file that could not be read shows as PlayListFormat 0 instead): NotRead, the file was not read
    // into the entry, since it names itself there or lies too deep among lists; WrittenSince, the file
    // was written from another place of the tree after it was read here. A save writes no file from
    // such an entry. Read for an entry whose list was read (or whose file was not there: a new list).
    enum class TListFileState : std::uint8_t { Read, NotRead, WrittenSince };
    TListFileState ListFileState = TListFileState::Read;
    // A nested playlist's entry: its entries as its file gave them when it was read into the entry (none
    // when it was not read, or was not there), or as a save wrote them from here since
    // (PlayListEntriesDigest). A save tells by it whether entries marked Modified hold a change at all: a
    // change undone, or a length learned while playing, is none.
    QByteArray ReadEntries;
    // A nested playlist's entry: what its file says of the list itself (ListOwnLines: its data and its
    // subtitle file, as the file holds them, in their order), when the file was read into the entry
    // (ListOwnLinesRead), as a list, if an empty one; or as a save wrote them there from here since. They
    // are the list's own: the entry's name, data and subtitle file are what the parent list gives it, and
    // a save writes the list's file with these lines as they were read. A list whose file was not read
    // (not there yet) says what its entry is.
    std::vector<TListOwnLine> ListOwnLines;
    bool ListOwnLinesRead = false;
    // A nested playlist's entry: its entries go and its file is read into it again, as when it was
    // named (SetFileName), so that it shows what the file holds now. What the parent list gives the entry
    // itself (its name and data, its subtitle file) stays; the file's own lines are the list's.
    void ReadListAgain();

    TMovieData &MovieData() { return FMovieData; }
    const TMovieData &MovieData() const { return FMovieData; }
    // The parent's effective movie data with each of the item's own non-empty fields appended (no
    // separator); the root's own movie data at the root.
    const TMovieData &EffectiveMovieData();

    // Texts of the item's data text; every text stored is sanitised (SanitizeDataText).
    const QString &History() const { return FHistory; }
    void SetHistory(const QString &Text) { FHistory = SanitizeDataText(Text); }
    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &Text) { FLanguage = SanitizeDataText(Text); }
    const QString &Note() const { return FNote; }
    void SetNote(const QString &Text) { FNote = SanitizeDataText(Text); }
    const QString &SubLanguage() const { return FSubLanguage; }
    void SetSubLanguage(const QString &Text) { FSubLanguage = SanitizeDataText(Text); }
    // The item's subtitle language, or the root's when the item's is empty.
    QString GetSubLanguage() const;

    // The movie data's text form, "|*|", then subtitle language, history, language and note separated
    // by "|".
    QString GetDataInfo() const;
    // Version 2: only a text holding "|*|" changes anything: the part before it is the movie data's
    // text form, the part after it is cut at "|" into subtitle language, history, language and note.
    // Version 1: the text is cut at "|" into the movie data's genre, language, history and note.
    void SetDataInfo(const QString &Text, int Version);

    // The names of the item and its ancestors up to the root, from the root down, joined by " - ";
    // empty names are skipped.
    QString GetFullName() const;
    // "1-2: name": the 1-based positions among siblings from the top level down, ": " and the name.
    QString NumberedCaption() const;

    // ---- Play order and current item (answered by the root) ----
    int PlayItemCount() const;
    // The play-order entry at Index (the order is rebuilt first when it is empty); the root for an
    // index out of range.
    TPlayListItem *GetPlayItem(int Index);
    TPlayListItem *GetFirstPlayItem() const;
    TPlayListItem *GetLastPlayItem() const;
    // The entry after / before the current item; nullptr without a current item, when it is not in
    // the play order, or at the end / start.
    TPlayListItem *GetNextPlayItem() const;
    TPlayListItem *GetPrevPlayItem() const;
    TPlayListItem *GetCurrentItem() const;
    TPlayListItem *CurrentPlayItem() const { return GetCurrentItem(); }
    // Makes Item current (nullptr allowed) and updates the play offset. An item of another tree is
    // refused (the current item stays).
    void SetCurrentItem(TPlayListItem *Item);
    // Position of the current item in the play order; -1 when none.
    int CurrentPlayIndex() const;
    // The summed play durations of the play-order entries before the current item.
    Extended PlayOffset() const;
    // The largest level among the play-order entries (after the last rebuild).
    int MaxLevel() const;
    // The item itself when it has no children, else the first leaf below it.
    TPlayListItem *FirstLeaf();
    void RebuildPlayOrder();
    void ClearPlayOrder();
    void UpdatePlayOffset();

    // Set on the root for the duration of a playlist load into it: changes of the children do not
    // rebuild the play order and the play offset is not updated until the load ends; the change hook
    // hears of the load's changes once, when it ends.
    bool Loading() const { return FLoading; }
    void SetLoading(bool Value);

    // ---- Watching the tree (answered by the root) ----
    // A stamp of the tree's structure: it changes with every item added, removed or moved anywhere in the
    // tree, and no two trees ever share one. A view filled from the tree at a stamp shows the tree's items
    // where they are for as long as the tree keeps that stamp.
    quint64 StructureStamp() const;
    // Called on the root after each change of the tree: of its structure, of its current item, or of what
    // an item plays (its length, loop or kind). The call may come in the middle of the caller's work (a
    // list being read, an entry being played), with more changes to follow: a view repaints, or fills
    // itself again once the program is back in its event loop, and never changes the tree. Changes made
    // while the root is Loading() are told once, when the load ends. Set on the root (nullptr: none).
    using TChangeHook = std::function<void()>;
    void SetChangeHook(TChangeHook Hook);

    // ---- Editing ----
    // Appends a new child (level set, history := today in the short date format) and returns it. On
    // the root (not loading) the play order is rebuilt; below it the rebuild is left to the caller.
    TPlayListItem *AddChild();
    // AddChild, SetFileName (FileName), name := the file-name part of FileName; returns the index.
    int AddFile(const QString &FileName);
    // Takes a child out without freeing it; nullptr for a bad index. The caller owns the result. The
    // root's current item is cleared when it lies in the child's subtree, and the root's play order
    // keeps none of its items.
    std::unique_ptr<TPlayListItem> ExtractChild(int Index);
    // Removes the child at Index, or Item from its parent, and frees it with its subtree (nothing for a
    // bad index, nullptr or the root).
    void DeleteChild(int Index);
    static void DeleteItem(TPlayListItem *Item);
    // Inserts a detached item (Index clamped to 0..Count) and takes it over; the levels below it and
    // the lengths above it follow. The root's play order is left to the caller. Refused (false, Item
    // kept by the caller) for nullptr and for this item or one of its ancestors.
    bool InsertChild(std::unique_ptr<TPlayListItem> &Item, int Index);
    void Exchange(int Index1, int Index2);
    void MoveChild(int FromIndex, int ToIndex);
    // Moves the item below NewParent at Index. Nothing for nullptr, for the root, and for NewParent
    // being the item itself or lying below it.
    void MoveTo(TPlayListItem *NewParent, int Index);
    void CopyFrom(const TPlayListItem &Source);
    // Frees all children; the current item and play order of the root keep none of them; length 0.
    void Clear();
    // Empties the item's own data (movie data, subtitle file, subtitle language, history, language and
    // note): a list that replaces another takes none of the other's.
    void ClearOwnData();

    // Apply to the children at the listed indices; invalid indices are skipped.
    void SetChildrenFileName(const std::vector<int> &Indices, const QString &FileName);
    void SetChildrenSubtitles(const std::vector<int> &Indices, const QString &FileName);
    // Enabled loop points move by Seconds, never below 0.
    void OffsetChildrenLoops(const std::vector<int> &Indices, Extended Seconds);

    // On the root: splits the top-level leaf at Index (-1: the current item) at Time into two entries
    // (..Time and Time..) and marks the list Modified; nothing unless EffectiveLoopBegin < Time <
    // EffectiveLoopEnd.
    void SplitItem(int Index, Extended Time);
    // On the root: sets the begin (IsBegin) or end point of the current item's loop; the time is
    // stored only when Enabled. A loop that changes marks the list Modified when a save keeps it
    // (HeldByListFile).
    void SetCurrentLoopPoint(bool IsBegin, bool Enabled, Extended Time);

    // ---- Entries from the media ----
    // On the root: the playlist becomes the titles of a DVD, one entry per title ("Title %d", file
    // name "t<n>", kind 7) with one child per chapter ("Chapter %d", file name "c<n>", kind 7);
    // ChapterCounts[n - 1] is the chapter count of title n. The play order holds every chapter.
    void LoadDVDTitles(const std::vector<quint32> &ChapterCounts);
    // On the root: every DVD title's entry (IsDVDTitle) without children gets one child per chapter of
    // its title ("Chapter %d", file name "c<n>"), as LoadDVDTitles makes them, ChapterCounts[n - 1] being
    // the chapter count of title n; a title the disc lacks gets none. For a list of a disc's titles read
    // from a file, which holds no chapters. The play order is rebuilt.
    void LoadDVDChapters(const std::vector<quint32> &ChapterCounts);
    // On the root: whether the list is a list of a DVD's titles and chapters: it has entries, and each
    // is a DVD title's or chapter's entry (IsDVDEntry).
    bool HoldsDVDEntriesOnly() const;
    // Splits a film's entry into its chapters below ParentChapterId (0: the top level): one child per
    // chapter, a copy of the item (of the item's length) that inherits its subtitles and plays from the
    // chapter's start to the next chapter's start (the last one to the item's length), with the
    // chapter's sub-chapters below it, which share their chapter's span the same way; an automatic
    // chapter from the span's start comes first when the first chapter starts later. An item or
    // chapter that gets chapters plays them: its length becomes the sum of theirs (the film's length,
    // as they span it). Without a table (nullptr) the item is only left without children and keeps
    // its length. The caller rebuilds the play order.
    void LoadChapters(const TChapterTable *Chapters, quint32 ParentChapterId);

private:
    // Changes what the item plays (its length, loop, kind or children) through Store, carrying the
    // change of its play duration up to the root.
    template <typename F> void changeTiming(F &&Store);
    // The play duration of this item may have changed: cached offsets after it are dropped.
    void durationChanged();
    // The tree changed (its structure, with Structure): the root takes a new stamp, and its change hook
    // hears of it now, or at the end of a load.
    void changed(bool Structure);
    // On the root: a load has ended; the changes made during it are told.
    void tellChangesOfLoad();
    // Children taken out of the tree: the root's current item and play order keep none of them.
    void forgetSubtree(const TPlayListItem *Subtree, bool KeepCurrent);
    std::unique_ptr<TPlayListItem> extract(int Index, bool KeepCurrentInside);
    void setLevels(int Level);
    bool orderHolds(const TPlayListItem *Item) const;
    bool mayReadNested(const QString &FileName) const;
    void loadChapterSpans(const TChapterTable *Chapters, quint32 ParentChapterId, Extended Begin, Extended End,
                          Extended FilmLength);
    void readNested(const QString &FileName);
    void addDVDChapters(quint32 Count);

    quint64 FSerial;
    TPlayListItem *FParent = nullptr;
    TPlayListItem *FCurrentItem = nullptr;  // root only
    QString FFileName;
    Extended FLength = 0;
    TLoopInfo FLoop = EmptyLoopInfo;
    Extended FPlayOffset = 0;  // root only
    TFileKind FFileKind = 0;
    int FLevel = 0;
    bool FLoading = false;  // root only
    // Root only: the structure's stamp, the change hook, and whether changes wait for a load's end.
    quint64 FStructureStamp;
    TChangeHook FChangeHook;
    bool FChangesWaiting = false;
    int FMaxLevel = 0;      // root only
    std::vector<std::unique_ptr<TPlayListItem>> FChildren;
    std::vector<TPlayListItem *> FPlayOrder;  // root only, not owned
    // Root only: FOffsets[k] is the summed play duration of the entries before entry k, known for k
    // below FOffsets.size(); entries change their durations rarely and the player asks for the
    // offset of the current entry often.
    mutable std::vector<Extended> FOffsets;
    // Root only: the play order equals a fresh rebuild, so appending a leaf at the top may extend it.
    bool FOrderExact = false;
    int FPlayIndex = -1;  // position in the root's play order when it was put there
    TMovieData FMovieData;
    TMovieData FEffectiveData;
    QString FHistory;
    QString FLanguage;
    QString FNote;
    QString FSubLanguage;
};

// ---- Playlist files (PlayListGeneralFiles.cpp) ----
//
// M3U and PLS files with the program's own lines beside the file names: comment lines of its own in
// M3U ("#PLSMDATA:", "#SUBINF:", "#LOOPINF:", "#DATAINF:" and "PLSSUBS:"), keys with the "CW_" prefix in
// PLS. Files are 8-bit text in the system code page (UTF-8; a line that is not UTF-8 is read in
// the legacy code page of the user's locale), lines end with CR LF (LF and CR are read too), "\" in a
// path read is "/". Paths are written relative to the playlist file and read against the folder of a
// base file. Every text written is a data text: no "|" and no line break (SanitizeDataText), so a
// record cannot spill into the next.

// "B1|0:01:30.500|E0|0:00:00.000": whether each point is set and its time, "." as the decimal mark.
QString LoopInfoToText(const TLoopInfo &Loop);
// The loop of a loop text (either decimal mark): each point's time as written, set or not, so that a
// loop switched off keeps its times; a point is set when its flag is "B1" / "E1" and its time reads. A
// time that does not read is 0.
TLoopInfo LoopInfoFromText(const QString &Text);
// Whether a loop is written to a playlist file: when a point is set or has a time.
bool LoopInfoWritten(const TLoopInfo &Loop);

// Item's list as the file FileName holds it in Format (2 PLS, else M3U): what the list says of itself
// (PlayListOwnLines) and its children, their paths relative to where the file really is
// (TPlayListReadScope::FileKey): a path that climbs out of the folder of a list reached through a link
// climbs out of the folder the file is in, so that the list gives the same entries under every name.
QString PlayListFileText(const TPlayListItem *Item, const QString &FileName, int Format);
// What Item's list file says of the list itself when it is written: for a nested playlist's entry whose
// file was read, what the file said (ListOwnLines); else the item's own data text and subtitle file.
std::vector<TListOwnLine> PlayListOwnLines(const TPlayListItem *Item);

// ---- Saving a playlist with its nested playlists (PlayListGeneralSave.cpp) ----

// Writes Item's children as M3U (Format 1) or PLS (2) to FileName, atomically (the old file survives a failure
// and nothing of it survives a success); with Recurse, the files named by nested playlists' entries below it are
// written too, each in its own format; without it, only those of the nested playlists that hold changes of the
// user's are, so that a save never leaves a change unwritten. A nested playlist holds a change when it is marked
// Modified and its entries are not those its file gave it (ReadEntries): a change undone, or a length learned
// while playing, is none; what the naming list gives the entry itself (its name, data and subtitle file) is that
// list's change. A nested playlist whose file is not there and that holds no entries but those read (none) makes
// no file, and one read empty that nobody filled is left as it is; a nested list's file keeps its own lines
// (ListOwnLines) as it had them; one that nobody changed and whose file cannot be written (Recurse) is left as it
// is, logged, and fails nothing. Each file is written once, and only from an entry that holds what the file held:
// the entry the user changed when the file is named more than once, never one whose file was not read into it
// (ListFileState, PlayListFormat 0), and never an entry that names FileName itself. A change that no file can
// take that way (copies of one file changed apart, a change inside an entry whose file was not read, or inside
// one that names FileName) fails the save before anything is written: every file stays as it was, and the changes
// stay to be saved. The files with changes are written all or none: each is written beside its place first, and
// they take their places only when every one of them could be written, the untouched ones after them; should one
// with changes then fail to take its place, those that took theirs get their old bytes back, and one that was not
// there goes again from where it was made (through a link, the file it points to: the link stays); a file that
// cannot be put back is named among the failures, LastPlayListSaveFailures. A nested playlist with changes that
// cannot be written is named with the system's reason and the way out (S_MSG_PlayListChangesNotWritable). One
// file is one list under every name, whether it is there yet or not (TPlayListReadScope::FileKey). After the
// writes, an entry whose file was written from another one is read again, so that it shows what the file holds
// (LastPlayListSaveReadListsAgain). A DVD title's entry is written as its code, marked as one. Stores Format in
// Item's PlayListFormat. False for another format, when a file cannot be written and when a change cannot be
// (LastPlayListSaveFailures say which and why).
bool SavePlayList(TPlayListItem *Item, const QString &FileName, bool Recurse, int Format);
// A playlist file that the last save did not write, and why (the system's reason, or one of the
// program's named texts).
struct TPlayListSaveFailure {
    QString FileName;
    QString Reason;
};
// The failures of the last save, in tree order (none when it wrote everything).
const std::vector<TPlayListSaveFailure> &LastPlayListSaveFailures();
// Whether the last save read entries' lists again (the tree changed below them).
bool LastPlayListSaveReadListsAgain();
// What tells the entries of Item (a nested playlist's entry) apart as a list file holds them: each one's
// file, name and data, loop and subtitle file, in their order; not their lengths, which playing learns.
QByteArray PlayListEntriesDigest(const TPlayListItem *Item);
// Called with each file of a save just before it takes its place (tests make one fail there); nullptr
// for none.
void SetPlayListSaveCommitHook(std::function<void(const QString &FileName)> Hook);
bool SaveM3U(TPlayListItem *Item, const QString &FileName, bool Recurse);
bool SavePLS(TPlayListItem *Item, const QString &FileName, bool Recurse);

// Reads the playlist file FileName into Item (cleared first unless Append; the root, read in place of the list it
// held, also loses that list's own data); relative paths are taken against the folder in which BaseFile (FileName
// when empty) really is (TPlayListReadScope::FileKey), whatever name it is reached by; Format 0 detects the
// format. On the root the play order is rebuilt once at the end. False for a missing file, an unknown format, a
// file that holds no playlist (detected as M3U, it neither has a playlist extension nor begins with "#EXTM3U"), a
// list without entries (M3U or PLS) or a read error (what was read stays); a file refused before its entries are
// read leaves Item as it was. Entries naming missing files are loaded as any other; lines that cannot be file
// names are skipped with a log line. An entry whose own playlist is read into it is as long as its entries,
// whatever length the file gives it; an M3U entry without a file (the empty path line after its own "#DATAINF:")
// is read back as such. An entry's own subtitle file is the one the list gives it, none when it gives none, also
// for a nested playlist's entry, whose file's own subtitle file ("PLSSUBS:", "CW_MainSubFile") is that list's
// when it is opened by itself. Read into a nested playlist's entry (an item with a parent), a list of no entries
// that holds nothing a write would lose (an M3U that begins with "#EXTM3U" and skipped no line, a PLS without a
// file key, a file of nothing but blanks, as touch makes it, which takes the format its name says) is a list read
// all the same: the entry takes its format and its file's own lines (ListOwnLines) and may be filled and saved; a
// folder in its file's place, or a file that cannot be read, leaves the entry without a format (PlayListFormat 0:
// no save writes there, and the playlist window puts nothing into it). MayReplace, when given, is asked once the
// file is known to hold a list and before Item changes (not when appending): false leaves Item as it was and
// answers false.
// A DVD title's or chapter's code that the list marks as one ("#DVDINF:" before the path line,
// "CW_DVDInfo%d") is read as that code, a DVD title's or chapter's entry (IsDVDEntry), never as a file
// beside the list. With DiscList (a list read in place of the titles of the disc in the player, its DVD
// patch) a code stands for its title or chapter also where the list does not mark it, as lists written
// before the mark was do.
bool LoadPlayList(TPlayListItem *Item, const QString &FileName, bool Append, const QString &BaseFile, int Format,
                  const std::function<bool()> &MayReplace = {}, bool DiscList = false);
bool LoadM3U(TPlayListItem *Item, const QString &FileName, const QString &BaseFile);
bool LoadPLS(TPlayListItem *Item, const QString &FileName, const QString &BaseFile);
// 2 when the first non-blank line of the file begins with "[playlist]" (any case), 1 for any other
// first line, 0 for a missing file or one with blank lines only.
int DetectPlayListFormat(const QString &FileName);
