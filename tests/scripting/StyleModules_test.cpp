// The script modules of the styles: the answers of both modules for the cases that matter, the
// default style that a script can neither delete nor rename by emptying it, a script that builds
// styles saved as a style file, and arguments of the wrong type.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CWRubyInterface.h"
#include "MemIniFile.h"
#include "StyleGeneralUnit.h"

namespace {

class StyleModules : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitScriptInterface(); }

    // The default style and two more: "Sign" (own font colour, bold, not local) and "Song"
    // (inheriting, every value unset, local).
    void SetUp() override
    {
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        TStyle *sign = GlobalStyles->Add();
        sign->SetStyleRec(DefaultStyleRec);
        sign->SetStrValue(0, QStringLiteral("Sign"));
        sign->SetStrValue(1, QStringLiteral("Arial"));
        sign->SetColor(0, 0x00FF0000u);
        sign->SetFontOptions(StyleFontBold);
        TStyle *song = GlobalStyles->Add();
        song->SetStrValue(0, QStringLiteral("Song"));
        song->SetInheritDefault(true);
        song->Local = true;
    }

    void TearDown() override
    {
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
    }

    // The inspect text of the value of Expression ("nil", "true", "3", "\"a\"").
    QString value(const QString &Expression)
    {
        QString result;
        const TScriptStatus st = RunScript(QStringLiteral("(") + Expression + QStringLiteral(").inspect"), QString(),
                                           false, nullptr, false, false, result);
        EXPECT_FALSE(st.Failed) << Expression.toStdString() << ": " << st.Error.toStdString();
        return result;
    }

    // The error of Expression, which must fail.
    QString error(const QString &Expression)
    {
        QString result;
        const TScriptStatus st = RunScript(Expression, QString(), false, nullptr, false, false, result);
        EXPECT_TRUE(st.Failed) << Expression.toStdString();
        return st.Error;
    }

    struct Case {
        const char *Expression;
        const char *Inspect;
    };
    void expectAll(std::initializer_list<Case> Cases)
    {
        for (const Case &c : Cases)
            EXPECT_EQ(value(QString::fromUtf8(c.Expression)), QString::fromUtf8(c.Inspect)) << c.Expression;
    }
};

