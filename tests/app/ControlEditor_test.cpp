// The keyboard control editor on the program's own 97 actions: Play / Pause changed to Ctrl+P from its
// row in the settings shows in the row and comes back from the configuration after a restart; Discard,
// "Disabled in edit fields" and an action with only a primary key; the remote-control field takes a
// button name instead of running an action; Default controls; the export from the editor with a section
// per category and its texts escaped; under Czech, chosen from the program's language menu, every
// category, action name and availability text of the keyboard table in Czech, in the settings rows and
// in the editor, and English again after the switch back.
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QScreen>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

#include "ControlEditorUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "KeyboardActions.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "VirtualEditTreeExt.h"
#include "VirtualKeys.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"
#include "VokTBXkeyComboBox.h"

namespace {

constexpr std::uint16_t keyP = 0x50; // the virtual-key code of P

// The tests share the main form's live keyboard, so whatever one of them writes to an action is
// still there for the next. SetUp and TearDown therefore both restore the defaults, and a test
// puts back by hand what it changes beyond keys, such as a display name or an OnActivate handler.
class ControlEditor : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        keyboard = frmMain->Keyboard;
        ASSERT_TRUE(keyboard);
        keyboard->RestoreDefaults();
        // The remote-control strings are emptied one by one, for both keys of each action, so a
        // KEY_PLAY or KEY_EXIT stored by an earlier test is gone. The Discard test relies on this
        // when it expects an empty KeyString after dropping its edits.
        for (int i = 0; i < keyboard->Actions()->Count(); ++i) {
            keyboard->Actions()->Items(i)->KeyString.clear();
            keyboard->Actions()->Items(i)->AltKeyString.clear();
        }
    }
    void TearDown() override { keyboard->RestoreDefaults(); }

    // Returns the live item of the keyboard, not a copy, so writing through the pointer changes
    // the program's action. The name must match exactly; an unknown one is reported as a non-fatal
    // failure and gives null.
    TVokKbdItem *action(const char *Name) const
    {
        for (int i = 0; i < keyboard->Actions()->Count(); ++i)
            if (keyboard->Actions()->Items(i)->Name == QLatin1String(Name))
                return keyboard->Actions()->Items(i);
        ADD_FAILURE() << "no action " << Name;
        return nullptr;
    }
    // The action's row below "Controls" in the settings.
    static PVirtualNode rowOf(const TVokKbdItem *Action)
    {
        TVirtualEditTreeExt *grid = frmInput->tree;
        grid->FullExpand();
        for (PVirtualNode n = grid->GetFirst(); n.isValid(); n = grid->GetNext(n)) {
            PCfgNodeData d = frmInput->Config->GetNodeData(n);
            // Rows are matched by the address of the action, not by the text they show, so the
            // lookup works the same under Czech as under English. Category rows have UserFlag
            // unset and are passed over here.
            if (d && d->UserFlag && d->UserData == Action)
                return n;
        }
        return PVirtualNode();
    }
    // Opens the editor from the row's "..." button, as a user does, and lets Answer work in it.
    static void editFromRow(const TVokKbdItem *Action, ModalDialogAnswerer::Handler Answer)
    {
        TVirtualEditTreeExt *grid = frmInput->tree;
        const PVirtualNode row = rowOf(Action);
        // A failing ASSERT returns from this helper, not from the test that called it, so the
        // caller's later checks still run and can fail as a consequence.
        ASSERT_TRUE(row.isValid());
        // Column 1 holds the keys, column 0 the name. The cell has to be in edit mode first,
        // because the click below is passed the control that this edit opens.
        ASSERT_TRUE(grid->EditNode(row, 1));
        // The answerer must exist before the click: Answer works in the dialog while the click
        // call is still running. Each Answer in these tests therefore ends by clicking Accept or
        // Discard, which closes the editor.
        ModalDialogAnswerer answers({std::move(Answer)});
        grid->OnEditorButtonClick(grid->EditorControl(), 1, 1);
        // Ends the cell edit opened above, so the next call can start on another row. The new keys
        // do not pass through this cell; the editor has stored them in the action itself.
        grid->CancelEditNode();
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].Name, QStringLiteral("frmControlEditor"));
    }
    static TfrmControlEditor *editorOf(QDialog *D)
    {
        auto *editor = qobject_cast<TfrmControlEditor *>(D);
        EXPECT_TRUE(editor);
        return editor;
    }

    TVokKeyboardControl *keyboard = nullptr;
};

