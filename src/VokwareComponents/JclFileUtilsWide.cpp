/*
 * Takes paths apart by looking for the last "/" and the last dot, resolves and compares them as
 * plain text, and asks the file system about size, existence and write permission. The extracting
 * routines build on one another: the folder and name cuts come first, and the directory, bare name
 * and WidePathExtractElements are made from them. Of the routines that call stat, FileSizeByName
 * throws when the call fails, while the other two answer false. No state is kept between calls.
 */
#include "JclFileUtilsWide.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QChar pathDelim = QLatin1Char('/');

} // namespace

QString WidePathFromWindows(const QString &Path)
{
    QString r(Path);
    // Only the separators change: "C:\a" becomes "C:/a", which WidePathIsAbsolute takes for a
    // relative path.
    r.replace(QLatin1Char('\\'), pathDelim);
    return r;
}

QString WideExtractFileDrive(const QString &)
{
    return QString();
}

QString WideExtractFilePath(const QString &Path)
{
    // Without a "/" lastIndexOf gives -1, so the length is 0 and the result empty;
    // WideExtractFileName then returns the whole text. The two results joined always give Path
    // again.
    return Path.left(Path.lastIndexOf(pathDelim) + 1);
}

QString WideExtractFileName(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(pathDelim) + 1);
}

QString WideExtractFileExt(const QString &Path)
{
    const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last "/" belongs to a folder, so "/a.b/c" has no extension. A name such as
    // ".profile" is all extension, and its bare name is empty.
    if (dot < 0 || dot < Path.lastIndexOf(pathDelim))
        return QString();
    return Path.mid(dot);
}

QString WideExtractFileDir(const QString &Path)
{
    QString dir = WideExtractFilePath(Path);
    // dir is empty or ends in "/", so the chop below can only remove a separator. The test n > 1
    // also keeps the index n - 2 inside the text.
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
    // The same test as in WideExtractFileExt, so the stripped name and the extension together give
    // Name again.
    if (dot < 0 || dot < Name.lastIndexOf(pathDelim))
        return Name;
    return Name.left(dot);
}

Int64 FileSizeByName(const QString &Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0) {
        // Saved at once, because building the message may make calls that change errno.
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
    // stat follows symbolic links, so a link whose target is gone counts as absent.
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool WideFolderCanBeWritten(const QString &Folder)
{
    if (Folder.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(Folder);
    struct stat st {};
    // Making a file needs both the write and the search right on the folder. Without AT_EACCESS
    // the check would be made for the real user instead of the effective one.
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Works on the text alone: where a folder is a symbolic link, "link/.." gives the folder holding
// the link, not the parent of its target.
QString WidePathCanonicalize(const QString &Path)
{
    const bool absolute = Path.startsWith(pathDelim);
    // Skipping empty parts drops doubled and trailing separators: "/a//b/" gives "/a/b".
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
            // In a relative path ".." cancels a named folder before it, but not an earlier "..";
            // that one falls through and is kept. So "a/../../b" gives "../b".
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

QString WidePathAddSeparator(const QString &Path)
{
    return Path.endsWith(pathDelim) ? Path : Path + pathDelim;
}

QString WidePathRemoveSeparator(const QString &Path)
{
    // The root "/" becomes empty here, which WidePathIsChild relies on.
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
    // The outputs are written while Path is still being read, so Path must not be the same object
    // as one of them.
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
    // The size test keeps p[b.size()] inside the text, and the "/" looked for there stops
    // "/directory" from counting as a child of "/dir". With "/" as Base, b is empty and each
    // absolute path except "/" itself lies below it.
    return !p.isEmpty() && b.size() < p.size() && p.startsWith(b, Qt::CaseSensitive) && p[b.size()] == pathDelim;
}

int WidePathCommonPrefixLength(const QString &Path1, const QString &Path2)
{
    if (Path1.isEmpty() || Path2.isEmpty())
        return 0;
    const QString &shorter = Path2.size() < Path1.size() ? Path2 : Path1;
    const QString &other = Path2.size() < Path1.size() ? Path1 : Path2;
    // The length up to and including the last common "/". "/dir/a" and "/dir/b" differ at index 5,
    // after the "/" at index 4, and give 5.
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
