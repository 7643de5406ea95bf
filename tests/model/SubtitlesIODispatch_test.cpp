// The file layer of a document: format detection, decoding of files and their byte order marks,
// saving (marks, refusals, failures that keep the old file) and the save dialog's format list.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "StyleGeneralUnit.h"
#include "SubtitleParserUnit.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
#include "ProgramTexts.h"
#include "TextCodec.h"

#include <QStringDecoder>

#include "ScratchFolder.h"

namespace {

// The directory macro is pasted to the literal beside it, so the build must define it as a quoted
// string. The tests that load this archive expect two definitions from it, with the ids 7 and 8.
const QString shippedFormats = QStringLiteral(CW_PROGRAM_DIR "/data/SubtitleFormats.zip");

// Writes the code units one by one with no mark, so callers put the mark in front themselves.
// Surrogates pass through as they stand. U+0159 comes out as 01 59 in big endian order and as 59
// 01 in little endian order.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (bigEndian) {
            out += char(u >> 8);
            out += char(u & 0xFF);
        } else {
            out += char(u & 0xFF);
            out += char(u >> 8);
        }
    }
    return out;
}

// Goes through toUcs4 so that a surrogate pair becomes one value before it is cut into bytes:
// U+1F600 gives 00 F6 01 00, lowest byte first. As in utf16, the mark is left to the caller.
QByteArray utf32le(const QString &text)
{
    QByteArray out;
    for (char32_t u : text.toUcs4()) {
        for (int i = 0; i < 4; ++i)
            out += char((u >> (8 * i)) & 0xFF);
    }
    return out;
}

// The parsers are global, so the fixture empties them before and after each test: a test that
// loads the archive must not change what the next one detects. GlobalStyles is global too but is
// not reset here; tests whose output must not depend on styles left by others clear it themselves.
class FileLayer : public ::testing::Test, protected ScratchFolder {
protected:
    void SetUp() override
    {
        // Gives the program's text variables their English values, since tests below compare
        // format names and parts of error messages literally.
        for (const TProgramText &t : ProgramTextTable())
            *t.Variable = QString::fromUtf8(t.English);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        SubtitleParsers->Clear();
    }
    void TearDown() override { SubtitleParsers->Clear(); }
    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. If the
    // file does not open, the test is marked as failed and goes on with empty bytes.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        return f.readAll();
    }
    // Each test gets a fresh fixture object, so a test may change these options without affecting
    // the others.
    TSubtitleOptions options;
};

// Takes the literal as UTF-8 and splits it with the program's own splitter; linesReadAsBefore has
// its own splitting loop instead, so that it can serve as an independent reference.
QStringList lines(const char *text)
{
    return SplitTextLines(QString::fromUtf8(text));
}

// The lines of a file as the file layer has always read them: the whole file decoded at once (Qt's
// decoders for the marks and for UTF-8, the character set's converter for a chosen encoding), then
// split at CR LF, CR or LF.
QStringList linesReadAsBefore(const QByteArray &bytes, int encoding, const char *charset, int &used)
{
    // DetectBom also reports how many bytes the mark takes; both branches below cut that many off
    // before decoding.
    int bomLength = 0;
    const TBomKind bom = DetectBom(bytes, &bomLength);
    // The Stateless flag makes a sequence cut off at the end of the bytes count as an error
    // instead of being kept for a next call. That matters for the UTF-8 attempt, whose result
    // decides on the fallback.
    auto qt = [&](QStringConverter::Encoding e, bool *ok = nullptr) {
        QStringDecoder d(e, QStringConverter::Flag::Stateless);
        // The decoder's call operator returns a lazy object, and the conversion runs when it
        // becomes a QString. Spelling out the type here makes that happen before hasError is
        // asked; with auto the error state would be read too early.
        const QString t = d(QByteArrayView(bytes).sliced(bomLength));
        if (ok)
            *ok = !d.hasError();
        return t;
    };
    QString text;
    // -1 asks for detection: the mark decides if there is one, otherwise the bytes themselves. The
    // numbers put in used are the encoding ids that the document is expected to record.
    if (encoding == -1) {
        switch (bom) {
        case TBomKind::Utf8: text = qt(QStringConverter::Utf8); used = 27; break;
        case TBomKind::Utf16LE: text = qt(QStringConverter::Utf16LE); used = 33; break;
        case TBomKind::Utf16BE: text = qt(QStringConverter::Utf16BE); used = 32; break;
        case TBomKind::Utf32LE: text = qt(QStringConverter::Utf32LE); used = 35; break;
        case TBomKind::Utf32BE: text = qt(QStringConverter::Utf32BE); used = 34; break;
        case TBomKind::None: {
            bool ok = false;
            // Without a mark the bytes must be valid UTF-8 from start to end. One bad byte makes
            // the whole text be decoded again as windows-1252, so "caf\xE9" is recorded as 15.
            // Behind a UTF-8 mark there is no such fallback and 27 stays.
            text = qt(QStringConverter::Utf8, &ok);
            used = 27;
            if (!ok) {
                text = DecodeText(bytes, QStringLiteral("windows-1252"));
                used = 15;
            }
            break;
        }
        }
    } else {
        // The UTF-32 LE mark FF FE 00 00 begins with the UTF-16 LE mark FF FE. When UTF-16 LE is
        // chosen, just those two bytes are the mark, and the two zero bytes after it stay in the
        // text as a NUL character.
        if (bom == TBomKind::Utf32LE && encoding == 33)
            bomLength = 2;
        // A chosen encoding decides the decoding whatever the mark says; the mark is still cut
        // off. The charset argument is read in this branch alone, which is why callers that detect
        // pass an empty one.
        text = DecodeText(bytes.mid(bomLength), QString::fromLatin1(charset));
        used = encoding;
    }
    // Splits by hand. CR LF ends one line, while LF followed by CR ends two: "four\n\rfive" gives
    // "four", an empty line and "five".
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            out.append(text.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Text after the last line end is a line of its own, but a text that ends with a line end gets
    // no empty line after it: "a\n" gives one line.
    if (start < text.size())
        out.append(text.mid(start));
    return out;
}

}  // namespace

// Detection is by content alone, and the order in which formats are tried settles texts that fit
// several. 0 stands for plain text, that is, for no format recognised.
TEST_F(FileLayer, BuiltInDetection)
{
    // Pairs of cases show the rules. The text with both "{1}{25}frames" and a SubRip block gives
    // 2, since SubRip is tried before MicroDVD. A script header that is not on the first line does
    // not count, so that text is judged by the times in its Dialogue line and gives 3.
    struct Case {
        const char *text;
        int format;
    } cases[] = {
        {"[CuewrightSubtitles]\nFPS=25\n", 6},
        {"[cuewrightsubtitles]\n", 6},
        {"\n[CuewrightSubtitles]\n", 0},  // the header must open the text
        {"[Script Info]\nScriptType: v4.00+\n", 4},
        {"\n[Script Info]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,x\n", 3},
        {"\n1\n00:00:01,000 --> 00:00:02,000\nblank line first\n", 2},
        {"{1}{25}frames\n2\n00:00:01,000 --> 00:00:02,000\nboth\n", 2},
        {"{1}{25}frames\n", 1},
        {"{0}{}no end\n", 1},
        {"00:00:12:tmplayer text\n", 3},
        {"0:00:12.5 tenths\n", 3},
        {"Just a transcript.\nNo times at all.\n", 0},
        {"[10][25]mpl2 text\n", 0},
    };
    for (const Case &c : cases) {
        const QStringList l = lines(c.text);
        EXPECT_EQ(TIOSubtitles::DetectFormat(&l), c.format) << c.text;
    }
    // A null list is a valid argument and gives the same answer as plain text.
    EXPECT_EQ(TIOSubtitles::DetectFormat(nullptr), 0);
}