TEST_F(ControlEditor, PlayPauseSetToCtrlPShowsInItsRowAndComesBackAfterARestart)
{
    TVokKbdItem *play = action("PlayPause");
    ASSERT_TRUE(play);
    // The primary key stands before the slash and the secondary after it. The editor changes just
    // the primary below, so the "[ Space ]" part must stay the same in each later check of this
    // row.
    EXPECT_EQ(frmInput->tree->Text(rowOf(play), 1), QStringLiteral("[ Ctrl + Space ] / [ Space ]"));

    editFromRow(play, [](QDialog *d) {
        TfrmControlEditor *editor = editorOf(d);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Play / Pause toggle"));
        EXPECT_TRUE(editor->cbPrimCtrl->isChecked());
        EXPECT_EQ(editor->cmbPrimKey->KeyString(), KeyCodeToKeyName(VK::Space));
        // Only the key is replaced. The Ctrl box, found checked above, is left alone, and that is
        // why the result is Ctrl + P and not a bare P.
        editor->cmbPrimKey->SetKeyString(QStringLiteral("P"));
        editor->btnAcceptControls->click();
    });
    // KeyCode is the key without its modifiers, 0x50 for Ctrl + P. The Ctrl part is kept in
    // KeyModifiers and needs its own check.
    EXPECT_EQ(play->KeyCode, keyP);
    EXPECT_EQ(frmInput->tree->Text(rowOf(play), 1), QStringLiteral("[ Ctrl + P ] / [ Space ]"));

    // Kept at close, back at the next start.
    const QString file = path(QStringLiteral("Cuewright.ini"));
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    // Stands in for the restart: it takes Ctrl + P out of memory, and the next line proves that
    // Space is back. A P found after loading can then have come only from the file.
    keyboard->RestoreDefaults();
    EXPECT_EQ(play->KeyCode, VK::Space);
    frmInput->LoadConfiguration(file);
    EXPECT_EQ(play->KeyCode, keyP);
    EXPECT_TRUE(play->KeyModifiers.Contains(TKeyModifier::kmCtrl));
    EXPECT_EQ(frmInput->tree->Text(rowOf(play), 1), QStringLiteral("[ Ctrl + P ] / [ Space ]"));
}

