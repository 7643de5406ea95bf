// Playlist files: M3U and PLS written to golden files and read back (a nested list, loops, subtitles,
// non-ASCII names), lists made by other programs, the loop text, the format detection, and bad input
// (lists that include themselves, junk, huge files, missing files, addresses).
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

#include "GlobalUnit.h"
#include "JunkBytes.h"
#include "LocaleGuard.h"
#include "PlayListGeneralUnit.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
#include "ReadOnlyFolder.h"
#include "ScratchFolder.h"

namespace {

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A golden file of tests/data/playlists with the program's banner put in for "@GENERATED@", the test's
// folder for "@DIR@" and CR LF line ends.
QByteArray golden(const QString &name, const QString &folder)
{
    QByteArray bytes = readBytes(QStringLiteral(CW_TEST_DATA_DIR "/playlists/") + name);
    bytes.replace("@GENERATED@", GeneratedByText().toUtf8());
    bytes.replace("@DIR@", folder.toUtf8());
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

// Everything the files carry of an entry, children included, as one text per item.
void describe(const TPlayListItem *item, const QString &prefix, QStringList &out)
{
    const TLoopInfo loop = item->GetLoop();
    out << prefix + QStringLiteral("%1 | %2 | len %3 | loop %4 | subs %5 | data %6 | kind %7")
                        .arg(item->GetName(), QFileInfo(item->FileName()).fileName())
                        .arg(double(item->GetLength()))
                        .arg(LoopInfoToText(loop), QFileInfo(item->SubtitleFile).fileName(), item->GetDataInfo())
                        .arg(item->FileKind());
    for (int i = 0; i < item->Count(); ++i)
        describe(item->GetItem(i), prefix + QStringLiteral("  "), out);
}

QStringList describe(const TPlayListItem &root)
{
    QStringList out;
    describe(&root, QString(), out);
    return out;
}

class PlayListFiles : public ::testing::Test, protected ScratchFolder
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Root saved to Top (only the nested lists with changes written), while a folder takes the place of
    // the list file Failing just before that file takes it: the save fails there, and says so.
    static void saveFailingAt(TPlayListItem &Root, const QString &Top, const QString &Failing)
    {
        SetPlayListSaveCommitHook([&Failing](const QString &FileName) {
            if (FileName != Failing)
                return;
            ASSERT_TRUE(QFile::remove(Failing));
            ASSERT_TRUE(QDir().mkpath(Failing + QStringLiteral("/inside")));
        });
        EXPECT_FALSE(SavePlayList(&Root, Top, false, 1));
        SetPlayListSaveCommitHook(nullptr);
        ASSERT_EQ(LastPlayListSaveFailures().size(), 1u);
        EXPECT_EQ(LastPlayListSaveFailures()[0].FileName, Failing);
    }

    // The tree of the golden files: a film with a loop, own subtitles and full movie data; a nested PLS
    // list of two films (one of them in a subfolder); a film one folder up with a long length.
    void buildTree(TPlayListItem &root)
    {
        root.MovieData().SetName(QStringLiteral("Večerní kino"));
        root.SetHistory(QStringLiteral("2026-12-01"));
        root.SetSubtitles(path(QStringLiteral("main.srt")));

        TPlayListItem *film = root.AddChild();
        film->SetFileName(path(QStringLiteral("Žluťoučký kůň.avi")));
        film->SetName(QStringLiteral("Žluťoučký kůň, part 1"));
        film->MovieData().SetField(mdGenre, QStringLiteral("Comedy"));
        film->SetHistory(QStringLiteral("2026-12-02"));
        film->SetNote(QStringLiteral("seen | twice\r\nwith friends"));  // sanitised into one line
        film->SetLength(59.7L);
        film->SetLoop({90.5L, 0, true, false});
        film->SetSubtitles(path(QStringLiteral("subs/kůň.srt")));

        TPlayListItem *series = root.AddChild();
        series->SetFileName(path(QStringLiteral("series.pls")));  // not there yet: no children
        series->SetName(QStringLiteral("Series"));
        series->SetHistory(QStringLiteral("2026-12-03"));
        series->PlayListFormat = 2;
        TPlayListItem *a = series->AddChild();
        a->SetFileName(path(QStringLiteral("Episode A.mkv")));
        a->SetName(QStringLiteral("Episode A"));
        a->SetHistory(QStringLiteral("2026-12-04"));
        a->SetLength(2.5L);
        a->SetLoop({0, 600, true, true});
        TPlayListItem *b = series->AddChild();
        b->SetFileName(path(QStringLiteral("season 2/Episode B.mkv")));
        b->SetName(QStringLiteral("Episode B"));
        b->SetHistory(QStringLiteral("2026-12-05"));
        b->SetLength(59.7L);
        b->SetSubtitles(path(QStringLiteral("season 2/B.srt")));

        TPlayListItem *other = root.AddChild();
        other->SetFileName(QDir::cleanPath(dir.path() + QStringLiteral("/../other.avi")));
        other->SetName(QStringLiteral("Other"));
        other->SetHistory(QStringLiteral("2026-12-06"));
        other->SetLength(7261);
    }
};

TEST_F(PlayListFiles, RecursiveSaveWritesTheGoldenFilesAndReadsBackTheSameTree)
{
    const localeGuard czech(QLocale::Czech);  // a decimal comma in the regional settings
    TPlayListItem root;
    buildTree(root);
    const QString list = path(QStringLiteral("list.m3u"));
    ASSERT_TRUE(SavePlayList(&root, list, true, 1));
    EXPECT_EQ(root.PlayListFormat, 1);
    EXPECT_EQ(readBytes(list), golden(QStringLiteral("list.m3u"), dir.path()));
    EXPECT_EQ(readBytes(path(QStringLiteral("series.pls"))), golden(QStringLiteral("series.pls"), dir.path()));

    TPlayListItem reread;
    ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0));
    EXPECT_EQ(reread.PlayListFormat, 1);
    // What the files cannot hold: M3U lengths in whole seconds, PLS lengths rounded.
    root.GetItem(0)->SetLength(59);
    root.GetItem(1)->GetItem(0)->SetLength(2);
    root.GetItem(1)->GetItem(1)->SetLength(60);
    EXPECT_EQ(describe(reread), describe(root));
    EXPECT_EQ(reread.GetSubtitles(), path(QStringLiteral("main.srt")));
    EXPECT_EQ(reread.GetItem(0)->SubtitleFile, path(QStringLiteral("subs/kůň.srt")));
    EXPECT_EQ(reread.GetItem(1)->GetItem(1)->FileName(), path(QStringLiteral("season 2/Episode B.mkv")));
    EXPECT_EQ(reread.PlayItemCount(), 4);  // the nested entries are in the play order

    // The same tree as PLS; without Recurse only the top file is written.
    QFile::remove(path(QStringLiteral("series.pls")));
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("list.pls")), false, 2));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("series.pls"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("list.pls"))), golden(QStringLiteral("list.pls"), dir.path()));
}

