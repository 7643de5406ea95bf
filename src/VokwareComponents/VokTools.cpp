#include "VokTools.h"

#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr QChar cr = QChar(13);
constexpr QChar lf = QChar(10);
constexpr QChar backslash = QLatin1Char('\\');
constexpr QChar quote = QLatin1Char('"');
constexpr QChar slash = QLatin1Char('/');

// ---- Multi-line INI values ----
//
// The classic form puts the text in double quotes and writes each CR as the two characters "\n"
// and each LF as "\r", with nothing else escaped. Reading undoes the two replacements, so a text
// that itself holds a backslash followed by "n" or "r" (a Windows path such as "C:\new\report")
// comes back with a line break in their place.
//
// Every text that the classic form brings back unchanged is still written in it, byte for byte, so
// files stay readable by earlier versions wherever they were readable before. Only a text that the
// classic form would damage is written in an escaped form: a backslash in front of the opening
// quote, then the text with "\" written as "\\", CR as "\n" and LF as "\r", then the closing quote:
//     \"C:\\new\\report"
// The classic writer always begins a value with the double quote, so no value it ever wrote begins
// with backslash and quote: the leading backslash tells the two forms apart, every classic value
// reads exactly as it always did, and escaped values decode left to right without ambiguity.
// (Doubling backslashes inside the classic form instead would have changed the meaning of classic
// values that hold "\\", such as network paths.)

QString classicEncode(const QString &text)
{
    QString s = text;
    s.replace(cr, QStringLiteral("\\n"));
    s.replace(lf, QStringLiteral("\\r"));
    return quote + s + quote;
}

QString classicDecode(const QString &value)
{
    QString s = value;
    if (s.size() >= 2 && s.front() == quote && s.back() == quote)
        s = s.mid(1, s.size() - 2);
    s.replace(QStringLiteral("\\n"), QString(cr));
    s.replace(QStringLiteral("\\r"), QString(lf));
    return s;
}

bool isEscapedForm(const QString &value)
{
    return value.size() >= 3 && value.at(0) == backslash && value.at(1) == quote && value.back() == quote;
}

QString escapedEncode(const QString &text)
{
    QString s;
    s.reserve(text.size() + 8);
    s += backslash;
    s += quote;
    for (const QChar c : text) {
        if (c == backslash)
            s += QStringLiteral("\\\\");
        else if (c == cr)
            s += QStringLiteral("\\n");
        else if (c == lf)
            s += QStringLiteral("\\r");
        else
            s += c;
    }
    s += quote;
    return s;
}

QString escapedDecode(const QString &value)
{
    const QStringView body = QStringView(value).mid(2, value.size() - 3);
    QString s;
    s.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c != backslash || i + 1 == body.size()) {
            s += c;
            continue;
        }
        const QChar next = body[i + 1];
        if (next == backslash)
            s += backslash;
        else if (next == QLatin1Char('n'))
            s += cr;
        else if (next == QLatin1Char('r'))
            s += lf;
        else {
            s += c;
            s += next;
        }
        ++i;
    }
    return s;
}

// ---- windows-1252 ----

// Characters of the bytes 0x80..0x9F in windows-1252; the five bytes it leaves undefined keep
// their own code (as Windows itself converts them).
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t cp1252ToUnicode(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
        return cp1252High[b - 0x80];
    return b;
}


// ---- Paths ----

// The folder of a file path without a trailing "/": "/a/b" for "/a/b/f.txt", "/" for "/f.txt",
// "a" for "a/f.txt" and an empty text for a bare name.
QString folderOf(const QString &path)
{
    QString drive, folder, bareName, ext;
    WidePathExtractElements(path, drive, folder, bareName, ext);
    return drive + folder;
}

// ---- HTML ----

struct THtmlEntRec {
    const char *Name;
    const char *Numeric;
};

