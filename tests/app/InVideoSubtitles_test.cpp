// The main road with the program's default configuration: a film and a subtitle file of one cue,
// opened as a user opens them (the command line, a drop on the window, the Open menu), show the cue
// in the Player tab's picture, drawn there by the in-video renderer, where and as large as libass draws
// it into a picture of the size shown, in the window and at full screen. A list the renderer gives up
// on is painted by the player itself, and the user is told why. Films of the containers a Linux user
// has open as films.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <gst/app/gstappsink.h>

#include <array>
#include <cmath>
#include <memory>

#include "AssSubtitleFeed.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "MediaWait.h"
#include "ModalDialogAnswerer.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "StartedProgram.h"
#include "QStringPrinter.h"
#include "RendererSubtitleFeed.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "VideoOutput.h"

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

QString writeFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
    f.write(Bytes);
    return Path;
}

// The lower half of the Player tab's picture, as the user sees it.
QImage lowerPicture()
{
    const QImage shot = frmPlayer->OSDPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shot.copy(0, shot.height() / 2, shot.width(), shot.height() / 2);
}

// Pixels of Picture that pass Test; the film is plain blue, so only subtitles pass.
int pixels(const QImage &Picture, const std::function<bool(const QColor &)> &Test)
{
    int count = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            count += Test(Picture.pixelColor(x, y));
    return count;
}

bool white(const QColor &C)
{
    return C.red() > 200 && C.green() > 200 && C.blue() > 200;
}

// White or yellow: the program's own subtitle colours.
bool light(const QColor &C)
{
    return C.red() > 200 && C.green() > 200;
}

bool green(const QColor &C)
{
    return C.green() > 180 && C.red() < 90 && C.blue() < 90;
}

// Waits (running the event loop) until the Player tab's picture shows what Shows says.
bool pictureShows(const std::function<bool(const QImage &)> &Shows)
{
    return QTest::qWaitFor([&] { return Shows(lowerPicture()); }, MediaDeadlineMs);
}

// Drops Files on the main window as the desktop does and waits until they are opened.
void drop(const QStringList &Files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : Files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &dropped);
    ASSERT_TRUE(QTest::qWaitFor([] { return frmMain->DroppedFilesWaiting.isEmpty() && !frmMain->DroppedFilesBusy; }, MediaDeadlineMs));
}

// A blue film and a SubRip file of its name with one cue that lasts longer than the film, in Work.
std::pair<QString, QString> filmWithSubtitles(const QTemporaryDir &Work)
{
    const QString film = Work.filePath(QStringLiteral("film.avi"));
    EXPECT_TRUE(QFile::copy(media().path(QStringLiteral("blue.avi")), film));
    return {film, writeFile(Work.filePath(QStringLiteral("film.srt")), "1\r\n00:00:00,000 --> 00:00:59,000\r\nSubRip cue\r\n")};
}

// An ASS script whose cues are drawn green, up to its events.
const char *const greenScriptHead =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 320\r\nPlayResY: 240\r\n\r\n[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\r\n"
    "Style: Green,Sans,40,&H0000FF00,&H0000FF00,&H0000FF00,&H00000000,-1,0,0,0,100,100,0,0,1,0,0,2,5,5,5,1\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

// The same with one green cue over 59 s.
const QByteArray greenScript = QByteArray(greenScriptHead) + "Dialogue: 0,0:00:00.00,0:00:59.00,Green,,0,0,0,,ASS\r\n";

// The picture of the film as the Player tab shows it (the panel's paint, within the picture's place).
QImage shownPicture()
{
    const QImage panel = frmPlayer->OSDPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return panel.copy(frmPlayer->VideoRect());
}

// What libass draws of Subtitles (as the program hands the file to the renderer) into a blue picture of
// Size at the film's start: the picture, or a null image when GStreamer could not draw it.
//
// The renderer waits for the cue of a picture only once its subtitle stream has begun (the script
// header taken, the segment known); a picture that reaches it before passes without a cue. The test
// picture and the subtitle stream come from two threads, so the picture is held at its source until
// the renderer has the subtitle stream's segment (the program's graph orders its seeks the same way).
QImage libassPicture(const QString &Subtitles, const QSize &Size)
{
    QString why;
    const std::shared_ptr<const TAssSubtitleFeed> feed = ReadRendererSubtitleFeed(Subtitles, 25, why);
    EXPECT_TRUE(feed) << why.toStdString();
    const QByteArray description =
        QStringLiteral("videotestsrc name=film pattern=blue num-buffers=1 ! "
                       "video/x-raw,format=I420,width=%1,height=%2,framerate=25/1 ! "
                       "videoconvert ! assrender name=renderer ! videoconvert ! video/x-raw,format=BGRx ! appsink name=out "
                       "appsrc name=cues ! renderer.text_sink")
            .arg(Size.width())
            .arg(Size.height())
            .toUtf8();
    GstElement *pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline || !feed)
        return QImage();
    GstElement *film = gst_bin_get_by_name(GST_BIN(pipeline), "film");
    GstElement *renderer = gst_bin_get_by_name(GST_BIN(pipeline), "renderer");
    GstElement *cues = gst_bin_get_by_name(GST_BIN(pipeline), "cues");
    GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    GstPad *picture = gst_element_get_static_pad(film, "src");
    GstPad *text = gst_element_get_static_pad(renderer, "text_sink");
    // The picture's gate, opened from the subtitle stream's thread when its segment reaches the renderer.
    struct Gate {
        GstPad *Picture;
        gulong Held;
    };
    Gate gate{picture, gst_pad_add_probe(picture, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM,
                                         [](GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_OK; }, nullptr,
                                         nullptr)};
    gst_pad_add_probe(
        text, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad *, GstPadProbeInfo *Info, gpointer Data) {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(Info)) != GST_EVENT_SEGMENT)
                return GST_PAD_PROBE_OK;
            const Gate *g = static_cast<const Gate *>(Data);
            gst_pad_remove_probe(g->Picture, g->Held);
            return GST_PAD_PROBE_REMOVE;
        },
        &gate, nullptr);
    QImage shot;
    {
        TAssSubtitleSource source(cues, feed);
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        if (GstSample *sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(out), MediaDeadline)) {
            GstMapInfo map;
            GstBuffer *buffer = gst_sample_get_buffer(sample);
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                shot = QImage(map.data, Size.width(), Size.height(), Size.width() * 4, QImage::Format_RGB32).copy();
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
    for (GstPad *pad : {picture, text})
        gst_object_unref(pad);
    for (GstElement *element : {film, renderer, cues, out})
        gst_object_unref(element);
    gst_object_unref(pipeline);
    return shot;
}

