// Read-only fields of every kind the program has, in a window between two plain fields, the keys typed
// through the window as a keyboard types them: what is typed does not change the field, and Tab and
// Shift+Tab move the keyboard on to the next field and back, as from any field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include "HangDeadline.h"
#include "VokButtonEdit.h"
#include "VokButtonEditOld.h"
#include "VokButtonValEdit.h"
#include "VokButtonValEditOld.h"
#include "VokValEdit.h"
#include "VokwareCombo.h"

namespace {

// A kind of field, made read-only inside Parent: the control, the widget of it that has the keyboard
// and the text it shows.
struct Field {
    QWidget *control;
    QWidget *focus;
    std::function<QString()> text;
};

struct FieldKind {
    const char *name;
    std::function<Field(QWidget *Parent)> make;
};

template <class TEdit>
Field buttonEdit(QWidget *Parent)
{
    auto *edit = new TEdit(Parent);
    edit->SetBtnCount(2);
    edit->SetReadOnly(true);
    return {edit, edit->InnerEdit(), [edit] { return edit->GetText(); }};
}

Field valueEdit(QWidget *Parent, bool PickList)
{
    auto *edit = new TVokValEdit(Parent);
    if (PickList) {
        edit->SetPickList({QStringLiteral("25"), QStringLiteral("30")});
        edit->SetPickShow(true);
    }
    edit->SetReadOnly(true);
    return {edit, edit->EditBox(), [edit] { return edit->TextValue(); }};
}

const FieldKind kinds[] = {
    {"value edit", [](QWidget *P) { return valueEdit(P, false); }},
    {"value edit with a pick list", [](QWidget *P) { return valueEdit(P, true); }},
    {"value button edit", buttonEdit<TVokButtonValEdit>},
    {"value button edit of the grids", buttonEdit<TVokButtonValEditOld>},
    {"button edit", buttonEdit<TVokButtonEdit>},
    {"button edit of the grids", buttonEdit<TVokButtonEditOld>},
    {"drop-down list", [](QWidget *P) {
         auto *combo = new TVokCombo(P);
         combo->SetItems({QStringLiteral("one"), QStringLiteral("two")});
         combo->SetStyle(csDropDownList);
         return Field{combo, combo, [combo] { return combo->text(); }};
     }},
};

} // namespace

TEST(ReadOnlyFields, KeepWhatIsTypedAndLetTabAndShiftTabMoveOn)
{
    for (const FieldKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        layout->addWidget(before);
        const Field field = kind.make(&window);
        QWidget *box = field.focus;
        ASSERT_TRUE(box);
        layout->addWidget(field.control);
        auto *after = new QLineEdit(&window);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, HangDeadlineMs));
        QWindow *keys = window.windowHandle();

        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(box->hasFocus());
        const QString shown = field.text();
        QTest::keyClick(keys, '5');
        QTest::keyClick(keys, Qt::Key_Backspace);
        EXPECT_EQ(field.text(), shown);

        QTest::keyClick(keys, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        EXPECT_NE(next, box) << "Tab stayed in the field";
        EXPECT_NE(next, before);
        QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), box) << "Shift+Tab did not come back";
        QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before) << "Shift+Tab stayed in the field";
        EXPECT_EQ(field.text(), shown);
    }
}
