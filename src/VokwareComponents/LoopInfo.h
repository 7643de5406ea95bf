#pragma once
// The loop of a playlist item, the record the playlist tree keeps and the on-screen menu's loop page
// shows and edits; kept apart from the tree so that the menu needs nothing more of it.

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
