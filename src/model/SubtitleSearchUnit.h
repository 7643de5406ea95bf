#pragma once
// Searching subtitles by the conditions of the search window: a text they contain or must not
// contain, their style, mark, over-wide lines, overlaps and number of lines; and replacing one
// occurrence of the search text.
//
// Positions of text hits are 0-based offsets into the subtitle's text as the editor's text box
// shows it: its lines joined by a line break that counts two characters.
#include <QString>
#include <cstdint>

class TSubtitle;
class TGenSubtitles;

// The search window's conditions (each field from the control named beside it).
struct TSubSearchData {
    bool SearchFor = false;        // cbSearchFor: the text condition is on
    QString SearchText;            // edSearchFor
    bool Exclude = false;          // cbSearchExclude
    QString ExcludeText;           // edSearchExclude
    bool Replace = false;          // the replace page is active
    QString ReplaceText;           // edReplace
    bool CaseSensitive = false;    // cbCaseSensitive
    std::int32_t MarkedTest = 0;   // 0 ignore, 1 must be marked, 2 must not be
    std::int32_t OversizeTest = 0; // 0 ignore, 1 must have a line wider than the limit, 2 must not
    std::int32_t OverlapTest = 0;  // 0 ignore, 1 must overlap another subtitle, 2 must not
    std::int32_t LineCountTest = 0;// 0 ignore, 1 equal to, 2 fewer than, 3 more than LineCount lines
    std::int32_t LineCount = 0;
    bool Forward = true;           // rbdForward
    bool SearchAll = false;        // used by the window
    bool ReplaceAsk = false;       // used by the window
    bool MarkResults = false;      // used by the window
    std::int32_t StyleTest = 0;    // 0 ignore, 1 default style, 2 not default, 3 StyleName, 4 not StyleName
    QString StyleName;
};

// Result of the test of one subtitle: Found 1 on a match, -1 otherwise; Pos and Len of the text hit
// (both 0 when the text condition is off), meaningful only on a match.
struct TSubSearchResult {
    std::int32_t Found = -1;
    std::int32_t Pos = 0;
    std::int32_t Len = 0;
};

// Result of a document search: Index of the first matching subtitle (-1 none), Pos and Len of its hit.
struct TDocSearchResult {
    std::int32_t Index = -1;
    std::int32_t Pos = 0;
    std::int32_t Len = 0;
};

// The N-th (0-based, counted over all lines in line order, overlapping ones included) occurrence
// of the search text is the one whose place is reported. MaxWidth is the pixel limit of the
// oversize test. An empty search text occurs nowhere.
void Search(const TSubtitle &Sub, const TSubSearchData &Data, int MaxWidth, int N, TSubSearchResult &Res);

// Forward: tests From, From + 1, ... Count - 1 (from Count or beyond: nothing; a negative From
// starts at 0); backward: From, From - 1, ... 0 (an invalid From finds nothing). Stops at the first
// match.
void Search(const TGenSubtitles &Subs, const TSubSearchData &Data, int From, int MaxWidth, TDocSearchResult &Res);

// The number of occurrences of the search text (counted as Search counts them, whatever the other
// conditions say) that begin before position End of the subtitle's text.
int CountOccurrencesBefore(const TSubtitle &Sub, const TSubSearchData &Data, int End);

// Replaces the N-th occurrence of SearchText by ReplaceText in the line that holds it (through
// SetLineValue); nothing when there are fewer occurrences.
void ReplaceNth(TSubtitle &Sub, const TSubSearchData &Data, int N);
