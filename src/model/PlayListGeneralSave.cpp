// Saving a playlist with the nested playlists below it: which file each nested list goes to and from
// which entry, all of them written or none, and the other entries naming a file written shown as it
// holds it now.
#include "PlayListGeneralUnit.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <memory>

#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "ProgramTexts.h"
#include "TextCodec.h"

namespace {

// The failures of the last save, first to last; whether it read lists again.
std::vector<TPlayListSaveFailure> saveFailures;
bool saveReadListsAgain = false;

void saveFails(const QString &FileName, const QString &Reason)
{
    LogFormat(QStringLiteral("Playlist %s is not written: %s"), {FileName, Reason});
    saveFailures.push_back({FileName, Reason});
}

std::function<void(const QString &)> &commitHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// A file that the save writes, and the list it gets. A nested list that nobody changed is written only
// because nested lists are saved with the list (Untouched): one that cannot be written is left as it is,
// and the save goes on without it. WayOut is told after the system's reason when the file cannot be
// written. Written says whether it was.
struct TListWrite {
    QString FileName;
    QString Text;
    bool Untouched = false;
    QString WayOut;
    bool Written = false;
};

// Write could not be written, for Reason (the system's).
void writeFails(const TListWrite &Write, const QString &Reason)
{
    LogFormat(QStringLiteral("Playlist %s cannot be written: %s"), {Write.FileName, Reason});
    saveFailures.push_back({Write.FileName, Write.WayOut.isEmpty() ? Reason : Reason + QStringLiteral(", ") + Write.WayOut});
}

// Write, a list nobody changed, could not be written, for Reason: it stays as it is, as a list that is
// not there stays so, and fails nothing.
void leftAsItIs(const TListWrite &Write, const QString &Reason)
{
    LogFormat(QStringLiteral("Playlist %s, which nobody changed, cannot be written: %s; it is left as it is"),
              {Write.FileName, Reason});
}

// Puts Bytes in place of FileName's contents (through a file beside it, as every write here).
bool replaceContents(const QString &FileName, const QByteArray &Bytes, QString &Error)
{
    QSaveFile file(FileName);
    if (file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.commit())
        return true;
    Error = file.errorString();
    return false;
}

// Writes every list of Writes that holds changes, or none of them, and those that nobody changed as far
// as they can be (Untouched). Each list is written beside its file first; when all of those with changes
// could be, they take their files' places one after another, and the untouched ones after them. Should one
// with changes fail to take its place, the files replaced before it get their old bytes back (or go again,
// those that were not there): a file that cannot be put back is named among the failures as written. An
// untouched list that cannot be written, or fails to take its place, stays as it was.
bool writeAll(std::vector<TListWrite> &Writes)
{
    std::vector<std::unique_ptr<QSaveFile>> files(Writes.size());
    bool ready = true;
    for (size_t i = 0; i < Writes.size(); ++i) {
        auto file = std::make_unique<QSaveFile>(Writes[i].FileName);
        const QByteArray bytes = EncodeSystemCodePage(Writes[i].Text);
        if (file->open(QIODevice::WriteOnly) && file->write(bytes) == bytes.size()) {
            files[i] = std::move(file);
        } else if (Writes[i].Untouched) {
            leftAsItIs(Writes[i], file->errorString());
        } else {
            writeFails(Writes[i], file->errorString());
            ready = false;
        }
    }
    if (!ready)
        return false;  // the files written beside theirs go with their writers
    // What each file holds now, to be put back should a later one fail.
    struct TOld {
        bool There = false;
        bool Read = false;
        QByteArray Bytes;
        QString Place;  // where the file really is: a link to one not there yet makes it there
    };
    std::vector<TOld> old(Writes.size());
    for (size_t i = 0; i < Writes.size(); ++i) {
        if (!files[i] || Writes[i].Untouched)
            continue;
        old[i].Place = TPlayListReadScope::FileKey(Writes[i].FileName);
        QFile file(old[i].Place);
        old[i].There = file.exists();
        if (old[i].There && file.open(QIODevice::ReadOnly)) {
            old[i].Bytes = file.readAll();
            old[i].Read = file.error() == QFileDevice::NoError;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i] || Writes[i].Untouched)
            continue;
        if (commitHook())
            commitHook()(Writes[i].FileName);
        if (files[i]->commit())
            continue;
        writeFails(Writes[i], files[i]->errorString());
        for (size_t j = 0; j < i; ++j) {
            if (!files[j] || Writes[j].Untouched)
                continue;
            const QString &name = Writes[j].FileName;
            QString error;
            bool back = false;
            if (!old[j].There) {
                back = QFile::remove(old[j].Place);
                if (!back)
                    error = QStringLiteral("cannot be removed");
            } else if (old[j].Read) {
                back = replaceContents(old[j].Place, old[j].Bytes, error);
            } else {
                error = QStringLiteral("its old contents could not be read");
            }
            if (back) {
                LogFormat(QStringLiteral("Playlist %s is as it was before the save"), {name});
            } else {
                LogFormat(QStringLiteral("Playlist %s was written and cannot be put back as it was: %s"), {name, error});
                saveFailures.push_back({name, S_MSG_PlayListWrittenBeforeFailure});
            }
        }
        return false;  // the files after it were not written: they go with their writers
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i])
            continue;
        if (Writes[i].Untouched) {
            if (commitHook())
                commitHook()(Writes[i].FileName);
            if (!files[i]->commit()) {
                leftAsItIs(Writes[i], files[i]->errorString());
                continue;
            }
        }
        Writes[i].Written = true;
    }
    return true;
}