TEST_F(ControlEditor, DiscardKeepsTheActionAcceptStoresOnlyWhatTheActionMayChange)
{
    TVokKbdItem *play = action("PlayPause");
    TVokKbdItem *close = action("CloseDialog");
    ASSERT_TRUE(play && close);
    // A copy by value, taken before the editor opens, because play points to the live action and
    // would show any change made to it.
    const TVokKbdItem before = *play;

    // Discard after changes.
    editFromRow(play, [](QDialog *d) {
        TfrmControlEditor *editor = editorOf(d);
        editor->cmbSecKey->SetKeyString(QStringLiteral("Q"));
        editor->cbSecShift->setChecked(true);
        editor->edPrimKeyStr->setText(QStringLiteral("KEY_PLAY"));
        // This is the Discard button: it closes the editor without storing. The edits above cover
        // a key, a modifier and a remote string, so each kind is shown to be dropped.
        editor->btnResetControls->click();
    });
    EXPECT_EQ(play->AltKeyCode, before.AltKeyCode);
    EXPECT_EQ(play->AltKeyModifiers, before.AltKeyModifiers);
    EXPECT_TRUE(play->KeyString.isEmpty());

    // An action with a primary key only: its secondary group is off and Accept leaves that key; the
    // remote string and "Disabled in edit fields" unchecked are stored (all conditions cleared).
    close->AllowConditions = {TKbdAllowCondition::kaC1, TKbdAllowCondition::kaC3};
    // Read before the editor opens, so the check after Accept compares with the action's real
    // value and needs no assumption about what an action without a secondary key holds.
    const std::uint16_t closeAlt = close->AltKeyCode;
    editFromRow(close, [](QDialog *d) {
        TfrmControlEditor *editor = editorOf(d);
        EXPECT_TRUE(editor->grpPrimary->isEnabled());
        EXPECT_FALSE(editor->grpSecondary->isEnabled());
        EXPECT_TRUE(editor->cbDisableEdit->isChecked());
        // A disabled group stops the user's input but not a call from code, so Q really is in the
        // field when Accept is clicked. The unchanged AltKeyCode afterwards shows that Accept
        // skips the secondary key, not that the field was empty.
        editor->cmbSecKey->SetKeyString(QStringLiteral("Q"));
        editor->edPrimKeyStr->setText(QStringLiteral("KEY_EXIT"));
        editor->cbDisableEdit->setChecked(false);
        editor->btnAcceptControls->click();
    });
    EXPECT_EQ(close->AltKeyCode, closeAlt);
    EXPECT_EQ(close->KeyString, QStringLiteral("KEY_EXIT"));
    EXPECT_TRUE(close->AllowConditions.Empty());
}

TEST_F(ControlEditor, OpensInTheMiddleOfTheScreenAndKeepsItsEditsWhenTheDesktopShowsItAgain)
{
    TVokKbdItem *play = action("PlayPause");
    ASSERT_TRUE(play);
    editFromRow(play, [](QDialog *d) {
        TfrmControlEditor *editor = editorOf(d);
        const QRect screen = editor->screen()->availableGeometry();
        const QPoint centre = editor->frameGeometry().center();
        // One pixel of tolerance is needed because halving whole numbers rounds. On a screen 1919
        // wide, pixels 0 to 1918, the centre is 959; a dialog 400 wide placed at (1919 - 400) / 2
        // = 759 ends at 1158 and has its centre at 958.
        EXPECT_LE(std::abs(centre.x() - screen.center().x()), 1) << centre.x() << " " << screen.center().x();
        EXPECT_LE(std::abs(centre.y() - screen.center().y()), 1) << centre.y() << " " << screen.center().y();
        // A dialog larger than the screen could still pass both centre checks, so its whole frame
        // must lie inside the available area too.
        EXPECT_TRUE(screen.contains(editor->frameGeometry()));

        // The user changes the key, puts the dialog away and brings it back.
        editor->cmbPrimKey->SetKeyString(QStringLiteral("P"));
        editor->cbPrimShift->setChecked(true);
        editor->edPrimKeyStr->setText(QStringLiteral("KEY_PLAY"));
        // Minimizing and restoring shows the same dialog a second time. If the editor loaded the
        // action again at each show, the three edits above would be replaced by the stored values.
        editor->showMinimized();
        editor->showNormal();
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->cmbPrimKey->Key(), keyP);
        EXPECT_TRUE(editor->cbPrimShift->isChecked());
        EXPECT_EQ(editor->edPrimKeyStr->text(), QStringLiteral("KEY_PLAY"));
        editor->btnAcceptControls->click();
    });
    EXPECT_EQ(play->KeyCode, keyP);
    EXPECT_TRUE(play->KeyModifiers.Contains(TKeyModifier::kmShift));
    EXPECT_EQ(play->KeyString, QStringLiteral("KEY_PLAY"));
}

