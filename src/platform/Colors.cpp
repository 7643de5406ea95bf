/*
 * Converts 32-bit colour values to QColor and back, and to text and back. A value is either a
 * plain colour with red in its lowest byte, one of the special values clNone and clDefault, or a
 * system colour whose low byte indexes a table of palette roles. System colours are looked up at
 * each call, so they follow the application's current palette. Text goes through the name table
 * first and through a hexadecimal or decimal number second.
 */
#include "Colors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace {

// One table serves both directions, searched from the front: by value for ColorToIdent and by name
// for IdentToColor.
struct NamedColor {
    TColor value;
    const char *name;
};

// The named colours in the order of Delphi's colour identifier table.
const NamedColor namedColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// Several indexes share a role: 1, 12 and 16 all give the active Dark colour when a GUI
// application exists, and differ only in their fallbacks.
struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QRgb fallback;  // a Windows-like default when no GUI application is there
};

// System colour index -> palette role.
const SystemColor systemColors[31] = {
    {QPalette::Active, QPalette::Button, qRgb(200, 200, 200)},        // 0 scroll bar
    {QPalette::Active, QPalette::Dark, qRgb(0, 0, 0)},                // 1 desktop
    {QPalette::Active, QPalette::Highlight, qRgb(153, 180, 209)},     // 2 active caption
    {QPalette::Active, QPalette::Mid, qRgb(191, 205, 219)},           // 3 inactive caption
    {QPalette::Active, QPalette::Window, qRgb(240, 240, 240)},        // 4 menu
    {QPalette::Active, QPalette::Base, qRgb(255, 255, 255)},          // 5 window
    {QPalette::Active, QPalette::Shadow, qRgb(100, 100, 100)},        // 6 window frame
    {QPalette::Active, QPalette::WindowText, qRgb(0, 0, 0)},          // 7 menu text
    {QPalette::Active, QPalette::Text, qRgb(0, 0, 0)},                // 8 window text
    {QPalette::Active, QPalette::HighlightedText, qRgb(0, 0, 0)},     // 9 caption text
    {QPalette::Active, QPalette::Window, qRgb(180, 180, 180)},        // 10 active border
    {QPalette::Active, QPalette::Window, qRgb(244, 247, 252)},        // 11 inactive border
    {QPalette::Active, QPalette::Dark, qRgb(171, 171, 171)},          // 12 application workspace
    {QPalette::Active, QPalette::Highlight, qRgb(0, 120, 215)},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText, qRgb(255, 255, 255)}, // 14 highlight text
    {QPalette::Active, QPalette::Button, qRgb(240, 240, 240)},        // 15 button face
    {QPalette::Active, QPalette::Dark, qRgb(160, 160, 160)},          // 16 button shadow
    {QPalette::Disabled, QPalette::Text, qRgb(109, 109, 109)},        // 17 gray text
    {QPalette::Active, QPalette::ButtonText, qRgb(0, 0, 0)},          // 18 button text
    {QPalette::Inactive, QPalette::WindowText, qRgb(0, 0, 0)},        // 19 inactive caption text
    {QPalette::Active, QPalette::Light, qRgb(255, 255, 255)},         // 20 button highlight
    {QPalette::Active, QPalette::Shadow, qRgb(105, 105, 105)},        // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight, qRgb(227, 227, 227)},      // 22 3D light
    {QPalette::Active, QPalette::ToolTipText, qRgb(0, 0, 0)},         // 23 info text
    {QPalette::Active, QPalette::ToolTipBase, qRgb(255, 255, 225)},   // 24 info background
    {QPalette::Active, QPalette::NoRole, qRgb(0, 0, 0)},              // 25 unused
    {QPalette::Active, QPalette::Link, qRgb(0, 102, 204)},            // 26 hot light
    {QPalette::Active, QPalette::Highlight, qRgb(185, 209, 234)},     // 27 gradient active caption
    {QPalette::Active, QPalette::Mid, qRgb(215, 228, 242)},           // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight, qRgb(51, 153, 255)},      // 29 menu highlight
    {QPalette::Active, QPalette::Window, qRgb(240, 240, 240)},        // 30 menu bar
};

