// A paused film is where its picture is: once the film is paused, the time shown (the position label, and
// the position the player read) is the frame of the picture shown (the frame the video output holds,
// VideoOutput::FrameTime), and the graph, where the next step starts from, stands within that frame: after a
// pause at 16 and 32 times the normal speed, where no decoder keeps up with the pictures, and at 1 and 0.04;
// after a click on the position bar's last pixel and a seek key past the end (the last picture, not the
// length, where there is none); after a pause where only the sound goes on (the last picture); after a quick
// play and pause near the end (the pause holds); and as soon as a paused click on the bar returns. Where the
// sound ended before the picture, the pause, Stop and a step each stand where they should without waiting for
// the sound's sink; a still picture with a long sound (a song with its cover) stands where the sound is; a film
// played to its end at 32 times the normal speed still knows its last picture, and a pause asked for before a
// new speed's picture has come stands where that speed started, not at the last picture. Films as a user has them, opened
// by Open > Movie: H.264 and AAC with a key picture every 10 s in MP4 and Matroska, one whose sound outlasts its
// picture, one whose sound ends first, a still picture with 40 s of sound, and for the bar MPEG-2 in an MPEG
// transport stream and MPEG-4 in AVI.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QWindow>
#include <gst/base/gstbasesink.h>
#include <gst/gst.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "GeneralUnit.h"
#include "PictureSink.h"
#include "PlayerTestSupport.h"
#include "VideoOutput.h"
#include "VokOSDPanel.h"

using namespace playertest;

namespace {

// The films' frame rate, and one frame.
constexpr double filmRate = 25;
constexpr double frame = 1 / filmRate;

// The indexes of the speed menu's items (PlaySpeeds).
constexpr int speed004 = 0, speedHalf = 3, speed1 = 5, speed2 = 8, speed16 = 14, speed32 = 16;

class PlayerPausedPicture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    // Opens the film as a user does (Open > Movie); the films here play at 25 frames a second.
    static void open(const QString &Path)
    {
        openFilmAsTheUserDoes(Path);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(double(GlobalFPS), filmRate);
    }

    static Extended length() { return filmLength(); }
    static double position() { return double(graphPosition()); }

    // The film's picture once the graph has come to rest and the frames it handed over are shown (the sink
    // hands a frame over before it tells the graph that it has it: one turn of the event loop takes it over):
    // the time of the picture shown, in seconds.
    static double settledPicture()
    {
        EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs)) << "the graph did not come to rest";
        QCoreApplication::processEvents();
        const GstClockTime time = frmPlayer->FVideo->FrameTime();
        EXPECT_TRUE(GST_CLOCK_TIME_IS_VALID(time)) << "no picture is shown";
        return GST_CLOCK_TIME_IS_VALID(time) ? double(time) / GST_SECOND : -1;
    }

    static Int64 frameOf(double Seconds) { return SecondsToFrames(Seconds, filmRate); }

    // The time shown when a command returned (the label and the position read) is the picture shown, to the
    // frame, and the graph stands there too, within the frame.
    static void expectOne(Int64 Label, Int64 Read, double Picture)
    {
        EXPECT_EQ(Label, frameOf(Picture)) << "the label shows frame " << Label << ", the picture is at " << Picture << " s";
        EXPECT_EQ(Read, frameOf(Picture)) << "the position read is frame " << Read << ", the picture is at " << Picture << " s";
        EXPECT_LT(std::fabs(position() - Picture), frame) << "the graph stands at " << position() << " s, the picture at " << Picture << " s";
    }

    // The editor's Pause button on a playing film: the label and the position read as it returns, then the
    // picture once the graph has come to rest, are one. Meanwhile runs after the pause returned and the label
    // was read. The picture's time, in seconds.
    static double pauseWithTheButton(const std::function<void()> &Meanwhile = {})
    {
        frmEditor->aPause->trigger();
        const Int64 label = labelFrame();
        const Int64 read = CurrentPlayFrame;
        EXPECT_FALSE(frmPlayer->Playing());
        if (Meanwhile)
            Meanwhile();
        const double picture = settledPicture();
        expectOne(label, read, picture);
        return picture;
    }

    // Ctrl+Space, the play/pause key, typed into the main window on the Player tab.
    static void ctrlSpace() { QTest::keyClick(frmMain->windowHandle(), Qt::Key_Space, Qt::ControlModifier); }

    // A left click on the position bar at pixel X.
    static void clickTheBar(int X)
    {
        QProgressBar *bar = frmPlayer->ProgressSeek;
        ASSERT_TRUE(bar->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(X, bar->height() / 2));
    }
};

