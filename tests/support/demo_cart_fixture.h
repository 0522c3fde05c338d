// Tests that run our demo cartridge in the started core. The settings kept
// are those of the started core (not the zeros before it), so each test
// leaves them as it found them.
#pragma once
#include <gtest/gtest.h>

#include "frame_harness.h"
#include "keep_globals.h"

class DemoCartTest : public ::testing::Test {
protected:
    bool Started = [] {
        StartCoreOnce();
        return true;
    }();
    KeepGlobals KeptSettings{Keep(Settings)};

    // Opens the demo cartridge afresh and runs it for frames frames.
    void OpenDemo(int frames)
    {
        ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
        RunFrames(frames);
    }
};
