// Playlist entries from the media: a film's chapters (from a table, and from Matroska films made with
// mkvmerge and read through GStreamer, checked against mkvinfo) and a DVD's titles and chapters (from
// a table, and from a DVD-Video folder made with dvdauthor, read through libdvdread).
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ChapterTable.h"
#include "HangDeadline.h"
#include "MediaChapters.h"
#include "MediaGraph.h"
#include "PlayListGeneralUnit.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "VokMediaDetect.h"

namespace {

struct chapterSpan {
    QString name;
    Extended begin;
    Extended end;
    int children;
};

std::vector<chapterSpan> spansOf(const TPlayListItem *item)
{
    std::vector<chapterSpan> spans;
    for (int i = 0; i < item->Count(); ++i) {
        const TPlayListItem *child = item->GetItem(i);
        const TLoopInfo loop = child->GetLoop();
        EXPECT_TRUE(loop.LoopBEnabled && loop.LoopEEnabled) << child->GetName().toStdString();
        spans.push_back({child->GetName(), loop.LoopBegin, loop.LoopEnd, child->Count()});
    }
    return spans;
}

void expectSpans(const TPlayListItem *item, const std::vector<chapterSpan> &expected)
{
    const std::vector<chapterSpan> spans = spansOf(item);
    ASSERT_EQ(spans.size(), expected.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spans[i].name, expected[i].name);
        EXPECT_NEAR(double(spans[i].begin), double(expected[i].begin), 1e-6);
        EXPECT_NEAR(double(spans[i].end), double(expected[i].end), 1e-6);
        EXPECT_EQ(spans[i].children, expected[i].children);
    }
}

// A film entry directly below a root, as the play routine splits it.
TPlayListItem *filmEntry(TPlayListItem &root, Extended length)
{
    TPlayListItem *film = root.AddChild();
    film->SetFileName(QStringLiteral("/films/film.mkv"));
    film->SetName(QStringLiteral("Film"));
    film->SetLength(length);
    film->SetSubtitles(QStringLiteral("/films/film.srt"));
    return film;
}

TEST(PlayListChapters, ChaptersSpanTheFilmFromEachStartToTheNext)
{
    TChapterTable table;
    table.Add(0, 0, 600, QStringLiteral("Opening"));
    table.Add(0, 600, 1200, QStringLiteral("Middle"));
    table.Add(0, 1200, 1800, QStringLiteral("End"));
    TPlayListItem root;
    TPlayListItem *film = filmEntry(root, 1800);
    film->LoadChapters(&table, 0);
    root.RebuildPlayOrder();
    expectSpans(film, {{QStringLiteral("Chapter 1 - Opening"), 0, 600, 0},
                       {QStringLiteral("Chapter 2 - Middle"), 600, 1200, 0},
                       {QStringLiteral("Chapter 3 - End"), 1200, 1800, 0}});
    EXPECT_EQ(root.PlayItemCount(), 3);
    // The film plays its chapters, each a copy of the film's entry of the film's length.
    EXPECT_EQ(film->GetLength(), 1800);
    EXPECT_EQ(root.GetLength(), 1800);
    // The play routine sets the film's length again afterwards: nothing changes.
    film->SetLength(1800);
    EXPECT_EQ(root.GetLength(), 1800);
    for (int i = 0; i < film->Count(); ++i) {
        EXPECT_EQ(film->GetItem(i)->GetLength(), 1800);
        EXPECT_TRUE(film->GetItem(i)->InheritSubtitles);
        EXPECT_TRUE(film->GetItem(i)->SubtitleFile.isEmpty());
        EXPECT_EQ(film->GetItem(i)->GetSubtitles(), "/films/film.srt");
        EXPECT_EQ(film->GetItem(i)->FileName(), "/films/film.mkv");
    }
    EXPECT_EQ(film->SubtitleFile, "/films/film.srt");

    // Loading again replaces the children; no table leaves none, and the length stays.
    film->LoadChapters(nullptr, 0);
    EXPECT_EQ(film->Count(), 0);
    EXPECT_EQ(film->GetLength(), 1800);
    EXPECT_EQ(root.GetLength(), 1800);
}

