/*
 * Holds two independent searchers. TRegexSearch rewrites "$", compiles with QRegularExpression and
 * keeps its input and last match, so SetExpression and Exec must succeed before ExecNext or the
 * group readers give anything. TBoundedRegexSearch calls PCRE2 directly: an automatic callout
 * before each pattern item draws on the caller's budget, and a search that runs out ends as
 * TooComplex. Its Exec keeps the subject, because the group readers later cut their text from it
 * by PCRE2's offsets.
 */
#include "RegexSearch.h"

// Must stand before pcre2.h, which picks its types by it; 16 fits the UTF-16 units of QString, so
// no text is converted.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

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
        // Letters after "-" are switched off: "(?m-i)" counts as multi-line and "(?i-m)" does not.
        // Any other sign, such as ":" or "<", ends the option letters.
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

// Copies the expression piece by piece, so that only a "$" acting as an anchor is replaced:
// "[$]\$$" becomes "[$]\$\z". PCRE2's own "$" would also match before a final line feed, which
// "\z" does not.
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
            // A lone backslash at the end is copied as one character and left for the compiler to
            // refuse.
            out += e.mid(i, 2);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[')) {
            // A character class: "$" inside it is a literal.
            qsizetype k = i + 1;
            // A "]" right after "[" or "[^" is a member of the class and does not close it: "[]$]"
            // holds "]" and "$".
            if (k < n && e[k] == QLatin1Char('^'))
                ++k;
            if (k < n && e[k] == QLatin1Char(']'))
                ++k;
            while (k < n && e[k] != QLatin1Char(']')) {
                if (e[k] == QLatin1Char('\\')) {
                    k += 2;
                    continue;
                }
                // The "]" of a named set must not end the class: in "[[:digit:]$]" the "$" is
                // still inside.
                if (e[k] == QLatin1Char('[') && k + 1 < n && e[k + 1] == QLatin1Char(':')) {
                    const qsizetype close = e.indexOf(QLatin1String(":]"), k + 2);
                    if (close >= 0) {
                        k = close + 2;
                        continue;
                    }
                }
                ++k;
            }
            // A backslash as the last character moves k beyond the end, and an unclosed class
            // leaves it at the end; both are cut back to n.
            k = qMin(k + 1, n);
            out += e.mid(i, k - i);
            i = k;
            continue;
        }
        // A comment group is copied whole, since a "[" in it would otherwise open a class: in
        // "(?#[)$" the last "$" would be missed.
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
    // The old match goes first, so a refused expression leaves no groups of the former one to
    // read.
    FExpression = Expression;
    FMatched = false;
    FMatch = QRegularExpressionMatch();
    // PCRE2 would accept an empty pattern and match it everywhere, so it is refused by hand.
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

// With "a*" on "baa", Exec finds an empty match at offset 0, the next call starts at 1 and finds
// "aa", the next finds an empty match at 3, and the last would start at 4, past the end, and
// returns false.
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
    // Cleared before the early return, so once the walk has ended further calls return false too.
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

// "ab" on "xab" gives Match; "ab+" on "xab" gives Unknown, because another "b" could follow; "ab+"
// on "xyz" gives NoneBegins.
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
    // A group that took no part has start -1 and becomes 0; a group at offset 0 becomes 1.
    return s < 0 ? 0 : int(s) + 1;
}

int TRegexSearch::MatchLen(int Index) const
{
    if (!FMatched || Index < 0 || Index > FRegex.captureCount())
        return 0;
    return int(FMatch.capturedLength(Index));
}

// ---- TBoundedRegexSearch ----

namespace {

// What a search's callouts need: the budget and where the last attempt started.
struct SearchCost {
    TRegexBudget *budget = nullptr;
    PCRE2_SIZE lastStart = 0;
};

// Charges one step for the item plus the distance the start has moved: from 3 to 10 costs 1 + 7 =
// 8. The distance matters because PCRE2 can skip over characters where no match can begin without
// any callout. The negative return value ends the whole search, where a positive one would only
// make it backtrack.
int countStep(pcre2_callout_block_16 *block, void *data)
{
    auto *cost = static_cast<SearchCost *>(data);
    qint64 steps = 1;
    if (block->start_match > cost->lastStart) {
        steps += qint64(block->start_match - cost->lastStart);
        cost->lastStart = block->start_match;
    }
    return cost->budget->Take(steps) ? 0 : PCRE2_ERROR_CALLOUT;
}

// Heap for the backtracking of the interpreter (used where the JIT compiler is not available), in KiB.
constexpr uint32_t heapLimitKiB = 64 * 1024;

}  // namespace

// Owns the PCRE2 objects. The context keeps a pointer to cost, so an Engine must stay at its
// address, which the unique_ptr to it ensures.
struct TBoundedRegexSearch::Engine {
    QString expression;
    QString error;
    QString subject;
    pcre2_code_16 *code = nullptr;
    pcre2_match_data_16 *matchData = nullptr;
    pcre2_match_context_16 *context = nullptr;
    pcre2_jit_stack_16 *jitStack = nullptr;
    SearchCost cost;
    int groups = 0;
    int matched = 0;  // groups set by the last match (0 without one)

