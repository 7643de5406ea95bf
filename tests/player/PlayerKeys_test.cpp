// Keys typed into the main window drive the real player: with a film on the Player tab, Ctrl+Space
// starts playback and the position label moves; with an edit focused, Space types a blank and the film
// stays as it was.
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <string>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "PlayerTestSupport.h"
#include "QStringPrinter.h"
#include "VokOSDMenuPages.h"

namespace {

using namespace playertest;

class PlayerKeys : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }

    void SetUp() override
    {
        resetPlayer();
        ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
        QApplication::setActiveWindow(frmMain);
        window = frmMain->windowHandle();
        ASSERT_TRUE(window);
    }

    void TearDown() override { UnloadFilm(); }

    static bool playing() { return frmPlayer->FGraph->TargetState() == GST_STATE_PLAYING; }

    // Whether the film shows where a jump to subtitle I of the main list lands: in frames (Mode 0) one
    // frame before its start, in time its start, each shifted by Delay seconds (at 25 frames a second).
    static bool landedAt(int I, std::uint8_t Mode, Extended Delay)
    {
        const TSubtitle *sub = MainSubtitles->Items(I);
        if (Mode == 0)
            return CurrentPlayFrame == sub->GetFrame(0) - 1 + Int64(Delay * 25);
        return std::abs(double(CurrentPlayTime - (sub->GetTime(0) + Delay))) < 1e-6;
    }

    // The jump delay as the settings window sets it ("Player.NextSub", seconds).
    static void setJumpDelay(Extended Seconds)
    {
        TVokOSDMenuPage *page = frmInput->Config->FindPage(QStringLiteral("Player.NextSub"));
        ASSERT_TRUE(page && page->Config() && page->CfgOnChangeValue);
        page->Config()->FloatValue = Seconds;
        page->CfgOnChangeValue(page->Config());
        ASSERT_EQ(frmPlayer->FNextSubDelay, Seconds);
    }

    QWindow *window = nullptr;
};

TEST_F(PlayerKeys, CtrlSpaceOnThePlayerTabPlaysAndThePositionMoves)
{
    frmMain->mainPageControl->setCurrentIndex(1);
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    ASSERT_FALSE(playing());
    const QString before = frmMain->lblPosition->text();
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return playing(); }));
    ASSERT_TRUE(waitFor([&] { return frmMain->lblPosition->text() != before; }));
    // The same key pauses again.
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return !playing(); }));
}

TEST_F(PlayerKeys, SpaceInAnEditTypesABlankAndLeavesTheFilm)
{
    frmMain->mainPageControl->setCurrentIndex(0);
    auto *edit = frmEditor->findChild<QLineEdit *>(QStringLiteral("edEffect"));
    ASSERT_TRUE(edit);
    edit->clear();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    const GstState state = frmPlayer->FGraph->TargetState();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(edit->text(), QStringLiteral(" "));
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), state);
    EXPECT_FALSE(playing());
}

