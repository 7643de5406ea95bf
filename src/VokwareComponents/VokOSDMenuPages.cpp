/*
 * Keeps a tree of pages consistent while pages are added, removed, selected and opened, and passes
 * menu keys, settings operations and path lookups through it. A collection reports its changes to
 * its owner page, whose itemsChanged brings the selected and open indexes back into range. A key
 * given to a page travels down the chain of open items to the deepest one, which acts on it.
 * Saving, loading, resetting and filling pick lists recurse to the pages without children and use
 * the value there. The root also maps grid rows to a parallel tree of records by their row
 * numbers.
 */
#include "VokOSDMenuPages.h"

#include <QtGlobal>

#include "DelphiFormat.h"
#include "NamedLookup.h"
#include "VokCanvas.h"

namespace {

// The two names are equal in upper case, one character at a time (as Windows upper-cases UTF-16).
bool sameUpper(QStringView A, QStringView B)
{
    // toUpper maps one QChar to one QChar, so names of different length can never match.
    if (A.size() != B.size())
        return false;
    for (qsizetype k = 0; k < A.size(); ++k) {
        if (A[k] != B[k] && A[k].toUpper() != B[k].toUpper())
            return false;
    }
    return true;
}

bool isHorizontal(TOSDMenuPosition Position)
{
    return Position == ompTop || Position == ompBottom;
}

} // namespace

// ---- TVokOSDMenuPages ----------------------------------------------------------------------------------

TVokOSDMenuPages::TVokOSDMenuPages(TVokOSDMenuPage *OwnerPage, TVokOSDMenuRoot *OwnerRoot)
    : FOwnerPage(OwnerPage), FOwnerRoot(OwnerRoot)
{
}

TVokOSDMenuPages::~TVokOSDMenuPages() = default;

// The count is read after the push, so the first page is "Item1". The number is a count, not an
// identity: with Item1 to Item3 and the first one deleted, the next page is named "Item3" again.
// The page lives on the heap, so the returned pointer survives later growth of the vector.
TVokOSDMenuPage *TVokOSDMenuPages::Add()
{
    FItems.push_back(std::make_unique<TVokOSDMenuPage>(this));
    TVokOSDMenuPage *page = FItems.back().get();
    const int count = Count();
    page->Name = Format(QStringLiteral("Item%d"), {count});
    page->DisplayName = Format(QStringLiteral("Item %d"), {count});
    itemsChanged();
    return page;
}

TVokOSDMenuPage *TVokOSDMenuPages::Items(int Index) const
{
    // Callers pass -1 for "no open item" and rely on getting a null pointer back.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

int TVokOSDMenuPages::IndexOf(const TVokOSDMenuPage *Page) const
{
    for (size_t k = 0; k < FItems.size(); ++k) {
        if (FItems[k].get() == Page)
            return int(k);
    }
    return -1;
}

// The owner is told the old index while the page still exists; the page is destroyed when the
// function returns.
void TVokOSDMenuPages::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Out of the list first, so that nothing reached from the page's destructor finds it there.
    std::unique_ptr<TVokOSDMenuPage> gone = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    if (FOwnerPage)
        FOwnerPage->itemsChanged(Index);
}

void TVokOSDMenuPages::Clear()
{
    std::vector<std::unique_ptr<TVokOSDMenuPage>> gone;
    // After the swap the collection is already empty when the owner page recounts and when the
    // destructors run.
    gone.swap(FItems);
    if (FOwnerPage)
        FOwnerPage->itemsChanged(-1);
}

void TVokOSDMenuPages::Assign(const TVokOSDMenuPages &Source)
{
    // Clear would destroy the source of a self-assignment. For the same reason Source must not
    // belong to a page below this collection.
    if (&Source == this)
        return;
    Clear();
    for (const auto &page : Source.FItems)
        Add()->Assign(*page);
}

// -2 stands for "added": no index moved, so the open item stays as it is. RootItem's collection
// has no owner page to tell.
void TVokOSDMenuPages::itemsChanged()
{
    if (FOwnerPage)
        FOwnerPage->itemsChanged(-2);
}

// ---- TVokOSDMenuPage -----------------------------------------------------------------------------------

TVokOSDMenuPage::TVokOSDMenuPage(TVokOSDMenuPages *Collection)
    : FCollection(Collection), FItems(std::make_unique<TVokOSDMenuPages>(this, nullptr)),
      FConfig(std::make_unique<TVokConfigObject>(this))
{
}

// Members are destroyed in reverse order of declaration, so without the explicit reset FConfig
// would go before FItems.
TVokOSDMenuPage::~TVokOSDMenuPage()
{
    // The children go before the value they might reach through their parent.
    FItems.reset();
}

