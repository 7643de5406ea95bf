// The play timer on real films: while a film plays every tick finds the subtitles of both lists at the
// position (less the subtitle offset), the editor follows row by row, loops jump back at their end and
// the end of the film is handled by the repeat mode (also while the conversion window is open), and the
// display's title follows the playlist as it plays on. Under a running script the timer only shows: the
// editor follows and the film's end is handled after it. Bad films leave the player empty and usable
// with the subtitle lists untouched.
#include <QFile>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <gst/gst.h>

#include "CWRubyInterface.h"
#include "MovieConvertUnit.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "ScriptedMessageBox.h"
#include "VideoOutput.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDMenu.h"

using namespace playertest;

namespace {

class PlayTimer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }
};

// The subtitle of Subs shown at Frame by a plain scan (start <= frame <= end), -1 when none.
int shownAt(TSubtitles *Subs, Int64 Frame)
{
    for (int i = 0; i < Subs->Count(); ++i) {
        const TSubtitle *s = Subs->Items(i);
        if (s->GetFrame(stStart) <= Frame && Frame <= s->GetFrame(stEndOrNext))
            return i;
    }
    return -1;
}

QList<int> selectedRows()
{
    QList<int> rows;
    for (const QModelIndex &i : frmEditor->SubtitleTree->selectionModel()->selectedRows())
        rows.append(i.row());
    return rows;
}

// Checks after every tick what the tick must have found; collects the faults and the indexes seen.
struct TickWatch {
    QStringList faults;
    QList<int> seen1, seen2;
    int ticks = 0;
    QMetaObject::Connection connection;

    TickWatch()
    {
        // Connected after the player's own handler: it runs right after each tick.
        connection = QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [this] { check(); });
    }
    ~TickWatch() { QObject::disconnect(connection); }

    void check()
    {
        ++ticks;
        const Int64 frame = CurrentPlayFrame - frmPlayer->FSubOffsetFrames;
        const int expected1 = shownAt(MainSubtitles, frame);
        const int expected2 = shownAt(SecondSubtitles, frame);
        if (frmPlayer->FCurrentSub1 != expected1)
            faults << QStringLiteral("frame %1: main %2, expected %3").arg(frame).arg(frmPlayer->FCurrentSub1).arg(expected1);
        if (frmPlayer->FShowBothSubs && frmPlayer->FCurrentSub2 != expected2)
            faults << QStringLiteral("frame %1: second %2, expected %3").arg(frame).arg(frmPlayer->FCurrentSub2).arg(expected2);
        if (CurrentSubtitleIndex != expected1)
            faults << QStringLiteral("frame %1: editor row %2, expected %3").arg(frame).arg(CurrentSubtitleIndex).arg(expected1);
        const QList<int> rows = selectedRows();
        if (rows != (expected1 >= 0 ? QList<int>{expected1} : QList<int>{}))
            faults << QStringLiteral("frame %1: %2 rows selected").arg(frame).arg(rows.size());
        if (!seen1.contains(expected1))
            seen1.append(expected1);
        if (!seen2.contains(expected2))
            seen2.append(expected2);
    }
};

} // namespace

TEST_F(PlayTimer, EveryTickFindsBothListsAtThePositionAndTheEditorFollows)
{
    // Main list: 0.4-1.4 s, 1.8-3.0 s, 3.4-4.4 s; second list: 0.9-2.2 s, 2.8-4.0 s.
    addSub(MainSubtitles, 0.4, 1.4, QStringLiteral("one"));
    addSub(MainSubtitles, 1.8, 3.0, QStringLiteral("two"));
    addSub(MainSubtitles, 3.4, 4.4, QStringLiteral("three"));
    addSub(SecondSubtitles, 0.9, 2.2, QStringLiteral("jeden"));
    addSub(SecondSubtitles, 2.8, 4.0, QStringLiteral("dva"));
    MainSubtitles->SetModified(false);
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    frmPlayer->FShowBothSubs = true;

    // At half speed every subtitle and every gap lasts at least 0.8 s of the clock: a tick lands in
    // each even when the machine is busy.
    SetPlaySpeed(0.5L);
    ASSERT_EQ(frmPlayer->FPlaySpeed, 0.5L);
    TickWatch watch;
    PlayVideo();
    EXPECT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime >= 4.6L; })) << double(CurrentPlayTime);
    PauseVideo();
    EXPECT_FALSE(frmPlayer->Playing());
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());

    EXPECT_TRUE(watch.faults.isEmpty()) << watch.faults.join(QLatin1Char('\n')).toStdString();
    // Every subtitle of both lists and the gaps were met on the way.
    for (int i : {-1, 0, 1, 2})
        EXPECT_TRUE(watch.seen1.contains(i)) << "main " << i;
    for (int i : {-1, 0, 1})
        EXPECT_TRUE(watch.seen2.contains(i)) << "second " << i;
    EXPECT_GT(watch.ticks, 0);
    // The position reached the main window's bar, and the lists were only read.
    EXPECT_EQ(frmPlayer->ProgressSeek->maximum(), 14);
    EXPECT_FALSE(MainSubtitles->Modified());
}

