// A stage of video nodes drawn end to end through a headless view in cpu
// mode: two embedded streams whose frames a stand-in decoder paints (one
// shown at its size, one doubled), and a stream decoded onto a hardware
// layer beneath the canvas, which leaves a transparent hole. The frames'
// pixels are checked by hand; the whole image against its reference from
// this renderer's own build. RENDER_UPDATE_REFERENCES=1 rewrites it. Then
// the real codecs' scene, in cpu mode and on a gpu display context, where
// Sorenson and VP6 draw from frame textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/SObjectAuxiliaryData.h"
#include "display/StageCamera.h"
#include "media/video/DecodedVideoFrame.h"
#include "media/video/RecordingVideoLayer.h"
#include "media/video/StreamFrameCodec.h"
#include "media/video/VideoCodec.h"
#include "media/video/VideoDecoderState.h"
#include "media/video/VideoFrameAllocator.h"
#include "media/video/kit/SorensonDecoder.h"
#include "memory/SystemMalloc.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderThreadPool.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GLViewClient.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/media/video/Vp6TestFrames.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::bitmapNodeCore;
using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kVideoSceneWidth = 96;
constexpr int32_t kVideoSceneHeight = 64;
constexpr int32_t kFrameWidth = 16;
constexpr int32_t kFrameHeight = 12;
constexpr int32_t kStreamFrames = 8;

// Frame n of the streams: bands of colour that move with n.
uint32_t videoScenePixel(int32_t frame, int32_t x, int32_t y) {
    const uint32_t band = uint32_t((x + frame) / 4 % 4);
    return 0xFF000000u | (40 + 60 * band) << 16 | uint32_t(16 * y) << 8 | uint32_t(255 - 30 * frame);
}

// A codec standing in for a real one: frame data are the frame's number,
// frame 0 the only keyframe; a decoded frame is painted into the node's
// pixels.
class PatternDecoder final : public VideoCodec {
public:
    PatternDecoder() : VideoCodec(nullptr, 0) {}

    int32_t codecId(int32_t index) const override { return index == 0 ? 2 : -1; }
    bool decodeTag(SObject*, const uint8_t*, size_t, bool, bool) override { return false; }
    bool decodeFrame(SObject* node, const uint8_t* data, size_t) override {
        SBitmapCore& pixels = *node->aux().videoSource->pixels;
        pixels.purge(false);
        EXPECT_TRUE(pixels.setup(bm32Bit, kFrameWidth, kFrameHeight, nullptr, false, false));
        for (int32_t y = 0; y < kFrameHeight; y++) {
            auto* row = reinterpret_cast<uint32_t*>(pixels.bits() + int64_t(y) * pixels.rowBytes());
            for (int32_t x = 0; x < kFrameWidth; x++)
                row[x] = videoScenePixel(data[0], x, y);
        }
        return true;
    }
    bool checkFrame(SObject*, const uint8_t* data, size_t) override { return data[0] == 0; }
    YuvPicture softwareDecoder() const override { return {}; }
};

// An embedded stream of kStreamFrames frames of 16 × 12 pixels (codec 2).
SCharacter* videoSceneStream(SceneContent& content, uint16_t id, const std::vector<uint8_t>& bytes) {
    SCharacter* video = content.content->createCharacter(id);
    video->setKind(SCharacter::kVideoStream);
    video->frameCount = kStreamFrames;
    video->videoCodec = 2;
    video->bounds = {0, kFrameWidth * 20, 0, kFrameHeight * 20};
    video->edgeBounds = video->bounds;
    video->videoFrames = static_cast<SCharacter::DataRange*>(
        TXgc::systemMalloc(size_t(kStreamFrames) * sizeof(SCharacter::DataRange), TXgc::kSystemMallocZero));
    for (int32_t i = 0; i < kStreamFrames; i++)
        video->videoFrames[i] = {i, 1};
    content.content->parser().attach(const_cast<uint8_t*>(bytes.data()), 0, int32_t(bytes.size()));
    return video;
}

class VideoSceneTest : public DisplayTreeTest {};

