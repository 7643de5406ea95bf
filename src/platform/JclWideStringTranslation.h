#pragma once
// String routines over UTF-16 text. Positions count characters from 1; 0 means "not found".
// Case is changed one UTF-16 character at a time (QChar::toUpper), so a text and its upper-cased
// form always have the same length and positions carry over between them.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stdexcept>

// Raised by the string routines for bad arguments; what() is the message.
class EJclStringError : public std::runtime_error
{
public:
    explicit EJclStringError(const char *message) : std::runtime_error(message) {}
};

// Flags of WideStrReplace; combine with "|".
enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;

// The value (0 to 15) of an ASCII hexadecimal digit, either case; -1 for any other character.
int WideHexDigitValue(QChar C);
// S upper-cased one UTF-16 character at a time: the result has the length of S.
QString WideUpperCase(const QString &S);
// The program's Trim: characters up to 32 (blanks and control characters) removed at both ends.
// Not QString::trimmed, which keeps control characters and removes Unicode spaces.
QString WideTrim(const QString &S);
// The same, as a view into S. Inline: the file readers call it on every line.
inline QStringView WideTrimView(QStringView S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S.at(b).unicode() <= 32)
        ++b;
    while (e > b && S.at(e - 1).unicode() <= 32)
        --e;
    return S.mid(b, e - b);
}
// How many characters of S (repeats counted) occur in Chars.
int WideCountCharsInSet(const QString &S, const QString &Chars);
// Position of the first SubStr in S at or after Start (Start <= 1 searches all of S); 0 when none,
// when SubStr is empty or when Start lies beyond the end of S. Characters compare exactly.
int WideStrSearch(const QString &SubStr, const QString &S, int Start = 1);
// WideStrSearch on the upper-cased forms of both texts.
int WideStrSearchNoCase(const QString &SubStr, const QString &S, int Start = 1);
// True when S equals its upper-cased form.
bool WideIsUpperCase(const QString &S);
// True when C is alphabetic (Unicode "Alphabetic": letters, letter numbers and the vowel signs of
// scripts that write them as marks). Lone surrogates are not letters.
bool WideIsAlpha(QChar C);
// Replaces Search by Replace in S, from the left, without overlapping and without scanning the
// inserted text again; only the first match unless rfReplaceAll. An empty Search turns an empty S into
// Replace and raises "Search string cannot be blank" for any other S (S is then unchanged).
void WideStrReplace(QString &S, const QString &Search, const QString &Replace, TReplaceFlags Flags = 0);
// Cuts the text before the first Separator off the front of S (with the separator) and returns it;
// without a separator all of S is returned and S becomes empty.
QString WideStrToken(QString &S, QChar Separator);
// The list receives the tokens of S: "a,,b" gives a, "", b; a trailing separator adds no empty token.
void WideStrTokenToStrings(QString S, QChar Separator, QStringList &List);
// Decodes C-style escapes (\n, \t, \x41, \101, ...). An unknown escape keeps its backslash; an octal
// value above 255 raises "Numeric constant too large.".
QString WideStrEscapedToString(const QString &S);
// The text of S after the first SubStr (case ignored); empty when SubStr is absent.
QString WideStrAfter(const QString &SubStr, const QString &S);
// The text of S before the first SubStr (case ignored); all of S when SubStr is absent.
QString WideStrBefore(const QString &SubStr, const QString &S);
// The first Count characters.
QString WideStrLeft(const QString &S, int Count);
// The characters from Index (1-based) to the end.
QString WideStrRestOf(const QString &S, int Index);
// The last Count characters (all of S when Count is at least its length).
QString WideStrRight(const QString &S, int Count);
// Position of the N-th occurrence of SubStr in S, case ignored, occurrences may overlap; 0 when N < 1
// or there are fewer than N.
int WideStrFindNth(const QString &S, const QString &SubStr, int N);
