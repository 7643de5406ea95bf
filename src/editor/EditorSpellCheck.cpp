// The editor's spell checker: the words of the main list, subtitle by subtitle in the line editor,
// checked with GNU Aspell (loaded at run time); each unknown word is selected and a menu of
// suggestions and choices pops up beside the line editor.
#include "EditorFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "AspellHeadersDyn.h"
#include "DelphiFormat.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "LogFile.h"
#include "NamedLookup.h"
#include "ProgramTexts.h"
#include "ProgramTextsWidgets.h"
#include "SubtitlesUnit.h"
#include "TextCodec.h"
#include "TextEditorUnit.h"
#include "VirtualEditTreeExt.h"

namespace {

// Tags of the spell menu's items.
constexpr int SpellIgnore = 1;
constexpr int SpellIgnoreAll = 2;
constexpr int SpellAdd = 5;
constexpr int SpellAddLower = 6;
constexpr int SpellSkipSubtitle = 7;
constexpr int SpellExit = 8;
constexpr int SpellEdit = 9;
constexpr int SpellSuggestion = 100;

QByteArray utf8(const QString &S) { return S.toUtf8(); }

// A config with the dictionary and UTF-8 words.
AspellConfig *newSpellConfig(const QString &Dictionary)
{
    AspellConfig *config = Aspell::new_aspell_config();
    if (!config)
        return nullptr;
    Aspell::aspell_config_replace(config, "lang", utf8(Dictionary).constData());
    Aspell::aspell_config_replace(config, "encoding", "utf-8");
    return config;
}

// A speller for the dictionary. On an error what was made is freed, the library's message logged
// and handed to Error (when given), and the result is null.
AspellSpeller *newSpeller(const QString &Dictionary, QString *Error = nullptr,
                          const QByteArray &ListsPath = QByteArray())
{
    AspellConfig *config = newSpellConfig(Dictionary);
    if (!config) {
        if (Error)
            *Error = QStringLiteral("no configuration");
        return nullptr;
    }
    if (!ListsPath.isEmpty()) {
        Aspell::aspell_config_replace(config, "personal-path", ListsPath.constData());
        Aspell::aspell_config_replace(config, "repl-path", ListsPath.constData());
    }
    AspellCanHaveError *result = Aspell::new_aspell_speller(config);
    Aspell::delete_aspell_config(config);
    if (!result) {
        if (Error)
            *Error = QStringLiteral("no speller");
        return nullptr;
    }
    if (Aspell::aspell_error_number(result) != 0) {
        const char *message = Aspell::aspell_error_message(result);
        const QString reason = message ? QString::fromUtf8(message) : QString();
        LogWrite(QStringLiteral("Spell checker for \"%1\" not started: %2").arg(Dictionary, reason));
        if (Error)
            *Error = reason;
        Aspell::delete_aspell_can_have_error(result);
        return nullptr;
    }
    return Aspell::to_aspell_speller(result);
}

// The language the dictionary's word lists are written for ("en" for "en_US"), which names the lists
// and stands in their first line. Asked of a speller that reads no word lists of the user's, so that a
// broken list does not keep it from being named: its lists are named in a folder of this program's own,
// made for the question and gone with it, where no other user can put a file (a fixed name in the shared
// temporary folder could be taken by anyone, with a pipe that blocks the speller's read or a file that
// makes it fail). Without such a folder the speller reads the user's own lists; the dictionary's own
// name when even that fails.
QString listLanguage(const QString &Dictionary)
{
    const QTemporaryDir noLists;
    const QByteArray missing =
        noLists.isValid() ? QFile::encodeName(noLists.filePath(QStringLiteral("no-word-list"))) : QByteArray();
    AspellSpeller *speller = newSpeller(Dictionary, nullptr, missing);
    QString language;
    if (speller) {
        if (AspellConfig *config = Aspell::aspell_speller_config(speller)) {
            const char *value = Aspell::aspell_config_retrieve(config, "actual-lang");
            language = value ? QString::fromUtf8(value) : QString();
        }
        Aspell::delete_aspell_speller(speller);
    }
    return language.isEmpty() ? Dictionary : language;
}

// The first line Aspell needs in a personal word list (Tag 2) or replacement list (Tag 3): the kind
// and version, the language, a word count (a hint only) and the character set.
QString listHeader(int Tag, const QString &Language)
{
    return (Tag == 3 ? QStringLiteral("personal_repl-1.1 ") : QStringLiteral("personal_ws-1.1 ")) + Language
           + QStringLiteral(" 0 utf-8");
}

// The line editor's text with two-character line breaks (each line followed by one).
QString memoWinText(const TLineEditorMemo *Memo)
{
    QString s;
    for (const QString &l : Memo->Lines())
        s += l + QStringLiteral("\r\n");
    return s;
}

// The caret of the line editor counted with two-character line breaks.
int memoWinCaret(const TLineEditorMemo *Memo)
{
    const QTextCursor c = Memo->textCursor();
    return c.position() + c.blockNumber();
}

} // namespace

