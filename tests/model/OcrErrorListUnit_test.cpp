// The text-recognition rule list: built-in rules, position texts, the caps-boundary and space
// tests, quoted INI values, ".oce" files and the configuration section, and the repair with its
// per-rule counters.
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "MemIniFile.h"
#include "OcrErrorListUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "ProgramTexts.h"

namespace {

// Checks the text-recognition rules held in the global OcrErrors list. Rules get there from the
// built-in set, from single add calls or from a file; the repair walks through them, changes the
// text and counts uses and refusals in the rules themselves, and saving writes the list back out.
// Because the list and the program texts belong to the whole process, the fixture sets the
// built-in rules before each test and restores both afterwards. A test that needs one rule on its
// own replaces the list first.
class OcrErrorList : public ::testing::Test
{
protected:
    void SetUp() override { SetDefaultOcrErrors(); }
    void TearDown() override
    {
        SetDefaultOcrErrors();
        InitProgramTexts();
    }

    // The table points at the text variables themselves, so this changes the wording for the whole
    // process until InitProgramTexts puts the built-in one back.
    static void useEnglishTexts()
    {
        for (const TProgramText &t : ProgramTextTable())
            *t.Variable = QString::fromUtf8(t.English);
    }

    // The file is closed when the function returns, so its bytes can be read at once. A failed
    // assertion leaves only this helper, and the calling test goes on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so a check
    // that needs the file to exist has to look for content.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One rule alone in the list.
    static void only(const QString &search, const QString &replace, TOcrPosition where, TOcrPosition ask = wpNoWhere)
    {
        OcrErrors.Items.clear();
        AddOcrError(search, replace, where, ask);
    }

