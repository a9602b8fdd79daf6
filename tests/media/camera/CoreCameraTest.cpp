#include "media/camera/CoreCamera.h"

#include <gtest/gtest.h>

#include "tests/media/camera/TestPlatformCamera.h"

TEST(CoreCameraTest, AFreshCameraCaptures160By120At15) {
    TestPlatformCamera platform;
    CoreCamera& camera = platform.camera();
    EXPECT_EQ(camera.width(), 160);
    EXPECT_EQ(camera.height(), 120);
    EXPECT_EQ(camera.fps(), 15.0);
    EXPECT_EQ(camera.currentFps(), 15.0);
    ASSERT_TRUE(camera.chosenMode().has_value());
    EXPECT_EQ(camera.chosenMode()->width, 194) << "the low preset wins with score 69";
    EXPECT_EQ(camera.settings().keyFrameInterval, 15);
    EXPECT_EQ(camera.settings().bandwidth, 16384);
    EXPECT_EQ(camera.settings().quality, 0);
    EXPECT_EQ(camera.settings().motionLevel, 50);
    EXPECT_EQ(camera.settings().motionTimeout, 2000);
    EXPECT_FALSE(camera.loopback());
    EXPECT_FALSE(camera.started());
}

TEST(CoreCameraTest, SetModeCapsTheRequestAndPicksTheNearestMode) {
    const struct {
        int32_t width, height;
        double fps;
        int32_t askedWidth, askedHeight, askedFps;
        int32_t width2, height2;
        double fps2;
    } cases[] = {
        {4000, 1000, 30, 1920, 480, 30, 1280, 320, 30},
        {1000, 4000, 30, 480, 1920, 30, 180, 720, 30},
        {1920, 1080, 30, 1920, 1080, 30, 1280, 720, 30},
        {640, 480, 29.97, 640, 480, 30, 640, 480, 29.97},
        {640, 480, 75, 640, 480, 60, 640, 480, 60},
        {640, 480, -3, 640, 480, 0, 640, 480, 0},
        {0, -5, 15, 1, 1, 15, 1, 1, 15},
    };
    for (const auto& c : cases) {
        TestPlatformCamera platform;
        CoreCamera& camera = platform.camera();
        const int32_t counter = camera.changeCounter();
        camera.setMode(c.width, c.height, c.fps, true);
        EXPECT_EQ(platform.lastRequest.width, c.askedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(platform.lastRequest.height, c.askedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(platform.lastRequest.fps, c.askedFps) << c.fps;
        EXPECT_EQ(camera.width(), c.width2) << c.width << "x" << c.height;
        EXPECT_EQ(camera.height(), c.height2) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(camera.fps(), c.fps2) << c.fps;
        EXPECT_EQ(camera.changeCounter(), counter + 1);
    }
}

TEST(CoreCameraTest, WithoutModesSetModeKeepsTheOldSize) {
    TestPlatformCamera platform(std::vector<std::pair<int32_t, int32_t>>{});
    CoreCamera& camera = platform.camera();
    camera.setMode(640, 480, 30, false);
    EXPECT_EQ(camera.width(), -1);
    EXPECT_EQ(camera.fps(), -1.0);
    camera.addUsers(1);
    EXPECT_FALSE(camera.started()) << "nothing to capture in";
}

TEST(CoreCameraTest, SettersClampTheirValues) {
    TestPlatformCamera platform;
    CoreCamera& camera = platform.camera();
    camera.setQuality(-5, 150);
    EXPECT_EQ(camera.settings().bandwidth, 0);
    EXPECT_EQ(camera.settings().quality, 100);
    camera.setQuality(0, 0);
    EXPECT_EQ(camera.settings().quality, 100) << "(0, 0) stores nothing";
    const struct {
        int32_t level, timeout, storedLevel, storedTimeout;
    } motions[] = {{50, -1, 50, 2000}, {120, -7, 100, 0}, {-4, 300, 0, 300}};
    for (const auto& m : motions) {
        camera.setMotionLevel(m.level, m.timeout);
        EXPECT_EQ(camera.settings().motionLevel, m.storedLevel);
        EXPECT_EQ(camera.settings().motionTimeout, m.storedTimeout);
    }
    const int32_t intervals[][2] = {{0, 1}, {1000, 300}, {40, 40}};
    for (const auto& i : intervals) {
        camera.setKeyFrameInterval(i[0]);
        EXPECT_EQ(camera.settings().keyFrameInterval, i[1]);
    }
}

TEST(CoreCameraTest, UsersStartCaptureAndTheLastOneStopsIt) {
    TestPlatformCamera platform;
    CoreCamera& camera = platform.camera();
    camera.addUsers(1);
    EXPECT_TRUE(camera.started());
    EXPECT_NE(camera.buffer(0), nullptr);
    EXPECT_NE(camera.buffer(1), nullptr);
    camera.addUsers(1);
    EXPECT_EQ(platform.starts, 1);
    camera.addUsers(-1);
    EXPECT_TRUE(camera.started());
    camera.addUsers(-1);
    EXPECT_FALSE(camera.started());
    EXPECT_EQ(camera.buffer(0), nullptr);
    camera.addUsers(1);
    camera.setMode(640, 480, 30, true);
    EXPECT_FALSE(camera.started()) << "setMode stops capture until the users take it again";
}
