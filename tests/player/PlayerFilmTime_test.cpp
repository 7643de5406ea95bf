// A film's time is one time in every container: it counts from the film's first picture, and the label, the
// picture shown, the picture's time (VideoOutput::FrameTime) and the position the player reads agree to the
// frame before and after every seek, and the user's own subtitles are drawn over the pictures of their times.
// An MPEG transport stream carries the encoder's clock, which starts before the film (1.48 s in a copy made
// with ffmpeg), and the demuxer tells that clock's time after some seeks and not after others: the label
// ran 19–20 frames ahead of the picture, and the subtitles were drawn 0.7 s early. An MPEG program stream
// (an .mpg as ffmpeg writes it, a DVD's .VOB) has its demuxer seek by the stream's clock references, late
// by half a second and more: the label told the time asked over a picture 1–1.6 s on; and with its clock at
// 600 s every seek went past the film's end, so that nothing moved it. Films as a user has them, each
// picture carrying its number (MediaFixture::numberedFilm), opened by Open > Movie and driven by the
// player's keys, the position bar and the speed menu.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include "GeneralUnit.h"
#include "HangDeadline.h"
#include "PlayerTestSupport.h"
#include "TestFiles.h"
#include "VideoOutput.h"

using namespace playertest;

namespace {

constexpr double filmRate = 25;

// The indexes of the speed menu's items (PlaySpeeds).
constexpr int speed2 = 8, speed32 = 16;

struct Container {
    const char *name;
    const char *film;  // MediaFixture::numberedFilm
};

void PrintTo(const Container &Case, std::ostream *Out)
{
    *Out << Case.name;
}

const Container containers[] = {
    {"MPEGTS", "numbered.ts"},
    {"MPEGTS_ClockAt600", "numbered-600.ts"},
    {"MPEGPS", "numbered.mpg"},
    {"MPEGPS_ClockAt600", "numbered-600.mpg"},
    {"DVD_VOB", "numbered-dvd/VIDEO_TS/VTS_01_1.VOB"},
    {"MP4", "numbered.mp4"},
    {"Matroska", "numbered.mkv"},
    {"AVI", "numbered.avi"},
    {"Ogg", "numbered.ogg"},
};

std::string containerName(const ::testing::TestParamInfo<Container> &Info)
{
    return Info.param.name;
}

// What the user sees once the graph has come to rest after a command.
struct Seen {
    Int64 label = -1;   // the frame the position label shows as the command returned
    Int64 read = -1;    // the frame the player read then (CurrentPlayFrame)
    Int64 time = -1;    // the frame of the picture's time (VideoOutput::FrameTime)
    int number = -1;    // the number the picture shown carries
};

class PlayerFilmTime : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    // Opens the film (MediaFixture::numberedFilm) as a user does (Open > Movie): it plays once opened.
    static void open(const char *Film)
    {
        openFilmAsTheUserDoes(MediaFixture::instance().numberedFilm(QString::fromLatin1(Film)));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(double(GlobalFPS), filmRate);
    }

    // The number the picture shown carries in its bar code; -1 when no picture is shown.
    static int pictureNumber()
    {
        const QImage frame = frmPlayer->FVideo->Frame().convertToFormat(QImage::Format_RGB32);
        if (frame.isNull())
            return -1;
        int number = 0;
        const int y = frame.height() / 12;
        for (int bit = 0; bit < 16; ++bit)
            if (qGray(frame.pixel(int((bit + 0.5) * frame.width() / 16), y)) > 128)
                number |= 1 << bit;
        return number;
    }

    // The label and the position read as the command returned, then the picture once the graph has come to
    // rest and the frame it handed over is shown (one turn of the event loop takes it over).
    static Seen seen()
    {
        Seen s;
        s.label = labelFrame();
        s.read = CurrentPlayFrame;
        EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs)) << "the graph did not come to rest";
        QCoreApplication::processEvents();
        const GstClockTime time = frmPlayer->FVideo->FrameTime();
        EXPECT_TRUE(GST_CLOCK_TIME_IS_VALID(time)) << "no picture is shown";
        s.time = GST_CLOCK_TIME_IS_VALID(time) ? SecondsToFrames(double(time) / GST_SECOND, filmRate) : -1;
        s.number = pictureNumber();
        return s;
    }

    // After What, the label, the position read, the picture's time and the picture's own number are one
    // frame; that frame.
    static int oneTime(const char *What)
    {
        const Seen s = seen();
        EXPECT_FALSE(frmPlayer->Playing()) << What;
        EXPECT_EQ(s.label, s.number) << What << ": the label shows frame " << s.label << " over picture " << s.number;
        EXPECT_EQ(s.read, s.number) << What << ": the player read frame " << s.read << " under picture " << s.number;
        EXPECT_EQ(s.time, s.number) << What << ": picture " << s.number << " is told at frame " << s.time;
        return s.number;
    }

    static double position() { return double(graphPosition()); }

    static void key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(frmMain->windowHandle(), Key, Modifiers);
    }

    static void chooseSpeed(int Item)
    {
        frmPlayer->menuPlaySpeedFwd->actions()[Item]->trigger();
        ASSERT_EQ(frmPlayer->FPlaySpeed, PlaySpeeds[size_t(Item)]);
    }

    // The editor's Play button plays the paused film (at the speed chosen: Ctrl+Space would set the normal
    // speed again) until it has come to At (seconds), and its Pause button pauses it.
    static void playTo(double At)
    {
        frmEditor->aPlay->trigger();
        ASSERT_TRUE(frmPlayer->Playing());
        ASSERT_TRUE(waitFor([&] { return position() >= At; })) << "the film did not come to " << At << " s";
        frmEditor->aPause->trigger();
    }
};

