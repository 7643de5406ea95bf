// Resynchronisation points: the sorted list, its INI section and ".rls" files; retiming a document
// through the points in the four modes for the subtitles outside them.
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "GeneralUnit.h"
#include "MemIniFile.h"
#include "ResyncUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "SubtitleRecords.h"

namespace {

// The tests give points and documents as plain numbers, run the functions on them and compare
// plain vectors again: numbers() cuts a list down to its subtitle numbers in list order,
// startFrames() a document to its start frames. The list tests check adding, deleting and the INI
// form of the points, in memory and in files of a temporary folder. The retiming tests build a
// document with fill(), run ResyncSubtitles() on it and read the starts back, together with the
// modified flag. The example document is constant and shared, while lists and documents are made
// anew for each case.
std::vector<int> numbers(const TResyncList &list)
{
    std::vector<int> out;
    for (const TResyncPoint &p : list.Points)
        out.push_back(p.SubtitleNo);
    return out;
}

// Frames of one subtitle; an end of 0 means that it has no end.
struct Span {
    Int64 start, end;
};

// Appends one subtitle per span. The spans are frames in both time modes; setSpanInMode() gets the
// mode and the document's frame rate, so one table serves frame-based and time-based documents.
void fill(TSubtitles &subs, const std::vector<Span> &spans, int timeMode = 0)
{
    subs.SetTimeMode(std::uint8_t(timeMode));
    subs.BeginUpdate();
    for (const Span &s : spans) {
        TSubRec r;
        setSpanInMode(r, s.start, s.end, timeMode, subs.FPS());
        subs.InsertSubRec(subs.Count(), r);
    }
    subs.EndUpdate();
    // Building the document must not count as a change: the cases that expect a refused run check
    // that Modified() is still false.
    subs.SetModified(false);
}

// Reads the starts as frames whichever time mode the document is in, so both modes can be held
// against one expected list.
std::vector<Int64> startFrames(const TSubtitles &subs)
{
    std::vector<Int64> out;
    for (int i = 0; i < subs.Count(); ++i)
        out.push_back(subs.Items(i)->GetFrame(0));
    return out;
}

TResyncList points(std::initializer_list<std::pair<int, Int64>> list)
{
    TResyncList l;
    for (const auto &p : list)
        AddResyncPoint(p.first, p.second, FramesToSeconds(p.second, 25.0L), l);
    return l;
}

// The document of the worked example: subtitles 0, 1, 2, 4, 6, 8 and 9 start at 50, 80, 100, 200,
// 300, 400 and 500 (3, 5 and 7 at 150, 250 and 360); each lasts 20 frames but subtitle 5 has no end.
const std::vector<Span> example = {{50, 70},   {80, 100},  {100, 120}, {150, 170}, {200, 220},
                                   {250, 0},   {300, 320}, {360, 380}, {400, 420}, {500, 520}};

TEST(ResyncPointList, KeepsPointsSortedAndUnique)
{
    TResyncList l;
    // The result is the index at which the point went in: subtitle 2 goes in front of 5 and gives
    // 0 as well, subtitle 9 goes to the end and gives 2.
    EXPECT_EQ(AddResyncPoint(5, 500, 20.0L, l), 0);
    EXPECT_EQ(AddResyncPoint(2, 200, 8.0L, l), 0);
    EXPECT_EQ(AddResyncPoint(9, 900, 36.0L, l), 2);
    EXPECT_EQ(numbers(l), (std::vector<int>{2, 5, 9}));
    // A second point for a subtitle changes nothing.
    EXPECT_EQ(AddResyncPoint(5, 111, 1.0L, l), -1);
    // The refused point wanted frame 111; the frame of the first one has to be still there.
    EXPECT_EQ(l.Points[1].NewPosF, 500);
    EXPECT_EQ(IndexOfResyncPoint(9, l), 2);
    EXPECT_EQ(IndexOfResyncPoint(3, l), -1);
    // Indexes outside the list are ignored: 3 is one past the last of three points, and -1 is what
    // IndexOfResyncPoint() gives for a subtitle without a point, so its result can be passed on
    // unchecked.
    DeleteResyncPoint(3, l);
    DeleteResyncPoint(-1, l);
    EXPECT_EQ(l.Count(), 3);
    // Deletion goes by index and not by subtitle number: index 0 holds subtitle 2, so 5 and 9
    // remain.
    DeleteResyncPoint(0, l);
    EXPECT_EQ(numbers(l), (std::vector<int>{5, 9}));
    ClearResyncList(l);
    EXPECT_EQ(l.Count(), 0);
}

TEST(ResyncPointList, SaveReplacesTheOldPointsOfTheSection)
{
    // The braces matter: with QString() in their place this line would declare a function.
    TMemIniFile ini(QString{});
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("kept"));
    TResyncList five;
    for (int i = 0; i < 5; ++i)
        AddResyncPoint(i * 10, i * 100, i * 4.0L, five);
    SaveResyncList(ini, five);
    // Three points over five: the keys of points 4 and 5 would stay behind if the save only wrote
    // its own keys over the old ones.
    SaveResyncList(ini, points({{1, 10}, {2, 20}, {3, 30}}));

