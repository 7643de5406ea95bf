// A DVD opened as the user opens one (Open > DVD), played on without a break from its first title into
// its second, whose two cells come from two files, and to its end: at every tick of the play timer the
// title, its length, the toolbar, the display and the time belong to one picture (the disc's source reads
// a second ahead of it), the time counts from the start of each title and runs on through a title's
// cells to its end, also while the picture's sink has yet to take a cell or title the source has begun.
// A disc that has ended comes back with the playlist, with Play/Pause (played once more from its first
// title, in order) and with a title chosen. Steps and times past a title's end stay in the title and
// leave the disc playable; a small step forward lands later than it started. A paused disc's position
// stands still, Play/Pause works in a disc menu after a rate change, a backward rate is refused at once
// (the disc plays on forwards), and the disc's audio streams have their format, rate and channels.
#include <QAction>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <gst/gst.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "FourCC.h"
#include "MediaChapters.h"
#include "ModalDialogAnswerer.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "VokOSDMenu.h"
#include "VokOSDPanel.h"

using namespace playertest;

namespace {

QString seamlessDisc;
QString menuDisc;
QString cellDisc;

// A disc's titles as it was made: their lengths (dvdauthor adds a little to each, so with room for that)
// and their chapters.
struct TitleLength {
    double Min, Max;
};
struct DiscTitles {
    QList<TitleLength> Lengths;
    QList<int> Chapters;
};
// The seamless disc: 6 s of two chapters, and 2.5 s + 2 s, a chapter each.
const DiscTitles Seamless{{{5.9, 6.4}, {4.3, 4.9}}, {2, 2}};
// The disc of cells: three cells of 1 s, and two, each cell a chapter.
const DiscTitles Cells{{{2.9, 3.3}, {1.9, 2.3}}, {3, 2}};

// What the player showed at each tick of its play timer.
struct Tick {
    quint32 Title;
    quint32 Chapter;
    Extended Time;
    Extended Duration;
    QString Toolbar;
    QString OSDTitle;
    bool Held = false;  // the picture's sink was held back when the tick had read the position (SinkHold)
    int Released = 0;   // how many holds had been let go by then
};

struct TickLog {
    QList<Tick> ticks;
    QMetaObject::Connection connection;
    // Hold: notes how the picture's sink is held back now (Held, Released).
    explicit TickLog(std::function<void(Tick &)> Hold = {})
    {
        // Connected after the player's own handler: it runs right after each tick.
        connection = QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [this, Hold] {
            Tick t{DVDLocation.Title, DVDLocation.Chapter, CurrentPlayTime, MediaInfo.Duration,
                   frmPlayer->lblDVDTitle->text(), frmPlayer->OSD->TitleText()};
            if (Hold)
                Hold(t);
            ticks.append(t);
        });
    }
    ~TickLog() { QObject::disconnect(connection); }
    bool titleSeen(const QString &Ending) const
    {
        return std::any_of(ticks.begin(), ticks.end(), [&](const Tick &t) { return t.OSDTitle.endsWith(Ending); });
    }
};