// Long texts: the first lines are looked at before the whole text, and what decides may lie far
// after them or across their end. The first expression in the order that matches anywhere wins.
TEST_F(FileLayer, BuiltInDetectionOfLongTexts)
{
    // Each text is built as head, filler, tail, so that one table can move the deciding line from
    // right behind the head to thousands of lines after it.
    struct Case {
        const char *head;  // the first lines
        const char *tail;  // after the filler
        int format;
    } cases[] = {
        {"", "1\n00:00:01,000 --> 00:00:02,000\nlate\n", 2},
        {"{1}{25}frames\n", "1\n00:00:01,000 --> 00:00:02,000\nlate\n", 2},  // SubRip is tried first
        {"00:00:12:tmplayer text\n", "{1}{25}frames\n", 1},                   // MicroDVD before time-prefixed
        {"00:00:12:tmplayer text\n", "", 3},
        {"{1}{25}frames\n", "", 1},
        {"[Script Info]\n", "", 4},
        {"[CuewrightSubtitles]\n", "{1}{25}frames\n", 6},
        {"\n[Script Info]\n", "", 0},
        {"transcript\n", "[Script Info]\n", 0},  // the header must open the text
        {"", "", 0},
    };
    // With a line end this makes 99 characters a line. The filler counts from 160 to 170 are
    // chosen to surround the place where the first look ends; if the amount looked at changes,
    // they must move with it, or that edge is no longer tested.
    const QString filler = QString(98, QLatin1Char('x'));
    for (const Case &c : cases) {
        // The tail at many places around the end of the first lines and far after it.
        for (const int fillerLines : {0, 1, 150, 160, 162, 163, 164, 165, 166, 170, 400, 5000}) {
            QStringList l = lines(c.head);
            for (int i = 0; i < fillerLines; ++i)
                l.append(filler);
            l += lines(c.tail);
            // With no head, no filler and no tail there is nothing to detect, so that one
            // combination is left out.
            if (l.isEmpty())
                continue;
            EXPECT_EQ(TIOSubtitles::DetectFormat(&l), c.format) << c.head << "/" << fillerLines << "/" << c.tail;
        }
    }
    // A block split by the end of the first lines: counter before it, time line after it.
    for (int at = 150; at <= 175; ++at) {
        // The block slides down a line at a time: its counter is at index at and its time line at
        // index at + 1. Somewhere in the sweep the end of the first lines falls between the two,
        // and the match must still be found.
        QStringList l;
        for (int i = 0; i < at; ++i)
            l.append(filler);
        l << QStringLiteral("12") << QStringLiteral("00:00:01,000 --> 00:00:02,000") << QStringLiteral("text");
        // Keeps the text going long after the block, so that it does not end inside the first
        // lines.
        for (int i = 0; i < 300; ++i)
            l.append(filler);
        EXPECT_EQ(TIOSubtitles::DetectFormat(&l), 2) << at;
        // Now the first lines hold a MicroDVD match, while the SubRip block may be cut by their
        // end or lie behind it. The answer must stay 2: a match found early may not win over a
        // format that is tried sooner.
        l.prepend(QStringLiteral("{1}{25}frames"));
        EXPECT_EQ(TIOSubtitles::DetectFormat(&l), 2) << at;
    }
}

// A writer that hands its lines over in pieces (SSA and ASS) writes the same lines as one that keeps
// them all; lines already in the list come first. Other formats keep everything in the list.
TEST_F(FileLayer, SaveInPiecesGivesTheSameLines)
{
    // The styles are global and may hold what an earlier test left, so the test starts from the
    // default style alone.
    GlobalStyles->Clear();
    GlobalStyles->AddDefaultStyle();
    TSubtitles subs;
    subs.BeginUpdate();
    // The count has to be large enough for the script writers to hand over at least one piece,
    // which the check on calls below demands. Starts are 2.5 seconds apart and each subtitle lasts
    // 1.2 seconds, so subtitle 1 runs from 3.5 to 4.7 and the order of insertion is the order in
    // time.
    for (int i = 0; i < 10000; ++i) {
        TSubRec r;
        SubRecSetTime(r, true, 1.0 + i * 2.5, subs.FPS());
        SubRecSetTime(r, false, 2.2 + i * 2.5, subs.FPS());
        SubRecAddLine(r, QStringLiteral("line %1").arg(i));
        if (i % 3 == 0)
            SubRecAddLine(r, QStringLiteral("second"));
        subs.InsertSubRec(i, r);
    }
    subs.EndUpdate();
    for (std::uint8_t format = 1; format <= 6; ++format) {
        // The reference: with an empty function in place of the receiver, the whole output stays
        // in the list.
        QStringList whole;
        TSubtitleLineStarts wholeStarts;
        subs.SaveToLines(&whole, options, format, {}, &wholeStarts);
        // A line already in the list shows what happens to earlier content: it must come out
        // first, whether it leaves with a piece or stays in the list.
        QStringList rest{QStringLiteral("before")};
        QStringList pieces;
        TSubtitleLineStarts starts;
        int calls = 0;
        // The receiver gets the pieces in order, and what was not handed over is left in rest. The
        // complete output is therefore pieces followed by rest.
        subs.SaveToLines(&rest, options, format, [&](const QStringList &l) {
            pieces += l;
            ++calls;
        }, &starts);
        // Only SSA (4) and ASS (5) may call the receiver. For the others pieces stays empty, and
        // the next check then compares rest alone.
        EXPECT_EQ(calls > 0, format == 4 || format == 5) << int(format);
        EXPECT_EQ(pieces + rest, QStringList{QStringLiteral("before")} + whole) << int(format);
        // Where each subtitle was put is counted over the pieces too (one line later, after "before").
        if (format == 6) {
            // The native format reports no line starts, so there is nothing to compare.
            EXPECT_TRUE(starts.empty());
            continue;
        }
        // There is one entry more than there are subtitles, and the loop below checks that last
        // one too. The sizes are asserted first because the loop indexes both lists.
        ASSERT_EQ(wholeStarts.size(), size_t(subs.Count()) + 1) << int(format);
        ASSERT_EQ(starts.size(), wholeStarts.size()) << int(format);
        // Line starts count from the top of the complete output, not from the top of a piece. The
        // line "before" shifts each of them by one.
        for (size_t k = 0; k < starts.size(); ++k)
            EXPECT_EQ(starts[k], wholeStarts[k] + 1) << int(format) << " " << k;
        // A start points at the first line of what was written for the subtitle. Where a subtitle
        // takes one line, the text is on that line; in SubRip the counter and the time line come
        // first, so the text is two lines further down.
        EXPECT_TRUE(whole.at(wholeStarts[9999]).contains(QLatin1String("line 9999"))
                    || whole.at(wholeStarts[9999] + 2).contains(QLatin1String("line 9999")))
            << int(format);
    }
}