// Red is the low byte, the reverse of QRgb's order: 0xD77800 becomes red 0, green 120, blue 215.
// The top byte is ignored.
QColor fromBgr(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Delphi StrToInt: optional sign, "$"/"0x"/"x" hexadecimal (the 32 bits as they stand) or
// decimal within the 32-bit signed range; nothing else around it.
bool parseInt32(const QString &text, std::uint32_t &out)
{
    // The sign comes before the prefix, so "-$10" is accepted and gives 0xFFFFFFF0. Blanks are not
    // skipped, and out is written only on success.
    qsizetype p = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (p < n && (text.at(p) == QLatin1Char('-') || text.at(p) == QLatin1Char('+')))
        negative = text.at(p++) == QLatin1Char('-');
    bool hex = false;
    if (p < n && text.at(p) == QLatin1Char('$')) {
        hex = true;
        ++p;
    } else if (p + 1 < n && text.at(p) == QLatin1Char('0') && text.at(p + 1).toLower() == QLatin1Char('x')) {
        hex = true;
        p += 2;
    } else if (p < n && text.at(p).toLower() == QLatin1Char('x')) {
        hex = true;
        ++p;
    }
    // A sign or a prefix without digits, such as "$" or "-", is no number, and neither is empty
    // text.
    if (p >= n)
        return false;
    // The sum is 64 bits wide and checked after each digit. It is at most 0xFFFFFFFF before the
    // next multiplication, so even long input cannot overflow it.
    std::uint64_t v = 0;
    for (; p < n; ++p) {
        const char16_t c = text.at(p).unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            return false;
        v = v * (hex ? 16 : 10) + std::uint64_t(d);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    // Only decimal input is held to the signed range: "2147483648" fails and "-2147483648" passes,
    // while "$FFFFFFFF" is taken whole.
    if (!hex && v > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return false;
    std::uint32_t r = std::uint32_t(v);
    // Negation is done unsigned, where it wraps by definition; negating 0x80000000 as a signed
    // 32-bit number would overflow.
    out = negative ? std::uint32_t(0u - r) : r;
    return true;
}

}  // namespace

// The two special values do not survive a trip through QColor: clNone becomes a valid, fully
// transparent black, which QColorToColor returns as 0, and clDefault becomes an invalid colour,
// which it returns as clNone.
QColor ColorToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    if (IsSystemColor(color)) {
        const unsigned index = color & 0xFF;
        // The low byte can reach 255, but the table ends at index 30.
        if (index >= 31)
            return QColor(Qt::black);
        const SystemColor &sc = systemColors[index];
        // The palette needs a QGuiApplication. With no application object, or only a
        // QCoreApplication, the cast gives null and the fallback is used; index 25 has no role and
        // takes its fallback regardless.
        if (sc.role != QPalette::NoRole && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(sc.group, sc.role);
        return QColor(sc.fallback);
    }
    return fromBgr(color);
}

TColor QColorToColor(const QColor &color)
{
    if (!color.isValid())
        return clNone;
    // Colours held in another model, such as HSV, are converted to RGB before the channels are
    // read. Alpha is dropped and the top byte stays zero.
    const QColor c = color.toRgb();
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

TColor ColorToRGB(TColor color)
{
    return IsSystemColor(color) ? QColorToColor(ColorToQColor(color)) : color;
}

// Matches the exact value, so a system colour is not found under the name of a plain colour that
// looks the same. ident is left alone when nothing matches.
bool ColorToIdent(TColor color, QString &ident)
{
    for (const NamedColor &nc : namedColors)
        if (nc.value == color) {
            ident = QLatin1String(nc.name);
            return true;
        }
    return false;
}

bool IdentToColor(const QString &ident, TColor &color)
{
    for (const NamedColor &nc : namedColors)
        if (ident.compare(QLatin1String(nc.name), Qt::CaseInsensitive) == 0) {
            color = nc.value;
            return true;
        }
    return false;
}

QString ColorToString(TColor color)
{
    QString ident;
    if (ColorToIdent(color, ident))
        return ident;
    // Eight digits keep all 32 bits: 0x123456 gives "$00123456", which StringToColor reads back as
    // the same value.
    return QLatin1Char('$') + QString::number(color, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Unreadable text gives clBlack, just as the text "clBlack" does, so only ok tells the two apart;
// it may be null. A bare number is decimal: "255" is pure red.
TColor StringToColor(const QString &text, bool *ok)
{
    TColor c = clBlack;
    bool good = IdentToColor(text, c);
    if (!good) {
        std::uint32_t v = 0;
        good = parseInt32(text, v);
        c = good ? v : clBlack;
    }
    if (ok)
        *ok = good;
    return c;
}
