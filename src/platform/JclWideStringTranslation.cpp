/*
 * Searches, cuts, trims, replaces and decodes UTF-16 text on top of QString. Positions count from
 * 1 and are converted to Qt's 0-based index right at the Qt call. Searches that ignore case
 * upper-case both texts one code unit at a time and then compare exactly, so a position found in
 * the folded copy can be applied to the original string. The before and after cutters and the N-th
 * search all rest on WideStrSearch and test its 0 for "not found".
 */
#include "JclWideStringTranslation.h"

#include <unicode/uchar.h>

namespace {

bool isOctalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

} // namespace

int WideHexDigitValue(QChar C)
{
    const char16_t u = C.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString WideUpperCase(const QString &S)
{
    QString r(S);
    for (QChar &c : r)
        c = c.toUpper();
    return r;
}

QString WideTrim(const QString &S)
{
    const QStringView t = WideTrimView(S);
    // With nothing to trim, S itself is returned and shares its data instead of being copied.
    return t.size() == S.size() ? S : t.toString();
}

int WideCountCharsInSet(const QString &S, const QString &Chars)
{
    int count = 0;
    for (const QChar c : S)
        if (Chars.contains(c))
            ++count;
    return count;
}

int WideStrSearch(const QString &SubStr, const QString &S, int Start)
{
    if (SubStr.isEmpty())
        return 0;
    if (Start < 1)
        Start = 1;
    if (Start > S.size())
        return 0;
    // indexOf gives -1 when nothing is found, which the added 1 turns into 0. Searching "b" in
    // "abab" from 3 asks Qt from index 2, gets 3 and returns 4.
    return int(S.indexOf(SubStr, Start - 1, Qt::CaseSensitive)) + 1;
}

int WideStrSearchNoCase(const QString &SubStr, const QString &S, int Start)
{
    return WideStrSearch(WideUpperCase(SubStr), WideUpperCase(S), Start);
}

bool WideIsUpperCase(const QString &S)
{
    // Digits, punctuation and an empty text pass, as upper-casing leaves them unchanged.
    for (const QChar c : S)
        if (c.toUpper() != c)
            return false;
    return true;
}

bool WideIsAlpha(QChar C)
{
    // Both halves of a surrogate pair are turned away, so letters beyond U+FFFF do not count as
    // alphabetic here.
    if (C.isSurrogate())
        return false;
    return u_hasBinaryProperty(UChar32(C.unicode()), UCHAR_ALPHABETIC);
}

void WideStrReplace(QString &S, const QString &Search, const QString &Replace, TReplaceFlags Flags)
{
    if (Search.isEmpty()) {
        if (S.isEmpty()) {
            S = Replace;
            return;
        }
        throw EJclStringError("Search string cannot be blank");
    }
    if (S.isEmpty())
        return;

    const bool ignoreCase = (Flags & rfIgnoreCase) != 0;
    const bool replaceAll = (Flags & rfReplaceAll) != 0;
    const QString search = ignoreCase ? WideUpperCase(Search) : Search;
    const qsizetype n = S.size();
    const qsizetype m = search.size();
    // Folds only the character from S, because the search text has already been folded once above.
    auto same = [ignoreCase](QChar a, QChar b) { return (ignoreCase ? a.toUpper() : a) == b; };

    QString result;
    result.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        // The length test keeps S[i + k] inside the text. Replacing "aa" by "b" in "aaa" matches
        // at 0, moves to 2, finds one character left and copies it: "ba".
        if (same(S[i], search[0]) && n - i >= m) {
            qsizetype k = 1;
            while (k < m && same(S[i + k], search[k]))
                ++k;
            if (k == m) {
                result += Replace;
                i += m;
                // For a single replacement the rest is copied in one piece, and i = n ends the
                // loop.
                if (!replaceAll) {
                    result += QStringView(S).mid(i);
                    i = n;
                }
                continue;
            }
        }
        result += S[i];
        ++i;
    }
    S = result;
}

