#pragma once
// The column editor: the user chooses which columns of a grid are visible. Created at start and alive
// for the whole run; each use refills it from the grid's header.
#include <QDialog>

class QListWidget;
class QPushButton;
class QToolBar;
class TVirtualEditTree;

class TfrmColumnEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmColumnEditor(QWidget *Parent = nullptr);

    void btnOKClick();
    void btnCancelClick();

    QListWidget *lbColumns = nullptr;
    QToolBar *tlbButtons = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

extern TfrmColumnEditor *frmColumnEditor;

// Shows the column editor (modal, titled Caption) with one check box per header column of Tree, in
// column order, checked when the column shows. OK shows exactly the checked columns; Cancel changes
// nothing. Returns whether OK was chosen.
bool EditTreeColumns(TVirtualEditTree *Tree, const QString &Caption);
