// The settings and menu tree: dotted paths, parent paths, the menu keys, checked items, the walks over
// the leaves (reset, pick lists) and the selection kept within rebuilt items.
#include "VokOSDMenuPages.h"

#include <gtest/gtest.h>

#include <map>

#include "LookupMisses.h"
#include "QStringPrinter.h"

namespace {

// Overwrites the numbered default names that Add gives, so Name (used in paths) and DisplayName
// (shown text) start out equal. The returned page sits in the parent's items; the pointer is for
// access and the caller must not delete it.
TVokOSDMenuPage *addPage(TVokOSDMenuPage *Parent, const QString &Name, TOSDMenuPosition Position = ompTop)
{
    TVokOSDMenuPage *page = Parent->Items().Add();
    page->Name = Name;
    page->DisplayName = Name;
    page->MenuPosition = Position;
    return page;
}

// CW_Config: Language (LangFile, Info), General (WinLirc (WLPort, WLHost), HelpFile).
struct SettingsTree {
    // The page pointers below refer into this tree, so they are good only as long as root lives,
    // and a copy of the struct would still point at the first tree.
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *language, *langFile, *info, *general, *winLirc, *wlPort, *wlHost, *helpFile;
    SettingsTree()
    {
        // Only Name is set here; the root item's DisplayName keeps its default "Item 1", which
        // RootIndexAndParentPath relies on.
        root.RootItem()->Name = QStringLiteral("CW_Config");
        language = addPage(root.RootItem(), QStringLiteral("Language"));
        langFile = addPage(language, QStringLiteral("LangFile"));
        info = addPage(language, QStringLiteral("Info"));
        general = addPage(root.RootItem(), QStringLiteral("General"));
        winLirc = addPage(general, QStringLiteral("WinLirc"));
        wlPort = addPage(winLirc, QStringLiteral("WLPort"));
        wlHost = addPage(winLirc, QStringLiteral("WLHost"));
        helpFile = addPage(general, QStringLiteral("HelpFile"));
    }
};

// Each row walks the tree part by part from the root item. A part that matches no child of the
// page reached so far leaves the walk where it is, but if the last part that isn't empty fails,
// the result is the root item. So "Nope.Language" stays at the root for "Nope" and then finds
// Language, while "General.WLPort" reaches General, has no child WLPort there and ends at the
// root.
TEST(VokOSDMenuPages, FindPageWalksDottedPaths)
{
    SettingsTree t;
    const struct {
        const char *path;
        // A pointer to member keeps the table independent of one tree; it is bound to t in the
        // loop. A null entry also decides how many misses are expected.
        TVokOSDMenuPage *SettingsTree::*expected; // null: RootItem
    } cases[] = {
        {"", nullptr},
        {"Nowhere", nullptr},
        {"Language.LangFile", &SettingsTree::langFile},
        {"language.langfile", &SettingsTree::langFile},
        {"LANGUAGE.LANGFILE", &SettingsTree::langFile},
        {"Language.Nope", nullptr},              // the last part must match
        {"Nope.Language", &SettingsTree::language}, // a part that matches nothing is skipped
        {"Language..LangFile", &SettingsTree::langFile},
        {".Language.LangFile.", &SettingsTree::langFile},
        {"General.WinLirc.WLPort", &SettingsTree::wlPort},
        {"General.WLPort", nullptr},             // no skipping down a level
        {"General", &SettingsTree::general},
        {"General.Language", nullptr},
        {"CW_Config.General", &SettingsTree::general}, // the root item's own name is skipped as unknown
    };
    for (const auto &c : cases) {
        TVokOSDMenuPage *expected = c.expected ? t.*(c.expected) : t.root.RootItem();
        // A new recorder for each row, made before the call, so that the count holds the misses of
        // this path alone.
        TLookupMissRecorder misses;
        // The root item is the answer both for the empty path and for a failed lookup, so the
        // returned page can't tell them apart; the miss count checked next does.
        EXPECT_EQ(t.root.FindPage(QString::fromLatin1(c.path)), expected) << c.path;
        // A path that finds no page is a miss of a lookup by name; the empty path names the root.
        EXPECT_EQ(misses.Misses.size(), c.expected || !*c.path ? 0 : 1) << c.path;
    }
    // Language files set display names by path too; a page this version lacks is no miss there.
    {
        TLookupMissRecorder misses;
        // A failed FindPage gives the root item, so a setter that used that result unchecked would
        // rename the root. The name is saved to show that it doesn't change.
        const QString rootName = t.root.RootItem()->DisplayName;
        t.root.SetPageDisplayName(QStringLiteral("Language.Nope"), QStringLiteral("x"));
        t.root.SetPageDisplayName(QStringLiteral("Language.LangFile"), QStringLiteral("File"));
        EXPECT_TRUE(misses.Misses.isEmpty());
        EXPECT_EQ(t.langFile->DisplayName, QStringLiteral("File"));
        EXPECT_EQ(t.root.RootItem()->DisplayName, rootName);
    }

    // Upper-casing is done one character at a time: "ß" has no one-character upper case.
    TLookupMissRecorder misses;
    // Since "ß" stays as it is when upper-cased, "STRAßE" matches this name, whereas "STRASSE" has
    // seven letters against six and falls back to the root item.
    TVokOSDMenuPage *street = addPage(t.general, QStringLiteral("Straße"));
    EXPECT_EQ(t.root.FindPage(QStringLiteral("general.STRAßE")), street);
    EXPECT_EQ(t.root.FindPage(QStringLiteral("general.STRASSE")), t.root.RootItem());
    // Looked up once before the page exists and again after, so the second result can come only
    // from the new page. Letters outside ASCII that have a one-character upper case do match
    // without regard to case.
    EXPECT_EQ(t.root.FindPage(QStringLiteral("GENERAL.ŽLUŤ")), t.root.RootItem());
    addPage(t.general, QStringLiteral("žluť"));
    EXPECT_EQ(t.root.FindPage(QStringLiteral("GENERAL.ŽLUŤ"))->Name, QStringLiteral("žluť"));
}

// RootIndex leaves out the root item's name and ends with the page itself, while GetParentPath
// begins with the root item's name and stops at the parent. For WLPort these are
// "General.WinLirc.WLPort" and "CW_Config.General.WinLirc".
TEST(VokOSDMenuPages, RootIndexAndParentPath)
{
    SettingsTree t;
    const struct {
        TVokOSDMenuPage *SettingsTree::*page;
        const char *rootIndex;
        const char *parentPath;
    } cases[] = {
        {&SettingsTree::language, "Language", "CW_Config"},
        {&SettingsTree::langFile, "Language.LangFile", "CW_Config.Language"},
        {&SettingsTree::wlPort, "General.WinLirc.WLPort", "CW_Config.General.WinLirc"},
        {&SettingsTree::helpFile, "General.HelpFile", "CW_Config.General"},
    };
    for (const auto &c : cases) {
        TVokOSDMenuPage *page = t.*(c.page);
        EXPECT_EQ(page->RootIndex(), QString::fromLatin1(c.rootIndex));
        EXPECT_EQ(page->GetParentPath(), QString::fromLatin1(c.parentPath));
        // The two methods must stay inverse: what RootIndex builds, FindPage has to resolve to the
        // same page.
        EXPECT_EQ(t.root.FindPage(page->RootIndex()), page);
        EXPECT_EQ(page->GetRoot(), &t.root);
    }
    // The root item has no parent, so both paths are empty and the parent page is null; code that
    // climbs the tree has to stop there.
    EXPECT_EQ(t.root.RootItem()->RootIndex(), QString());
    EXPECT_EQ(t.root.RootItem()->GetParentPath(), QString());
    EXPECT_EQ(t.root.RootItem()->GetParentPage(), nullptr);
    EXPECT_EQ(t.langFile->GetParentPage(), t.language);
    EXPECT_EQ(t.root.RootItem()->GetRoot(), &t.root);

    t.root.SetPageDisplayName(QStringLiteral("general.winlirc"), QStringLiteral("Remote control"));
    EXPECT_EQ(t.winLirc->DisplayName, QStringLiteral("Remote control"));
    // The failed lookup must not rename the root item, which still has its default display name.
    t.root.SetPageDisplayName(QStringLiteral("Nowhere"), QStringLiteral("x"));
    EXPECT_EQ(t.root.RootItem()->DisplayName, QStringLiteral("Item 1"));
}

TEST(VokOSDMenuPages, AddNamesAndAssignCopiesNamesOnly)
{
    TVokOSDMenuRoot root;
    // Numbering starts at 1 in each collection, so the root item and its own first child are both
    // called "Item1".
    EXPECT_EQ(root.RootItem()->Name, QStringLiteral("Item1"));
    EXPECT_TRUE(root.RootItem()->Active());
    TVokOSDMenuPage *a = root.RootItem()->Items().Add();
    TVokOSDMenuPage *b = root.RootItem()->Items().Add();
    EXPECT_EQ(a->Name, QStringLiteral("Item1"));
    EXPECT_EQ(b->Name, QStringLiteral("Item2"));
    EXPECT_EQ(b->DisplayName, QStringLiteral("Item 2"));
    // GetDisplayName returns Name, not the DisplayName field: "Item2" without the space, against
    // "Item 2" above.
    EXPECT_EQ(b->GetDisplayName(), QStringLiteral("Item2"));

    // The source gets values that differ from the defaults in its position, config and sub-items,
    // so that anything copied beyond the two names would show up in b.
    a->Name = QStringLiteral("Audio");
    a->DisplayName = QStringLiteral("Audio streams");
    a->MenuPosition = ompListVertical;
    a->Config()->Tag = 7;
    addPage(a, QStringLiteral("Track"));
    b->Assign(*a);
    EXPECT_EQ(b->Name, QStringLiteral("Audio"));
    EXPECT_EQ(b->DisplayName, QStringLiteral("Audio streams"));
    EXPECT_EQ(b->MenuPosition, ompTop);
    EXPECT_EQ(b->Config()->Tag, 0);
    EXPECT_EQ(b->SubItemCount(), 0);

    TVokOSDMenuRoot other;
    // The target starts with one item of its own. The count of 2 rather than 3 after Assign shows
    // that the old items are replaced, not added to.
    other.RootItem()->Items().Add();
    other.RootItem()->Items().Assign(root.RootItem()->Items());
    ASSERT_EQ(other.RootItem()->SubItemCount(), 2);
    EXPECT_EQ(other.RootItem()->Items()[0]->Name, QStringLiteral("Audio"));
    // Both are "Audio" because b took its name from a; names are not made unique among siblings.
    EXPECT_EQ(other.RootItem()->Items()[1]->Name, QStringLiteral("Audio"));
    EXPECT_EQ(other.RootItem()->Items()[0]->SubItemCount(), 0);
}

// A menu as the player builds them: a top row, a vertical column below one entry, a list below that.
struct Menu {
    // The handlers set in the constructor capture this, so a Menu must stay where it was built and
    // not be copied or moved.
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *top;
    std::vector<TVokOSDMenuPage *> row;    // the top page's items (horizontal)
    std::vector<TVokOSDMenuPage *> column; // items of row[1] (vertical)
    std::vector<TVokOSDMenuPage *> list;   // items of column[0]
    std::vector<std::string> events;
    Menu(TOSDMenuPosition TopPosition, TOSDMenuPosition ColumnPosition)
    {
        // A page's MenuPosition lays out the page's own items. TopPosition therefore arranges the
        // row, and ColumnPosition, given to the row's entries, arranges the column. Only R1 and C0
        // get items; the other entries are leaves.
        top = root.RootItem();
        top->MenuPosition = TopPosition;
        for (int k = 0; k < 3; ++k)
            row.push_back(addPage(top, QStringLiteral("R%1").arg(k), ColumnPosition));
        for (int k = 0; k < 3; ++k)
            column.push_back(addPage(row[1], QStringLiteral("C%1").arg(k), ompListVertical));
        for (int k = 0; k < 2; ++k)
            list.push_back(addPage(column[0], QStringLiteral("L%1").arg(k)));
        root.OnMenuExit = [this](TVokOSDMenuRoot *) { events.push_back("root exit"); };
        top->OnMenuExit = [this](TVokOSDMenuPage *p) { events.push_back("exit " + p->Name.toStdString()); };
    }
    // The path of the active page (the deepest open one) and its selection.
    std::string state() const
    {
        // Follows OpenIndex down from the top page. It is -1 when nothing is open, and the loop
        // relies on Items(-1) giving null to end. With R1 and C0 open and the second list item
        // selected, the result is "R1.C0@1".
        const TVokOSDMenuPage *p = top;
        while (TVokOSDMenuPage *open = p->Items().Items(p->OpenIndex()))
            p = open;
        // The suffix makes a comparison fail when the deepest open page is not the one marked
        // active.
        return (p == top ? std::string("top") : p->RootIndex().toStdString()) + "@" + std::to_string(p->ItemIndex())
               + (p->Active() ? "" : " (inactive)");
    }
};

TEST(VokOSDMenuPages, MenuKeysMoveOpenAndGoBack)
{
    struct Step {
        TMenuKeyType key;
        const char *state;
    };
    // Each step gives a key and the state expected after it, so a step depends on those before it.
    // With three items, Left from 0 wraps to 2. Up at the column's first item goes back when the
    // parent is a top row, but wraps to 2 under a left column. There, Right on the leaf C2 has
    // nothing to open and moves on to item 0. In the bottom row Up goes back even from item 2.
    const struct {
        const char *what;
        TOSDMenuPosition top, column;
        std::vector<Step> steps;
    } walks[] = {
        {"horizontal top row wraps and opens downwards",
         ompTop,
         ompLeft,
         {{ktLeft, "top@2"}, {ktRight, "top@0"}, {ktRight, "top@1"}, {ktDown, "R1@0"},
          // the column is a vertical page under a top row: Up at its first item goes back
          {ktDown, "R1@1"}, {ktDown, "R1@2"}, {ktDown, "R1@0"}, {ktUp, "top@1"},
          {ktDown, "R1@0"}, {ktRight, "R1.C0@0"}, {ktDown, "R1.C0@1"}, {ktEsc, "R1@0"}, {ktEsc, "top@1"}}},
        {"vertical pages go back with Left under a left column",
         ompLeft,
         ompLeft,
         {{ktDown, "top@1"}, {ktRight, "R1@0"}, {ktLeft, "top@1"}, {ktEnter, "R1@0"}, {ktUp, "R1@2"},
          {ktRight, "R1@0"}, {ktRight, "R1.C0@0"}, {ktDown, "R1.C0@1"}, {ktLeft, "R1@0"}}},
        {"a bottom row under a top row goes back with Up",
         ompTop,
         ompBottom,
         {{ktRight, "top@1"}, {ktEnter, "R1@0"}, {ktDown, "R1@1"}, {ktLeft, "R1@0"}, {ktLeft, "R1@2"},
          {ktUp, "top@1"}}},
        {"Esc on the top page leaves the menu",
         ompTop,
         ompLeft,
         {{ktEsc, "top@0"}}},
    };
    for (const auto &w : walks) {
        Menu m(w.top, w.column);
        for (const Step &s : w.steps) {
            // Keys go in at the root item, even when a deeper page is open; passing them down to
            // that page is part of what is tested.
            m.root.RootItem()->HandleKey(s.key);
            EXPECT_EQ(m.state(), s.state) << w.what << ", key " << s.key;
        }
        // The walk's description picks the branch, so rewording it changes what is checked. The
        // page's exit handler must run before the root's.
        if (std::string(w.what).starts_with("Esc"))
            EXPECT_EQ(m.events, (std::vector<std::string>{"exit Item1", "root exit"}));
        else
            EXPECT_TRUE(m.events.empty()) << w.what;
    }
}

TEST(VokOSDMenuPages, KeyHandlersReadOnlyItemsAndLeaves)
{
    Menu m(ompTop, ompLeft);
    // A read-only entry can still be selected and passed with Right; only opening it is refused,
    // by Enter as well as by Down.
    m.row[1]->ReadOnly = true;
    m.top->SetItemIndex(1);
    m.top->HandleKey(ktEnter);
    EXPECT_EQ(m.state(), "top@1");
    m.top->HandleKey(ktDown); // the column cannot be opened either
    EXPECT_EQ(m.state(), "top@1");
    m.top->HandleKey(ktRight);
    EXPECT_EQ(m.state(), "top@2");

    // A leaf can be opened; then only its own handler sees the keys, until it closes itself.
    std::vector<TMenuKeyType> seen;
    // The leaf closes itself through its parent, since the parent holds the open index. Esc on the
    // top page would leave the menu, and the empty event list at the end shows that this Esc did
    // not.
    m.row[2]->OnHandleKey = [&](TVokOSDMenuPage *Sender, TMenuKeyType Key, bool &Handled) {
        seen.push_back(Key);
        if (Key == ktEsc) {
            Sender->GetParentPage()->CloseSubPage();
            Handled = true;
        }
    };
    m.top->HandleKey(ktEnter);
    EXPECT_EQ(m.top->OpenIndex(), 2);
    EXPECT_TRUE(m.row[2]->Active());
    EXPECT_FALSE(m.top->Active());
    m.top->HandleKey(ktRight);
    m.top->HandleKey(ktEsc);
    // The Enter that opened the leaf is not in the list, as the leaf was not open yet. Right was
    // left unhandled, yet the top page's selection stays at 2.
    EXPECT_EQ(seen, (std::vector<TMenuKeyType>{ktRight, ktEsc}));
    EXPECT_EQ(m.state(), "top@2");

    // A key the top page's handler marks handled moves nothing and reaches no open page.
    m.row[1]->ReadOnly = false;
    m.top->SetItemIndex(1);
    m.top->HandleKey(ktDown);
    ASSERT_EQ(m.state(), "R1@0");
    // Set while the column is open: the parent's handler runs before the key is passed down, so
    // the column stays at item 0 instead of moving to 1.
    m.top->OnHandleKey = [](TVokOSDMenuPage *, TMenuKeyType, bool &Handled) { Handled = true; };
    m.top->HandleKey(ktDown);
    EXPECT_EQ(m.state(), "R1@0");
    EXPECT_TRUE(m.events.empty());
}

TEST(VokOSDMenuPages, SelectionStaysWithinRebuiltItems)
{
    Menu m(ompTop, ompLeft);
    m.top->SetItemIndex(1);
    m.top->HandleKey(ktDown);
    m.row[1]->SetItemIndex(2);
    EXPECT_EQ(m.row[1]->ItemIndex(), 2);
    // An index past the end leaves the last of the three items selected.
    m.row[1]->SetItemIndex(9);
    EXPECT_EQ(m.row[1]->ItemIndex(), 2);

    // The column is rebuilt with one item while its last item was selected.
    m.row[1]->Items().Delete(2);
    // Two items are left, so selection 2 drops to 1. After Clear the index is 0, not -1, so an
    // index of 0 does not prove that there is an item.
    EXPECT_EQ(m.row[1]->ItemIndex(), 1);
    m.row[1]->Items().Clear();
    EXPECT_EQ(m.row[1]->ItemIndex(), 0);
    for (TMenuKeyType key : {ktDown, ktUp, ktRight, ktLeft, ktEnter})
        m.row[1]->HandleKey(key); // no items: nothing happens, nothing breaks
    addPage(m.row[1], QStringLiteral("Only"));
    m.top->HandleKey(ktDown);
    EXPECT_EQ(m.state(), "R1@0");

    // The open item is removed: its parent takes the keys again.
    m.top->Items().Delete(1);
    EXPECT_EQ(m.top->OpenIndex(), -1);
    EXPECT_TRUE(m.top->Active());
    EXPECT_EQ(m.top->ItemIndex(), 1);
    m.top->HandleKey(ktRight);
    EXPECT_EQ(m.state(), "top@0");
}

TEST(VokOSDMenuPages, CheckedIsOnePerParent)
{
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *p[3];
    // Iterates by reference so that the new pages are stored in the array.
    for (auto &page : p)
        page = root.RootItem()->Items().Add();
    p[0]->SetChecked(true);
    p[2]->SetChecked(true);
    EXPECT_FALSE(p[0]->Checked());
    EXPECT_TRUE(p[2]->Checked());
    p[1]->SetChecked(true);
    EXPECT_EQ(std::vector<bool>({p[0]->Checked(), p[1]->Checked(), p[2]->Checked()}),
              std::vector<bool>({false, true, false}));
    // Unchecking a page checks no other in its place, so a parent can have no checked item at all.
    p[1]->SetChecked(false);
    EXPECT_FALSE(p[1]->Checked());
    // Pages of another parent are left alone.
    TVokOSDMenuPage *child = p[0]->Items().Add();
    p[2]->SetChecked(true);
    child->SetChecked(true);
    EXPECT_TRUE(p[2]->Checked());
    // The root item has no parent and so no siblings to uncheck; setting it must still work.
    root.RootItem()->SetChecked(true);
    EXPECT_TRUE(root.RootItem()->Checked());
}

TEST(VokOSDMenuPages, ResetAndPickListWalks)
{
    SettingsTree t;
    // The current value differs from the default in each page that has one set, so a reset, or its
    // absence, is visible.
    t.wlPort->Config()->CfgType = ctInt;
    t.wlPort->Config()->IntDefault = 8765;
    t.wlPort->Config()->IntValue = 1;
    t.wlHost->Config()->CfgType = ctStr;
    t.wlHost->Config()->StrDefault = QStringLiteral("localhost");
    t.wlHost->Config()->StrValue = QStringLiteral("remote");
    t.wlHost->Config()->NoReset = true;
    t.helpFile->Config()->CfgType = ctStrReadOnly;
    t.helpFile->Config()->StrValue = QStringLiteral("kept");
    t.langFile->Config()->CfgType = ctStringList;
    t.langFile->Config()->StringsDefault = {QStringLiteral("a"), QStringLiteral("b")};
    t.info->Config()->CfgType = ctFloat;
    t.info->Config()->FloatDefault = 23.976L;

    // Counts change events by the name of the page that owns the config.
    std::map<std::string, int> fired;
    for (TVokOSDMenuPage *p : {t.wlPort, t.wlHost, t.helpFile, t.langFile, t.info})
        p->CfgOnChangeValue = [&](TVokConfigObject *c) { ++fired[c->OwnerName().toStdString()]; };

    // Resets only the leaves below General, including those nested in WinLirc. NoReset keeps
    // WLHost's value and its handler silent, while the read-only HelpFile keeps its value but its
    // handler still fires.
    t.general->ResetToDefaults();
    EXPECT_EQ(t.wlPort->Config()->IntValue, 8765);
    EXPECT_EQ(t.wlHost->Config()->StrValue, QStringLiteral("remote"));
    EXPECT_EQ(t.helpFile->Config()->StrValue, QStringLiteral("kept"));
    EXPECT_EQ(fired, (std::map<std::string, int>{{"WLPort", 1}, {"HelpFile", 1}}));

    fired.clear();
    t.root.RootItem()->ResetToDefaults();
    EXPECT_EQ(t.langFile->Config()->Strings, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(t.info->Config()->FloatValue, 23.976L);
    // Counts names, not calls: LangFile, Info, WLPort and HelpFile, with WLHost still left out by
    // NoReset.
    EXPECT_EQ(fired.size(), 4u);

    // Pick lists: ctIntPick always, ctInt, ctFloat and ctStr only with a pick type; never cleared here.
    std::vector<std::string> asked;
    // Appends instead of assigning, so that an entry already in the list shows whether the walk
    // cleared it first.
    const auto fill = [&](TVokConfigObject *c, QStringList &list) {
        asked.push_back(c->OwnerName().toStdString());
        list.append(QStringLiteral("x"));
    };
    for (TVokOSDMenuPage *p : {t.wlPort, t.wlHost, t.helpFile, t.langFile, t.info})
        p->CfgOnInitPickList = fill;
    t.info->Config()->PickType = cpDropDown;
    t.langFile->Config()->PickType = cpDropDownList; // a string list has no pick list
    t.wlPort->Config()->CfgType = ctIntPick;
    t.wlPort->Config()->PickList = {QStringLiteral("first")};
    t.root.InitPickLists();
    // The order is that of the tree, Language before General. WLPort is asked without a pick type
    // because it is now ctIntPick; WLHost, a ctStr without one, is not.
    EXPECT_EQ(asked, (std::vector<std::string>{"Info", "WLPort"}));
    EXPECT_EQ(t.wlPort->Config()->PickList, (QStringList{QStringLiteral("first"), QStringLiteral("x")}));
}

TEST(VokOSDMenuPages, PatternIsACheckerboardOfTheTwoColours)
{
    TVokOSDMenuRoot root;
    // Colours are numbers with red in the lowest byte: yellow is 255 + 255 * 256 = 65535, green
    // alone 255 * 256 = 65280, and the grey has 128 in all three bytes.
    EXPECT_EQ(root.FontSelectedColor, 65535u);
    EXPECT_EQ(root.CheckedColor, 65280u);
    EXPECT_EQ(root.DotColor(), 8421504u);
    EXPECT_EQ(root.GetTranslation(), QStringLiteral("Save translation"));
    root.SetDotColor(clRed);
    root.SetBkColor(clBlue);
    // Fetched after both colours are set, so the pattern has to reflect the two setters and not
    // the defaults.
    const QImage &p = root.PatternBitmap();
    ASSERT_EQ(p.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The dot colour goes where x and y are both even or both odd: (0,0) and (1,1) are
            // red, (1,0) and (0,1) blue.
            const QColor expected = (x % 2 == y % 2) ? QColor(255, 0, 0) : QColor(0, 0, 255);
            EXPECT_EQ(p.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

} // namespace
