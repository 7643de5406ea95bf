// The script modules of the subtitle lists and subtitles: a script that builds a list, driven end to
// end into a SubRip file; the answers for missing objects and unknown codes; values the model cannot
// hold; arguments of the wrong type.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CWRubyInterface.h"
#include "GlobalUnit.h"
#include "SubtitlesUnit.h"

namespace {

// Runs Ruby snippets through RunScript against the global subtitle lists and checks the script's
// answer, the state of the model behind it, or both. Scripts reach MainSubtitles as list 1. Most
// tests pass one expression at a time to value() or error(); the lists persist between those runs,
// so later expressions see what earlier ones changed. The fixture resets both lists around each
// test, and the frame and second figures in the tests rest on the 25 frames per second it sets.
class SubtitleModules : public ::testing::Test
{
protected:
    // The interpreter is set up once for the suite, before the first test runs a script.
    static void SetUpTestSuite() { InitScriptInterface(); }

    // The lists are globals that outlive a test, so everything the tests alter is put back here:
    // the subtitles, the Info fields such as Title and PlayResX, the time mode and the frame rate.
    void SetUp() override
    {
        for (TSubtitles *subs : {MainSubtitles, SecondSubtitles}) {
            subs->Clear();
            subs->Info = TSubtitleInfo();
            subs->SetTimeMode(0);
            // At 25 frames per second, frame 25 is 1 s and frame 50 is 2 s. Changing this rate
            // breaks the expected values of nearly every test below that mixes frames and seconds.
            subs->SetFPS(25.0L);
        }
    }

    // The same reset runs afterwards, so that suites later in the same process do not inherit
    // subtitles, a title or a frame rate from here.
    void TearDown() override { SetUp(); }

    // The inspect text of the value of Expression ("nil", "true", "3", "\"a\"").
    QString value(const QString &Expression)
    {
        QString result;
        // The parentheses make inspect apply to the whole expression. Inspect keeps answers of
        // different types apart: a missing value reads nil, while a string keeps its quotes, as in
        // "Titul".
        status = RunScript(QStringLiteral("(") + Expression + QStringLiteral(").inspect"), QString(), false, nullptr,
                           false, false, result);
        // A failed run is reported with its expression and error, but the test goes on, so one bad
        // entry in a table does not hide those after it.
        EXPECT_FALSE(status.Failed) << Expression.toStdString() << ": " << status.Error.toStdString();
        return result;
    }

    // The error of Expression, which must fail.
    QString error(const QString &Expression)
    {
        QString result;
        // The expression runs bare, without inspect, since no value is expected. Callers compare
        // the end of the error text, where the exception class stands in parentheses, as in
        // "(TypeError)".
        status = RunScript(Expression, QString(), false, nullptr, false, false, result);
        EXPECT_TRUE(status.Failed) << Expression.toStdString();
        return status.Error;
    }

    // A subtitle of the main list with the given lines, from 1 s to 2 s.
    void addTwoLineSubtitle()
    {
        TSubtitle *s = MainSubtitles->Add();
        s->SetFrame(stStart, 25);
        s->SetFrame(stEnd, 50);
        // The carriage return separates lines in the model, so this text is two lines of 5 and 6
        // characters.
        s->SetText(QStringLiteral("first\rsecond"));
    }

