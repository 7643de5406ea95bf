// The editor's text tools: the tool tabs "Reformat lines", "Text corrections" (the text-recognition
// repair) and "Other corrections" (bracketed text, clean-up) that rewrite the texts of the main list.
#include "EditorFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AskOCRUnit.h"
#include "DelphiFormat.h"
#include "EditorToolControls.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "JclWideStringTranslation.h"
#include "OcrErrorListUnit.h"
#include "ProgramTexts.h"
#include "SharedSettings.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"
#include "WordWrapUnit.h"

namespace {

// The text tools work on a subtitle's text with its lines joined by a carriage return, whatever
// separator the subtitle was given (a script may have set another); the subtitle's own comes back at
// the end of the scope.
class LineBreakAsReturn
{
public:
    // The own separator is read in the initialiser list, before the body replaces it; reading it
    // later would save the carriage return instead. The subtitle must not be null and must outlive
    // this object, which keeps only the pointer.
    explicit LineBreakAsReturn(TSubtitle *Subtitle) : FSubtitle(Subtitle), FOwn(Subtitle->LineSeparator())
    {
        FSubtitle->SetLineSeparator(QChar(13));
    }
    // Runs on every way out of the scope, early returns included, so a text written back inside
    // the scope is still taken apart at carriage returns before the own separator returns.
    ~LineBreakAsReturn() { FSubtitle->SetLineSeparator(FOwn); }
    // A copy would restore the separator a second time, possibly in the middle of the other's
    // scope.
    LineBreakAsReturn(const LineBreakAsReturn &) = delete;
    LineBreakAsReturn &operator=(const LineBreakAsReturn &) = delete;

private:
    TSubtitle *FSubtitle;
    QChar FOwn;
};

QLineEdit *lineEdit(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *e = new QLineEdit(Text, Parent);
    e->setObjectName(QString::fromLatin1(Name));
    return e;
}

// An integer field without button or unit, limited to Min..9999. The floors passed in (1
// character, 2 lines) are applied again with qMax when WrapSubtitleLines reads the values.
TVokValEdit *intEdit(QWidget *Parent, const char *Name, Int64 Min, Int64 Value)
{
    auto *e = new TVokValEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetValType(etInt64);
    e->SetValMinValue(Extended(Min));
    e->SetValMaxValue(9999.0L);
    e->SetButtonShow(false);
    e->SetUnitShow(false);
    e->SetInt64Value(Value);
    e->setMinimumHeight(23);
    return e;
}

} // namespace