bool namesPlayList(const TPlayListItem *Item)
{
    return GetFileKind(WideExtractFileExt(Item->FileName())) == 6;
}

// Why the entries of a nested playlist's entry are not what its file holds; empty when they are. No save
// writes the file from such an entry: it would put a list in place of one it never held.
QString notReadReason(const TPlayListItem *Copy)
{
    if (Copy->PlayListFormat != 1 && Copy->PlayListFormat != 2)
        return S_MSG_PlayListNotReadNotWritten;
    switch (Copy->ListFileState) {
    case TPlayListItem::TListFileState::NotRead: return S_MSG_PlayListNotReadInsideItself;
    case TPlayListItem::TListFileState::WrittenSince: return S_MSG_PlayListWrittenSinceNotWritten;
    case TPlayListItem::TListFileState::Read: break;
    }
    return {};
}

// Whether Copy, a nested playlist's entry, holds a change of the user's that its file does not have: it is
// marked Modified and its entries are not those its file gave it. Entries changed and changed back, or
// that only learned their lengths while playing, hold none.
bool holdsOwnChange(const TPlayListItem *Copy)
{
    return Copy->Modified && PlayListEntriesDigest(Copy) != Copy->ReadEntries;
}

// Whether Item or a list below it holds changes that are not saved.
bool holdsChanges(const TPlayListItem *Item)
{
    std::vector<const TPlayListItem *> pending{Item};
    while (!pending.empty()) {
        const TPlayListItem *item = pending.back();
        pending.pop_back();
        if (item->Modified)
            return true;
        for (int i = 0; i < item->Count(); ++i)
            pending.push_back(item->GetItem(i));
    }
    return false;
}

// One playlist file named by entries below the list being saved, and what the save does with it.
struct TNestedFile {
    QString Key;                            // TPlayListReadScope::FileKey
    std::vector<TPlayListItem *> Copies;    // the entries that name it, in tree order
    TPlayListItem *Writer = nullptr;        // the copy the file is written from; none: not written
    std::vector<TPlayListItem *> Alike;     // other changed copies whose entries are the writer's
    QString FileName;                       // the file as written, in Format, with the list Text
    int Format = 0;
    QString Text;
    QByteArray Entries;                     // the entries written (PlayListEntriesDigest)
    std::vector<TListOwnLine> OwnLines;     // what the file says of the list itself (PlayListOwnLines)
    bool Untouched = false;                 // written though nobody changed it: nested lists are saved too
    bool Written = false;
};

