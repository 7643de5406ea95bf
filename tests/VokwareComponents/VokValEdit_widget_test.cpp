// The value edit under real key events: what typing accepts, refuses and clamps in each kind
// (frames, times, numbers), code-set values without change signals, undo, sign toggle, kind change.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "HangDeadline.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"

#include "LocaleGuard.h"
#include "QStringPrinter.h"
#include "SplitButton.h"
#include "TextRoom.h"
#include "TypedKeys.h"

namespace {

struct editFixture {
    QWidget window;
    TVokValEdit *edit = new TVokValEdit(&window);
    editFixture() { window.show(); }
    QWidget *box() const { return edit->EditBox(); }
    void type(const QString &keys, bool replaceAll = true)
    {
        if (replaceAll)
            edit->EditLine()->selectAll();
        QTest::keyClicks(box(), keys);
    }
    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box(), &out);
    }
};

TEST(VokValEdit, FreshControlHoldsZeroFramesAndLaysOutItsChildren)
{
    editFixture f;
    EXPECT_EQ(f.edit->ValType(), etInt64);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0"));
    EXPECT_EQ(f.edit->GetInt64Value(), 0);
    EXPECT_EQ(f.edit->size(), QSize(144, 40));
    // Border + bevel 1, unit 30, button 21: edit 85 wide from x 3, row top 16.
    EXPECT_EQ(f.edit->EditBox()->geometry(), QRect(3, 16, 85, 21));
    EXPECT_EQ(f.edit->UnitLabel()->geometry(), QRect(89, 16, 30, 22));
    EXPECT_EQ(f.edit->Button()->geometry(), QRect(120, 16, 21, 21));
    // The caption above, a line of text high (the rows above the box but its gap).
    EXPECT_EQ(f.edit->HeaderLabel()->geometry(), QRect(4, 1, 136, 14));
    EXPECT_GE(f.edit->HeaderLabel()->height(), f.edit->HeaderLabel()->fontMetrics().height());

    f.edit->SetButtonPosition(bpLeft);
    EXPECT_EQ(f.edit->Button()->geometry().x(), 3);
    EXPECT_EQ(f.edit->EditBox()->geometry().x(), 25);
    f.edit->SetUnitShow(false);
    f.edit->SetButtonShow(false);
    EXPECT_EQ(f.edit->EditBox()->geometry(), QRect(3, 16, 138, 21));
    EXPECT_TRUE(f.edit->UnitLabel()->isHidden());
}

TEST(VokValEdit, FramesTypingIsFilteredAndClamped)
{
    struct row { double min, max; QString keys; QString text; Int64 value; };
    const row rows[] = {
        {0, 100, "42", "42", 42},
        {0, 100, "4a2", "42", 42},      // letters are refused
        {0, 100, "4.2", "42", 42},      // so is a decimal mark
        {0, 40.5, "42", "40", 40},      // the limit rounds half to even
        {0, 100, "250", "100", 100},
        {-5, 100, "", "0", 0},
    };
    for (const row &r : rows) {
        editFixture f;
        f.edit->SetValMinValue(r.min);
        f.edit->SetValMaxValue(r.max);
        QSignalSpy changed(f.edit, &TVokValEdit::changed);
        f.type(r.keys);
        EXPECT_EQ(f.edit->TextValue(), r.text) << r.keys.toStdString();
        EXPECT_EQ(f.edit->GetInt64Value(), r.value) << r.keys.toStdString();
        EXPECT_EQ(changed.count(), r.keys.count(QRegularExpression("[0-9]"))) << r.keys.toStdString();
    }
}

TEST(VokValEdit, MinusTogglesTheSignOnlyStrictlyInsideTheLimits)
{
    struct row { double min, max; Int64 start; QString text; };
    const row rows[] = {
        {-10, 10, 5, "-5"},
        {0, 10, 5, "5"},
        {-10, 10, 10, "10"}, // -10 equals the limit: not applied
    };
    for (const row &r : rows) {
        editFixture f;
        f.edit->SetValMinValue(r.min);
        f.edit->SetValMaxValue(r.max);
        f.edit->SetInt64Value(r.start);
        QTest::keyClicks(f.box(), "-");
        EXPECT_EQ(f.edit->TextValue(), r.text) << r.min << " " << r.start;
    }
}