TEST_F(StyleModules, MissingObjectsUnknownCodesAndLookups)
{
    expectAll({
        // Only collection 0 exists.
        {"CWStylesInterface.get_count(1)", "nil"},
        {"CWStylesInterface.get_count(0)", "3"},
        {"CWStylesInterface.add(1)", "nil"},
        {"CWStylesInterface.delete(1, 1)", "false"},
        {"CWStylesInterface.purge_non_local(1)", "false"},
        {"CWStylesInterface.get_unique_name(1, 'x')", "nil"},
        {"CWStyleInterface.get_style_prop(1, 0, 11)", "nil"},
        {"CWStyleInterface.compact_default(1, 0)", "false"},
        // Styles by name, index and anything else (the default style).
        {"CWStyleInterface.get_style_prop(0, nil, 11)", "\"*Default\""},
        {"CWStyleInterface.get_style_prop(0, 2.5, 11)", "\"*Default\""},
        {"CWStyleInterface.get_style_prop(0, 'Song', 63)", "2"},
        {"CWStyleInterface.get_style_prop(0, 'song', 63)", "nil"},
        {"CWStyleInterface.get_style_prop(0, 'Nothing', 11)", "nil"},
        {"CWStyleInterface.get_style_prop(0, 3, 11)", "nil"},
        {"CWStyleInterface.get_style_prop(0, -1, 11)", "nil"},
        {"CWStyleInterface.is_empty(0, 9)", "nil"},
        {"CWStyleInterface.make_empty(0, 9)", "false"},
        {"CWStyleInterface.style_equals(0, 1, 1, 1)", "nil"},
        {"CWStyleInterface.style_equals(0, 1, 0, 'None')", "nil"},
        // Unknown codes; the index is read only.
        {"CWStyleInterface.get_style_prop(0, 1, 8)", "nil"},
        {"CWStyleInterface.get_style_prop(0, 1, 13)", "nil"},
        {"CWStyleInterface.get_style_prop(0, 1, 64)", "nil"},
        {"CWStyleInterface.set_style_prop(0, 0, 63, 5)", "false"},
        {"CWStyleInterface.set_style_prop(0, 1, 99, 5)", "false"},
        {"CWStyleInterface.set_style_prop(0, 'Nothing', 41, 5)", "false"},
        // Effective values: "Song" inherits every value of the default style, "Sign" has its own.
        {"CWStyleInterface.get_style_prop(0, 'Song', 43)", "65535"},
        {"CWStyleInterface.get_style_prop(0, 'Song', 41)", "24"},
        {"CWStyleInterface.get_style_prop(0, 'Song', 12)", "\"Verdana\""},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 43)", "16711680"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 12)", "\"Arial\""},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 4)", "true"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 5)", "false"},
        {"CWStyleInterface.get_style_prop(0, 'Song', 1)", "true"},
        {"CWStyleInterface.get_style_prop(0, 'Song', 2)", "true"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 2)", "false"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 3)", "false"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 31)", "0.0"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 56)", "100"},
        {"CWStyleInterface.is_empty(0, 'Song')", "false"},
        // Lookups in the collection.
        {"CWStylesInterface.get_unique_name(0, 'Sign')", "\"Sign_0\""},
        {"CWStylesInterface.find_by_font_name(0, 'Arial')", "1"},
        {"CWStylesInterface.find_by_font_name(0, 'No Such Font')", "nil"},
        {"CWStylesInterface.find_by_font_props(0, 'Arial', true, false, false, false, 1)", "1"},
        {"CWStylesInterface.find_by_font_props(0, 'Arial', true, true, false, false, 1)", "nil"},
        {"CWStylesInterface.find_by_font_props(0, 'Verdana', false, false, false, false, 1)", "0"},
        {"CWStylesInterface.find_compatible_style(0, 0, 'Sign')", "1"},
        {"CWStylesInterface.find_compatible_style(0, 1, 'Sign')", "nil"},
        {"CWStyleInterface.style_equals(0, nil, 0, 'Song')", "true"},
        {"CWStyleInterface.style_equals(0, 'Sign', 0, nil)", "false"},
        // The comparison switches the inheritance of the style it starts from off (the model's rule):
        // "Song" then holds only unset values and is like no style but itself.
        {"CWStylesInterface.find_compatible_style(0, 0, 'Song')", "2"},
        {"CWStyleInterface.get_style_prop(0, 'Song', 1)", "false"},
    });
    EXPECT_EQ(GlobalStyles->Count(), 3);
}

TEST_F(StyleModules, TruthValuesAreTrueOnlyForTrue)
{
    expectAll({
        {"CWStyleInterface.set_style_prop(0, 1, 5, true)", "true"},
        {"CWStyleInterface.get_style_prop(0, 1, 5)", "true"},
        {"CWStyleInterface.get_style_prop(0, 1, 4)", "true"},
        {"CWStyleInterface.set_style_prop(0, 1, 5, 1)", "true"},
        {"CWStyleInterface.get_style_prop(0, 1, 5)", "false"},
        {"CWStyleInterface.get_style_prop(0, 1, 4)", "true"},
        {"CWStyleInterface.set_style_prop(0, 1, 3, 'yes')", "true"},
        {"CWStyleInterface.get_style_prop(0, 1, 3)", "false"},
        {"CWStyleInterface.set_style_prop(0, 1, 7, true)", "true"},
        {"CWStyleInterface.set_style_prop(0, 1, 6, true)", "true"},
    });
    EXPECT_EQ(GlobalStyles->GetItem(1)->StoredRec().FontOptions,
              StyleFontBold | StyleFontUnderline | StyleFontStrikeOut);
}

