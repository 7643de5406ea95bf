// The graph's own subtitle renderer is fed by a stream with a thread of its own. On a busy machine that
// thread may start only after the film has stopped at its first picture (a paused film's sink holds the
// picture back until it plays or is flushed). The user's commands that move such a film - a seek, a
// playlist entry played, another audio stream chosen, a film opened with another default audio stream -
// then finish all the same, and do what they were asked: the player's UI thread never waits for the
// subtitle stream's thread while that thread waits for the held picture.
//
// The late start is made every time, not only under load: the subtitle stream's first event is held back
// until the first seek of the film starts, and the seek goes on once that event has been let go (it has
// then passed the renderer's subtitle input, or gone on into the renderer's picture output).
#include <QMenu>
#include <gst/gst.h>
#include <gst/gsttracer.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "MediaWait.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

// The names the graph gives to its renderer's subtitle stream and to the renderer (MediaGraphSubtitles.cpp).
constexpr char subtitleSourceName[] = "cw-subtitle-source";
constexpr char rendererName[] = "cw-subtitle-overlay";

// What the hold has seen; shared with the hooks, which run on GStreamer's threads and on the UI thread.
struct LateStart
{
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false;     // the subtitle stream's first event (its start) is held back
    bool holding = false;   // it is held now
    bool released = false;  // a seek has let it go
    bool passed = false;    // let go, it has passed the renderer's subtitle input or is on its way past the renderer
    GstPadRef pictureSink;  // the pad that sent the seek: the input of the picture's sink
};

LateStart &late()
{
    static LateStart state;
    return state;
}

// The subtitle stream's thread is pushing its start.
thread_local bool pushingStart = false;

// Pad belongs to the element named Element.
bool padOf(GstPad *Pad, const char *Element)
{
    GstElement *parent = gst_pad_get_parent_element(Pad);
    const bool is = parent && g_strcmp0(GST_OBJECT_NAME(parent), Element) == 0;
    if (parent)
        gst_object_unref(parent);
    return is;
}

void eventPushed(GObject *, GstClockTime, GstPad *Pad, GstEvent *Event)
{
    LateStart &s = late();
    if (GST_EVENT_TYPE(Event) == GST_EVENT_STREAM_START) {
        if (padOf(Pad, subtitleSourceName)) {
            pushingStart = true;
            std::unique_lock guard(s.lock);
            if (!s.armed || s.released)
                return;
            s.holding = true;
            s.changed.notify_all();
            s.changed.wait(guard, [&] { return s.released; });
            s.holding = false;
        } else if (pushingStart && padOf(Pad, rendererName)) {
            // The renderer passes the subtitle stream's start on into the picture's output.
            std::lock_guard guard(s.lock);
            s.passed = s.released;
            s.changed.notify_all();
        }
        return;
    }
    if (GST_EVENT_TYPE(Event) != GST_EVENT_SEEK)
        return;
    std::unique_lock guard(s.lock);
    if (!s.armed || s.released)
        return;
    // The film's first seek: once the subtitle stream has got as far as its start, it starts now.
    s.changed.wait(guard, [&] { return s.holding || s.released; });
    s.pictureSink = GstPadRef::share(Pad);
    s.released = true;
    s.changed.notify_all();
    s.changed.wait(guard, [&] { return s.passed; });
}

void eventPushDone(GObject *, GstClockTime, GstPad *Pad, gboolean)
{
    if (!pushingStart || !padOf(Pad, subtitleSourceName))
        return;
    pushingStart = false;
    LateStart &s = late();
    std::lock_guard guard(s.lock);
    s.passed = s.passed || s.released;
    s.changed.notify_all();
}

// The hooks, made once for the test program: a tracer's hooks stay for the process, and do nothing
// unless a hold is armed.
void installHooks()
{
    static const bool installed = [] {
        EnsureGStreamer();
        const GType type = g_type_register_static_simple(GST_TYPE_TRACER, "CwLateSubtitleStartTracer", sizeof(GstTracerClass),
                                                         nullptr, sizeof(GstTracer), nullptr, GTypeFlags(0));
        auto *tracer = GST_TRACER(gst_object_ref_sink(g_object_new(type, nullptr)));
        gst_tracing_register_hook(tracer, "pad-push-event-pre", G_CALLBACK(eventPushed));
        gst_tracing_register_hook(tracer, "pad-push-event-post", G_CALLBACK(eventPushDone));
        return true;
    }();
    (void)installed;
}