TEST_F(PlayListFiles, ListsOfOtherProgramsLoad)
{
    // Paths and "#EXTINF:" lines only, Windows line ends and separators, a blank line between a title
    // and its path, titles that are not numbers, "-1" for a stream, and a path with no title.
    write(QStringLiteral("other.m3u"),
          "#EXTM3U\r\n"
          "#EXTINF:123,Artist - Song\r\n"
          "music\\song.mp3\r\n"
          "#EXTINF:abc,Not a number\r\n"
          "\r\n"
          "second.avi\r\n"
          "#EXTINF:-1,Live\r\n"
          "live.avi\r\n"
          "#EXTINF:42\r\n"
          "/abs/plain.avi\r\n"
          "# a comment of someone else\r\n"
          "untitled.avi\r\n");
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("other.m3u")), false, QString(), 0));
    ASSERT_EQ(root.Count(), 5);
    const struct {
        const char *name;
        QString file;
        int length;
    } expected[] = {{"Artist - Song", path(QStringLiteral("music/song.mp3")), 123},
                    {"Not a number", path(QStringLiteral("second.avi")), 0},
                    {"Live", path(QStringLiteral("live.avi")), 0},
                    {"", QStringLiteral("/abs/plain.avi"), 42},
                    {"untitled.avi", path(QStringLiteral("untitled.avi")), 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root.GetItem(i)->GetName(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(root.GetItem(i)->FileName(), expected[i].file);
        EXPECT_EQ(root.GetItem(i)->GetLength(), expected[i].length);
        EXPECT_EQ(root.GetItem(i)->GetLoop(), EmptyLoopInfo);
    }

    // A PLS of another program: keys in any case, three entries of which the second is "?", a
    // negative length, windows-1252 bytes in a title.
    write(QStringLiteral("other.pls"),
          "\r\n  [Playlist]\r\n"
          "file1=one.mp3\r\nTITLE1=One\r\nLength1=-1\r\n"
          "File2=?\r\nTitle2=Two\r\n"
          "File3=http://radio.example/stream\r\nTitle3=Caf\xe9 radio\r\nLength3=200\r\n"
          "NumberOfEntries=3\r\nVersion=2\r\n");
    EXPECT_EQ(DetectPlayListFormat(path(QStringLiteral("other.pls"))), 2);
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("other.pls")), false, QString(), 0));
    EXPECT_EQ(root.PlayListFormat, 2);
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.GetItem(0)->FileName(), path(QStringLiteral("one.mp3")));
    EXPECT_EQ(root.GetItem(0)->GetName(), "One");
    EXPECT_EQ(root.GetItem(0)->GetLength(), 0);
    // An address is kept as it stands (written back the same), though it does not play.
    EXPECT_EQ(root.GetItem(1)->FileName(), "http://radio.example/stream");
    EXPECT_EQ(root.GetItem(1)->GetName(), QStringLiteral("Café radio"));
    EXPECT_EQ(root.GetItem(1)->GetLength(), 200);
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("again.m3u")), false, 1));
    EXPECT_TRUE(readBytes(path(QStringLiteral("again.m3u"))).contains("\r\nhttp://radio.example/stream\r\n"));

    // Appending keeps what is there.
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("other.m3u")), true, QString(), 0));
    EXPECT_EQ(root.Count(), 7);
    EXPECT_EQ(root.PlayItemCount(), 7);
}

TEST_F(PlayListFiles, FormatIsDetectedByTheFirstLineThatIsNotBlank)
{
    const struct {
        const char *bytes;
        int format;
    } cases[] = {{"[playlist]\nFile1=a\n", 2},
                 {"\n\n   [PlayList] \nFile1=a\n", 2},
                 {"\xEF\xBB\xBF[playlist]\n", 2},
                 {"#EXTM3U\n[playlist]\n", 1},
                 {"film.avi\n", 1},
                 {"[play list]\n", 1},
                 {"\n \t\r\n  \n", 0},
                 {"", 0}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DetectPlayListFormat(write(QStringLiteral("f%1.txt").arg(++n), c.bytes)), c.format);
    }
    EXPECT_EQ(DetectPlayListFormat(path(QStringLiteral("missing.m3u"))), 0);
    TPlayListItem root;
    EXPECT_FALSE(LoadPlayList(&root, path(QStringLiteral("f7.txt")), false, QString(), 0));  // blank lines
    EXPECT_EQ(root.PlayListFormat, 0);
    EXPECT_FALSE(LoadPlayList(&root, path(QStringLiteral("missing.m3u")), false, QString(), 0));
    EXPECT_FALSE(root.Loading());

    // A list in use is kept, with its format, when the file opened in its place holds no playlist.
    ASSERT_TRUE(LoadPlayList(&root, write(QStringLiteral("two.m3u"), "a.avi\nb.avi\n"), false, QString(), 0));
    for (const char *notAList : {"f7.txt", "f8.txt"}) {
        SCOPED_TRACE(notAList);
        EXPECT_FALSE(LoadPlayList(&root, path(QString::fromLatin1(notAList)), false, QString(), 0));
        EXPECT_EQ(root.Count(), 2);
        EXPECT_EQ(root.PlayListFormat, 1);
    }
}

TEST_F(PlayListFiles, LoopTextsAndLengthsAsTheFilesHoldThem)
{
    EXPECT_EQ(LoopInfoToText({90.5L, 0, true, false}), "B1|0:01:30.500|E0|0:00:00.000");
    EXPECT_EQ(LoopInfoToText({0, 3725.25L, false, true}), "B0|0:00:00.000|E1|1:02:05.250");
    const struct {
        const char *text;
        TLoopInfo loop;
    } reads[] = {{"B1|0:01:30.500|E0|0:00:00.000", {90.5L, 0, true, false}},
                 {"b1|0:01:30,500|e1|1:00", {90.5L, 60, true, true}},
                 // A point switched off keeps its time; only "B1" / "E1" switch a point on.
                 {"B0|0:01:30.500|E2|0:00:01", {90.5L, 1, false, false}},
                 {"B0|0:00:10.000|E0|0:00:50.000", {10, 50, false, false}},
                 {"B1|x|E1|0:00:02", {0, 2, false, true}},
                 {"B1", {0, 0, true, false}},  // an empty time is 0
                 {"?", {0, 0, false, false}},
                 {"", {0, 0, false, false}}};
    for (const auto &r : reads) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(LoopInfoFromText(QString::fromLatin1(r.text)), r.loop);
    }

    // 59.7 s is written as 59 in M3U and 60 in PLS; 2.5 s as 2 in both (ties to even).
    TPlayListItem root;
    for (Extended length : {59.7L, 2.5L}) {
        TPlayListItem *item = root.AddChild();
        item->SetFileName(path(QStringLiteral("x.avi")));
        item->SetName(QStringLiteral("x"));
        item->SetLength(length);
    }
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("l.m3u")), false, 1));
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("l.pls")), false, 2));
    const QByteArray m3u = readBytes(path(QStringLiteral("l.m3u")));
    EXPECT_TRUE(m3u.contains("#EXTINF:59,x\r\n"));
    EXPECT_TRUE(m3u.contains("#EXTINF:2,x\r\n"));
    const QByteArray pls = readBytes(path(QStringLiteral("l.pls")));
    EXPECT_TRUE(pls.contains("Length1=60\r\n"));
    EXPECT_TRUE(pls.contains("Length2=2\r\n"));
}