    EXPECT_EQ(ini.ReadInteger(ResyncSection, QStringLiteral("Resync_pts_count"), -1), 3);
    for (const char *key : {"Resync_pt_4_SubtitleNo", "Resync_pt_4_NewPosF", "Resync_pt_4_NewPosT",
                            "Resync_pt_5_SubtitleNo", "Resync_pt_5_NewPosF", "Resync_pt_5_NewPosT"})
        EXPECT_FALSE(ini.ValueExists(ResyncSection, QLatin1String(key))) << key;
    // Keys are numbered from 1, so point 3 is the last of the new list.
    EXPECT_EQ(ini.ReadInteger(ResyncSection, QStringLiteral("Resync_pt_3_SubtitleNo"), -1), 3);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Key"), QString()), QStringLiteral("kept"));
}

TEST(ResyncPointList, LoadDropsPointsOutsideTheDocumentAndDuplicates)
{
    struct Case {
        const char *name;
        QStringList lines;
        bool result;
        std::vector<int> loaded;
    };
    const QStringList head = {QStringLiteral("[Resynchronization_points]")};
    // The document has 10 subtitles, so the numbers 0 to 9 are usable: the first case loses 10 and
    // -1, and its 7 and 0 come back sorted. The result is true only where at least one point was
    // loaded.
    const Case cases[] = {
        {"out of range and negative", head + QStringList{"Resync_pts_count=4", "Resync_pt_1_SubtitleNo=10",
                                                         "Resync_pt_2_SubtitleNo=-1", "Resync_pt_3_SubtitleNo=7",
                                                         "Resync_pt_4_SubtitleNo=0"},
         true, {0, 7}},
        {"duplicate", head + QStringList{"Resync_pts_count=2", "Resync_pt_1_SubtitleNo=4", "Resync_pt_1_NewPosF=1",
                                         "Resync_pt_2_SubtitleNo=4", "Resync_pt_2_NewPosF=2"},
         true, {4}},
        {"count zero", head + QStringList{"Resync_pts_count=0", "Resync_pt_1_SubtitleNo=1"}, false, {}},
        {"no section", QStringList{"[Other]", "a=1"}, false, {}},
        {"only unusable points", head + QStringList{"Resync_pts_count=1", "Resync_pt_1_SubtitleNo=99"}, false, {}},
        {"points beyond the count are not read", head + QStringList{"Resync_pts_count=1", "Resync_pt_1_SubtitleNo=1",
                                                                    "Resync_pt_2_SubtitleNo=2"},
         true, {1}},
        // A hostile count costs nothing: only the points whose keys are there are read.
        {"huge count", head + QStringList{"Resync_pts_count=2000000000", "Resync_pt_2_SubtitleNo=3",
                                          "Resync_pt_1999999999_SubtitleNo=5"},
         true, {3, 5}},
    };
    for (const Case &c : cases) {
        TMemIniFile ini(QString{});
        ini.SetStrings(c.lines);
        // The list already holds a point for subtitle 8, which no case expects back: a load
        // replaces the old points even when it finds none and returns false.
        TResyncList l = points({{8, 1}});
        EXPECT_EQ(LoadResyncList(ini, 10, l), c.result) << c.name;
        EXPECT_EQ(numbers(l), c.loaded) << c.name;
    }
    TMemIniFile ini(QString{});
    // Index 1 is the duplicate case of the table above; a case put in front of it would shift
    // this.
    ini.SetStrings(cases[1].lines);
    TResyncList l;
    LoadResyncList(ini, 10, l);
    EXPECT_EQ(l.Points[0].NewPosF, 1);  // the first point of a subtitle wins
}