// Holds the subtitle stream of the next film opened back at its start until the film's first seek.
class SubtitleStartHeld
{
public:
    SubtitleStartHeld()
    {
        installHooks();
        LateStart &s = late();
        std::lock_guard guard(s.lock);
        s.armed = true;
        s.holding = s.released = s.passed = false;
        s.pictureSink.reset();
    }
    ~SubtitleStartHeld() { letGo(); }
    // The subtitle stream was held when the film's first seek came, and went on before it.
    bool startedLate() const
    {
        LateStart &s = late();
        std::lock_guard guard(s.lock);
        return s.released && s.passed;
    }
    // Lets go of everything held; the hooks do nothing more.
    static void letGo()
    {
        LateStart &s = late();
        std::lock_guard guard(s.lock);
        s.armed = false;
        s.released = s.passed = true;
        s.changed.notify_all();
    }
    // The input of the picture's sink, once the first seek has come.
    static GstPadRef pictureSink()
    {
        LateStart &s = late();
        std::lock_guard guard(s.lock);
        return s.pictureSink;
    }
};

// Runs a user's command on the UI thread. Should it hang, a helper thread that finds it unfinished at a
// deadline only a hang reaches frees it - it lets the subtitle stream go and flushes the picture's sink,
// which lets go of everything that waits for the held picture - and the command is reported as hung.
::testing::AssertionResult finishes(const char *What, const std::function<void()> &Command)
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool freed = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        if (changed.wait_for(guard, std::chrono::milliseconds(MediaDeadlineMs), [&] { return done; }))
            return;
        freed = true;
        guard.unlock();
        SubtitleStartHeld::letGo();
        if (GstPadRef sink = SubtitleStartHeld::pictureSink())
            gst_pad_send_event(sink.get(), gst_event_new_flush_start());
    });
    Command();
    {
        std::lock_guard guard(lock);
        done = true;
    }
    changed.notify_all();
    watchdog.join();
    if (freed)
        return ::testing::AssertionFailure() << What << " hung: the UI thread waited for the graph's threads";
    return ::testing::AssertionSuccess();
}

QString film()
{
    return MediaFixture::instance().path(QStringLiteral("blue.avi"));
}

// two.mkv: 2 s, two audio streams.
QString twoAudio()
{
    return MediaFixture::instance().path(QStringLiteral("two.mkv"));
}

bool openedAsTheUserOpens(const QString &File)
{
    frmMain->OpenFilm(File, false, false, false);
    return frmPlayer->GraphActive() && frmPlayer->FGraph->HasSubtitleRenderer();
}

Extended position()
{
    UpdatePlayPosition();
    return CurrentPlayTime;
}

class PlayerLateSubtitleStream : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override
    {
        SubtitleStartHeld::letGo();
        frmPlayer->FDefaultAudioStream = 1;
        resetPlayer();
    }
};

} // namespace

TEST_F(PlayerLateSubtitleStream, TheUsersCommandsThatMoveAPausedFilmFinish)
{
    struct Road
    {
        const char *name;
        std::function<void()> command;        // run with the subtitle stream held back at its start
        std::function<bool()> done;           // what the command was asked to do was done
    };
    const Road roads[] = {
        {"a seek of a film just opened",
         [] {
             ASSERT_TRUE(openedAsTheUserOpens(film()));
             SeekToTime(3.0);
         },
         [] { return std::abs(double(position()) - 3.0) < 0.05; }},
        {"a playlist entry played",
         [] {
             TPlayListItem *root = frmMain->PlayListRoot;
             root->AddFile(film());
             root->RebuildPlayOrder();
             PLSPlayItem(root->GetItem(0), false, false);
         },
         [] { return frmPlayer->GraphActive() && position() < 0.05 && !frmPlayer->GraphPlaying(); }},
        {"the second audio stream chosen in the audio menu",
         [] {
             ASSERT_TRUE(openedAsTheUserOpens(twoAudio()));
             const QList<QAction *> items = frmPlayer->btnAudioSwitch->menu()->actions();
             ASSERT_EQ(items.size(), 2);
             items[1]->trigger();
         },
         [] { return frmPlayer->FGraph->CurrentAudioStream() == 1 && CurrentAudioStream == 1; }},
        {"a film opened whose default audio stream is the second",
         [] {
             frmPlayer->FDefaultAudioStream = 2;
             ASSERT_TRUE(openedAsTheUserOpens(twoAudio()));
         },
         [] { return frmPlayer->FGraph->CurrentAudioStream() == 1 && CurrentAudioStream == 1; }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        resetPlayer();
        frmPlayer->FDefaultAudioStream = 1;
        SubtitleStartHeld held;
        ASSERT_TRUE(finishes(road.name, road.command));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(held.startedLate()) << "the subtitle stream did not start between the film's first picture and its seek";
        EXPECT_TRUE(road.done());
        EXPECT_EQ(frmPlayer->FGraph->CurrentState(), GST_STATE_PAUSED);
    }
}