TEST_F(VideoSceneTest, DecodedFramesShowInCpuModeAndALayerBelowLeavesAHole) {
    RgbaImage image;
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        HeadlessViewClient client(kVideoSceneWidth, kVideoSceneHeight);
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20});
        list.setCamera({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20},
                       {0, kVideoSceneWidth, 0, kVideoSceneHeight}, 2, StageCamera::kShowAll);
        std::vector<uint8_t> frameBytes;
        for (int32_t i = 0; i < kStreamFrames; i++)
            frameBytes.push_back(uint8_t(i));
        SCharacter* stream = videoSceneStream(content, 1, frameBytes);
        SCharacter* layered = content.content->createCharacter(2);
        layered->setKind(SCharacter::kVideoStream);
        layered->bounds = {0, 32 * 20, 0, 16 * 20};
        layered->edgeBounds = layered->bounds;

        // Frame 3 at its size, frame 5 doubled.
        PatternDecoder decoders[2];
        std::unique_ptr<SBitmapCore> pixels[2];
        VideoFrameSource sources[3];
        SObject* frameNodes[2] = {};
        const struct {
            int32_t frame;
            double scale;
            int32_t x, y;
        } shown[] = {{3, 1.0, 4, 4}, {5, 2.0, 28, 4}};
        for (int i = 0; i < 2; i++) {
            pixels[i] = bitmapNodeCore(kFrameWidth, kFrameHeight, false,
                                       [](int32_t, int32_t) { return 0xFF000000u; });
            sources[i] = {pixels[i].get(), &decoders[i], false};
            SObject* node = content.place(list, list.root(), stream, i + 1);
            MATRIX at;
            at.setIdentity(MatrixForm::Float);
            at.setA(shown[i].scale);
            at.setD(shown[i].scale);
            at.tx = shown[i].x * 20;
            at.ty = shown[i].y * 20;
            node->setMatrix(at);
            node->setRatio(uint16_t(shown[i].frame));
            node->setVideoSource(&sources[i]);
            frameNodes[i] = node;
        }
        // A stream on a hardware layer under the canvas at (4, 36).
        RecordingVideoLayer layer;
        VideoDecoderState playback;
        playback.state = VideoDecoderState::kStateHardware;
        playback.layer = &layer;
        playback.layerUnderCanvas = true;
        playback.videoWidth = 64;
        playback.videoHeight = 32;
        sources[2].stream = &playback;
        SObject* holeNode = content.place(list, list.root(), layered, 3, 4 * 20, 36 * 20);
        holeNode->setVideoSource(&sources[2]);

        coreplayer::View view(&list, &client);
        // The first frame decodes; the nodes are drawn again and show what
        // was decoded.
        list.render();
        for (SObject* node : frameNodes)
            node->setDirty(SObject::kNeedsRedraw);
        list.render();
        list.clearPresentRects();
        const PixelCanvas& canvas = client.lastContext->pixels();
        for (int32_t y = 0; y < kFrameHeight; y++) {
            for (int32_t x = 0; x < kFrameWidth; x++) {
                ASSERT_EQ(canvas.pixel32(4 + x, 4 + y), videoScenePixel(3, x, y)) << x << "," << y;
                ASSERT_EQ(canvas.pixel32(28 + 2 * x + 1, 4 + 2 * y + 1), videoScenePixel(5, x, y))
                    << x << "," << y;
            }
        }
        EXPECT_EQ(canvas.pixel32(4, 36), 0u);
        EXPECT_EQ(canvas.pixel32(35, 51), 0u);
        EXPECT_EQ(canvas.pixel32(36, 51), 0xFFFFFFFFu);
        ASSERT_FALSE(layer.placements().empty());
        EXPECT_EQ(layer.placements().back().destination, (VideoLayerRect{4, 36, 32, 16}));
        EXPECT_EQ(layer.placements().back().source, (VideoLayerRect{0, 0, 64, 32}));
        image = imageOfCanvas(canvas);
        for (SObject* node = list.root()->firstChild(); node != nullptr; node = node->nextSibling())
            node->setVideoSource(nullptr);
    });
    ASSERT_EQ(image.width, kVideoSceneWidth);
    const std::string reference = std::string(TILERUNNER_DRAWING_REFERENCES) + "/video-aa4.png";
    EXPECT_EQ(bytesOffReference(image, reference, 0), std::optional<size_t>(0)) << reference;
}

