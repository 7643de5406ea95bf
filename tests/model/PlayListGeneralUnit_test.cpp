// The playlist tree: play durations and the lengths summed up the tree, the play order with its
// current entry and play offset, editing (moves, deletes, splits, loop offsets), the data text, and
// nested playlists that name themselves. A randomized run of edits checks the invariants after each.
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "PlayListGeneralUnit.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"

namespace {

constexpr long double tolerance = 1e-9L;

// The child is attached before its length is set, so the length has to travel up to the lists
// above it just as a later edit would. The returned pointer stays owned by the tree.
TPlayListItem *addLeaf(TPlayListItem *parent, const QString &name, Extended length)
{
    TPlayListItem *item = parent->AddChild();
    item->SetName(name);
    item->SetLength(length);
    return item;
}

// Takes each time next to its switch, while TLoopInfo wants both times first and then both
// switches. Numbers and bools convert into each other, so arguments in the wrong order would still
// compile.
TLoopInfo loop(Extended begin, bool beginOn, Extended end, bool endOn)
{
    return TLoopInfo{begin, end, beginOn, endOn};
}

// A walk with its own stack, independent of the play order that it is compared with. Children are
// pushed last to first, so the first one is popped first: for a root with list(a, b) and c the
// stack holds c, list, then c, b, a, and the result is a, b, c.
std::vector<const TPlayListItem *> leavesInOrder(const TPlayListItem *root)
{
    std::vector<const TPlayListItem *> leaves;
    std::vector<const TPlayListItem *> pending;
    // Starts from the children and not from the root, so an empty root gives no leaves instead of
    // counting as one itself.
    for (int i = root->Count() - 1; i >= 0; --i)
        pending.push_back(root->GetItem(i));
    while (!pending.empty()) {
        const TPlayListItem *item = pending.back();
        pending.pop_back();
        if (item->Count() == 0)
            leaves.push_back(item);
        for (int i = item->Count() - 1; i >= 0; --i)
            pending.push_back(item->GetItem(i));
    }
    return leaves;
}

// Breadth first with the root at index 0. The vector grows while it is being walked, so it is read
// by index and its size is asked again on each pass; iterators would become invalid when it
// reallocates.
std::vector<TPlayListItem *> allItems(TPlayListItem *root)
{
    std::vector<TPlayListItem *> items{root};
    for (std::size_t k = 0; k < items.size(); ++k)
        for (int i = 0; i < items[k]->Count(); ++i)
            items.push_back(items[k]->GetItem(i));
    return items;
}

// Reads the play order as it stands, without a rebuild, so a test sees what the edit itself left
// behind.
std::vector<QString> playNames(TPlayListItem *root)
{
    std::vector<QString> names;
    for (int i = 0; i < root->PlayItemCount(); ++i)
        names.push_back(root->GetPlayItem(i)->GetName());
    return names;
}

// Levels are depths, lengths of parents are the sums of their children's play durations, the current
// item is in the tree, the play order holds only items of the tree, and once rebuilt it lists the
// leaves in order with the play offset the sum of the durations before the current entry.
// The length each listed parent had as a leaf when it got its first child: its length is that plus
// the sum of its children's play durations (0 for a parent that is not listed).
using OwnLengths = std::map<const TPlayListItem *, long double>;

// The checks go from the state the edit left to the rebuilt one, and that order matters: the
// rebuild further down would hide a wrong entry in the old play order. The caller gets the tree
// back with its play order rebuilt.
void expectInvariants(TPlayListItem *root, const char *step, const OwnLengths &own = {})
{
    SCOPED_TRACE(step);
    const std::vector<TPlayListItem *> items = allItems(root);
    for (TPlayListItem *item : items) {
        // Counts the steps up to the root, which has depth 0, so the stored level is checked
        // against the parent links alone.
        const int depth = [&] {
            int d = 0;
            for (const TPlayListItem *p = item; p->Parent(); p = p->Parent())
                ++d;
            return d;
        }();
        EXPECT_EQ(item->Level(), depth);
        if (item->Count() > 0) {
            // An entry that had length 30 as a leaf and then got a child playing 10 is expected to
            // have 40; without an entry in the map the sum starts at 0.
            const auto listed = own.find(item);
            long double sum = listed == own.end() ? 0 : listed->second;
            for (int i = 0; i < item->Count(); ++i)
                sum += item->GetItem(i)->PlayDuration();
            EXPECT_NEAR(double(item->GetLength()), double(sum), 1e-6);
        }
    }
    // Compares addresses without reading through them, so a pointer to an item that has left the
    // tree is reported here as a failure.
    const auto inTree = [&](const TPlayListItem *x) { return std::find(items.begin(), items.end(), x) != items.end(); };
    if (TPlayListItem *current = root->GetCurrentItem()) {
        EXPECT_TRUE(inTree(current));
    }
    for (int i = 0; i < root->PlayItemCount(); ++i)
        EXPECT_TRUE(inTree(root->GetPlayItem(i)));
    // With no current entry in the play order the index is -1, the loop does not run and the
    // expected offset is 0. The offset is recomputed first, so what is tested here is the full
    // computation; the exact values in the play offset test cover what single edits leave.
    const auto expectOffset = [&] {
        root->UpdatePlayOffset();
        long double before = 0;
        for (int i = 0; i < root->CurrentPlayIndex(); ++i)
            before += root->GetPlayItem(i)->PlayDuration();
        EXPECT_NEAR(double(root->PlayOffset()), double(before), 1e-6);
    };
    expectOffset();  // also over an order that waits for its rebuild

    // From here on the order must match the leaves one by one, including entries that an edit had
    // left waiting for a rebuild.
    root->RebuildPlayOrder();
    const std::vector<const TPlayListItem *> leaves = leavesInOrder(root);
    // Fatal, because the loop below uses the play index to read the leaves and would run past
    // their end if the counts differed. It leaves this function but not the test that called it.
    ASSERT_EQ(root->PlayItemCount(), int(leaves.size()));
    for (int i = 0; i < root->PlayItemCount(); ++i)
        EXPECT_EQ(root->GetPlayItem(i), leaves[i]);
    expectOffset();
}

}  // namespace

