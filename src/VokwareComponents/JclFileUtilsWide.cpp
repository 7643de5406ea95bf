#include "JclFileUtilsWide.h"

#include <QFile>
#include <QFontMetrics>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

QString WidePathFromWindows(const QString &Path)
{
    QString r(Path);
    r.replace(QLatin1Char('\\'), pathDelim);
    return r;
}

QString WideExtractFileDrive(const QString &)
{
    return QString();
}

QString WideExtractFilePath(const QString &Path)
{
    return Path.left(Path.lastIndexOf(pathDelim) + 1);
}

QString WideExtractFileName(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(pathDelim) + 1);
}

QString WideExtractFileExt(const QString &Path)
{
    const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < Path.lastIndexOf(pathDelim))
        return QString();
    return Path.mid(dot);
}

QString WideExtractFileDir(const QString &Path)
{
    QString dir = WideExtractFilePath(Path);
    const qsizetype n = dir.size();
    // The root "/" and a "/" after another "/" stay.
    if (n > 1 && dir[n - 2] != pathDelim)
        dir.chop(1);
    return dir;
}

QString WideExtractBareFileName(const QString &Path)
{
    return WideStripFileExt(WideExtractFileName(Path));
}

QString WideStripFileExt(const QString &Name)
{
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < Name.lastIndexOf(pathDelim))
        return Name;
    return Name.left(dot);
}

Int64 FileSizeByName(const QString &Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0) {
        const int code = errno;
        throw EJclFileUtilsError("System Error.  Code: " + std::to_string(code) + ".\n" + std::strerror(code));
    }
    if (S_ISDIR(st.st_mode))
        return 0;
    return Int64(st.st_size);
}

bool WideFileExists(const QString &Path)
{
    if (Path.isEmpty())
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString WidePathCanonicalize(const QString &Path)
{
    const bool absolute = Path.startsWith(pathDelim);
    const QStringList parts = Path.mid(absolute ? 1 : 0).split(pathDelim, Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &e : parts) {
        if (e == QLatin1String("."))
            continue;
        if (e == QLatin1String("..")) {
            if (absolute) {
                // ".." above the root stays at the root.
                if (!kept.isEmpty())
                    kept.removeLast();
                continue;
            }
            if (!kept.isEmpty() && kept.last() != QLatin1String("..")) {
                kept.removeLast();
                continue;
            }
        }
        kept.append(e);
    }
    const QString joined = kept.join(pathDelim);
    if (absolute)
        return pathDelim + joined;
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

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

QString WidePathAddSeparator(const QString &Path)
{
    return Path.endsWith(pathDelim) ? Path : Path + pathDelim;
}

QString WidePathRemoveSeparator(const QString &Path)
{
    return Path.endsWith(pathDelim) ? Path.left(Path.size() - 1) : Path;
}

QString WideExtractFileDirWithSeparator(const QString &Path)
{
    return WidePathAddSeparator(WideExtractFileDir(Path));
}

void WidePathExtractElements(const QString &Path, QString &Drive, QString &Folder, QString &BareName,
                             QString &Ext)
{
    // The root of an absolute path stands where a drive would be.
    Drive = WidePathIsAbsolute(Path) ? QString(pathDelim) : QString();
    Folder = WideExtractFilePath(Path);
    if (Folder.endsWith(pathDelim))
        Folder.chop(1);
    if (Folder.startsWith(pathDelim))
        Folder.remove(0, 1);
    BareName = WideExtractBareFileName(Path);
    Ext = WideExtractFileExt(Path);
}

bool WidePathIsChild(const QString &Path, const QString &Base)
{
    const QString p = WidePathRemoveSeparator(Path);
    const QString b = WidePathRemoveSeparator(Base);
    return !p.isEmpty() && b.size() < p.size() && p.startsWith(b, Qt::CaseSensitive) && p[b.size()] == pathDelim;
}

int WidePathCommonPrefixLength(const QString &Path1, const QString &Path2)
{
    if (Path1.isEmpty() || Path2.isEmpty())
        return 0;
    const QString &shorter = Path2.size() < Path1.size() ? Path2 : Path1;
    const QString &other = Path2.size() < Path1.size() ? Path1 : Path2;
    int recorded = 0;
    for (qsizetype i = 0; i < shorter.size(); ++i) {
        if (shorter[i] != other[i])
            return recorded;
        if (shorter[i] == pathDelim)
            recorded = int(i + 1);
    }
    return int(shorter.size());
}

bool WidePathIsAbsolute(const QString &Path)
{
    return Path.startsWith(pathDelim);
}

bool WideHasDevicePrefix(const QString &)
{
    return false;
}

bool WidePathIsUNC(const QString &)
{
    return false;
}
