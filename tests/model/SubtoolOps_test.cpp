// "subtool op" on a real SubRip file: each operation gives the expected output file, which ffmpeg
// reads with the same times; bad calls fail without writing anything.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "HangDeadline.h"
#include "ScratchFolder.h"
#include "SubtoolRun.h"

namespace {

const QString film = QStringLiteral(CW_TEST_DATA_DIR "/ops/film.srt");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The "start --> end" lines of a SubRip text, in time order (ffmpeg writes its events sorted), one
// per line.
std::string timeLines(const QString &text)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d,\\d\\d\\d --> \\d\\d:\\d\\d:\\d\\d,\\d\\d\\d"),
                                       QRegularExpression::MultilineOption);
    auto it = re.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0);
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

class SubtoolOps : public ::testing::Test, protected ScratchFolder
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
};

const QStringList goodEvening = {"Good evening.", "How are you?"};
const QStringList fine = {"Fine, thanks."};
const QStringList where = {"<i>  Where were you  </i>", "last night?"};
const QStringList nowhere = {"Nowhere."};

} // namespace

// film.srt: 1.000-3.500 (frames 25-87), 3.200-5.000 (80-125), 6.000-8.000 (150-200),
// 9.000-12.040 (225-301) at 25 fps; the reader works in time mode.
TEST_F(SubtoolOps, OperationsOnASubRipFile)
{
    struct Case {
        const char *name;
        QStringList args;
        QByteArray expected;
    } const cases[] = {
        {"move by time", {"MoveScale", "Mode=1", "TimeOffset=2.5"},
         srtBlocks({{"00:00:03,500 --> 00:00:06,000", goodEvening}, {"00:00:05,700 --> 00:00:07,500", fine},
                    {"00:00:08,500 --> 00:00:10,500", where}, {"00:00:11,500 --> 00:00:14,540", nowhere}})},
        {"scale one subtitle", {"MoveScaleTime", "Indexes=3", "Factor=0.5"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:06,000 --> 00:00:08,000", where}, {"00:00:04,500 --> 00:00:06,020", nowhere}})},
        {"empty selection changes nothing", {"MoveScaleTime", "Indexes=", "TimeOffset=9"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:06,000 --> 00:00:08,000", where}, {"00:00:09,000 --> 00:00:12,040", nowhere}})},
        // Cut to one frame before the next start: frame 79.
        {"fix overlapping", {"CalculateTimestamps", "FixOverlapping=1"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,160", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:06,000 --> 00:00:08,000", where}, {"00:00:09,000 --> 00:00:12,040", nowhere}})},
        {"trim", {"FixSubtitles", "TrimSpaces=1"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:06,000 --> 00:00:08,000", {"<i>Where were you</i>", "last night?"}},
                    {"00:00:09,000 --> 00:00:12,040", nowhere}})},
        // 62 frames shared 15 : 14 by text (each line with two more): 25 + Round(62 / 29 x 15) = 57.
        {"split in half", {"SplitInHalf", "Index=0"},
         srtBlocks({{"00:00:01,000 --> 00:00:02,280", {"Good evening."}}, {"00:00:02,320 --> 00:00:03,500", {"How are you?"}},
                    {"00:00:03,200 --> 00:00:05,000", fine}, {"00:00:06,000 --> 00:00:08,000", where},
                    {"00:00:09,000 --> 00:00:12,040", nowhere}})},
        {"join", {"JoinSubtitles", "Indexes=0,1"},
         srtBlocks({{"00:00:01,000 --> 00:00:05,000", goodEvening + fine}, {"00:00:06,000 --> 00:00:08,000", where},
                    {"00:00:09,000 --> 00:00:12,040", nowhere}})},
        // Inserted after the subtitle before frame 137; with no end it lasts until the next start.
        {"insert at a frame", {"InsertAtFrame", "Frame=137", "Text=Hello"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:05,480 --> 00:00:06,000", {"Hello"}}, {"00:00:06,000 --> 00:00:08,000", where},
                    {"00:00:09,000 --> 00:00:12,040", nowhere}})},
        // Steps have no end: each lasts until the next one, the last 1000 frames.
        {"marquee", {"MakeTransition", "Index=3", "TimePerStep=0.5", "Steps=4", "TimeMode=1", "Marquee=1", "MarqueeIn=1"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:06,000 --> 00:00:08,000", where}, {"00:00:09,000 --> 00:00:09,500", {"No"}},
                    {"00:00:09,500 --> 00:00:10,000", {"Nowh"}}, {"00:00:10,000 --> 00:00:10,500", {"Nowher"}},
                    {"00:00:10,500 --> 00:00:50,500", {"Nowhere."}}})},
        {"append", {"AppendWithTimeOffset", "Other=" + film, "TimeOffset1=60", "TimeOffset2=0.5"},
         srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine},
                    {"00:00:06,000 --> 00:00:08,000", where}, {"00:00:09,000 --> 00:00:12,040", nowhere},
                    {"00:01:01,500 --> 00:01:04,000", goodEvening}, {"00:01:03,700 --> 00:01:05,500", fine},
                    {"00:01:06,500 --> 00:01:08,500", where}, {"00:01:09,500 --> 00:01:12,540", nowhere}})},
    };
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path("out.srt");
        QFile::remove(out);
        QStringList args = {"op", c.args.first(), film, out};
        args += c.args.mid(1);
        const ProcessResult r = runSubtool(args);
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        const QByteArray got = readAll(out);
        EXPECT_EQ(got, c.expected);
        // Another reader finds the same times in the file (same-start order aside).
        if (!ffmpeg.isEmpty()) {
            const ProcessResult peer = runProgram(ffmpeg, {"-v", "error", "-i", out, "-f", "srt", "-"});
            ASSERT_EQ(peer.code, 0) << qPrintable(peer.err);
            EXPECT_EQ(timeLines(peer.out), timeLines(QString::fromUtf8(got)));
        }
    }
}