// Ctrl+PgDn pressed again and again on a paused film steps from subtitle to subtitle, in frames and in
// time, with and without the jump delay of the settings: press N shows the place of subtitle N (in frames
// one frame before its start, in time its start, each shifted by the delay), also where a subtitle is
// shown within the one before it or starts the frame after the one before it ends. Ctrl+PgUp from inside the last subtitle steps back to the one
// before it, and on to the one before that.
TEST_F(PlayerKeys, TheSubtitleKeysStepFromSubtitleToSubtitle)
{
    // Start and end in seconds: a gap, one shown within the one before it, one that follows that at the
    // next frame, a start between two frames.
    const double cues[][2] = {{0.48, 1.2}, {2.0, 3.0}, {2.4, 2.8}, {3.04, 3.5}, {5.01, 6.0}, {8.0, 9.0}};
    for (const auto &cue : cues)
        addSub(MainSubtitles, cue[0], cue[1], QStringLiteral("cue"));
    RefreshSubtitleViews();
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();

    const struct {
        std::uint8_t mode; // 0 frames, 1 time
        Extended delay;    // seconds
        double from;       // where the picture stands before the first press
        int first;         // the subtitle the first press reaches
    } cases[] = {
        {0, 0, 0, 0},
        {0, 0, 0.44, 1}, // one frame before the first subtitle: its place already
        {0, 0.2L, 0, 0},
        {0, -0.25L, 0, 0},
        {1, 0, 0, 0},
        {1, 0.2L, 0, 0},
        {1, -0.25L, 0, 0},
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.mode == 0 ? "frames" : "time") + ", delay " + std::to_string(double(c.delay))
                                 + ", from " + std::to_string(c.from);
        frmMain->ChangeMainMode(c.mode);
        frmPlayer->FNextSubDelay = c.delay;
        SeekToTime(c.from);
        ASSERT_FALSE(playing()) << what;
        auto landed = [&](int I) { return landedAt(I, c.mode, c.delay); };
        for (int n = c.first; n < MainSubtitles->Count(); ++n) {
            QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_TRUE(landed(n)) << what << ": press to subtitle " << n << " shows frame " << CurrentPlayFrame << " ("
                                   << double(CurrentPlayTime) << " s)";
        }
        // After the last one the key does nothing.
        const Int64 last = CurrentPlayFrame;
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(CurrentPlayFrame, last) << what;

        SeekToTime(8.5);
        for (const int back : {4, 3}) {
            QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
            EXPECT_TRUE(landed(back)) << what << ": back to subtitle " << back << " shows frame " << CurrentPlayFrame << " ("
                                      << double(CurrentPlayTime) << " s)";
        }
        EXPECT_FALSE(playing()) << what;
    }
    frmMain->ChangeMainMode(0);
}

// Cues that touch (each ends where the next starts, as most SubRip files have them) and cues whose gaps
// are shorter than a negative jump delay: a jump lands inside the cue before its own. Ctrl+PgDn pressed
// once for each cue visits them in turn, and Ctrl+PgUp pressed as often walks back over every one of
// them to the first; in frames and in time, with the delay at 0 and below the gap.
TEST_F(PlayerKeys, TheSubtitleKeysVisitTouchingCuesInTurnBothWays)
{
    const struct {
        const char *name;
        double length; // of each cue, in seconds; cues start every second from 1 s
    } lists[] = {{"touching", 1.0}, {"gaps of 0.2 s", 0.8}};
    const struct {
        std::uint8_t mode; // 0 frames, 1 time
        Extended delay;    // seconds
    } cases[] = {{0, 0}, {0, -0.5L}, {1, 0}, {1, -0.5L}};
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    for (const auto &list : lists) {
        MainSubtitles->Clear();
        for (int n = 1; n <= 6; ++n)
            addSub(MainSubtitles, n, n + list.length, QStringLiteral("cue %1").arg(n));
        RefreshSubtitleViews();
        const int count = MainSubtitles->Count();
        for (const auto &c : cases) {
            const std::string what = std::string(list.name) + (c.mode == 0 ? ", frames" : ", time") + ", delay "
                                     + std::to_string(double(c.delay));
            frmMain->ChangeMainMode(c.mode);
            setJumpDelay(c.delay);
            SeekToTime(0);
            ASSERT_FALSE(playing()) << what;
            auto landed = [&](int I) { return landedAt(I, c.mode, c.delay); };
            for (int n = 0; n < count; ++n) {
                QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
                EXPECT_TRUE(landed(n)) << what << ": forward to cue " << n << " shows frame " << CurrentPlayFrame;
            }
            for (int n = count - 2; n >= 0; --n) {
                QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
                EXPECT_TRUE(landed(n)) << what << ": back to cue " << n << " shows frame " << CurrentPlayFrame;
            }
            // Before the first cue's place there is none: the key leaves the picture where it is.
            QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
            EXPECT_TRUE(landed(0)) << what << ": the key went back past the first cue to frame " << CurrentPlayFrame;
        }
    }
    frmMain->ChangeMainMode(0);
}

} // namespace
