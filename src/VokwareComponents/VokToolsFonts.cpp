// Fonts of the window system: the styles a QFont shows and the text form of a font kept in the
// configuration. Apart from the rest of VokTools so that the command-line tools, which use the text
// routines, do not load the GUI library.
#include "VokTools.h"

#include "JclWideStringTranslation.h"
#include "ValEditCommon.h"

#include <cmath>
#include <limits>

namespace {

// A decimal integer as Delphi's StrToInt reads it (optional blanks and sign, ASCII digits); false
// for anything else or a value beyond 32 bits.
bool tryStrToInt(const QString &text, int &value)
{
    Int64 v = 0;
    if (!TryTextToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

TFontStyles FontStylesOf(const QFont &Font)
{
    TFontStyles style = 0;
    if (Font.bold())
        style |= fsBold;
    if (Font.italic())
        style |= fsItalic;
    if (Font.underline())
        style |= fsUnderline;
    if (Font.strikeOut())
        style |= fsStrikeOut;
    return style;
}

void SetFontStyles(QFont &Font, TFontStyles Style)
{
    Font.setBold((Style & fsBold) != 0);
    Font.setItalic((Style & fsItalic) != 0);
    Font.setUnderline((Style & fsUnderline) != 0);
    Font.setStrikeOut((Style & fsStrikeOut) != 0);
}

QString FontToText(const TFont *Font)
{
    if (!Font)
        return QString();
    int size = 0;
    if (Font->Font.pointSizeF() > 0)
        size = static_cast<int>(std::nearbyint(Font->Font.pointSizeF()));
    else if (Font->Font.pixelSize() > 0) // points at the 96 pixels per inch the sizes assume
        size = static_cast<int>(std::nearbyint(Font->Font.pixelSize() * 72.0 / 96.0));
    const QChar bar = QLatin1Char('|');
    return Font->Font.family() + bar + IntToHex8(static_cast<std::int32_t>(Font->Color)) + bar
           + QString::number(size) + bar + FontStyleToText(FontStylesOf(Font->Font), true) + bar
           + QString::number(Font->Charset);
}

void TextToFont(const QString &Text, TFont *Font)
{
    if (!Font)
        return;
    QString rest = Text;
    const QChar bar = QLatin1Char('|');
    const QString name = WideStrToken(rest, bar);
    const QString colour = WideStrToken(rest, bar);
    const QString size = WideStrToken(rest, bar);
    const QString style = WideStrToken(rest, bar);
    const QString charset = WideStrToken(rest, bar);

    Font->Font.setFamily(name);
    Font->Color = static_cast<TColor>(WideHexToInt(colour));
    int points = 0;
    // QFont holds no size below one point: such a size is read like an unreadable one.
    if (!tryStrToInt(size, points) || points < 1)
        points = 8;
    Font->Font.setPointSize(points);
    SetFontStyles(Font->Font, TextToFontStyle(style));
    int set = 0;
    if (!tryStrToInt(charset, set))
        set = 1;
    Font->Charset = static_cast<std::uint8_t>(set & 0xFF);
}
