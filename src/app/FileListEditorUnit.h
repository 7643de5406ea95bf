#pragma once
// The file list editor: a setting that holds a list of files (the scripts loaded at start) is edited
// here. Files are added through an open dialog and kept relative to the program's folder (the bare
// name in the folder itself, "data/script/x.rb" below it, "../other/y.rb" beside it, the full path
// when the two have only the root in common); a file already listed is not added twice; selected
// entries are removed. OK gives the list back, Cancel leaves it as it was.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class TVokOpenDialog;

class TfrmFileListEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFileListEditor(QWidget *Parent = nullptr);

    // Adds the files chosen in the open dialog.
    void btnAddClick();
    // Adds Files (absolute paths) as the open dialog would.
    void AddFiles(const QStringList &Files);
    // Removes the selected entries.
    void btnRemoveClick();
    // The entries of the list.
    QStringList Entries() const;

    QListWidget *lbFileList = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;
    TVokOpenDialog *openFiles = nullptr;
};

extern TfrmFileListEditor *frmFileListEditor;

// Edits List in the file list editor with the open dialog's Filter ("Ruby files|*.rb|All files|*.*");
// true (and List replaced) when the user chose OK.
bool EditFileList(QStringList &List, const QString &Filter);
// The entry a file is listed as: its path relative to the program's folder, else its full path.
QString FileListEntry(const QString &File);
