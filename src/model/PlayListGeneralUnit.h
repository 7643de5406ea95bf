#pragma once
// The playlist tree. Only what the opening roads touch is here yet: the root's current item and an
// item's own subtitle file, and the loop record that the player's seek bar shares.
#include <QString>

// The part of a playlist item to play: begin and end in seconds, each with whether it is set.
struct TLoopInfo {
    long double LoopBegin = 0;
    long double LoopEnd = 0;
    bool LoopBEnabled = false;
    bool LoopEEnabled = false;

    bool operator==(const TLoopInfo &) const = default;
};

// No loop: both points unset at 0. The default loop of every playlist item.
inline constexpr TLoopInfo EmptyLoopInfo{};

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