// The root has a single child in each case, so its length must equal that child's play duration,
// also when that is negative.
TEST(PlayListTree, PlayDurationOfLeavesAndNestedLists)
{
    struct Case {
        const char *what;
        TLoopInfo loop;
        TFileKind kind;
        long double expected;
    };
    // The film is 100 long. An enabled end is cut to that length, so 10 to 150 plays 100 - 10 =
    // 90. A begin after the end is not clamped: 40 - 60 gives -20. A disabled point counts as the
    // start or the end of the film.
    const Case cases[] = {
        {"both points enabled, end beyond the film", loop(10, true, 150, true), 5, 90},
        {"both points disabled", loop(10, false, 150, false), 5, 100},
        {"only the begin", loop(10, true, 40, false), 5, 90},
        {"only the end", loop(10, false, 40, true), 5, 40},
        {"begin after the end", loop(60, true, 40, true), 5, -20},
        {"nested playlist ignores its loop", loop(10, true, 40, true), 6, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPlayListItem root;
        TPlayListItem *item = root.AddChild();
        item->SetFileKind(c.kind);
        item->SetLength(100);
        item->SetLoop(c.loop);
        EXPECT_EQ(item->PlayDuration(), c.expected);
        EXPECT_EQ(root.GetLength(), c.expected);
    }
    // An entry of kind 6 does not keep a loop that is set on it: it reads back as empty, and the
    // effective range covers the whole list, 0 to 100 + 200 = 300.
    TPlayListItem root;
    TPlayListItem *nested = root.AddChild();
    nested->SetFileKind(6);
    nested->SetLoop(loop(10, true, 40, true));
    EXPECT_EQ(nested->GetLoop(), EmptyLoopInfo);
    EXPECT_EQ(nested->EffectiveLoopBegin(), 0);
    addLeaf(nested, "a", 100);
    addLeaf(nested, "b", 200);
    EXPECT_EQ(nested->PlayDuration(), 300);
    EXPECT_EQ(nested->EffectiveLoopEnd(), 300);
    EXPECT_EQ(root.GetLength(), 300);
}

// An edit of the grandchild has to pass through both levels above it. With the loop the film has
// 50 + 60 = 110 and the root 110 + 50 = 160; with the shorter chapter they have 20 + 60 = 80 and
// 80 + 50 = 130.
TEST(PlayListTree, LoopOfAGrandchildChangesEveryLengthAbove)
{
    TPlayListItem root;
    TPlayListItem *film = root.AddChild();
    addLeaf(&root, "other", 50);
    TPlayListItem *chapter1 = addLeaf(film, "c1", 100);
    addLeaf(film, "c2", 60);
    ASSERT_EQ(film->GetLength(), 160);
    ASSERT_EQ(root.GetLength(), 210);

    chapter1->SetLoop(loop(20, true, 70, true));  // plays 50 instead of 100
    EXPECT_EQ(film->GetLength(), 110);
    EXPECT_EQ(root.GetLength(), 160);
    chapter1->SetLength(40);  // the loop end now lies beyond the film: plays 20
    EXPECT_EQ(film->GetLength(), 80);
    EXPECT_EQ(root.GetLength(), 130);
    expectInvariants(&root, "after the loop changes");
}

// No rebuild or update is called here, so the offset has to follow each edit by itself. With c
// current it is the sum of a and b.
TEST(PlayListTree, PlayOffsetFollowsTheCurrentEntryAndEveryLengthBeforeIt)
{
    TPlayListItem root;
    TPlayListItem *first = addLeaf(&root, "a", 10);
    TPlayListItem *second = addLeaf(&root, "b", 20);
    TPlayListItem *third = addLeaf(&root, "c", 30);
    EXPECT_EQ(root.PlayOffset(), 0);
    third->SetCurrentItem(third);  // asked of any item, answered by the root
    EXPECT_EQ(root.PlayOffset(), 30);
    EXPECT_EQ(root.CurrentPlayIndex(), 2);

    first->SetLength(15);
    EXPECT_EQ(root.PlayOffset(), 35);
    // The begin at 5 leaves b playing 20 - 5 = 15, so the offset falls from 15 + 20 to 15 + 15 =
    // 30.
    second->SetLoop(loop(5, true, 0, false));
    EXPECT_EQ(root.PlayOffset(), 30);
    third->SetLength(1000);  // after the current entry: no change
    EXPECT_EQ(root.PlayOffset(), 30);
    root.SetCurrentItem(second);
    EXPECT_EQ(root.PlayOffset(), 15);
    // Without a current entry the offset goes back to 0 and the index to -1.
    root.SetCurrentItem(nullptr);
    EXPECT_EQ(root.PlayOffset(), 0);
    EXPECT_EQ(root.CurrentPlayIndex(), -1);
}

TEST(PlayListTree, PlayOrderQueriesAreAnsweredByTheRoot)
{
    TPlayListItem root;
    TPlayListItem *list = root.AddChild();
    TPlayListItem *a = addLeaf(list, "a", 1);
    TPlayListItem *b = addLeaf(list, "b", 2);
    TPlayListItem *c = addLeaf(&root, "c", 3);
    ASSERT_EQ(playNames(&root), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(root.MaxLevel(), 2);

    // An index outside the play order gives the root and not null, whichever item is asked. A
    // caller has to compare with the root, unlike with the next and previous queries, which return
    // null at the ends.
    EXPECT_EQ(a->GetPlayItem(-1), &root);
    EXPECT_EQ(b->GetPlayItem(3), &root);
    EXPECT_EQ(a->GetNextPlayItem(), nullptr);  // no current item
    // The first and last entries do not depend on a current item.
    EXPECT_EQ(a->GetFirstPlayItem(), a);
    EXPECT_EQ(c->GetLastPlayItem(), c);

    root.SetCurrentItem(a);
    // The neighbours are those of the current entry a, not of c, the item that is asked.
    EXPECT_EQ(c->GetNextPlayItem(), b);
    EXPECT_EQ(c->GetPrevPlayItem(), nullptr);
    root.SetCurrentItem(c);
    EXPECT_EQ(a->GetNextPlayItem(), nullptr);
    EXPECT_EQ(a->GetPrevPlayItem(), b);
    EXPECT_EQ(list->CurrentPlayItem(), c);
    EXPECT_EQ(list->FirstLeaf(), a);
    EXPECT_EQ(c->FirstLeaf(), c);

    // The list is accepted as current although it is no leaf, so a current item can exist while
    // the play index is -1 and there is no next entry.
    root.SetCurrentItem(list);  // an item with children is not in the play order
    EXPECT_EQ(root.CurrentPlayIndex(), -1);
    EXPECT_EQ(root.GetNextPlayItem(), nullptr);
    EXPECT_EQ(root.PlayOffset(), 0);

    TPlayListItem other;
    TPlayListItem *stranger = other.AddChild();
    // The refusal keeps the former current item and does not clear it.
    root.SetCurrentItem(stranger);  // an item of another tree is refused
    EXPECT_EQ(root.GetCurrentItem(), list);

    // An empty root is not its own first entry, yet index 0 is already out of range and so gives
    // the root back.
    TPlayListItem empty;
    EXPECT_EQ(empty.GetFirstPlayItem(), nullptr);
    EXPECT_EQ(empty.GetPlayItem(0), &empty);
}

// During a load the lengths and the structure stamp keep up with the changes, while the play order
// stays empty and the hook stays silent until loading is switched off.
TEST(PlayListTree, LoadingDefersThePlayOrderAndOffsetToTheEnd)
{
    TPlayListItem root;
    // A view of the tree hears of the load's changes once, at its end.
    int told = 0;
    root.SetChangeHook([&told] { ++told; });
    const quint64 stamp = root.StructureStamp();
    root.SetLoading(true);
    TPlayListItem *a = addLeaf(&root, "a", 10);
    addLeaf(&root, "b", 20);
    EXPECT_EQ(root.PlayItemCount(), 0);
    root.SetCurrentItem(a);
    a->SetLength(50);
    // Lengths are not deferred: a was changed to 50 while loading, so the sum is already 50 + 20.
    EXPECT_EQ(root.GetLength(), 70);
    EXPECT_EQ(told, 0);
    EXPECT_NE(root.StructureStamp(), stamp);
    root.SetLoading(false);
    EXPECT_EQ(told, 1);
    // Rebuilt explicitly before the names are read, so the test does not depend on when the order
    // is filled after a load.
    root.RebuildPlayOrder();
    EXPECT_EQ(playNames(&root), (std::vector<QString>{"a", "b"}));
    // The offset of b is 50, the length a was given during the load, and not its first length of
    // 10.
    root.SetCurrentItem(root.GetPlayItem(1));
    EXPECT_EQ(root.PlayOffset(), 50);
}

TEST(PlayListTree, MovesKeepLevelsAndLengthsAndRefuseCycles)
{
    TPlayListItem root;
    TPlayListItem *list = root.AddChild();
    list->SetName("list");
    TPlayListItem *inner = list->AddChild();
    inner->SetName("inner");
    TPlayListItem *deep = addLeaf(inner, "deep", 30);
    addLeaf(inner, "deep2", 5);
    addLeaf(list, "x", 10);
    ASSERT_EQ(root.GetLength(), 45);

    // One level up: to the grandparent, just before the former parent.
    inner->MoveTo(&root, root.IndexOf(list));
    // The list's own index was passed as the target, so the moved entry takes that place and the
    // list slides to 1. The 35 of the inner list leaves the list, 45 - 35 = 10, while the root
    // still sums to 45.
    EXPECT_EQ(root.GetItem(0), inner);
    EXPECT_EQ(root.GetItem(1), list);
    EXPECT_EQ(inner->Level(), 1);
    EXPECT_EQ(deep->Level(), 2);
    EXPECT_EQ(list->GetLength(), 10);
    EXPECT_EQ(root.GetLength(), 45);

    // These three calls must leave the tree as it is. Accepting the first would cut the branch off
    // from the root and close it into a ring, and walks along the parents would not end.
    inner->MoveTo(deep, 0);  // into its own subtree
    inner->MoveTo(inner, 0);  // onto itself
    root.MoveTo(list, 0);     // the root has no parent
    EXPECT_EQ(root.GetItem(0), inner);
    EXPECT_EQ(deep->Parent(), inner);

    // Index 1 equals the list's count at that moment, so it appends after x. The 30 moves with the
    // entry: the inner list keeps 5 and the list has 10 + 30 = 40.
    deep->MoveTo(list, 1);
    EXPECT_EQ(list->GetItem(1), deep);
    EXPECT_EQ(deep->Level(), 2);
    EXPECT_EQ(inner->GetLength(), 5);
    EXPECT_EQ(list->GetLength(), 40);
    expectInvariants(&root, "after the moves");

    // The playing entry itself is moved: no entry is current any more.
    root.SetCurrentItem(deep);
    // Being moved itself clears the current entry, unlike the move of a parent below. Code that
    // wants to go on playing a moved entry has to set it again.
    deep->MoveTo(&root, 0);
    EXPECT_EQ(root.GetCurrentItem(), nullptr);
    // Its parent is moved: it stays current.
    TPlayListItem *child = addLeaf(list, "child", 1);
    root.SetCurrentItem(child);
    list->MoveTo(inner, 0);
    EXPECT_EQ(root.GetCurrentItem(), child);
    expectInvariants(&root, "after moving playing entries");
}

TEST(PlayListTree, InsertRefusesAnItemAboveItselfAndExtractKeepsNothingBehind)
{
    TPlayListItem root;
    TPlayListItem *list = root.AddChild();
    TPlayListItem *a = addLeaf(list, "a", 10);
    addLeaf(&root, "b", 20);
    root.SetCurrentItem(a);

    // Ownership passes to the caller together with the whole branch, and the play order, the
    // length and the current entry of the tree drop it at once.
    std::unique_ptr<TPlayListItem> taken = root.ExtractChild(0);
    ASSERT_EQ(taken.get(), list);
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(root.GetCurrentItem(), nullptr);  // it lay inside the extracted entry
    EXPECT_EQ(playNames(&root), (std::vector<QString>{"b"}));
    EXPECT_EQ(root.GetLength(), 20);
    // An index past the end gives a null pointer and changes nothing.
    EXPECT_EQ(root.ExtractChild(5), nullptr);

    // The pointer is passed by reference: a refused insert leaves the branch with the caller, a
    // successful one empties the pointer. Here a lies inside the very branch that would be put
    // below it.
    EXPECT_FALSE(a->InsertChild(taken, 0));  // the item would lie below itself
    ASSERT_TRUE(taken);
    EXPECT_TRUE(root.InsertChild(taken, 99));  // clamped to the end
    EXPECT_FALSE(taken);
    EXPECT_EQ(root.GetItem(1), list);
    // The levels of the whole branch are set again on insertion, not just that of its top entry.
    EXPECT_EQ(a->Level(), 2);
    EXPECT_EQ(root.GetLength(), 30);
    std::unique_ptr<TPlayListItem> none;
    EXPECT_FALSE(root.InsertChild(none, 0));

    // Taken out from below the top level: the play order keeps none of its items.
    std::unique_ptr<TPlayListItem> leaf = list->ExtractChild(0);
    // Checked while the extracted item is still alive, so its address cannot belong to another
    // item yet. It is freed before the invariants are tested on the remaining tree.
    for (int i = 0; i < root.PlayItemCount(); ++i)
        EXPECT_NE(root.GetPlayItem(i), leaf.get());
    leaf.reset();
    expectInvariants(&root, "after extract and insert");
}

// Both ways must drop the playing entry that lies inside the nested list. A cleared list stays as
// an entry without children and so becomes a leaf of length 0 with an empty name; the sum is 5 + 7
// = 12 either way.
TEST(PlayListTree, DeletingOrClearingAPlayingNestedListLeavesNoTrace)
{
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear" : "delete");
        TPlayListItem root;
        addLeaf(&root, "first", 5);
        TPlayListItem *nested = root.AddChild();
        addLeaf(nested, "n1", 10);
        TPlayListItem *playing = addLeaf(nested, "n2", 20);
        addLeaf(&root, "last", 7);
        root.SetCurrentItem(playing);
        ASSERT_EQ(root.PlayOffset(), 15);

        if (clear)
            nested->Clear();
        else
            TPlayListItem::DeleteItem(nested);
        EXPECT_EQ(root.GetCurrentItem(), nullptr);
        const std::vector<QString> expected =
            clear ? std::vector<QString>{"first", "", "last"} : std::vector<QString>{"first", "last"};
        EXPECT_EQ(playNames(&root), expected);
        EXPECT_EQ(root.GetLength(), 12);
        expectInvariants(&root, "after removal");
    }
    TPlayListItem root;
    // Deleting the root, a null pointer or a child that does not exist has to do nothing.
    TPlayListItem::DeleteItem(&root);  // nothing for the root
    TPlayListItem::DeleteItem(nullptr);
    root.DeleteChild(0);
    EXPECT_EQ(root.Count(), 0);
}

TEST(PlayListTree, SplitMakesTwoEntriesOnlyStrictlyInsideTheLoop)
{
    struct Case {
        long double at;
        bool splits;
    };
    // The film runs from 0 to 100. A cut at 40 lies inside; a cut at 0 or 100 would leave one part
    // with nothing to play, and 120 lies beyond the film.
    for (const Case c : {Case{40, true}, Case{0, false}, Case{100, false}, Case{120, false}}) {
        SCOPED_TRACE(double(c.at));
        TPlayListItem root;
        TPlayListItem *film = addLeaf(&root, "film", 100);
        film->SetSubtitles("film.srt");
        film->SetNote("note");
        addLeaf(&root, "after", 10);
        root.SplitItem(0, c.at);
        ASSERT_EQ(root.Count(), c.splits ? 3 : 2);
        EXPECT_EQ(root.Modified, c.splits) << "a split is a change of the list, and only a split";
        if (!c.splits)
            continue;
        // The second part stands directly after the first, before the entry that followed it. The
        // film gets an end at 40 and the copy a begin at 40, so 40 + 60 still makes 100 and the
        // root keeps 110.
        TPlayListItem *copy = root.GetItem(1);
        EXPECT_EQ(film->GetLoop(), loop(0, false, 40, true));
        EXPECT_EQ(copy->GetLoop(), loop(40, true, 0, false));
        EXPECT_EQ(copy->GetName(), "film");
        EXPECT_EQ(copy->GetSubtitles(), "film.srt");
        EXPECT_EQ(copy->Note(), "note");
        EXPECT_EQ(film->PlayDuration(), 40);
        EXPECT_EQ(copy->PlayDuration(), 60);
        EXPECT_EQ(root.GetLength(), 110);
        EXPECT_EQ(playNames(&root), (std::vector<QString>{"film", "film", "after"}));
    }

    // -1 splits the playing entry, also when an entry above it has children.
    TPlayListItem root;
    TPlayListItem *list = root.AddChild();
    addLeaf(list, "n1", 10);
    addLeaf(list, "n2", 10);
    TPlayListItem *film = addLeaf(&root, "film", 100);
    // The film is child 1 of the root but entry 2 of the play order, behind n1 and n2, so a play
    // index used as a child index would miss it.
    root.SetCurrentItem(film);
    root.SplitItem(-1, 30);
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(film->GetLoop(), loop(0, false, 30, true));
    list->SplitItem(0, 5);  // only on the root
    root.SplitItem(0, 5);   // not an entry with children
    EXPECT_EQ(root.Count(), 3);
    expectInvariants(&root, "after the split");
}

TEST(PlayListTree, LoopEditsOfThePlayingAndListedEntries)
{
    TPlayListItem root;
    TPlayListItem *a = addLeaf(&root, "a", 100);
    TPlayListItem *b = addLeaf(&root, "b", 100);
    // Without a playing entry nothing is written and the list is not marked as modified.
    root.SetCurrentLoopPoint(true, true, 10);  // no current item: nothing
    EXPECT_EQ(a->GetLoop(), EmptyLoopInfo);
    EXPECT_FALSE(root.Modified);

    // A loop point set, switched or cleared on the playing entry is a change of the list; one set as it
    // stands is none.
    root.SetCurrentItem(b);
    a->SetCurrentLoopPoint(true, true, 12.5);  // asked of any item
    EXPECT_EQ(b->GetLoop(), loop(12.5, true, 0, false));
    EXPECT_TRUE(root.Modified);
    // Reset by hand, so that the next call shows whether it sets the mark itself.
    root.Modified = false;
    root.SetCurrentLoopPoint(false, false, 99);  // a disabled point keeps its time
    EXPECT_EQ(b->GetLoop(), loop(12.5, true, 0, false));
    EXPECT_FALSE(root.Modified);
    // Switching the point off ignores the time that is passed: 12.5 stays, and only the switch
    // changes.
    root.SetCurrentLoopPoint(true, false, 0);
    EXPECT_EQ(b->GetLoop(), loop(12.5, false, 0, false));
    EXPECT_TRUE(root.Modified);
    root.SetCurrentLoopPoint(true, true, 12.5);

    a->SetLoop(loop(5, true, 50, false));
    b->SetLoop(loop(20, true, 80, true));
    // The indices 7 and -1 match no child and are skipped. Taking 10 off turns the begin of a from
    // 5 into 0 instead of -5, and b from 20 to 80 into 10 to 70. The root then sums to 100 + 60 =
    // 160.
    root.OffsetChildrenLoops({0, 1, 7, -1}, -10);
    EXPECT_EQ(a->GetLoop(), loop(0, true, 50, false));  // clamped at 0; the disabled end stays
    EXPECT_EQ(b->GetLoop(), loop(10, true, 70, true));
    EXPECT_EQ(root.GetLength(), 160);

    // Here too the indices outside the list, 3 and -2, are passed over while the valid one is
    // applied.
    root.SetChildrenSubtitles({1, 3}, "b.srt");
    root.SetChildrenFileName({0, -2}, "a.avi");
    EXPECT_EQ(b->GetSubtitles(), "b.srt");
    EXPECT_EQ(a->FileName(), "a.avi");
    EXPECT_EQ(a->FileKind(), 5);
}

TEST(PlayListTree, NamesCaptionsSubtitlesAndEffectiveData)
{
    TPlayListItem root;
    root.SetName("Festival");
    root.SetSubLanguage("cze");
    root.SubtitleFile = "main.srt";
    TPlayListItem *day = root.AddChild();
    TPlayListItem *films = day->AddChild();
    films->SetName("Films");
    root.AddChild();
    TPlayListItem *first = addLeaf(day, "", 1);
    TPlayListItem *second = addLeaf(films, "Second", 1);

    // Entries with an empty name are left out of the full name together with their separator, as
    // the day is here; a nameless leaf ends up with just the names above it.
    EXPECT_EQ(second->GetFullName(), "Festival - Films - Second");
    EXPECT_EQ(first->GetFullName(), "Festival");
    // The numbers are positions from 1 on each level below the root, joined by dashes; the root
    // itself has none.
    EXPECT_EQ(films->NumberedCaption(), "1-1: Films");
    EXPECT_EQ(first->NumberedCaption(), "1-2: ");
    EXPECT_EQ(second->NumberedCaption(), "1-1-1: Second");

    // An empty subtitle language is looked up in the entries above; one set on the entry itself
    // wins.
    EXPECT_EQ(second->GetSubLanguage(), "cze");
    second->SetSubLanguage("eng");
    EXPECT_EQ(second->GetSubLanguage(), "eng");

    // Each entry that inherits passes the question to its parent, so the chain runs over films and
    // day up to the root. Once the day stops inheriting, its own file is the answer.
    second->InheritSubtitles = true;
    films->InheritSubtitles = true;
    day->InheritSubtitles = true;
    EXPECT_EQ(second->GetSubtitles(), "main.srt");
    day->InheritSubtitles = false;
    day->SubtitleFile = "day.srt";
    EXPECT_EQ(second->GetSubtitles(), "day.srt");
    second->SetSubtitles("new.srt");  // written where it is read
    EXPECT_EQ(day->SubtitleFile, "new.srt");
    EXPECT_TRUE(second->SubtitleFile.isEmpty());

    // Fields are joined from the root downwards with nothing put between them, which is why the
    // second genre brings its own comma. The names are joined the same way.
    root.MovieData().SetField(mdGenre, "Drama");
    films->MovieData().SetField(mdGenre, ", Comedy");
    second->MovieData().SetField(mdYear, "1999");
    const TMovieData &effective = second->EffectiveMovieData();
    EXPECT_EQ(effective.Field(mdGenre), "Drama, Comedy");
    EXPECT_EQ(effective.Field(mdYear), "1999");
    EXPECT_EQ(effective.Field(mdName), "FestivalFilmsSecond");
    // The root has nothing above it to join, so the very same object is returned and not a joined
    // one.
    EXPECT_EQ(&root.EffectiveMovieData(), &root.MovieData());
}

TEST(PlayListTree, DataTextRoundTripsAndSanitisesItsTexts)
{
    TPlayListItem item;
    // In version 2 the movie fields come first, and the piece with the star ends them; after it
    // follow subtitle language, history, language and note in this order.
    item.SetDataInfo("a|b|c|d|e|f|g|h|i|j|k|*|cze|1.1.2020|eng|note", 2);
    for (int i = 0; i < TMovieData::FieldCount; ++i)
        EXPECT_EQ(item.MovieData().Field(i), QString(QChar('a' + i)));
    EXPECT_EQ(item.SubLanguage(), "cze");
    EXPECT_EQ(item.History(), "1.1.2020");
    EXPECT_EQ(item.Language(), "eng");
    EXPECT_EQ(item.Note(), "note");
    EXPECT_EQ(item.GetDataInfo(), "a|b|c|d|e|f|g|h|i|j|k|*|cze|1.1.2020|eng|note");

    // Without a star piece the text does not count as version 2 data, and the item keeps what it
    // had.
    item.SetDataInfo("no separator|here", 2);  // changes nothing
    EXPECT_EQ(item.Note(), "note");
    item.SetDataInfo("x|*|", 2);  // missing pieces are empty, pieces are not trimmed
    EXPECT_EQ(item.MovieData().Field(0), "x");
    EXPECT_EQ(item.MovieData().Field(1), "");
    EXPECT_EQ(item.Note(), "");

    // Version 1 has no star and another order: genre, language, history, note. The spaces around
    // the pieces are kept.
    item.SetDataInfo(" Drama |cze| 2.2.2022|old note", 1);
    EXPECT_EQ(item.MovieData().Field(mdGenre), " Drama ");
    EXPECT_EQ(item.Language(), "cze");
    EXPECT_EQ(item.History(), " 2.2.2022");
    EXPECT_EQ(item.Note(), "old note");
    EXPECT_EQ(item.MovieData().Field(0), "x");  // untouched by version 1

    // Texts with "|" and line breaks cannot shift the fields of a saved data text.
    TPlayListItem typed;
    typed.SetName("Name|with bar");
    typed.MovieData().SetField(mdAbstract, "line one\r\nline two\nthree|*|four");
    typed.SetNote("a|b\rc");
    typed.SetHistory("1.1.2001|2.2.2002");
    TPlayListItem readBack;
    // A star between bars inside the abstract would look like the end of the movie fields. Each
    // bar becomes a space, and so does each line break, with a carriage return and line feed
    // together making one.
    readBack.SetDataInfo(typed.GetDataInfo(), 2);
    EXPECT_EQ(readBack.GetName(), "Name with bar");
    EXPECT_EQ(readBack.MovieData().Field(mdAbstract), "line one line two three * four");
    EXPECT_EQ(readBack.Note(), "a b c");
    EXPECT_EQ(readBack.History(), "1.1.2001 2.2.2002");
    // Equal to the data of the source as well, so the texts are already cleaned when they are set
    // and not just when they are written out.
    EXPECT_EQ(readBack.MovieData(), typed.MovieData());
}

TEST(PlayListTree, CopyTakesTheEntrysDataAndAddFileItsName)
{
    TPlayListItem root;
    const int index = root.AddFile("/films/Some Film.mkv");
    TPlayListItem *source = root.GetItem(index);
    EXPECT_EQ(source->GetName(), "Some Film.mkv");
    EXPECT_EQ(source->FileKind(), 5);
    EXPECT_FALSE(source->History().isEmpty());  // today's date
    source->SetLength(100);
    source->SetLoop(loop(10, true, 20, false));
    source->SubtitleFile = "own.srt";
    source->SetLanguage("fr");
    source->MovieData().SetField(mdCountry, "France");

    TPlayListItem *copy = root.AddChild();
    // Copying into an entry that is already in the tree has to raise the sum above it: both play
    // 100 - 10 = 90, as the end is disabled, which makes 180.
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->FileName(), "/films/Some Film.mkv");
    EXPECT_EQ(copy->GetLength(), 100);
    EXPECT_EQ(copy->GetLoop(), source->GetLoop());
    EXPECT_EQ(copy->SubtitleFile, "own.srt");
    EXPECT_EQ(copy->Language(), "fr");
    EXPECT_EQ(copy->MovieData(), source->MovieData());
    EXPECT_EQ(root.GetLength(), 180);
}

