// The property grid of the playlist window: the movie data and texts of the selected entry or of the
// whole playlist, one property a row, edited in place or through a dialog.
#include <algorithm>

#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include "FilmDataUnit.h"
#include "EditorFormUnit.h"
#include "GenreEditorUnit.h"
#include "GlobalUnit.h"
#include "HistoryEditorFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MemoEditorUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"
#include "VokCommonDialogs.h"
#include "VokTools.h"

namespace {

// Property codes beyond the eleven fields of the movie data.
constexpr int pcFileName = 11;
constexpr int pcSubtitles = 12;
constexpr int pcSubLanguage = 13;
constexpr int pcHistory = 14;
constexpr int pcLanguage = 15;
constexpr int pcNote = 16;

// The rows of each tab: "Selected item" has no history, "PlayList" no file name.
constexpr int selectedItemRows[TfrmPlayList::PropertyRowCount] = {2, 15, 16, 13, 11, 12, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int playListRows[TfrmPlayList::PropertyRowCount] = {2, 3, 14, 15, 16, 13, 12, 0, 1, 4, 5, 6, 7, 8, 9, 10};

constexpr int colLabel = 0;
constexpr int colValue = 1;

QString propertyLabel(int Code)
{
    switch (Code) {
    case pcFileName: return S_FileName;
    case pcSubtitles: return S_Subtitles;
    case pcSubLanguage: return S_SubLanguage;
    case pcHistory: return S_History;
    case pcLanguage: return S_Language;
    case pcNote: return S_Note;
    default: return TMovieData::FieldLabel(Code);
    }
}

// Codes whose value opens a dialog through the "..." button.
bool hasDialog(int Code)
{
    return Code == mdGenre || Code == mdCountry || Code == mdActors || Code == mdAbstract || Code == pcHistory
           || Code == pcNote;
}

QStringList languageNames()
{
    QStringList names;
    for (int i = 0; i < LangTableCount; ++i)
        names.append(LangTableLocaleName(i));
    return names;
}

QStringList languageEntries()
{
    QStringList entries;
    for (int i = 0; i < LangTableCount; ++i) {
        const QString text = LangTableEntryText(i);
        if (!entries.contains(text))
            entries.append(text);
    }
    return entries;
}

// The item whose own subtitle file Item plays with (and SetSubtitles on Item writes): Item, or for an
// entry that inherits its subtitles the nearest item above it that does not.
TPlayListItem *subtitleOwner(TPlayListItem *Item)
{
    while (Item->InheritSubtitles && Item->Parent())
        Item = Item->Parent();
    return Item;
}

} // namespace

int TfrmPlayList::PropertyCode(int Row) const
{
    if (Row < 0 || Row >= PropertyRowCount)
        return -1;
    return tcMovieData->currentIndex() == 0 ? selectedItemRows[Row] : playListRows[Row];
}

TPlayListItem *TfrmPlayList::PropertyTarget() const
{
    // "Selected item" shows the entry of the focused row, and nothing without one (its values are then
    // empty and cannot be edited): the whole list is edited on its own tab only.
    if (tcMovieData->currentIndex() == 0)
        return FocusedItem();
    return root();
}

QString TfrmPlayList::PropertyText(const TPlayListItem *Item, int Code)
{
    if (!Item)
        return QString();
    switch (Code) {
    case pcFileName: return Item->FileName();
    case pcSubtitles: return Item->SubtitleFile;
    case pcSubLanguage: return Item->SubLanguage();
    case pcHistory: return Item->History();
    case pcLanguage: return Item->Language();
    case pcNote: return Item->Note();
    default: return Item->MovieData().Field(Code);
    }
}

void TfrmPlayList::SetPropertyText(TPlayListItem *Item, int Code, const QString &Text)
{
    if (!Item)
        return;
    const QString text = SanitizeDataText(Text);
    if (PropertyText(Item, Code) != text)
        listChanged(Code == pcSubtitles ? subtitleOwner(Item) : Item);
    switch (Code) {
    case pcFileName:
        Item->SetFileName(text);
        RefreshPlayList();
        break;
    case pcSubtitles: Item->SetSubtitles(text); break;
    case pcSubLanguage: Item->SetSubLanguage(text); break;
    case pcHistory: Item->SetHistory(text); break;
    case pcLanguage: Item->SetLanguage(text); break;
    case pcNote: Item->SetNote(text); break;
    default: Item->MovieData().SetField(Code, text); break;
    }
    treePlayList->Invalidate();
    treeProps->Invalidate();
}

TPlayListItem *TfrmPlayList::inTree(const TPlayListItem *Item) const
{
    // Looked up by its address only: an entry removed meanwhile is never touched.
    TPlayListItem *top = root();
    if (!top || !Item)
        return nullptr;
    std::vector<TPlayListItem *> pending{top};
    while (!pending.empty()) {
        TPlayListItem *item = pending.back();
        pending.pop_back();
        if (item == Item)
            return item;
        for (int i = 0; i < item->Count(); ++i)
            pending.push_back(item->GetItem(i));
    }
    return nullptr;
}

TPlayListItem *TfrmPlayList::editTarget() const
{
    return inTree(FEditTarget);
}

void TfrmPlayList::SetupPropertyRows()
{
    treeProps->CancelEditNode();
    resizeColumns(); // the tab's labels
    treeProps->Invalidate();
}

void TfrmPlayList::tcMovieDataChange()
{
    SetupPropertyRows();
}

void TfrmPlayList::wireProperties()
{
    treeProps->OnGetText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                  QString &Text) {
        const int code = PropertyCode(Node.row());
        if (Column == colLabel)
            Text = propertyLabel(code);
        else if (Column == colValue)
            Text = PropertyText(PropertyTarget(), code);
    };
    treeProps->OnEditing = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, bool &Allowed) {
        const int code = PropertyCode(Node.row());
        TPlayListItem *target = PropertyTarget();
        Allowed = Allowed && Column == colValue && target && code >= 0 && !(code == pcFileName && target == root());
        if (!Allowed)
            return;
        // The value goes back to the item it was read from, whatever is focused when the edit ends.
        FEditTarget = target;
        FEditCode = code;
        TVokMultiTypeEditlink &link = *PropsEditLink;
        link.ReadOnly = false;
        link.BtnCount = 1;
        link.BtnWidth1 = 20;
        for (int i = 0; i < 5; ++i) {
            link.BtnImg[i] = -1;
            link.BtnTxt[i].clear();
        }
        switch (code) {
        case pcLanguage:
            link.EditType = meCombo;
            link.ComboStyle = csDropDown;
            link.SetComboPickList(languageNames());
            break;
        case pcSubLanguage:
            link.EditType = meCombo;
            link.ComboStyle = csDropDown;
            link.SetComboPickList(languageEntries());
            break;
        case pcFileName:
            link.EditType = meButtonEdit;
            link.ReadOnly = true;
            link.BtnImg[0] = 4;
            break;
        case pcSubtitles:
            link.EditType = meButtonEdit;
            link.ReadOnly = true;
            link.BtnCount = 2;
            link.BtnImg[0] = 4;
            link.BtnImg[1] = 6;
            break;
        default:
            if (hasDialog(code)) {
                link.EditType = meButtonEdit;
                link.BtnTxt[0] = QStringLiteral("...");
            } else {
                link.EditType = meEdit;
            }
            break;
        }
    };
    treeProps->OnNewText = [this](TVirtualEditTree *, const PVirtualNode &, TColumnIndex Column, const QString &Text) {
        const int code = FEditCode;
        // Files change through their buttons only (an inheriting entry would hand its own subtitle file to
        // the entry it inherits from).
        if (Column != colValue || code == pcFileName || code == pcSubtitles)
            return;
        SetPropertyText(editTarget(), code, Text);
    };
    treeProps->OnEditorButtonClick = [this](QObject *, int Button, TColumnIndex Column) {
        if (Column == colValue)
            treePropsButtonClick(Button);
    };
    // Focusing a value starts its editing.
    connect(treeProps, &TVirtualEditTree::focusChanged, this, [this] {
        if (treeProps->FocusedColumn() != colValue || !treeProps->FocusedNode().isValid() || treeProps->IsEditing())
            return;
        QPointer<TVirtualEditTreeExt> grid(treeProps);
        QTimer::singleShot(0, this, [grid] {
            if (grid && !grid->IsEditing() && grid->FocusedNode().isValid() && grid->FocusedColumn() == colValue)
                grid->EditNode(grid->FocusedNode(), colValue);
        });
    });
}