// Checks three things apart from each other: how the bytes are decoded, which encoding id is
// recorded, and whether a mark is noted.
TEST_F(FileLayer, DecodingAndMarks)
{
    const QString czech = QStringLiteral("P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148");
    // The same words encoded by hand, so that the expected text does not depend on the converter
    // being tested.
    const QByteArray cp1250("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2");
    struct Case {
        const char *name;
        // Bytes that contain NULs are built with an explicit length, as for the UTF-32 mark; from
        // a plain literal a QByteArray would end at the first NUL.
        QByteArray bytes;
        int encoding;    // as asked
        int used;        // as recorded
        bool hadMark;
        QString first;   // the first subtitle's text
    } cases[] = {
        {"utf8", czech.toUtf8() + "\r\nsecond\r\n", -1, 27, false, czech},
        {"utf8 mark", "\xEF\xBB\xBF" + czech.toUtf8() + "\nsecond\n", -1, 27, true, czech},
        {"utf16le mark", QByteArray("\xFF\xFE") + utf16(czech + QStringLiteral("\r\nsecond"), false), -1, 33, true, czech},
        {"utf16be mark", QByteArray("\xFE\xFF") + utf16(czech + QStringLiteral("\nsecond"), true), -1, 32, true, czech},
        {"utf32le mark", QByteArray("\xFF\xFE\x00\x00", 4) + utf32le(czech + QStringLiteral("\nsecond")), -1, 35, true, czech},
        {"windows-1252 fallback", "caf\xE9 \x80\r\nsecond\r\n", -1, 15, false, QStringLiteral("caf\u00e9 \u20ac")},
        {"windows-1250 chosen", cp1250 + "\nsecond\n", 13, 13, false, czech},
        {"windows-1250 chosen, mark removed", "\xEF\xBB\xBF" + cp1250 + "\nsecond\n", 13, 13, true, czech},
        {"utf-16le chosen, no mark", utf16(QStringLiteral("abc\nsecond"), false), 33, 33, false, QStringLiteral("abc")},
    };
    for (const Case &c : cases) {
        const QString file = write(QString::fromUtf8(c.name), c.bytes);
        TSubtitles subs;
        QStringList errors;
        ASSERT_TRUE(subs.LoadFromFile(file, options, 0, c.encoding, &errors)) << c.name << qPrintable(subs.LastIOError);
        // The words match no format, so each line becomes one subtitle. The counts and texts
        // checked below rely on that.
        EXPECT_EQ(subs.Format, 0) << c.name;
        EXPECT_EQ(subs.Encoding, c.used) << c.name;
        // The mark is noted even if another encoding was chosen: the windows-1250 case with a
        // UTF-8 mark records 13 and still has hadMark true.
        EXPECT_EQ(subs.FileHadBOM, c.hadMark) << c.name;
        ASSERT_EQ(subs.Count(), 2) << c.name;
        EXPECT_EQ(subs.Items(0)->GetText(), c.first) << c.name;
        EXPECT_EQ(subs.Items(1)->GetText(), QStringLiteral("second")) << c.name;
        EXPECT_EQ(subs.FileName, file);
        EXPECT_TRUE(errors.isEmpty());
    }

    TSubtitles subs;
    // A load that fails returns false, leaves a reason in LastIOError and does not take over the
    // file name.
    EXPECT_FALSE(subs.LoadFromFile(path(QStringLiteral("missing.srt")), options, 0, -1, nullptr));
    EXPECT_FALSE(subs.LastIOError.isEmpty());
    EXPECT_TRUE(subs.FileName.isEmpty());
    const QString some = write(QStringLiteral("some.txt"), "text\n");
    // The file itself is readable here; it is the encoding id that makes the load fail, and the
    // message has to name it.
    EXPECT_FALSE(subs.LoadFromFile(some, options, 0, 200, nullptr));  // no such encoding id
    EXPECT_TRUE(subs.LastIOError.contains(QLatin1String("200")));
}

