// A cue ends on its own last frame, whatever brought the film into it: a subtitler clicks into a cue on the
// bar (or seeks there, or steps there frame by frame, at any speed) and plays on to check where it ends. The
// graph's renderer took a cue that began before the seek's place as one that began there and kept its whole
// length: a 2 s cue sought 1 s into stayed 1 s past its end, and a pause there kept it on the paused picture.
// Films as a user has them, each picture carrying its number (MediaFixture::numberedFilm), opened by
// Open > Movie with a SubRip file of one cue by Open > Subtitles, driven by the bar, the player's keys, the
// speed menu and the editor's Play and Pause; every picture that reaches the picture's sink is looked at.
#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWindow>

#include <gst/video/video.h>
#include <gst/video/video-overlay-composition.h>

#include <mutex>
#include <vector>

#include "PictureSink.h"
#include "PlayerTestSupport.h"
#include "TestFiles.h"
#include "VideoOutput.h"

using namespace playertest;

namespace {

constexpr double filmRate = 25;
// The cue: 10.000 to 12.000 s, pictures 250 to 299.
constexpr int cueFirst = 250, cueEnd = 300;
const QByteArray cueFile = "1\r\n00:00:10,000 --> 00:00:12,000\r\nThe cue\r\n";

// The index of "2" in the speed menu (PlaySpeeds).
constexpr int speed2 = 8;

// The number a picture of a numbered film carries in its top rows: sixteen bars of 20 pixels of 320, light for
// a set bit, lowest first.
int numberOf(GstBuffer *Buffer, GstCaps *Caps)
{
    GstVideoInfo info;
    GstVideoFrame frame;
    if (!Caps || !gst_video_info_from_caps(&info, Caps) || !gst_video_frame_map(&frame, &info, Buffer, GST_MAP_READ))
        return -1;
    const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, 0);
    const int y = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, 0) / 12;
    const guint8 *row = static_cast<const guint8 *>(GST_VIDEO_FRAME_COMP_DATA(&frame, 0)) + y * GST_VIDEO_FRAME_COMP_STRIDE(&frame, 0);
    int number = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (row[int((bit + 0.5) * width / 16) * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0)] > 128)
            number |= 1 << bit;
    gst_video_frame_unmap(&frame);
    return number;
}

bool carriesOverlay(GstBuffer *Buffer)
{
    gpointer state = nullptr;
    while (GstMeta *meta = gst_buffer_iterate_meta_filtered(Buffer, &state, GST_VIDEO_OVERLAY_COMPOSITION_META_API_TYPE)) {
        GstVideoOverlayComposition *composition = reinterpret_cast<GstVideoOverlayCompositionMeta *>(meta)->overlay;
        if (composition && gst_video_overlay_composition_n_rectangles(composition) > 0)
            return true;
    }
    return false;
}

// The pictures that reach the picture's sink (the video output's appsink), each with its number and whether
// the graph's renderer drew a cue over it.
class SinkPictures
{
public:
    struct Picture {
        int number;
        bool cue;
    };

    explicit SinkPictures(GstElement *Pipeline)
    {
        m_sink = PictureSinkOf(Pipeline);
        m_pad = m_sink ? gst_element_get_static_pad(m_sink.get(), "sink") : nullptr;
        if (m_pad)
            m_probe = gst_pad_add_probe(m_pad, GST_PAD_PROBE_TYPE_BUFFER, &SinkPictures::seen, this, nullptr);
    }
    ~SinkPictures()
    {
        if (m_pad) {
            gst_pad_remove_probe(m_pad, m_probe);
            gst_object_unref(m_pad);
        }
    }
    SinkPictures(const SinkPictures &) = delete;
    SinkPictures &operator=(const SinkPictures &) = delete;

