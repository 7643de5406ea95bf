/*
 * Keeps the one settings object of the program, created on first use, fills its grid font table
 * from a base font and derives the pixel limit of a subtitle line.
 */
#include "SharedSettings.h"

#include <QGuiApplication>
#include <QScreen>

TSharedSettings &SharedSettings()
{
    static TSharedSettings settings;
    return settings;
}

void InitGridFonts(const QFont &Base, bool Force)
{
    TSharedSettings &s = SharedSettings();
    if (s.GridFontsMade && !Force)
        return;
    auto make = [&Base](bool bold, bool red, bool italic) {
        TFont f;
        f.Font = Base;
        // "Exactly bold": bold on, every other style bit off.
        if (bold)
            SetFontStyles(f.Font, fsBold);
        if (italic)
            f.Font.setItalic(true);
        f.Color = red ? TColor(255) : clWindowText;
        return f;
    };
    // The first pass fills slots 0 to 3, the second slots 4 to 7 with italic added, so slot 6 is
    // red and italic.
    for (int overlap = 0; overlap < 2; ++overlap) {
        const bool italic = overlap == 1;
        s.GridFonts[size_t(overlap * 4 + 0)] = make(false, false, italic);
        s.GridFonts[size_t(overlap * 4 + 1)] = make(true, false, italic);
        s.GridFonts[size_t(overlap * 4 + 2)] = make(false, true, italic);
        s.GridFonts[size_t(overlap * 4 + 3)] = make(true, true, italic);
    }
    s.GridFontsMade = true;
}

int SubtitleWidthLimit()
{
    const int ref = SharedSettings().RefWidth;
    if (ref >= 1)
        return ref;
    // The cast gives null when there is no application object or only a console one; screens can
    // be asked for only under a GUI application.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            return screen->geometry().width();
    }
    return 1024;
}