// A minus typed into a field that takes negative values is the value's sign wherever the caret stands or
// the selection lies: typed over the selected value, into an emptied field or beside the caret, what is
// typed after it keeps it. A field that takes no negative values, and a sign that would take the value to
// or past a limit, refuse it. The value edit and the value button edit type alike.
struct signCase {
    const char *what;
    TValidateType kind;
    Extended min, max;
    Extended start;
    const char *keys; // as TypeKeys reads them
    const char *text;
    Extended value;
};

const signCase signCases[] = {
    {"a time typed over the selected value", etHMS, -1e12L, 1e12L, 5, "{all}-12:34:56.789", "-12:34:56.789", -45296.789L},
    {"a time typed over a selected zero, with a comma", etHMS, -1e12L, 1e12L, 0, "{all}-12:34:56,789", "-12:34:56,789", -45296.789L},
    {"a time typed over a selected negative value", etHMS, -1e12L, 1e12L, -5, "{all}-3", "-3", -3},
    {"a time typed into the emptied field", etHMS, -1e12L, 1e12L, 5, "{all}{bs}-1:00:00.000", "-1:00:00.000", -3600},
    {"a time typed into the field emptied backwards", etHMS, -1e12L, 1e12L, 5, "{end}{shift-home}{del}-1:00", "-1:00", -60},
    {"the sign beside the caret in the hours", etHMS, -1e12L, 1e12L, 3600, "{home}{right}-5", "-15:00:00.000", -54000},
    {"the selected minutes stay selected", etHMS, -1e12L, 1e12L, 3600, "{home}{right}{right}{shift-right}{shift-right}-30",
     "-1:30:00.000", -5400},
    {"typed twice at the end the sign comes and goes", etHMS, -1e12L, 1e12L, 3600, "{end}--", "1:00:00.000", 3600},
    {"frames typed over the selected value", etInt64, -1e12L, 1e12L, 7, "{all}-25", "-25", -25},
    {"frames typed over a selected zero", etInt64, -1e12L, 1e12L, 0, "{all}-25", "-25", -25},
    {"frames typed into the emptied field, which reads 0 at once", etInt64, -1e12L, 1e12L, 7, "{all}{bs}-25", "-025", -25},
    {"the sign before the frames with the caret in front", etInt64, -1e12L, 1e12L, 7, "{home}-", "-7", -7},
    {"a number typed over the selected value", etExtended, -360, 360, 90, "{all}-45.5", "-45.5", -45.5L},
    {"the sign of a number with the caret at its end", etExtended, -360, 360, 90, "{end}-", "-90.00", -90},
    {"frames that take no negative values", etInt64, 0, 100, 5, "{all}-3", "3", 3},
    {"a time that takes no negative values", etHMS, 0, 1000, 5, "{all}{bs}-5", "5", 5},
    {"a sign that would reach the limit", etInt64, -10, 10, 10, "{end}-", "10", 10},
    {"a sign that would pass the limit", etInt64, -999, 9999, 5000, "{end}-", "5000", 5000},
    // The selected value is replaced by the number typed after the sign: its opposite, past a limit, does
    // not refuse the sign, which then stands before the field's zero, selected in the old digits' place.
    {"frames typed over a value whose opposite passes the limit", etInt64, -999, 9999, 1500, "{all}-50", "-50", -50},
    {"the sign alone over it", etInt64, -999, 9999, 1500, "{all}-", "-0", 0},
    {"a number typed over the selected upper limit", etExtended, -360, 360, 360, "{all}-50", "-50", -50},
    {"the sign alone over it, a number", etExtended, -360, 360, 360, "{all}-", "-0.00", 0},
    {"a time typed over a value whose opposite passes the limit", etHMS, -10, 100, 50, "{all}-5", "-5", -5},
    {"the sign alone over it, a time", etHMS, -10, 100, 50, "{all}-", "-0:00:00.000", 0},
    // A time's fraction of any length keeps its sign and digits.
    {"a time with a fraction of twenty-one digits", etHMS, -1e12L, 1e12L, 5, "{all}-0:00:01.123456789012345678901",
     "-0:00:01.123456789012345678901", -1.123456789012345678901L},
};