bool NextSpellWord(const QString &Text, int From, int &Start, QString &Word, int &Length)
{
    int i = qMax(0, From);
    while (i < Text.size() && !Text.at(i).isLetter())
        ++i;
    if (i >= Text.size())
        return false;
    int j = i;
    while (j < Text.size() && Text.at(j).isLetter())
        ++j;
    Start = i;
    Length = j - i;
    Word = Text.mid(i, Length);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Controls

void TfrmEditor::createSpellCheck(QWidget *Sheet)
{
    grpSpellCheck = new QGroupBox(QStringLiteral("Spell checker"), Sheet);
    grpSpellCheck->setObjectName(QStringLiteral("grpSpellCheck"));
    auto *box = new QVBoxLayout(grpSpellCheck);
    cmbSpellDictionary = new QComboBox(grpSpellCheck);
    cmbSpellDictionary->setObjectName(QStringLiteral("cmbSpellDictionary"));
    cbOnlyEditedSub = new QCheckBox(QStringLiteral("Only edited subtitle"), grpSpellCheck);
    cbOnlyEditedSub->setObjectName(QStringLiteral("cbOnlyEditedSub"));
    cbOnlyEditedSub->setToolTip(QStringLiteral("Spell-check only the currently edited subtitle"));
    aSpellCheckStart = new QAction(QStringLiteral("Check spelling"), this);
    aSpellCheckStart->setObjectName(QStringLiteral("aSpellCheckStart"));
    aSpellCheckStart->setToolTip(QStringLiteral("Spell-check from the start of the edited subtitle"));
    connect(aSpellCheckStart, &QAction::triggered, this, [this] { aSpellCheckStartExecute(); });
    aSpellCheckContinue = new QAction(QStringLiteral("Continue"), this);
    aSpellCheckContinue->setObjectName(QStringLiteral("aSpellCheckContinue"));
    aSpellCheckContinue->setToolTip(QStringLiteral("Continue spell-checking from cursor position"));
    connect(aSpellCheckContinue, &QAction::triggered, this, [this] { aSpellCheckContinueExecute(); });
    addAction(aSpellCheckStart);
    addAction(aSpellCheckContinue);
    auto *buttons = new QHBoxLayout;
    for (QAction *a : {aSpellCheckStart, aSpellCheckContinue}) {
        auto *b = new QToolButton(grpSpellCheck);
        b->setObjectName(a == aSpellCheckStart ? QStringLiteral("btnSpellCheck") : QStringLiteral("btnSpellContinue"));
        b->setDefaultAction(a);
        buttons->addWidget(b);
    }
    // The personal lists of the chosen dictionary, edited in the text editor.
    btnSpellEdit = new QToolButton(grpSpellCheck);
    btnSpellEdit->setObjectName(QStringLiteral("btnSpellEdit"));
    btnSpellEdit->setText(QStringLiteral("Edit..."));
    btnSpellEdit->setPopupMode(QToolButton::InstantPopup);
    menuSpellEditDict = new QMenu(btnSpellEdit);
    menuSpellEditDict->setObjectName(QStringLiteral("menuSpellEditDict"));
    for (auto [name, caption, tag] : {std::tuple{"miEditPersDict", "Personal dictionary", 2},
                                      std::tuple{"miEditPersReplList", "Personal Replacement List", 3}}) {
        QAction *a = menuSpellEditDict->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, a] { miEditPersDictClick(a); });
    }
    btnSpellEdit->setMenu(menuSpellEditDict);
    buttons->addWidget(btnSpellEdit);
    box->addWidget(cmbSpellDictionary);
    box->addWidget(cbOnlyEditedSub);
    box->addLayout(buttons);
    grpSpellCheck->setEnabled(false);
    if (auto *row = qobject_cast<QHBoxLayout *>(Sheet->layout()))
        row->insertWidget(row->count() - 1, grpSpellCheck);

    // The menu of an unknown word.
    menuSpell = new QMenu(this);
    menuSpell->setObjectName(QStringLiteral("menuSpell"));
    auto item = [this](const char *Name, const QString &Caption, int Tag) {
        QAction *a = menuSpell->addAction(Caption);
        a->setObjectName(QString::fromLatin1(Name));
        a->setData(Tag);
        if (Tag > 0)
            connect(a, &QAction::triggered, this, [this, a] { spellMenuItemClick(a); });
        return a;
    };
    miSpellWord = item("miSpellWord", QString(), 0);
    QFont bold = miSpellWord->font();
    bold.setBold(true);
    miSpellWord->setFont(bold);
    menuSpell->addSeparator();
    item("miSpellIgnore", QStringLiteral("&Ignore"), SpellIgnore);
    item("miSpellIgnoreAll", QStringLiteral("I&gnore all occurences"), SpellIgnoreAll);
    item("miSpellAdd", QStringLiteral("&Add to personal dictionary"), SpellAdd);
    item("miSpellAddLower", QStringLiteral("Add in &Lower case"), SpellAddLower);
    item("miSkipSubtitle", QStringLiteral("&Skip subtitle"), SpellSkipSubtitle);
    item("miSpellExit", QStringLiteral("E&xit"), SpellExit);
    menuSpell->addSeparator();
    miSpellEdit = item("miSpellEdit", QString(), SpellEdit);
    menuSpell->addSeparator();

    timerSpell = new QTimer(this);
    timerSpell->setObjectName(QStringLiteral("timerSpell"));
    timerSpell->setInterval(100);
    connect(timerSpell, &QTimer::timeout, this, [this] { timerSpellTimer(); });
}