TEST_F(SubtoolOps, SplitWritesBothParts)
{
    const ProcessResult r = runSubtool({"op", "SplitAtTime", film, path("first.srt"), "Second=" + path("second.srt"), "Time=6"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(readAll(path("first.srt")),
              srtBlocks({{"00:00:01,000 --> 00:00:03,500", goodEvening}, {"00:00:03,200 --> 00:00:05,000", fine}}));
    EXPECT_EQ(readAll(path("second.srt")),
              srtBlocks({{"00:00:00,000 --> 00:00:02,000", where}, {"00:00:03,000 --> 00:00:06,040", nowhere}}));

    const ProcessResult m = runSubtool({"op", "GetMaxStart", film, "-"});
    ASSERT_EQ(m.code, 0) << qPrintable(m.err);
    EXPECT_EQ(m.out, QStringLiteral("225\t9.000\n"));
}

// A bad call reports and writes nothing: neither the output nor a second part.
TEST_F(SubtoolOps, BadCallsWriteNothing)
{
    struct Case {
        const char *name;
        QStringList args;  // after IN OUT
        const char *op;
        const char *message;
    } const cases[] = {
        {"unknown operation", {}, "Shuffle", "unknown operation"},
        {"unknown parameter", {"Index=0", "Colour=red"}, "SplitInHalf", "takes no parameter Colour"},
        {"missing parameter", {}, "SplitInHalf", "needs Index"},
        {"bad number", {"Mode=1", "TimeOffset=soon"}, "MoveScale", "takes a number"},
        {"refused split", {"Index=1"}, "SplitInHalf", "does not have two lines"},
        {"missing other file", {"Mode=0", "Other=/nonexistent/x.srt"}, "AppendWithOffsets", "Cannot open"},
        {"split with a bad parameter", {"Second=SECOND", "Time=6", "Mode=1"}, "SplitAtTime", "takes no parameter Mode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = {"op", c.op, film, path("out.srt")};
        for (QString a : c.args)
            args << a.replace(QStringLiteral("SECOND"), path("second.srt"));
        const ProcessResult r = runSubtool(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(path("out.srt")));
        EXPECT_FALSE(QFile::exists(path("second.srt")));
    }
}

TEST(SubtoolStart, TheCommandLineToolLoadsNoWindowSystemLibrary)
{
    // A conversion's time is mostly its start when the files are small: the tool loads what the file
    // layer needs, not the GUI library and the X, font and GL libraries that come with it. The
    // dynamic loader lists what it would load and stops.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CW_PROGRAM_DIR "/subtool"), {});
    ASSERT_TRUE(p.waitForFinished(HangDeadlineMs));
    const QString loaded = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(loaded.contains(QLatin1String("libQt6Core"))) << loaded.toStdString();
    for (const char *library : {"libQt6Gui", "libX11", "libfontconfig", "libEGL"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << " in\n" << loaded.toStdString();
}
