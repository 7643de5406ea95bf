// Movie data: the sanitised fields, the one-line text form read back, and the labelled preview.
#include <gtest/gtest.h>

#include "FilmDataUnit.h"

namespace {

TMovieData dataOf(std::initializer_list<const char *> fields)
{
    TMovieData data;
    int i = 0;
    for (const char *f : fields)
        data.SetField(i++, QString::fromUtf8(f));
    return data;
}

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
    data.SetField(mdActors, "Alice|Bob\r\nCarol");
    EXPECT_EQ(data.Field(mdActors), "Alice Bob Carol");
    data.SetField(11, "ignored");
    data.SetField(-1, "ignored");
    EXPECT_EQ(data.Field(11), "");
    EXPECT_EQ(data.Field(-1), "");
}

TEST(MovieData, TextFormReadsBackFieldForField)
{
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
        EXPECT_EQ(c.data.TextForm(), QString::fromUtf8(c.text));
        TMovieData back;
        back.FromText(c.data.TextForm());
        EXPECT_EQ(fieldsOf(back), c.readBack);
    }
}

TEST(MovieData, FromTextTrimsPiecesAndIgnoresTextAfterTheEleventh)
{
    TMovieData data = dataOf({"old", "old", "old"});
    data.FromText("  first  | second ");
    EXPECT_EQ(fieldsOf(data), (QStringList{"first", "second", "", "", "", "", "", "", "", "", ""}));

    data.FromText("1|2|3|4|5|6|7|8|9|10|11|12|13");
    EXPECT_EQ(data.Field(mdRating), "11");
    EXPECT_EQ(data.TextForm(), "1|2|3|4|5|6|7|8|9|10|11");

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
    ASSERT_EQ(lines.size(), 12);  // eleven lines, each ending in CR LF
    EXPECT_EQ(lines[0], "IMDB URL: ");
    EXPECT_EQ(lines[1], "National DB URL: ");
    EXPECT_EQ(lines[2], "Name: Film");
    EXPECT_EQ(lines[10], "Rating: 9");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(TMovieData::FieldLabel(mdOriginalName), "Original name");
    EXPECT_EQ(TMovieData::FieldLabel(11), "");

    TMovieData copy;
    copy.Assign(data);
    EXPECT_EQ(copy, data);
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}