// What is wrong with the ticks of one play of a disc of two titles: a time outside the title shown, a
// length, toolbar or display title of another title, a time that goes back within a title, titles out of
// the disc's order. Titles: the titles in the order they were shown.
QStringList playFaults(const QList<Tick> &Ticks, const DiscTitles &Disc, QList<quint32> &Titles)
{
    QStringList faults;
    const Tick *previous = nullptr;
    for (const Tick &t : Ticks) {
        const QString at = QStringLiteral("title %1 at %2 s: ").arg(t.Title).arg(double(t.Time), 0, 'f', 2);
        if (t.Title < 1 || t.Title > 2) {
            faults << at + QStringLiteral("no title of the disc");
            continue;
        }
        const TitleLength &length = Disc.Lengths[int(t.Title) - 1];
        if (t.Duration < length.Min || t.Duration > length.Max)
            faults << at + QStringLiteral("length %1 s is not this title's").arg(double(t.Duration));
        if (t.Time > t.Duration + 0.05L)
            faults << at + QStringLiteral("past the title's length %1 s").arg(double(t.Duration));
        if (t.Toolbar != QStringLiteral("T:%1").arg(t.Title, 2, 10, QLatin1Char('0')))
            faults << at + QStringLiteral("the toolbar says ") + t.Toolbar;
        if (!t.OSDTitle.endsWith(QStringLiteral(" (DVD - Chapter %1/%2)").arg(t.Chapter).arg(Disc.Chapters[int(t.Title) - 1])))
            faults << at + QStringLiteral("the display says ") + t.OSDTitle;
        if (!previous || previous->Title != t.Title)
            Titles << t.Title;
        else if (t.Time < previous->Time - 0.05L)
            faults << at + QStringLiteral("the time went back from %1 s").arg(double(previous->Time));
        previous = &t;
    }
    return faults;
}

// The input of the element that shows the program's picture at its time (the last one of its video sink);
// null without one.
GstPadRef pictureSinkInput()
{
    GstElement *sink = nullptr;
    g_object_get(frmPlayer->FGraph->Pipeline(), "video-sink", &sink, nullptr);
    const GstElementRef bin = GstElementRef::adopt(sink);
    const GstElementRef shows = InnermostSink(bin.get());
    return shows ? GstPadRef::adopt(gst_element_get_static_pad(shows.get(), "sink")) : GstPadRef();
}

// Holds back every segment that reaches the picture's sink without a flush before it (a cell or title the
// DVD source went on to), and the end of the stream, as a sink late to take it would, until the test lets
// it pass: the picture shown stays the last one before it, while the source, and the graph's own look at
// the sink's input (made before this one, so it runs first), have gone on. The first segment after a
// flush passes. It also tells which segment the picture on screen came in: the sink's last picture within
// its segment.
class SinkHold
{
public:
    explicit SinkHold(GstPadRef Pad) : m_pad(std::move(Pad))
    {
        if (m_pad)
            m_probe = gst_pad_add_probe(m_pad.get(),
                                        GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                                        | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                                        &SinkHold::seen, new std::shared_ptr<State>(m_state),
                                        [](gpointer d) { delete static_cast<std::shared_ptr<State> *>(d); });
    }
    ~SinkHold()
    {
        {
            std::lock_guard guard(m_state->lock);
            m_state->closed = true;
        }
        m_state->changed.notify_all();
        if (m_probe)
            gst_pad_remove_probe(m_pad.get(), m_probe);
    }
    bool installed() const { return m_probe != 0; }
    // A segment is held now.
    bool holding() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->holding;
    }
    // Lets the segment held now pass.
    void release()
    {
        {
            std::lock_guard guard(m_state->lock);
            m_state->holding = false;
            ++m_state->released;
        }
        m_state->changed.notify_all();
    }
    // What is held now is the end of the stream.
    bool holdingTheEnd() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->holding && m_state->end;
    }
    // How many holds were let go.
    int released() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->released;
    }
    // The segment whose picture is on screen, counted from 1 for the first after the flush; 0 before its
    // first picture.
    int shownSegment() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->shownSegment;
    }

