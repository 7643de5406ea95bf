#pragma once
// What the guards that take files out of the test process's reach share: a path's mode, and the
// unprivileged user the process becomes when the tests run as root.
#include <QByteArray>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

// The permission bits of Path (with set-id and sticky bits).
inline mode_t modeOf(const QByteArray &Path)
{
    struct stat st{};
    EXPECT_EQ(::stat(Path.constData(), &st), 0) << Path.constData();
    return st.st_mode & 07777;
}

// The user "nobody", whose identity a test running as root takes to meet what an ordinary user meets.
inline constexpr uid_t nobodyId = 65534;
