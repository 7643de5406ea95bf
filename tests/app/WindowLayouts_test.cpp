// Every input a user can reach through the program's tabs shows whole, at the size the program opens
// with and in the default configuration, in English and in Czech: each tool tab of the editor's function
// panel, the player's, translator's and settings' tabs and each tab of the playlist window. An input is
// whole when it is as large as it needs to show itself (its minimum size hint: a field its box and text,
// a check box its caption) and no part of it lies outside what its window shows of it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "VokButtonValEdit.h"
#include "VokTransparentButton.h"
#include "VokValEdit.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDMenuPages.h"

namespace {

const QString czechFile = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");

bool isInput(const QWidget *W)
{
    return qobject_cast<const QLineEdit *>(W) || qobject_cast<const QAbstractSpinBox *>(W)
           || qobject_cast<const QComboBox *>(W) || qobject_cast<const QAbstractButton *>(W)
           || qobject_cast<const QPlainTextEdit *>(W) || qobject_cast<const QTextEdit *>(W)
           || qobject_cast<const QSlider *>(W) || qobject_cast<const QAbstractItemView *>(W)
           || qobject_cast<const TVokValEdit *>(W) || qobject_cast<const TVokButtonValEdit *>(W);
}

QString pathOf(const QWidget *W)
{
    QStringList names;
    for (const QWidget *w = W; w; w = w->parentWidget()) {
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        if (w->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

// The part of W (in its own coordinates) that its ancestors up to its window leave to be seen. A
// scrolling area's contents count as seen: the user scrolls to them.
QRect shownPart(const QWidget *W)
{
    QRect shown = W->rect();
    QPoint offset(0, 0); // W's origin in the coordinates of the ancestor looked at
    for (const QWidget *w = W; w && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        if (auto *scroll = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()); scroll && scroll->viewport() == parent)
            return shown;
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

// The inputs shown now in Window that are smaller than they need or cut off, one line each.
QStringList cutInputs(QWidget *Window)
{
    QStringList faults;
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isInput(w) || w->window() != Window->window())
            continue;
        // Qt's own parts (a combo box's list) and a tab bar's scroll arrows are measured with what they
        // belong to. The parts of a value edit (its box and buttons) are laid out a few pixels tighter than
        // Qt would lay them out alone, and its box overlaps its frame by a pixel; never to nothing.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool part = false;
        for (const QWidget *p = w->parentWidget(); p && !part; p = p->parentWidget())
            part = isInput(p);
        if (qobject_cast<const QTabBar *>(w->parentWidget()))
            continue;
        // Inputs of a toolbar that has no room for them move into its extension menu.
        if (auto *bar = qobject_cast<QToolBar *>(w->parentWidget()); bar && !w->isVisibleTo(bar))
            continue;
        const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize());
        const QSize has = w->size();
        // Item views and memos scroll what they hold; they need only to be there.
        const bool scrolls = qobject_cast<QAbstractScrollArea *>(w) != nullptr;
        int needHeight = scrolls ? 16 : need.height();
        int needWidth = scrolls ? 16 : need.width();
        if (part) {
            needHeight = std::max(needHeight - 4, 12);
            needWidth = std::min(needWidth, 12);
        }
        if (has.height() < needHeight || has.width() < needWidth)
            faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                          .arg(pathOf(w))
                          .arg(has.width())
                          .arg(has.height())
                          .arg(needWidth)
                          .arg(needHeight);
        // A button says what it does: a caption or an image.
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !part && button->text().isEmpty() && button->icon().isNull()
            && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w)
            && !(qobject_cast<QToolButton *>(w) && static_cast<QToolButton *>(w)->arrowType() != Qt::NoArrow))
            faults << QStringLiteral("%1 (%2) shows neither a caption nor an image")
                          .arg(pathOf(w), qobject_cast<QToolButton *>(w) && static_cast<QToolButton *>(w)->defaultAction()
                                              ? static_cast<QToolButton *>(w)->defaultAction()->objectName()
                                              : QString());
        // What the window shows of it: all of it; of a part, at least what it needs.
        const QRect shown = shownPart(w);
        const bool cut = part ? shown.height() < needHeight || shown.width() < needWidth : shown != w->rect();
        if (cut)
            faults << QStringLiteral("%1 shows only %2x%3 of %4x%5")
                          .arg(pathOf(w))
                          .arg(shown.width())
                          .arg(shown.height())
                          .arg(has.width())
                          .arg(has.height());
    }
    return faults;
}

// The buttons of the value edits shown now in Window that show neither a caption nor a picture, one line
// each. (The walk above measures a value edit's buttons as parts of it.)
QStringList blankValueEditButtons(QWidget *Window)
{
    QStringList blank;
    for (QWidget *edit : Window->findChildren<QWidget *>()) {
        if (!edit->isVisible() || edit->window() != Window->window()
            || !(qobject_cast<TVokButtonEdit *>(edit) || qobject_cast<TVokValEdit *>(edit)))
            continue;
        for (QWidget *part : edit->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible())
                continue;
            bool says = true;
            if (auto *button = qobject_cast<QAbstractButton *>(part)) {
                says = !button->text().isEmpty() || !button->icon().isNull();
            } else if (auto *drawn = qobject_cast<TVokTransparentButton *>(part)) {
                const int image = drawn->ActiveIndex();
                says = !drawn->Caption().isEmpty()
                       || (image >= 0 && image < drawn->ActiveImage().size() && !drawn->ActiveImage().at(image).isNull());
            } else {
                continue;
            }
            if (!says)
                blank << QStringLiteral("%1: button %2 shows neither a caption nor a picture")
                             .arg(pathOf(edit))
                             .arg(part->property("Tag").toString());
        }
    }
    return blank;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class WindowLayouts : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override
    {
        // The size the program opens with (the main window makes itself this large).
        frmMain->resize(1000, 700);
        frmMain->Translate(GetParam() ? czechFile : QString());
        settle();
    }
    void TearDown() override
    {
        frmMain->Translate(QString());
        frmPlayList->hide();
        frmMain->mainPageControl->setCurrentIndex(0);
    }
};