    // Outcome of the latest value() or error() call; each call overwrites it.
    TScriptStatus status;
};

TEST_F(SubtitleModules, ScriptBuildsAListThatSavesAsExpected)
{
    const char *script = R"(
L = 1
S = CWSubInterface
CWSubsInterface.set_subtitles_time_mode(L, 1)
CWSubsInterface.disable_index_updates(L)
a = CWSubsInterface.add_subtitle(L)
S.set_subtitle_float_prop(L, a, 7, 9.5)
S.set_subtitle_float_prop(L, a, 6, 8.25)
S.set_subtitle_string_prop(L, a, 20, "Last one")
b = CWSubsInterface.insert_subtitle(L, 0)
S.set_subtitle_int_prop(L, b, 1, 25)
S.set_subtitle_int_prop(L, b, 2, 75)
S.set_subtitle_int_prop(L, b, 22, 2)
S.set_subtitle_line_prop(L, b, 0, 23, "Zažloutlý kůň")
S.set_subtitle_line_prop(L, b, 1, 23, "second line")
c = CWSubsInterface.add_subtitle(L)
S.set_subtitle_string_prop(L, c, 19, "|")
S.set_subtitle_string_prop(L, c, 20, "Split|in|three")
S.set_subtitle_float_prop(L, c, 6, 4.0)
S.set_subtitle_float_prop(L, c, 7, 5.5)
S.shift_t(L, c, 1.0)
S.text_remove_line(L, c, 1)
CWSubsInterface.sort_subtitles(L, true)
CWSubsInterface.enable_index_updates(L)
CWInterface.display_subtitles
CWSubsInterface.get_subtitles_count(L)
)";
    QString result;
    const TScriptStatus st = RunScript(QString::fromUtf8(script), QString(), false, nullptr, false, false, result);
    ASSERT_FALSE(st.Failed) << st.Error.toStdString();
    // The script's last expression is its result, here the count of the three subtitles.
    EXPECT_EQ(result, QStringLiteral("3"));
    // The disable and enable calls in the script must balance; a lock left above 0 would outlast
    // the script.
    EXPECT_EQ(MainSubtitles->UpdateLock(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.srt"));
    // An assertion, not an expectation: without a written file the comparison below would mean
    // nothing.
    ASSERT_TRUE(MainSubtitles->SaveToFile(path, TSubtitleOptions(), 2, SystemEncodingId)) << MainSubtitles->LastIOError.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QFile expected(QStringLiteral(CW_TEST_DATA_DIR "/scripting/script_built.srt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a change in encoding or line ends fails as surely as a change in
    // text or times. The accented Czech lines are there to exercise the encoding.
    EXPECT_EQ(saved.readAll(), expected.readAll());
}

TEST_F(SubtitleModules, MissingObjectsAndUnknownCodes)
{
    addTwoLineSubtitle();
    // The cases run in order on one list and depend on each other. The subtitle inserted at index
    // 1 is deleted by the next case, so later cases can use index 1 as a missing subtitle. Frame
    // 30 lies inside 25 to 50 and is found in the first place of get_indices, while frame 100 lies
    // past the end and gives the subtitle in the second. The setter for code 301 answers nil
    // whatever it is given, so only the read after it shows its effect: 1 counts as false.
    const struct {
        const char *Expression;
        const char *Inspect;
    } cases[] = {
        {"CWSubsInterface.get_subtitles_count(3)", "nil"},
        {"CWSubsInterface.get_subtitles_count(0)", "nil"},
        {"CWSubsInterface.clear_subtitles(3)", "false"},
        {"CWSubsInterface.add_subtitle(3)", "nil"},
        {"CWSubsInterface.delete_subtitle(1, 1)", "false"},
        {"CWSubsInterface.delete_subtitle(1, -1)", "false"},
        {"CWSubsInterface.insert_subtitle(1, 2)", "nil"},
        {"CWSubsInterface.insert_subtitle(1, -1)", "nil"},
        {"CWSubsInterface.insert_subtitle(1, 1)", "1"},
        {"CWSubsInterface.delete_subtitle(1, 1)", "true"},
        {"CWSubsInterface.set_subtitles_int_prop(1, 207, 5)", "false"},
        {"CWSubsInterface.get_subtitles_int_prop(1, 207)", "nil"},
        {"CWSubsInterface.set_subtitles_int_prop(1, 202, 640)", "true"},
        {"CWSubsInterface.get_subtitles_int_prop(1, 202)", "640"},
        {"CWSubsInterface.get_subtitles_string_prop(1, 11)", "nil"},
        {"CWSubsInterface.set_subtitles_string_prop(1, 0, 'x')", "false"},
        {"CWSubsInterface.set_subtitles_string_prop(1, 1, 'Titul')", "true"},
        {"CWSubsInterface.get_subtitles_string_prop(1, 1)", "\"Titul\""},
        {"CWSubsInterface.get_subtitles_float_prop(1, 104)", "nil"},
        {"CWSubsInterface.get_subtitles_bool_prop(1, 302)", "nil"},
        {"CWSubsInterface.get_subtitles_time_mode(1)", "2"},
        {"CWSubsInterface.get_subtitles_time_mode(5)", "nil"},
        {"CWSubsInterface.set_subtitles_time_mode(5, 1)", "false"},
        {"CWSubsInterface.get_indices(1, 30)", "[0, -1, -1]"},
        {"CWSubsInterface.get_indices(1, 100)", "[-1, 0, -1]"},
        {"CWSubsInterface.get_unsynced_cnt(1)", "0"},
        {"CWSubsInterface.get_unsynced(1, 0)", "nil"},
        {"CWSubsInterface.get_next_unsynced(1, -1)", "-1"},
        {"CWSubInterface.get_subtitle_string_prop(1, 0, 13)", "nil"},
        {"CWSubInterface.get_subtitle_int_prop(1, 0, 13)", "0"},
        {"CWSubInterface.get_subtitle_int_prop(1, 0, 6)", "nil"},
        {"CWSubInterface.get_subtitle_float_prop(1, 0, 6)", "1.0"},
        {"CWSubInterface.get_subtitle_int_prop(1, 0, 27)", "nil"},
        {"CWSubInterface.get_subtitle_int_prop(1, 1, 1)", "nil"},
        {"CWSubInterface.set_subtitle_int_prop(1, 0, 21, 5)", "false"},
        {"CWSubInterface.set_subtitle_float_prop(1, 0, 8, 5.0)", "false"},
        {"CWSubInterface.set_subtitle_string_prop(1, 0, 12, 'x')", "false"},
        {"CWSubInterface.set_subtitle_string_prop(1, 1, 20, 'x')", "false"},
        {"CWSubInterface.get_subtitle_line_prop(1, 0, 5, 23)", "nil"},
        {"CWSubInterface.get_subtitle_line_prop(1, 0, 1, 23)", "\"second\""},
        {"CWSubInterface.get_subtitle_line_prop(1, 0, 1, 27)", "nil"},
        {"CWSubInterface.set_subtitle_line_prop(1, 0, 5, 23, 'x')", "false"},
        {"CWSubInterface.set_subtitle_line_prop(1, 0, 0, 25, 7)", "true"},
        {"CWSubInterface.get_subtitle_line_prop(1, 0, 0, 25)", "7"},
        {"CWSubInterface.swap_content(1, 0, 2, 0)", "false"},
        {"CWSubInterface.check_sub_length(2, 0, 100)", "nil"},
        {"CWSubInterface.recalc_fps(1, 4)", "false"},
        {"CWSubInterface.clear(2, 0)", "false"},
        {"CWSubsInterface.set_subtitles_bool_prop(1, 301, false)", "nil"},
        {"CWSubsInterface.get_subtitles_bool_prop(1, 301)", "false"},
        {"CWSubsInterface.set_subtitles_bool_prop(1, 301, true)", "nil"},
        {"CWSubsInterface.get_subtitles_bool_prop(1, 301)", "true"},
        {"CWSubsInterface.set_subtitles_bool_prop(1, 301, 1)", "nil"},
        {"CWSubsInterface.get_subtitles_bool_prop(1, 301)", "false"},
        {"CWInterface.display_subtitles", "nil"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.Expression)), QString::fromUtf8(c.Inspect)) << c.Expression;
    // Read from the model itself, so a getter that merely echoed its setter would not pass.
    EXPECT_EQ(MainSubtitles->Info.PlayResX, 640);
    EXPECT_EQ(MainSubtitles->Info.Title, QStringLiteral("Titul"));
}

TEST_F(SubtitleModules, SeparatorAndText)
{
    addTwoLineSubtitle();
    // A separator of two characters is refused, and the read below shows that the carriage return
    // stays in force.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_string_prop(1, 0, 19, '||')")), QStringLiteral("false"));
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.get_subtitle_string_prop(1, 0, 19)")), QStringLiteral("\"\\r\""));
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_string_prop(1, 0, 19, '/')")), QStringLiteral("true"));
    // The separator changes how the lines are joined for the script; the stored lines are the same
    // two.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.get_subtitle_string_prop(1, 0, 20)")),
              QStringLiteral("\"first/second\""));
    // The length counts the lines without their separator: 5 + 6 = 11, where the joined text has
    // 12 characters.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.get_subtitle_int_prop(1, 0, 21)")), QStringLiteral("11"));
    // Writing text splits it at the current separator, so two slashes give three lines.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_string_prop(1, 0, 20, 'a/b/c')")), QStringLiteral("true"));
    EXPECT_EQ(MainSubtitles->GetItem(0)->GetLineCount(), 3);
}

