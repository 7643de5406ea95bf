/*
 * Holds named subtitle styles as records in an ordered collection, resolves their unset values,
 * compares and searches them, and moves them to and from ini sections. An unset value is taken
 * from item 0 of the collection, but only while the style's inheritance flag is on. Lookups change
 * that flag: GetStyleOrDefault and the font searches switch it on, the comparisons switch it off,
 * so what a getter returns depends on the lookup before it. Loading fills the default style first,
 * because later styles are stripped of values they share with it.
 */
#include "StyleGeneralUnit.h"

#include <QFileInfo>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

#include "DelphiFormat.h"
#include "GeneralUnit.h"
#include "MemIniFile.h"
#include "ProgramTexts.h"

namespace {

TStyleRec makeBlankStyleRec()
{
    TStyleRec r;
    r.Name = QStringLiteral("------");
    return r;
}

TStyleRec makeDefaultStyleRec()
{
    TStyleRec r;
    r.Name = QStringLiteral("*Default");
    r.FontName = QStringLiteral("Verdana");
    r.FontSize = 24;
    r.FontOptions = 0;
    r.FontCharset = 1;
    r.FontColor = 0x0000FFFFu;
    r.Color2 = 0x0000FFFFu;
    r.Color3 = 0x0000FFFFu;
    r.ColorS = 0x00000000u;
    r.BorderStyle = 1;
    r.OutlineWidth = 2;
    r.ShadowWidth = 0;
    r.SubPosition = 0;
    r.SubAlign = 2;
    r.MarginL = r.MarginR = r.MarginV = r.MarginV2 = 0;
    r.AlphaLevel = 0;
    r.ASSScaleX = 100;
    r.ASSScaleY = 100;
    r.ASSAngle = 0;
    r.ASSSpacing = 0.0L;
    r.Color1Alpha = r.Color2Alpha = r.Color3Alpha = r.ColorSAlpha = 0;
    return r;
}

// Integer values by index 0..17.
std::int32_t *intField(TStyleRec &r, int index)
{
    // These numbers are also the Index argument of GetIntValue and SetIntValue, and the ini key
    // tables and the loops over 0..17 count on them, so a case cannot be renumbered alone. An
    // index outside the range gives nullptr, which the getters and setters test for.
    switch (index) {
    case 0: return &r.FontSize;
    case 1: return &r.BorderStyle;
    case 2: return &r.OutlineWidth;
    case 3: return &r.ShadowWidth;
    case 4: return &r.SubPosition;
    case 5: return &r.SubAlign;
    case 6: return &r.MarginL;
    case 7: return &r.MarginR;
    case 8: return &r.MarginV;
    case 9: return &r.MarginV2;
    case 10: return &r.AlphaLevel;
    case 11: return &r.ASSScaleX;
    case 12: return &r.ASSScaleY;
    case 13: return &r.ASSAngle;
    case 14: return &r.Color1Alpha;
    case 15: return &r.Color2Alpha;
    case 16: return &r.Color3Alpha;
    case 17: return &r.ColorSAlpha;
    default: return nullptr;
    }
}

const std::int32_t *intField(const TStyleRec &r, int index)
{
    // The cast only lets both overloads share one switch; the pointer becomes const again on
    // return and nothing is written through it.
    return intField(const_cast<TStyleRec &>(r), index);
}

std::uint32_t *colorField(TStyleRec &r, int index)
{
    switch (index) {
    case 0: return &r.FontColor;
    case 1: return &r.Color2;
    case 2: return &r.Color3;
    case 3: return &r.ColorS;
    default: return nullptr;
    }
}

const std::uint32_t *colorField(const TStyleRec &r, int index)
{
    return colorField(const_cast<TStyleRec &>(r), index);
}

// Unset form of integer value index.
std::int32_t intUnset(int index)
{
    if (index == 0)
        return 0;
    if (index == 1 || index == 4 || index == 5)
        return StyleUnsetChoice;
    return StyleUnsetInt;
}

bool intIsUnset(int index, std::int32_t v)
{
    // Every size below 1 counts as unset: a stored -3 reads as the default style's size, or as 0
    // when nothing is inherited.
    if (index == 0)
        return v <= 0;
    return v == intUnset(index);
}

// Two spacings are the same when both are 0 or their ratio is 1 within 1e-7.
bool sameSpacing(Extended a, Extended b)
{
    // Keeps zero out of the division below. The test is relative: 2.0 and 2.0000001 differ by
    // about 5e-8 of their size and are the same, while 0 never equals a tiny non-zero spacing.
    if (a == 0.0L || b == 0.0L)
        return a == 0.0L && b == 0.0L;
    return std::fabs(a / b - 1.0L) <= 1e-7L;
}

// ---- Numbers in the style file: written with ".", read with "." or ",". -----------------------

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// The shortest decimal text that reads back as the same extended value.
QString floatToText(Extended v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // snprintf and strtold follow the locale, and one with a decimal comma would put "1,5" into
    // the file. uselocale switches the calling thread only, and the old locale has to be put back
    // before returning.
    locale_t old = uselocale(cLocale());
    char buf[64];
    // Tries more digits until the text reads back unchanged: the extended value nearest to 0.1
    // stops at once with "0.1", a less round one goes on. 21 significant digits are enough for a
    // 64-bit mantissa.
    for (int prec = 15; prec <= 21; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*Lg", prec, v);
        if (std::strtold(buf, nullptr) == v)
            break;
    }
    uselocale(old);
    return QString::fromLatin1(buf);
}

const QString sStyles = QStringLiteral("Styles");
const QString sStyleCount = QStringLiteral("StyleCount");

QString styleSection(int n)
{
    return QStringLiteral("Style%1").arg(n);
}

// Keys of integer values 2.. with the "present" rule, by value index; "ASSSpacing" carries the angle.
struct IntKey {
    int index;
    const char *key;
};
const IntKey presentKeysA[] = {{2, "OutlineWidth"}, {3, "ShadowWidth"}};
const IntKey presentKeysB[] = {{6, "MarginL"},   {7, "MarginR"},    {8, "MarginV"},  {9, "MarginV2"},
                               {10, "AlphaLevel"}, {11, "ASSScaleX"}, {12, "ASSScaleY"}};
const IntKey alphaKeys[] = {{14, "Color1Alpha"}, {15, "Color2Alpha"}, {16, "Color3Alpha"}, {17, "ColorSAlpha"}};
const char *const colorKeys[4] = {"FontColor", "Color2", "Color3", "ColorS"};

// A value that is unset gets no key, and the reader takes the missing key as unset. Keys already
// in the section are not removed here, so a section used before must be erased first, as SaveToIni
// does, or old values would come back.
void writeStyleSection(TMemIniFile &ini, const QString &sec, const TStyleRec &r, bool embedable)
{
    auto key = [](const char *k) { return QString::fromLatin1(k); };
    auto writeInt = [&](const char *k, std::int32_t v) { ini.WriteString(sec, key(k), QString::number(v)); };
    ini.WriteString(sec, key("Name"), r.Name);
    if (!r.FontName.isEmpty())
        ini.WriteString(sec, key("FontName"), r.FontName);
    if (r.FontSize > 0)
        writeInt("FontSize", r.FontSize);
    if (r.FontOptions != 0)
        ini.WriteString(sec, key("FontOptions"), FontStyleToText(r.FontOptions, true));
    if (r.FontCharset != 1)
        writeInt("FontCharset", r.FontCharset);
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = *colorField(r, i);
        if (c != StyleUnsetColor)
            ini.WriteString(sec, key(colorKeys[i]), IntToHex8(std::int32_t(c)));
    }
    if (r.BorderStyle != -1)
        writeInt("BorderStyle", r.BorderStyle);
    for (const IntKey &k : presentKeysA)
        if (*intField(r, k.index) != StyleUnsetInt)
            writeInt(k.key, *intField(r, k.index));
    if (r.SubPosition != -1)
        writeInt("SubPosition", r.SubPosition);
    if (r.SubAlign != -1)
        writeInt("SubAlign", r.SubAlign);
    for (const IntKey &k : presentKeysB)
        if (*intField(r, k.index) != StyleUnsetInt)
            writeInt(k.key, *intField(r, k.index));
    // The keys "ASSSpacing" and "ASSAngle" carry each other's value; files depend on it.
    if (r.ASSAngle != StyleUnsetInt)
        writeInt("ASSSpacing", r.ASSAngle);
    ini.WriteString(sec, key("ASSAngle"), floatToText(r.ASSSpacing));
    for (const IntKey &k : alphaKeys)
        if (*intField(r, k.index) != StyleUnsetInt)
            writeInt(k.key, *intField(r, k.index));
    ini.WriteString(sec, key("Embedable"), embedable ? QStringLiteral("1") : QStringLiteral("0"));
}