// ---- A pause at 16 and 32 times the normal speed ------------------------------------------------------------

struct SpeedCase {
    const char *name;
    const char *film;
    int speed;       // the ">>" menu's item
    double pauseAt;  // the pause is asked for once the film has come this far (from 2 s)
};

// Named in the test's name and in its messages.
void PrintTo(const SpeedCase &Case, std::ostream *Out)
{
    *Out << Case.name;
}

class PausedAtSpeed : public PlayerPausedPicture, public ::testing::WithParamInterface<SpeedCase>
{
};

// Played at the speed from the ">>" menu and paused with the editor's Pause button: the label, the position
// and the picture are one. ">>" 1 then leaves the picture where it stands, and Ctrl+Space plays on from there.
// At 16 and 32 times the normal speed the decoder cannot keep up; at 1 and 0.04 the picture the pause holds is
// the next one the clock was coming to.
TEST_P(PausedAtSpeed, TimeShownIsThePictures)
{
    const SpeedCase &c = GetParam();
    open(MediaFixture::instance().keyedFilm(QString::fromLatin1(c.film)));
    ASSERT_FALSE(HasFatalFailure());
    SeekToTime(2);
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    frmPlayer->menuPlaySpeedFwd->actions()[c.speed]->trigger();
    ASSERT_EQ(frmPlayer->FPlaySpeed, PlaySpeeds[size_t(c.speed)]);
    ASSERT_TRUE(waitFor([&] { return position() >= c.pauseAt; }));

    const double picture = pauseWithTheButton();

    // A frame forward (Ctrl+F9) at once, while the graph may still be on its way to the picture: the step
    // starts from the picture, and back (Ctrl+F8) to it.
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(labelFrame(), frameOf(picture) + 1);
    EXPECT_NEAR(settledPicture(), picture + frame, 0.001);
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_NEAR(settledPicture(), picture, 0.001);
    expectOne(labelFrame(), CurrentPlayFrame, picture);

    // The normal speed again, paused: the picture stays.
    frmPlayer->menuPlaySpeedFwd->actions()[speed1]->trigger();
    ASSERT_EQ(frmPlayer->FPlaySpeed, 1.0L);
    EXPECT_FALSE(frmPlayer->Playing());
    const double atOne = settledPicture();
    EXPECT_LT(std::fabs(atOne - picture), frame + 0.001) << "\">>\" 1 moved the picture from " << picture << " s to " << atOne << " s";
    expectOne(labelFrame(), CurrentPlayFrame, atOne);

    // Ctrl+Space plays on from there: the next picture shown is the one after it.
    const quint64 frames = frmPlayer->FVideo->FrameCount();
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    double next = -1;
    ASSERT_TRUE(waitFor([&] {
        if (frmPlayer->FVideo->FrameCount() == frames)
            return false;
        const GstClockTime time = frmPlayer->FVideo->FrameTime();
        next = GST_CLOCK_TIME_IS_VALID(time) ? double(time) / GST_SECOND : -1;
        return next > atOne + 0.001;
    })) << "no picture after " << atOne << " s came";
    EXPECT_LT(next, atOne + 0.5) << "the film went on at " << next << " s, not from " << atOne << " s";
    PauseVideo();
}

const SpeedCase speedCases[] = {
    {"MP4_004", "keyed.mp4", speed004, 2.02},
    {"Matroska_1", "keyed.mkv", speed1, 2.6},
    {"MP4_16", "keyed.mp4", speed16, 20},
    {"MP4_32", "keyed.mp4", speed32, 30},
    {"Matroska_16", "keyed.mkv", speed16, 20},
    {"Matroska_32", "keyed.mkv", speed32, 30},
};

INSTANTIATE_TEST_SUITE_P(Player, PausedAtSpeed, ::testing::ValuesIn(speedCases),
                         [](const ::testing::TestParamInfo<SpeedCase> &Info) { return std::string(Info.param.name); });

// ---- Past the last picture ----------------------------------------------------------------------------------

struct EndCase {
    const char *name;
    const char *film;
    int speed;    // the ">>" menu's item chosen while paused
    bool seekKey; // Ctrl+Alt+Right (30 seconds forward) from 20 s, else a click on the bar's last pixel
    double from = 20;         // where the film is sought first
    double lastPicture = -1;  // the film's last picture, where its sound goes on after it (else the length's)
};

