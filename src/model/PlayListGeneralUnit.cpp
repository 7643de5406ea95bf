#include "PlayListGeneralUnit.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>

#include "ChapterTable.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"
#include "LogFile.h"
#include "ProgramTexts.h"

namespace {

bool readPlayListFile(TPlayListItem *Item, const QString &FileName)
{
    return LoadPlayList(Item, FileName, false, QString(), 0);
}

TPlayListReader &playListReader()
{
    static TPlayListReader reader = readPlayListFile;
    return reader;
}

// The files being read by the playlist readers, by canonical path, innermost last.
std::vector<QString> &filesBeingRead()
{
    static std::vector<QString> files;
    return files;
}

// Path (absolute, clean) below the canonical path of the nearest folder above it that is there.
QString realFolders(const QString &Path)
{
    for (qsizetype slash = Path.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = Path.lastIndexOf(QLatin1Char('/'), slash - 1)) {
        const QString folder = QFileInfo(Path.left(slash)).canonicalFilePath();
        if (!folder.isEmpty())
            return QDir::cleanPath(folder + Path.mid(slash));
    }
    return Path;
}

// Today's date in the system's short date format. Reading the local date looks at the time zone file
// each time, and a playlist load adds thousands of entries: the text is made again after a minute.
QString today()
{
    static std::chrono::steady_clock::time_point madeAt;
    static QString text;
    const auto now = std::chrono::steady_clock::now();
    if (text.isEmpty() || now - madeAt > std::chrono::minutes(1)) {
        madeAt = now;
        text = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    }
    return text;
}

// A structure stamp no tree had before.
quint64 newStructureStamp()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

// An item's serial: one no item had before.
quint64 newSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

}  // namespace

void SetPlayListReader(TPlayListReader Reader)
{
    playListReader() = Reader ? std::move(Reader) : TPlayListReader(readPlayListFile);
}

QString TPlayListReadScope::FileKey(const QString &FileName)
{
    QString path = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
    // A link to a file that is not there (yet) names the file it points to, which a write through it
    // makes; a chain of links ends within this many of them.
    constexpr int maxLinks = 40;
    for (int links = 0; links <= maxLinks; ++links) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // Not there: its name below the canonical path of the nearest folder above it that is, so that a
        // name through a link to a folder is the same file as the folder's own name.
        path = realFolders(path);
        const QFileInfo link(path);
        if (!link.isSymLink())
            break;
        path = QDir::cleanPath(link.symLinkTarget());
    }
    return path;
}

TPlayListReadScope::TPlayListReadScope(const QString &FileName)
{
    filesBeingRead().push_back(FileKey(FileName));
}

TPlayListReadScope::~TPlayListReadScope()
{
    filesBeingRead().pop_back();
}

bool TPlayListReadScope::IsBeingRead(const QString &FileName)
{
    const std::vector<QString> &files = filesBeingRead();
    if (files.empty())
        return false;
    return std::find(files.cbegin(), files.cend(), FileKey(FileName)) != files.cend();
}

// ---- Construction ----

TPlayListItem::TPlayListItem() : FSerial(newSerial()), FStructureStamp(newStructureStamp())
{
}

TPlayListItem::~TPlayListItem()
{
    // Freed one item at a time, not by recursion, so that no depth of nesting can exhaust the stack.
    std::vector<std::unique_ptr<TPlayListItem>> pending = std::move(FChildren);
    while (!pending.empty()) {
        std::unique_ptr<TPlayListItem> item = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TPlayListItem> &child : item->FChildren)
            pending.push_back(std::move(child));
        item->FChildren.clear();
    }
}

// ---- Structure ----

TPlayListItem *TPlayListItem::Root()
{
    TPlayListItem *item = this;
    while (item->FParent)
        item = item->FParent;
    return item;
}

const TPlayListItem *TPlayListItem::Root() const
{
    return const_cast<TPlayListItem *>(this)->Root();
}

TPlayListItem *TPlayListItem::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FChildren[Index].get() : nullptr;
}

int TPlayListItem::IndexOf(const TPlayListItem *Item) const
{
    if (!Item || Item->FParent != this)
        return -1;
    // From the end: the child asked for is most often the one just added.
    for (int i = Count() - 1; i >= 0; --i)
        if (FChildren[i].get() == Item)
            return i;
    return -1;
}

bool TPlayListItem::Contains(const TPlayListItem *Item) const
{
    for (const TPlayListItem *p = Item; p; p = p->FParent)
        if (p == this)
            return true;
    return false;
}

