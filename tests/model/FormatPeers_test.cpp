// Interplay with ffmpeg: what our SubRip and ASS writers produce is read correctly by ffprobe and
// ffmpeg, and what ffmpeg writes (LF and CR LF) is read correctly by our readers.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "HangDeadline.h"
#include "ItalicMarks.h"
#include "SSALoaderUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"

namespace {

// One subtitle as both sides should see it: times in seconds and the text lines without any
// markup.
struct Expected {
    double start, end;
    QStringList lines;
};

// The subtitles each test writes and compares with by index, so they must stay in order of time.
// All times are whole hundredths, which ASS can hold exactly. The others bring in a comma, which
// also separates the fields of a script, letters outside ASCII, and times that pass a minute and
// the hour.
const QList<Expected> &expected()
{
    static const QList<Expected> e = {
        {1.0, 2.5, {"Hello"}},
        {3.04, 4.0, {"Two lines,", "with a comma"}},
        {62.03, 64.99, {"Žluťoučký kůň"}},
        {3599.5, 3601.25, {"Past the hour"}},
    };
    return e;
}

// Runs a program to its end and hands over its standard output. If it does not start, hangs,
// crashes or returns a code other than 0, the test fails with its error output and out stays
// untouched; callers assert the result to stop there.
bool run(const QString &program, const QStringList &args, QByteArray &out)
{
    QProcess p;
    p.start(program, args);
    // The wait comes first because exit status and code mean something only once the process has
    // ended.
    if (!p.waitForFinished(HangDeadlineMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(program) << " " << qPrintable(args.join(' ')) << ": "
                      << p.readAllStandardError().constData();
        return false;
    }
    out = p.readAllStandardOutput();
    return true;
}

// Writes without text mode, so the line ends are the same on every platform, and replaces an
// existing file. A failed open ends just this function, not the test that called it.
void writeLines(const QString &path, const QStringList &lines, bool crlf)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const char *eol = crlf ? "\r\n" : "\n";
    for (const QString &l : lines) {
        f.write(l.toUtf8());
        f.write(eol);
    }
}

// Reads a file whatever its line ends. A byte order mark goes, as it would become part of the
// first line.
QStringList readLines(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF has to be replaced first. The other way round, "a\r\nb" would turn into "a", an empty
    // line and "b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = text.split(QLatin1Char('\n'));
    // The last line end leaves one empty piece behind. Just that one is dropped, so the blank line
    // that closes a SubRip file stays and the result equals the list given to writeLines.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

class FormatPeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
        // Without both programs there is nothing to compare with, so the tests are skipped and not
        // failed.
        if (ffmpeg.isEmpty() || ffprobe.isEmpty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed";
        ASSERT_TRUE(dir.isValid());
        // The styles are global and would carry over from a test that ran before in the same
        // process.
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        doc.SetTimeMode(1);
        for (const Expected &e : expected()) {
            TSubRec r;
            // The flag picks the start time when true and the end time when false.
            SubRecSetTime(r, true, e.start, doc.FPS());
            SubRecSetTime(r, false, e.end, doc.FPS());
            for (const QString &t : e.lines)
                SubRecAddLine(r, t);
            // Inserting at Count() appends, which keeps item i of the document equal to
            // expected()[i].
            doc.InsertSubRec(doc.Count(), r);
        }
    }

    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); }

    // Start and end times of the packets ffprobe finds in a subtitle file.
    QList<QPair<double, double>> probeTimes(const QString &file)
    {
        QByteArray out;
        QList<QPair<double, double>> times;
        // Asks for one line per packet with start and duration, such as "1.000000,1.500000", which
        // becomes the pair 1.0 and 2.5.
        if (!run(ffprobe, {"-v", "error", "-select_streams", "s:0", "-show_entries", "packet=pts_time,duration_time",
                           "-of", "csv=p=0", file},
                 out))
            return times;
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(',');
            // Passes over the empty piece after the last line end and a packet that lacks one of
            // the values. The caller's count check notices a missing packet.
            if (f.size() == 2)
                times.append({f[0].toDouble(), f[0].toDouble() + f[1].toDouble()});
        }
        return times;
    }

    QString ffmpeg, ffprobe;
    QTemporaryDir dir;
    TGenSubtitles doc;
};

