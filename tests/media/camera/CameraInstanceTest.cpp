// Camera instances and their frame pump: instances by camera and default
// mark, capture only while a Video is attached, the captured pattern in
// the Videos' pixels (exactly, raw; close, through loopback), a snapshot
// sent to a publishing stream, frames a stream cannot carry counted, activity
// from the encoder's statistic and its time-out.
#include "media/camera/CameraInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/IOSPlatformCamera.h"
#include "media/camera/PlatformCameraManager.h"
#include "media/video/VideoCodec.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/DeviceProfile.h"
#include "player/CorePlayer.h"
#include "settings/SettingsManager.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/net/stream/QuietStreamConnection.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

// Two placed video nodes of 160 x 120 without a codec of their own.
std::vector<uint8_t> twoCameraVideos() {
    SwfGen::SwfTimelineWriter timeline;
    for (uint16_t depth = 1; depth <= 2; depth++) {
        timeline.defineVideoStream(depth, 1, 160, 120, 6);
        timeline.placeObject2(SwfGen::PlaceRecord{.depth = depth, .characterId = depth, .x = 0, .y = 0, .name = ""});
    }
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameCount = 1;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

// The pixels a node shows, as 0xAARRGGBB.
std::vector<uint32_t> shownCameraPixels(SObject& node) {
    SBitmapCore* picture = VideoDraw::currentPicture(node);
    if (picture == nullptr)
        return {};
    picture->lockBits(false);
    std::vector<uint32_t> pixels(size_t(picture->width()) * picture->height());
    for (int32_t y = 0; y < picture->height(); y++)
        std::memcpy(&pixels[size_t(y) * picture->width()], picture->lockedBits() + int64_t(y) * picture->rowBytes(),
                    size_t(picture->width()) * 4);
    picture->unlockBits();
    return pixels;
}

// The camera's 160 x 120 cut from the middle of the 194 x 144 pattern.
uint32_t expectedCameraPixel(uint32_t frame, int32_t x, int32_t y) {
    return ioskit::cameraPatternPixel(194, 144, frame, x + 17, y + 12);
}

// Against the whole 640 x 480 pattern.
double cameraPsnr(const std::vector<uint32_t>& shown, uint32_t frame) {
    double error = 0;
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++)
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = double((shown[size_t(y * 640 + x)] >> shift) & 0xFF) -
                                 double((ioskit::cameraPatternPixel(640, 480, frame, x, y) >> shift) & 0xFF);
                error += d * d;
            }
    error /= 640.0 * 480 * 3;
    return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / error);
}

}  // namespace

class CameraInstanceTest : public player_testing::PlayerOnClockTest {
protected:
    void SetUp() override {
        PlayerOnClockTest::SetUp();
        clock.advanceMilliseconds(1000);
        m_previousProfile = ioskit::installDeviceProfile(&profile);
        ioskit::clearQueuedCameraFrames();
    }
    void TearDown() override {
        ioskit::installDeviceProfile(m_previousProfile);
        PlayerOnClockTest::TearDown();
    }
    // body(player, manager, the two video nodes) over cameras of its own.
    template <class Body>
    void withCameras(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            content_testing::feedSwf(root, twoCameraVideos());
            root->advanceFrame(1, false);
            SObject* first = root->rootNode()->firstChild();
            ASSERT_NE(first, nullptr);
            ASSERT_NE(first->nextSibling(), nullptr);
            PlatformCameraManager cameras;
            {
                CameraInstanceManager manager(&player, &cameras);
                body(player, manager, *first, *first->nextSibling());
            }
        }));
    }
    // The capture thread's frames up to 70 ms from now, then one pump.
    bool pumpAfterAFrame(CameraInstanceManager& manager, CameraInstance& instance) {
        clock.advanceMilliseconds(70);
        if (auto* session = static_cast<IOSPlatformCamera*>(instance.camera()->platformCamera())->session())
            session->settle();
        return manager.pumpAll();
    }

    ioskit::DeviceProfile profile;

private:
    const ioskit::DeviceProfile* m_previousProfile = nullptr;
};

TEST_F(CameraInstanceTest, InstancesGoByCameraAndDefaultMark) {
    profile.cameras = {{"Back Camera", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                       {"Front Camera", ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets}};
    withCameras([](CorePlayer& player, CameraInstanceManager& manager, SObject&, SObject&) {
        SecurityContext* caller = player.currentSecurityContext();
        CameraInstance* byDefault = manager.getCamera(nullptr, caller);
        ASSERT_NE(byDefault, nullptr);
        EXPECT_EQ(manager.getCamera(nullptr, caller), byDefault);
        const std::string zero = "0";
        CameraInstance* named = manager.getCamera(&zero, caller);
        ASSERT_NE(named, nullptr);
        EXPECT_NE(named, byDefault);
        EXPECT_EQ(named->camera(), byDefault->camera());
        const std::string seven = "7";
        EXPECT_EQ(manager.getCamera(&seven, caller), nullptr);
        const auto names = manager.names();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1].second, "Front Camera");
    });
}

