// The stream video decoders: one waiting frame at a time, codec changes
// consumed, samples before a reset's start time decoded without a frame,
// Sorenson adopting the picture's size, VP6 with alpha refusing a short
// alpha offset, and screen video painted into a bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "media/video/StreamScreenVideoDecoder.h"
#include "media/video/StreamSorensonDecoder.h"
#include "media/video/StreamVp6Decoder.h"
#include "media/video/VideoFrameAllocator.h"
#include "media/video/VideoFrameStorage.h"
#include "media/video/VideoSurface.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/media/video/Vp6TestFrames.h"

namespace {

MediaSample* videoSample(uint32_t time, const std::vector<uint8_t>& payload) {
    MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
    message->setType(MediaMessage::kTypeVideo);
    message->setTimestamp(time);
    message->append(payload.data(), uint32_t(payload.size()));
    return MediaSample::fromMessage(message);
}

std::vector<uint8_t> sorensonPayload(const std::vector<uint8_t>& frame, bool key) {
    std::vector<uint8_t> payload = {uint8_t(key ? 0x12 : 0x22)};
    payload.insert(payload.end(), frame.begin(), frame.end());
    return payload;
}

// A decoder opened for a codec over an allocator of plain memory.
struct OpenedDecoder {
    OpenedDecoder(StreamVideoDecoder* made, int32_t codec, int32_t width = 0, int32_t height = 0) : decoder(made) {
        MediaStreamInfo info;
        info.videoCodec = codec;
        info.width = width;
        info.height = height;
        info.allocator = &allocator;
        VideoDecoderOpenRecord record;
        opened = decoder->open(info, record);
    }
    ~OpenedDecoder() { decoder->release(); }
    // Decodes and takes the frame, or an empty frame.
    DecodedVideoFrame decodeAndTake(uint32_t time, const std::vector<uint8_t>& payload) {
        EXPECT_EQ(decoder->decode(videoSample(time, payload)), 1);
        DecodedVideoFrame frame;
        decoder->takeFrame(frame);
        return frame;
    }
    VideoFrameAllocator allocator;
    StreamVideoDecoder* decoder;
    bool opened = false;
};

// Frame surfaces that count the rows written into them.
struct CountingSurface final : VideoSurface {
    CountingSurface(int32_t width, int32_t height) : width(width), height(height) {}
    int32_t frameWidth() const override { return width; }
    int32_t frameHeight() const override { return height; }
    void writeYuvPlanes(const YuvPlanes& planes, int32_t, int32_t count, int32_t, int32_t) override {
        if (planes.luma != nullptr)
            rows += count;
    }
    bool switchToRgba() override { return false; }
    void writeRgbRows(const uint8_t*, int32_t, int32_t) override {}
    int32_t width;
    int32_t height;
    int32_t rows = 0;
};

struct SurfaceAllocator final : VideoFrameAllocator {
    VideoSurface* makeFrameSurface(int32_t width, int32_t height) override {
        made++;
        return new CountingSurface(width, height);
    }
    int32_t made = 0;
};

}  // namespace

TEST(StreamVideoDecoder, AnAllocatorsFrameSurfaceTakesThePlanes) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(64, 48, 1);
    SurfaceAllocator allocator;
    StreamVideoDecoder* decoder = StreamSorensonDecoder::make();
    MediaStreamInfo info;
    info.videoCodec = 2;
    info.allocator = &allocator;
    VideoDecoderOpenRecord record;
    ASSERT_TRUE(decoder->open(info, record));
    ASSERT_EQ(decoder->decode(videoSample(0, sorensonPayload(clip[0], true))), 1);
    DecodedVideoFrame frame;
    ASSERT_TRUE(decoder->takeFrame(frame));
    EXPECT_EQ(frame.storage, nullptr) << "no copy of the planes";
    ASSERT_NE(frame.surface, nullptr);
    EXPECT_EQ(allocator.made, 1);
    EXPECT_EQ(static_cast<CountingSurface*>(frame.surface)->rows, 48);
    EXPECT_NE(frame.surface->colorMatrix(), nullptr) << "the frame's colour space came along";
    decoder->releaseFrame(frame);
    EXPECT_FALSE(frame.holdsPicture());
    decoder->release();
}