TEST_F(ControlEditor, TheRemoteFieldTakesTheButtonNameAndNothingRuns)
{
    TVokKbdItem *play = action("PlayPause");
    // Gives the action a remote button of its own, so the message sent below would run it if the
    // field did not take the button first.
    play->KeyString = QStringLiteral("KEY_PLAY");
    int ran = 0;
    const TVokKeyboardActionEvent previous = play->OnActivate;
    // A counter replaces the real handler, so a received button can be counted without playback
    // starting. The lambda refers to the local ran, so the previous handler has to be put back
    // before this test ends.
    play->OnActivate = [&ran](TVokKbdItem *, TKeyFlags, bool &) { ++ran; };
    const QString status = frmInput->lblStatusWinLIRC->text();

    TfrmControlEditor editor(frmMain);
    // SetItem must come before LoadItem, which takes no argument and fills the fields from the
    // item set here.
    editor.SetItem(play);
    editor.LoadItem();
    // The editor is not shown in this test, so it cannot get real keyboard focus; the focus events
    // are sent by hand. sendEvent returns after the field has handled the event, so WinLircTarget
    // can be checked at once.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(editor.edSecKeyStr, &in);
    EXPECT_EQ(frmInput->WinLircTarget, editor.edSecKeyStr);
    // Of the four words in the received line, the third, KEY_PLAY, goes into the field.
    frmInput->WinLIRCReceived("0000000000000001 00 KEY_PLAY myremote\n");
    EXPECT_EQ(editor.edSecKeyStr->text(), QStringLiteral("KEY_PLAY"));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(frmInput->lblStatusWinLIRC->text(), status);

    // Leaving the field gives the buttons back to the actions.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(editor.edSecKeyStr, &out);
    EXPECT_FALSE(frmInput->WinLircTarget);
    frmInput->WinLIRCReceived("0000000000000001 00 KEY_PLAY myremote\n");
    // The same line that left ran at 0 while the field had the focus now raises it to 1, which
    // also proves that the action was bound to this button all along.
    EXPECT_EQ(ran, 1);
    play->OnActivate = previous;
}

TEST_F(ControlEditor, DefaultControlsAndTheExportFromTheEditor)
{
    TVokKbdItem *play = action("PlayPause");
    // Moves the action away from its default, so the two answers below can be told apart: No
    // leaves P, Yes brings Space back.
    play->KeyCode = keyP;
    play->DisplayName = QStringLiteral("Play <b>& pause</b>"); // texts reach the page escaped
    const QString target = path(QStringLiteral("keys.htm"));
    TfrmControlEditor editor(frmMain);
    editor.SetItem(play);
    editor.LoadItem();
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, target)});
        editor.btnExportControls->click();
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].Text, QStringLiteral("keys.htm"));
    }
    {
        // Each scripted answer lives in its own block, so the No given here is gone before the
        // question is asked again with Yes.
        ScriptedMessageBox no({IDNO});
        editor.btnDefaultControls->click();
        EXPECT_EQ(play->KeyCode, keyP);
    }
    {
        ScriptedMessageBox yes({IDYES});
        editor.btnDefaultControls->click();
        ASSERT_EQ(yes.calls.size(), 1);
        EXPECT_EQ(yes.calls[0].Text, S_MSG_ResetDefaultControls);
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    }
    EXPECT_EQ(play->KeyCode, VK::Space);

    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QLatin1String("Play &lt;b&gt;&amp; pause&lt;/b&gt;")));
    // Searching for a bare "<b>" would not do, since the page's own category headings use that
    // tag. The longer piece can come only from the unescaped display name.
    EXPECT_FALSE(html.contains(QLatin1String("<b>& pause")));
    // Fixes the number of sections first; with an empty category list the loop below would pass
    // without checking anything.
    ASSERT_EQ(keyboard->CategoryNames()->Count(), 12);
    for (int c = 0; c < keyboard->CategoryNames()->Count(); ++c) {
        const QString heading = QStringLiteral("<b>") + keyboard->CategoryNames()->GetItem(c)->DisplayName.toHtmlEscaped()
                                + QStringLiteral("</b></td>");
        EXPECT_TRUE(html.contains(heading)) << heading.toStdString();
    }
    // The action outlives this test, and the Play / Pause test expects this text as the editor's
    // title, so the name is put back by hand.
    play->DisplayName = QStringLiteral("Play / Pause toggle");
}


