// The search and replace window in the running program: every filter as the window's controls set it,
// the start row and the direction, marking the results, replacing in both lists from the editor and
// from the translator (all at once, and asked one occurrence at a time), the messages at the ends of a
// list, and input a user can give: an empty text, characters that mean something in patterns, very
// long subtitles and a replacement that holds the text it replaces.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <functional>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SharedSettings.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VokButtonValEdit.h"
#include "VokKeyboardControl.h"

#include "QStringPrinter.h"

namespace {

// One subtitle of a fixture list: its lines, own style, the style of its first line, marked, frames.
struct Row {
    QStringList Lines;
    QString Style;
    // An empty value leaves the line without a style of its own, because fillList then skips the
    // write to column 1.
    QString LineStyle;
    bool Marked;
    Int64 Start;
    Int64 End;
};

// Rebuilds List from Rows inside one BeginUpdate/EndUpdate pair. Whatever the list held before is
// lost, so a test that needs old contents must read them first.
void fillList(TSubtitles *List, const QList<Row> &Rows)
{
    List->BeginUpdate();
    List->Clear();
    // Set before the first SetFrame, so that the frames of all rows are written under the same
    // mode.
    List->SetTimeMode(0);
    for (const Row &r : Rows) {
        TSubtitle *s = List->Add();
        s->SetFrame(stStart, r.Start);
        s->SetFrame(stEnd, r.End);
        for (int i = 0; i < r.Lines.size(); ++i)
            s->SetLineValue(i, 0, r.Lines.at(i));
        // The subtitle's own style and the style of its first line are stored apart, which lets a
        // row carry "Song" in just one of the two places, as rows 1 and 5 of filterRows do.
        s->SetStyle(r.Style);
        if (!r.LineStyle.isEmpty())
            s->SetLineValue(0, 1, r.LineStyle);
        s->SetMarked(r.Marked);
    }
    List->EndUpdate();
    // Cleared last, after the filling is done, so that a later Modified() tells what the search or
    // replacement did and not that the fixture was built.
    List->SetModified(false);
}

// Plain subtitles one after another, one per text ("|" between lines).
void fillTexts(TSubtitles *List, const QStringList &Texts)
{
    QList<Row> rows;
    Int64 frame = 10;
    for (const QString &t : Texts) {
        // Frames run 10 to 50, 110 to 150, 210 to 250 and so on. The gap of 60 frames keeps
        // neighbours from overlapping, and a text without "|" gives a subtitle of one line.
        rows.append(Row{t.split(QLatin1Char('|')), QString(), QString(), false, frame, frame + 40});
        frame += 100;
    }
    fillList(List, rows);
}

// The reverse of fillTexts: joins the lines of a subtitle with "|", so a whole list can be
// compared with one QStringList. Styles, marks and frames are not part of the result.
QStringList texts(const TSubtitles *List)
{
    QStringList result;
    for (int i = 0; i < List->Count(); ++i) {
        QStringList lines;
        for (const TSubLine &l : List->Items(i)->Lines())
            lines.append(l.Text);
        result.append(lines.join(QLatin1Char('|')));
    }
    return result;
}

// Row 0 only starts the searches (a forward search in search mode tests from row 1 on). Rows 4 and 5
// overlap; row 3 is far wider than the reference picture.
const QList<Row> filterRows = {
    {{QStringLiteral("start")}, QString(), QString(), false, 0, 40},
    {{QStringLiteral("Hello there"), QStringLiteral("second line")}, QStringLiteral("Song"), QString(), true, 100, 140},
    {{QStringLiteral("HELLO again")}, QStringLiteral("*Default"), QString(), false, 200, 240},
    {{QString(200, QLatin1Char('W'))}, QString(), QString(), false, 300, 340},
    {{QStringLiteral("hello")}, QString(), QString(), false, 400, 480},
    {{QStringLiteral("bye (a.c)")}, QString(), QStringLiteral("Song"), false, 450, 520},
};

// The windows and both subtitle lists are globals that live on from test to test. SetUp therefore
// puts back the pane order, the page and the controls, while the lists are left for the tests to
// fill; a test that relies on list contents must fill them itself.
class SearchReplace : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(true); }

    void SetUp() override
    {
        StartInFramesAt25Fps();
        // The oversize filter measures against the reference picture, so its width is fixed here;
        // otherwise the result for the row of 200 "W" would hang on the setting in force.
        SharedSettings().RefWidth = 1024;
        // The translator test ends with the panes reversed, so the order may have to be turned
        // back. Setting the flag is not enough: FormShow has to run after it for the form to take
        // over the new order.
        if (!frmTranslator->FirstSubOnTop) {
            frmTranslator->FirstSubOnTop = true;
            frmTranslator->FormShow();
        }
        // Tests that look at the line editor switch to page 0 themselves.
        frmMain->mainPageControl->setCurrentIndex(2);
        resetWindow();
    }

    void TearDown() override
    {
        frmSearch->hide();
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    static TfrmSearch *w() { return frmSearch; }

    // The window as it is at start.
    static void resetWindow()
    {
        // The tab goes first: the replace tab forces "search for" on and disables it, so the box
        // is set only once the search tab is back.
        w()->tcSearchReplace->setCurrentIndex(0);
        w()->cbSearchFor->setChecked(true);
        w()->edSearchFor->clear();
        w()->cbSearchExclude->setChecked(false);
        w()->edSearchExclude->clear();
        w()->edReplace->clear();
        w()->cbCaseSensitive->setChecked(false);
        // These are the neutral choices of six radio groups. Qt refuses to uncheck the checked
        // button of an exclusive group, so a group is reset by checking another of its buttons,
        // never by setChecked(false) on the current one.
        for (QRadioButton *b : {w()->rbgmIgnore, w()->rbgoIgnore, w()->rbglIgnore, w()->rbLineIgnore, w()->rbStyleIgnore,
                                w()->rbdForward})
            b->setChecked(true);
        w()->edLine->SetInt64Value(2);
        // Must be empty here, because the style cases add one name and then choose index 0.
        w()->cmbStyle->clear();
        w()->cbSearchAll->setChecked(false);
        // setChecked does not emit clicked(), so the handler is called by hand; it brings what
        // depends on the box, such as whether "Mark results" can be chosen, in line with it.
        w()->cbSearchAllClick();
        w()->cbMarkResults->setChecked(false);
        w()->cbReplaceAsk->setChecked(true);
    }

    // Sets just the controls a replacement needs and leaves filters and direction as they are, so
    // call resetWindow before it when an earlier step changed those. The tab is switched first,
    // since that also turns the text condition on.
    static void replaceTab(const QString &Find, const QString &By, bool Ask, bool All)
    {
        w()->tcSearchReplace->setCurrentWidget(w()->tsReplace);
        w()->edSearchFor->setText(Find);
        w()->edReplace->setText(By);
        w()->cbReplaceAsk->setChecked(Ask);
        w()->cbSearchAll->setChecked(All);
    }

    // Which tree shows the main list depends on the pane order, so tests ask here instead of
    // naming a tree.
    static TVirtualEditTreeExt *mainPane()
    {
        return frmTranslator->FirstSubOnTop ? frmTranslator->trTreeTop : frmTranslator->trTreeBottom;
    }

    // Clicks Search again and again from row 0 of the pane that shows the main list, as a user looking
    // for one subtitle after another does, until a message says there is nothing more; the rows found.
    static QList<int> searchHits()
    {
        // SearchTopPane tells the window which pane to work on. The main list is in the top pane
        // exactly when FirstSubOnTop is true, so copying that flag aims the search at the main
        // list in either order.
        w()->SearchTopPane = frmTranslator->FirstSubOnTop;
        mainPane()->SelectNodeByIndex(0, 0);
        ScriptedMessageBox box;
        QList<int> rows;
        // Searching "hello" in filterRows clicks four times: rows 1, 2 and 4 are found and the
        // fourth click brings the message. The bound of Count() + 1 clicks, 7 for six rows, keeps
        // a search that never reports the end from looping for ever; the check after the loop then
        // fails.
        for (int i = 0; i <= MainSubtitles->Count() && box.calls.isEmpty(); ++i) {
            w()->btnSearch->click();
            // The click that brings the message found nothing, so the row focused at that moment
            // is the previous hit and must not be added twice.
            if (box.calls.isEmpty())
                rows.append(mainPane()->GetFocusedIndex());
        }
        EXPECT_EQ(box.calls.size(), 1);
        return rows;
    }
};

} // namespace

