// Playlist files: M3U and PLS reading and writing of the playlist tree.
#include "PlayListGeneralUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"
#include "LogFile.h"
#include "MemIniFile.h"
#include "TextCodec.h"
#include "ValEditCommon.h"
#include "VokTools.h"

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString plsSection = QStringLiteral("playlist");

// ---- Reading ----

// The lines of a file's bytes: split at CR LF, LF or CR; each line UTF-8 when it is valid UTF-8, else
// in the system code page (the legacy code page of the user's locale). A UTF-8 byte order mark at the
// start of the file is skipped; a U+FEFF at the start of any other line is a character of that line.
QStringList decodeLines(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringList lines;
    const bool allUtf8 = IsValidUtf8(view);
    qsizetype start = 0;
    const qsizetype n = view.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && view[end] != '\n' && view[end] != '\r')
            ++end;
        const QByteArrayView line = view.sliced(start, end - start);
        lines.append(allUtf8 || IsValidUtf8(line) ? DecodeUtf8(line) : DecodeSystemCodePage(line.toByteArray()));
        if (end >= n)
            break;
        start = end + (view[end] == '\r' && end + 1 < n && view[end + 1] == '\n' ? 2 : 1);
        if (start == n)
            break;  // the last line's end is no new line
    }
    return lines;
}

