// Remuxing a film into Matroska without decoding it, checked with the Matroska tools: tracks left out
// as chosen, subtitle lists added as SubRip-like text or as SSA/ASS with their styles, the finished
// file appearing under its name only when complete, the input refused as output (also through a
// link), and failures that leave nothing half-written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "HangDeadline.h"
#include "MatroskaRemux.h"
#include "MatroskaTools.h"
#include "MediaFixture.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"

namespace {

// Each test runs on a fresh fixture object. The usual path is to probe the film for stream ids,
// hand those to leave out to remux(), and then examine the output file and what else lies in the
// folder.
class MatroskaRemuxTest : public ::testing::Test, protected ScratchFolder
{
protected:
    // A fatal failure in SetUp makes gtest skip the test's body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The film is shared through the fixture instance, so tests may only read it; the one that
    // offers its input as the output works on a copy.
    static QString film() { return MediaFixture::instance().path(QStringLiteral("two.mkv")); }

    // Runs a remux to its end; the error text of a failure.
    static bool remux(const QString &Input, const QString &Output, const QStringList &Disabled,
                      const QList<TRemuxSubtitles> &Subs, QString &Error)
    {
        MatroskaRemux remux;
        // The spy has to listen before Start, or a run that ended quickly could be missed.
        QSignalSpy done(&remux, &MatroskaRemux::finished);
        // A refused Start leaves its reason in Error, and there is no run to wait for.
        if (!remux.Start(Input, Output, Disabled, Subs, Error))
            return false;
        // wait() counts only signals that arrive while it runs, so this also relies on finished
        // coming from the event loop and not from within Start.
        EXPECT_TRUE(done.wait(HangDeadlineMs));
        // After a timeout the spy holds nothing, and first() must not be called on an empty list.
        if (done.isEmpty())
            return false;
        // The signal carries success as its first argument and the error text as its second. The
        // text is taken over on success too, replacing what Error held.
        Error = done.first().at(1).toString();
        return done.first().at(0).toBool();
    }

    // The ids of the film's second audio stream and of its own subtitle stream.
    static QStringList secondAudioAndSubtitles()
    {
        QList<TRemuxStream> streams;
        QString error;
        EXPECT_TRUE(MatroskaRemux::ProbeStreams(film(), streams, error)) << error.toStdString();
        QStringList ids;
        int audio = 0;
        for (const TRemuxStream &s : streams) {
            // The counter moves only for captions that begin with "Audio", as && stops before
            // ++audio for the others. The first audio stream is thus passed over and stays in the
            // output.
            if (s.Caption.startsWith(QLatin1String("Audio")) && ++audio == 2)
                ids << s.StreamId;
            if (s.Caption.startsWith(QLatin1String("Subtitles")))
                ids << s.StreamId;
        }
        EXPECT_EQ(ids.size(), 2);
        return ids;
    }

