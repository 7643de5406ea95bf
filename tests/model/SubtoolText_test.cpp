// subtool's text tools on real SubRip files: resync through points (given and from an ".rls"
// file), search, replace, wrap and repair with the built-in and a file's rules; bad calls fail
// without writing anything.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ScratchFolder.h"
#include "SubtoolRun.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each test gets its own ScratchFolder
// and can reuse names such as in.srt and out.srt without seeing another test's files.
class SubtoolText : public ::testing::Test, protected ScratchFolder
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on to write or run
    // the tool without a valid folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Returns the text "<missing>" when the file can't be opened, so a comparison tells an output
    // that was never written from one that is empty.
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// Starts at 1, 2, 3 and 4 seconds (frames 25, 50, 75, 100 at 25 fps), each one second long.
const QByteArray fourSeconds = srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"One."}},
                                          {"00:00:02,000 --> 00:00:03,000", {"Two."}},
                                          {"00:00:03,000 --> 00:00:04,000", {"Three."}},
                                          {"00:00:04,000 --> 00:00:05,000", {"Four."}}});

// The first run writes the point file that the second run reads, so the two runs can't be swapped.
// Both start from the same input, which lets the second result be compared with the first.
TEST_F(SubtoolText, ResyncThroughPointsAndTheirFile)
{
    const QString in = write("in.srt", fourSeconds);
    // Subtitle 0 to frame 50 and subtitle 2 to frame 125: offsets 25 and 50, slope 0.5. Subtitle 1 moves
    // by Round(12.5) + 25 = 37 (halves to even), subtitle 3 along the line by Round(37.5) + 25 = 63.
    const QByteArray expected = srtBlocks({{"00:00:02,000 --> 00:00:03,000", {"One."}},
                                           {"00:00:03,480 --> 00:00:04,480", {"Two."}},
                                           {"00:00:05,000 --> 00:00:06,000", {"Three."}},
                                           {"00:00:06,520 --> 00:00:07,520", {"Four."}}});
    const QString rls = path("points.rls");
    // Each argument "index=frame" takes a subtitle index counted from 0 and its new start frame.
    // The slope is (50 - 25) / (75 - 25) = 0.5, taken over the old starts of subtitles 0 and 2.
    // The new starts 50 + 37 = 87 and 100 + 63 = 163 are the 3.480 and 6.520 seconds expected
    // above.
    ProcessResult r = runSubtool({"resync", in, path("out.srt"), "0=50", "2=125", "--save-points", rls});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(read(path("out.srt")), expected);
    const QByteArray points = read(rls);
    EXPECT_TRUE(points.contains("[Resynchronization_points]")) << points.constData();
    EXPECT_TRUE(points.contains("Resync_pt_2_NewPosF=125")) << points.constData();

    // The same points read from the file; mode 1 moves the last subtitle by the last point's offset.
    r = runSubtool({"resync", in, path("again.srt"), "--points", rls, "--mode", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray again = read(path("again.srt"));
    // The first "4\r\n" is the number line of the fourth block, since the time lines before it end
    // in 0 and the texts in a full stop. This compares the first three blocks, which the mode must
    // not change.
    EXPECT_TRUE(again.startsWith(expected.left(expected.indexOf("4\r\n"))));
    // The last point's offset is 50 frames, or 2 seconds, so the start moves from 4 to 6 seconds
    // instead of to 6.520.
    EXPECT_TRUE(again.contains("00:00:06,000 --> 00:00:07,000\r\nFour.")) << again.constData();
}

TEST_F(SubtoolText, SearchReplaceAndWrap)
{
    const QString in = write("in.srt", srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"Where is the cat?", "The cat is out."}},
                                                  {"00:00:03,000 --> 00:00:04,000", {"No cats here."}},
                                                  {"00:00:05,000 --> 00:00:06,000", {"Nothing."}}}));
    ProcessResult r = runSubtool({"search", in, "--find", "CAT"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each line holds the subtitle index, the position and length of the hit, and the text with
    // its lines joined by "|". Only the first hit of a subtitle is listed: the second "cat" of
    // subtitle 0 gives no line of its own.
    EXPECT_EQ(r.out, QStringLiteral("0\t13\t3\tWhere is the cat?|The cat is out.\n1\t3\t3\tNo cats here.\n"));
    r = runSubtool({"search", in, "--find", "CAT", "--case"});
    // A search that finds nothing exits with 1, which callers can tell from the 2 of a bad call.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    // The excluded "cats" drops subtitle 1. Searching backward still reports the hit at 13, not
    // the later one in the second line.
    r = runSubtool({"search", in, "--find", "cat", "--backward", "--exclude", "cats"});
    EXPECT_EQ(r.out, QStringLiteral("0\t13\t3\tWhere is the cat?|The cat is out.\n"));

    // The replacement contains the search text, so the search must go on after the inserted words;
    // otherwise "big cat" would be matched again. The count of 3 is per hit, not per subtitle: two
    // in the first and one in the second.
    r = runSubtool({"replace", in, path("replaced.srt"), "--find", "cat", "--with", "big cat"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("replaced: 3")));
    EXPECT_EQ(read(path("replaced.srt")),
              srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"Where is the big cat?", "The big cat is out."}},
                         {"00:00:03,000 --> 00:00:04,000", {"No big cats here."}},
                         {"00:00:05,000 --> 00:00:06,000", {"Nothing."}}}));

    // The output goes through the program's file layer: it keeps the input's encoding and mark.
    const QString text = QString::fromUtf8(srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"Le chat \xC3\xA9tait l\xC3\xA0."}}}));
    QByteArray utf16("\xFF\xFE", 2);
    // size() counts 16-bit units, hence the factor 2 for bytes. utf16() gives them in the
    // machine's byte order, which agrees with the mark FF FE on a little-endian machine.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    r = runSubtool({"replace", write("utf16.srt", utf16), path("utf16_out.srt"), "--find", "chat", "--with", "chien"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QString changed = text;
    changed.replace(QStringLiteral("chat"), QStringLiteral("chien"));
    QByteArray expected("\xFF\xFE", 2);
    expected.append(reinterpret_cast<const char *>(changed.utf16()), changed.size() * 2);
    EXPECT_EQ(read(path("utf16_out.srt")), expected);

    // The limit is inclusive: "The cat is" has exactly 10 characters and stays whole, while "Where
    // is the" would have 12 and breaks before "the".
    r = runSubtool({"wrap", in, path("wrapped.srt"), "--chars", "10", "--greedy"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(read(path("wrapped.srt")),
              srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"Where is", "the cat?", "The cat is", "out."}},
                         {"00:00:03,000 --> 00:00:04,000", {"No cats", "here."}},
                         {"00:00:05,000 --> 00:00:06,000", {"Nothing."}}}));
}