// Reads the values of one section into r (Name and FontOptions are left to the caller).
void readStyleSection(TMemIniFile &ini, const QString &sec, TStyleRec &r, bool &embedable)
{
    auto key = [](const char *k) { return QString::fromLatin1(k); };
    // StyleUnsetInt doubles as the fallback for a missing key, so a missing key leaves the field
    // as the caller prepared it.
    auto readPresent = [&](const char *k, std::int32_t &field) {
        const int v = ini.ReadInteger(sec, key(k), StyleUnsetInt);
        if (v != StyleUnsetInt)
            field = v;
    };
    const QString fontName = ini.ReadString(sec, key("FontName"), QString());
    if (!fontName.isEmpty())
        r.FontName = fontName;
    const int size = ini.ReadInteger(sec, key("FontSize"), 0);
    if (size > 0)
        r.FontSize = size;
    // Unlike the size or the colours, a missing charset key does not keep the caller's value: the
    // fallback 1 passes the range test and is stored. The spacing further down is likewise
    // overwritten on each read.
    const int charset = ini.ReadInteger(sec, key("FontCharset"), 1);
    if (charset >= 0 && charset <= 255)
        r.FontCharset = std::uint8_t(charset);
    for (int i = 0; i < 4; ++i) {
        const QString t = ini.ReadString(sec, key(colorKeys[i]), QString());
        if (!t.isEmpty())
            *colorField(r, i) = std::uint32_t(WideHexToInt(t));
    }
    // The fallback -1 fails the test, as do numbers that are not a known choice: BorderStyle=2
    // leaves the field untouched. The position (0..2) and the alignment (1..3) are filtered in the
    // same way.
    const int border = ini.ReadInteger(sec, key("BorderStyle"), -1);
    if (border == 1 || border == 3)
        r.BorderStyle = border;
    for (const IntKey &k : presentKeysA)
        readPresent(k.key, *intField(r, k.index));
    const int pos = ini.ReadInteger(sec, key("SubPosition"), -1);
    if (pos >= 0 && pos <= 2)
        r.SubPosition = pos;
    const int align = ini.ReadInteger(sec, key("SubAlign"), -1);
    if (align >= 1 && align <= 3)
        r.SubAlign = align;
    for (const IntKey &k : presentKeysB)
        readPresent(k.key, *intField(r, k.index));
    // Mirrors the exchange in writeStyleSection: an angle of 30 is stored as ASSSpacing=30 and
    // returns to ASSAngle here. Changing one side alone would swap angle and spacing on loading.
    readPresent("ASSSpacing", r.ASSAngle);
    r.ASSSpacing = WideStrToFloatDef(ini.ReadString(sec, key("ASSAngle"), QString()), 0.0L);
    for (const IntKey &k : alphaKeys)
        readPresent(k.key, *intField(r, k.index));
    embedable = ini.ReadBool(sec, key("Embedable"), false);
}