constexpr THtmlEntRec htmlEntities[] = {
    {"&quot;", "&#34;"}, {"&amp;", "&#38;"}, {"&lt;", "&#60;"}, {"&gt;", "&#62;"},
    {"&nbsp;", "&#160;"}, {"&curren;", "&#164;"}, {"&brvbar;", "&#166;"}, {"&sect;", "&#167;"},
    {"&uml;", "&#168;"}, {"&copy;", "&#169;"}, {"&laquo;", "&#171;"}, {"&not;", "&#172;"},
    {"&shy;", "&#173;"}, {"&reg;", "&#174;"}, {"&deg;", "&#176;"}, {"&plusmn;", "&#177;"},
    {"&acute;", "&#180;"}, {"&micro;", "&#181;"}, {"&para;", "&#182;"}, {"&middot;", "&#183;"},
    {"&cedil;", "&#184;"}, {"&raquo;", "&#187;"}, {"&Aacute;", "&#193;"}, {"&Acirc;", "&#194;"},
    {"&Auml;", "&#196;"}, {"&Ccedil;", "&#199;"}, {"&Eacute;", "&#201;"}, {"&Euml;", "&#203;"},
    {"&Iacute;", "&#205;"}, {"&Icirc;", "&#206;"}, {"&Oacute;", "&#211;"}, {"&Ocirc;", "&#212;"},
    {"&Ouml;", "&#214;"}, {"&times;", "&#215;"}, {"&Uacute;", "&#218;"}, {"&Uuml;", "&#220;"},
    {"&Yacute;", "&#221;"}, {"&szlig;", "&#223;"}, {"&aacute;", "&#225;"}, {"&acirc;", "&#226;"},
    {"&auml;", "&#228;"}, {"&ccedil;", "&#231;"}, {"&eacute;", "&#233;"}, {"&euml;", "&#235;"},
    {"&iacute;", "&#237;"}, {"&icirc;", "&#238;"}, {"&oacute;", "&#243;"}, {"&ocirc;", "&#244;"},
    {"&ouml;", "&#246;"}, {"&divide;", "&#247;"}, {"&uacute;", "&#250;"}, {"&uuml;", "&#252;"},
    {"&yacute;", "&#253;"},
};
static_assert(std::size(htmlEntities) == 53);

// The character a decimal reference names, as browsers read it: 128..159 are the windows-1252
// characters that pages written on Windows mean by them; 0, surrogates and numbers beyond Unicode
// give the replacement character.
char32_t htmlReferenceCharacter(std::uint32_t number)
{
    if (number >= 0x80 && number < 0xA0)
        return cp1252ToUnicode(static_cast<unsigned char>(number));
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
        return 0xFFFD;
    return number;
}

void appendCodePoint(QString &s, char32_t c)
{
    if (c > 0xFFFF) {
        s += QChar(QChar::highSurrogate(c));
        s += QChar(QChar::lowSurrogate(c));
    } else {
        s += QChar(static_cast<char16_t>(c));
    }
}

// ---- Locales ----

QString fromUnicodeString(const icu::UnicodeString &u)
{
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

// The ICU locale of a Windows language identifier; the "system default language" identifier
// (0x0800) stands for the system's locale. Empty when ICU knows no locale for it.
QByteArray icuLocaleOf(std::uint32_t lcid)
{
    if ((lcid & 0xFFFF) == 0x0800) {
        // The "C" locale names no language; Qt reads it as American English, and so do we.
        const QLocale system = QLocale::system();
        return system.language() == QLocale::C ? QByteArray("en_US") : system.name().toLatin1();
    }
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(lcid, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0 || status == U_STRING_NOT_TERMINATED_WARNING)
        return QByteArray();
    return QByteArray(buffer, length);
}

// The language the user reads: the program's default locale ("C" reads as English).
icu::Locale displayLocale()
{
    const QLocale locale;
    return icu::Locale(locale.language() == QLocale::C ? "en_US" : locale.name().toLatin1().constData());
}

// At most 79 characters, as the system's locale query gives them.
QString limitName(const QString &name)
{
    return name.left(79);
}

// The locales of the country list: each table entry's identifier with sort identifier 1.
QList<std::uint32_t> buildCountryLocales()
{
    QList<std::uint32_t> list;
    list.reserve(LangTableCount);
    for (const TLangtableEntry &e : LangTable)
        list.append(0x10000u + e.Id);
    return list;
}

const QList<std::uint32_t> &countryLocales()
{
    static const QList<std::uint32_t> list = buildCountryLocales();
    return list;
}

} // namespace

// ---- Multi-line text as one INI value ----

