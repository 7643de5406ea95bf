// The editor's script toolbar and script log in the running program: scripts register buttons and
// reload without doubling them, a click runs the script file anew, the log shows console output or the
// call trace, errors show there, a script that does not end is stopped by closing the log while the
// window stays alive, the program does not close under a running script, and a thread that defers the
// kill at a run's end is given up once and named in the log.
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ProgramWindows.h"
#include "CWRubyInterface.h"
#include "DelphiFormat.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "VokConfigObject.h"
#include "VokTBXScriptItem.h"

namespace {

class EditorScripting : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitScriptInterface();
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ed = frmEditor;
        ed->aConsoleOut->setChecked(false);
        ed->aLogOut->setChecked(false);
        ed->aLogClear->trigger();
        ed->tlbtabshetScriptLogIn->show();
        ed->ScriptList.clear();
        ed->EnumerateScripts();
        MainSubtitles->Clear();
    }

    void TearDown() override
    {
        MainSubtitles->Clear();
        MainSubtitles->SetModified(false);
    }

    QString writeScript(const QString &Name, const QByteArray &Text)
    {
        const QString path = dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Text);
        return path;
    }

    QStringList memoLines() const
    {
        const QString text = ed->memoLog->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    QList<TVokTBXScriptItem *> buttons() const
    {
        QList<TVokTBXScriptItem *> items;
        for (QAction *a : ed->tlbScript->actions())
            if (auto *item = qobject_cast<TVokTBXScriptItem *>(a))
                items.append(item);
        return items;
    }

    void evaluate(const QString &Statements)
    {
        ed->memoLogExpression->setPlainText(Statements);
        ed->aLogExpExecute->trigger();
    }

    QTemporaryDir dir;
    TfrmEditor *ed = nullptr;
};

const QByteArray twoButtons = "def cw_query(file)\n"
                              "  CWIntegrationInterface.register_toolbar_script('One', 'First button', 1, file, 'press(1)')\n"
                              "  CWIntegrationInterface.register_toolbar_script('Two', 'Second button', 2, file, 'press(2)')\n"
                              "end\n"
                              "def press(n) = CWSubsInterface.add_subtitle(1) && n\n";

TEST_F(EditorScripting, EmptyListLeavesTheToolbarEmpty)
{
    EXPECT_TRUE(ed->tlbScript->actions().isEmpty());
    EXPECT_EQ(ed->tlbScript->windowTitle(), QStringLiteral("Scrips"));
}

TEST_F(EditorScripting, ScriptRegistersTwoButtonsAndReloadKeepsTwo)
{
    const QString file = writeScript(QStringLiteral("two.rb"), twoButtons);
    // Neither a missing script nor one without cw_query answers with the buttons of the one before.
    ed->ScriptList = {file, dir.filePath(QStringLiteral("missing.rb")),
                      writeScript(QStringLiteral("none.rb"), "quiet = 1\n")};
    ed->EnumerateScripts();
    ASSERT_EQ(buttons().size(), 2);
    EXPECT_EQ(buttons()[0]->text(), QStringLiteral("One"));
    EXPECT_EQ(buttons()[0]->toolTip(), QStringLiteral("First button"));
    EXPECT_EQ(buttons()[0]->Script(), file);
    EXPECT_EQ(buttons()[0]->Expression(), QStringLiteral("press(1)"));
    EXPECT_EQ(buttons()[0]->property("ImageIndex").toInt(), 1);
    EXPECT_EQ(buttons()[1]->text(), QStringLiteral("Two"));
    ed->aScriptToolbarEnum->trigger();
    ed->aScriptToolbarEnum->trigger();
    ASSERT_EQ(buttons().size(), 2);
    // Asking the scripts reported nothing, the missing one included.
    EXPECT_TRUE(memoLines().isEmpty());

    // A click loads the file again: an edit to it counts at once.
    buttons()[1]->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 1);
    writeScript(QStringLiteral("two.rb"), twoButtons + "def press(n) = CWSubsInterface.add_subtitle(1) && CWSubsInterface.add_subtitle(1)\n");
    ed->aLogOut->setChecked(true);
    buttons()[0]->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 3);
    const QStringList log = memoLines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("]add_subtitle(<fixnum:1>, )")));
    EXPECT_TRUE(log[2].endsWith(QStringLiteral("]2"))) << log[2].toStdString();
}

