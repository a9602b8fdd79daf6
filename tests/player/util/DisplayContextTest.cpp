// The letterbox layout of a display context.
#include <gtest/gtest.h>

#include <tuple>

#include "player/util/DisplayContext.h"
#include "render/software/Canvas.h"

namespace {

class FixedDisplayView : public DisplayContextView {
public:
    bool isFullScreen() const override { return fullScreen; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override {
        *width = viewWidth;
        *height = viewHeight;
    }
    SRECT stageRect() const override { return stage; }

    bool fullScreen = true;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    SRECT stage = SRECT::empty();
};

// Only the base's layout and resize rules are under test here.
class SizedDisplayContext : public DisplayContext {
public:
    using DisplayContext::DisplayContext;
    using DisplayContext::setCurrentSize;
    Canvas* stageCanvas() const override { return nullptr; }
    int renderKind() const override { return 0; }
    bool resizeStageCanvas(int32_t, int32_t) override { return false; }
    std::unique_ptr<Canvas> createBitmapSurface(int32_t, int32_t, int32_t, uint32_t) const override {
        return nullptr;
    }
    void present() override {}
};

auto fields(const SRECT& r) {
    return std::make_tuple(r.xmin, r.xmax, r.ymin, r.ymax);
}

TEST(DisplayContextTest, AWideViewKeepsTheStagesWidthWithBarsAboveAndBelow) {
    FixedDisplayView view;
    view.viewWidth = 1024;
    view.viewHeight = 768;
    view.stage = {0, 480, 0, 320};
    SizedDisplayContext context(&view);
    SRECT stage, content, bars[2];
    int32_t viewSize[2];
    EXPECT_EQ(context.computeLayout(&stage, &content, bars, viewSize), 2);
    EXPECT_EQ(fields(stage), std::make_tuple(0, 480, 0, 320));
    EXPECT_EQ(fields(content), std::make_tuple(0, 1024, 42, 725));
    EXPECT_EQ(fields(bars[0]), std::make_tuple(0, 1024, 0, 42));
    EXPECT_EQ(fields(bars[1]), std::make_tuple(0, 1024, 725, 768));
    EXPECT_EQ(viewSize[0], 1024);
    EXPECT_EQ(viewSize[1], 768);
    EXPECT_EQ(context.computeLayout(&stage, &content, nullptr, nullptr), 0) << "no bars asked for";
}

TEST(DisplayContextTest, ATallViewKeepsTheStagesHeightWithBarsLeftAndRight) {
    FixedDisplayView view;
    view.viewWidth = 1000;
    view.viewHeight = 300;
    view.stage = {0, 400, 0, 300};
    SizedDisplayContext context(&view);
    SRECT stage, content, bars[2];
    EXPECT_EQ(context.computeLayout(&stage, &content, bars, nullptr), 2);
    EXPECT_EQ(fields(content), std::make_tuple(300, 700, 0, 300));
    EXPECT_EQ(fields(bars[0]), std::make_tuple(0, 300, 0, 300));
    EXPECT_EQ(fields(bars[1]), std::make_tuple(700, 1000, 0, 300));
}

TEST(DisplayContextTest, AStageThatFitsExactlyHasNoBars) {
    FixedDisplayView view;
    view.viewWidth = 960;
    view.viewHeight = 640;
    view.stage = {0, 480, 0, 320};
    SizedDisplayContext context(&view);
    SRECT stage, content, bars[2];
    EXPECT_EQ(context.computeLayout(&stage, &content, bars, nullptr), 0);
    EXPECT_EQ(fields(content), std::make_tuple(0, 960, 0, 640));
}

TEST(DisplayContextTest, OutsideFullScreenOrWithoutAStageRectangleTheViewIsTheStage) {
    FixedDisplayView view;
    view.viewWidth = 1024;
    view.viewHeight = 768;
    SizedDisplayContext context(&view);
    context.setCurrentSize(320, 200);
    SRECT stage, content, bars[2];
    int32_t viewSize[2];
    EXPECT_EQ(context.computeLayout(&stage, &content, bars, viewSize), 0) << "empty stage rectangle";
    EXPECT_EQ(fields(content), std::make_tuple(0, 1024, 0, 768));
    view.stage = {100, 100, 0, 320};
    EXPECT_EQ(context.computeLayout(&stage, &content, bars, viewSize), 0) << "a stage of no width";
    EXPECT_EQ(fields(content), std::make_tuple(0, 1024, 0, 768));

    view.fullScreen = false;
    view.stage = {0, 480, 0, 320};
    EXPECT_EQ(context.computeLayout(&stage, &content, bars, viewSize), 0);
    EXPECT_EQ(fields(stage), std::make_tuple(0, 320, 0, 200)) << "the context's own size";
    EXPECT_EQ(fields(content), fields(stage));
    EXPECT_EQ(viewSize[0], 320);
}

TEST(DisplayContextTest, ResizeIsNeededWhenForcedOrWhenTheSizeChanged) {
    FixedDisplayView view;
    SizedDisplayContext context(&view);
    context.setCurrentSize(100, 50);
    EXPECT_EQ(context.needsResize(100, 50), 0);
    EXPECT_EQ(context.needsResize(101, 50), 1);
    context.setFlags(true, false);
    EXPECT_EQ(context.needsResize(100, 50), 1);
    EXPECT_EQ(context.gpuLock().owner, &context);
    EXPECT_EQ(context.gpuLock().lastUserTag, DisplayGPULock::kTagInitial);
}

}  // namespace