namespace {

// Letter, then a number of at most Digits digits without a leading zero: the form LoadDVDTitles gives.
bool isDVDCodeOf(const QString &Name, QLatin1Char Letter, qsizetype Digits)
{
    if (Name.size() < 2 || Name.size() > 1 + Digits || Name.at(0) != Letter || Name.at(1) == QLatin1Char('0'))
        return false;
    for (qsizetype i = 1; i < Name.size(); ++i)
        if (Name.at(i) < QLatin1Char('0') || Name.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

bool IsDVDTitleCode(const QString &Name)
{
    // A disc has at most 99 titles.
    return isDVDCodeOf(Name, QLatin1Char('t'), 2);
}

bool IsDVDChapterCode(const QString &Name)
{
    // A title has at most 999 chapters.
    return isDVDCodeOf(Name, QLatin1Char('c'), 3);
}

bool IsDVDCode(const QString &Name)
{
    return IsDVDTitleCode(Name) || IsDVDChapterCode(Name);
}

bool TPlayListItem::HeldByListFile() const
{
    // The root's entries go into the list's file, the entries of a nested playlist into that playlist's
    // file; what lies below any other entry (a DVD title's chapters, a film's) is made from the media.
    for (const TPlayListItem *item = this; item->FParent; item = item->FParent) {
        const TPlayListItem *parent = item->FParent;
        if (parent->FParent && parent->FFileKind != 6)
            return false;
    }
    return true;
}

TPlayListItem *TPlayListItem::ListFileHolder()
{
    if (!FParent)
        return this;
    return HeldByListFile() ? FParent : nullptr;
}

void TPlayListItem::MarkListChanged()
{
    if (TPlayListItem *holder = ListFileHolder())
        holder->MarkModified();
}

void TPlayListItem::MarkModified()
{
    Modified = true;
    Root()->Modified = true;
}

void TPlayListItem::setLevels(int Level)
{
    std::vector<std::pair<TPlayListItem *, int>> pending{{this, Level}};
    while (!pending.empty()) {
        auto [item, level] = pending.back();
        pending.pop_back();
        item->FLevel = level;
        for (const std::unique_ptr<TPlayListItem> &child : item->FChildren)
            pending.emplace_back(child.get(), level + 1);
    }
}

// ---- Data ----

void TPlayListItem::SetFileName(const QString &FileName)
{
    if (FileName == FFileName)
        return;
    FFileName = FileName;
    SetFileKind(GetFileKind(WideExtractFileExt(FileName)));
    if (FFileKind == 6) {
        Clear();
        // The changes of the list the item named went with its entries.
        Modified = false;
        readNested(FileName);
    }
}

bool TPlayListItem::IsDVDTitle() const
{
    return FFileKind == 7 && IsDVDTitleCode(FFileName);
}

bool TPlayListItem::IsDVDChapter() const
{
    return FFileKind == 7 && IsDVDChapterCode(FFileName);
}

void TPlayListItem::SetFileKind(TFileKind Kind)
{
    // A nested playlist plays its length whatever its loop: the parents' sums follow the kind.
    if (Kind != FFileKind)
        changeTiming([&] { FFileKind = Kind; });
}

bool TPlayListItem::mayReadNested(const QString &FileName) const
{
    if (FLevel >= MaxPlayListNesting)
        return false;
    if (TPlayListReadScope::IsBeingRead(FileName))
        return false;
    const QString key = TPlayListReadScope::FileKey(FileName);
    for (const TPlayListItem *p = FParent; p; p = p->FParent)
        if (p->FFileKind == 6 && !p->FFileName.isEmpty() && TPlayListReadScope::FileKey(p->FFileName) == key)
            return false;
    return true;
}

void TPlayListItem::ReadListAgain()
{
    if (FFileKind != 6)
        return;
    // The reading gives the entry the list's own data (ListOwnLines keeps them for the list's file); this
    // entry keeps what its parent list gives it, as after its first read.
    const TMovieData data = FMovieData;
    const QString subtitles = SubtitleFile;
    const QString subLanguage = FSubLanguage;
    const QString history = FHistory;
    const QString language = FLanguage;
    const QString note = FNote;
    Clear();
    Modified = false;
    readNested(FFileName);
    FMovieData.Assign(data);
    SubtitleFile = subtitles;
    FSubLanguage = subLanguage;
    FHistory = history;
    FLanguage = language;
    FNote = note;
}

void TPlayListItem::readNested(const QString &FileName)
{
    ListFileState = TListFileState::Read;
    // What the file says of the list itself comes with its reading; a file not read says nothing.
    ListOwnLines.clear();
    ListOwnLinesRead = false;
    if (!mayReadNested(FileName)) {
        LogFormat(QStringLiteral("Playlist \"%s\" is not read into entry \"%s\": it includes itself or nests too deep"),
                  {FileName, NumberedCaption()});
        // Whatever is put into the entry later is no list of that file: no save writes the file from it.
        ListFileState = TListFileState::NotRead;
        ReadEntries = PlayListEntriesDigest(this);
        return;
    }
    const TPlayListReader &reader = playListReader();
    if (reader) {
        TPlayListReadScope scope(FileName);
        reader(this, FileName);
    }
    // What the file gave (nothing when it is not there, or could not be read).
    ReadEntries = PlayListEntriesDigest(this);
}

void TPlayListItem::SetLength(Extended Seconds)
{
    changeTiming([&] { FLength = Seconds; });
}

TLoopInfo TPlayListItem::GetLoop() const
{
    return FFileKind == 6 ? EmptyLoopInfo : FLoop;
}

void TPlayListItem::SetLoop(const TLoopInfo &Loop)
{
    changeTiming([&] { FLoop = Loop; });
}

template <typename F> void TPlayListItem::changeTiming(F &&Store)
{
    if (!FParent) {
        Store();
        changed(false);
        return;
    }
    Extended oldDuration = PlayDuration();
    Store();
    Extended newDuration = PlayDuration();
    durationChanged();
    // Every ancestor has children, so its play duration is its length: each one's change is what its
    // own parent has to take over.
    for (TPlayListItem *p = FParent; p; p = p->FParent) {
        const Extended before = p->PlayDuration();
        p->FLength = (p->FLength - oldDuration) + newDuration;
        const Extended after = p->PlayDuration();
        p->durationChanged();
        oldDuration = before;
        newDuration = after;
    }
    Root()->UpdatePlayOffset();
    changed(false);
}

Extended TPlayListItem::PlayDuration() const
{
    if (FFileKind == 6 || !FChildren.empty())
        return FLength;
    Extended end = FLoop.LoopEEnabled ? FLoop.LoopEnd : FLength;
    end = std::min(end, FLength);
    const Extended begin = FLoop.LoopBEnabled ? FLoop.LoopBegin : 0;
    return end - begin;
}

Extended TPlayListItem::EffectiveLoopBegin() const
{
    if (FFileKind == 6)
        return 0;
    return FLoop.LoopBEnabled ? FLoop.LoopBegin : 0;
}

Extended TPlayListItem::EffectiveLoopEnd() const
{
    if (FFileKind == 6)
        return FLength;
    return FLoop.LoopEEnabled ? FLoop.LoopEnd : FLength;
}

QString TPlayListItem::GetSubtitles() const
{
    const TPlayListItem *owner = this;
    while (owner->InheritSubtitles && owner->FParent)
        owner = owner->FParent;
    return owner->SubtitleFile;
}

void TPlayListItem::SetSubtitles(const QString &FileName)
{
    TPlayListItem *owner = this;
    while (owner->InheritSubtitles && owner->FParent)
        owner = owner->FParent;
    owner->SubtitleFile = FileName;
}

const TMovieData &TPlayListItem::EffectiveMovieData()
{
    if (!FParent)
        return FMovieData;
    std::vector<TPlayListItem *> chain;  // this item and its ancestors below the root, bottom up
    for (TPlayListItem *p = this; p->FParent; p = p->FParent)
        chain.push_back(p);
    const TMovieData *above = &Root()->FMovieData;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        TPlayListItem *item = *it;
        item->FEffectiveData.Assign(*above);
        for (int i = 0; i < TMovieData::FieldCount; ++i) {
            const QString &own = item->FMovieData.Field(i);
            if (!own.isEmpty())
                item->FEffectiveData.SetField(i, item->FEffectiveData.Field(i) + own);
        }
        above = &item->FEffectiveData;
    }
    return FEffectiveData;
}

QString TPlayListItem::GetSubLanguage() const
{
    return FSubLanguage.isEmpty() ? Root()->FSubLanguage : FSubLanguage;
}

QString TPlayListItem::GetDataInfo() const
{
    return FMovieData.TextForm() + QLatin1String("|*|") + FSubLanguage + QLatin1Char('|') + FHistory
        + QLatin1Char('|') + FLanguage + QLatin1Char('|') + FNote;
}

void TPlayListItem::SetDataInfo(const QString &Text, int Version)
{
    const QChar bar = QLatin1Char('|');
    if (Version == 2) {
        const qsizetype at = Text.indexOf(QLatin1String("|*|"));
        if (at < 0)
            return;
        FMovieData.FromText(Text.left(at));
        QString rest = Text.mid(at + 3);
        SetSubLanguage(WideStrToken(rest, bar));
        SetHistory(WideStrToken(rest, bar));
        SetLanguage(WideStrToken(rest, bar));
        SetNote(WideStrToken(rest, bar));
    } else if (Version == 1) {
        QString rest = Text;
        FMovieData.SetField(mdGenre, WideStrToken(rest, bar));
        SetLanguage(WideStrToken(rest, bar));
        SetHistory(WideStrToken(rest, bar));
        SetNote(WideStrToken(rest, bar));
    }
}

QString TPlayListItem::GetFullName() const
{
    QStringList names;
    for (const TPlayListItem *p = this; p; p = p->FParent) {
        const QString name = p->GetName();
        if (!name.isEmpty())
            names.prepend(name);
    }
    return names.join(QLatin1String(" - "));
}

QString TPlayListItem::NumberedCaption() const
{
    QStringList path;
    for (const TPlayListItem *p = this; p->FParent; p = p->FParent)
        path.prepend(QString::number(p->FParent->IndexOf(p) + 1));
    return path.join(QLatin1Char('-')) + QLatin1String(": ") + GetName();
}

// ---- Play order ----

bool TPlayListItem::orderHolds(const TPlayListItem *Item) const
{
    // Called on the root. An item keeps the position it was given; the check that the order still
    // holds it there makes a stale position harmless.
    return Item && Item->FPlayIndex >= 0 && Item->FPlayIndex < int(FPlayOrder.size())
        && FPlayOrder[Item->FPlayIndex] == Item;
}

void TPlayListItem::durationChanged()
{
    TPlayListItem *root = Root();
    if (!root->FOffsets.empty() && root->orderHolds(this))
        root->FOffsets.resize(std::min(root->FOffsets.size(), std::size_t(FPlayIndex) + 1));
}

int TPlayListItem::PlayItemCount() const
{
    return int(Root()->FPlayOrder.size());
}

TPlayListItem *TPlayListItem::GetPlayItem(int Index)
{
    TPlayListItem *root = Root();
    if (root->FPlayOrder.empty())
        root->RebuildPlayOrder();
    if (Index < 0 || Index >= int(root->FPlayOrder.size()))
        return root;
    return root->FPlayOrder[Index];
}

TPlayListItem *TPlayListItem::GetFirstPlayItem() const
{
    const TPlayListItem *root = Root();
    return root->FPlayOrder.empty() ? nullptr : root->FPlayOrder.front();
}

TPlayListItem *TPlayListItem::GetLastPlayItem() const
{
    const TPlayListItem *root = Root();
    return root->FPlayOrder.empty() ? nullptr : root->FPlayOrder.back();
}

TPlayListItem *TPlayListItem::GetNextPlayItem() const
{
    const TPlayListItem *root = Root();
    const int index = CurrentPlayIndex();
    if (index < 0 || index + 1 >= int(root->FPlayOrder.size()))
        return nullptr;
    return root->FPlayOrder[index + 1];
}

TPlayListItem *TPlayListItem::GetPrevPlayItem() const
{
    const TPlayListItem *root = Root();
    const int index = CurrentPlayIndex();
    if (index <= 0)
        return nullptr;
    return root->FPlayOrder[index - 1];
}

TPlayListItem *TPlayListItem::GetCurrentItem() const
{
    return Root()->FCurrentItem;
}

void TPlayListItem::SetCurrentItem(TPlayListItem *Item)
{
    TPlayListItem *root = Root();
    if (Item && Item->Root() != root)
        return;
    const bool other = root->FCurrentItem != Item;
    root->FCurrentItem = Item;
    root->UpdatePlayOffset();
    if (other)
        changed(false);
}

int TPlayListItem::CurrentPlayIndex() const
{
    const TPlayListItem *root = Root();
    return root->orderHolds(root->FCurrentItem) ? root->FCurrentItem->FPlayIndex : -1;
}

Extended TPlayListItem::PlayOffset() const
{
    return Root()->FPlayOffset;
}

int TPlayListItem::MaxLevel() const
{
    return Root()->FMaxLevel;
}

TPlayListItem *TPlayListItem::FirstLeaf()
{
    TPlayListItem *item = this;
    while (!item->FChildren.empty())
        item = item->FChildren.front().get();
    return item;
}

void TPlayListItem::RebuildPlayOrder()
{
    TPlayListItem *root = Root();
    root->FMaxLevel = 0;
    root->ClearPlayOrder();
    std::vector<std::pair<TPlayListItem *, std::size_t>> path{{root, 0}};  // item, next child
    while (!path.empty()) {
        auto &[item, next] = path.back();
        if (next == item->FChildren.size()) {
            path.pop_back();
            continue;
        }
        TPlayListItem *child = item->FChildren[next++].get();
        if (child->FChildren.empty()) {
            child->FPlayIndex = int(root->FPlayOrder.size());
            root->FPlayOrder.push_back(child);
            root->FMaxLevel = std::max(root->FMaxLevel, child->FLevel);
        } else {
            path.emplace_back(child, 0);
        }
    }
    root->FOrderExact = true;
    root->UpdatePlayOffset();
}

void TPlayListItem::ClearPlayOrder()
{
    FPlayOrder.clear();
    FOffsets.clear();
    FPlayOffset = 0;
    FOrderExact = false;
}

void TPlayListItem::UpdatePlayOffset()
{
    TPlayListItem *root = Root();
    if (FLoading || root->FLoading)
        return;
    const int index = CurrentPlayIndex();
    if (index < 0) {
        root->FPlayOffset = 0;
        return;
    }
    std::vector<Extended> &offsets = root->FOffsets;
    if (offsets.empty())
        offsets.push_back(0);
    while (int(offsets.size()) <= index)
        offsets.push_back(offsets.back() + root->FPlayOrder[offsets.size() - 1]->PlayDuration());
    root->FPlayOffset = offsets[index];
}

// ---- Watching the tree ----

void TPlayListItem::SetLoading(bool Value)
{
    FLoading = Value;
    tellChangesOfLoad();
}

quint64 TPlayListItem::StructureStamp() const
{
    return Root()->FStructureStamp;
}

void TPlayListItem::SetChangeHook(TChangeHook Hook)
{
    FChangeHook = std::move(Hook);
}

void TPlayListItem::changed(bool Structure)
{
    TPlayListItem *root = Root();
    if (Structure)
        root->FStructureStamp = newStructureStamp();
    if (root->FLoading) {
        root->FChangesWaiting = true;
        return;
    }
    if (root->FChangeHook)
        root->FChangeHook();
}

void TPlayListItem::tellChangesOfLoad()
{
    if (FLoading || !FChangesWaiting)
        return;
    FChangesWaiting = false;
    if (FChangeHook)
        FChangeHook();
}

// ---- Editing ----

TPlayListItem *TPlayListItem::AddChild()
{
    auto owned = std::make_unique<TPlayListItem>();
    TPlayListItem *child = owned.get();
    child->FParent = this;
    child->FLevel = FLevel + 1;
    child->FHistory = today();
    if (FChildren.empty()) {
        // A leaf that gets a child plays its whole length from now on, whatever its loop: the lengths
        // above take the change over.
        changeTiming([&] { FChildren.push_back(std::move(owned)); });
    } else {
        FChildren.push_back(std::move(owned));
    }
    if (FParent) {
        Root()->FOrderExact = false;
    } else if (!FLoading && FOrderExact) {
        // The rebuild would give the same order with the new leaf at its end.
        child->FPlayIndex = int(FPlayOrder.size());
        FPlayOrder.push_back(child);
        FMaxLevel = std::max(FMaxLevel, child->FLevel);
        UpdatePlayOffset();
    } else {
        ClearPlayOrder();
        if (!FLoading)
            RebuildPlayOrder();
    }
    changed(true);
    return child;
}

int TPlayListItem::AddFile(const QString &FileName)
{
    TPlayListItem *child = AddChild();
    child->SetFileName(FileName);
    child->SetName(WideExtractFileName(FileName));
    return IndexOf(child);
}

std::unique_ptr<TPlayListItem> TPlayListItem::extract(int Index, bool KeepCurrentInside)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    TPlayListItem *root = Root();
    TPlayListItem *child = FChildren[Index].get();
    if (root->FCurrentItem == child
        || (!KeepCurrentInside && root->FCurrentItem && child->Contains(root->FCurrentItem)))
        root->FCurrentItem = nullptr;
    const Extended duration = child->PlayDuration();
    ClearPlayOrder();
    std::unique_ptr<TPlayListItem> owned;
    // The item's length loses the child's play duration; an item whose last child left plays as a
    // leaf again, through its loop: the lengths above take the change of its play duration over.
    changeTiming([&] {
        owned = std::move(FChildren[Index]);
        FChildren.erase(FChildren.begin() + Index);
        FLength -= duration;
    });
    owned->FParent = nullptr;
    root->FOrderExact = false;
    if (!FParent && !FLoading)
        RebuildPlayOrder();
    changed(true);
    return owned;
}

void TPlayListItem::forgetSubtree(const TPlayListItem *Subtree, bool KeepCurrent)
{
    // Called on the root after Subtree left it.
    if (!KeepCurrent && FCurrentItem && Subtree->Contains(FCurrentItem))
        FCurrentItem = nullptr;
    if (FLoading)
        ClearPlayOrder();
    else
        RebuildPlayOrder();
}

std::unique_ptr<TPlayListItem> TPlayListItem::ExtractChild(int Index)
{
    TPlayListItem *root = Root();
    std::unique_ptr<TPlayListItem> child = extract(Index, false);
    if (child && (FParent || FLoading))
        root->forgetSubtree(child.get(), false);
    return child;
}

void TPlayListItem::DeleteChild(int Index)
{
    std::unique_ptr<TPlayListItem> child = ExtractChild(Index);
    // ExtractChild left the root's current item and play order without any item of the child.
    child.reset();
}

void TPlayListItem::DeleteItem(TPlayListItem *Item)
{
    if (!Item || !Item->FParent)
        return;
    Item->FParent->DeleteChild(Item->FParent->IndexOf(Item));
}

bool TPlayListItem::InsertChild(std::unique_ptr<TPlayListItem> &Item, int Index)
{
    if (!Item || Item->FParent || Item->Contains(this))
        return false;
    TPlayListItem *item = Item.get();
    // What the item kept as a root of its own means nothing below another root.
    item->FCurrentItem = nullptr;
    item->FLoading = false;
    item->FChangeHook = nullptr;
    item->FChangesWaiting = false;
    item->ClearPlayOrder();
    item->FMaxLevel = 0;
    item->FParent = this;
    Index = std::clamp(Index, 0, Count());
    item->setLevels(FLevel + 1);
    // The item's length gains the child's play duration; a leaf that gets its first child plays its
    // whole length from now on, whatever its loop.
    changeTiming([&] {
        FChildren.insert(FChildren.begin() + Index, std::move(Item));
        FLength += item->PlayDuration();
    });
    Root()->FOrderExact = false;
    changed(true);
    return true;
}

void TPlayListItem::Exchange(int Index1, int Index2)
{
    if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count())
        return;
    std::swap(FChildren[Index1], FChildren[Index2]);
    Root()->FOrderExact = false;
    if (!FParent && !FLoading)
        RebuildPlayOrder();
    changed(true);
}