TEST_F(EditorScripting, SettingHandsTheListToTheEditor)
{
    const QString file = writeScript(QStringLiteral("two.rb"), twoButtons);
    TVokConfigObject item(nullptr);
    item.Tag = 1;
    item.Strings = {QString(file).replace(QLatin1Char('/'), QLatin1Char('\\'))};
    frmInput->scriptingChangeValue(&item);
    EXPECT_EQ(ed->ScriptList, QStringList({file}));
    EXPECT_EQ(buttons().size(), 2);
}

TEST_F(EditorScripting, ShippedScriptsRegisterTheirButtons)
{
    ed->ScriptList = {QStringLiteral(CW_PROGRAM_DIR "/data/script/script.rb"),
                      QStringLiteral(CW_PROGRAM_DIR "/data/script/move_lines_up.rb")};
    ed->EnumerateScripts();
    ASSERT_EQ(buttons().size(), 3);
    EXPECT_EQ(buttons()[0]->text(), QStringLiteral("Sample"));
    EXPECT_EQ(buttons()[1]->toolTip(), QStringLiteral("Move text up"));
    EXPECT_EQ(buttons()[2]->toolTip(), QStringLiteral("Move text down"));
    MainSubtitles->Add()->SetText(QStringLiteral("a\rb"));
    // The sample shows its report in the program's message box.
    ScriptedMessageBox box({IDOK});
    buttons()[0]->trigger();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Kind, MK_Information);
    EXPECT_TRUE(box.calls[0].Text.startsWith(QStringLiteral("Main list: 1 subtitles, 2 lines, 1 without a start\n")))
        << box.calls[0].Text.toStdString();
}

TEST_F(EditorScripting, ConsoleAndLogExcludeEachOther)
{
    ed->aConsoleOut->trigger();
    EXPECT_TRUE(ed->aConsoleOut->isChecked());
    ed->aLogOut->trigger();
    EXPECT_TRUE(ed->aLogOut->isChecked());
    EXPECT_FALSE(ed->aConsoleOut->isChecked());
    ed->aConsoleOut->trigger();
    EXPECT_FALSE(ed->aLogOut->isChecked());
    ed->aConsoleOut->trigger();
    EXPECT_FALSE(ed->aConsoleOut->isChecked());
    EXPECT_FALSE(ed->aLogOut->isChecked());
}

TEST_F(EditorScripting, ConsoleShowsTheOutputInPlaceOfTheLog)
{
    ed->memoLog->setPlainText(QStringLiteral("old\nlines"));
    ed->aConsoleOut->trigger();
    evaluate(QStringLiteral("puts 1; puts 2"));
    EXPECT_EQ(memoLines(), QStringList({"1", "2"}));
    // The default statements list the subtitle module's methods.
    ed->aLogExpClear->trigger();
    EXPECT_TRUE(ed->memoLogExpression->toPlainText().isEmpty());
}

TEST_F(EditorScripting, LogShowsTheCallThenItsResult)
{
    ed->aLogOut->trigger();
    evaluate(QStringLiteral("CWSubsInterface.get_subtitles_count(1)"));
    const QStringList log = memoLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(QLatin1Char('[')));
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("]get_subtitles_count(<fixnum:1>, )")));
    EXPECT_TRUE(log[1].endsWith(QStringLiteral("]0")));
}

