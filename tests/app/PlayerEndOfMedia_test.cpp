// The end of a film, on the user's road with the program's default configuration: a film opened on the
// command line, alone or in a playlist, plays to its end and the player goes on as the repeat mode says
// (once through the list: a film alone waits at its start, a list plays its next entry). A film with a text
// subtitle stream of its own of many cues (SubRip in Matroska, mov_text in MP4), which the player hides
// while it paints the user's lists itself, ends too. An end that the interface gets to only after the user
// has sought or paused belongs to the place the film left, and the list stays.
#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "MediaWait.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

// The film's own subtitle streams, as its graph has them.
int textStreams()
{
    gint count = 0;
    g_object_get(frmPlayer->FGraph->Pipeline(), "n-text", &count, nullptr);
    return count;
}

Extended position()
{
    Extended at = -1;
    return frmPlayer->FGraph->QueryPosition(at) ? at : -1;
}

// The items of the player's subtitle menu as it stands now (its timer's rebuild done at once): none, the
// player's own painting, then the film's streams.
QList<QAction *> subtitleMenu()
{
    BuildSubtitleMenu();
    return frmPlayer->btnDVDSubPicture->menu()->actions();
}

// The films with a text subtitle stream of their own of ten cues.
struct OwnCues {
    const char *name;
    const char *extension;
} const ownCueFilms[] = {{"SubRip in Matroska", "mkv"}, {"mov_text in MP4", "mp4"}};

// A click on the position bar where the time At lies.
void clickThePositionBar(Extended At)
{
    QProgressBar *bar = frmPlayer->ProgressSeek;
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 1);
    const int x = int(double(At) * (bar->width() - 4) / bar->maximum());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
}

// How the user plays a film with its own subtitle stream to its end.
struct Road {
    const char *name;
    const char *extension;
    bool list = false;    // a subtitle file of the user's named beside the film
    bool stream = false;  // the film's own stream chosen in the subtitle menu
    bool hidden = false;  // then none chosen, while the film plays
    bool sought = false;  // paused after 2 s, a click on the position bar near the end, played on
};

// The film alone on the command line, played on Road, plays to its end, where the list of its one entry
// starts over: the film waits at its start.
void playsToItsEndAndWaitsAtItsStart(const Road &c)
{
    SCOPED_TRACE(c.name);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString film = work.filePath(QStringLiteral("film.") + QLatin1String(c.extension));
    ASSERT_TRUE(QFile::copy(media().filmWithOwnCues(QLatin1String(c.extension)), film));
    QStringList arguments{film};
    if (c.list) {
        const QString list = work.filePath(QStringLiteral("mine.srt"));
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:00,500 --> 00:00:03,000\nMine\n\n");
        arguments << list;
    }
    ScriptedMessageBox box;
    StartedProgram program(arguments, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(textStreams(), 1);
    if (c.list) {
        ASSERT_FALSE(frmPlayer->Playing());
        frmPlayer->aPlayPause->trigger();
    }
    if (c.stream) {
        ASSERT_EQ(subtitleMenu().size(), 3);
        subtitleMenu()[2]->trigger();
        EXPECT_EQ(frmPlayer->FGraph->FilmSubtitleStreamShown(), 0);
    }
    if (c.hidden) {
        ASSERT_TRUE(QTest::qWaitFor([] { return position() >= 1.5L; }, MediaDeadlineMs));
        subtitleMenu()[0]->trigger();
    }
    EXPECT_EQ(frmPlayer->FGraph->FilmSubtitleStreamShown(), c.stream && !c.hidden ? 0 : -1);
    ASSERT_TRUE(frmPlayer->Playing());
    if (c.sought) {
        ASSERT_TRUE(QTest::qWaitFor([] { return position() >= 2; }, MediaDeadlineMs));
        frmPlayer->aPlayPause->trigger();
        ASSERT_FALSE(frmPlayer->Playing());
        ASSERT_NO_FATAL_FAILURE(clickThePositionBar(3.8L));
        ASSERT_FALSE(frmPlayer->Playing());
        EXPECT_GT(double(position()), 3.5);
        frmPlayer->aPlayPause->trigger();
        ASSERT_TRUE(frmPlayer->Playing());
    }
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    Extended latest = 0;
    const bool waits = QTest::qWaitFor(
        [&] {
            const Extended at = position();
            if (frmPlayer->Playing()) {
                latest = std::max(latest, at);
                return false;
            }
            return latest > 3 && at >= 0 && at < 0.1L;
        },
        MediaDeadlineMs);
    EXPECT_TRUE(waits) << "the film stood at " << double(position()) << " s, "
                       << (frmPlayer->Playing() ? "playing" : "paused") << "; the latest place seen playing "
                       << double(latest) << " s; ends of media: " << ended.count();
    EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), frmMain->PlayListRoot->GetFirstPlayItem());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// Holds the thread that runs the test, which is the interface's, until the graph has posted the end of its
