#pragma once
// Runs a check in a process of its own: the test program is started again for that check only (GoogleTest's
// "threadsafe" death-test style), so the check sees a run in which nothing has happened yet. For checks of
// what a program does once a run (GStreamer's DVD source picks its decoders on first use; a missing piece of
// GStreamer is told once a run), which earlier tests of the same test program would otherwise have used up.
// The check's failures are printed by the other process; this test fails when it exits with any of them.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

// The check's process ends with std::exit, without the test's own clean-up: the temporary folders its
// fixture made would stay behind. Called by the test programs' entries first: in such a process every
// temporary file and folder goes into one folder of its own, removed when the process ends.
inline void KeepOwnProcessTemporaryFilesTogether(int argc, char **argv)
{
    bool child = false;
    for (int i = 1; i < argc; ++i)
        child = child || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    if (!child)
        return;
    static QTemporaryDir own;
    if (own.isValid())
        qputenv("TMPDIR", QFile::encodeName(own.path()));
}

#define EXPECT_IN_OWN_PROCESS(...)                                                                             \
    do {                                                                                                        \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                         \
        EXPECT_EXIT(                                                                                            \
            {                                                                                                   \
                __VA_ARGS__;                                                                                           \
                std::exit(::testing::Test::HasFailure() ? 1 : 0);                                               \
            },                                                                                                  \
            ::testing::ExitedWithCode(0), "");                                                                  \
    } while (false)