// Builds the actions first, because ToolActionButton takes them while the tabs are laid out. The
// controls are kept in members, and their states are the only settings the tools have:
// WrapSubtitleLines and the Execute methods read them afresh at each run.
void TfrmEditor::createTextTools()
{
    // Action is a reference to the form's member, so the call fills it in. The connection captures
    // the handler by value and not that reference, which is gone once this lambda returns.
    auto action = [this](QAction *&Action, const char *Name, const char *Caption, void (TfrmEditor::*Handler)()) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        connect(Action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
        addAction(Action);
    };
    action(aWordWrap, "aWordWrap", "Reformat lines", &TfrmEditor::aWordWrapExecute);
    action(aDoOCRCorrection, "aDoOCRCorrection", "Fix OCR errors", &TfrmEditor::aDoOCRCorrectionExecute);
    action(aEditOCRErrorList, "aEditOCRErrorList", "Edit OCR error list", &TfrmEditor::aEditOCRErrorListExecute);
    action(aOtherBrackets, "aOtherBrackets", "Remove bracketed text", &TfrmEditor::aOtherBracketsExecute);
    action(aOtherFix, "aOtherFix", "Fix subtitles", &TfrmEditor::aOtherFixExecute);

    // "Reformat lines".
    QWidget *wrap = FunctionsTabSheet(QStringLiteral("tabsheetLineReform"), QStringLiteral("Reformat lines"));
    auto *wrapBox = new QHBoxLayout(wrap);
    auto *prep = ToolGroup(wrap, "grpWrapPreparation", "Preparation");
    auto *prepGrid = new QGridLayout(prep);
    cmbWrapPreparation = new QComboBox(prep);
    cmbWrapPreparation->setObjectName(QStringLiteral("cmbWrapPreparation"));
    // The order of the entries is part of the logic: the index goes straight into
    // TWordWrapParams::Mode as 0, 1 or 2, so a new entry also needs the range check in
    // WrapSubtitleLines changed.
    cmbWrapPreparation->addItems({QStringLiteral("Merge and separate dialogs"), QStringLiteral("Do not merge"),
                                  QStringLiteral("Merge all lines")});
    edWPDialogSeparator = lineEdit(prep, "edWPDialogSeparator", QStringLiteral("-"));
    cmbLineBreakType = new QComboBox(prep);
    cmbLineBreakType->setObjectName(QStringLiteral("cmbLineBreakType"));
    // Index 1 becomes LineBreakType 1; any other index, also -1 for no selection, becomes 0.
    cmbLineBreakType->addItems({QStringLiteral("Similar length"), QStringLiteral("Screen boundary")});
    prepGrid->addWidget(cmbWrapPreparation, 0, 0, 1, 2);
    prepGrid->addWidget(ToolCaption(prep, "captDialogSeparator", "Dialog separator"), 1, 0);
    prepGrid->addWidget(edWPDialogSeparator, 1, 1);
    prepGrid->addWidget(cmbLineBreakType, 2, 0, 1, 2);
    // The command below the first group, so that the tab fits the window in any language.
    auto *prepColumn = new QVBoxLayout;
    prepColumn->addWidget(prep);
    wrapBox->addLayout(prepColumn);

    auto *breakBox = ToolGroup(wrap, "grpLineLength", "Line length");
    auto *breakGrid = new QGridLayout(breakBox);
    // Both radio buttons have breakBox as parent, which is what makes them exclude each other.
    // Only rbWBCharacters is read later; if it is off, the limit is the text width.
    rbWBText = new QRadioButton(QStringLiteral("By text width"), breakBox);
    rbWBText->setObjectName(QStringLiteral("rbWBText"));
    rbWBText->setChecked(true);
    rbWBCharacters = new QRadioButton(QStringLiteral("By characters"), breakBox);
    rbWBCharacters->setObjectName(QStringLiteral("rbWBCharacters"));
    edWBCharCount = intEdit(breakBox, "edWBCharCount", 1, 40);
    cbWBPad = ToolCheckBox(breakBox, "cbWBPad", "Pad with", false);
    edWBPad = lineEdit(breakBox, "edWBPad", QStringLiteral(" "));
    breakGrid->addWidget(rbWBText, 0, 0, 1, 2);
    breakGrid->addWidget(rbWBCharacters, 1, 0);
    breakGrid->addWidget(edWBCharCount, 1, 1);
    breakGrid->addWidget(cbWBPad, 2, 0);
    breakGrid->addWidget(edWBPad, 2, 1);
    wrapBox->addWidget(breakBox);

    auto *after = ToolGroup(wrap, "grpAfterwards", "Afterwards");
    auto *afterGrid = new QGridLayout(after);
    cbWASplit = ToolCheckBox(after, "cbWASplit", "Split subtitles with more lines than", false);
    edWALineCount = intEdit(after, "edWALineCount", 2, 2);
    cbWWKeepTogether = ToolCheckBox(after, "cbWWKeepTogether", "Try to keep original lines together", true);
    cbWAMerge = ToolCheckBox(after, "cbWAMerge", "Merge adjacent single-line subs", false);
    edWATime = new TVokButtonValEdit(after);
    edWATime->setObjectName(QStringLiteral("edWATime"));
    edWATime->setToolTip(QStringLiteral("Subtitles are considered adjacent if closer than this time"));
    edWATime->SetBtnCount(1);
    edWATime->SetValMinValue(0);
    edWATime->setMinimumHeight(23);
    SetButtonValEditTime(edWATime, true, 5.0);
    // The button only changes the unit shown. WrapSubtitleLines asks for the value both as time
    // and as frames, so either unit will do there.
    connect(edWATime, &TVokButtonEdit::buttonClicked, this, [this](int) { SwitchButtonValEditUnit(edWATime); });
    cbWWMarkChanged = ToolCheckBox(after, "cbWWMarkChanged", "Mark changed subtitles", true);
    cbRemoveLeftoverDSeps = ToolCheckBox(after, "cbRemoveLeftoverDSeps", "Remove leftover dialog sep.", false);
    afterGrid->addWidget(cbWASplit, 0, 0);
    afterGrid->addWidget(edWALineCount, 0, 1);
    afterGrid->addWidget(cbWWKeepTogether, 1, 0, 1, 2);
    afterGrid->addWidget(cbWAMerge, 2, 0);
    afterGrid->addWidget(edWATime, 2, 1);
    afterGrid->addWidget(cbWWMarkChanged, 3, 0, 1, 2);
    afterGrid->addWidget(cbRemoveLeftoverDSeps, 4, 0, 1, 2);
    wrapBox->addWidget(after);
    prepColumn->addWidget(ToolActionButton(wrap, aWordWrap));
    prepColumn->addStretch(1);
    wrapBox->addStretch(1);

    // "Text corrections" (the spell check shares the tab).
    QWidget *text = FunctionsTabSheet(QStringLiteral("tabsheetTextCorrections"), QStringLiteral("Text corrections"));
    auto *textBox = new QHBoxLayout(text);
    auto *ocr = new QGroupBox(QStringLiteral("OCR errors"), text);
    ocr->setObjectName(QStringLiteral("gbOCR"));
    auto *ocrBox = new QVBoxLayout(ocr);
    cbRemoveMultiSpaces = ToolCheckBox(ocr, "cbRemoveMultiSpaces", "Remove multiple spaces", true);
    cbRemoveMultiSpaces->setToolTip(QStringLiteral("Remove multiple spaces, keep only single space"));
    cbRemoveNumberSpace = ToolCheckBox(ocr, "cbRemoveNumberSpace", "Remove space in numbers", true);
    cbAskAlways = ToolCheckBox(ocr, "cbAskAlways", "Ask always", false);
    cbAskAlways->setToolTip(QStringLiteral("Ask always (override error definitions)"));
    cbFixList = ToolCheckBox(ocr, "cbFixList", "Fix OCR errors from list", true);
    progressOCR = new QProgressBar(ocr);
    progressOCR->setObjectName(QStringLiteral("progressOCR"));
    progressOCR->setTextVisible(false);
    progressOCR->setMaximumHeight(12);
    progressOCR->setValue(0);
    auto *ocrButtons = new QHBoxLayout;
    ocrButtons->addWidget(ToolActionButton(ocr, aDoOCRCorrection));
    ocrButtons->addWidget(ToolActionButton(ocr, aEditOCRErrorList));
    for (QWidget *w : std::initializer_list<QWidget *>{cbRemoveMultiSpaces, cbRemoveNumberSpace, cbAskAlways, cbFixList,
                                                       progressOCR})
        ocrBox->addWidget(w);
    ocrBox->addLayout(ocrButtons);
    // "Remove space in numbers" only goes with "Remove multiple spaces", whether that is clicked, toggled
    // with a key or set by a workspace; a key pressed in the former brings it in line as well.
    connect(cbRemoveMultiSpaces, &QCheckBox::toggled, this, [this] { cbRemoveMultiSpacesClick(); });
    cbRemoveNumberSpace->installEventFilter(this);
    textBox->addWidget(ocr);
    textBox->addStretch(1);
    createSpellCheck(text);

    // "Other corrections".
    QWidget *other = FunctionsTabSheet(QStringLiteral("tabsheetOtherCorrections"), QStringLiteral("Other corrections"));
    auto *otherBox = new QHBoxLayout(other);
    auto *brackets = ToolGroup(other, "grpOBrackets", "Remove text between");
    auto *bracketGrid = new QGridLayout(brackets);
    edOBracketStart = lineEdit(brackets, "edOBracketStart", QStringLiteral("["));
    edOBracketEnd = lineEdit(brackets, "edOBracketEnd", QStringLiteral("]"));
    cbOBracketAsk = ToolCheckBox(brackets, "cbOBracketAsk", "Ask before removing", true);
    bracketGrid->addWidget(edOBracketStart, 0, 0);
    bracketGrid->addWidget(edOBracketEnd, 0, 1);
    bracketGrid->addWidget(cbOBracketAsk, 1, 0, 1, 2);
    bracketGrid->addWidget(ToolActionButton(brackets, aOtherBrackets), 2, 0, 1, 2);
    otherBox->addWidget(brackets);
    auto *fix = ToolGroup(other, "grpOFix", "Clean up");
    auto *fixGrid = new QGridLayout(fix);
    cbOSort = ToolCheckBox(fix, "cbOSort", "Sort by start timestamp", true);
    // Exclusive with rbOSortDec through the common parent. aOtherFixExecute reads only this one
    // and takes "off" as descending.
    rbOSortInc = new QRadioButton(QStringLiteral("Ascending"), fix);
    rbOSortInc->setObjectName(QStringLiteral("rbOSortInc"));
    rbOSortInc->setChecked(true);
    rbOSortDec = new QRadioButton(QStringLiteral("Descending"), fix);
    rbOSortDec->setObjectName(QStringLiteral("rbOSortDec"));
    cbOEmptySubs = ToolCheckBox(fix, "cbOEmptySubs", "Remove empty subtitles", true);
    cbOTrimSpaces = ToolCheckBox(fix, "cbOTrimSpaces", "Trim spaces in subtitles", true);
    cbOEmptyLines = ToolCheckBox(fix, "cbOEmptyLines", "Remove empty lines in subtitles", true);
    fixGrid->addWidget(cbOSort, 0, 0, 1, 2);
    fixGrid->addWidget(rbOSortInc, 1, 0);
    fixGrid->addWidget(rbOSortDec, 1, 1);
    fixGrid->addWidget(cbOEmptySubs, 2, 0, 1, 2);
    fixGrid->addWidget(cbOTrimSpaces, 3, 0, 1, 2);
    fixGrid->addWidget(cbOEmptyLines, 4, 0, 1, 2);
    fixGrid->addWidget(ToolActionButton(fix, aOtherFix), 5, 0, 1, 2);
    otherBox->addWidget(fix);
    otherBox->addStretch(1);
}

