// The command-line driver: dump output, conversions, encodings and line ends, and failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ItalicMarks.h"
#include "SubtoolRun.h"

namespace {

// Most tests run subtool on a fixture or on bytes written into a temporary folder, then compare
// the dump or the converted file with exact text. Several conversions are chained, with the output
// of one run as the input of the next, so that whatever is to survive must be in the file itself.
// The last test checks that failed runs report why and leave existing files alone.
QString fixture(const char *name)
{
    return QStringLiteral(CW_TEST_DATA_DIR "/formats/") + QString::fromUtf8(name);
}

// The folder belongs to the fixture object, which is new for each test; QTemporaryDir deletes it
// with its contents when the object goes.
class Subtool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); }
    void write(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        // An ASSERT in a helper leaves only the helper. The test goes on and then fails when it
        // uses the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

// Compares the whole output, so a change to the order, the tabs or the number of decimals in the
// dump shows here first.
TEST_F(Subtool, DumpPrintsHeaderRowsAndComplaints)
{
    ProcessResult r = runSubtool({"dump", fixture("classic.ssa"), "--format", "4"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // After the index come start and end in frames, the same in seconds, the style, and then the
    // lines, each after a tab. 5.1 s is 127.5 frames at 25 per second and appears as 127.
    EXPECT_EQ(r.out, QStringLiteral("format: 4 SSAv4\n"
                                    "encoding: 27\n"
                                    "fps: 25.000\n"
                                    "count: 2\n"
                                    "0\t50\t100\t2.000\t4.000\tDefault\tClassic text\\N\tsecond\n"
                                    "1\t127\t155\t5.100\t6.200\t*Default\tMarked one\n"));

    // Four cases in one file: a good line, a line that does not parse, an empty line, and a
    // subtitle without an end frame.
    write("junk.sub", "{1}{2}a|b\njunk\n\n{3}{}c\n");
    r = runSubtool({"dump", path("junk.sub"), "--format", "1", "--fps", "30"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("format: 1 MicroDVD\nencoding: 27\nfps: 30.000\ncount: 2\n"
                                    "0\t1\t2\t0.033\t0.067\t\ta\tb\n"
                                    "1\t3\t0\t0.100\t0.000\t\tc\n"
                                    "complaint: 2: Error junk\n"));
}

// The dump of the file with plain line feeds is the reference. The other files hold the same text,
// so their dumps may differ from it only in the encoding number.
TEST_F(Subtool, LineEndsAndEncodingsReadAlike)
{
    const QByteArray lf = "1\n00:00:01,000 --> 00:00:02,000\nP\xC5\x99\xC3\xADli\xC5\xA1\nsecond\n\n2\n00:00:03,000 --> 00:00:04,000\nthird\n";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    write("lf.srt", lf);
    write("crlf.srt", crlf);
    write("bom.srt", "\xEF\xBB\xBF" + crlf);
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QString::fromUtf8(crlf);
    // utf16() gives units in the machine's own byte order, which matches the little-endian mark
    // above on a little-endian machine. size() counts 16-bit units, hence the doubling.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    write("utf16.srt", utf16);
    // E9 before a space and a lone 80 are not valid UTF-8. The text expected at the end of the
    // test is their reading in Windows-1252.
    write("cp1252.srt", "1\n00:00:01,000 --> 00:00:02,000\ncaf\xE9 \x80\n");

    const ProcessResult base = runSubtool({"dump", path("lf.srt"), "--format", "2"});
    ASSERT_EQ(base.code, 0) << qPrintable(base.err);
    EXPECT_TRUE(base.out.contains(QStringLiteral("0\t25\t50\t1.000\t2.000\t\tPříliš\tsecond\n")));
    EXPECT_TRUE(base.out.contains(QStringLiteral("count: 2\n")));
    for (const char *name : {"crlf.srt", "bom.srt"})
        EXPECT_EQ(runSubtool({"dump", path(name), "--format", "2"}).out, base.out) << name;
    QString utf16Expected = base.out;
    utf16Expected.replace(QStringLiteral("encoding: 27"), QStringLiteral("encoding: 33"));
    EXPECT_EQ(runSubtool({"dump", path("utf16.srt"), "--format", "2"}).out, utf16Expected);
    // The length is given because the mark starts with zero bytes, where a C string would end at
    // once.
    QByteArray utf32("\x00\x00\xFE\xFF", 4);
    // toUcs4 gives one value for each character, written here with the highest byte first: U+0159
    // becomes 00 00 01 59.
    for (const uint c : text.toUcs4()) {
        const char be[4] = {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
        utf32.append(be, 4);
    }
    write("utf32.srt", utf32);
    QString utf32Expected = base.out;
    utf32Expected.replace(QStringLiteral("encoding: 27"), QStringLiteral("encoding: 34"));
    // No format is named here, so this also covers detection in a UTF-32 file.
    EXPECT_EQ(runSubtool({"dump", path("utf32.srt")}).out, utf32Expected);
    EXPECT_TRUE(runSubtool({"dump", path("cp1252.srt"), "--format", "2"}).out.contains(QStringLiteral("\tcafé €\n")));
}

TEST_F(Subtool, ConvertsBetweenFormats)
{
    ProcessResult r = runSubtool({"convert", fixture("ffmpeg_written.srt"), path("out.ass"), "--from", "2", "--format", "5"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // Asks for format 4 on purpose; the header must still say 5, so the script's own version
    // decides between the two.
    r = runSubtool({"dump", path("out.ass"), "--format", "4"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("format: 5 ASS\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("count: 4\n")));
    // 3.5 s is 87.5 frames and appears as 87. The \N stays at the end of the first line's text.
    EXPECT_TRUE(r.out.contains(QStringLiteral("0\t25\t87\t1.000\t3.500\t*Default\tFirst line\\N\tSecond line\n")));
    // Ten hours: 36000 s * 25 = 900000 frames.
    EXPECT_TRUE(r.out.contains(QStringLiteral("3\t900000\t900050\t36000.000\t36002.000\t")));

    // Options reach the writer: tags kept as text, then the time template of the time-prefixed text.
    r = runSubtool({"convert", fixture("ffmpeg_written.srt"), path("out.srt"), "--from", "2", "--format", "2", "ConvertTags=0"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    QFile srt(path("out.srt"));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    // With ConvertTags=0 the italic tags come through as plain text. Lines end in CR LF.
    EXPECT_TRUE(srt.readAll().contains("<i>Italic</i> words, with a comma\r\n"));
    r = runSubtool({"convert", fixture("aeidon_style.txt"), path("out.txt"), "--from", "3", "--format", "3", "TimeFormat=0"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    QFile txt(path("out.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), QByteArray("00:00:01:TMPlayer text|two lines\r\n00:00:05:Second subtitle\r\n00:01:10:Third\r\n"));

    // Every format written reads back to the same dump (times to the format's precision).
    const ProcessResult src = runSubtool({"dump", fixture("aeidon_style.sub"), "--format", "1"});
    // MicroDVD itself and the native format; both must give back the frames of the source.
    for (int f : {1, 6}) {
        // The name has no extension, so only the --format number says what the file is.
        const QString out = path("rt") + QString::number(f);
        ASSERT_EQ(runSubtool({"convert", fixture("aeidon_style.sub"), out, "--from", "1", "--format", QString::number(f)}).code, 0);
        ProcessResult back = runSubtool({"dump", out, "--format", QString::number(f)});
        // The format line differs between the two files by nature. Without the multiline option ^
        // matches only at the start of the text, so just that first line is removed.
        back.out.replace(QRegularExpression(QStringLiteral("^format: .*\n")), QString());
        QString expect = src.out;
        expect.replace(QRegularExpression(QStringLiteral("^format: .*\n")), QString());
        EXPECT_EQ(back.out, expect) << f;
    }
}

// SubRip's formatting through conversions with the default options (tags made line styles): written as
// SubRip the file is as it was, also after going through the native file in one run and back in
// another; written as ASS, ffmpeg reads the italics where the file has them.
TEST_F(Subtool, ConversionsKeepSubRipFormatting)
{
    // Italics over a whole line, inside a line, on one line of two and on both lines, then bold
    // and underline together.
    const std::vector<std::pair<const char *, QStringList>> blocks = {
        {"00:00:01,000 --> 00:00:02,000", {"<i>Whole line</i>"}},
        {"00:00:03,000 --> 00:00:04,000", {"One <i>word</i> only"}},
        {"00:00:05,000 --> 00:00:06,000", {"- Normal", "- <i>Italic</i>"}},
        {"00:00:07,000 --> 00:00:08,000", {"<i>first</i>", "<i>second</i>"}},
        {"00:00:09,000 --> 00:00:10,000", {"<b>Bold</b> and <u>under</u>"}},
    };
    const QByteArray source = srtBlocks(blocks);
    write("source.srt", source);
    // Uses EXPECT because it returns a value. If the file does not open, the result is empty and
    // the comparison that follows fails as well.
    auto bytes = [this](const char *name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    };
    ProcessResult r = runSubtool({"convert", path("source.srt"), path("again.srt"), "--format", "2"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // Byte for byte: the tags become line styles while reading and must come out as the same tags
    // in the same places.
    EXPECT_EQ(bytes("again.srt"), source);
    r = runSubtool({"convert", path("source.srt"), path("native.cw"), "--format", "6"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // A second process, so the formatting can reach it only through native.cw.
    r = runSubtool({"convert", path("native.cw"), path("back.srt"), "--format", "2"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(bytes("back.srt"), source);

    r = runSubtool({"convert", path("source.srt"), path("out.ass"), "--format", "5"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The SubRip and native checks have already run; only reading the script back is left out.
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg reads the script back";
    // "-" sends the result to standard output. As there is no file name to judge by, "-f srt"
    // names the format.
    r = runProgram(ffmpeg, {"-v", "error", "-i", path("out.ass"), "-f", "srt", "-"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // Only the italics are compared, because ffmpeg may arrange its tags differently from the
    // source.
    EXPECT_EQ(italicsOfSubRipFile(r.out), italicsOfSubRipFile(QString::fromUtf8(source))) << qPrintable(r.out);
}

// First the format is found without --format, then files in several encodings are read, and the
// converted output must keep the encoding of its input.
TEST_F(Subtool, DetectsFormatsAndKeepsEncodings)
{
    struct Case {
        const char *file;
        const char *header;
    } cases[] = {
        {"classic.ssa", "format: 4 SSAv4\n"},        {"editor_style.ass", "format: 5 ASS\n"},
        {"ffmpeg_written.srt", "format: 2 SRT\n"},   {"aeidon_style.sub", "format: 1 MicroDVD\n"},
        {"aeidon_style.txt", "format: 3 SimpleTime\n"},
    };
    for (const Case &c : cases) {
        const ProcessResult r = runSubtool({"dump", fixture(c.file)});
        ASSERT_EQ(r.code, 0) << c.file << qPrintable(r.err);
        EXPECT_TRUE(r.out.startsWith(QString::fromUtf8(c.header))) << c.file << qPrintable(r.out);
    }

    // A chosen 8-bit character set; the output keeps it.
    write("cp1250.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n\xE8" "au \x9A\r\n\r\n");
    ProcessResult r = runSubtool({"dump", path("cp1250.srt"), "--encoding", "13"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("encoding: 13\n")));
    // In Windows-1250 the bytes E8 and 9A are the letters č and š.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tčau š\n")));
    ASSERT_EQ(runSubtool({"convert", path("cp1250.srt"), path("cp1250.ass"), "--format", "5", "--encoding", "13"}).code, 0);
    QFile ass(path("cp1250.ass"));
    ASSERT_TRUE(ass.open(QIODevice::ReadOnly));
    // The same single bytes as in the source, not UTF-8. The literal is split because the a after
    // E8 would be read as another hex digit.
    EXPECT_TRUE(ass.readAll().contains(",\xE8" "au \x9A\r\n"));

    // A UTF-8 mark stays; UTF-16 is written with its mark.
    write("bom.srt", "\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\nx\n");
    ASSERT_EQ(runSubtool({"convert", path("bom.srt"), path("bom.ass"), "--format", "5"}).code, 0);
    QFile bom(path("bom.ass"));
    ASSERT_TRUE(bom.open(QIODevice::ReadOnly));
    // The mark stands directly before the first section. The lines end in CR LF although the
    // source has plain line feeds.
    EXPECT_TRUE(bom.readAll().startsWith("\xEF\xBB\xBF[Script Info]\r\n"));
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    write("utf16.srt", utf16);
    ASSERT_EQ(runSubtool({"convert", path("utf16.srt"), path("utf16.sub"), "--format", "1"}).code, 0);
    QFile sub(path("utf16.sub"));
    ASSERT_TRUE(sub.open(QIODevice::ReadOnly));
    // The mark and the 11 units of "{25}{50}x" with CR LF make 24 bytes. The length is given
    // because of the zero bytes, and the literal is split where a digit would otherwise extend the
    // escape before it.
    EXPECT_EQ(sub.readAll(), QByteArray("\xFF\xFE{\x00" "2\x00" "5\x00}\x00{\x00" "5\x00" "0\x00}\x00x\x00\r\x00\n\x00", 24));
}

TEST_F(Subtool, FailuresAreReportedAndLeaveNoFile)
{
    write("empty.srt", "");
    // An existing target with known content: a conversion that fails must not empty or replace it.
    write("old.ass", "keep me");
    // The rows run from a missing command through bad numbers and options to files that cannot be
    // read or written. Each names only a part of the message, so the wording around it may change.
    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "no command"},
        {{"explode"}, "unknown command"},
        {{"dump", path("missing.srt"), "--format", "2"}, "Cannot open"},
        {{"dump", fixture("classic.ssa"), "--format", "300"}, "unknown format"},
        {{"dump", fixture("classic.ssa"), "--format", "4", "--encoding", "250"}, "Unknown encoding"},
        {{"dump", fixture("classic.ssa"), "--format", "4", "--fps", "-3"}, "bad frame rate"},
        {{"convert", fixture("classic.ssa"), path("x.ass")}, "--format"},
        {{"convert", fixture("classic.ssa"), path("x.ass"), "--format", "0"}, "format"},
        {{"convert", fixture("classic.ssa"), path("x.ass"), "--from", "4", "--format", "5", "Bogus=1"}, "unknown option"},
        {{"convert", fixture("classic.ssa"), path("x.ass"), "--from", "4", "--format", "5", "EmbedFonts=maybe"}, "takes 0 or 1"},
        {{"convert", path("empty.srt"), path("old.ass"), "--from", "2", "--format", "5"}, "no subtitles"},
        {{"convert", fixture("classic.ssa"), path("no/such/dir/x.ass"), "--from", "4", "--format", "5"}, "Cannot create"},
    };
    for (const Case &c : cases) {
        // The checks in this loop are EXPECTs, so one failing row does not hide the others.
        const ProcessResult r = runSubtool(c.args);
        EXPECT_NE(r.code, 0) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << qPrintable(r.err);
    }
    // Checked once after the loop for all the rows that name x.ass as their target.
    EXPECT_FALSE(QFile::exists(path("x.ass")));
    QFile old(path("old.ass"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("keep me"));
}

}  // namespace
