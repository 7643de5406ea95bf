// User-defined formats: definitions and their checks, the archive, detection and look-ups, the
// regular-expression reader and the template writer; the matching rules of the search layer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

#include "GlobalUnit.h"
#include "LogFile.h"
#include "RegexSearch.h"
#include "StyleGeneralUnit.h"
#include "SubtitleParserUnit.h"
#include "SubtitlesUnit.h"
#include "ProgramTexts.h"

namespace {

// A bracketed frame format: "[start][end]line|line" with an optional "{S:name}" style and a
// "#title:" credits line; its saver writes the same. Pieces are replaced by the tests.
const char baseDefinition[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<SubtitleParser>
  <Information name="Bracket" extension="brk" type="frame" id="9"/>
  <AutoDetect expression="(?m)^\[\d+\]\[\d*\]" priority="0"/>
  <LoaderOptions remempty="yes" fillendts="no"/>
  <Credits expression="(#[^\r\n]*)" index="1">
    <Title expression="#title:([^\r\n]*)" index="1"/>
  </Credits>
  <Styles expression="(@[^\r\n]*(?:\r\n@[^\r\n]*)*)" index="1" default="">
    <Style expression="@([^\r\n]*)" index="1">
      <Name expression="name=([^;]*)" index="1"/>
      <FontName expression="font=([^;]*)" index="1"/>
      <FontSize expression="size=([^;]*)" index="1"/>
      <FontColor expression="color=([0-9A-Fa-f]+)" index="1"/>
      <FontStyle be="bold" ie="italic" ue="" se=""/>
    </Style>
  </Styles>
  <Subtitles expression="(.+)" index="1">
    <Subtitle expression="(\[[^\r\n]*)" index="1">
      <StartTime expression="^\[(\d+)\]" type="frame"><FrameVal index="1"/></StartTime>
      <EndTime expression="^\[\d+\]\[(\d+)\]" type="frame"><FrameVal index="1"/></EndTime>
      <Lines expression="^\[\d+\]\[\d*\](?:\{S:[^}]*\})?(.*)" index="1">
        <Line expression="([^|]*)" index="1"/>
      </Lines>
      <Style expression="\{S:([^}]*)\}" index="1"/>
    </Subtitle>
  </Subtitles>
  <SubtitleSaver>
    <Options>
      <LineBreak value="lf"/>
      <TimeRoundoff decimals="0"/>
      <EmptySubEnds/>
      <Styles><LimitStyle value=""/></Styles>
      <TimestampTemplates><TimeStamp template="{#tt_f}"/></TimestampTemplates>
    </Options>
    <Template>#title:{#c_title}
{#sub_begin}[{#sub_start_ts}][{#sub_end_ts}]{#sub_firstlinetext}{#sub_lines_begin}|{#sub_linentext}{#sub_lines_end}
{#sub_end}</Template>
  </SubtitleSaver>
</SubtitleParser>
)xml";

// Applies the changes in order, each one to the result of those before it, so a later pair may
// rely on text that an earlier pair put in. Without changes the base definition comes back as it
// is.
QString definition(std::initializer_list<std::pair<const char *, const char *>> changes = {})
{
    QString text = QString::fromUtf8(baseDefinition);
    for (const auto &[from, to] : changes) {
        const QString f = QString::fromUtf8(from);
        // A piece that is no longer in the base text would leave the definition unchanged and the
        // test would check the wrong thing, so a miss is reported. EXPECT is used because ASSERT
        // cannot return from a function that has a result.
        EXPECT_TRUE(text.contains(f)) << from;
        // Each occurrence is replaced, so a piece must be long enough to be unique: type="frame"
        // stands in three elements, and with the following " id" it hits the Information element
        // alone.
        text.replace(f, QString::fromUtf8(to));
    }
    return text;
}

// The tests compare messages word for word, so the program's text variables must hold their
// English texts before anything is loaded.
void useEnglishTexts()
{
    for (const TProgramText &t : ProgramTextTable())
        *t.Variable = QString::fromUtf8(t.English);
}

// Writes a zip archive of (name, bytes) members.
void writeZip(const QString &path, const std::vector<std::pair<std::string, QByteArray>> &members)
{
    // Starts from no file, as a test may write the same path again with other members.
    QFile::remove(path);
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, bytes] : members) {
        // libzip keeps the buffer until zip_close: hand it a copy it frees itself.
        void *copy = malloc(size_t(bytes.size()) + 1);
        // The spare byte in the allocation keeps the request above zero for an empty member; it is
        // not part of the data handed to libzip.
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written only here, when libzip reads the sources; a failure to write shows up
    // as a non-zero result.
    ASSERT_EQ(zip_close(z), 0);
}

// The parser collection and the style list are globals shared by all tests, so the fixture resets
// the styles before each test and empties the parsers after it.
class UserFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        useEnglishTexts();
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a directory that could not be made.
        ASSERT_TRUE(dir.isValid());
        // Reading a file adds its styles to this list, and a name already listed is not read
        // again. A style left by an earlier test would therefore change the result of the next
        // one.
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
    }
    void TearDown() override { SubtitleParsers->Clear(); }
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); }
    // Loads one definition text as the only member of an archive.
    void loadOnly(const QString &xml, QStringList *errors = nullptr)
    {
        // Loading replaces the former collection, so afterwards this definition is the only one,
        // even if it turned out invalid. Tests that pass no error list check Valid themselves or
        // rely on the later results.
        writeZip(path("one.zip"), {{"def.xml", xml.toUtf8()}});
        SubtitleParsers->LoadFromZip(path("one.zip"), errors);
    }
    // Deletes itself with its contents when the fixture is destroyed, which takes the archives and
    // the log file along.
    QTemporaryDir dir;
};