private:
    // Shared with the probe, which may outlive the hold for a moment.
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool afterFlush = false;
        bool holding = false;
        bool closed = false;
        bool end = false;      // the end of the stream came
        int released = 0;
        GstSegment segment{};  // the sink's segment now
        int segments = 0;      // the sink's segments since the flush
        int shownSegment = 0;
    };
    static GstPadProbeReturn seen(GstPad *, GstPadProbeInfo *Info, gpointer Data)
    {
        State &state = **static_cast<std::shared_ptr<State> *>(Data);
        std::unique_lock guard(state.lock);
        if (Info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            // A picture the sink shows: one that lies in its segment (the sink leaves out the others).
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
            const GstClockTime start = buffer ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
            const GstClockTime end = GST_CLOCK_TIME_IS_VALID(start) && GST_BUFFER_DURATION_IS_VALID(buffer)
                                         ? start + GST_BUFFER_DURATION(buffer)
                                         : GST_CLOCK_TIME_NONE;
            if (GST_CLOCK_TIME_IS_VALID(start) && state.segment.format == GST_FORMAT_TIME
                && gst_segment_clip(&state.segment, GST_FORMAT_TIME, start, end, nullptr, nullptr))
                state.shownSegment = state.segments;
            return GST_PAD_PROBE_OK;
        }
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            state.afterFlush = true;
            state.end = false;
            state.segments = 0;
            state.shownSegment = 0;
        }
        if (GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
            state.end = true;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event, &segment);
            gst_segment_copy_into(segment, &state.segment);
            ++state.segments;
            if (std::exchange(state.afterFlush, false))
                return GST_PAD_PROBE_OK;
        } else {
            return GST_PAD_PROBE_OK;
        }
        if (state.closed)
            return GST_PAD_PROBE_OK;
        state.holding = true;
        state.changed.wait(guard, [&] { return !state.holding || state.closed; });
        state.holding = false;
        return GST_PAD_PROBE_OK;
    }

    GstPadRef m_pad;
    gulong m_probe = 0;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class PlayerDVDRoad : public ::testing::Test
{
protected:
    // The discs are made before the program starts (outside programs run later upset the next film's start).
    static void SetUpTestSuite()
    {
        seamlessDisc = MediaFixture::instance().dvdSeamless();
        cellDisc = MediaFixture::instance().dvdOfCells();
        menuDisc = MediaFixture::instance().dvdOfStreams();
        startProgram();
    }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    // The disc opened as a user opens one: Open > DVD, its VIDEO_TS.IFO picked in the file dialog (the
    // main window's DVD road then plays it), its first title playing.
    static bool open(const QString &Disc)
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, Disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"))});
        frmMain->aOpenDVD->trigger();
        return user.seen.size() == 1 && frmPlayer->DVDMode()
               && waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); });
    }

    static Extended position()
    {
        UpdatePlayPosition();
        return CurrentPlayTime;
    }

    // The index in the play order of the playlist's entry for chapter Chapter of title Title.
    static int playIndexOf(int Title, int Chapter)
    {
        TPlayListItem *root = frmMain->PlayListRoot;
        for (int i = 0; i < root->PlayItemCount(); ++i) {
            TPlayListItem *item = root->GetPlayItem(i);
            if (item->FileName() == QStringLiteral("c%1").arg(Chapter) && item->Parent()
                && item->Parent()->FileName() == QStringLiteral("t%1").arg(Title))
                return i;
        }
        return -1;
    }

    // Presses an item of the display's player controls as the user does (the item chosen, then Enter).
    static void press(const char *Name)
    {
        if (frmPlayer->OSD->DisplayState != 4)
            frmPlayer->ShowOSDPlayer();
        TVokOSDMenuPage *controls = frmPlayer->OSDPlayerControls->RootItem();
        for (int i = 0; i < controls->SubItemCount(); ++i)
            if (controls->Items().Items(i)->Name == QLatin1String(Name))
                controls->SetItemIndex(i);
        frmPlayer->OSDMenuKey(ktEnter);
    }
};

} // namespace