// ---------------------------------------------------------------------------------------------------
// Line reform

int WrapLinesToKeep(const QList<std::int32_t> &R, int MaxLines)
{
    // R holds one group number per line, and the result is how many leading lines stay in the
    // subtitle, from 1 to MaxLines. With MaxLines 2, {0, 1, 1} gives 1, so that the pair moves on
    // together, while {0, 0, 1} gives 2. A first group longer than MaxLines is cut: {0, 0, 0}
    // gives 2.
    if (R.isEmpty())
        return 1;
    std::int32_t g = R.at(0);
    int n = 1;
    for (int j = 1; j < R.size() && n < MaxLines; ++j) {
        if (R.at(j) == g) {
            ++n;
            continue;
        }
        // A new group is taken only when all of it fits.
        int size = 0;
        // Counting stops at MaxLines, which is enough: n is at least 1, so a group that reaches
        // that size can't fit any more.
        for (int k = j; k < R.size() && R.at(k) == R.at(j) && size < MaxLines; ++k)
            ++size;
        if (n + size > MaxLines)
            break;
        // Only the first line of the new group is counted here; the others equal g now and are
        // counted by the branch above. They can't run into the limit, as the whole group was found
        // to fit.
        g = R.at(j);
        ++n;
    }
    return n;
}

