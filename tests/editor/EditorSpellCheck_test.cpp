// The editor's spell checker against the real GNU Aspell with Debian's English dictionaries, HOME in a
// scratch folder: the menu of an unknown word with its suggestions, replacing, adding to the personal
// list, ignoring, the agreement with `aspell list`, and a missing library or dictionary.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ProgramWindows.h"
#include "HangDeadline.h"
#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "TextEditorUnit.h"

namespace {

class EditorSpellCheck : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        previousHome = qgetenv("HOME");
        qputenv("HOME", home->path().toLocal8Bit());
        qputenv("LANG", "C.UTF-8");
        ShowProgramWindowsOnce();
    }

    static void TearDownTestSuite()
    {
        qputenv("HOME", previousHome);
        delete home;
        home = nullptr;
    }

    void SetUp() override
    {
        e = frmEditor;
        e->cbOnlyEditedSub->setChecked(false);
        e->OnSpellMenuShown = {};
    }

    void TearDown() override
    {
        e->OnSpellMenuShown = {};
        MainSubtitles->SetModified(false);
    }

    // Shows "Text corrections", which loads the library.
    void showTextCorrections()
    {
        QWidget *tab = e->PageControlFunctions->findChild<QWidget *>(QStringLiteral("tabsheetTextCorrections"));
        ASSERT_NE(tab, nullptr);
        e->PageControlFunctions->setCurrentWidget(tab);
        e->PageControlFunctionsActiveTabChange();
    }

    static void makeList(const QStringList &Texts)
    {
        MainSubtitles->Clear();
        MainSubtitles->SetTimeMode(ProgramTimeMode);
        Int64 f = 10;
        for (const QString &t : Texts) {
            TSubtitle *s = MainSubtitles->Add();
            s->SetFrame(stStart, f);
            s->SetFrame(stEnd, f + 20);
            f += 50;
            const QStringList lines = t.split(QLatin1Char('|'));
            for (int i = 0; i < lines.size(); ++i)
                s->SetLineValue(i, 0, lines.at(i));
        }
        MainSubtitles->SetModified(false);
        CurrentSubtitleIndex = -1;
        RefreshSubtitleViews();
        // The first row edited, as after opening the list (the grid may still stand where an earlier
        // test left it).
        if (!Texts.isEmpty())
            frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    }

    static QAction *actionByTag(QMenu *Menu, int Tag)
    {
        for (QAction *a : Menu->actions())
            if (a->data().toInt() == Tag)
                return a;
        return nullptr;
    }

    static QString wordOf(QMenu *Menu)
    {
        QString caption = Menu->findChild<QAction *>(QStringLiteral("miSpellWord"))->text();
        return caption.mid(2, caption.size() - 4);
    }

    // The words `aspell list` reports for Text.
    static QStringList aspellList(const QString &Dictionary, const QString &Text)
    {
        QProcess p;
        p.start(QStringLiteral("aspell"), {QStringLiteral("list"), QStringLiteral("--lang=") + Dictionary,
                                           QStringLiteral("--encoding=utf-8")});
        EXPECT_TRUE(p.waitForStarted(HangDeadlineMs));
        p.write(Text.toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(HangDeadlineMs));
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QTemporaryDir *home;
    static QByteArray previousHome;
    TfrmEditor *e = nullptr;
};

QTemporaryDir *EditorSpellCheck::home = nullptr;
QByteArray EditorSpellCheck::previousHome;

TEST(NextSpellWord, FindsRunsOfLetters)
{
    struct Case {
        const char *Text;
        int From;
        bool Found;
        int Start;
        const char *Word;
    };
    const Case cases[] = {
        {"  Hello, world", 0, true, 2, "Hello"},
        {"Hello, world", 5, true, 7, "world"},
        {"one\r\ntwo", 3, true, 5, "two"},
        {"12 -- !!", 0, false, 0, ""},
        {"", 0, false, 0, ""},
        {"don't", 3, true, 4, "t"},
    };
    for (const Case &c : cases) {
        int start = -1, length = -1;
        QString word;
        const bool found = NextSpellWord(QString::fromUtf8(c.Text), c.From, start, word, length);
        EXPECT_EQ(found, c.Found) << c.Text;
        if (found && c.Found) {
            EXPECT_EQ(start, c.Start) << c.Text;
            EXPECT_EQ(word, QString::fromUtf8(c.Word)) << c.Text;
            EXPECT_EQ(length, word.size());
        }
    }
}

