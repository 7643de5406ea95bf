// The commands of the playlist window: the loop of the selected entry, playing, moving and removing
// entries, the context menu over the selected rows, and the export of movie description files.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "AskTimeUnit.h"
#include "DelphiFormat.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "HtmlParserFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"
#include "VokCommonDialogs.h"

const QString MvdNameTemplate = QStringLiteral("%s.CD%d.mvd");

namespace {

// The children of Root at the sibling positions Indices.
std::vector<TPlayListItem *> childrenAt(TPlayListItem *Root, const std::vector<int> &Indices)
{
    std::vector<TPlayListItem *> items;
    for (int index : Indices)
        if (TPlayListItem *child = Root ? Root->GetItem(index) : nullptr)
            items.push_back(child);
    return items;
}

TMvdWriter &mvdWriter()
{
    static TMvdWriter writer;
    return writer;
}

// The longest file name the file systems take, in bytes of its UTF-8 form.
constexpr qsizetype maxFileNameBytes = 255;

} // namespace

void SetMvdWriter(TMvdWriter Writer)
{
    mvdWriter() = std::move(Writer);
}

QString MvdExportName(const TPlayListItem *Item)
{
    if (!Item)
        return QString();
    static const QString removed = QStringLiteral("\"'*+,/:;<=>?[]|");
    QString name;
    for (const QChar c : Item->GetFullName()) {
        if (!removed.contains(c))
            name.append(c);
    }
    // The file name (with its ".CD<n>.mvd") has to fit the file system; a long name is cut, never in the
    // middle of a character.
    const qsizetype room = maxFileNameBytes - QStringLiteral(".CD%1.mvd").arg(99999).toUtf8().size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const qsizetype size = pair ? 4 : c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        if (bytes + size > room) {
            name.truncate(i);
            break;
        }
        bytes += size;
        if (pair)
            ++i;
    }
    return name;
}

// ---------------------------------------------------------------------------------------------------
// The loop of the focused entry

void TfrmPlayList::loopChanged(TPlayListItem *Item, bool IsBegin, bool Both)
{
    TPlayListItem *top = root();
    if (top && top->GetCurrentItem() == Item && frmPlayer) {
        const TLoopInfo &loop = Item->Loop();
        if (Both || IsBegin)
            frmPlayer->SetLoop(true, true, loop.LoopBegin, loop.LoopBEnabled, true);
        if (Both || !IsBegin)
            frmPlayer->SetLoop(false, true, loop.LoopEnd, loop.LoopEEnabled, true);
    }
    treePlayList->Invalidate();
    if (top)
        top->UpdatePlayOffset();
}

void TfrmPlayList::btnLoopClick(bool IsBegin)
{
    TPlayListItem *item = FocusedItem();
    if (!item || item->FileKind() == 6)
        return;
    TLoopInfo loop = item->Loop();
    if (IsBegin)
        loop.LoopBEnabled = btnLoopBegin->isChecked();
    else
        loop.LoopEEnabled = btnLoopEnd->isChecked();
    if (!(loop == item->Loop()))
        listChanged(item);
    item->SetLoop(loop);
    loopChanged(item, IsBegin, false);
}

void TfrmPlayList::edLoopEnterPress(bool IsBegin)
{
    TPlayListItem *item = FocusedItem();
    if (!item || item->FileKind() == 6)
        return;
    TLoopInfo loop = item->Loop();
    const Extended seconds = GetButtonValEditTime(IsBegin ? edLoopBegin : edloopEnd);
    if (IsBegin)
        loop.LoopBegin = seconds;
    else
        loop.LoopEnd = seconds;
    if (!(loop == item->Loop()))
        listChanged(item);
    item->SetLoop(loop);
    loopChanged(item, IsBegin, false);
}

void TfrmPlayList::aDeleteLoopExecute()
{
    TPlayListItem *item = FocusedItem();
    if (!item || item->FileKind() == 6)
        return;
    if (!(item->Loop() == EmptyLoopInfo))
        listChanged(item);
    item->SetLoop(EmptyLoopInfo);
    loopChanged(item, true, true);
    updateLoopControls();
}

// ---------------------------------------------------------------------------------------------------
// Playing