// An embedded stream of the codec whose frames are the given bytes.
SCharacter* codecStream(SceneContent& content, uint16_t id, uint8_t codec, int32_t width, int32_t height,
                        const std::vector<std::vector<uint8_t>>& frames) {
    SCharacter* video = content.content->createCharacter(id);
    video->setKind(SCharacter::kVideoStream);
    video->frameCount = int32_t(frames.size());
    video->videoCodec = codec;
    video->bounds = {0, width * 20, 0, height * 20};
    video->edgeBounds = video->bounds;
    video->videoFrames = static_cast<SCharacter::DataRange*>(
        TXgc::systemMalloc(frames.size() * sizeof(SCharacter::DataRange), TXgc::kSystemMallocZero));
    for (size_t i = 0; i < frames.size(); i++) {
        video->videoFrames[i] = {int32_t(content.bytes.size()), int32_t(frames[i].size())};
        content.bytes.insert(content.bytes.end(), frames[i].begin(), frames[i].end());
    }
    content.content->parser().attach(content.bytes.data(), 0, int32_t(content.bytes.size()));
    return video;
}

// The frames of the codec scene: Sorenson, screen video and VP6 with alpha
// (flat frames of alpha 128).
struct CodecSceneStreams {
    static constexpr int32_t kFrames = 10;
    std::vector<std::vector<uint8_t>> sorenson = sorensontest::encodeClip(32, 24, kFrames);
    std::vector<std::vector<uint8_t>> screen;
    std::vector<std::vector<uint8_t>> vp6a;

    CodecSceneStreams() {
        screen_video_testing::ScreenVideoEncoder encoder{33, 17};
        for (int32_t i = 0; i < kFrames; i++) {
            const std::vector<uint8_t> frame =
                encoder.v1(screen_video_testing::pattern(33, 17, uint32_t(10 * i)));
            // Embedded frames carry no video-tag byte.
            screen.emplace_back(frame.begin() + 1, frame.end());
        }
        for (int32_t i = 0; i < kFrames; i++) {
            const std::vector<uint8_t> colour =
                i == 0 ? vp6test::flatKeyFrame(3, 2) : vp6test::flatInterFrame();
            // Embedded frames carry neither the video-tag byte nor the size
            // adjustment.
            const std::vector<uint8_t> message = vp6test::message(5, 0, colour, colour);
            vp6a.emplace_back(message.begin() + 2, message.end());
        }
    }
};

constexpr uint32_t kBehindVp6 = 0xFF2060C0;
// Where the flat magenta of alpha 128 lies over the blue, and each channel
// there: the frame's premultiplied value plus the blue's times 127 / 255.
constexpr int32_t kOverBlueX = 60;
constexpr int32_t kOverBlueY = 40;
constexpr int kMagentaOverBlue[3] = {0x80 + 0x20 * 127 / 255, 0x60 * 127 / 255, 0x80 + 0xC0 * 127 / 255};

// The codec scene on a white stage: the three streams (their codecs made
// as they are placed), the VP6 one over a blue rectangle. Answers the
// Sorenson, screen video and VP6 nodes.
std::array<SObject*, 3> placeCodecScene(SceneContent& content, DisplayList& list,
                                        const CodecSceneStreams& streams) {
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20});
    list.setCamera({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20},
                   {0, kVideoSceneWidth, 0, kVideoSceneHeight}, 2, StageCamera::kShowAll);
    SCharacter* sorensonStream = codecStream(content, 1, 2, 32, 24, streams.sorenson);
    SCharacter* screenStream = codecStream(content, 2, 3, 33, 17, streams.screen);
    SCharacter* vp6aStream = codecStream(content, 3, 5, 48, 32, streams.vp6a);
    content.place(list, list.root(), content.rect(4, 0, 0, 52 * 20, 34 * 20, kBehindVp6), 3, 40 * 20,
                  28 * 20);
    return {content.place(list, list.root(), sorensonStream, 1, 4 * 20, 4 * 20),
            content.place(list, list.root(), screenStream, 2, 48 * 20, 4 * 20),
            content.place(list, list.root(), vp6aStream, 4, 44 * 20, 30 * 20)};
}

// Frames 1 and 10 of the codec scene, each drawn by the view's client.
template <class Capture>
void drawCodecSceneFrames(DisplayList& list, const std::array<SObject*, 3>& nodes, Capture capture) {
    const uint16_t shown[2] = {0, CodecSceneStreams::kFrames - 1};
    for (int i = 0; i < 2; i++) {
        for (SObject* node : nodes) {
            ASSERT_NE(node->videoCodec(), nullptr);
            node->setRatio(shown[i]);
            node->setDirty(SObject::kNeedsRedraw);
        }
        list.render();
        list.clearPresentRects();
        capture(i);
    }
}