    // Takes seconds and stores nanoseconds: 0.2 becomes 200000000, which comes back from the file
    // as 00:00:00,200.
    static TRemuxSubtitles::Cue cue(double Start, double End, const char *Text)
    {
        return {qint64(Start * 1e9), qint64(End * 1e9), QByteArray(Text)};
    }
};

TEST_F(MatroskaRemuxTest, TheFilmsStreamsAreListedByKind)
{
    QList<TRemuxStream> streams;
    QString error;
    ASSERT_TRUE(MatroskaRemux::ProbeStreams(film(), streams, error)) << error.toStdString();
    QStringList kinds;
    for (const TRemuxStream &s : streams)
        kinds << s.Caption.section(QLatin1Char(' '), 0, 0);
    // Sorted because the test asks which kinds there are, not in which order the streams are
    // reported.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({QStringLiteral("Audio"), QStringLiteral("Audio"), QStringLiteral("Subtitles"),
                                  QStringLiteral("Video")}));
    // Every run over the file names the streams alike.
    QList<TRemuxStream> again;
    // Ids from one probe are handed to a separate run, as secondAudioAndSubtitles() does for
    // remux(), so they must mean the same streams each time.
    ASSERT_TRUE(MatroskaRemux::ProbeStreams(film(), again, error));
    ASSERT_EQ(again.size(), streams.size());
    for (int i = 0; i < streams.size(); ++i)
        EXPECT_EQ(again.at(i).StreamId, streams.at(i).StreamId);

    // Not a film, and no file at all.
    EXPECT_FALSE(MatroskaRemux::ProbeStreams(MediaFixture::instance().path(QStringLiteral("notmedia.avi")), streams, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(MatroskaRemux::ProbeStreams(path(QStringLiteral("none.mkv")), streams, error));
}

TEST_F(MatroskaRemuxTest, ASubRipListAndTheChosenTracksMakeTheFile)
{
    TRemuxSubtitles subs;
    // The second cue covers a line break inside a text and a letter of two UTF-8 bytes; both have
    // to come back unchanged.
    subs.Cues = {cue(0.2, 0.9, "First line"), cue(1.0, 1.8, "Second\nline \xc3\xa9")};
    const QString out = path(QStringLiteral("out.mkv"));
    QString error;
    ASSERT_TRUE(remux(film(), out, secondAudioAndSubtitles(), {subs}, error)) << error.toStdString();
    // Hidden files are listed too, so a temporary file left behind under a dot name would make
    // this fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.mkv")});

    const QString info = runTool(QStringLiteral("mkvinfo"), {out});
    // The film has one video, two audio and one subtitle stream. Without the second audio and its
    // own subtitles two remain, and the added list makes three tracks, one of each kind.
    EXPECT_EQ(info.count(QStringLiteral("Track type: video")), 1) << info.toStdString();
    EXPECT_EQ(info.count(QStringLiteral("Track type: audio")), 1);
    EXPECT_EQ(info.count(QStringLiteral("Track type: subtitles")), 1);
    EXPECT_EQ(info.count(QStringLiteral("Codec ID: S_TEXT/UTF8")), 1);

    // The list's texts come back out of the file.
    const QString srt = path(QStringLiteral("back.srt"));
    const QString text = extractedSubtitles(out, srt);
    EXPECT_TRUE(text.contains(QStringLiteral("00:00:00,200 --> 00:00:00,900\nFirst line"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("00:00:01,000 --> 00:00:01,800\nSecond\nline \xc3\xa9")));
}

TEST_F(MatroskaRemuxTest, AnAssListKeepsItsStyles)
{
    TRemuxSubtitles subs;
    subs.Type = TRemuxSubtitles::Kind::Ass;
    // The header is the script up to and including the Format line of [Events], with no Dialogue
    // lines; those are made from the cues.
    subs.Header = "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
                  "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
                  "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
                  "MarginL, MarginR, MarginV, Encoding\n"
                  "Style: Yellow,Arial,28,&H0000FFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\n\n"
                  "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    // The text of an ASS cue holds the fields as Matroska stores them: read order, layer, style,
    // name, three margins, effect and text. The times are not among them, as they come from the
    // cue itself. On extraction the read order goes and the times return after the layer, which
    // gives the Dialogue line expected below.
    subs.Cues = {cue(0.5, 1.5, "0,0,Yellow,,0,0,0,,Styled {\\i1}text{\\i0}")};
    const QString out = path(QStringLiteral("ass.mkv"));
    QString error;
    ASSERT_TRUE(remux(film(), out, secondAudioAndSubtitles(), {subs}, error)) << error.toStdString();
    EXPECT_TRUE(runTool(QStringLiteral("mkvinfo"), {out}).contains(QStringLiteral("Codec ID: S_TEXT/ASS")));
    const QString ass = path(QStringLiteral("back.ass"));
    const QString text = extractedSubtitles(out, ass);
    EXPECT_TRUE(text.contains(QStringLiteral("Style: Yellow,Arial,28,&H0000FFFF"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dialogue: 0,0:00:00.50,0:00:01.50,Yellow,,0,0,0,,Styled {\\i1}text{\\i0}")));
}

TEST_F(MatroskaRemuxTest, TheInputIsNeverTheOutput)
{
    const QString input = path(QStringLiteral("film.mkv"));
    ASSERT_TRUE(QFile::copy(film(), input));
    const QByteArray before = [&] { QFile f(input); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const QString link = path(QStringLiteral("link.mkv"));
    ASSERT_TRUE(QFile::link(input, link));
    // "sub" must exist, or the path "sub/../film.mkv" would lead nowhere on Linux.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // Three spellings of one file: its own name, a link to it and a detour through a folder.
    // Comparing the path texts would catch only the first.
    for (const QString &output : {input, link, path(QStringLiteral("sub/../film.mkv"))}) {
        SCOPED_TRACE(output.toStdString());
        MatroskaRemux remux;
        QString error;
        EXPECT_FALSE(remux.Start(input, output, {}, {}, error));
        EXPECT_EQ(error, QStringLiteral("Output file can't be the same as one of the source files"));
        // The same through the link as input.
        EXPECT_FALSE(remux.Start(link, output, {}, {}, error));
    }
    QFile f(input);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The two are film.mkv and link.mkv, as a link to a file is listed with the files and "sub" is
    // not. A third entry would be a leftover of a refused start.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(MatroskaRemuxTest, FailuresAndCancelLeaveNothingHalfWritten)
{
    QString error;
    // A folder that is not there.
    {
        MatroskaRemux remux;
        EXPECT_FALSE(remux.Start(film(), path(QStringLiteral("no/such/out.mkv")), {}, {}, error));
        EXPECT_TRUE(error.contains(QStringLiteral("no/such/out.mkv"))) << error.toStdString();
    }
    // Not a film: the run ends with the reader's error, and the old output stays.
    const QString out = write(QStringLiteral("out.mkv"), "old");
    EXPECT_FALSE(remux(MediaFixture::instance().path(QStringLiteral("notmedia.avi")), out, {}, {}, error));
    EXPECT_FALSE(error.isEmpty());
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old"));
    }
    // Cancelled at once: the temporary file goes, the old output stays.
    {
        MatroskaRemux remux;
        QSignalSpy done(&remux, &MatroskaRemux::finished);
        ASSERT_TRUE(remux.Start(film(), out, {}, {}, error)) << error.toStdString();
        // The temporary file is there as soon as Start returns. Without this check the listing at
        // the end would not prove that Cancel removed anything.
        EXPECT_TRUE(QFile::exists(remux.TemporaryName()));
        EXPECT_FALSE(remux.Start(film(), out, {}, {}, error));  // one run at a time
        remux.Cancel();
        // No event loop runs between Cancel and this line, so finished must be emitted before
        // Cancel returns, and exactly once.
        ASSERT_EQ(done.size(), 1);
        EXPECT_FALSE(done.first().at(0).toBool());
        EXPECT_FALSE(remux.Running());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.mkv")});
}

} // namespace