// Where a picture's white pixels (a cue on the blue film) are, and how many there are.
struct CueArea {
    QRect Box;
    int Pixels = 0;
};

CueArea cueArea(const QImage &Picture)
{
    CueArea area;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            if (white(Picture.pixelColor(x, y))) {
                area.Box |= QRect(x, y, 1, 1);
                ++area.Pixels;
            }
    return area;
}

// The cue of the picture shown is where and as large as libass draws it into a picture of the shown
// size: each edge within 3 pixels and, when the renderer drew it at that size (Sharp; a frame made
// anew at a new size while the film stands shows the cue drawn for the size before, scaled), as many
// white pixels within a fifth. A cue drawn at the film's size and not scaled, or placed in the film's
// pixels, misses by far more on any film not shown at its own size.
void expectCueAsLibassDrawsIt(const QString &Subtitles, const char *Where, bool Sharp)
{
    const QImage shown = shownPicture();
    ASSERT_FALSE(shown.isNull()) << Where;
    const QImage reference = libassPicture(Subtitles, shown.size());
    ASSERT_EQ(reference.size(), shown.size()) << Where;
    const CueArea got = cueArea(shown);
    const CueArea wanted = cueArea(reference);
    ASSERT_GT(wanted.Pixels, 30) << Where << ": libass drew no cue";
    const QRect a = got.Box;
    const QRect b = wanted.Box;
    EXPECT_TRUE(std::abs(a.left() - b.left()) <= 3 && std::abs(a.right() - b.right()) <= 3
                && std::abs(a.top() - b.top()) <= 3 && std::abs(a.bottom() - b.bottom()) <= 3)
        << Where << ": the cue is at " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height()
        << ", libass draws it at " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height() << " in a picture of "
        << shown.width() << "x" << shown.height();
    if (Sharp) {
        EXPECT_NEAR(got.Pixels, wanted.Pixels, wanted.Pixels / 5) << Where;
    }
}

// Whether the renderer drew each overlay of the frame shown for the size it is shown at: its pixels are
// as many as its place in the film's frame takes at that size.
bool overlaysDrawnForTheSizeShown()
{
    const QSize shown = frmPlayer->FVideo->FrameSize();
    const QSize film = frmPlayer->FVideo->SourceSize();
    if (shown.isEmpty() || film.isEmpty())
        return false;
    for (const VideoOutput::Overlay &overlay : frmPlayer->FVideo->Overlays())
        if (std::abs(overlay.Pixels.width() - overlay.Place.width() * double(shown.width()) / film.width()) > 3)
            return false;
    return true;
}

// Plays a few frames and stops again: the frames shown since were drawn at the size shown. The frames
// that were on their way when the size changed carry the overlays drawn for the size before: played on
// until the renderer's answer to the new size is shown.
void playAFewFrames()
{
    PlayVideo();
    const quint64 frames = frmPlayer->FVideo->FrameCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frmPlayer->FVideo->FrameCount() > frames + 5 && overlaysDrawnForTheSizeShown(); },
                                MediaDeadlineMs));
    PauseVideo();
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmPlayer->Playing(); }, MediaDeadlineMs));
}

