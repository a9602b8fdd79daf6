// The platform's view client on Mesa: the cpu engine's display context over
// the player's OpenGL ES 1 context, sized by the stage view's pixels, and
// presenting into the stage view's layer.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "display/DisplayList.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTViewClient.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "render/gpu/context/CGDisplayContext.h"
#include "render/software/Canvas.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using CTViewClientTest = player_testing::PlayerTest;

// The cpu engine makes no GL context: its display context presents the
// stage's pixels into the layer itself.
TEST_F(CTViewClientTest, TheCpuEngineDrawsWithoutGLIntoTheStageViewsLayer) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        EXPECT_EQ(player.glContext(), nullptr);
        EXPECT_EQ(ioskit::GLContext::currentContext(), nullptr);
        CTStageView stageView(160, 240, 2);
        player.attachStageView(&stageView);
        CTViewClient client(&player);
        coreplayer::View view(player.displayList(), &client);

        SRECT bounds;
        view.getViewBounds(bounds);
        EXPECT_EQ(bounds.xmax, 320);
        EXPECT_EQ(bounds.ymax, 480);
        ASSERT_EQ(view.prepare(4), 1);
        auto* context = dynamic_cast<CGDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->stageCanvas()->width(), 320);
        EXPECT_EQ(context->textureWidth(), 512);

        view.finish(true);
        EXPECT_EQ(stageView.layer().presentCount(), 1);
        // Present marks the display as its own.
        EXPECT_EQ(context->gpuLock().lastUserTag, DisplayGPULock::kTagPresent);
        EXPECT_EQ(context->gpuLock().lastUserObject, context);
        EXPECT_EQ(stageView.layer().presentedFrame().size(), size_t(320) * 480 * 4);
        view.resetDisplayContext();
        player.attachStageView(nullptr);
    }));
}

// A full-screen chain that only keeps its state.
class FullScreenStateChain final : public CTFullScreenChaining {
public:
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override { fullScreen = on; }
    void setRootViewFrame(const CTViewRect& frame) override { m_frame = frame; }
    const CTViewRect& rootViewFrame() const override { return m_frame; }
    bool fullScreen = false;

private:
    CTViewRect m_frame;
};

TEST_F(CTViewClientTest, InFullScreenTheSourceRectangleSizesTheViewBounds) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        CTStageView stageView(160, 240, 2);
        FullScreenStateChain chain;
        stageView.setFullScreenChain(&chain);
        player.attachStageView(&stageView);
        CTViewClient client(&player);
        player.setStageRect(SRECT{100, 500, 50, 350});
        SRECT bounds;
        client.getViewBounds(bounds);
        EXPECT_EQ((std::pair{bounds.xmax, bounds.ymax}), (std::pair{320, 480})) << "not in full screen: the view's pixels";
        client.setFullScreen(true);
        client.getViewBounds(bounds);
        EXPECT_EQ((std::pair{bounds.xmax, bounds.ymax}), (std::pair{400, 300}));
        player.setStageRect(SRECT{0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF});
        client.getViewBounds(bounds);
        EXPECT_EQ((std::pair{bounds.xmax, bounds.ymax}), (std::pair{320, 480})) << "without a source rectangle";
        player.attachStageView(nullptr);
    }));
}

TEST_F(CTViewClientTest, WithoutAStageViewThereIsNoContext) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        CTViewClient client(&player);
        coreplayer::View view(player.displayList(), &client);
        EXPECT_EQ(view.prepare(1), 0);
        EXPECT_EQ(view.existingDisplayContext(), nullptr);
    }));
}

TEST_F(CTViewClientTest, TheDisplayRefreshKeepsNoContextForAnEmptyViewAndRetriesAFailedOne) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        CTViewClient client(&player);
        coreplayer::View view(player.displayList(), &client);
        // No stage view yet: the creation fails and nothing is kept.
        EXPECT_EQ(view.updateDisplay(), 0);
        EXPECT_EQ(view.existingDisplayContext(), nullptr);
        // A zero-width view makes none either.
        CTStageView narrow(0, 240, 2);
        player.attachStageView(&narrow);
        EXPECT_EQ(view.updateDisplay(), 0);
        EXPECT_EQ(view.existingDisplayContext(), nullptr);
        // The next refresh with a real view makes one, and keeps it.
        CTStageView stageView(160, 240, 2);
        player.attachStageView(&stageView);
        EXPECT_EQ(view.updateDisplay(), 1);
        DisplayContext* made = view.existingDisplayContext();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(view.updateDisplay(), 1);
        EXPECT_EQ(view.existingDisplayContext(), made);
        // The view grows: the context's canvas follows.
        stageView.setContentSize(200, 240);
        EXPECT_EQ(view.updateDisplay(), 1);
        EXPECT_EQ(view.existingDisplayContext()->stageCanvas()->width(), 400);
        // Resetting twice is harmless; the next refresh makes a new one.
        view.resetDisplayContext();
        view.resetDisplayContext();
        EXPECT_EQ(view.existingDisplayContext(), nullptr);
        EXPECT_EQ(view.updateDisplay(), 1);
        view.resetDisplayContext();
        player.attachStageView(nullptr);
    }));
}

TEST_F(CTViewClientTest, TheFirstFrameOnlyMakesTheDisplayAndTheNextOneDraws) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        CTStageView stageView(160, 240, 1);
        player.attachStageView(&stageView);
        CTViewClient client(&player);
        coreplayer::View view(player.displayList(), &client);
        view.renderNow();
        EXPECT_NE(view.existingDisplayContext(), nullptr) << "the first frame made the display";
        EXPECT_EQ(stageView.layer().presentCount(), 0) << "and drew nothing";
        EXPECT_FALSE(client.takeFirstDisplayRequest()) << "the request is taken once";
        view.renderNow();
        EXPECT_EQ(stageView.layer().presentCount(), 1) << "the next frame draws the whole stage";
        view.resetDisplayContext();
        player.attachStageView(nullptr);
    }));
}

// Display nodes and bitmap data keep their canvases until the collector's
// last sweep, after the view and its client have gone: a canvas that the
// client made, or its display context, still unlocks and locks then.
TEST_F(CTViewClientTest, ItsCanvasesUnlockAndLockAfterTheClientHasGone) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        constexpr uint32_t kSoftwareCanvas = 0x100;
        CTStageView stageView(160, 240, 1);
        player.attachStageView(&stageView);
        std::vector<std::unique_ptr<Canvas>> canvases;
        {
            CTViewClient client(&player);
            coreplayer::View view(player.displayList(), &client);
            canvases.push_back(client.createCanvas(16, 8, kCanvasFormat8888, kSoftwareCanvas));
            ASSERT_EQ(view.updateDisplay(), 1);
            canvases.push_back(view.createSurface(16, 8, kCanvasFormat8888, kSoftwareCanvas));
            for (const std::unique_ptr<Canvas>& canvas : canvases) {
                ASSERT_NE(canvas, nullptr);
                ASSERT_TRUE(canvas->lock(nullptr, 0));
            }
        }
        for (const std::unique_ptr<Canvas>& canvas : canvases) {
            EXPECT_TRUE(canvas->unlock(0));
            EXPECT_TRUE(canvas->lock(nullptr, 0));
            EXPECT_TRUE(canvas->unlock(0));
        }
        player.attachStageView(nullptr);
    }));
}

}  // namespace
