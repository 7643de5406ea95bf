/*
 * Provides the modeless search and replace window and the loop that carries a search out on one of
 * the translator's two subtitle lists. The button turns the controls into an options record, picks
 * the list shown in the pane that SearchTopPane names, and starts at that pane's focused row. The
 * loop selects each matching subtitle in the grid and then shows, marks or replaces in it. The
 * line editor works on the main list too, through CurrentSubtitleIndex, so its pending text is
 * written back before the search, and it must release a subtitle before that subtitle is changed.
 */
#include "SearchUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SharedSettings.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "ValEditCommon.h"
#include "VokButtonValEdit.h"

TfrmSearch *frmSearch = nullptr;

namespace {

// Radio buttons with the same parent exclude each other, so Parent has to be the group box and not
// the window; otherwise the groups would switch each other off.
QRadioButton *radio(QWidget *Parent, QLayout *Layout, const char *Name, const char *Caption, bool Checked = false)
{
    auto *b = new QRadioButton(QString::fromLatin1(Caption), Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setChecked(Checked);
    Layout->addWidget(b);
    return b;
}

QCheckBox *check(QWidget *Parent, const char *Name, const char *Caption, bool Checked = false)
{
    auto *b = new QCheckBox(QString::fromLatin1(Caption), Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setChecked(Checked);
    return b;
}

QGroupBox *group(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *g = new QGroupBox(QString::fromLatin1(Caption), Parent);
    g->setObjectName(QString::fromLatin1(Name));
    return g;
}

// A three-way group (Ignore, Yes, No), "Ignore" chosen.
QGroupBox *threeWay(QWidget *Parent, const char *Name, const char *Caption, const char *Prefix, QRadioButton *&Ignore,
                    QRadioButton *&Yes, QRadioButton *&No)
{
    QGroupBox *g = group(Parent, Name, Caption);
    auto *l = new QVBoxLayout(g);
    // The object names are put together from the prefix: "rbgm" and "Yes" give "rbgmYes".
    const QByteArray p(Prefix);
    Ignore = radio(g, l, (p + "Ignore").constData(), "Ignore", true);
    Yes = radio(g, l, (p + "Yes").constData(), "Yes");
    No = radio(g, l, (p + "No").constData(), "No");
    l->addStretch(1);
    return g;
}

// 1 for the Yes button, 2 for the No button, else 0.
int threeWayValue(const QRadioButton *Yes, const QRadioButton *No)
{
    return Yes->isChecked() ? 1 : No->isChecked() ? 2 : 0;
}

QLineEdit *textEdit(QWidget *Parent, const char *Name)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    QFont f = e->font();
    f.setFamily(QStringLiteral("Verdana"));
    e->setFont(f);
    e->setMinimumWidth(260);
    return e;
}

// The null tests come first, so this may be asked before the main window or its pages exist.
bool editorTabShown()
{
    return frmMain && frmMain->mainPageControl && frmMain->mainPageControl->currentWidget() == frmMain->TabSheetEditorX;
}

// A subtitle can be visible in either pane and in the editor's grid at once, so all three are
// repainted. Either window may be absent.
void repaintGrids()
{
    if (frmTranslator) {
        frmTranslator->trTreeTop->Invalidate();
        frmTranslator->trTreeBottom->Invalidate();
    }
    if (frmEditor)
        frmEditor->SubtitleTree->Invalidate();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The window

TfrmSearch::TfrmSearch(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search / Replace"));
    // The user can move the focused row while the window stays open; the next click on Search
    // starts from the new row.
    setModal(false);
    setProperty("HelpContext", 8600);

    auto *outer = new QVBoxLayout(this);

    // The two tabs only choose the mode; the options below serve both.
    tcSearchReplace = new QTabWidget(this);
    tcSearchReplace->setObjectName(QStringLiteral("tcSearchReplace"));
    tcSearchReplace->setDocumentMode(true);
    tsSearch = new QWidget;
    tsSearch->setObjectName(QStringLiteral("tsSearch"));
    tsReplace = new QWidget;
    tsReplace->setObjectName(QStringLiteral("tsReplace"));
    tcSearchReplace->addTab(tsSearch, QStringLiteral("Search"));
    tcSearchReplace->addTab(tsReplace, QStringLiteral("Replace"));
    // The pages are empty, so the widget is cut down to the height of its tab bar.
    tcSearchReplace->setFixedHeight(tcSearchReplace->tabBar()->sizeHint().height());
    // Connected only after both pages are added: the first addTab changes the current index, and
    // the handler uses controls that are created further down.
    connect(tcSearchReplace, &QTabWidget::currentChanged, this, [this] { tcSearchReplaceActiveTabChange(); });
    outer->addWidget(tcSearchReplace);

    // Text.
    grpText = group(this, "grpText", "Text");
    auto *text = new QGridLayout(grpText);
    cbSearchFor = check(grpText, "cbSearchFor", "Search for", true);
    edSearchFor = textEdit(grpText, "edSearchFor");
    cbSearchExclude = check(grpText, "cbSearchExclude", "Exclude");
    edSearchExclude = textEdit(grpText, "edSearchExclude");
    captReplace = new QLabel(QStringLiteral("Replace with"), grpText);
    captReplace->setObjectName(QStringLiteral("captReplace"));
    edReplace = textEdit(grpText, "edReplace");
    captReplace->setBuddy(edReplace);
    cbCaseSensitive = check(grpText, "cbCaseSensitive", "Case sensitive");
    text->addWidget(cbSearchFor, 0, 0);
    text->addWidget(edSearchFor, 0, 1);
    text->addWidget(cbSearchExclude, 1, 0);
    text->addWidget(edSearchExclude, 1, 1);
    text->addWidget(captReplace, 2, 0);
    text->addWidget(edReplace, 2, 1);
    text->addWidget(cbCaseSensitive, 3, 0, 1, 2);
    outer->addWidget(grpText);

    // The three-way filters.
    auto *filters = new QHBoxLayout;
    grpMarked = threeWay(this, "grpMarked", "Marked", "rbgm", rbgmIgnore, rbgmYes, rbgmNo);
    grpOversize = threeWay(this, "grpOversize", "Oversize", "rbgo", rbgoIgnore, rbgoYes, rbgoNo);
    grpOverlapping = threeWay(this, "grpOverlapping", "Overlapping", "rbgl", rbglIgnore, rbglYes, rbglNo);
    filters->addWidget(grpMarked);
    filters->addWidget(grpOversize);
    filters->addWidget(grpOverlapping);
    outer->addLayout(filters);

    // Line count and style.
    auto *more = new QHBoxLayout;
    grpMultiLine = group(this, "grpMultiLine", "Multiple text lines");
    auto *lines = new QVBoxLayout(grpMultiLine);
    rbLineIgnore = radio(grpMultiLine, lines, "rbLineIgnore", "Ignore", true);
    rbLineEquals = radio(grpMultiLine, lines, "rbLineEquals", "Equal to (=)");
    rbLineLess = radio(grpMultiLine, lines, "rbLineLess", "Less than (<)");
    rbLineMore = radio(grpMultiLine, lines, "rbLineMore", "More than (>)");
    edLine = new TVokButtonValEdit(grpMultiLine);
    edLine->setObjectName(QStringLiteral("edLine"));
    edLine->SetValType(etInt64);
    edLine->SetValMinValue(0);
    edLine->SetValMaxValue(std::numeric_limits<int>::max());
    edLine->SetBtnCount(5);
    // The captions run backwards, button 1 showing 5 and button 5 showing 1. edLineButtonClick
    // uses the same 6 - b and must change together with this.
    for (int b = 1; b <= 5; ++b)
        edLine->SetBtnCaption(b, QString::number(6 - b));
    edLine->SetText(QStringLiteral("2"));
    edLine->setMinimumHeight(23);
    connect(edLine, &TVokButtonEdit::buttonClicked, this, [this](int Button) { edLineButtonClick(Button); });
    lines->addWidget(edLine);
    lines->addStretch(1);
    more->addWidget(grpMultiLine);

    grpStyle = group(this, "grpStyle", "Style");
    auto *style = new QVBoxLayout(grpStyle);
    rbStyleIgnore = radio(grpStyle, style, "rbStyleIgnore", "Ignore", true);
    rbStyleDefault = radio(grpStyle, style, "rbStyleDefault", "Default");
    rbStyleNondefault = radio(grpStyle, style, "rbStyleNondefault", "Non-Default");
    rbStyleSelected = radio(grpStyle, style, "rbStyleSelected", "Only selected style");
    rbStyleExclude = radio(grpStyle, style, "rbStyleExclude", "Exclude selected style");
    cmbStyle = new QComboBox(grpStyle);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    cmbStyle->setEditable(false);
    style->addWidget(cmbStyle);
    style->addStretch(1);
    more->addWidget(grpStyle);
    outer->addLayout(more);

    // Direction and the way through the list.
    auto *bottom = new QHBoxLayout;
    grpDirection = group(this, "grpDirection", "Direction");
    auto *direction = new QVBoxLayout(grpDirection);
    rbdForward = radio(grpDirection, direction, "rbdForward", "Forward", true);
    rbdBackward = radio(grpDirection, direction, "rbdBackward", "Backward");
    bottom->addWidget(grpDirection);
    auto *checks = new QVBoxLayout;
    cbSearchAll = check(this, "cbSearchAll", "Search all");
    cbReplaceAsk = check(this, "cbReplaceAsk", "Ask on replace", true);
    cbMarkResults = check(this, "cbMarkResults", "Mark results");
    // Marking belongs to a search through the whole list, so the box stays disabled until "Search
    // all" is ticked.
    cbMarkResults->setEnabled(false);
    // clicked comes from the user only. Code that sets cbSearchAll with setChecked has to call
    // cbSearchAllClick itself.
    connect(cbSearchAll, &QCheckBox::clicked, this, [this] { cbSearchAllClick(); });
    checks->addWidget(cbSearchAll);
    checks->addWidget(cbReplaceAsk);
    checks->addWidget(cbMarkResults);
    checks->addStretch(1);
    bottom->addLayout(checks, 1);
    auto *buttons = new QVBoxLayout;
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setDefault(true);
    btnHide = new QPushButton(QStringLiteral("Close"), this);
    btnHide->setObjectName(QStringLiteral("btnHide"));
    // Keeps this button from becoming the default when it gets the focus, so Enter there does not
    // turn it into the window's main action.
    btnHide->setAutoDefault(false);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnHide, &QPushButton::clicked, this, [this] { btnHideClick(); });
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnHide);
    buttons->addStretch(1);
    bottom->addLayout(buttons);
    outer->addLayout(bottom);

    // FormCreate.
    SearchTopPane = false;
    // Called once by hand, now that all the controls exist, to bring them in line with the first
    // tab.
    tcSearchReplaceActiveTabChange();
}

void TfrmSearch::showEvent(QShowEvent *Event)
{
    FormShow();
    QDialog::showEvent(Event);
}

void TfrmSearch::hideEvent(QHideEvent *Event)
{
    FormHide();
    QDialog::hideEvent(Event);
}

bool TfrmSearch::event(QEvent *Event)
{
    // The event still goes on to QDialog, which needs it for its own handling.
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(Event);
}

// Runs at each show, so captions and style names follow changes made while the window was hidden.
void TfrmSearch::FormShow()
{
    rbgmIgnore->setText(S_Ignore);
    rbgmYes->setText(S_Yes);
    rbgmNo->setText(S_No);
    rbgoIgnore->setText(S_Ignore);
    rbgoYes->setText(S_Yes);
    rbgoNo->setText(S_No);
    // The search button takes its caption from the current tab, so it is read again here in case
    // the tab captions have changed.
    tcSearchReplaceActiveTabChange();
    QStringList names;
    if (GlobalStyles)
        GlobalStyles->GetStyleNames(names);
    // Clearing and refilling the list would otherwise send index changes for selections the user
    // never made. The blocker holds until the function returns.
    const QSignalBlocker blocker(cmbStyle);
    const QString chosen = cmbStyle->currentText();
    cmbStyle->clear();
    cmbStyle->addItems(names);
    // The earlier choice is found again by name, because its index may have moved. If the style is
    // gone, the index is -1 and nothing is selected, so the style name in the options is empty.
    cmbStyle->setCurrentIndex(int(names.indexOf(chosen)));
}

void TfrmSearch::FormHide()
{
    if (!frmEditor)
        return;
    // Collapses the selection to its start, which removes the highlight of the last hit but leaves
    // the caret where the hit began.
    QTextCursor cursor = frmEditor->memoText->textCursor();
    cursor.setPosition(cursor.selectionStart());
    frmEditor->memoText->setTextCursor(cursor);
}

void TfrmSearch::FormActivate()
{
    edSearchFor->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmSearch::btnHideClick()
{
    hide();
}

void TfrmSearch::cbSearchAllClick()
{
    // Only the enabled state changes; a tick in cbMarkResults survives. GetSearchOptions therefore
    // checks the state again and does not rely on the tick alone.
    cbMarkResults->setEnabled(cbSearchAll->isChecked());
}

void TfrmSearch::edLineButtonClick(int Button)
{
    // Button 2 sets 4, as its caption says; numbers outside 1 to 5 are ignored.
    if (Button >= 1 && Button <= 5)
        edLine->SetInt64Value(6 - Button);
}

void TfrmSearch::tcSearchReplaceActiveTabChange()
{
    const bool replace = tcSearchReplace->currentWidget() == tsReplace;
    // Replacing needs a text to look for, so the box is ticked and then locked. Going back to the
    // search tab unlocks it but leaves it ticked.
    if (replace)
        cbSearchFor->setChecked(true);
    cbSearchFor->setEnabled(!replace);
    btnSearch->setText(tcSearchReplace->tabText(tcSearchReplace->currentIndex()));
    edReplace->setVisible(replace);
    captReplace->setVisible(replace);
    cbReplaceAsk->setVisible(replace);
    cbMarkResults->setVisible(!replace);
}

void TfrmSearch::btnSearchClick()
{
    if (!frmTranslator)
        return;
    TVirtualEditTreeExt *grid = SearchTopPane ? frmTranslator->trTreeTop : frmTranslator->trTreeBottom;
    const int focused = grid->GetFocusedIndex();
    // Without a focused row the search counts from row 0.
    const int start = focused < 0 ? 0 : focused;
    // The comparison covers both layouts: the main list is searched if the top pane is meant and
    // the first subtitles are on top, or if the bottom pane is meant and they are not.
    TSubtitles *list = SearchTopPane == frmTranslator->FirstSubOnTop ? MainSubtitles : SecondSubtitles;
    TSubSearchData options;
    GetSearchOptions(this, options);
    TranslatorSearch(frmTranslator, list, options, start, SearchTopPane);
}

// ---------------------------------------------------------------------------------------------------
// The search

void GetSearchOptions(const TfrmSearch *Form, TSubSearchData &Options)
{
    // Reset first, so no value from an earlier search stays in a field that is not set below.
    Options = TSubSearchData();
    Options.SearchFor = Form->cbSearchFor->isChecked();
    Options.SearchText = Form->edSearchFor->text();
    Options.Exclude = Form->cbSearchExclude->isChecked();
    Options.ExcludeText = Form->edSearchExclude->text();
    // The current tab alone decides between searching and replacing.
    Options.Replace = Form->tcSearchReplace->currentWidget() == Form->tsReplace;
    Options.ReplaceText = Form->edReplace->text();
    Options.CaseSensitive = Form->cbCaseSensitive->isChecked();
    Options.Forward = Form->rbdForward->isChecked();
    Options.MarkedTest = threeWayValue(Form->rbgmYes, Form->rbgmNo);
    Options.OversizeTest = threeWayValue(Form->rbgoYes, Form->rbgoNo);
    Options.OverlapTest = threeWayValue(Form->rbglYes, Form->rbglNo);
    // 1 is equal, 2 is less, 3 is more, and 0 leaves the line count out of the test.
    Options.LineCountTest = Form->rbLineEquals->isChecked() ? 1
                            : Form->rbLineLess->isChecked() ? 2
                            : Form->rbLineMore->isChecked() ? 3
                                                            : 0;
    // Limited while still 64 bits wide, so the conversion to int cannot overflow; a negative entry
    // becomes 0.
    Options.LineCount = int(std::clamp<Int64>(Form->edLine->GetInt64Value(), 0, std::numeric_limits<int>::max()));
    Options.ReplaceAsk = Form->cbReplaceAsk->isChecked();
    Options.SearchAll = Form->cbSearchAll->isChecked();
    // A disabled box can still be ticked, so the tick counts only together with "Search all".
    Options.MarkResults = Form->cbMarkResults->isEnabled() && Form->cbMarkResults->isChecked() && Form->cbSearchAll->isChecked();
    // 1 is the default style, 2 any other, 3 only the selected one, 4 all but the selected one,
    // and 0 no test. StyleName is filled in every case.
    Options.StyleTest = Form->rbStyleDefault->isChecked()      ? 1
                        : Form->rbStyleNondefault->isChecked() ? 2
                        : Form->rbStyleSelected->isChecked()   ? 3
                        : Form->rbStyleExclude->isChecked()    ? 4
                                                               : 0;
    Options.StyleName = Form->cmbStyle->currentText();
}

void TranslatorSearch(TfrmTranslator *Translator, TSubtitles *List, const TSubSearchData &Options, int StartIndex,
                      bool TopPane)
{
    if (!Translator || !List)
        return;
    const int count = List->Count();
    // Also covers an empty list, where no start index is valid; the function then returns without
    // a message.
    if (StartIndex < 0 || StartIndex >= count)
        return;
    // With 10 rows, a forward start at row 9 or a backward start at row 0 ends with a message
    // before any pending edit is written back.
    if (Options.Forward && StartIndex == count - 1) {
        ShowMessageBox(S_MSG_AllreadyAtEnd, MK_Information, MB_OK);
        return;
    }
    if (!Options.Forward && StartIndex == 0) {
        ShowMessageBox(S_MSG_AllreadyAtStart, MK_Information, MB_OK);
        return;
    }

    // What is typed in the panes and the line editor is in the lists before they are searched.
    Translator->EndTreeEdits();
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);

    const int width = SubtitleWidthLimit();
    const int step = Options.Forward ? 1 : -1;
    TDocSearchResult hit;
    // A search begins one row further on, so repeated clicks move from hit to hit: from row 4 it
    // looks at 5 forward or 3 backward. A replacement begins at the focused row itself. The two
    // end tests above keep the start inside the list.
    Search(*List, Options, Options.Replace ? StartIndex : StartIndex + step, width, hit);
    if (hit.Index < 0) {
        ShowMessageBox(S_MSG_SubNotFound, MK_Information, MB_OK);
        return;
    }

    TVirtualEditTreeExt *grid = TopPane ? Translator->trTreeTop : Translator->trTreeBottom;
    // The line editor shows subtitles of the main list only.
    const bool inEditor = editorTabShown() && frmEditor && List == MainSubtitles;
    // Tells the caller whether the hit could be shown, so that it can repaint the grid instead.
    // The editor has to be filled before the highlight, because the position refers to the text of
    // that subtitle.
    auto showInEditor = [inEditor](int Index, int Pos, int Len) {
        if (!inEditor)
            return false;
        frmEditor->FillEditor(Index);
        frmEditor->MemoTextHighlight(Pos, Len);
        return true;
    };

    while (hit.Index >= 0) {
        const int k = hit.Index;
        if (k >= count)
            break;
        // Keeps the focused column, so the user stays in the column they were working in.
        grid->SelectNodeByIndex(k, grid->GetFocusedColumn());
        TSubtitle *sub = List->Items(k);
        bool cancelled = false;
        if (!Options.Replace) {
            showInEditor(k, hit.Pos, hit.Len);
            if (Options.MarkResults) {
                sub->SetMarked(true);
                repaintGrids();
            }
        } else {
            // The line editor lets go of this subtitle while it changes (it would write its old text
            // back) and shows it as it now is afterwards.
            const bool held = List == MainSubtitles && CurrentSubtitleIndex == k;
            // The number of the occurrence to look at, from 0. The list search only says which
            // subtitle matches; the search inside it then takes its occurrences one by one.
            int n = 0;
            TSubSearchResult one;
            Search(*sub, Options, width, n, one);
            while (one.Found == 1) {
                // Without questions this stays Yes, and each occurrence is replaced.
                int answer = IDYES;
                if (Options.ReplaceAsk) {
                    // The occurrence is shown before the question (without questions nothing is seen
                    // between two replacements).
                    if (!showInEditor(k, one.Pos, one.Len))
                        grid->Invalidate();
                    answer = ShowMessageBox(S_MSG_DoYouWantReplace, MK_Confirmation, MB_YESNOCANCEL);
                }
                if (answer == IDYES) {
                    // Tested for each replacement and not just once, because showing the
                    // occurrence for the question may have loaded the subtitle into the editor
                    // again.
                    if (List == MainSubtitles && CurrentSubtitleIndex == k)
                        CurrentSubtitleIndex = -1;
                    // Replacing "a" by "aa" in "a a" gives "aa a". Counting the occurrences before
                    // position 0 + 2 gives n = 2, the old second "a". Keeping n at 0 would find
                    // the new text again and never end.
                    ReplaceNth(*sub, Options, n);
                    // The search goes on after the replacement, never inside it.
                    n = CountOccurrencesBefore(*sub, Options, one.Pos + int(Options.ReplaceText.size()));
                } else if (answer == IDNO) {
                    // The text is unchanged after No, so the next occurrence simply has the next
                    // number.
                    ++n;
                } else {
                    // The break leaves only the inner loop; the flag stops the walk through the
                    // list as well. Replacements already made stay.
                    cancelled = true;
                    break;
                }
                // Searches afresh, since a replacement shifts the positions behind it.
                Search(*sub, Options, width, n, one);
            }
            // The second condition covers a hidden editor: if it held this subtitle and was made
            // to let go, it gets it back instead of staying at -1.
            if (inEditor || (held && CurrentSubtitleIndex < 0))
                frmEditor->FillEditor(k);
            repaintGrids();
        }
        // Without "Search all" one click handles one subtitle, though a replacement goes through
        // all the occurrences in it.
        if (!Options.SearchAll || cancelled)
            break;
        // Stops a backward walk after row 0. Going forward, the next start can equal the count, so
        // the list search has to accept that value.
        if (k + step < 0)
            break;
        // Overwrites hit, and a negative index ends the loop quietly; the "not found" message
        // belongs to the first search only.
        Search(*List, Options, k + step, width, hit);
    }
}