TEST_F(FormatPeers, OurSubRipAndAssReadByFfmpeg)
{
    struct Case {
        const char *file;
        bool ass;
        // The permitted error in seconds: SubRip times have thousandths and ASS times hundredths,
        // so each gets one unit and a little for the floating point sum.
        double precision;
    } cases[] = {{"ours.srt", false, 0.0011}, {"ours.ass", true, 0.011}};
    for (const Case &c : cases) {
        QStringList lines;
        TSSASettings ssa;
        if (c.ass)
            SaveSSAToLines(&doc, lines, ssa, true);
        else
            SaveSRTToLines(&doc, lines, true);
        writeLines(path(c.file), lines, true);

        const auto times = probeTimes(path(c.file));
        // Asserted because the loop indexes both lists by the same number.
        ASSERT_EQ(times.size(), expected().size()) << c.file;
        for (qsizetype i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i].first, expected()[i].start, c.precision) << c.file << " " << i;
            EXPECT_NEAR(times[i].second, expected()[i].end, c.precision) << c.file << " " << i;
        }

        // ffmpeg turns the file into SubRip: every text line comes through as its own line.
        QByteArray out;
        // The "-" sends the result to standard output, so no second file has to be read.
        ASSERT_TRUE(run(ffmpeg, {"-v", "error", "-i", path(c.file), "-f", "srt", "-"}, out));
        TGenSubtitles back;
        QString text = QString::fromUtf8(out);
        // With the CR gone, splitting at LF gives clean lines whichever line ends ffmpeg wrote.
        text.remove(QLatin1Char('\r'));
        LoadSRTFromLines(&back, text.split(QLatin1Char('\n')), false);
        ASSERT_EQ(back.Count(), expected().size()) << c.file;
        for (int i = 0; i < back.Count(); ++i) {
            QStringList got;
            for (const TSubLine &l : back.Items(i)->Lines())
                got << l.Text;
            EXPECT_EQ(got, expected()[i].lines) << c.file << " " << i;
        }
    }
}

TEST_F(FormatPeers, FilesWrittenByFfmpegLoad)
{
    // A SubRip source for ffmpeg, with CR LF and with LF line ends.
    QStringList source;
    int n = 0;
    for (const Expected &e : expected()) {
        // The empty string ends the entry, as SubRip needs a blank line there. The first entry is
        // "1", its time line, "Hello" and the blank line.
        source << QString::number(++n) << FormatSRTTimeLine(e.start, e.end) << e.lines << QString();
    }
    for (bool crlf : {true, false}) {
        writeLines(path("source.srt"), source, crlf);
        for (const char *target : {"ffmpeg.srt", "ffmpeg.ass"}) {
            QByteArray out;
            // The second round finds the targets of the first one in place; -y makes ffmpeg
            // overwrite them instead of asking.
            ASSERT_TRUE(run(ffmpeg, {"-v", "error", "-y", "-i", path("source.srt"), path(target)}, out));
            const bool ass = QByteArray(target).endsWith(".ass");
            TGenSubtitles d;
            TSSASettings ssa;
            if (ass)
                LoadSSAFromLines(&d, readLines(path(target)), ssa, nullptr);
            else
                LoadSRTFromLines(&d, readLines(path(target)), true);
            ASSERT_EQ(d.Count(), expected().size()) << target << " crlf " << crlf;
            for (int i = 0; i < d.Count(); ++i) {
                const Expected &e = expected()[i];
                // A script rounds to hundredths, so a time can be off by half of one, 0.005, plus
                // a little for the floating point value.
                EXPECT_NEAR(double(d.Items(i)->GetTime(0)), e.start, 0.0051) << target;
                EXPECT_NEAR(double(d.Items(i)->GetTime(1)), e.end, 0.0051) << target;
                QStringList got;
                for (const TSubLine &l : d.Items(i)->Lines()) {
                    // Works on a copy, since the document's own text is to keep the break mark.
                    // "Two lines,\N" is compared as "Two lines,".
                    QString t = l.Text;
                    if (t.endsWith(QLatin1String("\\N")))  // the kept hard break of a script
                        t.chop(2);
                    got << t;
                }
                EXPECT_EQ(got, e.lines) << target << " " << i;
            }
        }
    }
}