// A path as stored in a playlist made on any system: "\" is the folder separator there.
QString storedPath(const QString &Text)
{
    QString path = Text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// An address with a scheme ("http://...") stands for no local file; a "file:" address for its file.
bool isAddress(const QString &Text)
{
    const qsizetype colon = Text.indexOf(QLatin1String("://"));
    if (colon <= 1)
        return false;  // "C://..." is a drive letter, not a scheme
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = Text.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

bool holdsControlCharacters(const QString &Text)
{
    return std::any_of(Text.cbegin(), Text.cend(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}

// Where the entry of a path line, a subtitle line or a PLS file key points: a local path made
// absolute against Base, or an address as it stands. Logs what cannot be played.
QString entryPath(const QString &Text, const QString &Base, const QString &ListName)
{
    if (isAddress(Text)) {
        const QUrl url(Text);
        if (url.isLocalFile())
            return url.toLocalFile();
        LogFormat(QStringLiteral("Playlist %s: \"%s\" is no local file; the entry is kept but does not play"),
                  {ListName, Text});
        return Text;
    }
    return MakeAbsolutePath(storedPath(Text), Base);
}

// Logs an entry whose file is missing (only when there is a log to read: it costs a look at the disk).
void logMissing(const QString &ListName, const QString &FileName)
{
    if (LogFileEnabled() && !isAddress(FileName) && !WideFileExists(FileName))
        LogFormat(QStringLiteral("Playlist %s: the file of entry \"%s\" is missing"), {ListName, FileName});
}

QByteArray readWhole(const QString &FileName, QString &Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = file.errorString();
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Error = file.errorString();
    return bytes;
}

// Item's own subtitle file := Value, then made absolute against Base when it is not empty.
void setOwnSubtitles(TPlayListItem *Item, const QString &Value, const QString &Base)
{
    Item->SetSubtitles(Value);
    if (!Item->SubtitleFile.isEmpty())
        Item->SetSubtitles(MakeAbsolutePath(storedPath(Item->SubtitleFile), Base));
}

// What the relative paths of the list file FileName are read against: where BaseFile (FileName when
// empty) really is, whatever name it is reached by, so that the list gives the same entries under every
// name (a path that climbs out of a folder reached through a link climbs out of the real one).
QString readBase(const QString &FileName, const QString &BaseFile)
{
    return TPlayListReadScope::FileKey(BaseFile.isEmpty() ? FileName : BaseFile);
}

// "#EXTINF:" length: the whole number before the first ","; anything else, and a negative number, 0.
int extinfLength(const QString &Value)
{
    const qsizetype comma = Value.indexOf(QLatin1Char(','));
    const int length = WideStrToIntDef(comma < 0 ? Value : Value.left(comma), 0);
    return std::max(length, 0);
}

// ---- Writing ----

// A text as one value of a playlist file: a line break would end the value and start a record of its
// own. The fields of data texts and names hold neither "|" nor line breaks already (the model keeps
// them so); a file name may hold a line break on this system, never in a playlist.
QString lineText(const QString &Text)
{
    if (!Text.contains(QLatin1Char('\n')) && !Text.contains(QLatin1Char('\r')))
        return Text;
    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A name as a playlist file holds it: a movie-data text.
QString nameText(const QString &Text)
{
    return SanitizeDataText(Text);
}

// Where a list file's entries are written from. Paths are relative to where the file really is
// (TPlayListReadScope::FileKey): a list reached through a link to it or to its folder is read by its
// real name too, and a path that climbs out of its folder must climb out of the one it is in. The
// folders a path shares with the name the list is written under are taken as they really are (the link
// among them followed, the user's own names below them kept), so that an entry beside the list stays
// "./film.avi" under every name.
class TListPlace
{
public:
    explicit TListPlace(const QString &FileName)
        : m_folder(QDir::cleanPath(QFileInfo(FileName).absolutePath())), m_real(TPlayListReadScope::FileKey(FileName))
    {
    }

    // A file as the playlist names it; an address as it stands.
    QString path(const QString &File)
    {
        if (File.isEmpty() || isAddress(File))
            return lineText(File);
        return lineText(MakeRelativePath(m_real, realFolders(File)));
    }

private:
    // File with the folders it shares with the list's name as they really are.
    QString realFolders(const QString &File)
    {
        if (!QDir::isAbsolutePath(File))
            return File;
        const QString file = QDir::cleanPath(File);
        QString shared = m_folder;
        while (!file.startsWith(shared + QLatin1Char('/'))) {
            const qsizetype slash = shared.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0)
                return file;  // nothing shared but the root
            shared.truncate(slash);
        }
        auto real = m_realFolders.constFind(shared);
        if (real == m_realFolders.cend())
            real = m_realFolders.insert(shared, TPlayListReadScope::FileKey(shared));
        return *real + file.mid(shared.size());
    }

    QString m_folder;  // the folder of the name the list is written under
    QString m_real;    // where the file really is
    QHash<QString, QString> m_realFolders;
};

// A child's file as the playlist names it; a DVD title's or chapter's code as it stands.
QString writtenEntry(TListPlace &Place, const TPlayListItem *Child)
{
    return Child->IsDVDEntry() ? Child->FileName() : Place.path(Child->FileName());
}

QString m3uText(const TPlayListItem *Item, const QString &FileName)
{
    TListPlace place(FileName);
    QString text;
    text.reserve(128 * (Item->Count() + 1));
    text += QStringLiteral("#EXTM3U") + crlf;
    text += QLatin1Char('#') + nameText(GeneratedByText()) + crlf;
    for (const TListOwnLine &line : PlayListOwnLines(Item)) {
        text += line.Subtitles ? QStringLiteral("PLSSUBS:") : QStringLiteral("#PLSMDATA:");
        text += lineText(line.Value) + crlf;
    }
    for (int i = 0; i < Item->Count(); ++i) {
        const TPlayListItem *child = Item->GetItem(i);
        if (!child->SubtitleFile.isEmpty())
            text += QStringLiteral("#SUBINF:") + place.path(child->SubtitleFile) + crlf;
        const TLoopInfo loop = child->GetLoop();
        if (LoopInfoWritten(loop))
            text += QStringLiteral("#LOOPINF:") + LoopInfoToText(loop) + crlf;
        text += QStringLiteral("#DATAINF:") + lineText(child->GetDataInfo()) + crlf;
        // The path line that follows is this title's or chapter's code, not a file beside the list.
        if (child->IsDVDEntry())
            text += QStringLiteral("#DVDINF:") + child->FileName() + crlf;
        if (child->GetLength() > 0)
            text += QStringLiteral("#EXTINF:") + QString::number(static_cast<qint64>(std::trunc(child->GetLength())))
                    + QLatin1Char(',') + nameText(child->GetName()) + crlf;
        text += writtenEntry(place, child) + crlf;
    }
    return text;
}

QString plsText(const TPlayListItem *Item, const QString &FileName)
{
    TListPlace place(FileName);
    QString text;
    text.reserve(160 * (Item->Count() + 1));
    text += QLatin1Char('[') + plsSection + QLatin1Char(']') + crlf;
    auto key = [&](const char *Name, int Index, const QString &Value) {
        text += QLatin1String(Name) + QString::number(Index) + QLatin1Char('=') + Value + crlf;
    };
    for (int i = 0; i < Item->Count(); ++i) {
        const TPlayListItem *child = Item->GetItem(i);
        const int n = i + 1;
        key("File", n, writtenEntry(place, child));
        key("CW_MovieData", n, lineText(child->GetDataInfo()));
        if (!child->GetName().isEmpty())
            key("Title", n, nameText(child->GetName()));
        if (child->GetLength() > 0)
            key("Length", n, QString::number(static_cast<qint64>(std::nearbyint(child->GetLength()))));
        const TLoopInfo loop = child->GetLoop();
        if (LoopInfoWritten(loop))
            key("CW_LoopInfo", n, LoopInfoToText(loop));
        if (!child->SubtitleFile.isEmpty())
            key("CW_SubFile", n, lineText(child->SubtitleFile));
        if (child->IsDVDEntry())
            key("CW_DVDInfo", n, child->FileName());
    }
    text += QStringLiteral("NumberOfEntries=") + QString::number(Item->Count()) + crlf;
    // One key each: the last of the list's own lines of its kind.
    const std::vector<TListOwnLine> own = PlayListOwnLines(Item);
    for (const bool subtitles : {true, false}) {
        const auto last = std::find_if(own.crbegin(), own.crend(), [subtitles](const TListOwnLine &Line) {
            return Line.Subtitles == subtitles;
        });
        if (last == own.crend())
            continue;
        text += subtitles ? QStringLiteral("CW_MainSubFile=") : QStringLiteral("CW_MainMoviedata=");
        text += lineText(last->Value) + crlf;
    }
    return text;
}

}  // namespace

QString PlayListFileText(const TPlayListItem *Item, const QString &FileName, int Format)
{
    return Format == 2 ? plsText(Item, FileName) : m3uText(Item, FileName);
}

std::vector<TListOwnLine> PlayListOwnLines(const TPlayListItem *Item)
{
    if (Item->Parent() && Item->ListOwnLinesRead)
        return Item->ListOwnLines;
    std::vector<TListOwnLine> lines{{false, Item->GetDataInfo()}};
    if (!Item->SubtitleFile.isEmpty())
        lines.push_back({true, Item->SubtitleFile});
    return lines;
}

namespace {

// Restores the root's play order at the end of a load into it, whichever way the load ends.
class TLoadingScope
{
public:
    explicit TLoadingScope(TPlayListItem *Item) : m_root(Item->Parent() ? nullptr : Item)
    {
        if (m_root)
            m_root->SetLoading(true);
    }
    ~TLoadingScope()
    {
        if (!m_root)
            return;
        m_root->SetLoading(false);
        m_root->ClearPlayOrder();
        m_root->RebuildPlayOrder();
    }
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

private:
    TPlayListItem *m_root;
};

}  // namespace

// ---- Loop text ----

QString LoopInfoToText(const TLoopInfo &Loop)
{
    auto timeText = [](Extended Seconds) {
        // Written with "." whatever the user's decimal mark; read with either.
        QString text = SecondsToHMS(Seconds, 3);
        const qsizetype mark = text.size() - 4;
        if (mark > 0 && !text.at(mark).isDigit())
            text[mark] = QLatin1Char('.');
        return text;
    };
    return (Loop.LoopBEnabled ? QStringLiteral("B1|") : QStringLiteral("B0|")) + timeText(Loop.LoopBegin)
           + QLatin1Char('|') + (Loop.LoopEEnabled ? QStringLiteral("E1|") : QStringLiteral("E0|"))
           + timeText(Loop.LoopEnd);
}

TLoopInfo LoopInfoFromText(const QString &Text)
{
    TLoopInfo loop = EmptyLoopInfo;
    const QStringList pieces = WideUpperCase(Text).split(QLatin1Char('|'));
    auto piece = [&](int i) { return i < pieces.size() ? pieces.at(i) : QString(); };
    // A point switched off keeps its time (the playlist window shows it, and switching the point on
    // again uses it); only a point switched on whose time reads is set.
    const auto point = [&](int Index, QLatin1String On, Extended &Time, bool &Enabled) {
        Extended seconds = 0;
        const bool read = HMSToSeconds(piece(Index + 1), seconds);
        Time = read ? seconds : 0;
        Enabled = read && piece(Index) == On;
    };
    point(0, QLatin1String("B1"), loop.LoopBegin, loop.LoopBEnabled);
    point(2, QLatin1String("E1"), loop.LoopEnd, loop.LoopEEnabled);
    return loop;
}

bool LoopInfoWritten(const TLoopInfo &Loop)
{
    return Loop.LoopBEnabled || Loop.LoopEEnabled || Loop.LoopBegin != 0 || Loop.LoopEnd != 0;
}

// ---- Reading ----

namespace {

// The first ten bytes of a file from its first one that is not blank (a byte above 32), upper-cased; a
// UTF-8 byte order mark in front counts as blank. Empty for a missing file, one that cannot be opened and
// one of blanks only.
QByteArray playListHead(const QString &FileName)
{
    QFile file(FileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    // Looked for block by block.
    QByteArray head;
    bool atStart = true;
    while (!file.atEnd()) {
        QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            break;
        if (atStart && block.startsWith("\xEF\xBB\xBF"))
            block.remove(0, 3);
        atStart = false;
        qsizetype i = 0;
        while (i < block.size() && static_cast<unsigned char>(block.at(i)) <= 32)
            ++i;
        if (i < block.size()) {
            head = block.mid(i, 10);
            if (head.size() < 10)
                head += file.read(10 - head.size());
            break;
        }
    }
    return head.toUpper();
}

// Whether the file FileName can be read and holds nothing but blanks (bytes up to 32, a UTF-8 byte order
// mark in front): none, for a file as touch makes it.
bool holdsBlanksOnly(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool atStart = true;
    while (!file.atEnd()) {
        QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            return false;
        if (atStart && block.startsWith("\xEF\xBB\xBF"))
            block.remove(0, 3);
        atStart = false;
        if (std::any_of(block.cbegin(), block.cend(), [](char c) { return static_cast<unsigned char>(c) > 32; }))
            return false;
    }
    return file.error() == QFileDevice::NoError;
}

// What an M3U file says: the lines about the list itself, in their order, and one record per entry.
struct TM3UEntry {
    QString Path;  // empty: an entry without a file
    bool DVDCode = false;  // Path is a DVD title's or chapter's code
    bool HasText = false;
    int Length = 0;
    QString Title;
    TLoopInfo Loop = EmptyLoopInfo;
    QString Subtitles;
    QString DataText;
};

struct TM3UList {
    // The "#PLSMDATA:" and "PLSSUBS:" values, in the order of the file.
    std::vector<TListOwnLine> ListValues;
    std::vector<TM3UEntry> Entries;
    // Set when the file could not be read (to its end).
    QString Error;
    bool NothingRead = false;
    // Set when a line that is no file name was skipped.
    bool Skipped = false;
};

TM3UList readM3U(const QString &FileName, const QString &Base, bool DiscList)
{
    TM3UList list;
    const QByteArray bytes = readWhole(FileName, list.Error);
    if (!list.Error.isEmpty() && bytes.isEmpty()) {
        list.NothingRead = true;
        return list;
    }
    const QStringList lines = decodeLines(bytes);

    // What the lines before an entry's path line say of it.
    TM3UEntry pending;
    // The DVD title's or chapter's code that the next path line is ("#DVDINF:").
    QString pendingCode;
    // This program writes "#DATAINF:" for every entry, after its "#SUBINF:" and "#LOOPINF:" lines and
    // before its "#EXTINF:" and path lines; an entry without a file has an empty path line, which
    // reads as nothing. When the lines of the next entry (or the end of the file) follow a "#DATAINF:"
    // that no path line took, they belong to such an entry.
    bool dataSeen = false;
    auto valueAfter = [](const QString &Line, QLatin1String Prefix, QString &Value) {
        if (!Line.startsWith(Prefix))
            return false;
        Value = Line.mid(Prefix.size());
        return true;
    };
    // The title and length lose effect through the flag only; they stay for an "#EXTINF:" without them.
    auto dropPending = [&] {
        pending.HasText = false;
        pending.Loop = EmptyLoopInfo;
        pending.Subtitles.clear();
        pending.DataText.clear();
        pendingCode.clear();
        dataSeen = false;
    };
    auto addEntry = [&](const QString &Path, bool DVDCode = false) {
        TM3UEntry entry = pending;
        entry.Path = Path;
        entry.DVDCode = DVDCode;
        list.Entries.push_back(std::move(entry));
        dropPending();
    };
    auto entryWithoutFile = [&] {
        if (dataSeen)
            addEntry(QString());
    };

    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = WideTrim(lines.at(n));
        QString value;
        if (line.isEmpty())
            continue;
        if (valueAfter(line, QLatin1String("#PLSMDATA:"), value)) {
            list.ListValues.push_back({false, value});
        } else if (valueAfter(line, QLatin1String("PLSSUBS:"), value)) {
            list.ListValues.push_back({true, value});
        } else if (valueAfter(line, QLatin1String("#SUBINF:"), value)) {
            entryWithoutFile();
            pending.Subtitles = value;
        } else if (valueAfter(line, QLatin1String("#DATAINF:"), value)) {
            entryWithoutFile();
            pending.DataText = value;
            dataSeen = true;
        } else if (valueAfter(line, QLatin1String("#EXTINF:"), value)) {
            pending.HasText = true;
            const qsizetype comma = value.indexOf(QLatin1Char(','));
            pending.Title = comma < 0 ? QString() : value.mid(comma + 1);
            pending.Length = extinfLength(value);
        } else if (valueAfter(line, QLatin1String("#LOOPINF:"), value)) {
            entryWithoutFile();
            pending.Loop = LoopInfoFromText(value);
        } else if (valueAfter(line, QLatin1String("#DVDINF:"), value)) {
            pendingCode = value;
        } else if (line.startsWith(QLatin1Char('#'))) {
            continue;
        } else if (holdsControlCharacters(line)) {
            // The lines before it described this entry: they go with it, to no other entry.
            LogFormat(QStringLiteral("Playlist %s, line %d: not a file name, skipped"), {FileName, int(n + 1)});
            list.Skipped = true;
            dropPending();
        } else if (IsDVDCode(line) && (DiscList || line == pendingCode)) {
            addEntry(line, true);
        } else {
            addEntry(entryPath(line, Base, FileName));
        }
    }
    entryWithoutFile();
    return list;
}

// Puts what an M3U file says into Item (its children added after those it has).
bool applyM3U(TPlayListItem *Item, const TM3UList &List, const QString &FileName, const QString &Base)
{
    for (const TListOwnLine &line : List.ListValues) {
        if (line.Subtitles)
            setOwnSubtitles(Item, line.Value, Base);
        else
            Item->SetDataInfo(line.Value, 2);
    }
    Item->ListOwnLines = List.ListValues;
    Item->ListOwnLinesRead = true;
    for (const TM3UEntry &entry : List.Entries) {
        TPlayListItem *child = Item->AddChild();
        // The entry's playlist (when it names one) is read into it here, at once.
        child->SetFileName(entry.Path);
        if (entry.DVDCode)
            child->SetFileKind(7);
        child->SetName(WideExtractFileName(entry.Path));
        if (!entry.DataText.isEmpty())
            child->SetDataInfo(entry.DataText, 2);
        if (entry.HasText) {
            child->SetName(entry.Title);
            // An entry whose playlist was read into it is as long as its own entries are.
            if (child->Count() == 0)
                child->SetLength(entry.Length);
        }
        child->SetLoop(entry.Loop);
        // The subtitle file this list gives the entry, none when it gives none: a nested list's own file
        // ("PLSSUBS:") gives its entry nothing, whichever copy of the list it was written from.
        child->SetSubtitles(entry.Subtitles.isEmpty() ? QString() : entryPath(entry.Subtitles, Base, FileName));
        if (!entry.Path.isEmpty() && !entry.DVDCode)
            logMissing(FileName, entry.Path);
    }
    if (!List.Error.isEmpty()) {
        LogFormat(QStringLiteral("Playlist %s cannot be read to its end: %s"), {FileName, List.Error});
        return false;
    }
    return true;
}

} // namespace

int DetectPlayListFormat(const QString &FileName)
{
    const QByteArray head = playListHead(FileName);
    if (head.isEmpty())
        return 0;
    return head.startsWith("[PLAYLIST]") ? 2 : 1;
}

bool LoadM3U(TPlayListItem *Item, const QString &FileName, const QString &BaseFile)
{
    const QString base = readBase(FileName, BaseFile);
    const TM3UList list = readM3U(FileName, base, false);
    if (list.NothingRead) {
        LogFormat(QStringLiteral("Playlist %s cannot be read: %s"), {FileName, list.Error});
        return false;
    }
    return applyM3U(Item, list, FileName, base);
}

namespace {

// The number of entries a PLS file announces.
int plsEntryCount(const TMemIniFile &Ini)
{
    return Ini.ReadInteger(plsSection, QStringLiteral("NumberOfEntries"), 0);
}

// The numbers of the entries of a PLS file that have a file key ("File<n>", n from 1), in order, each
// once: looked up by the keys there are, so that a huge count in a small file costs nothing.
std::vector<int> plsFileNumbers(const TMemIniFile &Ini)
{
    QStringList keys;
    Ini.ReadSection(plsSection, keys);
    std::vector<int> numbers;
    for (const QString &name : keys) {
        if (name.size() <= 4 || !name.startsWith(QLatin1String("file"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = name.mid(4).toInt(&ok);
        if (ok && n >= 1 && name.at(4).isDigit())
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Reads the PLS file FileName, already read into Ini, into Item.
bool loadPLSFrom(TPlayListItem *Item, const TMemIniFile &ini, const QString &FileName, const QString &BaseFile,
                 bool DiscList)
{
    const QString base = readBase(FileName, BaseFile);
    const int count = plsEntryCount(ini);
    setOwnSubtitles(Item, ini.ReadString(plsSection, QStringLiteral("CW_MainSubFile"), QString()), base);
    Item->SetDataInfo(ini.ReadString(plsSection, QStringLiteral("CW_MainMoviedata"), QString()), 2);
    Item->ListOwnLines.clear();
    for (const auto &[subtitles, name] : {std::pair(true, "CW_MainSubFile"), std::pair(false, "CW_MainMoviedata")}) {
        if (ini.ValueExists(plsSection, QLatin1String(name)))
            Item->ListOwnLines.push_back({subtitles, ini.ReadString(plsSection, QLatin1String(name), QString())});
    }
    Item->ListOwnLinesRead = true;
    if (count <= 0)
        return false;

    // The entries 1..count that have a file key.
    std::vector<int> numbers = plsFileNumbers(ini);
    std::erase_if(numbers, [count](int n) { return n > count; });

    for (int n : numbers) {
        auto read = [&](const char *Key, const QString &Default) {
            return ini.ReadString(plsSection, QLatin1String(Key) + QString::number(n), Default);
        };
        const QString file = read("File", QStringLiteral("?"));
        if (file.isEmpty() || file == QLatin1String("?"))
            continue;
        if (holdsControlCharacters(file)) {
            LogFormat(QStringLiteral("Playlist %s, entry %d: not a file name, skipped"), {FileName, n});
            continue;
        }
        TPlayListItem *child = Item->AddChild();
        // A DVD title's or chapter's code, marked as one (or in a disc's list), is no file beside the list.
        const bool dvdCode = IsDVDCode(file) && (DiscList || read("CW_DVDInfo", QString()) == file);
        const QString path = dvdCode ? file : entryPath(file, base, FileName);
        child->SetFileName(path);
        if (dvdCode)
            child->SetFileKind(7);
        child->SetDataInfo(read("CW_MovieData", QString()), 2);
        const QString title = read("Title", QString());
        child->SetName(title.isEmpty() ? WideExtractFileName(path) : title);
        // An entry whose playlist was read into it is as long as its own entries are.
        if (child->Count() == 0)
            child->SetLength(std::max(ini.ReadInteger(plsSection, QStringLiteral("Length") + QString::number(n), 0), 0));
        child->SetLoop(LoopInfoFromText(read("CW_LoopInfo", QStringLiteral("?"))));
        const QString subtitles = read("CW_SubFile", QStringLiteral("?"));
        child->SetSubtitles(subtitles.isEmpty() || subtitles == QLatin1String("?") ? QString()
                                                                                    : entryPath(subtitles, base, FileName));
        if (!dvdCode)
            logMissing(FileName, path);
    }
    return true;
}

} // namespace

bool LoadPLS(TPlayListItem *Item, const QString &FileName, const QString &BaseFile)
{
    const TMemIniFile ini(FileName);
    if (ini.LoadFailed()) {
        LogFormat(QStringLiteral("Playlist %s cannot be read: %s"), {FileName, ini.ErrorString()});
        return false;
    }
    return loadPLSFrom(Item, ini, FileName, BaseFile, false);
}

bool LoadPlayList(TPlayListItem *Item, const QString &FileName, bool Append, const QString &BaseFile, int Format,
                  const std::function<bool()> &MayReplace, bool DiscList)
{
    if (!Item)
        return false;
    const TLoadingScope loading(Item);
    // A nested playlist's entry, read from its file (SetFileName): a file that holds a list of no entries,
    // or nothing, is a list read, which may be filled; a folder in the file's place holds no list, and none
    // can be written there. The playlist in use is never replaced by a list of nothing.
    const bool nested = Item->Parent() != nullptr;
    if (!WideFileExists(FileName)) {
        if (nested && Item->Count() == 0 && QFileInfo(FileName).isDir()) {
            LogFormat(QStringLiteral("Playlist %s is a folder; it is not read"), {FileName});
            Item->PlayListFormat = 0;
        }
        return false;
    }
    // Marks the file for the nested reads below it: an entry naming it again stays childless.
    const TPlayListReadScope reading(FileName);
    // A file that cannot be read, or holds no playlist, leaves the item as it was: the list the user
    // had is not emptied for a file that was never going to replace it.
    const bool detected = Format == 0;
    if (detected)
        Format = DetectPlayListFormat(FileName);  // 0 also for a file that cannot be opened
    else if (!QFile(FileName).open(QIODevice::ReadOnly))
        Format = 0;
    // An item without entries notes that its file gave none (a recursive save then leaves that file
    // alone); one that holds a list keeps it and its format.
    const auto noList = [Item] {
        if (Item->Count() == 0)
            Item->PlayListFormat = 0;
        return false;
    };
    // Read in place of what the item held: the root is then another list and keeps nothing of the
    // list before it.
    const auto replace = [Item, Append, &MayReplace] {
        if (Append)
            return true;
        if (MayReplace && !MayReplace())
            return false;
        Item->Clear();
        // What the list held, changed or not, is gone: it holds what its file holds.
        Item->Modified = false;
        Item->ListFileState = TPlayListItem::TListFileState::Read;
        if (!Item->Parent())
            Item->ClearOwnData();
        return true;
    };
    if (Format != 1 && Format != 2) {
        // A nested list's file of nothing but blanks (as touch makes it) is a list read empty, in the
        // format its name says: it holds nothing a write would lose.
        if (nested && detected && !Append && holdsBlanksOnly(FileName)) {
            LogFormat(QStringLiteral("Playlist %s holds no entries"), {FileName});
            if (!replace())
                return false;
            Item->ListOwnLines.clear();
            Item->ListOwnLinesRead = true;
            QString extension = WideExtractFileExt(FileName);
            if (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            Item->PlayListFormat = extension.compare(QLatin1String("pls"), Qt::CaseInsensitive) == 0 ? 2 : 1;
            return false;
        }
        return noList();
    }
    if (Format == 1) {
        // A file whose format was only guessed (any text reads as M3U) is a playlist by its extension
        // or its "#EXTM3U" line; any other text file (a subtitle file opened as a playlist) is refused
        // before it touches the list, as is a list without entries.
        if (detected && GetFileKind(WideExtractFileExt(FileName)) != 6 && !playListHead(FileName).startsWith("#EXTM3U")) {
            LogFormat(QStringLiteral("Playlist %s: the file holds no playlist"), {FileName});
            return noList();
        }
        const QString base = readBase(FileName, BaseFile);
        const TM3UList list = readM3U(FileName, base, DiscList);
        if (list.NothingRead) {
            LogFormat(QStringLiteral("Playlist %s cannot be read: %s"), {FileName, list.Error});
            return noList();
        }
        if (list.Entries.empty()) {
            LogFormat(QStringLiteral("Playlist %s holds no entries"), {FileName});
            // Read empty: the file, read to its end, says it is a list and holds nothing else that a write
            // would lose.
            if (nested && !Append && list.Error.isEmpty() && !list.Skipped && playListHead(FileName).startsWith("#EXTM3U")) {
                if (!replace())
                    return false;
                applyM3U(Item, list, FileName, base);
                Item->PlayListFormat = 1;
                return false;
            }
            return noList();
        }
        if (!replace())
            return false;
        const bool ok = applyM3U(Item, list, FileName, base);
        Item->PlayListFormat = 1;
        return ok;
    }
    // A PLS file that cannot be read, or announces no entries, is refused before anything of it is
    // taken: not even its subtitle file and movie data replace those of the list in use.
    const TMemIniFile ini(FileName);
    if (ini.LoadFailed()) {
        LogFormat(QStringLiteral("Playlist %s cannot be read: %s"), {FileName, ini.ErrorString()});
        return noList();
    }
    if (plsEntryCount(ini) <= 0) {
        LogFormat(QStringLiteral("Playlist %s holds no entries"), {FileName});
        // Read empty, when it names no file that a write would lose.
        if (nested && !Append && plsFileNumbers(ini).empty()) {
            if (!replace())
                return false;
            loadPLSFrom(Item, ini, FileName, BaseFile, DiscList);
            Item->PlayListFormat = 2;
            return false;
        }
        return noList();
    }
    if (!replace())
        return false;
    const bool ok = loadPLSFrom(Item, ini, FileName, BaseFile, DiscList);
    Item->PlayListFormat = 2;
    return ok;
}