template <class TEdit>
void typeTheSign(TEdit *Edit, QLineEdit *Line, const signCase &c)
{
    SCOPED_TRACE(c.what);
    Edit->SetValType(c.kind);
    Edit->SetValDecimalPlaces(2);
    Edit->SetValMinValue(c.min);
    Edit->SetValMaxValue(c.max);
    if (c.kind == etInt64)
        Edit->SetInt64Value(Int64(c.start));
    else
        Edit->SetFloatValue(c.start);
    TypeKeys(Line, QString::fromLatin1(c.keys));
    EXPECT_EQ(Line->text(), QString::fromLatin1(c.text));
    if (c.kind == etInt64)
        EXPECT_EQ(Edit->GetInt64Value(), Int64(c.value));
    else
        EXPECT_NEAR(double(Edit->GetFloatValue()), double(c.value), 1e-9);
}

TEST(VokValEdit, ATypedMinusIsTheValuesSignWhereverTheCaretOrTheSelectionIs)
{
    const localeGuard guard(QLocale::English);
    for (const signCase &c : signCases) {
        editFixture f;
        typeTheSign(f.edit, f.edit->EditLine(), c);
    }
    for (const signCase &c : signCases) {
        QWidget window;
        auto *edit = new TVokButtonValEdit(&window);
        window.show();
        typeTheSign(edit, edit->InnerEdit(), c);
    }
}

// The sign is typing: it raises one change, Esc takes it back, and a value written by code keeps its
// precision through it.
TEST(VokValEdit, ATypedSignIsAChangeThatEscapeUndoesAndKeepsTheValueWhole)
{
    const localeGuard guard(QLocale::English);
    editFixture f;
    f.edit->SetValType(etHMS);
    f.edit->SetValMinValue(-1e12L);
    f.edit->SetValMaxValue(1e12L);
    f.edit->SetFloatValue(12.3456789L);
    QSignalSpy changed(f.edit, &TVokValEdit::changed);
    TypeKeys(f.box(), QStringLiteral("{end}-"));
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("-0:00:12.346"));
    EXPECT_EQ(f.edit->GetFloatValue(), -12.3456789L);
    EXPECT_EQ(changed.count(), 1);
    QTest::keyClick(f.box(), Qt::Key_Escape);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0:00:12.346"));
    EXPECT_EQ(changed.count(), 2);

    // Refused, it changes nothing.
    f.edit->SetValMinValue(0);
    TypeKeys(f.box(), QStringLiteral("{all}-"));
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0:00:12.346"));
    EXPECT_EQ(changed.count(), 2);
}

// The button with a menu is split: its main part clicks (the windows negate the value there), its arrow
// part drops the menu down from the button's lower left corner. From the keyboard Space clicks and
// Alt+Down or F4 drop the menu down; an assistive tool finds both actions.
TEST(VokValEdit, AButtonWithAMenuClicksWhereItsCaptionIsAndDropsTheMenuFromItsArrow)
{
    editFixture f;
    f.window.resize(300, 120);
    f.edit->resize(200, 40);
    f.edit->SetButtonCaption(QStringLiteral("+/-"));
    auto *menu = new QMenu(f.edit);
    QAction *items[] = {menu->addAction(QStringLiteral("First")), menu->addAction(QStringLiteral("Second")),
                        menu->addAction(QStringLiteral("Third"))};
    f.edit->SetButtonArrowMenu(menu);
    QToolButton *button = f.edit->Button();
    f.edit->SetButtonWidth(std::max(f.edit->ButtonWidth(), button->sizeHint().width()));
    EXPECT_EQ(f.edit->ButtonArrowMenu(), menu);
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window, HangDeadlineMs));

    QSignalSpy clicked(f.edit, &TVokValEdit::buttonClicked);
    QSignalSpy chosen(menu, &QMenu::triggered);
    // What the menu does once it shows: where it stands, and a click on Item (none: Esc closes it).
    QPoint shownAt;
    QAction *choose = nullptr;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        QMetaObject::invokeMethod(menu, [&] {
            shownAt = menu->geometry().topLeft();
            if (choose)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choose).center());
            else
                QTest::keyClick(menu, Qt::Key_Escape);
        }, Qt::QueuedConnection);
    });

    const QRect main = SplitButtonRect(button, QStyle::SC_ToolButton);
    const QRect arrow = SplitButtonRect(button, QStyle::SC_ToolButtonMenu);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(arrow.isEmpty());
    EXPECT_GE(main.width(), button->fontMetrics().horizontalAdvance(button->text()));
    QTest::mouseClick(button, Qt::LeftButton, {}, main.center());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(shownAt.isNull());

    choose = items[1];
    QTest::mouseClick(button, Qt::LeftButton, {}, arrow.center());
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<QAction *>(), items[1]);
    const QPoint lowerLeft = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_EQ(shownAt.x(), lowerLeft.x());
    EXPECT_LE(std::abs(shownAt.y() - lowerLeft.y()), 1);

    choose = nullptr;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        shownAt = QPoint();
        QTest::keyClick(button, key, modifiers);
        EXPECT_FALSE(shownAt.isNull()) << key;
    }
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(chosen.count(), 1);

    // An assistive tool is offered the menu and can press the main part.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()))
        << actions->actionNames().join(',').toStdString();
    shownAt = QPoint();
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(shownAt.isNull());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 3);

    // Without its menu the button is whole again: a click anywhere on it is a click.
    f.edit->SetButtonArrowMenu(nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 2, button->height() / 2));
    EXPECT_EQ(clicked.count(), 4);
}

