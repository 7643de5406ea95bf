// The small dialogs of the playlist window, answered as a user would: the time prompt, the genre list,
// the memo and the viewing history. OK gives the edited value, Cancel the value as it was; every value
// comes back as a data text (no "|", no line break).
#include <QCollator>
#include <QDateEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <gtest/gtest.h>

#include "AskTimeUnit.h"
#include "FilmDataUnit.h"
#include "GenreEditorUnit.h"
#include "HistoryEditorFormUnit.h"
#include "LocaleGuard.h"
#include "MainUnit.h"
#include "MemoEditorUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "VirtualEditTreeExt.h"
#include "VokValEdit.h"

namespace {

// Each test calls a dialog's entry function, such as EditGenres or AskTime, which blocks until the
// dialog closes. Meanwhile a callback held by ModalDialogAnswerer plays the user: it finds the
// widgets by object name or through the form class, copies what they show into locals of the test,
// edits them and closes the dialog. The checks run afterwards on those locals and on the returned
// value. The tests share the program's global windows, so one that fills the playlist or switches
// the language puts that back before it ends.
class PlayListDialogsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
};

// The entries of the genre list as "text" or "[x] text" for a checked one.
QStringList genreRows(QDialog *Dialog)
{
    QStringList rows;
    // Both the genre and the country dialog are read through this helper, so the list has to keep
    // this object name in both.
    auto *list = Dialog->findChild<QListWidget *>(QStringLiteral("lbGenres"));
    for (int i = 0; i < list->count(); ++i)
        rows << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QString()) + list->item(i)->text();
    return rows;
}

// The country choices of an entry, opened by the "..." button of its Country row in the playlist window,
// are in the order of the user's language: names that begin with an accented letter stand among those of
// their base letter, not after "Z".
TEST_F(PlayListDialogsTest, TheCountryChoicesAreInTheOrderOfTheUsersLanguage)
{
    TPlayListItem *root = frmMain->PlayListRoot;
    root->Clear();
    TPlayListItem *film = root->GetItem(root->AddFile(QStringLiteral("/films/film.avi")));
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    frmPlayList->tcMovieData->setCurrentIndex(0);
    frmPlayList->SelectPlayListItem(film);
    // The row is looked up by its property code, not by a fixed number, so reordering the grid
    // does not break the test. It stays -1 when no row has the code, and the assertion then ends
    // the test before the row is used.
    int countryRow = -1;
    for (int r = 0; r < TfrmPlayList::PropertyRowCount; ++r)
        if (frmPlayList->PropertyCode(r) == mdCountry)
            countryRow = r;
    ASSERT_GE(countryRow, 0);
    TVirtualEditTreeExt *props = frmPlayList->treeProps;
    // Plain means that the first character is ASCII (below 128). An empty name does not count as
    // plain.
    const auto startsPlain = [](const QString &Name) { return !Name.isEmpty() && Name.at(0).unicode() < 128; };
    // Stays true only if the names of both languages are also in character code order. The final
    // check wants it false: otherwise a plain sort would pass this test as well, and it would
    // prove nothing about the collation.
    bool orderedByCodePoint = true;
    for (QLocale::Language language : {QLocale::English, QLocale::Czech}) {
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        // Lives for one pass of the loop, so each language has its own guard around the opening of
        // the dialog and the sorting checks.
        localeGuard locale(language);
        QStringList shown;
        // The Country row is put into editing first, on its value column, because the button click
        // below is given only a button number and no row.
        ASSERT_TRUE(props->EditNode(props->RootNode(countryRow), 1));
        {
            // Runs inside treePropsButtonClick while the dialog is open. The rows are copied out
            // before reject, and rejecting is what leaves the film's country empty for the check
            // at the end.
            ModalDialogAnswerer answers({[&](QDialog *d) {
                shown = genreRows(d);
                d->reject();
            }});
            frmPlayList->treePropsButtonClick(1);
            ASSERT_EQ(answers.seen.size(), 1);
            EXPECT_EQ(answers.seen[0].Title, S_MD_Country);
        }
        // A short or empty list would be in order by chance, so the order is judged only on a list
        // of real size.
        ASSERT_GT(shown.size(), 50);
        QStringList expected = shown;
        const QCollator collator{QLocale(language)};
        // Stable, so names that the collator holds equal keep the order in which they were shown
        // and cannot cause a false difference.
        std::stable_sort(expected.begin(), expected.end(), collator);
        EXPECT_EQ(shown, expected);
        QStringList byCodePoint = shown;
        byCodePoint.sort();
        orderedByCodePoint = orderedByCodePoint && shown == byCodePoint;
        // A name with an accented first letter comes before the last plain one.
        const auto lastPlain = std::find_if(shown.crbegin(), shown.crend(), startsPlain);
        const auto firstAccented = std::find_if_not(shown.cbegin(), shown.cend(), startsPlain);
        // Without an accented name there is nothing to compare, and the end iterator must not be
        // read for the message.
        if (firstAccented != shown.cend()) {
            // The right side turns the reverse iterator into a forward index. With five names and
            // the last plain one at index 3, lastPlain is crbegin + 1, so crend - lastPlain is 4,
            // and less 1 gives 3.
            EXPECT_LT(firstAccented - shown.cbegin(), shown.crend() - lastPlain - 1) << firstAccented->toStdString();
        }
    }
    // (The names of these languages are not all in the order of their character codes.)
    EXPECT_FALSE(orderedByCodePoint);
    EXPECT_TRUE(film->MovieData().Field(mdCountry).isEmpty());
    frmPlayList->hide();
    root->Clear();
}