TEST_F(PlayTimer, SubtitleOffsetShiftsTheLookUpAndTheNextSubtitleIsKnown)
{
    addSub(MainSubtitles, 10.0, 11.0, QStringLiteral("ten"));
    addSub(MainSubtitles, 13.0, 13.5, QStringLiteral("thirteen"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    frmPlayer->FSubOffset = 2.0L;
    frmPlayer->FSubOffsetFrames = 50;

    SeekToTime(11.96);
    EXPECT_EQ(frmPlayer->FCurrentSub1, -1);
    SeekToTime(12.0);  // the subtitle at 10 s is current at 12 s of the film
    EXPECT_EQ(CurrentPlayFrame, 300);
    EXPECT_EQ(frmPlayer->FCurrentSub1, 0);
    EXPECT_EQ(CurrentSubtitleIndex, 0);
    EXPECT_EQ(frmPlayer->FNextSubFrame, 325);
    EXPECT_EQ(double(frmPlayer->FNextSubTime), 13.0);
    SeekToTime(13.1);
    EXPECT_EQ(frmPlayer->FCurrentSub1, -1);
    EXPECT_EQ(CurrentSubtitleIndex, -1);
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(PlayTimer, TwoTicksOnOneSubtitleSelectOnceAndASeekSelectsAgain)
{
    addSub(MainSubtitles, 1.0, 3.0, QStringLiteral("long"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    SeekToTime(1.5);
    ASSERT_EQ(selectedRows(), QList<int>{0});
    // The user moves the grid's selection; the next tick on the same subtitle leaves it alone.
    frmEditor->SubtitleTree->ClearSelection();
    frmPlayer->PlayTimerTimer();
    EXPECT_TRUE(selectedRows().isEmpty());
    // After a seek (even within the same subtitle) the row is selected again.
    SeekToTime(2.0);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(CurrentSubtitleIndex, 0);
}

TEST_F(PlayTimer, SynchronisationModeShowsTheFirstUntimedSubtitleInGaps)
{
    // An untimed subtitle (start 0) runs until the next one starts.
    TSubtitle *untimed = MainSubtitles->Add();
    untimed->SetText(QStringLiteral("untimed"));
    addSub(MainSubtitles, 1.0, 2.0, QStringLiteral("timed"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    SeekToTime(5.0);
    EXPECT_EQ(frmPlayer->FCurrentSub1, -1);
    frmPlayer->FSyncMode = true;
    SeekToTime(5.0);
    EXPECT_EQ(frmPlayer->FCurrentSub1, 0);
    EXPECT_EQ(CurrentSubtitleIndex, 0);
    SeekToTime(1.5);
    EXPECT_EQ(frmPlayer->FCurrentSub1, 1);
}

TEST_F(PlayTimer, LoopEndJumpsBackToTheLoopBeginAndPlaysOn)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    TPlayListItem *item = frmMain->PlayListRoot->AddChild();
    TLoopInfo loop;
    loop.LoopBegin = 1.0L;
    loop.LoopEnd = 2.0L;
    loop.LoopBEnabled = true;
    loop.LoopEEnabled = true;
    item->SetLoop(loop);
    frmMain->PlayListRoot->SetCurrentItem(item);
    frmPlayer->FRepeatMode = 3;

    // At half speed the loop lasts two seconds of the clock: a late tick still lands inside it.
    SetPlaySpeed(0.5L);
    ASSERT_EQ(frmPlayer->FPlaySpeed, 0.5L);
    SeekToTime(1.5);
    // Every tick: the position it saw, and where the graph stands once the tick is over.
    struct Tick {
        Extended Seen = 0;
        Extended After = -1;
    };
    QList<Tick> ticks;
    QMetaObject::Connection c = QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [&] {
        Tick tick{CurrentPlayTime};
        frmPlayer->FGraph->QueryPosition(tick.After);
        ticks.append(tick);
    });
    const auto disconnect = qScopeGuard([&c] { QObject::disconnect(c); });
    const auto loopEndTick = [&]() -> qsizetype {
        for (qsizetype t = 0; t < ticks.size(); ++t)
            if (ticks[t].Seen >= 2.0L)
                return t;
        return -1;
    };
    PlayVideo();
    // The first tick that sees the loop end, and two ticks after it.
    ASSERT_TRUE(waitFor([&] { return loopEndTick() >= 0 && ticks.size() > loopEndTick() + 2; }));
    for (qsizetype t = 0; t + 1 < ticks.size(); ++t) {
        if (ticks[t].Seen >= 2.0L) {
            // The tick that saw the loop end sent the film back to the loop begin (and let it play:
            // the graph has only just started again from there) ...
            EXPECT_GE(double(ticks[t].After), 0.999) << "tick " << t;
            EXPECT_LT(double(ticks[t].After), 1.2) << "tick " << t;
            // ... and the next tick is inside the loop.
            EXPECT_GE(double(ticks[t + 1].Seen), 1.0) << "tick " << t;
            EXPECT_LT(double(ticks[t + 1].Seen), 2.0) << "tick " << t;
        }
    }
    // It plays on from there: a later tick sees the film further on (the graph may still be starting
    // again from the loop begin for a tick or two).
    const qsizetype end = loopEndTick();
    const Extended backInTheLoop = ticks[end + 1].Seen;
    EXPECT_TRUE(waitFor([&] { return ticks.last().Seen > backInTheLoop; }));
    EXPECT_TRUE(frmPlayer->Playing());
    // Ignored loops play through the end.
    frmPlayer->FIgnoreLoops = true;
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 2.5L; }));
    PauseVideo();
    frmMain->PlayListRoot->SetCurrentItem(nullptr);
    TPlayListItem::DeleteItem(item);
}

TEST_F(PlayTimer, EndOfFilmFollowsTheRepeatMode)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("short.avi"))));
    // Repeat mode 1: back to the start, paused; also while the conversion window is open (it runs a
    // pipeline of its own: the film that ended is the player's).
    frmPlayer->FRepeatMode = 1;
    // The spy goes with the test (a connection to a counter on the stack would outlive it).
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    const auto hide = qScopeGuard([] { frmMovieConvert->hide(); });
    for (const bool conversionOpen : {false, true}) {
        SCOPED_TRACE(conversionOpen ? "conversion window open" : "conversion window closed");
        frmMovieConvert->setVisible(conversionOpen);
        const int before = int(ended.count());
        PlayVideo();
        ASSERT_TRUE(waitFor([&] { return ended.count() == before + 1; }));
        EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
        EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
        EXPECT_EQ(CurrentPlayFrame, 0);
    }
    frmMovieConvert->hide();

    // Repeat mode 3: back to the start and on playing.
    frmPlayer->FRepeatMode = 3;
    PlayVideo();
    ASSERT_TRUE(waitFor([&] { return ended.count() == 3; }));
    EXPECT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 0.2L; }));
    EXPECT_LT(double(CurrentPlayTime), 1.9);
    PauseVideo();
}