std::string codecSceneReference(const char* mode, int frame) {
    return std::string(TILERUNNER_DRAWING_REFERENCES) + "/video-codecs-" + mode + "frame" +
           (frame == 0 ? "1" : "10") + ".png";
}

// The codec scene's frames 1 and 10 drawn in cpu mode against references
// of this build's own, and in gpu mode against the cpu frames by share of
// pixels.
TEST_F(VideoSceneTest, EmbeddedCodecsDrawTheirFrames) {
    const CodecSceneStreams streams;
    ASSERT_EQ(streams.sorenson.size(), size_t(CodecSceneStreams::kFrames));
    RgbaImage images[2];
    RgbaImage gpuImages[2];
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        HeadlessViewClient client(kVideoSceneWidth, kVideoSceneHeight);
        const std::array<SObject*, 3> nodes = placeCodecScene(content, list, streams);
        coreplayer::View view(&list, &client);
        drawCodecSceneFrames(list, nodes, [&](int i) {
            images[i] = imageOfCanvas(client.lastContext->pixels());
            gpuImages[i] = display_testing::gpuFrameOf(list, kVideoSceneWidth, kVideoSceneHeight);
        });
        EXPECT_EQ(nodes[0]->videoCodec()->decodedFrames(), CodecSceneStreams::kFrames);
        EXPECT_EQ(nodes[2]->videoCodec()->decodedFrames(), CodecSceneStreams::kFrames);
        // Screen video is lossless: its last frame is exact.
        const screen_video_testing::Picture last =
            screen_video_testing::pattern(33, 17, 10 * (CodecSceneStreams::kFrames - 1));
        const PixelCanvas& canvas = client.lastContext->pixels();
        for (int32_t y = 0; y < 17; y += 4)
            for (int32_t x = 0; x < 33; x += 4)
                ASSERT_EQ(canvas.pixel32(48 + x, 4 + y), 0xFF000000u | last.at(x, y)) << x << "," << y;
        const uint32_t over = canvas.pixel32(kOverBlueX, kOverBlueY);
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(int(over >> (16 - 8 * c) & 0xFF), kMagentaOverBlue[c], 1) << c;
        for (int32_t y = 30; y < 62; y += 5)
            for (int32_t x = 44; x < 92; x += 5)
                ASSERT_EQ(canvas.pixel32(x, y), over) << x << "," << y;
    });
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(images[i].width, kVideoSceneWidth);
        const std::string reference = codecSceneReference("", i);
        EXPECT_EQ(bytesOffReference(images[i], reference, 2), std::optional<size_t>(0)) << reference;
        const double share = display_testing::shareOffBeyond16(images[i], gpuImages[i]);
        std::printf("video codecs, frame %d: %.2f%% of the pixels differ by more than 16 in gpu mode\n",
                    i == 0 ? 1 : 10, share * 100.0);
        EXPECT_LT(share, 0.01);
    }
}