void TfrmEditor::PageControlFunctionsActiveTabChange()
{
    if (!PageControlFunctions)
        return;
    QWidget *tab = PageControlFunctions->currentWidget();
    if (!tab)
        return;
    tab->setFocus(Qt::OtherFocusReason);
    if (tab->objectName() != QLatin1String("tabsheetTextCorrections"))
        return;
    if (!SpellLibLoaded) {
        SpellLibLoaded = LoadAspell(ASpellDLL);
        if (SpellLibLoaded)
            FillSpellDictionaries();
    }
    grpSpellCheck->setEnabled(SpellLibLoaded);
}

void TfrmEditor::FillSpellDictionaries()
{
    if (!SpellLibLoaded)
        return;
    AspellConfig *config = Aspell::new_aspell_config();
    if (!config)
        return;
    AspellDictInfoList *list = Aspell::get_aspell_dict_info_list(config);
    // The retrieved text lives in the config: copied before the config goes.
    const char *lang = Aspell::aspell_config_retrieve(config, "lang");
    const QString def = lang ? QString::fromUtf8(lang) : QString();
    Aspell::delete_aspell_config(config);
    cmbSpellDictionary->clear();
    if (!list)
        return;
    AspellDictInfoEnumeration *e = Aspell::aspell_dict_info_list_elements(list);
    while (e && !Aspell::aspell_dict_info_enumeration_at_end(e)) {
        const AspellDictInfo *info = Aspell::aspell_dict_info_enumeration_next(e);
        if (info && info->name)
            cmbSpellDictionary->addItem(QString::fromUtf8(info->name));
    }
    if (e)
        Aspell::delete_aspell_dict_info_enumeration(e);
    const int at = cmbSpellDictionary->findText(def);
    if (at >= 0)
        cmbSpellDictionary->setCurrentIndex(at);
}

