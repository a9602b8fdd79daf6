// Video nodes in the render pass: a stream decoded onto a hardware layer
// (a recording layer stands in for the device's) has the layer placed over
// the node, cut by a rectangular clip, and a transparent hole made in the
// canvas when the layer lies beneath it; a frame on the GPU is drawn by the
// canvas's backing; otherwise the answer says whether the node's own
// pixels are still to be drawn.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "display/NodeRenderCache.h"
#include "display/SObjectAuxiliaryData.h"
#include "media/video/RecordingVideoLayer.h"
#include "media/video/VideoFrameSource.h"
#include "media/video/VideoDecoderState.h"
#include "render/software/PassClipLayers.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/TestBacking.h"

namespace {

using display_testing::BitmapNodeScene;
using display_testing::DisplayTreeTest;
using VideoRenderTest = DisplayTreeTest;

constexpr int32_t kVideoNodeAa = 4;

// A video of 20 × 10 pixels at (5, 3) on a 40 × 30 canvas; its stream is
// 320 × 160.
struct VideoNodeScene {
    VideoNodeScene(CorePlayer& player, DisplayList& list) : scene(player, list, kVideoNodeAa, 40, 30) {
        SCharacter* video = scene.content->createCharacter(60);
        video->setKind(SCharacter::kVideoStream);
        video->bounds = {0, 400, 0, 200};
        video->edgeBounds = video->bounds;
        MATRIX at;
        at.setTranslation(100, 60, MatrixForm::Float);
        node = scene.place(video, 1, at);
        stream.videoWidth = 320;
        stream.videoHeight = 160;
        source.stream = &stream;
        node->setVideoSource(&source);
    }
    ~VideoNodeScene() { node->setVideoSource(nullptr); }

    // renderVideo into the rasterizer as it stands, the dirty area in pixels.
    int render(Rasterizer& rasterizer, RColor* clip = nullptr, SRECT dirtyPixels = {0, 40, 0, 30},
               SObject::VideoRenderMode mode = SObject::kVideoShown) {
        rasterizer.setDirtyRects(&dirtyPixels, 1);
        TransformRecord state(MatrixForm::Float);
        scene.stateOf(*node, state);
        return node->renderVideo(rasterizer, state, clip, mode);
    }
    // The same into the scene's pixels over white, painted.
    int paint() {
        scene.begin();
        const int answer = render(scene.surface->rasterizer);
        scene.end();
        return answer;
    }

    BitmapNodeScene scene;
    SObject* node;
    VideoDecoderState stream;
    VideoFrameSource source;
};

int videoHoleEdgeCount(const REdge* edges) {
    int count = 0;
    for (; edges != nullptr; edges = edges->next)
        count++;
    return count;
}

TEST_F(VideoRenderTest, AStreamOnAHardwareLayerHasTheLayerPlacedOverTheNode) {
    using Placement = RecordingVideoLayer::Placement;
    const struct {
        const char* what;
        int32_t state;
        int32_t mode;
        bool attachedTarget;
        std::optional<SRECT> clipPixels;
        std::vector<Placement> placements;
    } cases[] = {
        {"hardware decoding", 1, 0, false, {}, {{{5, 3, 20, 10}, {0, 0, 320, 160}}}},
        {"hardware decoding resumed", 4, 0, false, {}, {{{5, 3, 20, 10}, {0, 0, 320, 160}}}},
        {"software decoding", 2, 0, false, {}, {}},
        {"a layer that places itself", 1, HardwareVideoLayer::kModeSelfPlaced, false, {}, {}},
        {"frames going to an attached target", 1, 0, true, {}, {}},
        // 16 video pixels to one on screen: the source is cut in step.
        {"a rectangular clip", 1, 0, false, SRECT{10, 40, 0, 8}, {{{10, 3, 15, 5}, {80, 0, 240, 80}}}},
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            VideoNodeScene video(player, list);
            RecordingVideoLayer layer(c.mode);
            video.stream.state = c.state;
            video.stream.layer = &layer;
            video.source.attachedTarget = c.attachedTarget;
            Rasterizer& rasterizer = video.scene.surface->rasterizer;
            rasterizer.setup(&video.scene.canvas, nullptr, kVideoNodeAa);
            EdgeList outline;
            RColor* clip = nullptr;
            if (c.clipPixels) {
                const SRECT& r = *c.clipPixels;
                outline.addRect(r.xmin * kVideoNodeAa, r.xmax * kVideoNodeAa, r.ymin * kVideoNodeAa, r.ymax * kVideoNodeAa, nullptr, kRuleEvenOdd);
                clip = rasterizer.passClipLayers().newClipColour(rasterizer);
                rasterizer.passClipLayers().copyOutline(outline.head(), clip);
            }
            video.render(rasterizer, clip);
            // The same rectangles again are not given again.
            video.render(rasterizer, clip);
            rasterizer.passClipLayers().release();
            rasterizer.resetEdges();
            ASSERT_EQ(layer.placements().size(), c.placements.size()) << c.what;
            for (size_t i = 0; i < c.placements.size(); i++) {
                EXPECT_EQ(layer.placements()[i].destination, c.placements[i].destination) << c.what;
                EXPECT_EQ(layer.placements()[i].source, c.placements[i].source) << c.what;
            }
        });
    }
}

