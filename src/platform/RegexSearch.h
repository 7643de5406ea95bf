#pragma once
// Regular-expression search with the program's matching rules, over QRegularExpression (PCRE2):
// case-sensitive unless the expression says otherwise, "." matches line breaks, "^" and "$" only
// at the very start and end of the input (a "$" is never satisfied before a final line break),
// "\d" and "\w" ASCII only. Expressions are written in PCRE2 syntax; an inline "(?m)" gives "^"
// and "$" their per-line meaning.
//
// One object holds one expression and one input. Exec searches from the input's start, ExecNext
// continues after the previous match; a continuation after an empty match starts one character
// further on, so a loop over ExecNext always ends. Positions are 1-based as the design counts
// them; a group that took no part in the match has position 0 and empty text.
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <memory>

class TRegexSearch
{
public:
    TRegexSearch() = default;
    explicit TRegexSearch(const QString &Expression) { SetExpression(Expression); }

    // Compiles Expression; false (and Error() says why) when it does not compile or is empty.
    bool SetExpression(const QString &Expression);
    const QString &Expression() const { return FExpression; }
    bool IsValid() const { return FValid; }
    const QString &Error() const { return FError; }

    void SetInput(const QString &Input);
    const QString &Input() const { return FInput; }

    // Searches from the start of the input; false when there is no match or no valid expression.
    bool Exec();
    // Searches Input from its start.
    bool Exec(const QString &Input);
    // Continues after the previous match (one character further after an empty one).
    bool ExecNext();

    // What the first characters of a longer text (Start) tell about a search of that whole text:
    // Match when it surely holds a match (one found in Start that never looked past its end),
    // NoneBegins when no match can begin before the end of Start whatever follows, Unknown
    // otherwise. The input and the last match are not changed.
    enum class TStartVerdict { Match, NoneBegins, Unknown };
    TStartVerdict ExecOnStart(const QString &Start) const;

    // Sub-match Index of the last match (0 the whole match): text, 1-based position (0 when the
    // group took no part or does not exist) and length.
    QString Match(int Index) const;
    int MatchPos(int Index) const;
    int MatchLen(int Index) const;

    // The expression as PCRE2 gets it: every "$" outside a character class becomes "\z" unless the
    // expression switches multi-line mode on somewhere.
    static QString TranslateExpression(const QString &Expression);
    // Whether Expression compiles; Error receives the reason when it does not.
    static bool Compiles(const QString &Expression, QString *Error = nullptr);

private:
    QString FExpression;
    QString FInput;
    QRegularExpression FRegex;
    QRegularExpressionMatch FMatch;
    bool FValid = false;
    bool FMatched = false;
    QString FError;
};

// ---- Perl-compatible search with a bound on its work ----
//
// Expressions run with PCRE2's own defaults, as Perl has them: case-sensitive, "." stops at a line
// feed, "^" matches only at the start and "$" at the end or before a final line feed; "\d" and "\w"
// are ASCII. This is the matching of expressions that users write for their own text (the
// extraction rules of film pages), run over texts of any size: PCRE2 bounds the work of one attempt
// at one position (its match limit), not of a whole search, so an expression that backtracks heavily
// at every position of a long text would run for hours. Each search here draws on a budget of steps
// instead (one per pattern item tried, one per character the search moves its start on), and ends
// as too complex when the budget is spent.

// Steps a search may still take; one budget may serve several searches.
class TRegexBudget
{
public:
    explicit TRegexBudget(qint64 Steps) : FLeft(Steps) {}
    qint64 Left() const { return FLeft; }
    bool Spent() const { return FLeft < 0; }
    // Takes Steps; false when that spends the budget.
    bool Take(qint64 Steps)
    {
        FLeft -= Steps;
        return FLeft >= 0;
    }

private:
    qint64 FLeft;
};

class TBoundedRegexSearch
{
public:
    enum class TResult { Match, NoMatch, TooComplex };

    TBoundedRegexSearch();
    explicit TBoundedRegexSearch(const QString &Expression);
    ~TBoundedRegexSearch();
    TBoundedRegexSearch(const TBoundedRegexSearch &) = delete;
    TBoundedRegexSearch &operator=(const TBoundedRegexSearch &) = delete;

    // Compiles Expression; false (and Error() says why, with the offset) when it does not compile or
    // is empty.
    bool SetExpression(const QString &Expression);
    const QString &Expression() const;
    bool IsValid() const;
    const QString &Error() const;
    // The number of capturing groups of the expression (0 without a valid one).
    int GroupCount() const;

    // Searches Subject from its start for the first match, drawing on Budget.
    TResult Exec(const QString &Subject, TRegexBudget &Budget);

    // Group Index of the last match (0 the whole match): text, 1-based position (0 when the group
    // took no part or does not exist) and length.
    QString Match(int Index) const;
    int MatchPos(int Index) const;
    int MatchLen(int Index) const;

private:
    struct Engine;
    std::unique_ptr<Engine> d;
};