TEST_F(StyleModules, TheDefaultStyleStaysAtIndexZeroWithItsName)
{
    expectAll({
        {"CWStylesInterface.delete(0, 0)", "false"},
        {"CWStylesInterface.delete(0, nil)", "false"},
        {"CWStylesInterface.delete(0, '*Default')", "false"},
        {"CWStylesInterface.delete(0, 3)", "false"},
        {"CWStylesInterface.delete(0, 'Nothing')", "false"},
        {"CWStylesInterface.get_count(0)", "3"},
        {"CWStyleInterface.make_empty(0, 0)", "true"},
        {"CWStyleInterface.get_style_prop(0, 0, 11)", "\"*Default\""},
        {"CWStyleInterface.get_style_prop(0, '*Default', 63)", "0"},
        // It stays Local, so that the configuration saves it.
        {"CWStyleInterface.get_style_prop(0, 0, 2)", "true"},
        {"CWStyleInterface.set_style_prop(0, nil, 2, false)", "false"},
        {"CWStyleInterface.set_style_prop(0, 0, 2, nil)", "false"},
        {"CWStyleInterface.set_style_prop(0, 0, 2, true)", "true"},
        {"CWStyleInterface.get_style_prop(0, 0, 2)", "true"},
        // Its name is not changed, not even to an empty one; the name it has is taken as it is.
        {"CWStyleInterface.set_style_prop(0, 0, 11, '')", "false"},
        {"CWStyleInterface.set_style_prop(0, 0, 11, 'Main')", "false"},
        {"CWStyleInterface.set_style_prop(0, 0, 11, '*Default')", "true"},
        {"CWStyleInterface.get_style_prop(0, 0, 11)", "\"*Default\""},
        // Any other style is emptied whole (its name becomes the blank style's) and can be deleted.
        {"CWStyleInterface.make_empty(0, 'Sign')", "true"},
        {"CWStyleInterface.get_style_prop(0, 1, 11)", "\"------\""},
        {"CWStyleInterface.get_style_prop(0, 1, 2)", "false"},
        {"CWStylesInterface.delete(0, 'Song')", "true"},
        {"CWStylesInterface.get_count(0)", "2"},
        {"CWStylesInterface.add(0)", "2"},
        {"CWStylesInterface.purge_non_local(0)", "true"},
        {"CWStylesInterface.get_count(0)", "1"},
        {"CWStyleInterface.get_style_prop(0, 0, 11)", "\"*Default\""},
    });
}

// Other styles take the names the style organizer takes: not empty, without "*" and ",".
TEST_F(StyleModules, StyleNamesAsTheOrganizerTakesThem)
{
    expectAll({
        {"CWStyleInterface.set_style_prop(0, 'Sign', 11, '')", "false"},
        {"CWStyleInterface.set_style_prop(0, 'Sign', 11, '*Sign')", "false"},
        {"CWStyleInterface.set_style_prop(0, 'Sign', 11, 'Sign, big')", "false"},
        {"CWStyleInterface.get_style_prop(0, 1, 11)", "\"Sign\""},
        {"CWStyleInterface.set_style_prop(0, 'Sign', 11, 'Nápis')", "true"},
        {"CWStyleInterface.get_style_prop(0, 1, 11)", "\"Nápis\""},
        // A style added by a script has the blank style's name until it is given one.
        {"CWStylesInterface.add(0)", "3"},
        {"CWStyleInterface.set_style_prop(0, 3, 11, '')", "false"},
        {"CWStyleInterface.set_style_prop(0, 3, 11, 'Added')", "true"},
        {"CWStyleInterface.get_style_prop(0, 3, 11)", "\"Added\""},
    });
}