void PrintTo(const EndCase &Case, std::ostream *Out)
{
    *Out << Case.name;
}

class PausedPastTheEnd : public PlayerPausedPicture, public ::testing::WithParamInterface<EndCase>
{
};

// Paused at 20 s (1 s in the film whose sound outlasts its picture), a click on the position bar's last pixel or
// a seek key past the end: the film stands at its last picture, shows it, and the label shows its time.
TEST_P(PausedPastTheEnd, LandsOnTheLastPicture)
{
    const EndCase &c = GetParam();
    const QString film = QString::fromLatin1(c.film);
    open(film.startsWith(QLatin1String("tail")) ? MediaFixture::instance().filmWithSoundTail(film) : MediaFixture::instance().keyedFilm(film));
    ASSERT_FALSE(HasFatalFailure());
    const double end = double(length());
    SeekToTime(c.from);
    if (c.speed != speed1) {
        frmPlayer->menuPlaySpeedFwd->actions()[c.speed]->trigger();
        ASSERT_EQ(frmPlayer->FPlaySpeed, PlaySpeeds[size_t(c.speed)]);
    }
    EXPECT_NEAR(settledPicture(), c.from, frame);
    ASSERT_FALSE(frmPlayer->Playing());

    if (c.seekKey)
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    else
        clickTheBar(frmPlayer->ProgressSeek->width() - 1);
    const Int64 label = labelFrame();
    const Int64 read = CurrentPlayFrame;
    EXPECT_FALSE(frmPlayer->Playing());
    const double picture = settledPicture();
    if (c.lastPicture >= 0) {
        EXPECT_NEAR(picture, c.lastPicture, 0.001) << "the film's length " << end << " s";
    } else {
        // The last picture starts a frame before the picture's end, which may come a little before the length
        // the container tells (the sound's).
        EXPECT_GE(picture, end - 3 * frame) << "the picture shown is at " << picture << " s, the film's length " << end << " s";
        EXPECT_LT(picture, end) << "the film's length " << end << " s";
    }
    expectOne(label, read, picture);
}

const EndCase endCases[] = {
    {"MP4_BarsLastPixel", "keyed.mp4", speed1, false},
    {"MP4_BarsLastPixelAt004", "keyed.mp4", speed004, false},
    {"Matroska_BarsLastPixel", "keyed.mkv", speed1, false},
    {"MP4_SeekKey", "keyed.mp4", speed1, true},
    {"Matroska_SeekKeyAt004", "keyed.mkv", speed004, true},
    // Where the sound goes on 2 s after the last picture, never played there.
    {"SoundTailMP4_BarsLastPixel", "tail.mp4", speed1, false, 1, 3.96},
    {"SoundTailMatroska_SeekKey", "tail.mkv", speed1, true, 1, 3.981},
};

INSTANTIATE_TEST_SUITE_P(Player, PausedPastTheEnd, ::testing::ValuesIn(endCases),
                         [](const ::testing::TestParamInfo<EndCase> &Info) { return std::string(Info.param.name); });

// ---- Paused where only the sound goes on -------------------------------------------------------------------

struct TailCase {
    const char *name;
    const char *film;
    bool speedChanged;  // ">>" 0.5 chosen while the sound plays on alone, before the pause
    double lastPicture; // its time (Matroska's pictures start 21 ms in, after the sound's priming)
};

void PrintTo(const TailCase &Case, std::ostream *Out)
{
    *Out << Case.name;
}

class PausedInTheSoundsTail : public PlayerPausedPicture, public ::testing::WithParamInterface<TailCase>
{
};

// A film whose sound goes on 2 s after its last picture, played from 3.5 s and paused with the
// editor's Pause button once the picture has ended: the film stands at its last picture and the label shows
// its time. A speed chosen there first seeks where the sound is, past the last picture, so that the picture's
// stream ends with no picture at all: the pause lands on the last picture too.
TEST_P(PausedInTheSoundsTail, StandsAtTheLastPicture)
{
    const TailCase &c = GetParam();
    open(MediaFixture::instance().filmWithSoundTail(QString::fromLatin1(c.film)));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(double(length()), 5.5);
    SeekToTime(3.5);
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return position() >= 4.3; }));
    if (c.speedChanged) {
        frmPlayer->menuPlaySpeedFwd->actions()[speedHalf]->trigger();
        ASSERT_EQ(frmPlayer->FPlaySpeed, PlaySpeeds[size_t(speedHalf)]);
        ASSERT_TRUE(frmPlayer->Playing());
    }

    const double picture = pauseWithTheButton();
    EXPECT_NEAR(picture, c.lastPicture, 0.001) << "the picture shown is at " << picture << " s";
}