void TfrmPlayList::treePlayListDblClick(const PVirtualNode &Node)
{
    TPlayListItem *item = NodeItem(Node);
    if (!item)
        return;
    if (item->FileKind() == 6) {
        treePlayList->setExpanded(Node, !treePlayList->isExpanded(Node));
        return;
    }
    const bool dvd = frmPlayer && frmPlayer->DVDMode();
    TPlayListItem *top = root();
    const int topIndex = item->Parent() == top ? top->IndexOf(item) : -1;
    PLSPlayItem(dvd ? item : item->FirstLeaf(), true, false);
    treePlayList->Invalidate();
    // A film's chapters may have come in as its entries. (Playing may have changed the list: the entry is
    // looked for by address before it is used again.)
    if (topIndex >= 0 && MediaInfo.ContainerKind == 7) {
        RefreshPlayList();
        if (root() == top && topIndex < top->Count() && top->GetItem(topIndex) == item)
            SelectPlayListItem(item);
    }
}

void TfrmPlayList::aPlaySelectedExecute()
{
    if (frmPlayer && frmPlayer->GraphPlaying()) {
        PauseVideo();
        return;
    }
    TPlayListItem *item = FocusedItem();
    if (!item) {
        PlayVideo();
        return;
    }
    if (item->FileKind() == 6)
        return;
    PLSPlayItem(item, true, false);
    treePlayList->Invalidate();
}

void TfrmPlayList::aStopExecute()
{
    StopVideo();
}

void TfrmPlayList::aPlayPrevExecute()
{
    if (frmPlayer)
        frmPlayer->aTrackPrev->trigger();
    else
        PLSPlayPrev(root(), true);
    treePlayList->Invalidate();
}

