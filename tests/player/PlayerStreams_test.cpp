// The player's stream choices on real films: another audio stream is heard at once while the film
// plays on from where it was (measured on the sound itself), the subtitle choice cycles through none,
// the program's own subtitles and the film's streams, and the selection menus list what there is.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <gst/gst.h>

#include "HangDeadline.h"
#include "MediaWait.h"
#include "PlayerSound.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"

using namespace playertest;

namespace {

QString twoSubtitleFilm();

class PlayerStreams : public ::testing::Test
{
protected:
    // The film is made before the program starts: made later, in this process, the next film fails
    // to preroll (seen with ffmpeg run through QProcess once the windows exist; not understood yet).
    static void SetUpTestSuite()
    {
        twoSubtitleFilm();
        startProgram();
    }
    void SetUp() override
    {
        resetPlayer();
        frmPlayer->FSubtitleStream = -1;
        frmPlayer->SetShowSubs(false, false);
        CurrentAudioStream = 0;
    }
    void TearDown() override
    {
        resetPlayer();
        frmPlayer->SetShowSubs(true, false);
    }

    static bool paused() { return !frmPlayer->PlayTimer->isActive() && frmPlayer->FGraph->TargetState() == GST_STATE_PAUSED; }
};

// A Matroska film of 3 s with two SubRip streams (English, then German), made in this test's folder.
QString twoSubtitleFilm()
{
    const QString dir = MediaFixture::instance().scratch();
    const QString film = dir + QStringLiteral("/twosubs.mkv");
    if (QFile::exists(film))
        return film;
    auto write = [&dir](const char *Name, const QByteArray &Text) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(Name));
        return f.open(QIODevice::WriteOnly) && f.write(Text) == Text.size();
    };
    if (!write("en.srt", "1\n00:00:00,000 --> 00:00:02,900\nEnglish line\n\n")
        || !write("de.srt", "1\n00:00:00,000 --> 00:00:02,900\nDeutsche Zeile\n\n"))
        return QString();
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("color=c=blue:size=160x120:rate=25"), QStringLiteral("-i"),
             dir + QStringLiteral("/en.srt"), QStringLiteral("-i"), dir + QStringLiteral("/de.srt"), QStringLiteral("-t"),
             QStringLiteral("3"), QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:s"),
             QStringLiteral("-map"), QStringLiteral("2:s"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
             QStringLiteral("-c:s"), QStringLiteral("srt"), QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
             QStringLiteral("-metadata:s:s:0"), QStringLiteral("title=First"), QStringLiteral("-metadata:s:s:1"),
             QStringLiteral("language=ger"), QStringLiteral("-metadata:s:s:1"), QStringLiteral("title=Second"), film});
    if (!p.waitForFinished(HangDeadlineMs) || p.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg: " << p.readAllStandardError().constData();
        return QString();
    }
    return film;
}

int currentText()
{
    gint current = -1;
    g_object_get(frmPlayer->FGraph->Pipeline(), "current-text", &current, nullptr);
    return current;
}

// Whether the picture the player shows comes to hold the film's own cue (light letters on the blue film)
// or not, as Expected says, once a paused picture drawn again after a choice is there. The film's own
// subtitles are drawn by playbin's text renderer, which lets a picture pass before its text: a paused
// picture drawn again may come without the cue on a busy machine, and the pictures that follow show it. So
// a cue that is to be drawn is looked for while the film plays on a moment; one that is not, on the
// paused picture.
::testing::AssertionResult filmCueDrawn(bool Expected)
{
    if (!frmPlayer->FGraph->WaitForState(MediaDeadlineMs))
        return ::testing::AssertionFailure() << "the paused picture was not drawn again";
    auto drawn = [] {
        const QImage frame = frmPlayer->FVideo->Frame();
        int light = 0;
        for (int y = frame.height() / 2; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                light += qRed(p) > 100 && qGreen(p) > 100;  // the film is pure blue
            }
        return light > 5;
    };
    bool seen = false;
    if (Expected) {
        PlayVideo();
        seen = waitFor(drawn);
        PauseVideo();
        if (!frmPlayer->FGraph->WaitForState(MediaDeadlineMs))
            return ::testing::AssertionFailure() << "the film did not pause again";
    } else {
        seen = waitFor([&] { return !drawn(); });
    }
    if (seen)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (Expected ? "the film's cue is not drawn" : "the film's cue is drawn");
}