const TailCase tailCases[] = {
    {"MP4", "tail.mp4", false, 3.96},
    {"MP4_SpeedChosen", "tail.mp4", true, 3.96},
    {"Matroska_SpeedChosen", "tail.mkv", true, 3.981},
};

INSTANTIATE_TEST_SUITE_P(Player, PausedInTheSoundsTail, ::testing::ValuesIn(tailCases),
                         [](const ::testing::TestParamInfo<TailCase> &Info) { return std::string(Info.param.name); });

// ---- Played to its end fast ---------------------------------------------------------------------------------

class PlayedToItsEnd : public PlayerPausedPicture, public ::testing::WithParamInterface<const char *>
{
};

// Played to its end at 32 times the normal speed, where the decoder drops the last pictures it cannot make in
// time: a click on the position bar's last pixel, then Ctrl+F9 (a frame forward, past the end), each land on the
// film's own last picture.
TEST_P(PlayedToItsEnd, SeeksPastTheEndLandOnTheLastPicture)
{
    open(MediaFixture::instance().keyedFilm(QString::fromLatin1(GetParam())));
    ASSERT_FALSE(HasFatalFailure());
    const double end = double(length());
    SeekToTime(30);
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    frmPlayer->menuPlaySpeedFwd->actions()[speed32]->trigger();
    ASSERT_EQ(frmPlayer->FPlaySpeed, PlaySpeeds[size_t(speed32)]);
    // At its end the film stops: it stands at its start, paused.
    ASSERT_TRUE(waitFor([] { return !frmPlayer->Playing(); })) << "the film did not come to its end";
    settledPicture();

    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "the bar's last pixel" : "a frame forward");
        if (step == 0)
            clickTheBar(frmPlayer->ProgressSeek->width() - 1);
        else
            QTest::keyClick(frmMain->windowHandle(), Qt::Key_F9, Qt::ControlModifier);
        const Int64 label = labelFrame();
        const Int64 read = CurrentPlayFrame;
        const double picture = settledPicture();
        EXPECT_GE(picture, end - 3 * frame) << "the picture shown is at " << picture << " s, the film's length " << end << " s";
        EXPECT_LT(picture, end);
        expectOne(label, read, picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Player, PlayedToItsEnd, ::testing::Values("keyed.mp4", "keyed.mkv"),
                         [](const ::testing::TestParamInfo<const char *> &Info) {
                             return QString::fromLatin1(Info.param).endsWith(QLatin1String("mp4")) ? std::string("MP4") : std::string("Matroska");
                         });

// ---- A pause before a new speed's picture --------------------------------------------------------------------

// What goes to the video output's sink, held before it (on the pad that feeds its bin) until let go: its
// pictures, as a decoder that has not made them yet (a large film, a busy machine), or the gaps that follow a
// film's last picture (as when the sound has not come far enough past the picture yet for its demuxer to send
// one, at a high speed). A flush lets a held item go (it is dropped); those after it are held again.
class HeldBeforeThePictureSink
{
public:
    enum What { Pictures, Gaps };

    HeldBeforeThePictureSink(GstElement *Pipeline, What Held)
    {
        GstElement *videoSink = nullptr;
        g_object_get(Pipeline, "video-sink", &videoSink, nullptr);
        GstPad *entry = videoSink ? gst_element_get_static_pad(videoSink, "sink") : nullptr;
        m_pad = entry ? gst_pad_get_peer(entry) : nullptr;
        if (m_pad && Held == Pictures)
            m_probe = gst_pad_add_probe(m_pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
                                        [](GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_OK; }, nullptr, nullptr);
        else if (m_pad)
            m_probe = gst_pad_add_probe(
                m_pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                [](GstPad *, GstPadProbeInfo *Info, gpointer) {
                    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
                    return event && GST_EVENT_TYPE(event) == GST_EVENT_GAP ? GST_PAD_PROBE_OK : GST_PAD_PROBE_PASS;
                },
                nullptr, nullptr);
        if (entry)
            gst_object_unref(entry);
        if (videoSink)
            gst_object_unref(videoSink);
    }
    ~HeldBeforeThePictureSink()
    {
        letGo();
        if (m_pad)
            gst_object_unref(m_pad);
    }
    HeldBeforeThePictureSink(const HeldBeforeThePictureSink &) = delete;
    HeldBeforeThePictureSink &operator=(const HeldBeforeThePictureSink &) = delete;

