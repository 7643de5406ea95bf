// The script modules of the editor and the user interface in the running program: the selection of the
// subtitle grid, the line editor's subtitle, the message box with the script's kinds and the Windows
// button codes, the text dialog (also cancelled), named texts, the log line, and what the program
// refuses while a script waits on one of its dialogs.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "CWRubyInterface.h"
#include "CWRubyIntfUI.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"

namespace {

class WindowModules : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitScriptInterface();
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        grid = frmEditor->SubtitleTree;
        MainSubtitles->Clear();
        for (int i = 0; i < 8; ++i) {
            TSubtitle *s = MainSubtitles->Add();
            s->SetFrame(stStart, 25 * (i + 1));
            s->SetFrame(stEnd, 25 * (i + 1) + 20);
            s->SetText(QStringLiteral("line %1").arg(i));
        }
        RefreshSubtitleViews();
    }

    void TearDown() override
    {
        MainSubtitles->Clear();
        MainSubtitles->SetModified(false);
        RefreshSubtitleViews();
    }

    // The inspect text of the value of Statements, run with the log target `lines` (traced with Trace).
    QString value(const QString &Statements, bool Trace = false)
    {
        QString result;
        status = RunScript(QStringLiteral("(") + Statements + QStringLiteral(").inspect"), QString(), false, &lines,
                           false, Trace, result);
        EXPECT_FALSE(status.Failed) << Statements.toStdString() << ": " << status.Error.toStdString();
        return result;
    }

    QString error(const QString &Statements)
    {
        QString result;
        status = RunScript(Statements, QString(), false, &lines, false, false, result);
        EXPECT_TRUE(status.Failed) << Statements.toStdString();
        return status.Error;
    }

    // The lines of the log target without their "[date time]" stamps.
    QStringList unstamped() const
    {
        static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+\\]"));
        QStringList out;
        for (QString line : lines.Lines())
            out.append(line.remove(stamp));
        return out;
    }

    TVirtualEditTreeExt *grid = nullptr;
    TScriptLineList lines;
    TScriptStatus status;
};

TEST_F(WindowModules, SelectionOfTheGrid)
{
    grid->SelectByFlags({false, false, true, false, false, true});
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.get_selected_area")), QStringLiteral("[2, 5]"));

    // Exactly the rows flagged true: row 5, beyond the end of the Array, is unselected too.
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.select_by_array([false, true, nil, true])")), QStringLiteral("true"));
    EXPECT_EQ(grid->GetSelectedIndexes(), TIndexSelection({1, 3}));
    EXPECT_EQ(grid->GetFocusedIndex(), 1);
    EXPECT_EQ(grid->GetFocusedColumn(), 0);
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.get_selected_area")), QStringLiteral("[1, 3]"));

    // Only exactly true selects; an Array longer than the grid is fine.
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.select_by_array([1, 'x', true] + [true] * 20)")), QStringLiteral("true"));
    EXPECT_EQ(grid->GetSelectedIndexes(), TIndexSelection({2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.select_by_array([])")), QStringLiteral("true"));
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.get_selected_area")), QStringLiteral("[]"));

    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.select_by_index(4)")), QStringLiteral("true"));
    EXPECT_EQ(grid->GetSelectedIndexes(), TIndexSelection({4}));
    EXPECT_EQ(grid->GetFocusedIndex(), 4);
    EXPECT_EQ(grid->GetFocusedColumn(), 0);
    // An index that names no row selects nothing.
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.select_by_index(99)")), QStringLiteral("true"));
    EXPECT_TRUE(grid->GetSelectedIndexes().isEmpty());
}

TEST_F(WindowModules, WrongTypesRaiseTypeErrorAndLeaveTheSelection)
{
    grid->SelectNodeByIndex(6, 0);
    for (const char *expr : {"CWEditorInterface.select_by_array(5)", "CWEditorInterface.select_by_array(nil)",
                             "CWEditorInterface.select_by_array('true')", "CWEditorInterface.select_by_index('1')",
                             "CWUIInterface.msg_box(5, 1, 0)", "CWUIInterface.get_translation(nil)",
                             "CWUIInterface.input_dlg('a', 'b', 'c', 'wide', 100, false, false)"})
        EXPECT_TRUE(error(QString::fromLatin1(expr)).endsWith(QStringLiteral("(TypeError)"))) << expr;
    EXPECT_EQ(grid->GetSelectedIndexes(), TIndexSelection({6}));
}

TEST_F(WindowModules, EditedSubtitle)
{
    frmEditor->SubtitleTree->SelectNodeByIndex(3, 1);
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.get_edited")), QString::number(CurrentSubtitleIndex));
    EXPECT_EQ(CurrentSubtitleIndex, 3);
    MainSubtitles->Clear();
    RefreshSubtitleViews();
    EXPECT_EQ(value(QStringLiteral("CWEditorInterface.get_edited")), QStringLiteral("-1"));
}

TEST_F(WindowModules, MessageBoxKindsAndButtons)
{
    // The script's kinds: 1 information, 2 warning, 3 error, 4 confirmation, others the plain box.
    const struct {
        int ScriptKind;
        int Kind;
    } kinds[] = {{1, MK_Information}, {2, MK_Warning}, {3, MK_Error}, {4, MK_Confirmation}, {0, MK_Plain},
                 {5, MK_Plain},       {9, MK_Plain},   {-1, MK_Plain}};
    for (const auto &k : kinds) {
        ScriptedMessageBox box({IDOK});
        EXPECT_EQ(value(QStringLiteral("CWUIInterface.msg_box('Hello', %1, 0)").arg(k.ScriptKind)), QStringLiteral("1"));
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Kind, k.Kind) << k.ScriptKind;
        EXPECT_EQ(box.calls[0].Caption, MessageBoxCaption(k.Kind)) << k.ScriptKind;
        EXPECT_EQ(ScriptMessageKind(k.ScriptKind), k.Kind);
    }
    EXPECT_TRUE(MessageBoxCaption(MK_Plain).isEmpty());

    // Yes/No under the confirmation caption answers 6 or 7; the text arrives whole.
    ScriptedMessageBox box({IDYES, IDNO});
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.msg_box('Smazat „vše“?', 4, 4)")), QStringLiteral("6"));
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.msg_box('Again?', 4, 4 | 0x100)")), QStringLiteral("7"));
    ASSERT_EQ(box.calls.size(), 2);
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("Smazat „vše“?"));
    EXPECT_EQ(box.calls[0].Caption, S_MSG_Confirmation);
    EXPECT_EQ(box.calls[0].Buttons, MB_YESNO);
    EXPECT_EQ(box.calls[1].Buttons, MB_YESNO | MB_DEFBUTTON2);
}

TEST_F(WindowModules, MessageBoxesSwitchedOffAnswerCancel)
{
    ScriptedMessageBox box({IDOK});
    DisableMessageBoxes();
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.msg_box('Hello', 1, 1)")), QStringLiteral("2"));
    EnableMessageBoxes();
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(WindowModules, TextDialogGivesTheTextOrEmptyWhenCancelled)
{
    ModalDialogAnswerer user({
        [](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("Příliš žluťoučký"));
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        },
        [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); },
        [](QDialog *d) {
            // Multi-line and read only: a memo and the OK button alone.
            EXPECT_NE(d->findChild<QPlainTextEdit *>(QStringLiteral("memo")), nullptr);
            EXPECT_FALSE(d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisible());
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        },
        ModalDialogAnswerer::reject(),
    });
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.input_dlg('Název', 'Jméno:', 'staré', 300, 100, false, false)")),
              QStringLiteral("\"Příliš žluťoučký\""));
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.input_dlg('Name', 'Name:', 'old', 300, 100, false, false)")),
              QStringLiteral("\"\""));
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.input_dlg('Log', 'Lines:', \"a\\r\\nb\", 400, 200, true, true)")),
              QStringLiteral("\"a\\r\\nb\""));
    // A size no one could see or answer is brought within reach; closing the window cancels.
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.input_dlg('Odd', 'Size:', 'x', -5, 2**31 - 1, 1, nil)")),
              QStringLiteral("\"\""));
    ASSERT_EQ(user.seen.size(), 4);
    EXPECT_EQ(user.seen[0].Title, QStringLiteral("Název"));
    EXPECT_EQ(user.seen[0].Prompt, QStringLiteral("Jméno:"));
    EXPECT_EQ(user.seen[2].Text, QStringLiteral("a\nb"));
    EXPECT_EQ(user.seen[3].Title, QStringLiteral("Odd"));
}

