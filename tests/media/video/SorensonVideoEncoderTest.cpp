// The camera's Sorenson encoder: key frames by the interval, quality and
// bandwidth modes, the bandwidth cap dropping frames, size changes.
#include "media/video/SorensonVideoEncoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/VirtualClock.h"

class SorensonVideoEncoderTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = ioskit::installClock(&clock); }
    void TearDown() override { ioskit::installClock(m_previous); }

    // The frame byte of each message (0 for none), one frame every 66 ms.
    std::vector<int> encodeFrames(SorensonVideoEncoder& encoder, int count, int32_t width = 64,
                                  int32_t height = 48) {
        std::vector<int> bytes;
        for (int i = 0; i < count; i++) {
            clock.advanceMilliseconds(66);
            ioskit::PixelBufferRef picture = ioskit::makeCameraPattern(width, height, uint32_t(i));
            EncoderFrame frame;
            frame.settings = &settings;
            frame.width = width;
            frame.height = height;
            frame.frameRate = 15;
            frame.pixels = picture->bytes.data();
            int32_t statistic = -1;
            std::unique_ptr<MediaMessage> message(encoder.encode(frame, &statistic));
            bytes.push_back(message != nullptr ? message->data()[0] : 0);
            if (message != nullptr) {
                EXPECT_EQ(message->type(), MediaMessage::kTypeVideo);
                EXPECT_GT(message->length(), 1u);
                EXPECT_GT(statistic, 0);
            }
        }
        return bytes;
    }

    CameraSettings settings{15, 16384, 50, 2000, 0};
    ioskit::VirtualClock clock{getStartupTimestamp() + 1000000};

private:
    ioskit::Clock* m_previous = nullptr;
};

TEST_F(SorensonVideoEncoderTest, KeyFramesComeEveryIntervalFromTheFirst) {
    SorensonVideoEncoder encoder(nullptr);
    EXPECT_EQ(encoder.codecId(), 2);
    const std::vector<int> bytes = encodeFrames(encoder, 32);
    for (size_t i = 0; i < bytes.size(); i++)
        EXPECT_EQ(bytes[i], i % 15 == 0 ? 0x12 : 0x22) << "frame " << i + 1;
    EXPECT_EQ(encoder.targetBytes(), 1092) << "16384 bytes a second at 15 frames";
    EXPECT_EQ(encoder.quality(), 0);
    EXPECT_EQ(encoder.history().entryCount(), 0u) << "no cap without a quality";
}

TEST_F(SorensonVideoEncoderTest, QualityModeCapsNothingWithoutBandwidth) {
    SorensonVideoEncoder encoder(nullptr);
    settings.bandwidth = 0;
    settings.quality = 80;
    const std::vector<int> bytes = encodeFrames(encoder, 20);
    for (int byte : bytes)
        EXPECT_NE(byte, 0);
    EXPECT_EQ(encoder.targetBytes(), 0);
    EXPECT_EQ(encoder.quality(), 80);
    EXPECT_EQ(encoder.history().entryCount(), 0u);
}

TEST_F(SorensonVideoEncoderTest, AFrameDroppedByTheBandwidthCapMakesTheNextAKeyFrame) {
    SorensonVideoEncoder encoder(nullptr);
    settings.bandwidth = 3000;
    settings.quality = 100;
    const std::vector<int> bytes = encodeFrames(encoder, 60);
    int drops = 0;
    int keysAfterDrops = 0;
    for (size_t i = 1; i < bytes.size(); i++) {
        drops += bytes[i] == 0;
        if (bytes[i - 1] == 0 && bytes[i] != 0) {
            EXPECT_EQ(bytes[i], 0x12) << "frame " << i + 1;
            keysAfterDrops++;
        }
    }
    EXPECT_GT(drops, 0);
    EXPECT_GT(keysAfterDrops, 0);
    EXPECT_GT(encoder.history().entryCount(), 0u);
}

TEST_F(SorensonVideoEncoderTest, ASizeChangeRestartsTheKeyFrameSequence) {
    SorensonVideoEncoder encoder(nullptr);
    EXPECT_EQ(encodeFrames(encoder, 3), (std::vector<int>{0x12, 0x22, 0x22}));
    EXPECT_EQ(encodeFrames(encoder, 2, 80, 64), (std::vector<int>{0x12, 0x22}));
    EncoderFrame empty;
    empty.settings = &settings;
    int32_t statistic = -7;
    EXPECT_EQ(encoder.encode(empty, &statistic), nullptr);
    EXPECT_EQ(statistic, -7) << "a frame without pixels leaves the statistic";
}
