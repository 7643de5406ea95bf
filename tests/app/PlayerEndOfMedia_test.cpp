// The end of a film, on the user's road with the program's default configuration: a film opened on the
// command line, alone or in a playlist, plays to its end and the player goes on as the repeat mode says
// (once through the list: a film alone waits at its start, a list plays its next entry). A film with a text
// subtitle stream of its own of many cues (SubRip in Matroska, mov_text in MP4), which the player hides
// while it paints the user's lists itself, ends too.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace

// A film alone on the command line plays to its end, where the list of its one entry starts over: the film
// waits at its start. Its own stream is hidden, as the player paints the user's lists itself, also with a
// subtitle file of the user's opened beside it (which pauses the film: the user plays it); or shown, chosen
// in the subtitle menu.
TEST(PlayerEndOfMedia, AFilmWithItsOwnTextSubtitlesPlaysToItsEndAndWaitsAtItsStart)
{
    const struct {
        const char *name;
        const char *extension;
        bool list;    // a subtitle file of the user's named beside the film
        bool stream;  // the film's own stream chosen in the subtitle menu
        bool hidden;  // then none chosen, while the film plays
    } cases[] = {
        {"SubRip in Matroska", "mkv", false, false, false},
        {"mov_text in MP4", "mp4", false, false, false},
        {"SubRip in Matroska with a subtitle file of the user's", "mkv", true, false, false},
        {"SubRip in Matroska, its stream shown", "mkv", false, true, false},
        {"mov_text in MP4, its stream shown, then hidden while it plays", "mp4", false, true, true},
    };
    for (const auto &c : cases) {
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