// The keyboard rows of a language file as any XML reader reads them: "Actions" or "CategoryNames", then
// the row's name, to its three texts (Value, Description, AltDescription; a missing one is empty).
struct KeyboardRowTexts {
    QString Value, Description, AltDescription;
};
// Reads the file with Qt's own XML reader and not with the program's language code, so the
// expected texts do not depend on the code being tested.
std::map<QString, KeyboardRowTexts> keyboardRows(const QString &File)
{
    QFile file(File);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << File.toStdString();
    QXmlStreamReader xml(&file);
    std::map<QString, KeyboardRowTexts> rows;
    // The names of the elements open at this point, outermost first. Each start tag adds one and
    // each end tag removes one; the reader reports both for a self-closing element too, so the
    // list stays in step.
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isStartElement()) {
            path << xml.name().toString();
            const QXmlStreamAttributes a = xml.attributes();
            // With a path ending in Keyboard, Actions, Item and an Index of PlayPause, the third
            // name from the end is Keyboard, the second gives the list, and the key becomes
            // "Actions/PlayPause". A repeated key replaces the earlier texts.
            if (path.size() >= 4 && path[path.size() - 3] == QLatin1String("Keyboard") && path.last() == QLatin1String("Item"))
                rows[path[path.size() - 2] + QLatin1Char('/') + a.value(QLatin1String("Index")).toString()] = {
                    a.value(QLatin1String("Value")).toString(), a.value(QLatin1String("Description")).toString(),
                    a.value(QLatin1String("AltDescription")).toString()};
        }
    }
    // atEnd is also true after a parse error, so a broken file would end the loop quietly with
    // part of its rows. This check makes that visible.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

