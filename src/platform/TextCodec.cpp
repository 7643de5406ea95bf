#include "TextCodec.h"

#include <QHash>
#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace {

// ---------------------------------------------------------------- tables of our own

// High halves (0x80..0xFF) of 8-bit Apple and NeXT charsets; the low half is ASCII.
// 0xFFFD marks a byte without a character.
const char16_t macArabic[128] = {
    0x00C4, 0x00A0, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x06BA, 0x00AB, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x2026, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00BB, 0x00F4, 0x00F6, 0x00F7, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x066A, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x060C, 0x002D, 0x002E, 0x002F,
    0x0660, 0x0661, 0x0662, 0x0663, 0x0664, 0x0665, 0x0666, 0x0667,
    0x0668, 0x0669, 0x003A, 0x061B, 0x003C, 0x003D, 0x003E, 0x061F,
    0x274A, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637,
    0x0638, 0x0639, 0x063A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0640, 0x0641, 0x0642, 0x0643, 0x0644, 0x0645, 0x0646, 0x0647,
    0x0648, 0x0649, 0x064A, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F,
    0x0650, 0x0651, 0x0652, 0x067E, 0x0679, 0x0686, 0x06D5, 0x06A4,
    0x06AF, 0x0688, 0x0691, 0x007B, 0x007C, 0x007D, 0x0698, 0x06D2,
};
const char16_t macCroatian[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x0160, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x017D, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x2206, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x0161, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x017E, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0106, 0x00AB,
    0x010C, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x0110, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0xF8FF, 0x00A9, 0x2044, 0x20AC, 0x2039, 0x203A, 0x00C6, 0x00BB,
    0x2013, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x0107, 0x00C1,
    0x010D, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0x0111, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x03C0, 0x00CB, 0x02DA, 0x00B8, 0x00CA, 0x00E6, 0x02C7,
};
const char16_t macHebrew[128] = {
    0x00C4, 0xFB1F, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x20AA, 0x0027,
    0x0029, 0x0028, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x05DC, 0x201E, 0xF89B, 0xF89C, 0xF89D, 0xF89E, 0x05BC, 0xFB4B,
    0xFB35, 0x2026, 0x00A0, 0x05B8, 0x05B7, 0x05B5, 0x05B6, 0x05B4,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0xFB2A, 0xFB2B,
    0x05BF, 0x05B0, 0x05B2, 0x05B1, 0x05BB, 0x05B9, 0x05B8, 0x05B3,
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, 0x007D, 0x005D, 0x007B, 0x005B, 0x007C,
};
const char16_t macThai[128] = {
    0x00AB, 0x00BB, 0x2026, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C,
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x201C, 0x201D, 0x0E4D,
    0xFFFD, 0x2022, 0x0E31, 0x0E47, 0x0E34, 0x0E35, 0x0E36, 0x0E37,
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x2018, 0x2019, 0xFFFD,
    0x00A0, 0x0E01, 0x0E02, 0x0E03, 0x0E04, 0x0E05, 0x0E06, 0x0E07,
    0x0E08, 0x0E09, 0x0E0A, 0x0E0B, 0x0E0C, 0x0E0D, 0x0E0E, 0x0E0F,
    0x0E10, 0x0E11, 0x0E12, 0x0E13, 0x0E14, 0x0E15, 0x0E16, 0x0E17,
    0x0E18, 0x0E19, 0x0E1A, 0x0E1B, 0x0E1C, 0x0E1D, 0x0E1E, 0x0E1F,
    0x0E20, 0x0E21, 0x0E22, 0x0E23, 0x0E24, 0x0E25, 0x0E26, 0x0E27,
    0x0E28, 0x0E29, 0x0E2A, 0x0E2B, 0x0E2C, 0x0E2D, 0x0E2E, 0x0E2F,
    0x0E30, 0x0E31, 0x0E32, 0x0E33, 0x0E34, 0x0E35, 0x0E36, 0x0E37,
    0x0E38, 0x0E39, 0x0E3A, 0x2060, 0x200B, 0x2013, 0x2014, 0x0E3F,
    0x0E40, 0x0E41, 0x0E42, 0x0E43, 0x0E44, 0x0E45, 0x0E46, 0x0E47,
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D, 0x2122, 0x0E4F,
    0x0E50, 0x0E51, 0x0E52, 0x0E53, 0x0E54, 0x0E55, 0x0E56, 0x0E57,
    0x0E58, 0x0E59, 0x00AE, 0x00A9, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
};
const char16_t nextStep[128] = {
    0x00A0, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D9,
    0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00B5, 0x00D7, 0x00F7,
    0x00A9, 0x00A1, 0x00A2, 0x00A3, 0x2044, 0x00A5, 0x0192, 0x00A7,
    0x00A4, 0x2019, 0x201C, 0x00AB, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x00AE, 0x2013, 0x2020, 0x2021, 0x00B7, 0x00A6, 0x00B6, 0x2022,
    0x201A, 0x201E, 0x201D, 0x00BB, 0x2026, 0x2030, 0x00AC, 0x00BF,
    0x00B9, 0x02CB, 0x00B4, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9,
    0x00A8, 0x00B2, 0x02DA, 0x00B8, 0x00B3, 0x02DD, 0x02DB, 0x02C7,
    0x2014, 0x00B1, 0x00BC, 0x00BD, 0x00BE, 0x00E0, 0x00E1, 0x00E2,
    0x00E3, 0x00E4, 0x00E5, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00C6, 0x00ED, 0x00AA, 0x00EE, 0x00EF, 0x00F0, 0x00F1,
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00F2, 0x00F3, 0x00F4, 0x00F5,
    0x00F6, 0x00E6, 0x00F9, 0x00FA, 0x00FB, 0x0131, 0x00FC, 0x00FD,
    0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x00FF, 0xFFFD, 0xFFFD,
};