// The default style a script emptied and tried to make non-local is saved with the configuration's
// styles and read back in its place, followed by the others.
TEST_F(StyleModules, TheDefaultStyleSurvivesTheConfiguration)
{
    GlobalStyles->GetItem(1)->Local = true;
    expectAll({
        {"CWStyleInterface.make_empty(0, nil)", "true"},
        {"CWStyleInterface.set_style_prop(0, 0, 2, false)", "false"},
        {"CWStyleInterface.set_style_prop(0, 0, 12, 'Liberation Sans')", "true"},
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMemIniFile ini(dir.filePath(QStringLiteral("Cuewright.ini")));
    GlobalStyles->SaveToIni(ini, false);
    GlobalStyles->LoadFromIni(ini);
    QStringList names;
    GlobalStyles->GetStyleNames(names);
    EXPECT_EQ(names, QStringList({"*Default", "Sign", "Song"}));
    EXPECT_EQ(GlobalStyles->GetDefaultStyle()->GetStrValue(1), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(GlobalStyles->GetDefaultStyle()->Local);
}

TEST_F(StyleModules, CompactDefaultUnsetsWhatEqualsTheDefaultStyle)
{
    expectAll({
        {"CWStyleInterface.compact_default(0, 'Sign')", "true"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 1)", "false"},
        {"CWStyleInterface.is_empty(0, 'Sign')", "false"},
        {"CWStyleInterface.set_style_prop(0, 'Sign', 1, true)", "true"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 41)", "24"},
        {"CWStyleInterface.get_style_prop(0, 'Sign', 43)", "16711680"},
    });
    const TStyleRec &rec = GlobalStyles->GetItem(1)->StoredRec();
    EXPECT_EQ(rec.FontSize, 0);
    EXPECT_EQ(rec.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(rec.FontColor, 0x00FF0000u);
    EXPECT_EQ(rec.Color2, StyleUnsetColor);
}

// Every settable code, through a script, into a style file that must equal the expected one.
TEST_F(StyleModules, ScriptBuildsStylesThatSaveAsExpected)
{
    const char *script = R"(
S = CWStyleInterface
n = CWStylesInterface.add(0)
S.set_style_prop(0, n, 11, CWStylesInterface.get_unique_name(0, "Žlutý"))
S.set_style_prop(0, n, 12, "DejaVu Sans")
S.set_style_prop(0, n, 2, true)
S.set_style_prop(0, n, 3, true)
S.set_style_prop(0, n, 4, true)
S.set_style_prop(0, n, 7, true)
S.set_style_prop(0, n, 31, 12.5)
values = { 41 => 30, 42 => 238, 43 => 0x00FF00, 44 => 0x0000FF, 45 => 0x101010, 46 => 0x202020,
           47 => 3, 48 => 4, 49 => 1, 50 => 2, 51 => 1, 52 => 10, 53 => 11, 54 => 12, 55 => 13,
           56 => 90, 57 => 110, 58 => 5, 59 => 16, 60 => 32, 61 => 64, 62 => 128 }
values.each { |code, v| S.set_style_prop(0, n, code, v) }
m = CWStylesInterface.add(0)
S.set_style_prop(0, m, 11, "Narrow")
S.set_style_prop(0, m, 1, true)
S.set_style_prop(0, m, 2, true)
S.set_style_prop(0, m, 41, 18)
S.set_style_prop(0, m, 5, true)
CWStylesInterface.delete(0, "Song")
[n, m, CWStylesInterface.get_count(0)]
)";
    QString result;
    const TScriptStatus st = RunScript(QString::fromUtf8(script), QString(), false, nullptr, false, false, result);
    ASSERT_FALSE(st.Failed) << st.Error.toStdString();
    EXPECT_EQ(result, QStringLiteral("[3, 4, 4]"));
    const TStyle *built = GlobalStyles->FindStyle(QStringLiteral("Žlutý_0"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->ASSSpacing(), 12.5L);
    EXPECT_EQ(built->GetIntValue(13), 5);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("styles.ini"));
    ASSERT_TRUE(GlobalStyles->SaveToIniFile(path, false)) << GlobalStyles->FileError.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QFile expected(QStringLiteral(CW_TEST_DATA_DIR "/scripting/script_styles.ini"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), expected.readAll());
}

TEST_F(StyleModules, WrongTypesRaiseTypeErrorAndChangeNothing)
{
    const char *const expressions[] = {
        "CWStylesInterface.get_count('0')",
        "CWStylesInterface.get_unique_name(0, 5)",
        "CWStylesInterface.find_by_font_name(0, nil)",
        "CWStylesInterface.find_by_font_props(0, 'Arial', true, false, false, false, 'x')",
        "CWStyleInterface.set_style_prop(0, 1, 41, 'big')",
        "CWStyleInterface.set_style_prop(0, 1, 11, 5)",
        "CWStyleInterface.set_style_prop(0, 1, 31, 'x')",
        "CWStyleInterface.get_style_prop(0, 1, nil)",
        "CWStyleInterface.style_equals('0', 1, 0, 0)",
    };
    for (const char *expr : expressions)
        EXPECT_TRUE(error(QString::fromUtf8(expr)).endsWith(QStringLiteral("(TypeError)"))) << expr;
    // A number beyond 32 bits is refused the same way, by a RangeError.
    EXPECT_TRUE(error(QStringLiteral("CWStyleInterface.set_style_prop(0, 1, 41, 2**40)")).endsWith(QStringLiteral("(RangeError)")));
    const TStyle *sign = GlobalStyles->GetItem(1);
    EXPECT_EQ(sign->Name(), QStringLiteral("Sign"));
    EXPECT_EQ(sign->StoredRec().FontSize, 24);
    EXPECT_EQ(GlobalStyles->Count(), 3);
}

} // namespace