void TVokOSDMenuPage::Assign(const TVokOSDMenuPage &Source)
{
    Name = Source.Name;
    DisplayName = Source.DisplayName;
}

void TVokOSDMenuPage::SetChecked(bool Value)
{
    // Unchecking touches this page alone, so a group may end up with no checked page.
    if (Value && FCollection) {
        for (const auto &sibling : *FCollection)
            sibling->FChecked = false;
    }
    FChecked = Value;
}

void TVokOSDMenuPage::SetItemIndex(int Index)
{
    // For an empty page n - 1 would be -1, and qBound needs an upper bound not below the lower
    // one; qMax makes it 0. With 5 items, 9 becomes 4 and -3 becomes 0.
    FItemIndex = qBound(0, Index, qMax(0, SubItemCount() - 1));
    NeedsLayout = true;
}

// RemovedIndex is the former index of a deleted page, -1 after Clear and -2 after Add. The
// collection has already changed when this runs, so SubItemCount gives the new count.
void TVokOSDMenuPage::itemsChanged(int RemovedIndex)
{
    const int n = SubItemCount();
    if (RemovedIndex != -2 && FOpenIndex >= 0) {
        if (RemovedIndex == -1 || RemovedIndex == FOpenIndex) {
            // The open item is gone: this page takes the keys again.
            FOpenIndex = -1;
            FActive = true;
        } else if (RemovedIndex < FOpenIndex) {
            // The open page moved down one place: with item 3 open and item 1 deleted, the same
            // page is now item 2.
            --FOpenIndex;
        }
    }
    if (FOpenIndex >= n)
        FOpenIndex = -1;
    // The selection is only forced into range: when item 4 of 5 is selected and one item is
    // deleted, it becomes 3.
    const int kept = qBound(0, FItemIndex, qMax(0, n - 1));
    if (kept != FItemIndex) {
        FItemIndex = kept;
        NeedsLayout = true;
    }
    if (FirstVisible >= n) {
        FirstVisible = 0;
        NeedsLayout = true;
    }
}

TVokOSDMenuPage *TVokOSDMenuPage::selectedItem() const
{
    return FItems->Items(FItemIndex);
}

// RootItem yields an empty path, so its name stays out: "Player" below it gives "Player", and
// "Subtitles" below that gives "Player.Subtitles".
QString TVokOSDMenuPage::RootIndex() const
{
    const TVokOSDMenuPage *parent = GetParentPage();
    if (!parent)
        return QString();
    QString path = parent->RootIndex();
    if (!path.isEmpty())
        path += QLatin1Char('.');
    return path + Name;
}

// Unlike RootIndex this starts with RootItem's name and leaves out the page's own: for
// "Player.Subtitles" below a RootItem named "Cfg" it is "Cfg.Player".
QString TVokOSDMenuPage::GetParentPath() const
{
    const TVokOSDMenuPage *parent = GetParentPage();
    if (!parent)
        return QString();
    QString path = parent->GetParentPath();
    if (!path.isEmpty())
        path += QLatin1Char('.');
    return path + parent->Name;
}

TVokOSDMenuPage *TVokOSDMenuPage::GetParentPage() const
{
    return FCollection ? FCollection->OwnerPage() : nullptr;
}

// Climbs from page to collection to owner page; the collection that holds RootItem is the one that
// knows the root.
TVokOSDMenuRoot *TVokOSDMenuPage::GetRoot() const
{
    const TVokOSDMenuPage *page = this;
    while (page->FCollection) {
        if (page->FCollection->OwnerRoot())
            return page->FCollection->OwnerRoot();
        page = page->FCollection->OwnerPage();
        if (!page)
            break;
    }
    return nullptr;
}

int TVokOSDMenuPage::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