// A blue Matroska film of Seconds s with a SubRip stream of its own (Cues, drawn white by playbin's
// overlay), made by ffmpeg in Work; empty when ffmpeg fails.
QString filmWithItsOwnStream(const QTemporaryDir &Work, const QString &Name, const QByteArray &Cues, int Seconds)
{
    const QString own = writeFile(Work.filePath(Name + QStringLiteral(".own.srt")), Cues);
    const QString film = Work.filePath(Name);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("color=c=blue:size=320x240:rate=25"), QStringLiteral("-i"), own,
                  QStringLiteral("-t"), QString::number(Seconds), QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                  QStringLiteral("1:s"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                  QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"), film});
    if (!ffmpeg.waitForFinished(HangDeadlineMs) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg: " << ffmpeg.readAllStandardError().constData();
        return QString();
    }
    return film;
}

// The same with one cue over the whole film of 10 s.
QString filmWithItsOwnStream(const QTemporaryDir &Work, const QString &Name)
{
    return filmWithItsOwnStream(Work, Name, "1\n00:00:00,000 --> 00:00:59,000\nThe film's own\n\n", 10);
}

// The items of the player's subtitle menu as it stands now (its timer's rebuild done at once).
QList<QAction *> subtitleMenu()
{
    BuildSubtitleMenu();
    return frmPlayer->btnDVDSubPicture->menu()->actions();
}

QString chosenInTheSubtitleMenu()
{
    for (QAction *item : subtitleMenu())
        if (item->isChecked())
            return item->text();
    return QString();
}

} // namespace

TEST(InVideoSubtitles, OneCueFilesOfEachFormatAreDrawnIntoThePictureOnTheUsersRoads)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const auto [film, srt] = filmWithSubtitles(work);
    const QString sub = writeFile(work.filePath(QStringLiteral("drop.sub")), "{0}{1475}MicroDVD|two lines\r\n");
    const QString ass = writeFile(work.filePath(QStringLiteral("menu.ass")), greenScript);
    ScriptedMessageBox box;

    // "cuewright film.avi film.srt": the film opens with its subtitles.
    StartedProgram program({film, srt}, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(MainSubtitles->FileName, srt);
    // The renderer took the list: it shows it, and the program paints no subtitles of its own.
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), srt);
    EXPECT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_EQ(frmPlayer->FSubtitleStream, 0);
    QImage shown;
    EXPECT_TRUE(pictureShows([&](const QImage &p) {
        shown = p;
        return pixels(p, white) > 30;
    })) << "SubRip: no subtitle in the picture";

    // A MicroDVD file dropped on the window replaces it in the picture.
    drop({sub});
    ASSERT_EQ(MainSubtitles->FileName, sub);
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), sub);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_TRUE(pictureShows([&](const QImage &p) { return pixels(p, white) > 30 && p != shown; }))
        << "MicroDVD: the picture did not change to the dropped file's cue";

    // An ASS file chosen in the Open dialog is drawn in its own style's colour.
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, ass)});
        frmMain->aOpenMainSub->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_EQ(MainSubtitles->FileName, ass);
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), ass);
    EXPECT_TRUE(pictureShows([](const QImage &p) { return pixels(p, green) > 30 && pixels(p, white) == 0; }))
        << "ASS: no subtitle in its style's colour";

    // Played on, the picture keeps the cue.
    PlayVideo();
    EXPECT_TRUE(frmPlayer->GraphPlaying());
    const quint64 frames = frmPlayer->FVideo->FrameCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frmPlayer->FVideo->FrameCount() > frames + 10; }, MediaDeadlineMs));
    EXPECT_GT(pixels(lowerPicture(), green), 30);
    PauseVideo();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// When the renderer gives up on the list it was handed, nothing is left blank: the player paints the
// list itself (the subtitle choice "*CW*") and says why on the on-screen display.
TEST(InVideoSubtitles, AListTheRendererGivesUpOnIsPaintedByThePlayer)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const auto [film, srt] = filmWithSubtitles(work);
    ScriptedMessageBox box;
    StartedProgram program({film, srt}, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());

    // The renderer's failure, as the graph reports it on its bus.
    emit frmPlayer->FGraph->SubtitleRendererFailed(QStringLiteral("the renderer broke"));
    EXPECT_TRUE(frmPlayer->FShowSubs);
    EXPECT_EQ(frmPlayer->FSubtitleStream, -1);
    EXPECT_FALSE(frmPlayer->FGraph->OwnSubtitlesShown());
    EXPECT_EQ(frmPlayer->LastOSDMessage(), Format(S_MSG_RendererRefused, {QStringLiteral("the renderer broke")}));
    EXPECT_TRUE(frmPlayer->GraphActive());
    // The film's own picture is drawn again without the cue, and the player paints the cue over it.
    EXPECT_TRUE(pictureShows([](const QImage &p) {
        const QImage frame = frmPlayer->FVideo->Frame().convertToFormat(QImage::Format_RGB32);
        return !frame.isNull() && pixels(frame, light) == 0 && pixels(p, light) > 30;
    }));
}

