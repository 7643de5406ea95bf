// A path shortened with "..." to fit a width in a font. Apart from the rest of JclFileUtilsWide so
// that the command-line tools, which use the path routines, do not load the GUI library.
#include "JclFileUtilsWide.h"

#include <QFontMetrics>

namespace {

constexpr QChar pathDelim = QLatin1Char('/');

QString ellipsis()
{
    return QStringLiteral("...");
}

// Cut length that does not split a surrogate pair.
qsizetype safeCut(const QString &s, qsizetype n)
{
    if (n > 0 && n < s.size() && s[n - 1].isHighSurrogate() && s[n].isLowSurrogate())
        --n;
    return n;
}

// The longest prefix length n (0..maxLen) for which make(n) fits Width; -1 when not even make(0) fits.
template <typename Make>
qsizetype longestFitting(const QFontMetrics &fm, int width, qsizetype maxLen, Make make)
{
    if (fm.horizontalAdvance(make(0)) > width)
        return -1;
    qsizetype lo = 0, hi = maxLen;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fm.horizontalAdvance(make(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

QString WideCompactPath(const QFontMetrics *DC, const QString &Path, int Width, bool EndEllipsis)
{
    if (!DC || Path.isEmpty() || Width < 1)
        return QString();
    const QFontMetrics &fm = *DC;
    if (fm.horizontalAdvance(Path) <= Width)
        return Path;

    if (!EndEllipsis) {
        const qsizetype slash = Path.lastIndexOf(pathDelim);
        if (slash < 0)
            return Path; // a bare name has no folders to give way
        const QString head = Path.left(slash);
        const QString tail = Path.mid(slash);
        const qsizetype n = longestFitting(fm, Width, head.size(), [&](qsizetype k) {
            return head.left(safeCut(head, k)) + ellipsis() + tail;
        });
        // When even "..." and the name do not fit, they are the result all the same.
        return head.left(n < 0 ? 0 : safeCut(head, n)) + ellipsis() + tail;
    }

    const qsizetype n = longestFitting(fm, Width, Path.size(), [&](qsizetype k) {
        return Path.left(safeCut(Path, k)) + ellipsis();
    });
    return Path.left(n < 0 ? 0 : safeCut(Path, n)) + ellipsis();
}

QString WideFitPath(const QFontMetrics *DC, const QString &Path, int Width)
{
    const QString compact = WideCompactPath(DC, Path, Width, false);
    if (compact.isEmpty() || DC->horizontalAdvance(compact) <= Width)
        return compact;
    const QFontMetrics &fm = *DC;
    // Not even ".../name" fits: the "..." before the name goes next.
    const QString name = Path.mid(Path.lastIndexOf(pathDelim) + 1);
    if (name.isEmpty()) // a folder's path: its end is what it names
        return fm.elidedText(compact, Qt::ElideMiddle, Width);
    if (fm.horizontalAdvance(name) <= Width)
        return name;
    // Then the name's middle, marked with one "…": its start and its extension stay as far as they fit.
    // The start says which file it is: the extension stays only while at least as many letters of the
    // start stay with it as it has itself.
    const QString mark = QStringLiteral("\u2026");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stem = name.left(name.size() - extension.size());
    const qsizetype kept = longestFitting(fm, Width, stem.size(), [&](qsizetype k) {
        return stem.left(safeCut(stem, k)) + mark + extension;
    });
    if (kept > 0 && kept >= extension.size())
        return stem.left(safeCut(stem, kept)) + mark + extension;
    // Less room: the name's start alone.
    const qsizetype start = longestFitting(fm, Width, name.size(), [&](qsizetype k) {
        return name.left(safeCut(name, k)) + mark;
    });
    return start < 0 ? QString() : name.left(safeCut(name, start)) + mark;
}