// A loop set and then switched off keeps its times through a save and an open, in both formats; a loop
// without a point or a time writes no line, and the lines older saves wrote read as they did.
TEST_F(PlayListFiles, ALoopSwitchedOffKeepsItsTimesInBothFormats)
{
    const struct {
        const char *why;
        TLoopInfo loop;
        const char *line;  // nullptr: no loop line
    } cases[] = {
        {"both points off", {10, 50, false, false}, "B0|0:00:10.000|E0|0:00:50.000"},
        {"begin off, end on", {10, 50, false, true}, "B0|0:00:10.000|E1|0:00:50.000"},
        {"begin on at 0, end off", {0, 50, true, false}, "B1|0:00:00.000|E0|0:00:50.000"},
        {"no loop", EmptyLoopInfo, nullptr},
    };
    for (const int format : {1, 2}) {
        TPlayListItem root;
        for (const auto &c : cases) {
            TPlayListItem *item = root.AddChild();
            item->SetFileName(path(QStringLiteral("film.avi")));
            item->SetName(QString::fromLatin1(c.why));
            item->SetLength(100);
            item->SetLoop(c.loop);
        }
        const QString file = path(format == 1 ? QStringLiteral("loops.m3u") : QStringLiteral("loops.pls"));
        ASSERT_TRUE(SavePlayList(&root, file, false, format));
        const QByteArray bytes = readBytes(file);
        TPlayListItem back;
        ASSERT_TRUE(LoadPlayList(&back, file, false, QString(), 0));
        ASSERT_EQ(back.Count(), int(std::size(cases)));
        for (int i = 0; i < back.Count(); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(std::string(c.why) + (format == 1 ? " (M3U)" : " (PLS)"));
            EXPECT_EQ(back.GetItem(i)->GetLoop(), c.loop);
            if (c.line) {
                const QByteArray key = format == 1 ? QByteArray("#LOOPINF:") : "CW_LoopInfo" + QByteArray::number(i + 1) + "=";
                EXPECT_TRUE(bytes.contains(key + c.line + "\r\n")) << bytes.constData();
            }
            // What plays is as before: the points switched off count for nothing.
            EXPECT_EQ(back.GetItem(i)->PlayDuration(), root.GetItem(i)->PlayDuration());
        }
        EXPECT_EQ(bytes.count(format == 1 ? "#LOOPINF:" : "CW_LoopInfo"), 3) << bytes.constData();
    }
}

// A file that holds no playlist (a subtitle file opened as one), and a list without entries, are
// refused before the list in use changes: its entries, its own data and its unsaved changes stay. A list
// read in its place takes none of the old list's own data.
TEST_F(PlayListFiles, AFileThatHoldsNoPlayListIsRefusedBeforeItTouchesTheList)
{
    const QByteArray styled = "[Script Info]\r\nScriptType: v4.00+\r\nTitle: styled\r\n\r\n[V4+ Styles]\r\n"
                              "Format: Name, Fontname\r\nStyle: Default,Arial\r\n";
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, write(QStringLiteral("two.m3u"), "#EXTM3U\r\n#PLSMDATA:||Two|||||||||*|CZE|seen|cs|note\r\n"
                                                                      "PLSSUBS:two.srt\r\na.avi\r\nb.avi\r\n"),
                             false, QString(), 0));
    root.MovieData().SetField(mdGenre, QStringLiteral("Drama"));
    root.Modified = true;
    const QStringList before = describe(root);
    int asked = 0;
    const auto ask = [&asked] {
        ++asked;
        return true;
    };
    const struct {
        const char *why;
        QString file;
    } refused[] = {
        {"a subtitle file", write(QStringLiteral("styled.ass"), styled)},
        {"a text file of paths", write(QStringLiteral("films.txt"), "a.avi\r\nb.avi\r\n")},
        {"an M3U of no entries", write(QStringLiteral("none.m3u"), "#EXTM3U\r\n#PLSMDATA:||Other|||||||||*||||\r\nPLSSUBS:x.srt\r\n")},
        {"an M3U of comments", write(QStringLiteral("comments.m3u"), "#EXTM3U\r\n# nothing here\r\n\r\n")},
        {"a PLS of no entries", write(QStringLiteral("none.pls"), "[playlist]\r\nNumberOfEntries=0\r\nCW_MainMoviedata=||Other|||||||||*||||\r\n")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_FALSE(LoadPlayList(&root, r.file, false, QString(), 0, ask));
        EXPECT_EQ(describe(root), before);
        EXPECT_EQ(root.SubtitleFile, path(QStringLiteral("two.srt")));
        EXPECT_EQ(root.GetDataInfo(), QStringLiteral("||Two||Drama|||||||*|CZE|seen|cs|note"));
        EXPECT_TRUE(root.Modified);
        EXPECT_EQ(root.PlayListFormat, 1);
    }
    EXPECT_EQ(asked, 0);

    // A text file is a list by its "#EXTM3U" line, or by its extension whatever it holds.
    for (const QString &file : {write(QStringLiteral("films.txt"), "#EXTM3U\r\nc.avi\r\n"), write(QStringLiteral("styled.m3u"), styled)}) {
        SCOPED_TRACE(file.toStdString());
        TPlayListItem other;
        EXPECT_TRUE(LoadPlayList(&other, file, false, QString(), 0));
        EXPECT_GT(other.Count(), 0);
    }

    // The question before the list changes: a No to it keeps the list as it was.
    const QString three = write(QStringLiteral("three.m3u"), "c.avi\r\nd.avi\r\ne.avi\r\n");
    EXPECT_FALSE(LoadPlayList(&root, three, false, QString(), 0, [] { return false; }));
    EXPECT_EQ(describe(root), before);
    EXPECT_TRUE(root.Modified);
    // Read in its place, a list of another program takes none of the old list's data and has no changes.
    ASSERT_TRUE(LoadPlayList(&root, three, false, QString(), 0, ask));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root.GetDataInfo(), TPlayListItem().GetDataInfo());
    EXPECT_TRUE(root.SubtitleFile.isEmpty());
    EXPECT_FALSE(root.Modified);
    // Appended, it keeps both, and the question is not asked.
    root.SetName(QStringLiteral("Mine"));
    root.Modified = true;
    ASSERT_TRUE(LoadPlayList(&root, three, true, QString(), 0, [] { return false; }));
    EXPECT_EQ(root.Count(), 6);
    EXPECT_EQ(root.GetName(), QStringLiteral("Mine"));
    EXPECT_TRUE(root.Modified);
    // Written, it has no changes left.
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("saved.m3u")), false, 1));
    EXPECT_FALSE(root.Modified);
}

// A nested list is as long as its entries, whatever length the list naming it wrote down before they
// changed.
TEST_F(PlayListFiles, ANestedListIsAsLongAsItsOwnEntries)
{
    write(QStringLiteral("series.m3u"), "#EXTM3U\r\n#EXTINF:10,A\r\na.avi\r\n#EXTINF:20,B\r\nb.avi\r\n");
    write(QStringLiteral("top.m3u"), "#EXTM3U\r\n#EXTINF:999,Series\r\nseries.m3u\r\n#EXTINF:5,Film\r\nfilm.avi\r\n");
    write(QStringLiteral("top.pls"), "[playlist]\r\nFile1=series.m3u\r\nTitle1=Series\r\nLength1=999\r\n"
                                     "File2=film.avi\r\nLength2=5\r\nNumberOfEntries=2\r\n");
    for (const QString &list : {QStringLiteral("top.m3u"), QStringLiteral("top.pls")}) {
        SCOPED_TRACE(list.toStdString());
        TPlayListItem root;
        ASSERT_TRUE(LoadPlayList(&root, path(list), false, QString(), 0));
        ASSERT_EQ(root.Count(), 2);
        const TPlayListItem *series = root.GetItem(0);
        EXPECT_EQ(series->GetName(), QStringLiteral("Series"));
        EXPECT_EQ(series->Count(), 2);
        EXPECT_EQ(series->GetLength(), 30);
        EXPECT_EQ(root.GetItem(1)->GetLength(), 5);
        EXPECT_EQ(root.GetLength(), 35);
    }
    // A nested list that cannot be read keeps the length the list gives it.
    QFile::remove(path(QStringLiteral("series.m3u")));
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("top.m3u")), false, QString(), 0));
    EXPECT_EQ(root.GetItem(0)->Count(), 0);
    EXPECT_EQ(root.GetItem(0)->GetLength(), 999);
}

