#pragma once
// One tree class for two jobs. As the settings model it holds every setting of the program as a tree
// of named pages whose leaves carry a typed value (TVokConfigObject): the program reads a setting by its
// dotted path ("Player.Subtitles.Synchronization.StylePrev"), the configuration file stores each leaf
// under the path of its parents, and the settings window shows the tree in the editable grid. As the
// on-screen menu model the player's menu roots hold the pages of its on-screen menus, which the
// on-screen display paints and which the remote control and the keyboard drive with six menu keys.
//
// TVokOSDMenuRoot is the component; it owns the collection that holds RootItem, the top page. Every
// page (TVokOSDMenuPage, a node of the tree) owns its child pages (TVokOSDMenuPages) and its value.
// Which pages exist, their names, defaults and handlers are defined by the windows that own the trees.
//
// Parts of this unit that need widgets live with the widgets: the settings view in the editable grid
// (FillCfgTree and the grid callbacks, VokOSDMenuPagesGrid.cpp) and the painting of a page
// (TVokOSDMenuPage::PaintTo, with the on-screen display painters).
#include <QFont>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Colors.h"
#include "VokConfigObject.h"
#include "VokPictureContainer.h"

class QPainter;
class TMemIniFile;
class TVirtualEditTree;
class TVirtualEditTreeExt;
class TVokOSDMenuPage;
class TVokOSDMenuPages;
class TVokOSDMenuRoot;

// Where a page lays out its items: in a row (ompTop, ompBottom: horizontal pages) or in a column
// (ompLeft, ompListVertical: vertical pages).
enum TOSDMenuPosition : int { ompTop, ompLeft, ompListVertical, ompBottom };
// Text placement in a vertical list.
enum TOSDListTextPosition : int { omlLeft, omlCenter, omlRight, omlCenterLeft, omlCenterRight };
// The six menu keys.
enum TMenuKeyType : int { ktLeft, ktRight, ktUp, ktDown, ktEnter, ktEsc };
// Page background.
enum TMenuBkType : int { bkHollow, bkSolid, bkDotted };
// Side of the scroll bar of a vertical list.
enum TMenuScrollBarPos : int { mspLeft, mspRight };

using TMenuHandleKeyEvent = std::function<void(TVokOSDMenuPage *Sender, TMenuKeyType Key, bool &Handled)>;
// Paints a page that has no items into Rgn.
using TMenuRenderEvent = std::function<void(TVokOSDMenuPage *Sender, QPainter *Canvas, const QRect &Rgn)>;
using TCfgEditStringListEvent = std::function<void(TVokOSDMenuPage *Sender, QStringList &EditList)>;
using TPageNotifyEvent = std::function<void(TVokOSDMenuPage *Sender)>;
using TRootNotifyEvent = std::function<void(TVokOSDMenuRoot *Sender)>;

// ---- The settings view's node data --------------------------------------------------------------

using PVirtualNode = QModelIndex; // a row of the editable grid (as VirtualEditTree.h has it)

// One record per row of the settings grid.
struct TCfgNodeData {
    TVokOSDMenuPage *Page = nullptr; // the page the row stands for (page rows)
    bool IsPage = false;             // false for rows added by the owning window
    void *UserData = nullptr;        // free for the owning window's rows
    bool UserFlag = false;
    std::int32_t UserIndex = 0;
};
using PCfgNodeData = TCfgNodeData *;

// Grid callbacks for the rows the owning window adds below a ctUserInit page.
using TCfgUserTextEvent = std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData ndata,
                                             int Column, QString &Text)>;
using TCfgUserNodeEvent = std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData ndata)>;
using TCfgUserAllowEvent = std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData ndata,
                                              bool &Allow)>;
using TCfgUserGetInteger = std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData ndata,
                                              int Column, int &IntValue)>;

// ---- Pages ----------------------------------------------------------------------------------------