// The renderer gives up on the list it draws over a film with a subtitle stream of its own ("cuewright
// film.mkv list.ass", the default configuration; the failure posted by the renderer on the graph's bus):
// the player paints the list itself, the list's row leaves the subtitle menu (the renderer has no list),
// and the film's own stream stays there, chosen by the cycling key and by its row, and drawn.
TEST(InVideoSubtitles, TheFilmsOwnStreamsStayInTheMenuWhenTheRendererGivesUpOnTheList)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString film = filmWithItsOwnStream(work, QStringLiteral("film.mkv"));
    ASSERT_FALSE(film.isEmpty());
    const QString list = writeFile(work.filePath(QStringLiteral("list.ass")), greenScript);
    ScriptedMessageBox box;
    StartedProgram program({film, list}, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());
    ASSERT_TRUE(pictureShows([](const QImage &p) { return pixels(p, green) > 30; })) << "the renderer draws no list";
    QStringList rows;
    for (QAction *item : subtitleMenu())
        rows << item->text();
    // None, the program's own painting, the list, the film's own stream.
    ASSERT_EQ(rows.size(), 4) << rows.join(QStringLiteral(" | ")).toStdString();
    const QString ownStream = rows[3];

    GstElement *renderer = gst_bin_get_by_name(GST_BIN(frmPlayer->FGraph->Pipeline()), "cw-subtitle-overlay");
    ASSERT_NE(renderer, nullptr);
    GST_ELEMENT_ERROR(renderer, STREAM, FAILED, ("the renderer broke"), (nullptr));
    gst_object_unref(renderer);
    ASSERT_TRUE(QTest::qWaitFor([] { return frmPlayer->FShowSubs && !frmPlayer->FGraph->OwnSubtitlesShown(); },
                                MediaDeadlineMs))
        << "the player took no note of the renderer's failure";
    EXPECT_EQ(frmPlayer->FSubtitleStream, -1);
    EXPECT_TRUE(frmPlayer->GraphActive());
    QStringList after;
    for (QAction *item : subtitleMenu())
        after << item->text();
    EXPECT_EQ(after, (QStringList{rows[0], rows[1], ownStream}));
    EXPECT_EQ(chosenInTheSubtitleMenu(), S_CWSubtitles);

    // The next subtitle choice after the player's own painting is the film's stream.
    frmPlayer->aSubtitleStreamSwitch->trigger();
    EXPECT_EQ(chosenInTheSubtitleMenu(), ownStream);
    EXPECT_EQ(frmPlayer->FGraph->FilmSubtitleStreamShown(), 0);
    EXPECT_FALSE(frmPlayer->FGraph->OwnSubtitlesShown());
    EXPECT_FALSE(frmPlayer->FShowSubs);
    // None, then the film's row: its cue is drawn (white), the list nowhere (green).
    subtitleMenu()[0]->trigger();
    EXPECT_EQ(chosenInTheSubtitleMenu(), rows[0]);
    EXPECT_EQ(frmPlayer->FGraph->FilmSubtitleStreamShown(), -1);
    QList<QAction *> items = subtitleMenu();
    ASSERT_EQ(items.size(), 3);
    items[2]->trigger();
    EXPECT_EQ(chosenInTheSubtitleMenu(), ownStream);
    EXPECT_EQ(frmPlayer->FGraph->FilmSubtitleStreamShown(), 0);
    EXPECT_FALSE(frmPlayer->FGraph->OwnSubtitlesShown());
    PlayVideo();
    EXPECT_TRUE(pictureShows([](const QImage &p) { return pixels(p, white) > 30 && pixels(p, green) == 0; }))
        << "the film's own cue is not drawn alone";
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// "cuewright film.mp4": a film in a container a Linux user has opens as a film, with no question.
TEST(InVideoSubtitles, AnMp4FilmOnTheCommandLineOpensAsAFilm)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString film = work.filePath(QStringLiteral("film.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                           QStringLiteral("-i"), media().path(QStringLiteral("blue.avi")),
                                           QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-c:v"),
                                           QStringLiteral("copy"), QStringLiteral("-an"), film});
    ASSERT_TRUE(ffmpeg.waitForFinished(HangDeadlineMs) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    ScriptedMessageBox box;
    ModalDialogAnswerer user({[](QDialog *d) { d->reject(); }});
    StartedProgram program({film}, true);
    EXPECT_TRUE(user.seen.isEmpty()) << "the drop dialog asked what the film is";
    EXPECT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(MovieFileName, film);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// A film opened with its subtitles while the editor shows (as the program starts) stands paused with
// the cue drawn at the film's own size; the Player tab shown, the picture is drawn again and the cue is
// drawn at the size shown, as libass draws it there, while the film still stands.
TEST(InVideoSubtitles, ACueDrawnBehindAnotherTabIsDrawnAgainAtTheSizeShown)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const auto [film, srt] = filmWithSubtitles(work);
    ScriptedMessageBox box;
    StartedProgram program({film, srt});
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());
    ASSERT_NE(frmMain->mainPageControl->currentWidget(), frmMain->TabSheetPlayerX);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmPlayer->FVideo->Overlays().isEmpty(); }, MediaDeadlineMs));
    const VideoOutput::Overlay atFilmSize = frmPlayer->FVideo->Overlays().first();
    EXPECT_EQ(atFilmSize.Pixels.size(), atFilmSize.Place.size()) << "the cue was drawn at the film's own size";
    EXPECT_FALSE(frmPlayer->GraphPlaying());

    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    ASSERT_TRUE(QTest::qWaitFor([] { return overlaysDrawnForTheSizeShown() && !frmPlayer->FVideo->Overlays().isEmpty(); },
                                MediaDeadlineMs));
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    expectCueAsLibassDrawsIt(srt, "shown after it was drawn behind another tab", true);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The cue the renderer draws is where and as large as libass draws it into a picture of the size it is
// shown at, on a film shown larger than its own size and on one shown smaller, in the Player tab and at
// full screen, also at once when full screen comes while the film stands. When the renderer then fails
// (an error on the graph's bus), the player paints the list itself and says why.
TEST(InVideoSubtitles, TheCueIsWhereAndAsLargeAsLibassDrawsItAtTheSizeShownAlsoAtFullScreen)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // A wide film, larger than the window shows it.
    const QString wide = work.filePath(QStringLiteral("wide.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("color=c=blue:size=1280x720:rate=25"), QStringLiteral("-t"),
                  QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), wide});
    ASSERT_TRUE(ffmpeg.waitForFinished(HangDeadlineMs) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    const auto [small, srt] = filmWithSubtitles(work);
    for (const QString &film : {small, wide}) {
        SCOPED_TRACE(film.toStdString());
        ScriptedMessageBox box;
        StartedProgram program({film, srt}, true);
        ASSERT_TRUE(frmPlayer->GraphActive());
        ASSERT_TRUE(frmPlayer->FGraph->OwnSubtitlesShown());
        // The film may start before the Player tab is laid out: its first cues then come drawn at the
        // film's own size, until the renderer answers the size shown (the film plays on meanwhile).
        ASSERT_TRUE(pictureShows([](const QImage &p) { return pixels(p, white) > 30 && overlaysDrawnForTheSizeShown(); }));
        ASSERT_NE(frmPlayer->VideoRect().size(), frmPlayer->FVideo->SourceSize()) << "the film is shown at its own size";
        expectCueAsLibassDrawsIt(srt, "in the window, at once", false);
        playAFewFrames();
        expectCueAsLibassDrawsIt(srt, "in the window", true);

        // Full screen while the film stands: the frame is made anew at once.
        const QRect inWindow = frmPlayer->VideoRect();
        frmPlayer->aToggleFullScreen->trigger();
        ASSERT_TRUE(frmPlayer->VideoFullScreen());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return frmPlayer->VideoRect() != inWindow && frmPlayer->FVideo->FrameSize() == frmPlayer->VideoRect().size(); },
            MediaDeadlineMs));
        expectCueAsLibassDrawsIt(srt, "at full screen, at once", false);
        // Played on, the renderer draws the cue at the new size.
        playAFewFrames();
        expectCueAsLibassDrawsIt(srt, "at full screen, played on", true);
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();

        // The renderer fails: its error on the bus costs the subtitles it was given, not the film.
        GstElement *renderer = gst_bin_get_by_name(GST_BIN(frmPlayer->FGraph->Pipeline()), "cw-subtitle-overlay");
        ASSERT_TRUE(renderer);
        GError *broke = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "the renderer broke");
        gst_element_post_message(renderer, gst_message_new_error(GST_OBJECT(renderer), broke, nullptr));
        g_error_free(broke);
        gst_object_unref(renderer);
        ASSERT_TRUE(QTest::qWaitFor([] { return frmPlayer->FShowSubs; }, MediaDeadlineMs));
        EXPECT_FALSE(frmPlayer->FGraph->OwnSubtitlesShown());
        EXPECT_EQ(frmPlayer->LastOSDMessage(), Format(S_MSG_RendererRefused, {QStringLiteral("the renderer broke")}));
        EXPECT_TRUE(frmPlayer->GraphActive());
        // The picture shows the player's own cue, over a frame without the renderer's.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return frmPlayer->FVideo->Overlays().isEmpty() && pixels(frmPlayer->FVideo->Frame(), light) == 0
                       && pixels(shownPicture(), light) > 30;
            },
            MediaDeadlineMs));
        frmPlayer->aToggleFullScreen->trigger();
    }
}