TEST_F(PlayerDVDRoad, TheDiscPlaysItsTitlesToItsEndAndOnceMoreWithTitleAndTimeOfOnePicture)
{
    ASSERT_TRUE(open(seamlessDisc)) << qPrintable(frmPlayer->FGraph->LastError());
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE(play == 1 ? "played from its opening" : "played again with Play/Pause");
        TickLog log;
        // The ticks up to the end of the disc (the playlist's answer to it comes at once).
        qsizetype played = -1;
        const QMetaObject::Connection end = QObject::connect(frmPlayer->FGraph, &MediaGraph::EndOfStream,
                                                             [&] { played = log.ticks.size(); });
        ASSERT_TRUE(waitFor([&] { return ended.count() == play; }));
        QObject::disconnect(end);
        ASSERT_GT(played, 10);
        const QList<Tick> ticks = log.ticks.mid(0, played);
        QList<quint32> titles;
        const QStringList faults = playFaults(ticks, Seamless, titles);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(titles, (QList<quint32>{1, 2}));
        // Each title from its start and through its chapters (title 2's second chapter is its second cell)
        // to its end: the last second of title 1 lies past title 2's length.
        for (quint32 title : {1u, 2u}) {
            QList<Extended> times;
            for (const Tick &t : ticks)
                if (t.Title == title)
                    times << t.Time;
            ASSERT_FALSE(times.isEmpty());
            EXPECT_LT(double(times.first()), 1.5) << "title " << title;
            EXPECT_GT(double(times.last()), Seamless.Lengths[int(title) - 1].Min - 1.0) << "title " << title;
        }
        EXPECT_TRUE(log.titleSeen(QStringLiteral(" (DVD - Chapter 2/2)")));

        // The end of the disc: the playlist starts over at its first entry (the disc's last title was
        // its last entry), waiting there.
        ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
        EXPECT_FALSE(frmPlayer->GraphPlaying());
        EXPECT_LT(double(position()), 0.7);
        EXPECT_EQ(frmPlayer->lblDVDChapter->text(), QStringLiteral("C:01"));
        // It stands there: the play timer, run on, finds the same time at every tick.
        QList<Extended> times;
        const QMetaObject::Connection tick =
            QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [&] { times.append(CurrentPlayTime); });
        frmPlayer->PlayTimer->start();
        ASSERT_TRUE(waitFor([&] { return times.size() >= 6; }));
        QObject::disconnect(tick);
        frmPlayer->PlayTimer->stop();
        EXPECT_EQ(times.count(times.first()), times.size()) << double(times.first()) << " .. " << double(times.last());
        // Play/Pause plays it (once more from its first title).
        frmPlayer->aPlayPause->trigger();
        ASSERT_TRUE(waitFor([] { return position() > 0.3L; }));
        EXPECT_TRUE(frmPlayer->Playing());
    }
    // A title chosen in the player's playlist menu plays.
    const int second = playIndexOf(2, 1);
    ASSERT_GE(second, 0);
    frmPlayer->PlayListMenuClick(second);
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:02"); }));
    EXPECT_TRUE(frmPlayer->GraphPlaying());
    PauseVideo();
}

