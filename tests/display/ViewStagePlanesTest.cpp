// The view's stage planes in the direct render mode: a stage video the view
// attaches shows the frame written into the display context's video plane
// under the stage, presented as soon as it changed even when the stage drew
// nothing; the view's Stage3D slot holds the 3D device the player
// makes for a direct-mode context, disposes a replaced one, and disposes
// it before its display context goes. In the gpu mode a moved plane has the
// stage drawn again where it was and where it is. An embedded stream
// decoded on a stage video's hidden node shows its frames through the
// plane under a transparent stage, and a second codec on the node writes
// into the same plane; screen video's pixels reach the plane too, and VP6
// with alpha shows its colour frames there, opaque.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/video/ScreenVideoCodec.h"
#include "media/video/SorensonVideoCodec.h"
#include "media/video/Vp6VideoCodec.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/view/View.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/context/GLStage3DPlane.h"
#include "render/gpu/context/GLStageVideoPlane.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GLViewClient.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/media/video/Vp6TestFrames.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace view_stage_planes_test {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using ViewStagePlanesTest = DisplayTreeTest;

// A 3D context that counts its disposals.
class CountedDevice final : public Stage3DDevice {
public:
    explicit CountedDevice(int& disposed) : m_disposed(disposed) {}
    ~CountedDevice() override { m_disposed++; }

private:
    int& m_disposed;
};

TEST_F(ViewStagePlanesTest, AStage3DSlotDisposesTheContextItNoLongerHolds) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(64, 48);
        int disposed = 0;
        {
            coreplayer::View view(&list, &client);
            auto first = std::make_unique<CountedDevice>(disposed);
            Stage3DDevice* held = first.get();
            view.setStage3D(0, std::move(first));
            EXPECT_EQ(view.getStage3D(0), held);
            view.setStage3D(1, std::make_unique<CountedDevice>(disposed));
            EXPECT_EQ(disposed, 1) << "no slot 1: the context is not kept";
            EXPECT_EQ(view.getStage3D(1), nullptr);
            view.setStage3D(0, std::make_unique<CountedDevice>(disposed));
            EXPECT_EQ(disposed, 2) << "replaced";
            // Dropping the display context disposes the 3D context first.
            ASSERT_EQ(view.prepare(1), 1);
            view.resetDisplayContext();
            EXPECT_EQ(disposed, 3);
            EXPECT_EQ(view.getStage3D(0), nullptr);
            view.setStage3D(0, std::make_unique<CountedDevice>(disposed));
        }
        EXPECT_EQ(disposed, 4) << "the view's end";
    });
}

using display_testing::DirectViewClient;
using display_testing::GpuViewClient;

TEST_F(ViewStagePlanesTest, InTheDirectModeAStageVideoShowsThroughTheContextsPlane) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer&, DisplayList& list) {
        DirectViewClient client(48, 32);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        auto* context = dynamic_cast<GLDirectDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(context->stageVideoPlaneCount(), 1);
        // A transparent stage.
        Canvas& stage = *context->stageCanvas();
        ASSERT_TRUE(stage.lock(nullptr, 0));
        stage.clearRect(nullptr);
        ASSERT_TRUE(stage.unlock(0));
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        entry.viewport = {8, 4, 24, 14};
        entry.plane = 0;
        view.stageVideoChanged();
        view.finish(true);
        EXPECT_TRUE(view.hasStageVideo());
        GLStageVideoPlane* plane = context->stageVideoPlane();
        ASSERT_NE(plane, nullptr);
        // The decoder's frame, green, into the plane's first surface.
        GLPlaneFrameTexture& frame = *plane->frameTextureOfSize(0, 16, 10);
        ASSERT_TRUE(frame.switchToRgba());
        const std::vector<uint8_t> green = [] {
            std::vector<uint8_t> rows;
            for (int i = 0; i < 16 * 10; i++)
                rows.insert(rows.end(), {0, 0xff, 0, 0xff});
            return rows;
        }();
        frame.writeRgbRows(green.data(), 16 * 4, VideoSurface::kRowsRgba);
        ASSERT_TRUE(plane->selectSurface(&frame));
        // The stage drew nothing: the new picture is shown all the same.
        const int32_t presents = client.layer->presentCount();
        view.finish(false);
        EXPECT_EQ(client.layer->presentCount(), presents + 1);
        EXPECT_EQ(client.shown(8, 4), (std::array<uint8_t, 4>{0, 0xff, 0, 0xff}));
        EXPECT_EQ(client.shown(23, 13), (std::array<uint8_t, 4>{0, 0xff, 0, 0xff}));
        EXPECT_EQ(client.shown(30, 20), (std::array<uint8_t, 4>{0x33, 0x66, 0x99, 0xff}));
        // The direct mode draws its planes under the stage, not over a
        // render interface: no area of theirs is made dirty.
        EXPECT_FALSE(context->invalidatePlaneAreas());

        // A Stage3D only for the kinds the direct mode draws.
        for (int32_t kind : {1, 3, 5})
            EXPECT_EQ(CTPlayer::createStage3DPlane(context, kind, 0), nullptr) << kind;
        EXPECT_EQ(CTPlayer::createStage3DPlane(nullptr, 0, 0), nullptr);
        std::unique_ptr<GLContext3DDevice> device = CTPlayer::createStage3DPlane(context, 2, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(context->stage3DPlane(0), device->surface());
        view.setStage3D(0, std::move(device));
        // The plane goes with the 3D context, before the display context.
        view.resetDisplayContext();
        EXPECT_EQ(view.getStage3D(0), nullptr);
    });
}