const char16_t macIceland[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x00DD, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x00D0, 0x00F0, 0x00DE, 0x00FE,
    0x00FD, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

struct ByteTable {
    const char *name;
    const char16_t *high;
    // Bytes that stand for two characters (decoding only) and characters whose byte is not the
    // last one of the table that has them.
    struct Extra { unsigned char byte; char16_t second; };
    std::initializer_list<Extra> extras;
    struct Prefer { char16_t ch; unsigned char byte; };
    std::initializer_list<Prefer> preferred;
};

const ByteTable byteTables[] = {
    {"MacArabic", macArabic, {}, {}},
    {"MacCroatian", macCroatian, {}, {}},
    {"MacHebrew", macHebrew, {{0xC0, 0x05B9}}, {{0x05B8, 0xCB}}},
    {"MacThai", macThai, {}, {}},
    {"NEXTSTEP", nextStep, {}, {}},
    // glibc's MAC-IS has D with stroke where Apple's table has eth: ours follows Apple.
    {"MacIceland", macIceland, {}, {}},
};

enum class OwnKind { None, C99, Java, JisX0201, JisX0208, JisX0212, Table };
enum class Backend { None, Icu, Iconv, Own };

struct Resolved {
    Backend backend = Backend::None;
    QByteArray name;                  // ICU or iconv name
    OwnKind own = OwnKind::None;
    const ByteTable *table = nullptr;
};

// Names of the program's encoding table that the libraries know by another name, or only we do.
struct Alias {
    const char *name;
    Backend backend;
    const char *target;
    OwnKind own;
};

const Alias aliases[] = {
    // The legacy code pages of Windows in East Asia, read and written with Windows' own tables. ICU gives
    // these names to IBM's tables, which differ: IBM's 949 reads 0x5C as the won sign and 0x80..0x84 as
    // symbols (Windows has the backslash there and the Hangul syllables of its Unified Hangul Code from 0x81
    // on), IBM's 950 lacks Windows' box drawings at F9F9..F9FE, and IBM's 943 (ICU's CP932) swaps the control
    // bytes 0x1A, 0x1C and 0x7F. ICU has no Windows table for 932; glibc's CP932 is Microsoft's.
    {"CP932", Backend::Iconv, "CP932", OwnKind::None},
    {"CP936", Backend::Icu, "windows-936-2000", OwnKind::None},
    {"CP949", Backend::Icu, "windows-949-2000", OwnKind::None},
    {"CP950", Backend::Icu, "windows-950-2000", OwnKind::None},
    {"UCS-2BE", Backend::Icu, "UTF-16BE", OwnKind::None},
    {"UCS-2LE", Backend::Icu, "UTF-16LE", OwnKind::None},
    {"UCS-4BE", Backend::Icu, "UTF-32BE", OwnKind::None},
    {"UCS-4LE", Backend::Icu, "UTF-32LE", OwnKind::None},
    {"MacGreek", Backend::Icu, "x-mac-greek", OwnKind::None},
    {"MacTurkish", Backend::Icu, "x-mac-turkish", OwnKind::None},
    {"MacUkraine", Backend::Icu, "x-MacUkraine", OwnKind::None},
    {"IBM-CP1133", Backend::Icu, "ibm-1133", OwnKind::None},
    {"CP1361 JOHAB", Backend::Iconv, "JOHAB", OwnKind::None},
    {"GB_1988-80/iso-ir-57", Backend::Iconv, "GB_1988-80", OwnKind::None},
    {"GB_2312-80/iso-ir-58", Backend::Icu, "GB_2312-80", OwnKind::None},
    {"ISO-IR-149/KSC_5601", Backend::Icu, "KSC_5601", OwnKind::None},
    {"JIS_X0208/JIS_C6226-1983", Backend::Own, "", OwnKind::JisX0208},
    {"JIS_X0208", Backend::Own, "", OwnKind::JisX0208},
    {"JIS_C6226-1983", Backend::Own, "", OwnKind::JisX0208},
    {"JIS_X0201", Backend::Own, "", OwnKind::JisX0201},
    {"JIS_X0212", Backend::Own, "", OwnKind::JisX0212},
    {"C99", Backend::Own, "", OwnKind::C99},
    {"JAVA", Backend::Own, "", OwnKind::Java},
};

bool icuHas(const QByteArray &name)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *c = ucnv_open(name.constData(), &err);
    if (c)
        ucnv_close(c);
    return U_SUCCESS(err) && c;
}

