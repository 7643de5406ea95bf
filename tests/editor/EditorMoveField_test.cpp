// The Move field of the editor's "Move / Scale" tab (edMoveBy) and the merge offset (edOffset) as a user
// meets them: the tab clicked, the value typed with the keys a user types (a minus over the selected value,
// into an emptied field, beside the caret), in frames and in time, and the list then moved with the "Move"
// button; the "+/-" button's main part negates the value and its arrow part drops down the three automatic
// values, in English and in Czech.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "HangDeadline.h"
#include "MainUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "SplitButton.h"
#include "SubtitlesUnit.h"
#include "TypedKeys.h"
#include "VokValEdit.h"

namespace {

class MoveField : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(true); }

    void SetUp() override
    {
        ShowProgramWindowsOnce(true);
        StartInFramesAt25Fps();
        e = frmEditor;
        e->cbOnlySelectedMove->setChecked(false);
        e->edSpeedChange->SetFloatValue(100);
        // The editor in front, its "Move / Scale" tab clicked.
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
        clickToolTab("tabsheetFPS");
        ASSERT_TRUE(e->edMoveBy->isVisible());
    }

    // Clicks the tab of the editor's function panel that holds the tool Sheet.
    void clickToolTab(const char *Sheet)
    {
        QTabWidget *tools = e->PageControlFunctions;
        const int tab = tools->indexOf(tools->findChild<QWidget *>(QLatin1String(Sheet)));
        ASSERT_GE(tab, 0);
        QTabBar *bar = tools->tabBar();
        ASSERT_FALSE(bar->tabRect(tab).isEmpty()) << Sheet;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(tools->currentIndex(), tab);
    }

    void TearDown() override
    {
        if (ProgramTimeMode != 0)
            frmMain->ChangeMainMode(0);
        MainSubtitles->SetModified(false);
        CurrentPlayFrame = 0;
        CurrentPlayTime = 0;
    }

    // One subtitle from Start to Start + 10 (frames or seconds as the time mode counts), the grid on it.
    static void oneSubtitleAt(double Start)
    {
        MainSubtitles->Clear();
        MainSubtitles->SetTimeMode(ProgramTimeMode);
        TSubtitle *s = MainSubtitles->Add();
        if (ProgramTimeMode == 0) {
            s->SetFrame(stStart, Int64(Start));
            s->SetFrame(stEnd, Int64(Start) + 10);
        } else {
            s->SetTime(stStart, Start);
            s->SetTime(stEnd, Start + 10);
        }
        s->SetLineValue(0, 0, QStringLiteral("S1"));
        MainSubtitles->SetModified(false);
        CurrentSubtitleIndex = -1;
        RefreshSubtitleViews();
    }

    static double firstStart()
    {
        const TSubtitle *s = MainSubtitles->Items(0);
        return ProgramTimeMode == 0 ? double(s->GetFrame(stStart)) : double(s->GetTime(stStart));
    }

    // The edit's value as the Move command reads it: frames in frame mode, seconds in time mode.
    static double value(TVokValEdit *Edit)
    {
        return ProgramTimeMode == 0 ? double(GetValEditFrames(Edit)) : GetValEditTime(Edit);
    }

    static void setValue(TVokValEdit *Edit, double Value)
    {
        if (ProgramTimeMode == 0)
            SetValEditFrames(Edit, false, Int64(Value));
        else
            SetValEditTime(Edit, false, Value);
    }

    // The window laid out after a change, as a user sees it before the next click: a change of the time
    // mode gives the fields new widths, and each level of the window lays itself out once the level inside
    // it has (each posts the request of the next): the requests are handled down to the window itself.
    static void laidOut()
    {
        for (const QWidget *w = frmEditor->edMoveBy; w; w = w->parentWidget())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // A click on a part of the button where the window shows it.
    static void clickOn(QToolButton *Button, QStyle::SubControl Area)
    {
        laidOut();
        QTest::mouseClick(Button, Qt::LeftButton, {}, SplitButtonRect(Button, Area).center());
    }

    TfrmEditor *e = nullptr;
};

// Typed into edMoveBy: the keys, the text the field then shows, and the value the "Move" button moves
// the list by (frames or seconds). The list starts at 1000 frames or at 50000 s.
struct typedCase {
    int mode; // the program's time mode: 0 frames, 1 time
    double start;
    const char *keys;
    const char *text;
    double moved;
};

const typedCase typedCases[] = {
    {0, 10, "{all}-25", "-25", -25},
    {0, 0, "{all}-25", "-25", -25},
    {0, 10, "{end}-", "-10", -10},
    {0, 10, "{home}-", "-10", -10},
    {0, 10, "{all}{bs}-25", "-025", -25},
    {0, -10, "{end}-", "10", 10},
    {1, 5, "{all}-12:34:56,789", "-12:34:56,789", -45296.789},
    {1, 0, "{all}-0:01:00.500", "-0:01:00.500", -60.5},
    {1, 5, "{all}{bs}-1:00:00.000", "-1:00:00.000", -3600},
    {1, 3600, "{home}{right}-", "-1:00:00.000", -3600},
    {1, 3600, "{end}--", "1:00:00.000", 3600},
    // A fraction typed past its twentieth digit keeps the sign and the digits (the value keeps what a
    // time holds of them).
    {1, 5, "{all}-0:00:01.123456789012345678901", "-0:00:01.123456789012345678901", -1.123456789012345678901},
    {1, 5, "{all}2:00.99999999999999999999999", "2:00.99999999999999999999999", 121},
};

} // namespace