// ---- Nested playlists ----

namespace {

// A playlist format for the tests: one file name per line, relative to the list's folder.
bool readTestList(TPlayListItem *item, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Marks the file as being read for as long as this function runs. It has to come before the
    // entries are added, since adding a playlist calls this reader again, and a list that names
    // itself would otherwise be read without end.
    TPlayListReadScope scope(fileName);
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            item->AddFile(QFileInfo(fileName).dir().filePath(line));
    }
    return true;
}

// Every test gets a fresh folder for its lists and the simple reader above. The reader is shared
// by all trees, so it is taken away again afterwards and the other tests run without one.
class NestedPlayLists : public ::testing::Test, protected ScratchFolder
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, which would have no folder
        // to write into.
        ASSERT_TRUE(dir.isValid());
        SetPlayListReader(readTestList);
    }
    void TearDown() override { SetPlayListReader(nullptr); }
};

// Relies on the stored levels, with 0 for a root that has no children.
int depthOf(TPlayListItem *root)
{
    int depth = 0;
    for (TPlayListItem *item : allItems(root))
        depth = std::max(depth, item->Level());
    return depth;
}

}  // namespace

TEST_F(NestedPlayLists, AListNamingItselfOrItsParentIsNotReadIntoItself)
{
    write("self.m3u", "film.avi\nself.m3u\n");
    write("a.m3u", "a.avi\nb.m3u\n");
    write("b.m3u", "b.avi\na.m3u\n");

    TPlayListItem root;
    root.AddFile(path("self.m3u"));
    TPlayListItem *self = root.GetItem(0);
    ASSERT_EQ(self->Count(), 2);
    EXPECT_EQ(self->GetItem(1)->FileName(), path("self.m3u"));
    EXPECT_EQ(self->GetItem(1)->Count(), 0);  // left without children

    root.AddFile(path("a.m3u"));
    // The list a is on level 1, b on level 2, and the entry that names a again on level 3, where
    // it stays without children.
    EXPECT_LE(depthOf(&root), 3);
    expectInvariants(&root, "after the nested loads");

    // The top-level read marks its own file, so the list does not reappear even once.
    TPlayListItem top;
    // Calls the reader directly, so no entry above carries this file name; the mark set by the
    // reader itself is what stops the second read.
    ASSERT_TRUE(readTestList(&top, path("self.m3u")));
    EXPECT_EQ(top.GetItem(1)->Count(), 0);

    // Setting an entry's file to its parent's playlist later is refused too.
    TPlayListItem *entry = self->GetItem(0);
    // No read is running any more, so the entry's parents have to be consulted. The path has a
    // needless dot part, so comparing the bare texts would not find the match.
    entry->SetFileName(QDir(dir.path()).filePath("./self.m3u"));
    EXPECT_EQ(entry->Count(), 0);
}

