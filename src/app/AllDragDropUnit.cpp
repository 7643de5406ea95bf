/*
 * Lets the user choose how files of unclear kind are opened, and holds two helpers for checking
 * and reporting dropped files. SetFiles fills the list and selects its first row; a button then
 * either takes one selected file off the list and opens it as a fixed kind, or passes the whole
 * list to AutoOpenFiles. The list widget is the only store of what is still to be done, and the
 * dialog accepts itself once it is empty. A file opened by kind leaves the list before it is
 * tried, so a failed one is reported but not offered again.
 */
#include "AllDragDropUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "GlobalUnit.h"
#include "SubtitlesUnit.h"
#include "DelphiFormat.h"

bool IsOrdinaryFile(const QString &FileName)
{
    if (FileName.isEmpty())
        return false;
    struct stat st {};
    // stat follows links, so a link to an ordinary file counts. A missing or unreachable path
    // makes it fail, and st is then not looked at.
    return ::stat(QFile::encodeName(FileName).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Each name is preceded by a line break, so the list starts on a line of its own below Text. With
// 13 names the box shows 10 and a last line that counts the other 3; with none there is no box.
void ReportDroppedFiles(const QString &Text, const QStringList &Names)
{
    if (Names.isEmpty())
        return;
    // A drop of thousands of names must still fit on the screen.
    constexpr qsizetype shown = 10;
    QString list;
    for (qsizetype i = 0; i < Names.size() && i < shown; ++i)
        list += QLatin1Char('\n') + Names.at(i);
    if (Names.size() > shown)
        list += QLatin1Char('\n') + Format(S_MSG_DroppedFilesMore, {int(Names.size() - shown)});
    ShowMessageBoxFmt(Text, {list}, MK_Warning, MB_OK);
}

TfrmAllDragDrop::TfrmAllDragDrop(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmAllDragDrop"));
    setWindowTitle(QStringLiteral("Cuewright - Drag & Drop"));
    // Set before the window is first shown, since changing the flags of a visible window hides it.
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
    // One row per button, in toolbar order. Action is the address of the form's member that
    // receives the new action, and Kind is the number openSelected switches on, with 0 kept for
    // the automatic opening.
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
        // Copied out of the row because the lambda outlives both the loop and the table.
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

void TfrmAllDragDrop::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The window system showing it again (after the program was minimised) leaves it where it is.
    if (Event->spontaneous())
        return;
    // In the middle of the screen the main window is on.
    const QScreen *screen = frmMain ? frmMain->screen() : this->screen();
    if (screen) {
        // The frame, title bar included, is centred in the area that panels leave free: a frame of
        // 520 x 300 in an area of 1920 x 1040 at the origin goes to (700, 370).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmAllDragDrop::SetFiles(const QStringList &Files)
{
    FileList->clear();
    FileList->addItems(Files);
    // The buttons act on the selected file: the first one is selected to begin with.
    if (FileList->count() > 0)
        FileList->setCurrentRow(0);
}

QStringList TfrmAllDragDrop::Files() const
{
    QStringList files;
    for (int i = 0; i < FileList->count(); ++i)
        files.append(FileList->item(i)->text());
    return files;
}

// Handles one file a call, the topmost selected. Other selected files stay selected, so pressing
// again goes on with the next of them.
void TfrmAllDragDrop::openSelected(int Kind)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fileName;
    int row = -1;
    for (int i = 0; i < FileList->count(); ++i) {
        if (FileList->item(i)->isSelected()) {
            fileName = FileList->item(i)->text();
            // takeItem hands the item over to the caller, so it is deleted here, after its text
            // was read. If it was the last of five rows, row is 4 and four rows remain, so qMin(4,
            // 3) selects the new last one.
            delete FileList->takeItem(i);
            row = i;
            break;
        }
    }
    // The next file in the list is the one the buttons act on now.
    if (row >= 0 && FileList->count() > 0 && FileList->selectedItems().isEmpty())
        FileList->setCurrentRow(qMin(row, FileList->count() - 1));
    QString failure;
    if (row >= 0 && frmMain) {
        if (!IsOrdinaryFile(fileName)) {
            failure = S_MSG_DroppedFilesMissing;
        } else {
            // Remembered so that message boxes already switched off before this call stay off
            // after it.
            const bool wasEnabled = MessageBoxesEnabled;
            DisableMessageBoxes();
            const bool enqueue = frmPlayer && frmPlayer->Enqueue();
            bool opened = false;
            switch (Kind) {
            case 1: opened = frmMain->OpenSubFile(fileName, 0, -1); break;
            case 2: opened = frmMain->OpenSubFile(fileName, 1, -1); break;
            case 3: opened = frmMain->OpenMVDQueue(fileName, enqueue); break;
            case 4: opened = frmInput && frmInput->OpenWorkspace(fileName); break;
            case 5: opened = frmMain->OpenFilmQueue(fileName, enqueue); break;
            case 6: opened = frmMain->openPlayList(fileName, false); break;
            case 7:
                // The result of the call is not used here; success is read from the player, which
                // must be in DVD mode with an active graph.
                frmMain->OpenFilm(fileName, true, true, false);
                opened = frmPlayer && frmPlayer->DVDMode() && frmPlayer->GraphActive();
                break;
            default: break;
            }
            if (wasEnabled)
                EnableMessageBoxes();
            // The openers' own messages were held back; the user still learns that nothing opened,
            // unless it was the user who kept a list's unsaved work instead.
            auto keptIn = [](const TSubtitles *List) { return List->Count() > 0 && List->Modified(); };
            // Which unsaved work counts depends on what the kind would replace. Kind 1 looks at
            // the main list, 2 at the second, 4 at both and 6 at PlayListKept alone; 3, 5 and 7
            // look at PlayListKept and the main list. A list counts only when it has lines and is
            // modified.
            const bool kept = (Kind >= 3 && Kind != 4 && frmMain->PlayListKept)
                              || (Kind == 2   ? keptIn(SecondSubtitles)
                                  : Kind == 4 ? keptIn(MainSubtitles) || keptIn(SecondSubtitles)
                                              : Kind != 6 && keptIn(MainSubtitles));
            if (!opened && !kept)
                failure = S_MSG_DroppedFilesNotOpened;
        }
    }
    // Undone before the report, so the message box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        ReportDroppedFiles(failure, {fileName});
    if (frmInput)
        frmInput->TellLayoutRefusalsHeld();
    // Also closes after a failure of the last file, as it has already left the list.
    if (FileList->count() == 0)
        accept();
}

void TfrmAllDragDrop::autoOpen()
{
    // Works on a copy of the list. Whatever files holds after the call is shown again, with its
    // first row selected, and an empty result closes the dialog.
    QStringList files = Files();
    AutoOpenFiles(files);
    SetFiles(files);
    if (files.isEmpty())
        accept();
}