    bool holds() const { return m_probe != 0; }
    void letGo()
    {
        if (m_probe)
            gst_pad_remove_probe(m_pad, std::exchange(m_probe, 0));
    }

private:
    GstPad *m_pad = nullptr;
    gulong m_probe = 0;
};

// The film's last picture is known (a click on the position bar's last pixel found it); the film then plays from
// 9 s, ">>" 2 is chosen and the editor's Pause button pressed before the new speed's first picture has reached
// the video output (its seek decodes from the key picture at 0 s; the pictures are held until the pause has
// returned, so that none can come first). The picture's stream has not ended: the film stands where the speed
// started, with that place's picture, not at its last picture.
TEST_F(PlayerPausedPicture, PauseBeforeANewSpeedsPictureStandsWhereTheSpeedStarted)
{
    open(MediaFixture::instance().keyedFilm(QStringLiteral("keyed.mp4")));
    ASSERT_FALSE(HasFatalFailure());
    const double end = double(length());
    SeekToTime(20);
    EXPECT_NEAR(settledPicture(), 20, frame);
    clickTheBar(frmPlayer->ProgressSeek->width() - 1);
    ASSERT_GT(settledPicture(), end - 1);
    SeekToTime(9);
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return position() >= 9.2; }));
    HeldBeforeThePictureSink held(frmPlayer->FGraph->Pipeline(), HeldBeforeThePictureSink::Pictures);
    ASSERT_TRUE(held.holds());
    frmPlayer->menuPlaySpeedFwd->actions()[speed2]->trigger();
    ASSERT_EQ(frmPlayer->FPlaySpeed, 2.0L);
    const double started = position();

    const double picture = pauseWithTheButton([&held] { held.letGo(); });
    EXPECT_GE(picture, 9.2 - frame);
    EXPECT_LT(picture, started + 0.25) << "the speed started at " << started << " s";
}

// ---- Where the sound ended before the picture ----------------------------------------------------------------

class PausedWhereTheSoundEnded : public PlayerPausedPicture, public ::testing::WithParamInterface<const char *>
{
};

// A film whose sound ends at 6 s and its picture at 10 s, played from 6.5 s and paused with the editor's Pause
// button at 7 s, where only the picture plays on: the film stands at its picture (the sound's sink, which has
// nothing left to come to rest on, is not waited for). Ctrl+S (Stop) then stands at the start, Ctrl+F9 a frame
// after it, and Ctrl+Space plays on from there.
TEST_P(PausedWhereTheSoundEnded, StandsAtThePicture)
{
    open(MediaFixture::instance().filmWithShortSound(QString::fromLatin1(GetParam())));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(double(length()), 9.5);
    SeekToTime(6.5);
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return position() >= 7; }));
    const double picture = pauseWithTheButton();
    EXPECT_GT(picture, 6.9);

    QTest::keyClick(frmMain->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(labelFrame(), 0);
    EXPECT_FALSE(frmPlayer->Playing());
    const double start = settledPicture();
    EXPECT_LT(start, frame);
    expectOne(labelFrame(), CurrentPlayFrame, start);

    QTest::keyClick(frmMain->windowHandle(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(labelFrame(), frameOf(start) + 1);
    expectOne(labelFrame(), CurrentPlayFrame, settledPicture());

    const quint64 frames = frmPlayer->FVideo->FrameCount();
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([&] { return frmPlayer->FVideo->FrameCount() > frames + 1; })) << "the film did not play on";
    PauseVideo();
}

INSTANTIATE_TEST_SUITE_P(Player, PausedWhereTheSoundEnded, ::testing::Values("soundshort.mp4", "soundshort.mkv"),
                         [](const ::testing::TestParamInfo<const char *> &Info) {
                             return QString::fromLatin1(Info.param).endsWith(QLatin1String("mp4")) ? std::string("MP4") : std::string("Matroska");
                         });

// ---- A still picture ------------------------------------------------------------------------------------------

// The cover is on the Player tab: the picture's sink holds a picture, and the panel shows colours (ffmpeg's
// test picture), not the black of a film with no picture.
void expectTheCoverShown(const char *When)
{
    EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs)) << When << ": the graph did not come to rest";
    QCoreApplication::processEvents();
    EXPECT_TRUE(GST_CLOCK_TIME_IS_VALID(frmPlayer->FVideo->FrameTime())) << When << ": the picture's sink holds no picture";
    const QImage shot = frmPlayer->OSDPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            coloured += QColor(shot.pixel(x, y)).hsvSaturation() > 128 ? 1 : 0;
    EXPECT_GT(coloured, 100) << When << ": the panel shows no cover";
}