TEST_F(PlayListDialogsTest, TheGenreListChecksTheCurrentGenresAndGivesThemInListOrder)
{
    struct Case {
        const char *What;
        QString Current;
        QStringList Shown;
        std::function<void(QListWidget *)> User;
        bool Ok;
        QString Result;
    };
    // Unsorted, with blanks around a name and an empty entry: the dialog has to show just Action,
    // Comedy, Drama and War, in that order.
    const QString choices = QStringLiteral("Drama, Action,, Comedy ,War");
    // OK joins the checked rows with a comma and a blank, in list order and in the list's
    // spelling, so "drama/Comedy" becomes "Comedy, Drama". Cancel rewrites only the separators of
    // the old value: " Drama/Pipe|genre " is trimmed, the slash becomes a bare comma and the bar a
    // blank, giving "Drama,Pipe genre".
    const std::vector<Case> cases = {
        {"slash-separated, other case", QStringLiteral("drama/Comedy"),
         {QStringLiteral("Action"), QStringLiteral("[x] Comedy"), QStringLiteral("[x] Drama"), QStringLiteral("War")},
         {}, true, QStringLiteral("Comedy, Drama")},
        {"a genre without a choice is appended", QStringLiteral("Western,\u00A0War"),
         {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("Drama"), QStringLiteral("[x] War"),
          QStringLiteral("[x] Western")},
         {}, true, QStringLiteral("War, Western")},
        {"everything unchecked", QStringLiteral("Action"), {QStringLiteral("[x] Action"), QStringLiteral("Comedy"),
                                                            QStringLiteral("Drama"), QStringLiteral("War")},
         [](QListWidget *List) { List->item(0)->setCheckState(Qt::Unchecked); }, true, QString()},
        {"checked by the user", QString(), {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("Drama"),
                                            QStringLiteral("War")},
         [](QListWidget *List) { List->item(3)->setCheckState(Qt::Checked); }, true, QStringLiteral("War")},
        {"cancel keeps the value, read", QStringLiteral(" Drama/Pipe|genre "),
         {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("[x] Drama"), QStringLiteral("War"),
          QStringLiteral("[x] Pipe|genre")},
         [](QListWidget *List) { List->item(0)->setCheckState(Qt::Checked); }, false, QStringLiteral("Drama,Pipe genre")},
    };
    for (const Case &c : cases) {
        QStringList shown;
        QString title;
        ModalDialogAnswerer answers({[&](QDialog *d) {
            shown = genreRows(d);
            title = d->windowTitle();
            // An empty function means that the user touches no row before closing the dialog.
            if (c.User)
                c.User(d->findChild<QListWidget *>(QStringLiteral("lbGenres")));
            if (c.Ok)
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            else
                d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        }});
        // No case expects this text, so the check fails if EditGenres leaves the result unwritten,
        // be it on Cancel or with nothing checked.
        QString result = QStringLiteral("unchanged");
        EXPECT_EQ(EditGenres(choices, c.Current, S_MD_Genre, result), c.Ok) << c.What;
        EXPECT_EQ(shown, c.Shown) << c.What;
        EXPECT_EQ(title, S_MD_Genre) << c.What;
        EXPECT_EQ(result, c.Result) << c.What;
    }
}