// Files are read line by line straight from their bytes where they are UTF-8: every encoding, mark,
// line end and size reads as it did when the whole file was decoded first. The words detect as plain
// text, one subtitle per line that has characters.
TEST_F(FileLayer, ReadingGivesTheLinesOfTheWholeDecodedText)
{
    // Every third line holds characters of two and four bytes and the line ends alternate between
    // LF and CR LF, so sequences and line ends fall at many different offsets in the bytes.
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += (i % 3 ? QByteArray("plain words") : QByteArray("P\xC5\x99\xC3\xADli\xC5\xA1 \xF0\x9F\x98\x80")) + (i % 2 ? "\r\n" : "\n");
    // Holds a character that needs a surrogate pair, an empty line and a last line without an end,
    // which the UTF-16 and UTF-32 readers have to handle as the UTF-8 one does.
    const QString text = QStringLiteral("first \u0159\r\nsecond \U0001F600\r\n\r\nthird");
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF"), utf32le("\xFF\xFE\x00\x00", 4), utf32be("\x00\x00\xFE\xFF", 4);
    utf16le += utf16(text, false);
    utf16be += utf16(text, true);
    // The local array hides the function of the same name, hence the leading colons.
    utf32le += ::utf32le(text);
    for (char32_t c : text.toUcs4()) {
        // The counterpart of utf32le with the highest byte first, so U+0159 is 00 00 01 59.
        const char be[4] = {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
        utf32be += QByteArray(be, 4);
    }
    struct Case {
        const char *name;
        // Some literals in the table are split, as in "\xBF" "caf": a hex escape takes in every
        // hex digit that follows, so the letter after it would otherwise become part of the
        // escape.
        QByteArray bytes;
        int encoding;
        const char *charset;  // of a chosen encoding
    } cases[] = {
        {"line ends mixed, last line without one", "one\r\ntwo\nthree\rfour\n\rfive", -1, ""},
        {"mark, and a mark character starting a later line", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n\xEF\xBB\xBFsecond\n", -1, ""},
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBFword\n", -1, ""},
        {"not UTF-8", "caf\xE9\r\nna\xEFve \x80\r\n", -1, ""},
        {"mark, then bytes that are not UTF-8", "\xEF\xBB\xBF" "caf\xE9\nnext\n", -1, ""},
        {"UTF-8 chosen, two marks", "\xEF\xBB\xBF\xEF\xBB\xBFword\n", 27, "UTF-8"},
        {"UTF-8 chosen, bytes that are not UTF-8", "a\xFF" "b\nc\xC3\n", 27, "UTF-8"},
        {"windows-1250 chosen", "\xE8" "au \x9A\r\n", 13, "windows-1250"},
        {"UTF-16 LE", utf16le, -1, ""},
        {"UTF-16 BE", utf16be, -1, ""},
        {"UTF-32 LE", utf32le, -1, ""},
        {"UTF-32 BE", utf32be, -1, ""},
        {"UTF-16 LE chosen for a UTF-32 LE mark", utf32le, 33, "UTF-16LE"},
        {"a NUL character", QByteArray("a\x00" "b\nc", 5), -1, ""},
        {"one line of 3 MiB", QByteArray(3 << 20, 'w') + "\xC3\xA9\r\ntail", -1, ""},
        {"many lines, some not ASCII", many, -1, ""},
    };
    for (const Case &c : cases) {
        int used = 0;
        // The expected lines and the encoding id come from the reference reader above, not from
        // values written by hand.
        QStringList expected = linesReadAsBefore(c.bytes, c.encoding, c.charset, used);
        // An empty line makes no subtitle in plain text, so empty lines are dropped before the
        // count and the texts are compared.
        expected.removeAll(QString());
        const QString file = write(QStringLiteral("words.txt"), c.bytes);
        TSubtitles subs;
        ASSERT_TRUE(subs.LoadFromFile(file, options, 0, c.encoding, nullptr)) << c.name << qPrintable(subs.LastIOError);
        // If some words were taken for a format, lines and subtitles would no longer correspond
        // one to one.
        EXPECT_EQ(subs.Format, 0) << c.name;
        EXPECT_EQ(subs.Encoding, used) << c.name;
        EXPECT_EQ(subs.FileHadBOM, DetectBom(c.bytes) != TBomKind::None) << c.name;
        // Asserted rather than expected, because the loop below uses the same index on both lists.
        ASSERT_EQ(subs.Count(), expected.size()) << c.name;
        for (int i = 0; i < subs.Count(); ++i)
            ASSERT_EQ(subs.Items(i)->GetText(), expected[i]) << c.name << " subtitle " << i;
    }
}

// SubRip in UTF-8 is read straight from the file's bytes (its counters and time lines never become
// texts): the document is the one its lines give, with the format given and with it detected.
TEST_F(FileLayer, SubRipInUtf8IsReadFromTheBytesAsFromItsLines)
{
    // Turns a document into strings so that two documents can be compared in one check: count,
    // format and time mode first, then for each subtitle both times to the millisecond and the
    // style and text of each line.
    auto dump = [](TGenSubtitles &subs) {
        QStringList out;
        out << QString::number(subs.Count()) << QString::number(subs.Format) << QString::number(subs.TimeMode());
        for (int i = 0; i < subs.Count(); ++i) {
            TSubtitle *s = subs.Items(i);
            QString row = QString::number(double(s->GetTime(0)), 'f', 3) + QLatin1Char(' ')
                          + QString::number(double(s->GetTime(1)), 'f', 3);
            // The style is written beside the text, so a tag that was turned into a style on one
            // side and left in the text on the other shows as a difference.
            for (const TSubLine &l : s->Lines())
                row += QLatin1String(" |") + l.Style + QLatin1Char('|') + l.Text;
            out << row;
        }
        return out;
    };
    // Three thousand ordinary SubRip blocks that follow a case to make its file long. They also
    // carry tags, so the tag conversion is compared beyond the case's own lines.
    QByteArray blocks;
    for (int i = 0; i < 3000; ++i)
        blocks += QByteArray::number(i + 1) + "\r\n00:10:00,000 --> 00:10:01,500\r\nFiller <i>line</i> " + QByteArray::number(i) + "\r\n\r\n";
    const struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"tags, blank lines and counters",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>Two\r\nlines</i> and <b>bold\r\n\r\n\r\n2\r\n00:00:03,000 --> "
         "00:00:04,250\r\nstill</b> <u>under\r\n\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nend</u>\r\n"},
        {"text before the first time line, a counter with no time line, no line end at the end",
         "intro\n\n7\nnot a time line\n00:00:01,000 --> 00:00:02,000\nx\n\n8\n9\n00:00:03,000 --> 00:00:04,000\nlast"},
        {"time lines with blanks and control characters around them, CR line ends",
         "1\r \t00:00:01,000 --> 00:00:02,000\x01 \rtext\r\r2\r00:00:03,000 --> 00:00:04,000   \rmore\r"},
        {"a non-ASCII character where a time line has a space, and one where it must not",
         "1\n00:00:01,000\xC2\xA0--> 00:00:02,000\nspace\n\n2\n00:00:03,000 -\xC2\xAD> 00:00:04,000\n\xC5\x99\xC3\xAD\xF0\x9F\x98\x80\n"},
        {"an arrow too early, a text of 29 characters, a time line framed by a no-break space",
         "1\n00:00:01,000 --> 00:00:02,000\n00:-->01,000 --> 00:00:02,000\nabcdefghijklmnopqrstuvwxyz012\n"
         "\xC2\xA0" "00:00:05,000 --> 00:00:06,000\n"},
        {"marks: at the start and starting a line", "\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\n\xEF\xBB\xBFmark\n"},
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\ntext\n"},
        {"tags that taking one out joins, tags in a non-ASCII line, a line of tags only",
         "1\n00:00:01,000 --> 00:00:02,000\n<<b>i>joined</i>\n\xC3\xA9<b>gras</b> <u>\n<i></i>\nend\n"},
    };
    for (const Case &c : cases) {
        // Short and long files are both tried because detection looks at the first lines before it
        // looks at the whole text.
        for (const bool longFile : {false, true}) {
            // A long file is detected by its first lines.
            const QByteArray bytes = longFile ? c.bytes + "\r\n" + blocks : c.bytes;
            const QString file = write(QStringLiteral("utf8.srt"), bytes);
            int used = 0;
            const QStringList lines = linesReadAsBefore(bytes, -1, "", used);
            for (const bool convertTags : {false, true}) {
                // Set on the fixture's options, which both loads below use, so the two documents
                // differ only in the way they were read.
                options.ConvertTags = convertTags;
                // 2 names SubRip outright; 0 leaves the format to be detected. The given format
                // comes first, so even a case that detection does not take for SubRip is compared
                // once.
                for (const int format : {2, 0}) {
                    const std::string what = std::string(c.name) + (longFile ? ", long" : "") + (convertTags ? ", tags" : "")
                                             + ", format " + std::to_string(format);
                    TSubtitles expected;
                    // The reference document: the whole file decoded and split first, then parsed
                    // from its lines.
                    expected.LoadFromLines(&lines, options, std::uint8_t(format), nullptr);
                    if (format == 0 && expected.Format != 2)
                        continue;  // short files are not taken for SubRip by their start
                    TSubtitles subs;
                    ASSERT_TRUE(subs.LoadFromFile(file, options, std::uint8_t(format), -1, nullptr)) << what;
                    EXPECT_EQ(dump(subs), dump(expected)) << what;
                    EXPECT_EQ(subs.Encoding, 27) << what;
                    // Reading a file must not leave the document looking edited.
                    EXPECT_FALSE(subs.Modified()) << what;
                }
            }
        }
    }
    // The first lines decide as they do for the lines: a SubRip block that begins after them, and
    // MicroDVD at the very start, are not taken for SubRip by the start.
    const QByteArray filler = QByteArray(98, 'x') + "\n";
    // Both heads push the block behind the first lines, which end before 170 lines of this filler.
    // The second head also puts a MicroDVD match at the very start, which must not settle the
    // format by itself.
    for (const QByteArray &head : {filler.repeated(170), QByteArray("{1}{25}frames\n") + filler.repeated(170)}) {
        const QByteArray bytes = head + "1\n00:00:01,000 --> 00:00:02,000\ntext\n" + filler.repeated(1000);
        int used = 0;
        const QStringList lines = linesReadAsBefore(bytes, -1, "", used);
        TSubtitles subs, expected;
        expected.LoadFromLines(&lines, options, 0, nullptr);
        ASSERT_TRUE(subs.LoadFromFile(write(QStringLiteral("late.srt"), bytes), options, 0, -1, nullptr));
        // The file reader must agree with detection on the decoded lines, whichever way it came to
        // its answer.
        EXPECT_EQ(subs.Format, TIOSubtitles::DetectFormat(&lines));
        EXPECT_EQ(dump(subs), dump(expected));
    }
}