// A collection of pages, owned by a page or, for the one collection that holds RootItem, by the root.
class TVokOSDMenuPages {
public:
    TVokOSDMenuPages(TVokOSDMenuPage *OwnerPage, TVokOSDMenuRoot *OwnerRoot);
    ~TVokOSDMenuPages();
    TVokOSDMenuPages(const TVokOSDMenuPages &) = delete;
    TVokOSDMenuPages &operator=(const TVokOSDMenuPages &) = delete;

    // A new page at the end, named "Item%d" with the display name "Item %d" (the new count).
    TVokOSDMenuPage *Add();
    int Count() const { return int(FItems.size()); }
    // The page at Index; none outside 0 .. Count() - 1.
    TVokOSDMenuPage *Items(int Index) const;
    TVokOSDMenuPage *GetItem(int Index) const { return Items(Index); }
    TVokOSDMenuPage *operator[](int Index) const { return Items(Index); }
    int IndexOf(const TVokOSDMenuPage *Page) const;
    // Frees the page at Index (nothing outside the collection) / every page.
    void Delete(int Index);
    void Clear();
    // Clears this collection and adds one page per source page, copying its Name and DisplayName.
    void Assign(const TVokOSDMenuPages &Source);

    TVokOSDMenuPage *OwnerPage() const { return FOwnerPage; }
    TVokOSDMenuRoot *OwnerRoot() const { return FOwnerRoot; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void itemsChanged();

    TVokOSDMenuPage *FOwnerPage;
    TVokOSDMenuRoot *FOwnerRoot;
    std::vector<std::unique_ptr<TVokOSDMenuPage>> FItems;
};

class TVokOSDMenuPage {
public:
    // A page of the collection (made by TVokOSDMenuPages::Add).
    explicit TVokOSDMenuPage(TVokOSDMenuPages *Collection);
    ~TVokOSDMenuPage();
    TVokOSDMenuPage(const TVokOSDMenuPage &) = delete;
    TVokOSDMenuPage &operator=(const TVokOSDMenuPage &) = delete;

    // Copies Name and DisplayName only.
    void Assign(const TVokOSDMenuPage &Source);
    // The name the collection editors show: Name.
    QString GetDisplayName() const { return Name; }

    // ---- Properties ----
    QString Name;        // key of the page in dotted paths and in the configuration file
    QString DisplayName; // caption in menus and in the settings grid; translatable
    TOSDMenuPosition MenuPosition = ompTop;
    TOSDListTextPosition ListTextPosition = omlLeft;
    bool ReadOnly = false;   // the page cannot be opened from its parent
    int SubMenuOffset = 0;   // gap between this page's item strip and the selected item's sub-page
    bool FullRow = true;     // a frame round the whole item strip
    bool MenuShowImages = false;
    int MenuImage = -1;      // image of this page (as an item) in the root's MenuImageList
    QPointer<TVokPictureContainer> MenuPicture; // picture of this page (as an item), before MenuImage
    TMenuScrollBarPos ScrollBarPosition = mspLeft;
    int ScrollBarWidth = 20;
    bool OutlinePage = true;  // a frame round the page area
    bool OutlineItems = true; // a frame round every item (else only round the selected one)

    TVokOSDMenuPages &Items() { return *FItems; }
    const TVokOSDMenuPages &Items() const { return *FItems; }
    int SubItemCount() const { return FItems->Count(); }
    // The page's value (owned; Config()->Assign copies another).
    TVokConfigObject *Config() const { return FConfig.get(); }

    // At most one checked page among siblings: checking a page unchecks the others first.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    // ---- Events ----
    TPageNotifyEvent OnMenuExit;     // ktEsc reached this page
    TMenuHandleKeyEvent OnHandleKey; // sees every menu key first
    TMenuRenderEvent OnRender;       // paints the page when it has no items
    TConfigEvent CfgOnChangeValue;   // the value changed (also after loading and resetting)
    TInitPickListEvent CfgOnInitPickList;
    TCfgSpecialIniEvent CfgOnSpecialIniSave;
    TCfgSpecialIniEvent CfgOnSpecialIniLoad;
    TConfigEvent CfgOnSpecialEdit;
    TCfgEditStringListEvent OnEditStringList;