    // GoogleTest makes a new fixture object for each test, so each gets its own folder, removed
    // along with the object.
    QTemporaryDir dir;
};

TEST_F(OcrErrorList, BuiltInRules)
{
    ASSERT_EQ(OcrErrors.Count(), 15);
    // Used only until rules are added below: growing the vector may move its items and leave this
    // reference dangling.
    const tOcrItem &first = OcrErrors.Items[0];
    EXPECT_EQ(first.SearchFor, QStringLiteral("I"));
    EXPECT_EQ(first.ReplaceWith, QStringLiteral("l"));
    EXPECT_EQ(first.ReplaceWhere, wpExceptCaps);
    EXPECT_EQ(first.AskWhere, wpBeginning);
    EXPECT_EQ(OcrErrors.Items[4].ReplaceWith, QString(QChar(0x0165)));
    EXPECT_EQ(OcrErrors.Items[6].SearchFor, QString(3, QChar(0x2026)));
    EXPECT_EQ(OcrErrors.Items[12].SearchFor, QStringLiteral(" , "));
    EXPECT_EQ(OcrErrors.Items[13].ReplaceWith, QString(QChar(0x201E)));
    EXPECT_EQ(OcrErrors.Items[14].ReplaceWhere, wpBetweenCaps);
    EXPECT_EQ(OcrErrors.Items[14].AskWhere, wpAnywhere);

    AddOcrErrorAnywhere(QStringLiteral("0"), QStringLiteral("O"));
    AddEmptyOcrError();
    ASSERT_EQ(OcrErrors.Count(), 17);
    EXPECT_EQ(OcrErrors.Items[15].ReplaceWhere, wpAnywhere);
    EXPECT_EQ(OcrErrors.Items[15].AskWhere, wpNoWhere);
    EXPECT_TRUE(OcrErrors.Items[16].SearchFor.isEmpty());
    // With 17 rules the valid indexes are 0 to 16. One past the end and -1 are ignored, so the
    // count stays the same.
    DeleteOcrError(17);
    DeleteOcrError(-1);
    EXPECT_EQ(OcrErrors.Count(), 17);
    DeleteOcrError(0);
    // The second built-in rule has moved up into the place of the deleted one.
    EXPECT_EQ(OcrErrors.Items[0].SearchFor, QStringLiteral("''"));
}

TEST_F(OcrErrorList, PositionTexts)
{
    useEnglishTexts();
    EXPECT_EQ(OcrWhereText(wpAnywhere), QStringLiteral("Anywhere"));
    EXPECT_EQ(OcrWhereText(wpExceptCaps), QStringLiteral("Except caps"));
    // A rule's position is 1 to 5, or 0 when it is switched off, so 6 has no text.
    EXPECT_TRUE(OcrWhereText(6).isEmpty());
    QString t = QStringLiteral("x");
    // The overload that fills a variable has to clear what was in it and not leave the old "x".
    OcrWhereText(6, t);
    EXPECT_TRUE(t.isEmpty());

    // Letter case is ignored, and a text that matches no position, an empty one included, gives
    // wpNoWhere, which switches the rule off.
    const std::pair<const char *, TOcrPosition> cases[] = {
        {"anywhere", wpAnywhere}, {"START OF WORD", wpBeginning}, {"Except start", wpExceptBeginning},
        {"between CAPS", wpBetweenCaps}, {"except caps", wpExceptCaps}, {"Nowhere", wpNoWhere},
        {"somewhere", wpNoWhere}, {"", wpNoWhere}};
    for (const auto &c : cases)
        EXPECT_EQ(OcrWhereFromText(QString::fromUtf8(c.first)), c.second) << c.first;

    // The built-in (Czech) wording, letter case aside.
    InitProgramTexts();
    EXPECT_EQ(OcrWhereFromText(QStringLiteral("NA ZAČÁTKU")), wpBeginning);
}

TEST_F(OcrErrorList, CapsBoundary)
{
    struct Case {
        int pos;
        const char *text;
        bool expected;
    };
    const Case cases[] = {
        {1, "IS", true},      // starts a word, a capital follows
        {1, "Is", false},
        {2, "aIb", false},    // inside a word between small letters
        {2, "AIb", true},     // exactly one capital neighbour
        {2, "aIB", true},
        {2, "AIB", false},    // capitals on both sides
        {2, "1Ib", true},     // digits count as capitals
        {4, "ab I.", true},   // a word start followed by a full stop
        {4, "ab Ix", false},
        {2, "aI", false},     // the last position: the one before decides
        {2, "AI", true},
        {2, "aI b", false},   // ends a word
        {3, "a I", true},     // a word of its own at the end
        {0, "IS", false},
        {3, "IS", false},
        {1, "I", false},      // too short
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsAtCapsBoundary(c.pos, QString::fromUtf8(c.text)), c.expected) << c.pos << " in " << c.text;
}

TEST_F(OcrErrorList, RemoveSpaces)
{
    struct Case {
        const char *text;
        // The first switch joins digits across spaces, the second trims the text and shrinks runs
        // of spaces to one. With both on, " 12  345  is " first becomes one number and ends as
        // "12345 is"; with both off the text is not even trimmed.
        bool numbers, multi;
        const char *expected;
        // Does not simply mean that the text differs: "1 2  3" becomes "123" with the flag still
        // false, so a caller that needs to know of every difference has to compare the texts.
        bool changed;
    };
    const Case cases[] = {
        {" 12  345  is ", true, true, "12345 is", true},
        {"Room 12 b", true, false, "Room 12 b", false},
        {"12  b", true, false, "12 b", false},
        {"1 2  3", true, false, "123", false},
        {"a 1", true, false, "a 1", false},
        {"12 ", true, false, "12 ", false},   // a space at the end stays
        {"a  b   c", false, true, "a b c", true},
        {"\t a \t", false, true, "a", false},  // trimming alone changes nothing
        {" a  b ", false, false, " a  b ", false},
    };
    for (const Case &c : cases) {
        QString t = QString::fromUtf8(c.text);
        bool changed = false;
        OcrRemoveSpaces(t, c.numbers, c.multi, changed);
        EXPECT_EQ(t, QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(changed, c.changed) << c.text;
    }
}

TEST_F(OcrErrorList, QuotedIniValues)
{
    TMemIniFile ini(QString{});
    const QString s = QStringLiteral("S");
    const QChar q(QLatin1Char('"'));
    IniWriteQuotedString(&ini, s, QStringLiteral("w"), QStringLiteral(" , "), q);
    // The stored value carries the quotes, which protect the spaces at both ends of the rule.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("w"), QString()), QStringLiteral("\" , \""));
    // A null INI object is ignored when writing; further down, reading from one gives the default.
    IniWriteQuotedString(nullptr, s, QStringLiteral("x"), QStringLiteral("v"), q);

    struct Case {
        const char *stored;  // nullptr: no key
        const char *expected;
    };
    // One quote is taken off each end, and each end is handled by itself, so a value with a quote
    // on one side loses just that one. A lone quote stays, and so do quotes of another kind. The
    // default is for a missing key only: a stored pair of quotes gives an empty text.
    const Case cases[] = {{"\"abc\"", "abc"}, {"\"\"", ""},     {"\"", "\""},     {"\"abc", "abc"},
                          {"abc\"", "abc"},   {"x", "x"},       {"'a'", "'a'"},   {nullptr, "def"}};
    for (const Case &c : cases) {
        TMemIniFile in(QString{});
        if (c.stored)
            in.WriteString(s, QStringLiteral("k"), QString::fromUtf8(c.stored));
        QString v;
        IniReadQuotedString(&in, s, QStringLiteral("k"), v, q, QStringLiteral("def"));
        EXPECT_EQ(v, QString::fromUtf8(c.expected)) << (c.stored ? c.stored : "(none)");
    }
    QString v;
    IniReadQuotedString(nullptr, s, QStringLiteral("k"), v, q, QStringLiteral("def"));
    EXPECT_EQ(v, QStringLiteral("def"));
}

TEST_F(OcrErrorList, FileReadsBackExactlyInUtf8)
{
    const QString file = dir.filePath(QStringLiteral("cw_ocr.oce"));
    // The file already has a section of its own, which saving the rules must leave in place.
    writeFile(file, "[General]\nLanguage=cs\n");
    AddOcrError(QStringLiteral("x"), QStringLiteral("y"), wpExceptBeginning, wpBetweenCaps);
    // A copy, since the list is cleared before it is loaded again.
    const std::vector<tOcrItem> written = OcrErrors.Items;
    ASSERT_TRUE(SaveOcrErrors(file));

    OcrErrors.Items.clear();
    ASSERT_TRUE(LoadOcrErrors(file));
    ASSERT_EQ(OcrErrors.Count(), int(written.size()));
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(OcrErrors.Items[i].SearchFor, written[i].SearchFor) << i;
        EXPECT_EQ(OcrErrors.Items[i].ReplaceWith, written[i].ReplaceWith) << i;
        EXPECT_EQ(OcrErrors.Items[i].ReplaceWhere, written[i].ReplaceWhere) << i;
        EXPECT_EQ(OcrErrors.Items[i].AskWhere, written[i].AskWhere) << i;
    }
    const QByteArray bytes = readFile(file);
    // Keys are numbered from 1 and the list from 0, so OCR_5 is Items[4]. The rule added above is
    // number 16, after the 15 built-in ones.
    EXPECT_TRUE(bytes.contains("OCR_5_ReplaceWith=\"\xC5\xA5\"")) << bytes.constData();  // ť in UTF-8
    EXPECT_TRUE(bytes.contains("OCR_13_SearchFor=\" , \"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("OCR_16_ReplaceWhere=3")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Language=cs")) << bytes.constData();
}

TEST_F(OcrErrorList, SavingReplacesTheOldRulesAndNeverWritesAnEmptyList)
{
    const QString file = dir.filePath(QStringLiteral("rules.oce"));
    ASSERT_TRUE(SaveOcrErrors(file));
    // The file now holds 15 rules and the list 3. Keys left from the first save would make 61 keys
    // in the section where 13 are expected: the count and four for each rule.
    OcrErrors.Items.resize(3);
    ASSERT_TRUE(SaveOcrErrors(file));
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger(OcrSection, QStringLiteral("OCR_Count"), 0), 3);
    QStringList keys;
    ini.ReadSection(OcrSection, keys);
    EXPECT_EQ(keys.size(), 1 + 3 * 4) << keys.join(QLatin1Char(' ')).toStdString();