// The picture shows what the subtitle menu shows as chosen, after every choice and every playlist step
// that opens a film anew with the list kept: the list drawn by the renderer (green), the film's own
// stream (white) or nothing, never two at once. A playlist of two Matroska films with a stream of their
// own, both with the same list, opened on the command line with the default configuration.
TEST(InVideoSubtitles, ThePictureShowsWhatTheSubtitleMenuShowsAsChosen)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString film = filmWithItsOwnStream(work, QStringLiteral("film.mkv"));
    ASSERT_FALSE(film.isEmpty());
    const QString second = work.filePath(QStringLiteral("second.mkv"));
    ASSERT_TRUE(QFile::copy(film, second));
    const QString list = writeFile(work.filePath(QStringLiteral("list.ass")), greenScript);
    const QString playlist = writeFile(work.filePath(QStringLiteral("films.m3u")),
                                       "#EXTM3U\r\n#SUBINF:list.ass\r\n#EXTINF:10,film\r\nfilm.mkv\r\n"
                                       "#SUBINF:list.ass\r\n#EXTINF:10,second\r\nsecond.mkv\r\n");
    ScriptedMessageBox box;
    StartedProgram program({playlist}, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(MainSubtitles->FileName, list);
    // The entry plays as it opens; the pictures are looked at paused (played to its end, the next entry
    // would follow).
    auto pause = [] {
        PauseVideo();
        return QTest::qWaitFor([] { return !frmPlayer->Playing() && frmPlayer->FGraph->WaitForState(MediaDeadlineMs); },
                               MediaDeadlineMs);
    };
    ASSERT_TRUE(pause());

    // The menu's rows: none, the program's own painting, the list, the film's own stream.
    const QList<QAction *> items = subtitleMenu();
    ASSERT_EQ(items.size(), 4);
    const QString none = items[0]->text(), ownList = items[2]->text(), ownStream = items[3]->text();
    // The film's own stream is drawn by playbin's text renderer, which lets a picture pass before its text:
    // a paused picture drawn again may come without the cue on a busy machine, and the pictures that follow
    // show it. A picture with the film's cue is looked for while the film plays on a moment.
    auto expectShown = [&](const char *Where, const QString &Chosen, bool ListDrawn, bool StreamDrawn) {
        EXPECT_EQ(chosenInTheSubtitleMenu(), Chosen) << Where;
        if (StreamDrawn)
            PlayVideo();
        EXPECT_TRUE(pictureShows([&](const QImage &p) {
            return (pixels(p, green) > 30) == ListDrawn && (pixels(p, white) > 30) == StreamDrawn;
        })) << Where << ": the list is " << (ListDrawn ? "" : "not ") << "to be drawn, the film's stream "
            << (StreamDrawn ? "" : "not");
        if (StreamDrawn) {
            EXPECT_TRUE(pause()) << Where;
        }
    };
    expectShown("opened", ownList, true, false);
    struct Choice {
        const char *where;
        int item;
        bool list;
        bool stream;
    } const choices[] = {{"the film's stream", 3, false, true}, {"none", 0, false, false}, {"the list", 2, true, false},
                         {"the film's stream again", 3, false, true}};
    for (const Choice &c : choices) {
        subtitleMenu()[c.item]->trigger();
        expectShown(c.where, subtitleMenu()[c.item]->text(), c.list, c.stream);
    }
    EXPECT_NE(chosenInTheSubtitleMenu(), none);

    // The next entry opens the second film; the list stays loaded and goes to the new graph's renderer,
    // which draws it alone, as the menu says. Back to the first film, the same.
    frmPlayer->aTrackNext->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frmPlayer->GraphActive() && MediaInfo.FileName == second; }, MediaDeadlineMs));
    ASSERT_TRUE(pause());
    ASSERT_EQ(MainSubtitles->FileName, list);
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), list);
    expectShown("the next entry", ownList, true, false);
    EXPECT_EQ(subtitleMenu().size(), 4);
    subtitleMenu()[3]->trigger();
    expectShown("the next entry's own stream", ownStream, false, true);
    frmPlayer->aTrackPrev->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frmPlayer->GraphActive() && MediaInfo.FileName == film; }, MediaDeadlineMs));
    ASSERT_TRUE(pause());
    expectShown("the entry before", ownList, true, false);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The program's own painting chosen in the subtitle menu of a film that stands paused where it was opened