// An entry that played part of its film through a loop plays all of it once split into chapters, and the
// playlist's total says so.
TEST(PlayListChapters, AnEntryWithALoopCountsAllItsChaptersOnceSplit)
{
    TChapterTable table;
    table.Add(0, 0, 60, QStringLiteral("First"));
    table.Add(0, 60, 130, QStringLiteral("Second"));
    TPlayListItem root;
    TPlayListItem *before = root.AddChild();
    before->SetLength(10);
    TPlayListItem *film = filmEntry(root, 130);
    film->SetLoop({0, 70, true, true});
    EXPECT_EQ(root.GetLength(), 80);
    film->LoadChapters(&table, 0);
    root.RebuildPlayOrder();
    film->SetLength(130);  // as the play routine does
    expectSpans(film, {{QStringLiteral("Chapter 1 - First"), 0, 60, 0}, {QStringLiteral("Chapter 2 - Second"), 60, 130, 0}});
    EXPECT_EQ(root.GetLength(), 140);
    Extended played = 0;
    for (int i = 0; i < root.PlayItemCount(); ++i)
        played += root.GetPlayItem(i)->PlayDuration();
    EXPECT_EQ(played, 140);

    // Without chapters again it plays through its loop once more.
    film->LoadChapters(nullptr, 0);
    EXPECT_EQ(film->GetLength(), 130);
    EXPECT_EQ(root.GetLength(), 80);
}

TEST(PlayListChapters, AFirstChapterAfterTheStartGetsAnAutomaticChapterAndSubChaptersNest)
{
    TChapterTable table;
    const quint32 one = table.Add(0, 5, 50, QStringLiteral("One"));
    table.Add(one, 5, 20, QStringLiteral("One a"));
    table.Add(one, 20, 50, QStringLiteral("One b"));
    table.Add(0, 50, 90, QStringLiteral("Two"));
    EXPECT_EQ(table.Add(99, 1, 2, QString()), TChapterTable::NoChapter);
    EXPECT_EQ(table.ChapterId(0, 3), TChapterTable::NoChapter);

    TPlayListItem root;
    TPlayListItem *film = filmEntry(root, 90);
    film->LoadChapters(&table, 0);
    expectSpans(film, {{QStringLiteral("Automatic chapter 1"), 0, 5, 0},
                       {QStringLiteral("Chapter 2 - One"), 5, 50, 2},
                       {QStringLiteral("Chapter 3 - Two"), 50, 90, 0}});
    // The sub-chapters of a chapter share its span: the last one runs to the chapter's end.
    expectSpans(film->GetItem(1), {{QStringLiteral("Chapter 1 - One a"), 5, 20, 0},
                                   {QStringLiteral("Chapter 2 - One b"), 20, 50, 0}});
    root.RebuildPlayOrder();
    EXPECT_EQ(root.PlayItemCount(), 4);
    // A chapter with sub-chapters plays them: its length is its span; the film's is its own.
    EXPECT_EQ(film->GetItem(1)->GetLength(), 45);
    EXPECT_EQ(film->GetItem(1)->GetItem(0)->GetLength(), 90);
    EXPECT_EQ(film->GetLength(), 90);
    EXPECT_EQ(root.GetLength(), 90);
}

TEST(PlayListChapters, DVDTitlesBecomeEntriesWithTheirChapters)
{
    TPlayListItem root;
    root.AddChild()->SetName(QStringLiteral("old entry"));
    root.LoadDVDTitles({3, 2});
    ASSERT_EQ(root.Count(), 2);
    for (int t = 0; t < 2; ++t) {
        const TPlayListItem *title = root.GetItem(t);
        EXPECT_EQ(title->GetName(), QStringLiteral("Title %1").arg(t + 1));
        EXPECT_EQ(title->FileName(), QStringLiteral("t%1").arg(t + 1));
        EXPECT_EQ(title->FileKind(), 7);
        ASSERT_EQ(title->Count(), t == 0 ? 3 : 2);
        for (int c = 0; c < title->Count(); ++c) {
            EXPECT_EQ(title->GetItem(c)->GetName(), QStringLiteral("Chapter %1").arg(c + 1));
            EXPECT_EQ(title->GetItem(c)->FileName(), QStringLiteral("c%1").arg(c + 1));
        }
    }
    EXPECT_EQ(root.PlayItemCount(), 5);
    EXPECT_EQ(root.GetPlayItem(3)->NumberedCaption(), "2-1: Chapter 1");
    root.LoadDVDTitles({});
    EXPECT_EQ(root.Count(), 0);
    EXPECT_EQ(root.PlayItemCount(), 0);
}

// ---- Real media ----