TEST_F(VideoRenderTest, ALayerUnderTheCanvasShowsThroughAHoleRebuiltAtEachDraw) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        VideoNodeScene video(player, list);
        RecordingVideoLayer layer;
        video.stream.state = VideoDecoderState::kStateHardware;
        video.stream.layer = &layer;
        video.stream.layerUnderCanvas = true;
        // Without a backing the hole is a clearing quad: transparent inside,
        // the background around it.
        EXPECT_EQ(video.paint(), 0);
        EXPECT_EQ(video.scene.canvas.pixel32(5, 3), 0u);
        EXPECT_EQ(video.scene.canvas.pixel32(24, 12), 0u);
        EXPECT_EQ(video.scene.canvas.pixel32(4, 3), 0xFFFFFFFFu);
        EXPECT_EQ(video.scene.canvas.pixel32(25, 12), 0xFFFFFFFFu);
        EXPECT_EQ(video.scene.canvas.pixel32(10, 13), 0xFFFFFFFFu);
        NodeEdges* hole = video.node->renderCache()->videoHole.get();
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(videoHoleEdgeCount(hole->edges), 2);  // the sides; horizontal edges bound no row
        // Drawn again, the old quad is freed first: still one fill, the
        // same edges.
        video.paint();
        EXPECT_EQ(videoHoleEdgeCount(hole->edges), 2);
        ASSERT_NE(hole->colours, nullptr);
        EXPECT_EQ(hole->colours->chainNext, nullptr);
        EXPECT_EQ(hole->colours->fillType(), FillType::Eraser);
        // A source that stays visible keeps the canvas whole.
        video.source.staysVisible = true;
        video.paint();
        EXPECT_EQ(video.scene.canvas.pixel32(5, 3), 0xFFFFFFFFu);
    });
}

TEST_F(VideoRenderTest, ABackingClearsTheHoleInTheDirtyAreaOrTheQuadIsBuilt) {
    const struct {
        const char* what;
        SRECT dirty;
        bool refuse;
        std::vector<TestBacking::SolidFill> fills;
        bool quad;
    } cases[] = {
        {"cut to the dirty area", {0, 15, 0, 10}, false, {{5, 3, 15, 10, 0}}, false},
        {"refused: the quad instead", {0, 15, 0, 10}, true, {}, true},
        {"outside the dirty area", {30, 40, 20, 30}, false, {}, false},
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            VideoNodeScene video(player, list);
            RecordingVideoLayer layer;
            video.stream.state = VideoDecoderState::kStateHardware;
            video.stream.layer = &layer;
            video.stream.layerUnderCanvas = true;
            BackedCanvas backed(40, 30);
            backed.refuseRectFills = c.refuse;
            Rasterizer& rasterizer = video.scene.surface->rasterizer;
            rasterizer.setup(&backed, nullptr, kVideoNodeAa);
            video.render(rasterizer, nullptr, c.dirty);
            rasterizer.resetEdges();
            EXPECT_EQ(backed.rectFills, c.fills) << c.what;
            const NodeRenderCache* cache = video.node->renderCache();
            const bool quad = cache != nullptr && cache->videoHole != nullptr && cache->videoHole->edges != nullptr;
            EXPECT_EQ(quad, c.quad) << c.what;
            EXPECT_EQ(layer.placements().size(), 1u) << c.what;
        });
    }
}