// media on its bus: the end waits there unhandled, as behind an interface busy with other work.
bool holdUntilTheEndIsPosted()
{
    struct Posted {
        std::mutex lock;
        std::condition_variable seen;
        bool posted = false;
    };
    const auto posted = std::make_shared<Posted>();
    GstBus *bus = gst_element_get_bus(frmPlayer->FGraph->Pipeline());
    gst_bus_enable_sync_message_emission(bus);
    const gulong handler = g_signal_connect_data(
        bus, "sync-message::eos", G_CALLBACK(+[](GstBus *, GstMessage *, gpointer Data) {
            Posted &end = **static_cast<std::shared_ptr<Posted> *>(Data);
            {
                std::lock_guard guard(end.lock);
                end.posted = true;
            }
            end.seen.notify_all();
        }),
        new std::shared_ptr<Posted>(posted), [](gpointer Data, GClosure *) { delete static_cast<std::shared_ptr<Posted> *>(Data); },
        GConnectFlags(0));
    bool seen = false;
    {
        std::unique_lock guard(posted->lock);
        seen = posted->seen.wait_for(guard, std::chrono::milliseconds(MediaDeadlineMs), [&] { return posted->posted; });
    }
    g_signal_handler_disconnect(bus, handler);
    gst_bus_disable_sync_message_emission(bus);
    gst_object_unref(bus);
    return seen;
}

// Ctrl+Space, the play/pause key, and Ctrl+F6, a second back, typed into the main window on the Player tab.
void ctrlKey(Qt::Key Key)
{
    QTest::keyClick(frmMain->windowHandle(), Key, Qt::ControlModifier);
}

} // namespace

// The film's own stream hidden, as the player paints the user's lists itself: the film played as it opens,
// also with a subtitle file of the user's opened beside it (which pauses the film: the user plays it).
TEST(PlayerEndOfMedia, AFilmWithItsOwnTextSubtitlesHiddenPlaysToItsEndAndWaitsAtItsStart)
{
    const Road roads[] = {
        {"SubRip in Matroska", "mkv"},
        {"mov_text in MP4", "mp4"},
        {"SubRip in Matroska with a subtitle file of the user's", "mkv", true},
    };
    for (const Road &road : roads)
        playsToItsEndAndWaitsAtItsStart(road);
}

// The film's own stream shown, chosen in the subtitle menu, or hidden again while the film plays.
TEST(PlayerEndOfMedia, AFilmWithItsOwnTextSubtitlesShownPlaysToItsEndAndWaitsAtItsStart)
{
    const Road roads[] = {
        {"SubRip in Matroska, its stream shown", "mkv", false, true},
        {"mov_text in MP4, its stream shown, then hidden while it plays", "mp4", false, true, true},
    };
    for (const Road &road : roads)
        playsToItsEndAndWaitsAtItsStart(road);
}

// The film paused, sought near its end with a click on the position bar (the subtitles the demuxer sends
// from before that place included) and played on, its stream hidden or shown.
TEST(PlayerEndOfMedia, AFilmWithItsOwnTextSubtitlesSoughtNearItsEndPlaysToItsEndAndWaitsAtItsStart)
{
    const Road roads[] = {
        {"SubRip in Matroska, hidden", "mkv", false, false, false, true},
        {"mov_text in MP4, shown", "mp4", false, true, false, true},
    };
    for (const Road &road : roads)
        playsToItsEndAndWaitsAtItsStart(road);
}