void TfrmPlayList::treePropsButtonClick(int Button)
{
    const bool editing = treeProps->IsEditing();
    const int code = editing ? FEditCode : PropertyCode(treeProps->FocusedNode().row());
    TPlayListItem *target = editing ? editTarget() : PropertyTarget();
    treeProps->CancelEditNode();
    if (!target || code < 0)
        return;
    const QString value = PropertyText(target, code);
    QString result;
    // The player runs on while a dialog is open and may change the list: the value goes to the entry only
    // when it is still there.
    const auto store = [&] { SetPropertyText(inTree(target), code, result); };
    switch (code) {
    case mdGenre:
        EditGenres(PlayListGenres.isEmpty() ? S_MD_DefaultGenres : PlayListGenres, value, S_MD_Genre, result);
        store();
        break;
    case mdCountry:
        EditGenres(CountryNameList(), value, S_MD_Country, result);
        store();
        break;
    case mdActors:
    case mdAbstract:
    case pcNote:
        EditMemo(code == mdActors ? S_MD_Actors : code == mdAbstract ? S_MD_Abstract : S_Note, value, result);
        store();
        break;
    case pcHistory:
        EditHistory(S_History, value, result);
        store();
        break;
    case pcFileName:
        if (target != root() && frmMain && frmMain->OpenPlayableDialog) {
            frmMain->OpenPlayableDialog->SetAllowMultiSelect(false);
            if (frmMain->OpenPlayableDialog->Execute() && inTree(target)) {
                listChanged(target);
                target->SetFileName(frmMain->OpenPlayableDialog->FileName());
                RefreshPlayList();
                SelectPlayListItem(target);
            }
        }
        break;
    case pcSubtitles: {
        bool changed = false;
        if (Button == 1) {
            if (frmMain && frmMain->OpenSubDialog && frmMain->OpenSubDialog->Execute() && inTree(target)) {
                target->SetSubtitles(frmMain->OpenSubDialog->FileName());
                changed = true;
                listChanged(subtitleOwner(target));
            }
        } else if (Button == 2) {
            const bool had = !subtitleOwner(target)->SubtitleFile.isEmpty();
            if (removeSubtitles({target}) && had)
                listChanged(subtitleOwner(target));
        }
        if (changed)
            followPlayingSubtitles({target}, false);
        break;
    }
    default:
        break;
    }
    treePlayList->Invalidate();
    treeProps->Invalidate();
}

