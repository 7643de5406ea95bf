// The script module of the player: the position, frame rate and time mode it reads, the state of a
// player without a film and with a real one, and the control functions that answer true whatever the
// player holds.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "CWRubyInterface.h"
#include "GlobalUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"

namespace {

// Scripts are run as text against the playback globals and the loaded film, and their answers are
// compared as the text Ruby's inspect gives. The interpreter and the program start once for the
// suite and are shared by the tests, so TearDown puts the globals back to zero and a test that
// loads a film has to unload it itself. Traced calls collect in lines, which is new for each test.
class PlayerModule : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitScriptInterface();
        playertest::startProgram();
    }

    void TearDown() override
    {
        CurrentPlayTime = 0;
        CurrentPlayFrame = 0;
        ProgramTimeMode = 0;
    }

    // The parentheses turn several statements into one expression with the value of the last, so
    // "a; b" gives b.inspect. A failed script is reported without ending the test.
    QString value(const QString &Statements, bool Trace = false)
    {
        QString result;
        const TScriptStatus st = RunScript(QStringLiteral("(") + Statements + QStringLiteral(").inspect"), QString(),
                                           false, &lines, false, Trace, result);
        EXPECT_FALSE(st.Failed) << Statements.toStdString() << ": " << st.Error.toStdString();
        return result;
    }

    TScriptLineList lines;
};

TEST_F(PlayerModule, ReadsThePositionRateAndTimeMode)
{
    CurrentPlayTime = 12.5L;
    CurrentPlayFrame = 312;
    const Extended fps = GlobalFPS;
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_time")), QStringLiteral("12.5"));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_frame")), QStringLiteral("312"));
    // Seventeen significant digits carry a double through decimal text unchanged, so Ruby can
    // compare for exact equality.
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_fps == %1").arg(double(fps), 0, 'g', 17)),
              QStringLiteral("true"));
    ProgramTimeMode = 0;
    // Scripts number the time modes differently from the program: 0 is read as 2, while 1 stays 1.
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_time_mode")), QStringLiteral("2"));
    ProgramTimeMode = 1;
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_time_mode")), QStringLiteral("1"));
}

TEST_F(PlayerModule, WithoutAFilmTheStateIsZeroAndControlsAnswerTrue)
{
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_state")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_player_mode")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("P = CWPlayerInterface; [P.play, P.pause, P.stop, P.seek_to_frame(100), "
                                   "P.seek_to_time(2.5), P.get_current_state]"),
                    true),
              QStringLiteral("[true, true, true, true, true, 0]"));
    // The stamp changes with the clock, so it is cut off up to the first closing bracket.
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+\\]"));
    QStringList calls;
    for (QString line : lines.Lines())
        calls.append(line.remove(stamp));
    EXPECT_EQ(calls, QStringList({"play", "pause", "stop", "seek_to_frame(<fixnum:100>, )",
                                  "seek_to_time(<float:2.50>, )", "get_current_state"}));
}

TEST_F(PlayerModule, AFilmPlayingAndPausedGivesStatesTwoAndOne)
{
    // Without the film the states below would be 0, so the test ends here if loading fails.
    ASSERT_TRUE(playertest::loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.play")), QStringLiteral("true"));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_state")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.pause")), QStringLiteral("true"));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_state")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.get_current_player_mode")), QStringLiteral("0"));
    // Stop rewinds and leaves the film paused.
    EXPECT_EQ(value(QStringLiteral("CWPlayerInterface.play; CWPlayerInterface.stop; CWPlayerInterface.get_current_state")),
              QStringLiteral("1"));
    UnloadFilm();
}

TEST_F(PlayerModule, WrongTypesRaiseTypeError)
{
    for (const char *expr : {"CWPlayerInterface.seek_to_frame('1')", "CWPlayerInterface.seek_to_time(nil)"}) {
        QString result;
        const TScriptStatus st = RunScript(QString::fromLatin1(expr), QString(), false, nullptr, false, false, result);
        // The class follows the message in parentheses, so checking the end leaves Ruby's wording
        // open.
        EXPECT_TRUE(st.Failed && st.Error.endsWith(QStringLiteral("(TypeError)"))) << expr << st.Error.toStdString();
    }
}

} // namespace