    // ---- Navigation state ----
    // The selected item; kept within the items (0 while there are none).
    int ItemIndex() const { return FItemIndex; }
    // Selects Index (kept within the items) and marks the page for a new layout.
    void SetItemIndex(int Index);
    // The item whose sub-page is open, -1 for none.
    int OpenIndex() const { return FOpenIndex; }
    // This page receives the menu keys (the deepest open page of its branch).
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    int FirstVisible = 0;     // first item painted
    bool NeedsLayout = false; // FirstVisible is to be recomputed before the next paint

    // ---- Tree ----
    // Dotted path of this page below RootItem (empty for RootItem), to address it with FindPage.
    QString RootIndex() const;
    // The configuration-file section of this page's value: RootItem's name and the names of the
    // ancestors down to the parent, joined by "." (empty for RootItem).
    QString GetParentPath() const;
    // The page that owns this page's collection; none for RootItem.
    TVokOSDMenuPage *GetParentPage() const;
    TVokOSDMenuRoot *GetRoot() const;
    TVokOSDMenuPages *Collection() const { return FCollection; }
    int Index() const;

    // ---- Menu keys ----
    void HandleKey(TMenuKeyType Key);
    // Opens the selected item (not a ReadOnly one): this page inactive, the item active.
    void OpenSubPage();
    // Closes the open item: it becomes inactive, this page active again.
    void CloseSubPage();

    // ---- Values of the leaves at or below this page ----
    void SaveToIni(TMemIniFile *Ini) const;
    void LoadFromIni(TMemIniFile *Ini);
    // Every leaf without NoReset takes its default and fires CfgOnChangeValue.
    void ResetToDefaults();
    // Fires CfgOnInitPickList for the leaves that have pick lists (the list is not cleared first).
    void InitPickLists();

    // Paints this page into Rect of Canvas and, beside or below it, the page of the selected item
    // (defined with the on-screen display painters).
    void PaintTo(QPainter *Canvas, const QRect &Rect);

private:
    friend class TVokOSDMenuPages;
    // The items changed: selection and open item stay within them.
    void itemsChanged(int RemovedIndex);
    TVokOSDMenuPage *selectedItem() const;

    TVokOSDMenuPages *FCollection;
    std::unique_ptr<TVokOSDMenuPages> FItems;
    std::unique_ptr<TVokConfigObject> FConfig;
    bool FChecked = false;
    int FItemIndex = 0;
    int FOpenIndex = -1;
    bool FActive = false;
};

// ---- The root component ------------------------------------------------------------------------------

class TVokOSDMenuRoot : public QObject {
    Q_OBJECT
    // Always reads "Save translation"; writes are ignored.
    Q_PROPERTY(QString GetTranslation READ GetTranslation WRITE SetGetTranslation)

public:
    explicit TVokOSDMenuRoot(QObject *Owner = nullptr);
    ~TVokOSDMenuRoot() override;

    // The top of the tree (Active from the start); its own Name is no part of dotted paths.
    TVokOSDMenuPage *RootItem() const { return FPages->Items(0); }

    // The page at a dotted path below RootItem. Parts are compared in upper case; an empty part, or a
    // part that no child of the current page has, is skipped. The result is RootItem unless the last
    // part matched; a non-empty path that gives RootItem is a miss of a lookup by name (NamedLookup.h):
    // the program's paths name pages it has.
    TVokOSDMenuPage *FindPage(const QString &Path) const;
    // Sets the DisplayName of the page at Path, unless that is RootItem. The road of language files,
    // which may name pages this version lacks: such a path changes nothing and is no miss.
    void SetPageDisplayName(const QString &Path, const QString &Text);
    // InitPickLists of RootItem (pick lists hold translated texts: called after a language is applied).
    void InitPickLists();