TEST_F(NestedPlayLists, ChangingAnEntrysFileToAPlayListReadsItAndDropsThePlayingEntry)
{
    write("two.m3u", "x.avi\ny.avi\n");
    TPlayListItem root;
    TPlayListItem *entry = root.AddChild();
    // The kind follows from the name and not from a successful read: the file does not exist, yet
    // the kind is 6.
    entry->SetFileName(path("old.m3u"));  // missing: stays empty
    EXPECT_EQ(entry->Count(), 0);
    EXPECT_EQ(entry->FileKind(), 6);
    entry->SetFileName(path("two.m3u"));
    ASSERT_EQ(entry->Count(), 2);
    root.RebuildPlayOrder();
    root.SetCurrentItem(entry->GetItem(1));

    entry->SetFileName(path("old.m3u"));  // cleared before the (failing) read
    EXPECT_EQ(root.GetCurrentItem(), nullptr);
    // The children are gone and the entry, now empty, is itself the single leaf in the play order.
    EXPECT_EQ(root.PlayItemCount(), 1);
    expectInvariants(&root, "after the file change");
}

TEST_F(NestedPlayLists, DeepChainsStopAtTheNestingLimit)
{
    // Each list names the next, so no name repeats and the check for repeated files cannot be what
    // stops the reading. The ten extra files make the chain longer than the limit.
    const int files = MaxPlayListNesting + 10;
    for (int i = 0; i < files; ++i)
        write(QString("l%1.m3u").arg(i), QString("l%1.m3u\n").arg(i + 1).toUtf8());
    TPlayListItem root;
    root.AddFile(path("l0.m3u"));
    EXPECT_LE(depthOf(&root), MaxPlayListNesting + 1);
    // The lower bound shows that reading goes down as far as the limit and does not stop early.
    EXPECT_GE(depthOf(&root), MaxPlayListNesting);
}

