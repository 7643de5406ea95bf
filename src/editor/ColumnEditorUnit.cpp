/*
 * Lets the user pick a grid's visible columns through one shared modal dialog. EditTreeColumns
 * refills that dialog from the grid's header, waits in exec, and writes the check marks back by
 * column index once OK is chosen. The dialog knows nothing of the grid: its buttons just end exec
 * with accept or reject. List row n stands for header column n, so the order of the rows must stay
 * that of the header.
 */
#include "ColumnEditorUnit.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include "ProgramTexts.h"
#include "VirtualEditTree.h"

TfrmColumnEditor *frmColumnEditor = nullptr;

TfrmColumnEditor::TfrmColumnEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmColumnEditor"));
    setProperty("HelpContext", 8910);
    setWindowTitle(QString());
    setModal(true);
    setMinimumSize(100, 100);
    setMaximumSize(1280, 964);
    resize(220, 320);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    lbColumns = new QListWidget(this);
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    box->addWidget(lbColumns, 1);

    tlbButtons = new QToolBar(this);
    tlbButtons->setObjectName(QStringLiteral("tlbButtons"));
    auto *spacer = new QWidget(tlbButtons);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbButtons->addWidget(spacer);
    btnOK = new QPushButton(QStringLiteral("OK"), tlbButtons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), tlbButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    tlbButtons->addWidget(btnOK);
    tlbButtons->addWidget(btnCancel);
    box->addWidget(tlbButtons);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TfrmColumnEditor::btnOKClick() { accept(); }

void TfrmColumnEditor::btnCancelClick() { reject(); }

bool EditTreeColumns(TVirtualEditTree *Tree, const QString &Caption)
{
    // A null tree counts as a cancelled edit: the result is false and no window opens.
    if (!Tree)
        return false;
    // Made on first use if it does not exist yet, then kept. The list still holds the rows of the
    // last use, hence the clear before filling.
    if (!frmColumnEditor)
        frmColumnEditor = new TfrmColumnEditor();
    TfrmColumnEditor *form = frmColumnEditor;
    // Captions are set on each use, so a changed language reaches a dialog that already exists; an
    // empty text falls back to English.
    form->btnOK->setText(S_BTNOK.isEmpty() ? QStringLiteral("OK") : S_BTNOK);
    form->btnCancel->setText(S_AccelCancel.isEmpty() ? QStringLiteral("&Cancel") : S_AccelCancel);
    form->lbColumns->clear();
    form->setWindowTitle(Caption);
    TVTEditHeader *header = Tree->Header();
    for (int c = 0; c < header->ColumnCount(); ++c) {
        auto *item = new QListWidgetItem(header->Column(c)->Text(), form->lbColumns);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(header->Column(c)->Visible() ? Qt::Checked : Qt::Unchecked);
    }
    if (form->exec() != QDialog::Accepted)
        return false;
    // The header may have changed while the window was open (a language switch never adds columns).
    const int count = qMin(header->ColumnCount(), form->lbColumns->count());
    // With 5 rows and a header that now has 4 columns, rows 0 to 3 are applied and the last is
    // ignored.
    for (int c = 0; c < count; ++c)
        header->Column(c)->SetVisible(form->lbColumns->item(c)->checkState() == Qt::Checked);
    return true;
}