// Whether a dirty rectangle of the surface holds the rectangle.
bool dirtyHolds(const RasterTarget& surface, const SRECT& rect) {
    for (int32_t i = 0; i < surface.dirtyCount(); i++) {
        const SRECT& dirty = surface.dirtyRect(i);
        if (dirty.xmin <= rect.xmin && dirty.xmax >= rect.xmax && dirty.ymin <= rect.ymin &&
            dirty.ymax >= rect.ymax)
            return true;
    }
    return false;
}

TEST_F(ViewStagePlanesTest, InTheGpuModeAMovedPlaneHasTheStageDrawnAgainWhereItWasAndIs) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer&, DisplayList& list) {
        GpuViewClient client(48, 32);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        auto* context = dynamic_cast<GLGPUDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->renderInterface(), nullptr);
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        entry.viewport = {8, 4, 24, 14};
        entry.plane = 0;
        view.stageVideoChanged();
        view.finish(false);
        // A frame in the plane: a plane without one shows nowhere.
        GLStageVideoPlane* plane = context->stageVideoPlane();
        ASSERT_NE(plane, nullptr);
        GLPlaneFrameTexture& frame = *plane->frameTextureOfSize(0, 16, 10);
        ASSERT_TRUE(frame.switchToRgba());
        const std::vector<uint8_t> grey(size_t(16 * 10 * 4), 0x80);
        frame.writeRgbRows(grey.data(), 16 * 4, VideoSurface::kRowsRgba);
        ASSERT_TRUE(plane->selectSurface(&frame));
        entry.viewport = {30, 20, 40, 28};
        view.stageVideoChanged();
        view.finish(false);
        RasterTarget& surface = *list.stageSurface();
        surface.clearDirtyRects();
        ASSERT_EQ(view.prepare(1), 1);
        EXPECT_TRUE(context->planesChanged());
        EXPECT_TRUE(dirtyHolds(surface, {8, 24, 4, 14})) << "where it was";
        EXPECT_TRUE(dirtyHolds(surface, {30, 40, 20, 28})) << "where it is";
        EXPECT_FALSE(dirtyHolds(surface, {0, 2, 30, 32})) << "elsewhere";
    });
}

TEST_F(ViewStagePlanesTest, UnconvertedFramesOnAGpuContextGoToATextureCache) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        GpuViewClient client(48, 32);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        SCharacter* video = SCharacter::create(player.rootPlayer(), 5, SCharacter::kVideoStream, 0);
        video->bounds = {0, 2000, 0, 1000};
        video->edgeBounds = video->bounds;
        SObject* node = list.placeObject(list.root(), video, 1, nullptr);
        ASSERT_NE(node, nullptr);
        auto* codec = new SorensonVideoCodec(player.videoActivity(), 0);
        node->adoptVideoCodec(codec);
        codec->configureOutput(node, 100, 50, true, false, bm32Bit);
        ASSERT_NE(codec->textureCache(), nullptr);
        EXPECT_EQ(codec->textureCache()->frameWidth(), 100);
        EXPECT_EQ(codec->bitmap().format(), bmTexture);
        EXPECT_EQ(codec->bitmap().bits(), nullptr);
        // The same size keeps the cache, and so does a converted frame.
        VideoSurface* kept = codec->textureCache();
        codec->configureOutput(node, 100, 50, true, false, bm32Bit);
        EXPECT_EQ(codec->textureCache(), kept);
        codec->configureOutput(node, 100, 50, false, false, bm32Bit);
        EXPECT_EQ(codec->bitmap().format(), bm32Bit);
        EXPECT_NE(codec->bitmap().bits(), nullptr);
        codec->configureOutput(node, 100, 50, true, false, bm32Bit);
        EXPECT_EQ(codec->textureCache(), kept);
        player.videoActivity()->dropRenderStates();
    });
}