TEST_F(MoveField, AMinusTypedIntoTheMoveFieldIsTheSignTheListIsMovedBy)
{
    QPushButton *move = e->findChild<QPushButton *>(QStringLiteral("btnMoveSubtitles"));
    ASSERT_NE(move, nullptr);
    for (const typedCase &c : typedCases) {
        SCOPED_TRACE(std::string(c.mode == 0 ? "frames " : "time ") + c.keys);
        if (ProgramTimeMode != c.mode)
            frmMain->ChangeMainMode(c.mode);
        oneSubtitleAt(c.mode == 0 ? 1000 : 50000);
        const double before = firstStart();
        setValue(e->edMoveBy, c.start);
        QWidget *field = e->edMoveBy->EditBox();
        laidOut();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        TypeKeys(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(e->edMoveBy->TextValue(), QString::fromLatin1(c.text));
        EXPECT_NEAR(value(e->edMoveBy), c.moved, 1e-6);
        QTest::mouseClick(move, Qt::LeftButton);
        EXPECT_NEAR(firstStart() - before, c.moved, 1e-6);
    }
}

TEST_F(MoveField, ThePlusMinusButtonNegatesWhereItsCaptionIsAndOffersTheAutomaticValuesOnItsArrow)
{
    QToolButton *button = e->edMoveBy->Button();
    ASSERT_TRUE(button->isVisible());
    QMenu *menu = e->edMoveBy->ButtonArrowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions(), (QList<QAction *>{e->aMoveAutoDiff, e->aMoveAutoSubStart, e->aMoveAutoSubEnd}));

    // Whenever the menu shows: what it offers and where, then the item Choose clicked (none: Esc).
    QAction *choose = nullptr;
    QStringList offered;
    QPoint shownAt, lowerLeft;
    const auto connection = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        QMetaObject::invokeMethod(menu, [&] {
            shownAt = menu->geometry().topLeft();
            lowerLeft = button->mapToGlobal(QPoint(0, button->height()));
            offered.clear();
            for (QAction *a : menu->actions())
                offered << a->text();
            if (choose)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choose).center());
            else
                QTest::keyClick(menu, Qt::Key_Escape);
        }, Qt::QueuedConnection);
    });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });

    // The main part negates, in frames and in time, and drops no menu; so does the whole button of
    // the merge offset.
    for (int mode : {0, 1}) {
        frmMain->ChangeMainMode(mode);
        setValue(e->edMoveBy, mode == 0 ? 10 : 2.5);
        clickOn(button, QStyle::SC_ToolButton);
        EXPECT_EQ(e->edMoveBy->TextValue(), mode == 0 ? QStringLiteral("-10") : QStringLiteral("-0:00:02.500"));
        clickOn(button, QStyle::SC_ToolButton);
        EXPECT_NEAR(value(e->edMoveBy), mode == 0 ? 10 : 2.5, 1e-9);
        EXPECT_TRUE(shownAt.isNull()) << mode;
        clickToolTab("TabSheetMergeSplit");
        ASSERT_TRUE(e->edOffset->Button()->isVisible());
        setValue(e->edOffset, 7);
        QTest::mouseClick(e->edOffset->Button(), Qt::LeftButton);
        EXPECT_NEAR(value(e->edOffset), -7, 1e-9) << mode;
        clickToolTab("tabsheetFPS");
    }
    frmMain->ChangeMainMode(0);

    // The arrow part drops the three automatic values down below the button; "Subtitle start" chosen
    // with the mouse takes the focused subtitle's start, which the main part then negates.
    MainSubtitles->Clear();
    MainSubtitles->SetTimeMode(0);
    for (Int64 start : {100, 200}) {
        TSubtitle *s = MainSubtitles->Add();
        s->SetFrame(stStart, start);
        s->SetFrame(stEnd, start + 50);
    }
    RefreshSubtitleViews();
    e->SubtitleTree->SelectNodeByIndex(1, 0);
    CurrentPlayFrame = 260;
    setValue(e->edMoveBy, 0);
    choose = e->aMoveAutoSubStart;
    clickOn(button, QStyle::SC_ToolButtonMenu);
    EXPECT_EQ(offered, (QStringList{"Offset (current position - subtitle start)", "Subtitle start", "Subtitle End"}));
    EXPECT_EQ(shownAt.x(), lowerLeft.x());
    EXPECT_LE(std::abs(shownAt.y() - lowerLeft.y()), 1);
    EXPECT_EQ(GetValEditFrames(e->edMoveBy), 200);
    choose = nullptr;
    clickOn(button, QStyle::SC_ToolButton);
    EXPECT_EQ(GetValEditFrames(e->edMoveBy), -200);
}

// The sign buttons show "+/-" whole with a button's margins around it, the Move field's in its main part
// beside the arrow part, at the size the window opens with, in English and in Czech.
TEST_F(MoveField, TheSignButtonsShowTheirCaptionWholeBesideTheArrowInEitherLanguage)
{
    for (const char *language : {"Czech.lng", "English.lng"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ChooseLanguageFromMenu(language));
        laidOut();
        QToolButton *button = e->edMoveBy->Button();
        const QRect arrow = SplitButtonRect(button, QStyle::SC_ToolButtonMenu);
        const int indicator = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
        EXPECT_GE(arrow.width(), indicator);
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_TRUE(e->edMoveBy->rect().contains(button->geometry()));
        EXPECT_GE(e->edMoveBy->width(), e->edMoveBy->minimumSizeHint().width());

        clickToolTab("TabSheetMergeSplit");
        laidOut();
        QToolButton *offset = e->edOffset->Button();
        EXPECT_GE(offset->width(), offset->sizeHint().width()) << offset->text().toStdString();
        EXPECT_TRUE(e->edOffset->rect().contains(offset->geometry()));
        clickToolTab("tabsheetFPS");
    }
}
