// The files the main window is given rather than asked for: dropped files and the files named on the
// command line, opened in one road (AutoOpenFiles): films with the subtitle file of the same name,
// movie descriptions, workspaces and playlists, then the subtitle files; what is left is offered in
// the drag-and-drop window. A share of TfrmMain (MainUnit.h).
#include "MainUnit.h"


#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "AllDragDropUnit.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MovieConvertUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ResyncUnit.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "KeyboardActions.h"
#include "ProgramTexts.h"

namespace {

// The local files among dropped URLs; other URLs are not opened.
QStringList droppedFiles(const QMimeData *Data)
{
    QStringList files;
    if (!Data)
        return files;
    for (const QUrl &url : Data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Dropped and command-line files

void TfrmMain::OpenCommandLineFiles()
{
    QStringList files;
    for (const QString &param : CommandLineParams) {
        if (param.toUpper() != QLatin1String("-LOG"))
            files.append(param);
    }
    if (files.isEmpty())
        return;
    // Opened at once, ahead of any drop that comes while they are.
    DroppedFilesWaiting.prepend(files);
    OpenDroppedFiles();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!droppedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *Event)
{
    const QStringList files = droppedFiles(Event->mimeData());
    if (files.isEmpty())
        return;
    Event->acceptProposedAction();
    // The files are opened once the drop is over, so the program they came from is not held until the
    // last question is answered.
    DroppedFilesWaiting.append(files);
    if (!DroppedFilesBusy && DroppedFilesWaiting.size() == 1)
        QTimer::singleShot(0, this, &TfrmMain::OpenDroppedFiles);
}

void TfrmMain::OpenDroppedFiles()
{
    // Files dropped while a drop is being opened wait for it; each drop goes the road as a whole.
    if (DroppedFilesBusy)
        return;
    DroppedFilesBusy = true;
    while (!DroppedFilesWaiting.isEmpty()) {
        QStringList files = DroppedFilesWaiting.takeFirst();
        AskDragDropMore(files);
    }
    DroppedFilesBusy = false;
}

namespace {

TFileKind kindOf(const QString &FileName)
{
    return GetFileKind(WideExtractFileExt(FileName));
}

} // namespace

void AutoOpenFiles(QStringList &List)
{
    LogFormat(QStringLiteral("AutoOpenFiles starting (files: %d)..."), {int(List.size())});
    const bool wasEnabled = MessageBoxesEnabled;
    DisableMessageBoxes();
    const bool enqueue = frmPlayer && frmPlayer->Enqueue();
    auto openSubtitles = [](const QString &FileName, std::uint8_t Which) {
        EnableMessageBoxes();
        frmMain->OpenSubFile(FileName, Which, -1);
        DisableMessageBoxes();
    };
    // What could not be opened is told once at the end, with message boxes back on: the openers' own
    // messages are held back during the batch (subtitle files still speak for themselves).
    QStringList missing;
    QStringList failed;
    // Whether each name is a file that can be opened, asked once per name.
    QHash<QString, bool> usable;
    auto isUsable = [&usable](const QString &FileName) {
        auto it = usable.constFind(FileName);
        if (it == usable.constEnd())
            it = usable.insert(FileName, IsOrdinaryFile(FileName));
        return it.value();
    };
    // An opener that stopped because the user kept the main list's unsaved work, or the playlist's,
    // failed at nothing. A workspace replaces both lists.
    auto workKept = [](bool BothLists = false) {
        auto kept = [](const TSubtitles *List) { return List->Count() > 0 && List->Modified(); };
        return kept(MainSubtitles) || (BothLists && kept(SecondSubtitles)) || frmMain->PlayListKept;
    };
    // The file at Index is about to be opened, when it can be: that is logged. One that cannot moves to the
    // missing files, and the loop goes on with the next.
    auto startOpening = [&](qsizetype Index) {
        if (!isUsable(List.at(Index))) {
            missing.prepend(List.takeAt(Index));
            return false;
        }
        LogFormat(QStringLiteral("AutoOpenFiles opening file %d (fn:%s)..."), {int(Index + 1), List.at(Index)});
        return true;
    };

    // Films, each with the subtitle file of the same name.
    for (;;) {
        qsizetype film = -1;
        for (qsizetype i = 0; i < List.size(); ++i) {
            if (kindOf(List.at(i)) == 5 && isUsable(List.at(i))) {
                film = i;
                break;
            }
        }
        if (film < 0)
            break;
        const QString filmName = List.takeAt(film);
        if (!frmMain->OpenFilmQueue(filmName, enqueue) && !workKept())
            failed.append(filmName);
        const QString bareFilm = WideExtractBareFileName(filmName).toUpper();
        for (qsizetype i = 0; i < List.size(); ++i) {
            if (kindOf(List.at(i)) == 1 && WideExtractBareFileName(List.at(i)).toUpper() == bareFilm
                && isUsable(List.at(i))) {
                openSubtitles(List.takeAt(i), 0);
                break;
            }
        }
    }

    // Other kinds, last to first.
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        const QString name = List.at(i);
        if (!startOpening(i))
            continue;
        const TFileKind kind = kindOf(name);
        if (kind < 3 || kind > 6)
            continue;
        bool opened = false;
        switch (kind) {
        case 3: opened = frmMain->OpenMVDQueue(name, enqueue); break;
        case 4: opened = frmInput && frmInput->OpenWorkspace(name); break;
        case 5: opened = frmMain->OpenFilmQueue(name, enqueue); break;
        case 6: opened = frmMain->openPlayList(name, false); break;
        default: break;
        }
        if (!opened && !workKept(kind == 4))
            failed.prepend(name);
        List.removeAt(i);
    }

    // Subtitles, last to first, so that the first one named ends up loaded. That one speaks for itself
    // (message boxes on); the files it replaces load quietly, and what they could not load is told
    // with the rest at the end, so that a drop of many broken files asks for one answer, not many.
    qsizetype stays[2] = {-1, -1};
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        const TFileKind kind = kindOf(List.at(i));
        if ((kind == 1 || kind == 2) && isUsable(List.at(i)))
            stays[kind - 1] = i;
    }
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        const QString name = List.at(i);
        if (!startOpening(i))
            continue;
        const TFileKind kind = kindOf(name);
        if (kind != 1 && kind != 2)
            continue;
        const std::uint8_t which = kind == 1 ? 0 : 1;
        if (i == stays[which]) {
            openSubtitles(name, which);
        } else {
            frmMain->QuietSubtitleComplaints = true;
            const bool loaded = frmMain->OpenSubFile(name, which, -1);
            frmMain->QuietSubtitleComplaints = false;
            // Not loaded because the user kept the unsaved work of the list: nothing to tell.
            const bool kept = (which == 0 ? MainSubtitles : SecondSubtitles)->Modified();
            if (!loaded && !kept)
                failed.prepend(name);
        }
        List.removeAt(i);
    }

    if (wasEnabled)
        EnableMessageBoxes();
    ReportDroppedFiles(S_MSG_DroppedFilesMissing, missing);
    ReportDroppedFiles(S_MSG_DroppedFilesNotOpened, failed);
    // A workspace whose toolbar layout was refused opened all the same: its warning was held back.
    if (frmInput)
        frmInput->TellLayoutRefusalsHeld();
    LogWrite(QStringLiteral("AutoOpenFiles done."));
}

bool AskDragDropMore(QStringList &List)
{
    LogFormat(QStringLiteral("AskDragDropMore starting (files: %d)..."), {int(List.size())});
    if (!frmInput || frmInput->AutoOpenEnabled)
        AutoOpenFiles(List);
    bool result = true;
    if (!List.isEmpty()) {
        TfrmAllDragDrop dialog;
        dialog.SetFiles(List);
        result = dialog.exec() == QDialog::Accepted;
        List = dialog.Files();
    }
    LogWrite(QStringLiteral("AskDragDropMore done."));
    return result;
}
