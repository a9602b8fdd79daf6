// The view of a stage: its display context made on demand through the
// client, the frame's prepare and finish, and bitmap surfaces.
#include <gtest/gtest.h>

#include "player/view/View.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using ViewTest = DisplayTreeTest;

TEST_F(ViewTest, PrepareMakesTheContextAtTheViewsSizeAndDirtiesTheWholeStage) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(120, 80);
        coreplayer::View view(&list, &client);
        EXPECT_EQ(list.view(), &view);
        list.stageSurface()->clearDirtyRects();

        EXPECT_EQ(view.prepare(4), 1);
        ASSERT_NE(view.canvas(), nullptr);
        EXPECT_EQ(view.canvas()->width(), 120);
        EXPECT_EQ(view.canvas()->height(), 80);
        const SRECT& dirty = list.stageSurface()->dirtyBounds();
        EXPECT_EQ(dirty.xmin, 0);
        EXPECT_EQ(dirty.xmax, 480);
        EXPECT_EQ(dirty.ymax, 320);

        // A second frame at the same size keeps the context and adds nothing.
        list.stageSurface()->clearDirtyRects();
        EXPECT_EQ(view.prepare(4), 1);
        EXPECT_EQ(client.contextsMade, 1);
        EXPECT_EQ(list.stageSurface()->dirtyCount(), 0);

        // A new size makes a new canvas, all of it dirty.
        client.width = 60;
        EXPECT_EQ(view.prepare(4), 1);
        EXPECT_EQ(view.canvas()->width(), 60);
        EXPECT_EQ(list.stageSurface()->dirtyBounds().xmax, 240);
    });
}

TEST_F(ViewTest, WithoutAContextNothingIsReadyAndTheNextFrameAsksAgain) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(32, 32);
        client.refuseContexts = true;
        coreplayer::View view(&list, &client);
        EXPECT_EQ(view.prepare(1), 0);
        EXPECT_EQ(view.prepare(1), 0);
        EXPECT_EQ(client.contextsMade, 2);
        EXPECT_EQ(view.canvas(), nullptr);
        client.refuseContexts = false;
        EXPECT_EQ(view.prepare(1), 1);
        // A context that refuses the frame is kept.
        client.lastContext->refuseFrames = true;
        EXPECT_EQ(view.prepare(1), 0);
        EXPECT_EQ(client.contextsMade, 3);
    });
}

TEST_F(ViewTest, FinishPresentsOnlyWhatWasDrawn) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(16, 16);
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        view.finish(false);
        EXPECT_EQ(client.lastContext->presents, 0);
        view.finish(true);
        EXPECT_EQ(client.lastContext->presents, 1);
    });
}

TEST_F(ViewTest, SurfacesComeFromTheContextElseInSoftwareWhenAllowed) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(16, 16);
        coreplayer::View view(&list, &client);
        EXPECT_EQ(view.createSurface(8, 8, 2, 0), nullptr);
        auto software = view.createSurface(8, 8, 2, 0x100);
        ASSERT_NE(software, nullptr);
        EXPECT_EQ(software->width(), 8);
        ASSERT_EQ(view.prepare(1), 1);
        EXPECT_EQ(view.createSurface(8, 8, 2, 0), nullptr);
        EXPECT_NE(view.createSurface(8, 8, 2, 0x100), nullptr);
    });
}

TEST_F(ViewTest, AViewThatGoesUnlinksItself) {
    withDisplayList([](CTPlayer&, DisplayList& list) {
        HeadlessViewClient client(16, 16);
        { coreplayer::View view(&list, &client); }
        EXPECT_EQ(list.view(), nullptr);
    });
}

}  // namespace