// Owns the program's style collection until exit. GlobalStyles is a borrowed pointer to it, so
// nothing else may delete that object.
struct GlobalStylesHolder {
    std::unique_ptr<TStyleCol> styles{new TStyleCol()};
};

GlobalStylesHolder &globalStylesHolder()
{
    static GlobalStylesHolder holder;
    return holder;
}

} // namespace

// The order of these definitions matters. Setting GlobalStyles builds the collection, whose
// constructor adds a default style and so copies both BlankStyleRec and DefaultStyleRec; they have
// to be initialised before it.
const TStyleRec BlankStyleRec = makeBlankStyleRec();
const TStyleRec DefaultStyleRec = makeDefaultStyleRec();
const QString DefaultStyleName = QStringLiteral("*Default");
const std::uint8_t StyleCharsets[19] = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                        162, 163, 177, 178, 186, 204, 222, 238, 255};

TStyleCol *GlobalStyles = globalStylesHolder().styles.get();

// ---- TStyle -----------------------------------------------------------------------------------

TStyle::TStyle(TStyleCol *Collection) : FCollection(Collection)
{
    Clear();
}

int TStyle::Index() const
{
    return FCollection ? FIndex : -1;
}

const TStyle *TStyle::defaultStyle() const
{
    // Null means that nothing is inherited. The getters read the record of the returned style
    // directly instead of calling its getters, so the lookup goes one step only and cannot
    // recurse, even when this style is item 0 itself.
    if (!FInheritDefault || !FCollection || FCollection->Count() == 0)
        return nullptr;
    return FCollection->GetItem(0);
}

