// Video nodes: which embedded frames are decoded on the way to the frame
// the node's ratio asks for (a recording decoder stands in for a codec),
// and the frame drawn as a clamped, unsmoothed fill.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/SObjectAuxiliaryData.h"
#include "media/video/VideoCodec.h"
#include "memory/SystemMalloc.h"
#include "render/software/RBitmapFill.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace {

using display_testing::BitmapNodeScene;
using display_testing::bitmapNodeCore;
using display_testing::DisplayTreeTest;

// Frame data are one byte, the frame's number; keyframes are the numbers
// in the set. Decoding records the frame and leaves the pixels.
class RecordingVideoDecoder final : public VideoCodec {
public:
    explicit RecordingVideoDecoder(std::set<int> keyframes) : VideoCodec(nullptr, 0), m_keyframes(std::move(keyframes)) {}

    int32_t codecId(int32_t index) const override { return index == 0 ? 2 : -1; }
    bool decodeTag(SObject*, const uint8_t*, size_t, bool, bool) override { return false; }
    bool decodeFrame(SObject*, const uint8_t* data, size_t) override {
        decoded.push_back(data[0]);
        return true;
    }
    bool checkFrame(SObject*, const uint8_t* data, size_t) override { return m_keyframes.count(data[0]) != 0; }
    YuvPicture softwareDecoder() const override { return {}; }

    std::vector<int> decoded;

private:
    std::set<int> m_keyframes;
};

class VideoDrawTest : public DisplayTreeTest {
protected:
    // A stream of `frames` frames of 4 × 4 pixels, codec 2; the frames in
    // `empty` have no data.
    static SCharacter* embeddedStream(BitmapNodeScene& scene, std::vector<uint8_t>& bytes, int32_t frames,
                                      const std::set<int>& empty) {
        SCharacter* video = scene.content->createCharacter(50);
        video->setKind(SCharacter::kVideoStream);
        video->frameCount = frames;
        video->videoCodec = 2;
        video->bounds = {0, 80, 0, 80};
        video->edgeBounds = video->bounds;
        video->videoFrames = static_cast<SCharacter::DataRange*>(
            TXgc::systemMalloc(size_t(frames) * sizeof(SCharacter::DataRange), TXgc::kSystemMallocZero));
        for (int32_t i = 0; i < frames; i++) {
            if (empty.count(i) == 0) {
                video->videoFrames[i] = {int32_t(bytes.size()), 1};
                bytes.push_back(uint8_t(i));
            }
        }
        scene.content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));
        return video;
    }
};

struct VideoFrameSearchCase {
    std::set<int> keyframes;
    std::set<int> empty;
    int lastDecoded;  // -1: none
    int ratio;
    std::vector<int> decoded;
};

TEST_F(VideoDrawTest, FramesAreDecodedFromTheNearestKeyframeOrOnFromTheLastOne) {
    const VideoFrameSearchCase cases[] = {
        // Two frames past a keyframe, nothing decoded yet.
        {{0, 4}, {}, -1, 6, {4, 5, 6}},
        // The frame just before was decoded last: on from there.
        {{0, 4}, {}, 5, 6, {6}},
        // The frame asked for was the last decoded: nothing.
        {{0, 4}, {}, 6, 6, {}},
        // Further back than one frame: from the keyframe again.
        {{0, 4}, {}, 3, 6, {4, 5, 6}},
        // Frames without data are skipped, and the ratio wraps round.
        {{0}, {2}, -1, 8 + 3, {0, 1, 3}},
        // The asked frame has no data: the one before it is shown.
        {{1}, {3}, -1, 3, {1, 2}},
        // No keyframe at or below: nothing.
        {{5}, {}, -1, 3, {}},
    };
    for (const VideoFrameSearchCase& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            BitmapNodeScene scene(player, list, 4, 16, 16);
            std::vector<uint8_t> bytes;
            SCharacter* video = embeddedStream(scene, bytes, 8, c.empty);
            auto pixels = bitmapNodeCore(4, 4, false, [](int32_t, int32_t) { return 0xFF204060u; });
            RecordingVideoDecoder decoder(c.keyframes);
            VideoFrameSource source{pixels.get(), &decoder, false};
            MATRIX identity;
            identity.setIdentity(MatrixForm::Float);
            SObject* node = scene.place(video, 1, identity);
            node->setVideoSource(&source);
            node->setRatio(uint16_t(c.ratio));
            if (c.lastDecoded >= 0) {
                node->setLastVideoFrame(uint16_t(c.lastDecoded));
            }
            scene.paint({node});
            EXPECT_EQ(decoder.decoded, c.decoded) << "ratio " << c.ratio << " last " << c.lastDecoded;
            // The frame is drawn as it stands: 4 × 4 pixels of AA 4.
            EXPECT_EQ(scene.canvas.pixel32(2, 2), 0xFF204060u);
            EXPECT_EQ(scene.canvas.pixel32(5, 5), 0xFFFFFFFFu);
            EXPECT_EQ(node->renderCache()->edges.colours->bitmapFill()->sampler.clampFlags, 0x43);
            node->setVideoSource(nullptr);
        });
    }
}

}  // namespace
