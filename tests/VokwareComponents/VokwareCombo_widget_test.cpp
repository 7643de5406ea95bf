// The combo edit under real key and mouse events: item index rules, typed text choosing items, the
// pop-up list's size and place, keyboard navigation and type-ahead search in the open list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "HangDeadline.h"
#include "VokwareCombo.h"

namespace {

QStringList names()
{
    return {"apple", "apricot", "banana", "abacus", "cherry", "Abbey", "date"};
}

struct comboFixture {
    QWidget window;
    TVokCombo *combo = new TVokCombo(&window);
    comboFixture()
    {
        window.resize(300, 200);
        combo->setGeometry(10, 10, 150, 22);
        combo->SetItems(names());
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, HangDeadlineMs));
        combo->setFocus();
    }
};

TEST(VokwareCombo, ItemIndexAndTextFollowEachOther)
{
    comboFixture f;
    TVokCombo *c = f.combo;
    QSignalSpy changed(c, &TVokCombo::changed);
    c->SetItemIndex(2);
    EXPECT_EQ(c->text(), QStringLiteral("banana"));
    EXPECT_EQ(changed.count(), 0); // set by code
    c->SetItemIndex(static_cast<int>(names().size())); // out of range: unchanged
    EXPECT_EQ(c->ItemIndex(), 2);
    c->SetItemIndex(-2);
    EXPECT_EQ(c->ItemIndex(), 2);
    c->SetItemIndex(-1); // none, the text stays
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(c->text(), QStringLiteral("banana"));

    c->clear();
    QTest::keyClicks(c, QStringLiteral("banana"));
    EXPECT_EQ(c->ItemIndex(), 2);
    EXPECT_EQ(changed.count(), 6); // one per typed character
    QTest::keyClicks(c, QStringLiteral("s"));
    EXPECT_EQ(c->ItemIndex(), -1);

    c->SetItemIndex(5);
    c->SetItems({"one", "two"}); // fewer items than the index needs: the last one
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(c->text(), QStringLiteral("two"));
    c->SetItems({});
    EXPECT_EQ(c->ItemIndex(), -1);
}

TEST(VokwareCombo, ListHeightFollowsDropDownCount)
{
    comboFixture f;
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("item %1").arg(i);
    f.combo->SetItems(twenty);
    for (int count : {8, 0}) {
        f.combo->SetDropDownCount(count);
        f.combo->DropDown();
        ASSERT_TRUE(f.combo->DroppedDown());
        const int rows = count ? count : 20;
        EXPECT_EQ(f.combo->PopupList()->height(), f.combo->ItemHeight() * rows + 4);
        EXPECT_GE(f.combo->PopupList()->width(), f.combo->width());
        EXPECT_EQ(f.combo->PopupList()->geometry().top(), f.combo->mapToGlobal(QPoint(0, f.combo->height())).y());
        f.combo->CloseUp(false);
        EXPECT_FALSE(f.combo->PopupList()->isVisible());
    }
}

TEST(VokwareCombo, ListOpensAboveTheBoxNearTheScreensBottom)
{
    comboFixture f;
    const QRect screen = f.combo->screen()->availableGeometry();
    f.window.move(screen.left(), screen.bottom() - 40);
    QCoreApplication::processEvents();
    f.combo->DropDown();
    EXPECT_EQ(f.combo->PopupList()->geometry().bottom() + 1, f.combo->mapToGlobal(QPoint(0, 0)).y());
    f.combo->CloseUp(false);
}

TEST(VokwareCombo, KeyboardNavigationInTheOpenList)
{
    comboFixture f;
    TVokCombo *c = f.combo;
    c->SetItemIndex(0);
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(c->DroppedDown());
    EXPECT_EQ(c->PopupList()->currentRow(), 0); // the item equal to the text
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->ItemIndex(), 2);
    EXPECT_EQ(c->text(), QStringLiteral("banana"));

    // Esc after moving still makes the moved-to item the chosen one.
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(c, Qt::Key_End);
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->text(), QStringLiteral("date"));

    // Alt+Up closes accepting; Home goes to the first item.
    QTest::keyClick(c, Qt::Key_Up, Qt::AltModifier);
    ASSERT_TRUE(c->DroppedDown());
    QTest::keyClick(c, Qt::Key_Home);
    QTest::keyClick(c, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(c->ItemIndex(), 0);
}

TEST(VokwareCombo, TypingInTheOpenListSearchesItIgnoringCase)
{
    comboFixture f;
    TVokCombo *c = f.combo;
    c->DropDown();
    QTest::keyClicks(c, QStringLiteral("ab"));
    EXPECT_EQ(c->PopupList()->currentItem()->text(), QStringLiteral("abacus"));
    QTest::keyClicks(c, QStringLiteral("B"));
    EXPECT_EQ(c->PopupList()->currentItem()->text(), QStringLiteral("Abbey"));
    QTest::keyClick(c, Qt::Key_Backspace); // starts the search anew
    QTest::keyClicks(c, QStringLiteral("c"));
    EXPECT_EQ(c->PopupList()->currentItem()->text(), QStringLiteral("cherry"));
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(c->text(), QStringLiteral("cherry"));
}

TEST(VokwareCombo, MouseOpensTheListAndPicksAnItem)
{
    comboFixture f;
    TVokCombo *c = f.combo;
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->ButtonRect().center());
    ASSERT_TRUE(c->DroppedDown());
    TPopupListbox *list = c->PopupList();
    const QRect item = list->visualItemRect(list->item(4));
    QTest::mouseMove(list->viewport(), item.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->text(), QStringLiteral("cherry"));

    // A click on the text of a plain combo edits; a list-only combo opens anywhere and takes no typing.
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(c->DroppedDown());
    c->SetStyle(csDropDownList);
    QTest::keyClicks(c, QStringLiteral("zz"));
    EXPECT_EQ(c->text(), QStringLiteral("cherry"));
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(c->DroppedDown());
    QTest::keyClick(c, Qt::Key_Escape);
}

TEST(VokwareCombo, DoubleClickStepsToTheNextItem)
{
    comboFixture f;
    TVokCombo *c = f.combo;
    c->SetItemIndex(static_cast<int>(names().size()) - 1);
    c->setModified(false);
    QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(c->ItemIndex(), 0); // after the last, the first
    EXPECT_TRUE(c->isModified());
    QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(c->text(), QStringLiteral("apricot"));
}

// A click anywhere else, on another control or on the combo's own button, closes the open list
// without accepting, as the window system delivers it (to the window under the pointer, while the list
// is a pop-up window of its own).
TEST(VokwareCombo, ClickOutsideTheOpenListClosesIt)
{
    comboFixture f;
    TVokCombo *c = f.combo;
    c->SetItemIndex(0);
    auto *other = new QLineEdit(&f.window);
    other->setGeometry(200, 150, 90, 22);
    other->show();
    QWindow *handle = f.window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint button = c->mapTo(&f.window, c->ButtonRect().center());
    for (const QPoint at : {QPoint(250, 15), QPoint(5, 190), button, QPoint(240, 160)}) {
        c->DropDown();
        ASSERT_TRUE(c->PopupList()->isVisible());
        ASSERT_FALSE(c->PopupList()->geometry().contains(f.window.mapToGlobal(at)));
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(c->DroppedDown()) << at.x() << "," << at.y();
        EXPECT_FALSE(c->PopupList()->isVisible()) << at.x() << "," << at.y();
        EXPECT_EQ(c->text(), QStringLiteral("apple"));
    }
}

} // namespace
