// Button edits of both generations: the arrangement of the buttons, button numbers, images, and the
// value variants under real key events (filtered typing, clamping, Esc undo, code-set values
// without change signals).
#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "VokButtonEditOld.h"
#include "VokButtonValEdit.h"
#include "VokButtonValEditOld.h"
#include "VokTransparentButton.h"
#include "VokValEdit.h"

#include "LocaleGuard.h"

namespace {

TEST(VokButtonEdit, ButtonsArePackedAgainstTheRightEnd)
{
    struct row { bool old; bool overScan; int b1Left, b2Left, editWidth; };
    // The edit is 121 wide and the buttons 40 and 21. Without over-scan one pixel stays free at
    // the right: 121 - 1 - 40 = 80, then 80 - 21 = 59. With it button 1 ends at the edge, 121 - 40
    // = 81, and button 2 starts at 61, overlapping it by one pixel. The text field takes what is
    // left of button 2.
    const row rows[] = {
        {false, false, 80, 59, 59},
        {false, true, 81, 61, 61},
        {true, false, 80, 59, 59},
        {true, true, 81, 61, 61},
    };
    for (const row &r : rows) {
        // Both generations are driven through the TVokButtonEdit interface, so the same checks run
        // for each.
        std::unique_ptr<TVokButtonEdit> e(r.old ? new TVokButtonEditOld : new TVokButtonEdit);
        EXPECT_EQ(e->size(), QSize(121, r.old ? 21 : 23));
        e->SetBtnCount(2);
        e->SetBtnOverScan(r.overScan);
        EXPECT_EQ(e->Button(1)->geometry().left(), r.b1Left);
        EXPECT_EQ(e->Button(1)->width(), 40);
        EXPECT_EQ(e->Button(2)->geometry().left(), r.b2Left);
        EXPECT_EQ(e->Button(2)->width(), 21);
        EXPECT_EQ(e->InnerEdit()->width(), r.editWidth);
        EXPECT_EQ(e->InnerEdit()->height(), r.old ? 21 : 21); // Height (old) or Height - 2
        // Buttons beyond the count exist but are hidden. isHidden() is asked because the edit was
        // never shown, so isVisible() would be false for every button.
        EXPECT_TRUE(e->Button(3)->isHidden());
    }

    TVokButtonEdit e;
    e.SetBtnCount(6); // ignored
    // The refused 6 leaves the count at 5, which is therefore also the count a new edit starts
    // with.
    EXPECT_EQ(e.BtnCount(), 5);
    e.SetBtnCount(-1);
    EXPECT_EQ(e.BtnCount(), 5);
    e.SetBtnCount(0);
    // Without buttons the text field gets the full 121 pixels.
    EXPECT_EQ(e.InnerEdit()->width(), 121);
    e.SetBtnWidth1(0); // below 1: ignored
    EXPECT_EQ(e.BtnWidth1(), 40);
}

// The signal carries the same number that Button() takes, counted from 1.
TEST(VokButtonEdit, ClicksReportTheButtonNumber)
{
    QWidget window;
    auto *e = new TVokButtonEditOld(&window);
    auto *n = new TVokButtonEdit(&window);
    n->move(0, 30);
    window.show();
    QSignalSpy oldSpy(e, &TVokButtonEdit::buttonClicked);
    QSignalSpy newSpy(n, &TVokButtonEdit::buttonClicked);
    e->SetBtnCount(3);
    n->SetBtnCount(3);
    QTest::mouseClick(e->Button(3), Qt::LeftButton);
    QTest::mouseClick(n->Button(3), Qt::LeftButton);
    ASSERT_EQ(oldSpy.count(), 1);
    EXPECT_EQ(oldSpy.at(0).at(0).toInt(), 3);
    ASSERT_EQ(newSpy.count(), 1);
    EXPECT_EQ(newSpy.at(0).at(0).toInt(), 3);
}

TEST(VokButtonEdit, OnlyTypingRaisesTheChangeSignal)
{
    QWidget window;
    auto *e = new TVokButtonEdit(&window);
    window.show();
    QSignalSpy changed(e, &TVokButtonEdit::changed);
    // Text set by code is silent, so a window can fill the field without its own change handler
    // running; the two keys typed below give one signal each.
    e->SetText(QStringLiteral("set by code"));
    EXPECT_EQ(changed.count(), 0);
    e->InnerEdit()->setFocus();
    QTest::keyClicks(e->InnerEdit(), QStringLiteral("ab"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(VokButtonEdit, NegativeImageIndexShowsNoImage)
{
    QPixmap red(8, 8);
    red.fill(Qt::red);
    TVokButtonEdit themed;
    // Here the indexes are set before the image list and in the old edit after it. The result must
    // not depend on that order: -1 shows no image either way.
    themed.SetBtnImageIndex(1, -1);
    themed.SetBtnImageIndex(2, 0);
    themed.SetBtnImageList({red});
    // The casts are unchecked and depend on the generation: a plain edit has QToolButtons, the old
    // one TVokTransparentButtons.
    EXPECT_TRUE(static_cast<QToolButton *>(themed.Button(1))->icon().isNull());
    EXPECT_FALSE(static_cast<QToolButton *>(themed.Button(2))->icon().isNull());

    TVokButtonEditOld old;
    old.SetBtnImageList({red});
    old.SetBtnImageIndex(1, -1);
    EXPECT_TRUE(static_cast<TVokTransparentButton *>(old.Button(1))->ActiveImage().isEmpty());
    old.SetBtnFlat(true);
    EXPECT_TRUE(old.BtnFlat());
    TVokButtonEdit plain;
    plain.SetBtnFlat(true);
    // Only the old generation has flat buttons; the newer one accepts the call and stays at false.
    EXPECT_FALSE(plain.BtnFlat());
}

TEST(VokButtonValEdit, CodeSetValuesRaiseNoChangeAndTypingRaisesOnePerChange)
{
    localeGuard dot(QLocale::English);
    for (bool old : {false, true}) {
        QWidget window;
        TVokButtonEdit *base = nullptr;
        // The value functions come from a class of their own, separate from the widget, so two
        // pointers to the same object are needed to treat both generations alike.
        TVokButtonValLogic *value = nullptr;
        if (old) {
            auto *e = new TVokButtonValEditOld(&window);
            base = e;
            value = e;
        } else {
            auto *e = new TVokButtonValEdit(&window);
            base = e;
            value = e;
        }
        window.show();
        QSignalSpy changed(base, &TVokButtonEdit::changed);
        EXPECT_EQ(base->GetText(), QStringLiteral("0"));
        value->SetValType(etHMS);
        value->SetFloatValue(2.5);
        EXPECT_EQ(base->GetText(), QStringLiteral("0:00:02.500"));
        value->SetInt64Value(7); // not a frame edit: nothing
        EXPECT_EQ(base->GetText(), QStringLiteral("0:00:02.500"));
        // Covers the change of type and both value setters, including the one that had no effect.
        EXPECT_EQ(changed.count(), 0);

        value->SetValType(etInt64);
        value->SetValMaxValue(100);
        base->InnerEdit()->setFocus();
        base->InnerEdit()->selectAll();
        // With everything selected "4" replaces the old text, "x" is refused without a signal, and
        // "2" makes it 42: three keys, two signals.
        QTest::keyClicks(base->InnerEdit(), QStringLiteral("4x2"));
        EXPECT_EQ(base->GetText(), QStringLiteral("42"));
        EXPECT_EQ(changed.count(), 2);
        // 42 becomes 420, which is above the maximum of 100.
        QTest::keyClicks(base->InnerEdit(), QStringLiteral("0"));
        EXPECT_EQ(base->GetText(), QStringLiteral("100")); // clamped
        EXPECT_EQ(value->GetInt64Value(), 100);
    }
}

TEST(VokButtonValEdit, SignToggleEnterAndEscUndo)
{
    localeGuard dot(QLocale::English);
    QWidget window;
    auto *e = new TVokButtonValEdit(&window);
    window.show();
    e->SetValMinValue(-10);
    e->SetValMaxValue(10);
    e->SetInt64Value(5);
    QSignalSpy enter(e, &TVokButtonValEdit::enterPressed);
    e->InnerEdit()->setFocus();
    // The minus key turns the sign of the whole number, wherever the caret is, and -5 lies within
    // the limits of -10 and 10.
    QTest::keyClick(e->InnerEdit(), Qt::Key_Minus);
    EXPECT_EQ(e->GetText(), QStringLiteral("-5"));
    QTest::keyClick(e->InnerEdit(), Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);

    // Esc goes back to the value last set by code, so 3 returns after 7 was typed over it.
    e->SetInt64Value(3);
    e->InnerEdit()->selectAll();
    QTest::keyClicks(e->InnerEdit(), QStringLiteral("7"));
    EXPECT_EQ(e->GetText(), QStringLiteral("7"));
    QTest::keyClick(e->InnerEdit(), Qt::Key_Escape);
    EXPECT_EQ(e->GetText(), QStringLiteral("3"));

    // Values with decimals use the regional mark; both marks are typed.
    localeGuard comma(QLocale::German);
    e->SetValType(etExtended);
    e->SetValDecimalPlaces(2);
    e->SetFloatValue(1.5);
    EXPECT_EQ(e->GetText(), QStringLiteral("1,50"));
    e->InnerEdit()->selectAll();
    // The point is typed although the regional mark is a comma, and it must still count as the
    // decimal mark. 2.25 has an exact binary form, so comparing for equality is sound.
    QTest::keyClicks(e->InnerEdit(), QStringLiteral("2.25"));
    EXPECT_EQ(e->GetFloatValue(), 2.25L);
}


// The windows (and the time-mode switch) set the value properties by name, through Qt's property
// system; every value edit takes them the same way.
template <class TEdit>
void expectValuePropertiesByName()
{
    TEdit e;
    // setProperty() returns true only for a declared property. A misspelt or missing name would
    // merely create a dynamic property and return false, which the assertions catch.
    ASSERT_TRUE(e.setProperty("ValType", int(etHMS)));
    EXPECT_EQ(e.ValType(), etHMS);
    // The limits are passed as doubles, and the typed getters must then return the same numbers.
    ASSERT_TRUE(e.setProperty("ValMinValue", -5.0));
    ASSERT_TRUE(e.setProperty("ValMaxValue", 90.0));
    EXPECT_EQ(e.ValMinValue(), -5);
    EXPECT_EQ(e.ValMaxValue(), 90);
    EXPECT_EQ(e.property("ValMaxValue").toDouble(), 90.0);
    EXPECT_EQ(e.property("ValType").toInt(), int(etHMS));
    ASSERT_TRUE(e.setProperty("ValDecimalPlaces", 2));
    EXPECT_EQ(e.ValDecimalPlaces(), 2);
    ASSERT_TRUE(e.setProperty("EscapeUndo", false));
    EXPECT_FALSE(e.EscapeUndo());
    ASSERT_TRUE(e.setProperty("ValidateOnChange", false));
    EXPECT_FALSE(e.ValidateOnChange());
}

TEST(VokButtonValEdit, ValuePropertiesByName)
{
    // A failed ASSERT leaves only the helper, so the remaining classes are still checked.
    expectValuePropertiesByName<TVokButtonValEdit>();
    expectValuePropertiesByName<TVokButtonValEditOld>();
    expectValuePropertiesByName<TVokValEdit>();
}

} // namespace