TEST_F(CameraInstanceTest, TheDefaultSkipsVfwAndAtiNamesAndRemembersItsChoice) {
    const struct {
        const char* setting;
        const char* first;
        const char* second;
        const char* index;
        const char* stored;
    } cases[] = {
        {"", "My VFW Cam", "Webcam", "1", "Webcam"},
        {"", "Radeon ATI", "Other", "1", "Other"},
        {"", "Back Camera", "Front Camera", "0", "Back Camera"},
        {"Front Camera", "Back Camera", "Front Camera", "1", "Front Camera"},
        {"Gone", "vfw", "ati", "0", "Gone"},
    };
    for (const auto& c : cases) {
        profile.cameras = {{c.first, ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                           {c.second, ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets}};
        withCameras([&](CorePlayer& player, CameraInstanceManager& manager, SObject&, SObject&) {
            player.settingsManager()->setString("defaultcamera", c.setting);
            EXPECT_EQ(manager.defaultCameraIndex(), c.index) << c.first << " / " << c.second;
            EXPECT_EQ(player.settingsManager()->getString("defaultcamera"), c.stored);
        });
    }
}

TEST_F(CameraInstanceTest, CaptureRunsOnlyWhileAVideoIsAttached) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject& node, SObject&) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        ASSERT_NE(instance, nullptr);
        CoreCamera& camera = *instance->camera();
        EXPECT_FALSE(manager.pumpAll());
        EXPECT_FALSE(camera.started()) << "nothing attached";
        VideoRecord record;
        record.attachSource(instance, &node, false);
        EXPECT_FALSE(camera.started()) << "the next pump starts it";
        manager.pumpAll();
        EXPECT_TRUE(camera.started());
        EXPECT_TRUE(instance->inUse());
        record.detachSource();
        EXPECT_FALSE(camera.started()) << "the last detach stops it at once";
        EXPECT_EQ(instance->activityLevel(), -1);
    });
}

TEST_F(CameraInstanceTest, RawFramesShowThePatternExactlyInEveryVideo) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject& first, SObject& second) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        VideoRecord a, b;
        a.attachSource(instance, &first, false);
        b.attachSource(instance, &second, false);
        manager.pumpAll();
        EXPECT_TRUE(pumpAfterAFrame(manager, *instance));
        for (SObject* node : {&first, &second}) {
            const std::vector<uint32_t> shown = shownCameraPixels(*node);
            ASSERT_EQ(shown.size(), 160u * 120u);
            int wrong = 0;
            for (int32_t y = 0; y < 120; y++)
                for (int32_t x = 0; x < 160; x++)
                    wrong += shown[size_t(y * 160 + x)] != expectedCameraPixel(0, x, y);
            EXPECT_EQ(wrong, 0);
        }
        EXPECT_FALSE(manager.pumpAll()) << "no new frame, nothing drawn";
        a.detachSource();
        b.detachSource();
    });
}

TEST_F(CameraInstanceTest, LoopbackSwapsInASorensonCodecOnTheNextPump) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject& node, SObject&) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        VideoRecord record;
        record.attachSource(instance, &node, false);
        manager.pumpAll();
        EXPECT_EQ(instance->displayCodec()->codecId(0), 0);
        // The full preset, whose bars' edges fall on the chroma samples'
        // pairs, at a quality.
        instance->camera()->setMode(640, 480, 15, true);
        instance->camera()->setQuality(0, 90);
        manager.pumpAll();
        instance->camera()->setLoopback(true);
        EXPECT_EQ(instance->displayCodec()->codecId(0), 0);
        pumpAfterAFrame(manager, *instance);
        ASSERT_EQ(instance->displayCodec()->codecId(0), 2);
        EXPECT_EQ(node.videoCodec(), instance->displayCodec());
        const std::vector<uint32_t> shown = shownCameraPixels(node);
        ASSERT_EQ(shown.size(), 640u * 480u);
        EXPECT_GE(cameraPsnr(shown, 0), 30.0);
        EXPECT_GE(instance->activityLevel(), 0) << "the loopback encode gives a statistic";
        instance->camera()->setLoopback(false);
        pumpAfterAFrame(manager, *instance);
        EXPECT_EQ(instance->displayCodec()->codecId(0), 0);
        record.detachSource();
    });
}