// Entries without a file (first, between others, twice in a row, last) are written and read back as
// themselves: what they carry goes to no other entry.
TEST_F(PlayListFiles, EntriesWithoutAFileReadBackAsThemselves)
{
    TPlayListItem root;
    const auto add = [&](const QString &File, const char *Name, Extended Length, const TLoopInfo &Loop,
                         const QString &Subtitles) {
        TPlayListItem *item = root.AddChild();
        item->SetFileName(File);
        item->SetName(QString::fromUtf8(Name));
        item->SetLength(Length);
        item->SetLoop(Loop);
        item->SetSubtitles(Subtitles);
        item->SetHistory(QStringLiteral("2026-12-01"));
        item->SetNote(QString::fromUtf8(Name) + QStringLiteral(" note"));
    };
    add(QString(), "Nothing first", 7, {1, 5, true, true}, path(QStringLiteral("first.srt")));
    add(path(QStringLiteral("a.avi")), "A", 10, EmptyLoopInfo, QString());
    add(QString(), "Nothing between", 0, EmptyLoopInfo, QString());
    add(QString(), "Nothing twice", 3, {0, 2, false, true}, QString());
    add(path(QStringLiteral("c.avi")), "C", 20, {2, 0, true, false}, path(QStringLiteral("c.srt")));
    add(QString(), "Nothing last", 4, EmptyLoopInfo, QString());
    const QString list = path(QStringLiteral("gaps.m3u"));
    ASSERT_TRUE(SavePlayList(&root, list, false, 1));
    TPlayListItem reread;
    ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0));
    EXPECT_EQ(describe(reread), describe(root));
    for (int i = 0; i < std::min(root.Count(), reread.Count()); ++i)
        EXPECT_EQ(reread.GetItem(i)->FileName(), root.GetItem(i)->FileName()) << i;
    EXPECT_EQ(reread.PlayItemCount(), 6);
    EXPECT_EQ(reread.GetLength(), root.GetLength());
}

// Only a file's first bytes are a byte order mark: a path line that begins with U+FEFF names a file
// whose name begins with it, and so it is written and read again.
TEST_F(PlayListFiles, AMarkAtTheStartOfALineIsPartOfIt)
{
    write(QStringLiteral("marks.m3u"), "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:3,Marked\r\n\xEF\xBB\xBFmarked.avi\r\nplain.avi\r\n");
    const QString marked = path(QChar(0xFEFF) + QStringLiteral("marked.avi"));
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("marks.m3u")), false, QString(), 0));
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.GetItem(0)->FileName(), marked);
    EXPECT_EQ(root.GetItem(0)->GetName(), QStringLiteral("Marked"));
    EXPECT_EQ(root.GetItem(1)->FileName(), path(QStringLiteral("plain.avi")));
    for (int format : {1, 2}) {
        const QString again = path(format == 1 ? QStringLiteral("again.m3u") : QStringLiteral("again.pls"));
        ASSERT_TRUE(SavePlayList(&root, again, false, format));
        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, again, false, QString(), 0));
        EXPECT_EQ(describe(reread), describe(root)) << format;
        ASSERT_EQ(reread.Count(), 2);
        EXPECT_EQ(reread.GetItem(0)->FileName(), marked) << format;
    }
}

TEST_F(PlayListFiles, APlsWrittenOverALongerOneKeepsNothingOfIt)
{
    TPlayListItem root;
    for (int i = 0; i < 5; ++i) {
        TPlayListItem *item = root.AddChild();
        item->SetFileName(path(QStringLiteral("film%1.avi").arg(i)));
        item->SetLoop({1, 2, true, true});
        item->SetSubtitles(path(QStringLiteral("film%1.srt").arg(i)));
    }
    const QString list = path(QStringLiteral("list.pls"));
    ASSERT_TRUE(SavePlayList(&root, list, false, 2));
    EXPECT_TRUE(readBytes(list).contains("File5="));
    TPlayListItem shorter;
    shorter.AddChild()->SetFileName(path(QStringLiteral("only.avi")));
    ASSERT_TRUE(SavePlayList(&shorter, list, false, 2));
    const QByteArray bytes = readBytes(list);
    EXPECT_FALSE(bytes.contains("File2"));
    EXPECT_FALSE(bytes.contains("CW_LoopInfo"));
    EXPECT_FALSE(bytes.contains("CW_SubFile"));
    EXPECT_TRUE(bytes.contains("NumberOfEntries=1\r\n"));

    // A file that cannot be made, and a format that does not exist, are refused.
    EXPECT_FALSE(SavePlayList(&root, list + QStringLiteral("/inside.m3u"), false, 1));
    EXPECT_FALSE(SavePlayList(&root, path(QStringLiteral("x.m3u")), false, 3));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.m3u"))));
}

TEST_F(PlayListFiles, ListsThatIncludeThemselvesLoadOnceAndAreNotOverwrittenBySaving)
{
    write(QStringLiteral("self.m3u"), "a.avi\nself.m3u\nb.avi\n");
    write(QStringLiteral("x.m3u"), "x.avi\ny.pls\n");
    write(QStringLiteral("y.pls"), "[playlist]\nFile1=y.avi\nFile2=x.m3u\nNumberOfEntries=2\n");
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("self.m3u")), false, QString(), 0));
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.GetItem(1)->Count(), 0);
    EXPECT_EQ(root.PlayItemCount(), 3);

    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("x.m3u")), false, QString(), 0));
    ASSERT_EQ(root.Count(), 2);
    TPlayListItem *y = root.GetItem(1);
    ASSERT_EQ(y->Count(), 2);
    EXPECT_EQ(y->GetItem(1)->FileName(), path(QStringLiteral("x.m3u")));
    EXPECT_EQ(y->GetItem(1)->Count(), 0);

    // Saving with Recurse writes y.pls, but not x.m3u a second time as the childless entry of y.
    const QByteArray before = readBytes(path(QStringLiteral("x.m3u")));
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("x.m3u")), true, 1));
    TPlayListItem again;
    ASSERT_TRUE(LoadPlayList(&again, path(QStringLiteral("x.m3u")), false, QString(), 0));
    EXPECT_EQ(describe(again), describe(root));
    EXPECT_NE(readBytes(path(QStringLiteral("x.m3u"))), before);  // written once, in the program's form

    // A nested list of blank lines, which nobody filled, is left as it is.
    const QByteArray blank = "\n \n";
    write(QStringLiteral("blank.m3u"), blank);
    root.AddChild()->SetFileName(path(QStringLiteral("blank.m3u")));
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("z.m3u")), true, 1));
    EXPECT_EQ(readBytes(path(QStringLiteral("blank.m3u"))), blank);
}

