#pragma once
// Path routines over UTF-16 text, for Linux paths: "/" is the only separator, there are no drives,
// UNC names or device prefixes, ":" is an ordinary character of a name, and names compare with exact
// case. The routines decide on the characters of the path alone, except WideFileExists,
// WideFolderCanBeWritten and FileSizeByName, which look at the file system.
#include <QString>
#include <stdexcept>
#include <string>

#include "DelphiTypes.h"

class QFontMetrics;

// Raised when a file routine cannot read the file system; what() is the system's message.
class EJclFileUtilsError : public std::runtime_error
{
public:
    explicit EJclFileUtilsError(const std::string &message) : std::runtime_error(message) {}
};

// A path as written in a file made on Windows, with every "\" turned into "/".
QString WidePathFromWindows(const QString &Path);

// Always empty: a Linux path has no drive.
QString WideExtractFileDrive(const QString &Path);
// Everything up to and including the last "/".
QString WideExtractFilePath(const QString &Path);
// Everything after the last "/".
QString WideExtractFileName(const QString &Path);
// The extension with its dot: from the last dot to the end when that dot follows the last "/".
QString WideExtractFileExt(const QString &Path);
// WideExtractFilePath without its trailing "/", except when that "/" is the root or follows another "/".
QString WideExtractFileDir(const QString &Path);
// The file name without its extension.
QString WideExtractBareFileName(const QString &Path);
// Name up to, not including, its last dot when that dot follows the last "/"; otherwise Name.
QString WideStripFileExt(const QString &Name);
// Size in bytes of the file (0 for a folder); raises EJclFileUtilsError when the path cannot be read.
Int64 FileSizeByName(const QString &Path);
// True when Path names an existing file system object that is not a folder.
bool WideFileExists(const QString &Path);
// Whether this process may make files in Folder: an existing folder that it may write and search, asked
// of the effective user as making a file there would be (a volume mounted read-only is never writable).
bool WideFolderCanBeWritten(const QString &Folder);
// Path with "." and ".." resolved: "/a/./b/../c" gives "/a/c", "../a/../b" gives "../b", "a/.." gives
// ".", "/.." gives "/", "//x" gives "/x".
QString WidePathCanonicalize(const QString &Path);
// Path shortened with "..." to fit Width pixels in the given font: the folders before the file name
// give way first (or, with EndEllipsis, the end of the text). Empty without metrics, for an empty
// path or for Width < 1.
QString WideCompactPath(const QFontMetrics *DC, const QString &Path, int Width, bool EndEllipsis);
// Path made to fit Width in the font however narrow it is (where WideCompactPath gives ".../name"
// all the same): the folders give way first, then the "..." before the file's name, and last the
// name's middle (one "…" in its place), its start and its extension kept as far as they fit, the
// extension only while as many letters of the start stay with it. Empty when not even "…" fits.
QString WideFitPath(const QFontMetrics *DC, const QString &Path, int Width);
// Path with a trailing "/" added when it has none; an empty path gives "/".
QString WidePathAddSeparator(const QString &Path);
// Path with one trailing "/" removed.
QString WidePathRemoveSeparator(const QString &Path);
// WidePathAddSeparator of WideExtractFileDir.
QString WideExtractFileDirWithSeparator(const QString &Path);
// Splits Path into its root ("/" for an absolute path, empty for a relative one), the folder without
// leading and trailing "/", the bare name and the extension with its dot:
// "/dir/sub/movie.srt" gives "/", "dir/sub", "movie", ".srt"; "dir/movie" gives "", "dir", "movie", "".
void WidePathExtractElements(const QString &Path, QString &Drive, QString &Folder, QString &BareName,
                             QString &Ext);
// True when Path lies below the folder Base (each without one trailing "/"), exact case.
bool WidePathIsChild(const QString &Path, const QString &Base);
// Length of the common leading part of two paths, ending just after their last common "/"; the whole
// shorter path when all of it matches ("/dir" and "/directory" give 4).
int WidePathCommonPrefixLength(const QString &Path1, const QString &Path2);
// True when Path begins with "/".
bool WidePathIsAbsolute(const QString &Path);
// Always false: Linux paths have no device prefix.
bool WideHasDevicePrefix(const QString &Path);
// Always false: Linux paths have no UNC form.
bool WidePathIsUNC(const QString &Path);