TEST(ResyncPointList, FileReadsBackExactly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("points.rls"));
    TResyncList written;
    // The frame does not fit in 32 bits, and the seconds at 23.976 and 29.97 frames a second have
    // no short decimal form, so a narrower integer or rounded text on the way through the file
    // would show.
    AddResyncPoint(7, 5000000000LL, FramesToSeconds(5000000000LL, 23.976L), written);
    AddResyncPoint(2, 110, FramesToSeconds(110, 29.97L), written);
    // This time does not belong to frame 0 at any frame rate, which shows that frame and time are
    // stored each for itself and not worked out from each other.
    AddResyncPoint(4, 0, 12.5L, written);
    ASSERT_TRUE(SaveResyncListToFile(file, written));

    TResyncList read;
    ASSERT_TRUE(LoadResyncListFromFile(file, 100, read));
    ASSERT_EQ(read.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Points[i].SubtitleNo, written.Points[i].SubtitleNo);
        EXPECT_EQ(read.Points[i].NewPosF, written.Points[i].NewPosF);
        // Compared for equality and not with a tolerance: the written text has to carry all digits
        // of the time.
        EXPECT_EQ(read.Points[i].NewPosT, written.Points[i].NewPosT);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The numbers in the file follow the sorted list: subtitle 7 was added first but is point 3,
    // and subtitle 4 is point 2.
    EXPECT_TRUE(bytes.contains("Resync_pt_3_NewPosF=5000000000")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Resync_pt_2_NewPosT=12.5")) << bytes.constData();
}

TEST(ResyncPointList, SavingToAFile)
{
    QTemporaryDir dir;
    // No points: no file.
    const QString none = dir.filePath(QStringLiteral("none.rls"));
    EXPECT_FALSE(SaveResyncListToFile(none, TResyncList()));
    EXPECT_FALSE(QFile::exists(none));

    // Other sections of the file survive.
    const QString shared = dir.filePath(QStringLiteral("work.wsp"));
    {
        // The file object ends with this block, which closes the file and brings its text to the
        // disk before the save opens it.
        QFile f(shared);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Workspace]\nMovie=film.avi\n");
    }
    ASSERT_TRUE(SaveResyncListToFile(shared, points({{1, 10}, {3, 30}})));
    TMemIniFile ini(shared);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Workspace"), QStringLiteral("Movie"), QString()), QStringLiteral("film.avi"));
    EXPECT_EQ(ini.ReadInteger(ResyncSection, QStringLiteral("Resync_pts_count"), 0), 2);

    // A file that cannot be written: the error message names it and says why.
    ScriptedMessageBox box;
    // Neither folder of this path exists, so opening the file fails with ENOENT, and the one
    // message recorded by the box has to carry the system's words for that error after the file
    // name.
    const QString bad = dir.filePath(QStringLiteral("missing/folder/points.rls"));
    EXPECT_FALSE(SaveResyncListToFile(bad, points({{1, 10}})));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Kind, 1);
    EXPECT_EQ(box.calls[0].Text, Format(S_MSG_ErrorIniFile, {bad + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(ENOENT)))}));
}