// ---- Random edits ----

TEST(PlayListTree, RandomEditsKeepTheInvariants)
{
    // The seed is fixed, so a failing step comes back on the next run with the same standard
    // library.
    std::mt19937 random(20240519);
    // Gives 0 to n - 1 and needs n to be at least 1. That is why calls with a count that may be 0
    // add one or are guarded by a check of the count.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    TPlayListItem root;
    for (int i = 0; i < 5; ++i)
        addLeaf(&root, QString::number(i), 10 + i);
    OwnLengths own;
    // A view of the tree hears of every change: each change of its structure comes with a new stamp.
    int told = 0;
    root.SetChangeHook([&told] { ++told; });
    // Pairs each item with its parent in breadth-first order, so a changed order of siblings shows
    // as well as a change of parent.
    const auto shape = [&root] {
        std::vector<std::pair<const TPlayListItem *, const TPlayListItem *>> places;
        for (const TPlayListItem *x : allItems(&root))
            places.emplace_back(x, x->Parent());
        return places;
    };

    for (int step = 0; step < 600; ++step) {
        const auto shapeBefore = shape();
        const quint64 stampBefore = root.StructureStamp();
        const TPlayListItem *currentBefore = root.GetCurrentItem();
        told = 0;
        std::vector<TPlayListItem *> items = allItems(&root);
        TPlayListItem *item = items[pick(int(items.size()))];
        // Leaves get children with whatever length and loop they have: their loop stops counting.
        std::map<const TPlayListItem *, std::pair<int, long double>> before;
        // Taken before the edit, because once a leaf has children its length already contains
        // theirs and its own part can no longer be read.
        for (const TPlayListItem *x : items)
            before[x] = {x->Count(), x->GetLength()};
        switch (pick(12)) {
        case 0:
        case 1:
            addLeaf(item, QString("n%1").arg(step), pick(100));
            break;
        case 2:
            if (item->Count() == 0 && item->Parent())
                item->SetLength(pick(200));
            break;
        // The begin can be up to 49 and the end as low as 0, so loops that end before they begin
        // and play a negative time are part of the run.
        case 3:
            if (item->Count() == 0 && item->Parent())
                item->SetLoop(loop(pick(50), pick(2), pick(150), pick(2)));
            break;
        // Small trees are spared, so that the later steps still have something to edit. The root
        // may be picked too, and deleting it does nothing.
        case 4:
            if (items.size() > 8)
                TPlayListItem::DeleteItem(item);
            break;
        case 5: {
            // The target may be a leaf, which turns into a parent by this move. Targets inside the
            // moved branch are left out here, as the move test covers their refusal.
            TPlayListItem *target = items[pick(int(items.size()))];
            if (item->Parent() && !item->Contains(target))
                item->MoveTo(target, pick(target->Count() + 1));
            break;
        }
        case 6:
            if (item->Count() > 1)
                item->Exchange(pick(item->Count()), pick(item->Count()));
            break;
        case 7:
            if (item->Count() > 1)
                item->MoveChild(pick(item->Count()), pick(item->Count()));
            break;
        case 8:
        case 11:
            // One index past the end is drawn as well; it gives the root, so setting the root as
            // the current item is tried too.
            root.SetCurrentItem(root.GetPlayItem(pick(root.PlayItemCount() + 1)));
            break;
        case 9:
            // Clearing drops a whole branch, so it is done in just one of four draws.
            if (item->Parent() && item->Count() > 0 && pick(4) == 0)
                item->Clear();
            break;
        case 10:
            if (item->Parent() && item->Count() > 0) {
                // Extracting and inserting again are one step, so the invariants are checked once
                // the branch is back in the tree, now directly below the root.
                std::unique_ptr<TPlayListItem> taken = item->ExtractChild(pick(item->Count()));
                TPlayListItem *target = &root;
                EXPECT_TRUE(target->InsertChild(taken, pick(target->Count() + 1)));
            }
            break;
        }
        for (const TPlayListItem *x : allItems(&root)) {
            // A leaf that got its first child in this step is listed with its former length. An
            // entry left from a deleted item does no harm when its address is used again, as the
            // new item starts as a leaf and overwrites it on getting a child.
            const auto was = before.find(x);
            if (x->Count() > 0 && was != before.end() && was->second.first == 0)
                own[x] = was->second.second;
        }
        expectInvariants(&root, QString("step %1").arg(step).toUtf8().constData(), own);
        // Tested in one direction: a changed shape needs a new stamp and a call of the hook, while
        // a new stamp without a changed shape is allowed.
        if (shape() != shapeBefore) {
            EXPECT_NE(root.StructureStamp(), stampBefore) << "step " << step;
            EXPECT_GT(told, 0) << "step " << step;
        }
        // The former current item may have been deleted in this step, so its address is compared
        // but not read through.
        if (root.GetCurrentItem() != currentBefore) {
            EXPECT_GT(told, 0) << "step " << step;
        }
        // Stops at the first broken step, since the steps after it would mostly report its
        // consequences.
        if (HasFailure())
            return;
    }
}
