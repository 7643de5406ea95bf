// The main window's tabs clicked with the mouse, as a user clicks them, and the keys typed after: the
// keyboard goes to the window of the new tab, at the control the user left there, else to the window
// itself, never to whichever of its buttons comes first (Qt's own choice when a tab hides the control
// that had the keyboard). A film and a SubRip file opened from the command line: a Space after a click on
// the picture's tab is the player's and works no button; it plays only at full screen (Ctrl+Space
// everywhere), as the key table has it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaWait.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"
#include "VokButtonValEdit.h"

namespace {

// Clicks tab Index of the main window's tabs with the left mouse button, where the user sees it.
void clickTab(int Index)
{
    QTabBar *bar = frmMain->mainPageControl->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(Index).center());
    ASSERT_EQ(frmMain->mainPageControl->currentIndex(), Index);
}

// Types Key into the main window as a keyboard does: through its window, to whatever has the keyboard.
void type(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QTest::keyClick(frmMain->windowHandle(), Key, Modifiers);
}

std::string focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? (focus->objectName().isEmpty() ? focus->metaObject()->className() : focus->objectName()).toStdString()
                 : std::string("nothing");
}

// Notes every menu that opens and closes it again as soon as its loop runs, so that a menu opened by a
// stray key does not hold the test; Opened names the button or window each came from.
class MenuWatch : public QObject
{
public:
    MenuWatch() { qApp->installEventFilter(this); }
    ~MenuWatch() override { qApp->removeEventFilter(this); }
    QStringList Opened;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            if (auto *menu = qobject_cast<QMenu *>(Watched)) {
                const QWidget *from = menu->parentWidget();
                Opened << (from ? from->objectName() : menu->objectName());
                QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

// The program started as a user starts it, its window the active one.
void activate()
{
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain, HangDeadlineMs));
}

} // namespace

// "cuewright film.avi film.srt", a click on the Player tab, Space: the keyboard is in the player's
// window, so the Space opens no button's menu and changes nothing (outside full screen it is not the
// play key); Ctrl+Space plays, Tab goes to full screen, where Space pauses, and Tab comes back.
TEST(TabClicks, ASpaceAfterAClickOnThePictureTabWorksNoButtonAndPlaysAtFullScreen)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString film = work.filePath(QStringLiteral("film.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("blue.avi")), film));
    const QString srt = work.filePath(QStringLiteral("film.srt"));
    {
        QFile f(srt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\r\n00:00:00,500 --> 00:00:03,000\r\nFirst cue\r\n");
    }
    ScriptedMessageBox box;
    StartedProgram program({film, srt});
    activate();
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(frmMain->mainPageControl->currentIndex(), 0);
    // Where the program starts, the keyboard is in the editor.
    ASSERT_TRUE(frmEditor->isAncestorOf(QApplication::focusWidget())) << focusName();

    clickTab(1);
    EXPECT_EQ(QApplication::focusWidget(), frmPlayer) << focusName();
    const Extended at = frmPlayer->FPlaySpeed;
    MenuWatch menus;
    type(Qt::Key_Space);
    EXPECT_TRUE(menus.Opened.isEmpty()) << "the menu of " << menus.Opened.join(QLatin1Char(' ')).toStdString() << " opened";
    EXPECT_FALSE(frmPlayer->Playing());
    EXPECT_EQ(frmPlayer->FPlaySpeed, at);
    EXPECT_FALSE(frmPlayer->VideoFullScreen());

    type(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return frmPlayer->Playing(); }, MediaDeadlineMs));
    type(Qt::Key_Tab);
    ASSERT_TRUE(frmPlayer->VideoFullScreen());
    type(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([] { return !frmPlayer->Playing(); }, MediaDeadlineMs));
    type(Qt::Key_Tab);
    EXPECT_FALSE(frmPlayer->VideoFullScreen());
    EXPECT_TRUE(menus.Opened.isEmpty()) << menus.Opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// Back on a tab, the keyboard is at the control the user clicked into there before leaving it: the
// editor's text box, the player's loop-begin edit.
TEST(TabClicks, BackOnATabTheKeyboardIsWhereTheUserLeftIt)
{
    ScriptedMessageBox box;
    StartedProgram program({});
    activate();
    QPlainTextEdit *memo = frmEditor->memoText;
    clickTab(0);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->viewport()->rect().center());
    ASSERT_TRUE(memo->hasFocus()) << focusName();

    clickTab(1);
    EXPECT_EQ(QApplication::focusWidget(), frmPlayer) << focusName();
    QLineEdit *loopBegin = frmPlayer->edLoopBegin->InnerEdit();
    ASSERT_TRUE(loopBegin && loopBegin->isVisible());
    QTest::mouseClick(loopBegin, Qt::LeftButton, Qt::NoModifier, loopBegin->rect().center());
    ASSERT_TRUE(loopBegin->hasFocus()) << focusName();

    clickTab(0);
    EXPECT_TRUE(memo->hasFocus()) << focusName();
    clickTab(1);
    EXPECT_TRUE(loopBegin->hasFocus()) << focusName();
    clickTab(2);
    clickTab(1);
    EXPECT_TRUE(loopBegin->hasFocus()) << focusName();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}