// A line break at the end of the text adds no empty last line, so line numbers in the tests count
// just the lines written out.
QStringList lines(const char *text)
{
    return SplitTextLines(QString::fromUtf8(text));
}

// Joins the lines with the separator of the Bracket format, so an expected text looks like its
// input; line styles are not compared.
QString subtitleText(const TSubtitles &subs, int i)
{
    QStringList l;
    for (const TSubLine &line : subs.Items(i)->Lines())
        l << line.Text;
    return l.join(QLatin1Char('|'));
}

}  // namespace

// ---- the search layer -------------------------------------------------------------------------

TEST(RegexSearch, MatchingRules)
{
    struct Case {
        const char *expression;
        const char *input;
        bool matches;
    } cases[] = {
        {"a$", "a\n", false},           // "$" only at the very end
        {"a$", "xa", true},
        {"[$]", "$", true},             // a literal inside a class
        {"\\$", "$", true},
        {"(?m)a$", "a\nb", true},       // multi-line mode switched on by the expression
        {"^b", "a\nb", false},          // "^" only at the start
        {"a.b", "a\nb", true},          // "." takes line breaks
        {"A", "a", false},              // case-sensitive
        {"(?i)A", "a", true},
        {"^\\d$", "\u0663", false},     // ARABIC-INDIC DIGIT THREE is no \d
        {"^\\w$", "\u00e9", false},
    };
    // A match may lie anywhere in the input: "a$" is found in "xa". Only the anchors in an
    // expression tie it to a place.
    for (const Case &c : cases) {
        TRegexSearch re(QString::fromUtf8(c.expression));
        // Exec also returns false for an expression that does not compile, so without this check
        // the rows expecting no match could pass for the wrong reason.
        ASSERT_TRUE(re.IsValid()) << c.expression << qPrintable(re.Error());
        EXPECT_EQ(re.Exec(QString::fromUtf8(c.input)), c.matches) << c.expression << " on " << c.input;
    }
}

TEST(RegexSearch, EmptyMatchesMoveOnAndPositionsAreOneBased)
{
    TRegexSearch re(QStringLiteral("x*"));
    // Positions count UTF-16 units: a is 1, b is 2, the emoji takes 3 and 4, the two x are 5 and
    // 6, and the end of the text is 7.
    re.SetInput(QStringLiteral("ab\U0001F600xx"));
    QList<int> positions;
    if (re.Exec())
        do
            positions << re.MatchPos(0);
        while (re.ExecNext() && positions.size() < 20);
    // Empty at 1, 2 and before the surrogate pair, then "xx" at 5, then empty at the end.
    EXPECT_EQ(positions, (QList<int>{1, 2, 3, 5, 7}));

    // Only the second alternative matches "zb", which leaves group 1 without a part in a
    // successful match.
    TRegexSearch groups(QStringLiteral("(a)|(b)"));
    ASSERT_TRUE(groups.Exec(QStringLiteral("zb")));
    EXPECT_EQ(groups.MatchPos(2), 2);
    // Positions start at 1, so 0 cannot be mistaken for a real place.
    EXPECT_EQ(groups.MatchPos(1), 0);   // took no part
    EXPECT_EQ(groups.Match(1), QString());
    EXPECT_EQ(groups.Match(7), QString());  // no such group

    TRegexSearch broken(QStringLiteral("(unclosed"));
    EXPECT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.Error().isEmpty());
    // The input holds the very word in the expression, yet an expression that did not compile
    // finds nothing.
    EXPECT_FALSE(broken.Exec(QStringLiteral("unclosed")));
}

// ---- definitions ------------------------------------------------------------------------------

