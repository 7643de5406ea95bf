// The editor's toolbars and panels as the window draws them, its pop-up menu of toolbars (one item per
// toolbar, panel and tool tab, each with its visibility toggle, and the theme items of the main window),
// and "Select columns", which shows the grid's columns the user picks in the column editor.
#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

#include "ColumnEditorUnit.h"
#include "EditorFormUnit.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "SpTBXVisibilityToggleItem.h"
#include "VirtualEditTreeExt.h"

namespace {

// The tests find menu items by object name under the editor's toolbar menu and compare them with
// the real widgets. They share one window, so visibility changed by a test has to be restored
// before it ends.
class EditorToolbarMenu : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    // The search goes through submenus at any depth and gives null when no menu has the name,
    // which the tests also use to check that one is absent.
    static QMenu *menu(const QString &Name)
    {
        return frmEditor->menuEditorWindowToolbars->findChild<QMenu *>(Name);
    }
    static TSpTBXVisibilityToggleItem *toggle(const QString &Name)
    {
        return frmEditor->menuEditorWindowToolbars->findChild<TSpTBXVisibilityToggleItem *>(Name);
    }
};

} // namespace

TEST_F(EditorToolbarMenu, EveryToolbarAndPanelHasItsItemAndToggle)
{
    // One row per bar: its object name, the caption shared by window and menu, and whether it has
    // a customising submenu.
    struct Bar {
        const char *name;
        const char *caption;
        bool controls;
    } bars[] = {
        {"panelTBShowSelection", "Selection info", false}, {"panelTBSubToolbar", "Subtitle tools", true},
        {"tlbSelectMark", "Select / Mark", true},          {"panelTBMarkToolbar", "Mark", true},
        {"panelTBSelToolbar", "Select", true},             {"panelTBSubEditor", "Subtitle editor", false},
        {"panelTBSubPreview", "Subtitle preview", false},   {"panelTBSubProperties", "Subtitle properties", false},
        {"panelTBEditorSeek", "Editor seeking", true},      {"tlbEditorProgress", "Editor - position", false},
        {"panelFunctions", "Editor functions", false},
    };
    for (const Bar &b : bars) {
        // Item names are built from the bar's name: "mi" in front, then "V" added for the toggle
        // or "C" for the customising submenu. For tlbSelectMark these are mitlbSelectMark,
        // mitlbSelectMarkV and mitlbSelectMarkC.
        const QString name = QLatin1String(b.name);
        // Looked up as a plain QWidget, so the test does not depend on the class of each bar.
        auto *bar = frmEditor->findChild<QWidget *>(name);
        ASSERT_NE(bar, nullptr) << b.name;
        EXPECT_EQ(bar->windowTitle(), QLatin1String(b.caption));
        QMenu *item = menu(QStringLiteral("mi") + name);
        ASSERT_NE(item, nullptr) << b.name;
        EXPECT_EQ(item->title(), QLatin1String(b.caption));
        TSpTBXVisibilityToggleItem *visible = toggle(QStringLiteral("mi") + name + QLatin1Char('V'));
        ASSERT_NE(visible, nullptr) << b.name;
        EXPECT_EQ(visible->Control(), bar);
        EXPECT_EQ(visible->text(), S_TLBVisible);
        // Checked both ways: a bar marked false must have no such submenu.
        EXPECT_EQ(menu(QStringLiteral("mi") + name + QLatin1Char('C')) != nullptr, b.controls) << b.name;
    }
    // The toggle shows and hides its toolbar, and follows it.
    TSpTBXVisibilityToggleItem *seek = toggle(QStringLiteral("mipanelTBEditorSeekV"));
    EXPECT_TRUE(seek->isChecked());
    seek->trigger();
    // isHidden reports the bar's own state, whatever the visibility of the window around it.
    EXPECT_TRUE(frmEditor->panelTBEditorSeek->isHidden());
    EXPECT_FALSE(seek->isChecked());
    // Shown directly and not through the item, to prove that the check mark follows the bar. This
    // also restores the bar for later tests.
    frmEditor->panelTBEditorSeek->show();
    EXPECT_TRUE(seek->isChecked());
    // The customising submenu lists the toolbar's items when it opens.
    QMenu *controls = menu(QStringLiteral("mipanelTBEditorSeekC"));
    // The submenu is filled on this signal, which is sent by hand because the test does not open
    // the menu.
    emit controls->aboutToShow();
    EXPECT_EQ(controls->actions().size(), 12);

    // A tool tab's item toggles its panel.
    QMenu *tab = menu(QStringLiteral("mitabsheetFPSIn"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->title(), QStringLiteral("Move / Scale"));
    // Tool tabs use the ending "Vis" where the bars use "V", and the toggle controls the tab's
    // panel, named "tlb" plus the tab's name.
    ASSERT_NE(toggle(QStringLiteral("mitabsheetFPSInVis")), nullptr);
    EXPECT_EQ(toggle(QStringLiteral("mitabsheetFPSInVis"))->Control()->objectName(), QStringLiteral("tlbtabsheetFPSIn"));
}

TEST_F(EditorToolbarMenu, UserInterfaceShowsTheMainWindowsThemes)
{
    emit frmEditor->miTheme->aboutToShow();
    // The lists compare action pointers, so the editor has to show the main window's own actions
    // and not copies of them.
    EXPECT_EQ(frmEditor->miTheme->actions(), frmMain->menuSelectThemeP->actions());
    // Two empty lists would also compare equal.
    EXPECT_FALSE(frmEditor->miTheme->actions().isEmpty());
}

TEST_F(EditorToolbarMenu, SelectColumnsShowsTheColumnsTheUserPicks)
{
    TVTEditHeader *header = frmEditor->SubtitleTree->Header();
    // Columns are addressed by number up to 18 below, so the test stops if the count differs.
    ASSERT_EQ(header->ColumnCount(), 19);
    // Column 6 must start hidden, or its appearance later would prove nothing.
    ASSERT_FALSE(header->Column(6)->Visible());
    EXPECT_TRUE(frmEditor->aEditorGridColumns->isEnabled());
    ASSERT_NE(menu(QStringLiteral("miSubtitlesList")), nullptr);
    EXPECT_TRUE(menu(QStringLiteral("miSubtitlesList"))->actions().contains(frmEditor->aEditorGridColumns));

    // The user checks columns 6 and 18, unchecks column 3 and confirms.
    QString title;
    // The answer is prepared before the trigger, because the action does not return until its
    // modal dialog closes. The title is stored outside the lambda and compared afterwards.
    ModalDialogAnswerer answerer({[&title](QDialog *Dialog) {
        auto *editor = qobject_cast<TfrmColumnEditor *>(Dialog);
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle();
        // The position in the dialog's list is the column number in the grid, as the checks after
        // the dialog show.
        editor->lbColumns->item(6)->setCheckState(Qt::Checked);
        editor->lbColumns->item(18)->setCheckState(Qt::Checked);
        editor->lbColumns->item(3)->setCheckState(Qt::Unchecked);
        editor->btnOK->click();
    }});
    frmEditor->aEditorGridColumns->trigger();
    EXPECT_EQ(title, S_GRID_SubtitleEditors);
    EXPECT_TRUE(header->Column(6)->Visible());
    EXPECT_TRUE(header->Column(18)->Visible());
    EXPECT_FALSE(header->Column(3)->Visible());

    // Cancel changes nothing.
    ModalDialogAnswerer cancel({[](QDialog *Dialog) {
        // The box is changed before the dialog is rejected, so a dialog that applied changes at
        // once would be caught.
        qobject_cast<TfrmColumnEditor *>(Dialog)->lbColumns->item(6)->setCheckState(Qt::Unchecked);
        Dialog->reject();
    }});
    frmEditor->aEditorGridColumns->trigger();
    EXPECT_TRUE(header->Column(6)->Visible());

    // The grid is shared with other tests, so the columns return to 0 to 5 shown and the rest
    // hidden, and the resize handler then runs on that layout.
    for (int c = 0; c < header->ColumnCount(); ++c)
        header->Column(c)->SetVisible(c < 6);
    frmEditor->FormResize();
}