// UTF-8 is written while the writer makes its lines; the bytes are those of the lines joined with CR
// LF, as QString::toUtf8 gives them (a lone surrogate as "?"), after the mark of the file read.
TEST_F(FileLayer, SavingUtf8WritesTheJoinedLines)
{
    GlobalStyles->Clear();
    GlobalStyles->AddDefaultStyle();
    TSubtitles subs;
    subs.BeginUpdate();
    // The surrogates are placed where an encoder working line by line could go wrong: one opens a
    // line, one closes a line, and a high one stands right before the line end. The last text is a
    // single line of 300,000 characters, far longer than the rest.
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("P\u0159\u00edli\u0161 \U0001F600"),
                             QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00),
                             QStringLiteral("ends high") + QChar(0xD83D), QString(300000, QLatin1Char('x'))};
    for (int i = 0; i < 20000; ++i) {
        TSubRec r;
        SubRecSetTime(r, true, 1.0 + i * 2.5, subs.FPS());
        SubRecSetTime(r, false, 2.2 + i * 2.5, subs.FPS());
        // The first five subtitles take the special texts, so the bound must equal the number of
        // entries in texts.
        SubRecAddLine(r, i < 5 ? texts[i] : QStringLiteral("line %1").arg(i));
        subs.InsertSubRec(i, r);
    }
    subs.EndUpdate();
    for (bool mark : {false, true}) {
        // Covers both kinds of writer: ASS (5) hands its lines over in pieces, the other three
        // keep them in the list.
        for (std::uint8_t format : {1, 2, 5, 6}) {
            // The document was built here and not read from a file, so the mark and the encoding
            // are set by hand. The save below passes -1, which uses the encoding of the document.
            subs.FileHadBOM = mark;
            subs.Encoding = 27;
            QStringList made;
            subs.SaveToLines(&made, options, format);
            // The native format (6) gets no mark even if the document has one noted.
            const QByteArray expected = (mark && format != 6 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + JoinTextLines(made).toUtf8();
            const QString out = QStringLiteral("out%1.txt").arg(format);
            ASSERT_TRUE(subs.SaveToFile(path(out), options, format, -1)) << int(format) << qPrintable(subs.LastIOError);
            // Compares inside EXPECT_TRUE so that a mismatch prints the format and the mark, not
            // two files of several hundred thousand bytes.
            EXPECT_TRUE(read(out) == expected) << int(format) << " mark " << mark;
        }
    }
}

// A file with no content, or with a mark alone, loads successfully and takes over the file name,
// while the subtitles, the format and the modified flag stay as they were.
TEST_F(FileLayer, EmptyFilesChangeNothing)
{
    TSubtitles subs;
    const QStringList l = lines("{1}{2}kept\n");
    subs.LoadFromLines(&l, options, 0, nullptr);
    // The document is edited and marked as modified first, so that a load that cleared the flag or
    // replaced the subtitle would be noticed.
    subs.Items(0)->SetText(QStringLiteral("edited"));
    subs.SetModified(true);
    for (const char *bytes : {"", "\xEF\xBB\xBF"}) {
        const QString file = write(QStringLiteral("empty.srt"), QByteArray(bytes));
        ASSERT_TRUE(subs.LoadFromFile(file, options, 0, -1, nullptr));
        EXPECT_EQ(subs.Count(), 1);
        EXPECT_EQ(subs.Format, 1);
        EXPECT_TRUE(subs.Modified());
        // The name does change: a later save under the document's own name would go to the empty
        // file.
        EXPECT_EQ(subs.FileName, file);
    }
}

// Loads a file, saves it under another name and compares the bytes, so that encoding, mark and
// line ends are checked together.
TEST_F(FileLayer, SavingKeepsTheMarkOfTheFileRead)
{
    const QByteArray srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nP\xC5\x99\xC3\xADli\xC5\xA1\r\n\r\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        // -1 saves in the encoding recorded at loading; another value replaces it. Choosing 32 for
        // a file that had no mark still writes FE FF in front, as the case "tobe.srt" expects.
        int saveEncoding;
        QByteArray expected;
    } cases[] = {
        {"plain.srt", srt, -1, srt},
        {"marked.srt", "\xEF\xBB\xBF" + srt, -1, "\xEF\xBB\xBF" + srt},
        {"utf16.srt", QByteArray("\xFF\xFE") + utf16(QString::fromUtf8(srt), false), -1,
         QByteArray("\xFF\xFE") + utf16(QString::fromUtf8(srt), false)},
        {"tobe.srt", srt, 32, QByteArray("\xFE\xFF") + utf16(QString::fromUtf8(srt), true)},
        {"cp1252.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\ncaf\xE9\r\n\r\n", -1,
         "1\r\n00:00:01,000 --> 00:00:02,000\r\ncaf\xE9\r\n\r\n"},
    };
    for (const Case &c : cases) {
        const QString in = write(QString::fromUtf8(c.name), c.bytes);
        TSubtitles subs;
        ASSERT_TRUE(subs.LoadFromFile(in, options, 0, -1, nullptr)) << c.name;
        // The file is saved as format 2 below, so it has to have been read as SubRip for the bytes
        // to come back unchanged.
        ASSERT_EQ(subs.Format, 2) << c.name;
        const QString out = QStringLiteral("out_") + QString::fromUtf8(c.name);
        // Set so that the check after the save shows that a successful save clears the flag.
        subs.SetModified(true);
        ASSERT_TRUE(subs.SaveToFile(path(out), options, 2, c.saveEncoding)) << c.name << qPrintable(subs.LastIOError);
        EXPECT_EQ(read(out), c.expected) << c.name;
        EXPECT_FALSE(subs.Modified());
        EXPECT_EQ(subs.FileName, path(out));
    }

    // The native file is UTF-8 without a mark whatever the document's encoding says.
    const QString in = write(QStringLiteral("m.srt"), "\xEF\xBB\xBF" + srt);
    TSubtitles subs;
    ASSERT_TRUE(subs.LoadFromFile(in, options, 0, -1, nullptr));
    ASSERT_TRUE(subs.SaveToFile(path(QStringLiteral("m.cw")), options, 6, -1));
    const QByteArray native = read(QStringLiteral("m.cw"));
    // The header opens the file, so there is no mark before it although the SubRip file that was
    // read had one.
    EXPECT_TRUE(native.startsWith("[CuewrightSubtitles]")) << native.left(40).constData();
    EXPECT_TRUE(native.contains("P\xC5\x99\xC3\xADli\xC5\xA1"));
    EXPECT_EQ(subs.Encoding, 27);
    TSubtitles back;
    // Format 0 leaves it to the header to identify the file, so this also shows that what the
    // native writer makes is detected again.
    ASSERT_TRUE(back.LoadFromFile(path(QStringLiteral("m.cw")), options, 0, -1, nullptr));
    EXPECT_EQ(back.Format, 6);
    EXPECT_EQ(back.Items(0)->GetText(), QString::fromUtf8("P\xC5\x99\xC3\xADli\xC5\xA1"));
}