QStringList captions(const QList<QAction *> &Items)
{
    QStringList texts;
    for (QAction *item : Items)
        texts.append(item->text());
    return texts;
}

int checkedIndex(const QList<QAction *> &Items)
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i]->isChecked())
            return i;
    return -1;
}

} // namespace

TEST_F(PlayerStreams, TheSecondAudioStreamIsHeardAtOnceWhileTheFilmPlaysOn)
{
    // two.mkv: 2 s, English 440 Hz, German 880 Hz.
    ASSERT_TRUE(loadMeasured(MediaFixture::instance().path(QStringLiteral("two.mkv"))));
    GstElement *sink = measuringSink();
    ASSERT_TRUE(sink);
    BuildAudioMenu();
    const QList<QAction *> items = frmPlayer->btnAudioSwitch->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->text().startsWith(QStringLiteral("English track"))) << qPrintable(items[0]->text());
    EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("German track"))) << qPrintable(items[1]->text());

    PlayVideo();
    EXPECT_NEAR(toneFrequency(sink, 0.05, 0.25), 440.0, 20.0);
    Extended before = 0;
    ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(before));
    items[1]->trigger();
    Extended after = 0;
    ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(after));
    EXPECT_NEAR(double(after), double(before), 0.2);
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_EQ(CurrentAudioStream, 1);
    EXPECT_EQ(frmPlayer->FGraph->CurrentAudioStream(), 1);
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("2"));
    EXPECT_EQ(frmPlayer->FDefaultAudioStream, 2);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), items[1]->text());
    EXPECT_NEAR(toneFrequency(sink, 0.05, 0.3), 880.0, 40.0);

    // Paused it stays paused, at the same place; a faster rate stays; a stream the film lacks is
    // not chosen.
    PauseVideo();
    SetPlaySpeed(1.25L);
    const Int64 frame = CurrentPlayFrame;
    frmPlayer->aAudioStreamSwitch->trigger();  // the next one: back to the first
    EXPECT_EQ(CurrentAudioStream, 0);
    EXPECT_TRUE(paused());
    UpdatePlayPosition();
    EXPECT_NEAR(double(CurrentPlayFrame), double(frame), 1.0);
    EXPECT_EQ(segmentRate(), 1.25);
    DisableSoundStreams(2, true);
    EXPECT_EQ(CurrentAudioStream, 0);
    EXPECT_EQ(frmPlayer->FGraph->CurrentAudioStream(), 0);
    // A menu number past the film's streams (an on-screen item of another film) takes the last stream,
    // and the button and the default name the stream that plays.
    frmPlayer->AudioSwitchClick(2);
    EXPECT_EQ(CurrentAudioStream, 1);
    EXPECT_EQ(frmPlayer->FGraph->CurrentAudioStream(), 1);
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("2"));
    EXPECT_EQ(frmPlayer->FDefaultAudioStream, 2);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), items[1]->text());
    frmPlayer->AudioSwitchClick(-3);
    EXPECT_EQ(CurrentAudioStream, 0);
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("1"));
    gst_object_unref(sink);
    SetPlaySpeed(1.0L);

    // Without a film nothing changes.
    UnloadFilm();
    DisableSoundStreams(1, true);
    EXPECT_EQ(CurrentAudioStream, 0);
}