TEST(VokValEdit, NumbersAcceptEitherMarkAndAreRewrittenInTheRegionalForm)
{
    for (QLocale::Language language : {QLocale::German, QLocale::English}) {
        const localeGuard guard(language);
        const QString sep = QLocale().decimalPoint();
        editFixture f;
        f.edit->SetValType(etExtended);
        f.edit->SetValDecimalPlaces(2);
        f.edit->SetValMinValue(0);
        f.edit->SetValMaxValue(10);

        f.type("12");
        EXPECT_EQ(f.edit->TextValue(), "10" + sep + "00");
        for (const char *typed : {"1.5", "1,5"}) {
            f.type(typed);
            EXPECT_EQ(f.edit->TextValue(), QString(typed));
            f.leave();
            EXPECT_EQ(f.edit->TextValue(), "1" + sep + "50") << typed;
            EXPECT_EQ(f.edit->GetFloatValue(), 1.5L);
        }
        f.type("2.5.1x");   // a second mark and letters are refused
        EXPECT_EQ(f.edit->TextValue(), QStringLiteral("2.51"));
        f.edit->SetTextValue("3.25");  // a text written by code is rewritten canonically
        EXPECT_EQ(f.edit->TextValue(), "3" + sep + "25");
    }
}

TEST(VokValEdit, TimesAcceptHoursMinutesSecondsAndClampToTheLimits)
{
    const localeGuard guard(QLocale::German);
    editFixture f;
    f.edit->SetValType(etHMS);
    f.edit->SetValMaxValue(1000);
    f.edit->SetFloatValue(61.5L);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0:01:01,500"));

    f.type("1:75");  // minutes and seconds are not limited to 59
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("1:75"));
    EXPECT_EQ(f.edit->GetFloatValue(), 135.0L);
    f.leave();
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0:02:15,000"));

    f.type("1x:2");
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("1:2"));
    f.type("2:0:"); // 2 hours: beyond the limit as soon as it reads so
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0:16:40,000"));
}

TEST(VokValEdit, CodeSetValuesRaiseNoChangeAndKeepTheUnclampedValue)
{
    const localeGuard guard(QLocale::English);
    editFixture f;
    QSignalSpy changed(f.edit, &TVokValEdit::changed);
    f.edit->SetValType(etExtended);
    f.edit->SetValMaxValue(50);
    f.edit->SetFloatValue(100);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("50.000"));
    EXPECT_EQ(f.edit->GetFloatValue(), 100.0L);
    f.edit->SetTextValue("7");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(f.edit->GetFloatValue(), 7.0L);

    editFixture frames;
    frames.edit->SetInt64Value(12);
    frames.edit->SetFloatValue(3.5L); // a float into a frame edit changes nothing
    EXPECT_EQ(frames.edit->TextValue(), QStringLiteral("12"));
    EXPECT_EQ(frames.edit->GetInt64Value(), 12);
    frames.type("7");                 // the whole text selected: "7" replaces it
    EXPECT_EQ(frames.edit->TextValue(), QStringLiteral("7"));
}

TEST(VokValEdit, EscapeRestoresTheTextLastSetByCodeAndRaisesChange)
{
    editFixture f;
    f.edit->SetInt64Value(5);
    f.type("73");
    QSignalSpy changed(f.edit, &TVokValEdit::changed);
    QTest::keyClick(f.box(), Qt::Key_Escape);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("5"));
    EXPECT_EQ(changed.count(), 1);

    f.type("8");
    f.leave(); // leaving takes the text as the one Esc restores
    f.type("9");
    QTest::keyClick(f.box(), Qt::Key_Escape);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("8"));
}