TEST_F(PlayListFiles, NestingLevelsCostTheirReadsOnce)
{
    // Ten levels, each list holding the next one twice: every list file is read once per entry that
    // names it, never once more on top.
    const int levels = 10;
    for (int i = 0; i < levels; ++i) {
        const QByteArray next = i + 1 < levels ? QByteArray("l") + QByteArray::number(i + 1) + ".m3u" : "leaf.avi";
        write(QStringLiteral("l%1.m3u").arg(i), next + "\n" + next + "\n");
    }
    int reads = 0;
    SetPlayListReader([&](TPlayListItem *Item, const QString &FileName) {
        ++reads;
        return LoadPlayList(Item, FileName, false, QString(), 0);
    });
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("l0.m3u")), false, QString(), 0));
    SetPlayListReader(nullptr);
    EXPECT_EQ(reads, (1 << levels) - 2);  // 2 + 4 + ... + 2^(levels-1) entries name a list
    EXPECT_EQ(root.PlayItemCount(), 1 << levels);
}

TEST_F(PlayListFiles, BadInputLoadsWhatItCanWithALinePerBadEntry)
{
    // Junk bytes: read as M3U; lines with control characters are no file names.
    for (quint32 seed = 1; seed <= 3; ++seed) {
        const QString junk = write(QStringLiteral("junk%1.m3u").arg(seed), junkBytes(200000, seed));
        TPlayListItem root;
        LoadPlayList(&root, junk, false, QString(), 0);
        for (int i = 0; i < root.Count(); ++i)
            for (QChar c : root.GetItem(i)->FileName())
                ASSERT_GE(c.unicode(), 32u);
        // And the same junk with a PLS head.
        QByteArray pls = "[playlist]\nNumberOfEntries=2147483647\nFile7=ok.avi\n" + junkBytes(200000, seed);
        TPlayListItem plsRoot;
        EXPECT_TRUE(LoadPlayList(&plsRoot, write(QStringLiteral("junk%1.pls").arg(seed), pls), false, QString(), 0));
        ASSERT_GE(plsRoot.Count(), 1);
        EXPECT_EQ(plsRoot.GetItem(plsRoot.Count() - 1)->FileName(), path(QStringLiteral("ok.avi")));
    }

    // A list with binary bytes inside, missing files, an address and a NUL in a path.
    static const char mixed[] = "#EXTM3U\nmissing.avi\nhttps://example.org/film.mkv\nfile:///tmp/local%20film.avi\n"
                                "bad\0name.avi\n\x01\x02\x03\nlast.avi\n";
    write(QStringLiteral("mixed.m3u"), QByteArray(mixed, sizeof(mixed) - 1));
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, path(QStringLiteral("mixed.m3u")), false, QString(), 0));
    QStringList files;
    for (int i = 0; i < root.Count(); ++i)
        files << root.GetItem(i)->FileName();
    EXPECT_EQ(files, QStringList({path(QStringLiteral("missing.avi")), QStringLiteral("https://example.org/film.mkv"),
                                  QStringLiteral("/tmp/local film.avi"), path(QStringLiteral("last.avi"))}));

    // A 50 MB file of one line: one entry.
    QByteArray big(50 * 1024 * 1024, 'a');
    big += ".avi\n";
    TPlayListItem bigRoot;
    ASSERT_TRUE(LoadPlayList(&bigRoot, write(QStringLiteral("big.m3u"), big), false, QString(), 0));
    EXPECT_EQ(bigRoot.Count(), 1);
}

// A DVD's list: each title's entry holds its title's code ("t2") for its file name. Saved, the code is
// written as it stands and marked as one ("#DVDINF:", "CW_DVDInfo%d"), and read back it is that title's
// entry again, with its name, note and loop; a chapter's entries are not written (the disc gives them).
// A file of that name beside the list stays a file: a list of another program names it without the mark,
// and this program writes a file's path as a path ("./t1"). A list read in place of the disc's (its DVD
// patch) takes an unmarked code for its title too, as the patches written before the mark hold them.
TEST_F(PlayListFiles, ADVDsTitlesAreWrittenAsTheirCodesAndReadBackAsThem)
{
    TPlayListItem root;
    root.LoadDVDTitles({2, 3});
    TPlayListItem *finale = root.GetItem(1);
    finale->SetName(QStringLiteral("Finale"));
    finale->SetNote(QStringLiteral("seen twice"));
    finale->SetLoop({1.5L, 3, true, false});
    // A file whose name is a title's code, in the list's folder.
    TPlayListItem *file = root.AddChild();
    file->SetFileName(path(QStringLiteral("t1")));
    file->SetName(QStringLiteral("A file"));
    const struct {
        int format;
        const char *name;
        QByteArrayList written;
    } formats[] = {
        {1, "dvd.m3u", {"\r\n#DVDINF:t1\r\nt1\r\n", "\r\n#DVDINF:t2\r\nt2\r\n", "\r\n./t1\r\n"}},
        {2, "dvd.pls", {"\r\nFile1=t1\r\n", "\r\nCW_DVDInfo1=t1\r\n", "\r\nFile2=t2\r\n", "\r\nCW_DVDInfo2=t2\r\n", "\r\nFile3=./t1\r\n"}},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        const QString list = path(QString::fromLatin1(f.name));
        ASSERT_TRUE(SavePlayList(&root, list, true, f.format));
        const QByteArray bytes = readBytes(list);
        for (const QByteArray &line : f.written)
            EXPECT_TRUE(bytes.contains(line)) << line.toStdString() << " in\n" << bytes.toStdString();
        EXPECT_FALSE(bytes.contains("c1")) << bytes.toStdString();

        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0));
        ASSERT_EQ(reread.Count(), 3);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const TPlayListItem *title = reread.GetItem(i);
            EXPECT_EQ(title->FileName(), QStringLiteral("t%1").arg(i + 1));
            EXPECT_EQ(title->FileKind(), 7);
            EXPECT_TRUE(title->IsDVDTitle());
            EXPECT_EQ(title->GetName(), root.GetItem(i)->GetName());
            EXPECT_EQ(title->GetDataInfo(), root.GetItem(i)->GetDataInfo());
            EXPECT_EQ(title->GetLoop(), root.GetItem(i)->GetLoop());
            EXPECT_EQ(title->Count(), 0);
        }
        EXPECT_EQ(reread.GetItem(1)->Note(), QStringLiteral("seen twice"));
        EXPECT_EQ(reread.GetItem(2)->FileName(), path(QStringLiteral("t1")));
        EXPECT_FALSE(reread.GetItem(2)->IsDVDTitle());
        EXPECT_FALSE(reread.HoldsDVDEntriesOnly());
        // The disc gives the titles their chapters; the file's entry gets none.
        reread.LoadDVDChapters({2, 3});
        EXPECT_EQ(reread.GetItem(0)->Count(), 2);
        EXPECT_EQ(reread.GetItem(1)->Count(), 3);
        EXPECT_EQ(reread.GetItem(1)->GetItem(2)->FileName(), QStringLiteral("c3"));
        EXPECT_EQ(reread.GetItem(2)->Count(), 0);
        EXPECT_EQ(reread.PlayItemCount(), 6);
    }

    // Codes that no mark makes codes: a list of another program, a mark that names another line, and
    // forms the program never gives a title.
    const QByteArray unmarked[] = {
        "#EXTM3U\r\nt1\r\n",
        "#EXTM3U\r\n#DVDINF:t2\r\nt1\r\n",
        "#EXTM3U\r\n#DVDINF:t01\r\nt01\r\n",
        "#EXTM3U\r\n#DVDINF:T1\r\nT1\r\n",
        "[playlist]\r\nFile1=t1\r\nNumberOfEntries=1\r\n",
        "[playlist]\r\nFile1=t1\r\nCW_DVDInfo1=t2\r\nNumberOfEntries=1\r\n",
    };
    for (const QByteArray &content : unmarked) {
        SCOPED_TRACE(content.toStdString());
        const QString list = write(content.startsWith('[') ? QStringLiteral("other.pls") : QStringLiteral("other.m3u"), content);
        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0));
        ASSERT_EQ(reread.Count(), 1);
        EXPECT_FALSE(reread.GetItem(0)->IsDVDTitle());
        EXPECT_TRUE(reread.GetItem(0)->FileName().startsWith(dir.path() + QLatin1Char('/'))) << reread.GetItem(0)->FileName().toStdString();
    }

    // A disc's list (its patch) as written before the mark: its codes are its titles; a path is a file.
    for (const QByteArray &content : {QByteArray("#EXTM3U\r\n#DATAINF:||Finale|||||||||*||||\r\nt2\r\n./t1\r\n"),
                                      QByteArray("[playlist]\r\nFile1=t2\r\nTitle1=Finale\r\nFile2=./t1\r\nNumberOfEntries=2\r\n")}) {
        SCOPED_TRACE(content.toStdString());
        const QString list = write(content.startsWith('[') ? QStringLiteral("LABEL.pls") : QStringLiteral("LABEL.m3u"), content);
        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0, {}, true));
        ASSERT_EQ(reread.Count(), 2);
        EXPECT_TRUE(reread.GetItem(0)->IsDVDTitle());
        EXPECT_EQ(reread.GetItem(0)->FileName(), QStringLiteral("t2"));
        EXPECT_EQ(reread.GetItem(0)->GetName(), QStringLiteral("Finale"));
        EXPECT_EQ(reread.GetItem(1)->FileName(), path(QStringLiteral("t1")));
        EXPECT_FALSE(reread.GetItem(1)->IsDVDTitle());
    }
}

