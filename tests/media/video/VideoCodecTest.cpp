// Video codecs: which codec a placed stream gets, what each describes,
// frames they refuse, Sorenson size changes, flat VP6 frames with and
// without alpha, the playback activity and the conversion of a frame in
// bands; an embedded Sorenson clip decoded into its node's bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/video/ScreenVideoCodec.h"
#include "media/video/SorensonVideoCodec.h"
#include "media/video/VideoCodec.h"
#include "media/video/VideoFrameConversion.h"
#include "media/video/VideoFrameStorage.h"
#include "media/video/VideoSurface.h"
#include "media/video/Vp6VideoCodec.h"
#include "memory/VMPI.h"
#include "platform/ios/system/BackgroundThread.h"
#include "player/CorePlayer.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/gpu/interface/GPUTextureSource.h"
#include "render/software/RenderThreadPool.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/media/video/Vp6TestFrames.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace SwfGen;

class VideoCodecTest : public player_testing::PlayerTest {};

TEST_F(VideoCodecTest, PlacedStreamsGetTheirCodecByTheCodecByte) {
    const struct {
        uint8_t codec;
        const char* kind;  // null: no codec
    } cases[] = {{2, typeid(SorensonVideoCodec).name()},
                 {3, typeid(ScreenVideoCodec).name()},
                 {4, typeid(Vp6VideoCodec).name()},
                 {5, typeid(Vp6VideoCodec).name()},
                 {6, nullptr},
                 {7, nullptr}};
    SwfTimelineWriter timeline;
    uint16_t depth = 1;
    for (const auto& c : cases) {
        timeline.defineVideoStream(depth, 1, 16, 16, c.codec);
        timeline.placeObject2({.depth = depth, .characterId = depth, .x = 0, .y = 0, .name = ""});
        ++depth;
    }
    timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.frameCount = 1;
    const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        content_testing::feedSwf(root, file);
        root->advanceFrame(1, false);
        const int32_t before = player.videoActivity()->count;
        SObject* node = root->rootNode()->firstChild();
        for (const auto& c : cases) {
            ASSERT_NE(node, nullptr);
            VideoCodec* codec = node->videoCodec();
            if (c.kind == nullptr) {
                EXPECT_EQ(codec, nullptr) << int(c.codec);
            } else {
                ASSERT_NE(codec, nullptr) << int(c.codec);
                EXPECT_STREQ(typeid(*codec).name(), c.kind);
                EXPECT_EQ(node->aux().videoSource, &codec->source());
            }
            node = node->nextSibling();
        }
        // The four playing codecs are counted; they pause with their
        // timeline and play on with it.
        EXPECT_EQ(before, 4);
        root->stop();
        root->stop();
        EXPECT_EQ(player.videoActivity()->count, 0);
        root->play(false);
        EXPECT_EQ(player.videoActivity()->count, 4);
    }));
}

