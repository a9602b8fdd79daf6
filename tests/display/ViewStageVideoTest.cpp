// The view's stage videos: one entry per video plane of the display
// context, each with a hidden node of its own; when one changed, the
// entries that have a plane are attached to the context's slots by depth
// before the frame is presented, and slots no longer used are detached.
#include <gtest/gtest.h>

#include <vector>

#include "display/SObjectAuxiliaryData.h"
#include "display/StageCamera.h"
#include "media/video/VideoDecoderState.h"
#include "media/video/VideoFrameSource.h"
#include "player/view/View.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::MemoryDisplayContext;
using display_testing::SceneContent;
using ViewStageVideoTest = DisplayTreeTest;

using StagePlaneAttachment = MemoryDisplayContext::PlaneAttachment;

bool sameStagePlaneAttachments(const std::vector<StagePlaneAttachment>& got,
                               const std::vector<StagePlaneAttachment>& want) {
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); i++) {
        const StagePlaneAttachment &a = got[i], &b = want[i];
        if (a.slot != b.slot || a.plane != b.plane || a.rect.xmin != b.rect.xmin ||
            a.rect.xmax != b.rect.xmax || a.rect.ymin != b.rect.ymin || a.rect.ymax != b.rect.ymax ||
            a.viewportWidth != b.viewportWidth || a.viewportHeight != b.viewportHeight)
            return false;
    }
    return true;
}

TEST_F(ViewStageVideoTest, EachPlaneHasAnEntryWithAHiddenVideoNodeAtANewDepth) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        content.place(list, list.root(), content.rect(70, 0, 0, 200, 200, 0xFF102030), 7);
        HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 2;
        coreplayer::View view(&list, &client);
        // Without a context there are no planes.
        view.syncStageVideos();
        EXPECT_TRUE(view.stageVideos().empty());
        ASSERT_EQ(view.prepare(1), 1);
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 2u);
        int32_t depth = 7;
        for (const auto& entry : view.stageVideos()) {
            SObject* node = entry->node;
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->parent(), list.root());
            EXPECT_EQ(node->depth(), ++depth);
            EXPECT_FALSE(node->hasFlag(SObject::kVisible));
            ASSERT_EQ(node->character()->kind(), SCharacter::kVideoStream);
            EXPECT_EQ(node->character()->bounds.xmax, 6400);
            EXPECT_EQ(node->character()->bounds.ymax, 4800);
            EXPECT_EQ(view.findStageVideo(node), entry.get());
        }
        EXPECT_EQ(view.findStageVideo(list.root()), nullptr);
        // A context of another plane count makes the list anew; the old
        // nodes leave the display list.
        SObject* old = view.stageVideos()[0]->node;
        client.lastContext->stageVideoPlanes = 1;
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        EXPECT_EQ(old->parent(), nullptr);
    });
}

TEST_F(ViewStageVideoTest, PlanesAreAttachedByDepthBeforeTheFrameIsPresented) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 3;
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 3u);
        coreplayer::StageVideoEntry& first = *view.stageVideos()[0];
        coreplayer::StageVideoEntry& second = *view.stageVideos()[1];
        coreplayer::StageVideoEntry& idle = *view.stageVideos()[2];
        first = {.viewport = {0, 0, 32, 24}, .depth = 5, .plane = 0, .node = first.node};
        second = {.viewport = {8.4, 4, 20, 10}, .depth = 2, .plane = 1, .node = second.node};
        idle.depth = 1;  // no plane: nothing to attach
        view.stageVideoChanged();
        MemoryDisplayContext& context = *client.lastContext;
        view.finish(true);
        EXPECT_FALSE(view.stageVideoChangePending());
        EXPECT_EQ(context.presents, 1);
        EXPECT_TRUE(sameStagePlaneAttachments(
            context.attachedPlanes, {{0, 1, {8, 20, 4, 10}, 12, 6}, {1, 0, {0, 32, 0, 24}, 32, 24}}));
        EXPECT_EQ(context.detachedSlots, std::vector<int32_t>({2}));
        EXPECT_EQ(second.zOrder, 0);
        EXPECT_EQ(first.zOrder, 1);
        // Nothing changed: nothing is placed again.
        view.finish(true);
        EXPECT_EQ(context.attachedPlanes.size(), 2u);
        // An empty viewport gives an empty rectangle; a stage video without
        // its plane frees the slot above.
        context.attachedPlanes.clear();
        context.detachedSlots.clear();
        first.viewport = {};
        second.plane = coreplayer::StageVideoEntry::kNoPlane;
        view.stageVideoChanged();
        view.finish(false);
        EXPECT_TRUE(sameStagePlaneAttachments(context.attachedPlanes, {{0, 0, {0, 0, 0, 0}, 0, 0}}));
        EXPECT_EQ(context.detachedSlots, std::vector<int32_t>({1, 2}));
        // The zoom and pan of the part shown go with the placement.
        context.attachedPlanes.clear();
        first.zoom[0] = 2;
        first.pan[0] = 1;
        view.stageVideoChanged();
        view.finish(false);
        ASSERT_EQ(context.attachedPlanes.size(), 1u);
        EXPECT_EQ(context.attachedPlanes[0].zoomX, 2);
        EXPECT_EQ(context.attachedPlanes[0].panX, 1);
    });
}

TEST_F(ViewStageVideoTest, AViewportThatFollowsTheStageGoesThroughTheStageMatrix) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(200, 100);
        client.stageVideoPlanes = 1;
        list.setCamera({0, 100 * 20, 0, 50 * 20}, {0, 200, 0, 100}, 2, StageCamera::kShowAll);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(4), 1);
        view.syncStageVideos();
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        entry.viewport = {10, 10, 30, 20};
        entry.followsStage = true;
        entry.plane = 0;
        view.stageVideoChanged();
        view.updateStageVideo();
        EXPECT_EQ(entry.screenRect.xmin, 20);
        EXPECT_EQ(entry.screenRect.xmax, 60);
        EXPECT_EQ(entry.screenRect.ymin, 20);
        EXPECT_EQ(entry.screenRect.ymax, 40);
        // The viewport's own size goes with it.
        ASSERT_EQ(client.lastContext->attachedPlanes.size(), 1u);
        EXPECT_EQ(client.lastContext->attachedPlanes[0].viewportWidth, 20);
    });
}

TEST_F(ViewStageVideoTest, ANodeShownByAStageVideoDrawsItsOwnPixels) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        view.syncStageVideos();
        SObject* node = view.stageVideos()[0]->node;
        ASSERT_NE(node, nullptr);
        VideoDecoderState stream;
        stream.status = VideoDecoderState::kStatusShown;
        VideoFrameSource source;
        source.stream = &stream;
        source.attachedTarget = true;
        node->setVideoSource(&source);
        Rasterizer rasterizer(list.renderHost());
        rasterizer.setup(view.canvas(), nullptr, 1);
        TransformRecord state(MatrixForm::Float);
        EXPECT_EQ(node->renderVideo(rasterizer, state, nullptr, SObject::kVideoShown), 0);
        // The same node outside the list answers what the decoder showed.
        view.stageVideos()[0]->node = nullptr;
        EXPECT_EQ(node->renderVideo(rasterizer, state, nullptr, SObject::kVideoShown), 1);
        node->setVideoSource(nullptr);
        view.stageVideos()[0]->node = node;
    });
}

}  // namespace
