#pragma once
// Setting values that several windows read but whose owning window may not be built yet: the
// reference screen of the full-screen picture (the player's) and the eight fonts of the subtitle
// grids (the settings window's). The settings handlers write them here; the editor and translator
// grids and the line editor read them. A window that comes to own a value keeps it here as well, so
// that every reader sees one value.
#include <array>

#include "VokTools.h"

// The eight grid fonts in the order of the "Editor.GridFonts" settings.
enum TGridFontKind : int {
    gfRegular = 0,
    gfMarked = 1,
    gfOversize = 2,
    gfMarkedOversize = 3,
    gfOverlapRegular = 4,
    gfOverlapMarked = 5,
    gfOverlapOversize = 6,
    gfOverlapMarkedOversize = 7,
};
constexpr int GridFontCount = 8;

struct TSharedSettings {
    // "Picture.FullScreen.RefResolution.Width" / "Height" (1..65535; 1024 x 768).
    int RefWidth = 1024;
    int RefHeight = 768;
    // "Editor.GridFonts.*": made from the editor grid's font by InitGridFonts.
    std::array<TFont, GridFontCount> GridFonts;
    bool GridFontsMade = false;
};

// The one holder of the program.
TSharedSettings &SharedSettings();

// The eight grid fonts from the grid's font Base: Regular a copy, Marked exactly bold, Oversize red
// (colour value 255), MarkedOversize red and exactly bold; the four Overlap fonts are those four with
// italic added. Only the first call (or one with Force) replaces them.
void InitGridFonts(const QFont &Base, bool Force = false);

// The width limit of a subtitle line in pixels: the reference screen width, or the width of the
// primary screen when the reference width is below 1 (1024 without a screen).
int SubtitleWidthLimit();