// Between the points the modes agree: subtitle 3 at 150 moves by 10 + 0.1 x 50 = 15 to 165.
// Outside them mode 0 moves nothing, mode 1 keeps the offset of the nearest point (80 + 10 = 90,
// 400 + 30 = 430), mode 2 carries the slope on (50 + 10 - 5 = 55, 500 + 30 + 20 = 550), and mode 3
// lets the offset run out towards the ends (80 + 0.2 x 30 = 86, 400 + 30 - 15 = 415).
TEST(ResyncSubtitles, FourModesOfTheOuterSubtitles)
{
    struct Case {
        int mode;
        std::vector<Int64> starts;
    };
    // Points: subtitle 2 to 110 and subtitle 6 to 330 (offsets 10 and 30, slope 20 / 200 = 0.1).
    const Case cases[] = {
        {0, {50, 80, 110, 165, 220, 275, 330, 360, 400, 500}},
        {1, {60, 90, 110, 165, 220, 275, 330, 390, 430, 530}},
        {2, {55, 88, 110, 165, 220, 275, 330, 396, 440, 550}},
        // The first and last subtitles stay and act as points: slope 10 / 50 before, -30 / 200 after.
        {3, {50, 86, 110, 165, 220, 275, 330, 381, 415, 500}},
        {4, {55, 88, 110, 165, 220, 275, 330, 396, 440, 550}},  // above 3: as 2
        {255, {55, 88, 110, 165, 220, 275, 330, 396, 440, 550}},
    };
    for (const Case &c : cases) {
        // The same frames are expected of a frame-based and of a time-based document.
        for (int timeMode : {0, 1}) {
            TSubtitles subs;
            fill(subs, example, timeMode);
            const TResyncList list = points({{2, 110}, {6, 330}});
            ResyncSubtitles(subs, list, std::uint8_t(c.mode));
            EXPECT_EQ(startFrames(subs), c.starts) << "mode " << c.mode << " time mode " << timeMode;
            EXPECT_TRUE(subs.Modified());
            // Mode 3 works with the first and last subtitles as further points; those must not
            // turn up in the caller's list.
            EXPECT_EQ(numbers(list), (std::vector<int>{2, 6}));
            // Ends move with their starts; the unset end of subtitle 5 stays unset.
            EXPECT_EQ(subs.Items(5)->GetFrame(1), 0);
            // Subtitle 4 lasted from 200 to 220 and now has to last from 220 to 240.
            EXPECT_EQ(subs.Items(4)->GetFrame(1), subs.Items(4)->GetFrame(0) + 20);
            if (timeMode == 1) {  // the moved times are whole frames
                // Frame 165 at 25 frames a second is exactly 6.6 seconds.
                EXPECT_EQ(subs.Items(3)->GetTime(0), FramesToSeconds(165, 25.0L));
            }
        }
    }
}

TEST(ResyncSubtitles, RoundsHalvesToEvenAndSurvivesDegenerateSegments)
{
    struct Case {
        const char *name;
        std::vector<Span> spans;
        std::vector<std::pair<int, Int64>> pts;
        int mode;
        std::vector<Int64> starts;
        bool modified;
    };
    // In "same frame" the two offsets are 10 and 50; subtitle 2 lies behind both points and still
    // takes the first one's, 200 + 10 = 210, as there is no slope to carry on. In "clamped at
    // zero" both offsets are -20, which would put subtitle 0 at frame -10. "One subtitle" is
    // refused because its second point names a subtitle that is not there.
    const Case cases[] = {
        // Slope 6 / 4: subtitle 1 moves by Round(3 x 1.5) = Round(4.5) = 4.
        {"half to even", {{0, 0}, {3, 0}, {4, 0}}, {{0, 0}, {2, 10}}, 0, {0, 7, 10}, true},
        // Two points on the same frame: no slope, the segment moves by the first point's offset.
        {"same frame", {{100, 0}, {100, 0}, {200, 0}}, {{0, 110}, {1, 150}}, 2, {110, 150, 210}, true},
        // Moves below frame 0 stop at 0.
        {"clamped at zero", {{10, 0}, {20, 0}, {30, 0}}, {{1, 0}, {2, 10}}, 1, {0, 0, 10}, true},
        // A point whose subtitle is gone refuses the run: nothing moves, nothing is marked changed.
        {"point outside the document", {{10, 0}, {20, 0}, {30, 0}}, {{0, 15}, {3, 40}}, 2, {10, 20, 30}, false},
        {"one point", {{10, 0}, {20, 0}}, {{0, 15}}, 2, {10, 20}, false},
        {"one subtitle", {{10, 0}}, {{0, 15}, {1, 40}}, 2, {10}, false},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        fill(subs, c.spans);
        // The points get a time of 0, so the expected starts show that a frame-based document is
        // retimed by the frames of the points.
        TResyncList list;
        for (const auto &p : c.pts)
            AddResyncPoint(p.first, p.second, 0.0L, list);
        ResyncSubtitles(subs, list, std::uint8_t(c.mode));
        EXPECT_EQ(startFrames(subs), c.starts) << c.name;
        EXPECT_EQ(subs.Modified(), c.modified) << c.name;
        // A refused run has to give back the update lock too, if it took it.
        EXPECT_EQ(subs.UpdateLock(), 0) << c.name;
    }
}

} // namespace