TEST_F(PlayTimer, FramesReachThePanelAndTheGrabShowsThem)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    const quint64 before = frmPlayer->FVideo->FrameCount();
    SeekToTime(3.0);
    ASSERT_TRUE(waitFor([&] { return frmPlayer->FVideo->FrameCount() > before; }));
    // The film's frames; the frame shown is made at the size it is painted at.
    EXPECT_EQ(frmPlayer->FVideo->SourceSize(), QSize(160, 120));
    const QImage shot = frmPlayer->OSDPanel->grab().toImage();
    const QRect picture = frmPlayer->VideoRect();
    ASSERT_FALSE(picture.isEmpty());
    // Inside the picture ffmpeg's test pattern has colour; outside it the panel is black.
    int coloured = 0;
    for (int x = picture.left() + 2; x < picture.right() - 2; x += 3) {
        const QColor c = shot.pixelColor(x, picture.center().y());
        if (c.saturation() > 80)
            ++coloured;
    }
    EXPECT_GT(coloured, 10);
    if (picture.left() > 0) {
        EXPECT_EQ(shot.pixelColor(0, picture.center().y()), QColor(Qt::black));
    }
    // Unloading takes the picture away.
    UnloadFilm();
    EXPECT_TRUE(frmPlayer->FVideo->Frame().isNull());
}