TEST_F(EditorSpellCheck, UnknownWordsGetTheMenuAndTheChoiceIsCarriedOut)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    EXPECT_TRUE(e->grpSpellCheck->isEnabled());
    ASSERT_GT(e->cmbSpellDictionary->count(), 0);
    EXPECT_TRUE(e->cmbSpellDictionary->currentText().startsWith(QStringLiteral("en")));

    makeList({QStringLiteral("Teh Zorblax"), QStringLiteral("Fine words here")});
    QStringList words;
    QString chosen;
    int suggestions = 0;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        const QString w = wordOf(Menu);
        words.append(w);
        if (w == QLatin1String("Teh")) {
            EXPECT_EQ(e->memoText->textCursor().selectedText(), QStringLiteral("Teh"));
            for (QAction *a : Menu->actions())
                if (a->data().toInt() > 100 && a->data().toInt() < 110)
                    ++suggestions;
            QAction *first = actionByTag(Menu, 101);
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
            chosen = first->statusTip();
            first->trigger();
        } else {
            actionByTag(Menu, 5)->trigger();  // add to the personal list
        }
    };
    e->aSpellCheckStart->trigger();
    EXPECT_EQ(words, (QStringList{QStringLiteral("Teh"), QStringLiteral("Zorblax")}));
    EXPECT_EQ(suggestions, 9);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(MainSubtitles->Items(0)->GetLineValue(0, 0), chosen + QStringLiteral(" Zorblax"));

    // The personal list was saved; a new check accepts the word.
    QFile pws(home->filePath(QStringLiteral(".aspell.en.pws")));
    ASSERT_TRUE(pws.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pws.readAll().contains("Zorblax"));
    words.clear();
    makeList({QStringLiteral("Zorblax again")});
    e->aSpellCheckStart->trigger();
    EXPECT_TRUE(words.isEmpty());
}

TEST_F(EditorSpellCheck, IgnoreAllLastsForTheRunAndAgreesWithAspellList)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    const QStringList texts{QStringLiteral("The qwzxv dog|barked at qwzxv"), QStringLiteral("Nothing wrong"),
                            QStringLiteral("Speling misteaks happen"), QStringLiteral("Quux, frobnicate!")};
    makeList(texts);
    QStringList reported;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        reported.append(wordOf(Menu));
        actionByTag(Menu, reported.last() == QLatin1String("qwzxv") ? 2 : 1)->trigger();
    };
    e->aSpellCheckStart->trigger();
    // Every word aspell reports, in order; "qwzxv" only once (ignored for the run).
    QStringList expected = aspellList(e->cmbSpellDictionary->currentText(), texts.join(QLatin1Char('\n')).replace(QLatin1Char('|'), QLatin1Char('\n')));
    expected.removeAll(QStringLiteral("qwzxv"));
    expected.prepend(QStringLiteral("qwzxv"));
    EXPECT_EQ(reported, expected);
    // Only the edited subtitle: the check stays in it.
    reported.clear();
    e->cbOnlyEditedSub->setChecked(true);
    e->SubtitleTree->SelectNodeByIndex(2, 0);
    e->aSpellCheckStart->trigger();
    EXPECT_EQ(reported, (QStringList{QStringLiteral("Speling"), QStringLiteral("misteaks")}));
}

TEST_F(EditorSpellCheck, ClosingTheMenuEndsTheCheckAndContinueStartsAtTheWord)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    // Words of its own: an earlier test may have ignored others for the run of the same speller.
    makeList({QStringLiteral("Jqxwvb one"), QStringLiteral("Vbnmq two")});
    QStringList reported;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        reported.append(wordOf(Menu));
        Menu->hide();  // closed without a choice: the timer ends the wait
    };
    e->aSpellCheckStart->trigger();
    EXPECT_EQ(reported, QStringList{QStringLiteral("Jqxwvb")});
    EXPECT_FALSE(e->SpellRunning);

    // The caret inside "Vbnmq" of the second subtitle: the check starts at the word's beginning.
    reported.clear();
    e->SubtitleTree->SelectNodeByIndex(1, 0);
    QTextCursor c = e->memoText->textCursor();
    c.setPosition(3);
    e->memoText->setTextCursor(c);
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        reported.append(wordOf(Menu));
        actionByTag(Menu, 8)->trigger();  // exit
    };
    e->aSpellCheckContinue->trigger();
    EXPECT_EQ(reported, QStringList{QStringLiteral("Vbnmq")});
}