// A DVD chapter's entry moved out of its title (one level up, as the playlist window moves it) is written
// as its code ("c2") and marked as one, as a title's is, and read back as that chapter's entry (kind 7, no
// children, its name kept), so that a list of the disc's titles and chapters stays one. A file named "c2"
// beside the list stays a file. A chapter's code that no mark makes one is a file, except in a list read
// in place of the disc's (its DVD patch), as the lists written before chapters' codes were marked hold
// them bare.
TEST_F(PlayListFiles, ADVDChapterMovedOutOfItsTitleIsWrittenAsItsCodeAndReadBackAsThatChapter)
{
    TPlayListItem root;
    root.LoadDVDTitles({2, 2});
    TPlayListItem *chapter = root.GetItem(1)->GetItem(1);
    chapter->SetName(QStringLiteral("Encore"));
    chapter->MoveTo(&root, 1);
    ASSERT_EQ(root.GetItem(1), chapter);
    ASSERT_TRUE(chapter->IsDVDChapter());
    ASSERT_TRUE(root.HoldsDVDEntriesOnly());
    TPlayListItem *file = root.AddChild();
    file->SetFileName(path(QStringLiteral("c2")));
    file->SetName(QStringLiteral("A file"));
    EXPECT_FALSE(file->IsDVDEntry());

    const struct {
        int format;
        const char *name;
        QByteArrayList written;
    } formats[] = {
        {1, "chapter.m3u", {"\r\n#DVDINF:c2\r\nc2\r\n", "\r\n#DVDINF:t2\r\nt2\r\n", "\r\n./c2\r\n"}},
        {2, "chapter.pls", {"\r\nFile2=c2\r\n", "\r\nCW_DVDInfo2=c2\r\n", "\r\nFile4=./c2\r\n"}},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        const QString list = path(QString::fromLatin1(f.name));
        ASSERT_TRUE(SavePlayList(&root, list, true, f.format));
        const QByteArray bytes = readBytes(list);
        for (const QByteArray &line : f.written)
            EXPECT_TRUE(bytes.contains(line)) << line.toStdString() << " in\n" << bytes.toStdString();

        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0));
        ASSERT_EQ(reread.Count(), 4);
        const TPlayListItem *moved = reread.GetItem(1);
        EXPECT_EQ(moved->FileName(), QStringLiteral("c2"));
        EXPECT_EQ(moved->FileKind(), 7);
        EXPECT_TRUE(moved->IsDVDChapter());
        EXPECT_FALSE(moved->IsDVDTitle());
        EXPECT_EQ(moved->GetName(), QStringLiteral("Encore"));
        EXPECT_EQ(reread.GetItem(3)->FileName(), path(QStringLiteral("c2")));
        EXPECT_FALSE(reread.GetItem(3)->IsDVDEntry());
        EXPECT_FALSE(reread.HoldsDVDEntriesOnly());
        // Without the file's entry it is a list of the disc's titles and chapters: the disc gives the
        // titles their chapters, and the moved chapter stays one entry.
        reread.DeleteChild(3);
        EXPECT_TRUE(reread.HoldsDVDEntriesOnly());
        reread.LoadDVDChapters({2, 2});
        EXPECT_EQ(reread.GetItem(0)->Count(), 2);
        EXPECT_EQ(reread.GetItem(1)->Count(), 0);
        EXPECT_EQ(reread.GetItem(2)->Count(), 2);
        EXPECT_EQ(reread.PlayItemCount(), 5);
        EXPECT_EQ(reread.GetPlayItem(2), reread.GetItem(1));
    }

    // A chapter's code without the mark: a file in a list of another program (or one written before the
    // mark), and forms the program never gives a chapter; in a disc's list (its patch), the chapter.
    const struct {
        QByteArray content;
        bool discList;
        bool chapter;
    } bare[] = {
        {"#EXTM3U\r\n#DVDINF:t1\r\nt1\r\nc2\r\n", false, false},
        {"[playlist]\r\nFile1=t1\r\nCW_DVDInfo1=t1\r\nFile2=c2\r\nNumberOfEntries=2\r\n", false, false},
        {"#EXTM3U\r\n#DVDINF:t1\r\nt1\r\n#DVDINF:c1\r\nc2\r\n", false, false},
        {"#EXTM3U\r\n#DVDINF:t1\r\nt1\r\n#DVDINF:c02\r\nc02\r\n", false, false},
        {"#EXTM3U\r\n#DVDINF:t1\r\nt1\r\n#DVDINF:C2\r\nC2\r\n", false, false},
        {"[playlist]\r\nFile1=t1\r\nCW_DVDInfo1=t1\r\nFile2=c2\r\nCW_DVDInfo2=c1\r\nNumberOfEntries=2\r\n", false, false},
        {"#EXTM3U\r\nt1\r\nc2\r\n", true, true},
        {"[playlist]\r\nFile1=t1\r\nFile2=c2\r\nNumberOfEntries=2\r\n", true, true},
    };
    for (const auto &b : bare) {
        SCOPED_TRACE(b.content.toStdString() + (b.discList ? " (the disc's list)" : ""));
        const QString list = write(b.content.startsWith('[') ? QStringLiteral("LABEL.pls") : QStringLiteral("LABEL.m3u"), b.content);
        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, list, false, QString(), 0, {}, b.discList));
        ASSERT_EQ(reread.Count(), 2);
        EXPECT_TRUE(reread.GetItem(0)->IsDVDTitle());
        const TPlayListItem *second = reread.GetItem(1);
        EXPECT_EQ(second->IsDVDChapter(), b.chapter);
        if (b.chapter)
            EXPECT_EQ(second->FileName(), QStringLiteral("c2"));
        else
            EXPECT_TRUE(second->FileName().startsWith(dir.path() + QLatin1Char('/'))) << second->FileName().toStdString();
    }
}