void TStyle::GetStrValue(int Index, QString &Value) const
{
    Value = GetStrValue(Index);
}

QString TStyle::GetStrValue(int Index) const
{
    if (Index == 0)
        return FRec.Name;
    if (Index == 1) {
        if (!FRec.FontName.isEmpty())
            return FRec.FontName;
        if (const TStyle *d = defaultStyle())
            return d->FRec.FontName;
        return QString();
    }
    return QString();
}

std::int32_t TStyle::GetIntValue(int Index) const
{
    const std::int32_t *f = intField(FRec, Index);
    if (!f)
        return 0;
    if (!intIsUnset(Index, *f))
        return *f;
    // The default's value is returned as it stands, even if it is an unset marker too. With a
    // default size of 24, a style whose size is 0 gives 24 while it inherits and 0 otherwise.
    if (const TStyle *d = defaultStyle())
        return *intField(d->FRec, Index);
    return intUnset(Index);
}

TFontStyles TStyle::GetFontOptions() const
{
    if (FRec.FontOptions != 0)
        return FRec.FontOptions;
    if (const TStyle *d = defaultStyle())
        return d->FRec.FontOptions;
    return 0;
}

std::uint8_t TStyle::GetFontCharset() const
{
    if (FRec.FontCharset != StyleDefaultCharset)
        return FRec.FontCharset;
    if (const TStyle *d = defaultStyle())
        return d->FRec.FontCharset;
    return StyleDefaultCharset;
}

std::uint32_t TStyle::GetColor(int Index) const
{
    const std::uint32_t *f = colorField(FRec, Index);
    if (!f)
        return StyleUnsetColor;
    if (*f != StyleUnsetColor)
        return *f;
    if (const TStyle *d = defaultStyle())
        return *colorField(d->FRec, Index);
    return StyleUnsetColor;
}

void TStyle::GetStyleRec(TStyleRec &Rec) const
{
    Rec.Name = FRec.Name;
    Rec.FontName = GetStrValue(1);
    Rec.FontOptions = GetFontOptions();
    Rec.FontCharset = GetFontCharset();
    for (int i = 0; i < 4; ++i)
        *colorField(Rec, i) = GetColor(i);
    for (int i = 0; i <= 17; ++i)
        *intField(Rec, i) = GetIntValue(i);
    // Spacing has no unset marker, since 0 is an ordinary value, so it is never inherited and is
    // copied straight from the record.
    Rec.ASSSpacing = FRec.ASSSpacing;
}

TStyleRec TStyle::GetStyleRec() const
{
    TStyleRec r;
    GetStyleRec(r);
    return r;
}

void TStyle::SetStrValue(int Index, const QString &Value)
{
    if (Index == 0)
        FRec.Name = Value;
    else if (Index == 1)
        FRec.FontName = Value;
}

void TStyle::SetIntValue(int Index, std::int32_t Value)
{
    if (std::int32_t *f = intField(FRec, Index))
        *f = Value;
}

void TStyle::SetFontOptions(TFontStyles Value)
{
    FRec.FontOptions = std::uint8_t(Value & 0xFFu);
}

void TStyle::SetFontCharset(std::uint8_t Value)
{
    FRec.FontCharset = Value;
}

void TStyle::SetColor(int Index, std::uint32_t Value)
{
    if (std::uint32_t *f = colorField(FRec, Index))
        *f = Value;
}

void TStyle::SetStyleRec(const TStyleRec &Rec)
{
    FRec = Rec;
}

void TStyle::SetInheritDefault(bool Value)
{
    // A style outside a collection has no default to inherit from, so the flag cannot be switched
    // on there.
    FInheritDefault = FCollection ? Value : false;
}

void TStyle::Clear()
{
    FInheritDefault = false;
    FRec = BlankStyleRec;
    Local = false;
    Embedable = false;
}

void TStyle::SetDefaultValues()
{
    FInheritDefault = false;
    FRec = DefaultStyleRec;
    Local = true;
    Embedable = false;
}