    Engine()
    {
        context = pcre2_match_context_create_16(nullptr);
        pcre2_set_heap_limit_16(context, heapLimitKiB);
        pcre2_set_callout_16(context, countStep, &cost);
        jitStack = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
        // With a null callback PCRE2 takes the last argument as the stack itself.
        pcre2_jit_stack_assign_16(context, nullptr, jitStack);
    }
    ~Engine()
    {
        release();
        pcre2_jit_stack_free_16(jitStack);
        pcre2_match_context_free_16(context);
    }
    void release()
    {
        pcre2_match_data_free_16(matchData);
        pcre2_code_free_16(code);
        matchData = nullptr;
        code = nullptr;
        groups = 0;
        matched = 0;
    }
    // PCRE2 returns the highest set group plus one. For "(a)|(b)" on "a" that is 2, so group 2 is
    // out of range; on "b" it is 3, and group 1 is in range yet unset, which MatchPos checks for.
    bool groupSet(int index) const { return code && index >= 0 && index < matched; }
};

TBoundedRegexSearch::TBoundedRegexSearch() : d(std::make_unique<Engine>()) {}

TBoundedRegexSearch::TBoundedRegexSearch(const QString &Expression) : TBoundedRegexSearch()
{
    SetExpression(Expression);
}

// Defined here because the unique_ptr can delete an Engine only where the type is complete.
TBoundedRegexSearch::~TBoundedRegexSearch() = default;

bool TBoundedRegexSearch::SetExpression(const QString &Expression)
{
    d->release();
    d->expression = Expression;
    d->error.clear();
    if (Expression.isEmpty()) {
        d->error = QStringLiteral("empty expression");
        return false;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // Automatic callouts before every item count the steps; invalid UTF-16 in a subject never matches
    // instead of failing the search.
    d->code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(Expression.utf16()), PCRE2_SIZE(Expression.size()),
                               PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_AUTO_CALLOUT, &errorCode, &errorOffset,
                               nullptr);
    if (!d->code) {
        char16_t message[256];
        const int length = pcre2_get_error_message_16(errorCode, reinterpret_cast<PCRE2_UCHAR16 *>(message), 256);
        d->error = QStringLiteral("%1 at offset %2")
                       .arg(QString::fromUtf16(message, length > 0 ? length : 0))
                       .arg(qulonglong(errorOffset));
        return false;
    }
    pcre2_jit_compile_16(d->code, PCRE2_JIT_COMPLETE);  // without it the interpreter runs, as correctly
    uint32_t groups = 0;
    pcre2_pattern_info_16(d->code, PCRE2_INFO_CAPTURECOUNT, &groups);
    d->groups = int(groups);
    d->matchData = pcre2_match_data_create_from_pattern_16(d->code, nullptr);
    return true;
}

const QString &TBoundedRegexSearch::Expression() const
{
    return d->expression;
}

bool TBoundedRegexSearch::IsValid() const
{
    return d->code != nullptr;
}

const QString &TBoundedRegexSearch::Error() const
{
    return d->error;
}

int TBoundedRegexSearch::GroupCount() const
{
    return d->groups;
}

TBoundedRegexSearch::TResult TBoundedRegexSearch::Exec(const QString &Subject, TRegexBudget &Budget)
{
    // Reset before the early returns, so a search that does not run leaves no groups of the
    // previous one.
    d->matched = 0;
    if (!d->code)
        return TResult::NoMatch;
    // A budget at exactly 0 is not yet spent; the first callout then takes it below zero.
    if (Budget.Spent())
        return TResult::TooComplex;
    d->subject = Subject;
    d->cost.budget = &Budget;
    d->cost.lastStart = 0;
    const int rc = pcre2_match_16(d->code, reinterpret_cast<PCRE2_SPTR16>(d->subject.utf16()),
                                  PCRE2_SIZE(d->subject.size()), 0, 0, d->matchData, d->context);
    // The budget belongs to the caller and may be gone after this call.
    d->cost.budget = nullptr;
    // Zero would mean too few places for the groups, which cannot happen with match data made from
    // the pattern.
    if (rc > 0) {
        d->matched = rc;
        return TResult::Match;
    }
    switch (rc) {
    // These codes mean that a limit stopped the search, so whether a match exists is not known.
    case PCRE2_ERROR_CALLOUT:
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
        return TResult::TooComplex;
    default:
        return TResult::NoMatch;
    }
}

QString TBoundedRegexSearch::Match(int Index) const
{
    const int pos = MatchPos(Index);
    return pos > 0 ? d->subject.mid(pos - 1, MatchLen(Index)) : QString();
}

int TBoundedRegexSearch::MatchPos(int Index) const
{
    if (!d->groupSet(Index))
        return 0;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer_16(d->matchData);
    return ovector[2 * Index] == PCRE2_UNSET ? 0 : int(ovector[2 * Index]) + 1;
}

int TBoundedRegexSearch::MatchLen(int Index) const
{
    if (MatchPos(Index) == 0)
        return 0;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer_16(d->matchData);
    return int(ovector[2 * Index + 1] - ovector[2 * Index]);
}
