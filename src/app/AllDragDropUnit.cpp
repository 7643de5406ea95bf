#include "AllDragDropUnit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"

TfrmAllDragDrop::TfrmAllDragDrop(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmAllDragDrop"));
    setWindowTitle(QStringLiteral("Cuewright - Drag & Drop"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    captSoubory = new QLabel(QStringLiteral("Files"), this);
    captSoubory->setObjectName(QStringLiteral("captSoubory"));
    layout->addWidget(captSoubory);
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setToolTip(QStringLiteral("List of dropped files"));
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(FileList);

    tlbActions = new QToolBar(this);
    tlbActions->setObjectName(QStringLiteral("tlbActions"));
    tlbActions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        QAction **Action;
        const char *Name;
        const char *Caption;
        const char *Hint;
        int Kind;
    } actions[] = {
        {&aSubtitles, "aSubtitles", "1. sub", "Open selected file as first subtitles", 1},
        {&aSubtitles2, "aSubtitles2", "2. sub", "Open selected file as second subtitles (translator)", 2},
        {&aFilm, "aFilm", "A/V", "Open selected file as multimedia file", 5},
        {&aMVD, "aMVD", "MVD", "Open selected file as Movie description (movie and first subtitles will be loaded)", 3},
        {&aDVD, "aDVD", "DVD", "", 7},
        {&aWSP, "aWSP", "WSP", "Open selected file as Workspace", 4},
        {&aPLS, "aPLS", "PLS", "Open selected file as PlayList", 6},
        {&aAutoOpen, "aAutoOpen", "Auto", "Automatically open files", 0},
    };
    for (const auto &a : actions) {
        auto *action = new QAction(QString::fromUtf8(a.Caption), this);
        action->setObjectName(QString::fromLatin1(a.Name));
        action->setToolTip(QString::fromUtf8(a.Hint));
        const int kind = a.Kind;
        connect(action, &QAction::triggered, this, [this, kind] {
            if (kind == 0)
                autoOpen();
            else
                openSelected(kind);
        });
        tlbActions->addAction(action);
        *a.Action = action;
    }
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(tlbActions, 1);
    btnCLose = new QPushButton(QStringLiteral("OK"), this);
    btnCLose->setObjectName(QStringLiteral("btnCLose"));
    btnCLose->setToolTip(QStringLiteral("Close window"));
    connect(btnCLose, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(btnCLose);
    layout->addLayout(bottom);
    resize(520, 300);
    TranslateWindow(this);
}

void TfrmAllDragDrop::SetFiles(const QStringList &Files)
{
    FileList->clear();
    FileList->addItems(Files);
}

QStringList TfrmAllDragDrop::Files() const
{
    QStringList files;
    for (int i = 0; i < FileList->count(); ++i)
        files.append(FileList->item(i)->text());
    return files;
}

void TfrmAllDragDrop::openSelected(int Kind)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fileName;
    bool found = false;
    for (int i = 0; i < FileList->count(); ++i) {
        if (FileList->item(i)->isSelected()) {
            fileName = FileList->item(i)->text();
            delete FileList->takeItem(i);
            found = true;
            break;
        }
    }
    if (found && frmMain && WideFileExists(fileName)) {
        const bool wasEnabled = MessageBoxesEnabled;
        DisableMessageBoxes();
        const bool enqueue = frmPlayer && frmPlayer->Enqueue();
        switch (Kind) {
        case 1: frmMain->OpenSubFile(fileName, 0, -1); break;
        case 2: frmMain->OpenSubFile(fileName, 1, -1); break;
        case 3: frmMain->OpenMVDQueue(fileName, enqueue); break;
        case 4: if (frmInput) frmInput->OpenWorkspace(fileName); break;
        case 5: frmMain->OpenFilmQueue(fileName, enqueue); break;
        case 6: frmMain->openPlayList(fileName, false); break;
        case 7: frmMain->OpenFilm(fileName, true, true, false); break;
        default: break;
        }
        if (wasEnabled)
            EnableMessageBoxes();
    }
    QApplication::restoreOverrideCursor();
    if (FileList->count() == 0)
        accept();
}

void TfrmAllDragDrop::autoOpen()
{
    QStringList files = Files();
    AutoOpenFiles(files);
    SetFiles(files);
    if (files.isEmpty())
        accept();
}