QString TfrmEditor::SpellListPath(int Tag)
{
    if (!SpellLibLoaded)
        return QString();
    // The lists a speller reads and writes are named after the list language, not the dictionary (a
    // bare config made for "en_US" names ".aspell.en_US.pws", while the speller keeps the words of that
    // dictionary in ".aspell.en.pws").
    QString path;
    if (AspellConfig *config = newSpellConfig(listLanguage(cmbSpellDictionary->currentText()))) {
        // The retrieved text lives in the config: copied before the config goes.
        const char *value = Aspell::aspell_config_retrieve(config, Tag == 3 ? "repl-path" : "personal-path");
        path = value ? QString::fromUtf8(value) : QString();
        Aspell::delete_aspell_config(config);
    }
    return path;
}

void TfrmEditor::miEditPersDictClick(QAction *Item)
{
    // The lists belong to the dictionary of "Text corrections", which loads the library.
    QWidget *tab = FindNamed<QWidget>(PageControlFunctions, QStringLiteral("tabsheetTextCorrections"));
    if (tab) {
        PageControlFunctions->setCurrentWidget(tab);
        PageControlFunctionsActiveTabChange();
    }
    if (!SpellLibLoaded)
        return;
    const int tag = Item->data().toInt();
    const QString path = SpellListPath(tag);
    if (path.isEmpty())
        return;
    // Aspell refuses a list without its first line, and then the whole check: a list that is not there
    // yet is made with that line, and one that lacks it gets it when it is opened and saved.
    const QString header = listHeader(tag, listLanguage(cmbSpellDictionary->currentText()));
    if (!QFileInfo::exists(path)) {
        QSaveFile file(path);
        const QByteArray line = header.toUtf8() + '\n';
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
            ShowMessageBoxFmt(S_MSG_SpellListsNotSaved, {path + QStringLiteral(": ") + file.errorString()}, MK_Error,
                              MB_OK);
            return;
        }
    }
    EditTextFile(path, true, header);
}

// ---------------------------------------------------------------------------------------------------
// The check

void TfrmEditor::aSpellCheckStartExecute()
{
    if (CurrentSubtitleIndex < 0 && MainSubtitles->Count() > 0)
        SubtitleTree->SelectNodeByIndex(0, 0);
    StartSpellCheck(false);
}

void TfrmEditor::aSpellCheckContinueExecute()
{
    if (CurrentSubtitleIndex < 0 && MainSubtitles->Count() > 0)
        SubtitleTree->SelectNodeByIndex(0, 0);
    StartSpellCheck(true);
}

namespace {

// One subtitle, the line editor's text; true means: go on with the next subtitle.
bool RunSpellCheck(TfrmEditor *Self, AspellSpeller *Speller, bool FromCaret)
{
    TLineEditorMemo *memo = Self->memoText;
    int pos = 0;
    if (FromCaret) {
        const QString text = memoWinText(memo);
        pos = qMin(memoWinCaret(memo), int(text.size()));
        while (pos > 0 && text.at(pos - 1).isLetter())
            --pos;
    }
    bool goOn = true;
    for (;;) {
        const QString text = memoWinText(memo);
        int start = 0, length = 0;
        QString word;
        if (!NextSpellWord(text, pos, start, word, length))
            break;
        const QByteArray w = utf8(word);
        if (Aspell::aspell_speller_check(Speller, w.constData(), int(w.size())) == 1) {
            pos = start + length;
            continue;
        }
        Self->PrepareSpellMenu(word);
        if (const AspellWordList *list = Aspell::aspell_speller_suggest(Speller, w.constData(), int(w.size()))) {
            AspellStringEnumeration *e = Aspell::aspell_word_list_elements(list);
            while (const char *s = e ? Aspell::aspell_string_enumeration_next(e) : nullptr)
                Self->AddSpellSuggestion(QString::fromUtf8(s));
            if (e)
                Aspell::delete_aspell_string_enumeration(e);
        }
        Self->MemoTextHighlight(start, length);
        const int r = Self->ShowSpellMenu();
        if (r == SpellSkipSubtitle)
            break;
        if (r == 0 || r == SpellExit) {
            goOn = false;
            break;
        }
        if (r == SpellIgnoreAll) {
            Aspell::aspell_speller_add_to_session(Speller, w.constData(), int(w.size()));
        } else if (r == SpellAdd) {
            Aspell::aspell_speller_add_to_personal(Speller, w.constData(), int(w.size()));
        } else if (r == SpellAddLower) {
            const QByteArray lower = utf8(word.toLower());
            Aspell::aspell_speller_add_to_personal(Speller, lower.constData(), int(lower.size()));
        } else if (r == SpellEdit || r >= SpellSuggestion) {
            const QString replacement = Self->SpellReplacement;
            Self->MemoTextHighlight(start, length);
            Self->ReplaceSpellWord(start, length, replacement);
            const QByteArray rw = utf8(replacement);
            Aspell::aspell_speller_store_replacement(Speller, w.constData(), int(w.size()), rw.constData(), int(rw.size()));
        }
        pos = start + length;
    }
    Self->MemoTextHighlight(0, 0);
    return goOn;
}

// True when a word of the subtitle's lines (runs of letters, as NextSpellWord finds them in the
// line editor's text) is not known to the speller. Called for every subtitle the check passes, so
// it works on the lines as they stand, with one buffer for the words' UTF-8 form.
bool hasUnknownWord(AspellSpeller *Speller, const TSubtitle *Subtitle, QByteArray &Buffer)
{
    for (const TSubLine &l : Subtitle->Lines()) {
        const QStringView line(l.Text);
        qsizetype i = 0;
        const qsizetype n = line.size();
        while (i < n) {
            while (i < n && !line.at(i).isLetter())
                ++i;
            qsizetype j = i;
            while (j < n && line.at(j).isLetter())
                ++j;
            if (j > i) {
                if (Buffer.size() < 3 * (j - i))
                    Buffer.resize(3 * (j - i));
                const char *end = AppendUtf8(Buffer.data(), line.sliced(i, j - i));
                if (Aspell::aspell_speller_check(Speller, Buffer.constData(), int(end - Buffer.constData())) != 1)
                    return true;
            }
            i = j;
        }
    }
    return false;
}

} // namespace