// The handler of each page on the open chain sees the key before the pages below it, and setting
// Handled stops it there. Otherwise the key goes to the open item, and the arrow rules below run
// on the page that has none open.
void TVokOSDMenuPage::HandleKey(TMenuKeyType Key)
{
    if (OnHandleKey) {
        bool handled = false;
        OnHandleKey(this, Key, handled);
        if (handled)
            return;
    }
    const int n = SubItemCount();
    // Without items there is nothing to select, so here only OnHandleKey can act on a key, ktEsc
    // included.
    if (n == 0)
        return;
    if (TVokOSDMenuPage *open = FItems->Items(FOpenIndex)) {
        open->HandleKey(Key);
        return;
    }
    // A handler may have rebuilt the items: work on a selection within them.
    const int i = qBound(0, FItemIndex, n - 1);
    TVokOSDMenuPage *parent = GetParentPage();
    const auto parentIs = [parent](TOSDMenuPosition Position) { return parent && parent->MenuPosition == Position; };
    // Both directions wrap round: with 4 items, previous from 0 gives 3 and next from 3 gives 0.
    const auto previous = [&] { SetItemIndex(i == 0 ? n - 1 : i - 1); };
    const auto next = [&] { SetItemIndex(i == n - 1 ? 0 : i + 1); };
    const auto back = [parent] {
        if (parent)
            parent->CloseSubPage();
    };
    const TVokOSDMenuPage *selected = FItems->Items(i);
    const bool selectedHasItems = selected && selected->SubItemCount() > 0;
    const bool horizontal = isHorizontal(MenuPosition);

    switch (Key) {
    case ktLeft:
        if (horizontal) {
            // In a row, ktLeft leaves the page only from its first item, and only towards a parent
            // whose items stand in a column at the left; otherwise it wraps to the last item.
            if (i > 0)
                SetItemIndex(i - 1);
            else if (parentIs(ompLeft))
                back();
            else
                SetItemIndex(n - 1);
        } else {
            if (parentIs(ompLeft))
                back();
            else
                previous();
        }
        break;
    case ktRight:
        // In a column ktRight enters the sub-page; an item without children has none to enter, so
        // the selection moves on instead.
        if (!horizontal && selectedHasItems)
            OpenSubPage();
        else
            next();
        break;
    case ktUp:
        // A bottom row below a top row returns to it from any item, while a column returns to a
        // top row only from its first item.
        if (horizontal) {
            if (parentIs(ompTop) && MenuPosition == ompBottom)
                back();
            else
                previous();
        } else {
            if (i > 0)
                SetItemIndex(i - 1);
            else if (parentIs(ompTop))
                back();
            else
                SetItemIndex(n - 1);
        }
        break;
    case ktDown:
        if (horizontal && selectedHasItems && MenuPosition != ompBottom)
            OpenSubPage();
        else
            next();
        break;
    case ktEnter:
        // Unlike the arrows this also opens an item without children, which then gets the keys
        // through its own OnHandleKey.
        OpenSubPage();
        break;
    case ktEsc:
        // The page's own event comes before the close, so its handler still finds the page open in
        // its parent. The top page has no parent to close it and reports to the root instead.
        if (OnMenuExit)
            OnMenuExit(this);
        if (parent) {
            parent->CloseSubPage();
        } else if (TVokOSDMenuRoot *root = GetRoot()) {
            if (root->OnMenuExit)
                root->OnMenuExit(root);
        }
        break;
    }
}

void TVokOSDMenuPage::OpenSubPage()
{
    TVokOSDMenuPage *selected = selectedItem();
    if (!selected || selected->ReadOnly)
        return;
    // The active flag moves from this page to the item, so one page of the chain holds it.
    FActive = false;
    FOpenIndex = FItemIndex;
    selected->FActive = true;
}

void TVokOSDMenuPage::CloseSubPage()
{
    if (TVokOSDMenuPage *open = FItems->Items(FOpenIndex))
        open->FActive = false;
    FOpenIndex = -1;
    FActive = true;
}

void TVokOSDMenuPage::SaveToIni(TMemIniFile *Ini) const
{
    // A page with children passes the call on and its own value is not stored; the same test
    // guides loading, resetting and pick lists.
    if (SubItemCount() > 0) {
        for (const auto &child : *FItems)
            child->SaveToIni(Ini);
    } else {
        FConfig->SaveToIni(Ini);
    }
}

void TVokOSDMenuPage::LoadFromIni(TMemIniFile *Ini)
{
    if (SubItemCount() > 0) {
        for (const auto &child : *FItems)
            child->LoadFromIni(Ini);
    } else {
        FConfig->LoadFromIni(Ini);
    }
}

void TVokOSDMenuPage::ResetToDefaults()
{
    if (SubItemCount() > 0) {
        for (const auto &child : *FItems)
            child->ResetToDefaults();
        return;
    }
    TVokConfigObject &c = *FConfig;
    // A NoReset leaf returns before the event as well, so its handler hears nothing.
    if (c.NoReset)
        return;
    switch (c.CfgType) {
    case ctBool:
        c.BoolValue = c.BoolDefault;
        break;
    case ctInt:
    case ctIntPick:
        c.IntValue = c.IntDefault;
        break;
    case ctFloat:
        c.FloatValue = c.FloatDefault;
        break;
    case ctStr:
    case ctStrFile:
    case ctStrFolder:
    case ctStrFilePick:
    case ctStrFont:
        c.StrValue = c.StrDefault;
        break;
    case ctStringList:
        c.Strings = c.StringsDefault;
        break;
    case ctStrReadOnly:
    case ctSpecial:
    case ctUserInit:
        break;
    }
    if (CfgOnChangeValue)
        CfgOnChangeValue(&c);
}