TEST_F(VideoRenderTest, TheAnswerSaysWhetherTheNodesOwnPixelsAreStillToBeDrawn) {
    const VideoFrameImage noTexture{0, 64, 32, 0};
    const VideoFrameImage filtered{9, 64, 32, VideoFrameImage::kFiltered};
    const VideoFrameImage plain{3, 16, 8, 0};
    const struct {
        const char* what;
        bool stream;
        bool attachedTarget;
        uint32_t status;
        bool secondaryTarget;
        const VideoFrameImage* frame;  // the decoder's or the source's
        bool backed;
        SObject::VideoRenderMode mode;
        int answer;
        std::vector<uint32_t> texturesDrawn;
    } cases[] = {
        {"wholly transparent", true, false, 0, false, nullptr, false, SObject::kVideoHidden, 1, {}},
        {"a stream without a target", true, false, 1, false, nullptr, false, SObject::kVideoShown, 0, {}},
        {"a stream the decoder showed", true, true, 1, false, nullptr, false, SObject::kVideoShown, 1, {}},
        {"a stream not yet shown", true, true, 0, false, nullptr, false, SObject::kVideoShown, 0, {}},
        {"a source with a second target", false, true, 0, true, nullptr, false, SObject::kVideoShown, 1, {}},
        {"a source with one target", false, true, 0, false, nullptr, false, SObject::kVideoShown, 0, {}},
        {"a frame but no backing", true, false, 0, false, &filtered, false, SObject::kVideoShown, 0, {}},
        {"a backing but no texture", true, false, 0, false, &noTexture, true, SObject::kVideoShown, 1, {}},
        {"the decoder's frame", true, false, 0, false, &filtered, true, SObject::kVideoShown, 1, {9}},
        {"the source's frame", false, false, 0, false, &plain, true, SObject::kVideoShown, 1, {3}},
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            VideoNodeScene video(player, list);
            video.source.stream = c.stream ? &video.stream : nullptr;
            video.source.attachedTarget = c.attachedTarget;
            video.source.secondaryTarget = c.secondaryTarget;
            video.stream.status = c.status;
            if (c.stream)
                video.stream.currentFrame = c.frame;
            else
                video.source.frame = c.frame;
            BackedCanvas backed(40, 30);
            Rasterizer& rasterizer = video.scene.surface->rasterizer;
            if (c.backed)
                rasterizer.setup(&backed, nullptr, kVideoNodeAa);
            else
                rasterizer.setup(&video.scene.canvas, nullptr, kVideoNodeAa);
            EXPECT_EQ(video.render(rasterizer, nullptr, {0, 40, 0, 30}, c.mode), c.answer) << c.what;
            std::vector<uint32_t> drawn;
            for (const TestBacking::TextureDraw& draw : backed.textureDraws) {
                drawn.push_back(draw.texture);
                EXPECT_EQ(draw.bounds.xmax, 400) << c.what;
                EXPECT_EQ(draw.bounds.ymax, 200) << c.what;
                EXPECT_EQ(draw.width, c.frame->width) << c.what;
                EXPECT_EQ(draw.filtered, (c.frame->flags & VideoFrameImage::kFiltered) != 0) << c.what;
            }
            EXPECT_EQ(drawn, c.texturesDrawn) << c.what;
        });
    }
}

}  // namespace