    // ---- Look of the on-screen menus ----
    QFont Font;                         // menu text font
    QList<QImage> MenuImageList;        // images for MenuImage (none: no images)
    TColor FontNormalColor = clWhite;   // item text
    TColor FontSelectedColor = clYellow;
    TColor FontOutlineColor = clBlack;
    TColor FrameColor = clWhite;        // frames and scroll bar
    TColor CheckedColor = clLime;       // text of checked items
    TMenuBkType BkType = bkHollow;
    int OutlineWidth = 1;               // outline of menu text, also pen width of page frames
    int FrameWidth = 1;                 // pen width of item frames
    int FrameSelectedWidth = 3;         // pen width of the selected item's frame
    int Spacing = 4;                    // padding round item texts and images
    // Dots of the background pattern and the background colour; writing either draws the pattern.
    TColor DotColor() const { return FDotColor; }
    void SetDotColor(TColor Value);
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value);
    // The 8 by 8 checkerboard: DotColor where column and row are both even or both odd, else BkColor.
    const QImage &PatternBitmap() const { return FPattern; }

    // ---- Events ----
    TRootNotifyEvent OnMenuExit; // ktEsc on the top page
    // The same event as RootItem()->OnHandleKey.
    TMenuHandleKeyEvent &OnRootHandleKey() { return RootItem()->OnHandleKey; }

    QString GetTranslation() const { return QStringLiteral("Save translation"); }
    void SetGetTranslation(const QString &) {}

    // ---- The settings view in the editable grid (VokOSDMenuPagesGrid.cpp, widgets) ----
    int DefBranchImgIndex = -1;
    int DefLeafImgIndex = -1;
    TCfgUserTextEvent CfgOnUserGetText;
    TCfgUserNodeEvent CfgOnUserEdit;
    TCfgUserNodeEvent CfgOnUserInitNode;
    TCfgUserAllowEvent CfgOnUserAllowEdit;
    TCfgUserGetInteger CfgOnUsedGetImageIndex;

    // The grid that shows the tree; cleared when the grid is destroyed.
    TVirtualEditTreeExt *CfgTree() const;
    void SetCfgTree(TVirtualEditTreeExt *Tree);
    // Builds the settings view in CfgTree: one row per page, names in column 0, values in column 1,
    // edited in place with the editor that suits each value (nothing without a grid).
    void FillCfgTree();
    // The record of a row of the settings view (none for a row the view does not know).
    PCfgNodeData GetNodeData(const PVirtualNode &Node);
    // Adds a row of the owning window below Parent (from CfgOnUserInitNode) and returns its record
    // (IsPage false). The new row is Parent's last child.
    PCfgNodeData AddUserNode(const PVirtualNode &Parent, PVirtualNode *NewNode = nullptr);

    // Node records of the settings view, one per row, in the grid's shape.
    struct TCfgNode {
        TCfgNodeData Data;
        std::vector<std::unique_ptr<TCfgNode>> Kids;
    };

private:
    TCfgNode *nodeOf(const PVirtualNode &Node);
    void drawPattern();
    // FindPage without telling a miss.
    TVokOSDMenuPage *pageAt(const QString &Path) const;

    std::unique_ptr<TVokOSDMenuPages> FPages; // holds RootItem only
    TColor FDotColor = clGray;
    TColor FBkColor = clBlack;
    QImage FPattern;
    QPointer<QObject> FCfgTree;
    QMetaObject::Connection FCfgTreeGuard;
    TCfgNode FCfgRoot; // the grid's invisible root: RootItem
    // A string list whose editor shows its defaults after the reset button (committing takes them).
    const TVokOSDMenuPage *FPendingListReset = nullptr;
};