// Values are read through the getters of Source, so what Source inherits becomes this style's own:
// an unset size under a default of 24 arrives as 24 and no longer follows later changes of that
// default. If Source does not inherit, its unset markers are copied as they are.
void TStyle::Assign(const TStyle &Source)
{
    if (&Source == this)
        return;
    SetInheritDefault(Source.FInheritDefault);
    FRec.Name = Source.FRec.Name;
    FRec.FontName = Source.GetStrValue(1);
    FRec.FontSize = Source.GetIntValue(0);
    FRec.FontOptions = Source.GetFontOptions();
    FRec.FontCharset = Source.GetFontCharset();
    for (int i = 0; i < 4; ++i)
        *colorField(FRec, i) = Source.GetColor(i);
    for (int i = 1; i <= 13; ++i)
        *intField(FRec, i) = Source.GetIntValue(i);
    FRec.ASSSpacing = Source.FRec.ASSSpacing;
    for (int i = 14; i <= 17; ++i)
        *intField(FRec, i) = Source.GetIntValue(i);
    Local = Source.Local;
    Embedable = Source.Embedable;
}

namespace {

// Compares a's values (as a reads them) with b's (as given), stopping at the first difference.
template <typename ReadB>
bool sameValuesAs(const TStyle &a, ReadB &&b)
{
    // The names are not compared. b runs only now, after the callers have switched off the
    // inheritance of a, so a style compared with itself is read in the same way on both sides.
    const TStyleRec rb = b();
    if (a.GetStrValue(1) != rb.FontName)
        return false;
    if (a.GetIntValue(0) != rb.FontSize)
        return false;
    if (a.GetFontOptions() != rb.FontOptions)
        return false;
    if (a.GetFontCharset() != rb.FontCharset)
        return false;
    for (int i = 0; i < 4; ++i)
        if (a.GetColor(i) != *colorField(rb, i))
            return false;
    for (int i = 1; i <= 13; ++i)
        if (a.GetIntValue(i) != *intField(rb, i))
            return false;
    if (!sameSpacing(a.ASSSpacing(), rb.ASSSpacing))
        return false;
    for (int i = 14; i <= 17; ++i)
        if (a.GetIntValue(i) != *intField(rb, i))
            return false;
    return true;
}

} // namespace

// Inheritance of this style stays off after the call, and a caller that needs effective values
// must switch it on again. Other keeps its own setting, so its inherited values take part in the
// comparison.
bool TStyle::SameValues(const TStyle &Other)
{
    FInheritDefault = false;
    return sameValuesAs(*this, [&] { return Other.GetStyleRec(); });
}

bool TStyle::SameAsRec(const TStyleRec &Rec)
{
    FInheritDefault = false;
    return sameValuesAs(*this, [&] { return Rec; });
}

bool TStyle::IsEmpty() const
{
    // Tests the effective values. While the style inherits, a font name or size set in the default
    // style is enough to make it count as not empty, even if its own record holds nothing.
    return StyleRecIsEmpty(GetStyleRec());
}

void TStyle::ClearDefaultValues(TStyleCol *Styles)
{
    // Must come before the record is read. With inheritance on, the font options of the default
    // would be filled in, and as StyleRecClearDefaults does not compare those, they would stay
    // behind as the style's own.
    FInheritDefault = false;
    TStyleRec r = GetStyleRec();
    StyleRecClearDefaults(r, Styles);
    SetStyleRec(r);
}

// ---- Record routines --------------------------------------------------------------------------

void StyleRecClearDefaults(TStyleRec &Rec, TStyleCol *Styles)
{
    // Turns each compared value that equals the default's into its unset marker, so that it
    // follows the default from then on: under a default size of 24, a size of 24 becomes 0 and 30
    // stays. Font options and spacing are not touched. The record of the default style itself must
    // not be passed, since each compared value would match and be lost.
    const TStyle *d = Styles ? Styles->GetDefaultStyle() : nullptr;
    if (!d)
        return;
    if (Rec.FontName == d->GetStrValue(1))
        Rec.FontName.clear();
    if (Rec.FontCharset == d->GetFontCharset())
        Rec.FontCharset = StyleDefaultCharset;
    for (int i = 0; i < 4; ++i)
        if (*colorField(Rec, i) == d->GetColor(i))
            *colorField(Rec, i) = StyleUnsetColor;
    for (int i = 0; i <= 17; ++i)
        if (*intField(Rec, i) == d->GetIntValue(i))
            *intField(Rec, i) = intUnset(i);
}

bool StyleRecIsEmpty(const TStyleRec &Rec)
{
    if (!Rec.FontName.isEmpty() || Rec.FontSize != 0 || Rec.FontOptions != 0 || Rec.FontCharset != 1)
        return false;
    for (int i = 0; i < 4; ++i)
        if (*colorField(Rec, i) != StyleUnsetColor)
            return false;
    for (int i = 1; i <= 17; ++i)
        if (*intField(Rec, i) != intUnset(i))
            return false;
    return true;
}