TEST_F(EditorSpellCheck, SuggestionsBeyondNineGoIntoNestedMoreMenus)
{
    e->PrepareSpellMenu(QStringLiteral("A&B"));
    for (int i = 1; i <= 23; ++i)
        e->AddSpellSuggestion(QStringLiteral("s%1").arg(i));
    QMenu *m = e->menuSpell;
    EXPECT_EQ(m->findChild<QAction *>(QStringLiteral("miSpellWord"))->text(), QStringLiteral("==A&&B=="));
    int top = 0;
    QMenu *more = nullptr;
    for (QAction *a : m->actions()) {
        if (a->data().toInt() > 100)
            ++top;
        if (a->menu())
            more = a->menu();
    }
    EXPECT_EQ(top, 9);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(), QStringLiteral("&More"));
    QStringList inMore;
    QMenu *deeper = nullptr;
    for (QAction *a : more->actions()) {
        if (a->menu())
            deeper = a->menu();
        else
            inMore.append(a->text());
    }
    EXPECT_EQ(inMore.size(), 10);
    EXPECT_EQ(inMore.first(), QStringLiteral("&0 s10"));
    EXPECT_EQ(inMore.last(), QStringLiteral("&9 s19"));
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->actions().size(), 4);
    EXPECT_EQ(deeper->actions().first()->text(), QStringLiteral("&0 s20"));
    // A new word drops the old suggestions, and they are gone at once: a check that stops at many
    // words, with no event loop run in between, leaves nothing behind under the editor.
    const QPointer<QMenu> firstMore = more;
    const QPointer<QAction> firstSuggestion = actionByTag(m, 101);
    e->PrepareSpellMenu(QStringLiteral("x"));
    for (QAction *a : m->actions())
        EXPECT_LT(a->data().toInt(), 100);
    EXPECT_TRUE(firstMore.isNull());
    EXPECT_TRUE(firstSuggestion.isNull());
    const qsizetype actions = e->findChildren<QAction *>().size();
    for (int word = 0; word < 20; ++word) {
        e->PrepareSpellMenu(QStringLiteral("w%1").arg(word));
        for (int i = 1; i <= 12; ++i)
            e->AddSpellSuggestion(QStringLiteral("s%1").arg(i));
    }
    e->PrepareSpellMenu(QStringLiteral("y"));
    EXPECT_EQ(e->findChildren<QAction *>().size(), actions);
}

TEST_F(EditorSpellCheck, MissingDictionaryIsNamedOnceAndLosesNothing)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    makeList({QStringLiteral("Teh text")});
    e->cmbSpellDictionary->addItem(QStringLiteral("xx_NoSuchLanguage"));
    e->cmbSpellDictionary->setCurrentIndex(e->cmbSpellDictionary->count() - 1);
    bool shown = false;
    e->OnSpellMenuShown = [&](QMenu *) { shown = true; };
    ScriptedMessageBox box;
    e->aSpellCheckStart->trigger();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(e->SpellRunning);
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.at(0).Kind, MK_Error);
    // Aspell's own words, which name the language (in capitals).
    EXPECT_TRUE(box.calls.at(0).Text.contains(QStringLiteral("xx_NoSuchLanguage"), Qt::CaseInsensitive))
        << box.calls.at(0).Text.toStdString();
    EXPECT_EQ(MainSubtitles->Items(0)->GetLineValue(0, 0), QStringLiteral("Teh text"));
    e->cmbSpellDictionary->removeItem(e->cmbSpellDictionary->count() - 1);
}

TEST_F(EditorSpellCheck, MissingLibraryLeavesTheGroupDisabled)
{
    e->SpellLibLoaded = false;
    e->ASpellDLL = home->filePath(QStringLiteral("no-such-libaspell.so"));
    showTextCorrections();
    EXPECT_FALSE(e->SpellLibLoaded);
    EXPECT_FALSE(e->grpSpellCheck->isEnabled());
    e->ASpellDLL.clear();
}

} // namespace