TEST(VokValEdit, EventsOfTheChildrenNameTheValueEdit)
{
    editFixture f;
    QSignalSpy clicked(f.edit, &TVokValEdit::clicked);
    QSignalSpy button(f.edit, &TVokValEdit::buttonClicked);
    QSignalSpy unit(f.edit, &TVokValEdit::unitClicked);
    QTest::mouseClick(f.box(), Qt::LeftButton);
    QTest::mouseClick(f.edit->Button(), Qt::LeftButton);
    QTest::mouseClick(f.edit->UnitLabel(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button.count(), 1);
    EXPECT_EQ(unit.count(), 1);
}

TEST(VokValEdit, EscapeInADialogFirstUndoesThenCloses)
{
    QDialog dialog;
    auto *edit = new TVokValEdit(&dialog);
    dialog.show();
    edit->EditLine()->selectAll();
    QTest::keyClicks(edit->EditBox(), "42");
    QTest::keyClick(edit->EditBox(), Qt::Key_Escape);
    EXPECT_EQ(edit->TextValue(), QStringLiteral("0"));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(edit->EditBox(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(VokValEdit, ReadOnlySwallowsEveryKey)
{
    editFixture f;
    f.edit->SetReadOnly(true);
    QSignalSpy keyDown(f.edit, &TVokValEdit::keyDown);
    f.type("42");
    QTest::keyClick(f.box(), Qt::Key_Backspace);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0"));
    EXPECT_EQ(keyDown.count(), 0);
}

TEST(VokValEdit, EnterIsReportedAndPicksRaiseNoChange)
{
    editFixture f;
    QSignalSpy enter(f.edit, &TVokValEdit::enterPressed);
    QTest::keyClick(f.box(), Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);

    f.edit->SetPickShow(true);
    f.edit->SetPickList({"25", "30"});
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0"));
    QSignalSpy changed(f.edit, &TVokValEdit::changed);
    QSignalSpy picked(f.edit, &TVokValEdit::pickSelected);
    f.edit->EditCombo()->setCurrentIndex(1);
    emit f.edit->EditCombo()->activated(1);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("30"));
    EXPECT_EQ(f.edit->GetInt64Value(), 30);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(changed.count(), 0);

    f.type("4x5"); // typing into the pick box is filtered as well
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("45"));
    EXPECT_EQ(changed.count(), 2);
}

// Opening its own pick list is not leaving the box: no leave handling, no exit; leaving it afterwards is.
TEST(VokValEdit, OwnDropDownIsNotLeavingTheBox)
{
    editFixture f;
    auto *other = new QLineEdit(&f.window);
    other->move(0, 60);
    other->show();
    f.edit->SetPickShow(true);
    f.edit->SetPickList({"25", "30"});
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window, HangDeadlineMs));
    f.box()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.box()->hasFocus());
    f.type("2");
    QSignalSpy exited(f.edit, &TVokValEdit::exited);
    QSignalSpy entered(f.edit, &TVokValEdit::entered);

    QTest::keyClick(f.box(), Qt::Key_Down, Qt::AltModifier);  // opens the list
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(exited.count(), 0);
    QTest::keyClick(popup, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(entered.count(), 0);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("2"));

    // Some window systems leave the activation with the closed list: the window takes it back.
    QApplication::setActiveWindow(&f.window);
    f.box()->setFocus();
    ASSERT_TRUE(f.box()->hasFocus());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exited.count(), 1);
}

TEST(VokValEdit, KindChangeConvertsThroughTheHook)
{
    const localeGuard guard(QLocale::English);
    editFixture f;
    f.edit->OnConvertValue = [](TVokValEdit *, Extended &value, TValidateType from, TValidateType to) {
        if (from == etInt64 && to == etHMS)
            value /= 25; // frames to seconds at 25 fps
        else if (from == etHMS && to == etInt64)
            value *= 25;
    };
    f.edit->SetInt64Value(50);
    f.edit->SetValType(etHMS);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("0:00:02.000"));
    f.type("1.5");
    f.edit->SetValType(etInt64);
    EXPECT_EQ(f.edit->TextValue(), QStringLiteral("38")); // 37.5 frames round half to even
}

