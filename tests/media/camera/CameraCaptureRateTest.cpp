// The frame buffers' guards, the history that paces frames and the capture
// rate's adaptation to the load.
#include <gtest/gtest.h>

#include "media/camera/CameraBufferGuard.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/FrameRateHistory.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/media/camera/TestPlatformCamera.h"

class CameraCaptureRateTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = ioskit::installClock(&clock); }
    void TearDown() override { ioskit::installClock(m_previous); }

    // Accepts frames `count` times, `interval` ms apart, from 80 ms on.
    void acceptEvery(FrameRateHistory& history, int count, uint32_t interval) {
        uint32_t time = 0;
        for (int i = 0; i < count; i++) {
            clock.advanceMilliseconds(i == 0 ? 80 : interval);
            ASSERT_TRUE(history.acceptFrame(15, time));
        }
    }

    CameraTestHeap heap;
    ioskit::VirtualClock clock{getStartupTimestamp()};

private:
    ioskit::Clock* m_previous = nullptr;
};

TEST_F(CameraCaptureRateTest, AnEarlyFrameIsTakenWhenTheAverageStaysAtTheRate) {
    const struct {
        int entries;
        uint32_t gap;
        bool accepted;
    } cases[] = {
        {1, 40, false},  // (40 + 80) / 2 = 60 < 66.7
        {3, 40, true},   // (40 + 240) / 4 = 70
        {1, 67, true},   // a full interval is always taken
        {0, 20, false},  // (20) / 1
    };
    for (const auto& c : cases) {
        FrameRateHistory history;
        acceptEvery(history, c.entries + 1, 80);
        ASSERT_EQ(history.entryCount(), size_t(c.entries));
        clock.advanceMilliseconds(c.gap);
        uint32_t time = 7;
        EXPECT_EQ(history.acceptFrame(15, time), c.accepted) << c.entries << " entries, " << c.gap << " ms";
        EXPECT_EQ(time == 7, !c.accepted) << "the time is written only on acceptance";
    }
}

TEST_F(CameraCaptureRateTest, TheHistoryKeepsAboutOneWindowAndGivesItsRates) {
    FrameRateHistory history;
    EXPECT_EQ(history.rates().framesPerSecond, 0);
    EXPECT_EQ(history.rates().valuePerSecond, 0);
    clock.advanceMilliseconds(100);
    history.add(1, 4);
    for (int i = 0; i < 6; i++) {
        clock.advanceMilliseconds(100);
        history.add(i % 2 == 0 ? 500 : 0, 4);
    }
    EXPECT_EQ(history.entryCount(), 4u);
    EXPECT_DOUBLE_EQ(history.rates().framesPerSecond, 2 * 1000.0 / 400);
    EXPECT_DOUBLE_EQ(history.rates().valuePerSecond, 1000 * 1000.0 / 400);
    // Dropped frames alone never empty it of its last counted one.
    for (int i = 0; i < 6; i++) {
        clock.advanceMilliseconds(100);
        history.add(0, 2);
    }
    EXPECT_EQ(history.entryCount(), 8u);
    EXPECT_DOUBLE_EQ(history.rates().framesPerSecond, 1000.0 / 800);
    history.clear();
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(history.lastTime(), 0u);
}

TEST(CameraBufferGuardTest, AWriterIsAloneAndReadersShare) {
    TestPlatformCamera platform;
    CoreCamera* camera = &platform.camera();
    CameraBufferGuard writer, second;
    ASSERT_TRUE(writer.acquire(camera, true, 0));
    EXPECT_FALSE(second.acquire(camera, true, 0));
    EXPECT_FALSE(second.acquire(camera, false, 0));
    EXPECT_TRUE(second.acquire(camera, true, 1)) << "the other buffer is free";
    writer.release();
    second.release();
    CameraBufferGuard reader1, reader2, late;
    ASSERT_TRUE(reader1.acquire(camera, false, 0));
    EXPECT_TRUE(reader2.acquire(camera, false, 0));
    EXPECT_FALSE(late.acquire(camera, true, 0));
    reader1.release();
    EXPECT_FALSE(late.acquire(camera, true, 0));
    reader2.release();
    EXPECT_TRUE(late.acquire(camera, true, 0));
}

TEST_F(CameraCaptureRateTest, TheLoadSteersTheCaptureRate) {
    const struct {
        int32_t load;
        double before, after;
    } cases[] = {
        {81, 5.4, 4.9}, {81, 5.0, 5.0}, {69, 14.9, 15.4}, {69, 15.0, 15.0}, {75, 10.0, 10.0}, {80, 10.0, 10.0},
    };
    for (const auto& c : cases) {
        TestPlatformCamera platform;
        CoreCamera& camera = platform.camera();
        camera.allocateBuffers(16);
        platform.load = c.load;
        camera.setCurrentFps(c.before);
        clock.advanceMilliseconds(500);
        camera.onPlatformFrame(1);
        EXPECT_DOUBLE_EQ(camera.currentFps(), c.after) << "load " << c.load << " at " << c.before;
        EXPECT_NE(camera.latestFrameTime(), 0u);
        camera.setCurrentFps(3);
        camera.onPlatformFrame(0);
        EXPECT_EQ(camera.currentFps(), 15.0) << "a frame not from capture resets the rate";
    }
}

TEST_F(CameraCaptureRateTest, NoFrameIsTakenAtRateZeroOrWithoutBuffers) {
    TestPlatformCamera platform;
    CoreCamera& camera = platform.camera();
    clock.advanceMilliseconds(500);
    camera.onPlatformFrame(1);
    EXPECT_EQ(camera.latestFrameTime(), 0u) << "no buffers";
    camera.allocateBuffers(16);
    camera.setCurrentFps(0);
    camera.onPlatformFrame(1);
    EXPECT_EQ(camera.latestFrameTime(), 0u);
    EXPECT_EQ(camera.currentFps(), 0.0);
}
