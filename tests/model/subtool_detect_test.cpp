// subtool over the file layer: a folder of mixed files opens with the right format, encoding and
// text; files written by ffmpeg are recognised; the shipped user formats are read and written, and
// ffmpeg reads what they write; a damaged archive is reported and the built-in formats still work.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ScratchFolder.h"
#include "SubtoolRun.h"

namespace {

// The tests write sample files into a scratch folder, run subtool as a separate process and judge
// it by its exit code, error output and dump. The dump text is parsed into a small structure, so
// that the tests can compare format, encoding and rows one by one. The samples carry the same few
// subtitles in many formats and encodings, which lets one table of expected rows serve them. Two
// tests pass files to or from ffmpeg and are skipped where it is not installed.
QByteArray utf16(const QByteArray &utf8, bool bigEndian)
{
    // The byte order mark comes first: FE FF for big-endian, FF FE for little-endian.
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (QChar c : QString::fromUtf8(utf8)) {
        // A QChar is one 16-bit unit, so a character outside the basic plane goes through as its
        // two surrogates.
        const char16_t u = c.unicode();
        // The letter U+0159 becomes 01 59 in big-endian order and 59 01 in little-endian.
        out += bigEndian ? char(u >> 8) : char(u & 0xFF);
        out += bigEndian ? char(u & 0xFF) : char(u >> 8);
    }
    return out;
}

// The dump's header values and rows.
struct Dump {
    // Number and name together, such as "2 SRT".
    QString format;
    QString encoding;
    // Whole lines with their tabs, since leading and trailing empty fields matter to the
    // comparisons.
    QStringList rows;
    QStringList complaints;
};

// Sorts the lines by their prefix. The fps and count lines are dropped, and whatever has no known
// prefix is taken as a subtitle row, so a new header line in the dump would show up here as an
// extra row.
Dump parse(const QString &out)
{
    Dump d;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("format: ")))
            d.format = line.mid(8);
        else if (line.startsWith(QLatin1String("encoding: ")))
            d.encoding = line.mid(10);
        else if (line.startsWith(QLatin1String("complaint: ")))
            d.complaints << line.mid(11);
        else if (!line.startsWith(QLatin1String("fps: ")) && !line.startsWith(QLatin1String("count: ")))
            d.rows << line;
    }
    return d;
}

// UTF-8 written as escapes, so that the bytes do not depend on how the source file is saved. Its
// accented letters also exist in Windows-1250, which the 8-bit sample below needs.
const QByteArray czechUtf8 = "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";

// Here [br] parts the lines of one subtitle and an empty line ends it.
const QByteArray subViewer = "[INFORMATION]\r\n[TITLE]A film\r\n[AUTHOR]\r\n[SOURCE]\r\n[PRG]\r\n[FILEPATH]\r\n"
                             "[DELAY]0\r\n[CD TRACK]0\r\n[COMMENT]\r\n[END INFORMATION]\r\n[SUBTITLE]\r\n"
                             "00:00:01.00,00:00:03.00\r\nFirst line[br]second line\r\n\r\n"
                             "00:01:03.04,00:01:05.00\r\nSecond\r\n\r\n";

// Google Test makes a new fixture object for each test, so files written by one test are not seen
// by another.
class SubtoolFiles : public ::testing::Test, protected ScratchFolder {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Runs a dump that must succeed without a word on the error output. It uses EXPECT because the
    // ASSERT macros return without a value and cannot stand in a function that returns one. A run
    // that is expected to complain has to call runSubtool directly.
    Dump dump(const QStringList &args) const
    {
        const ProcessResult r = runSubtool(QStringList{QStringLiteral("dump")} + args);
        EXPECT_EQ(r.code, 0) << qPrintable(args.join(QLatin1Char(' '))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
        return parse(r.out);
    }
};

}  // namespace