    bool watching() const { return m_pad != nullptr; }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pictures.clear();
    }
    std::vector<Picture> pictures() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pictures;
    }
    // Whether a picture numbered At or later has come since the last clear.
    bool cameTo(int At) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Picture &p : m_pictures)
            if (p.number >= At)
                return true;
        return false;
    }

private:
    static GstPadProbeReturn seen(GstPad *Pad, GstPadProbeInfo *Info, gpointer Data)
    {
        auto *self = static_cast<SinkPictures *>(Data);
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
        GstCaps *caps = gst_pad_get_current_caps(Pad);
        const Picture picture{numberOf(buffer, caps), carriesOverlay(buffer)};
        if (caps)
            gst_caps_unref(caps);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_pictures.push_back(picture);
        return GST_PAD_PROBE_OK;
    }

    GstElementRef m_sink;
    GstPad *m_pad = nullptr;
    gulong m_probe = 0;
    mutable std::mutex m_lock;
    std::vector<Picture> m_pictures;
};

struct Container {
    const char *name;
    const char *film;  // MediaFixture::numberedFilm
};

// How the film comes into the cue before it plays on across the cue's end.
enum class Road {
    BarClick,          // a click on the bar, paused, 1.2 s into the cue
    SeekThenPause,     // a paused seek 1.4 s into it; paused again just after the cue's end
    BarClickAtSpeed2,  // ">>" 2 chosen while paused, then a click on the bar 1.2 s into the cue
    FrameSteps,        // a seek to 9.8 s and fifteen frame steps, 0.4 s into the cue
};

struct Case {
    Container container;
    Road road;
};

const char *roadName(Road R)
{
    switch (R) {
    case Road::BarClick: return "BarClick";
    case Road::SeekThenPause: return "SeekThenPause";
    case Road::BarClickAtSpeed2: return "BarClickAtSpeed2";
    case Road::FrameSteps: return "FrameSteps";
    }
    return "";
}

void PrintTo(const Case &C, std::ostream *Out)
{
    *Out << C.container.name << '/' << roadName(C.road);
}

std::vector<Case> cases()
{
    const Container containers[] = {{"MPEGTS", "numbered.ts"}, {"MP4", "numbered.mp4"}, {"Matroska", "numbered.mkv"},
                                    {"AVI", "numbered.avi"},   {"Ogg", "numbered.ogg"}};
    std::vector<Case> all;
    for (const Container &c : containers)
        for (Road r : {Road::BarClick, Road::SeekThenPause, Road::BarClickAtSpeed2, Road::FrameSteps})
            all.push_back({c, r});
    return all;
}

class CueEnd : public ::testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    static void key(Qt::Key Key) { QTest::keyClick(frmMain->windowHandle(), Key, Qt::ControlModifier); }

    // The frame the film stands at once the graph has come to rest and the picture the sink holds is shown.
    static int settledFrame()
    {
        EXPECT_TRUE(frmPlayer->FGraph->WaitForState(MediaDeadlineMs)) << "the graph did not come to rest";
        QCoreApplication::processEvents();
        return int(labelFrame());
    }

    // The last picture that reached the sink is the one of Frame, where the film stands paused, and it carries
    // the cue exactly when it is one of the cue's.
    static void expectPausedPicture(const SinkPictures &Sink, int Frame, const char *What)
    {
        ASSERT_TRUE(waitFor([&] {
            const std::vector<SinkPictures::Picture> p = Sink.pictures();
            return !p.empty() && p.back().number == Frame;
        })) << What << ": picture " << Frame << " did not reach the sink";
        const SinkPictures::Picture last = Sink.pictures().back();
        EXPECT_EQ(last.cue, Frame >= cueFirst && Frame < cueEnd)
            << What << ": picture " << Frame << (last.cue ? " carries" : " lacks") << " the cue";
    }
};