// Without Recurse, a save writes the list's own file and the nested playlists that hold changes of the
// user's (an entry's name, its loop, an entry moved out of one), wherever they lie, and no other: a
// nested list nobody changed keeps its file as it is. Each save clears the marks of what it wrote. A
// changed nested list whose file is not there yet is written; one whose file could not be read is not
// written over, and the save fails with the reason.
TEST_F(PlayListFiles, WithoutRecurseOnlyTheNestedListsThatHoldChangesAreWrittenToo)
{
    // Lists as another program wrote them: the program would write them otherwise.
    const QByteArray a = "a1.avi\r\na2.avi\r\n";
    const QByteArray b = "inner.m3u\r\nb1.avi\r\n";
    const QByteArray inner = "i1.avi\r\n";
    write(QStringLiteral("a.m3u"), a);
    write(QStringLiteral("b.m3u"), b);
    write(QStringLiteral("inner.m3u"), inner);
    const QString top = write(QStringLiteral("top.m3u"), "#EXTM3U\r\na.m3u\r\nb.m3u\r\n");
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, top, false, QString(), 0));
    TPlayListItem *listA = root.GetItem(0);
    TPlayListItem *listB = root.GetItem(1);
    ASSERT_EQ(listA->Count(), 2);
    ASSERT_EQ(listB->Count(), 2);
    TPlayListItem *listInner = listB->GetItem(0);
    ASSERT_EQ(listInner->Count(), 1);

    // Nothing changed: only the top file.
    ASSERT_TRUE(SavePlayList(&root, top, false, 1));
    EXPECT_EQ(readBytes(path(QStringLiteral("a.m3u"))), a);
    EXPECT_EQ(readBytes(path(QStringLiteral("b.m3u"))), b);

    // A name in a, a loop in the list inside b.
    listA->GetItem(1)->SetName(QStringLiteral("Renamed"));
    listA->GetItem(1)->MarkListChanged();
    listInner->GetItem(0)->SetLoop({0, 2, false, true});
    listInner->GetItem(0)->MarkListChanged();
    EXPECT_TRUE(root.Modified);
    EXPECT_TRUE(listA->Modified);
    EXPECT_FALSE(listB->Modified);
    EXPECT_TRUE(listInner->Modified);
    // A name of the nested list's own entry is the top file's.
    listB->SetName(QStringLiteral("B's name"));
    listB->MarkListChanged();
    EXPECT_FALSE(listB->Modified);

    ASSERT_TRUE(SavePlayList(&root, top, false, 1));
    EXPECT_FALSE(root.Modified || listA->Modified || listInner->Modified);
    EXPECT_TRUE(readBytes(path(QStringLiteral("a.m3u"))).contains("||Renamed|")) << readBytes(path(QStringLiteral("a.m3u"))).toStdString();
    EXPECT_EQ(readBytes(path(QStringLiteral("b.m3u"))), b);
    EXPECT_TRUE(readBytes(path(QStringLiteral("inner.m3u"))).contains("#LOOPINF:B0|0:00:00.000|E1|0:00:02.000\r\n"));
    EXPECT_TRUE(readBytes(top).contains("B's name"));
    TPlayListItem reread;
    ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
    EXPECT_EQ(reread.GetItem(0)->GetItem(1)->GetName(), QStringLiteral("Renamed"));
    EXPECT_EQ(reread.GetItem(1)->GetItem(0)->GetItem(0)->GetLoop(), (TLoopInfo{0, 2, false, true}));

    // An entry moved out of a into the top list: both files change.
    const QByteArray aBefore = readBytes(path(QStringLiteral("a.m3u")));
    TPlayListItem *moved = listA->GetItem(0);
    TPlayListItem *holder = moved->ListFileHolder();
    EXPECT_EQ(holder, listA);
    moved->MoveTo(&root, 0);
    holder->MarkModified();
    moved->MarkListChanged();
    ASSERT_TRUE(SavePlayList(&root, top, false, 1));
    EXPECT_NE(readBytes(path(QStringLiteral("a.m3u"))), aBefore);
    EXPECT_FALSE(readBytes(path(QStringLiteral("a.m3u"))).contains("a1.avi"));
    EXPECT_TRUE(readBytes(top).contains("a1.avi"));

    // A list read anew holds no changes.
    listA->GetItem(0)->MarkListChanged();
    ASSERT_TRUE(listA->Modified);
    ASSERT_TRUE(LoadPlayList(listA, path(QStringLiteral("a.m3u")), false, QString(), 0));
    EXPECT_FALSE(listA->Modified);

    // A changed nested list that was not read: written where its file is not there, not where a folder
    // is in its place.
    const QString gone = path(QStringLiteral("gone.m3u"));
    const QString unreadable = path(QStringLiteral("broken.m3u"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("broken.m3u")));
    TPlayListItem other;
    TPlayListItem *missingList = other.AddChild();
    missingList->SetFileName(gone);
    TPlayListItem *brokenList = other.AddChild();
    brokenList->SetFileName(unreadable);
    ASSERT_EQ(brokenList->PlayListFormat, 0);
    missingList->AddChild()->SetFileName(path(QStringLiteral("x.avi")));
    missingList->MarkModified();
    ASSERT_TRUE(SavePlayList(&other, path(QStringLiteral("other.m3u")), false, 1));
    EXPECT_TRUE(readBytes(gone).contains("\r\n./x.avi\r\n"));
    brokenList->AddChild()->SetFileName(path(QStringLiteral("y.avi")));
    brokenList->MarkModified();
    EXPECT_FALSE(SavePlayList(&other, path(QStringLiteral("other.m3u")), false, 1));
    EXPECT_TRUE(QFileInfo(unreadable).isDir());
    ASSERT_EQ(LastPlayListSaveFailures().size(), 1u);
    EXPECT_EQ(LastPlayListSaveFailures()[0].FileName, unreadable);
    EXPECT_EQ(LastPlayListSaveFailures()[0].Reason, S_MSG_PlayListNotReadNotWritten);
    EXPECT_TRUE(other.Modified);
}