QString StringsTextToIniValue(const QString &Text)
{
    const QString classic = classicEncode(Text);
    if (classicDecode(classic) == Text)
        return classic;
    return escapedEncode(Text);
}

QString IniValueToStringsText(const QString &Value)
{
    if (isEscapedForm(Value))
        return escapedDecode(Value);
    return classicDecode(Value);
}

// ---- Characters and text ----

QChar AnsiCharToWideChar(char C)
{
    return QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(C))));
}

void MemoInsertAtCaret(QStringList &Lines, int Line, int Column, const QString &Text)
{
    if (Line < 0 || Line > Lines.size())
        return;
    if (Line == Lines.size())
        Lines.append(QString());
    const QString line = Lines.at(Line);
    const qsizetype x = std::clamp<qsizetype>(Column, 0, line.size());
    Lines[Line] = line.left(x) + Text;
    Lines.insert(Line + 1, line.mid(x));
}

int CommonPrefixLength(const QString &A, const QString &B)
{
    const qsizetype n = std::min(A.size(), B.size());
    qsizetype i = 0;
    while (i < n && A.at(i) == B.at(i))
        ++i;
    return static_cast<int>(i);
}

QDateTime AddSecondsToDateTime(const QDateTime &DateTime, Extended Seconds)
{
    if (!std::isfinite(Seconds))
        return DateTime;
    const int sign = Seconds < 0 ? -1 : 1;
    Extended rest = std::fabs(Seconds);
    // Whole days within the range QDateTime can add.
    const Extended daysExact = std::trunc(rest / 86400);
    if (daysExact > 1e9L)
        return DateTime;
    const qint64 days = static_cast<qint64>(daysExact);
    rest -= daysExact * 86400;
    const qint64 hours = static_cast<qint64>(std::trunc(rest / 3600));
    rest -= static_cast<Extended>(hours) * 3600;
    const qint64 minutes = static_cast<qint64>(std::trunc(rest / 60));
    rest -= static_cast<Extended>(minutes) * 60;
    const qint64 secs = static_cast<qint64>(std::trunc(rest));
    const qint64 msecs = static_cast<qint64>(std::nearbyint((rest - static_cast<Extended>(secs)) * 1000));
    return DateTime.addDays(sign * days)
        .addSecs(sign * hours * 3600)
        .addSecs(sign * minutes * 60)
        .addSecs(sign * secs)
        .addMSecs(sign * msecs);
}

// ---- Hexadecimal ----

std::int32_t WideHexToInt(const QString &Text)
{
    std::uint32_t value = 0;
    for (const QChar qc : Text) {
        const char16_t c = qc.unicode();
        std::uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        value = (value << 4) + digit;
    }
    return static_cast<std::int32_t>(value);
}

QString IntToHex8(std::int32_t Value)
{
    return QStringLiteral("%1")
        .arg(static_cast<std::uint32_t>(Value), 8, 16, QLatin1Char('0'))
        .toUpper();
}

// ---- Fonts ----

QString FontStyleToText(TFontStyles Style, bool AllowStrikeOut)
{
    QString s;
    if (Style & fsBold)
        s += QLatin1Char('b');
    if (Style & fsItalic)
        s += QLatin1Char('i');
    if (Style & fsUnderline)
        s += QLatin1Char('u');
    if ((Style & fsStrikeOut) && AllowStrikeOut)
        s += QLatin1Char('s');
    return s;
}

TFontStyles TextToFontStyle(const QString &Text)
{
    TFontStyles style = 0;
    for (const QChar c : Text) {
        switch (c.toUpper().unicode()) {
        case u'B':
            style |= fsBold;
            break;
        case u'I':
            style |= fsItalic;
            break;
        case u'U':
            style |= fsUnderline;
            break;
        case u'S':
            style |= fsStrikeOut;
            break;
        default:
            break;
        }
    }
    return style;
}

// ---- Paths ----