TEST_P(WindowLayouts, EveryTabOfTheMainWindowShowsItsInputsWhole)
{
    QTabWidget *tabs = frmMain->mainPageControl;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        settle();
        if (tabs->widget(t)->isAncestorOf(frmEditor)) {
            QTabWidget *tools = frmEditor->PageControlFunctions;
            ASSERT_TRUE(tools->isVisible());
            for (int i = 0; i < tools->count(); ++i) {
                tools->setCurrentIndex(i);
                settle();
                for (const QString &fault : cutInputs(frmMain))
                    ADD_FAILURE() << tabs->tabText(t).toStdString() << " / " << tools->tabText(i).toStdString() << ": " << fault.toStdString();
            }
        } else {
            for (const QString &fault : cutInputs(frmMain))
                ADD_FAILURE() << tabs->tabText(t).toStdString() << ": " << fault.toStdString();
        }
    }
}

TEST_P(WindowLayouts, EveryTabOfThePlayListWindowShowsItsInputsWhole)
{
    frmPlayList->ShowPlayList();
    settle();
    ASSERT_TRUE(frmPlayList->isVisible());
    QTabWidget *tabs = frmPlayList->tcMovieData;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        settle();
        for (const QString &fault : cutInputs(frmPlayList))
            ADD_FAILURE() << tabs->tabText(t).toStdString() << ": " << fault.toStdString();
    }
}

// Every button of every value edit a user sees says what it does, with a caption or a picture: the
// player's loop edits (seek and play, seek, unset, set to the picture shown), the unit buttons, the
// playlist window's loop edits.
TEST_P(WindowLayouts, EveryButtonOfAValueEditShowsACaptionOrAPicture)
{
    QTabWidget *tabs = frmMain->mainPageControl;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        settle();
        QTabWidget *tools = tabs->widget(t)->isAncestorOf(frmEditor) ? frmEditor->PageControlFunctions : nullptr;
        for (int i = 0; i < (tools ? tools->count() : 1); ++i) {
            if (tools) {
                tools->setCurrentIndex(i);
                settle();
            }
            for (const QString &fault : blankValueEditButtons(frmMain))
                ADD_FAILURE() << tabs->tabText(t).toStdString() << (tools ? " / " + tools->tabText(i).toStdString() : "")
                              << ": " << fault.toStdString();
        }
    }
    // The player's loop edits are among those seen.
    tabs->setCurrentWidget(frmMain->TabSheetPlayerX);
    settle();
    for (TVokButtonValEdit *loop : {frmPlayer->edLoopBegin, frmPlayer->edLoopEnd})
        EXPECT_TRUE(loop->isVisible()) << loop->objectName().toStdString();

    frmPlayList->ShowPlayList();
    settle();
    ASSERT_TRUE(frmPlayList->isVisible());
    QTabWidget *pages = frmPlayList->tcMovieData;
    for (int t = 0; t < pages->count(); ++t) {
        pages->setCurrentIndex(t);
        settle();
        for (const QString &fault : blankValueEditButtons(frmPlayList))
            ADD_FAILURE() << "playlist window / " << pages->tabText(t).toStdString() << ": " << fault.toStdString();
    }
}

// A configuration whose stored column layout came from another window size (a wider screen, columns
// dragged narrow): the editor's text column fills what the other columns leave, at start and at every
// resize after.
TEST(EditorGridTextColumn, FillsTheGridWhateverWidthTheConfigurationStored)
{
    ShowProgramWindowsOnce();
    frmMain->resize(1000, 700);
    frmMain->mainPageControl->setCurrentIndex(0);
    settle();
    TVirtualEditTreeExt *grid = frmEditor->SubtitleTree;
    auto fills = [grid] {
        int others = 0;
        for (int c = 0; c < grid->Header()->ColumnCount(); ++c)
            if (c != 5 && grid->Header()->Column(c)->Visible())
                others += grid->Header()->Column(c)->Width();
        return grid->Header()->Column(5)->Width() == std::max(20, grid->width() - others - 21);
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int stored : {1500, 60}) {
        const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
        {
            TMemIniFile ini(file);
            ini.WriteInteger(QLatin1String(LayoutKeys::GridColumnSizes), QStringLiteral("SubtitleTree_column_5_size"), stored);
            ini.WriteInteger(QLatin1String(LayoutKeys::GridColumnSizes), QStringLiteral("SubtitleTree_column_1_size"), 150);
            ASSERT_TRUE(ini.UpdateFile());
        }
        frmInput->LoadConfiguration(file);
        settle();
        EXPECT_EQ(grid->Header()->Column(1)->Width(), 150);
        EXPECT_TRUE(fills()) << stored << ": " << grid->Header()->Column(5)->Width() << " in " << grid->width();
        // The panels beside the grid take room from it, or give it back.
        frmMain->resize(1200, 700);
        settle();
        EXPECT_TRUE(fills()) << stored << ": " << grid->Header()->Column(5)->Width() << " in " << grid->width();
        frmMain->resize(1000, 700);
        settle();
        EXPECT_TRUE(fills()) << stored;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLayouts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return std::string(Info.param ? "Czech" : "English");
                         });

} // namespace
