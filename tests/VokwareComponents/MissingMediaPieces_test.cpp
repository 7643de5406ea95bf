// A piece of GStreamer that is missing (an element the program makes, a decoder a film needs) is named
// to the user with its Debian package and logged; the picture never goes black without a word.
#include "HiddenFactory.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaWait.h"
#include "OwnProcess.h"
#include "RuntimeNeeds.h"
#include "ScriptedMessageBox.h"
#include "VokMediaDetect.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The reports are shown from the event loop: everything posted so far is delivered.
void deliverPostedReports()
{
    QCoreApplication::sendPostedEvents();
}

QStringList texts(const ScriptedMessageBox &box)
{
    QStringList result;
    for (const ScriptedMessageBox::Call &call : box.calls)
        result.append(call.Text);
    return result;
}

} // namespace

TEST(MissingMediaPieces, TableNamesThePackageOfEachPiece)
{
    EXPECT_EQ(RuntimeNeedPackage(QStringLiteral("textoverlay")), QStringLiteral("gstreamer1.0-x"));
    EXPECT_EQ(RuntimeNeedPackage(QStringLiteral("playbin")), QStringLiteral("gstreamer1.0-plugins-base"));
    EXPECT_EQ(RuntimeNeedPackage(QStringLiteral("ffmpeg")), QStringLiteral("ffmpeg"));
    EXPECT_EQ(RuntimeNeedPackage(QStringLiteral("no-such-element")), QString());
    EXPECT_EQ(MissingElementText(QStringLiteral("textoverlay")),
              QStringLiteral("The GStreamer element \"textoverlay\" is missing: install the Debian package "
                             "gstreamer1.0-x."));
    EXPECT_EQ(MissingElementText(QStringLiteral("frobnicator")),
              QStringLiteral("The GStreamer element \"frobnicator\" is missing."));
    EXPECT_EQ(MissingProgramText(QStringLiteral("fc-match")),
              QStringLiteral("The program \"fc-match\" is missing: install the Debian package fontconfig."));
    // This machine has everything the program needs (test.sh checks it before the build).
    EXPECT_EQ(MissingProgramElements(), QStringList());
}

TEST(MissingMediaPieces, RendererThatCannotBeMadeIsNamedAndTheVideoStaysLinked)
{
    HiddenFactory hidden("subtitleoverlay");
    ASSERT_TRUE(hidden.hidden());
    ScriptedMessageBox box;
    EXPECT_EQ(MissingProgramElements(), QStringList{QStringLiteral("subtitleoverlay")});

    MediaGraph graph;
    graph.Adopt(gst_parse_launch("videotestsrc num-buffers=5 ! fakesink name=vsink", nullptr));
    ASSERT_TRUE(graph.SetState(GST_STATE_PAUSED));
    ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs)) << "the graph did not preroll";
    EXPECT_FALSE(InsertDirectVobSub(&graph));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    GstPadRef sinkPad = GstPadRef::adopt(gst_element_get_static_pad(sink.get(), "sink"));
    EXPECT_TRUE(IsPinConnected(&graph, sinkPad.get()));

    EXPECT_TRUE(box.calls.isEmpty());  // not in the middle of building the graph
    deliverPostedReports();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, MissingElementText(QStringLiteral("subtitleoverlay")));
    EXPECT_TRUE(box.calls[0].Text.contains(QLatin1String("gstreamer1.0-plugins-base")));
    EXPECT_EQ(box.calls[0].Kind, MK_Error);

    // Told once a run: a second attempt only writes the log line.
    EXPECT_FALSE(MakeMediaElement("subtitleoverlay"));
    deliverPostedReports();
    EXPECT_EQ(box.calls.size(), 1);
}

TEST(MissingMediaPieces, FilmWithoutItsVideoDecoderSaysSoInsteadOfABlackPicture)
{
    // The missing decoder is told once a run.
    EXPECT_IN_OWN_PROCESS({
        MediaFixture &media = MediaFixture::instance();
        ASSERT_TRUE(media.ok(QStringLiteral("film.avi")));
        HiddenFactory hidden("avdec_mpeg4");
        ASSERT_TRUE(hidden.hidden());
        ScriptedMessageBox box;

        MediaGraph graph;
        QSignalSpy missing(&graph, &MediaGraph::MissingPiece);
        // The sound still plays.
        ASSERT_TRUE(graph.RenderFile(media.path(QStringLiteral("film.avi")))) << graph.LastError().toStdString();
        ASSERT_TRUE(missing.count() > 0 || missing.wait(MediaDeadlineMs)) << "no missing decoder was reported";
        const QString text = missing.first().first().toString();
        EXPECT_TRUE(text.contains(QLatin1String("MPEG-4"))) << text.toStdString();
        EXPECT_EQ(graph.MissingPieces(), QStringList{text});
        deliverPostedReports();
        EXPECT_TRUE(texts(box).contains(text)) << texts(box).join(QLatin1Char('\n')).toStdString();

        graph.Clear();
        EXPECT_TRUE(graph.MissingPieces().isEmpty());
    });
}

TEST(MissingMediaPieces, DetectorReportsTheDecoderItLacks)
{
    // The missing decoder is told once a run.
    EXPECT_IN_OWN_PROCESS({
        MediaFixture &media = MediaFixture::instance();
        HiddenFactory hidden("avdec_mpeg4");
        ScriptedMessageBox box;
        TVokMediaInfo info;
        DetectWithMediaDetector(media.path(QStringLiteral("film.avi")), info);
        deliverPostedReports();
        ASSERT_EQ(box.calls.size(), 1) << texts(box).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(box.calls[0].Text.contains(QLatin1String("MPEG-4"))) << box.calls[0].Text.toStdString();
    });
}