// On a gpu display context an embedded frame goes to the texture cache; a
// streamed one only when its stream allows it out unconverted.
TEST_F(ViewStagePlanesTest, OnAGpuContextFramesAllowedOutUnconvertedGoToTheTextureCache) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(32, 24, 1);
    ASSERT_EQ(clip.size(), 1u);
    std::vector<uint8_t> message{0x12};  // a key frame of codec 2
    message.insert(message.end(), clip[0].begin(), clip[0].end());
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        GpuViewClient client(48, 32);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        SCharacter* video = SCharacter::create(player.rootPlayer(), 5, SCharacter::kVideoStream, 0);
        video->bounds = {0, 32 * 20, 0, 24 * 20};
        video->edgeBounds = video->bounds;
        SObject* node = list.placeObject(list.root(), video, 1, nullptr);
        ASSERT_NE(node, nullptr);
        auto* codec = new SorensonVideoCodec(player.videoActivity(), 0);
        node->adoptVideoCodec(codec);
        ASSERT_TRUE(codec->decodeTag(node, message.data(), message.size(), false, false));
        EXPECT_EQ(codec->textureCache(), nullptr);
        EXPECT_NE(codec->bitmap().bits(), nullptr);
        ASSERT_TRUE(codec->decodeTag(node, message.data(), message.size(), true, false));
        ASSERT_NE(codec->textureCache(), nullptr);
        EXPECT_EQ(codec->bitmap().bits(), nullptr);
        EXPECT_EQ(codec->bitmap().texture(), codec->textureCache()->textureSource());
        node->adoptVideoCodec(nullptr);
        codec = new SorensonVideoCodec(player.videoActivity(), 0);
        node->adoptVideoCodec(codec);
        ASSERT_TRUE(codec->decodeFrame(node, clip[0].data(), clip[0].size()));
        EXPECT_NE(codec->textureCache(), nullptr);
        player.videoActivity()->dropRenderStates();
    });
}

