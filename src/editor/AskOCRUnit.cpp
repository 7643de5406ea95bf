/*
 * Runs the dialogs of the OCR repair: a question about one correction, the counts per rule and an
 * editor of the rules. They all go through runModal, where an installed runner can take the place
 * of the modal loop. FormShow is an ordinary method that puts in texts and data, so it has to be
 * called before runModal. The statistics and the editor keep no copy of the rules: their trees ask
 * for cell texts by row number, which indexes the global OcrErrors, and the editor writes changes
 * straight back. Code that adds, removes or replaces rules therefore refreshes the tree
 * afterwards.
 */
#include "AskOCRUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "MainUnit.h"
#include "OcrErrorListUnitWidgets.h"
#include "ProgramTexts.h"
#include "SubtitleGeneralUnit.h"
#include "VTEditors.h"
#include "VirtualEditTree.h"
#include "VokCommonDialogs.h"

TfrmAskOCR *frmAskOCR = nullptr;

namespace {

// The runner lives in a function-local static, so it is constructed on first use and does not
// depend on the order in which globals are initialised. An empty runner means the real modal loop.
TOcrDialogRunner &dialogRunner()
{
    static TOcrDialogRunner runner;
    return runner;
}

int runModal(QDialog *Form)
{
    if (dialogRunner())
        return dialogRunner()(Form);
    return Form->exec();
}

// A grid of fixed columns, one row per entry, texts asked from the window.
TVirtualEditTree *makeGrid(QWidget *Parent, const char *Name, std::initializer_list<int> Widths)
{
    auto *tree = new TVirtualEditTree(Parent);
    tree->setObjectName(QString::fromLatin1(Name));
    // Columns start without a heading; the error editor sets its headings in FormShow, in the
    // language in effect.
    for (int w : Widths)
        tree->Header()->AddColumn(QString(), w);
    return tree;
}

} // namespace

TOcrDialogRunner SetOcrDialogRunner(TOcrDialogRunner Runner)
{
    // A moved-from std::function has an unspecified content, so the next line must assign it anew.
    // The caller can hand the returned runner back later to restore it.
    TOcrDialogRunner previous = std::move(dialogRunner());
    dialogRunner() = std::move(Runner);
    return previous;
}

// ---------------------------------------------------------------------------------------------------
// The question