// A list file held twice: after a save that wrote it from one copy, the other copy holds what the file
// holds (read again), the playing entry in it stays the entry at its place, and the play order holds the
// new entries. The same change made in both copies is written once. A copy that names the file the list
// itself was saved to holds that file's old list: no later save writes the file from it.
TEST_F(PlayListFiles, TheOtherCopiesOfAFileWrittenFromOneShowWhatItHoldsNow)
{
    write(QStringLiteral("a.m3u"), "a1.avi\r\na2.avi\r\n");
    const QString top = write(QStringLiteral("top.m3u"), "#EXTM3U\r\na.m3u\r\nfilm.avi\r\na.m3u\r\n");
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, top, false, QString(), 0));
    TPlayListItem *first = root.GetItem(0);
    ASSERT_EQ(root.GetItem(2)->Count(), 2);
    root.SetCurrentItem(root.GetItem(2)->GetItem(1));
    for (bool recurse : {true, false}) {
        SCOPED_TRACE(recurse);
        const TLoopInfo loop{recurse ? 5.0L : 6.0L, 0, true, false};
        first->GetItem(1)->SetLoop(loop);
        first->GetItem(1)->MarkListChanged();
        ASSERT_TRUE(SavePlayList(&root, top, recurse, 1));
        EXPECT_TRUE(readBytes(path(QStringLiteral("a.m3u"))).contains("#LOOPINF:" + LoopInfoToText(loop).toLatin1()));
        TPlayListItem *second = root.GetItem(2);
        ASSERT_EQ(second->Count(), 2);
        EXPECT_EQ(second->GetItem(1)->GetLoop(), loop);
        EXPECT_EQ(root.GetCurrentItem(), second->GetItem(1));
        EXPECT_EQ(root.CurrentPlayIndex(), 4);
        EXPECT_EQ(root.GetPlayItem(4), second->GetItem(1));
    }
    EXPECT_TRUE(LastPlayListSaveReadListsAgain());

    // The same change in both copies: one list, written once; neither copy is read again.
    for (int copy : {0, 2}) {
        root.GetItem(copy)->GetItem(0)->SetName(QStringLiteral("Both"));
        root.GetItem(copy)->GetItem(0)->MarkListChanged();
    }
    TPlayListItem *second = root.GetItem(2);
    ASSERT_TRUE(SavePlayList(&root, top, false, 1));
    EXPECT_FALSE(LastPlayListSaveReadListsAgain());
    EXPECT_EQ(root.GetItem(2), second);
    EXPECT_FALSE(root.GetItem(0)->Modified || second->Modified);
    EXPECT_TRUE(readBytes(path(QStringLiteral("a.m3u"))).contains("||Both|"));

    // The list saved as a.m3u itself: its entries that name a.m3u hold the file's old list.
    ASSERT_TRUE(SavePlayList(&root, path(QStringLiteral("a.m3u")), true, 1));
    const QByteArray saved = readBytes(path(QStringLiteral("a.m3u")));
    root.GetItem(0)->GetItem(0)->SetName(QStringLiteral("Later"));
    root.GetItem(0)->GetItem(0)->MarkListChanged();
    EXPECT_FALSE(SavePlayList(&root, path(QStringLiteral("other.m3u")), true, 1));
    ASSERT_EQ(LastPlayListSaveFailures().size(), 1u);
    EXPECT_EQ(LastPlayListSaveFailures()[0].FileName, path(QStringLiteral("a.m3u")));
    EXPECT_EQ(LastPlayListSaveFailures()[0].Reason, S_MSG_PlayListWrittenSinceNotWritten);
    EXPECT_EQ(readBytes(path(QStringLiteral("a.m3u"))), saved);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other.m3u"))));
}

// A save whose files could all be written beside their places, but one of which then fails to take its
// place: those that took theirs before it get their old bytes back (a list that was not there goes again),
// the list saved is not written, and the save names the file that failed. A file that cannot be put back
// is named as written. The changes stay to be saved.
TEST_F(PlayListFiles, AFileThatFailsToTakeItsPlaceLeavesTheOthersAsTheyWere)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shelf")));
    const QByteArray a = "a1.avi\r\n";
    const QByteArray b = "b1.avi\r\n";
    const QByteArray topBytes = "#EXTM3U\r\nnew.m3u\r\nshelf/a.m3u\r\nb.m3u\r\n";
    const QString listA = write(QStringLiteral("shelf/a.m3u"), a);
    const QString listB = write(QStringLiteral("b.m3u"), b);
    const QString listNew = path(QStringLiteral("new.m3u"));
    const QString top = write(QStringLiteral("top.m3u"), topBytes);
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, top, false, QString(), 0));
    ASSERT_EQ(root.Count(), 3);
    // An entry put into the new list, a loop into each of the others: the files are written in this order.
    root.GetItem(0)->AddChild()->SetFileName(path(QStringLiteral("n1.avi")));
    root.GetItem(0)->MarkModified();
    for (int i : {1, 2}) {
        root.GetItem(i)->GetItem(0)->SetLoop({0, 1, false, true});
        root.GetItem(i)->GetItem(0)->MarkListChanged();
    }

    // b.m3u's place is taken by a folder just before b.m3u takes it.
    ASSERT_NO_FATAL_FAILURE(saveFailingAt(root, top, listB));
    EXPECT_EQ(readBytes(listA), a);
    EXPECT_FALSE(QFile::exists(listNew));
    EXPECT_EQ(readBytes(top), topBytes);
    EXPECT_TRUE(root.Modified && root.GetItem(0)->Modified && root.GetItem(1)->Modified && root.GetItem(2)->Modified);

    // b.m3u back; its turn comes after its folder became one the saving user cannot write, as the shelf
    // has: new.m3u cannot go again, nor a.m3u take its old bytes back. They are named as written.
    ASSERT_TRUE(QDir(path(QStringLiteral("b.m3u"))).removeRecursively());
    write(QStringLiteral("b.m3u"), b);
    std::optional<ReadOnlyFolder> readOnly;
    SetPlayListSaveCommitHook([&](const QString &FileName) {
        if (FileName == listB)
            readOnly.emplace(path(QStringLiteral("shelf")));
    });
    EXPECT_FALSE(SavePlayList(&root, top, false, 1));
    readOnly.reset();
    SetPlayListSaveCommitHook(nullptr);
    ASSERT_EQ(LastPlayListSaveFailures().size(), 3u);
    EXPECT_EQ(LastPlayListSaveFailures()[0].FileName, listB);
    EXPECT_EQ(LastPlayListSaveFailures()[1].FileName, listNew);
    EXPECT_EQ(LastPlayListSaveFailures()[1].Reason, S_MSG_PlayListWrittenBeforeFailure);
    EXPECT_EQ(LastPlayListSaveFailures()[2].FileName, listA);
    EXPECT_EQ(LastPlayListSaveFailures()[2].Reason, S_MSG_PlayListWrittenBeforeFailure);
    EXPECT_EQ(readBytes(listB), b);
    EXPECT_EQ(readBytes(top), topBytes);
    EXPECT_TRUE(readBytes(listA).contains("#LOOPINF:"));
    EXPECT_TRUE(readBytes(listNew).contains("n1.avi"));
    EXPECT_TRUE(root.Modified);
}

// A list not there yet, named through a link to it, in a save one of whose other files then fails to take
// its place: the file the save made through the link goes again, and the link stays, as the user had it.
TEST_F(PlayListFiles, AListMadeThroughALinkGoesAgainWhenTheSaveFails)
{
    const QString link = path(QStringLiteral("x-link.m3u"));
    ASSERT_TRUE(QFile::link(QStringLiteral("x.m3u"), link));
    const QByteArray b = "b1.avi\r\n";
    const QString listB = write(QStringLiteral("b.m3u"), b);
    const QByteArray topBytes = "#EXTM3U\r\nx-link.m3u\r\nb.m3u\r\n";
    const QString top = write(QStringLiteral("top.m3u"), topBytes);
    TPlayListItem root;
    ASSERT_TRUE(LoadPlayList(&root, top, false, QString(), 0));
    ASSERT_EQ(root.Count(), 2);
    root.GetItem(0)->AddChild()->SetFileName(path(QStringLiteral("n1.avi")));
    root.GetItem(0)->MarkModified();
    root.GetItem(1)->GetItem(0)->SetLoop({0, 1, false, true});
    root.GetItem(1)->GetItem(0)->MarkListChanged();

    ASSERT_NO_FATAL_FAILURE(saveFailingAt(root, top, listB));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.m3u"))));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(top), topBytes);

    // b.m3u back: the save makes x.m3u through the link, relative to where it is.
    ASSERT_TRUE(QDir(path(QStringLiteral("b.m3u"))).removeRecursively());
    write(QStringLiteral("b.m3u"), b);
    EXPECT_TRUE(SavePlayList(&root, top, false, 1));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readBytes(path(QStringLiteral("x.m3u"))).contains("\r\n./n1.avi\r\n"));
}

}  // namespace