// One pass over the list wraps each subtitle, splits it if it has too many lines and then tries to
// join it with the one before; a second pass strips dialog separators left alone. Splits and joins
// change both the list and the index i, so after a split the code fetches List->Items(i) again
// rather than using sub.
void WrapSubtitleLines(TfrmEditor *Self, TSubtitles *List)
{
    if (!Self || !List)
        return;
    TWordWrapParams p;
    const int mode = Self->cmbWrapPreparation->currentIndex();
    // A combo box without a selection gives -1, which falls back to mode 0.
    p.Mode = (mode >= 0 && mode <= 2) ? mode : 0;
    p.DialogSeparator = WideStrEscapedToString(Self->edWPDialogSeparator->text());
    p.LimitKind = Self->rbWBCharacters->isChecked() ? 1 : 0;
    p.CharLimit = int(qMax<Int64>(1, Self->edWBCharCount->GetInt64Value()));
    p.WidthLimit = SharedSettings().RefWidth;
    p.Pad = Self->cbWBPad->isChecked();
    const QString pad = WideStrEscapedToString(Self->edWBPad->text());
    // Only the first character of the field pads; an empty field means a space.
    p.PadChar = pad.isEmpty() ? QChar(QLatin1Char(' ')) : pad.at(0);
    p.SplitLong = Self->cbWASplit->isChecked();
    p.MaxLines = int(qMax<Int64>(2, Self->edWALineCount->GetInt64Value()));
    p.MergeAdjacent = Self->cbWAMerge->isChecked();
    // Both forms are read now, and the loop compares the one that ProgramTimeMode asks for.
    p.AdjacentTime = GetButtonValEditTime(Self->edWATime);
    p.AdjacentFrames = GetButtonValEditFrames(Self->edWATime);
    p.LineBreakType = Self->cmbLineBreakType->currentIndex() == 1 ? 1 : 0;
    p.MarkChanged = Self->cbWWMarkChanged->isChecked();
    p.RemoveLeftoverSeparators = Self->cbRemoveLeftoverDSeps->isChecked();
    const bool keepTogether = Self->cbWWKeepTogether->isChecked();

    auto mark = [&](int Index) {
        if (p.MarkChanged && Index >= 0 && Index < List->Count())
            List->Items(Index)->SetMarked(true);
    };

    // Lives outside the loop and is reused, so a subtitle that isn't wrapped has to clear it, or
    // the groups of an earlier subtitle would steer its split.
    TWordWrapResults r;
    for (int i = 0; i < List->Count(); ++i) {
        TSubtitle *sub = List->Items(i);
        if (NeedsWordWrap(*sub, p)) {
            List->SetModified(true);
            WordWrap(*sub, p, r);
            mark(i);
        } else {
            // A subtitle that was not re-wrapped: each of its lines is a group of its own.
            r.clear();
        }
        if (p.SplitLong) {
            if (keepTogether) {
                // Gives lines without a group number their own index as number. After a clear,
                // three lines get 0, 1, 2, so each may be separated from the next.
                while (r.size() < List->Items(i)->GetLineCount())
                    r.append(std::int32_t(r.size()));
                // Cuts from the front until the rest fits. Five ungrouped lines with MaxLines 2
                // become subtitles of 2, 2 and 1 lines.
                while (List->Items(i)->GetLineCount() > p.MaxLines) {
                    mark(i);
                    const int n = WrapLinesToKeep(r, p.MaxLines);
                    // A split that fails would otherwise be tried again forever.
                    if (!List->SplitAtLine(i, n))
                        break;
                    // Moves on to the rest that was split off. The outer loop then continues
                    // behind the last part, so the parts are not wrapped a second time.
                    ++i;
                    // Drops the numbers of the lines that stayed behind, so that r.at(0) again
                    // belongs to the first line of subtitle i. Without this the next cut would be
                    // chosen from the wrong groups.
                    r.remove(0, qMin<qsizetype>(n, r.size()));
                    mark(i);
                }
            } else {
                while (List->Items(i)->GetLineCount() > p.MaxLines) {
                    mark(i);
                    if (!List->SplitAtLine(i, p.MaxLines))
                        break;
                    ++i;
                    mark(i);
                }
            }
        }
        // Only two single-line subtitles are joined. This can't undo a split made just above:
        // MaxLines is at least 2, so the subtitle that was cut had three lines or more, and its
        // two parts can't both have one.
        if (p.MergeAdjacent && i >= 1 && List->Items(i - 1)->GetLineCount() == 1 && List->Items(i)->GetLineCount() == 1) {
            bool join;
            if (ProgramTimeMode == 0) {
                // An overlap gives a negative gap and counts as adjacent too. With a limit of 5
                // frames, an end at 100 and a start at 104 join, and so does a start at 97.
                const Int64 gap = List->Items(i)->GetFrame(stStart) - List->Items(i - 1)->GetFrame(stEndOrNext);
                join = gap <= p.AdjacentFrames;
            } else {
                const Extended gap = List->Items(i)->GetTime(stStart) - List->Items(i - 1)->GetTime(stEndOrNext);
                join = p.AdjacentTime >= gap;
            }
            if (join) {
                List->JoinTwo(i - 1, i);
                // The joined subtitle sits at i - 1 and the following ones have moved up by one.
                // Stepping back marks the right one and keeps the loop from skipping its
                // successor.
                --i;
                mark(i);
            }
        }
    }

    // A pass of its own after the loop, because a split can separate the two speakers of a dialog
    // and a join can bring separators together; only the final texts tell which separator is left
    // over.
    if (p.RemoveLeftoverSeparators && !p.DialogSeparator.isEmpty()) {
        const QString &sep = p.DialogSeparator;
        for (int i = 0; i < List->Count(); ++i) {
            TSubtitle *sub = List->Items(i);
            // Has to be a named object: a temporary would give the separator back at the end of
            // this very line.
            const LineBreakAsReturn lines(sub);
            const QString text = sub->GetText();
            // With "-" as separator, "-Hello" becomes "Hello", while a text with a second "-"
            // anywhere, such as a dialog of two lines or "-Well-known", stays as it is.
            if (text.startsWith(sep) && text.indexOf(sep, sep.size()) < 0) {
                const QString rest = text.mid(sep.size()).trimmed();
                if (rest != text) {
                    sub->SetText(rest);
                    List->SetModified(true);
                }
            }
        }
    }
}