TEST(StreamVideoDecoder, OneFrameWaitsAndCodecChangesPassItBy) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(64, 48, 3);
    ASSERT_EQ(clip.size(), 3u);
    OpenedDecoder opened(StreamSorensonDecoder::make(), 2, 64, 48);
    ASSERT_TRUE(opened.opened);
    ASSERT_EQ(opened.decoder->decode(videoSample(0, sorensonPayload(clip[0], true))), 1);
    ASSERT_TRUE(opened.decoder->frameReady());

    MediaSample* change = MediaSample::make(MediaSample::kVideoFormatChange, 10, nullptr, 0);
    EXPECT_EQ(opened.decoder->decode(change), 1) << "consumed without decoding";
    EXPECT_TRUE(opened.decoder->frameReady());

    MediaSample* next = videoSample(40, sorensonPayload(clip[1], false));
    EXPECT_EQ(opened.decoder->decode(next), 0) << "refused while a frame waits";
    EXPECT_EQ(next->refCount(), 1) << "the caller keeps it";

    DecodedVideoFrame frame;
    ASSERT_TRUE(opened.decoder->takeFrame(frame));
    EXPECT_EQ(frame.time, 0);
    ASSERT_NE(frame.storage, nullptr);
    EXPECT_EQ(frame.storage->width(), 64);
    EXPECT_EQ(frame.storage->planeKind(), VideoFrameStorage::kYuv420);
    EXPECT_TRUE(frame.storage->ownsBuffer()) << "a copy, not the decoder's planes";
    EXPECT_FALSE(opened.decoder->takeFrame(frame)) << "nothing waits any more";
    opened.decoder->releaseFrame(frame);
    EXPECT_FALSE(frame.holdsPicture());
    EXPECT_EQ(opened.decoder->decode(next), 1);
    EXPECT_TRUE(opened.decoder->frameReady());
}

TEST(StreamVideoDecoder, SamplesBeforeTheStartTimeDecodeWithoutAFrame) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(64, 48, 3);
    OpenedDecoder sorenson(StreamSorensonDecoder::make(), 2, 64, 48);
    sorenson.decoder->reset(1000);
    EXPECT_FALSE(sorenson.decodeAndTake(960, sorensonPayload(clip[0], true)).holdsPicture());
    EXPECT_FALSE(sorenson.decodeAndTake(980, sorensonPayload(clip[1], false)).holdsPicture());
    DecodedVideoFrame frame = sorenson.decodeAndTake(1000, sorensonPayload(clip[2], false));
    EXPECT_TRUE(frame.holdsPicture()) << "the inter frame decodes on the pictures before it";
    EXPECT_EQ(frame.time, 1000);
    EXPECT_EQ(sorenson.decoder->decodedFrames(), 3);
    sorenson.decoder->releaseFrame(frame);

    OpenedDecoder vp6(StreamVp6Decoder::make(), 4);
    vp6.decoder->reset(1000);
    EXPECT_FALSE(vp6.decodeAndTake(500, vp6test::message(4, 0, vp6test::flatKeyFrame(4, 3))).holdsPicture());
    DecodedVideoFrame inter = vp6.decodeAndTake(1000, vp6test::message(4, 0x21, vp6test::flatInterFrame()));
    EXPECT_TRUE(inter.holdsPicture());
    EXPECT_EQ(inter.width, 64) << "the size is the key frame's: an inter frame's adjustment is not applied";
    vp6.decoder->releaseFrame(inter);
}

TEST(StreamVideoDecoder, SorensonWithoutASizeStartsAt320By240AndAdoptsThePictures) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(96, 64, 1);
    OpenedDecoder opened(StreamSorensonDecoder::make(), 2);
    auto* sorenson = static_cast<StreamSorensonDecoder*>(opened.decoder);
    EXPECT_EQ(sorenson->instanceWidth(), 320);
    EXPECT_EQ(sorenson->instanceHeight(), 240);
    DecodedVideoFrame frame = opened.decodeAndTake(0, sorensonPayload(clip[0], true));
    EXPECT_EQ(sorenson->instanceWidth(), 96);
    EXPECT_EQ(frame.width, 96);
    EXPECT_EQ(frame.height, 64);
    opened.decoder->releaseFrame(frame);
    std::string description;
    EXPECT_EQ(opened.decoder->describeCodec(description), 1);
    EXPECT_EQ(description, "Software,Sorenson,Sorenson,,");
    // A tag byte below 16 (no frame type) is no frame.
    std::vector<uint8_t> untyped = sorensonPayload(clip[0], true);
    untyped[0] = 0x02;
    EXPECT_FALSE(opened.decodeAndTake(40, untyped).holdsPicture());
}