// A save that fails returns false, gives a reason, leaves the document modified and leaves the
// file on disk with its old bytes.
TEST_F(FileLayer, RefusedAndFailedSavesKeepTheOldFile)
{
    const QString target = write(QStringLiteral("keep.txt"), "the old content\n");
    TSubtitles subs;
    // Plain text gives a document of format 0, which can be read but has no writer.
    const QStringList l = lines("a transcript line\nanother\n");
    subs.LoadFromLines(&l, options, 0, nullptr);
    ASSERT_EQ(subs.Format, 0);
    subs.SetModified(true);
    // The cases fail for different reasons: the format has no writer, the format id is unknown,
    // the encoding id is unknown, or the target cannot be created.
    struct Case {
        const char *what;
        std::uint8_t format;
        int encoding;
        QString file;
    } cases[] = {
        {"plain text has no writer", 0, -1, target},
        {"no definition has id 77", 77, -1, target},
        {"no such encoding", 2, 200, target},
        {"no such folder", 2, -1, path(QStringLiteral("nofolder/x.srt"))},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(subs.SaveToFile(c.file, options, c.format, c.encoding)) << c.what;
        EXPECT_FALSE(subs.LastIOError.isEmpty()) << c.what;
        EXPECT_TRUE(subs.Modified()) << c.what;
        EXPECT_EQ(read(QStringLiteral("keep.txt")), QByteArray("the old content\n")) << c.what;
    }
    // A save does not create the folder of its target.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nofolder/x.srt"))));

    // A file read as windows-1252 that now holds a character windows-1252 lacks is not saved back
    // with a substitute: the save is refused until another encoding is chosen.
    const QString western = write(QStringLiteral("western.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\ncaf\xE9\r\n\r\n");
    TSubtitles w;
    ASSERT_TRUE(w.LoadFromFile(western, options, 0, -1, nullptr));
    ASSERT_EQ(w.Encoding, 15);
    // Windows-1252 holds the first accented letter but not U+0159, so only the second one can be
    // the cause of the refusal.
    w.Items(0)->SetText(QStringLiteral("caf\u00e9 \u0159"));
    EXPECT_FALSE(w.SaveToFile(western, options, 2, -1));
    EXPECT_TRUE(w.LastIOError.contains(QLatin1String("U+0159 on line 3"))) << qPrintable(w.LastIOError);
    EXPECT_EQ(read(QStringLiteral("western.srt")), QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\ncaf\xE9\r\n\r\n"));
    EXPECT_TRUE(w.Modified());
    // With UTF-8 chosen the same document is saved over the same file. No mark is written, since
    // the file that was read had none.
    ASSERT_TRUE(w.SaveToFile(western, options, 2, 27));
    EXPECT_EQ(read(QStringLiteral("western.srt")), QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\ncaf\xC3\xA9 \xC5\x99\r\n\r\n"));
    EXPECT_FALSE(TIOSubtitles::CanSaveFormat(0));
    EXPECT_TRUE(TIOSubtitles::CanSaveFormat(6));
    // A format without a writer leaves the caller's list as it was, and the document stays
    // modified.
    QStringList out{QStringLiteral("untouched")};
    subs.SaveToLines(&out, options, 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("untouched")});
    EXPECT_TRUE(subs.Modified());
}

// A save refused for a character its encoding cannot hold names the subtitle that holds it (from 1, as the
// grid numbers them) beside its line in the file as written, in every built-in format; a character of a
// script's head lies in no subtitle. The line is the one the same document written in UTF-8 holds it on.
TEST_F(FileLayer, ARefusedSaveNamesTheSubtitleThatHoldsTheCharacter)
{
    // The script formats write styles, so the styles have to be the same whatever ran before;
    // otherwise the lines of the file could shift.
    GlobalStyles->Clear();
    GlobalStyles->AddDefaultStyle();
    const struct {
        const char *name;
        std::uint8_t format;
        bool saveDefault;  // MicroDVD: a line of the default style comes first
        // Counts from 0, as the document does, while subtitle below it counts from 1: row 1 is
        // named as subtitle 2. For the title no subtitle is named, which is recorded as 0.
        int row;           // the subtitle given the character; -1: the script's title
        int subtitle;      // named
    } cases[] = {
        {"SubRip", 2, false, 1, 2},
        {"SubRip, the last subtitle", 2, false, 2, 3},
        {"MicroDVD", 1, false, 0, 1},
        {"MicroDVD with its default style", 1, true, 0, 1},
        {"MicroDVD with its default style, the second", 1, true, 1, 2},
        {"time-prefixed text", 3, false, 2, 3},
        {"SSA", 4, false, 1, 2},
        {"ASS", 5, false, 2, 3},
        {"the title of an ASS script", 5, false, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSubtitles subs;
        subs.BeginUpdate();
        for (int i = 0; i < 3; ++i) {
            TSubRec r;
            SubRecSetTime(r, true, 1.0 + i * 2, subs.FPS());
            SubRecSetTime(r, false, 2.0 + i * 2, subs.FPS());
            SubRecAddLine(r, QStringLiteral("first line %1").arg(i));
            SubRecAddLine(r, i == c.row ? QStringLiteral("caf\u00e9 \u0159") : QStringLiteral("second line"));
            subs.InsertSubRec(i, r);
        }
        subs.EndUpdate();
        // With row -1 the loop above gave the character to no subtitle, so the title is the one
        // place that holds it.
        if (c.row < 0)
            subs.Info.Title = QStringLiteral("\u0159\u00edjen");
        TSubtitleOptions o = options;
        o.SaveDefault = c.saveDefault;
        const QString utf8 = path(QStringLiteral("all.txt"));
        // UTF-8 can hold the character, so this save succeeds and gives the file in which the
        // expected line is looked up.
        ASSERT_TRUE(subs.SaveToFile(utf8, o, c.format, 27)) << qPrintable(subs.LastIOError);
        const QList<QByteArray> lines = read(QStringLiteral("all.txt")).split('\n');
        // Stays 0 until the first line with the UTF-8 bytes of U+0159 is found, and that also ends
        // the loop. Lines count from 1, so 0 can mean that nothing was found, which the assertion
        // below rules out.
        int line = 0;
        for (int i = 0; i < lines.size() && line == 0; ++i)
            if (lines[i].contains("\xC5\x99"))
                line = i + 1;
        ASSERT_GT(line, 0);

        const QString western = write(QStringLiteral("western.txt"), "the old content\n");
        // The same document, options and format as in the UTF-8 save, so the line numbers of the
        // two agree. Only the encoding differs.
        EXPECT_FALSE(subs.SaveToFile(western, o, c.format, 15));
        EXPECT_EQ(subs.LastIOFailure.Kind, TIOFailure::NotHeld);
        EXPECT_EQ(subs.LastIOFailure.Character, U'\u0159');
        EXPECT_EQ(subs.LastIOFailure.Line, line);
        EXPECT_EQ(subs.LastIOFailure.Subtitle, c.subtitle);
        EXPECT_EQ(read(QStringLiteral("western.txt")), QByteArray("the old content\n"));
    }
}

// A file behind a UTF-16 or UTF-32 mark holding a unit that is no character (a surrogate without its
// other half, a UTF-32 value that is a surrogate or lies above U+10FFFF) reads it as U+FFFD, as the
// UTF-8 reader reads a bad byte. Saved in its own encoding the file holds U+FFFD there; saved in UTF-8
// it holds EF BF BD, never "?"; saved in an encoding without U+FFFD the save is refused naming it.
TEST_F(FileLayer, UnitsThatAreNoCharacterReadAndSaveAsTheReplacementCharacter)
{
    const QString head = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\na");
    const QString tail = QStringLiteral("b\r\n\r\n");
    // Frames one raw 32-bit unit with the mark, the head and the tail. The length of 4 is given
    // because the units contain NUL bytes.
    const auto utf32 = [&](const char *unit) {
        return QByteArray("\xFF\xFE\x00\x00", 4) + utf32le(head) + QByteArray(unit, 4) + utf32le(tail);
    };
    struct Case {
        const char *name;
        // The raw units are written in file order: 00 D8 is U+D800 in little endian, DC 00 is
        // U+DC00 in big endian, and 00 00 11 00 is 0x110000, one above the highest character.
        QByteArray bytes;
        QByteArray saved;  // in its own encoding
    } cases[] = {
        {"UTF-16 LE, a high surrogate alone", "\xFF\xFE" + utf16(head, false) + QByteArray("\x00\xD8", 2) + utf16(tail, false),
         "\xFF\xFE" + utf16(head, false) + QByteArray("\xFD\xFF", 2) + utf16(tail, false)},
        {"UTF-16 BE, a low surrogate alone", "\xFE\xFF" + utf16(head, true) + QByteArray("\xDC\x00", 2) + utf16(tail, true),
         "\xFE\xFF" + utf16(head, true) + QByteArray("\xFF\xFD", 2) + utf16(tail, true)},
        {"UTF-32 LE, a surrogate", utf32("\x00\xD8\x00\x00"), utf32("\xFD\xFF\x00\x00")},
        {"UTF-32 LE, above U+10FFFF", utf32("\x00\x00\x11\x00"), utf32("\xFD\xFF\x00\x00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(QStringLiteral("damaged.srt"), c.bytes);
        TSubtitles subs;
        ASSERT_TRUE(subs.LoadFromFile(file, options, 0, -1, nullptr)) << qPrintable(subs.LastIOError);
        ASSERT_EQ(subs.Count(), 1);
        EXPECT_EQ(subs.Items(0)->GetText(), QStringLiteral("a\uFFFDb"));

        // Saved over the file it was read from, in the encoding and with the mark recorded at
        // loading. Only the bad unit may differ from the bytes that were read.
        ASSERT_TRUE(subs.SaveToFile(file, options, 2, -1)) << qPrintable(subs.LastIOError);
        // Compared as hex text so that a failure shows readable bytes.
        EXPECT_EQ(read(QStringLiteral("damaged.srt")).toHex(' ').toStdString(), c.saved.toHex(' ').toStdString());

        const QString western = write(QStringLiteral("western.srt"), "the old content\n");
        EXPECT_FALSE(subs.SaveToFile(western, options, 2, 15));
        EXPECT_TRUE(subs.LastIOError.contains(QLatin1String("U+FFFD on line 3"))) << qPrintable(subs.LastIOError);
        EXPECT_EQ(read(QStringLiteral("western.srt")), QByteArray("the old content\n"));

        ASSERT_TRUE(subs.SaveToFile(path(QStringLiteral("utf8.srt")), options, 2, 27)) << qPrintable(subs.LastIOError);
        // The document had a mark, so the UTF-8 file gets one too, in its own form EF BB BF and
        // not the one that was read.
        EXPECT_EQ(read(QStringLiteral("utf8.srt")), "\xEF\xBB\xBF" + head.toUtf8() + "\xEF\xBF\xBD" + tail.toUtf8());
    }
}

// Loads the definitions from the archive, then reads and writes one sample of each. The
// definitions serve both directions, so the bytes have to come back unchanged.
TEST_F(FileLayer, ShippedUserFormatsReadAndWriteThroughTheArchive)
{
    QStringList errors;
    SubtitleParsers->LoadFromZip(shippedFormats, &errors);
    ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    ASSERT_EQ(SubtitleParsers->Count(), 2);

    // The last subtitle starts at 01:02:04.00, which is 3724 seconds; at 25 frames a second that
    // is the frame 93100 expected below.
    const QByteArray subViewer = "[INFORMATION]\r\n[TITLE]A film\r\n[AUTHOR]Somebody\r\n[SOURCE]\r\n[PRG]\r\n"
                                 "[FILEPATH]\r\n[DELAY]0\r\n[CD TRACK]0\r\n[COMMENT]\r\n[END INFORMATION]\r\n"
                                 "[SUBTITLE]\r\n[COLF]&HFF0000,[STYLE]bd,[SIZE]18,[FONT]Arial\r\n"
                                 "00:00:01.50,00:00:03.00\r\nFirst line[br]second line\r\n\r\n"
                                 "01:02:04.00,01:02:06.25\r\nP\xC5\x99\xC3\xADli\xC5\xA1\r\n\r\n";
    // Here the times are frame numbers, and a subtitle ends where an entry with empty text begins:
    // "Hello" runs from 25 to 50. Four entries therefore make two subtitles.
    const QByteArray aqTitle = "-->> 000025\r\nHello\r\nworld\r\n\r\n-->> 000050\r\n\r\n\r\n"
                               "-->> 000075\r\nAgain\r\n\r\n-->> 000100\r\n\r\n\r\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        int format;
        int count;
        Int64 lastStartFrame;
        QString lastText;
    } cases[] = {
        {"film.sub", subViewer, 7, 2, 93100, QString::fromUtf8("P\xC5\x99\xC3\xADli\xC5\xA1")},
        {"film.aqt", aqTitle, 8, 2, 75, QStringLiteral("Again")},
    };
    for (const Case &c : cases) {
        const QString in = write(QString::fromUtf8(c.name), c.bytes);
        TSubtitles subs;
        QStringList complaints;
        ASSERT_TRUE(subs.LoadFromFile(in, options, 0, -1, &complaints)) << c.name;
        EXPECT_TRUE(complaints.isEmpty()) << qPrintable(complaints.join(QLatin1Char('\n')));
        // The format was passed as 0, so the loaded definitions took part in detection and the
        // right one was chosen.
        EXPECT_EQ(subs.Format, c.format) << c.name;
        ASSERT_EQ(subs.Count(), c.count) << c.name;
        EXPECT_EQ(subs.Items(c.count - 1)->GetFrame(0), c.lastStartFrame) << c.name;
        EXPECT_EQ(subs.Items(c.count - 1)->GetText(), c.lastText) << c.name;
        // Written back in its own format, the file is what it was.
        const QString out = QStringLiteral("out_") + QString::fromUtf8(c.name);
        ASSERT_TRUE(subs.SaveToFile(path(out), options, subs.Format, -1)) << qPrintable(subs.LastIOError);
        EXPECT_EQ(read(out), c.bytes) << c.name;
    }
    TSubtitles sv;
    ASSERT_TRUE(sv.LoadFromFile(path(QStringLiteral("film.sub")), options, 0, -1, nullptr));
    EXPECT_EQ(sv.Info.Title, QStringLiteral("A film"));
    // The definition's [br] becomes a line break in the document, and GetText joins lines with a
    // CR.
    EXPECT_EQ(sv.Items(0)->GetText(), QStringLiteral("First line\rsecond line"));
    EXPECT_EQ(sv.Items(0)->GetTime(1), 3.0L);
    // The style line of the file header ends up as a style in the global list: "bd" gives bold and
    // the font name is taken over.
    TStyle *style = GlobalStyles->FindStyle(QStringLiteral("SubViewer"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->StoredRec().FontName, QStringLiteral("Arial"));
    EXPECT_EQ(style->StoredRec().FontOptions, StyleFontBold);
}

// One script is written in seven formats, and the text of each is searched for the breaks as that
// format spells them.
TEST_F(FileLayer, HardBreakMarkIsWrittenOnlyWhereItIsAnEscape)
{
    // The script reader keeps "\N" at the end of a line that ended in a hard break; formats without
    // that escape write the line break alone.
    QStringList errors;
    SubtitleParsers->LoadFromZip(shippedFormats, &errors);
    ASSERT_EQ(SubtitleParsers->Count(), 2);
    const QStringList script = lines("[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
                                     "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                                     "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Two\\Nlines\n"
                                     "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Hard\\N\\Nand soft\\nbreak\n");
    // The first text gives two lines, the second four: its doubled "\N" makes a line that holds
    // nothing but the mark.
    TSubtitles subs;
    subs.LoadFromLines(&script, options, 0, nullptr);
    ASSERT_EQ(subs.Count(), 2);
    ASSERT_EQ(subs.Items(0)->GetLineValue(0, 0), QStringLiteral("Two\\N"));

    // MicroDVD writes the four lines as "Hard||and soft|break", where the empty line shows as two
    // bars in a row. SubRip drops the empty line, as a blank line there ends the subtitle.
    struct Case {
        int format;
        const char *first;   // how the two lines of the first subtitle come out
        const char *second;  // and the four of the second
        bool keepsMark;
    } cases[] = {
        {1, "{25}{50}Two|lines", "Hard||and soft|break", false},
        {2, "Two\nlines", "Hard\nand soft\nbreak", false},  // an empty line would end the block
        {3, "0:00:01.0:Two|lines", "Hard||and soft|break", false},
        {7, "Two[br]lines", "Hard[br][br]and soft[br]break", false},
        {8, "Two\r\nlines", "Hard\r\n\r\nand soft\r\nbreak", false},
        {4, "Two\\Nlines", "Hard\\N\\Nand soft\\Nbreak", true},
        {5, "Two\\Nlines", "Hard\\N\\Nand soft\\Nbreak", true},
    };
    for (const Case &c : cases) {
        QStringList out;
        subs.SaveToLines(&out, options, std::uint8_t(c.format));
        // The expected texts of format 8 are written with CR LF, so its lines are joined the same
        // way; the others use LF.
        const QString text = out.join(c.format == 8 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.first))) << c.format << "\n" << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.second))) << c.format << "\n" << qPrintable(text);
        // Looks through the whole output and not just the two texts, so a mark left behind
        // anywhere in it fails.
        if (!c.keepsMark) {
            EXPECT_FALSE(text.contains(QLatin1String("\\N"))) << c.format << "\n" << qPrintable(text);
        }
    }

    // The native file keeps the mark, so a script saved through it writes the same breaks again.
    QStringList native;
    subs.SaveToLines(&native, options, 6);
    TSubtitles back;
    back.LoadFromLines(&native, options, 0, nullptr);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0)->GetLineValue(0, 0), QStringLiteral("Two\\N"));
    // The line that consists of the mark alone survives as well, so the doubled break is not lost
    // on the way through the native file.
    EXPECT_EQ(back.Items(1)->GetLineValue(1, 0), QStringLiteral("\\N"));
}