QString RelativeFolderPath(const QString &Base, const QString &Target)
{
    const QString baseFolder = folderOf(Base);
    const QString targetFolder = folderOf(Target);
    if (baseFolder == targetFolder)
        return QStringLiteral(".");
    // An absolute folder and one relative to the current folder have nothing in common.
    const bool absolute = WidePathIsAbsolute(baseFolder);
    if (absolute != WidePathIsAbsolute(targetFolder))
        return targetFolder;
    // Two relative folders are compared as if both hung below one root ("" is the current folder).
    const QString root = absolute ? QString() : QString(slash);
    const QString base = WidePathRemoveSeparator(root + baseFolder);
    const QString target = WidePathRemoveSeparator(root + targetFolder);

    if (WidePathIsChild(target, base))
        return target.mid(base.size() + 1);

    if (WidePathIsChild(base, target)) {
        const qsizetype levels = base.mid(target.size()).count(slash);
        QStringList ups;
        for (qsizetype i = 0; i < levels; ++i)
            ups.append(QStringLiteral(".."));
        return ups.join(slash);
    }

    const QString baseWithSep = WidePathAddSeparator(base);
    const QString targetWithSep = WidePathAddSeparator(target);
    const int common = WidePathCommonPrefixLength(baseWithSep, targetWithSep);
    if (common == 0)
        return targetFolder;
    QString result;
    for (qsizetype i = baseWithSep.mid(common).count(slash); i > 0; --i)
        result += QStringLiteral("../");
    return result + WidePathRemoveSeparator(targetWithSep.mid(common));
}

QString MakeRelativePath(const QString &Base, const QString &Target)
{
    QString result = RelativeFolderPath(Base, Target);
    if (!result.isEmpty())
        result = WidePathAddSeparator(result);
    return result + WideExtractFileName(Target);
}

QString MakeAbsolutePath(const QString &Path, const QString &Base)
{
    if (WidePathIsAbsolute(Path))
        return Path;
    // The folders with their trailing "/"; a bare name has none (not the root).
    const QString baseFolder = WideExtractFilePath(Base);
    const QString pathFolder = WideExtractFilePath(Path);
    const QString joined = WidePathCanonicalize(baseFolder + pathFolder);
    return WidePathAddSeparator(joined) + WideExtractFileName(Path);
}

// ---- HTML ----

QString DecodeHtmlEntities(const QString &Html)
{
    QString text = Html;
    for (const THtmlEntRec &e : htmlEntities)
        WideStrReplace(text, QString::fromLatin1(e.Name), QString::fromLatin1(e.Numeric), rfReplaceAll);

    enum class State { Text, Ampersand, Number };
    State state = State::Text;
    QString result;
    result.reserve(text.size());
    QString pending;          // "&#" and the digits read so far
    std::uint32_t number = 0; // saturates above the Unicode range
    bool hasDigits = false;
    for (const QChar c : text) {
        switch (state) {
        case State::Text:
            if (c == QLatin1Char('&'))
                state = State::Ampersand;
            else
                result += c;
            break;
        case State::Ampersand:
            if (c == QLatin1Char('#')) {
                state = State::Number;
                pending = QStringLiteral("&#");
                number = 0;
                hasDigits = false;
            } else {
                result += QLatin1Char('&');
                result += c;
                state = State::Text;
            }
            break;
        case State::Number:
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                pending += c;
                hasDigits = true;
                number = std::min<std::uint32_t>(number * 10 + (c.unicode() - u'0'), 0x7FFFFFFF / 10);
            } else if (c == QLatin1Char(';') && hasDigits) {
                appendCodePoint(result, htmlReferenceCharacter(number));
                state = State::Text;
            } else {
                // Not a reference ("&#;" included): what was read stays as text.
                result += pending;
                result += c;
                state = State::Text;
            }
            break;
        }
    }
    return result;
}

// ---- Languages and countries ----