TEST_F(PlayerDVDRoad, WhileThePicturesSinkHasYetToTakeANewCellOrTitleThePlayerShowsThePictureOnScreen)
{
    // The disc of 1 s cells from files of their own: at every cell the source starts a segment whose time
    // stamps jump, and at title 2 one whose time starts anew. Each, and the disc's end, is held back at the
    // picture's sink while the play timer ticks on: the title, chapter and time it shows stay those of the
    // picture on screen, the last before the segment, and go on from there once the sink has it.
    ASSERT_TRUE(open(cellDisc)) << qPrintable(frmPlayer->FGraph->LastError());
    PauseVideo();
    SinkHold hold(pictureSinkInput());
    ASSERT_TRUE(hold.installed());
    // Played from the start of title 1, so that every cell and title change comes while the hold is there.
    ASSERT_TRUE(PlayDVDTitle(frmPlayer->FGraph, 1));
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    TickLog log([&hold](Tick &t) {
        t.Held = hold.holding();
        t.Released = hold.released();
    });
    qsizetype played = -1;
    const QMetaObject::Connection end =
        QObject::connect(frmPlayer->FGraph, &MediaGraph::EndOfStream, [&] { played = log.ticks.size(); });
    frmPlayer->aPlayPause->trigger();
    ASSERT_TRUE(frmPlayer->Playing());
    int holds = 0;
    for (bool atEnd = false; !atEnd;) {
        ASSERT_TRUE(waitFor([&] { return hold.holding(); })) << "after hold " << holds;
        ++holds;
        atEnd = hold.holdingTheEnd();
        // The segment of the picture on screen, and by the disc's layout (segments 1 to 5 are its cells in
        // their order, each cell a chapter) its title and chapter: as a rule the cell before the one held
        // (the last of each title is held at the next title or the end), but the pictures of a cell that
        // came late enough may all have been left out by the decoder.
        const int shown = hold.shownSegment();
        ASSERT_GT(shown, 0) << "hold " << holds;
        const quint32 shownTitle = shown <= Cells.Chapters[0] ? 1 : 2;
        const quint32 shownChapter = shownTitle == 1 ? shown : shown - Cells.Chapters[0];
        // Three ticks read while it is held, and the last tick read before it was, once the hold before had
        // been let go. A slow machine may have none: the sink, held back while the clock ran on, takes the
        // pictures of the cell between at once, and may come to the next segment before the next tick.
        const qsizetype from = log.ticks.size();
        ASSERT_TRUE(waitFor([&] { return log.ticks.size() >= from + 3; }));
        hold.release();
        const auto before = std::find_if(log.ticks.crbegin() + (log.ticks.size() - from), log.ticks.crend(),
                                         [](const Tick &t) { return !t.Held; });
        const bool beforeSeen = before != log.ticks.crend() && before->Released == holds - 1;
        for (const Tick &t : log.ticks.mid(from, 3)) {
            EXPECT_EQ(t.Title, shownTitle) << "hold " << holds << " at " << double(t.Time) << " s, the picture of segment " << shown;
            EXPECT_EQ(t.Chapter, shownChapter) << "hold " << holds << " at " << double(t.Time) << " s, the picture of segment " << shown;
            if (beforeSeen) {
                EXPECT_EQ(t.Title, before->Title) << "hold " << holds << " at " << double(t.Time) << " s";
                EXPECT_GE(double(t.Time), double(before->Time) - 0.05) << "hold " << holds << ", title " << t.Title;
            }
        }
    }
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
    QObject::disconnect(end);
    // Two cells after the first of title 1, title 2, its second cell, and the end.
    EXPECT_EQ(holds, 5);
    ASSERT_GT(played, 10);
    QList<quint32> titles;
    const QStringList faults = playFaults(log.ticks.mid(0, played), Cells, titles);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(titles, (QList<quint32>{1, 2}));
}

TEST_F(PlayerDVDRoad, WithoutAPlaylistAnEndedDiscStandsAtItsEndAndPlayPauseOrATitleBringsItBack)
{
    ASSERT_TRUE(open(seamlessDisc));
    frmMain->PlayListRoot->Clear();
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    ASSERT_TRUE(frmPlayer->FGraph->DVDEnded());
    // At the end of its last title, not at 0, and not playing.
    EXPECT_EQ(frmPlayer->lblDVDTitle->text(), QStringLiteral("T:02"));
    EXPECT_NEAR(double(position()), double(MediaInfo.Duration), 0.6);
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    // Play/Pause plays the last title again.
    frmPlayer->aPlayPause->trigger();
    ASSERT_TRUE(waitFor([] { return position() > 0.3L && position() < 3.0L; }));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_EQ(DVDLocation.Title, 2u);

    // Played to the end again, a title jump brings it back too.
    ASSERT_TRUE(waitFor([&] { return ended.count() == 2; }));
    ASSERT_TRUE(PlayDVDTitle(frmPlayer->FGraph, 1));
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    EXPECT_FALSE(frmPlayer->FGraph->DVDEnded());
    ASSERT_TRUE(waitFor([] { return position() > 0.3L; }));
    PauseVideo();
}