// File is to be written from Writer: the list it gets, as the writer names it.
void writeFrom(TNestedFile &File, TPlayListItem *Writer)
{
    File.Writer = Writer;
    File.FileName = Writer->FileName();
    File.Format = Writer->PlayListFormat;
    File.Text = PlayListFileText(Writer, File.FileName, File.Format);
    File.Entries = PlayListEntriesDigest(Writer);
    File.OwnLines = PlayListOwnLines(Writer);
}

// Copy, an entry naming File, holds what the file holds now that it was written.
void holdsWhatWasWritten(TPlayListItem *Copy, const TNestedFile &File)
{
    Copy->ReadEntries = File.Entries;
    Copy->ListOwnLines = File.OwnLines;
    Copy->ListOwnLinesRead = true;
}

// The entries below Item that name playlist files, and those below them, grouped by file, in tree order.
std::vector<TNestedFile> nestedFiles(TPlayListItem *Item)
{
    std::vector<TNestedFile> files;
    QHash<QString, size_t> byKey;
    std::vector<TPlayListItem *> pending;
    const auto pushChildren = [&pending](TPlayListItem *List) {
        for (int i = List->Count() - 1; i >= 0; --i)
            pending.push_back(List->GetItem(i));
    };
    pushChildren(Item);
    while (!pending.empty()) {
        TPlayListItem *entry = pending.back();
        pending.pop_back();
        if (!namesPlayList(entry))
            continue;
        const QString key = TPlayListReadScope::FileKey(entry->FileName());
        auto at = byKey.constFind(key);
        if (at == byKey.cend()) {
            at = byKey.insert(key, files.size());
            files.emplace_back().Key = key;
        }
        files[*at].Copies.push_back(entry);
        pushChildren(entry);
    }
    return files;
}

// Which copy of File the save writes, if any; a change no copy can carry fails the save. Each file is
// written at most once, and only from a copy that holds what the file held: the one the user changed,
// or with Recurse the first one read when nobody changed it, unless it holds just what its file gave it
// and the file is not there or gave nothing (written, it would gain nothing); such an untouched list fails
// nothing when it cannot be written. Copies changed
// apart (two lists for one file), and changes in a copy that is no list of the file, are no list the save
// can write.
void planNestedFile(TNestedFile &File, bool Recurse)
{
    std::vector<TPlayListItem *> changed;
    TPlayListItem *firstRead = nullptr;
    for (TPlayListItem *copy : File.Copies) {
        const QString why = notReadReason(copy);
        if (why.isEmpty() && !firstRead)
            firstRead = copy;
        if (!holdsOwnChange(copy)) {
            if (!why.isEmpty())
                LogFormat(QStringLiteral("Playlist %s was not read; it is not written"), {copy->FileName()});
        } else if (!why.isEmpty()) {
            saveFails(copy->FileName(), why);
        } else {
            changed.push_back(copy);
        }
    }
    if (changed.empty()) {
        if (!Recurse || !firstRead)
            return;
        if (PlayListEntriesDigest(firstRead) == firstRead->ReadEntries) {
            if (!QFileInfo::exists(firstRead->FileName())) {
                LogFormat(QStringLiteral("Playlist %s is not there and nobody filled it; it is not made"), {firstRead->FileName()});
                return;
            }
            // Written again, it would hold nothing more than it does.
            if (firstRead->Count() == 0) {
                LogFormat(QStringLiteral("Playlist %s holds no entries and nobody filled it; it is left as it is"),
                          {firstRead->FileName()});
                return;
            }
        }
        writeFrom(File, firstRead);
        File.Untouched = true;
        return;
    }
    TPlayListItem *writer = changed.front();
    const QByteArray entries = PlayListEntriesDigest(writer);
    for (size_t i = 1; i < changed.size(); ++i) {
        if (changed[i]->PlayListFormat != writer->PlayListFormat || PlayListEntriesDigest(changed[i]) != entries) {
            saveFails(writer->FileName(), S_MSG_PlayListChangedApartNotWritten);
            return;
        }
    }
    writeFrom(File, writer);
    File.Alike.assign(changed.begin() + 1, changed.end());
}

