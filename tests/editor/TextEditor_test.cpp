// The text editor and the column editor: files read with the program's detection and written back
// in their character set, byte order mark and line breaks; the re-reading in another character set;
// a character the set cannot hold refused with its line; the question before unsaved text goes; and
// the column editor's OK and Cancel.
#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ColumnEditorUnit.h"
#include "LocaleGuard.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "TextEditorUnit.h"
#include "VirtualEditTree.h"

namespace {

class TextEditorWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const QString &Name, const QByteArray &Bytes) const
    {
        QFile f(dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return dir.filePath(Name);
    }
    QByteArray read(const QString &Path) const
    {
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QAction *charsetItem(TfrmTextEditor &Form, int Id)
    {
        return Form.miEncoding->findChild<QAction *>(QStringLiteral("miCodepage%1").arg(Id));
    }
    static void type(TfrmTextEditor &Form, const QString &Text)
    {
        Form.MemoText->moveCursor(QTextCursor::End);
        Form.MemoText->insertPlainText(Text);
    }

    QTemporaryDir dir;
};

TEST_F(TextEditorWindow, AWrongCodePageIsRepairedFromTheMenuAndSavedBackAsItWas)
{
    // Czech in windows-1250 is not UTF-8: it is read as windows-1252 first.
    const QString czech = QStringLiteral("Příliš žluťoučký kůň\núpěl ďábelské ódy\n");
    const QByteArray bytes =
        QByteArray::fromHex("50f8ed6c699a209e6c759d6f75e86bfd206bf9f20afa70ec6c20efe162656c736be920f364790a");
    const QString file = write(QStringLiteral("cz.txt"), bytes);
    TfrmTextEditor form;
    EXPECT_TRUE(form.OpenTextFile(file));
    EXPECT_EQ(form.windowTitle(), file);
    EXPECT_EQ(form.Encoding, 15); // CP-1252
    EXPECT_TRUE(charsetItem(form, 15)->isChecked());
    EXPECT_NE(form.MemoText->toPlainText(), czech);

    charsetItem(form, 13)->trigger(); // CP-1250
    EXPECT_EQ(form.MemoText->toPlainText(), czech);
    EXPECT_EQ(form.Encoding, 13);
    EXPECT_FALSE(form.MemoText->document()->isModified());
    // Only one choice until the text is read again.
    EXPECT_FALSE(charsetItem(form, 27)->isEnabled());
    EXPECT_TRUE(form.miSave->isEnabled());
    EXPECT_TRUE(form.SaveTextFile());
    EXPECT_EQ(read(file), bytes);
    form.miReloadClick();
    EXPECT_TRUE(charsetItem(form, 27)->isEnabled());

    // A set none of the converters knows is refused with a message, and nothing changes.
    {
        ScriptedMessageBox box({IDOK});
        const QString before = form.MemoText->toPlainText();
        charsetItem(form, 23)->trigger(); // CP-895
        EXPECT_EQ(box.calls.size(), 1);
        EXPECT_EQ(form.MemoText->toPlainText(), before);
        EXPECT_TRUE(charsetItem(form, 27)->isEnabled());
    }
}

TEST_F(TextEditorWindow, ACharacterTheSetCannotHoldIsRefusedWithItsLine)
{
    const QString file = write(QStringLiteral("latin.txt"), "caf\xe9\nline two\n");
    TfrmTextEditor form;
    ASSERT_TRUE(form.OpenTextFile(file));
    EXPECT_EQ(form.MemoText->toPlainText(), QStringLiteral("café\nline two\n"));
    type(form, QStringLiteral("Ωmega\n"));
    {
        ScriptedMessageBox box({IDOK});
        EXPECT_FALSE(form.SaveTextFile());
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_TRUE(box.calls.at(0).Text.contains(QStringLiteral("Line 3"))) << box.calls.at(0).Text.toStdString();
        EXPECT_TRUE(box.calls.at(0).Text.contains(QStringLiteral("CP-1252"))) << box.calls.at(0).Text.toStdString();
    }
    EXPECT_EQ(read(file), QByteArray("caf\xe9\nline two\n"));
    EXPECT_TRUE(form.MemoText->document()->isModified());
    EXPECT_TRUE(form.MemoText->toPlainText().contains(QStringLiteral("Ωmega")));
}

// A Japanese user's text in CP932, read in the system code page: what the input methods of Linux type for
// the wave dash, minus, double vertical line, em dash and the cent, pound and not signs is saved without a
// word at the codes of JIS X 0208, which read back as Windows' twins (the file's own fullwidth tilde at
// 81 60); the yen sign, which CP932 would write as the backslash, is still refused with its line.
TEST_F(TextEditorWindow, AJapaneseTextInCP932TakesWhatInputMethodsType)
{
    systemLocaleGuard japanese("ja_JP.UTF-8");
    const QString file = write(QStringLiteral("ja.txt"), "\x91\xE4\x8E\x8C\x81\x60\n");
    TfrmTextEditor form;
    ASSERT_TRUE(form.OpenTextFile(file));
    EXPECT_EQ(form.MemoText->toPlainText(), QStringLiteral("\u53F0\u8A5E\uFF5E\n"));
    type(form, QStringLiteral("\u301C\u2212\u2016\u2014\u00A2\u00A3\u00AC\n"));
    {
        ScriptedMessageBox box;
        EXPECT_TRUE(form.SaveTextFile());
        EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    const QByteArray saved("\x91\xE4\x8E\x8C\x81\x60\n\x81\x60\x81\x7C\x81\x61\x81\x5C\x81\x91\x81\x92\x81\xCA\n");
    EXPECT_EQ(read(file).toHex(' ').toStdString(), saved.toHex(' ').toStdString());

    type(form, QStringLiteral("\u00A5\n"));
    {
        ScriptedMessageBox box({IDOK});
        EXPECT_FALSE(form.SaveTextFile());
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_TRUE(box.calls.at(0).Text.contains(QStringLiteral("Line 3"))) << box.calls.at(0).Text.toStdString();
    }
    EXPECT_EQ(read(file), saved);
}

TEST_F(TextEditorWindow, ByteOrderMarkAndLineBreaksAreKept)
{
    // UTF-16 little endian with a mark and CR LF breaks.
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : QStringLiteral("one\r\ntwo\r\n"))
        bytes += QByteArray(1, char(c.unicode())) + QByteArray(1, '\0');
    const QString file = write(QStringLiteral("wide.txt"), bytes);
    TfrmTextEditor form;
    ASSERT_TRUE(form.OpenTextFile(file));
    EXPECT_EQ(form.MemoText->toPlainText(), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(form.Encoding, 30); // UCS-2LE
    type(form, QStringLiteral("třetí\n"));
    ASSERT_TRUE(form.SaveTextFile());
    QByteArray expected("\xff\xfe", 2);
    for (QChar c : QStringLiteral("one\r\ntwo\r\ntřetí\r\n"))
        expected += QByteArray(1, char(c.unicode() & 0xff)) + QByteArray(1, char(c.unicode() >> 8));
    EXPECT_EQ(read(file), expected);
}

TEST_F(TextEditorWindow, EmptyLineAtTheEndAndNewTexts)
{
    struct Case {
        QString Text;
        bool EndWithEmptyLine;
        QByteArray Written;
    };
    const Case cases[] = {
        {QString(), true, "\n"},
        {QStringLiteral("a\nb"), true, "a\nb\n"},
        {QStringLiteral("a\nb\n"), true, "a\nb\n"},
        {QStringLiteral("a\nb"), false, "a\nb"},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QStringLiteral("end.txt"));
        TfrmTextEditor form;
        form.EndWithEmptyLine = c.EndWithEmptyLine;
        form.miNewClick();
        form.FileName = file;
        type(form, c.Text);
        ASSERT_TRUE(form.SaveTextFile());
        EXPECT_EQ(read(file), c.Written) << c.Text.toStdString();
    }

    // A missing file: an empty new text without a name, a file name with "\" kept as given; saving
    // asks for a name.
    const QString missing = dir.filePath(QStringLiteral("new\\list.txt"));
    {
        ModalDialogAnswerer user({[&](QDialog *d) {
            auto *form = qobject_cast<TfrmTextEditor *>(d);
            if (!form) {
                d->reject();
                return;
            }
            EXPECT_EQ(form->windowTitle(), QString());
            EXPECT_TRUE(form->FileName.isEmpty());
            type(*form, QStringLiteral("word"));
            form->miSave->trigger(); // the save dialog, answered below
            EXPECT_EQ(form->FileName, missing);
            form->miExit->trigger();
            if (form->isVisible())
                form->done(QDialog::Rejected);
        }, ModalDialogAnswerer::fileDialog(0, missing)});
        EditTextFile(missing, true);
        // The editor, then its save dialog (the answerer sees the editor again once that has gone).
        ASSERT_GE(user.seen.size(), 2);
        EXPECT_EQ(user.seen.at(0).Name, QStringLiteral("frmTextEditor"));
        EXPECT_EQ(user.seen.at(1).Name, QStringLiteral("SaveDialog"));
    }
    EXPECT_EQ(read(missing), QByteArray("word\n"));
    TfrmTextEditor again;
    EXPECT_TRUE(again.OpenTextFile(missing));
    EXPECT_EQ(again.FileName, missing);
}

TEST_F(TextEditorWindow, UnsavedTextIsAskedAbout)
{
    const QString file = write(QStringLiteral("ask.txt"), "old\n");
    TfrmTextEditor form;
    ASSERT_TRUE(form.OpenTextFile(file));
    form.show();
    type(form, QStringLiteral("new\n"));
    {
        // Cancel keeps the window and the text.
        ScriptedMessageBox box({IDCANCEL});
        form.miExitClick();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.at(0).Text, QStringLiteral("File %1 was changed. Do you want to save it?").arg(file));
        EXPECT_TRUE(form.isVisible());
        // Opening another file asks the same; Cancel keeps this one.
        form.OpenTextFile(file);
        EXPECT_EQ(form.MemoText->toPlainText(), QStringLiteral("old\nnew\n"));
    }
    {
        // Yes saves and closes.
        ScriptedMessageBox box({IDYES});
        form.reject();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(read(file), QByteArray("old\nnew\n"));
    form.show();
    type(form, QStringLiteral("dropped\n"));
    {
        ScriptedMessageBox box({IDNO});
        form.reject();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(read(file), QByteArray("old\nnew\n"));
}

TEST_F(TextEditorWindow, AFileThatCannotBeWrittenKeepsTheText)
{
    const QString file = dir.filePath(QStringLiteral("no-such-folder/list.txt"));
    TfrmTextEditor form;
    form.miNewClick();
    form.FileName = file;
    type(form, QStringLiteral("kept"));
    ScriptedMessageBox box({IDOK});
    EXPECT_FALSE(form.SaveTextFile());
    EXPECT_EQ(box.calls.size(), 1);
    EXPECT_EQ(form.MemoText->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(form.MemoText->document()->isModified());
}

TEST_F(TextEditorWindow, TheColumnEditorShowsTheCheckedColumns)
{
    TVirtualEditTree tree;
    for (const char *caption : {"One", "Two", "Three"})
        tree.Header()->AddColumn(QString::fromLatin1(caption), 50);
    tree.Header()->Column(1)->SetVisible(false);

    QStringList shown;
    QList<bool> checked;
    auto uncheckAll = [&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>(QStringLiteral("lbColumns"));
        for (int i = 0; i < list->count(); ++i) {
            shown.append(list->item(i)->text());
            checked.append(list->item(i)->checkState() == Qt::Checked);
            list->item(i)->setCheckState(Qt::Unchecked);
        }
    };
    {
        // Cancel after changes: the grid stays as it was.
        ModalDialogAnswerer user({[&](QDialog *d) {
            uncheckAll(d);
            d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        }});
        EXPECT_FALSE(EditTreeColumns(&tree, QStringLiteral("Columns")));
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_EQ(user.seen.at(0).Title, QStringLiteral("Columns"));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_EQ(checked, (QList<bool>{true, false, true}));
    EXPECT_TRUE(tree.Header()->Column(0)->Visible());
    EXPECT_FALSE(tree.Header()->Column(1)->Visible());
    {
        // OK with every box unchecked hides every column.
        ModalDialogAnswerer user({[&](QDialog *d) {
            uncheckAll(d);
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        }});
        EXPECT_TRUE(EditTreeColumns(&tree, QStringLiteral("Columns")));
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(tree.Header()->Column(c)->Visible()) << c;
}

} // namespace
