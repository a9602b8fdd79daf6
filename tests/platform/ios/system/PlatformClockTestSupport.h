// A virtual clock installed for one test, starting at the start-up time
// stamp, so that the player's millisecond clock reads 0 when the test begins.
#pragma once

#include <gtest/gtest.h>

#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"

class PlatformVirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = ioskit::installClock(&clock); }
    void TearDown() override { ioskit::installClock(m_previous); }

    ioskit::VirtualClock clock{getStartupTimestamp()};

private:
    ioskit::Clock* m_previous = nullptr;
};