TEST_F(EditorSpellCheck, EditOpensThePersonalListThatTheCheckUses)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    // A word of its own: an earlier test may have put others into the personal list.
    makeList({QStringLiteral("Blorvix here")});
    QStringList words;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        words.append(wordOf(Menu));
        actionByTag(Menu, 5)->trigger(); // add to the personal list
    };
    e->aSpellCheckStart->trigger();
    ASSERT_EQ(words, QStringList{QStringLiteral("Blorvix")});

    // The list the speller writes (not the one a bare configuration of "en_US" would name).
    const QString personal = home->filePath(QStringLiteral(".aspell.en.pws"));
    EXPECT_EQ(e->SpellListPath(2), personal);
    EXPECT_TRUE(e->SpellListPath(3).endsWith(QStringLiteral(".aspell.en.prepl")));

    QString shown, title;
    ModalDialogAnswerer user({[&](QDialog *d) {
        auto *editor = qobject_cast<TfrmTextEditor *>(d);
        if (!editor) {
            d->reject();
            return;
        }
        shown = editor->MemoText->toPlainText();
        title = editor->windowTitle();
        editor->MemoText->moveCursor(QTextCursor::End);
        editor->MemoText->insertPlainText(QStringLiteral("Quuxly"));
        editor->miSave->trigger();
        editor->miExit->trigger();
        if (editor->isVisible())
            editor->done(QDialog::Rejected);
    }});
    e->findChild<QAction *>(QStringLiteral("miEditPersDict"))->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("Blorvix")));
    EXPECT_EQ(title, personal);
    QFile pws(personal);
    ASSERT_TRUE(pws.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pws.readAll().endsWith("Quuxly\n")); // the list ends with a line break

    // A new check knows both words.
    words.clear();
    makeList({QStringLiteral("Quuxly Blorvix")});
    e->aSpellCheckStart->trigger();
    EXPECT_TRUE(words.isEmpty());
}

TEST_F(EditorSpellCheck, TheCheckEndsOnTheLastSubtitleAfterPassingCleanOnes)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    makeList({QStringLiteral("All fine"), QStringLiteral("Qwzxv here"), QStringLiteral("Fine too"),
              QStringLiteral("Still fine")});
    QStringList words;
    QList<int> rows;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        words.append(wordOf(Menu));
        rows.append(CurrentSubtitleIndex);
        actionByTag(Menu, 1)->trigger();
    };
    e->aSpellCheckStart->trigger();
    EXPECT_EQ(words, QStringList{QStringLiteral("Qwzxv")});
    EXPECT_EQ(rows, QList<int>{1});
    EXPECT_EQ(CurrentSubtitleIndex, 3);
    EXPECT_EQ(e->SubtitleTree->GetFocusedIndex(), 3);
    EXPECT_FALSE(e->SpellRunning);
}

namespace {

// The personal word list of the tests' home, put back as it was when the test ends.
class PersonalListKept
{
public:
    explicit PersonalListKept(const QString &Path) : path_(Path)
    {
        QFile f(path_);
        had_ = f.open(QIODevice::ReadOnly);
        if (had_)
            bytes_ = f.readAll();
    }
    ~PersonalListKept()
    {
        QFileInfo info(path_);
        if (info.isDir())
            QDir(path_).removeRecursively();
        else
            QFile::remove(path_);
        if (had_) {
            QFile f(path_);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes_);
        }
    }

private:
    QString path_;
    bool had_ = false;
    QByteArray bytes_;
};

// Opens "Personal dictionary" of the Edit button in the text editor, which Edit does with the editor.
QString editPersonalList(TfrmEditor *Editor, const std::function<void(TfrmTextEditor *)> &User)
{
    QString shown;
    ModalDialogAnswerer answerer({[&](QDialog *d) {
        auto *text = qobject_cast<TfrmTextEditor *>(d);
        if (!text) {
            d->reject();
            return;
        }
        shown = text->MemoText->toPlainText();
        User(text);
        if (text->isVisible())
            text->done(QDialog::Rejected);
    }});
    Editor->findChild<QAction *>(QStringLiteral("miEditPersDict"))->trigger();
    return shown;
}

} // namespace

// Aspell refuses a personal list without its first line, and with it the whole check: the user is told
// why, once. The Edit road shows the list with that line put first and saves it so; the check then
// starts and knows the list's words.
TEST_F(EditorSpellCheck, APersonalListWithoutItsHeaderIsNamedAndTheEditRoadMendsIt)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    const QString personal = home->filePath(QStringLiteral(".aspell.en.pws"));
    PersonalListKept kept(personal);
    {
        QFile f(personal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Zorblax\n");
    }
    makeList({QStringLiteral("Zorblax Teh")});
    QStringList words;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        words.append(wordOf(Menu));
        actionByTag(Menu, 1)->trigger();
    };
    {
        ScriptedMessageBox box;
        e->aSpellCheckStart->trigger();
        EXPECT_TRUE(words.isEmpty());
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_TRUE(box.calls.at(0).Text.contains(personal)) << box.calls.at(0).Text.toStdString();
    }

    const QString header = QStringLiteral("personal_ws-1.1 en 0 utf-8");
    bool modified = false;
    const QString shown = editPersonalList(e, [&](TfrmTextEditor *Text) {
        modified = Text->MemoText->document()->isModified();
        Text->miSave->trigger();
        Text->miExit->trigger();
    });
    EXPECT_EQ(shown, header + QStringLiteral("\nZorblax\n"));
    EXPECT_TRUE(modified); // the line put first is a change to save
    QFile f(personal);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (header + QStringLiteral("\nZorblax\n")).toUtf8());

    ScriptedMessageBox box;
    e->aSpellCheckStart->trigger();
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_EQ(words, QStringList{QStringLiteral("Teh")});
}