bool iconvHas(const QByteArray &name)
{
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

Resolved resolveUncached(const QString &charset)
{
    Resolved r;
    const QString name = charset.trimmed();
    if (name.isEmpty())
        return r;
    for (const Alias &a : aliases) {
        if (name.compare(QLatin1String(a.name), Qt::CaseInsensitive) != 0)
            continue;
        r.backend = a.backend;
        r.name = a.target;
        r.own = a.own;
        if ((r.backend == Backend::Icu && !icuHas(r.name)) || (r.backend == Backend::Iconv && !iconvHas(r.name)))
            r = Resolved{};
        return r;
    }
    for (const ByteTable &t : byteTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            r.backend = Backend::Own;
            r.own = OwnKind::Table;
            r.table = &t;
            return r;
        }
    // Plain names only: no embedded NUL, no iconv suffixes such as "//TRANSLIT".
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return r;
    const QByteArray latin = name.toLatin1();
    if (icuHas(latin)) {
        r.backend = Backend::Icu;
        r.name = latin;
    } else if (iconvHas(latin)) {
        r.backend = Backend::Iconv;
        r.name = latin;
    }
    return r;
}

Resolved resolve(const QString &charset)
{
    thread_local QHash<QString, Resolved> cache;
    const QString key = charset.toUpper();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    Resolved r = resolveUncached(charset);
    cache.insert(key, r);
    return r;
}

QString refusal(const QString &charset)
{
    return QStringLiteral("The text encoding \"%1\" is not supported").arg(charset);
}

// ---------------------------------------------------------------- ICU

struct IcuCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using IcuPtr = std::unique_ptr<UConverter, IcuCloser>;

IcuPtr openIcu(const QByteArray &name)
{
    UErrorCode err = U_ZERO_ERROR;
    IcuPtr c(ucnv_open(name.constData(), &err));
    return U_SUCCESS(err) ? std::move(c) : IcuPtr();
}

// Every sequence the converter cannot read becomes U+FFFD. ICU's own substitute would be U+001A for
// a single bad byte in many multibyte tables (CP932, CP949, CP950, EUC-JP), a control character that
// those tables write back as another byte (0x7F in CP932): the damage would go unnoticed on save.
void toReplacementCharacter(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                            UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
        return;
    static const UChar replacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

bool icuDecode(const QByteArray &name, const QByteArray &bytes, QString &out)
{
    IcuPtr c = openIcu(name);
    if (!c)
        return false;
    UErrorCode cbErr = U_ZERO_ERROR;
    ucnv_setToUCallBack(c.get(), toReplacementCharacter, nullptr, nullptr, nullptr, &cbErr);
    if (U_FAILURE(cbErr))
        return false;
    out.clear();
    if (bytes.isEmpty())
        return true;
    out.resize(bytes.size() * 2 + 16);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                              bytes.constData(), int32_t(bytes.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        err = U_ZERO_ERROR;
        ucnv_reset(c.get());
        out.resize(n + 1);
        n = ucnv_toUChars(c.get(), reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                          bytes.constData(), int32_t(bytes.size()), &err);
    }
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING)
        return false;
    out.resize(n);
    return true;
}

bool icuEncode(const QByteArray &name, const QString &text, QByteArray &out)
{
    IcuPtr c = openIcu(name);
    if (!c)
        return false;
    UErrorCode subErr = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &subErr);  // keeps the charset's own where "?" is not a character
    out.clear();
    if (text.isEmpty())
        return true;
    out.resize(text.size() * 4 + 16);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c.get(), out.data(), int32_t(out.size()),
                                reinterpret_cast<const UChar *>(text.constData()), int32_t(text.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        err = U_ZERO_ERROR;
        ucnv_reset(c.get());
        out.resize(n + 1);
        n = ucnv_fromUChars(c.get(), out.data(), int32_t(out.size()),
                            reinterpret_cast<const UChar *>(text.constData()), int32_t(text.size()), &err);
    }
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING)
        return false;
    out.resize(n);
    return true;
}