TEST_F(WindowModules, NamedTextsAndTheLogLine)
{
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.get_translation('S_MSG_Confirmation')")),
              QStringLiteral("\"") + S_MSG_Confirmation + QStringLiteral("\""));
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.get_translation('S_NO_SUCH_TEXT')")), QStringLiteral("nil"));

    // log writes only its trace line.
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.log('not traced')")), QStringLiteral("true"));
    EXPECT_TRUE(lines.Lines().isEmpty());
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.log('step 1'); CWUIInterface.log(2)"), true), QStringLiteral("true"));
    EXPECT_EQ(unstamped(), QStringList({"log(<string:step 1>, )", "log(<fixnum:2>, )"}));

    // The message box is traced under the name message_box; functions without arguments by name alone.
    lines.Clear();
    ScriptedMessageBox box({IDOK});
    value(QStringLiteral("CWUIInterface.msg_box('Hi', 1, 0); CWEditorInterface.get_edited; CWInterface.display_subtitles"), true);
    EXPECT_EQ(unstamped(), QStringList({"message_box(<string:Hi>, <fixnum:1>, <fixnum:0>, )", "get_edited",
                                        "display_subtitles"}));
    EXPECT_EQ(value(QStringLiteral("CWInterface.display_subtitles")), QStringLiteral("nil"));
}

// A script waiting on its dialog keeps the program open and admits no second script.
TEST_F(WindowModules, WhileAScriptAsksTheProgramStaysAndNoSecondScriptRuns)
{
    bool closeRefused = false;
    bool secondRefused = false;
    ScriptedMessageBox boxes({IDOK});
    ModalDialogAnswerer user({[&](QDialog *d) {
        closeRefused = !frmMain->FormCloseQuery();
        QString result;
        secondRefused = RunScript(QStringLiteral("CWSubsInterface.clear_subtitles(1)"), QString(), false, nullptr, false,
                                  false, result).Refused;
        d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    }});
    EXPECT_EQ(value(QStringLiteral("CWUIInterface.input_dlg('Wait', 'Text:', 'kept', 300, 100, false, false)")),
              QStringLiteral("\"kept\""));
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(secondRefused);
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls[0].Text, S_MSG_ScriptRunning);
    EXPECT_EQ(MainSubtitles->Count(), 8);
}

} // namespace