const TLangtableEntry LangTable[LangTableCount] = {
    {0x0800, "def", "Default"},    {0x0409, "eng", "English"},    {0x0405, "cze", "Czech"},
    {0x0436, "afr", "Afrikaans"},  {0x041C, "alb", "Albanian"},   {0x0401, "ara", "Arabic"},
    {0x0801, "ara", "Arabic"},     {0x0C01, "ara", "Arabic"},     {0x1001, "ara", "Arabic"},
    {0x1401, "ara", "Arabic"},     {0x1801, "ara", "Arabic"},     {0x1C01, "ara", "Arabic"},
    {0x2001, "ara", "Arabic"},     {0x2401, "ara", "Arabic"},     {0x2801, "ara", "Arabic"},
    {0x2C01, "ara", "Arabic"},     {0x3001, "ara", "Arabic"},     {0x3401, "ara", "Arabic"},
    {0x3801, "ara", "Arabic"},     {0x3C01, "ara", "Arabic"},     {0x4001, "ara", "Arabic"},
    {0x042D, "baq", "Basque"},     {0x0423, "bel", "Belarusian"}, {0x0402, "bul", "Bulgarian"},
    {0x0403, "cat", "Catalan"},    {0x0404, "chi", "Chinese"},    {0x0404, "chi", "Chinese"},
    {0x0804, "chi", "Chinese"},    {0x0C04, "chi", "Chinese"},    {0x1004, "chi", "Chinese"},
    {0x041A, "scr", "Croatian"},   {0x0406, "dan", "Danish"},     {0x0413, "dut", "Dutch"},
    {0x0813, "dut", "Dutch"},      {0x0409, "eng", "English"},    {0x0809, "eng", "English"},
    {0x0C09, "eng", "English"},    {0x1009, "eng", "English"},    {0x1409, "eng", "English"},
    {0x1809, "eng", "English"},    {0x1C09, "eng", "English"},    {0x2009, "eng", "English"},
    {0x2409, "eng", "English"},    {0x2809, "eng", "English"},    {0x2C09, "eng", "English"},
    {0x0425, "est", "Estonian"},   {0x0438, "fao", "Faroese"},    {0x0429, "far", "Farsi"},
    {0x040B, "fin", "Finnish"},    {0x040C, "fre", "French"},     {0x080C, "fre", "French"},
    {0x0C0C, "fre", "French"},     {0x100C, "fre", "French"},     {0x140C, "fre", "French"},
    {0x0407, "ger", "German"},     {0x0807, "ger", "German"},     {0x0C07, "ger", "German"},
    {0x1007, "ger", "German"},     {0x1407, "ger", "German"},     {0x0408, "gre", "Greek"},
    {0x040D, "heb", "Hebrew"},     {0x040E, "hun", "Hungarian"},  {0x040F, "ice", "Icelandic"},
    {0x0421, "ind", "Indonesian"}, {0x0410, "ita", "Italian"},    {0x0810, "ita", "Italian"},
    {0x0411, "jpn", "Japanese"},   {0x0412, "kor", "Korean"},     {0x0812, "kor", "Korean"},
    {0x0426, "lav", "Latvian"},    {0x0414, "nor", "Norwegian"},  {0x0814, "nor", "Norwegian"},
    {0x0415, "pol", "Polish"},     {0x0816, "por", "Portuguese"}, {0x0416, "por", "Portuguese"},
    {0x0418, "rum", "Romanian"},   {0x0419, "rus", "Russian"},    {0x041A, "scc", "Serbian"},
    {0x081A, "scc", "Serbian"},    {0x0C1A, "scc", "Serbian"},    {0x041B, "slo", "Slovak"},
    {0x0424, "slv", "Slovenian"},  {0x040A, "spa", "Spanish"},    {0x080A, "spa", "Spanish"},
    {0x0C0A, "spa", "Spanish"},    {0x100A, "spa", "Spanish"},    {0x140A, "spa", "Spanish"},
    {0x180A, "spa", "Spanish"},    {0x1C0A, "spa", "Spanish"},    {0x200A, "spa", "Spanish"},
    {0x240A, "spa", "Spanish"},    {0x280A, "spa", "Spanish"},    {0x2C0A, "spa", "Spanish"},
    {0x300A, "spa", "Spanish"},    {0x340A, "spa", "Spanish"},    {0x380A, "spa", "Spanish"},
    {0x3C0A, "spa", "Spanish"},    {0x400A, "spa", "Spanish"},    {0x440A, "spa", "Spanish"},
    {0x480A, "spa", "Spanish"},    {0x4C0A, "spa", "Spanish"},    {0x500A, "spa", "Spanish"},
    {0x041D, "swe", "Swedish"},    {0x081D, "swe", "Swedish"},    {0x041E, "tha", "Thai"},
    {0x041F, "tur", "Turkish"},    {0x0422, "ukr", "Ukrainian"},  {0x042A, "vie", "Vietnamese"},
};