TEST_F(SubtitleModules, FrameRateAndTimeMode)
{
    addTwoLineSubtitle();
    // The new rate alone touches no subtitle, which is why recalc_fps has to be called for each
    // one.
    EXPECT_EQ(value(QStringLiteral("CWSubsInterface.set_subtitles_float_prop(1, 101, 23.976)")), QStringLiteral("true"));
    EXPECT_DOUBLE_EQ(double(MainSubtitles->FPS()), 23.976);
    // The subtitles keep their frames and times until each is re-derived.
    EXPECT_EQ(MainSubtitles->GetItem(0)->StartFrame(), 25);
    EXPECT_DOUBLE_EQ(double(MainSubtitles->GetItem(0)->StartTime()), 1.0);
    // The frame is kept and the time derived from it: 25 / 23.976 is about 1.0427 s instead of 1.0
    // s.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.recalc_fps(1, 0)")), QStringLiteral("true"));
    EXPECT_NEAR(double(MainSubtitles->GetItem(0)->StartTime()), 25 / 23.976, 1e-9);
    EXPECT_EQ(value(QStringLiteral("CWSubsInterface.set_subtitles_time_mode(1, 1)")), QStringLiteral("true"));
    EXPECT_EQ(MainSubtitles->TimeMode(), 1);
    EXPECT_EQ(value(QStringLiteral("CWSubsInterface.get_subtitles_time_mode(1)")), QStringLiteral("1"));
    // Script numbers and model numbers differ. An unknown mode such as 7 is accepted and falls
    // back to the model's 0, which a script reads as 2; mode 1 is 1 on both sides.
    EXPECT_EQ(value(QStringLiteral("CWSubsInterface.set_subtitles_time_mode(1, 7)")), QStringLiteral("true"));
    EXPECT_EQ(MainSubtitles->TimeMode(), 0);
}

