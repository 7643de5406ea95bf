// Path routines on Linux paths: "/" separates, ":" and "\" are ordinary characters of a name, no
// drives, exact case.
#include "JclFileUtilsWide.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReadOnlyFolder.h"

namespace {

// Reads the literal as UTF-8, which the names with Czech letters further down need. An empty
// literal gives an empty string that compares equal to a null QString(), so a "" in a table
// matches either kind of result.
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(WidePathParts, ExtractsFolderNameAndExtension)
{
    // In each row filePath + name gives the path back, and bare + ext gives the name back; a new
    // row should keep both sums. The extension starts at the last dot of the name, so
    // "name.tar.gz" splits into "name.tar" and ".gz", and ".hidden" is all extension with an empty
    // bare name. dir is filePath without its closing "/", except for the root and for a doubled
    // separator: "a//b" keeps "a//".
    struct Case { const char *path, *filePath, *name, *ext, *dir, *bare; };
    const Case cases[] = {
        {"/dir/sub/movie.srt", "/dir/sub/", "movie.srt", ".srt", "/dir/sub", "movie"},
        {"/dir.old/name", "/dir.old/", "name", "", "/dir.old", "name"},
        {"name.tar.gz", "", "name.tar.gz", ".gz", "", "name.tar"},
        {"a:b.srt", "", "a:b.srt", ".srt", "", "a:b"},           // ":" is part of the name
        {"C:\\dir\\x.srt", "", "C:\\dir\\x.srt", ".srt", "", "C:\\dir\\x"},
        {"/movie", "/", "movie", "", "/", "movie"},               // the root stays a folder
        {"/", "/", "", "", "/", ""},
        {"dir/", "dir/", "", "", "dir", ""},
        {"a//b", "a//", "b", "", "a//", "b"},
        {".hidden", "", ".hidden", ".hidden", "", ""},
        {"movie.", "", "movie.", ".", "", "movie"},
        {"", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString p = q(c.path);
        EXPECT_EQ(WideExtractFilePath(p), q(c.filePath)) << c.path;
        EXPECT_EQ(WideExtractFileName(p), q(c.name)) << c.path;
        EXPECT_EQ(WideExtractFileExt(p), q(c.ext)) << c.path;
        EXPECT_EQ(WideExtractFileDir(p), q(c.dir)) << c.path;
        EXPECT_EQ(WideExtractBareFileName(p), q(c.bare)) << c.path;
        EXPECT_EQ(WideExtractFileDrive(p), QString()) << c.path;
    }
    // Only a dot after the last "/" counts. Cutting at the last dot of the whole text would leave
    // "dir" here.
    EXPECT_EQ(WideStripFileExt(q("dir.d/name")), q("dir.d/name"));
    EXPECT_EQ(WideStripFileExt(q("a.b.c")), q("a.b"));
}

TEST(WidePathParts, SeparatorsAndElements)
{
    // An empty path becomes the root, so joining an empty folder and a name this way would turn a
    // relative path into an absolute one.
    EXPECT_EQ(WidePathAddSeparator(QString()), q("/"));
    EXPECT_EQ(WidePathAddSeparator(q("/a")), q("/a/"));
    EXPECT_EQ(WidePathAddSeparator(q("/a/")), q("/a/"));
    // One call takes off a single separator, so "/a//" still ends in one. The root gets no
    // exception and ends up empty, unlike in WideExtractFileDir, which keeps "/" for "/movie".
    EXPECT_EQ(WidePathRemoveSeparator(q("/a//")), q("/a/"));
    EXPECT_EQ(WidePathRemoveSeparator(q("/")), QString());
    EXPECT_EQ(WideExtractFileDirWithSeparator(q("/a/b.txt")), q("/a/"));
    EXPECT_EQ(WideExtractFileDirWithSeparator(q("/b.txt")), q("/"));

    // The root goes into drive, and folder has no "/" at either end. To rebuild a path, a "/" goes
    // between folder and name only when folder is not empty: "/" + "dir/sub" + "/" + "movie" +
    // ".srt", but "/" + "movie" + ".srt".
    struct Case { const char *path, *drive, *folder, *bare, *ext; };
    const Case cases[] = {
        {"/dir/sub/movie.srt", "/", "dir/sub", "movie", ".srt"},
        {"dir/sub/movie.srt", "", "dir/sub", "movie", ".srt"},   // a relative path keeps no root
        {"/movie.srt", "/", "", "movie", ".srt"},
        {"movie", "", "", "movie", ""},
        {"C:\\x.sub", "", "", "C:\\x", ".sub"},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that each row starts with empty strings; a part that the
        // call left unset could otherwise pass with the value of the row before.
        QString drive, folder, bare, ext;
        WidePathExtractElements(q(c.path), drive, folder, bare, ext);
        EXPECT_EQ(drive, q(c.drive)) << c.path;
        EXPECT_EQ(folder, q(c.folder)) << c.path;
        EXPECT_EQ(bare, q(c.bare)) << c.path;
        EXPECT_EQ(ext, q(c.ext)) << c.path;
    }
}

TEST(WidePathFromWindows, TurnsBackslashesIntoSlashes)
{
    // Only the separators change: the leading ".." stays, as resolving it is the work of
    // WidePathCanonicalize.
    EXPECT_EQ(WidePathFromWindows(q("..\\movies\\a b.avi")), q("../movies/a b.avi"));
    EXPECT_EQ(WidePathFromWindows(q("/already/linux")), q("/already/linux"));
}

TEST(WidePathCanonicalize, ResolvesDotsOnLinuxPaths)
{
    // A ".." cancels the name before it. With no name left to cancel it stays in a relative path
    // and is dropped at the root: in "a/../../b" the first ".." removes "a" and the second stays,
    // giving "../b", while "/../x" gives "/x". A result with nothing left is ".", not an empty
    // string.
    struct Case { const char *path, *expected; };
    const Case cases[] = {
        {"/a/./b/../c", "/a/c"},
        {"../a/../b", "../b"},
        {"a/..", "."},
        {"/..", "/"},
        {"/../x", "/x"},
        {"//x", "/x"},
        {"../../a", "../../a"},
        {"a/../../b", "../b"},
        {"a/./", "a"},
        {"", "."},
        {"/", "/"},
        {"C:/..", "."},          // "C:" is an ordinary folder name
        {"a:b/../c", "c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WidePathCanonicalize(q(c.path)), q(c.expected)) << c.path;
}

TEST(WidePathRelations, ChildCommonPrefixAbsolute)
{
    // A child lies strictly below its base, and whole names are compared: "/ab" begins with the
    // text "/a" but is no child of it, nor is a path a child of itself. A closing "/" on both
    // sides makes no difference.
    struct ChildCase { const char *path, *base; bool child; };
    const ChildCase children[] = {
        {"/a/b", "/a", true},
        {"/a/b/", "/a/", true},
        {"/a/b", "/A", false},   // exact case
        {"/ab", "/a", false},
        {"/a", "/a", false},
        {"/a", "/", true},
        {"", "", false},
        {"a/b", "a", true},
    };
    for (const ChildCase &c : children)
        EXPECT_EQ(WidePathIsChild(q(c.path), q(c.base)), c.child) << c.path << " under " << c.base;

    // The length runs up to and including the last "/" that both share: "/dir/a.txt" and
    // "/dir/b.txt" agree on "/dir/", so 5. If one path is used up while all still matches, its
    // full length counts, even in the middle of the other's name.
    struct PrefixCase { const char *a, *b; int length; };
    const PrefixCase prefixes[] = {
        {"/dir/a.txt", "/dir/b.txt", 5},
        {"/dir", "/directory", 4},     // the whole shorter path matched
        {"/directory", "/dir", 4},
        {"/x/y", "/z/y", 1},
        {"a:b/c", "a:x/c", 0},         // ":" records nothing
        {"/a", "", 0},
        {"/a/", "/a/", 3},
    };
    for (const PrefixCase &c : prefixes)
        EXPECT_EQ(WidePathCommonPrefixLength(q(c.a), q(c.b)), c.length) << c.a << " | " << c.b;

    EXPECT_TRUE(WidePathIsAbsolute(q("/x")));
    EXPECT_FALSE(WidePathIsAbsolute(q("C:/x")));
    EXPECT_FALSE(WidePathIsAbsolute(q("x")));
    EXPECT_FALSE(WidePathIsAbsolute(QString()));
    // Two leading slashes make no server share here, and the backslashes of a device prefix are
    // ordinary characters, so both questions are answered with no.
    EXPECT_FALSE(WidePathIsUNC(q("//server/share/a")));
    EXPECT_FALSE(WideHasDevicePrefix(q("\\\\.\\C:\\x")));
}

TEST(WideFileSystem, ExistsAndSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name that is not ASCII must be found too.
    const QString file = dir.filePath(q("titulky přeložené.srt"));
    {
        // The block closes the file before its size is asked for; until then the five bytes may
        // still sit in QFile's buffer.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    EXPECT_TRUE(WideFileExists(file));
    EXPECT_FALSE(WideFileExists(dir.path()));
    EXPECT_FALSE(WideFileExists(dir.filePath(q("missing"))));
    EXPECT_FALSE(WideFileExists(QString()));
    EXPECT_EQ(FileSizeByName(file), 5);
    // A folder gives 0 but a missing name throws, so a size of 0 alone does not prove that there
    // is an empty file.
    EXPECT_EQ(FileSizeByName(dir.path()), 0);
    EXPECT_THROW(FileSizeByName(dir.filePath(q("missing"))), EJclFileUtilsError);
}

// Files can be made in a folder that this process may write; not in a write-protected one, a file or a
// folder that is not there.
TEST(WideFileSystem, AFolderCanBeWrittenWhereFilesCanBeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(q("složka"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(dir.filePath(q("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(WideFolderCanBeWritten(folder));
    EXPECT_FALSE(WideFolderCanBeWritten(file.fileName()));
    EXPECT_FALSE(WideFolderCanBeWritten(dir.filePath(q("missing"))));
    EXPECT_FALSE(WideFolderCanBeWritten(QString()));
    {
        // The block limits how long the guard lives: the check after it expects the folder to be
        // writable again.
        ReadOnlyFolder readOnly(folder);
        EXPECT_FALSE(WideFolderCanBeWritten(folder));
    }
    EXPECT_TRUE(WideFolderCanBeWritten(folder));
}

} // namespace