// The path of Item below Above (child indices from Above down).
std::vector<int> pathBelow(const TPlayListItem *Above, const TPlayListItem *Item)
{
    std::vector<int> path;
    for (const TPlayListItem *p = Item; p != Above; p = p->Parent())
        path.push_back(p->Parent()->IndexOf(p));
    std::reverse(path.begin(), path.end());
    return path;
}

// After the files are written, the copies that were not written from show what their files hold now: a
// copy whose entries differ from those written is read again (the playing entry, when it lay inside,
// stays the entry at its place when that plays the same file). Where that would lose changes of its
// own that are not saved, or for an entry that names the list saved itself, the copy is marked instead:
// no later save writes its file from it.
void followWrittenFiles(TPlayListItem *Item, const std::vector<TNestedFile> &Files, const QString &TopKey)
{
    std::vector<TPlayListItem *> again;
    for (const TNestedFile &file : Files) {
        if (!file.Written)
            continue;
        const bool top = file.Key == TopKey;
        for (TPlayListItem *copy : file.Copies) {
            if (copy == file.Writer || !notReadReason(copy).isEmpty()
                || std::find(file.Alike.cbegin(), file.Alike.cend(), copy) != file.Alike.cend())
                continue;
            if (copy->PlayListFormat == file.Format && PlayListEntriesDigest(copy) == file.Entries) {
                // It holds what the file holds now.
                holdsWhatWasWritten(copy, file);
                continue;
            }
            if (top || holdsChanges(copy)) {
                LogFormat(QStringLiteral("Playlist %s was written from elsewhere; the entry naming it no longer holds its list"),
                          {copy->FileName()});
                copy->ListFileState = TPlayListItem::TListFileState::WrittenSince;
            } else {
                again.push_back(copy);
            }
        }
    }
    // A copy inside another one read again is read again with it.
    std::erase_if(again, [&again](const TPlayListItem *copy) {
        return std::any_of(again.cbegin(), again.cend(),
                           [copy](const TPlayListItem *other) { return other != copy && other->Contains(copy); });
    });
    if (again.empty())
        return;
    TPlayListItem *root = Item->Root();
    for (TPlayListItem *copy : again) {
        TPlayListItem *current = root->GetCurrentItem();
        const bool inside = current && current != copy && copy->Contains(current);
        const std::vector<int> path = inside ? pathBelow(copy, current) : std::vector<int>();
        const QString playing = inside ? current->FileName() : QString();
        LogFormat(QStringLiteral("Playlist %s was written from elsewhere; it is read again"), {copy->FileName()});
        copy->ReadListAgain();
        if (!inside)
            continue;
        TPlayListItem *same = copy;
        for (int index : path)
            same = same ? same->GetItem(index) : nullptr;
        if (same && same->FileName() == playing)
            root->SetCurrentItem(same);
    }
    root->ClearPlayOrder();
    root->RebuildPlayOrder();
    saveReadListsAgain = true;
}