TEST_F(PlayListDialogsTest, TheMemoGivesItsTextTrimmedAsOneLine)
{
    struct Case {
        const char *What;
        QString Current;
        QString Shown;
        QString Typed; // empty: left as shown
        bool Ok;
        QString Result;
    };
    // A CR LF pair counts as one break, so "First line\r\nSecond" gets a single blank. Bars and
    // breaks are replaced one for one and blanks are not merged: "A | B" keeps its two blanks and
    // gains one for the bar, which makes three.
    const std::vector<Case> cases = {
        {"leading empty lines dropped", QStringLiteral("\r\n\r\nFirst line\r\nSecond"), QStringLiteral("First line\nSecond"),
         QString(), true, QStringLiteral("First line Second")},
        {"typed text trimmed, breaks and bars become blanks", QStringLiteral("old"), QStringLiteral("old"),
         QStringLiteral("\n\n  Actors: A | B\nC\n\n"), true, QStringLiteral("Actors: A   B C")},
        {"cancel keeps the value", QStringLiteral("Kept|value"), QStringLiteral("Kept|value"), QStringLiteral("other"),
         false, QStringLiteral("Kept value")},
    };
    for (const Case &c : cases) {
        QString shown;
        ModalDialogAnswerer answers({[&](QDialog *d) {
            auto *memo = d->findChild<QPlainTextEdit *>(QStringLiteral("memo"));
            shown = memo->toPlainText();
            if (!c.Typed.isEmpty())
                memo->setPlainText(c.Typed);
            c.Ok ? d->accept() : d->reject();
        }});
        // Starts empty, so the Cancel case also shows that EditMemo writes the old value into it.
        QString result;
        EditMemo(S_MD_Actors, c.Current, result);
        EXPECT_EQ(shown, c.Shown) << c.What;
        EXPECT_EQ(result, c.Result) << c.What;
    }
}