// A playlist opened on the command line with such a film between two others plays it to its end and goes on
// to the next entry.
TEST(PlayerEndOfMedia, APlayListPlaysOnPastAFilmWithItsOwnTextSubtitles)
{
    for (const OwnCues &c : ownCueFilms) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString cues = QStringLiteral("cues.") + QLatin1String(c.extension);
        ASSERT_TRUE(QFile::copy(media().filmWithOwnCues(QLatin1String(c.extension)), work.filePath(cues)));
        for (const char *name : {"first.avi", "last.avi"})
            ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film.avi")), work.filePath(QLatin1String(name))));
        const QString list = work.filePath(QStringLiteral("films.m3u"));
        {
            QFile file(list);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#EXTM3U\r\nfirst.avi\r\n" + cues.toUtf8() + "\r\nlast.avi\r\n");
        }
        ScriptedMessageBox box;
        StartedProgram program({list}, true);
        ASSERT_EQ(frmMain->PlayListRoot->PlayItemCount(), 3);
        int shownWhileItPlayed = -2, streams = 0;
        const bool last = QTest::qWaitFor(
            [&] {
                if (frmPlayer->GraphActive() && MediaInfo.FileName == work.filePath(cues) && frmPlayer->Playing()) {
                    shownWhileItPlayed = frmPlayer->FGraph->FilmSubtitleStreamShown();
                    streams = textStreams();
                }
                return MediaInfo.FileName == work.filePath(QStringLiteral("last.avi")) && frmPlayer->Playing();
            },
            MediaDeadlineMs);
        EXPECT_TRUE(last) << "the list stands at " << MediaInfo.FileName.toStdString() << ", "
                          << (frmPlayer->Playing() ? "playing" : "paused") << " at " << double(position()) << " s";
        EXPECT_EQ(streams, 1);
        EXPECT_EQ(shownWhileItPlayed, -1);
        EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), frmMain->PlayListRoot->GetPlayItem(2));
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
}

// The end of a playlist entry's film comes while the interface is busy; before the interface gets to it, the
// user clicks the position bar, types a seek key or pauses. What the user did holds and the list stays at the
// entry: the end belonged to the place the film left. Played on to its end from there, the list goes on.
TEST(PlayerEndOfMedia, AnEndThatCameBeforeTheUsersSeekOrPauseIsLeftAndTheListStays)
{
    enum Act { BarClick, SeekKey, Pause };
    const struct {
        const char *name;
        Act act;
    } cases[] = {{"a click on the position bar at 12 s", BarClick}, {"Ctrl+F6, a second back", SeekKey}, {"Ctrl+Space, pause", Pause}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString first = work.filePath(QStringLiteral("first.avi")), second = work.filePath(QStringLiteral("second.avi"));
        ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film25.avi")), first));  // 14 s
        ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film.avi")), second));
        const QString list = work.filePath(QStringLiteral("films.m3u"));
        {
            QFile file(list);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#EXTM3U\r\nfirst.avi\r\nsecond.avi\r\n");
        }
        ScriptedMessageBox box;
        StartedProgram program({list}, true);
        ASSERT_EQ(MediaInfo.FileName, first);
        TPlayListItem *entry = frmMain->PlayListRoot->GetCurrentItem();
        ASSERT_EQ(entry, frmMain->PlayListRoot->GetPlayItem(0));
        ASSERT_TRUE(frmPlayer->Playing());
        // The user skips to the last second; the film plays on to its end.
        ASSERT_NO_FATAL_FAILURE(clickThePositionBar(13));
        ASSERT_TRUE(frmPlayer->Playing());
        // The interface's event loop runs on its own once the user has acted: it gets to the end that was posted
        // at once (a wait that sleeps between its looks would take one message of the bus each time).
        QEventLoop interface;
        int ends = 0;
        const QMetaObject::Connection handled =
            QObject::connect(frmPlayer->FGraph, &MediaGraph::BusMessage, [&ends, &interface](GstMessage *Message) {
                if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_EOS && ++ends == 1)
                    interface.quit();
            });
        ASSERT_TRUE(holdUntilTheEndIsPosted());
        ASSERT_EQ(ends, 0);
        switch (c.act) {
        case BarClick:
            clickThePositionBar(12);
            break;
        case SeekKey:
            ctrlKey(Qt::Key_F6);
            break;
        case Pause:
            ctrlKey(Qt::Key_Space);
            break;
        }
        QTimer::singleShot(MediaDeadlineMs, &interface, &QEventLoop::quit);
        if (ends == 0)
            interface.exec();
        QObject::disconnect(handled);
        ASSERT_EQ(ends, 1) << "the end that was posted was not handled";
        EXPECT_EQ(MediaInfo.FileName, first);
        EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), entry);
        const Extended at = position();
        if (c.act == Pause) {
            EXPECT_FALSE(frmPlayer->Playing());
            EXPECT_GT(double(at), 13.5);
        } else {
            EXPECT_TRUE(frmPlayer->Playing());
            EXPECT_GT(double(at), c.act == BarClick ? 11.9 : 12.8);
            EXPECT_LT(double(at), c.act == BarClick ? 13.0 : 13.9);
        }
        // Played on (paused: played again), the entry ends, and the list goes on.
        if (c.act == Pause)
            ctrlKey(Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return MediaInfo.FileName == second && frmPlayer->Playing(); }, MediaDeadlineMs))
            << "the list stands at " << MediaInfo.FileName.toStdString() << ", at " << double(position()) << " s";
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
}
