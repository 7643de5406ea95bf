// Movie data: the sanitised fields, the one-line text form read back, and the labelled preview; the
// extraction of movie data from saved film pages by rule files, with broken rules, rules too complex
// for a large page, and pages in other character sets.
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "FilmDataUnit.h"
#include "MemIniFile.h"
#include "PlayListGeneralUnit.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "TextCodec.h"

namespace {

// Fills the fields from index 0 upwards through SetField, so the texts are sanitised as entered
// data would be. Fields past the end of the list stay empty: {"a", "*", "c"} sets fields 0 to 2
// and leaves 3 to 10 alone.
TMovieData dataOf(std::initializer_list<const char *> fields)
{
    TMovieData data;
    int i = 0;
    for (const char *f : fields)
        data.SetField(i++, QString::fromUtf8(f));
    return data;
}

// Lists the fields in index order, so that one comparison covers the whole record and a failure
// shows which neighbour a value slipped into.
QStringList fieldsOf(const TMovieData &data)
{
    QStringList out;
    for (int i = 0; i < TMovieData::FieldCount; ++i)
        out << data.Field(i);
    return out;
}

}  // namespace

TEST(MovieData, SanitiserReplacesBarsAndLineBreaksByBlanks)
{
    // A CR LF pair counts as one break and a lone CR or LF as one each, so "\r\r\n" gives two
    // blanks, not three. Blanks made at the end stay: the sanitiser does not trim.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain", "plain"},
        {"a|b", "a b"},
        {"|", " "},
        {"one\r\ntwo", "one two"},
        {"one\ntwo\rthree", "one two three"},
        {"end\r\n", "end "},
        {"\r\r\n", "  "},
        {"tab\tstays", "tab\tstays"},
        {"ěščř|ž", "ěščř ž"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SanitizeDataText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    TMovieData data;
    // SetField applies the same replacement on the way in, so a stored field cannot hold the bar
    // that separates fields in the text form.
    data.SetField(mdActors, "Alice|Bob\r\nCarol");
    EXPECT_EQ(data.Field(mdActors), "Alice Bob Carol");
    // Valid indexes run from 0 to 10. A write outside them is dropped and a read gives an empty
    // text, so callers need no range check of their own.
    data.SetField(11, "ignored");
    data.SetField(-1, "ignored");
    EXPECT_EQ(data.Field(11), "");
    EXPECT_EQ(data.Field(-1), "");
}

TEST(MovieData, TextFormReadsBackFieldForField)
{
    // The text read back is listed apart from the data because the round trip is not exact: a
    // field holding just an asterisk comes back empty, and blanks around a value are lost.
    const struct {
        const char *what;
        TMovieData data;
        const char *text;
        QStringList readBack;
    } cases[] = {
        {"all fields",
         dataOf({"tt1", "cs1", "Name", "Original", "Drama, Comedy", "CZ", "1999", "Director", "A, B", "Story", "80%"}),
         "tt1|cs1|Name|Original|Drama, Comedy|CZ|1999|Director|A, B|Story|80%",
         {"tt1", "cs1", "Name", "Original", "Drama, Comedy", "CZ", "1999", "Director", "A, B", "Story", "80%"}},
        {"empty", TMovieData(), "||||||||||", QStringList(11, QString())},
        {"one asterisk between two fields is written as a blank and read back empty",
         dataOf({"a", "*", "c"}), "a| |c||||||||", {"a", "", "c", "", "", "", "", "", "", "", ""}},
        {"two asterisk fields side by side both come back empty", dataOf({"a", "*", "*", "d"}),
         "a| | |d|||||||", {"a", "", "", "d", "", "", "", "", "", "", ""}},
        {"bars and line breaks entered into fields keep the others in place",
         dataOf({"", "", "Name|Part 2", "", "", "", "", "", "", "line 1\r\nline 2"}), "||Name Part 2|||||||line 1 line 2|",
         {"", "", "Name Part 2", "", "", "", "", "", "", "line 1 line 2", ""}},
        {"blanks around fields are trimmed on reading", dataOf({" x ", "\ty"}), " x |\ty|||||||||",
         {"x", "y", "", "", "", "", "", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The written text is checked by itself before it is read back; otherwise a writer and a
        // reader with the same mistake would cancel each other out.
        EXPECT_EQ(c.data.TextForm(), QString::fromUtf8(c.text));
        TMovieData back;
        back.FromText(c.data.TextForm());
        EXPECT_EQ(fieldsOf(back), c.readBack);
    }
}

TEST(MovieData, FromTextTrimsPiecesAndIgnoresTextAfterTheEleventh)
{
    // The old values show that FromText replaces the whole record: the text has two pieces, so the
    // third "old" has to go as well.
    TMovieData data = dataOf({"old", "old", "old"});
    data.FromText("  first  | second ");
    EXPECT_EQ(fieldsOf(data), (QStringList{"first", "second", "", "", "", "", "", "", "", "", ""}));

    // Piece 11 lands in the rating, the last field. Pieces 12 and 13 are dropped rather than
    // joined to it, and writing the record again shows no trace of them.
    data.FromText("1|2|3|4|5|6|7|8|9|10|11|12|13");
    EXPECT_EQ(data.Field(mdRating), "11");
    EXPECT_EQ(data.TextForm(), "1|2|3|4|5|6|7|8|9|10|11");

    // A null text clears the record, which was full up to here.
    data.FromText(QString());
    EXPECT_TRUE(data.IsEmpty());
}

TEST(MovieData, LabelledTextHasOneLabelledLinePerField)
{
    TMovieData data;
    data.SetName("Film");
    data.SetField(mdRating, "9");
    const QString text = data.LabelledText();
    const QStringList lines = text.split("\r\n");
    // Asserted because the indexing up to lines[11] below needs all twelve pieces; the last is the
    // empty rest after the final CR LF.
    ASSERT_EQ(lines.size(), 12);  // eleven lines, each ending in CR LF
    // A field without a value still gets its line, so a line number always equals a field index.
    EXPECT_EQ(lines[0], "IMDB URL: ");
    EXPECT_EQ(lines[1], "National DB URL: ");
    EXPECT_EQ(lines[2], "Name: Film");
    EXPECT_EQ(lines[10], "Rating: 9");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(TMovieData::FieldLabel(mdOriginalName), "Original name");
    // As with the values, an index past the last field gives an empty text.
    EXPECT_EQ(TMovieData::FieldLabel(11), "");

    // Clearing the copy after the comparison also shows that IsEmpty turns true again for a record
    // that held data.
    TMovieData copy;
    copy.Assign(data);
    EXPECT_EQ(copy, data);
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

// ---- Extraction ----

namespace {

// The macro has to expand to a string literal, since it is joined to the folder name at compile
// time. The closing slash lets file names be appended directly.
const QString pageDir = QStringLiteral(CW_TEST_DATA_DIR "/moviepages/");

// Reads the saved page the way the program does, line ends and character set included. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value; after a failed read the
// caller goes on with whatever text there is.
QString fixturePage()
{
    QString text;
    QStringList complaints;
    EXPECT_TRUE(ReadHtmlPage(pageDir + "film.html", text, complaints));
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
    return text;
}

// An extractor with the rules given as (field, expression, index, deletion) rows.
struct Rule {
    // The index into the extractor's three parallel arrays, the same number as the field of the
    // movie data it fills.
    int field;
    const char *expression;
    // The capture group to take; 0 takes the whole match.
    int index;
    const char *deletion;
};

// Fields without a row keep what a new extractor holds, which is no expression. If two rows name
// the same field, the later one wins.
TMovieDBExtractor extractorWith(std::initializer_list<Rule> rules)
{
    TMovieDBExtractor e;
    for (const Rule &r : rules) {
        e.Expression[r.field] = QString::fromUtf8(r.expression);
        e.Index[r.field] = r.index;
        e.ExpressionDelete[r.field] = QString::fromUtf8(r.deletion);
    }
    return e;
}

}  // namespace

TEST(MovieDBExtractor, RuleFileFillsEveryFieldFromASavedPage)
{
    TMovieDBExtractor e;
    ASSERT_TRUE(e.LoadFromFile(pageDir + "film.parser"));
    EXPECT_EQ(e.Name, "FilmDB");
    EXPECT_EQ(e.LongName, "FilmDB film pages (test rules)");
    const QString page = fixturePage();
    // ReadHtmlPage puts CR LF before each line, the first included, so a rule can count on a line
    // break in front of any line.
    ASSERT_TRUE(page.startsWith("\r\n<!DOCTYPE html>\r\n<html"));

    // Extract returns -1 when no rule was broken, otherwise the index of the field whose rule did
    // not compile. A rule that finds nothing does not count as broken.
    EXPECT_EQ(e.Extract(page), -1);
    EXPECT_TRUE(e.Complaints().isEmpty());
    // In field order, 0 to 10, with entities already decoded. The no-break space near the end of
    // the story must stay one and not become a plain blank.
    const QStringList expected{
        "https://www.imdb.com/title/tt0123456/",
        "https://www.filmdb.example/film/4711-stastna-cesta/",
        "Šťastná cesta",
        "Happy Journey",
        "Komedie / Drama / Road movie",
        "Česko / Slovensko",
        "2019",
        "Jan Novák",
        "Eva Malá, Petr Velký, Tom O'Brien, Jiří Král",
        QString::fromUtf8("Dva bratři, jedno staré auto & tisíc kilometrů k moři. Cesta, která měla trvat víkend, se "
                          "protáhne na celé léto – a \"malá\" rodinná tajemství vyplují na\u00A0povrch."),
        "78",
    };
    EXPECT_EQ(fieldsOf(e.MovieData), expected);

    // A second extraction starts from empty data.
    e.Expression.fill(QString());
    // With a rule for the year alone, the other ten fields would still show the values of the
    // first run if Extract did not clear them.
    e.Expression[mdYear] = "<p class=\"origin\">[^,]*, (\\d{4}),";
    // Group 1 is the four digits; index 0 would bring the tag and the text before the year along.
    e.Index[mdYear] = 1;
    EXPECT_EQ(e.Extract(page), -1);
    EXPECT_EQ(fieldsOf(e.MovieData), (QStringList{"", "", "", "", "", "", "2019", "", "", "", ""}));
}

TEST(MovieDBExtractor, RuleFileKeysTakeTheirDefaults)
{
    // The using declarations make path and write public here, so that the test body, which is no
    // subclass of ScratchFolder, can call them.
    struct Folder : ScratchFolder {
        using ScratchFolder::path;
        using ScratchFolder::write;
    } scratch;
    // The file has no name keys, one complete rule for field 2 and an index for field 3 that is
    // not a number. The lower-case "expression_2" must be found all the same.
    const QString file = scratch.write("only name.parser",
                                       "[movie_db_extractor]\nexpression_2=<h1 itemprop=\"name\">\\s*([^<\\r\\n]+)\n"
                                       "Index_2=1\nIndex_3=seven\n");
    TMovieDBExtractor e;
    ASSERT_TRUE(e.LoadFromFile(file));
    // Without name keys the short name falls back to the file name with its extension, and the
    // long name to the whole path as it was passed.
    EXPECT_EQ(e.Name, "only name.parser");
    EXPECT_EQ(e.LongName, file);
    EXPECT_EQ(e.Index[3], 0);  // not a number
    // The index 0 for field 3 has no effect, since there is no expression to go with it: the field
    // stays empty.
    EXPECT_EQ(e.Extract(fixturePage()), -1);
    EXPECT_EQ(fieldsOf(e.MovieData), (QStringList{"", "", "Šťastná cesta", "", "", "", "", "", "", "", ""}));

    // A file that cannot be read is reported by the return value and by a single complaint naming
    // it.
    EXPECT_FALSE(e.LoadFromFile(scratch.path("missing.parser")));
    ASSERT_EQ(e.Complaints().size(), 1);
    EXPECT_TRUE(e.Complaints()[0].contains("missing.parser"));
}

TEST(MovieDBExtractor, GroupsDeletionsAndDecoding)
{
    // Each element serves one or more of the cases below. In the q element "&amp;lt;" decodes
    // first to "&lt;" and then to "<", and 1234567890 lies above the last Unicode code point,
    // 1114111, so it becomes U+FFFD.
    const QString page = "\r\n<b>First</b> <i>x</i>\r\n<p>Fish &amp; Chips</p>"
                         "\r\n<div>one\r\n   two\r\n\t\tthree</div><q>a &amp;lt; b &lt;c&gt; &#x263A; &#1234567890;</q>"
                         "<u>Left|Right</u><s>xxaxx</s>";
    struct Case {
        const char *what;
        Rule rule;
        QString expected;
    };
    // An index outside the groups, a group that took no part and an expression that finds nothing
    // all leave the field empty while Extract still returns -1.
    const Case cases[] = {
        {"first group of the first match", {2, "<b>(\\w+)</b>", 1, ""}, "First"},
        {"group 0 is the whole match", {2, "<b>\\w+</b>", 0, ""}, "<b>First</b>"},
        {"index above the group count", {2, "<b>(\\w+)</b>", 2, ""}, ""},
        {"negative index", {2, "<b>(\\w+)</b>", -1, ""}, ""},
        {"a group that took no part", {2, "<b>(\\w+)</b>|(never)", 2, ""}, ""},
        {"no match leaves the field empty", {2, "<table>(.*)</table>", 1, ""}, ""},
        {"matching is case-sensitive", {2, "<B>(\\w+)</B>", 1, ""}, ""},
        {"a dot stops at line breaks", {2, "<div>(.*)</div>", 1, ""}, ""},
        {"every tag stripped", {2, "<b>.*</i>", 0, "<[^>]*>"}, "First x"},
        {"a deletion that matches empty removes only its non-empty matches", {2, "<s>(\\w+)</s>", 1, "x*"}, "axx"},
        {"the ampersand entity decodes", {2, "<p>(.*)</p>", 1, ""}, "Fish & Chips"},
        {"lines become one line, repeated blanks fold", {2, "(?s)<div>(.*)</div>", 1, ""}, "one two\tthree"},
        {"entities and XML escapes decode twice",
         {2, "<q>(.*)</q>", 1, ""},
         QString::fromUtf8("a < b <c> \u263A \uFFFD")},
        {"a bar from the page becomes a blank", {2, "<u>(.*)</u>", 1, ""}, "Left Right"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new extractor for each case, so that no rule, index or deletion of an earlier case can
        // work on this one.
        TMovieDBExtractor e = extractorWith({c.rule});
        EXPECT_EQ(e.Extract(page), -1);
        EXPECT_EQ(e.MovieData.Field(c.rule.field), c.expected);
    }
}

TEST(MovieDBExtractor, BrokenRuleStopsTheExtractionAndIsNamed)
{
    TMovieDBExtractor e;
    ASSERT_TRUE(e.LoadFromFile(pageDir + "film.parser"));
    // The group is never closed, so this expression cannot compile. It replaces the good one from
    // the rule file; the other rules stay as loaded.
    e.Expression[mdGenre] = "<p class=\"genre\">([^<]*</p>";
    const QString page = fixturePage();
    // Fields are worked through in index order and the first broken rule ends the run. So field 3
    // is filled, while field 4 and the year at 6, whose own rule is good, stay empty.
    EXPECT_EQ(e.Extract(page), 4);
    EXPECT_EQ(e.MovieData.Field(mdOriginalName), "Happy Journey");
    EXPECT_EQ(e.MovieData.Field(mdGenre), "");
    EXPECT_EQ(e.MovieData.Field(mdYear), "");
    ASSERT_EQ(e.Complaints().size(), 1);
    EXPECT_TRUE(e.Complaints()[0].startsWith("Expression_4 (Genre) does not compile: ")) << e.Complaints()[0].toStdString();
    EXPECT_TRUE(e.Complaints()[0].contains("offset")) << e.Complaints()[0].toStdString();

    // A broken deletion counts once its field matched.
    TMovieDBExtractor cut = extractorWith({{0, "<a class=\"imdb\" href=\"([^\"]+)\"", 1, ""},
                                           {1, "<link rel=\"canonical\" href=\"([^\"]+)\"", 1, "[z-a]"}});
    // The range z-a runs backwards and does not compile. Field 1 has to match first, because a
    // deletion is used on a found value; field 0 was done before and keeps its text.
    EXPECT_EQ(cut.Extract(page), 1);
    EXPECT_EQ(cut.MovieData.Field(0), "https://www.imdb.com/title/tt0123456/");
    ASSERT_EQ(cut.Complaints().size(), 1);
    EXPECT_TRUE(cut.Complaints()[0].startsWith("ExpressionDeletex_1 (National DB URL) does not compile"));
}

TEST(MovieDBExtractor, ExtractedTextsSurviveTheDataTextOfAnEntry)
{
    TMovieDBExtractor e = extractorWith({{mdName, "<h1>(.*)</h1>", 1, ""}, {mdYear, "<y>(.*)</y>", 1, ""}});
    // Each bar becomes a blank: "Name | with" ends up with three blanks in a row, and "bars |*|"
    // with two before the asterisk, while the blank left at the very end is trimmed.
    ASSERT_EQ(e.Extract("<h1>Name | with * bars |*|</h1><y>2001</y>"), -1);
    TPlayListItem item;
    item.MovieData().Assign(e.MovieData);
    item.SetNote("note");
    TPlayListItem back;
    // The trip through the entry's single text must bring name, year and note back into their own
    // places. Bars left in the name could pass for separators there and shift what follows.
    back.SetDataInfo(item.GetDataInfo(), 2);
    EXPECT_EQ(back.GetName(), "Name   with * bars  *");
    EXPECT_EQ(back.MovieData().Field(mdYear), "2001");
    EXPECT_EQ(back.Note(), "note");
}

// ---- Large and foreign pages ----

namespace {

// Protected inheritance lets the tests, which TEST_F derives from this class, use dir, path and
// write. Each test gets its own object and with it its own folder.
class SavedPages : public ::testing::Test, protected ScratchFolder
{
protected:
    // A fatal failure here keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Gives the raw bytes and not the decoded text, since the tests enlarge the page or encode it
    // anew before it is read.
    QByteArray fixtureBytes() const
    {
        QFile f(pageDir + "film.html");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

}  // namespace

TEST_F(SavedPages, RulesTooComplexForA20MBPageEndAndTheOthersStillWork)
{
    // The film page with 20 MB of table rows before its footer.
    QByteArray bytes = fixtureBytes();
    QByteArray rows;
    // Each row has a long run of "a" followed by a blank and not by "b", which is what makes the
    // expressions below try again and again.
    const QByteArray row = "<tr><td class=\"x\">aaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbb</td></tr>\r\n";
    // Stops at the first size of 20 MB or more, well below the 64 MB at which ReadHtmlPage refuses
    // a page.
    while (rows.size() < 20 * 1024 * 1024)
        rows += row;
    // Placed here, the rows lie between the parts that most rules look for and the footer with the
    // year for the rating, so rules must work on both sides of them.
    bytes.insert(bytes.indexOf("<footer>"), rows);
    const QString file = write("big.html", bytes);
    QString page;
    QStringList complaints;
    ASSERT_TRUE(ReadHtmlPage(file, page, complaints));

    TMovieDBExtractor e;
    ASSERT_TRUE(e.LoadFromFile(pageDir + "film.parser"));
    // A run of "a" can be split into ones and twos in very many ways, 8 for a run of five already,
    // and each one fails when no "b" follows.
    e.Expression[mdGenre] = "(a|aa)+b";        // backtracks at every "a" of the page
    e.Expression[mdCountry] = "(?s)<td class=\"x\">(.*)*Z";  // nested repetition over the rest of the page
    e.Index[mdCountry] = 1;
    e.Expression[mdRating] = "&copy; (\\d{4}) FilmDB";  // found only at the end of the page
    e.Index[mdRating] = 1;
    // The list of actors is short, so this deletion ends within its limit and no complaint about
    // it appears in the expected list.
    e.ExpressionDelete[mdActors] = "(a|aa)+$";  // cutting that backtracks
    // Running out of work is not a broken rule: the field stays empty, a complaint is added, and
    // the extraction goes on to the fields after it.
    EXPECT_EQ(e.Extract(page), -1);
    EXPECT_EQ(e.MovieData.Field(mdName), "Šťastná cesta");
    EXPECT_EQ(e.MovieData.Field(mdGenre), "");
    EXPECT_EQ(e.MovieData.Field(mdCountry), "");
    EXPECT_EQ(e.MovieData.Field(mdYear), "2019");
    EXPECT_EQ(e.MovieData.Field(mdRating), "2024");
    // The complaints come in field order, one for each rule that gave up.
    const QStringList expected{
        "Expression_4 (Genre) is too complex for this page: the field is left empty",
        "Expression_5 (Country) is too complex for this page: the field is left empty",
    };
    EXPECT_EQ(e.Complaints(), expected);

    // The cutting of a long value runs out of work as well.
    TMovieDBExtractor cut = extractorWith({{mdAbstract, "(?s)<body[^>]*>(.*)</body>", 1, "(a|aa)+b"}});
    EXPECT_EQ(cut.Extract(page), -1);
    // The expression itself matched, but a value that could not be cut completely is dropped
    // rather than kept with part of the deletions done.
    EXPECT_EQ(cut.MovieData.Field(mdAbstract), "");
    ASSERT_EQ(cut.Complaints().size(), 1);
    EXPECT_TRUE(cut.Complaints()[0].startsWith("ExpressionDeletex_9 (Abstract) is too complex"));
}

TEST_F(SavedPages, PagesAreReadInTheirCharacterSet)
{
    const QByteArray utf8 = fixtureBytes();
    const QString text = QString::fromUtf8(utf8);
    // Swaps the declaration in the decoded text and then encodes the result, so that declaration
    // and bytes agree. An empty text removes the declaration. The replacement needs the fixture to
    // contain exactly this meta element.
    const auto encoded = [&](const QString &charset, const QString &declared) {
        QString page = text;
        page.replace("<meta charset=\"utf-8\">", declared);
        return EncodeText(page, charset);
    };
    struct Case {
        const char *what;
        QByteArray bytes;
        bool complaint;
    };
    // The declarations differ in form on purpose: an http-equiv element, upper case with single
    // quotes, and none at all for UTF-16, where the byte order mark alone has to tell.
    const Case cases[] = {
        {"UTF-8 as declared", utf8, false},
        {"windows-1250 declared in a meta element",
         encoded("windows-1250", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"), false},
        {"ISO-8859-2 declared", encoded("ISO-8859-2", "<META CHARSET='ISO-8859-2'>"), false},
        {"UTF-16 with a byte order mark", BomBytes(TBomKind::Utf16LE) + encoded("UTF-16LE", ""), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString page;
        QStringList complaints;
        ASSERT_TRUE(ReadHtmlPage(write("page.html", c.bytes), page, complaints));
        EXPECT_EQ(complaints.isEmpty(), !c.complaint);
        TMovieDBExtractor e;
        ASSERT_TRUE(e.LoadFromFile(pageDir + "film.parser"));
        EXPECT_EQ(e.Extract(page), -1);
        // These letters tell the character sets apart: "Š" is 8A in windows-1250 but A9 in
        // ISO-8859-2, so a wrong choice would garble the name.
        EXPECT_EQ(e.MovieData.Field(mdName), "Šťastná cesta");
        EXPECT_EQ(e.MovieData.Field(mdActors), "Eva Malá, Petr Velký, Tom O'Brien, Jiří Král");
    }

    // Without a declaration, bytes that are not UTF-8 are windows-1252.
    QString page;
    QStringList complaints;
    // E9 followed by a blank is not valid UTF-8, which rules that out. The byte 80 is the euro
    // sign in windows-1252 and a control character in ISO-8859-1, so it separates those two.
    ASSERT_TRUE(ReadHtmlPage(write("1252.html", "<h1>Caf\xe9 \x80 Cr\xe8me</h1>\n"), page, complaints));
    // The line end after the last line is gone: line breaks stand before lines, none after.
    EXPECT_EQ(page, QString::fromUtf8("\r\n<h1>Café € Crème</h1>"));
    EXPECT_TRUE(complaints.isEmpty());

    // A character set nobody knows is named in a complaint and the page read all the same.
    ASSERT_TRUE(ReadHtmlPage(write("odd.html", "<meta charset=\"x-martian\">\r\n<h1>Caf\xc3\xa9</h1>\r\n"), page,
                             complaints));
    // C3 A9 comes out as one letter, so with an unknown name the bytes were taken as UTF-8 and not
    // as windows-1252.
    EXPECT_EQ(page, QString::fromUtf8("\r\n<meta charset=\"x-martian\">\r\n<h1>Café</h1>"));
    // The list was still empty after the page before, so the one entry belongs to this read.
    ASSERT_EQ(complaints.size(), 1);
    EXPECT_TRUE(complaints[0].contains("x-martian"));
}

TEST_F(SavedPages, UnreadableAndOversizedPagesAreRefused)
{
    // The old text shows that a failed read empties the page, so that a caller cannot go on with
    // the previous one.
    QString page = "old";
    QStringList complaints;
    EXPECT_FALSE(ReadHtmlPage(path("missing.html"), page, complaints));
    EXPECT_TRUE(page.isEmpty());
    ASSERT_EQ(complaints.size(), 1);
    EXPECT_TRUE(complaints[0].contains("missing.html"));

    QFile huge(path("huge.html"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte above the limit is enough to be refused.
    ASSERT_TRUE(huge.resize(MaxHtmlPageSize + 1));  // sparse: nothing is written
    huge.close();
    // Emptied so that the count below covers this read alone.
    complaints.clear();
    EXPECT_FALSE(ReadHtmlPage(path("huge.html"), page, complaints));
    ASSERT_EQ(complaints.size(), 1);
    EXPECT_TRUE(complaints[0].contains("larger than 64 MB"));

    // Line ends of every kind become CR LF before each line; an empty file is an empty page.
    ASSERT_TRUE(ReadHtmlPage(write("lines.html", "a\rb\nc\r\n\r\nd"), page, complaints));
    // A lone CR, a lone LF and CR LF each end one line. That makes five lines with the empty one
    // before "d", and so five CR LF pairs.
    EXPECT_EQ(page, "\r\na\r\nb\r\nc\r\n\r\nd");
    ASSERT_TRUE(ReadHtmlPage(write("empty.html", ""), page, complaints));
    EXPECT_EQ(page, "");
}
