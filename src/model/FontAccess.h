#pragma once
// The window system's fonts as the model needs them: the width of a text in a style (the wide-line
// checks of the subtitle list, word wrap, search) and the font files embedded in SSA and ASS scripts,
// which the program adds to its font database for the run. The GUI programs install them at start
// (InstallFontAccess, in TCWApplication and the benchmarks' entries). The command-line tools have no
// window system and do not load its library: there widths are 0 and embedded fonts are only listed.
#include <QString>

#include "VokTools.h"

struct TFontAccess {
    // The width in pixels at 96 dots per inch of Text in the font FontName of PointSize points (none
    // when 0 or less) with the styles Options.
    int (*TextWidth)(const QString &Text, const QString &FontName, int PointSize, TFontStyles Options);
    // Adds a font file to the program's fonts; its id, or -1 when it was not taken.
    int (*AddFontFile)(const QString &Path);
    // Removes a font file added by AddFontFile.
    void (*RemoveFontFile)(int Id);
};

// The installed access; nullptr when none is.
const TFontAccess *FontAccess();
// Installs the window system's fonts (FontAccessGui.cpp). Called once a GUI application exists.
void InstallFontAccess();
