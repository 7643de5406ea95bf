// The script runner: loading a file and evaluating an expression, the result as text, the call trace,
// the selectors, the registry of the nine modules, and what a run leaves behind.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "CWRubyInterface.h"
#include "GlobalUnit.h"
#include "LocaleGuard.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"

namespace {

// Scripts go through RunScript the way the program runs them: an optional file is loaded first,
// then the expression is evaluated, and the result comes back as text with a TScriptStatus beside
// it. evalText keeps that status and the log lines in the fixture, so a test reads them after the
// call and the next call replaces the status. The subtitle lists are globals of the program and
// are emptied before and after each test. The interpreter is shared, so methods and variables that
// one script defines remain for later ones.
class ScriptRunner : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitScriptInterface(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
    }

    void TearDown() override
    {
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
    }

    // The file is closed when f goes out of scope, so the text is on disk before a script loads
    // it. EXPECT is used because a fatal assertion cannot stand in a function that returns a
    // value.
    QString writeScript(const QString &Name, const QByteArray &Text)
    {
        const QString path = dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        return path;
    }

    // Runs Expression (and File) with the log target `lines`; returns the result text.
    QString evalText(const QString &Expression, const QString &File = QString(), bool Trace = false, bool Capture = false)
    {
        QString result;
        status = RunScript(Expression, File, false, &lines, Capture, Trace, result);
        return result;
    }

    // Removes the directory and the scripts in it when the fixture is destroyed.
    QTemporaryDir dir;
    TScriptLineList lines;
    TScriptStatus status;
};

// "[date time]" + text, with any stamp.
QString unstamped(const QString &Line)
{
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+\\]"));
    // A line without a stamp is reported here; otherwise it would pass through unchanged and could
    // still match.
    EXPECT_TRUE(stamp.match(Line).hasMatch()) << Line.toStdString();
    return QString(Line).remove(stamp);
}

TEST_F(ScriptRunner, ResultsAsText)
{
    EXPECT_EQ(evalText(QStringLiteral("42")), QStringLiteral("42"));
    // nil and a failed run both give an empty text, so the two can be told apart only by
    // status.Failed.
    EXPECT_EQ(evalText(QStringLiteral("nil")), QString());
    EXPECT_EQ(evalText(QStringLiteral("'žluť'")), QStringLiteral("žluť"));
    EXPECT_EQ(evalText(QStringLiteral("1 == 1")), QStringLiteral("True"));
    // An array is shown in Ruby's own notation, with quotes and nil, unlike VariantToText, which
    // would give "[1, a, ]".
    EXPECT_EQ(evalText(QStringLiteral("[1, 'a', nil]")), QStringLiteral("[1, \"a\", nil]"));
    // Nested arrays and hashes have a text here, although TRubyEval::Eval refuses to convert them.
    EXPECT_EQ(evalText(QStringLiteral("[[1], {b: 2}]")), QStringLiteral("[[1], {:b=>2}]"));
    EXPECT_FALSE(status.Failed);
    // A bare symbol is still refused, with the same message as in a plain evaluation and the class
    // added in parentheses.
    EXPECT_EQ(evalText(QStringLiteral(":sym")), QString());
    EXPECT_TRUE(status.Failed);
    EXPECT_EQ(status.Error, QStringLiteral("wrong argument type (ArgumentError)"));
    EXPECT_EQ(evalText(QStringLiteral("undefined_thing")), QString());
    EXPECT_TRUE(status.Failed);
    EXPECT_TRUE(status.Error.endsWith(QStringLiteral("(NameError)"))) << status.Error.toStdString();
    // Errors are returned in the status and are not written to the log target.
    EXPECT_TRUE(lines.Lines().isEmpty());
}