void TPlayListItem::MoveChild(int FromIndex, int ToIndex)
{
    if (FChildren.empty() || FromIndex == ToIndex || FromIndex < 0 || FromIndex >= Count() || ToIndex < 0
        || ToIndex >= Count())
        return;
    ClearPlayOrder();
    std::unique_ptr<TPlayListItem> moved = std::move(FChildren[FromIndex]);
    FChildren.erase(FChildren.begin() + FromIndex);
    FChildren.insert(FChildren.begin() + ToIndex, std::move(moved));
    Root()->FOrderExact = false;
    if (!FParent && !FLoading)
        RebuildPlayOrder();
    changed(true);
}

void TPlayListItem::MoveTo(TPlayListItem *NewParent, int Index)
{
    if (!NewParent || !FParent || Contains(NewParent))
        return;
    TPlayListItem *oldParent = FParent;
    TPlayListItem *oldRoot = Root();
    const bool sameTree = NewParent->Root() == oldRoot;
    std::unique_ptr<TPlayListItem> self = oldParent->extract(oldParent->IndexOf(this), sameTree);
    if (!sameTree)
        oldRoot->forgetSubtree(this, false);
    NewParent->InsertChild(self, Index);
}

void TPlayListItem::CopyFrom(const TPlayListItem &Source)
{
    if (&Source == this)
        return;
    SetFileName(Source.FFileName);
    // A DVD title's or chapter's copy plays the same title or chapter (its kind is not that of the
    // code's extension).
    if (Source.IsDVDEntry())
        SetFileKind(7);
    SetName(Source.GetName());
    SetLength(Source.FLength);
    SetLoop(Source.GetLoop());
    SetSubtitles(Source.SubtitleFile);
    FHistory = Source.FHistory;
    FLanguage = Source.FLanguage;
    FNote = Source.FNote;
    FSubLanguage = Source.FSubLanguage;
    FMovieData.Assign(Source.FMovieData);
}