// UpdateSubtitles needs the current index, so it runs before the index is dropped. The index is
// then -1 during the rewrite because splits and joins shift the rows, and the old number could
// mean another subtitle afterwards.
void TfrmEditor::aWordWrapExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    WrapSubtitleLines(this, MainSubtitles);
    QApplication::restoreOverrideCursor();
    RefreshSubtitleViews();
    // The former selection may no longer fit the rows, so the first one is selected, if there is
    // one.
    if (MainSubtitles->Count() > 0)
        SubtitleTree->SelectNodeByIndex(0, 0);
}

// ---------------------------------------------------------------------------------------------------
// Text-recognition repair

bool RepairOCRErrors(TSubtitle *Subtitle, int Index, int Count, bool NumberSpace, bool MultiSpaces, bool FixList,
                     bool AskAlways, bool &Modified)
{
    // False means only that the user cancelled the whole run; a missing subtitle counts as done.
    // Modified is set on a change and never cleared, so the caller can pass one flag through many
    // calls.
    if (!Subtitle)
        return true;
    for (int l = 0; l < Subtitle->GetLineCount(); ++l) {
        // Property 0 of a line is its text; property 1 is its style, as cmbLineStyleChange uses
        // it.
        QString text = Subtitle->GetLineValue(l, 0);
        if (text.isEmpty())
            continue;
        if (NumberSpace || MultiSpaces) {
            const QString before = text;
            bool changed = false;
            OcrRemoveSpaces(text, NumberSpace, MultiSpaces, changed);
            // The comparison decides, not the flag handed to OcrRemoveSpaces, so a line whose text
            // stays the same is neither written nor counted as a change.
            if (text != before) {
                Modified = true;
                Subtitle->SetLineValue(l, 0, text);
            }
        }
        if (!FixList)
            continue;
        // Taken by reference, since Used and Rejected are counted in the list entries themselves.
        // The order of the list matters: each entry searches the text as the entries before it
        // left it.
        for (tOcrItem &item : OcrErrors.Items) {
            // An empty search text is found at every position, even at the end of the line, so the
            // loop below could insert its replacement without end.
            if (item.SearchFor.isEmpty() || item.ReplaceWhere == wpNoWhere)
                continue;
            const int len = int(item.SearchFor.size());
            // Positions are 1-based here, as they are handed to OcrPlaceQualifies and the
            // question; indexOf and mid count from 0, hence the - 1 in those calls.
            int p0 = 1;
            for (;;) {
                const qsizetype at = text.indexOf(item.SearchFor, p0 - 1);
                if (at < 0)
                    break;
                const int p = int(at) + 1;
                if (!OcrPlaceQualifies(item.ReplaceWhere, p, text)) {
                    // Goes on by one character and not by the length of the match, so that an
                    // overlapping match is still seen: "aa" in "aaa" is tried at 1 and at 2.
                    p0 = p + 1;
                    continue;
                }
                // The question comes up for every match with AskAlways, otherwise only where the
                // entry's AskWhere applies; the remaining matches are replaced silently.
                if (AskAlways || OcrPlaceQualifies(item.AskWhere, p, text)) {
                    const int answer = AskOCRCorrection(Subtitle, item, l, p, len, Index, Count);
                    // Ends the run at once. Replacements made so far are already in the subtitle
                    // and stay there.
                    if (answer == IDCANCEL)
                        return false;
                    if (answer != IDYES) {
                        p0 = p + 1;
                        ++item.Rejected;
                        continue;
                    }
                }
                // For "corn" with "rn" to "m", p is 3: "co" + "m" + "" gives "com", and the search
                // goes on at 4. With an empty replacement p0 stays at p, but the text gets shorter
                // each time, so the loop still ends.
                text = text.left(p - 1) + item.ReplaceWith + text.mid(p - 1 + len);
                // Stored after each replacement and not once per line, so that the subtitle passed
                // to the next question matches the position p given with it.
                Subtitle->SetLineValue(l, 0, text);
                ++item.Used;
                Modified = true;
                // Go on after the inserted text: a replacement that holds the searched text would
                // otherwise be found again at the same place without end.
                p0 = p + int(item.ReplaceWith.size());
            }
        }
    }
    return true;
}

