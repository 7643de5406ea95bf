#pragma once
// The playlist tree. Only what the opening roads touch is here yet: the root's current item and an
// item's own subtitle file.
#include <QString>

class TPlayListItem
{
public:
    explicit TPlayListItem(TPlayListItem *Parent = nullptr) : FParent(Parent) {}
    TPlayListItem(const TPlayListItem &) = delete;
    TPlayListItem &operator=(const TPlayListItem &) = delete;

    TPlayListItem *Parent() const { return FParent; }
    // Root only: the entry being played, nullptr when none.
    TPlayListItem *GetCurrentItem() const { return FCurrentItem; }
    TPlayListItem *CurrentPlayItem() const { return GetCurrentItem(); }
    void SetCurrentItem(TPlayListItem *Item) { FCurrentItem = Item; }

    // The item's own subtitle file.
    QString SubtitleFile;

private:
    TPlayListItem *FParent = nullptr;
    TPlayListItem *FCurrentItem = nullptr;
};