TEST_F(SubtitleModules, SortDescendingUnlessTrue)
{
    // The starts are in neither order, so both sorts have to move something.
    for (int start : {50, 10, 30}) {
        TSubtitle *s = MainSubtitles->Add();
        s->SetFrame(stStart, start);
    }
    auto starts = [] {
        QList<Int64> v;
        for (int i = 0; i < MainSubtitles->Count(); ++i)
            v.append(MainSubtitles->GetItem(i)->StartFrame());
        return v;
    };
    EXPECT_EQ(value(QStringLiteral("CWSubsInterface.sort_subtitles(1, nil)")), QStringLiteral("true"));
    EXPECT_EQ(starts(), QList<Int64>({50, 30, 10}));
    // In Ruby 1 counts as true, but only true itself sorts ascending here. The list is already
    // descending, so treating 1 as true would show as a reversal.
    value(QStringLiteral("CWSubsInterface.sort_subtitles(1, 1)"));
    EXPECT_EQ(starts(), QList<Int64>({50, 30, 10}));
    value(QStringLiteral("CWSubsInterface.sort_subtitles(1, true)"));
    EXPECT_EQ(starts(), QList<Int64>({10, 30, 50}));
}

TEST_F(SubtitleModules, ValuesTheModelCannotHoldAreRefused)
{
    addTwoLineSubtitle();
    // Each call must answer false without raising. The shifts are refused for their result: 25 -
    // 26 is frame -1, and 1.0 - 1.5 is -0.5 s. The byte strings are not valid UTF-8: "\xc3" opens
    // a two-byte character that never ends, and "\x80" continues one that never began.
    const char *refused[] = {
        "CWSubInterface.set_subtitle_int_prop(1, 0, 1, -1)",
        "CWSubInterface.set_subtitle_int_prop(1, 0, 2, -5)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 6, -0.5)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 7, -1e-9)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 6, Float::NAN)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 7, Float::NAN)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 6, Float::INFINITY)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 7, Float::INFINITY)",
        "CWSubInterface.set_subtitle_float_prop(1, 0, 7, -Float::INFINITY)",
        "CWSubInterface.shift_f(1, 0, -26)",
        "CWSubInterface.shift_t(1, 0, -1.5)",
        "CWSubInterface.shift_t(1, 0, Float::NAN)",
        "CWSubInterface.set_subtitle_int_prop(1, 0, 22, -1)",
        "CWSubInterface.set_subtitle_int_prop(1, 0, 22, 2**31 - 1)",
        "CWSubsInterface.set_subtitles_float_prop(1, 101, 0)",
        "CWSubsInterface.set_subtitles_float_prop(1, 101, -25)",
        "CWSubsInterface.set_subtitles_float_prop(1, 102, Float::NAN)",
        "CWSubInterface.set_subtitle_string_prop(1, 0, 20, \"\\xff\\xfe\".b)",
        "CWSubInterface.set_subtitle_line_prop(1, 0, 0, 23, \"\\xc3\".b)",
        "CWSubsInterface.set_subtitles_string_prop(1, 1, \"\\x80\".b)",
    };
    for (const char *expr : refused)
        EXPECT_EQ(value(QString::fromUtf8(expr)), QStringLiteral("false")) << expr;
    // Checked once after the whole list, so a call that answered false but still changed something
    // is caught here.
    const TSubtitle *s = MainSubtitles->GetItem(0);
    EXPECT_EQ(s->StartFrame(), 25);
    EXPECT_EQ(s->EndFrame(), 50);
    EXPECT_EQ(s->GetText(), QStringLiteral("first\rsecond"));
    EXPECT_EQ(MainSubtitles->FPS(), 25.0L);
    EXPECT_TRUE(MainSubtitles->Info.Title.isEmpty());
    // The edges are kept: an end equal to the start, an end of 0 (none), a shift to 0.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_int_prop(1, 0, 2, 25)")), QStringLiteral("true"));
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_int_prop(1, 0, 2, 0)")), QStringLiteral("true"));
    // Ten billion does not fit in 32 bits, so this shows that frames pass through the script layer
    // and the model at full width.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_int_prop(1, 0, 1, 10_000_000_000)")),
              QStringLiteral("true"));
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.get_subtitle_int_prop(1, 0, 1)")), QStringLiteral("10000000000"));
    // A shift landing exactly on 0 is allowed, the counterpart of the refused shift by -26 above.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.shift_f(1, 0, -10_000_000_000)")), QStringLiteral("true"));
    EXPECT_EQ(s->StartFrame(), 0);
}