// The presented frame's rectangle as A R G B words, rows from the top.
std::vector<uint32_t> presentedWords(const ioskit::EAGLLayer& layer, const SRECT& rect) {
    const std::vector<uint8_t>& frame = layer.presentedFrame();
    std::vector<uint32_t> words;
    for (int32_t y = rect.ymin; y < rect.ymax; y++) {
        for (int32_t x = rect.xmin; x < rect.xmax; x++) {
            const uint8_t* p = &frame[(size_t(y) * size_t(layer.width()) + size_t(x)) * 4];
            words.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return words;
}

TEST_F(ViewStagePlanesTest, AStreamOnAStageVideoShowsItsFramesUnderATransparentStage) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    constexpr int32_t kClipWidth = 64;
    constexpr int32_t kClipHeight = 48;
    constexpr SRECT kShown{16, 16 + kClipWidth, 8, 8 + kClipHeight};
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(kClipWidth, kClipHeight, 10);
    ASSERT_EQ(clip.size(), 10u);
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        DirectViewClient client(96, 64);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        auto* context = dynamic_cast<GLDirectDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(context, nullptr);
        Canvas& stage = *context->stageCanvas();
        ASSERT_TRUE(stage.lock(nullptr, 0));
        stage.clearRect(nullptr);
        ASSERT_TRUE(stage.unlock(0));
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        entry.viewport = {double(kShown.xmin), double(kShown.ymin), double(kShown.xmax), double(kShown.ymax)};
        SObject* host = entry.node;
        auto* first = new SorensonVideoCodec(player.videoActivity(), 0);
        host->adoptVideoCodec(first);
        ActiveVideos& videos = *player.videoActivity();

        // Frames 1 and 10 of the pattern, within the clip's PSNR, where the
        // stage video is placed; the context's clear colour around it.
        auto expectFrame = [&](int32_t index) {
            const std::vector<uint32_t> shown = presentedWords(*client.layer, kShown);
            EXPECT_GE(
                sorensontest::psnr(shown.data(), sorensontest::patternFrame(kClipWidth, kClipHeight, index),
                                   kClipWidth, kClipHeight, kClipWidth),
                28.0)
                << "frame " << index + 1;
            // The video is opaque through the transparent stage.
            EXPECT_EQ(
                std::count_if(shown.begin(), shown.end(), [](uint32_t word) { return word >> 24 != 0xff; }),
                0)
                << "frame " << index + 1;
            for (const std::array<int32_t, 2>& at :
                 {std::array<int32_t, 2>{0, 0}, {15, 30}, {80, 30}, {40, 56}})
                EXPECT_EQ(client.shown(at[0], at[1]), (std::array<uint8_t, 4>{0x33, 0x66, 0x99, 0xff}))
                    << at[0] << "," << at[1];
        };
        for (int32_t i = 0; i < 10; i++) {
            ASSERT_TRUE(first->decodeFrame(host, clip[size_t(i)].data(), clip[size_t(i)].size())) << i;
            if (i == 0) {
                // The codec took the context's plane and linked the stage
                // video to it; the host keeps no pixels of its own.
                EXPECT_EQ(first->ownPlane(), 0);
                EXPECT_EQ(entry.plane, 0);
                EXPECT_EQ(first->bitmap().format(), bmTexture);
                EXPECT_EQ(first->bitmap().bits(), nullptr);
                // Its StageVideo hears "software" in BT.601 next frame.
                ASSERT_EQ(videos.renderStateQueue.size(), 1u);
                const std::vector<VideoCodec::RenderStateNotice> notices = first->takeRenderStateNotices();
                ASSERT_EQ(notices.size(), 1u);
                EXPECT_TRUE(notices[0].stageVideo);
                EXPECT_EQ(notices[0].status, 1);
                EXPECT_EQ(notices[0].colorSpace, 0);
            }
            view.finish(true);
            if (i == 0 || i == 9)
                expectFrame(i);
        }
        GLStageVideoPlane* plane = context->stageVideoPlane();
        ASSERT_NE(plane, nullptr);

        // A second codec taking its turn on the host writes into the same
        // plane, and the first takes it back.
        auto* second = new SorensonVideoCodec(player.videoActivity(), 0);
        second->addRef();
        host->setVideoSource(&second->source());
        ASSERT_TRUE(second->decodeFrame(host, clip[0].data(), clip[0].size()));
        EXPECT_EQ(entry.planeWriter, second);
        EXPECT_EQ(second->ownPlane(), 0);
        EXPECT_EQ(context->stageVideoPlane(), plane);
        EXPECT_EQ(context->attachedStageVideoPlaneCount(), 1);
        view.finish(true);
        expectFrame(0);
        host->setVideoSource(&first->source());
        ASSERT_TRUE(first->decodeFrame(host, clip[0].data(), clip[0].size()));
        EXPECT_EQ(entry.planeWriter, first);
        view.finish(true);
        expectFrame(0);
        second->release();

        // The codec that leaves the host unlinks its stage video.
        host->adoptVideoCodec(nullptr);
        EXPECT_EQ(entry.plane, coreplayer::StageVideoEntry::kNoPlane);
        videos.dropRenderStates();
    });
}