TEST_F(FormatPeers, AssFromFfmpegConvertedToSubRipShowsNoBreakMark)
{
    // ffmpeg writes the line breaks of a script as hard breaks ("\N"). Converted to SubRip by us, the
    // lines come through to ffmpeg as lines, with no "\N" left on screen.
    QStringList source;
    int n = 0;
    for (const Expected &e : expected())
        source << QString::number(++n) << FormatSRTTimeLine(e.start, e.end) << e.lines << QString();
    writeLines(path("source.srt"), source, false);
    QByteArray out;
    ASSERT_TRUE(run(ffmpeg, {"-v", "error", "-y", "-i", path("source.srt"), path("ffmpeg.ass")}, out));
    // Makes sure that the script really has a hard break; without one, the rest of the test would
    // pass and prove nothing.
    ASSERT_TRUE(readLines(path("ffmpeg.ass")).join(QLatin1Char('\n')).contains(QLatin1String("Two lines,\\Nwith")));

    TSubtitleOptions options;
    TIOSubtitles subs;
    ASSERT_TRUE(subs.LoadFromFile(path("ffmpeg.ass"), options, 0, -1, nullptr)) << qPrintable(subs.LastIOError);
    // 5 stands for ASS here, the same number the save to a script uses in the next test. It shows
    // that the format was recognised from the file.
    ASSERT_EQ(subs.Format, 5);
    ASSERT_TRUE(subs.SaveToFile(path("ours.srt"), options, 2, -1)) << qPrintable(subs.LastIOError);

    ASSERT_TRUE(run(ffmpeg, {"-v", "error", "-i", path("ours.srt"), "-f", "srt", "-"}, out));
    QString text = QString::fromUtf8(out);
    // Looks at ffmpeg's raw output, before our own reader could hide a mark that was left.
    EXPECT_FALSE(text.contains(QLatin1String("\\N"))) << qPrintable(text);
    text.remove(QLatin1Char('\r'));
    TGenSubtitles back;
    LoadSRTFromLines(&back, text.split(QLatin1Char('\n')), false);
    ASSERT_EQ(back.Count(), expected().size());
    for (int i = 0; i < back.Count(); ++i) {
        QStringList got;
        for (const TSubLine &l : back.Items(i)->Lines())
            got << l.Text;
        // Joined by a bar, which no text here contains, so two lines that were merged into one
        // differ from two separate lines.
        EXPECT_EQ(got.join(QLatin1Char('|')), expected()[i].lines.join(QLatin1Char('|'))) << i;
    }
}

// A SubRip file opened as a user opens it (its tags made line styles, the default) and saved as ASS and
// as SSA: ffmpeg turns each script back into SubRip with the italics where the file had them, and our
// own SubRip save writes the file as it was.
TEST_F(FormatPeers, SubRipItalicsReachTheScriptsAsFfmpegReadsThem)
{
    // The italics cover a whole subtitle, part of a line, one line of two on either side, and a
    // tag that opens in one line and closes in the next. Bold beside and inside them must not move
    // their limits.
    const QList<QStringList> subtitles = {
        {"<i>Whole line</i>"},
        {"One <i>word</i> only"},
        {"- Normal", "- <i>Italic</i>"},
        {"Normal", "<i>Italic</i>"},
        {"<i>- Italic</i>", "- Normal"},
        {"<i>first</i>", "<i>second</i>"},
        {"<i>first", "second</i> tail"},
        {"<b>Bold</b> and <i>italic</i>"},
        {"<i>An <b>inner</b> word</i>"},
    };
    QStringList source;
    QStringList italics;
    int n = 0;
    for (const QStringList &lines : subtitles) {
        ++n;
        // Subtitle n lasts from second n to n + 0.5, so none overlaps the next and ffmpeg has no
        // reason to merge or reorder them.
        source << QString::number(n) << FormatSRTTimeLine(n, n + 0.5) << lines << QString();
        // Taken from the source text itself, so what ffmpeg shows is measured against the tags in
        // the file and not against our own line styles.
        italics << italicsOfSubRip(lines);
    }
    writeLines(path("source.srt"), source, true);
    TSubtitleOptions options;
    TIOSubtitles subs;
    ASSERT_TRUE(subs.LoadFromFile(path("source.srt"), options, 0, -1, nullptr)) << qPrintable(subs.LastIOError);
    ASSERT_EQ(subs.Count(), n);

    ASSERT_TRUE(subs.SaveToFile(path("ours.srt"), options, 2, -1)) << qPrintable(subs.LastIOError);
    // Compared line for line, numbers, times and blank lines included: tags that became styles on
    // loading must return to the same places.
    EXPECT_EQ(readLines(path("ours.srt")), source);
    for (const char *script : {"ours.ass", "ours.ssa"}) {
        SCOPED_TRACE(script);
        // The extension decides the format number, 5 for ASS and 4 for SSA; both are saved from
        // the same loaded document.
        ASSERT_TRUE(subs.SaveToFile(path(script), options, QByteArray(script).endsWith(".ass") ? 5 : 4, -1))
            << qPrintable(subs.LastIOError);
        QByteArray out;
        ASSERT_TRUE(run(ffmpeg, {"-v", "error", "-i", path(script), "-f", "srt", "-"}, out));
        EXPECT_EQ(italicsOfSubRipFile(QString::fromUtf8(out)), italics) << out.constData();
    }
}

}  // namespace