TEST_F(ScriptRunner, FileIsLoadedFirstAndAFileThatDoesNotLoadIsPassedOver)
{
    // The method is defined at the top level of the file, which is why the expression can call it
    // without a receiver.
    const QString file = writeScript(QStringLiteral("twice.rb"), "def twice(x) = x * 2\n");
    EXPECT_EQ(evalText(QStringLiteral("twice(21)"), file), QStringLiteral("42"));
    // A missing file: the expression is evaluated all the same.
    EXPECT_EQ(evalText(QStringLiteral("6 * 7"), dir.filePath(QStringLiteral("missing.rb"))), QStringLiteral("42"));
    // Failed speaks of the expression; trouble with the file is kept apart in LoadError.
    EXPECT_FALSE(status.Failed);
    EXPECT_TRUE(status.LoadError.contains(QStringLiteral("LoadError"))) << status.LoadError.toStdString();
    // A file that raises while loading does not keep its error for the next run.
    const QString broken = writeScript(QStringLiteral("broken.rb"), "raise 'not today'\n");
    EXPECT_EQ(evalText(QStringLiteral("'still'"), broken), QStringLiteral("still"));
    EXPECT_TRUE(status.LoadError.startsWith(QStringLiteral("not today")));
    EXPECT_EQ(evalText(QStringLiteral("'clean'")), QStringLiteral("clean"));
    EXPECT_TRUE(status.LoadError.isEmpty());
}

TEST_F(ScriptRunner, TraceLogsEveryCallAsItsNameAndArguments)
{
    // Floats in the trace follow the locale, so 2.5 appears as 2,50 below.
    const localeGuard guard(QLocale::Czech);
    // Five calls in one run. The last has nil where a number is needed and raises, so it ends the
    // run and comes last in the log.
    evalText(QStringLiteral("CWSubsInterface.get_subtitles_count(1); CWInterface.display_subtitles; "
                       "CWSubsInterface.set_subtitles_string_prop(1, 2, 'a b'); "
                       "CWSubInterface.shift_t(2, 0, 2.5); CWSubInterface.swap_content(1, 2**70, nil, true)"),
        QString(), true);
    // The lines are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(lines.Lines().size(), 5);
    // Every argument is followed by ", ", the last one too, which leaves ", )" at the end. A call
    // without arguments is just its name.
    EXPECT_EQ(unstamped(lines.Lines()[0]), QStringLiteral("get_subtitles_count(<fixnum:1>, )"));
    EXPECT_EQ(unstamped(lines.Lines()[1]), QStringLiteral("display_subtitles"));
    EXPECT_EQ(unstamped(lines.Lines()[2]),
              QStringLiteral("set_subtitles_string_prop(<fixnum:1>, <fixnum:2>, <string:a b>, )"));
    EXPECT_EQ(unstamped(lines.Lines()[3]), QStringLiteral("shift_t(<fixnum:2>, <fixnum:0>, <float:2,50>, )"));
    // The call that raises (nil is no number) is traced before it raises.
    EXPECT_EQ(unstamped(lines.Lines()[4]), QStringLiteral("swap_content(<fixnum:1>, <bignum:0>, <nil>, <true>, )"));
    EXPECT_TRUE(status.Failed);

    // Without trace nothing is added, not by the module functions either.
    lines.Clear();
    evalText(QStringLiteral("CWSubsInterface.get_subtitles_count(1)"));
    EXPECT_TRUE(lines.Lines().isEmpty());
    // The trace flag and target stay after the run, for the result line of the caller.
    LogScriptLine(QStringLiteral("after"));
    // The run before had no trace, so a line logged after it is dropped too.
    EXPECT_TRUE(lines.Lines().isEmpty());
    // The expression calls no module function, so the run itself logs nothing and the single line
    // found below comes from LogScriptLine.
    evalText(QStringLiteral("1"), QString(), true);
    LogScriptLine(QStringLiteral("after"));
    ASSERT_EQ(lines.Lines().size(), 1);
    EXPECT_EQ(unstamped(lines.Lines()[0]), QStringLiteral("after"));
}

TEST_F(ScriptRunner, ConsoleOutputReplacesTheTarget)
{
    lines.AddLine(QStringLiteral("before"));
    evalText(QStringLiteral("puts 1; puts 2"), QString(), false, true);
    // The captured output takes the place of "before" instead of following it.
    EXPECT_EQ(lines.Lines(), QStringList({"1", "2"}));
    // Without capture the output goes nowhere.
    evalText(QStringLiteral("puts 3"));
    // A run without capture leaves the target as it was: nothing added and nothing cleared.
    EXPECT_EQ(lines.Lines(), QStringList({"1", "2"}));
}