TEST_F(PlayerStreams, SubtitleChoicesCycleThroughOwnEachStreamAndNone)
{
    const QString film = twoSubtitleFilm();
    ASSERT_FALSE(film.isEmpty());
    ASSERT_TRUE(loadFilm(film)) << qPrintable(frmPlayer->FGraph->LastError());
    ASSERT_EQ(MediaInfo.SubtitleStreams.size(), 2);
    struct Step {
        int stream;
        bool own;
        const char *message;
        int menuChecked;
        const char *caption;
    } steps[] = {
        {-1, true, "Subtitles: *CW subtitles*", 1, "*CW*"},
        {0, false, "Subtitles: English (First)", 2, "eng"},
        {1, false, "Subtitles: German (Second)", 3, "ger"},
        {-1, false, "Subtitles: None", 0, "---"},
        {-1, true, "Subtitles: *CW subtitles*", 1, "*CW*"},
    };
    for (const Step &s : steps) {
        frmPlayer->aSubtitleStreamSwitch->trigger();
        // The menu follows once its timer has rebuilt it (it may run while the picture is looked at).
        ASSERT_TRUE(frmPlayer->SubMenuTimer->isActive());
        EXPECT_EQ(frmPlayer->FSubtitleStream, s.stream) << s.message;
        EXPECT_EQ(frmPlayer->FShowSubs, s.own) << s.message;
        EXPECT_EQ(frmPlayer->LastOSDMessage(), QString::fromUtf8(s.message));
        EXPECT_TRUE(filmCueDrawn(s.stream >= 0)) << s.message;
        if (s.stream >= 0) {
            EXPECT_EQ(currentText(), s.stream);
        }
        ASSERT_TRUE(waitFor([] { return !frmPlayer->SubMenuTimer->isActive(); }));
        const QList<QAction *> items = frmPlayer->btnDVDSubPicture->menu()->actions();
        EXPECT_EQ(captions(items), (QStringList{QStringLiteral("None"), QStringLiteral("*CW subtitles*"),
                                                QStringLiteral("English (First)"), QStringLiteral("German (Second)")}));
        EXPECT_EQ(checkedIndex(items), s.menuChecked) << s.message;
        EXPECT_EQ(frmPlayer->btnDVDSubPicture->text(), QString::fromUtf8(s.caption));
    }
    // The menu's items choose directly.
    frmPlayer->btnDVDSubPicture->menu()->actions()[3]->trigger();
    EXPECT_EQ(frmPlayer->FSubtitleStream, 1);
    EXPECT_EQ(currentText(), 1);
    frmPlayer->btnDVDSubPicture->menu()->actions()[0]->trigger();
    EXPECT_EQ(frmPlayer->FSubtitleStream, -1);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_TRUE(filmCueDrawn(false));
    // A stream the film lacks is none.
    SelectSubtitleChoice(9, true);
    EXPECT_EQ(frmPlayer->FSubtitleStream, -1);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("Subtitles: None"));

    // A film without subtitle streams: none, own, none.
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    frmPlayer->SetShowSubs(false, false);
    CycleSubtitleChoice(false);
    EXPECT_TRUE(frmPlayer->FShowSubs);
    CycleSubtitleChoice(false);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_EQ(frmPlayer->FSubtitleStream, -1);
}