// Writes Item's list to FileName in Format, and the nested playlists' files as planned, all of them or
// none. Nothing is written when a change cannot be: the files stay as they are, and every change stays to
// be saved.
bool saveList(TPlayListItem *Item, const QString &FileName, bool Recurse, int Format)
{
    saveFailures.clear();
    saveReadListsAgain = false;
    if (Format != 1 && Format != 2)
        return false;
    const QString topKey = TPlayListReadScope::FileKey(FileName);
    std::vector<TNestedFile> files = nestedFiles(Item);
    for (TNestedFile &file : files) {
        if (file.Key != topKey) {
            planNestedFile(file, Recurse);
            continue;
        }
        // Entries that name the list being saved: the list goes there, and nothing of theirs.
        for (TPlayListItem *copy : file.Copies) {
            if (holdsOwnChange(copy))
                saveFails(copy->FileName(), S_MSG_PlayListOwnEntryNotWritten);
            else
                LogFormat(QStringLiteral("Playlist %s is not written again inside itself"), {copy->FileName()});
        }
    }
    if (!saveFailures.empty())
        return false;

    // The nested lists first, the list saved last.
    const QString topText = PlayListFileText(Item, FileName, Format);
    std::vector<TListWrite> writes;
    std::vector<TNestedFile *> nestedWrites;
    for (TNestedFile &file : files) {
        if (file.Key == topKey || !file.Writer)
            continue;
        writes.push_back({.FileName = file.FileName,
                          .Text = file.Text,
                          .Untouched = file.Untouched,
                          .WayOut = file.Untouched ? QString() : S_MSG_PlayListChangesNotWritable});
        nestedWrites.push_back(&file);
    }
    writes.push_back({.FileName = FileName, .Text = topText, .Untouched = false, .WayOut = QString()});
    if (!writeAll(writes))
        return false;
    for (size_t i = 0; i < nestedWrites.size(); ++i)
        nestedWrites[i]->Written = writes[i].Written;

    for (TNestedFile &file : files) {
        if (file.Key == topKey) {
            // The entries that name the list saved: the list the file got.
            file.FileName = FileName;
            file.Format = Format;
            file.Text = topText;
            file.Entries = PlayListEntriesDigest(Item);
            file.OwnLines = PlayListOwnLines(Item);
            file.Written = true;
        } else if (file.Written) {
            holdsWhatWasWritten(file.Writer, file);
            for (TPlayListItem *copy : file.Alike)
                holdsWhatWasWritten(copy, file);
        }
        // Every change is in the files now; what is still marked holds none (a change undone).
        for (TPlayListItem *copy : file.Copies)
            copy->Modified = false;
    }
    followWrittenFiles(Item, files, topKey);
    return true;
}

}  // namespace

QByteArray PlayListEntriesDigest(const TPlayListItem *Item)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](const QString &Text) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(Text.constData()), Text.size() * qsizetype(sizeof(QChar))));
        hash.addData(QByteArrayView("\0", 2));  // one QChar 0: no text of an entry holds it
    };
    for (int i = 0; i < Item->Count(); ++i) {
        const TPlayListItem *child = Item->GetItem(i);
        add(child->FileName());
        add(child->IsDVDEntry() ? QStringLiteral("DVD") : QString());
        add(child->GetDataInfo());
        const TLoopInfo loop = child->GetLoop();
        add(LoopInfoWritten(loop) ? LoopInfoToText(loop) : QString());
        add(child->SubtitleFile);
    }
    return hash.result();
}

void SetPlayListSaveCommitHook(std::function<void(const QString &FileName)> Hook)
{
    commitHook() = std::move(Hook);
}

bool SaveM3U(TPlayListItem *Item, const QString &FileName, bool Recurse)
{
    return saveList(Item, FileName, Recurse, 1);
}

bool SavePLS(TPlayListItem *Item, const QString &FileName, bool Recurse)
{
    return saveList(Item, FileName, Recurse, 2);
}

const std::vector<TPlayListSaveFailure> &LastPlayListSaveFailures()
{
    return saveFailures;
}

bool LastPlayListSaveReadListsAgain()
{
    return saveReadListsAgain;
}

bool SavePlayList(TPlayListItem *Item, const QString &FileName, bool Recurse, int Format)
{
    if (!Item)
        return false;
    const bool ok = saveList(Item, FileName, Recurse, Format);
    Item->PlayListFormat = std::uint8_t(Format);
    if (ok)
        Item->Modified = false;
    return ok;
}