    const QByteArray before = readFile(file);
    OcrErrors.Items.clear();
    EXPECT_FALSE(SaveOcrErrors(file));
    EXPECT_EQ(readFile(file), before);

    ScriptedMessageBox box;
    // The list was emptied above, and an empty one is refused anyway. It needs rules again so that
    // the failure comes from the missing folder.
    SetDefaultOcrErrors();
    const QString bad = dir.filePath(QStringLiteral("missing/rules.oce"));
    EXPECT_FALSE(SaveOcrErrors(bad));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Kind, 1);
    // The file and why it was not written.
    EXPECT_EQ(box.calls[0].Text, Format(S_MSG_ErrorIniFile, {bad + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(ENOENT)))}));
}

TEST_F(OcrErrorList, LoadingFallsBackToTheBuiltInRules)
{
    struct Case {
        const char *name;
        const char *file;
        bool result;
        std::vector<const char *> searches;
        // The expected positions as plain numbers. A position that is missing, is not a number or
        // lies outside 1 to 5 reads as 0, and the rule is kept but does nothing.
        std::vector<int> where;
    };
    const Case cases[] = {
        {"only empty search texts",
         "[OCR_Errors]\nOCR_Count=3\nOCR_1_SearchFor=\"\"\nOCR_2_SearchFor=\nOCR_3_ReplaceWith=\"x\"\n", false, {}, {}},
        {"count zero", "[OCR_Errors]\nOCR_Count=0\nOCR_1_SearchFor=\"a\"\n", false, {}, {}},
        {"no section", "[Other]\na=1\n", false, {}, {}},
        {"positions outside 1 to 5 switch the rule off",
         "[OCR_Errors]\nOCR_Count=4\nOCR_1_SearchFor=\"a\"\nOCR_1_ReplaceWhere=5\nOCR_2_SearchFor=\"\"\n"
         "OCR_3_SearchFor=\"c\"\nOCR_3_ReplaceWhere=6\nOCR_4_SearchFor=\"d\"\nOCR_4_ReplaceWhere=x\n",
         true, {"a", "c", "d"}, {5, 0, 0}},
        {"rules beyond the count are not read",
         "[OCR_Errors]\nOCR_Count=1\nOCR_1_SearchFor=\"a\"\nOCR_2_SearchFor=\"b\"\n", true, {"a"}, {0}},
        {"huge count", "[OCR_Errors]\nOCR_Count=2000000000\nOCR_7_SearchFor=\"g\"\nOCR_7_ReplaceWhere=2\n", true, {"g"}, {2}},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QStringLiteral("load.oce"));
        writeFile(file, c.file);
        // Emptied before each load, so that the 15 rules found after a refused file can only have
        // been put there by the load itself.
        OcrErrors.Items.clear();
        EXPECT_EQ(LoadOcrErrors(file), c.result) << c.name;
        if (!c.result) {
            EXPECT_EQ(OcrErrors.Count(), 15) << c.name;
            continue;
        }
        ASSERT_EQ(OcrErrors.Count(), int(c.searches.size())) << c.name;
        // Rules without a search text are left out and the rest move together: with a count of two
        // billion and only OCR_7 present, the list holds that one rule at index 0.
        for (size_t i = 0; i < c.searches.size(); ++i) {
            EXPECT_EQ(OcrErrors.Items[i].SearchFor, QString::fromUtf8(c.searches[i])) << c.name;
            EXPECT_EQ(int(OcrErrors.Items[i].ReplaceWhere), c.where[i]) << c.name;
            EXPECT_EQ(OcrErrors.Items[i].Used, 0) << c.name;
        }
    }
    OcrErrors.Items.clear();
    EXPECT_FALSE(LoadOcrErrors(dir.filePath(QStringLiteral("no such file.oce"))));
    EXPECT_EQ(OcrErrors.Count(), 15);
}