TEST_F(PlayTimer, BadFilmsLeaveThePlayerEmptyAndUsable)
{
    addSub(MainSubtitles, 1.0, 2.0, QStringLiteral("kept"));
    MainSubtitles->SetModified(true);
    RefreshSubtitleViews();
    MediaFixture &films = MediaFixture::instance();
    for (const QString &name : {QStringLiteral("missing.avi"), QStringLiteral("notmedia.avi"), QStringLiteral("truncated.avi"),
                                QStringLiteral("unknown.avi")}) {
        const QString file = name == QLatin1String("missing.avi") ? films.path(QStringLiteral("notmedia.avi")) + QStringLiteral(".gone")
                                                                  : films.path(name);
        EXPECT_FALSE(loadFilm(file)) << name.toStdString();
        EXPECT_FALSE(frmPlayer->FGraph->LastError().isEmpty()) << name.toStdString();
        EXPECT_FALSE(frmPlayer->GraphActive());
        // Every routine answers as without a film.
        PlayVideo();
        SeekToTime(1.0);
        EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    }
    EXPECT_EQ(MainSubtitles->Count(), 1);
    EXPECT_TRUE(MainSubtitles->Modified());
    // Still usable: a good film opens and plays.
    ASSERT_TRUE(loadFilm(films.path(QStringLiteral("short.avi"))));
    SeekToTime(1.0);
    EXPECT_EQ(CurrentPlayFrame, 25);
}

TEST_F(PlayTimer, AFailingGraphIsUnloadedWithAMessageAndTheListsStay)
{
    addSub(MainSubtitles, 1.0, 2.0, QStringLiteral("kept"));
    MainSubtitles->SetModified(true);
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    ScriptedMessageBox box({IDOK});
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 0.3L; }));
    // A decoder fails in the middle of the film.
    GstElement *pipeline = frmPlayer->FGraph->Pipeline();
    GST_ELEMENT_ERROR(pipeline, STREAM, DECODE, ("The picture cannot be decoded."), (nullptr));
    ASSERT_TRUE(waitFor([] { return !frmPlayer->GraphActive(); }));
    // One message of this failure. (Run in one process with the others, a missing decoder of an earlier
    // test's film, told once a run when the graph reports it, may come in here as well.)
    QList<int> stops;
    for (int i = 0; i < box.calls.size(); ++i)
        if (box.calls[i].Text.startsWith(QStringLiteral("Playback stopped")))
            stops << i;
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(box.calls[stops[0]].Text, QStringLiteral("Playback stopped: The picture cannot be decoded."));
    EXPECT_EQ(box.calls[stops[0]].Kind, MK_Error);
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    EXPECT_EQ(MediaInfo.TimeUnits, 0);
    EXPECT_EQ(MainSubtitles->Count(), 1);
    EXPECT_TRUE(MainSubtitles->Modified());
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("short.avi"))));
}

TEST_F(PlayTimer, AFilmRemovedWhilePlayingPlaysToItsEnd)
{
    // The player reads an opened file to its end even after the file is removed (the open file
    // stays readable); the end is handled as always and the player stays usable.
    const QString copy = MediaFixture::instance().scratch() + QStringLiteral("/removed.avi");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), copy));
    ASSERT_TRUE(loadFilm(copy)) << frmPlayer->FGraph->LastError().toStdString();
    frmPlayer->FRepeatMode = 1;
    // The spy goes with the test (a connection to a counter on the stack would outlive it).
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    PlayVideo();
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(CurrentPlayFrame, 0);
    UnloadFilm();
    EXPECT_FALSE(loadFilm(copy));
    EXPECT_TRUE(frmPlayer->FGraph->LastError().startsWith(QStringLiteral("File not found")));
}