void TfrmEditor::StartSpellCheck(bool FromCaret)
{
    // The menu's wait and the steps between subtitles run the event loop: a second start meanwhile
    // would work on a list the first one is walking.
    if (SpellRunning || !SpellLibLoaded)
        return;
    QString error;
    AspellSpeller *speller = newSpeller(cmbSpellDictionary->currentText(), &error);
    if (!speller) {
        ShowMessageBoxFmt(S_MSG_SpellCheckNotStarted, {error}, MK_Error, MB_OK);
        return;
    }
    SpellRunning = true;
    if (cbOnlyEditedSub->isChecked()) {
        RunSpellCheck(this, speller, FromCaret);
    } else if (RunSpellCheck(this, speller, FromCaret)) {
        // The count is read again at each step: the list may change while the event loop runs.
        // A subtitle whose words are all known is passed over without loading it into the line
        // editor (loading and painting a subtitle costs far more than checking its words); only the
        // last one is loaded at the end, where the check ends. The window's events are processed
        // when a tenth of a second has passed since they last were (so that a long list keeps the
        // window alive without painting it for every subtitle); at an unknown word the wait for the
        // menu's choice runs the event loop, which paints the subtitle just loaded, and counts as
        // the last time.
        const int start = CurrentSubtitleIndex;
        QByteArray buffer(256, Qt::Uninitialized);
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        for (int i = start + 1; start >= 0 && i < MainSubtitles->Count(); ++i) {
            if (sinceEvents.elapsed() >= 100) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
                if (i >= MainSubtitles->Count())
                    break;
            }
            const bool last = i == MainSubtitles->Count() - 1;
            if (!last && !hasUnknownWord(speller, MainSubtitles->Items(i), buffer))
                continue;
            UpdateSubtitles(CurrentSubtitleIndex);
            SubtitleTree->SelectNodeByIndex(i, SubtitleTree->GetFocusedColumn());
            if (CurrentSubtitleIndex != i || !RunSpellCheck(this, speller, false))
                break;
            sinceEvents.restart();
        }
    }
    // Words added to the personal list are kept only once the lists are written.
    const bool saved = Aspell::aspell_speller_save_all_word_lists(speller) != 0;
    QString notSaved;
    if (!saved) {
        const char *message = Aspell::aspell_speller_error_message(speller);
        notSaved = message ? QString::fromUtf8(message) : QString();
        LogWrite(QStringLiteral("Personal word lists not saved: ") + notSaved);
    }
    Aspell::delete_aspell_speller(speller);
    SpellRunning = false;
    if (!saved)
        ShowMessageBoxFmt(S_MSG_SpellListsNotSaved, {notSaved}, MK_Error, MB_OK);
}