void TPlayListItem::Clear()
{
    TPlayListItem *root = Root();
    const bool hadChildren = !FChildren.empty();
    const bool currentInside =
        root != this && root->FCurrentItem && root->FCurrentItem != this && Contains(root->FCurrentItem);
    // Without its children the item plays as a leaf of length 0, through its loop: the lengths above
    // take the change of its play duration over.
    changeTiming([&] {
        while (!FChildren.empty())
            FChildren.pop_back();  // the last first; each frees its own subtree
        FLength = 0;
        FCurrentItem = nullptr;
        ClearPlayOrder();
        if (root != this) {
            if (currentInside)
                root->FCurrentItem = nullptr;
            root->FOrderExact = false;
            if (root->FLoading)
                root->ClearPlayOrder();
            else
                root->RebuildPlayOrder();
        }
    });
    if (hadChildren)
        changed(true);
}

void TPlayListItem::ClearOwnData()
{
    FMovieData.Clear();
    SubtitleFile.clear();
    FSubLanguage.clear();
    FHistory.clear();
    FLanguage.clear();
    FNote.clear();
}

void TPlayListItem::SetChildrenFileName(const std::vector<int> &Indices, const QString &FileName)
{
    for (int index : Indices)
        if (TPlayListItem *child = GetItem(index))
            child->SetFileName(FileName);
}