class MediaEntries : public ::testing::Test, protected ScratchFolder
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs a tool of the install list and fails the test with what it said when it fails.
    bool runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
    {
        QProcess process;
        if (!env.isEmpty())
            process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        const bool finished = process.waitForFinished(HangDeadlineMs);
        m_output = QString::fromUtf8(process.readAll());
        EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << program.toStdString() << ": " << m_output.toStdString();
        return finished && process.exitCode() == 0;
    }

    // A 15 s film (a tiny picture, five frames a second) with the chapters of a mkvmerge chapter file.
    QString makeChapterFilm(const QString &name, const QByteArray &chapters, const char *chapterFileName)
    {
        const QString avi = path(QStringLiteral("film.avi"));
        if (!QFile::exists(avi)
            && !runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                   QStringLiteral("testsrc=size=64x48:rate=5"), QStringLiteral("-t"),
                                                   QStringLiteral("15"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                                   avi}))
            return {};
        const QString chapterFile = write(QString::fromLatin1(chapterFileName), chapters);
        const QString mkv = path(name);
        if (!runTool(QStringLiteral("mkvmerge"), {QStringLiteral("-q"), QStringLiteral("-o"), mkv,
                                                 QStringLiteral("--chapters"), chapterFile, avi}))
            return {};
        return mkv;
    }

    // The film's entry below Root, split into the chapters that GStreamer reads from the file.
    TPlayListItem *splitIntoChapters(const QString &File, TPlayListItem &Root)
    {
        MediaGraph graph;
        EXPECT_TRUE(graph.RenderFile(File)) << graph.LastError().toStdString();
        TChapterTable table;
        EXPECT_TRUE(ReadMediaChapters(&graph, table));
        TPlayListItem *film = filmEntry(Root, 15);
        film->LoadChapters(&table, 0);
        return film;
    }

    // A DVD-Video folder of two title sets: a title of three chapters and one of two (3 s each).
    QString makeDVD()
    {
        const QString mpg = path(QStringLiteral("title.mpg"));
        if (!runTool(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=720x576:rate=25"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"), QStringLiteral("3"),
                      QStringLiteral("-target"), QStringLiteral("pal-dvd"), mpg}))
            return {};
        const QString folder = path(QStringLiteral("dvd"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
        for (const QString &chapters : {QStringLiteral("0,1,2"), QStringLiteral("0,1")})
            if (!runTool(QStringLiteral("dvdauthor"),
                         {QStringLiteral("-o"), folder, QStringLiteral("-t"), QStringLiteral("-c"), chapters, mpg}, env))
                return {};
        if (!runTool(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")}, env))
            return {};
        return folder;
    }

    QString m_output;
};

TEST_F(MediaEntries, AMatroskaFilmIsSplitIntoItsChaptersAsMkvinfoListsThem)
{
    const QString mkv = makeChapterFilm(QStringLiteral("film.mkv"),
                                        "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Opening\n"
                                        "CHAPTER02=00:00:05.000\nCHAPTER02NAME=Middle \xc3\xa9\n"
                                        "CHAPTER03=00:00:10.000\nCHAPTER03NAME=End\n",
                                        "chapters.txt");
    ASSERT_FALSE(mkv.isEmpty());

    // The peer's view of the file: three chapter starts.
    ASSERT_TRUE(runTool(QStringLiteral("mkvinfo"), {mkv}));
    QStringList starts;
    static const QRegularExpression chapterStartLine(QStringLiteral("Chapter time start: (\\d+):(\\d+):(\\d+\\.\\d+)"));
    for (auto it = chapterStartLine.globalMatch(m_output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        starts << QString::number(m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toDouble());
    }
    EXPECT_EQ(starts, QStringList({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10")}));

    TPlayListItem root;
    TPlayListItem *film = splitIntoChapters(mkv, root);
    expectSpans(film, {{QStringLiteral("Chapter 1 - Opening"), 0, 5, 0},
                       {QString::fromUtf8("Chapter 2 - Middle \xc3\xa9"), 5, 10, 0},
                       {QStringLiteral("Chapter 3 - End"), 10, 15, 0}});

    // A film without chapters, and no graph at all, give no table.
    MediaGraph plain;
    ASSERT_TRUE(plain.RenderFile(path(QStringLiteral("film.avi"))));
    TChapterTable table;
    EXPECT_FALSE(ReadMediaChapters(&plain, table));
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(ReadMediaChapters(nullptr, table));
}

TEST_F(MediaEntries, NestedMatroskaChaptersBecomeNestedEntries)
{
    const QString mkv = makeChapterFilm(
        QStringLiteral("nested.mkv"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Chapters><EditionEntry>\n"
        "<ChapterAtom><ChapterTimeStart>00:00:02.000</ChapterTimeStart>"
        "<ChapterDisplay><ChapterString>One</ChapterString></ChapterDisplay>\n"
        "<ChapterAtom><ChapterTimeStart>00:00:03.000</ChapterTimeStart>"
        "<ChapterDisplay><ChapterString>One a</ChapterString></ChapterDisplay></ChapterAtom>\n"
        "<ChapterAtom><ChapterTimeStart>00:00:04.000</ChapterTimeStart>"
        "<ChapterDisplay><ChapterString>One b</ChapterString></ChapterDisplay></ChapterAtom>\n"
        "</ChapterAtom>\n"
        "<ChapterAtom><ChapterTimeStart>00:00:08.000</ChapterTimeStart>"
        "<ChapterDisplay><ChapterString>Two</ChapterString></ChapterDisplay></ChapterAtom>\n"
        "</EditionEntry></Chapters>\n",
        "chapters.xml");
    ASSERT_FALSE(mkv.isEmpty());
    TPlayListItem root;
    TPlayListItem *film = splitIntoChapters(mkv, root);
    expectSpans(film, {{QStringLiteral("Automatic chapter 1"), 0, 2, 0},
                       {QStringLiteral("Chapter 2 - One"), 2, 8, 3},
                       {QStringLiteral("Chapter 3 - Two"), 8, 15, 0}});
    // Within a chapter the automatic chapter starts at the chapter's start, and the last sub-chapter
    // ends at the chapter's end: no span plays twice.
    expectSpans(film->GetItem(1), {{QStringLiteral("Automatic chapter 1"), 2, 3, 0},
                                   {QStringLiteral("Chapter 2 - One a"), 3, 4, 0},
                                   {QStringLiteral("Chapter 3 - One b"), 4, 8, 0}});
    EXPECT_EQ(film->GetItem(1)->GetLength(), 6);
    EXPECT_EQ(root.GetLength(), 15);
}

TEST_F(MediaEntries, AnAuthoredDVDGivesOneEntryPerTitleWithItsChapters)
{
    const QString folder = makeDVD();
    ASSERT_FALSE(folder.isEmpty());
    TVokDVDInfo info;
    GetDVDInfoFromPath(folder, info);
    ASSERT_EQ(info.TitleCount, 2u);
    std::vector<quint32> chapters;
    for (quint32 t = 0; t < info.TitleCount; ++t)
        chapters.push_back(info.Titles[int(t)].Chapters);
    TPlayListItem root;
    root.LoadDVDTitles(chapters);
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.GetItem(0)->Count(), 3);
    EXPECT_EQ(root.GetItem(1)->Count(), 2);
    EXPECT_EQ(root.PlayItemCount(), 5);
}

TEST_F(MediaEntries, DVDTitleAndChapterJumpsLandWhereTheEntriesSay)
{
    const QString folder = makeDVD();
    ASSERT_FALSE(folder.isEmpty());
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderDVD(folder)) << graph.LastError().toStdString();
    auto at = [&](const char *nick) {
        gint64 value = -1;
        gst_element_query_position(graph.Pipeline(), gst_format_get_by_nick(nick), &value);
        return value;
    };
    ASSERT_TRUE(PlayDVDTitle(&graph, 2));
    EXPECT_EQ(at("title"), 2);
    ASSERT_TRUE(PlayDVDChapterInTitle(&graph, 1, 3));
    EXPECT_EQ(at("title"), 1);
    EXPECT_EQ(at("chapter"), 3);
    ASSERT_TRUE(PlayDVDChapterInTitle(&graph, 2, 2));
    EXPECT_EQ(at("title"), 2);
    EXPECT_EQ(at("chapter"), 2);
    // Titles and chapters the disc lacks are refused before anything moves.
    EXPECT_FALSE(PlayDVDTitle(&graph, 3));
    EXPECT_FALSE(PlayDVDTitle(&graph, 0));
    EXPECT_FALSE(PlayDVDChapterInTitle(&graph, 2, 3));
    EXPECT_EQ(at("title"), 2);
    EXPECT_EQ(at("chapter"), 2);
    MediaGraph film;
    EXPECT_FALSE(PlayDVDTitle(&film, 1));
    EXPECT_FALSE(PlayDVDTitle(nullptr, 1));
}

}  // namespace