void TVokOSDMenuPage::InitPickLists()
{
    if (SubItemCount() > 0) {
        for (const auto &child : *FItems)
            child->InitPickLists();
        return;
    }
    if (!CfgOnInitPickList)
        return;
    TVokConfigObject &c = *FConfig;
    // ctIntPick has a list whatever its PickType says; the other three types have one only when
    // PickType asks for it.
    const bool hasList = c.CfgType == ctIntPick
                         || ((c.CfgType == ctInt || c.CfgType == ctFloat || c.CfgType == ctStr) && c.PickType != cpNone);
    if (hasList)
        CfgOnInitPickList(&c, c.PickList);
}

// ---- TVokOSDMenuRoot -----------------------------------------------------------------------------------

TVokOSDMenuRoot::TVokOSDMenuRoot(QObject *Owner)
    : QObject(Owner), FPages(std::make_unique<TVokOSDMenuPages>(nullptr, this)), FPattern(DottedPattern(clBlack, clBlack))
{
    // This collection has no owner page, so Add notifies nobody. The record of the grid's
    // invisible root is set here, so GetNodeData works for an invalid index even before
    // FillCfgTree.
    TVokOSDMenuPage *root = FPages->Add();
    root->SetActive(true);
    FCfgRoot.Data.Page = root;
    FCfgRoot.Data.IsPage = true;
}

// Frees the pages while the root's other members still exist.
TVokOSDMenuRoot::~TVokOSDMenuRoot()
{
    FPages.reset();
}

TVokOSDMenuPage *TVokOSDMenuRoot::FindPage(const QString &Path) const
{
    TVokOSDMenuPage *result = pageAt(Path);
    if (result == RootItem() && !Path.isEmpty())
        LookupMissed(QStringLiteral("settings page"), this, Path);
    return result;
}

// Example: "Player.Subtitles" makes Player the current page, then returns Subtitles.
// "Player.Nowhere" returns RootItem, because result is set only by a match of the last part.
// "Player." still finds Player, since nothing follows the dot. Among children of equal name the
// first one wins.
TVokOSDMenuPage *TVokOSDMenuRoot::pageAt(const QString &Path) const
{
    TVokOSDMenuPage *result = RootItem();
    TVokOSDMenuPage *current = result;
    QStringView rest(Path);
    while (!rest.isEmpty()) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QStringView part = dot < 0 ? rest : rest.left(dot);
        rest = dot < 0 ? QStringView() : rest.mid(dot + 1);
        if (part.isEmpty())
            continue;
        for (const auto &child : current->Items()) {
            if (sameUpper(part, child->Name)) {
                if (rest.isEmpty())
                    result = child.get();
                else
                    current = child.get();
                break;
            }
        }
    }
    return result;
}

void TVokOSDMenuRoot::SetPageDisplayName(const QString &Path, const QString &Text)
{
    TVokOSDMenuPage *page = pageAt(Path);
    if (page != RootItem())
        page->DisplayName = Text;
}

void TVokOSDMenuRoot::InitPickLists()
{
    RootItem()->InitPickLists();
}

void TVokOSDMenuRoot::SetDotColor(TColor Value)
{
    FDotColor = Value;
    drawPattern();
}

void TVokOSDMenuRoot::SetBkColor(TColor Value)
{
    FBkColor = Value;
    drawPattern();
}

void TVokOSDMenuRoot::drawPattern()
{
    FPattern = DottedPattern(FDotColor, FBkColor);
}

// Resolves the parent first, then takes the child with the same row number: row 2 below top row 0
// is FCfgRoot.Kids[0]->Kids[2]. This holds only while the records and the grid's rows have the
// same shape. A row without a record gives null, also for everything below it.
TVokOSDMenuRoot::TCfgNode *TVokOSDMenuRoot::nodeOf(const PVirtualNode &Node)
{
    if (!Node.isValid())
        return &FCfgRoot;
    TCfgNode *parent = nodeOf(Node.parent());
    const int row = Node.row();
    if (!parent || row < 0 || size_t(row) >= parent->Kids.size())
        return nullptr;
    return parent->Kids[size_t(row)].get();
}

PCfgNodeData TVokOSDMenuRoot::GetNodeData(const PVirtualNode &Node)
{
    // A record belongs to the whole row, so a cell of the value column is first moved to column 0.
    // An invalid index gives the record of RootItem, not null.
    TCfgNode *node = nodeOf(Node.isValid() ? Node.sibling(Node.row(), 0) : Node);
    return node ? &node->Data : nullptr;
}