TEST_F(PlayerDVDRoad, StepsPastATitlesEndStayInTheTitleAndStepsForwardLandLater)
{
    struct HideControls {
        ~HideControls() { frmPlayer->HideOSD(); }
    } hideControls;
    ASSERT_TRUE(open(seamlessDisc));
    PauseVideo();
    const Extended length = MediaInfo.Duration;
    ASSERT_GT(double(length), Seamless.Lengths[0].Min);
    // Every road to a time past the title's end (a script's or the seek edit's time, the display's +30
    // and +5) lands in the title's last piece of picture, paused, and the disc stays where it is: the
    // source has read on into title 2 by then, but the picture and every step are title 1's.
    SeekToTime(100.0);
    const Extended lastPiece = position();
    EXPECT_EQ(DVDLocation.Title, 1u);
    EXPECT_GT(double(lastPiece), double(length) - 1.5);
    EXPECT_LE(double(lastPiece), double(length));
    struct Step {
        double From;
        const char *Control;
    };
    for (const Step &step : {Step{5.5, "PFwd5"}, Step{1.0, "PFwd30"}, Step{100.0, "PFwd5"}}) {
        SCOPED_TRACE(step.Control);
        SeekToTime(step.From);
        press(step.Control);
        // The displays show where it landed.
        EXPECT_NEAR(double(CurrentPlayTime), double(lastPiece), 0.01);
        EXPECT_EQ(DVDLocation.Title, 1u);
        EXPECT_EQ(frmPlayer->lblDVDTitle->text(), QStringLiteral("T:01"));
        EXPECT_NEAR(double(position()), double(lastPiece), 0.01);
        EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
    }
    // A step forward of one second lands later than where it started, except in the last piece, where
    // there is no later place in the title.
    for (double from = 0.5; from < double(length); from += 0.5) {
        SeekToTime(from);
        const Extended start = position();
        press("PFwd1");
        const Extended landed = position();
        EXPECT_EQ(DVDLocation.Title, 1u) << from;
        EXPECT_LE(double(landed), double(length)) << from;
        if (start < lastPiece)
            EXPECT_GT(double(landed), double(start)) << from << " s, started at " << double(start);
        else
            EXPECT_EQ(double(landed), double(start)) << from;
    }
    // The disc goes on: a step back lands earlier in title 1, and Play/Pause plays on into title 2.
    SeekToTime(100.0);
    press("PRew5");
    EXPECT_EQ(DVDLocation.Title, 1u);
    EXPECT_LT(double(position()), double(lastPiece) - 3.0);
    press("PPlayPause");
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:02"); }));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_LT(double(position()), 1.5);
    // And a title chosen plays.
    ASSERT_TRUE(PlayDVDTitle(frmPlayer->FGraph, 1));
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    PauseVideo();
}

TEST_F(PlayerDVDRoad, APausedDiscStandsStillAndASmallStepForwardLandsLater)
{
    ASSERT_TRUE(open(seamlessDisc));
    // Paused where the disc's time map puts 1 s (the piece of picture that starts at 0.6 s), one second on
    // lands later, never back where it started.
    PauseVideo();
    SeekToTime(1.0);
    const Extended start = position();
    frmPlayer->SeekBy(1, 1.0);
    const Extended landed = position();
    EXPECT_GT(double(landed), double(start));
    EXPECT_LT(double(landed), double(start) + 2.0);

    // Playing, a step with "stay paused": the picture stands, and so does the position the player shows.
    frmPlayer->FAfterSeekMode = 1;
    SeekToTime(0.0);
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return position() > 0.3L; }));
    frmPlayer->SeekBy(1, 1.0);
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
    QList<Extended> times;
    QMetaObject::Connection tick = QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [&] { times.append(CurrentPlayTime); });
    frmPlayer->PlayTimer->start();  // the play timer runs on, as a seek on a DVD leaves it
    ASSERT_TRUE(waitFor([&] { return times.size() >= 6; }));
    QObject::disconnect(tick);
    for (const Extended t : times)
        EXPECT_EQ(double(t), double(times.first()));
    PauseVideo();
}