// ---------------------------------------------------------------- iconv

struct IconvHandle {
    iconv_t cd;
    explicit IconvHandle(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
    bool ok() const { return cd != iconv_t(-1); }
};

// Single bytes that Windows reads in code page 932 beside the pairs of its published table, and writes
// back: MultiByteToWideChar gives these characters, glibc's CP932 (the published table) none. None of them
// begins a pair of bytes, so where iconv stops at one, it stands alone.
struct WindowsByte {
    unsigned char byte;
    char16_t ch;
};
const WindowsByte cp932Bytes[] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

std::span<const WindowsByte> windowsBytesOf(const QByteArray &iconvName)
{
    if (iconvName == "CP932")
        return cp932Bytes;
    return {};
}

bool iconvDecode(const QByteArray &name, const QByteArray &bytes, QString &out)
{
    IconvHandle h("UTF-16LE", name.constData());
    if (!h.ok())
        return false;
    const std::span<const WindowsByte> windowsBytes = windowsBytesOf(name);
    out.clear();
    QByteArray buf(4096, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    QByteArray utf16;
    while (true) {
        char *o = buf.data();
        size_t oLeft = size_t(buf.size());
        size_t r = inLeft ? iconv(h.cd, &in, &inLeft, &o, &oLeft) : iconv(h.cd, nullptr, nullptr, &o, &oLeft);
        const int failure = errno;
        utf16.append(buf.constData(), buf.size() - qsizetype(oLeft));
        if (r != size_t(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (failure == E2BIG)
            continue;
        // Invalid (EILSEQ) or cut-off (EINVAL) input: one replacement character per byte skipped, unless
        // Windows reads the byte on its own.
        char16_t ch = 0xFFFD;
        if (failure == EILSEQ)
            for (const WindowsByte &w : windowsBytes)
                if (uchar(*in) == w.byte)
                    ch = w.ch;
        utf16.append(char(ch & 0xFF));
        utf16.append(char(ch >> 8));
        if (failure == EINVAL) {
            inLeft = 0;
            break;
        }
        ++in;
        --inLeft;
        if (inLeft == 0)
            break;
    }
    out = QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
    return true;
}

bool iconvEncode(const QByteArray &name, const QString &text, QByteArray &out)
{
    IconvHandle h(name.constData(), "UTF-16LE");
    if (!h.ok())
        return false;
    const std::span<const WindowsByte> windowsBytes = windowsBytesOf(name);
    out.clear();
    QByteArray buf(4096, Qt::Uninitialized);
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    bool flushed = false;
    while (!flushed) {
        char *o = buf.data();
        size_t oLeft = size_t(buf.size());
        size_t r;
        if (inLeft) {
            r = iconv(h.cd, &in, &inLeft, &o, &oLeft);
        } else {
            r = iconv(h.cd, nullptr, nullptr, &o, &oLeft);  // returns to the initial shift state
            if (r != size_t(-1))
                flushed = true;
        }
        out.append(buf.constData(), buf.size() - qsizetype(oLeft));
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        // A character the charset lacks (or a lone surrogate): "?" in its place, but the byte of a
        // character that Windows writes on its own.
        const char16_t u = inLeft >= 2 ? char16_t(uchar(in[0]) | (uchar(in[1]) << 8)) : 0;
        char written = '?';
        for (const WindowsByte &w : windowsBytes)
            if (u == w.ch)
                written = char(w.byte);
        size_t skip = 2;
        if (inLeft >= 4) {
            const char16_t next = char16_t(uchar(in[2]) | (uchar(in[3]) << 8));
            if (QChar::isHighSurrogate(u) && QChar::isLowSurrogate(next))
                skip = 4;
        }
        skip = std::min(skip, inLeft);
        if (skip == 0)
            break;
        in += skip;
        inLeft -= skip;
        out.append(written);
    }
    return true;
}

// ---------------------------------------------------------------- own converters

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool readHex(const QByteArray &b, qsizetype pos, int digits, char32_t &value)
{
    if (pos + digits > b.size())
        return false;
    value = 0;
    for (int k = 0; k < digits; ++k) {
        int d = hexValue(b.at(pos + k));
        if (d < 0)
            return false;
        value = value * 16 + char32_t(d);
    }
    return true;
}

// C99 universal character names ("\u" four or "\U" eight hex digits) and Java "\u" escapes
// around ASCII.
QString decodeEscapes(const QByteArray &b, bool java)
{
    QString out;
    out.reserve(b.size());
    for (qsizetype k = 0; k < b.size(); ++k) {
        const char c = b.at(k);
        if (c == '\\' && k + 1 < b.size()) {
            char32_t v;
            const char kind = b.at(k + 1);
            if (kind == 'u' && readHex(b, k + 2, 4, v)) {
                if (java || !QChar::isSurrogate(v)) {
                    out += QChar(char16_t(v));
                    k += 5;
                    continue;
                }
            } else if (kind == 'U' && !java && readHex(b, k + 2, 8, v) && v <= 0x10FFFF && !QChar::isSurrogate(v)) {
                out += QString::fromUcs4(&v, 1);
                k += 9;
                continue;
            }
        }
        out += uchar(c) < 0x80 ? QChar(uchar(c)) : QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QByteArray encodeEscapes(const QString &text, bool java)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text.at(k).unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (!java && QChar::isHighSurrogate(u) && k + 1 < text.size() && text.at(k + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(u, text.at(k + 1).unicode());
            out += "\\U" + QByteArray::number(uint(cp), 16).rightJustified(8, '0');
            ++k;
        } else if (!java && QChar::isSurrogate(u)) {
            out += '?';
        } else {
            out += "\\u" + QByteArray::number(uint(u), 16).rightJustified(4, '0');
        }
    }
    return out;
}

QString decodeJisX0201(const QByteArray &b)
{
    QString out;
    out.reserve(b.size());
    for (char c : b) {
        const uchar u = uchar(c);
        if (u == 0x5C)
            out += QChar(0x00A5);
        else if (u == 0x7E)
            out += QChar(0x203E);
        else if (u < 0x80)
            out += QChar(u);
        else if (u >= 0xA1 && u <= 0xDF)
            out += QChar(char16_t(0xFF61 + (u - 0xA1)));
        else
            out += QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QByteArray encodeJisX0201(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text.at(k).unicode();
        if (u < 0x80 && u != 0x5C && u != 0x7E)
            out += char(u);
        else if (u == 0x00A5)
            out += char(0x5C);
        else if (u == 0x203E)
            out += char(0x7E);
        else if (u >= 0xFF61 && u <= 0xFF9F)
            out += char(0xA1 + (u - 0xFF61));
        else {
            if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
                ++k;
            out += '?';
        }
    }
    return out;
}

// JIS X 0208 and JIS X 0212 on their own: pairs of bytes 0x21..0x7E, the same sets that EUC-JP
// carries with the high bit set (and 0x8F before JIS X 0212), so ICU's EUC-JP does the mapping.
QString decodeJisDoubleByte(const QByteArray &b, bool x0212)
{
    QString out;
    QByteArray run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QString part;
        icuDecode("EUC-JP", run, part);
        out += part;
        run.clear();
    };
    for (qsizetype k = 0; k < b.size();) {
        const uchar b1 = uchar(b.at(k));
        const uchar b2 = k + 1 < b.size() ? uchar(b.at(k + 1)) : 0;
        if (b1 >= 0x21 && b1 <= 0x7E && b2 >= 0x21 && b2 <= 0x7E) {
            if (x0212)
                run += char(0x8F);
            run += char(b1 | 0x80);
            run += char(b2 | 0x80);
            k += 2;
        } else {
            flush();
            out += QChar(QChar::ReplacementCharacter);
            ++k;
        }
    }
    flush();
    return out;
}

QByteArray encodeJisDoubleByte(const QString &text, bool x0212)
{
    QByteArray out;
    IcuPtr c = openIcu("EUC-JP");
    if (!c)
        return out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        int len = 1;
        if (text.at(k).isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
            len = 2;
        char buf[16];
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(c.get());
        UConverterFromUCallback oldCb;
        const void *oldCtx;
        ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, &oldCb, &oldCtx, &err);
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(c.get(), buf, sizeof buf,
                                          reinterpret_cast<const UChar *>(text.constData() + k), len, &err);
        k += len - 1;
        const bool ok = U_SUCCESS(err);
        if (ok && !x0212 && n == 2 && uchar(buf[0]) >= 0xA1 && uchar(buf[0]) != 0x8E) {
            out += char(buf[0] & 0x7F);
            out += char(buf[1] & 0x7F);
        } else if (ok && x0212 && n == 3 && uchar(buf[0]) == 0x8F) {
            out += char(buf[1] & 0x7F);
            out += char(buf[2] & 0x7F);
        } else {
            out += "\x22\x2E";  // the geta mark, JIS's sign for a missing character
        }
    }
    return out;
}

QString decodeTable(const ByteTable &t, const QByteArray &b)
{
    QString out;
    out.reserve(b.size());
    for (char c : b) {
        const uchar u = uchar(c);
        if (u < 0x80) {
            out += QChar(u);
            continue;
        }
        out += QChar(t.high[u - 0x80]);
        for (const ByteTable::Extra &e : t.extras)
            if (e.byte == u)
                out += QChar(e.second);
    }
    return out;
}

QByteArray encodeTable(const ByteTable &t, const QString &text)
{
    QHash<char16_t, uchar> reverse;
    for (int k = 0; k < 128; ++k)
        if (t.high[k] != 0xFFFD && t.high[k] >= 0x80)
            reverse.insert(t.high[k], uchar(0x80 + k));
    for (const ByteTable::Prefer &p : t.preferred)
        reverse.insert(p.ch, p.byte);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text.at(k).unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        auto it = reverse.constFind(u);
        if (it != reverse.constEnd()) {
            out += char(it.value());
            continue;
        }
        if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
            ++k;
        out += '?';
    }
    return out;
}

QString decodeOwn(const Resolved &r, const QByteArray &b)
{
    switch (r.own) {
    case OwnKind::C99: return decodeEscapes(b, false);
    case OwnKind::Java: return decodeEscapes(b, true);
    case OwnKind::JisX0201: return decodeJisX0201(b);
    case OwnKind::JisX0208: return decodeJisDoubleByte(b, false);
    case OwnKind::JisX0212: return decodeJisDoubleByte(b, true);
    case OwnKind::Table: return decodeTable(*r.table, b);
    case OwnKind::None: break;
    }
    return QString();
}

QByteArray encodeOwn(const Resolved &r, const QString &text)
{
    switch (r.own) {
    case OwnKind::C99: return encodeEscapes(text, false);
    case OwnKind::Java: return encodeEscapes(text, true);
    case OwnKind::JisX0201: return encodeJisX0201(text);
    case OwnKind::JisX0208: return encodeJisDoubleByte(text, false);
    case OwnKind::JisX0212: return encodeJisDoubleByte(text, true);
    case OwnKind::Table: return encodeTable(*r.table, text);
    case OwnKind::None: break;
    }
    return QByteArray();
}

// Byte order marks, UTF-32 LE before UTF-16 LE, whose mark begins the same way.
struct Bom {
    TBomKind kind;
    QByteArrayView bytes;
};

const Bom boms[] = {
    {TBomKind::Utf8, QByteArrayView("\xEF\xBB\xBF", 3)},
    {TBomKind::Utf32LE, QByteArrayView("\xFF\xFE\x00\x00", 4)},
    {TBomKind::Utf32BE, QByteArrayView("\x00\x00\xFE\xFF", 4)},
    {TBomKind::Utf16LE, QByteArrayView("\xFF\xFE", 2)},
    {TBomKind::Utf16BE, QByteArrayView("\xFE\xFF", 2)},
};

// One direction of conversion through the converter that the charset resolves to; a refused
// charset gives an empty result and the refusal in *error.
template <class In, class Out>
Out convert(const In &in, const QString &charsetName, QString *error,
            bool (*icu)(const QByteArray &, const In &, Out &),
            bool (*viaIconv)(const QByteArray &, const In &, Out &),
            Out (*own)(const Resolved &, const In &))
{
    const Resolved r = resolve(charsetName);
    Out out;
    bool ok = false;
    switch (r.backend) {
    case Backend::Icu: ok = icu(r.name, in, out); break;
    case Backend::Iconv: ok = viaIconv(r.name, in, out); break;
    case Backend::Own: out = own(r, in); ok = true; break;
    case Backend::None: break;
    }
    if (error)
        *error = ok ? QString() : refusal(charsetName);
    return ok ? out : Out();
}

// A surrogate without its other half is no character: U+FFFD in its place. Some converters hand them
// on as they find them (ICU's UTF-7, CESU-8 and SCSU, the JAVA escapes of our own), and a save would
// write one back as it came in UTF-16 but as "?" in UTF-8.
void replaceUnpairedSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            text[i] = QChar(QChar::ReplacementCharacter);
    }
}

// Characters that a code page's converter writes as the code of another character, its twin, which the
// code page reads back: the save's check counts each such pair, at the same place, as the same character.
// Only characters that are themselves in the national standard behind the code page join: Windows gave
// some codes of the standard other characters than the standard's own, so a file holds the twin, while
// the input methods of Linux type the standard's character, which looks the same. Characters written as a
// look-alike of another meaning (glibc's CP932 writes the yen sign as 0x5C, the backslash) stay refused.
struct TwinPair {
    char16_t written;
    char16_t readBack;
};
// JIS X 0208's wave dash, minus, double vertical line, em dash, cent, pound and not signs at 81 60, 81 7C,
// 81 61, 81 5C, 81 91, 81 92 and 81 CA: glibc's CP932 writes each of them at that code (as Python's cp932
// does but for the em dash), and reads the code back as Windows does, as the fullwidth tilde, the
// fullwidth hyphen-minus, the parallel sign, the horizontal bar and the fullwidth cent, pound and not signs.
// The code pages of Windows for Chinese and Korean (ICU's windows-936-2000, -949-2000 and -950-2000) write
// every character they write back as itself: they have no twins.
const TwinPair cp932Twins[] = {{0x301C, 0xFF5E}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x2014, 0x2015},
                               {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}};