TEST_F(EditorScripting, WithBothOffTheLogStaysAsItWas)
{
    ed->memoLog->setPlainText(QStringLiteral("kept"));
    evaluate(QStringLiteral("puts 'x'; CWSubsInterface.get_subtitles_count(1)"));
    EXPECT_EQ(memoLines(), QStringList({"kept"}));
}

TEST_F(EditorScripting, ErrorsShowInTheLogAndTheListsStayIntact)
{
    MainSubtitles->Add()->SetText(QStringLiteral("intact"));
    const struct {
        const char *Statements;
        const char *Error;
    } cases[] = {
        {"raise 'broken'", "broken (RuntimeError)"},
        {"CWSubInterface.set_subtitle_string_prop(1, 0, 20, 5)", "(TypeError)"},
        {"CWSubsInterface.clear_subtitles(", "(SyntaxError)"},
        {"def f = f; f", "(SystemStackError)"},
    };
    for (const auto &c : cases) {
        ed->aLogClear->trigger();
        evaluate(QString::fromLatin1(c.Statements));
        EXPECT_TRUE(ed->memoLog->toPlainText().endsWith(QString::fromLatin1(c.Error)))
            << ed->memoLog->toPlainText().toStdString();
    }
    ASSERT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(MainSubtitles->GetItem(0)->GetText(), QStringLiteral("intact"));
}

TEST_F(EditorScripting, ClosingTheLogStopsAScriptThatDoesNotEnd)
{
    MainSubtitles->Add()->SetText(QStringLiteral("intact"));
    bool commandsOffWhileRunning = false;
    bool closeRefused = false;
    ScriptedMessageBox boxes({IDOK});
    QTimer user;
    user.setSingleShot(true);
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        commandsOffWhileRunning = !ed->aLogExpExecute->isEnabled() && !ed->tlbScript->isEnabled();
        // The program refuses to close under the script.
        closeRefused = !frmMain->FormCloseQuery();
        ed->tlbtabshetScriptLogIn->close();
    });
    user.start();
    evaluate(QStringLiteral("CWSubsInterface.disable_index_updates(1); loop { CWSubInterface.get_subtitle_string_prop(1, 0, 20) }"));
    EXPECT_TRUE(commandsOffWhileRunning);
    EXPECT_TRUE(closeRefused);
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls[0].Text, S_MSG_ScriptRunning);
    EXPECT_FALSE(ScriptRunning());
    EXPECT_TRUE(ed->aLogExpExecute->isEnabled());
    // The log's tab went with it; the error waits there for the log to come back.
    const int tab = ed->PageControlFunctions->indexOf(ed->tabshetScriptLog);
    EXPECT_FALSE(ed->PageControlFunctions->isTabVisible(tab));
    ed->tlbtabshetScriptLogIn->show();
    EXPECT_TRUE(ed->PageControlFunctions->isTabVisible(tab));
    ASSERT_FALSE(memoLines().isEmpty());
    EXPECT_EQ(memoLines().last(), QStringLiteral("Interrupt (Interrupt)"));
    EXPECT_EQ(MainSubtitles->GetItem(0)->GetText(), QStringLiteral("intact"));
    EXPECT_EQ(MainSubtitles->UpdateLock(), 0);
}

// The threads of a script end when its log closes, even while the main thread waits for them.
TEST_F(EditorScripting, ClosingTheLogEndsTheScriptsThreads)
{
    MainSubtitles->Add()->SetText(QStringLiteral("intact"));
    ed->aConsoleOut->trigger();
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (memoLines().contains(QStringLiteral("waiting"))) {
            user.stop();
            ed->tlbtabshetScriptLogIn->close();
        }
    });
    user.start();
    evaluate(QStringLiteral("$worker = Thread.new { loop { CWSubsInterface.add_subtitle(1) rescue nil } }; "
                            "puts 'waiting'; $worker.join"));
    user.stop();
    ed->tlbtabshetScriptLogIn->show();
    EXPECT_FALSE(ScriptRunning());
    ASSERT_FALSE(memoLines().isEmpty());
    EXPECT_EQ(memoLines().last(), QStringLiteral("Interrupt (Interrupt)"));
    QString result;
    RunScript(QStringLiteral("[$worker.alive?, Thread.list.size]"), QString(), false, nullptr, false, false, result);
    EXPECT_EQ(result, QStringLiteral("[false, 1]"));
    ASSERT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(MainSubtitles->GetItem(0)->GetText(), QStringLiteral("intact"));
}