void TPlayListItem::SetChildrenSubtitles(const std::vector<int> &Indices, const QString &FileName)
{
    for (int index : Indices)
        if (TPlayListItem *child = GetItem(index))
            child->SetSubtitles(FileName);
}

void TPlayListItem::OffsetChildrenLoops(const std::vector<int> &Indices, Extended Seconds)
{
    for (int index : Indices) {
        TPlayListItem *child = GetItem(index);
        if (!child)
            continue;
        TLoopInfo loop = child->FLoop;
        if (loop.LoopBEnabled)
            loop.LoopBegin = std::max<Extended>(loop.LoopBegin + Seconds, 0);
        if (loop.LoopEEnabled)
            loop.LoopEnd = std::max<Extended>(loop.LoopEnd + Seconds, 0);
        child->SetLoop(loop);
    }
    UpdatePlayOffset();
}

void TPlayListItem::SplitItem(int Index, Extended Time)
{
    if (FParent)
        return;
    // -1 names the playing entry. It is looked up among the top-level entries themselves: its position
    // in the play order is another entry's position as soon as an entry above it has children.
    if (Index == -1)
        Index = IndexOf(FCurrentItem);
    TPlayListItem *child = GetItem(Index);
    if (!child || child->Count() > 0)
        return;
    if (!(child->EffectiveLoopBegin() < Time && Time < child->EffectiveLoopEnd()))
        return;
    TPlayListItem *copy = AddChild();
    copy->CopyFrom(*child);
    MoveChild(Count() - 1, Index + 1);
    TLoopInfo first = child->FLoop;
    first.LoopEnd = Time;
    first.LoopEEnabled = true;
    child->SetLoop(first);
    TLoopInfo second = copy->FLoop;
    second.LoopBegin = Time;
    second.LoopBEnabled = true;
    copy->SetLoop(second);
    Modified = true;
}