TEST_F(ScriptRunner, Selectors)
{
    EXPECT_EQ(SubtitleListBySelector(1), MainSubtitles);
    EXPECT_EQ(SubtitleListBySelector(2), SecondSubtitles);
    // Numbers next to the valid 1 and 2 give null, so callers have to check the list before using
    // it.
    EXPECT_EQ(SubtitleListBySelector(0), nullptr);
    EXPECT_EQ(SubtitleListBySelector(3), nullptr);
    EXPECT_EQ(SubtitleBySelector(2, 0), nullptr);
    // With one subtitle, 0 is the only valid index: 1 is just past the end and -1 does not count
    // from the back as it would in Ruby.
    MainSubtitles->Add();
    EXPECT_EQ(SubtitleBySelector(1, 0), MainSubtitles->GetItem(0));
    EXPECT_EQ(SubtitleBySelector(1, 1), nullptr);
    EXPECT_EQ(SubtitleBySelector(1, -1), nullptr);

    ASSERT_GE(GlobalStyles->Count(), 1);
    TStyle *defaultStyle = GlobalStyles->GetDefaultStyle();
    TRubyValue value = 0;
    // EvalValue hands over the Ruby value itself, not a converted QVariant, because
    // StyleRefFromRuby needs to see its Ruby type. The assertion matters because value is reused
    // and would otherwise still hold the result before.
    ASSERT_TRUE(ScriptEvaluator()->EvalValue(QStringLiteral("nil"), value));
    EXPECT_EQ(StyleByRef(0, StyleRefFromRuby(value)), defaultStyle);
    ASSERT_TRUE(ScriptEvaluator()->EvalValue(QStringLiteral("1.5"), value));
    // Like nil, a float falls back to the default style and is not reported as a bad reference.
    EXPECT_EQ(StyleByRef(0, StyleRefFromRuby(value)), defaultStyle);
    ASSERT_TRUE(ScriptEvaluator()->EvalValue(QStringLiteral("'x'"), value));
    // An unknown name gives null rather than the default, so a misspelt style does not pass for a
    // valid one.
    EXPECT_EQ(StyleByRef(0, StyleRefFromRuby(value)), nullptr);
    ASSERT_TRUE(ScriptEvaluator()->EvalValue(QStringLiteral("'*Default'"), value));
    EXPECT_EQ(StyleByRef(0, StyleRefFromRuby(value)), defaultStyle);
    ASSERT_TRUE(ScriptEvaluator()->EvalValue(QStringLiteral("0"), value));
    EXPECT_EQ(StyleByRef(0, StyleRefFromRuby(value)), defaultStyle);
    // The same reference fails under selector 1, for which StyleListBySelector gives no list.
    EXPECT_EQ(StyleByRef(1, StyleRefFromRuby(value)), nullptr);
    // 10**30 fits no 64-bit integer. It must give null and not be cut down to some index that
    // happens to exist.
    ASSERT_TRUE(ScriptEvaluator()->EvalValue(QStringLiteral("10**30"), value));
    EXPECT_EQ(StyleByRef(0, StyleRefFromRuby(value)), nullptr);
    EXPECT_EQ(StyleListBySelector(0), GlobalStyles);
    EXPECT_EQ(StyleListBySelector(1), nullptr);
    // The way back from the numbers scripts use: 1 stays 1 and 2 becomes 0. An unknown number such
    // as 7 is also taken as 0.
    EXPECT_EQ(RubyToTimeMode(1), 1);
    EXPECT_EQ(RubyToTimeMode(2), 0);
    EXPECT_EQ(RubyToTimeMode(7), 0);
}

// The script interface as it is declared: module, function, number of script arguments.
struct DeclaredFunction {
    const char *Module;
    const char *Name;
    // Counts what the script passes in parentheses; the module it is called on is not included.
    int Arity;
};