TEST(VideoCodecs, DescriptionsAndCodecIds) {
    SorensonVideoCodec sorenson(nullptr, 0);
    Vp6VideoCodec vp6(nullptr, 0);
    ScreenVideoCodec screen(nullptr, 0);
    std::string text;
    EXPECT_TRUE(sorenson.describeCodec(text));
    EXPECT_EQ(text, "Software,Sorenson,Sorenson,,");
    EXPECT_TRUE(vp6.describeCodec(text));
    EXPECT_EQ(text, "Software,VP6,On2,,");
    text.clear();
    EXPECT_FALSE(screen.describeCodec(text));
    EXPECT_EQ(text, "");
    const int32_t ids[3][3] = {{sorenson.codecId(0), sorenson.codecId(1), sorenson.codecId(2)},
                               {vp6.codecId(0), vp6.codecId(1), vp6.codecId(2)},
                               {screen.codecId(0), screen.codecId(1), screen.codecId(2)}};
    const int32_t expected[3][3] = {{2, -1, -1}, {4, 5, -1}, {3, 6, -1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(ids[i][j], expected[i][j]) << i << ", " << j;
}

TEST(VideoCodecs, RefusedFrames) {
    // VP6 with alpha: an alpha offset of 16 in a payload with 4 bytes after it.
    Vp6VideoCodec vp6(nullptr, 0);
    const uint8_t pastThePayload[] = {0x15, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03};
    EXPECT_FALSE(vp6.decodeTag(nullptr, pastThePayload, sizeof pastThePayload, false, false));
    EXPECT_EQ(vp6.decodedFrames(), 0);
    // Frame type 0 is refused before anything is read.
    const uint8_t typeZero[] = {0x02, 0x00, 0x00, 0x84};
    SorensonVideoCodec sorenson(nullptr, 0);
    EXPECT_FALSE(sorenson.decodeTag(nullptr, typeZero, sizeof typeZero, false, false));
}

TEST(VideoCodecs, FlatVp6FramesWithAndWithoutAlpha) {
    const std::vector<uint8_t> key = vp6test::flatKeyFrame(3, 2);
    const std::vector<uint8_t> inter = vp6test::flatInterFrame();
    const struct {
        uint8_t codec;
        uint32_t pixel;  // the alpha frame's level 128 premultiplies the colour
        bool alphaPlane;
    } cases[] = {{4, 0xFFFF00FFu, false}, {5, 0x80800080u, true}};
    for (const auto& c : cases) {
        Vp6VideoCodec codec(nullptr, 0);
        // 2 pixels cut from the coded width, 1 from its height.
        const std::vector<uint8_t> messages[] = {
            c.alphaPlane ? vp6test::message(5, 0x21, key, key) : vp6test::message(4, 0x21, key),
            c.alphaPlane ? vp6test::message(5, 0x21, inter, inter) : vp6test::message(4, 0x21, inter)};
        for (const std::vector<uint8_t>& message : messages) {
            ASSERT_TRUE(codec.decodeTag(nullptr, message.data(), message.size(), false, false))
                << int(c.codec);
            const YuvPicture picture = codec.softwareDecoder();
            EXPECT_EQ(picture.width, 46);
            EXPECT_EQ(picture.height, 31);
            ASSERT_EQ(picture.a != nullptr, c.alphaPlane);
            SBitmapCore bitmap;
            ASSERT_TRUE(bitmap.setup(bm32Bit, 46, 31, nullptr, false, false));
            ASSERT_TRUE(codec.convertFrameToArgb(bitmap, nullptr));
            bitmap.lockBits(false);
            for (int32_t row = 0; row < 31; ++row) {
                const auto* words =
                    reinterpret_cast<const uint32_t*>(bitmap.lockedBits() + row * bitmap.rowBytes());
                for (int32_t column = 0; column < 46; ++column)
                    ASSERT_EQ(words[column], c.pixel) << int(c.codec) << ": " << row << ", " << column;
            }
            bitmap.unlockBits();
        }
        EXPECT_EQ(codec.decodedFrames(), 2);
    }
}

TEST(VideoCodecs, SorensonFollowsThePictureSize) {
    SorensonVideoCodec codec(nullptr, 0);
    EXPECT_EQ(codec.decoderWidth(), 320);
    EXPECT_EQ(codec.decoderHeight(), 240);
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(352, 288, 2);
    ASSERT_EQ(clip.size(), 2u);
    std::vector<uint8_t> message = {0x12};
    message.insert(message.end(), clip[0].begin(), clip[0].end());
    // Made anew at 352 x 288 and decoded in the same call.
    EXPECT_TRUE(codec.decodeTag(nullptr, message.data(), message.size(), false, false));
    EXPECT_EQ(codec.decoderWidth(), 352);
    EXPECT_EQ(codec.decoderHeight(), 288);
    EXPECT_EQ(codec.decodedFrames(), 1);
    EXPECT_EQ(codec.softwareDecoder().width, 352);
    EXPECT_TRUE(codec.checkFrame(nullptr, clip[0].data(), clip[0].size()));
    EXPECT_FALSE(codec.checkFrame(nullptr, clip[1].data(), clip[1].size()));

    // A header announcing a width of 40000 (custom 16-bit size, code 1).
    const std::vector<uint8_t> wide = sorensontest::customSizeHeader(40000, 16);
    EXPECT_FALSE(codec.decodeFrame(nullptr, wide.data(), wide.size()));
    EXPECT_EQ(codec.decoderWidth(), 0);
    // Later frames fail too: there is no instance.
    EXPECT_FALSE(codec.decodeFrame(nullptr, clip[0].data(), clip[0].size()));
    EXPECT_TRUE(codec.checkFrame(nullptr, clip[1].data(), clip[1].size()));
}

// A codec showing a flat picture of Y 235 (white), 8 wide.
class FlatPictureCodec final : public VideoCodec {
public:
    explicit FlatPictureCodec(int32_t height, std::shared_ptr<ActiveVideos> videos = nullptr)
        : VideoCodec(std::move(videos), 0),
          m_luma(size_t(8) * size_t(height), 235),
          m_chroma(size_t(4) * size_t(YuvPicture::chromaRows(height)), 128),
          m_height(height) {}

    int32_t codecId(int32_t index) const override { return index == 0 ? 0 : -1; }
    bool decodeTag(SObject*, const uint8_t*, size_t, bool, bool) override { return false; }
    bool decodeFrame(SObject*, const uint8_t*, size_t) override { return false; }
    bool checkFrame(SObject*, const uint8_t* data, size_t) override {
        return data != nullptr && data[0] == 1;
    }
    YuvPicture softwareDecoder() const override {
        return {8, m_height, m_luma.data(), m_chroma.data(), m_chroma.data(), nullptr, 8, 4, 0};
    }

private:
    std::vector<uint8_t> m_luma;
    std::vector<uint8_t> m_chroma;
    int32_t m_height;
};

TEST(VideoActivity, TimelineStopsAndPlaysAndTheActiveCount) {
    auto videos = std::make_shared<ActiveVideos>();
    auto* codec = new FlatPictureCodec(2, videos);
    codec->addRef();
    VideoActivity& activity = codec->activity();
    EXPECT_EQ(activity.state(), VideoActivity::kPlaying);
    EXPECT_EQ(videos->count, 1);
    activity.timelineStopped();
    EXPECT_EQ(activity.state(), VideoActivity::kPaused);
    EXPECT_EQ(videos->count, 0);
    activity.set(1, 0);  // while stopped only the saved state changes
    activity.timelineStopped();
    EXPECT_EQ(activity.savedState(), VideoActivity::kPlaying);
    activity.timelinePlayed();
    // Playing again: from the next frame that may start playback.
    EXPECT_EQ(activity.state(), VideoActivity::kStarting);
    EXPECT_EQ(videos->count, 1);
    const uint8_t inter = 0;
    const uint8_t key = 1;
    EXPECT_FALSE(activity.allowDecode(nullptr, &inter, 1));
    EXPECT_TRUE(activity.allowDecode(nullptr, &key, 1));
    EXPECT_EQ(activity.state(), VideoActivity::kPlaying);
    // Paused: a frame decoded marks it; another waits for decode-while-paused.
    activity.set(2, 0);
    EXPECT_TRUE(activity.allowDecode(nullptr, &inter, 1));
    activity.noteDecoded();
    EXPECT_EQ(activity.state(), VideoActivity::kPausedDecoded);
    EXPECT_FALSE(activity.allowDecode(nullptr, &key, 1));
    videos->decodeWhilePaused = true;
    EXPECT_TRUE(activity.allowDecode(nullptr, &key, 1));
    EXPECT_FALSE(activity.allowDecode(nullptr, &inter, 1));
    activity.set(1, 0);
    EXPECT_EQ(videos->count, 1);
    // The last release of a playing codec counts it out.
    codec->release();
    EXPECT_EQ(videos->count, 0);
}

TEST(VideoActivity, AStopSavesOnceAndAPausedVideoStaysPaused) {
    auto videos = std::make_shared<ActiveVideos>();
    FlatPictureCodec codec(2, videos);
    VideoActivity& activity = codec.activity();
    activity.set(2, 0);
    activity.timelineStopped();
    activity.timelineStopped();
    activity.timelinePlayed();
    EXPECT_EQ(activity.state(), VideoActivity::kPaused);
    EXPECT_EQ(videos->count, 0);
}

// Runs each job when started; records the rows each changed.
class RecordingPool final : public RenderThreadPool {
public:
    RecordingPool(int idle, SBitmapCore& bitmap) : m_idle(idle), m_bitmap(bitmap) {}
    int processorCount() const override { return m_idle + 1; }
    int acquireIdleThreads(int wanted) override { return std::min(wanted, m_idle); }
    int countIdleThreads() override { return m_idle; }
    void startJob(int, Job job, void* data) override {
        job(data);
        bands.push_back(whiteRows());
    }
    void waitUntilIdle(int) override {}

    // The first and last white row, and how many are white.
    struct Rows {
        int32_t first = -1;
        int32_t last = -1;
        int32_t count = 0;
        bool operator==(const Rows&) const = default;
    };
    Rows whiteRows() {
        Rows rows;
        for (int32_t y = 0; y < m_bitmap.height(); ++y) {
            const auto* line =
                reinterpret_cast<const uint32_t*>(m_bitmap.lockedBits() + int64_t(y) * m_bitmap.rowBytes());
            if (line[0] == 0xFFFFFFFFu && !counted[size_t(y)]) {
                counted[size_t(y)] = true;
                rows.first = rows.first < 0 ? y : rows.first;
                rows.last = y;
                rows.count++;
            }
        }
        return rows;
    }

    std::vector<Rows> bands;
    std::vector<bool> counted = std::vector<bool>(1024, false);

private:
    int m_idle;
    SBitmapCore& m_bitmap;
};

TEST(VideoCodecConversion, LargeFramesConvertInBands) {
    for (const int32_t height : {479, 480}) {
        FlatPictureCodec codec(height);
        SBitmapCore bitmap;
        ASSERT_TRUE(bitmap.setup(bm32Bit, 8, height, nullptr, false, false));
        bitmap.lockBits(true);
        std::fill_n(bitmap.lockedBits(), size_t(bitmap.rowBytes()) * size_t(height), uint8_t(0));
        RecordingPool pool(3, bitmap);
        ASSERT_TRUE(codec.convertFrameToArgb(bitmap, &pool));
        const RecordingPool::Rows caller = pool.whiteRows();
        bitmap.unlockBits();
        if (height == 479) {
            EXPECT_TRUE(pool.bands.empty());
            EXPECT_EQ(caller, (RecordingPool::Rows{0, 478, 479}));
        } else {
            const std::vector<RecordingPool::Rows> expected = {
                {0, 119, 120}, {120, 239, 120}, {240, 359, 120}};
            EXPECT_EQ(pool.bands, expected);
            EXPECT_EQ(caller, (RecordingPool::Rows{360, 479, 120}));
        }
    }
}

TEST(VideoFrameConversion, StreamFramesConvertInBandsOfAtLeast64Rows) {
    struct Case {
        int32_t height;
        std::vector<RecordingPool::Rows> bands;
        RecordingPool::Rows caller;
    };
    const Case cases[] = {
        {480, {{0, 119, 120}, {120, 239, 120}, {240, 359, 120}}, {360, 479, 120}},
        {100, {{0, 63, 64}}, {64, 99, 36}},
        {40, {}, {0, 39, 40}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> luma(size_t(8) * size_t(c.height), 235);
        const std::vector<uint8_t> chroma(size_t(4) * size_t(YuvPicture::chromaRows(c.height)), 128);
        VideoFrameStorage frame;
        ASSERT_TRUE(
            frame.copyFrom({8, c.height, luma.data(), chroma.data(), chroma.data(), nullptr, 8, 4, 0}));
        SBitmapCore core;
        ASSERT_TRUE(core.setup(bm32Bit, 8, c.height, nullptr, false, false));
        core.lockBits(true);
        std::fill_n(core.lockedBits(), size_t(core.rowBytes()) * size_t(c.height), uint8_t(0));
        const uint8_t* pixels = core.lockedBits();
        RecordingPool pool(3, core);
        ASSERT_TRUE(convertVideoFrame(core, &pool, false, frame));
        // Same size, drawn in software: the pixels are kept.
        EXPECT_EQ(core.lockedBits(), pixels) << c.height;
        EXPECT_EQ(pool.bands, c.bands) << c.height;
        EXPECT_EQ(pool.whiteRows(), c.caller) << c.height;
        core.unlockBits();
        EXPECT_EQ(frame.useCount(), 0u);
    }
}

// A frame that renders itself: a word per pixel from its position, and a
// frame object when it is given a texture.
class SelfRenderingPattern final : public SelfRenderingVideoSource {
public:
    class Texture final : public GPUTextureSource {
    public:
        bool bindTexture(GLRenderInterface&, int32_t, int32_t, int32_t) override { return false; }
        void unbindTexture(GLRenderInterface&, int32_t) override {}
        void releaseTexture(bool) override {}
        int32_t textureWidth() const override { return 8; }
        int32_t textureHeight() const override { return 4; }
        int32_t formatFlags() const override { return 0; }
    };
    class Frame final : public VideoSurface {
    public:
        int32_t frameWidth() const override { return 8; }
        int32_t frameHeight() const override { return 4; }
        void writeYuvPlanes(const YuvPlanes&, int32_t, int32_t, int32_t, int32_t) override {}
        GPUTextureSource* textureSource() override { return &texture; }
        bool switchToRgba() override { return false; }
        void writeRgbRows(const uint8_t*, int32_t, int32_t) override {}
        Texture texture;
    };

    explicit SelfRenderingPattern(bool withFrame) : m_withFrame(withFrame) {}
    int32_t width() const override { return 8; }
    int32_t height() const override { return 4; }
    VideoSurface* frameObject() override { return m_withFrame ? &frame : nullptr; }
    bool renderInto(uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height) override {
        ++renders;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                reinterpret_cast<uint32_t*>(pixels + y * rowBytes)[x] = 0xFF000000u | uint32_t(y << 8 | x);
        return true;
    }

    Frame frame;
    int renders = 0;

private:
    bool m_withFrame;
};

TEST(VideoFrameConversion, ASelfRenderingSourceRendersIntoTheCoreOrHandsOutItsFrameObject) {
    SBitmapCore untouched;
    EXPECT_FALSE(renderVideoSource(untouched, false, nullptr));
    const struct {
        bool withFrame;
        bool gpuRenderInterface;
        bool texture;
    } cases[] = {{false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        SelfRenderingPattern source(c.withFrame);
        SBitmapCore core;
        // A core of another size is made anew at the source's.
        ASSERT_TRUE(core.setup(bm32Bit, 3, 3, nullptr, false, false));
        ASSERT_TRUE(renderVideoSource(core, c.gpuRenderInterface, &source));
        EXPECT_EQ(core.width(), 8);
        EXPECT_EQ(core.height(), 4);
        if (c.texture) {
            EXPECT_EQ(core.format(), bmTexture);
            EXPECT_EQ(core.texture(), &source.frame.texture);
            EXPECT_EQ(source.renders, 0);
            continue;
        }
        EXPECT_EQ(core.format(), bm32Bit) << c.withFrame << c.gpuRenderInterface;
        EXPECT_EQ(source.renders, 1);
        core.lockBits(false);
        ASSERT_NE(core.lockedBits(), nullptr);
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(core.lockedBits() + 3 * core.rowBytes())[7], 0xFF000307u);
        core.unlockBits();
    }
}

// A frame held on the GPU: the core becomes a texture core of the frame's
// size showing it, without pixels; a frame with no texture leaves the core.
TEST(VideoFrameConversion, AFrameHeldOnTheGpuBecomesWhatATextureCoreShows) {
    class PixelsOnlyFrame final : public VideoSurface {
    public:
        int32_t frameWidth() const override { return 8; }
        int32_t frameHeight() const override { return 4; }
        void writeYuvPlanes(const YuvPlanes&, int32_t, int32_t, int32_t, int32_t) override {}
        bool switchToRgba() override { return false; }
        void writeRgbRows(const uint8_t*, int32_t, int32_t) override {}
    };
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 3, 3, nullptr, false, false));
    PixelsOnlyFrame pixelsOnly;
    EXPECT_FALSE(attachVideoTexture(core, pixelsOnly));
    EXPECT_EQ(core.format(), bm32Bit);
    EXPECT_EQ(core.width(), 3);
    SelfRenderingPattern::Frame frame;
    ASSERT_TRUE(attachVideoTexture(core, frame));
    EXPECT_EQ(core.format(), bmTexture);
    EXPECT_EQ(core.width(), 8);
    EXPECT_EQ(core.height(), 4);
    EXPECT_EQ(core.bits(), nullptr);
    EXPECT_EQ(core.texture(), &frame.texture);
    core.setTexture(nullptr);
}

// A picture whose luma steps with the row, so every band differs.
class RowPictureCodec final : public VideoCodec {
public:
    explicit RowPictureCodec(int32_t height)
        : VideoCodec(nullptr, 0),
          m_luma(size_t(16) * size_t(height)),
          m_chroma(size_t(8) * size_t(YuvPicture::chromaRows(height)), 100),
          m_height(height) {
        for (size_t i = 0; i < m_luma.size(); ++i)
            m_luma[i] = uint8_t(16 + (i / 16 + i % 16) % 220);
    }
    int32_t codecId(int32_t index) const override { return index == 0 ? 0 : -1; }
    bool decodeTag(SObject*, const uint8_t*, size_t, bool, bool) override { return false; }
    bool decodeFrame(SObject*, const uint8_t*, size_t) override { return false; }
    bool checkFrame(SObject*, const uint8_t*, size_t) override { return true; }
    YuvPicture softwareDecoder() const override {
        return {16, m_height, m_luma.data(), m_chroma.data(), m_chroma.data(), nullptr, 16, 8, 0};
    }

private:
    std::vector<uint8_t> m_luma;
    std::vector<uint8_t> m_chroma;
    int32_t m_height;
};

// Bands on the background threads give the bytes one thread gives.
TEST(VideoCodecConversion, BackgroundThreadsConvertAlike) {
    vmpi_spin_lock_t lock{};
    BackgroundThreadManager manager{lock, 4};
    BackgroundRenderThreads pool{manager};
    constexpr int32_t kHeight = 600;
    RowPictureCodec codec(kHeight);
    std::vector<uint8_t> results[2];
    for (int pass = 0; pass < 2; ++pass) {
        SBitmapCore bitmap;
        ASSERT_TRUE(bitmap.setup(bm32Bit, 16, kHeight, nullptr, false, false));
        ASSERT_TRUE(codec.convertFrameToArgb(bitmap, pass == 0 ? nullptr : &pool));
        bitmap.lockBits(false);
        results[pass].assign(bitmap.lockedBits(), bitmap.lockedBits() + size_t(bitmap.rowBytes()) * kHeight);
        bitmap.unlockBits();
    }
    EXPECT_GT(pool.jobsStarted(), 0);
    EXPECT_EQ(results[0], results[1]);
}

TEST(VideoCodecConversion, SpansPixelsAndScratchSlots) {
    FlatPictureCodec codec(2);
    uint32_t word = 0;
    EXPECT_TRUE(codec.samplePixel32(7, 1, &word));
    EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_TRUE(codec.samplePixel32(8, 0, &word));
    EXPECT_EQ(word, 0xFF000000u);
    uint16_t pixels[2];
    EXPECT_TRUE(codec.convertSpan16(7 << 16, 0, 2, pixels, true));
    EXPECT_EQ(pixels[0], 0xFFDF);  // 565 with bit 5 clear
    EXPECT_EQ(pixels[1], 0);
    EXPECT_TRUE(codec.scratchIsStale(-1, 0, 0));
    EXPECT_TRUE(codec.scratchIsStale(-1, 0, 0));
    EXPECT_TRUE(codec.scratchIsStale(5, 2, 1));
    EXPECT_FALSE(codec.scratchIsStale(5, 1, 1));
    EXPECT_TRUE(codec.scratchIsStale(5, 3, 1));
    uint8_t* buffer = codec.scratchBuffer(64, 1);
    EXPECT_EQ(codec.scratchBuffer(32, 1), buffer);
    codec.scratchBuffer(128, 1);  // a larger buffer clears the key
    EXPECT_TRUE(codec.scratchIsStale(5, 3, 1));
    ScreenVideoCodec screen(nullptr, 0);
    EXPECT_FALSE(screen.samplePixel32(0, 0, &word));
}

TEST_F(VideoCodecTest, EmbeddedSorensonClipDecodesIntoTheNodesBitmap) {
    constexpr int32_t kWidth = 64;
    constexpr int32_t kHeight = 48;
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(kWidth, kHeight, 3);
    ASSERT_EQ(clip.size(), 3u);
    SwfTimelineWriter timeline;
    timeline.defineVideoStream(1, 3, kWidth, kHeight, 2);
    timeline.videoFrame(1, 0, clip[0]);
    timeline.placeObject2({.depth = 1, .characterId = 1, .x = 0, .y = 0, .name = ""});
    timeline.showFrame();
    timeline.videoFrame(1, 1, clip[1]);
    timeline.showFrame();
    timeline.videoFrame(1, 2, clip[2]);
    timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.frameCount = 3;
    const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        content_testing::feedSwf(root, file);
        root->advanceFrame(3, false);
        SObject* node = root->rootNode()->firstChild();
        ASSERT_NE(node, nullptr);
        for (uint16_t frame : {0, 2}) {
            node->setRatio(frame);
            SBitmapCore* shown = VideoDraw::currentPicture(*node);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->width(), kWidth);
            ASSERT_EQ(shown->height(), kHeight);
            shown->lockBits(false);
            const auto* words = reinterpret_cast<const uint32_t*>(shown->lockedBits());
            EXPECT_GE(sorensontest::psnr(words, sorensontest::patternFrame(kWidth, kHeight, frame), kWidth,
                                         kHeight, shown->rowBytes() / 4),
                      30.0)
                << frame;
            shown->unlockBits();
        }
        EXPECT_EQ(node->videoCodec()->decodedFrames(), 3);
        const CurrentVideoFrame current = currentVideoFrame(*node);
        EXPECT_EQ(current.width, kWidth);
        EXPECT_EQ(current.height, kHeight);
        ASSERT_NE(current.planes(), nullptr);
        // A node without a frame: 0 x 0.
        node->adoptVideoCodec(new SorensonVideoCodec(nullptr, 0));
        const CurrentVideoFrame none = currentVideoFrame(*node);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.height, 0);
        EXPECT_EQ(none.planes(), nullptr);
    }));
}

}  // namespace
