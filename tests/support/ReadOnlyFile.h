#pragma once
// Makes a file that this process may read but not write, for as long as the guard lives, while its folder
// stays writable: a write-protected file of the user's own (mode 0444), or another user's file (root's,
// mode 0644, which the process may read but not write). When the tests run as root, who writes every
// file, the process takes the identity of the unprivileged user "nobody" until the guard goes, its real
// identity too (whether a file may be written is asked of that one), and the folder is opened to everyone
// meanwhile: the file is then another user's to it. Another user's file can be made only so:
// AnotherUsersFilePossible() says whether it can here.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileModes.h"

class ReadOnlyFile
{
public:
    enum TKind { WriteProtected, AnotherUsers };

    explicit ReadOnlyFile(const QString &Path, TKind Kind = WriteProtected)
        : path(QFile::encodeName(Path)), folder(QFile::encodeName(QFileInfo(Path).absolutePath()))
    {
        fileMode = modeOf(path);
        folderMode = modeOf(folder);
        EXPECT_EQ(::chmod(path.constData(), Kind == AnotherUsers ? 0644 : 0444), 0);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chmod(folder.constData(), 0777), 0);
            EXPECT_EQ(::setresgid(nobodyId, nobodyId, 0), 0);
            EXPECT_EQ(::setresuid(nobodyId, nobodyId, 0), 0);
            switched = true;
        } else {
            EXPECT_EQ(Kind, WriteProtected) << "another user's file is made only when the tests run as root";
        }
        QFile probe(QFile::decodeName(path));
        EXPECT_TRUE(probe.open(QIODevice::ReadOnly)) << "the file cannot be read";
        probe.close();
        EXPECT_FALSE(probe.open(QIODevice::ReadWrite)) << "the file can still be written";
    }
    ~ReadOnlyFile()
    {
        if (switched) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
            EXPECT_EQ(::setresgid(0, 0, 0), 0);
        }
        ::chmod(path.constData(), fileMode);
        ::chmod(folder.constData(), folderMode);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    static bool AnotherUsersFilePossible() { return ::geteuid() == 0; }

private:
    QByteArray path;
    QByteArray folder;
    mode_t fileMode = 0644;
    mode_t folderMode = 0700;
    bool switched = false;
};