// Written out by hand and not taken from the registry, so a change there shows up as a difference.
// Order counts within a module, because registered names are compared in sequence. A new function
// needs a row here and a higher total in the test below.
const DeclaredFunction declared[] = {
    {"CWSubsInterface", "get_subtitles_count", 1}, {"CWSubsInterface", "add_subtitle", 1},
    {"CWSubsInterface", "delete_subtitle", 2}, {"CWSubsInterface", "insert_subtitle", 2},
    {"CWSubsInterface", "clear_subtitles", 1}, {"CWSubsInterface", "disable_index_updates", 1},
    {"CWSubsInterface", "enable_index_updates", 1}, {"CWSubsInterface", "enable_index_updates_immediate", 1},
    {"CWSubsInterface", "sort_subtitles", 2}, {"CWSubsInterface", "get_indices", 2},
    {"CWSubsInterface", "get_unsynced_cnt", 1}, {"CWSubsInterface", "get_unsynced", 2},
    {"CWSubsInterface", "get_next_unsynced", 2}, {"CWSubsInterface", "get_subtitles_string_prop", 2},
    {"CWSubsInterface", "set_subtitles_string_prop", 3}, {"CWSubsInterface", "get_subtitles_float_prop", 2},
    {"CWSubsInterface", "set_subtitles_float_prop", 3}, {"CWSubsInterface", "get_subtitles_int_prop", 2},
    {"CWSubsInterface", "set_subtitles_int_prop", 3}, {"CWSubsInterface", "get_subtitles_time_mode", 1},
    {"CWSubsInterface", "set_subtitles_time_mode", 2}, {"CWSubsInterface", "get_subtitles_bool_prop", 2},
    {"CWSubsInterface", "set_subtitles_bool_prop", 3},
    {"CWSubInterface", "recalc_fps", 2}, {"CWSubInterface", "shift_f", 3}, {"CWSubInterface", "shift_t", 3},
    {"CWSubInterface", "clear", 2}, {"CWSubInterface", "text_remove_line", 3},
    {"CWSubInterface", "check_sub_length", 3}, {"CWSubInterface", "swap_content", 4},
    {"CWSubInterface", "get_subtitle_int_prop", 3}, {"CWSubInterface", "set_subtitle_int_prop", 4},
    {"CWSubInterface", "get_subtitle_float_prop", 3}, {"CWSubInterface", "set_subtitle_float_prop", 4},
    {"CWSubInterface", "get_subtitle_string_prop", 3}, {"CWSubInterface", "set_subtitle_string_prop", 4},
    {"CWSubInterface", "get_subtitle_line_prop", 4}, {"CWSubInterface", "set_subtitle_line_prop", 5},
    {"CWInterface", "display_subtitles", 0},
    {"CWStyleInterface", "make_empty", 2}, {"CWStyleInterface", "is_empty", 2},
    {"CWStyleInterface", "compact_default", 2}, {"CWStyleInterface", "style_equals", 4},
    {"CWStyleInterface", "get_style_prop", 3}, {"CWStyleInterface", "set_style_prop", 4},
    {"CWStylesInterface", "get_count", 1}, {"CWStylesInterface", "add", 1}, {"CWStylesInterface", "delete", 2},
    {"CWStylesInterface", "get_unique_name", 2}, {"CWStylesInterface", "find_compatible_style", 3},
    {"CWStylesInterface", "purge_non_local", 1}, {"CWStylesInterface", "find_by_font_props", 7},
    {"CWStylesInterface", "find_by_font_name", 2},
    {"CWEditorInterface", "get_selected_area", 0}, {"CWEditorInterface", "select_by_array", 1},
    {"CWEditorInterface", "select_by_index", 1}, {"CWEditorInterface", "get_edited", 0},
    {"CWPlayerInterface", "get_current_time", 0}, {"CWPlayerInterface", "get_current_frame", 0},
    {"CWPlayerInterface", "get_current_fps", 0}, {"CWPlayerInterface", "get_current_time_mode", 0},
    {"CWPlayerInterface", "get_current_state", 0}, {"CWPlayerInterface", "get_current_player_mode", 0},
    {"CWPlayerInterface", "play", 0}, {"CWPlayerInterface", "pause", 0}, {"CWPlayerInterface", "stop", 0},
    {"CWPlayerInterface", "seek_to_frame", 1}, {"CWPlayerInterface", "seek_to_time", 1},
    {"CWUIInterface", "msg_box", 3}, {"CWUIInterface", "input_dlg", 7}, {"CWUIInterface", "get_translation", 1},
    {"CWUIInterface", "log", 1},
    {"CWIntegrationInterface", "register_toolbar_script", 5},
};

