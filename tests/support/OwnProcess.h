#pragma once
// Runs a check in a process of its own: the test program is started again for that check only (GoogleTest's
// "threadsafe" death-test style), so the check sees a run in which nothing has happened yet. For checks of
// what a program does once a run (GStreamer's DVD source picks its decoders on first use; a missing piece of
// GStreamer is told once a run), which earlier tests of the same test program would otherwise have used up.
// The check's failures are printed by the other process; this test fails when it exits with any of them.
#include <cstdlib>
#include <gtest/gtest.h>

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