// ---- The label, the picture and its time ----------------------------------------------------------------

class OneFilmTime : public PlayerFilmTime, public ::testing::WithParamInterface<Container>
{
};

// Played from its start and paused, one frame, one second and four seconds forward and back, a click on the
// bar, a new speed chosen while paused, played and paused at 2 and at 32 times the normal speed, and a frame
// forward there: each time the label is the frame of the picture shown, to the frame.
TEST_P(OneFilmTime, LabelPictureAndItsTimeAreOneFrameBeforeAndAfterEverySeek)
{
    open(GetParam().film);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return position() >= 2; }));
    key(Qt::Key_Space);
    const int paused = oneTime("played from the start and paused");
    EXPECT_GE(paused, 50);

    key(Qt::Key_F9);
    const int frameOn = oneTime("one frame forward (Ctrl+F9)");
    EXPECT_EQ(frameOn, paused + 1);
    key(Qt::Key_F11);
    const int secondOn = oneTime("one second forward (Ctrl+F11)");
    EXPECT_EQ(secondOn, frameOn + 25);
    // The "4 seconds" keys jump five, as their users know them.
    key(Qt::Key_F12);
    const int fiveOn = oneTime("five seconds forward (Ctrl+F12)");
    EXPECT_EQ(fiveOn, secondOn + 125);
    key(Qt::Key_F5);
    EXPECT_EQ(oneTime("five seconds back (Ctrl+F5)"), fiveOn - 125);

    // A click on the bar: the place under the mouse.
    QProgressBar *bar = frmPlayer->ProgressSeek;
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 1);
    const int x = int(0.6 * (bar->width() - 4));
    const double at = double(bar->maximum()) * x / (bar->width() - 4);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
    const int clicked = oneTime("a click on the bar");
    EXPECT_LE(std::abs(clicked - int(SecondsToFrames(at, filmRate))), 1) << "picture " << clicked << " for a click at " << at << " s";

    // A speed chosen while paused leaves the picture where it is; the film plays on at it from there.
    chooseSpeed(speed2);
    EXPECT_EQ(oneTime("\">>\" 2 chosen while paused"), clicked);
    playTo(position() + 1.5);
    oneTime("played at 2x and paused");
    chooseSpeed(speed32);
    playTo(34);
    const int fast = oneTime("played at 32x and paused");
    key(Qt::Key_F9);
    EXPECT_EQ(oneTime("one frame forward at 32x (Ctrl+F9)"), fast + 1);
}

// Paused and sought to every 37th picture from the first to the last, as a bar click or a seek key asks for a
// place anywhere in the film: each time the film stands at the picture asked. An MPEG program stream's
// demuxer lands where it lands: a seek to picture 222 of the .mpg found a key picture without a time stamp,
// which was shown (picture 168) as the picture asked.
TEST_P(OneFilmTime, PausedSeeksAcrossTheFilmLandOnThePictureAsked)
{
    open(GetParam().film);
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Space);
    ASSERT_FALSE(frmPlayer->Playing());
    for (int picture = 0; picture < 1000; picture += 37) {
        SeekToTime(double(FramesToSeconds(picture, filmRate)));
        const std::string what = "sought to picture " + std::to_string(picture);
        EXPECT_EQ(oneTime(what.c_str()), picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Player, OneFilmTime, ::testing::ValuesIn(containers), containerName);

// The transport stream sought to 15 s, where its demuxer reads its way there with gaps in the sound, played at
// twice the normal speed and paused: the pause answers, and the film stands at its picture.
TEST_F(PlayerFilmTime, ATransportStreamPausedAtTwiceTheSpeedAfterASeekAnswers)
{
    open("numbered.ts");
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Space);
    ASSERT_FALSE(frmPlayer->Playing());
    SeekToTime(15);
    EXPECT_EQ(oneTime("sought to 15 s"), 375);
    chooseSpeed(speed2);
    playTo(16.5);
    EXPECT_GE(oneTime("played at 2x and paused"), 412);
}