void TfrmPlayList::aPlayNextExecute()
{
    if (frmPlayer)
        frmPlayer->aTrackNext->trigger();
    else
        PLSPlayNext(root(), true, false);
    treePlayList->Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Moving and removing entries

namespace {

// The entries a drop onto Target puts the dropped one among: Target's own when it is a nested playlist,
// else those of its parent.
const TPlayListItem *dropParent(const TPlayListItem *Target)
{
    return Target->FileKind() == 6 ? Target : Target->Parent();
}

// Whether a list file holds the entries of List: the root's and a nested playlist's that one holds; not
// the chapters of a DVD title or of a film, which are made from the media.
bool fileHoldsEntriesOf(const TPlayListItem *List)
{
    return !List->Parent() || (List->FileKind() == 6 && List->HeldByListFile());
}

// Whether List is a nested playlist whose file holds no list (a folder in its place, a file that could
// not be read): no save could write an entry put into it there.
bool fileHoldsNoList(const TPlayListItem *List)
{
    return List->Parent() && List->FileKind() == 6 && List->PlayListFormat != 1 && List->PlayListFormat != 2;
}

}  // namespace

bool TfrmPlayList::MayDropOnto(const TPlayListItem *Target) const
{
    const TPlayListItem *dragged = FocusedItem();
    if (!dragged || !Target || dragged == Target)
        return false;
    const TPlayListItem *parent = dropParent(Target);
    return parent && !fileHoldsNoList(parent) && (!dragged->HeldByListFile() || fileHoldsEntriesOf(parent));
}

void TfrmPlayList::DropOnto(TPlayListItem *Target)
{
    TPlayListItem *dragged = FocusedItem();
    if (!dragged || !Target || dragged == Target)
        return;
    if (!MayDropOnto(Target)) {
        // Among a title's or a film's chapters, or into a list whose file holds none, the entry would be in
        // no list file: a save would lose it, or could not be done.
        const TPlayListItem *parent = dropParent(Target);
        const QString why = fileHoldsNoList(parent) ? QStringLiteral("into \"%s\", whose file holds no list")
                                                    : QStringLiteral("among the chapters of \"%s\"");
        LogFormat(QStringLiteral("Playlist window: \"%s\" is not dropped ") + why,
                  {dragged->NumberedCaption(), parent ? parent->NumberedCaption() : QString()});
        return;
    }
    const TPlayListItem *parentBefore = dragged->Parent();
    const int indexBefore = parentBefore ? parentBefore->IndexOf(dragged) : -1;
    TPlayListItem *holderBefore = dragged->ListFileHolder();
    if (Target->FileKind() == 6)
        dragged->MoveTo(Target, 0);
    else if (Target->Parent())
        dragged->MoveTo(Target->Parent(), Target->Parent()->IndexOf(Target));
    if (dragged->Parent() != parentBefore || dragged->Parent()->IndexOf(dragged) != indexBefore) {
        // A list that a save writes loses it or gains it, or holds it at another place.
        if (holderBefore)
            holderBefore->MarkModified();
        listChanged(dragged);
    }
    RefreshPlayList();
    SelectPlayListItem(dragged);
}

void TfrmPlayList::aMoveUpExecute()
{
    TPlayListItem *item = FocusedItem();
    TPlayListItem *parent = item ? item->Parent() : nullptr;
    if (!parent)
        return;
    const int index = parent->IndexOf(item);
    if (index > 0) {
        parent->Exchange(index, index - 1);
        listChanged(item);
    }
    RefreshPlayList();
    SelectPlayListItem(item);
}

void TfrmPlayList::aMoveDownExecute()
{
    TPlayListItem *item = FocusedItem();
    TPlayListItem *parent = item ? item->Parent() : nullptr;
    if (!parent)
        return;
    const int index = parent->IndexOf(item);
    if (index + 1 < parent->Count()) {
        parent->Exchange(index, index + 1);
        listChanged(item);
    }
    RefreshPlayList();
    SelectPlayListItem(item);
}

void TfrmPlayList::aMoveLevelUpExecute()
{
    TPlayListItem *item = FocusedItem();
    TPlayListItem *parent = item ? item->Parent() : nullptr;
    if (!parent || !parent->Parent())
        return;
    TPlayListItem *grandParent = parent->Parent();
    TPlayListItem *holderBefore = item->ListFileHolder();
    item->MoveTo(grandParent, grandParent->IndexOf(parent));
    if (holderBefore)
        holderBefore->MarkModified();
    listChanged(item);
    RefreshPlayList();
    SelectPlayListItem(item);
}

void TfrmPlayList::aRemoveFileExecute()
{
    std::vector<TPlayListItem *> items = SelectedItems();
    if (items.empty())
        return;
    // Chapters (entries that inherit their subtitles) stay; an entry below another removed one goes with it.
    std::vector<TPlayListItem *> removed;
    for (TPlayListItem *item : items) {
        if (item->InheritSubtitles)
            continue;
        const bool below = std::any_of(removed.begin(), removed.end(),
                                       [item](const TPlayListItem *r) { return r != item && r->Contains(item); });
        if (!below)
            removed.push_back(item);
    }
    treePlayList->Clear();
    for (TPlayListItem *item : removed)
        listChanged(item);
    for (TPlayListItem *item : removed)
        TPlayListItem::DeleteItem(item);
    RefreshPlayList();
}

void TfrmPlayList::aOpenPlsExecute()
{
    if (!frmMain || !frmMain->OpenPlsDialog || !frmMain->OpenPlsDialog->Execute())
        return;
    treePlayList->CancelEditNode();
    treeProps->CancelEditNode();
    treePlayList->Clear();
    frmMain->openPlayList(frmMain->OpenPlsDialog->FileName(), btnListQueue->isChecked());
    SetupPropertyRows();
    RefreshPlayList();
}

void TfrmPlayList::aSavePlsExecute()
{
    if (root() && root()->Count() > 0 && frmMain)
        frmMain->aSavePlaylist->trigger();
}

void TfrmPlayList::aAddFileExecute()
{
    if (!frmMain || !frmMain->OpenPlayableDialog)
        return;
    TVokOpenDialog *dialog = frmMain->OpenPlayableDialog;
    dialog->SetAllowMultiSelect(true);
    const bool chosen = dialog->Execute();
    dialog->SetAllowMultiSelect(false);
    if (!chosen)
        return;
    const int before = root() ? root()->Count() : 0;
    for (const QString &file : dialog->Files())
        frmMain->OpenFilmQueue(file, true);
    if (root() && root()->Count() != before)
        listChanged();
    RefreshPlayList();
}

// ---------------------------------------------------------------------------------------------------
// Expanding, the editor panel and the names

void TfrmPlayList::aStayExpandedExecute()
{
    if (aStayExpanded->isChecked())
        treePlayList->FullExpand();
}

void TfrmPlayList::aFullExpandExecute()
{
    treePlayList->FullExpand();
}

void TfrmPlayList::aColapseAllExecute()
{
    aStayExpanded->setChecked(false);
    treePlayList->FullCollapse();
}

void TfrmPlayList::aShowEditorExecute()
{
    panelEditor->setVisible(aShowEditor->isChecked());
}

void TfrmPlayList::aClearNamesExecute()
{
    if (ShowMessageBox(S_MSG_ClearAllNames, 0, MB_YESNO) != IDYES)
        return;
    if (TPlayListItem *top = root()) {
        if (top->PlayItemCount() == 0)
            top->RebuildPlayOrder();
        for (int i = 0; i < top->PlayItemCount(); ++i) {
            TPlayListItem *item = top->GetPlayItem(i);
            if (!item->GetName().isEmpty())
                listChanged(item);
            item->SetName(QString());
        }
    }
    treePlayList->Invalidate();
    treeProps->Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// The context menu: the selected top-level rows

std::vector<int> TfrmPlayList::selectedTopLevelIndices() const
{
    std::vector<int> indices;
    TPlayListItem *top = root();
    if (!top)
        return indices;
    for (TPlayListItem *item : SelectedItems()) {
        if (item->Parent() == top)
            indices.push_back(top->IndexOf(item));
    }
    return indices;
}

void TfrmPlayList::miChangeSourceClick()
{
    if (selectedTopLevelIndices().empty() || !frmMain || !frmMain->OpenPlayableDialog)
        return;
    frmMain->OpenPlayableDialog->SetAllowMultiSelect(false);
    if (!frmMain->OpenPlayableDialog->Execute())
        return;
    // The rows as they are after the dialog (the player runs on meanwhile).
    root()->SetChildrenFileName(selectedTopLevelIndices(), frmMain->OpenPlayableDialog->FileName());
    listChanged();
    RefreshPlayList();
}

void TfrmPlayList::miOffsetLoopClick()
{
    if (selectedTopLevelIndices().empty())
        return;
    const Extended offset = AskTime(S_OFFSET_Caption, QString());
    if (offset == 0)
        return;
    root()->OffsetChildrenLoops(selectedTopLevelIndices(), offset);
    listChanged();
    if (TPlayListItem *current = root()->GetCurrentItem(); current && current->Parent() == root())
        loopChanged(current, true, true);
    treePlayList->Invalidate();
    updateLoopControls();
}

void TfrmPlayList::miSubtitlesOpenClick()
{
    if (selectedTopLevelIndices().empty() || !frmMain || !frmMain->OpenSubDialog || !frmMain->OpenSubDialog->Execute())
        return;
    const std::vector<int> indices = selectedTopLevelIndices();
    root()->SetChildrenSubtitles(indices, frmMain->OpenSubDialog->FileName());
    listChanged();
    followPlayingSubtitles(childrenAt(root(), indices), true);
    treePlayList->Invalidate();
    treeProps->Invalidate();
}

void TfrmPlayList::miSubtitlesRemoveClick()
{
    const std::vector<int> indices = selectedTopLevelIndices();
    if (indices.empty())
        return;
    const std::vector<TPlayListItem *> items = childrenAt(root(), indices);
    const bool had = std::any_of(items.begin(), items.end(), [](const TPlayListItem *Item) { return !Item->SubtitleFile.isEmpty(); });
    if (removeSubtitles(items) && had)
        listChanged();
    treePlayList->Invalidate();
    treeProps->Invalidate();
}

void TfrmPlayList::btnParserClick()
{
    // The movie-data parser fills the target's movie data (the playlist on the "PlayList" tab); the grids
    // show what it changed.
    TPlayListItem *target = tcMovieData->currentIndex() == 1 ? root() : FocusedItem();
    const QString before = target ? target->GetDataInfo() : QString();
    ConfigureParser(target, DefaultParserFile);
    // The parser's window runs the player on meanwhile: the entry is looked for before it is read.
    if (TPlayListItem *still = inTree(target); still && still->GetDataInfo() != before)
        listChanged(still);
    treePlayList->Invalidate();
    treeProps->Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Export of movie description files

void TfrmPlayList::btnExportMVDClick()
{
    QFileDialog *dialog = selectFolder();
    dialog->setLabelText(QFileDialog::FileType, S_Template + QLatin1String(": ") + Format(MvdNameTemplate, {S_MD_Name, 0}));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString folder = dialog->selectedFiles().constFirst();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const int count = ExportMVDs(folder);
    ShowMessageBoxFmt(S_MSG_FilesExported, {count}, 2, MB_OK);
}

int TfrmPlayList::ExportMVDs(const QString &Folder)
{
    TPlayListItem *top = root();
    const QDir folder(Folder);
    const QString folderPath = folder.absolutePath();
    if (!top || Folder.isEmpty())
        return 0;
    int count = 0;
    for (int i = 0; i < top->Count(); ++i) {
        TPlayListItem *item = top->GetItem(i);
        if (item->FileKind() != 5)
            continue;
        const QString fileName = Format(MvdNameTemplate, {MvdExportName(item), i + 1});
        const QString path = folder.absoluteFilePath(fileName);
        // The name comes from the entry's texts: it never leads out of the chosen folder.
        if (fileName.contains(QLatin1Char('/')) || QFileInfo(path).absolutePath() != folderPath) {
            LogFormat(QStringLiteral("MVD export: \"%s\" skipped, it would leave the folder"), {fileName});
            continue;
        }
        if (mvdWriter() && mvdWriter()(path, item))
            ++count;
    }
    return count;
}
