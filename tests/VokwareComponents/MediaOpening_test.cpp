// How the media graph opens films and DVDs and how it tells what went wrong: every form a DVD folder is
// named by opens it, and what the graph said on its bus while it was built classifies a failure (a
// broken file, a decoder GStreamer lacks, a volume that is not there or holds no title).
#include "HiddenFactory.h"
#include "OwnProcess.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaWait.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "VokMediaDetect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

const char *resultName(TMediaOpenResult result)
{
    switch (result) {
    case TMediaOpenResult::Ok: return "Ok";
    case TMediaOpenResult::RenderFailed: return "RenderFailed";
    case TMediaOpenResult::DecodersMissing: return "DecodersMissing";
    case TMediaOpenResult::InvalidArgument: return "InvalidArgument";
    case TMediaOpenResult::Partial: return "Partial";
    case TMediaOpenResult::Refused: return "Refused";
    }
    return "?";
}

} // namespace

TEST(MediaOpening, EveryFormOfADVDFolderOpensTheFolder)
{
    const QString folder = media().dvd();
    const QString canonical = QDir(folder).absolutePath();
    for (const QString &form : {folder, folder + QStringLiteral("/VIDEO_TS"), folder + QStringLiteral("/VIDEO_TS/"),
                                folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"),
                                folder + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO")}) {
        SCOPED_TRACE(form.toStdString());
        EXPECT_EQ(DVDRootPath(form).toStdString(), canonical.toStdString());
        MediaGraph graph;
        ASSERT_TRUE(graph.RenderDVD(form)) << graph.LastError().toStdString();
        EXPECT_TRUE(graph.IsDVD());
        EXPECT_EQ(graph.DVDPath().toStdString(), canonical.toStdString());
        EXPECT_EQ(graph.OpenStatus().Result, TMediaOpenResult::Ok);
        // The DVD source's title format exists once the graph has been built.
        const GstFormat title = gst_format_get_by_nick("title");
        gint64 titles = 0;
        ASSERT_NE(title, GST_FORMAT_UNDEFINED);
        ASSERT_TRUE(gst_element_query_duration(graph.Pipeline(), title, &titles));
        EXPECT_EQ(titles, 1);
    }
    // An image or a device is given as it is.
    EXPECT_EQ(DVDRootPath(QStringLiteral("/dev/sr0")), QStringLiteral("/dev/sr0"));
}

// A disc is named as its owner knows it: by the folder holding VIDEO_TS in every form it is opened by,
// by an image's name; the label names it only where the folder is a mount point or the disc a device.
TEST(MediaOpening, ADiscIsNamedByItsFolderItsImageOrItsLabel)
{
    const QString scratch = media().scratch();
    const QString disc = scratch + QStringLiteral("/MyDisc");
    ASSERT_TRUE(QDir().mkpath(disc + QStringLiteral("/VIDEO_TS")));
    QFile ifo(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
    ASSERT_TRUE(ifo.open(QIODevice::WriteOnly));
    ifo.close();
    QFile image(scratch + QStringLiteral("/Film night.iso"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();
    QString label = QStringLiteral("MY_LABEL");
    SetVolumeLabelReader([&label](const QString &) { return label; });
    const struct {
        QString form;
        QString name;
        QString folder;
    } cases[] = {
        {disc, QStringLiteral("MyDisc"), disc},
        {disc + QStringLiteral("/"), QStringLiteral("MyDisc"), disc},
        {disc + QStringLiteral("/VIDEO_TS"), QStringLiteral("MyDisc"), disc},
        {disc + QStringLiteral("/VIDEO_TS/"), QStringLiteral("MyDisc"), disc},
        {disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), QStringLiteral("MyDisc"), disc},
        {image.fileName(), QStringLiteral("Film night"), scratch},
        // The root folder stands for a disc mounted on a folder; /dev/null for a device.
        {QStringLiteral("/"), QStringLiteral("MY_LABEL"), QStringLiteral("/")},
        {QStringLiteral("/dev/null"), QStringLiteral("MY_LABEL"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form.toStdString());
        EXPECT_EQ(DVDDiscName(c.form), c.name);
        EXPECT_EQ(DVDDiscFolder(c.form), c.folder);
    }
    // Without a label, a mount folder is named by itself (the root folder has no name) and a device not.
    label.clear();
    EXPECT_EQ(DVDDiscName(QStringLiteral("/")), QString());
    EXPECT_EQ(DVDDiscName(QStringLiteral("/dev/null")), QString());
    EXPECT_EQ(DVDDiscName(disc), QStringLiteral("MyDisc"));

    // Images whose names leave nothing but dots before the extension: the name offered is a file name all
    // the same (never "", "." or ".."), and never the image's own name, which a save would write over.
    const QString odd = scratch + QStringLiteral("/odd images");
    ASSERT_TRUE(QDir().mkpath(odd));
    const struct {
        const char *file;
        QString label;
        QString name;
    } images[] = {
        {".iso", QStringLiteral("MY_LABEL"), QStringLiteral("MY_LABEL")},
        {"...iso", QStringLiteral("MY_LABEL"), QStringLiteral("MY_LABEL")},
        {"..iso", QStringLiteral("MY_LABEL"), QStringLiteral("MY_LABEL")},
        {".iso", QString(), QStringLiteral("iso")},
        {"...iso", QString(), QStringLiteral("iso")},
        {"...", QString(), QStringLiteral("odd images")},
        {".iso", QStringLiteral(".."), QStringLiteral("iso")},
        // Names that are file names stay as they are, leading dots and all.
        {".hidden.iso", QStringLiteral("MY_LABEL"), QStringLiteral(".hidden")},
        {"...film.iso", QString(), QStringLiteral("...film")},
        {"film", QString(), QStringLiteral("film")},
    };
    for (const auto &c : images) {
        SCOPED_TRACE(c.file);
        QFile file(odd + QLatin1Char('/') + QString::fromUtf8(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        label = c.label;
        EXPECT_EQ(DVDDiscName(file.fileName()), c.name);
        EXPECT_EQ(DVDDiscFolder(file.fileName()), odd);
        file.remove();
    }
    SetVolumeLabelReader(nullptr);
}

TEST(MediaOpening, FailuresAreClassifiedFromWhatTheGraphSaid)
{
    ScriptedMessageBox box;
    const QString scratch = media().scratch();
    // A folder with an empty VIDEO_TS, and one whose table of titles is junk.
    QDir(scratch).mkpath(QStringLiteral("empty-disc/VIDEO_TS"));
    QDir(scratch).mkpath(QStringLiteral("junk-disc/VIDEO_TS"));
    {
        QFile junk(scratch + QStringLiteral("/junk-disc/VIDEO_TS/VIDEO_TS.IFO"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    struct Case
    {
        const char *name;
        bool dvd;
        QString path;
        bool opens;
        TMediaOpenResult result;
        bool volumeInvalid, volumeUnknown, streamsFailed;
    } cases[] = {
        {"a film", false, media().path(QStringLiteral("film.avi")), true, TMediaOpenResult::Ok, false, false, false},
        {"sound only", false, media().path(QStringLiteral("sound.mp3")), true, TMediaOpenResult::Ok, false, false, false},
        {"a broken header", false, media().path(QStringLiteral("truncated.avi")), false, TMediaOpenResult::RenderFailed, false, false, false},
        {"text with a film's name", false, media().path(QStringLiteral("notmedia.avi")), false, TMediaOpenResult::RenderFailed, false, false, false},
        {"a codec no decoder knows", false, media().path(QStringLiteral("unknown.avi")), false, TMediaOpenResult::DecodersMissing, false, false, false},
        {"no file", false, media().path(QStringLiteral("no-such.avi")), false, TMediaOpenResult::InvalidArgument, false, false, false},
        {"no DVD named", true, QStringLiteral(" "), false, TMediaOpenResult::InvalidArgument, false, false, false},
        {"a DVD that is not there", true, scratch + QStringLiteral("/no-such-disc"), false, TMediaOpenResult::Partial, true, false, false},
        {"a DVD folder without titles", true, scratch + QStringLiteral("/empty-disc"), false, TMediaOpenResult::Partial, false, true, false},
        {"a DVD with a junk table of titles", true, scratch + QStringLiteral("/junk-disc/VIDEO_TS/VIDEO_TS.IFO"), false, TMediaOpenResult::Partial, false, true, false},
        {"a DVD", true, media().dvd(), true, TMediaOpenResult::Ok, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MediaGraph graph;
        EXPECT_EQ(c.dvd ? graph.RenderDVD(c.path) : graph.RenderFile(c.path), c.opens) << graph.LastError().toStdString();
        const TMediaOpenStatus status = graph.OpenStatus();
        EXPECT_STREQ(resultName(status.Result), resultName(c.result));
        EXPECT_EQ(status.VolumeInvalid, c.volumeInvalid);
        EXPECT_EQ(status.VolumeUnknown, c.volumeUnknown);
        EXPECT_EQ(status.StreamsFailed, c.streamsFailed);
        EXPECT_EQ(graph.IsEmpty(), !c.opens);
        EXPECT_EQ(graph.LastError().isEmpty(), c.opens);
    }
}

TEST(MediaOpening, AFilmThatLosesAStreamOpensWithTheLossTold)
{
    HiddenFactory hidden("avdec_mpeg4");
    ASSERT_TRUE(hidden.hidden());
    ScriptedMessageBox box;
    MediaGraph graph;
    QSignalSpy missing(&graph, &MediaGraph::MissingPiece);
    // The sound still plays; the picture's decoder is named.
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi")))) << graph.LastError().toStdString();
    EXPECT_EQ(graph.OpenStatus().Result, TMediaOpenResult::Partial);
    EXPECT_TRUE(graph.OpenStatus().StreamsFailed);
    // What the build met stays on the bus for the graph's watch, which reports it.
    ASSERT_TRUE(missing.count() > 0 || missing.wait(MediaDeadlineMs)) << "no missing decoder was reported";
    EXPECT_TRUE(missing.first().first().toString().contains(QLatin1String("MPEG-4")));
}

TEST(MediaOpening, AFilmWithoutAnyDecoderNamesTheMissingOne)
{
    ScriptedMessageBox box;
    MediaGraph graph;
    ASSERT_FALSE(graph.RenderFile(media().path(QStringLiteral("unknown.avi"))));
    EXPECT_EQ(graph.OpenStatus().Result, TMediaOpenResult::DecodersMissing);
    // The graph went with its messages: the missing decoder was told from the build.
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(box.calls.isEmpty());
    EXPECT_TRUE(box.calls.last().Text.contains(QLatin1String("decoder"))) << box.calls.last().Text.toStdString();
}

TEST(MediaOpening, DVDWithoutItsVideoDecodersIsNotPlayable)
{
    // The DVD source picks its decoders from the registry once a run, the first time it is used.
    EXPECT_IN_OWN_PROCESS({
        HiddenFactory mpeg2dec("mpeg2dec");
        HiddenFactory libav("avdec_mpeg2video");
        HiddenFactory libavMpeg1("avdec_mpegvideo");
        ScriptedMessageBox box;
        MediaGraph graph;
        const bool opened = graph.RenderDVD(media().dvd());
        const TMediaOpenStatus status = graph.OpenStatus();
        // Either the graph does not build for want of a decoder, or it builds without its picture.
        if (opened) {
            EXPECT_EQ(status.Result, TMediaOpenResult::Partial);
            EXPECT_TRUE(status.StreamsFailed);
        } else {
            EXPECT_STREQ(resultName(status.Result), resultName(TMediaOpenResult::DecodersMissing))
                << graph.LastError().toStdString();
        }
    });
}

TEST(MediaOpening, ADiscImageOpensWithTheLabelWrittenOnIt)
{
    const QString image = media().dvdImage();
    EXPECT_EQ(DVDRootPath(image).toStdString(), image.toStdString());
    EXPECT_EQ(DVDVolumeLabel(image).toStdString(), "CW_TEST_DISC");
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderDVD(image)) << graph.LastError().toStdString();
    TVokDVDInfo info;
    GetDVDInfo(&graph, info);
    EXPECT_EQ(info.TitleCount, 1u);
}

TEST(MediaOpening, AFileThatHoldsNoDiscHasNoVolumeLabel)
{
    EXPECT_EQ(DVDVolumeLabel(media().path(QStringLiteral("notmedia.avi"))), QString());
    EXPECT_EQ(DVDVolumeLabel(media().path(QStringLiteral("no-such.iso"))), QString());
}