// The MPEG films of the cases above are as a user has them: their clock starts well before their first
// picture, or at 600 s.
struct ClockStart {
    const char *name;
    const char *film;  // MediaFixture::numberedFilm
    double after;      // the first picture lies after this time of the stream's clock (seconds)
};

void PrintTo(const ClockStart &Case, std::ostream *Out)
{
    *Out << Case.film;
}

std::string clockStartName(const ::testing::TestParamInfo<ClockStart> &Info)
{
    return Info.param.name;
}

class PlayerFilmTimeFilm : public ::testing::TestWithParam<ClockStart>
{
};

TEST_P(PlayerFilmTimeFilm, TheFirstPictureLiesWellIntoTheStreamsClock)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=start_time"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"),
                 MediaFixture::instance().numberedFilm(QString::fromLatin1(GetParam().film))});
    ASSERT_TRUE(probe.waitForFinished(HangDeadlineMs));
    // The stream's start, once for its program and once for itself.
    bool number = false;
    const double start = QString::fromLatin1(probe.readAllStandardOutput()).split(QLatin1Char('\n')).value(0).trimmed().toDouble(&number);
    ASSERT_TRUE(number);
    EXPECT_GT(start, GetParam().after) << GetParam().film;
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerFilmTimeFilm,
                         ::testing::Values(ClockStart{"MPEGTS", "numbered.ts", 1.0}, ClockStart{"MPEGTS_ClockAt600", "numbered-600.ts", 600.0},
                                           ClockStart{"MPEGPS", "numbered.mpg", 0.5}, ClockStart{"MPEGPS_ClockAt600", "numbered-600.mpg", 600.0},
                                           ClockStart{"DVD_VOB", "numbered-dvd/VIDEO_TS/VTS_01_1.VOB", 0.5}),
                         clockStartName);

// ---- The user's own subtitles -----------------------------------------------------------------------------

class SubtitlesOnTheirFrames : public PlayerFilmTime, public ::testing::WithParamInterface<Container>
{
protected:
    // The picture shown carries a cue the graph's renderer drew over it.
    static bool cueShown() { return !frmPlayer->FVideo->Overlays().isEmpty(); }
};

// The user's SubRip file of two cues, opened over the film (Open > Subtitles) and drawn by the graph's renderer:
// the cue from 4.000 to 4.400 s is drawn over pictures 100 to 109 and no other as the paused film is stepped
// frame by frame across it, and the cue from 8.000 to 8.400 s over pictures 200 to 209 as the film plays.
TEST_P(SubtitlesOnTheirFrames, EachCueIsDrawnOverThePicturesOfItsTime)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString srt = writeFile(work.filePath(QStringLiteral("cues.srt")),
                                  "1\r\n00:00:04,000 --> 00:00:04,400\r\nFour\r\n\r\n2\r\n00:00:08,000 --> 00:00:08,400\r\nEight\r\n");
    open(GetParam().film);
    ASSERT_FALSE(HasFatalFailure());
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, srt)});
        frmMain->aOpenMainSub->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_EQ(frmPlayer->FGraph->SubtitleFile(), srt);
    ASSERT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());

    // Played across the second cue: every picture that came carries the cue if and only if it is one of its.
    std::vector<std::pair<int, bool>> pictures;
    const QMetaObject::Connection watch = QObject::connect(frmPlayer->FVideo, &VideoOutput::FrameReady, [&] {
        pictures.emplace_back(pictureNumber(), cueShown());
    });
    if (frmPlayer->Playing())
        key(Qt::Key_Space);
    SeekToTime(7.5);
    pictures.clear();
    playTo(8.8);
    QObject::disconnect(watch);
    int carried = 0;
    for (const auto &[number, cue] : pictures) {
        EXPECT_EQ(cue, number >= 200 && number < 210) << "played: picture " << number << (cue ? " carries" : " lacks") << " the cue";
        carried += cue;
    }
    EXPECT_GT(carried, 0) << "no picture that came while the film played carried the cue";

    // Paused, stepped frame by frame across the first cue.
    SeekToTime(3.92);
    EXPECT_EQ(oneTime("sought to 3.92 s"), 98);
    for (int step = 0; step < 14; ++step) {
        key(Qt::Key_F9);
        const int number = oneTime("one frame forward (Ctrl+F9)");
        EXPECT_EQ(number, 99 + step);
        EXPECT_EQ(cueShown(), number >= 100 && number < 110) << "paused: picture " << number << (cueShown() ? " carries" : " lacks") << " the cue";
    }
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitlesOnTheirFrames, ::testing::ValuesIn(containers), containerName);

} // namespace
