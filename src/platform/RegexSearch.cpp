#include "RegexSearch.h"

namespace {

// True when an inline option group such as "(?m)", "(?im)" or "(?m:" switches multi-line on.
bool switchesMultiline(const QString &e)
{
    for (qsizetype i = 0; i + 2 < e.size(); ++i) {
        if (e[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (e[i] != QLatin1Char('(') || e[i + 1] != QLatin1Char('?'))
            continue;
        bool on = true;
        for (qsizetype k = i + 2; k < e.size(); ++k) {
            const QChar c = e[k];
            if (c == QLatin1Char('-'))
                on = false;
            else if (c == QLatin1Char('m') && on)
                return true;
            else if (!c.isLetter() && c != QLatin1Char('^'))
                break;
        }
    }
    return false;
}

}  // namespace

QString TRegexSearch::TranslateExpression(const QString &e)
{
    if (!e.contains(QLatin1Char('$')) || switchesMultiline(e))
        return e;
    QString out;
    out.reserve(e.size() + 8);
    const qsizetype n = e.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = e[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n && e[i + 1] == QLatin1Char('Q')) {
                // Quoted text up to "\E" stays as it is.
                qsizetype end = e.indexOf(QLatin1String("\\E"), i + 2);
                end = end < 0 ? n : end + 2;
                out += e.mid(i, end - i);
                i = end;
                continue;
            }
            out += e.mid(i, 2);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[')) {
            // A character class: "$" inside it is a literal.
            qsizetype k = i + 1;
            if (k < n && e[k] == QLatin1Char('^'))
                ++k;
            if (k < n && e[k] == QLatin1Char(']'))
                ++k;
            while (k < n && e[k] != QLatin1Char(']')) {
                if (e[k] == QLatin1Char('\\')) {
                    k += 2;
                    continue;
                }
                if (e[k] == QLatin1Char('[') && k + 1 < n && e[k + 1] == QLatin1Char(':')) {
                    const qsizetype close = e.indexOf(QLatin1String(":]"), k + 2);
                    if (close >= 0) {
                        k = close + 2;
                        continue;
                    }
                }
                ++k;
            }
            k = qMin(k + 1, n);
            out += e.mid(i, k - i);
            i = k;
            continue;
        }
        if (c == QLatin1Char('(') && i + 2 < n && e[i + 1] == QLatin1Char('?') && e[i + 2] == QLatin1Char('#')) {
            qsizetype end = e.indexOf(QLatin1Char(')'), i + 3);
            end = end < 0 ? n : end + 1;
            out += e.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('$'))
            out += QLatin1String("\\z");
        else
            out += c;
        ++i;
    }
    return out;
}

bool TRegexSearch::Compiles(const QString &Expression, QString *Error)
{
    TRegexSearch re;
    const bool ok = re.SetExpression(Expression);
    if (Error)
        *Error = re.Error();
    return ok;
}

bool TRegexSearch::SetExpression(const QString &Expression)
{
    FExpression = Expression;
    FMatched = false;
    FMatch = QRegularExpressionMatch();
    if (Expression.isEmpty()) {
        FValid = false;
        FError = QStringLiteral("empty expression");
        FRegex = QRegularExpression();
        return false;
    }
    FRegex = QRegularExpression(TranslateExpression(Expression), QRegularExpression::DotMatchesEverythingOption);
    FValid = FRegex.isValid();
    FError = FValid ? QString()
                    : QStringLiteral("%1 at offset %2 of \"%3\"")
                          .arg(FRegex.errorString())
                          .arg(FRegex.patternErrorOffset())
                          .arg(Expression);
    if (FValid)
        FRegex.optimize();
    return FValid;
}

void TRegexSearch::SetInput(const QString &Input)
{
    FInput = Input;
    FMatched = false;
    FMatch = QRegularExpressionMatch();
}

bool TRegexSearch::Exec()
{
    FMatched = false;
    if (!FValid)
        return false;
    FMatch = FRegex.match(FInput);
    FMatched = FMatch.hasMatch();
    return FMatched;
}

bool TRegexSearch::Exec(const QString &Input)
{
    SetInput(Input);
    return Exec();
}

bool TRegexSearch::ExecNext()
{
    if (!FValid || !FMatched)
        return false;
    qsizetype from = FMatch.capturedEnd(0);
    if (FMatch.capturedLength(0) == 0) {
        // Step over one character (both halves of a surrogate pair).
        if (from < FInput.size() && FInput[from].isHighSurrogate() && from + 1 < FInput.size()
            && FInput[from + 1].isLowSurrogate())
            from += 2;
        else
            from += 1;
    }
    FMatched = false;
    if (from > FInput.size())
        return false;
    // The input was checked by Exec; checking it again at every step would make a walk over a long
    // input quadratic.
    FMatch = FRegex.match(FInput, from, QRegularExpression::NormalMatch,
                          QRegularExpression::DontCheckSubjectStringMatchOption);
    FMatched = FMatch.hasMatch();
    return FMatched;
}

TRegexSearch::TStartVerdict TRegexSearch::ExecOnStart(const QString &Start) const
{
    if (!FValid)
        return TStartVerdict::NoneBegins;
    // A hard partial search stops at the first attempt that reaches the end of Start: a complete
    // match it returns depends on nothing beyond Start, and without a partial one every attempt
    // that began in Start failed on characters of Start.
    const QRegularExpressionMatch m = FRegex.match(Start, 0, QRegularExpression::PartialPreferFirstMatch);
    if (m.hasMatch())
        return TStartVerdict::Match;
    return m.hasPartialMatch() ? TStartVerdict::Unknown : TStartVerdict::NoneBegins;
}

QString TRegexSearch::Match(int Index) const
{
    if (!FMatched || Index < 0 || Index > FRegex.captureCount())
        return QString();
    return FMatch.captured(Index);
}

int TRegexSearch::MatchPos(int Index) const
{
    if (!FMatched || Index < 0 || Index > FRegex.captureCount())
        return 0;
    const qsizetype s = FMatch.capturedStart(Index);
    return s < 0 ? 0 : int(s) + 1;
}

int TRegexSearch::MatchLen(int Index) const
{
    if (!FMatched || Index < 0 || Index > FRegex.captureCount())
        return 0;
    return int(FMatch.capturedLength(Index));
}