// A song with its cover (a still picture and 40 s of sound in Matroska) shows its cover as it opens. Played from
// 14 s and paused with Ctrl+Space past 15 s: the film stands where the sound is (the cover stands for every
// moment of it), not at the cover's time. A paused click on the bar at 31 s stands at 31 s, and one on its
// last pixel at the end; the cover is shown all along.
TEST_F(PlayerPausedPicture, StillPictureStandsWhereTheSoundIs)
{
    open(MediaFixture::instance().stillPictureFilm());
    ASSERT_FALSE(HasFatalFailure());
    const double end = double(length());
    ASSERT_GT(end, 39);
    expectTheCoverShown("opened");
    SeekToTime(14);
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return position() >= 15; }));
    ctrlSpace();
    EXPECT_FALSE(frmPlayer->Playing());
    const Int64 paused = labelFrame();
    EXPECT_GE(paused, frameOf(15));
    EXPECT_LT(paused, frameOf(16));
    EXPECT_EQ(CurrentPlayFrame, paused);
    EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs));
    EXPECT_EQ(frameOf(position()), paused);
    expectTheCoverShown("paused");

    QProgressBar *bar = frmPlayer->ProgressSeek;
    const int x = int(31.0 / double(bar->maximum()) * (bar->width() - 4));
    const double at = double(bar->maximum()) * x / (bar->width() - 4);
    clickTheBar(x);
    EXPECT_LE(std::llabs(labelFrame() - frameOf(at)), 1) << "the label shows frame " << labelFrame() << " for a click at " << at << " s";
    EXPECT_EQ(CurrentPlayFrame, labelFrame());
    EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs));
    EXPECT_LE(std::llabs(frameOf(position()) - labelFrame()), 1);
    expectTheCoverShown("a click at 31 s");

    clickTheBar(bar->width() - 1);
    EXPECT_GT(labelFrame(), frameOf(end - 1));
    EXPECT_FALSE(frmPlayer->Playing());
    expectTheCoverShown("a click at the end");
}

// The song with its cover stopped (the cover shown at its start), played with Ctrl+Space and paused with the
// editor's Pause button at 2 s before a gap has come after the cover: the film stands where the sound is, not
// at the cover's time.
TEST_F(PlayerPausedPicture, StillPicturePausedBeforeItsGapsStandsWhereTheSoundIs)
{
    open(MediaFixture::instance().stillPictureFilm());
    ASSERT_FALSE(HasFatalFailure());
    expectTheCoverShown("opened");
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    expectTheCoverShown("stopped");
    HeldBeforeThePictureSink held(frmPlayer->FGraph->Pipeline(), HeldBeforeThePictureSink::Gaps);
    ASSERT_TRUE(held.holds());
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return position() >= 2; }));
    frmEditor->aPause->trigger();
    const Int64 label = labelFrame();
    EXPECT_FALSE(frmPlayer->Playing());
    held.letGo();
    EXPECT_GE(label, frameOf(2));
    EXPECT_LT(label, frameOf(3));
    EXPECT_EQ(CurrentPlayFrame, label);
    EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs));
    EXPECT_LE(std::llabs(frameOf(position()) - label), 1);
    expectTheCoverShown("paused");
}

// The song with its cover clicked paused on the bar half a second before its end, where its file has been read
// to its end, and played with Ctrl+Space: the time runs on from the click (the picture's stream, whose one
// picture lies before the click, does not make it jump to the film's end).
TEST_F(PlayerPausedPicture, StillPictureClickedNearItsEndPlaysOnFromThere)
{
    open(MediaFixture::instance().stillPictureFilm());
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QProgressBar *bar = frmPlayer->ProgressSeek;
    const double end = double(length());
    const int x = int((end - 0.5) / double(bar->maximum()) * (bar->width() - 4));
    clickTheBar(x);
    EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs));
    const double clicked = position();
    ASSERT_LT(clicked, end - 0.2);
    ASSERT_GT(clicked, end - 1);
    expectTheCoverShown("clicked");
    ctrlSpace();
    ASSERT_TRUE(frmPlayer->Playing());
    const double played = position();
    EXPECT_GE(played, clicked - frame);
    EXPECT_LT(played, clicked + 0.1);
    QTest::qWait(100);
    EXPECT_LT(position(), end - 0.05) << "clicked at " << clicked << " s";
    ctrlSpace();
}