TEST_F(PlayerDVDRoad, PlayPauseWorksInADiscMenuAfterARateChange)
{
    ASSERT_TRUE(open(menuDisc));
    frmPlayer->MenuItemForwardClick(8);  // 2x
    ASSERT_EQ(double(frmPlayer->FPlaySpeed), 2.0);
    frmPlayer->aDVDMenu->trigger();
    ASSERT_TRUE(waitFor([] { return DVDLocation.InMenu; }));
    // A menu plays at the normal rate: the player says so, and Play/Pause pauses and plays.
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 1.0);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.000"));
    frmPlayer->aPlayPause->trigger();
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
    frmPlayer->aPlayPause->trigger();
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PLAYING);
    // The rate reset asked for in a menu is taken.
    frmPlayer->FPlaySpeed = 2.0L;
    SetPlaySpeed(1.0L);
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 1.0);
    PauseVideo();
}

TEST_F(PlayerDVDRoad, ABackwardRateIsRefusedAtOnceAndTheDiscPlaysOnForwards)
{
    // GStreamer's DVD source cannot play backwards: "<<" and the backward speed keys leave the rate in
    // effect, which the player shows at once, and the title plays on forwards at it.
    ASSERT_TRUE(open(menuDisc));
    frmPlayer->menuPlaySpeedFwd->actions()[8]->trigger();  // 2
    ASSERT_EQ(double(frmPlayer->FPlaySpeed), 2.0);
    const QDeadlineTimer hang(MediaDeadlineMs);
    frmPlayer->menuPlaySpeedBack->actions()[5]->trigger();  // "<<" 1
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 2.0);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("2.000"));
    EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("2.000"));
    frmPlayer->aSpeedBackInc->trigger();
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 2.0);
    EXPECT_EQ(double(frmPlayer->FGraph->Rate()), 2.0);
    EXPECT_TRUE(frmPlayer->Playing());
    const Extended from = position();
    EXPECT_TRUE(waitFor([from] { return position() > from + 0.5L; }, int(hang.remainingTime()))) << double(from);
    EXPECT_EQ(frmPlayer->lblDVDTitle->text(), QStringLiteral("T:01"));
    PauseVideo();
    SetPlaySpeed(1.0L);
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 1.0);
}

TEST_F(PlayerDVDRoad, TheDiscsAudioStreamsHaveTheirFormatRateAndChannels)
{
    ASSERT_TRUE(open(menuDisc));
    ASSERT_TRUE(waitFor([] { return MediaInfo.AudioStreams.size() == 2 && CurrentAudioStream == 0; }));
    for (const TVokAudioInfo &audio : MediaInfo.AudioStreams) {
        EXPECT_EQ(audio.FormatTag, 0xFF00);  // AC-3 (ffmpeg's DVD sound)
        EXPECT_EQ(audio.SampleRate, 48000);
        EXPECT_EQ(audio.Channels, 2);
    }
    // The audio menu's images and the display's audio page show the two channels.
    const QList<QAction *> items = frmPlayer->btnAudioSwitch->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->property("ImageIndex").toInt(), 2);
    TVokOSDMenuPage *page = frmPlayer->OSDMenu->FindPage(QStringLiteral("OSDSelect.OSDSAudio"));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->Items().Count(), 2);
    EXPECT_TRUE(page->Items().Items(0)->DisplayName.endsWith(QStringLiteral(" (2)"))) << qPrintable(page->Items().Items(0)->DisplayName);
    // The media page's sound panel.
    frmPlayer->ShowMediaInfo();
    const QStringList rows = frmPlayer->osdAudioInfo->Values().Lines();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], WaveFormatTagName(0xFF00));
    EXPECT_EQ(rows[1], QStringLiteral("0 kbit, 48000 Hz"));
    EXPECT_EQ(rows[2], QStringLiteral("1 / 2"));
    EXPECT_EQ(rows[3], QStringLiteral("2"));
    PauseVideo();
}