TEST_F(SubtoolText, RepairWithBuiltInAndFileRules)
{
    const QString in = write("in.srt", srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"It''s heIlo ,, here ?", "  12  000  miles"}},
                                                  {"00:00:03,000 --> 00:00:04,000", {"Iong day\u2026"}}}));
    const QString rules = path("cw_ocr.oce");
    ProcessResult r = runSubtool({"repair", in, path("out.srt"), "--number-spaces", "--multi-spaces", "--save-rules", rules});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The word starts "It" and "Iong" are asked about and declined (no --yes).
    EXPECT_EQ(read(path("out.srt")), srtBlocks({{"00:00:01,000 --> 00:00:02,000", {"It\u201Cs hello \u201E here?", "12000 miles"}},
                                                {"00:00:03,000 --> 00:00:04,000", {"Iong day."}}}));
    // The two numbers are the replacements made and those declined: "heIlo" is changed without
    // asking, while "It" and "Iong" are left alone.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"I\" -> \"l\"\t1\t2\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("total\t5\t2\tsubtitles changed: 2\n"))) << r.out.toStdString();
    // The saved file uses the same OCR_Count key as the hand-written rule file below, where it
    // gives the number of rules that follow.
    EXPECT_TRUE(read(rules).contains("OCR_Count=15"));

    r = runSubtool({"repair", in, path("yes.srt"), "--yes"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(path("yes.srt")).contains("long day.")) << read(path("yes.srt")).constData();

    // A file's own rules in place of the built-in ones.
    const QString mine = write("mine.oce", "[OCR_Errors]\nOCR_Count=1\nOCR_1_SearchFor=\"day\"\nOCR_1_ReplaceWith=\"night\"\n"
                                           "OCR_1_ReplaceWhere=1\nOCR_1_AskWhere=0\n");
    r = runSubtool({"repair", in, path("mine.srt"), "--rules", mine});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The ellipsis stays, although the built-in rules turned it into a full stop above, so a given
    // rule file replaces those rules and doesn't add to them.
    EXPECT_TRUE(read(path("mine.srt")).contains("Iong night\u2026")) << read(path("mine.srt")).constData();
    EXPECT_TRUE(read(path("mine.srt")).contains("It''s heIlo ,, here ?"));
}

// The cases share one output path, so a file left behind by one case would make the later ones
// fail too; the first failing name is the one to look at.
TEST_F(SubtoolText, BadCallsWriteNothing)
{
    // The input has indexes 0 to 3, so the point "4=100" below lies just past the end.
    const QString in = write("in.srt", fourSeconds);
    struct Case {
        const char *name;
        QStringList args;
    };
    const QString out = path("out.srt");
    const Case cases[] = {
        {"one point", {"resync", in, out, "0=50"}},
        {"point outside the file", {"resync", in, out, "0=50", "4=100"}},
        {"bad point", {"resync", in, out, "0=50", "x=1"}},
        {"two points for one subtitle", {"resync", in, out, "1=50", "1=60"}},
        {"missing point file", {"resync", in, out, "--points", path("none.rls")}},
        {"replace without a replacement", {"replace", in, out, "--find", "One"}},
        {"replace without a search text", {"replace", in, out, "--with", "x"}},
        {"wrap limit 0", {"wrap", in, out, "--chars", "0"}},
        {"missing rule file", {"repair", in, out, "--rules", path("none.oce")}},
        {"unknown switch", {"wrap", in, out, "--sideways"}},
        {"no output file", {"wrap", in}},
        {"unknown input format", {"wrap", path("in.xyz"), out}},
    };
    for (const Case &c : cases) {
        const ProcessResult r = runSubtool(c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        // The message text is left open here; a bad call only has to say something on the error
        // stream.
        EXPECT_FALSE(r.err.isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
}

} // namespace