// On a gpu display context the Sorenson and VP6 codecs write their frames
// unconverted into frame textures, which their nodes' bitmaps show without
// pixels of their own, drawn by the render interface's video programs
// (screen video keeps its pixels). Frames 1 and 10 against gpu references
// of this build's own, and against the cpu references by share of pixels.
TEST_F(VideoSceneTest, OnAGpuContextCodecsDrawTheirFramesFromFrameTextures) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const CodecSceneStreams streams;
    RgbaImage images[2];
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        display_testing::GpuViewClient client(kVideoSceneWidth, kVideoSceneHeight);
        const std::array<SObject*, 3> nodes = placeCodecScene(content, list, streams);
        coreplayer::View view(&list, &client);
        drawCodecSceneFrames(list, nodes, [&](int i) {
            images[i] = RgbaImage{kVideoSceneWidth, kVideoSceneHeight, client.layer->presentedFrame()};
        });
        for (const int at : {0, 2}) {
            VideoCodec& codec = *nodes[size_t(at)]->videoCodec();
            EXPECT_EQ(codec.decodedFrames(), CodecSceneStreams::kFrames) << at;
            ASSERT_NE(codec.textureCache(), nullptr) << at;
            EXPECT_EQ(codec.bitmap().format(), bmTexture) << at;
            EXPECT_EQ(codec.bitmap().bits(), nullptr) << at;
            EXPECT_NE(codec.bitmap().texture(), nullptr) << at;
        }
        EXPECT_EQ(nodes[1]->videoCodec()->textureCache(), nullptr);
        EXPECT_NE(nodes[1]->videoCodec()->bitmap().bits(), nullptr);
        player.videoActivity()->dropRenderStates();
    });
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(images[i].pixels.size(), size_t(kVideoSceneWidth * kVideoSceneHeight * 4));
        // The VP6 frame's alpha blends over the blue as in cpu mode.
        const uint8_t* over = &images[i].pixels[(size_t(kOverBlueY) * kVideoSceneWidth + kOverBlueX) * 4];
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(int(over[c]), kMagentaOverBlue[c], 2) << c;
        const std::string reference = codecSceneReference("gpu-", i);
        EXPECT_EQ(bytesOffReference(images[i], reference, 2), std::optional<size_t>(0)) << reference;
        RgbaImage cpu;
        ASSERT_TRUE(readPng(codecSceneReference("", i), cpu));
        const double share = display_testing::shareOffBeyond16(cpu, images[i]);
        std::printf(
            "video codecs from frame textures, frame %d: %.2f%% of the pixels differ by more than 16\n",
            i == 0 ? 1 : 10, share * 100.0);
        EXPECT_LT(share, 0.01);
    }
}

// A stream's decoded Sorenson frame on a script Video's node: in cpu mode
// converted into the node's bitmap, on a gpu display context written into a
// frame texture; the two images agree by share of pixels.
template <class Client, class Capture>
void showStreamFrame(CTPlayer& player, DisplayList& list, Client& client, Capture capture) {
    SceneContent content(player, 10);
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20});
    list.setCamera({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20},
                   {0, kVideoSceneWidth, 0, kVideoSceneHeight}, 2, StageCamera::kShowAll);
    SCharacter* video = content.content->createCharacter(1);
    video->setKind(SCharacter::kVideoStream);
    video->bounds = {0, 64 * 20, 0, 48 * 20};
    video->edgeBounds = video->bounds;
    SObject* node = content.place(list, list.root(), video, 1, 4 * 20, 4 * 20);
    coreplayer::View view(&list, &client);
    auto* codec = new StreamFrameCodec(nullptr);
    node->adoptVideoCodec(codec);
    // The stage shows (and has its display context) before the stream's
    // first frame comes.
    list.render();
    list.clearPresentRects();

    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(32, 24, 3);
    SorensonDecoder::acquireTables();
    SorensonDecoder* decoder = SorensonDecoder::create(32, 24);
    VideoFrameAllocator allocator;
    for (const std::vector<uint8_t>& packet : clip)
        ASSERT_EQ(SorensonDecoder::decode(decoder, packet.data(), packet.size(), nullptr), 0);
    DecodedVideoFrame frame;
    frame.width = 32;
    frame.height = 24;
    ASSERT_TRUE(DecodedVideoFrame::fillFromDecoder(frame, SorensonDecoder::getPicture(decoder), allocator, 32, 24, true));
    ASSERT_TRUE(codec->showDecodedFrame(node, frame));
    allocator.releaseFrame(frame);
    SorensonDecoder::destroy(decoder);
    SorensonDecoder::releaseTables();

    node->setDirty(SObject::kNeedsRedraw);
    list.render();
    list.clearPresentRects();
    capture(*codec);
    node->adoptVideoCodec(nullptr);
    player.videoActivity()->dropRenderStates();
}

// Runs each band at once, noting its rows.
class BandRecordingPool final : public RenderThreadPool {
public:
    explicit BandRecordingPool(int idle) : m_idle(idle) {}
    int processorCount() const override { return m_idle + 1; }
    int acquireIdleThreads(int wanted) override { return std::min(wanted, m_idle); }
    int countIdleThreads() override { return m_idle; }
    void startJob(int, Job job, void* data) override {
        job(data);
        bands++;
    }
    void waitUntilIdle(int) override {}

    int bands = 0;

private:
    int m_idle;
};