// The modules whose functions are built; the others are defined and get theirs with their units.
const char *const builtModules[] = {"CWSubsInterface",   "CWSubInterface",    "CWInterface",
                                    "CWStyleInterface",  "CWStylesInterface", "CWEditorInterface",
                                    "CWPlayerInterface", "CWUIInterface",     "CWIntegrationInterface"};

TEST_F(ScriptRunner, RegistryHoldsTheDeclaredInterface)
{
    const std::span<const TScriptModule> modules = ScriptModules();
    const QStringList expectedModules = {"CWSubsInterface", "CWSubInterface", "CWInterface", "CWStyleInterface",
                                         "CWStylesInterface", "CWEditorInterface", "CWPlayerInterface",
                                         "CWUIInterface", "CWIntegrationInterface"};
    // The module names are read by index in the loop, so the two lengths must agree first.
    ASSERT_EQ(int(modules.size()), expectedModules.size());
    // Guards the table itself: a row lost or added by mistake is noticed even if the registry has
    // the same error.
    EXPECT_EQ(std::size(declared), 73u);
    for (size_t m = 0; m < modules.size(); ++m) {
        const QString module = QString::fromLatin1(modules[m].Name);
        EXPECT_EQ(module, expectedModules[int(m)]);
        // Every registered function is declared, in the declared order, with its number of arguments.
        QStringList declaredNames;
        for (const DeclaredFunction &d : declared)
            if (module == QLatin1String(d.Module))
                declaredNames.append(QString::fromLatin1(d.Name));
        QStringList registered;
        for (const TScriptFunction &f : modules[m].Functions) {
            registered.append(QString::fromLatin1(f.Name));
            // Module and name are looked up together, so a function registered under the wrong
            // module is not found.
            const auto it = std::find_if(std::begin(declared), std::end(declared), [&](const DeclaredFunction &d) {
                return module == QLatin1String(d.Module) && qstrcmp(d.Name, f.Name) == 0;
            });
            // The iterator is used on the next line, and reading through the end position would be
            // undefined.
            ASSERT_NE(it, std::end(declared)) << f.Name;
            EXPECT_EQ(f.Arity, it->Arity) << f.Name;
        }
        // A module named in builtModules must have its whole declared list. For any other, what is
        // registered must be the beginning of that list: three functions would have to be the
        // first three declared.
        const bool built = std::any_of(std::begin(builtModules), std::end(builtModules),
                                       [&](const char *b) { return module == QLatin1String(b); });
        if (built)
            EXPECT_EQ(registered, declaredNames) << module.toStdString();
        else
            EXPECT_EQ(registered, declaredNames.mid(0, registered.size())) << module.toStdString();

        // Defined in Ruby: the module with exactly its registered functions, callable with their
        // number of arguments and no other.
        QStringList sorted = registered;
        // Both sides are sorted, since the order in which Ruby lists methods says nothing about
        // the registration. The false passed to singleton_methods leaves out methods that came
        // from other modules.
        sorted.sort();
        EXPECT_EQ(evalText(QStringLiteral("%1.singleton_methods(false).sort.join(' ')").arg(module)),
                  sorted.join(QLatin1Char(' ')));
        // Ruby gives a negative arity to a method with optional arguments, so an equal number here
        // means exactly that many and no others.
        for (const TScriptFunction &f : modules[m].Functions)
            EXPECT_EQ(evalText(QStringLiteral("%1.method(:%2).arity").arg(module, QString::fromLatin1(f.Name))),
                      QString::number(f.Arity));
    }
}