std::span<const TwinPair> twinsOf(const Resolved &r)
{
    if (r.backend == Backend::Iconv && r.name == "CP932")
        return cp932Twins;
    return {};
}

}  // namespace

TBomKind DetectBom(const QByteArray &b, int *bomLength)
{
    for (const Bom &m : boms)
        if (b.startsWith(m.bytes)) {
            if (bomLength)
                *bomLength = int(m.bytes.size());
            return m.kind;
        }
    if (bomLength)
        *bomLength = 0;
    return TBomKind::None;
}

QByteArray BomBytes(TBomKind kind)
{
    for (const Bom &m : boms)
        if (m.kind == kind)
            return m.bytes.toByteArray();
    return QByteArray();
}

bool CharsetAvailable(const QString &charsetName)
{
    return resolve(charsetName).backend != Backend::None;
}

QString DecodeText(const QByteArray &bytes, const QString &charsetName, QString *error)
{
    QString text = convert(bytes, charsetName, error, icuDecode, iconvDecode, decodeOwn);
    replaceUnpairedSurrogates(text);
    return text;
}

QByteArray EncodeText(const QString &text, const QString &charsetName, QString *error)
{
    return convert(text, charsetName, error, icuEncode, iconvEncode, encodeOwn);
}

qsizetype FirstCharacterNotReadBack(QStringView written, QStringView readBack, const QString &charsetName)
{
    const std::span<const TwinPair> twins = twinsOf(resolve(charsetName));
    const auto same = [twins](char16_t Written, char16_t ReadBack) {
        if (Written == ReadBack)
            return true;
        for (const TwinPair &t : twins)
            if (t.written == Written && t.readBack == ReadBack)
                return true;
        return false;
    };
    qsizetype i = 0;
    while (i < written.size() && i < readBack.size() && same(written[i].unicode(), readBack[i].unicode()))
        ++i;
    if (i == written.size() && i == readBack.size())
        return -1;
    // A pair of surrogates is one character: a change in its second half is a change of the pair.
    if (i > 0 && i < written.size() && written[i].isLowSurrogate() && written[i - 1].isHighSurrogate())
        --i;
    return i;
}