// ---- A quick play and pause near the end --------------------------------------------------------------------

// Where the thread that brings the pictures to the picture's sink is held: in a signal's handler, until the sink
// has been set to play and to pause again (or a hang's deadline has passed).
struct HeldThread {
    std::atomic<GstElement *> sink{nullptr};
    std::atomic<guint32> cookie{0};  // the sink's count of state changes asked for when the hold began
    std::atomic<gint64> untilNs{0};  // the hang's deadline, on the monotonic clock
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
} heldThread;

gint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal's handler
    return gint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void holdThePictureThread(int)
{
    heldThread.entered = true;
    GstElement *sink = heldThread.sink;
    const guint32 from = heldThread.cookie;
    const timespec step{0, 100000};
    while (monotonicNs() < heldThread.untilNs) {
        const guint32 cookie = __atomic_load_n(&sink->state_cookie, __ATOMIC_ACQUIRE);
        const GstState state = __atomic_load_n(&GST_STATE(sink), __ATOMIC_ACQUIRE);
        if (cookie - from >= 2 && state == GST_STATE_PAUSED)
            break;
        nanosleep(&step, nullptr);
    }
    heldThread.released = true;
}

// The thread that brings the pictures to the picture's sink (the video output's appsink), as a probe on the
// sink's input sees it: which thread it is, and what came to the sink after the thread was let go.
class PictureThread
{
public:
    explicit PictureThread(GstElement *Pipeline)
    {
        m_sink = PictureSinkOf(Pipeline);
        m_pad = m_sink ? gst_element_get_static_pad(m_sink.get(), "sink") : nullptr;
        if (m_pad)
            m_probe = gst_pad_add_probe(m_pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                                                | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                                        &PictureThread::seen, this, nullptr);
        struct sigaction action {};
        action.sa_handler = holdThePictureThread;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGURG, &action, &m_saved);
    }
    ~PictureThread()
    {
        if (m_pad) {
            gst_pad_remove_probe(m_pad, m_probe);
            gst_object_unref(m_pad);
        }
        sigaction(SIGURG, &m_saved, nullptr);
    }
    PictureThread(const PictureThread &) = delete;
    PictureThread &operator=(const PictureThread &) = delete;

    // As on a busy machine, the thread comes late to the picture it is woken for: held where it stands (a
    // paused film's sink holds it until the film plays), until the sink has been set to play and to pause
    // again. True once it is held.
    bool hold()
    {
        const pid_t thread = m_thread;
        if (!m_sink || thread == 0)
            return false;
        // Once the sink has prerolled, its thread goes on to wait there (it may still be telling the graph).
        if (!waitFor([&] { return waitsInPreroll(thread); }))
            return false;
        heldThread.sink = m_sink.get();
        heldThread.cookie = __atomic_load_n(&m_sink->state_cookie, __ATOMIC_ACQUIRE);
        heldThread.untilNs = monotonicNs() + gint64(MediaDeadlineMs) * 1000000;
        heldThread.entered = false;
        heldThread.released = false;
        m_flushed = m_prerolled = m_ended = false;
        if (syscall(SYS_tgkill, getpid(), thread, SIGURG) != 0)
            return false;
        return waitFor([] { return heldThread.entered.load(); });
    }

    // Since the thread was let go the sink came to rest: a flush and the picture after it came (the pause
    // held), or the end of the stream (the film ran on to its end).
    bool cameToRest() const { return heldThread.released && (m_prerolled || m_ended); }

private:
    // The thread waits in the sink's preroll, for the film to play: in the kernel, on the sink's condition
    // (GLib waits on a condition with a futex on the condition's own word).
    bool waitsInPreroll(pid_t Thread) const
    {
        QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(Thread));
        if (!call.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> fields = call.readAll().trimmed().split(' ');
        bool read = false;
        const quintptr at = fields.size() > 1 ? quintptr(fields[1].toULongLong(&read, 16)) : 0;
        const auto *condition = reinterpret_cast<const char *>(&GST_BASE_SINK(m_sink.get())->preroll_cond);
        return read && fields[0] == QByteArray::number(SYS_futex) && at >= quintptr(condition)
               && at < quintptr(condition + sizeof(GCond));
    }

    static GstPadProbeReturn seen(GstPad *, GstPadProbeInfo *Info, gpointer Data)
    {
        auto *self = static_cast<PictureThread *>(Data);
        const bool after = heldThread.released;
        if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) {
            self->m_thread = pid_t(syscall(SYS_gettid));
            if (after && self->m_flushed)
                self->m_prerolled = true;
        } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info); event && after) {
            if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
                self->m_flushed = true;
            else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS)
                self->m_ended = true;
        }
        return GST_PAD_PROBE_OK;
    }

    GstElementRef m_sink;
    GstPad *m_pad = nullptr;
    gulong m_probe = 0;
    std::atomic<pid_t> m_thread{0};
    std::atomic<bool> m_flushed{false}, m_prerolled{false}, m_ended{false};
    struct sigaction m_saved {};
};