// A list that is not there yet is made with its first line before the editor shows it; a word typed
// under it is known to the next check.
TEST_F(EditorSpellCheck, ANewPersonalListStartsWithItsHeader)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    const QString personal = home->filePath(QStringLiteral(".aspell.en.pws"));
    PersonalListKept kept(personal);
    QFile::remove(personal);
    const QString shown = editPersonalList(e, [](TfrmTextEditor *Text) {
        Text->MemoText->moveCursor(QTextCursor::End);
        Text->MemoText->insertPlainText(QStringLiteral("Quuxly"));
        Text->miSave->trigger();
        Text->miExit->trigger();
    });
    EXPECT_EQ(shown, QStringLiteral("personal_ws-1.1 en 0 utf-8\n"));
    makeList({QStringLiteral("Quuxly fine")});
    QStringList words;
    e->OnSpellMenuShown = [&](QMenu *Menu) {
        words.append(wordOf(Menu));
        actionByTag(Menu, 8)->trigger();
    };
    ScriptedMessageBox box;
    e->aSpellCheckStart->trigger();
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(words.isEmpty());
}

// A word added to the personal list that cannot be written is not lost without a word.
TEST_F(EditorSpellCheck, WordsThatCannotBeSavedAreReported)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    const QString personal = home->filePath(QStringLiteral(".aspell.en.pws"));
    PersonalListKept kept(personal);
    QFile::remove(personal);
    ASSERT_TRUE(QDir().mkpath(personal)); // a folder in the list's place: Aspell reads nothing, writes nothing
    makeList({QStringLiteral("Zorblax")});
    e->OnSpellMenuShown = [&](QMenu *Menu) { actionByTag(Menu, 5)->trigger(); };
    ScriptedMessageBox box;
    e->aSpellCheckStart->trigger();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.at(0).Kind, MK_Error);
    EXPECT_TRUE(box.calls.at(0).Text.startsWith(Format(S_MSG_SpellListsNotSaved, {QString()})));
    EXPECT_TRUE(box.calls.at(0).Text.contains(personal)) << box.calls.at(0).Text.toStdString();
    EXPECT_FALSE(e->SpellRunning);
}