// paints the list's cue there at once: the player finds the subtitles to paint at its ticks, and a paused
// film has had none since its list was loaded.
TEST(InVideoSubtitles, ThePlayersOwnPaintingChosenOnAPausedFilmPaintsTheCueWhereItStands)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const auto [film, srt] = filmWithSubtitles(work);
    ScriptedMessageBox box;
    StartedProgram program({film, srt}, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_TRUE(pictureShows([](const QImage &p) { return pixels(p, white) > 30; })) << "the renderer draws no cue";
    ASSERT_FALSE(frmPlayer->PlayTimer->isActive());
    subtitleMenu()[1]->trigger();
    EXPECT_EQ(chosenInTheSubtitleMenu(), S_CWSubtitles);
    EXPECT_FALSE(frmPlayer->FGraph->OwnSubtitlesShown());
    EXPECT_TRUE(pictureShows([](const QImage &p) { return frmPlayer->FCurrentSub1 == 0 && pixels(p, light) > 30; }))
        << "the player paints no cue";
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
}

namespace {

// Cues that come once a second to the film's end, each from Offset ms into its second for Length ms.
struct CueEachSecond {
    int OffsetMs;
    int LengthMs;
    enum Place { Within, Outside, AtAnEdge };
    // Where the film's time Ms lies: within a cue, outside every cue, or less than Margin ms from an edge.
    Place at(qint64 Ms, int MarginMs) const
    {
        const qint64 into = ((Ms - OffsetMs) % 1000 + 1000) % 1000;  // since the start of the cue last begun
        if (into < LengthMs)
            return into < MarginMs || LengthMs - into <= MarginMs ? AtAnEdge : Within;
        return into - LengthMs < MarginMs || 1000 - into <= MarginMs ? AtAnEdge : Outside;
    }
    qint64 startOf(int Second) const { return Second * 1000LL + OffsetMs; }
    qint64 endOf(int Second) const { return startOf(Second) + LengthMs; }
};

// A time of a SubRip file ("00:00:01,520") or of an ASS script ("0:00:01.52").
QString cueClock(qint64 Ms, bool Ass)
{
    const int h = int(Ms / 3600000), m = int(Ms / 60000 % 60), sec = int(Ms / 1000 % 60), ms = int(Ms % 1000);
    return Ass ? QString::asprintf("%d:%02d:%02d.%02d", h, m, sec, ms / 10)
               : QString::asprintf("%02d:%02d:%02d,%03d", h, m, sec, ms);
}

} // namespace