TEST_F(OcrErrorList, RepairPositions)
{
    struct Case {
        const char *name;
        const char *search, *replace;
        // The first says where the rule applies, the second at which of those places the user is
        // asked before the text is changed.
        TOcrPosition where, ask;
        const char *text;
        bool confirmAll;
        bool answer;
        const char *expected;
        int used, rejected;
    };
    const Case cases[] = {
        {"start of word", "x", "y", wpBeginning, wpNoWhere, "x ax x", false, false, "y ax y", 2, 0},
        {"except start", "x", "y", wpExceptBeginning, wpNoWhere, "x ax x", false, false, "x ay x", 1, 0},
        {"anywhere", "x", "y", wpAnywhere, wpNoWhere, "x ax x", false, false, "y ay y", 3, 0},
        {"between caps", "I", "l", wpBetweenCaps, wpNoWhere, "AIb aIb AIB", false, false, "Alb aIb AIB", 1, 0},
        {"except caps", "I", "l", wpExceptCaps, wpNoWhere, "AIb aIb AIB", false, false, "AIb alb AlB", 2, 0},
        {"nowhere: switched off", "x", "y", wpNoWhere, wpNoWhere, "x ax x", false, true, "x ax x", 0, 0},
        {"empty search text", "", "y", wpAnywhere, wpNoWhere, "x", false, true, "x", 0, 0},
        {"asked and declined", "x", "y", wpAnywhere, wpBeginning, "x ax", false, false, "x ay", 1, 1},
        {"asked and accepted", "x", "y", wpAnywhere, wpBeginning, "x ax", false, true, "y ay", 2, 0},
        {"confirm everything", "x", "y", wpAnywhere, wpNoWhere, "x ax", true, false, "x ax", 0, 2},
        {"replacement holding its search text", "a", "aa", wpAnywhere, wpNoWhere, "aXa", false, false, "aaXaa", 2, 0},
        {"replacement making a new occurrence", "ab", "a", wpAnywhere, wpNoWhere, "abb", false, false, "ab", 1, 0},
    };
    // The search goes on behind each replacement. So "aXa" with a to aa gives "aaXaa" and ends,
    // and "abb" with ab to a gives "ab", whose new "ab" is not replaced again. Where a question is
    // declined the text stays and the search moves on: "x ax" becomes "x ay", with one use and one
    // refusal.
    for (const Case &c : cases) {
        only(QString::fromUtf8(c.search), QString::fromUtf8(c.replace), c.where, c.ask);
        QString t = QString::fromUtf8(c.text);
        int asked = 0;
        const bool changed = OcrRepairText(t, c.confirmAll, [&](const tOcrItem &, const QString &, int) {
            ++asked;
            return c.answer;
        });
        EXPECT_EQ(t, QString::fromUtf8(c.expected)) << c.name;
        // Unlike the flag of OcrRemoveSpaces, this result is true exactly when the text differs.
        EXPECT_EQ(changed, t != QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(OcrErrors.Items[0].Used, c.used) << c.name;
        EXPECT_EQ(OcrErrors.Items[0].Rejected, c.rejected) << c.name;
    }
    // Without an answerer every question is declined.
    only(QStringLiteral("x"), QStringLiteral("y"), wpAnywhere, wpAnywhere);
    // Two occurrences, so two refusals are counted.
    QString t = QStringLiteral("xx");
    EXPECT_FALSE(OcrRepairText(t, false, nullptr));
    EXPECT_EQ(OcrErrors.Items[0].Rejected, 2);
    // Sets the counters back to zero and keeps the rules.
    ClearOcrStats();
    EXPECT_EQ(OcrErrors.Items[0].Rejected, 0);
}

TEST_F(OcrErrorList, RepairWithTheBuiltInRules)
{
    struct Case {
        const char16_t *text;
        const char16_t *expected;
    };
    // Questions are declined.
    const Case cases[] = {
        {u"Wait\u2026\u2026\u2026", u"Wait..."},
        {u"Wait\u2026\u2026", u"Wait..."},
        {u"End\u2026", u"End."},
        {u",,Yes''", u"\u201EYes\u201C"},
        {u"Hey ! What ?", u"Hey! What?"},
        {u"1 , 2", u"1, 2"},
        {u"Really?.", u"Really?"},
        {u"t'a\u017Ek\u00E9 d'", u"\u0165a\u017Ek\u00E9 \u010F"},
        {u"Iong Iine", u"Iong Iine"},  // word starts: asked, declined
        {u"heIlo", u"hello"},          // inside a small word: replaced without a question
    };
    TSubtitles subs;
    for (const Case &c : cases) {
        TSubtitle *s = subs.Add();
        s->SetLineValue(0, 0, QString::fromUtf16(c.text));
        // Gives every subtitle a second line that the removal of spaces changes, so all of them
        // count as changed, even the one whose first line stays as it is.
        s->SetLineValue(1, 0, QStringLiteral("  12  000  "));
    }
    // No answerer is passed, so places that would need a question keep their text. Both space
    // switches are on, which turns the second line into "12000".
    const int changed = OcrRepairSubtitles(subs, false, nullptr, true, true);
    EXPECT_EQ(changed, subs.Count());
    for (int i = 0; i < subs.Count(); ++i) {
        EXPECT_EQ(subs.Items(i)->GetLineValue(0, 0), QString::fromUtf16(cases[i].expected)) << i;
        EXPECT_EQ(subs.Items(i)->GetLineValue(1, 0), QStringLiteral("12000")) << i;
    }
    EXPECT_EQ(OcrErrors.Items[0].Rejected, 2);
    EXPECT_EQ(OcrErrors.Items[0].Used, 1);
}

} // namespace