bool IsDefaultStyleName(const QString &Name)
{
    return Name.isEmpty() || Name == DefaultStyleName;
}

bool IsFileDefaultStyleName(const QString &Name)
{
    return Name == QLatin1String("Default");
}

void WriteStyleRecSection(TMemIniFile &Ini, const QString &Section, const TStyleRec &Rec, bool Embedable)
{
    writeStyleSection(Ini, Section, Rec, Embedable);
}

void ReadStyleRecSection(TMemIniFile &Ini, const QString &Section, TStyleRec &Rec, bool &Embedable)
{
    // A missing or empty name keeps the one already in Rec. Font options are converted only if
    // their key exists, so a caller can fill Rec with fallbacks beforehand.
    const QString name = Ini.ReadString(Section, QStringLiteral("Name"), QString());
    if (!name.isEmpty())
        Rec.Name = name;
    if (Ini.ValueExists(Section, QStringLiteral("FontOptions")))
        Rec.FontOptions = std::uint8_t(TextToFontStyle(Ini.ReadString(Section, QStringLiteral("FontOptions"), QString())));
    readStyleSection(Ini, Section, Rec, Embedable);
}

int CharsetToIndex(std::uint8_t Code)
{
    for (int i = 0; i < 19; ++i)
        if (StyleCharsets[i] == Code)
            return i;
    // An unknown code falls back to index 1, the slot that holds charset 1. So 204 gives 15 and
    // converts back to 204, while 200 gives 1 and comes back as charset 1. The limits 19 here and
    // 18 in IndexToCharset follow the table's length.
    return 1;
}

std::uint8_t IndexToCharset(int Index)
{
    if (Index < 0 || Index > 18)
        return 1;
    return StyleCharsets[Index];
}

// ---- TStyleCol --------------------------------------------------------------------------------

TStyleCol::TStyleCol()
{
    AddDefaultStyle();
}

TStyleCol::~TStyleCol() = default;

void TStyleCol::renumber(int From)
{
    // Positions before From have not moved. FIndex must match the place in FItems, because
    // DeleteStyle hands it to Delete and SaveToIni recognises the default style by it.
    for (int i = std::max(From, 0); i < Count(); ++i)
        FItems[size_t(i)]->FIndex = i;
}

TStyle *TStyleCol::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

// Appends like Add, so the new style serves as the default only if the collection was empty, as in
// the constructor and after the Clear in LoadFromIni.
TStyle *TStyleCol::AddDefaultStyle()
{
    TStyle *s = Add();
    s->SetDefaultValues();
    return s;
}

TStyle *TStyleCol::Add()
{
    // Each style is allocated on its own, so pointers handed out earlier stay valid when the list
    // grows or other styles are deleted.
    FItems.push_back(std::make_unique<TStyle>(this));
    FItems.back()->FIndex = Count() - 1;
    return FItems.back().get();
}

void TStyleCol::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Destroys the style, so pointers to it end here. Deleting index 0 is not refused: the next
    // style would move up and become the one others inherit from.
    FItems.erase(FItems.begin() + Index);
    renumber(Index);
}

void TStyleCol::Clear()
{
    FItems.clear();
}

void TStyleCol::Assign(const TStyleCol &Source)
{
    if (&Source == this)
        return;
    // The default style made by the constructor goes too. No new one is added, because item 0 of
    // Source is copied first and takes that place; an empty Source leaves this collection empty.
    Clear();
    for (const auto &s : Source.FItems)
        Add()->Assign(*s);
}

TStyle *TStyleCol::FindStyle(const QString &Name) const
{
    // The comparison is exact, including case, and the first of several equal names wins.
    for (const auto &s : FItems)
        if (s->FRec.Name == Name)
            return s.get();
    return nullptr;
}

QString TStyleCol::MakeUniqueName(const QString &Base) const
{
    // A number is appended even if Base itself is free. With "Title_0" and "Title_1" taken, the
    // loop goes on to "Title_2".
    QString candidate = Base + QStringLiteral("_0");
    for (int n = 1; FindStyle(candidate); ++n)
        candidate = Base + QLatin1Char('_') + QString::number(n);
    return candidate;
}

TStyle *TStyleCol::AddNewStyle()
{
    const QString name = MakeUniqueName(S_NewStyle);
    TStyle *s = Add();
    s->FRec.Name = name;
    return s;
}