bool TfrmPlayList::followPlayingSubtitles(const std::vector<TPlayListItem *> &Changed, bool OpenOnly)
{
    TPlayListItem *top = root();
    TPlayListItem *playing = top ? top->GetCurrentItem() : nullptr;
    if (!playing || !frmMain || !MainSubtitles)
        return true;
    // The playing entry follows only a change of the file it plays with: its own, or the one of the
    // entry it inherits its subtitles from (a chapter's film).
    const TPlayListItem *owner = subtitleOwner(playing);
    if (std::none_of(Changed.begin(), Changed.end(), [&](TPlayListItem *Item) { return Item && subtitleOwner(Item) == owner; }))
        return true;
    const QString subtitles = playing->GetSubtitles();
    if (!subtitles.isEmpty()) {
        if (subtitles != MainSubtitles->FileName)
            frmMain->OpenSubFile(subtitles, 0, -1);
    } else if (!OpenOnly) {
        return ReleaseMainSubtitles(MB_YESNOCANCEL);
    }
    return true;
}

bool TfrmPlayList::removeSubtitles(const std::vector<TPlayListItem *> &Items)
{
    // The files are taken away first, so that the question sees the playing entry as it would be; when
    // the user keeps the main list instead, every entry gets its file back.
    std::vector<std::pair<TPlayListItem *, QString>> before;
    for (TPlayListItem *item : Items) {
        if (item) {
            TPlayListItem *owner = subtitleOwner(item);
            before.emplace_back(owner, owner->SubtitleFile);
            item->SetSubtitles(QString());
        }
    }
    if (followPlayingSubtitles(Items, false))
        return true;
    // The question let the player run on: only entries still in the list get their file back.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        if (TPlayListItem *still = inTree(it->first))
            still->SetSubtitles(it->second);
    }
    LogWrite(QStringLiteral("PlayList: the subtitle files stay, as the main subtitles do."));
    return false;
}
