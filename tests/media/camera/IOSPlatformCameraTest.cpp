// The phone's cameras over the stand-in's capture devices: their names and
// modes, the capture thread's frames reaching the frame buffers centred and
// upright, one camera capturing at a time, and a rescan keeping cameras.
#include "media/camera/IOSPlatformCamera.h"

#include <gtest/gtest.h>

#include "media/camera/CameraBufferGuard.h"
#include "media/camera/PlatformCameraManager.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/media/camera/TestPlatformCamera.h"

namespace {

using ioskit::CaptureDeviceProfile;
using ioskit::CaptureSessionPreset;

// A frame whose every pixel tells where it came from: B = x, G = y, R 0x5A.
ioskit::PixelBufferRef numberedCameraFrame(int32_t width, int32_t height, uint32_t format = ioskit::kPixelFormat32BGRA) {
    auto frame = std::make_shared<ioskit::PixelBuffer>();
    frame->width = width;
    frame->height = height;
    frame->rowBytes = width * 4;
    frame->pixelFormat = format;
    frame->bytes.resize(size_t(width * height * 4));
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = &frame->bytes[size_t((y * width + x) * 4)];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 0x5A;
            p[3] = 0x77;
        }
    return frame;
}

uint32_t numberedCameraPixel(int32_t x, int32_t y) { return 0xFF5A0000u | uint32_t(uint8_t(y)) << 8 | uint8_t(x); }

}  // namespace

class IOSPlatformCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousClock = ioskit::installClock(&clock);
        profile.cameras = {{"Back Camera", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets}};
        m_previousProfile = ioskit::installDeviceProfile(&profile);
        ioskit::clearQueuedCameraFrames();
    }
    void TearDown() override {
        manager.reset();
        ioskit::clearQueuedCameraFrames();
        ioskit::installDeviceProfile(m_previousProfile);
        ioskit::installClock(m_previousClock);
    }
    IOSPlatformCamera& cameraAt(size_t index) {
        manager->scan();
        return *manager->cameras().at(index);
    }
    // Lets the running session deliver its next frame.
    void captureOneFrame(IOSPlatformCamera& camera) {
        clock.advanceMilliseconds(70);
        camera.session()->settle();
    }

    CameraTestHeap heap;
    ioskit::VirtualClock clock{getStartupTimestamp() + 1000000};
    ioskit::DeviceProfile profile;
    std::unique_ptr<PlatformCameraManager> manager = std::make_unique<PlatformCameraManager>();

private:
    ioskit::Clock* m_previousClock = nullptr;
    const ioskit::DeviceProfile* m_previousProfile = nullptr;
};