class QuickPlayAndPause : public PlayerPausedPicture, public ::testing::WithParamInterface<const char *>
{
};

// Ctrl+Space twice quickly 0.4 s before the end, while the thread that brings the pictures comes late to the
// picture it is woken for (a busy machine): each pause holds where the film stood, with its picture, and the
// film does not run on to its end.
TEST_P(QuickPlayAndPause, PauseHolds)
{
    open(MediaFixture::instance().keyedFilm(QString::fromLatin1(GetParam())));
    ASSERT_FALSE(HasFatalFailure());
    PictureThread thread(frmPlayer->FGraph->Pipeline());
    const double from = double(length()) - 0.4;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SeekToTime(from);
        ASSERT_NEAR(settledPicture(), from, frame);
        ASSERT_TRUE(thread.hold());
        ctrlSpace();
        ctrlSpace();
        const Int64 label = labelFrame();
        const Int64 read = CurrentPlayFrame;
        EXPECT_FALSE(frmPlayer->Playing());
        EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
        ASSERT_TRUE(waitFor([&] { return thread.cameToRest(); })) << "the picture's sink did not come to rest";
        const double picture = settledPicture();
        EXPECT_LT(picture, from + 0.2) << "the film ran on to " << picture << " s";
        expectOne(label, read, picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Player, QuickPlayAndPause, ::testing::Values("keyed.mp4", "keyed.mkv"),
                         [](const ::testing::TestParamInfo<const char *> &Info) {
                             return QString::fromLatin1(Info.param).endsWith(QLatin1String("mp4")) ? std::string("MP4") : std::string("Matroska");
                         });

// ---- A paused click on the bar -------------------------------------------------------------------------------

class PausedBarClick : public PlayerPausedPicture, public ::testing::WithParamInterface<const char *>
{
};

// Paused, two clicks on the position bar: when each click returns, the label shows the place under the mouse,
// and the picture shown is that place's.
TEST_P(PausedBarClick, LabelShowsTheNewPlace)
{
    const QString film = QString::fromLatin1(GetParam());
    open(film.startsWith(QLatin1String("keyed")) ? MediaFixture::instance().keyedFilm(film) : MediaFixture::instance().path(film));
    ASSERT_FALSE(HasFatalFailure());
    // The film plays once opened: Ctrl+Space pauses it.
    ASSERT_TRUE(frmPlayer->Playing());
    ctrlSpace();
    ASSERT_FALSE(frmPlayer->Playing());
    settledPicture();
    QProgressBar *bar = frmPlayer->ProgressSeek;
    ASSERT_GT(bar->maximum(), 1);
    for (double share : {0.6, 0.3}) {
        SCOPED_TRACE(share);
        const int x = int(share * (bar->width() - 4));
        const double at = double(bar->maximum()) * x / (bar->width() - 4);
        clickTheBar(x);
        const Int64 label = labelFrame();
        const Int64 read = CurrentPlayFrame;
        EXPECT_LE(std::llabs(label - frameOf(at)), 1) << "the label shows frame " << label << " for a click at " << at << " s";
        EXPECT_FALSE(frmPlayer->Playing());
        expectOne(label, read, settledPicture());
    }
}

INSTANTIATE_TEST_SUITE_P(Player, PausedBarClick, ::testing::Values("keyed.mp4", "keyed.mkv", "forward.ts", "film25.avi"),
                         [](const ::testing::TestParamInfo<const char *> &Info) {
                             const QString name = QString::fromLatin1(Info.param);
                             return name.endsWith(QLatin1String("mp4"))   ? std::string("MP4")
                                    : name.endsWith(QLatin1String("mkv")) ? std::string("Matroska")
                                    : name.endsWith(QLatin1String("ts"))  ? std::string("MPEGTS")
                                                                          : std::string("AVI");
                         });

} // namespace