TEST_F(PlayerStreams, TheSelectionMenusListWhatThereIs)
{
    // The on-screen menu's pages get the same items.
    TVokOSDMenuRoot osdMenu;
    TVokOSDMenuPage *select = osdMenu.RootItem()->Items().Add();
    select->Name = QStringLiteral("OSDSelect");
    TVokOSDMenuPage *audioPage = select->Items().Add();
    audioPage->Name = QStringLiteral("OSDSAudio");
    TVokOSDMenuPage *playListPage = osdMenu.RootItem()->Items().Add();
    playListPage->Name = QStringLiteral("OSDPlayList");
    frmPlayer->OSD->OSDMenu = &osdMenu;

    // Audio streams as the media information has them: named or numbered, with the language of
    // their identifier, and an image by the number of channels.
    MediaInfo.AudioStreams.clear();
    for (auto [name, lcid, channels] : {std::tuple{"Main", 0x409u, 2}, std::tuple{"", 0u, 0}, std::tuple{"", 0u, 8}}) {
        TVokAudioInfo a;
        a.Name = QString::fromLatin1(name);
        a.LCID = lcid;
        a.Channels = channels;
        MediaInfo.AudioStreams.append(a);
    }
    MediaInfo.AudioCount = 3;
    BuildAudioMenu();
    BuildAudioMenu();  // again: the items are replaced, not added
    const QList<QAction *> audio = frmPlayer->btnAudioSwitch->menu()->actions();
    ASSERT_EQ(audio.size(), 3);
    EXPECT_TRUE(audio[0]->text().startsWith(QStringLiteral("Main - English"))) << qPrintable(audio[0]->text());
    EXPECT_EQ(audio[1]->text(), QStringLiteral("Audio stream 2"));
    EXPECT_EQ(audio[2]->text(), QStringLiteral("Audio stream 3"));
    EXPECT_EQ(audio[0]->property("ImageIndex").toInt(), 2);
    EXPECT_EQ(audio[1]->property("ImageIndex").toInt(), 0);
    EXPECT_EQ(audio[2]->property("ImageIndex").toInt(), 7);
    ASSERT_EQ(audioPage->SubItemCount(), 3);
    EXPECT_EQ(audioPage->Items()[2]->DisplayName, QStringLiteral("Audio stream 3 (8)"));
    EXPECT_EQ(audioPage->Items()[2]->Config()->Tag, 2);
    EXPECT_TRUE(audioPage->Items()[2]->ReadOnly);
    // An item past the menu's end takes its last stream.
    frmPlayer->AudioSwitchClick(7);
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("3"));
    EXPECT_EQ(frmPlayer->FDefaultAudioStream, 3);
    frmPlayer->FDefaultAudioStream = 1;

    // The graph's elements: listed, each showing its settings; no film, no menu.
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    BuildFilterMenu();
    ASSERT_FALSE(MediaInfo.Graph.Nodes.isEmpty());
    EXPECT_EQ(frmPlayer->miFilters->actions().size(), MediaInfo.Graph.Nodes.size());
    EXPECT_TRUE(frmPlayer->miFilters->isEnabled());
    EXPECT_TRUE(frmPlayer->miFilters->actions()[0]->isEnabled());
    MediaInfo = EmptyMediaInfo;
    BuildFilterMenu();
    EXPECT_TRUE(frmPlayer->miFilters->actions().isEmpty());
    EXPECT_FALSE(frmPlayer->miFilters->isEnabled());

    // The playlist entries, the current one checked.
    TPlayListItem *root = frmMain->PlayListRoot;
    root->AddFile(QStringLiteral("/films/one.avi"));
    root->AddFile(QStringLiteral("/films/two.avi"));
    root->RebuildPlayOrder();
    root->SetCurrentItem(root->GetPlayItem(1));
    BuildPlayListMenu();
    const QList<QAction *> entries = frmPlayer->miPlayListMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1]->text(), root->GetPlayItem(1)->NumberedCaption());
    EXPECT_EQ(checkedIndex(entries), 1);
    ASSERT_EQ(playListPage->SubItemCount(), 2);
    EXPECT_TRUE(playListPage->Items()[1]->Checked());
    root->SetCurrentItem(nullptr);

    // The monitors, the full-screen one checked.
    BuildMonitorMenu();
    const QList<QAction *> monitors = frmPlayer->tlbMonitor->actions();
    ASSERT_EQ(monitors.size(), QGuiApplication::screens().size());
    EXPECT_EQ(monitors[0]->text(), QStringLiteral("Monitor 1"));
    EXPECT_TRUE(monitors[0]->isChecked());

    frmPlayer->OSD->OSDMenu = nullptr;
    BuildAudioMenu();  // no on-screen menu: the toolbar's menu only
}