TEST_F(ScriptRunner, ScriptFileNamesAreNeverCode)
{
    // A file name that would run code if it were written into a Ruby string literal.
    const QString marker = QDir::current().absoluteFilePath(QStringLiteral("cw_injected_marker"));
    // A marker left by an earlier run would make the test fail although nothing was executed. It
    // is looked for in the current directory because the name in the script is relative.
    QFile::remove(marker);
    // The name holds an interpolation, a closing quote and a backtick command, which are different
    // ways for text to turn into code inside a double-quoted string.
    const QString name = QStringLiteral("a#{File.write('cw_injected_marker','1')}\" + `true` + \".rb");
    // The file defines cw_query, which RunScriptQuery calls after loading it. The answer repeats
    // the argument, so any change on the way would be visible.
    const QString file = writeScript(name, "def cw_query(file) = \"asked with #{file}\"\n");
    QString result;
    // The same odd path is used twice, as the file to load and as the argument, so both ways into
    // Ruby are covered.
    const TScriptStatus st = RunScriptQuery(file, file, &lines, false, false, result);
    EXPECT_FALSE(st.Failed) << st.Error.toStdString();
    EXPECT_EQ(result, QStringLiteral("asked with ") + file);
    EXPECT_FALSE(QFile::exists(marker));
    // Backslashes reach the script as they are.
    const TScriptStatus named = RunScriptQuery(file, QStringLiteral("data\\script\\x.rb"), &lines, false, false, result);
    EXPECT_FALSE(named.Failed);
    // In a double-quoted Ruby string \s and \x start escapes, so a name pasted into source text
    // would not come back like this.
    EXPECT_EQ(result, QStringLiteral("asked with data\\script\\x.rb"));
}

TEST_F(ScriptRunner, ARunGivesBackTheUpdateLocksItTook)
{
    // The program already holds a lock of its own when the script starts.
    MainSubtitles->BeginUpdate();
    // The script locks both lists and raises before it can unlock them, so the runner has to do
    // it.
    evalText(QStringLiteral("CWSubsInterface.disable_index_updates(1); CWSubsInterface.disable_index_updates(2); "
                       "raise 'stopped half way'"));
    EXPECT_TRUE(status.Failed);
    // The count returns to 1, not 0: the script's lock is released and the one taken before the
    // run is kept.
    EXPECT_EQ(MainSubtitles->UpdateLock(), 1);
    EXPECT_EQ(SecondSubtitles->UpdateLock(), 0);
    // Pairs with BeginUpdate above; the list is global and would stay locked for later tests.
    MainSubtitles->EndUpdate();
}

TEST_F(ScriptRunner, SecondScriptIsRefusedWhileOneRuns)
{
    TScriptStatus inner;
    // A starting text that the refused run has to clear, so a caller never takes an old result for
    // a new one.
    QString innerResult = QStringLiteral("untouched");
    QTimer during;
    during.setSingleShot(true);
    during.setInterval(0);
    // The timeout arrives during a pause of the outer script, so this RunScript call is made while
    // the first is still on the stack.
    QObject::connect(&during, &QTimer::timeout, [&] {
        inner = RunScript(QStringLiteral("1"), QString(), false, nullptr, false, false, innerResult);
        // Ends the outer loop, which would otherwise keep the test from returning.
        RequestScriptStop();
    });
    during.start();
    evalText(QStringLiteral("loop {}"));
    // Refusal has its own flag, so the caller can tell it from a script that ran and failed.
    EXPECT_TRUE(inner.Refused);
    EXPECT_TRUE(innerResult.isEmpty());
    EXPECT_TRUE(status.Failed);
    EXPECT_TRUE(status.Error.endsWith(QStringLiteral("(Interrupt)")));
    // Afterwards scripts run again.
    EXPECT_EQ(evalText(QStringLiteral("2")), QStringLiteral("2"));
}

TEST_F(ScriptRunner, ReinitKeepsWhatScriptsDefined)
{
    // A global variable and a top-level method, two kinds of definition that live in the
    // interpreter itself.
    evalText(QStringLiteral("$kept_across = 5; def kept_method = 6"));
    QString result;
    // The third argument is true here, unlike in evalText. Both definitions have to survive for 5
    // + 6 to give 11; a fresh interpreter would raise NameError for kept_method.
    RunScript(QStringLiteral("$kept_across + kept_method"), QString(), true, nullptr, false, false, result);
    EXPECT_EQ(result, QStringLiteral("11"));
}

} // namespace