TEST_F(VideoSceneTest, AStreamsPlanesConvertIntoTheNodesBitmapInBandsOnTheRenderersIdleThreads) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        HeadlessViewClient client(kVideoSceneWidth, kVideoSceneHeight);
        list.setStageRect({0, kVideoSceneWidth * 20, 0, kVideoSceneHeight * 20});
        SCharacter* video = content.content->createCharacter(1);
        video->setKind(SCharacter::kVideoStream);
        video->bounds = {0, 64 * 20, 0, 48 * 20};
        video->edgeBounds = video->bounds;
        SObject* node = content.place(list, list.root(), video, 1);
        coreplayer::View view(&list, &client);
        auto* codec = new StreamFrameCodec(nullptr);
        node->adoptVideoCodec(codec);
        list.render();

        // A white 64 x 128 picture (BT.601 video range).
        constexpr int32_t kWidth = 64;
        constexpr int32_t kHeight = 128;
        std::vector<uint8_t> luma(size_t(kWidth) * kHeight, 235);
        std::vector<uint8_t> chroma(size_t(kWidth / 2) * (kHeight / 2), 128);
        YuvPicture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.y = luma.data();
        picture.u = picture.v = chroma.data();
        picture.yPitch = kWidth;
        picture.chromaPitch = kWidth / 2;
        VideoFrameAllocator allocator;
        DecodedVideoFrame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        ASSERT_TRUE(DecodedVideoFrame::fillFromDecoder(frame, picture, allocator, kWidth, kHeight, true));

        BandRecordingPool pool(1);
        RenderThreadPool* previous = list.renderHost().renderThreads();
        list.renderHost().setRenderThreads(&pool);
        const bool shown = codec->showDecodedFrame(node, frame);
        list.renderHost().setRenderThreads(previous);
        allocator.releaseFrame(frame);
        ASSERT_TRUE(shown);
        // 128 rows over one idle thread and the caller: a band of 64 each.
        EXPECT_EQ(pool.bands, 1);
        SBitmapCore& bitmap = codec->bitmap();
        ASSERT_EQ(bitmap.format(), bm32Bit);
        ASSERT_EQ(bitmap.height(), kHeight);
        bitmap.lockBits(false);
        for (int32_t y = 0; y < kHeight; y += 21) {
            const auto* row = reinterpret_cast<const uint32_t*>(bitmap.lockedBits() + int64_t(y) * bitmap.rowBytes());
            EXPECT_EQ(row[0], 0xFFFFFFFFu) << y;
            EXPECT_EQ(row[kWidth - 1], 0xFFFFFFFFu) << y;
        }
        bitmap.unlockBits();
        node->adoptVideoCodec(nullptr);
        player.videoActivity()->dropRenderStates();
    });
}

TEST_F(VideoSceneTest, AStreamsDecodedFrameDrawsInCpuModeAndFromAFrameTextureOnAGpuContext) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    RgbaImage cpu;
    RgbaImage gpu;
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        HeadlessViewClient client(kVideoSceneWidth, kVideoSceneHeight);
        showStreamFrame(player, list, client, [&](StreamFrameCodec& codec) {
            EXPECT_EQ(codec.textureCache(), nullptr);
            EXPECT_EQ(codec.bitmap().format(), bm32Bit);
            cpu = imageOfCanvas(client.lastContext->pixels());
        });
    });
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        display_testing::GpuViewClient client(kVideoSceneWidth, kVideoSceneHeight);
        showStreamFrame(player, list, client, [&](StreamFrameCodec& codec) {
            EXPECT_NE(codec.textureCache(), nullptr);
            EXPECT_EQ(codec.bitmap().format(), bmTexture);
            gpu = RgbaImage{kVideoSceneWidth, kVideoSceneHeight, client.layer->presentedFrame()};
        });
    });
    ASSERT_EQ(cpu.width, kVideoSceneWidth);
    ASSERT_EQ(gpu.pixels.size(), cpu.pixels.size());
    // The frame covers the node: a point inside it is not the white stage.
    const uint8_t* inside = &cpu.pixels[(size_t(10) * kVideoSceneWidth + 30) * 4];
    EXPECT_LT(int(inside[0]) + inside[1] + inside[2], 3 * 250);
    const double share = display_testing::shareOffBeyond16(cpu, gpu);
    std::printf("a stream frame, cpu against gpu: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
    EXPECT_LT(share, 0.01);
}

}  // namespace