// Apart from the native file, written by subtool itself, the samples are spelled out as bytes. No
// row names a format, so each one goes through detection.
TEST_F(SubtoolFiles, MixedFolderOpensWithTheRightFormatAndText)
{
    const QByteArray srtLf = "1\n00:00:01,000 --> 00:00:02,500\n" + czechUtf8 + "\nline two\n\n"
                             "2\n00:01:03,040 --> 00:01:05,000\nSecond\n";
    QByteArray srtCrLf = srtLf;
    srtCrLf.replace("\n", "\r\n");
    // Frames at 25 per second: 1 s is frame 25, 2.5 s is 62.5 and written as 62, 63.04 s is 1576
    // and 65 s is 1625.
    const QByteArray microDvd = "{25}{62}" + czechUtf8 + "|line two\r\n{1576}{1625}Second\r\n";
    // This format gives start times only, in tenths, so the second subtitle is at 63.0 s instead
    // of 63.04.
    const QByteArray simpleTime = "0:00:01.0 " + czechUtf8 + "|line two\n0:01:03.0 Second\n";
    const QByteArray ass = "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
                           "Format: Name, Fontname, Fontsize, PrimaryColour, Bold, Italic\n"
                           "Style: Default,Arial,20,&H00FFFFFF,0,0\n\n[Events]\n"
                           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                           "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,," + czechUtf8 + "\\Nline two\n"
                           "Dialogue: 0,0:01:03.04,0:01:05.00,Default,,0,0,0,,Second\n";
    // The older script differs in the version, the style section's name and the first event field,
    // which is Marked with a value like "Marked=0" instead of a layer number.
    QByteArray ssa = ass;
    ssa.replace("v4.00+", "v4.00").replace("[V4+ Styles]", "[V4 Styles]").replace("Layer,", "Marked,").replace(
        "Dialogue: 0,", "Dialogue: Marked=0,");
    // The same words in Windows-1250, one byte a letter: F8 stands where UTF-8 has C5 99. The row
    // in the table names the encoding with --encoding.
    QByteArray cp1250 = "1\r\n00:00:01,000 --> 00:00:02,500\r\nP\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2\r\nline two\r\n\r\n"
                        "2\r\n00:01:03,040 --> 00:01:05,000\r\nSecond\r\n";
    // Each marker gives a frame and the text shown from there on. The empty text at 62 ends the
    // first subtitle, and the marker at 1625 ends the second.
    const QByteArray aqTitle = "-->> 000025\n" + czechUtf8 + "\nline two\n-->> 000062\n\n-->> 001576\nSecond\n-->> 001625\n";

    write(QStringLiteral("native.srt"), srtLf);
    // An ASSERT, because the native.cw row below has no bytes of its own and depends on this file.
    ASSERT_EQ(runSubtool({"convert", path("native.srt"), path("native.cw"), "--format", "6"}).code, 0);

    const QString czech = QString::fromUtf8(czechUtf8);
    // The file extension does not settle the format: .sub occurs with both MicroDVD and SubViewer
    // content, and .txt with both time-prefixed text and a plain transcript.
    struct Case {
        const char *name;
        QByteArray bytes;   // empty: written above
        QStringList args;
        const char *format;
        const char *encoding;
        QString firstRowEnd;  // the end of the first row: style and lines
    } cases[] = {
        {"lf.srt", srtLf, {}, "2 SRT", "27", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
        {"crlf-mark.srt", "\xEF\xBB\xBF" + srtCrLf, {}, "2 SRT", "27", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
        {"utf16le.sub", utf16(microDvd, false), {}, "1 MicroDVD", "33", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
        {"utf16be.txt", utf16(simpleTime, true), {}, "3 SimpleTime", "32", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
        {"script.ass", ass, {}, "5 ASS", "27", QStringLiteral("Default\t") + czech + QStringLiteral("\\N\tline two")},
        {"script.ssa", ssa, {}, "4 SSAv4", "27", QStringLiteral("Default\t") + czech + QStringLiteral("\\N\tline two")},
        {"native.cw", {}, {}, "6 Cuewright", "27", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
        {"czech.srt", cp1250, {"--encoding", "13"}, "2 SRT", "13", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
        {"transcript.txt", "First words.\r\n\r\n" + czechUtf8 + "\r\n", {}, "0 Unknown", "27", QStringLiteral("\tFirst words.")},
        {"film.sub", subViewer, {}, "7 SubViewer 2.0", "27", QStringLiteral("SubViewer\tFirst line\tsecond line")},
        {"film.aqt", aqTitle, {}, "8 AQTitle", "27", QLatin1Char('\t') + czech + QStringLiteral("\tline two")},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        if (!c.bytes.isEmpty())
            write(name, c.bytes);
        const Dump d = dump(QStringList{path(name)} + c.args);
        EXPECT_EQ(d.format, QString::fromUtf8(c.format)) << c.name;
        EXPECT_EQ(d.encoding, QString::fromUtf8(c.encoding)) << c.name;
        EXPECT_TRUE(d.complaints.isEmpty()) << c.name << qPrintable(d.complaints.join(QLatin1Char('\n')));
        // Must stop the test when it fails, as both rows are indexed below.
        ASSERT_EQ(d.rows.size(), 2) << c.name << qPrintable(d.rows.join(QLatin1Char('\n')));
        EXPECT_TRUE(d.rows[0].endsWith(c.firstRowEnd)) << c.name << ": " << qPrintable(d.rows[0]);
        // The transcript has no times, so its start frame is not checked. The view compares the
        // characters; comparing the bare pointers would compare addresses.
        if (QByteArrayView(c.format) != "0 Unknown") {
            // A row begins with its index and start frame; 1 s at 25 frames per second is frame
            // 25.
            EXPECT_TRUE(d.rows[0].startsWith(QLatin1String("0\t25\t"))) << c.name << ": " << qPrintable(d.rows[0]);
        }
        // The second alternative is for the transcript, whose second row is the Czech line.
        EXPECT_TRUE(d.rows[1].endsWith(QLatin1String("\tSecond")) || d.rows[1].endsWith(QLatin1Char('\t') + czech))
            << c.name << ": " << qPrintable(d.rows[1]);
    }
}

TEST_F(SubtoolFiles, FilesWrittenByFfmpegAreRecognised)
{
    // The result is empty when the program is not on the search path.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    write(QStringLiteral("src.srt"), "1\n00:00:01,000 --> 00:00:02,500\nHello <i>world</i>\nline two\n\n"
                                     "2\n00:01:03,040 --> 00:01:05,000\nSecond\n");
    // The MicroDVD case copies its stream, so it starts from a file that is already in that
    // format.
    write(QStringLiteral("src.sub"), "{25}{62}Hello|line two\r\n{1576}{1625}Second\r\n");
    struct Case {
        QStringList ffmpegArgs;
        const char *output;
        const char *format;
    } cases[] = {
        {{"-i", path("src.srt")}, "ff.srt", "2 SRT"},
        {{"-i", path("src.srt")}, "ff.ass", "5 ASS"},
        {{"-i", path("src.srt"), "-c:s", "ssa"}, "ff.ssa", "5 ASS"},  // ffmpeg writes v4.00+ scripts only
        {{"-f", "microdvd", "-i", path("src.sub"), "-map", "0", "-c", "copy", "-f", "microdvd"}, "ff.sub", "1 MicroDVD"},
    };
    for (const Case &c : cases) {
        const QString out = path(QString::fromUtf8(c.output));
        // With "-v error" the error output holds nothing but real errors, and "-y" overwrites
        // without asking, which would otherwise wait for an answer.
        const ProcessResult r = runProgram(ffmpeg, QStringList{"-v", "error", "-y"} + c.ffmpegArgs + QStringList{out});
        ASSERT_EQ(r.code, 0) << c.output << qPrintable(r.err);
        const Dump d = dump({out});
        EXPECT_EQ(d.format, QString::fromUtf8(c.format)) << c.output;
        ASSERT_EQ(d.rows.size(), 2) << c.output << qPrintable(d.rows.join(QLatin1Char('\n')));
        // Start frame 25 and start time 1 s; the second subtitle at 63.04 s.
        EXPECT_TRUE(d.rows[0].startsWith(QLatin1String("0\t25\t"))) << c.output << ": " << qPrintable(d.rows[0]);
        EXPECT_TRUE(d.rows[0].contains(QLatin1String("\t1.000\t"))) << c.output << ": " << qPrintable(d.rows[0]);
        // 63.04 s can be written exactly in milliseconds, in hundredths and as frame 1576, so one
        // expected value fits all the formats.
        EXPECT_TRUE(d.rows[1].contains(QLatin1String("\t63.040\t"))) << c.output << ": " << qPrintable(d.rows[1]);
        EXPECT_TRUE(d.rows[1].endsWith(QLatin1String("\tSecond"))) << c.output << ": " << qPrintable(d.rows[1]);
    }
}

// The path is SubRip to user format by subtool, then back to SubRip by ffmpeg, so a mistake in
// writing cannot be hidden by the same mistake in reading.
TEST_F(SubtoolFiles, FfmpegReadsWhatTheShippedUserFormatsWrite)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    // The third subtitle starts after an hour, which tests the hours field. It also falls on a
    // whole frame: 3723.2 s * 25 = 93080.
    write(QStringLiteral("src.srt"), "1\n00:00:01,000 --> 00:00:02,500\nHello\nline two\n\n"
                                     "2\n00:01:03,040 --> 00:01:05,000\nSecond\n\n"
                                     "3\n01:02:03,200 --> 01:02:04,000\nThird\n");
    struct Case {
        const char *format;
        const char *output;
        const char *demuxer;
        const char *firstEnd;  // AQTitle counts frames: 2.5 s is frame 62 at 25 fps
    } cases[] = {{"7", "out.sub", "subviewer", "00:00:02,500"}, {"8", "out.aqt", "aqtitle", "00:00:02,480"}};
    for (const Case &c : cases) {
        const QString out = path(QString::fromUtf8(c.output));
        ProcessResult r = runSubtool({"convert", path("src.srt"), out, "--format", c.format});
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        // ffmpeg chooses its output format by this extension.
        const QString back = out + QStringLiteral(".srt");
        // "-f" before "-i" names the demuxer for the input, so ffmpeg does not guess it from the
        // content.
        r = runProgram(ffmpeg, {"-v", "error", "-y", "-f", c.demuxer, "-i", out, back});
        ASSERT_EQ(r.code, 0) << c.demuxer << qPrintable(r.err);
        QFile f(back);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Without carriage returns the expected blocks can be written with plain line feeds.
        const QString srt = QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r'));
        EXPECT_TRUE(srt.contains(QStringLiteral("00:00:01,000 --> %1\nHello\nline two\n").arg(QLatin1String(c.firstEnd))))
            << c.demuxer << ": " << qPrintable(srt);
        for (const char *expected : {
                                     "00:01:03,040 --> 00:01:05,000\nSecond\n",
                                     "01:02:03,200 --> 01:02:04,000\nThird\n"})
            EXPECT_TRUE(srt.contains(QString::fromUtf8(expected))) << c.demuxer << ": " << qPrintable(srt);
        // And it reads back as itself.
        const Dump d = dump({out});
        // The first character is enough, as both format numbers have one digit.
        EXPECT_EQ(d.format.left(1), QString::fromUtf8(c.format));
        EXPECT_EQ(d.rows.size(), 3);
    }
}

// Gives subtool a broken archive through --formats, first for reading and then for writing.
// Reading goes on with a complaint, while writing in a format that came from the archive has to
// fail.
TEST_F(SubtoolFiles, DamagedArchivesAreReportedAndBuiltInFormatsStillWork)
{
    QFile shipped(QStringLiteral(CW_PROGRAM_DIR "/data/SubtitleFormats.zip"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray zip = shipped.readAll();
    write(QStringLiteral("srt.srt"), "1\n00:00:01,000 --> 00:00:02,500\nHello\n");
    write(QStringLiteral("film.sub"), subViewer);
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *complaint;
    } cases[] = {
        {"cut.zip", zip.left(zip.size() / 2), "Error: Error loading file "},
        {"garbage.zip", QByteArray(300, 'x'), "Error: Error loading file "},
    };
    for (const Case &c : cases) {
        // write returns the full path of the new file, which goes straight to --formats.
        const QString archive = write(QString::fromUtf8(c.name), c.bytes);
        for (const char *file : {"srt.srt", "film.sub"}) {
            const ProcessResult r = runSubtool({"dump", path(QString::fromUtf8(file)), "--formats", archive});
            // A damaged archive does not make the dump fail: the exit code stays 0 and the
            // complaint goes to the error output.
            ASSERT_EQ(r.code, 0) << qPrintable(r.err);
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.complaint))) << c.name << qPrintable(r.err);
            const Dump d = parse(r.out);
            // Without the user formats the SubViewer file is time-prefixed text to the built-in detection.
            EXPECT_EQ(d.format, QString::fromUtf8(QByteArrayView(file) == "srt.srt" ? "2 SRT" : "3 SimpleTime")) << file;
        }
    }
    // Saving in a user format that the archive no longer gives is refused, and nothing is written.
    const ProcessResult r = runSubtool({"convert", path("srt.srt"), path("out.sub"), "--format", "7", "--formats", path("garbage.zip")});
    // Format 7 is known only from the archive, so the number means nothing in this run.
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(QFile::exists(path("out.sub")));
}