TEST_F(ControlEditor, UnderCzechEveryCategoryActionAndAvailabilityTextOfTheTableIsCzech)
{
    auto choose = [](const char *File) { EXPECT_TRUE(ChooseLanguageFromMenu(File)) << "no language menu item " << File; };
    const std::map<QString, KeyboardRowTexts> czech = keyboardRows(QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng"));
    // A missing row is reported and replaced by empty texts, so the loops go on and one run lists
    // all the gaps.
    auto czechRow = [&](const char *List, const char *Name) {
        const auto it = czech.find(QLatin1String(List) + QLatin1Char('/') + QLatin1String(Name));
        EXPECT_NE(it, czech.end()) << "lang/Czech.lng has no keyboard row " << List << "/" << Name;
        return it == czech.end() ? KeyboardRowTexts{} : it->second;
    };
    // The category's row below "Controls".
    auto categoryRow = [](const char *Name) {
        TVirtualEditTreeExt *grid = frmInput->tree;
        grid->FullExpand();
        const TVokKbdCategoryItems *categories = frmMain->Keyboard->CategoryNames();
        for (PVirtualNode n = grid->GetFirst(); n.isValid(); n = grid->GetNext(n)) {
            PCfgNodeData d = frmInput->Config->GetNodeData(n);
            // A category row is neither a page nor an action, and its UserIndex leads to the
            // category. An index without a category is skipped before its Name is read. The name
            // is compared, not the shown text, because that text changes with the language.
            if (d && !d->IsPage && !d->UserFlag && categories->GetItem(d->UserIndex)
                && categories->GetItem(d->UserIndex)->Name == QLatin1String(Name))
                return n;
        }
        ADD_FAILURE() << "no row of category " << Name;
        return PVirtualNode();
    };
    std::map<QString, const TKeyboardCategoryRow *> categoryOf;
    for (const TKeyboardCategoryRow &c : KeyboardCategoryTable())
        categoryOf[QLatin1String(c.Name)] = &c;

    choose("Czech.lng");
    // Stops the test if the switch did not happen; otherwise nearly every check below would fail
    // for this one reason.
    ASSERT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), QStringLiteral("Čeština"));
    for (const TKeyboardCategoryRow &c : KeyboardCategoryTable()) {
        const KeyboardRowTexts cs = czechRow("CategoryNames", c.Name);
        EXPECT_EQ(frmInput->tree->Text(categoryRow(c.Name), 0), cs.Value) << c.Name;
        // None left in English: a text of the table is empty only where the English one is.
        for (const auto &[shown, english] : {std::pair{cs.Value, c.DisplayName}, std::pair{cs.Description, c.Description},
                                             std::pair{cs.AltDescription, c.AltDescription}}) {
            EXPECT_EQ(shown.isEmpty(), QLatin1String(english).isEmpty()) << c.Name;
            // Where both texts are empty they are equal by right, so the "stays English" check
            // applies to texts that exist.
            if (!shown.isEmpty()) {
                EXPECT_NE(shown, QString::fromUtf8(english)) << c.Name << " stays English";
            }
        }
    }
    for (const TKeyboardActionRow &row : KeyboardActionTable()) {
        TVokKbdItem *item = action(row.Name);
        ASSERT_TRUE(item);
        const KeyboardRowTexts cs = czechRow("Actions", row.Name);
        const KeyboardRowTexts category = czechRow("CategoryNames", row.Category);
        EXPECT_NE(cs.Value, QString::fromUtf8(row.DisplayName)) << row.Name << " stays English";
        // In the action table a null pointer means that the action has no text of its own and uses
        // its category's. The Czech row must leave out the same texts, or the editor would take
        // them from a different place than in English.
        EXPECT_EQ(cs.Description.isEmpty(), !row.Description) << row.Name;
        EXPECT_EQ(cs.AltDescription.isEmpty(), !row.AltDescription) << row.Name;
        EXPECT_EQ(frmInput->tree->Text(rowOf(item), 0), cs.Value) << row.Name;
        // The editor, opened from the row: its title, and the availability of each key (the action's
        // own text, else its category's).
        const QString primary = cs.Description.isEmpty() ? category.Description : cs.Description;
        const QString secondary = cs.AltDescription.isEmpty() ? category.AltDescription : cs.AltDescription;
        const TKeyboardCategoryRow *englishCategory = categoryOf.at(QLatin1String(row.Category));
        // Built with the same fallback as the Czech text above, so the comparison in the editor is
        // between the two languages of one and the same text.
        const QString englishPrimary = QLatin1String(row.Description ? row.Description : englishCategory->Description);
        // Capturing by reference works because editFromRow runs the lambda before it returns,
        // while this round's texts still exist.
        editFromRow(item, [&](QDialog *d) {
            TfrmControlEditor *editor = editorOf(d);
            EXPECT_EQ(editor->windowTitle(), cs.Value) << row.Name;
            EXPECT_EQ(editor->lblPrimAvail->text(), primary) << row.Name;
            EXPECT_EQ(editor->lblSecAvail->text(), secondary) << row.Name;
            EXPECT_NE(editor->lblPrimAvail->text(), englishPrimary) << row.Name;
            // Closes the editor through Discard, so going through the whole table leaves each
            // action's keys as they were.
            editor->btnResetControls->click();
        });
    }

    // English again: the table's own wording.
    choose("English.lng");
    for (const TKeyboardCategoryRow &c : KeyboardCategoryTable()) {
        EXPECT_EQ(frmInput->tree->Text(categoryRow(c.Name), 0), QString::fromUtf8(c.DisplayName)) << c.Name;
        // Index 2 asks for the category's AltDescription, as the compared table column shows.
        EXPECT_EQ(frmMain->Keyboard->CategoryNames()->GetCategoryText(QLatin1String(c.Name), 2), QString::fromUtf8(c.AltDescription));
    }
    for (const TKeyboardActionRow &row : KeyboardActionTable()) {
        EXPECT_EQ(frmInput->tree->Text(rowOf(action(row.Name)), 0), QString::fromUtf8(row.DisplayName)) << row.Name;
        // Description holds the action's own text. Where the table has none it must be empty
        // again, not filled with the category's text or left in Czech.
        EXPECT_EQ(action(row.Name)->Description, QString::fromUtf8(row.Description ? row.Description : "")) << row.Name;
    }
    frmMain->Translate(QString());
}

} // namespace