// A thread that defers interrupts for good outlives the kill at its run's end. The program waits for it
// that once, says in the log that it is left running, and neither kills it again nor waits for it at
// the end of later runs; let go, it ends with the kill it deferred. (The thread counts the program's
// kills and waits itself.)
TEST_F(EditorScripting, AThreadThatDefersTheKillIsGivenUpOnceAndTheLogSaysSo)
{
    const QString givenUp = Format(S_SCRIPT_ThreadsGivenUp, {1});
    evaluate(QStringLiteral("$release = false; $kills = 0; $joins = 0\n"
                            "$stubborn = Thread.new { Thread.handle_interrupt(Object => :never) { sleep 0.01 until $release } }\n"
                            "def $stubborn.kill\n  $kills += 1\n  super\nend\n"
                            "def $stubborn.join(*a)\n  $joins += 1\n  super\nend\n"
                            "sleep 0.01 until $stubborn.status == 'sleep'\n"
                            "1"));
    ASSERT_EQ(memoLines(), QStringList{givenUp});
    // Each later run's end passes it by: the counts stay, and the log holds the run's output alone.
    ed->aConsoleOut->setChecked(true);
    for (int run = 0; run < 3; ++run) {
        evaluate(QStringLiteral("puts [$kills, $joins, $stubborn.alive?].inspect"));
        EXPECT_EQ(memoLines(), QStringList{QStringLiteral("[1, 1, true]")}) << run;
    }
    evaluate(QStringLiteral("$release = true; puts [$stubborn.join(30).nil?, $stubborn.alive?, Thread.list.size].inspect"));
    EXPECT_EQ(memoLines(), QStringList{QStringLiteral("[false, false, 1]")});
}

TEST_F(EditorScripting, WhileAScriptRunsOnlyTheLogTakesInput)
{
    int gridClicks = 0;
    QTimer user;
    user.setSingleShot(true);
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // A click on the grid is dropped; the log's own memo still answers.
        QTest::mouseClick(ed->SubtitleTree->viewport(), Qt::LeftButton);
        QTest::keyClicks(ed->memoLogExpression, QStringLiteral("typed"));
        ed->tlbtabshetScriptLogIn->close();
    });
    QObject::connect(ed->SubtitleTree, &QAbstractItemView::pressed, [&] { ++gridClicks; });
    user.start();
    ed->memoLogExpression->setPlainText(QStringLiteral("loop {}"));
    ed->memoLogExpression->moveCursor(QTextCursor::End);
    ed->aLogExpExecute->trigger();
    ed->tlbtabshetScriptLogIn->show();
    EXPECT_EQ(gridClicks, 0);
    EXPECT_EQ(ed->memoLogExpression->toPlainText(), QStringLiteral("loop {}typed"));
}

