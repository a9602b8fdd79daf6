#include "platform/ios/system/PlatformClock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "memory/SystemMalloc.h"
#include "platform/ios/system/MachineInfo.h"
#include "tests/platform/ios/system/PlatformClockTestSupport.h"

namespace {

using PlatformClockTest = PlatformVirtualClockTest;

TEST_F(PlatformClockTest, TheMillisecondClockRestartsFromZeroAfterTwoToTheThirtyOne) {
    EXPECT_EQ(getMillisecondsSinceStart(), 0);
    clock.advanceMilliseconds(2147483647);
    EXPECT_EQ(getMillisecondsSinceStart(), 2147483647);
    clock.advanceMilliseconds(1);
    EXPECT_EQ(getMillisecondsSinceStart(), 0);
    clock.advanceMicroseconds(1600);
    EXPECT_EQ(getMillisecondsSinceStart(), 2);
}

TEST_F(PlatformClockTest, ElapsedTimeCrossesTheWrap) {
    EXPECT_EQ(elapsedMillisecondsSince(2147483600, 40), 88);
    EXPECT_EQ(elapsedMillisecondsSince(100, 160), 60);
}

TEST_F(PlatformClockTest, ClocksReadTheInstalledClock) {
    const uint64_t media = getMediaTimeMicroseconds();
    const double utc = getUtcMilliseconds();
    clock.advanceMicroseconds(2500);
    EXPECT_EQ(getMediaTimeMicroseconds(), media + 2500);
    EXPECT_EQ(getUtcMilliseconds(), utc + 2.5);
}

TEST_F(PlatformClockTest, SleepsRunOnTheClock) {
    clock.setSleepsAdvanceTime(true);
    sleepMilliseconds(1500);
    EXPECT_EQ(getMillisecondsSinceStart(), 1500);
}

// Sets TZ for one test.
class PlatformTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* saved = getenv("TZ");
        m_hadZone = saved != nullptr;
        if (m_hadZone)
            m_savedZone = saved;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_savedZone;
};

TEST_F(PlatformTimeZoneTest, DaylightSavingOffsetFollowsTheZone) {
    const double summer = 1719835200000.0;  // 2024-07-01 12:00 UTC
    const double winter = 1704110400000.0;  // 2024-01-01 12:00 UTC
    EXPECT_EQ(getDaylightSavingOffset(summer), 3600000.0);
    EXPECT_EQ(getDaylightSavingOffset(winter), 0.0);
    EXPECT_EQ(getTimeZoneOffset(summer), 3600000.0);
    EXPECT_EQ(getTimeZoneOffset(winter), 3600000.0);
    // Instants no time value reaches have no offsets (their seconds would
    // not fit time_t).
    for (const double far : {-7.5518e19, 1e300, 8.64e15 + 2 * 86400000.0}) {
        EXPECT_EQ(getDaylightSavingOffset(far), 0.0) << far;
        EXPECT_EQ(getTimeZoneOffset(far), 0.0) << far;
    }
}

TEST(PlatformMachineInfoTest, MachineValues) {
    EXPECT_GE(getProcessorCount(), 1);
    EXPECT_GE(getProcessCpuTime(), 0.0);
    char* text = fourCharCodeToString(0x41424300);
    EXPECT_STREQ(text, "ABC");
    TXgc::systemFree(text);
}

}  // namespace
