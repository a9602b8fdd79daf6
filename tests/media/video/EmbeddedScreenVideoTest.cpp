// A placed DefineVideoStream of screen video decodes its VideoFrame tags
// into the node's bitmap when the node is drawn (cpu mode), stepping with
// the node's ratio. The SWF and its frames are written here.
#include <gtest/gtest.h>

#include <vector>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/video/ScreenVideoCodec.h"
#include "player/CorePlayer.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace SwfGen;
using namespace screen_video_testing;

class EmbeddedScreenVideoTest : public player_testing::PlayerTest {};

// A SWF video frame carries the packet without the stream's video-tag byte.
Bytes packetOf(const Bytes& frame) {
    return Bytes(frame.begin() + 1, frame.end());
}

void expectShows(SObject& node, SBitmapCore& pixels, const Picture& picture) {
    ASSERT_EQ(VideoDraw::currentPicture(node), &pixels);
    ASSERT_EQ(pixels.width(), picture.width);
    ASSERT_EQ(pixels.height(), picture.height);
    pixels.lockBits(false);
    for (int32_t y = 0; y < picture.height; ++y) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(pixels.lockedBits() + int64_t(y) * pixels.rowBytes());
        for (int32_t x = 0; x < picture.width; ++x)
            ASSERT_EQ(line[x], 0xFF000000u | picture.at(x, y)) << x << ", " << y;
    }
    pixels.unlockBits();
}

TEST_F(EmbeddedScreenVideoTest, PlacedStreamDecodesItsFramesIntoTheNodesBitmap) {
    ScreenVideoEncoder encoder{33, 17};
    const Picture first = pattern(33, 17, 1);
    const Picture second = pattern(33, 17, 40);
    SwfTimelineWriter timeline;
    timeline.defineVideoStream(1, 2, 33, 17, 3);
    timeline.videoFrame(1, 0, packetOf(encoder.v1(first)));
    timeline.placeObject2({.depth = 1, .characterId = 1, .x = 0, .y = 0, .name = ""});
    timeline.showFrame();
    timeline.videoFrame(1, 1, packetOf(encoder.v1(second)));
    timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.frameCount = 2;
    const Bytes file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        content_testing::feedSwf(root, file);
        ASSERT_EQ(root->status(), 0);
        root->advanceFrame(2, false);
        SObject* node = root->rootNode()->firstChild();
        ASSERT_NE(node, nullptr);
        // Placing the stream made its codec the node's pixel source.
        VideoCodec* codec = node->videoCodec();
        ASSERT_NE(dynamic_cast<ScreenVideoCodec*>(codec), nullptr);
        SBitmapCore& pixels = codec->bitmap();
        expectShows(*node, pixels, first);
        node->setRatio(1);
        expectShows(*node, pixels, second);
        EXPECT_EQ(codec->decodedFrames(), 2);
    }));
}

}  // namespace

namespace {

// Streamed frames carry their video-tag byte: version 2 decodes through the
// same codec, and a frame too short for a header with any data is refused.
TEST(ScreenVideoCodec, StreamedFramesOfBothVersions) {
    ScreenVideoCodec codec(nullptr, 0);
    SBitmapCore& pixels = codec.bitmap();
    ScreenVideoEncoder encoder{20, 18};
    const Picture picture = pattern(20, 18, 5);
    const Bytes v2 = encoder.v2(picture, nullptr);
    EXPECT_FALSE(codec.decodeData(nullptr, v2.data(), 6, false));
    const Bytes refused = {0x03, 0x00, 20, 0x00, 18, 0x00, 0x00};  // frame type 0
    EXPECT_FALSE(codec.decodeData(nullptr, refused.data(), refused.size(), false));
    ASSERT_TRUE(codec.decodeData(nullptr, v2.data(), v2.size(), false));
    ASSERT_EQ(pixels.width(), 20);
    pixels.lockBits(false);
    const auto* top = reinterpret_cast<const uint32_t*>(pixels.lockedBits());
    EXPECT_EQ(top[19], 0xFF000000u | picture.at(19, 0));
    pixels.unlockBits();
    EXPECT_EQ(codec.decodedFrames(), 1);
}

}  // namespace