TEST_F(SearchReplace, EachFilterFindsItsSubtitles)
{
    fillList(MainSubtitles, filterRows);
    // The second list also holds "hello", so a search that went to the wrong pane would land on
    // other rows than the expected ones.
    fillTexts(SecondSubtitles, {QStringLiteral("hello"), QStringLiteral("hello")});
    RefreshSubtitleViews();

    using Setter = std::function<void(TfrmSearch *)>;
    // Returns a setter that keeps only the pointer, which is fine for the string literals used
    // here but not for a temporary buffer.
    auto find = [](const char *Text) { return [Text](TfrmSearch *f) { f->edSearchFor->setText(QString::fromUtf8(Text)); }; };
    // Turns the text condition off before the wrapped setter runs, so the filter alone decides
    // which rows are found.
    auto noText = [](Setter Then) {
        return [Then](TfrmSearch *f) {
            f->cbSearchFor->setChecked(false);
            Then(f);
        };
    };
    // A pointer to a member picks the radio button, so one helper serves both the "only" and the
    // "all but" choice. The added name ends up at index 0 because resetWindow emptied the box.
    auto style = [](QRadioButton *TfrmSearch::*Button, const char *Name) {
        return [Button, Name](TfrmSearch *f) {
            f->cbSearchFor->setChecked(false);
            f->cmbStyle->addItem(QString::fromUtf8(Name));
            f->cmbStyle->setCurrentIndex(0);
            (f->*Button)->setChecked(true);
        };
    };
    // The count goes into edLine and the button says how to compare with it: rbLineMore with 1
    // finds row 1, the only row of two lines.
    auto lines = [](QRadioButton *TfrmSearch::*Button, int Count) {
        return [Button, Count](TfrmSearch *f) {
            f->cbSearchFor->setChecked(false);
            f->edLine->SetInt64Value(Count);
            (f->*Button)->setChecked(true);
        };
    };
    auto pick = [](QRadioButton *TfrmSearch::*Button) { return [Button](TfrmSearch *f) { (f->*Button)->setChecked(true); }; };

    const struct {
        const char *Name;
        Setter Set;
        // Rows in the order they are found; row 0 is missing because the search begins after it.
        // Rows 4 (400 to 480) and 5 (450 to 520) share frames 450 to 480 and so overlap. Row 5
        // counts as "Song" through its line style alone, and "*Default" in row 2 counts as the
        // default style.
        QList<int> Hits;
    } cases[] = {
        {"no condition: every next row", noText([](TfrmSearch *) {}), {1, 2, 3, 4, 5}},
        {"text, case ignored", find("hello"), {1, 2, 4}},
        {"text, case sensitive",
         [&](TfrmSearch *f) {
             // Only row 1 has this exact spelling; row 2 has "HELLO" and row 4 "hello".
             find("Hello")(f);
             f->cbCaseSensitive->setChecked(true);
         },
         {1}},
        {"text with an excluded text",
         [&](TfrmSearch *f) {
             find("hello")(f);
             f->cbSearchExclude->setChecked(true);
             // Drops row 2, "HELLO again", from the hits 1, 2 and 4. The capitals match because
             // the excluded text is spelt differently in the other way round from a plain copy:
             // here "AGAIN" must meet "again".
             f->edSearchExclude->setText(QStringLiteral("AGAIN"));
         },
         {1, 4}},
        {"pattern characters are plain text", find("(a.c)"), {5}},
        {"a dot is no wildcard", find("h.llo"), {}},
        {"marked", noText(pick(&TfrmSearch::rbgmYes)), {1}},
        {"not marked", noText(pick(&TfrmSearch::rbgmNo)), {2, 3, 4, 5}},
        {"oversize", noText(pick(&TfrmSearch::rbgoYes)), {3}},
        {"not oversize", noText(pick(&TfrmSearch::rbgoNo)), {1, 2, 4, 5}},
        {"overlapping", noText(pick(&TfrmSearch::rbglYes)), {4, 5}},
        {"not overlapping", noText(pick(&TfrmSearch::rbglNo)), {1, 2, 3}},
        {"two lines", lines(&TfrmSearch::rbLineEquals, 2), {1}},
        {"fewer than two lines", lines(&TfrmSearch::rbLineLess, 2), {2, 3, 4, 5}},
        {"more than one line", lines(&TfrmSearch::rbLineMore, 1), {1}},
        {"default style (line styles count)", noText(pick(&TfrmSearch::rbStyleDefault)), {2, 3, 4}},
        {"a style other than the default", noText(pick(&TfrmSearch::rbStyleNondefault)), {1, 5}},
        {"only the chosen style", style(&TfrmSearch::rbStyleSelected, "Song"), {1, 5}},
        {"every style but the chosen one", style(&TfrmSearch::rbStyleExclude, "Song"), {2, 3, 4}},
        {"text and a filter together",
         [&](TfrmSearch *f) {
             // The text alone gives rows 1, 2 and 4 and the overlap alone rows 4 and 5; conditions
             // are joined by "and", which leaves row 4.
             find("hello")(f);
             f->rbglYes->setChecked(true);
         },
         {4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the filter of one case would stay set and narrow the hits of the next.
        resetWindow();
        c.Set(w());
        EXPECT_EQ(searchHits(), c.Hits);
    }
    // Searching changes nothing.
    EXPECT_FALSE(MainSubtitles->Modified());
    EXPECT_EQ(texts(SecondSubtitles), QStringList({QStringLiteral("hello"), QStringLiteral("hello")}));

    // Backward from the last row.
    resetWindow();
    w()->edSearchFor->setText(QStringLiteral("hello"));
    w()->rbdBackward->setChecked(true);
    mainPane()->SelectNodeByIndex(5, 0);
    w()->btnSearch->click();
    EXPECT_EQ(mainPane()->GetFocusedIndex(), 4);
    // The second click goes on from the row the first one focused, so row 4 is not found again and
    // row 3, without the text, is passed over.
    w()->btnSearch->click();
    EXPECT_EQ(mainPane()->GetFocusedIndex(), 2);
}

TEST_F(SearchReplace, SearchAllMarksTheResultsOnlyWhenAskedAndEndsQuietly)
{
    fillList(MainSubtitles, filterRows);
    RefreshSubtitleViews();
    w()->edSearchFor->setText(QStringLiteral("hello"));
    // "Mark results" cannot be chosen without "Search all", and counts only with it.
    EXPECT_FALSE(w()->cbMarkResults->isEnabled());
    // setChecked works on a disabled box too, which makes it possible to test that the tick has no
    // effect while "Search all" is off.
    w()->cbMarkResults->setChecked(true);
    {
        ScriptedMessageBox box;
        mainPane()->SelectNodeByIndex(0, 0);
        w()->btnSearch->click();
        EXPECT_TRUE(box.calls.isEmpty());
    }
    EXPECT_EQ(mainPane()->GetFocusedIndex(), 1);
    EXPECT_FALSE(MainSubtitles->Items(2)->Marked());

    // click() and not setChecked(), because only a real click emits clicked() and so enables "Mark
    // results".
    w()->cbSearchAll->click();
    EXPECT_TRUE(w()->cbMarkResults->isEnabled());
    {
        ScriptedMessageBox box;
        mainPane()->SelectNodeByIndex(0, 0);
        w()->btnSearch->click();
        EXPECT_TRUE(box.calls.isEmpty()); // the end after a hit says nothing
    }
    EXPECT_EQ(mainPane()->GetFocusedIndex(), 4);
    // Focus and selection end on the last hit alone; the earlier hits are kept only as marks.
    EXPECT_EQ(mainPane()->GetSelectedIndexes(), TIndexSelection({4}));
    QList<bool> marks;
    for (int i = 0; i < MainSubtitles->Count(); ++i)
        marks.append(MainSubtitles->Items(i)->Marked());
    // Row 1 was marked by the fixture. Rows 2 and 4 got their marks from the search, and the rows
    // without the text stay unmarked.
    EXPECT_EQ(marks, QList<bool>({false, true, true, false, true, false}));
}

TEST_F(SearchReplace, TheWindowFollowsItsTabsAndButtons)
{
    // isVisible() is false for a child of a hidden window, so the visibility checks below need the
    // window open.
    w()->show();
    // The line-count buttons captioned 5 .. 1 set that number.
    for (int b = 1; b <= 5; ++b) {
        // Buttons count from 1 while their captions fall from 5, hence 6 - b: button 1 sets 5 and
        // button 5 sets 1.
        EXPECT_EQ(w()->edLine->BtnCaption(b), QString::number(6 - b));
        w()->edLine->ClickButton(b);
        EXPECT_EQ(w()->edLine->GetInt64Value(), 6 - b);
    }
    // Unchecked on purpose, so the check after the tab switch shows that replacing turns the text
    // condition back on by itself.
    w()->cbSearchFor->setChecked(false);
    w()->tcSearchReplace->setCurrentWidget(w()->tsReplace);
    EXPECT_TRUE(w()->cbSearchFor->isChecked());
    EXPECT_FALSE(w()->cbSearchFor->isEnabled());
    EXPECT_EQ(w()->btnSearch->text(), QStringLiteral("Replace"));
    EXPECT_TRUE(w()->edReplace->isVisible());
    EXPECT_TRUE(w()->cbReplaceAsk->isVisible());
    EXPECT_FALSE(w()->cbMarkResults->isVisible());
    TSubSearchData options;
    GetSearchOptions(w(), options);
    EXPECT_TRUE(options.Replace);
    EXPECT_TRUE(options.SearchFor);

    w()->tcSearchReplace->setCurrentWidget(w()->tsSearch);
    EXPECT_TRUE(w()->cbSearchFor->isEnabled());
    EXPECT_EQ(w()->btnSearch->text(), QStringLiteral("Search"));
    EXPECT_FALSE(w()->edReplace->isVisible());
    EXPECT_TRUE(w()->cbMarkResults->isVisible());

    // The style choices are the program's styles.
    QStringList styles;
    GlobalStyles->GetStyleNames(styles);
    // The window is already open, so it is hidden first to make show() a real opening before the
    // styles are compared.
    w()->hide();
    w()->show();
    ASSERT_EQ(w()->cmbStyle->count(), styles.size());
    for (int i = 0; i < styles.size(); ++i)
        EXPECT_EQ(w()->cmbStyle->itemText(i), styles.at(i));
    w()->btnHide->click();
    EXPECT_FALSE(w()->isVisible());
}

TEST_F(SearchReplace, ReplaceAllFromTheEditorChangesTheMainListOnly)
{
    fillTexts(MainSubtitles, {QStringLiteral("foo one"), QStringLiteral("two"), QStringLiteral("foo foo|and FOO"),
                              QStringLiteral("Foo three")});
    fillTexts(SecondSubtitles, {QStringLiteral("foo"), QStringLiteral("foo")});
    RefreshSubtitleViews();
    frmMain->mainPageControl->setCurrentIndex(0);
    // With "Search all" the replacement runs from the focused row to the end, so the focus on row
    // 0 is what brings the whole list into reach.
    frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    frmEditor->aSearch->trigger();
    ASSERT_TRUE(w()->isVisible());
    EXPECT_EQ(w()->SearchTopPane, frmTranslator->FirstSubOnTop);

    replaceTab(QStringLiteral("foo"), QStringLiteral("bar"), false, true);
    {
        ScriptedMessageBox box;
        w()->btnSearch->click();
        EXPECT_TRUE(box.calls.isEmpty());
    }
    // Replace mode starts with the focused row itself.
    EXPECT_EQ(texts(MainSubtitles), QStringList({QStringLiteral("bar one"), QStringLiteral("two"),
                                                 QStringLiteral("bar bar|and bar"), QStringLiteral("bar three")}));
    EXPECT_TRUE(MainSubtitles->Modified());
    EXPECT_EQ(texts(SecondSubtitles), QStringList({QStringLiteral("foo"), QStringLiteral("foo")}));
    EXPECT_FALSE(SecondSubtitles->Modified());
    // The line editor shows the last subtitle replaced, as it now is; the grids show the new texts.
    EXPECT_EQ(CurrentSubtitleIndex, 3);
    EXPECT_EQ(frmEditor->memoText->Lines(), QStringList({QStringLiteral("bar three")}));
    EXPECT_EQ(frmEditor->SubtitleTree->GetFocusedIndex(), 3);
    // Column 5 of this tree shows the text with "|" between the lines, the same form that texts()
    // gives.
    EXPECT_EQ(frmEditor->SubtitleTree->Text(frmEditor->SubtitleTree->RootNode(2), 5), QStringLiteral("bar bar|and bar"));

    // A replacement that holds the text it replaces is not replaced again.
    frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    replaceTab(QStringLiteral("bar"), QStringLiteral("barbar"), false, true);
    w()->btnSearch->click();
    EXPECT_EQ(texts(MainSubtitles), QStringList({QStringLiteral("barbar one"), QStringLiteral("two"),
                                                 QStringLiteral("barbar barbar|and barbar"), QStringLiteral("barbar three")}));
}

TEST_F(SearchReplace, ReplaceAllFromTheTranslatorWorksOnTheListOfEitherPane)
{
    const struct {
        const char *Name;
        bool FirstSubOnTop;
        bool TopButton;
        // True exactly when TopButton equals FirstSubOnTop, since the main list is in the top pane
        // only while that flag is set.
        bool MainChanged;
    } cases[] = {
        {"lower pane, second list", true, false, false},
        {"upper pane, main list", true, true, true},
        {"reversed: upper pane, second list", false, true, false},
        {"reversed: lower pane, main list", false, false, true},
    };
    // Both lists start with the same texts, so the only thing that can tell them apart afterwards
    // is which one was replaced in. "cat|CAT cat" covers another line, other case and two hits in
    // one line.
    const QStringList before = {QStringLiteral("a cat"), QStringLiteral("no"), QStringLiteral("cat|CAT cat")};
    const QStringList after = {QStringLiteral("a dog"), QStringLiteral("no"), QStringLiteral("dog|dog dog")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        fillTexts(MainSubtitles, before);
        fillTexts(SecondSubtitles, before);
        if (frmTranslator->FirstSubOnTop != c.FirstSubOnTop) {
            frmTranslator->FirstSubOnTop = c.FirstSubOnTop;
            frmTranslator->FormShow();
        }
        RefreshSubtitleViews();
        TVirtualEditTreeExt *pane = c.TopButton ? frmTranslator->trTreeTop : frmTranslator->trTreeBottom;
        // Column 3 is focused before the search, and the check at the end of the pass expects it
        // to be kept while the row moves to 2, the last row with a hit.
        pane->SelectNodeByIndex(0, 3);
        pane->SetFocusedColumn(3);
        (c.TopButton ? frmTranslator->btnSearchTop : frmTranslator->btnSearch)->trigger();
        ASSERT_TRUE(w()->isVisible());
        EXPECT_EQ(w()->SearchTopPane, c.TopButton);
        replaceTab(QStringLiteral("cat"), QStringLiteral("dog"), false, true);
        {
            ScriptedMessageBox box;
            w()->btnSearch->click();
            EXPECT_TRUE(box.calls.isEmpty());
        }
        EXPECT_EQ(texts(MainSubtitles), c.MainChanged ? after : before);
        EXPECT_EQ(texts(SecondSubtitles), c.MainChanged ? before : after);
        EXPECT_EQ(pane->GetFocusedIndex(), 2);
        EXPECT_EQ(pane->GetFocusedColumn(), 3);
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }
}

TEST_F(SearchReplace, AskedReplacementsFollowTheAnswers)
{
    fillTexts(MainSubtitles, {QStringLiteral("foo foo foo"), QStringLiteral("foo")});
    RefreshSubtitleViews();
    mainPane()->SelectNodeByIndex(0, 0);
    // The window is not opened through a button here, so the pane has to be set by hand.
    w()->SearchTopPane = frmTranslator->FirstSubOnTop;
    replaceTab(QStringLiteral("foo"), QStringLiteral("bar"), true, true);
    {
        // No passes the first, Yes replaces the second, Cancel ends everything (Search all too).
        ScriptedMessageBox box({IDNO, IDYES, IDCANCEL});
        w()->btnSearch->click();
        // All three questions belong to row 0. Row 1 also holds "foo" but is never asked about,
        // because Cancel stops the whole run and not just the current subtitle.
        ASSERT_EQ(box.calls.size(), 3);
        for (const auto &call : box.calls) {
            EXPECT_EQ(call.Text, QStringLiteral("Do you want to replace this text?"));
            EXPECT_EQ(call.Buttons, MB_YESNOCANCEL);
        }
    }
    EXPECT_EQ(texts(MainSubtitles), QStringList({QStringLiteral("foo bar foo"), QStringLiteral("foo")}));

    // From the editor the line editor shows each occurrence selected before the question.
    frmMain->mainPageControl->setCurrentIndex(0);
    // The controls still hold the values of the first part, asking and "Search all" included; only
    // the start row is put back.
    mainPane()->SelectNodeByIndex(0, 0);
    QStringList selected;
    // Its own hook, since the selection has to be read at the moment of the question. The first
    // answer is No and the later ones are Yes.
    const TMessageBoxHook previous = SetMessageBoxHook([&](const QString &, const QString &, int, unsigned) {
        selected.append(frmEditor->memoText->textCursor().selectedText());
        return selected.size() == 1 ? IDNO : IDYES;
    });
    MessageBoxesEnabled = true;
    w()->btnSearch->click();
    DisableMessageBoxes();
    // The hook refers to the local list "selected", so it must be taken out before the test
    // returns.
    SetMessageBoxHook(previous);
    EXPECT_EQ(selected, QStringList({QStringLiteral("foo"), QStringLiteral("foo"), QStringLiteral("foo")}));
    // The list began this part as "foo bar foo" and "foo", which makes three questions: No keeps
    // the first "foo", then Yes changes the last one of row 0 and the one in row 1.
    EXPECT_EQ(texts(MainSubtitles), QStringList({QStringLiteral("foo bar bar"), QStringLiteral("bar")}));
}

TEST_F(SearchReplace, TheEndsOfTheListAndNothingFoundAreSaidAndChangeNothing)
{
    fillTexts(MainSubtitles, {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x"),
                              QStringLiteral("y")});
    RefreshSubtitleViews();
    const struct {
        const char *Name;
        bool Replace;
        bool Forward;
        // At the very end in the chosen direction the click gives the "already at" message, even
        // in replace mode with a focused row that holds the text: "y" in row 4 and "x" in row 0
        // stay as they are.
        int Focused;
        const char *Text;
        QString Message; // empty: none
        // From row 2, "y" is next found in row 4. Backward from row 2 only the two "x" rows are
        // left, so the focus stays at 2 and the message says that nothing was found.
        int Found;       // the focused row after the click
    } cases[] = {
        {"forward from the last row", false, true, 4, "x", S_MSG_AllreadyAtEnd, 4},
        {"forward from the last row, replacing", true, true, 4, "y", S_MSG_AllreadyAtEnd, 4},
        {"backward from the first row", false, false, 0, "x", S_MSG_AllreadyAtStart, 0},
        {"backward from the first row, replacing", true, false, 0, "x", S_MSG_AllreadyAtStart, 0},
        {"nothing found", false, true, 0, "z", S_MSG_SubNotFound, 0},
        {"an empty text is found nowhere", false, true, 0, "", S_MSG_SubNotFound, 0},
        {"an empty text replaces nothing", true, true, 0, "", S_MSG_SubNotFound, 0},
        {"searching starts after the focused row", false, true, 2, "y", QString(), 4},
        {"backward searching starts before it", false, false, 2, "y", S_MSG_SubNotFound, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        resetWindow();
        if (c.Replace)
            replaceTab(QString::fromUtf8(c.Text), QStringLiteral("q"), false, false);
        else
            w()->edSearchFor->setText(QString::fromUtf8(c.Text));
        (c.Forward ? w()->rbdForward : w()->rbdBackward)->setChecked(true);
        mainPane()->SelectNodeByIndex(c.Focused, 0);
        w()->SearchTopPane = frmTranslator->FirstSubOnTop;
        // A new box for each case, so the number of calls starts at zero.
        ScriptedMessageBox box;
        w()->btnSearch->click();
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(box.calls.isEmpty());
        } else {
            // Stops the test here when no message came, because the next checks read calls[0].
            ASSERT_EQ(box.calls.size(), 1);
            EXPECT_EQ(box.calls[0].Text, c.Message);
            EXPECT_EQ(box.calls[0].Kind, MK_Information);
        }
        EXPECT_EQ(mainPane()->GetFocusedIndex(), c.Found);
        EXPECT_FALSE(MainSubtitles->Modified());
    }
    // Replacing starts at the focused row itself.
    resetWindow();
    replaceTab(QStringLiteral("y"), QStringLiteral("q"), false, false);
    mainPane()->SelectNodeByIndex(2, 0);
    w()->btnSearch->click();
    EXPECT_EQ(texts(MainSubtitles).at(2), QStringLiteral("q"));
    // Without "Search all" one click changes one subtitle, so the second "y" is left.
    EXPECT_EQ(texts(MainSubtitles).at(4), QStringLiteral("y"));
}

TEST_F(SearchReplace, AHitInTheSecondListIsNotSelectedInTheLineEditor)
{
    // The line editor shows the main list: the row moves there with the panes, but the found text's
    // place belongs to the second list's subtitle and is not selected in the main list's text.
    fillTexts(MainSubtitles, {QStringLiteral("main 0"), QStringLiteral("main 1"), QStringLiteral("main two")});
    fillTexts(SecondSubtitles, {QStringLiteral("second 0"), QStringLiteral("second 1"), QStringLiteral("a needle")});
    RefreshSubtitleViews();
    frmMain->mainPageControl->setCurrentIndex(0);
    w()->SearchTopPane = !frmTranslator->FirstSubOnTop; // the pane of the second list
    // SetUp put the main list on top, so the second list is in the lower tree.
    frmTranslator->trTreeBottom->SelectNodeByIndex(0, 0);
    w()->edSearchFor->setText(QStringLiteral("needle"));
    w()->btnSearch->click();
    EXPECT_EQ(frmTranslator->trTreeBottom->GetFocusedIndex(), 2);
    EXPECT_EQ(frmEditor->memoText->Lines(), QStringList({QStringLiteral("main two")}));
    // "needle" starts at position 2 of "a needle". The same place in "main two" would select "in
    // two", which is what this check rules out.
    EXPECT_FALSE(frmEditor->memoText->textCursor().hasSelection());
}

TEST_F(SearchReplace, VeryLongSubtitlesAreSearchedAndReplacedToTheEnd)
{
    // The hit stands behind a million characters, so it is found only when the line is searched to
    // its very end.
    const QString longLine = QString(1000000, QLatin1Char('x')) + QStringLiteral("needle");
    QString pairs;
    for (int i = 0; i < 2000; ++i)
        pairs += QStringLiteral("ab");
    fillTexts(MainSubtitles, {QStringLiteral("start"), pairs, longLine});
    RefreshSubtitleViews();

    w()->edSearchFor->setText(QStringLiteral("NEEDLE"));
    mainPane()->SelectNodeByIndex(0, 0);
    w()->SearchTopPane = frmTranslator->FirstSubOnTop;
    w()->btnSearch->click();
    EXPECT_EQ(mainPane()->GetFocusedIndex(), 2);

    // Every one of 2,000 occurrences replaced by a text that holds it, each once.
    resetWindow();
    replaceTab(QStringLiteral("ab"), QStringLiteral("abab"), false, true);
    mainPane()->SelectNodeByIndex(0, 0);
    w()->btnSearch->click();
    // Each "ab" became "abab" once, so 2,000 pairs turn into 4,000, which is pairs twice over.
    // Searching the inserted text again would give more, or never finish.
    EXPECT_EQ(texts(MainSubtitles).at(1), pairs + pairs);
    EXPECT_EQ(texts(MainSubtitles).at(2), longLine);
}

TEST_F(SearchReplace, TheSearchKeyOnTheEditorTabOpensTheWindowForTheMainList)
{
    fillTexts(MainSubtitles, {QStringLiteral("a"), QStringLiteral("b")});
    RefreshSubtitleViews();
    frmMain->mainPageControl->setCurrentIndex(0);
    // Qt gives keyboard focus only within the active window, so the main window is activated
    // before the tree takes the focus.
    QApplication::setActiveWindow(frmMain);
    frmEditor->SubtitleTree->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), frmEditor->SubtitleTree);
    // Set to the wrong pane on purpose, so the check below passes only if the key itself points
    // the search at the main list.
    w()->SearchTopPane = !frmTranslator->FirstSubOnTop;
    EXPECT_TRUE(frmMain->Keyboard->DispatchKey(std::uint16_t('F'), TKeyModifiers{TKeyModifier::kmCtrl},
                                               TKeyPressType::kpDown, TKeyFlags(), true, true));
    EXPECT_TRUE(w()->isVisible());
    EXPECT_EQ(w()->SearchTopPane, frmTranslator->FirstSubOnTop);

    // With an empty main list the window stays hidden.
    w()->hide();
    MainSubtitles->Clear();
    RefreshSubtitleViews();
    // The search window was open in between, so activation and focus are set again to give the key
    // the same starting point as before.
    QApplication::setActiveWindow(frmMain);
    frmEditor->SubtitleTree->setFocus();
    frmMain->Keyboard->DispatchKey(std::uint16_t('F'), TKeyModifiers{TKeyModifier::kmCtrl}, TKeyPressType::kpDown,
                                   TKeyFlags(), true, true);
    EXPECT_FALSE(w()->isVisible());
}