// Returns false when the user cancelled. The changes made until then remain in the list.
bool TfrmEditor::DoOCRRepair(TSubtitles *List, bool NumberSpace, bool MultiSpaces, bool FixList, bool AskAlways)
{
    // The maximum is at least 1, because a QProgressBar with the range 0 to 0 shows a busy
    // indicator instead of an empty bar.
    progressOCR->setRange(0, qMax(1, List->Count()));
    progressOCR->setValue(0);
    // Starts from the list's own flag, so that a run without any hit doesn't wipe out the mark of
    // earlier changes when the flag is written back. The write-back lies behind the loop and is
    // reached after a cancel too.
    bool modified = List->Modified();
    bool ok = true;
    // The count is read again at each step: nothing here changes it, but the questions run an event loop.
    for (int i = 0; i < List->Count(); ++i) {
        progressOCR->setValue(i + 1);
        if (!RepairOCRErrors(List->Items(i), i, List->Count(), NumberSpace, MultiSpaces, FixList, AskAlways, modified)) {
            ok = false;
            break;
        }
    }
    List->SetModified(modified);
    return ok;
}

// Switching the box on again only enables "Remove space in numbers"; its tick, taken away when the
// box went off, does not return by itself.
void TfrmEditor::cbRemoveMultiSpacesClick()
{
    const bool on = cbRemoveMultiSpaces->isChecked();
    if (!on)
        cbRemoveNumberSpace->setChecked(false);
    cbRemoveNumberSpace->setEnabled(on);
}