QString CharacterTypeLocale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return QString();
}

QString LegacyCodePageOfLocale(const QString &locale)
{
    // language[_territory][.codeset][@modifier]
    const auto partEnd = [&locale](qsizetype From, QStringView Ends) {
        qsizetype k = From;
        while (k < locale.size() && !Ends.contains(locale.at(k)))
            ++k;
        return k;
    };
    const qsizetype languageEnd = partEnd(0, u"_.@");
    const QString language = locale.left(languageEnd).toLower();
    QString territory;
    if (languageEnd < locale.size() && locale.at(languageEnd) == QLatin1Char('_'))
        territory = locale.mid(languageEnd + 1, partEnd(languageEnd + 1, u".@") - languageEnd - 1).toUpper();
    const qsizetype at = locale.indexOf(QLatin1Char('@'));
    const QString modifier = at < 0 ? QString() : locale.mid(at + 1).toLower();
    const auto in = [&language](std::initializer_list<const char *> Languages) {
        for (const char *l : Languages)
            if (language == QLatin1String(l))
                return true;
        return false;
    };
    // Languages written in Latin or Cyrillic letters by their locale's modifier.
    if (in({"sr"}))
        return modifier == QLatin1String("latin") ? QStringLiteral("windows-1250") : QStringLiteral("windows-1251");
    if (in({"az", "uz"}))
        return modifier == QLatin1String("cyrillic") ? QStringLiteral("windows-1251") : QStringLiteral("windows-1254");
    if (in({"cs", "sk", "pl", "hu", "sl", "hr", "bs", "sh", "ro", "sq", "tk"}))
        return QStringLiteral("windows-1250");
    if (in({"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "tg", "sah", "cv", "os"}))
        return QStringLiteral("windows-1251");
    if (in({"el"}))
        return QStringLiteral("windows-1253");
    if (in({"tr"}))
        return QStringLiteral("windows-1254");
    if (in({"he", "iw", "yi"}))
        return QStringLiteral("windows-1255");
    if (in({"ar", "fa", "ur", "ps", "ug", "sd", "ckb"}))
        return QStringLiteral("windows-1256");
    if (in({"lt", "lv", "et"}))
        return QStringLiteral("windows-1257");
    if (in({"vi"}))
        return QStringLiteral("windows-1258");
    if (in({"th"}))
        return QStringLiteral("windows-874");
    if (in({"ja"}))
        return QStringLiteral("CP932");
    if (in({"ko"}))
        return QStringLiteral("CP949");
    if (in({"zh"})) {
        const bool traditional = territory == QLatin1String("TW") || territory == QLatin1String("HK")
                                 || territory == QLatin1String("MO") || modifier == QLatin1String("traditional");
        return traditional ? QStringLiteral("CP950") : QStringLiteral("CP936");
    }
    return QStringLiteral("windows-1252");
}

QString SystemCodePageCharset()
{
    return LegacyCodePageOfLocale(CharacterTypeLocale());
}

QString DecodeSystemCodePage(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (!dec.hasError())
        return s;
    return DecodeText(bytes, SystemCodePageCharset());
}

QString DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(bytes);
}

QByteArray EncodeSystemCodePage(const QString &text)
{
    return text.toUtf8();
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII are tested eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

char *AppendUtf8(char *out, QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    auto *o = reinterpret_cast<unsigned char *>(out);
    for (qsizetype i = 0; i < n; ++i) {
#if defined(__SSE2__)
        // Runs of ASCII go eight characters at a time.
        const __m128i high = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128();
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
            o += 8;
            i += 8;
        }
        if (i >= n)
            break;
#endif
        const char16_t u = p[i];
        if (u < 0x80) {
            *o++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                const char32_t c = QChar::surrogateToUcs4(u, p[++i]);
                *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else {
                *o++ = '?';  // a lone surrogate, as QString::toUtf8 writes it
            }
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    return reinterpret_cast<char *>(o);
}