// Checks the filter string, its conversion for Qt, and the mapping between filter positions and
// format ids in both directions, before and after user formats are loaded.
TEST_F(FileLayer, SaveDialogFormatList)
{
    QString filter;
    SaveDialogFilter(filter);
    // MicroDVD takes two entries because it has two extensions, so from the second entry on the
    // position no longer equals the format id.
    EXPECT_EQ(filter, QStringLiteral("MicroDVD (*.sub)|*.sub|MicroDVD (*.txt)|*.txt|SRT (*.srt)|*.srt|SimpleTime (*.sub)|*.sub|"
                                     "SSAv4 (*.ssa)|*.ssa|ASS (*.ass)|*.ass|Cuewright (*.cw)|*.cw"));
    // User formats follow the built-in ones, and not in the order of their ids: AQTitle (8) comes
    // before SubViewer 2.0 (7).
    SubtitleParsers->LoadFromZip(shippedFormats, nullptr);
    SaveDialogFilter(filter);
    EXPECT_TRUE(filter.endsWith(QLatin1String("|Cuewright (*.cw)|*.cw|AQTitle (*.aqt)|*.aqt|SubViewer 2.0 (*.sub)|*.sub")))
        << qPrintable(filter);
    // The string alternates between names and patterns, and each pair becomes one Qt filter. A
    // name that already shows its pattern is kept as it is; "Texts" has none and gets its patterns
    // added, separated by a space instead of a semicolon.
    const QStringList qt = ToQtFileFilter(filter);
    ASSERT_EQ(qt.size(), 9);
    EXPECT_EQ(qt[1], QStringLiteral("MicroDVD (*.txt)"));
    EXPECT_EQ(qt[8], QStringLiteral("SubViewer 2.0 (*.sub)"));
    EXPECT_EQ(ToQtFileFilter(QStringLiteral("Texts|*.txt;*.sub")), QStringList{QStringLiteral("Texts (*.txt *.sub)")});

    // Positions count from 1. A format with two entries maps to its first, and ids that no entry
    // has (9 and 0) fall back to position 1.
    struct Index {
        std::uint8_t id;
        int index;
    } toIndex[] = {{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {8, 8}, {7, 9}, {9, 1}, {0, 1}};
    for (const Index &c : toIndex)
        EXPECT_EQ(FormatToFilterIndex(c.id), c.index) << int(c.id);
    // The way back is not a plain inverse: positions 1 and 2 both give MicroDVD and differ only in
    // the extension. Position 10 lies behind the last entry and gives id 0 with the extension
    // "sub".
    struct Back {
        int index;
        std::uint8_t id;
        const char *ext;
    } toFormat[] = {{1, 1, "sub"}, {2, 1, "txt"}, {3, 2, "srt"}, {4, 3, "sub"}, {7, 6, "cw"},
                    {8, 8, "aqt"}, {9, 7, "sub"}, {10, 0, "sub"}};
    for (const Back &c : toFormat) {
        // Starts with a value that no case expects, so a call that left the id unset would fail
        // the check.
        std::uint8_t id = 99;
        QString ext;
        FilterIndexToFormat(c.index, id, ext);
        EXPECT_EQ(id, c.id) << c.index;
        EXPECT_EQ(ext, QString::fromUtf8(c.ext)) << c.index;
    }
    EXPECT_EQ(FormatName(7), QStringLiteral("SubViewer 2.0"));
    EXPECT_EQ(FormatName(9), QStringLiteral("Unknown"));
    EXPECT_EQ(FormatName(6), QStringLiteral("Cuewright"));
    QString ext;
    FormatExtension(8, ext);
    EXPECT_EQ(ext, QStringLiteral("aqt"));
    // The string still holds "aqt" from the call before, so this shows that an unknown id sets the
    // extension to "sub" and does not leave the old one.
    FormatExtension(9, ext);
    EXPECT_EQ(ext, QStringLiteral("sub"));
}
