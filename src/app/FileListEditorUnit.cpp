/*
 * Lets the user edit a list of files in a modal dialog and hands the result back only on OK.
 * EditFileList drives the one shared editor, frmFileListEditor: it loads the caller's list into
 * the list widget, runs the dialog and reads the rows back. The widget is the working copy, so
 * additions and removals stay inside the dialog until then. Files picked in the open dialog pass
 * through FileListEntry before AddFiles appends them.
 */
#include "FileListEditorUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "VokCommonDialogs.h"
#include "VokTools.h"

TfrmFileListEditor *frmFileListEditor = nullptr;

TfrmFileListEditor::TfrmFileListEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmFileListEditor"));
    setWindowTitle(QStringLiteral("Select files"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setMinimumSize(200, 200);
    setMaximumSize(1280, 964);
    resize(400, 400);

    auto *box = new QVBoxLayout(this);
    lbFileList = new QListWidget(this);
    lbFileList->setObjectName(QStringLiteral("lbFileList"));
    lbFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    box->addWidget(lbFileList, 1);

    auto *bar = new QHBoxLayout;
    auto button = [this](QPushButton *&Button, const char *Name, const char *Text, const char *Hint) {
        Button = new QPushButton(QString::fromLatin1(Text), this);
        Button->setObjectName(QString::fromLatin1(Name));
        if (Hint)
            Button->setToolTip(QString::fromLatin1(Hint));
        Button->setMinimumWidth(60);
        // A push button in a QDialog is auto-default unless told otherwise and would take Enter
        // while focused; switched off, Enter stays with OK.
        Button->setAutoDefault(false);
    };
    button(btnAdd, "btnAdd", "Add", "Add files");
    button(btnRemove, "btnRemove", "Remove", "Remove selected files");
    button(btnCancel, "btnCancel", "Cancel", nullptr);
    button(btnOK, "btnOK", "OK", nullptr);
    btnOK->setDefault(true);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(btnAdd);
    bar->addWidget(btnRemove);
    bar->addStretch(1);
    bar->addWidget(btnCancel);
    bar->addWidget(btnOK);
    box->addLayout(bar);

    openFiles = new TVokOpenDialog(this);
    openFiles->setObjectName(QStringLiteral("openFiles"));
    openFiles->SetAllowMultiSelect(true);
    openFiles->setFileMode(QFileDialog::ExistingFiles);
    openFiles->SetFilter(QStringLiteral("Ruby files|*.rb|All files|*.*"));
    connect(openFiles, &TVokFileDialogBase::shown, this, [this] {
        // frmMain is looked up when the signal fires, so the editor can be built while there is no
        // main window yet.
        if (frmMain)
            frmMain->SaveSubDialogShow(openFiles);
    });
    // The folder the user moves to is where the next Add starts.
    connect(openFiles, &TVokFileDialogBase::directoryEntered, this, [this](const QString &Folder) {
        if (frmMain)
            frmMain->OpenSubDialogFolderChange(openFiles, Folder);
    });
}

QString FileListEntry(const QString &File)
{
    const QString program = QFileInfo(ProgramFolder).absoluteFilePath();
    const QString folder = RelativeFolderPath(program + QStringLiteral("/x"), File);
    const QString name = QFileInfo(File).fileName();
    // Only the root in common: the file is listed by its full path.
    if (folder.startsWith(QLatin1String("../")) || folder == QLatin1String("..")) {
        // Counts the steps up and compares them with the depth of the program folder. For /opt/cw
        // (two slashes), "../other" has one step and stays relative; "../../home" has two, which
        // reaches the root, so the full path is used.
        const int ups = int(folder.split(QLatin1Char('/')).count(QStringLiteral("..")));
        if (ups >= QDir::cleanPath(program).count(QLatin1Char('/')))
            return QDir::cleanPath(File);
    }
    return folder == QLatin1String(".") ? name : folder + QLatin1Char('/') + name;
}

void TfrmFileListEditor::AddFiles(const QStringList &Files)
{
    for (const QString &file : Files) {
        const QString entry = FileListEntry(file);
        // Entries() is read afresh for each file, so a duplicate within the same batch is caught
        // too. The comparison is exact, including case.
        if (!Entries().contains(entry))
            lbFileList->addItem(entry);
    }
}

void TfrmFileListEditor::btnAddClick()
{
    if (openFiles->Execute())
        AddFiles(openFiles->Files());
}

void TfrmFileListEditor::btnRemoveClick()
{
    // Runs from the last row up, so removing a row does not shift those still to be checked.
    // takeItem gives up ownership, hence the delete.
    for (int i = lbFileList->count() - 1; i >= 0; --i) {
        if (lbFileList->item(i)->isSelected())
            delete lbFileList->takeItem(i);
    }
}

QStringList TfrmFileListEditor::Entries() const
{
    QStringList entries;
    for (int i = 0; i < lbFileList->count(); ++i)
        entries.append(lbFileList->item(i)->text());
    return entries;
}

bool EditFileList(QStringList &List, const QString &Filter)
{
    TfrmFileListEditor *editor = frmFileListEditor;
    // Without an editor the caller sees the same result as on Cancel: false, with List unchanged.
    if (!editor)
        return false;
    editor->lbFileList->clear();
    editor->lbFileList->addItems(List);
    editor->openFiles->SetFilter(Filter);
    if (editor->exec() != QDialog::Accepted)
        return false;
    List = editor->Entries();
    return true;
}