TEST_F(IOSPlatformCameraTest, DevicesGiveNamesPositionsAndTheirPresetsModes) {
    profile.cameras = {{"", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                       {"Front Camera", ioskit::kCaptureDevicePositionFront,
                        ioskit::kAllCaptureSessionPresets & ~uint32_t(CaptureSessionPreset::Hd1280x720)},
                       {"Other", ioskit::kCaptureDevicePositionUnspecified, ioskit::kAllCaptureSessionPresets}};
    EXPECT_EQ(cameraAt(0).name(), "Default Camera");
    EXPECT_STREQ(cameraAt(0).position(), "back");
    EXPECT_STREQ(cameraAt(1).position(), "front");
    EXPECT_STREQ(cameraAt(2).position(), "unknown");
    EXPECT_EQ(cameraAt(1).camera().indexText(), "1");
    const auto& modes = cameraAt(0).camera().modes();
    ASSERT_EQ(modes.size(), 4u);
    const int32_t widths[] = {194, 480, 640, 1280};
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(modes[i].width, widths[i]);
    EXPECT_EQ(cameraAt(1).camera().modes().size(), 3u);
    EXPECT_EQ(cameraAt(1).camera().modes().back().width, 640);
    EXPECT_EQ(manager->findByIndex("2"), &cameraAt(2).camera());
    EXPECT_EQ(manager->findByIndex("3"), nullptr);

    EXPECT_TRUE(isCameraSupported());
    profile.machine = "iPad1,1";
    EXPECT_FALSE(isCameraSupported());
}

TEST_F(IOSPlatformCameraTest, FramesLandCentredAndUprightInTheFrameBuffer) {
    const struct {
        int32_t frameWidth, frameHeight, cameraWidth, cameraHeight;
        int32_t sourceX, sourceY, destinationX, destinationY;
    } cases[] = {
        {192, 144, 160, 120, 16, 12, 0, 0},
        {480, 360, 640, 480, 0, 0, 80, 60},
        {160, 120, 160, 120, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        IOSPlatformCamera& camera = cameraAt(0);
        CoreCamera& core = camera.camera();
        core.setMode(c.cameraWidth, c.cameraHeight, 15, true);
        ASSERT_EQ(core.width(), c.cameraWidth);
        ioskit::queueCameraFrame(numberedCameraFrame(c.frameWidth, c.frameHeight));
        core.addUsers(1);
        captureOneFrame(camera);
        EXPECT_NE(core.latestFrameTime(), 0u);
        std::fill_n(core.buffer(0), size_t(c.cameraWidth) * c.cameraHeight * 4, 0xEE);
        camera.copyLatestFrame(0);
        EXPECT_EQ(core.bytesPerPixel(), 4);
        std::vector<uint32_t> picture(size_t(c.cameraWidth) * c.cameraHeight);
        camera.copyRectToPixels(0, {0, c.cameraWidth, 0, c.cameraHeight}, picture.data());
        int wrong = 0;
        for (int32_t y = 0; y < c.cameraHeight; y++) {
            for (int32_t x = 0; x < c.cameraWidth; x++) {
                const int32_t fx = x - c.destinationX + c.sourceX;
                const int32_t fy = y - c.destinationY + c.sourceY;
                const bool inside = fx >= 0 && fx < c.frameWidth && fy >= 0 && fy < c.frameHeight;
                const uint32_t expected = inside ? numberedCameraPixel(fx, fy) : 0xFFEEEEEE;
                wrong += picture[size_t(y * c.cameraWidth + x)] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.frameWidth << "x" << c.frameHeight << " into " << c.cameraWidth;
        core.addUsers(-1);
    }
}

TEST_F(IOSPlatformCameraTest, WithoutQueuedFramesTheSessionCapturesThePattern) {
    IOSPlatformCamera& camera = cameraAt(0);
    CoreCamera& core = camera.camera();
    core.setMode(640, 480, 30, true);
    core.addUsers(1);
    captureOneFrame(camera);
    // 70 ms at 30 a second: frames 0 and 1.
    ASSERT_EQ(camera.session()->framesCaptured(), 2u);
    camera.copyLatestFrame(0);
    std::vector<uint32_t> picture(640 * 480);
    camera.copyRectToPixels(0, {0, 640, 0, 480}, picture.data());
    int wrong = 0;
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++)
            wrong += picture[size_t(y * 640 + x)] != ioskit::cameraPatternPixel(640, 480, 1, x, y);
    EXPECT_EQ(wrong, 0);
    uint32_t corner[2] = {};
    camera.copyRectToPixels(0, {0, 2, 0, 1}, corner);
    EXPECT_EQ(corner[0], 0xFFFFFFFFu) << "frame 1's first bit is set";
    EXPECT_EQ(corner[1], 0xFFFFFFFFu);
}

TEST_F(IOSPlatformCameraTest, OrientationAndPositionTurnThePicture) {
    const struct {
        int32_t position, orientation;
        bool flipRows, mirror;
    } cases[] = {
        {ioskit::kCaptureDevicePositionBack, 1, true, false},
        {ioskit::kCaptureDevicePositionBack, 2, false, true},
        {ioskit::kCaptureDevicePositionFront, 3, false, false},
        {ioskit::kCaptureDevicePositionFront, 4, true, true},
        {ioskit::kCaptureDevicePositionFront, 0, false, false},
    };
    for (const auto& c : cases) {
        manager = std::make_unique<PlatformCameraManager>();
        profile.cameras = {{"Camera", c.position, ioskit::kAllCaptureSessionPresets}};
        const int32_t orientation = c.orientation;
        manager->setStageOrientation([orientation] { return orientation; });
        IOSPlatformCamera& camera = cameraAt(0);
        camera.camera().addUsers(1);
        EXPECT_EQ(camera.flipRows(), c.flipRows) << c.position << " " << c.orientation;
        EXPECT_EQ(camera.mirror(), c.mirror) << c.position << " " << c.orientation;
    }
}

TEST_F(IOSPlatformCameraTest, OneCameraCapturesAtATime) {
    profile.cameras = {{"Back Camera", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                       {"Front Camera", ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets}};
    IOSPlatformCamera& first = cameraAt(0);
    IOSPlatformCamera& second = cameraAt(1);
    first.camera().addUsers(1);
    EXPECT_TRUE(first.isRunning());
    second.camera().addUsers(1);
    EXPECT_TRUE(second.isRunning());
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(first.isSuspended());
    EXPECT_EQ(first.session(), nullptr);
    second.camera().addUsers(-1);
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(first.isRunning()) << "the second's stop resumes the first";
    captureOneFrame(first);
    EXPECT_NE(first.camera().latestFrameTime(), 0u);
}

TEST_F(IOSPlatformCameraTest, AFrameThatIsNotBgraIsKeptButNeverAnnounced) {
    IOSPlatformCamera& camera = cameraAt(0);
    ioskit::queueCameraFrame(numberedCameraFrame(194, 144, 0x34323076));
    camera.camera().addUsers(1);
    captureOneFrame(camera);
    ASSERT_NE(camera.newestFrame(), nullptr);
    EXPECT_EQ(camera.newestFrame()->pixelFormat, 0x34323076u);
    EXPECT_EQ(camera.camera().latestFrameTime(), 0u);
}

TEST_F(IOSPlatformCameraTest, ARescanKeepsTheCamerasWhoseDeviceRemains) {
    profile.cameras = {{"A", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                       {"B", ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets}};
    CoreCamera* a = &cameraAt(0).camera();
    CoreCamera* b = &cameraAt(1).camera();
    profile.cameras = {{"C", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                       {"B", ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets}};
    std::vector<std::unique_ptr<IOSPlatformCamera>> leftovers;
    manager->rescan(leftovers);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(&leftovers[0]->camera(), a);
    EXPECT_EQ(manager->findByIndex("1"), b) << "B survives with its new index";
    ASSERT_NE(manager->findByIndex("0"), nullptr);
    EXPECT_EQ(manager->findByIndex("0")->platformCamera()->name(), "C");
    manager->readdVanished(std::move(leftovers[0]));
    EXPECT_EQ(a->indexText(), "-1");
    EXPECT_EQ(manager->cameras().size(), 3u);
}

// The capture thread probes the back buffer while the main thread copies
// frames in and swaps the buffers, as the frame pump does; setMode and the
// last user's stop free the buffers under the same guards.
TEST_F(IOSPlatformCameraTest, TheCaptureThreadAndTheMainThreadShareTheBuffers) {
    IOSPlatformCamera& camera = cameraAt(0);
    CoreCamera& core = camera.camera();
    core.setMode(640, 480, 60, true);
    for (int round = 0; round < 3; round++) {
        core.addUsers(1);
        uint32_t taken = 0;
        int copies = 0;
        for (int step = 0; step < 60; step++) {
            clock.advanceMilliseconds(9);
            if (step % 2 == 0)
                camera.session()->settle();
            const int32_t back = 1 - core.currentBuffer();
            CameraBufferGuard guard;
            if (core.latestFrameTime() != taken && guard.acquire(&core, true, back)) {
                taken = core.latestFrameTime();
                camera.copyLatestFrame(back);
                guard.release();
                core.setCurrentBuffer(back);
                copies++;
            }
        }
        camera.session()->settle();
        EXPECT_GT(copies, 10) << round;
        if (round == 1)
            core.setMode(480, 360, 60, true);
        else
            core.addUsers(-1);
    }
}