// Each choice of the subtitle menu made while the film plays, with no seek after it, is drawn from the
// next cue of what is chosen on, each cue on the pictures of its own time and on no other, and what is
// not chosen is not drawn: the film's own stream, chosen after the list drawn by the renderer, after none
// and after the player's own painting, the list, the player's painting and none. The film's stream and
// the list have a cue each second, at other times of the second; each picture is told by its time in the
// film (the player's painting by the place it read at its tick), so a cue left standing from before the
// choice, or past its end, shows where no cue is. A stream that was hidden while the film played has its
// cues still to come when it is shown.
TEST(InVideoSubtitles, EachSubtitleChoiceMadeWhileTheFilmPlaysIsDrawnFromItsNextCue)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    constexpr int filmSeconds = 60;
    // 0.4 s each, the film's from the start of each second, the list's from 0.52 s into it: each begins and
    // ends on a picture of the film (25 a second).
    const CueEachSecond filmCues{0, 400}, listCues{520, 400};
    QString cues, script = QString::fromLatin1(greenScriptHead);
    for (int k = 0; k < filmSeconds; ++k) {
        cues += QStringLiteral("%1\n%2 --> %3\nThe film's own\n\n")
                    .arg(k + 1)
                    .arg(cueClock(filmCues.startOf(k), false), cueClock(filmCues.endOf(k), false));
        script += QStringLiteral("Dialogue: 0,%1,%2,Green,,0,0,0,,ASS\r\n").arg(cueClock(listCues.startOf(k), true),
                                                                               cueClock(listCues.endOf(k), true));
    }
    const QString film = filmWithItsOwnStream(work, QStringLiteral("film.mkv"), cues.toUtf8(), filmSeconds);
    ASSERT_FALSE(film.isEmpty());
    const QString list = writeFile(work.filePath(QStringLiteral("film.ass")), script.toUtf8());
    ScriptedMessageBox box;
    StartedProgram program({film, list}, true);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(MainSubtitles->FileName, list);
    ASSERT_EQ(subtitleMenu().size(), 4);

    // What a picture shows at its foot, where the cues are (the player's messages stand in its middle): the
    // film's cue (white) and the list's (green) are drawn into the film's picture; the player paints the
    // list over it (green too, as its style says), where the film's picture has no cue.
    enum Shown { FilmStream, RenderedList, PlayersOwn, ShownKinds };
    auto foot = [](const QImage &Picture) {
        return Picture.convertToFormat(QImage::Format_RGB32).copy(0, Picture.height() * 2 / 3, Picture.width(), Picture.height() / 3);
    };
    auto shownNow = [&foot] {
        std::array<bool, ShownKinds> shown{};
        const QImage frame = foot(frmPlayer->FVideo->Frame());
        shown[FilmStream] = pixels(frame, white) > 30;
        shown[RenderedList] = pixels(frame, green) > 30;
        shown[PlayersOwn] = !shown[FilmStream] && !shown[RenderedList] && pixels(foot(shownPicture()), green) > 30;
        return shown;
    };
    const char *const names[ShownKinds] = {"the film's stream", "the list drawn by the renderer", "the player's own painting"};
    // The player paints its list at its ticks, the cue of the place in the film it read then.
    Extended tickedAt = -1;
    const QMetaObject::Connection ticks =
        QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [&tickedAt] { tickedAt = CurrentPlayTime; });
    struct Step {
        const char *choice;
        int item;
        int drawn;  // a Shown, or -1 for none
    } const steps[] = {
        {"the film's stream after the list", 3, FilmStream},
        {"none", 0, -1},
        {"the film's stream after none", 3, FilmStream},
        {"the player's own painting", 1, PlayersOwn},
        {"the film's stream after the player's own painting", 3, FilmStream},
        {"the list", 2, RenderedList},
        {"the player's own painting after the list", 1, PlayersOwn},
        {"the list after the player's own painting", 2, RenderedList},
        {"none after the list", 0, -1},
        {"the list after none", 2, RenderedList},
    };
    // The film plays a while first: its stream, hidden since it was opened, has had time to run ahead.
    PlayVideo();
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            Extended position = 0;
            return frmPlayer->FGraph->QueryPosition(position) && position >= 2;
        },
        MediaDeadlineMs));
    // Each choice is looked at over 3 s of the film, and until the chosen has been seen drawn on a picture
    // of a cue and not drawn on a picture between two. What was shown before the choice may stand on the
    // pictures already on their way for a moment, but only on pictures of its own cues.
    constexpr qint64 settledMs = 500, lookedAtMs = 3000;
    constexpr int pictureMs = 40;
    for (const Step &step : steps) {
        Extended chosenAt = 0;
        ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(chosenAt)) << step.choice;
        subtitleMenu()[step.item]->trigger();
        EXPECT_EQ(chosenInTheSubtitleMenu(), subtitleMenu()[step.item]->text()) << step.choice;
        const qint64 choiceMs = std::llround(double(chosenAt) * 1000);
        QStringList faults;  // the first few of the pictures that show what they should not, or lack what they should
        int faultCount = 0;
        int cuePictures = 0, gapPictures = 0;  // the chosen on the pictures after the choice has settled
        quint64 frames = frmPlayer->FVideo->FrameCount();
        qint64 at = choiceMs;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (frmPlayer->FVideo->FrameCount() == frames)
                    return false;
                frames = frmPlayer->FVideo->FrameCount();
                const GstClockTime time = frmPlayer->FVideo->FrameTime();
                if (!GST_CLOCK_TIME_IS_VALID(time))
                    return false;
                at = qint64(time / GST_MSECOND);
                const auto shown = shownNow();
                const qint64 painted = std::llround(double(tickedAt) * 1000);
                for (int kind = 0; kind < ShownKinds; ++kind) {
                    // A renderer draws a cue into the pictures of its time, told by the middle of the
                    // picture; the player's painting by the place it read, within a picture of a cue's edge.
                    const qint64 when = kind == PlayersOwn ? painted : at;
                    const CueEachSecond &cuesOfKind = kind == FilmStream ? filmCues : listCues;
                    const CueEachSecond::Place place =
                        kind == PlayersOwn ? listCues.at(painted, pictureMs) : cuesOfKind.at(at + pictureMs / 2, 0);
                    QString fault;
                    if (shown[kind] && place == CueEachSecond::Outside)
                        fault = QStringLiteral("%1 is drawn at %2 s, where it has no cue");
                    else if (at < choiceMs + settledMs)
                        continue;
                    else if (kind != step.drawn && shown[kind])
                        fault = QStringLiteral("%1 is drawn at %2 s, not chosen");
                    else if (kind == step.drawn && place == CueEachSecond::Within && !shown[kind])
                        fault = QStringLiteral("%1 is not drawn at %2 s, within its cue");
                    else if (kind == step.drawn && place == CueEachSecond::Within)
                        ++cuePictures;
                    else if (kind == step.drawn && place == CueEachSecond::Outside)
                        ++gapPictures;
                    if (fault.isEmpty())
                        continue;
                    ++faultCount;
                    fault = fault.arg(QLatin1String(names[kind])).arg(double(when) / 1000, 0, 'f', 3);
                    if (faults.size() < 8 && (faults.isEmpty() || faults.last() != fault))
                        faults << fault;
                }
                return at >= (filmSeconds - 1) * 1000LL
                       || (at >= choiceMs + lookedAtMs
                           && (step.drawn < 0 || faultCount > 0 || (cuePictures > 0 && gapPictures > 0)));
            },
            MediaDeadlineMs))
            << step.choice << ": the film did not play on";
        EXPECT_TRUE(faults.isEmpty()) << step.choice << ": " << faultCount << " faults (chosen at " << double(chosenAt)
                                      << " s, looked at until " << double(at) / 1000 << " s), the first:\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(frmPlayer->Playing()) << step.choice;
        ASSERT_LT(at, (filmSeconds - 1) * 1000LL) << step.choice << ": the film came to its end while the choice was looked at";
    }
    QObject::disconnect(ticks);
    PauseVideo();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}