void TPlayListItem::SetCurrentLoopPoint(bool IsBegin, bool Enabled, Extended Time)
{
    TPlayListItem *root = Root();
    TPlayListItem *current = root->FCurrentItem;
    if (!current)
        return;
    TLoopInfo loop = current->FLoop;
    if (IsBegin) {
        loop.LoopBEnabled = Enabled;
        if (Enabled)
            loop.LoopBegin = Time;
    } else {
        loop.LoopEEnabled = Enabled;
        if (Enabled)
            loop.LoopEnd = Time;
    }
    if (loop == current->FLoop)
        return;
    current->SetLoop(loop);
    root->UpdatePlayOffset();
    // The loop of a DVD's or a film's chapter plays, but no list file keeps it: a save would not either.
    // That of an entry of a nested playlist goes into that playlist's file.
    current->MarkListChanged();
}

// ---- Entries from the media ----

void TPlayListItem::LoadDVDTitles(const std::vector<quint32> &ChapterCounts)
{
    Clear();
    // One rebuild of the play order at the end instead of one per entry.
    const bool wasLoading = FLoading;
    FLoading = true;
    for (std::size_t n = 1; n <= ChapterCounts.size(); ++n) {
        TPlayListItem *title = AddChild();
        title->SetName(Format(S_DVD_Title, {int(n)}));
        title->SetFileName(QStringLiteral("t%1").arg(n));
        title->SetFileKind(7);
        title->addDVDChapters(ChapterCounts[n - 1]);
    }
    FLoading = wasLoading;
    ClearPlayOrder();
    RebuildPlayOrder();
    tellChangesOfLoad();
}