TStyle *TStyleCol::AddStyleRec(const TStyleRec &Rec)
{
    TStyle *s = AddNewStyle();
    // The whole record is replaced, so the generated name gives way to Rec.Name, which is not
    // checked against the names already in use.
    s->SetStyleRec(Rec);
    return s;
}

TStyle *TStyleCol::FindOrAddStyle(const TStyleRec &Rec, const QString &Name)
{
    // Names play no part in the search, so the style returned may be called something quite
    // different. Name is used only for a new style and gets a number: "Title" becomes "Title_0" if
    // that is free.
    if (TStyle *s = FindSameRec(Rec))
        return s;
    TStyle *s = AddNewStyle();
    s->SetStyleRec(Rec);
    s->FRec.Name = MakeUniqueName(Name);
    return s;
}

TStyle *TStyleCol::FindSameStyle(TStyle *Style) const
{
    if (!Style)
        return nullptr;
    // SameValues switches Style's inheritance off, even when the collection is empty.
    Style->FInheritDefault = false;
    for (const auto &s : FItems)
        if (Style->SameValues(*s))
            return s.get();
    return nullptr;
}

TStyle *TStyleCol::FindSameRec(const TStyleRec &Rec) const
{
    // SameAsRec switches inheritance off in each style it visits, so only own values count. A
    // style with an unset size does not match a Rec of size 24 even if the default has 24; it can
    // match once StyleRecClearDefaults has turned that 24 into 0.
    for (const auto &s : FItems)
        if (s->SameAsRec(Rec))
            return s.get();
    return nullptr;
}

TStyle *TStyleCol::FindByFont(const QString &FontName, TFontStyles Options, std::uint8_t Charset) const
{
    for (const auto &s : FItems) {
        // A style that leaves its font unset is found by the font of the default style. The flag
        // stays on in the styles visited, up to and including the match.
        s->SetInheritDefault(true);
        if (s->GetStrValue(1) == FontName && s->GetFontOptions() == Options && s->GetFontCharset() == Charset)
            return s.get();
    }
    return nullptr;
}

TStyle *TStyleCol::FindByFontName(const QString &FontName) const
{
    for (const auto &s : FItems) {
        s->SetInheritDefault(true);
        if (s->GetStrValue(1) == FontName)
            return s.get();
    }
    return nullptr;
}

TStyle *TStyleCol::FindByEmbeddedFontName(const QString &FileName) const
{
    // Only the part before the first underscore is searched for: "arial_0.ttf" looks for "arial".
    // A name without an underscore is used whole, extension included.
    const int p = int(FileName.indexOf(QLatin1Char('_')));
    return FindByFontName(p < 0 ? FileName : FileName.left(p));
}

TStyle *TStyleCol::GetStyleOrDefault(const QString &Name) const
{
    TStyle *s = FindStyle(Name);
    if (!s)
        s = GetDefaultStyle();
    // Callers get a style whose getters already fill in the default's values. The result is null
    // only if the name is unknown and there is no default style either.
    if (s)
        s->SetInheritDefault(true);
    return s;
}

void TStyleCol::GetStyleNames(QStringList &List) const
{
    List.clear();
    for (const auto &s : FItems)
        List.append(s->FRec.Name);
}

void TStyleCol::DeleteStyle(const QString &Name)
{
    if (TStyle *s = FindStyle(Name))
        Delete(s->FIndex);
}

void TStyleCol::DeleteNonLocalStyles()
{
    // Runs backwards because Delete moves later styles down, which would make a forward loop skip
    // the one after each deletion. Index 0, the default style, is never reached.
    for (int i = Count() - 1; i >= 1; --i)
        if (!FItems[size_t(i)]->Local)
            Delete(i);
}

void TStyleCol::SaveToIni(TMemIniFile &Ini, bool SaveAll)
{
    // The sections Style0 .. Style(old count - 1) go. Only sections the file has are looked at, so
    // a damaged count cannot keep the writer busy.
    const int oldCount = Ini.ReadInteger(sStyles, sStyleCount, 0);
    QStringList sections;
    Ini.ReadSections(sections);
    for (const QString &name : std::as_const(sections)) {
        if (!name.startsWith(QLatin1String("Style"), Qt::CaseInsensitive))
            continue;
        const QString number = name.mid(5);
        bool ok = false;
        const int n = number.toInt(&ok);
        // Converting the number back rejects other spellings: "Style07" parses as 7 but does not
        // equal "7", so that section is kept. With an old count of 3, "Style5" is kept as well.
        if (ok && n >= 0 && n < oldCount && QString::number(n) == number)
            Ini.EraseSection(name);
    }
    int written = 0;
    for (const auto &s : FItems) {
        // The default style is always written: the reader takes the first section for it, so a
        // missing one would put the next style in its place.
        if (!SaveAll && !s->Local && s->FIndex != 0)
            continue;
        // Sections are numbered by what has been written, without gaps: if style 1 of three is
        // skipped, style 2 goes to "Style1" and the count is 2. The effective values are saved, so
        // a style that inherits at this moment stores the default's values too.
        writeStyleSection(Ini, styleSection(written), s->GetStyleRec(), s->Embedable);
        ++written;
    }
    Ini.WriteString(sStyles, sStyleCount, QString::number(written));
}