TEST_F(PlayListDialogsTest, TheHistoryListsTheDatesAndTheButtonsEditThem)
{
    // The expected texts come from the system locale's short format, as the editor's new dates do,
    // so the test does not depend on the machine's regional settings.
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString newYear = QLocale::system().toString(QDate(2020, 1, 1), QLocale::ShortFormat);
    QStringList shown;
    QString picked;
    ModalDialogAnswerer answers({[&](QDialog *d) {
        // EditHistory has to open this very form: the static_cast does not check it at run time.
        auto *form = static_cast<TfrmHistoryEditor *>(d);
        for (int i = 0; i < form->lbHistory->count(); ++i)
            shown << form->lbHistory->item(i)->text();
        picked = form->PickedDateText();
        // From here the list goes from 1.1.2001, 2.2.2002 to today, 1.1.2001, 2.2.2002. Replacing
        // row 2 puts the new year date there, and removing row 1 leaves today and the new year
        // date, which is the expected result.
        form->btnAddDate->click();          // today at the top
        form->date->setDate(QDate(2020, 1, 1));
        form->lbHistory->setCurrentRow(2);  // the second of the old dates
        form->btnReplaceDate->click();
        form->lbHistory->setCurrentRow(1);
        form->btnRemoveDate->click();
        // Puts the date field back to today after it was set to 2020. It leaves the list alone, as
        // the result below shows.
        form->btnToday->click();
        picked += QLatin1Char('|') + form->PickedDateText();
        form->btnOK->click();
    }});
    QString result;
    // The blank entry and the trailing comma yield no rows. Old dates are listed as they were
    // written, not reformatted for the locale.
    EXPECT_TRUE(EditHistory(S_History, QStringLiteral("1.1.2001, , 2.2.2002,"), result));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1.1.2001"), QStringLiteral("2.2.2002")}));
    EXPECT_EQ(picked, today + QLatin1Char('|') + today);
    EXPECT_EQ(result, today + QStringLiteral(", ") + newYear);

    // Cancel keeps the value (as a data text).
    ModalDialogAnswerer cancel({[](QDialog *d) {
        // Adds a date first, so that Cancel has an edit to throw away.
        static_cast<TfrmHistoryEditor *>(d)->btnAddDate->click();
        d->reject();
    }});
    EXPECT_FALSE(EditHistory(S_History, QStringLiteral("1.1.2001|x"), result));
    EXPECT_EQ(result, QStringLiteral("1.1.2001 x"));
}

TEST_F(PlayListDialogsTest, TheHistoryEditorTakesItsCaptionsFromTheLanguageFile)
{
    frmMain->Translate(QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng"));
    QStringList captions;
    ModalDialogAnswerer answers({[&](QDialog *d) {
        auto *form = static_cast<TfrmHistoryEditor *>(d);
        captions << form->btnAddDate->text() << form->btnToday->text() << form->btnOK->text() << form->btnCancel->text();
        d->reject();
    }});
    QString result;
    EditHistory(S_History, QString(), result);
    // Back to the built-in texts before the check, so that tests run later in the same process do
    // not meet Czech captions.
    frmMain->Translate(QString());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Přidat datum"), QStringLiteral("Dnes"), QStringLiteral("OK"),
                                     QStringLiteral("&Storno")}));
}

TEST_F(PlayListDialogsTest, TheTimePromptGivesTheTimeOnOkAndZeroOtherwise)
{
    QString title;
    QRect editArea, dialogArea;
    // Two callbacks for two prompts, used in order: the first answers with OK, the second with the
    // close box.
    ModalDialogAnswerer answers({[&](QDialog *d) {
                                     auto *edit = d->findChild<TVokValEdit *>(QStringLiteral("edTime"));
                                     title = d->windowTitle();
                                     // Mapped into the dialog's coordinates, since the field's own
                                     // position is relative to its parent widget, which need not
                                     // be the dialog.
                                     editArea = QRect(edit->mapTo(d, QPoint(0, 0)), edit->size());
                                     dialogArea = d->rect();
                                     edit->SetFloatValue(90.5L);
                                     // Emitted directly in place of a click on the unit button: it
                                     // turns the 90.5 just set into the -90.5 expected below.
                                     emit edit->unitClicked(); // the unit changes the sign
                                     d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
                                 },
                                 [](QDialog *d) {
                                     d->findChild<TVokValEdit *>(QStringLiteral("edTime"))->SetFloatValue(12);
                                     d->close(); // the close box
                                 }});
    EXPECT_EQ(AskTime(S_OFFSET_Caption, QString()), -90.5L);
    EXPECT_EQ(title, S_OFFSET_Caption);
    // The time and its unit button show whole: the prompt is not only its OK button.
    EXPECT_GE(editArea.height(), 23);
    EXPECT_GE(editArea.width(), 160);
    EXPECT_TRUE(dialogArea.contains(editArea)) << editArea.x() << "," << editArea.y() << " " << editArea.width() << "x"
                                               << editArea.height();
    // The 12 entered in the second prompt is dropped, because the close box counts as no answer.
    EXPECT_EQ(AskTime(S_OFFSET_Caption, QString()), 0);
}

} // namespace