void TPlayListItem::addDVDChapters(quint32 Count)
{
    for (quint32 c = 1; c <= Count; ++c) {
        TPlayListItem *chapter = AddChild();
        chapter->SetName(Format(S_DVD_Chapter, {int(c)}));
        chapter->SetFileName(QStringLiteral("c%1").arg(c));
        // A chapter's entry, also once the user moved it out of its title.
        chapter->SetFileKind(7);
    }
}

void TPlayListItem::LoadDVDChapters(const std::vector<quint32> &ChapterCounts)
{
    const bool wasLoading = FLoading;
    FLoading = true;
    for (const std::unique_ptr<TPlayListItem> &child : FChildren) {
        if (!child->IsDVDTitle() || !child->FChildren.empty())
            continue;
        const std::size_t title = std::size_t(child->FFileName.mid(1).toUInt());
        if (title >= 1 && title <= ChapterCounts.size())
            child->addDVDChapters(ChapterCounts[title - 1]);
    }
    FLoading = wasLoading;
    ClearPlayOrder();
    RebuildPlayOrder();
    tellChangesOfLoad();
}

bool TPlayListItem::HoldsDVDEntriesOnly() const
{
    return !FChildren.empty()
           && std::all_of(FChildren.cbegin(), FChildren.cend(), [](const auto &Child) { return Child->IsDVDEntry(); });
}