TEST(CameraActivityTest, TheStatisticGivesTheActivityLevel) {
    const int32_t cases[][2] = {{40, 100}, {70, 50}, {100, 0}, {-1, 100}, {160, 0}, {94, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(CameraInstance::activityFromStatistic(c[0]), c[1]) << c[0];
}

TEST_F(CameraInstanceTest, ActivityEndsOnlyAfterTheTimeOut) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject&, SObject&) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        instance->camera()->setMotionLevel(50, 2000);
        instance->reportActivity(true);
        EXPECT_TRUE(instance->active());
        clock.advanceMilliseconds(1500);
        instance->reportActivity(false);
        EXPECT_TRUE(instance->active()) << "within the time-out";
        clock.advanceMilliseconds(600);
        instance->reportActivity(false);
        EXPECT_FALSE(instance->active());
    });
}

TEST_F(CameraInstanceTest, ALegacyVideoShowsTheCameraUntilItLetsItGo) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject& node, SObject&) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        instance->attachLegacyVideo(&node);
        instance->attachLegacyVideo(&node);
        EXPECT_EQ(instance->attachedCount(), 1u);
        manager.pumpAll();
        EXPECT_TRUE(pumpAfterAFrame(manager, *instance));
        const std::vector<uint32_t> shown = shownCameraPixels(node);
        ASSERT_EQ(shown.size(), 160u * 120u);
        EXPECT_EQ(shown[size_t(60 * 160 + 100)], expectedCameraPixel(0, 100, 60));
        instance->detachLegacyVideo(&node);
        EXPECT_EQ(instance->attachedCount(), 0u);
        EXPECT_FALSE(instance->camera()->started());
    });
}

TEST_F(CameraInstanceTest, ACameraInUseStaysUnderMinusOneWhenItsDeviceGoes) {
    profile.cameras = {{"A", ioskit::kCaptureDevicePositionBack, ioskit::kAllCaptureSessionPresets},
                       {"B", ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets},
                       {"C", ioskit::kCaptureDevicePositionFront, ioskit::kAllCaptureSessionPresets}};
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject&, SObject&) {
        const std::string one = "1";
        CameraInstance* instance = manager.getCamera(&one, nullptr);
        ASSERT_NE(instance, nullptr);
        profile.cameras.erase(profile.cameras.begin() + 1, profile.cameras.end());
        manager.rescan();
        EXPECT_EQ(instance->camera()->indexText(), "-1");
        const auto names = manager.names();
        ASSERT_EQ(names.size(), 2u) << "C, used by nobody, went";
        EXPECT_EQ(names[1], (std::pair<int32_t, std::string>{-1, "B"}));
    });
}

TEST_F(CameraInstanceTest, ASnapshotStreamGetsOneFrameAndItsTrailerThenLeaves) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject&, SObject&) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        stream_testing::QuietStreamConnection connection(5000);
        NetStreamEngine stream(&connection);
        stream.setPublishing(true);
        stream.setStreamId(5);
        instance->addStream(&stream, stream.cameraLink(), 500);
        EXPECT_EQ(stream.camera(), instance);
        manager.pumpAll();
        pumpAfterAFrame(manager, *instance);
        EXPECT_EQ(stream.camera(), nullptr) << "the stream leaves after its one frame";
        MessageChannel& video = stream.channel(NetStreamEngine::kVideoChannel);
        int32_t streamId = 0;
        int32_t timestamp = 0;
        MediaMessage* frame = video.nextOutgoing(&streamId, &timestamp);
        MediaMessage* trailer = video.nextOutgoing(&streamId, &timestamp);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(trailer, nullptr);
        EXPECT_EQ(frame->streamId(), 5u);
        EXPECT_EQ(frame->data()[0], 0x12) << "a Sorenson key frame";
        ASSERT_EQ(trailer->length(), 1u);
        EXPECT_EQ(trailer->data()[0], 2);
        EXPECT_EQ(trailer->timestamp(), frame->timestamp() + 500);
        EXPECT_EQ(video.nextOutgoing(&streamId, &timestamp), nullptr);
        MediaMessage::release(frame);
        MediaMessage::release(trailer);
        pumpAfterAFrame(manager, *instance);
        EXPECT_FALSE(instance->inUse()) << "nothing is attached any more";
    });
}

TEST_F(CameraInstanceTest, AStreamWhoseConnectionCannotSendCountsEveryFrameDropped) {
    withCameras([&](CorePlayer&, CameraInstanceManager& manager, SObject&, SObject&) {
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        stream_testing::QuietStreamConnection connection(5000);
        connection.canSend = false;
        NetStreamEngine stream(&connection);
        stream.setPublishing(true);
        stream.setStreamId(5);
        instance->addStream(&stream, stream.cameraLink(), -1);
        manager.pumpAll();
        for (int frame = 1; frame <= 3; frame++) {
            pumpAfterAFrame(manager, *instance);
            EXPECT_EQ(stream.droppedVideoFrames(), frame);
        }
        EXPECT_EQ(stream.channel(NetStreamEngine::kVideoChannel).outgoingCount(), 0);
        EXPECT_TRUE(instance->inUse()) << "the stream still wants the camera";
    });
}