QString LCIDToLangCode(std::uint32_t Id)
{
    for (const TLangtableEntry &e : LangTable)
        if (e.Id == Id)
            return QString::fromLatin1(e.Code, 3);
    return QStringLiteral("   ");
}

namespace {

// A name of the table's entry Index in the user's language, by one of ICU's display-name getters: "---"
// past the table, empty for an entry ICU has no locale for.
using TLocaleNameGetter = icu::UnicodeString &(icu::Locale::*)(const icu::Locale &, icu::UnicodeString &) const;

QString langTableDisplayName(int Index, TLocaleNameGetter Getter)
{
    if (Index < 0 || Index >= LangTableCount)
        return QStringLiteral("---");
    const QByteArray id = icuLocaleOf(LangTable[Index].Id);
    if (id.isEmpty())
        return QString();
    icu::UnicodeString name;
    (icu::Locale(id.constData()).*Getter)(displayLocale(), name);
    return limitName(fromUnicodeString(name));
}

} // namespace

QString LangTableLocaleName(int Index)
{
    return langTableDisplayName(Index, &icu::Locale::getDisplayName);
}

QString LangTableLanguageName(int Index)
{
    return langTableDisplayName(Index, &icu::Locale::getDisplayLanguage);
}

QString LangTableEntryText(int Index)
{
    if (Index < 0 || Index >= LangTableCount)
        return QStringLiteral("---");
    const TLangtableEntry &e = LangTable[Index];
    return QString::fromLatin1(e.Code, 3).toUpper() + QLatin1Char(' ') + QString::fromLatin1(e.Name);
}

std::uint16_t LangTableTextToLCID(const QString &Text)
{
    for (int i = 0; i < LangTableCount; ++i)
        if (LangTableEntryText(i) == Text)
            return LangTable[i].Id;
    return 0;
}

QString LocaleCountryName(std::uint32_t Locale)
{
    // The country belongs to the language identifier; the sort identifier (the bits above it)
    // names only an alternative collation.
    const QByteArray id = icuLocaleOf(Locale & 0xFFFF);
    if (id.isEmpty())
        return QString();
    const icu::Locale locale(id.constData());
    if (*locale.getCountry() == '\0')
        return QString();
    icu::UnicodeString name;
    locale.getDisplayCountry(displayLocale(), name);
    return limitName(fromUnicodeString(name));
}

QString CountryNameList()
{
    QString result;
    for (const std::uint32_t locale : countryLocales()) {
        const QString name = LocaleCountryName(locale);
        if (result.contains(name))
            continue;
        if (!result.isEmpty())
            result += QLatin1Char(',');
        result += name;
    }
    return result;
}

// ---- Tokens and drives ----

QString NextTrimmedToken(const QString &S, int &Index, QChar Delimiter)
{
    if (Index < 1 || Index > S.size())
        return QString();
    const qsizetype start = Index - 1;
    const qsizetype delimiter = S.indexOf(Delimiter, start);
    if (delimiter < 0) {
        Index = static_cast<int>(S.size()) + 2;
        return WideTrim(S.mid(start));
    }
    Index = static_cast<int>(delimiter) + 2;
    return WideTrim(S.mid(start, delimiter - start));
}

bool DriveTypeInSet(TDriveKinds Kinds, int DriveType)
{
    static constexpr int driveTypes[] = {DRIVE_UNKNOWN, DRIVE_REMOVABLE, DRIVE_FIXED,
                                         DRIVE_REMOTE,  DRIVE_CDROM,     DRIVE_RAMDISK};
    for (unsigned kind = dkUnknown; kind <= dkRAMDisk; ++kind)
        if ((Kinds & (1u << kind)) && driveTypes[kind] == DriveType)
            return true;
    return false;
}

QStringList OpticalDrives(const QString &SysBlockFolder)
{
    QStringList names = QDir(SysBlockFolder).entryList({QStringLiteral("sr*")}, QDir::AllEntries | QDir::System);
    // "sr2" before "sr10".
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(names.begin(), names.end(), numeric);
    QStringList drives;
    for (const QString &name : names)
        drives.append(QStringLiteral("/dev/") + name);
    return drives;
}