// Screen video paints its node's bitmap; on a stage video's host the
// bitmap's pixels go through the plane too, exact at one to one.
TEST_F(ViewStagePlanesTest, ScreenVideoOnAStageVideoShowsItsPixelsThroughThePlane) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    constexpr int32_t kWidth = 64;
    constexpr int32_t kHeight = 48;
    constexpr SRECT kShown{16, 16 + kWidth, 8, 8 + kHeight};
    screen_video_testing::ScreenVideoEncoder encoder{kWidth, kHeight};
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        DirectViewClient client(96, 64);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        auto* context = dynamic_cast<GLDirectDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(context, nullptr);
        Canvas& stage = *context->stageCanvas();
        ASSERT_TRUE(stage.lock(nullptr, 0));
        stage.clearRect(nullptr);
        ASSERT_TRUE(stage.unlock(0));
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        entry.viewport = {double(kShown.xmin), double(kShown.ymin), double(kShown.xmax), double(kShown.ymax)};
        SObject* host = entry.node;
        auto* codec = new ScreenVideoCodec(player.videoActivity(), 0);
        host->adoptVideoCodec(codec);
        for (const uint32_t seed : {0u, 90u}) {
            const screen_video_testing::Picture picture =
                screen_video_testing::pattern(kWidth, kHeight, seed);
            const std::vector<uint8_t> frame = encoder.v1(picture);
            // Embedded frames carry no video-tag byte.
            ASSERT_TRUE(codec->decodeFrame(host, frame.data() + 1, frame.size() - 1)) << seed;
            EXPECT_EQ(codec->ownPlane(), 0);
            EXPECT_EQ(entry.plane, 0);
            view.finish(true);
            const std::vector<uint32_t> shown = presentedWords(*client.layer, kShown);
            size_t off = 0;
            for (int32_t y = 0; y < kHeight; y++)
                for (int32_t x = 0; x < kWidth; x++)
                    off += shown[size_t(y * kWidth + x)] != (0xFF000000u | picture.at(x, y));
            EXPECT_EQ(off, 0u) << seed;
            EXPECT_EQ(client.shown(0, 0), (std::array<uint8_t, 4>{0x33, 0x66, 0x99, 0xff}));
        }
        host->adoptVideoCodec(nullptr);
        player.videoActivity()->dropRenderStates();
    });
}

// The plane beneath the stage has no alpha to blend with: VP6 with alpha on
// a stage video's host shows its colour frames there, opaque, rather than
// in the hidden node's bitmap.
TEST_F(ViewStagePlanesTest, Vp6WithAlphaOnAStageVideoShowsItsColourFramesThroughThePlane) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    constexpr int32_t kWidth = 64;
    constexpr int32_t kHeight = 48;
    constexpr SRECT kShown{16, 16 + kWidth, 8, 8 + kHeight};
    // Flat frames of 4 x 3 blocks: luma 128, both chroma planes 255
    // (magenta); the alpha frame is the same flat frame, level 128.
    const std::vector<uint8_t> key = vp6test::flatKeyFrame(4, 3);
    const std::vector<uint8_t> inter = vp6test::flatInterFrame();
    const std::vector<uint8_t> messages[] = {vp6test::message(5, 0x00, key, key),
                                             vp6test::message(5, 0x00, inter, inter)};
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        DirectViewClient client(96, 64);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        auto* context = dynamic_cast<GLDirectDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(context, nullptr);
        Canvas& stage = *context->stageCanvas();
        ASSERT_TRUE(stage.lock(nullptr, 0));
        stage.clearRect(nullptr);
        ASSERT_TRUE(stage.unlock(0));
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        entry.viewport = {double(kShown.xmin), double(kShown.ymin), double(kShown.xmax), double(kShown.ymax)};
        SObject* host = entry.node;
        auto* codec = new Vp6VideoCodec(player.videoActivity(), 0);
        host->adoptVideoCodec(codec);
        for (const std::vector<uint8_t>& message : messages) {
            ASSERT_TRUE(codec->decodeTag(host, message.data(), message.size(), true, false));
            ASSERT_NE(codec->softwareDecoder().a, nullptr) << "the alpha frame is decoded";
            EXPECT_EQ(codec->ownPlane(), 0);
            EXPECT_EQ(entry.plane, 0);
            EXPECT_EQ(codec->bitmap().bits(), nullptr) << "the hidden host keeps no pixels";
            view.finish(true);
            const std::vector<uint32_t> shown = presentedWords(*client.layer, kShown);
            size_t off = 0;
            for (const uint32_t word : shown) {
                const int32_t channels[] = {int32_t(word >> 24), int32_t(word >> 16 & 0xff),
                                            int32_t(word >> 8 & 0xff), int32_t(word & 0xff)};
                const int32_t expected[] = {0xff, 0xff, 0x00, 0xff};
                for (size_t i = 0; i < 4; i++)
                    off += std::abs(channels[i] - expected[i]) > 2;
            }
            EXPECT_EQ(shown.size(), size_t(kWidth * kHeight));
            EXPECT_EQ(off, 0u);
            EXPECT_EQ(client.shown(0, 0), (std::array<uint8_t, 4>{0x33, 0x66, 0x99, 0xff}));
        }
        EXPECT_EQ(codec->decodedFrames(), 2);
        host->adoptVideoCodec(nullptr);
        player.videoActivity()->dropRenderStates();
    });
}

}  // namespace view_stage_planes_test
