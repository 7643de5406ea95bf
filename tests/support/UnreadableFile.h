#pragma once
// Makes a file that is there but cannot be read by this process, for as long as the guard lives,
// while its folder stays writable (so a save that ignores the read error would succeed in writing
// over it). The file's mode is cleared; when the tests run as root, who reads every file, the
// process also takes the identity of the unprivileged user "nobody" until the guard goes (the
// folder is opened to everyone for that time).
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

class UnreadableFile {
public:
    explicit UnreadableFile(const QString &Path) : path(Path)
    {
        const QByteArray file = QFile::encodeName(path);
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        struct stat st{};
        EXPECT_EQ(::stat(folder.constData(), &st), 0);
        folderMode = st.st_mode & 07777;
        EXPECT_EQ(::chmod(file.constData(), 0), 0);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chmod(folder.constData(), 0777), 0);
            EXPECT_EQ(::setegid(nobody), 0);
            EXPECT_EQ(::seteuid(nobody), 0);
            switched = true;
        }
        QFile probe(path);
        EXPECT_FALSE(probe.open(QIODevice::ReadOnly)) << "the file can still be read";
    }
    ~UnreadableFile()
    {
        if (switched) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        const QByteArray file = QFile::encodeName(path);
        ::chmod(file.constData(), 0644);
        ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), folderMode);
    }
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;

private:
    static constexpr uid_t nobody = 65534;
    QString path;
    mode_t folderMode = 0700;
    bool switched = false;
};
