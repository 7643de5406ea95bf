// An INI file written again and again by a process that is killed (SIGKILL) in the middle of its
// writes: the file on disk is always one whole version, never a part of one.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "MemIniFile.h"

namespace {

// Version V of a large file: many sections, the last key naming the version.
void fill(TMemIniFile &Ini, int Version)
{
    Ini.Clear();
    for (int s = 0; s < 400; ++s)
        for (int k = 0; k < 40; ++k)
            Ini.WriteString(QStringLiteral("Section%1").arg(s), QStringLiteral("Key%1").arg(k),
                            QStringLiteral("value %1 of version %2;").arg(k).arg(Version).repeated(4));
    Ini.WriteInteger(QStringLiteral("End"), QStringLiteral("Version"), Version);
}

TEST(IniFileKill, AWriterKilledMidWriteLeavesAWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer: reports each finished write, then starts the next at once.
        ::close(pipeFds[0]);
        TMemIniFile ini(file);
        for (int version = 1;; ++version) {
            fill(ini, version);
            if (!ini.UpdateFile())
                ::_exit(2);
            const char done = 'w';
            if (::write(pipeFds[1], &done, 1) != 1)
                ::_exit(3);
        }
    }
    ::close(pipeFds[1]);
    // Killed right after its third write is reported: the fourth is under way.
    char c = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(::read(pipeFds[0], &c, 1), 1) << "the writer stopped";
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    TMemIniFile read(file);
    ASSERT_FALSE(read.LoadFailed());
    const int version = read.ReadInteger(QStringLiteral("End"), QStringLiteral("Version"), 0);
    EXPECT_GE(version, 3);
    TMemIniFile expected(QString{});
    fill(expected, version);
    QStringList got, want;
    read.GetStrings(got);
    expected.GetStrings(want);
    EXPECT_TRUE(got == want) << "the file is not one whole version";
}

} // namespace