bool TStyleCol::LoadFromIni(TMemIniFile &Ini)
{
    const int count = Ini.ReadInteger(sStyles, sStyleCount, 0);
    // The old styles are gone from here on, even if the result is false; a count of 0 or less
    // leaves just the built-in default style.
    Clear();
    TStyle *def = AddDefaultStyle();
    if (count <= 0)
        return false;

    {
        // The name in the first section is not read, so the default style keeps "*Default"
        // whatever the file says.
        const QString sec = styleSection(0);
        TStyleRec r = def->FRec;
        readStyleSection(Ini, sec, r, def->Embedable);
        r.FontOptions = std::uint8_t(TextToFontStyle(Ini.ReadString(sec, QStringLiteral("FontOptions"), QString())));
        def->FRec = r;
        def->Local = true;
    }
    // A count far above the sections in the file (a damaged or hostile file) would only add blank
    // styles without end: no more styles are read than the file has sections.
    QStringList sections;
    Ini.ReadSections(sections);
    // With a count of 1000000 and the sections Styles, Style0 and Style1, last is 3: Style1 is
    // read, and numbers 2 and 3 give blank styles with generated names.
    const int last = int(std::min<qsizetype>(count - 1, sections.size()));
    for (int n = 1; n <= last; ++n) {
        const QString sec = styleSection(n);
        TStyle *s = AddNewStyle();
        const QString name = Ini.ReadString(sec, QStringLiteral("Name"), QString());
        s->FRec.Name = name.isEmpty() ? Format(QStringLiteral("%s_%d"), {S_NewStyle, n}) : name;
        // The fallback "?" tells a missing key from an empty one; only a missing key leaves the
        // options of the new style unset.
        const QString options = Ini.ReadString(sec, QStringLiteral("FontOptions"), QStringLiteral("?"));
        if (options != QLatin1String("?"))
            s->FRec.FontOptions = std::uint8_t(TextToFontStyle(options));
        readStyleSection(Ini, sec, s->FRec, s->Embedable);
        // Relies on the default style having been filled from its section above. Values saved as
        // copies of the default become unset again and follow it.
        s->ClearDefaultValues(this);
        s->Local = true;
    }
    return true;
}

bool TStyleCol::SaveToFile(const QString &FileName, int Kind, bool SaveAll)
{
    if (Kind != 1)
        return false;
    return SaveToIniFile(FileName, SaveAll);
}

bool TStyleCol::SaveToIniFile(const QString &FileName, bool SaveAll)
{
    FileError.clear();
    TMemIniFile ini(FileName);
    // A file that is there but could not be read must not be replaced by the style sections alone.
    if (ini.LoadFailed()) {
        FileError = QStringLiteral("Cannot read %1: %2").arg(FileName, ini.ErrorString());
    } else {
        // Works on the whole file held in memory, so sections other than the styles go back
        // unchanged when UpdateFile writes it.
        SaveToIni(ini, SaveAll);
        if (!ini.UpdateFile())
            FileError = QStringLiteral("Cannot write %1: %2").arg(FileName, ini.ErrorString());
    }
    if (FileError.isEmpty())
        return true;
    ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
    return false;
}

bool TStyleCol::LoadFromFile(const QString &FileName)
{
    return LoadFromIniFile(FileName);
}

bool TStyleCol::LoadFromIniFile(const QString &FileName)
{
    FileError.clear();
    TMemIniFile ini(FileName);
    // Returns before LoadFromIni clears anything, so an unreadable file leaves the current styles
    // in place. A false result with FileError empty means instead that the file was read but its
    // style count was not above 0.
    if (ini.LoadFailed()) {
        FileError = QStringLiteral("Cannot read %1: %2").arg(FileName, ini.ErrorString());
        return false;
    }
    return LoadFromIni(ini);
}
