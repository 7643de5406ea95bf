#pragma once
// Tests that build GStreamer elements or pipelines by hand start GStreamer first, as the program's first
// graph, sink or probe does (the program starts it only when a film needs it).
#include <gtest/gtest.h>

#include "MediaGraph.h"

class GStreamerStarted : public ::testing::Environment
{
public:
    void SetUp() override { EnsureGStreamer(); }
};

// One registration per test program, whichever of its files include this.
inline ::testing::Environment *const TheGStreamerStarted = ::testing::AddGlobalTestEnvironment(new GStreamerStarted);
