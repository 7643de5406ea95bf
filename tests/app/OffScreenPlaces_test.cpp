// A floating bar or panel left where no screen is (on a second monitor that is gone) comes back onto the
// screen, whole and at its size, whichever road its place takes: a workspace opened from the menu or the
// configuration read at start, from Qt's record or from the keys when the record is empty. The place
// written at the next close is then one on the screen.
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "HangDeadline.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "ProgramGlobals.h"
#include "ProgramWindows.h"
#include "ToolbarDrag.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"

namespace {


void closeProgram()
{
    MainSubtitles->SetModified(false);
    ASSERT_TRUE(frmMain->FormCloseQuery());
    DestroyProgramWindows();
}

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Drags a bar out of its dock by its handle, as a user does, to let it float: along its line first, then
// down into the window's middle, so that it floats lying as it lay.
void dragBarOut(QToolBar *Bar)
{
    const QPoint start = ToolBarHandleOnScreen(Bar);
    DragToolBarByHandle(Bar, {start + QPoint(300, 0), start + QPoint(300, 300)});
}

const QPoint farAway(5000, 5000);

// The main toolbar and the editor's subtitle panel floating where a second monitor stood. The bar is
// made narrower than this test screen (800 pixels; its items take more), as a record edited or written
// on a wider screen may hold it: a layout with a floating bar wider than the screens is refused whole.
void floatFarAway()
{
    QToolBar *bar = frmMain->tlbMain;
    dragBarOut(bar);
    ASSERT_TRUE(bar->isFloating());
    ASSERT_EQ(bar->orientation(), Qt::Horizontal);
    bar->setGeometry(QRect(farAway, QSize(screenArea().width() - 40, bar->height())));
    QDockWidget *panel = frmEditor->panelTBSubEditor;
    panel->setFloating(true);
    panel->move(farAway);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible() && bar->isVisible(); }, HangDeadlineMs));
    ASSERT_EQ(bar->pos(), farAway);
    ASSERT_EQ(panel->pos(), farAway);
}

// Both back in their docks, as the program starts.
void dockBoth()
{
    frmMain->removeToolBar(frmMain->tlbMain);
    frmMain->addToolBar(Qt::TopToolBarArea, frmMain->tlbMain);
    frmMain->tlbMain->show();
    frmEditor->panelTBSubEditor->setFloating(false);
}

// Empties Qt's record of the main and editor windows in File: the keys place the bars and panels.
void emptyRecords(const QString &File)
{
    TMemIniFile ini(File);
    for (const char *window : {"TBMainWindow", "TBEditorWindow"})
        ini.WriteString(QLatin1String(window), QStringLiteral("State"), QString());
    ASSERT_TRUE(ini.UpdateFile());
}

std::string shown(const QRect &R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

std::string shown(const QSize &S)
{
    return QStringLiteral("%1x%2").arg(S.width()).arg(S.height()).toStdString();
}

// The floating place written into File for a bar or panel.
QRect writtenPlace(const QString &File, const QString &Section)
{
    TMemIniFile ini(File);
    const auto read = [&](const char *Key) { return ini.ReadInteger(Section, QLatin1String(Key), -1); };
    return {read("FloatLeft"), read("FloatTop"), read("FloatWidth"), read("FloatHeight")};
}

TEST(OffScreenPlaces, AFloatingBarAndPanelComeBackWholeOnTheScreen)
{
    enum class road { workspaceFromTheMenu, configurationAtStart };
    const struct {
        const char *Name;
        road Road;
        bool Record;
    } cases[] = {
        {"workspace, Qt's record", road::workspaceFromTheMenu, true},
        {"workspace, the keys", road::workspaceFromTheMenu, false},
        {"configuration at start, Qt's record", road::configurationAtStart, true},
        {"configuration at start, the keys", road::configurationAtStart, false},
    };
    const QRect area = screenArea();
    ASSERT_TRUE(area.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir program, work;
        ASSERT_TRUE(program.isValid() && work.isValid());
        const QString config = program.filePath(QStringLiteral("Cuewright.ini"));
        ScriptedMessageBox box;
        StartProgramIn(program);
        ASSERT_NO_FATAL_FAILURE(floatFarAway());
        const QSize barSize = frmMain->tlbMain->size(), panelSize = frmEditor->panelTBSubEditor->size();

        if (c.Road == road::workspaceFromTheMenu) {
            const QString workspace = work.filePath(QStringLiteral("far.wsp"));
            {
                ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, workspace)});
                frmMain->aSaveWorkspace->trigger();
                ASSERT_EQ(user.seen.size(), 1);
            }
            if (!c.Record) {
                ASSERT_NO_FATAL_FAILURE(emptyRecords(workspace));
            }
            dockBoth();
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, workspace)});
            frmMain->aOpenWorkspace->trigger();
            ASSERT_EQ(user.seen.size(), 1);
        } else {
            ASSERT_NO_FATAL_FAILURE(closeProgram());
            if (!c.Record) {
                ASSERT_NO_FATAL_FAILURE(emptyRecords(config));
            }
            ASSERT_EQ(shown(writtenPlace(config, QStringLiteral("TBMainWindowtlbMain"))), shown(QRect(farAway, barSize)));
            StartProgramIn(program);
        }

        QToolBar *bar = frmMain->tlbMain;
        QDockWidget *panel = frmEditor->panelTBSubEditor;
        // Both float again, whole on the screen and at their sizes, once they show.
        const auto onScreen = [&] {
            return bar->isVisible() && panel->isVisible() && area.contains(bar->frameGeometry())
                   && area.contains(panel->frameGeometry());
        };
        EXPECT_TRUE(QTest::qWaitFor(onScreen, HangDeadlineMs)) << "bar " << shown(bar->frameGeometry()) << ", panel " << shown(panel->frameGeometry());
        EXPECT_TRUE(bar->isFloating());
        EXPECT_TRUE(panel->isFloating());
        EXPECT_EQ(shown(bar->size()), shown(barSize));
        EXPECT_EQ(shown(panel->size()), shown(panelSize));
        EXPECT_EQ(box.Texts(), QStringList{});

        // The close writes where they stand now: on the screen.
        ASSERT_NO_FATAL_FAILURE(closeProgram());
        for (const char *section : {"TBMainWindowtlbMain", "TBEditorWindowpanelTBSubEditor"}) {
            const QRect written = writtenPlace(config, QLatin1String(section));
            EXPECT_TRUE(area.contains(written)) << section << " " << shown(written);
        }
    }
}

} // namespace