// A script retimes a subtitle one edge at a time, as the editor does: the pair may be reversed in
// between (moving a subtitle later sets its start past its old end first).
TEST_F(SubtitleModules, RetimingOneEdgeAtATime)
{
    addTwoLineSubtitle();  // frames 25 .. 50
    const TSubtitle *s = MainSubtitles->GetItem(0);
    struct Case {
        const char *Why;
        const char *Start; // the first call
        const char *End;   // the second call
        Int64 StartFrame, EndFrame;
    };
    // Each case starts from where the one before it ended: 25..50, 100..150, 10..20, 200..237,
    // then 5..15. All four pass through a reversed pair; the first holds 100..50 between its
    // calls. Seconds become frames at 25 per second: 8.0 s is 200, and 9.5 s is 237.5, which is
    // stored as 237.
    const Case cases[] = {
        {"frames, later", "CWSubInterface.set_subtitle_int_prop(1, 0, 1, 100)",
         "CWSubInterface.set_subtitle_int_prop(1, 0, 2, 150)", 100, 150},
        {"frames, earlier (the end first)", "CWSubInterface.set_subtitle_int_prop(1, 0, 2, 20)",
         "CWSubInterface.set_subtitle_int_prop(1, 0, 1, 10)", 10, 20},
        {"seconds, later", "CWSubInterface.set_subtitle_float_prop(1, 0, 6, 8.0)",
         "CWSubInterface.set_subtitle_float_prop(1, 0, 7, 9.5)", 200, 237},
        {"seconds, earlier (the end first)", "CWSubInterface.set_subtitle_float_prop(1, 0, 7, 0.6)",
         "CWSubInterface.set_subtitle_float_prop(1, 0, 6, 0.2)", 5, 15},
    };
    for (const Case &c : cases) {
        // Adds the case's description to any failure in this pass, since the checks on the frames
        // do not name it.
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(value(QString::fromLatin1(c.Start)), QStringLiteral("true"));
        EXPECT_EQ(value(QString::fromLatin1(c.End)), QStringLiteral("true"));
        EXPECT_EQ(s->StartFrame(), c.StartFrame);
        EXPECT_EQ(s->EndFrame(), c.EndFrame);
    }
    // A pair left reversed stays as the script left it; the collision marks show it.
    EXPECT_EQ(value(QStringLiteral("CWSubInterface.set_subtitle_int_prop(1, 0, 1, 40)")), QStringLiteral("true"));
    // Coming from 5..15, the new start lies past the end. The two are neither swapped nor clamped.
    EXPECT_EQ(s->StartFrame(), 40);
    EXPECT_EQ(s->EndFrame(), 15);
}