// ---------------------------------------------------------------------------------------------------
// The menu

void TfrmEditor::PrepareSpellMenu(const QString &Word)
{
    // The last word's suggestions go at once: the menu is hidden and its choice fully handled by
    // now. Left for a later deletion, they would pile up under the editor for as long as the check
    // runs (deferred deletions wait for the event loop the check was started from), and every
    // lookup of a control by name would walk all of them.
    for (QAction *a : menuSpell->actions()) {
        if (a->data().toInt() >= SpellSuggestion) {
            menuSpell->removeAction(a);
            if (QMenu *sub = a->menu())
                delete sub; // with its own menu item, its suggestions and the "More" menus inside it
            else
                delete a;
        }
    }
    SpellMoreMenu = nullptr;
    // "&" in a word is a letter here, not an access key.
    QString shown = Word;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    miSpellWord->setText(QStringLiteral("==") + shown + QStringLiteral("=="));
    miSpellEdit->setText(shown + QStringLiteral("..."));
    miSpellEdit->setToolTip(Word);
    miSpellEdit->setStatusTip(Word);
    SpellSuggestionCount = 0;
}

void TfrmEditor::AddSpellSuggestion(const QString &Word)
{
    ++SpellSuggestionCount;
    const int n = SpellSuggestionCount;
    if (n % 10 == 0) {
        QMenu *parent = n == 10 ? menuSpell : SpellMoreMenu;
        if (!parent)
            parent = menuSpell;
        auto *more = new QMenu(S_AccelMore, parent);
        QAction *moreAction = parent->addMenu(more);
        moreAction->setData(SpellSuggestion);
        SpellMoreMenu = more;
    }
    QString shown = Word;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QMenu *target = n < 10 ? menuSpell : SpellMoreMenu;
    QAction *a = target->addAction(QStringLiteral("&%1 %2").arg(n % 10).arg(shown));
    // The suggestion itself is kept beside the caption (which escapes "&" and carries the access key).
    a->setData(SpellSuggestion + n);
    a->setStatusTip(Word);
    connect(a, &QAction::triggered, this, [this, a] { spellMenuItemClick(a); });
}

int TfrmEditor::ShowSpellMenu()
{
    SpellResult = -1;
    menuSpell->popup(memoText->mapToGlobal(QPoint(memoText->width(), 0)));
    timerSpell->start();
    if (OnSpellMenuShown)
        OnSpellMenuShown(menuSpell);
    if (SpellResult < 0) {
        QEventLoop loop;
        FSpellLoop = &loop;
        loop.exec();
        FSpellLoop = nullptr;
    }
    timerSpell->stop();
    menuSpell->hide();
    return SpellResult;
}

void TfrmEditor::spellMenuItemClick(QAction *Item)
{
    timerSpell->stop();
    int tag = Item->data().toInt();
    if (tag == SpellEdit) {
        const QString word = miSpellEdit->toolTip();
        QString result = word;
        // A cancelled question, or the word given back unchanged, replaces nothing and teaches the
        // replacement list nothing: the word is passed over as with Ignore.
        if (!InputTextDialog(word, S_MSG_SpellReplaceWord, word, 300, 100, false, false, result) || result == word)
            tag = SpellIgnore;
        SpellReplacement = result;
    } else {
        SpellReplacement = Item->statusTip();
    }
    SpellResult = tag;
    if (FSpellLoop)
        FSpellLoop->quit();
}

void TfrmEditor::timerSpellTimer()
{
    if (!menuSpell->isVisible() && SpellResult < 0) {
        timerSpell->stop();
        SpellResult = 0;
        if (FSpellLoop)
            FSpellLoop->quit();
    }
}

void TfrmEditor::ReplaceSpellWord(int Start, int &Length, const QString &NewWord)
{
    QString text = memoWinText(memoText);
    if (Start < 0 || Length < 0 || Start + Length > text.size())
        return;
    text.replace(Start, Length, NewWord);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    memoText->SetLines(lines);
    memoText->repaint();
    MemoChange();
    Length = int(NewWord.size());
}
