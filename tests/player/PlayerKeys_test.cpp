// Keys typed into the main window drive the real player: with a film on the Player tab, Ctrl+Space
// starts playback and the position label moves; with an edit focused, Space types a blank and the film
// stays as it was.
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "MainUnit.h"
#include "PlayerTestSupport.h"
#include "QStringPrinter.h"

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

} // namespace