TEST_F(SubtitleModules, WrongTypesRaiseTypeErrorAndChangeNothing)
{
    addTwoLineSubtitle();
    // These raise, unlike the refusals that answer false: a wrong type is an error in the script,
    // while a value of the right type that the model cannot hold gets an answer.
    const char *wrong[] = {
        "CWSubsInterface.get_subtitles_count('1')",
        "CWSubsInterface.get_subtitles_count(nil)",
        "CWSubInterface.set_subtitle_string_prop(1, 0, 20, 5)",
        "CWSubInterface.set_subtitle_string_prop(3, 0, 20, :sym)",  // converted before the list is looked for
        "CWSubInterface.set_subtitle_float_prop(1, 0, 6, 'x')",
        "CWSubInterface.set_subtitle_line_prop(1, 0, 0, 23, nil)",
        "CWSubsInterface.set_subtitles_string_prop(1, 1, [])",
        "CWSubsInterface.delete_subtitle(1, Object.new)",
    };
    for (const char *expr : wrong)
        EXPECT_TRUE(error(QString::fromUtf8(expr)).endsWith(QStringLiteral("(TypeError)"))) << expr;
    // An Integer too wide for a list number raises RangeError, not TypeError, and a call with its
    // argument left out raises ArgumentError.
    EXPECT_TRUE(error(QStringLiteral("CWSubsInterface.get_subtitles_count(2**40)")).endsWith(QStringLiteral("(RangeError)")));
    EXPECT_TRUE(error(QStringLiteral("CWSubsInterface.get_subtitles_count")).endsWith(QStringLiteral("(ArgumentError)")));
    // An assertion, because the next line reads subtitle 0. The count also shows that the failed
    // delete_subtitle call removed nothing.
    ASSERT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(MainSubtitles->GetItem(0)->GetText(), QStringLiteral("first\rsecond"));
    // A Float where an integer goes is taken whole; true and false are the only truths.
    EXPECT_EQ(value(QStringLiteral("CWSubsInterface.get_subtitles_count(1.9)")), QStringLiteral("1"));
}

} // namespace