QString WideStrToken(QString &S, QChar Separator)
{
    const qsizetype p = S.indexOf(Separator);
    QString token;
    if (p >= 0) {
        token = S.left(p);
        S.remove(0, p + 1);
    } else {
        token = S;
        S.clear();
    }
    return token;
}

// S is taken by value because the loop eats it up: "a,,b" shrinks to ",b", then "b", then nothing.
void WideStrTokenToStrings(QString S, QChar Separator, QStringList &List)
{
    List.clear();
    while (!S.isEmpty())
        List.append(WideStrToken(S, Separator));
}

QString WideStrEscapedToString(const QString &S)
{
    QString r;
    r.reserve(S.size());
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            r += c;
            ++i;
            continue;
        }
        const QChar e = S[i + 1];
        // Steps over the backslash and the escape letter together, so the cases below consume only
        // the digits that follow.
        i += 2;
        switch (e.unicode()) {
        case u'a': r += QChar(7); break;
        case u'b': r += QChar(8); break;
        case u'f': r += QChar(12); break;
        case u'n': r += QChar(10); break;
        case u'r': r += QChar(13); break;
        case u't': r += QChar(9); break;
        case u'v': r += QChar(11); break;
        case u'\\':
        case u'?':
        case u'"':
        case u'\'':
            r += e;
            break;
        case u'x': {
            if (i >= n || WideHexDigitValue(S[i]) < 0) {
                // "\x" without a digit stays as written; reading goes on after the "x".
                r += QLatin1String("\\x");
                break;
            }
            // Takes at most two digits: "\x414" gives "A" followed by a plain "4".
            int value = 0;
            for (int k = 0; k < 2 && i < n && WideHexDigitValue(S[i]) >= 0; ++k, ++i)
                value = value * 16 + WideHexDigitValue(S[i]);
            r += QChar(value);
            break;
        }
        default:
            // Up to three octal digits, the first already in e: "\101" is 64 + 1 = 65, while
            // "\400" is 256 and raises.
            if (isOctalDigit(e)) {
                int value = e.unicode() - u'0';
                for (int k = 0; k < 2 && i < n && isOctalDigit(S[i]); ++k, ++i)
                    value = value * 8 + (S[i].unicode() - u'0');
                if (value > 255)
                    throw EJclStringError("Numeric constant too large.");
                r += QChar(value);
            } else {
                r += QLatin1Char('\\');
                r += e;
            }
            break;
        }
    }
    return r;
}

QString WideStrAfter(const QString &SubStr, const QString &S)
{
    const int p = WideStrSearchNoCase(SubStr, S, 1);
    // For "=" in "key=v" p is 4, so the cut starts at index 4 - 1 + 1 = 4 and leaves "v".
    return p > 0 ? S.mid(p - 1 + SubStr.size()) : QString();
}

QString WideStrBefore(const QString &SubStr, const QString &S)
{
    const int p = WideStrSearchNoCase(SubStr, S, 1);
    return p > 0 ? S.left(p - 1) : S;
}

QString WideStrLeft(const QString &S, int Count)
{
    return Count > 0 ? S.left(Count) : QString();
}

QString WideStrRestOf(const QString &S, int Index)
{
    return S.mid(Index > 1 ? Index - 1 : 0);
}

QString WideStrRight(const QString &S, int Count)
{
    if (Count <= 0)
        return QString();
    return Count >= S.size() ? S : S.right(Count);
}

int WideStrFindNth(const QString &S, const QString &SubStr, int N)
{
    if (N < 1)
        return 0;
    const QString s = WideUpperCase(S);
    const QString sub = WideUpperCase(SubStr);
    int p = WideStrSearch(sub, s, 1);
    // Going on from p + 1 rather than past the match lets occurrences overlap: "aa" in "aaa" is
    // found at 1 and then at 2. A miss sets p to 0 and ends the loop.
    for (int k = 1; k < N && p > 0; ++k)
        p = WideStrSearch(sub, s, p + 1);
    return p;
}