TEST_F(EditorScripting, TenMegabytesOfOutput)
{
    ed->aConsoleOut->trigger();
    QElapsedTimer timer;
    timer.start();
    evaluate(QStringLiteral("print 'x' * 10_000_000; $stdout.write('yy'); puts; 100_000.times { |i| puts i }"));
    const QStringList log = memoLines();
    ASSERT_EQ(log.size(), 100001);
    // The line of ten million characters shows cut, marked at its end.
    EXPECT_EQ(log[0], QString(65536, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(log[1], QStringLiteral("0"));
    EXPECT_EQ(log.last(), QStringLiteral("99999"));
    // Not a speed goal: only that the window is not stuck for minutes (the benchmarks hold the goals).
    EXPECT_LT(timer.elapsed(), HangDeadlineMs);
}

TEST_F(EditorScripting, LogPanelFloatsOutOfItsTabAndBack)
{
    QDockWidget *panel = ed->tlbtabshetScriptLogIn;
    const int tab = ed->PageControlFunctions->indexOf(ed->tabshetScriptLog);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(ed->PageControlFunctions->tabText(tab), QStringLiteral("Script log"));
    EXPECT_EQ(panel->objectName(), QStringLiteral("tlbtabshetScriptLogIn"));
    EXPECT_EQ(ed->dktabshetScriptLogIn->objectName(), QStringLiteral("dktabshetScriptLogIn"));
    panel->setFloating(true);
    EXPECT_FALSE(ed->PageControlFunctions->isTabVisible(tab));
    // The script log is the only tool tab so far: the function panel goes with it.
    if (ed->PageControlFunctions->count() == 1) {
        EXPECT_FALSE(ed->panelFunctions->isVisibleTo(ed));
    }
    EXPECT_FALSE(ed->dktabshetScriptLogInRequestDock(ed->panelFunctions));
    EXPECT_TRUE(ed->dktabshetScriptLogInRequestDock(panel));
    EXPECT_TRUE(ed->PageControlFunctions->isTabVisible(tab));
    panel->setFloating(false);
    EXPECT_TRUE(ed->PageControlFunctions->isTabVisible(tab));
    EXPECT_TRUE(ed->panelFunctions->isVisibleTo(ed));
    EXPECT_EQ(ed->PageControlFunctions->currentIndex(), tab);
}

} // namespace

namespace {

// The buttons of the script log and of the script toolbar show the pictures they name, from the icon
// theme of the desktop (Adwaita from the install list): the log's six as images ("Reload" with its
// caption), a script's button with its caption beside its picture, and a button naming no picture by
// its caption alone.
TEST_F(EditorScripting, TheButtonsShowTheirPictures)
{
    QToolBar *logButtons = ed->findChild<QToolBar *>(QStringLiteral("tlbScriptLogButtons"));
    ASSERT_TRUE(logButtons);
    for (QAction *a : {ed->aConsoleOut, ed->aLogOut, ed->aLogClear, ed->aLogExpExecute, ed->aLogExpClear, ed->aScriptToolbarEnum}) {
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        auto *button = qobject_cast<QToolButton *>(logButtons->widgetForAction(a));
        ASSERT_TRUE(button) << a->objectName().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), a == ed->aScriptToolbarEnum ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly)
            << a->objectName().toStdString();
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
    }
    EXPECT_NE(ed->aLogClear->icon().cacheKey(), ed->aLogOut->icon().cacheKey());

    ed->ScriptList = {writeScript(QStringLiteral("pictures.rb"),
                                  "def cw_query(file)\n"
                                  "  CWIntegrationInterface.register_toolbar_script('Again', 'Run again', 31, file, 'true')\n"
                                  "  CWIntegrationInterface.register_toolbar_script('Plain', 'No picture', -1, file, 'true')\n"
                                  "end\n")};
    ed->EnumerateScripts();
    ASSERT_EQ(buttons().size(), 2);
    EXPECT_FALSE(buttons()[0]->icon().isNull());
    EXPECT_TRUE(buttons()[1]->icon().isNull());
    auto *again = qobject_cast<QToolButton *>(ed->tlbScript->widgetForAction(buttons()[0]));
    auto *plain = qobject_cast<QToolButton *>(ed->tlbScript->widgetForAction(buttons()[1]));
    ASSERT_TRUE(again && plain);
    EXPECT_EQ(again->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(again->text(), QStringLiteral("Again"));
    EXPECT_EQ(plain->text(), QStringLiteral("Plain"));
    ed->ScriptList.clear();
    ed->EnumerateScripts();
}

} // namespace
