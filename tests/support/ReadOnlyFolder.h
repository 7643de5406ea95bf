#pragma once
// Makes a folder in which this process can read its files but not create or replace any, for as long
// as the guard lives: a save into it fails as it would on a write-protected share. The folder's mode
// becomes read and search for everyone; when the tests run as root, who writes everywhere, the process
// also takes the identity of the unprivileged user "nobody" until the guard goes (the folder's parent
// is opened for searching meanwhile, so that the files stay in reach).
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileModes.h"

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &Folder) : folder(QFile::encodeName(Folder)),
        parent(QFile::encodeName(QFileInfo(Folder).absolutePath()))
    {
        folderMode = modeOf(folder);
        parentMode = modeOf(parent);
        EXPECT_EQ(::chmod(folder.constData(), 0555), 0);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chmod(parent.constData(), parentMode | 0055), 0);
            EXPECT_EQ(::setegid(nobodyId), 0);
            EXPECT_EQ(::seteuid(nobodyId), 0);
            switched = true;
        }
        QFile probe(QFile::decodeName(folder) + QStringLiteral("/probe"));
        EXPECT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder can still be written";
    }
    ~ReadOnlyFolder()
    {
        if (switched) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        ::chmod(folder.constData(), folderMode);
        ::chmod(parent.constData(), parentMode);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QByteArray folder;
    QByteArray parent;
    mode_t folderMode = 0700;
    mode_t parentMode = 0700;
    bool switched = false;
};