TEST_F(UserFormats, DefinitionChecks)
{
    // One row per rule. The id rows probe both sides of the allowed range 7..255 with 5 and 300.
    // The row with the end tag first swaps two tags by two changes: the opening one becomes the
    // end tag, then the closing one becomes the begin tag.
    struct Case {
        const char *what;
        std::initializer_list<std::pair<const char *, const char *>> changes;
        const char *reason;  // empty: valid
    } cases[] = {
        {"the base definition", {}, ""},
        {"type with a capital", {{R"~(type="frame" id)~", R"~(type="Frame" id)~"}}, "neither time nor frame"},
        {"id not a number", {{R"~(id="9")~", R"~(id="nine")~"}}, "not a number"},
        {"id of a built-in format", {{R"~(id="9")~", R"~(id="5")~"}}, "outside 7..255"},
        {"id above a byte", {{R"~(id="9")~", R"~(id="300")~"}}, "outside 7..255"},
        {"empty detection", {{R"~(expression="(?m)^\[\d+\]\[\d*\]")~", R"~(expression="")~"}}, "AutoDetect has no expression"},
        {"end tag first", {{"{#sub_begin}[", "{#sub_end}["}, {"{#sub_lines_end}\n{#sub_end}", "{#sub_lines_end}\n{#sub_begin}"}},
         "{#sub_begin} without a later {#sub_end}"},
        {"a style block without its end", {{"#title:{#c_title}", "{#s_begin}"}}, "{#s_begin} without"},
        {"expression that does not compile", {{R"~(name=([^;]*))~", R"~(name=([^;]*)~"}}, "Name does not compile"},
        {"frame stamp without FrameVal", {{R"~(<FrameVal index="1"/></StartTime>)~", "</StartTime>"}}, "no FrameVal"},
        {"index not a number", {{R"~(<FrameVal index="1"/></StartTime>)~", R"~(<FrameVal index="x"/></StartTime>)~"}},
         "not a sub-match number"},
        {"no TimeStamp", {{R"~(<TimeStamp template="{#tt_f}"/>)~", ""}}, "no TimeStamp"},
        {"malformed XML", {{"</SubtitleParser>", ""}}, "XML error"},
        {"another root", {{"<SubtitleParser>", "<Parser>"}, {"</SubtitleParser>", "</Parser>"}}, "not SubtitleParser"},
    };
    for (const Case &c : cases) {
        // A new parser for each row, so that no error text or value of the row before can
        // influence the verdict.
        TSubtitleParser p;
        const bool valid = p.LoadFromString(definition(c.changes));
        // An empty reason marks the row as valid, so the same column gives both the expected
        // verdict and the expected message.
        EXPECT_EQ(valid, *c.reason == 0) << c.what << ": " << qPrintable(p.ErrorText);
        EXPECT_EQ(p.Valid, valid);
        // Any text contains the empty string, so for the valid row the verdict above is what
        // counts.
        EXPECT_TRUE(p.ErrorText.contains(QString::fromUtf8(c.reason))) << c.what << ": " << qPrintable(p.ErrorText);
    }

    TSubtitleParser p;
    ASSERT_TRUE(p.LoadFromString(definition({{R"~(remempty="yes")~", R"~(remempty="YES")~"}})));
    // Option values are compared with their case: "yes" switches the option on, "YES" reads as off
    // without making the definition invalid.
    EXPECT_FALSE(p.RemoveEmpty);
    EXPECT_EQ(p.LineBreak, QStringLiteral("\n"));
    // The base definition gives no colour template, so the default applies: blue, green, red, two
    // hex digits each.
    EXPECT_EQ(p.StyleOptions.ColorTemplate, QStringLiteral("{#col_hex_b}{#col_hex_g}{#col_hex_r}"));
    // The Name element has no default attribute, so this name is filled in.
    EXPECT_EQ(p.Styles.NameDefault, QStringLiteral("ParserStyle"));
    // The TimeStamp element carries a template but no name, and gets a question mark for one.
    EXPECT_EQ(p.TimestampTemplates.first().PublicName, QStringLiteral("?"));
    ASSERT_TRUE(p.LoadFromString(definition({{R"~(<LineBreak value="lf"/>)~", R"~(<LineBreak value="crlf"/>)~"}})));
    // The line breaks inside the template follow the LineBreak option: the newline after the title
    // tag in the XML becomes CR LF once the option says "crlf".
    EXPECT_TRUE(p.Template.contains(QLatin1String("{#c_title}\r\n{#sub_begin}")));
}

TEST_F(UserFormats, ArchiveMembersComplaintsAndLog)
{
    QByteArray good = definition().toUtf8();
    // Name, id and extension all differ from the first definition, so the look-ups below can tell
    // the two apart.
    QByteArray other = definition({{R"~(name="Bracket")~", R"~(name="Other")~"}, {R"~(id="9")~", R"~(id="12")~"}, {"brk", "oth"}}).toUtf8();
    QByteArray invalid = definition({{R"~(type="frame" id)~", R"~(type="Time" id)~"}}).toUtf8();
    // The member names decide what is read: "b.XML.bak" and "c.Xml" are taken as definitions
    // whatever their case or further ending, while "notes.txt" is passed over without a complaint.
    writeZip(path("formats.zip"), {{"a.xml", good},
                                   {"notes.txt", "not a definition"},
                                   {"b.XML.bak", invalid},
                                   {"c.Xml", other}});
    QStringList errors;
    SubtitleParsers->LoadFromZip(path("formats.zip"), &errors);
    EXPECT_EQ(SubtitleParsers->Count(), 3);  // the invalid one is kept and counted
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Error: b.XML.bak: "))) << qPrintable(errors[0]);

    QString filter;
    SubtitleParsers->GetFilter(filter);
    // Invalid definitions do not appear in the filter, though they count in the collection.
    EXPECT_EQ(filter, QStringLiteral("|Bracket (*.brk)|*.brk|Other (*.oth)|*.oth"));
    // Positions start at 1 and count the valid formats only: "Other" is the third definition kept
    // but the second filter entry. The 0 for id 13 means that no such format exists.
    EXPECT_EQ(SubtitleParsers->FilterPosOfFormat(12), 2);
    EXPECT_EQ(SubtitleParsers->FilterPosOfFormat(13), 0);
    // Starts at a value no call should return, so a call that left it alone would be noticed.
    std::uint8_t id = 99;
    QString ext;
    SubtitleParsers->FormatOfFilterPos(2, id, ext);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(ext, QStringLiteral("oth"));
    // Both positions lie outside 1..2. Position 3 would exist if the invalid definition were
    // counted. Either way the id is 0 and the extension falls back to "sub".
    for (int pos : {0, 3}) {
        SubtitleParsers->FormatOfFilterPos(pos, id, ext);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(ext, QStringLiteral("sub"));
    }
    QString name;
    SubtitleParsers->GetFormatName(12, name);
    EXPECT_EQ(name, QStringLiteral("Other"));
    SubtitleParsers->GetFormatName(13, name);
    EXPECT_EQ(name, QStringLiteral("Unknown"));
    SubtitleParsers->GetFormatExtension(13, ext);
    EXPECT_EQ(ext, QStringLiteral("sub"));

    // A damaged member: its stored CRC no longer fits its bytes.
    writeZip(path("damaged.zip"), {{"a.xml", good}, {"c.xml", other}});
    QFile f(path("damaged.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The first local file header in the archive belongs to the first member, "a.xml"; in the zip
    // format its CRC starts 14 bytes after the signature.
    const qsizetype at = bytes.indexOf("PK\x03\x04");
    ASSERT_GE(at, 0);
    // XOR with a non-zero value is certain to change the byte, whatever the CRC happens to be.
    bytes[at + 14] = char(bytes[at + 14] ^ 0x5A);  // local header CRC
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GE(central, 0);
    // In the central directory the CRC starts at offset 16. Both stored copies get the same
    // change, so they still agree with each other and only the data contradicts them.
    bytes[central + 16] = char(bytes[central + 16] ^ 0x5A);  // central directory CRC
    // Reading left the position at the end. The length is unchanged, so writing from the start
    // replaces the whole file.
    f.seek(0);
    f.write(bytes);
    f.close();
    errors.clear();
    SubtitleParsers->LoadFromZip(path("damaged.zip"), &errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Error: a.xml: "))) << qPrintable(errors[0]);
    // The member that could not be read still takes a place in the count, as the invalid
    // definition did above, but its id 9 is not found. The member after it loads as usual.
    EXPECT_EQ(SubtitleParsers->Count(), 2);
    EXPECT_EQ(SubtitleParsers->FindById(9), nullptr);
    EXPECT_NE(SubtitleParsers->FindById(12), nullptr);

    // Not an archive at all, and no file: the collection is emptied, one complaint each.
    for (const char *name : {"garbage.zip", "missing.zip"}) {
        // The view compares the characters; comparing two plain char pointers would compare their
        // addresses. "missing.zip" is never created.
        if (QByteArrayView(name) == "garbage.zip") {
            QFile g(path(name));
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            // Begins with a real zip signature, so looking at the first four bytes alone would not
            // be enough to reject it.
            g.write("PK\x03\x04 this is no archive");
        }
        // The list is emptied before each load so that the comparison sees the complaint of this
        // load alone.
        errors.clear();
        SubtitleParsers->LoadFromZip(path(name), &errors);
        EXPECT_EQ(SubtitleParsers->Count(), 0);
        EXPECT_EQ(errors, QStringList{QStringLiteral("Error: Error loading file %1.").arg(path(name))});
    }

    // The log names the failure and the count.
    const QString old = QDir::currentPath();
    // The log is created in the current directory, so that is moved into the temporary one. The
    // setting belongs to the whole process and is put back below.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    LogFileInit({QStringLiteral("-LOG")});
    // Without an error list the complaints still have to reach the log.
    SubtitleParsers->LoadFromZip(path("missing.zip"), nullptr);
    SubtitleParsers->LoadFromZip(path("formats.zip"), nullptr);
    // The log must be finished before it is opened for reading below.
    LogFileDone();
    QDir::setCurrent(old);
    QFile log(path("Cuewright.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("XCW Error: Error loading file %1.\r\n").arg(path("missing.zip"))));
    // A load that fails outright still logs its count, 0. The count of 3 further down includes the
    // invalid definition.
    EXPECT_TRUE(text.contains(QLatin1String("XCW Loaded (0 formats)\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("XCW Error: b.XML.bak: ")));
    EXPECT_TRUE(text.contains(QLatin1String("XCW Loaded (3 formats)\r\n")));
}

TEST_F(UserFormats, DetectionTakesTheFirstOfTheHighestPriority)
{
    // Each argument is a whole attribute, name included, that takes the place of the one in the
    // base definition.
    auto def = [](const char *id, const char *priority, const char *expression) {
        return definition({{R"~(id="9")~", id}, {R"~(priority="0")~", priority},
                           {R"~(expression="(?m)^\[\d+\]\[\d*\]")~", expression}})
            .toUtf8();
    };
    // Three definitions match an x, with priorities 0, 5 and 5; the last two each have an
    // expression of their own, so a result can be traced to one definition.
    writeZip(path("p.zip"), {{"a.xml", def(R"~(id="20")~", R"~(priority="0")~", R"~(expression="x")~")},
                             {"b.xml", def(R"~(id="21")~", R"~(priority="5")~", R"~(expression="x")~")},
                             {"c.xml", def(R"~(id="22")~", R"~(priority="5")~", R"~(expression="x")~")},
                             {"d.xml", def(R"~(id="23")~", R"~(priority="-1")~", R"~(expression="y")~")},
                             {"e.xml", def(R"~(id="24")~", R"~(priority="high")~", R"~(expression="z")~")}});
    SubtitleParsers->LoadFromZip(path("p.zip"), nullptr);
    ASSERT_EQ(SubtitleParsers->Count(), 5);
    const QStringList x{QStringLiteral("axb")}, y{QStringLiteral("y")}, z{QStringLiteral("z")};
    // Ids 20, 21 and 22 all match "axb". Priority 5 beats 0, and of the two with 5 the one earlier
    // in the archive wins.
    EXPECT_EQ(SubtitleParsers->DetectFormat(&x), 21);
    EXPECT_EQ(SubtitleParsers->DetectFormat(&y), 0);   // priority -1 is never tried
    EXPECT_EQ(SubtitleParsers->DetectFormat(&z), 24);  // a priority that is no number counts as 0
    const QStringList none;
    // 0 means that no user-defined format was recognised.
    EXPECT_EQ(SubtitleParsers->DetectFormat(&none), 0);
}

// ---- reading ----------------------------------------------------------------------------------

TEST_F(UserFormats, ReaderKeepsNeighboursOfABadSubtitleAndNamesItsLine)
{
    loadOnly(definition());
    TSubtitles subs;
    // Set before loading, to show that a file without credits leaves the title alone.
    subs.Info.Title = QStringLiteral("kept");
    QStringList errors;
    const QStringList in = lines("@name=Big;font=Arial;size=30;color=0000FF;bold\n"
                                 "@name=Small;size=x;italic\n"
                                 "[10][20]{S:Big}one|two\n"
                                 "[oops][30]bad\n"
                                 "[40][50]three\n"
                                 "[60][]four\n");
    // The result tells whether a format with this id was there to read with; single bad subtitles
    // go to the error list and do not make it false.
    EXPECT_TRUE(SubtitleParsers->LoadSubtitles(&in, &subs, &errors, 9));
    ASSERT_EQ(subs.Count(), 2);
    // The style mark "{S:Big}" is skipped by the Lines expression, so it gives the style name and
    // does not show up in the text.
    EXPECT_EQ(subtitleText(subs, 0), QStringLiteral("one|two"));
    EXPECT_EQ(subs.Items(0)->Style(), QStringLiteral("Big"));
    EXPECT_EQ(subs.Items(0)->GetFrame(0), 10);
    EXPECT_EQ(subs.Items(0)->GetFrame(1), 20);
    EXPECT_EQ(subtitleText(subs, 1), QStringLiteral("three"));
    // "[oops]" has no start: line 4. "[60][]" has no end: line 6.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("4: Error"), QStringLiteral("6: Error")}));
    EXPECT_EQ(subs.Info.Title, QStringLiteral("kept"));  // no credits block

    // Styles: values carry over from the style before (size of "Small" stays 30), name not.
    TStyle *big = GlobalStyles->FindStyle(QStringLiteral("Big"));
    TStyle *small = GlobalStyles->FindStyle(QStringLiteral("Small"));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(big->StoredRec().FontName, QStringLiteral("Arial"));
    EXPECT_EQ(big->StoredRec().FontColor, 0xFFu);  // red in the low byte, as written
    EXPECT_EQ(big->StoredRec().FontOptions, StyleFontBold);
    // "size=x" is not a number, so the 30 of the style before stays in force.
    EXPECT_EQ(small->StoredRec().FontSize, 30);
    EXPECT_EQ(small->StoredRec().FontName, QStringLiteral("Arial"));
    // Font options add up as well: bold comes from "Big", italic from the style's own line.
    EXPECT_EQ(small->StoredRec().FontOptions, StyleFontBold | StyleFontItalic);

    // A style named like one in the list is left alone.
    const QStringList again = lines("@name=Big;font=Courier\n[1][2]x\n");
    SubtitleParsers->LoadSubtitles(&again, &subs, nullptr, 9);
    EXPECT_EQ(GlobalStyles->FindStyle(QStringLiteral("Big"))->StoredRec().FontName, QStringLiteral("Arial"));

    // Credits: a found title replaces the header's, one not found keeps it.
    const QStringList titled = lines("#title:New\n[1][2]x\n");
    SubtitleParsers->LoadSubtitles(&titled, &subs, nullptr, 9);
    EXPECT_EQ(subs.Info.Title, QStringLiteral("New"));

    // No subtitle at all.
    errors.clear();
    const QStringList nothing = lines("just text\n");
    SubtitleParsers->LoadSubtitles(&nothing, &subs, &errors, 9);
    // Each load replaces the subtitles of the one before, even when it finds none itself.
    EXPECT_EQ(subs.Count(), 0);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Error: No subtitles section found.")});

    // An id no valid definition has: false, the document untouched.
    subs.InsertSubRec(0, TSubRec());
    EXPECT_FALSE(SubtitleParsers->LoadSubtitles(&in, &subs, &errors, 10));
    // The one subtitle put in beforehand tells an untouched document from an emptied one.
    EXPECT_EQ(subs.Count(), 1);
}

TEST_F(UserFormats, ReaderTimeParts)
{
    // Time stamps "h:m:s.frac" with optional hours; the end is missing (type none).
    loadOnly(definition({{R"~(type="frame" id)~", R"~(type="time" id)~"},
                         {R"~(<StartTime expression="^\[(\d+)\]" type="frame"><FrameVal index="1"/></StartTime>)~",
                          R"~(<StartTime expression="^\[(?:(\d+):)?(\d+):(\d+)\.(\d+)\]" type="time"><TimeH index="1"/><TimeM index="2"/><TimeS index="3"/><TimeFrac index="4"/></StartTime>)~"},
                         {R"~(<EndTime expression="^\[\d+\]\[(\d+)\]" type="frame"><FrameVal index="1"/></EndTime>)~",
                          R"~(<EndTime expression="x" type="none"/>)~"},
                         {R"~(^\[\d+\]\[\d*\](?:)~", R"~(^\[[^\]]*\]\[\d*\](?:)~"}}));
    // An invalid definition is counted too, so its validity is checked separately; otherwise a
    // mistake in the changes above would only show as missing subtitles.
    ASSERT_EQ(SubtitleParsers->Count(), 1);
    ASSERT_TRUE(SubtitleParsers->Items(0)->Valid) << qPrintable(SubtitleParsers->Items(0)->ErrorText);
    TSubtitles subs;
    QStringList errors;
    const QStringList in = lines("[1:00:12.5][]a\n[1:00:12.500][]b\n[0:12.05][]no hours\n");
    SubtitleParsers->LoadSubtitles(&in, &subs, &errors, 9);
    ASSERT_EQ(subs.Count(), 2);
    EXPECT_EQ(subs.TimeMode(), 1);
    // 1 hour and 12.5 seconds are 3600 + 12.5. The fraction is read by its digits as decimals, so
    // "5" and "500" both mean half a second.
    EXPECT_EQ(subs.Items(0)->GetTime(0), 3612.5L);
    EXPECT_EQ(subs.Items(1)->GetTime(0), 3612.5L);
    // An end of type none is neither searched nor reported; it stays 0.
    EXPECT_EQ(subs.Items(0)->GetFrame(1), 0);
    // The hours group took no part: the subtitle is reported on its line.
    EXPECT_EQ(errors, QStringList{QStringLiteral("3: Error")});
}

TEST_F(UserFormats, EmptySubtitlesEndTheOneBefore)
{
    loadOnly(definition({{R"~(fillendts="no")~", R"~(fillendts="yes")~"},
                         {R"~(<EndTime expression="^\[\d+\]\[(\d+)\]" type="frame"><FrameVal index="1"/></EndTime>)~",
                          R"~(<EndTime expression="x" type="none"/>)~"}}));
    TSubtitles subs;
    // Only the second entry has no text. The end expressions are switched off, so each end must
    // come from a following start.
    const QStringList in = lines("[10][]a\n[20][]\n[30][]b\n[40][]c\n");
    SubtitleParsers->LoadSubtitles(&in, &subs, nullptr, 9);
    ASSERT_EQ(subs.Count(), 3);
    EXPECT_EQ(subs.Items(0)->GetFrame(1), 20);  // ended by the empty one, which is not kept
    // "b" has no end of its own and takes the start of "c", 40. For "c" nothing follows, so its
    // end stays 0.
    EXPECT_EQ(subs.Items(1)->GetFrame(1), 40);
    EXPECT_EQ(subs.Items(2)->GetFrame(1), 0);
}

TEST_F(UserFormats, ExpressionsThatMatchEmptyTextEnd)
{
    // Every expression may match the empty text: the reader still comes to an end.
    loadOnly(definition({{R"~(<Subtitle expression="(\[[^\r\n]*)" index="1">)~", R"~(<Subtitle expression="(\[?[^\r\n]*)" index="1">)~"},
                         {R"~(<Line expression="([^|]*)" index="1"/>)~", R"~(<Line expression="(x*)" index="1"/>)~"}}));
    TSubtitles subs;
    QStringList errors;
    const QStringList in = lines("[1][2]xx|yx\n\n[3][4]\n");
    SubtitleParsers->LoadSubtitles(&in, &subs, &errors, 9);
    // The blank line and the entry without text add no subtitle.
    ASSERT_EQ(subs.Count(), 1);
    // On "xx|yx" the Line expression finds "xx", then nothing at the bar and at the y, then "x".
    // The empty matches make no lines.
    EXPECT_EQ(subtitleText(subs, 0), QStringLiteral("xx|x"));
}

// ---- writing ----------------------------------------------------------------------------------

TEST(UserFormatWriter, TimestampTemplates)
{
    struct Case {
        const char *tmpl;
        // A negative value gives the number of decimals kept: -3 turns 3725.4567 into 3725.457,
        // and 0 rounds to whole seconds. With -4, 0.9996 stays as it is, and a three-digit
        // fraction is then cut to 999, not rounded up.
        int roundoff;
        long double time;
        Int64 frame;
        const char *expected;
    } cases[] = {
        {"{#tt_t_h_2}:{#tt_t_m_2}:{#tt_t_s_2},{#tt_t_frac_3}", -3, 3725.4567L, 0, "01:02:05,457"},
        {"{#tt_t_h_2}:{#tt_t_m_2}:{#tt_t_s_2},{#tt_t_frac_3}", 0, 3725.4567L, 0, "01:02:05,000"},
        {"{#tt_t_frac_3}", -4, 0.9996L, 0, "999"},
        {"[{#tt_f_spaces_5}]", 0, 0, 42, "[   42]"},
        {"{#tt_f_zero_5}", 0, 0, 42, "00042"},
        {"{#tt_f}", 0, 0, 1234567, "1234567"},
        {"{#tt_t_h_2}{#tt_t_h_2}", 0, 7200, 0, "02{#tt_t_h_2}"},
        {"{#tt_t_s_x}", 0, 5, 0, "5"},                  // not a digit: width 1
        {"{#tt_t_s_2}+{#tt_t_frame_2}", -2, 12.48L, 0, "12+12"},  // 0.48 s at 25 fps
    };
    for (const Case &c : cases) {
        // The template is filled in place, so each row works on its own copy. A tag that occurs
        // twice is filled the first time only.
        QString s = QString::fromUtf8(c.tmpl);
        FillTimestampTemplate(s, c.roundoff, 25.0L, c.time, c.frame);
        EXPECT_EQ(s, QString::fromUtf8(c.expected)) << c.tmpl;
    }
}

TEST_F(UserFormats, WriterBlocksStylesAndCredits)
{
    TSubtitleParser p;
    // The changes build on each other: the second brings in the style block, and the third removes
    // the line break behind it, which exists only after the second. The angle brackets are escaped
    // because the template is XML text.
    ASSERT_TRUE(p.LoadFromString(definition(
        {{R"~(<LimitStyle value=""/>)~", R"~(<LimitStyle value=""/><FontStyle be="B" ie="I" ue="" se=""/>)~"},
         {"#title:{#c_title}", "#title:{#c_title} shift {#c_timershift}\n{#s_begin}&lt;{#s_name} {#s_fontcolor} {#s_fontsize}{#s_fontstyle}&gt;\n{#s_end}"},
         {"{#s_end}\n{#sub_begin}", "{#s_end}{#sub_begin}"}})))
        << qPrintable(p.ErrorText);
    TStyle *red = GlobalStyles->Add();
    red->SetStrValue(0, QStringLiteral("Red"));
    // Red sits in the low byte. The default template writes blue first, hence "0000FF" in the
    // output.
    red->SetColor(0, 0x0000FF);
    red->SetIntValue(0, 20);
    red->SetFontOptions(StyleFontBold | StyleFontItalic);
    // No subtitle uses this style, so it is left out until the limit style names it.
    TStyle *unused = GlobalStyles->Add();
    unused->SetStrValue(0, QStringLiteral("Unused"));

    TSubtitles subs;
    // Title and line text contain tags on purpose: inserted text must come out unchanged and not
    // be filled in again.
    subs.Info.Title = QStringLiteral("{#sub_begin} not a tag");
    subs.Info.TimerShift = 2.5L;
    TSubRec a;
    a.StartFrame = 10;
    a.EndFrame = 20;
    a.Style = QStringLiteral("Red");
    SubRecAddLine(a, QStringLiteral("one {#sub_linentext}"));
    SubRecAddLine(a, QStringLiteral("two"));
    SubRecAddLine(a, QStringLiteral("three"));
    subs.InsertSubRec(0, a);
    TSubRec b;
    // The end is left unset; the saver then writes the start plus 1000 frames, 1030.
    b.StartFrame = 30;
    SubRecAddLine(b, QStringLiteral("four"));
    subs.InsertSubRec(1, b);

    QString text;
    SaveUserFormat(p, text, &subs, GlobalStyles);
    // The default style is listed because the second subtitle names none. "20BI" is size 20
    // followed by the marks for bold and italic.
    EXPECT_EQ(text, QStringLiteral("#title:{#sub_begin} not a tag shift 2\n"
                                   "<*Default 00FFFF 24>\n"
                                   "<Red 0000FF 20BI>\n"
                                   "[10][20]one {#sub_linentext}|two|three\n"
                                   "[30][1030]four\n"));

    // Round half to even for the shift; a limit style that exists is the only one written, even
    // unused; one that does not exist changes nothing.
    subs.Info.TimerShift = 3.5L;
    p.StyleOptions.LimitStyle = QStringLiteral("Unused");
    // The text is replaced by each call, not appended to.
    SaveUserFormat(p, text, &subs, GlobalStyles);
    EXPECT_TRUE(text.startsWith(QLatin1String("#title:{#sub_begin} not a tag shift 4\n<Unused "))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("<Red")));
    p.StyleOptions.LimitStyle = QStringLiteral("Nobody");
    SaveUserFormat(p, text, &subs, GlobalStyles);
    EXPECT_TRUE(text.contains(QLatin1String("<Red 0000FF")));
    EXPECT_TRUE(text.contains(QLatin1String("<*Default ")));  // subtitle b uses the default style

    // Another colour template: red first.
    p.StyleOptions.ColorTemplate = QStringLiteral("{#col_hex_r}{#col_hex_g}{#col_hex_b}");
    SaveUserFormat(p, text, &subs, GlobalStyles);
    EXPECT_TRUE(text.contains(QLatin1String("<Red FF0000")));

    // End markers: subtitle, marker, subtitle, marker.
    p.FillEndTimes = true;
    SaveUserFormat(p, text, &subs, GlobalStyles);
    // A marker is an entry without text that starts where the subtitle ends and has 0 as its own
    // end. The one after the second subtitle uses the computed end, 1030.
    EXPECT_TRUE(text.endsWith(QLatin1String("[10][20]one {#sub_linentext}|two|three\n[20][0]\n[30][1030]four\n[1030][0]\n")))
        << qPrintable(text);

    // Nothing to write: the template without the subtitle block.
    TSubtitles empty;
    p.FillEndTimes = false;
    SaveUserFormat(p, text, &empty, GlobalStyles);
    // No subtitle uses a style, so the style block vanishes as well, and an unset shift is written
    // as 0.
    EXPECT_EQ(text, QStringLiteral("#title: shift 0\n"));
}

TEST_F(UserFormats, WrittenFilesReadBack)
{
    loadOnly(definition());
    TSubtitles subs;
    const QStringList in = lines("#title:Film\n[10][20]{S:Big}one|two\n[40][50]three\n");
    SubtitleParsers->LoadSubtitles(&in, &subs, nullptr, 9);
    ASSERT_EQ(subs.Count(), 2);
    // The saver does not write styles: read back without them.
    QStringList out;
    ASSERT_TRUE(SubtitleParsers->SaveSubtitles(&out, &subs, 9));
    // The line break that ends the template's last entry adds no empty line to the list.
    EXPECT_EQ(out, (QStringList{"#title:Film", "[10][20]one|two", "[40][50]three"}));
    // Holds a line so that a failed save that cleared the list would be noticed.
    QStringList untouched{QStringLiteral("keep")};
    EXPECT_FALSE(SubtitleParsers->SaveSubtitles(&untouched, &subs, 10));
    EXPECT_EQ(untouched, QStringList{QStringLiteral("keep")});
}

TEST(UserFormatText, LinesSplitAsStringListsDo)
{
    // CR LF counts as one break, a lone CR or LF as one each, and a break at the end opens no
    // further line.
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\rc\nd\r\n")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitTextLines(QString()), QStringList());
    // Each line gets a CR LF, the last one too.
    EXPECT_EQ(JoinTextLines({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(LineNumberAtPos(1, QStringLiteral("a\r\nb")), 1);
    EXPECT_EQ(LineNumberAtPos(4, QStringLiteral("a\r\nb")), 2);
    EXPECT_EQ(LineNumberAtPos(99, QStringLiteral("a\r\nb")), 2);
}