TEST_F(PlayTimer, TheDisplaysTitleFollowsThePlaylistAsItPlaysOn)
{
    // Two entries played one after the other: once the second plays, the next tick names it.
    TPlayListItem *root = frmMain->PlayListRoot;
    TPlayListItem *first = root->GetItem(root->AddFile(MediaFixture::instance().path(QStringLiteral("short.avi"))));
    TPlayListItem *second = root->GetItem(root->AddFile(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    PLSPlayItem(first, true, false);
    ASSERT_TRUE(waitFor([] { return frmPlayer->Playing(); }));
    QSignalSpy ticks(frmPlayer->PlayTimer, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return ticks.count() > 0; }));
    EXPECT_EQ(frmPlayer->OSD->TitleText(), QStringLiteral("1/2 - ") + first->GetFullName());
    ASSERT_TRUE(waitFor([&] { return root->GetCurrentItem() == second && frmPlayer->Playing(); }));
    ticks.clear();
    ASSERT_TRUE(waitFor([&] { return ticks.count() > 0; }));
    EXPECT_EQ(frmPlayer->OSD->TitleText(), QStringLiteral("2/2 - ") + second->GetFullName());
    PauseVideo();
}

namespace {

// A script that does not end, stopped in one of its pauses once Stop says so (checked at every pause).
TScriptStatus runScriptUntil(const std::function<bool()> &Stop)
{
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (Stop()) {
            user.stop();
            RequestScriptStop();
        }
    });
    user.start();
    QString result;
    return RunScript(QStringLiteral("loop { }"), QString(), false, nullptr, false, false, result);
}

} // namespace

TEST_F(PlayTimer, UnderARunningScriptTheEditorFollowsOnlyAfterIt)
{
    addSub(MainSubtitles, 0.2, 0.8, QStringLiteral("one"));
    addSub(MainSubtitles, 1.2, 9.0, QStringLiteral("two"));
    MainSubtitles->SetModified(false);
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    SeekToTime(0.5);
    ASSERT_EQ(CurrentSubtitleIndex, 0);

    // The film plays on under the script: the display shows the second subtitle, the editor stays.
    int editorRow = -2;
    QList<int> rows;
    PlayVideo();
    const TScriptStatus run = runScriptUntil([&] {
        if (frmPlayer->FCurrentSub1 != 1)
            return false;
        editorRow = CurrentSubtitleIndex;
        rows = selectedRows();
        return true;
    });
    EXPECT_TRUE(run.Failed);
    EXPECT_EQ(editorRow, 0);
    EXPECT_EQ(rows, QList<int>{0});
    // The first tick after the script follows.
    ASSERT_TRUE(waitFor([] { return CurrentSubtitleIndex == 1; }));
    EXPECT_EQ(selectedRows(), QList<int>{1});
    PauseVideo();
    EXPECT_FALSE(MainSubtitles->Modified());
}

TEST_F(PlayTimer, TheEndOfTheFilmUnderARunningScriptIsHandledAfterIt)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("short.avi"))));
    // Repeat mode 1: back to the start, paused.
    frmPlayer->FRepeatMode = 1;
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    PlayVideo();
    GstState stateAtTheEnd = GST_STATE_VOID_PENDING;
    const TScriptStatus run = runScriptUntil([&] {
        if (ended.count() == 0)
            return false;
        stateAtTheEnd = frmPlayer->FGraph->TargetState();
        return true;
    });
    EXPECT_TRUE(run.Failed);
    EXPECT_EQ(stateAtTheEnd, GST_STATE_PLAYING);
    ASSERT_TRUE(waitFor([] { return frmPlayer->FGraph->TargetState() == GST_STATE_PAUSED; }));
    EXPECT_EQ(CurrentPlayFrame, 0);
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    EXPECT_EQ(ended.count(), 1);
}