void TPlayListItem::LoadChapters(const TChapterTable *Chapters, quint32 ParentChapterId)
{
    const Extended length = FLength;
    Clear();
    SetLength(length);
    if (!Chapters)
        return;
    Extended begin = 0;
    Extended end = length;
    TChapterElement parent;
    if (ParentChapterId != 0 && Chapters->ChapterElement(ParentChapterId, parent)) {
        begin = parent.Start;
        if (parent.Stop > parent.Start && parent.Stop < length)
            end = parent.Stop;
    }
    loadChapterSpans(Chapters, ParentChapterId, begin, end, length);
}

void TPlayListItem::loadChapterSpans(const TChapterTable *Chapters, quint32 ParentChapterId, Extended Begin,
                                     Extended End, Extended FilmLength)
{
    // The chapters whose records can be read, in their order.
    std::vector<TChapterElement> chapters;
    const int count = Chapters->ChapterCount(ParentChapterId);
    for (int i = 1; i <= count; ++i) {
        const quint32 id = Chapters->ChapterId(ParentChapterId, i);
        TChapterElement element;
        if (id != TChapterTable::NoChapter && Chapters->ChapterElement(id, element))
            chapters.push_back(element);
    }

    // Each chapter is a copy of the film's entry, of the film's length, playing its span.
    auto addChapter = [this, FilmLength](Extended From, Extended To) {
        TPlayListItem *child = AddChild();
        child->CopyFrom(*this);
        child->SetLength(FilmLength);
        child->InheritSubtitles = true;
        child->SetLoop({From, To, true, true});
        return child;
    };

    // A first chapter that starts after the span's start leaves a span of its own before it.
    TChapterElement first;
    const quint32 firstId = Chapters->ChapterId(ParentChapterId, 1);
    if (firstId != TChapterTable::NoChapter && Chapters->ChapterElement(firstId, first) && first.Start > Begin) {
        TPlayListItem *automatic = addChapter(Begin, first.Start);
        automatic->SetName(Format(S_AutoChapter, {Count()}));
    }

    // Each chapter plays from its start to the next chapter's start, the last one to the span's end;
    // its sub-chapters share its span in the same way.
    for (std::size_t k = 0; k < chapters.size(); ++k) {
        const TChapterElement &element = chapters[k];
        const Extended end = k + 1 < chapters.size() ? chapters[k + 1].Start : End;
        TPlayListItem *chapter = addChapter(element.Start, end);
        chapter->SetName(Format(S_DVD_Chapter, {Count()}) + QStringLiteral(" - ")
                         + Chapters->ChapterTitle(element.ChapterId));
        chapter->SubtitleFile.clear();
        chapter->loadChapterSpans(Chapters, element.ChapterId, element.Start, end, FilmLength);
    }

    // An item split into chapters plays its chapters: its length is theirs.
    if (Count() > 0) {
        Extended played = 0;
        for (const std::unique_ptr<TPlayListItem> &child : FChildren)
            played += child->PlayDuration();
        SetLength(played);
    }
}