TEST(StreamVideoDecoder, SorensonDeblockingLevelsMapToTheKitsOption) {
    const int32_t expected[] = {0, 1, 2, 2, 2, 2, 2, 2};
    for (int32_t level = 0; level < 8; level++)
        EXPECT_EQ(sorensonDeblockingOption(level), expected[level]) << level;
}

TEST(StreamVideoDecoder, Vp6SizesFromTheKeyFrameAndRefusesShortAlphaOffsets) {
    OpenedDecoder colour(StreamVp6Decoder::make(), 4);
    // 4 x 3 blocks less the adjustment 0x21: 62 x 47.
    DecodedVideoFrame frame = colour.decodeAndTake(0, vp6test::message(4, 0x21, vp6test::flatKeyFrame(4, 3)));
    ASSERT_TRUE(frame.holdsPicture());
    EXPECT_EQ(frame.width, 62);
    EXPECT_EQ(frame.height, 47);
    colour.decoder->releaseFrame(frame);

    OpenedDecoder alpha(StreamVp6Decoder::make(), 5);
    const std::vector<uint8_t> key = vp6test::flatKeyFrame(2, 2);
    DecodedVideoFrame withAlpha = alpha.decodeAndTake(0, vp6test::message(5, 0, key, key));
    ASSERT_TRUE(withAlpha.holdsPicture());
    ASSERT_NE(withAlpha.storage, nullptr);
    EXPECT_EQ(withAlpha.storage->planeKind(), VideoFrameStorage::kYuv420Alpha);
    alpha.decoder->releaseFrame(withAlpha);

    // The offset says more colour bytes than follow it.
    std::vector<uint8_t> shortOffset = vp6test::message(5, 0, key, key);
    const size_t n = shortOffset.size() - 5 + 1;
    shortOffset[2] = uint8_t(n >> 16);
    shortOffset[3] = uint8_t(n >> 8);
    shortOffset[4] = uint8_t(n);
    const int32_t before = alpha.decoder->decodedFrames();
    const std::vector<std::vector<uint8_t>> refused = {shortOffset, {0x15, 0x00, 0x00, 0x00}, {0x14}};
    for (const std::vector<uint8_t>& payload : refused)
        EXPECT_FALSE(alpha.decodeAndTake(40, payload).holdsPicture()) << payload.size();
    EXPECT_EQ(alpha.decoder->decodedFrames(), before);
}

TEST(StreamVideoDecoder, ScreenVideoPaintsEachPictureIntoABitmap) {
    const screen_video_testing::Picture picture = screen_video_testing::pattern(40, 24, 3);
    const screen_video_testing::ScreenVideoEncoder encoder{40, 24};
    OpenedDecoder opened(StreamScreenVideoDecoder::make(), 3);
    ASSERT_TRUE(opened.opened);
    DecodedVideoFrame frame = opened.decodeAndTake(80, encoder.v1(picture));
    ASSERT_NE(frame.bitmap, nullptr);
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 24);
    EXPECT_EQ(frame.time, 80);
    frame.bitmap->lockBits(true);
    const auto* row = reinterpret_cast<const uint32_t*>(frame.bitmap->lockedBits());
    EXPECT_EQ(row[5] & 0xFFFFFF, picture.at(5, 0));
    EXPECT_EQ(row[5] >> 24, 0xFFu);
    frame.bitmap->unlockBits();
    opened.decoder->releaseFrame(frame);
    EXPECT_FALSE(opened.decodeAndTake(120, {0x13, 0, 0, 0, 0, 0}).holdsPicture()) << "six bytes hold no picture";

    OpenedDecoder wrongCodec(StreamScreenVideoDecoder::make(), 2);
    EXPECT_FALSE(wrongCodec.opened);
}