// Paused in the cue by the road of the case, played on across the cue's end: every picture that reaches the
// sink carries the cue if and only if it is one of the cue's (up to 299, none from 300 on). Where the road
// pauses just after the cue's end, the paused picture lacks it.
TEST_P(CueEnd, ACueSoughtIntoEndsOnItsLastFrame)
{
    const Case c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString srt = writeFile(work.filePath(QStringLiteral("cue.srt")), cueFile);
    openFilmAsTheUserDoes(MediaFixture::instance().numberedFilm(QString::fromLatin1(c.container.film)));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(double(GlobalFPS), filmRate);
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, srt)});
        frmMain->aOpenMainSub->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());
    if (frmPlayer->Playing())
        key(Qt::Key_Space);
    ASSERT_FALSE(frmPlayer->Playing());
    SinkPictures sink(frmPlayer->FGraph->Pipeline());
    ASSERT_TRUE(sink.watching());

    auto clickBarAt = [](double Seconds) {
        QProgressBar *bar = frmPlayer->ProgressSeek;
        ASSERT_TRUE(bar->isVisible());
        ASSERT_GT(bar->maximum(), 1);
        const int x = int(std::lround(Seconds * (bar->width() - 4) / bar->maximum()));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
    };

    // Into the cue, paused.
    switch (c.road) {
    case Road::BarClick:
        clickBarAt(11.2);
        break;
    case Road::SeekThenPause:
        SeekToTime(11.4);
        break;
    case Road::BarClickAtSpeed2:
        frmPlayer->menuPlaySpeedFwd->actions()[speed2]->trigger();
        ASSERT_EQ(frmPlayer->FPlaySpeed, PlaySpeeds[size_t(speed2)]);
        clickBarAt(11.2);
        break;
    case Road::FrameSteps: {
        SeekToTime(9.8);
        ASSERT_EQ(settledFrame(), 245);
        for (int step = 1; step <= 15; ++step) {
            sink.clear();
            key(Qt::Key_F9);
            expectPausedPicture(sink, settledFrame(), "a frame step");
            ASSERT_FALSE(HasFatalFailure());
        }
        break;
    }
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(frmPlayer->Playing());
    const int landed = settledFrame();
    ASSERT_GE(landed, cueFirst + 10) << "the film did not come well into the cue";
    ASSERT_LT(landed, cueEnd - 10) << "the film did not come well into the cue";
    expectPausedPicture(sink, landed, "in the cue");
    ASSERT_FALSE(HasFatalFailure());

    // Played on across the cue's end (the editor's Play keeps the speed chosen), up to a few pictures past it
    // or, on the road that pauses there, to the first picture past it.
    sink.clear();
    const int until = c.road == Road::SeekThenPause ? cueEnd + 1 : cueEnd + 10;
    frmEditor->aPlay->trigger();
    ASSERT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([&] { return sink.cameTo(until); })) << "the film did not play on to picture " << until;
    frmEditor->aPause->trigger();
    const int paused = settledFrame();

    bool inCue = false, after = false;
    for (const SinkPictures::Picture &p : sink.pictures()) {
        EXPECT_EQ(p.cue, p.number >= cueFirst && p.number < cueEnd)
            << "played: picture " << p.number << (p.cue ? " carries" : " lacks") << " the cue";
        inCue = inCue || (p.number > landed && p.number < cueEnd);
        after = after || p.number >= cueEnd;
    }
    EXPECT_TRUE(inCue) << "no picture of the cue's came as the film played";
    EXPECT_TRUE(after) << "no picture after the cue came as the film played";

    // Paused after the cue's end: the picture shown lacks the cue.
    if (c.road == Road::SeekThenPause) {
        EXPECT_GE(paused, cueEnd);
        EXPECT_TRUE(frmPlayer->FVideo->Overlays().isEmpty()) << "the paused picture " << paused << " carries the cue";
    }
}

INSTANTIATE_TEST_SUITE_P(Player, CueEnd, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case> &Info) {
    return std::string(Info.param.container.name) + "_" + roadName(Info.param.road);
});

} // namespace