void TfrmEditor::aDoOCRCorrectionExecute()
{
    progressOCR->setValue(0);
    UpdateSubtitles(CurrentSubtitleIndex);
    // Comes before the run because RepairOCRErrors only adds to the counters, and before the check
    // for an empty list, so old counts go even when there is nothing to repair.
    ClearOcrStats();
    if (MainSubtitles->Count() == 0)
        return;
    CurrentSubtitleIndex = -1;
    DoOCRRepair(MainSubtitles, cbRemoveNumberSpace->isChecked(), cbRemoveMultiSpaces->isChecked(),
                cbFixList->isChecked(), cbAskAlways->isChecked());
    // The result of DoOCRRepair is not asked for, so the statistics also appear after a cancelled
    // run. The condition is about entries in the error list, not about hits.
    if (OcrErrors.Count() > 0)
        ShowOcrStats();
    RefreshSubtitleViews();
}

void TfrmEditor::aEditOCRErrorListExecute()
{
    EditOCRErrorList();
}

// ---------------------------------------------------------------------------------------------------
// Other corrections

void RemoveBracketedText(TSubtitles *List, const QString &Opening, bool Ask, const QString &Closing)
{
    // Works on two strings of equal length: text is the result, and work is the copy that is
    // searched, with kept spans blanked out. Both get the same removals, so a position found in
    // work is valid in text.
    if (!List || Opening.isEmpty() || Closing.isEmpty())
        return;
    // Marks a span the user kept, so that it is not offered again; never stored.
    const QChar placeholder(1);
    for (int i = 0; i < List->Count(); ++i) {
        TSubtitle *sub = List->Items(i);
        // With lines joined by a single character, a bracket that opens on one line and closes on
        // the next is found as one span.
        const LineBreakAsReturn lines(sub);
        QString text = sub->GetText();
        QString work = text;
        bool changed = false;
        qsizetype a = work.indexOf(Opening);
        qsizetype b = work.indexOf(Closing);
        // A missing closing text gives b = -1, which fails a < b and ends the loop, just as a
        // missing opening text does.
        while (a >= 0 && a < b) {
            // Reaches to the end of the closing text, which may be longer than one character. In
            // "[a] b", a is 0 and b is 2, so the span is 2 + 1 - 0 = 3 characters.
            const qsizetype spanLen = b + Closing.size() - a;
            int answer = IDYES;
            if (Ask) {
                if (frmEditor) {
                    // Shows the user the subtitle in question. The index is set to -1 again right
                    // after, as selecting a row can make it the current subtitle while its text is
                    // being rewritten here.
                    frmEditor->SubtitleTree->SelectNodeByIndex(i, 0);
                    CurrentSubtitleIndex = -1;
                }
                answer = ShowMessageBoxFmt(S_MSG_RemoveText, {text.mid(a, spanLen)}, MK_Confirmation, MB_YESNOCANCEL);
            }
            if (answer == IDCANCEL) {
                if (changed)
                    List->SetModified(true);
                return;
            }
            if (answer == IDYES) {
                text.remove(a, spanLen);
                work.remove(a, spanLen);
                changed = true;
            } else {
                // As many placeholders as the span has characters keep the two strings aligned. If
                // the first span of "[a] b [c]" is kept, the next one is found at 6 in both.
                work.replace(a, spanLen, QString(spanLen, placeholder));
            }
            a = work.indexOf(Opening);
            b = work.indexOf(Closing);
        }
        // Written once, after the last span. A subtitle left empty stays in the list, so the row
        // numbers hold throughout the loop.
        if (changed) {
            sub->SetText(text);
            List->SetModified(true);
        }
    }
}

void TfrmEditor::aOtherBracketsExecute()
{
    if (MainSubtitles->Count() == 0)
        return;
    if (edOBracketStart->text().isEmpty() || edOBracketEnd->text().isEmpty()) {
        ShowMessageBox(S_MSG_Bracket, MK_Error, MB_OK);
        return;
    }
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    RemoveBracketedText(MainSubtitles, edOBracketStart->text(), cbOBracketAsk->isChecked(), edOBracketEnd->text());
    RefreshSubtitleViews();
}

// Sorting and removing move the rows, so the current index is dropped after UpdateSubtitles has
// used it and before FixSubtitles runs.
void TfrmEditor::aOtherFixExecute()
{
    if (MainSubtitles->Count() == 0)
        return;
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    TFixSubtitlesOptions o;
    o.Sort = cbOSort->isChecked();
    o.SortAscending = rbOSortInc->isChecked();
    o.RemoveEmptySubs = cbOEmptySubs->isChecked();
    o.RemoveEmptyLines = cbOEmptyLines->isChecked();
    o.TrimSpaces = cbOTrimSpaces->isChecked();
    MainSubtitles->FixSubtitles(o);
    RefreshSubtitleViews();
}