// A value edit in a window's layout is as wide as the longest value a user meets needs, whatever its kind,
// limits, decimals, unit, buttons, pick list or caption, and follows a change of its limits, its decimals
// and its kind (the time-mode switch): each edit is laid out first as whole frames 0 .. 9, then given its
// limits, decimals and kind and its longest value, which must show whole in its box. "No limit" (10^12)
// is met as a 99-hour time or eight digits.
struct widthCase {
    const char *what;
    bool buttonEdit; // TVokButtonValEdit, else TVokValEdit
    TValidateType kind;
    Extended min, max;
    int decimals;
    Extended longest;
    std::function<void(QWidget *)> dress;
};

TEST(ValueEditWidths, TheLongestValueShowsWholeAfterAnyChange)
{
    const auto valEdit = [](QWidget *W) { return static_cast<TVokValEdit *>(W); };
    const auto buttonEdit = [](QWidget *W) { return static_cast<TVokButtonValEdit *>(W); };
    const widthCase cases[] = {
        {"a time that may be negative, with its unit and a button", false, etHMS, -1e12L, 1e12L, 10, -359999.999L,
         [&](QWidget *W) { valEdit(W)->SetButtonCaption(QStringLiteral("+/-")); }},
        {"frames that may be negative", false, etInt64, -1e12L, 1e12L, 3, -99999999, [](QWidget *) {}},
        {"per cent with six decimals", false, etExtended, 0, 1e6L, 6, 1e6L,
         [&](QWidget *W) {
             valEdit(W)->SetUnitValue(QStringLiteral("%"));
             valEdit(W)->SetButtonShow(false);
         }},
        {"frames per second from a list", false, etExtended, 0.001L, 200, 3, 200,
         [&](QWidget *W) {
             valEdit(W)->SetPickList({QStringLiteral("23.976"), QStringLiteral("29.97")});
             valEdit(W)->SetPickShow(true);
         }},
        {"pixels alone under a caption", false, etInt64, -999, 9999, 3, -999,
         [&](QWidget *W) {
             valEdit(W)->SetHeader(QStringLiteral("X"));
             valEdit(W)->SetUnitShow(false);
             valEdit(W)->SetButtonShow(false);
         }},
        {"a time beside three buttons", true, etHMS, 0, 1844674407370.95L, 3, 359999.999L,
         [&](QWidget *W) { buttonEdit(W)->SetBtnCount(3); }},
        {"a whole number without buttons", true, etInt64, -2147483648.0L, 2147483647.0L, 3, -99999999,
         [&](QWidget *W) { buttonEdit(W)->SetBtnCount(0); }},
        {"frames with a fraction beside a wider unit button", true, etExtended, 0, 1e6L, 3, 1e6L,
         [&](QWidget *W) {
             buttonEdit(W)->SetBtnCount(1);
             buttonEdit(W)->SetBtnWidth1(50);
         }},
    };
    for (const widthCase &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        QWidget *edit = c.buttonEdit ? static_cast<QWidget *>(new TVokButtonValEdit(&window)) : new TVokValEdit(&window);
        row->addWidget(edit);
        row->addStretch(1);
        // Each change is laid out before the next (the layout takes the edit's new size), so that the
        // last one must make the edit as wide as its value needs.
        const auto apply = [&](auto *E) {
            c.dress(edit);
            E->SetValMaxValue(9);
            window.show();
            QApplication::processEvents();
            E->SetValMaxValue(c.max);
            E->SetValMinValue(c.min);
            QApplication::processEvents();
            E->SetValDecimalPlaces(c.decimals);
            QApplication::processEvents();
            E->SetValType(c.kind);
            QApplication::processEvents();
            if (c.kind == etInt64)
                E->SetInt64Value(Int64(c.longest));
            else
                E->SetFloatValue(c.longest);
        };
        if (c.buttonEdit)
            apply(buttonEdit(edit));
        else
            apply(valEdit(edit));
        QString text;
        int room = 0, needs = 0;
        if (auto *value = qobject_cast<TVokValEdit *>(edit)) {
            text = value->TextValue();
            needs = TextNeeds(value->EditBox(), text);
            room = value->EditLine() ? LineEditTextRoom(value->EditLine()) : ComboBoxTextRoom(value->EditCombo());
        } else {
            const QLineEdit *line = buttonEdit(edit)->InnerEdit();
            text = line->text();
            needs = TextNeeds(line, text);
            room = LineEditTextRoom(line);
        }
        EXPECT_GE(room, needs) << text.toStdString();
    }
}

} // namespace