TfrmAskOCR::TfrmAskOCR(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmAskOCR"));
    setProperty("HelpContext", 4362);
    setWindowTitle(QStringLiteral("OCR correction"));
    auto *box = new QVBoxLayout(this);
    captAsk = new QLabel(this);
    captAsk->setObjectName(QStringLiteral("captAsk"));
    captAskWhat = new QLabel(this);
    captAskWhat->setObjectName(QStringLiteral("captAskWhat"));
    captSubtitle = new QLabel(this);
    captSubtitle->setObjectName(QStringLiteral("captSubtitle"));
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(captAsk);
    box->addWidget(captAskWhat);
    box->addWidget(captSubtitle);
    box->addWidget(memo, 1);
    auto *buttons = new QHBoxLayout;
    btnYes = new QPushButton(this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnNo = new QPushButton(this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    // Without auto-default a button does not become the default by getting the focus, so Enter
    // stays with the button FormShow chooses.
    for (QPushButton *b : {btnYes, btnNo, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    box->addLayout(buttons);
    connect(btnYes, &QPushButton::clicked, this, [this] { btnYesClick(); });
    connect(btnNo, &QPushButton::clicked, this, [this] { btnNoClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    resize(420, 240);
}

void TfrmAskOCR::FormShow()
{
    // The window is reused from question to question, so default and focus go back to No each
    // time; Enter pressed without looking changes no text.
    btnNo->setDefault(true);
    btnNo->setFocus(Qt::OtherFocusReason);
}

// done() closes the window with the Windows code as the result of exec(), in place of Qt's
// Accepted or Rejected, so AskOCRCorrection can tell the three answers apart.
void TfrmAskOCR::btnYesClick() { done(IDYES); }
void TfrmAskOCR::btnNoClick() { done(IDNO); }
void TfrmAskOCR::btnCancelClick() { done(IDCANCEL); }

int AskOCRCorrection(TSubtitle *Sub, const tOcrItem &Item, int LineIndex, int Pos, int Len, int SubIndex,
                     int SubCount)
{
    if (!Sub)
        return IDCANCEL;
    // The window is made here if there is none yet, and is kept for the questions that follow;
    // everything that depends on the correction is therefore set again below.
    if (!frmAskOCR)
        frmAskOCR = new TfrmAskOCR();
    TfrmAskOCR *f = frmAskOCR;
    f->setWindowTitle(S_MSG_Confirmation);
    f->captAsk->setText(S_MSG_OCR_DoYouWantCorrect);
    f->captAskWhat->setText(Item.SearchFor + QStringLiteral(" --> ") + Item.ReplaceWith);
    // SubIndex counts from 0 and the user from 1: index 0 of 12 is passed on as 1 and 12.
    f->captSubtitle->setText(Format(S_OCR_Sub, {SubIndex + 1, SubCount}));
    f->btnYes->setText(S_AccelYes);
    f->btnNo->setText(S_AccelNo);
    f->btnCancel->setText(S_AccelCancel);
    QStringList lines;
    for (int i = 0; i < Sub->GetLineCount(); ++i) {
        QString line = Sub->GetLineValue(i, 0);
        // Marks the found text inside its line. With the line "he1lo", Pos 3 and Len 1, at is 2
        // and the line becomes "he==>1<==lo". A length past the end is cut: Pos 5 and Len 9 in the
        // same line mark the last character alone. A Pos below 1 or more than one past the end
        // leaves the line unmarked, but the question is still asked.
        if (i == LineIndex && Pos >= 1 && Pos - 1 <= line.size()) {
            const int at = Pos - 1;
            const int len = qBound(0, Len, int(line.size()) - at);
            line = line.left(at) + QStringLiteral("==>") + line.mid(at, len) + QStringLiteral("<==") + line.mid(at + len);
        }
        lines.append(line);
    }
    f->memo->setPlainText(lines.join(QLatin1Char('\n')));
    f->FormShow();
    const int r = runModal(f);
    // Closing the window with Esc yields QDialog::Rejected, which is 0 and none of the button
    // codes; whatever is neither Yes nor No counts as Cancel.
    return (r == IDYES || r == IDNO) ? r : IDCANCEL;
}

// ---------------------------------------------------------------------------------------------------
// The statistics

TfrmOcrStats::TfrmOcrStats(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmOcrStats"));
    setProperty("HelpContext", 4363);
    auto *box = new QVBoxLayout(this);
    StatsTree = makeGrid(this, "StatsTree", {130, 65, 65});
    StatsTree->TreeOptions().ReadOnly = true;
    StatsTree->ApplyTreeOptions();
    // The tree passes just the row number on, so the texts are read from OcrErrors and the totals
    // whenever it asks for them.
    StatsTree->OnGetText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                  QString &CellText) { StatsTreeGetText(Node.row(), Column, CellText); };
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    box->addWidget(StatsTree, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK);
    box->addLayout(row);
    // Fixed width, free height.
    setFixedWidth(300);
    resize(300, 320);
}

void TfrmOcrStats::FormShow()
{
    setWindowTitle(S_MSG_Information);
    btnOK->setText(S_BTNOK);
    FillOcrStats(StatsTree);
    btnOK->setFocus(Qt::OtherFocusReason);
}

void TfrmOcrStats::StatsTreeGetText(int Row, int Column, QString &CellText) const
{
    // The row after the last rule holds the sums: with 3 rules, rows 0 to 2 are rules and row 3 is
    // the total. The test must come before any access to Items, since that row has no entry there.
    const bool total = Row >= OcrErrors.Count();
    switch (Column) {
    case 0:
        CellText = total ? S_OCR_Total : OcrErrors.Items[Row].SearchFor + QStringLiteral(" --> ") + OcrErrors.Items[Row].ReplaceWith;
        break;
    case 1:
        CellText = QString::number(total ? OcrTotalUsed : OcrErrors.Items[Row].Used);
        break;
    case 2:
        CellText = QString::number(total ? OcrTotalRejected : OcrErrors.Items[Row].Rejected);
        break;
    default:
        CellText.clear();
    }
}

void ShowOcrStats()
{
    // The window is built anew for each call and is gone on return, unlike the question window.
    TfrmOcrStats form(frmMain);
    form.FormShow();
    runModal(&form);
}

// ---------------------------------------------------------------------------------------------------
// The error-list editor

TfrmOCRErrorEditor::TfrmOCRErrorEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmOCRErrorEditor"));
    setProperty("HelpContext", 4364);
    setWindowTitle(QStringLiteral("OCR error definition editor"));
    auto *box = new QVBoxLayout(this);
    tlbOCREditor = new QToolBar(this);
    tlbOCREditor->setObjectName(QStringLiteral("tlbOCREditor"));
    // Creates one action, stores it in the member passed by reference and appends it to the
    // toolbar, so the order of the calls below is the order of the buttons. Handler is captured by
    // value because the connection outlives this call.
    auto make = [this](QAction *&Action, const char *Name, const char *Caption, void (TfrmOCRErrorEditor::*Handler)()) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        connect(Action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
        tlbOCREditor->addAction(Action);
    };
    make(aAdd, "aAdd", "Add error definition", &TfrmOCRErrorEditor::aAddExecute);
    make(aRemove, "aRemove", "Remove error", &TfrmOCRErrorEditor::aRemoveExecute);
    make(aLoad, "aLoad", "Load error list", &TfrmOCRErrorEditor::aLoadExecute);
    make(aSave, "aSave", "Save error list", &TfrmOCRErrorEditor::aSaveExecute);
    tlbOCREditor->addSeparator();
    // "&&" shows the "&" itself (a single one would mark the next letter as the key of the button).
    make(aDefault, "aDefault", "Remove error list && set default error list", &TfrmOCRErrorEditor::aDefaultExecute);
    box->addWidget(tlbOCREditor);

    OcrTree = makeGrid(this, "OcrTree", {110, 110, 140, 140});
    OcrTree->TreeOptions().Editable = true;
    OcrTree->TreeOptions().EditOnClick = true;
    OcrTree->TreeOptions().EditOnDblClick = true;
    OcrTree->ApplyTreeOptions();
    // Columns 2 and 3 hold one of a fixed set of wordings, so they get a drop-down list instead of
    // free text. The wordings are filled in by FormShow, as they depend on the language.
    for (int c = 2; c <= 3; ++c) {
        auto *link = new TVokComboEditLink();
        link->Style = csDropDownList;
        OcrTree->Header()->Column(c)->SetEditLink(link);
    }
    OcrTree->OnGetText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                QString &CellText) { OcrTreeGetEditText(Node.row(), Column, CellText); };
    OcrTree->OnNewText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column,
                                const QString &NewText) { OcrTreeNewText(Node.row(), Column, NewText); };
    box->addWidget(OcrTree, 1);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK);
    box->addLayout(row);

    OpenOcrDialog = new TVokOpenDialog(this);
    OpenOcrDialog->setObjectName(QStringLiteral("OpenOcrDialog"));
    OpenOcrDialog->SetFileName(QStringLiteral("*.oce"));
    SaveOcrDialog = new TVokSaveDialog(this);
    SaveOcrDialog->setObjectName(QStringLiteral("SaveOcrDialog"));
    SaveOcrDialog->SetFileName(OcrDefaultFileName);
    // With this option off, the save dialog asks before an existing file is overwritten.
    SaveOcrDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // The element type is spelled out because the two dialogs have different classes, from which a
    // common type could not be deduced.
    for (TVokFileDialogBase *d : std::initializer_list<TVokFileDialogBase *>{OpenOcrDialog, SaveOcrDialog}) {
        d->SetFilter(QStringLiteral("OCR error lists|*.oce"));
        d->SetDefaultExt(QStringLiteral("oce"));
        connect(d, &TVokFileDialogBase::shown, this, [d] {
            if (frmMain)
                frmMain->SaveSubDialogShow(d);
        });
    }
    // Fixed width, a height of at least 200 pixels.
    setFixedWidth(540);
    setMinimumHeight(200);
    resize(540, 360);
}

void TfrmOCRErrorEditor::FormShow()
{
    // Translation has to come before the width is worked out, since the captions decide how wide
    // the toolbar wants to be.
    TranslateWindow(this);
    // The fixed width holds the toolbar's buttons whole, in the language in effect.
    const QMargins margins = layout()->contentsMargins();
    // The larger of the two widths wins: a toolbar hint of 600 with margins of 9 on both sides
    // gives 618, while a hint of 400 leaves 540.
    setFixedWidth(std::max(540, tlbOCREditor->sizeHint().width() + margins.left() + margins.right()));
    OcrTree->Header()->Column(0)->SetText(S_OCRHEADER_SearchFor);
    OcrTree->Header()->Column(1)->SetText(S_OCRHEADER_ReplaceWith);
    OcrTree->Header()->Column(2)->SetText(S_OCRHEADER_ReplaceWhere);
    OcrTree->Header()->Column(3)->SetText(S_OCRHEADER_AskWhere);
    QStringList names;
    // Builds the pick list from the same OcrWhereText that fills the cells, so a cell's text is
    // found among the choices. The loop relies on the values from wpNoWhere to wpExceptCaps being
    // consecutive.
    for (int v = wpNoWhere; v <= wpExceptCaps; ++v)
        names.append(OcrWhereText(v));
    for (int c = 2; c <= 3; ++c)
        if (auto *link = qobject_cast<TVokComboEditLink *>(OcrTree->Header()->Column(c)->EditLink()))
            link->SetPickList(names);
    RefreshOcrTree(OcrTree);
    btnOK->setText(S_BTNOK);
}

void TfrmOCRErrorEditor::FormHide()
{
    // A cell still being edited is tied to a row of OcrErrors, so the edit is ended before the
    // window goes.
    OcrTree->EndEditNode();
}

void TfrmOCRErrorEditor::hideEvent(QHideEvent *Event)
{
    // Covers each way of hiding the window, be it the OK button, Esc or the close button.
    FormHide();
    QDialog::hideEvent(Event);
}

void TfrmOCRErrorEditor::OcrTreeGetEditText(int Row, int Column, QString &CellText) const
{
    // A row without an entry behind it shows dashes, and OcrTreeNewText ignores input for it, so
    // such a row can stand in the tree without touching the list.
    if (Row < 0 || Row >= OcrErrors.Count()) {
        CellText = QStringLiteral("---");
        return;
    }
    const tOcrItem &item = OcrErrors.Items[Row];
    switch (Column) {
    case 0: CellText = item.SearchFor; break;
    case 1: CellText = item.ReplaceWith; break;
    case 2: CellText = OcrWhereText(item.ReplaceWhere); break;
    case 3: CellText = OcrWhereText(item.AskWhere); break;
    default: CellText.clear();
    }
}

void TfrmOCRErrorEditor::OcrTreeNewText(int Row, int Column, const QString &NewText)
{
    if (Row < 0 || Row >= OcrErrors.Count())
        return;
    // A reference, not a copy: the change is in the program-wide list at once. Columns 2 and 3
    // turn the chosen wording back into its value, the reverse of OcrTreeGetEditText.
    tOcrItem &item = OcrErrors.Items[Row];
    switch (Column) {
    case 0: item.SearchFor = NewText; break;
    case 1: item.ReplaceWith = NewText; break;
    case 2: item.ReplaceWhere = OcrWhereFromText(NewText); break;
    case 3: item.AskWhere = OcrWhereFromText(NewText); break;
    default: break;
    }
}

void TfrmOCRErrorEditor::aAddExecute()
{
    // Like the other toolbar commands, this ends an open cell edit first, while the row numbers
    // still match the list.
    OcrTree->EndEditNode();
    AddEmptyOcrError();
    RefreshOcrTree(OcrTree);
}

void TfrmOCRErrorEditor::aRemoveExecute()
{
    OcrTree->EndEditNode();
    const PVirtualNode node = OcrTree->FocusedNode();
    // Nothing is focused, or the focused row has no entry behind it: there is nothing to delete,
    // so no question is asked.
    if (!node.isValid() || node.row() >= OcrErrors.Count())
        return;
    if (ShowMessageBox(S_MSG_DoYouWantDeleteOcr, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    DeleteOcrError(node.row());
    RefreshOcrTree(OcrTree);
}

void TfrmOCRErrorEditor::aLoadExecute()
{
    OcrTree->EndEditNode();
    // The question comes before the file dialog, and any answer but Yes leaves the list as it is.
    if (ShowMessageBox(S_MSG_DoYouWantDiscardOcr, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    // A cancelled dialog skips the load and shows no error; the message appears just when a chosen
    // file fails to load. The tree is refreshed in all these cases.
    if (OpenOcrDialog->Execute() && !LoadOcrErrors(OpenOcrDialog->FileName()))
        ShowMessageBox(S_MSG_ErrorLoadingOCR, MK_Error, MB_OK);
    RefreshOcrTree(OcrTree);
}

void TfrmOCRErrorEditor::aSaveExecute()
{
    OcrTree->EndEditNode();
    // An empty list is not written (a file without entries reads back as the built-in list): the
    // user is told so before a file is asked for.
    if (OcrErrors.Count() < 1) {
        ShowMessageBox(S_MSG_OcrListEmpty, MK_Information, MB_OK);
        return;
    }
    if (SaveOcrDialog->Execute())
        SaveOcrErrors(SaveOcrDialog->FileName());
}

void TfrmOCRErrorEditor::aDefaultExecute()
{
    OcrTree->EndEditNode();
    // The same question as before loading, since here too the present rules are replaced.
    if (ShowMessageBox(S_MSG_DoYouWantDiscardOcr, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    SetDefaultOcrErrors();
    RefreshOcrTree(OcrTree);
}

void EditOCRErrorList()
{
    TfrmOCRErrorEditor form(frmMain);
    form.FormShow();
    runModal(&form);
    // Called explicitly because an installed runner may answer without ever showing the window,
    // and then no hide event comes. After a real modal run this is the second call.
    form.FormHide();
}