namespace {

// A pipe in the shared temporary folder under the name a spell checker could be led to read: notes
// whether anyone opened it for reading, and then lets that reader go (with a line that is no word list),
// so that a program that falls for it fails instead of hanging.
class PipeTrap
{
public:
    explicit PipeTrap(const QString &Path) : path_(QFile::encodeName(Path))
    {
        made_ = ::mkfifo(path_.constData(), 0666) == 0;
        if (made_)
            watcher_ = std::thread([this] { watch(); });
    }
    ~PipeTrap()
    {
        done_ = true;
        if (watcher_.joinable())
            watcher_.join();
    }
    bool made() const { return made_; }
    bool readerCame() const { return readerCame_; }

private:
    void watch()
    {
        // Opening the writing end without waiting succeeds only while a reader holds the other one.
        while (!done_) {
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                readerCame_ = true;
                [[maybe_unused]] const ssize_t n = ::write(fd, "no word list\n", 13);
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> readerCame_{false};
    std::thread watcher_;
};

} // namespace

// Edit › Personal dictionary asks Aspell which list the check reads, with a speller over lists no other
// user can put in its way: whatever another user left in the shared temporary folder (a file that is
// no word list, a pipe nobody writes to), the list opened is the one the check uses for "en_US", and the
// folder is left as it was.
TEST_F(EditorSpellCheck, TheEditRoadOpensTheChecksListWhateverOthersPutInTheTemporaryFolder)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    const int us = e->cmbSpellDictionary->findText(QStringLiteral("en_US"));
    ASSERT_GE(us, 0);
    const int before = e->cmbSpellDictionary->currentIndex();
    e->cmbSpellDictionary->setCurrentIndex(us);
    const QString personal = home->filePath(QStringLiteral(".aspell.en.pws"));
    PersonalListKept kept(personal);

    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    // The name this program once used there, and the name of the list it asks about now.
    const QStringList names{QStringLiteral(".cuewright-no-word-list"), QStringLiteral("no-word-list")};
    for (const bool pipes : {false, true}) {
        SCOPED_TRACE(pipes ? "pipes" : "files");
        std::vector<std::unique_ptr<PipeTrap>> traps;
        for (const QString &name : names) {
            const QString path = shared.filePath(name);
            QFile::remove(path);
            if (pipes) {
                traps.push_back(std::make_unique<PipeTrap>(path));
                ASSERT_TRUE(traps.back()->made());
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("not a word list\n");
            }
        }
        const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        const QStringList left = QDir(shared.path()).entryList(all);
        QString title;
        ModalDialogAnswerer user({[&](QDialog *d) {
            if (auto *text = qobject_cast<TfrmTextEditor *>(d))
                title = text->windowTitle();
            d->reject();
        }});
        e->findChild<QAction *>(QStringLiteral("miEditPersDict"))->trigger();
        EXPECT_EQ(title, personal);
        for (const auto &trap : traps)
            EXPECT_FALSE(trap->readerCame());
        EXPECT_EQ(QDir(shared.path()).entryList(all), left);
    }
    qputenv("TMPDIR", previousTemp);
    if (previousTemp.isEmpty())
        qunsetenv("TMPDIR");
    e->cmbSpellDictionary->setCurrentIndex(before);
}

// "Edit..." in the menu of an unknown word asks for the new word. Cancelled, or answered with the word
// unchanged, it replaces nothing and teaches the replacement list nothing: the check goes on with the
// next word. A new word replaces the old one and is stored.
TEST_F(EditorSpellCheck, ACancelledEditOfAWordChangesNothingAndStoresNothing)
{
    showTextCorrections();
    ASSERT_TRUE(e->SpellLibLoaded);
    const QString replacements = e->SpellListPath(3);
    ASSERT_FALSE(replacements.isEmpty());
    PersonalListKept kept(replacements);
    auto storedFor = [&](const QByteArray &Word) {
        QFile f(replacements);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArrayList();
        QByteArrayList lines;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.toLower().startsWith(Word.toLower() + ' ')) // Aspell keeps the word in lower case
                lines << line;
        return lines;
    };

    struct Case {
        const char *Why;
        std::function<void(QDialog *)> Answer;
        QString Text;             // the subtitle afterwards
        QStringList Reported;     // the words the menu came up for
        QByteArrayList Stored;    // the replacement list's lines for the word
    };
    const auto typed = [](const QString &Word) {
        return [Word](QDialog *d) {
            if (auto *line = d->findChild<QLineEdit *>())
                line->setText(Word);
            d->accept();
        };
    };
    const Case cases[] = {
        {"cancelled", [](QDialog *d) { d->reject(); }, QStringLiteral("Qzwrt and Vbxnq"),
         {QStringLiteral("Qzwrt"), QStringLiteral("Vbxnq")}, {}},
        {"the word given back", typed(QStringLiteral("Qzwrt")), QStringLiteral("Qzwrt and Vbxnq"),
         {QStringLiteral("Qzwrt"), QStringLiteral("Vbxnq")}, {}},
        {"a new word", typed(QStringLiteral("Quartz")), QStringLiteral("Quartz and Vbxnq"),
         {QStringLiteral("Qzwrt"), QStringLiteral("Vbxnq")}, {"qzwrt Quartz"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        makeList({QStringLiteral("Qzwrt and Vbxnq")});
        QStringList reported;
        e->OnSpellMenuShown = [&](QMenu *Menu) {
            reported.append(wordOf(Menu));
            // Edit... for the first word, Ignore for the next.
            actionByTag(Menu, reported.size() == 1 ? 9 : 1)->trigger();
        };
        ModalDialogAnswerer user({c.Answer});
        e->aSpellCheckStart->trigger();
        EXPECT_EQ(user.seen.size(), 1);
        EXPECT_EQ(reported, c.Reported);
        EXPECT_EQ(MainSubtitles->Items(0)->GetLineValue(0, 0), c.Text);
        EXPECT_EQ(storedFor("Qzwrt"), c.Stored);
    }
}
