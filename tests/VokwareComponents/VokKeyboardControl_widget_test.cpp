// The keyboard shortcut manager on real windows (offscreen): keys and mouse events reach the actions
// before the focused control, a swallowed key never reaches it, a refused one does; Shift+digit, Tab,
// auto-repeat, modifier keys themselves, mouse buttons, double clicks and the wheel.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

#include "HangDeadline.h"
#include "VokKeyboardControl.h"

#include "QStringPrinter.h"

namespace {

using M = TKeyModifier;

class KeyboardWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitKeyboardTexts();
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangDeadlineMs));
        window.activateWindow();
        first->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, HangDeadlineMs));
        handle = window.windowHandle();
    }

    // An action from its stored text, logging each firing as name:flags:presses.
    TVokKbdItem *add(const char *Name, const char *Stored, bool Swallow = true)
    {
        TVokKbdItem *a = control.Actions()->Add();
        a->Name = QString::fromLatin1(Name);
        KeyConfigFromText(*a, QString::fromLatin1(Stored));
        a->OnActivate = [this, Swallow](TVokKbdItem *Sender, TKeyFlags Flags, bool &AllowKey) {
            fired.append(Sender->Name + QLatin1Char(':') + QString::number(Flags.Bits()));
            AllowKey = !Swallow;
        };
        return a;
    }

    void sendKey(QEvent::Type Type, Qt::Key Key, Qt::KeyboardModifiers Mods, const QString &Text, bool AutoRepeat)
    {
        QKeyEvent event(Type, Key, Mods, Text, AutoRepeat);
        QApplication::sendEvent(handle, &event);
    }

    QWidget window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    QWindow *handle = nullptr;
    TVokKeyboardControl control;
    QStringList fired;
};

TEST_F(KeyboardWindow, ASwallowedKeyNeverReachesTheFocusedControlARefusedOneDoes)
{
    add("aCtrlS", "FFTF-FFFF-FFFF-S|-NONE-||");
    add("aLetterA", "FFFF-FFFF-TFFF-A|-NONE-||");
    bool editFocused = false;
    control.OnAllow = [&](TVokKbdItem *, TKbdAllowConditions Conditions, TKbdAllowOperator, bool &Allow) {
        if (Conditions.Contains(TKbdAllowCondition::kaC1) && editFocused)
            Allow = false;
    };

    QTest::keyClick(handle, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired, QStringList{"aCtrlS:0"});

    fired.clear();
    QTest::keyClick(handle, Qt::Key_A, Qt::NoModifier, 0);
    EXPECT_EQ(fired, QStringList{"aLetterA:0"});
    EXPECT_EQ(first->text(), QString());

    // The allow handler refuses (a text field has the focus): the key types into it.
    fired.clear();
    editFocused = true;
    QTest::keyClick(handle, 'a');
    QTest::keyClick(handle, 'b');
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(first->text(), QStringLiteral("ab"));
}

TEST_F(KeyboardWindow, DigitsByPositionAndTabBeforeFocusTraversal)
{
    add("aShift1", "TFFF-FFFF-FFFF-1|-NONE-||");
    add("aTab", "FFFF-FFFF-FFFF-Tab|-NONE-||");
    QTest::keyClick(handle, Qt::Key_Exclam, Qt::ShiftModifier);
    QTest::keyClick(handle, Qt::Key_Tab);
    EXPECT_EQ(fired, (QStringList{"aShift1:0", "aTab:0"}));
    EXPECT_TRUE(first->hasFocus()); // the swallowed Tab did not move the focus
    EXPECT_EQ(first->text(), QString());
}

TEST_F(KeyboardWindow, AutoRepeatAndReleases)
{
    TVokKbdItem *once = add("aOnce", "FFFF-FFFF-FFFF-Right arrow|-NONE-||");
    once->KeyPressType = TKeyPressTypeSet{TKeyPressType::kpDown};
    TVokKbdItem *up = add("aUp", "FFFF-FFFF-FFFF-F5|-NONE-||");
    up->KeyPressType = TKeyPressTypeSet{TKeyPressType::kpUp};
    QList<std::pair<bool, bool>> upDown;
    control.OnKeyUpDown = [&](TVokKeyboardControl *, std::uint16_t, bool Down, bool First) { upDown.append({Down, First}); };

    // Held: one press, two repeats (X11 sends release+press pairs, the releases marked as repeats).
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), false);
    sendKey(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    sendKey(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), false);
    EXPECT_EQ(fired, QStringList{"aOnce:0"});
    // The repeats and the release went on (the action takes presses only), with their first-key marks.
    EXPECT_EQ(upDown, (QList<std::pair<bool, bool>>{{true, false}, {true, false}, {false, false}}));

    fired.clear();
    QTest::keyClick(handle, Qt::Key_F5);
    EXPECT_EQ(fired, QStringList{"aUp:0"});
}

TEST_F(KeyboardWindow, AModifierKeyCountsAsHeldWhileItIsDown)
{
    add("aShift", "TFFF-FFFF-FFFF-Shift|-NONE-||");
    add("aShiftUp", "FFFF-FFFF-FFFF-Shift|-NONE-||")->KeyPressType = TKeyPressTypeSet{TKeyPressType::kpUp};
    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, QString(), false);   // the state before the press
    sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString(), false); // the state before the release
    EXPECT_EQ(fired, (QStringList{"aShift:0", "aShiftUp:0"}));
}

TEST_F(KeyboardWindow, MouseButtonsDoubleClicksAndTheWheel)
{
    add("aLeft", "FFFF-FFFF-FFFF-Mouse Left Click|-NONE-||", false);
    add("aLeftDbl", "FFFF-FFFF-FFFF-Mouse Left DblClick|-NONE-||", false);
    add("aCtrlRight", "FFTF-FFFF-FFFF-Mouse Right Click|-NONE-||");
    add("aWheel", "FFFF-FFFF-FFFF-Mouse Wheel Down|Mouse Wheel Up||");
    const QPoint at = first->geometry().center();

    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    // A double click is press, release, press, double click, release: releases are never examined.
    EXPECT_EQ(fired, (QStringList{"aLeft:2", "aLeft:2", "aLeftDbl:2"}));

    fired.clear();
    QTest::mouseClick(handle, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseClick(handle, Qt::RightButton, Qt::ControlModifier, at);
    EXPECT_EQ(fired, QStringList{"aCtrlRight:2"});

    fired.clear();
    for (const QPoint &delta : {QPoint(0, -120), QPoint(0, 120), QPoint(120, 0)}) {
        QWheelEvent wheel(QPointF(at), window.mapToGlobal(QPointF(at)), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(handle, &wheel);
    }
    // Towards the user is "down"; a sideways turn is no wheel key.
    EXPECT_EQ(fired, (QStringList{"aWheel:2", "aWheel:3"}));
}

TEST_F(KeyboardWindow, OnlyTheCurrentControlDispatchesAndADestroyedOneIsGone)
{
    add("aF2", "FFFF-FFFF-FFFF-F2|-NONE-||");
    {
        TVokKeyboardControl newer;
        EXPECT_EQ(CurrentKeyboardControl(), &newer);
        QTest::keyClick(handle, Qt::Key_F2);
        EXPECT_TRUE(fired.isEmpty());
    }
    EXPECT_EQ(CurrentKeyboardControl(), nullptr);
    QTest::keyClick(handle, Qt::Key_F2);
    EXPECT_TRUE(fired.isEmpty());
}

} // namespace
