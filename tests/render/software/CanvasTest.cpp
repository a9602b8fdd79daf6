#include "render/software/Canvas.h"

#include <gtest/gtest.h>

#include "render/software/SubCanvas.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

TEST(CanvasTest, LocksClipToTheCanvasAndNest) {
    PixelCanvas canvas(100, 50, kCanvasFormat8888);
    SRECT partly{-10, 30, 40, 60};
    ASSERT_TRUE(canvas.lock(&partly, 3));
    EXPECT_EQ(canvas.lockRect().xmin, 0);
    EXPECT_EQ(canvas.lockRect().xmax, 30);
    EXPECT_EQ(canvas.lockRect().ymax, 50);
    SRECT other{0, 5, 0, 5};
    ASSERT_TRUE(canvas.lock(&other, 7));  // nesting keeps the first area
    EXPECT_EQ(canvas.lockRect().xmax, 30);
    EXPECT_EQ(canvas.lockMode(), 7);
    EXPECT_EQ(canvas.lockCount(), 2);
    EXPECT_NE(canvas.bits(), nullptr);
    EXPECT_TRUE(canvas.unlock(0));
    EXPECT_TRUE(canvas.unlock(0));
    EXPECT_EQ(canvas.bits(), nullptr);
    SRECT outside{200, 300, 0, 10};
    EXPECT_FALSE(canvas.lock(&outside, 0));
    EXPECT_EQ(canvas.lockCount(), 0);
}

TEST(CanvasTest, UnlockWithoutALockIsRefused) {
    PixelCanvas canvas(4, 4, kCanvasFormat8888);
    EXPECT_FALSE(canvas.unlock(0));
    EXPECT_EQ(canvas.lockCount(), 0);
    ASSERT_TRUE(canvas.lock(nullptr, 0));
    EXPECT_TRUE(canvas.unlock(0));
    EXPECT_FALSE(canvas.unlock(0));
    EXPECT_EQ(canvas.lockCount(), 0);
}

TEST(CanvasTest, SizesAreComputedIn64Bits) {
    CanvasStorage storage;
    ASSERT_TRUE(Canvas::computeStorage(100, 10, kCanvasFormat555, storage));
    EXPECT_EQ(storage.rowBytes, 200);
    EXPECT_EQ(storage.allocationBytes, 2015u);
    EXPECT_FALSE(Canvas::computeStorage(0x20000000, 1, kCanvasFormat8888, storage));  // row bytes overflow
    EXPECT_FALSE(Canvas::computeStorage(40000, 40000, kCanvasFormat8888, storage));   // height × row bytes
    EXPECT_FALSE(Canvas::computeStorage(-1, 1, kCanvasFormat8888, storage));
    PixelCanvas tooLarge(40000, 40000, kCanvasFormat8888);
    EXPECT_FALSE(tooLarge.hasPixels());
    EXPECT_FALSE(tooLarge.lock(nullptr, 0));
}

TEST(CanvasTest, DescribePixelsLeavesTheCanvasUnlocked) {
    PixelCanvas canvas(10, 3, kCanvasFormat555);
    CanvasPixelDescriptor descriptor;
    ASSERT_TRUE(canvas.describePixels(descriptor));
    EXPECT_EQ(descriptor.base, canvas.memory());
    EXPECT_EQ(descriptor.stride, 20);
    EXPECT_EQ(descriptor.format, 4);
    EXPECT_EQ(canvas.lockCount(), 0);
}

TEST(CanvasTest, ClearRectClearsExactlyItsPixels) {
    PixelCanvas canvas(8, 6, kCanvasFormat8888);
    canvas.fill32(0xFFFFFFFF);
    SRECT rect{2, 5, 1, 3};
    canvas.clearRect(&rect);
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 8; x++) {
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(canvas.pixel32(x, y), inside ? 0u : 0xFFFFFFFFu) << x << "," << y;
        }
    }
    canvas.clearRect(nullptr);
    EXPECT_EQ(canvas.pixel32(7, 5), 0u);
    EXPECT_EQ(canvas.lockCount(), 0);
}

TEST(CanvasTest, SubCanvasViewsItsRectangleAndHoldsItsParent) {
    PixelCanvas parent(100, 30, kCanvasFormat8888);
    EXPECT_EQ(parent.rowBytes(), 400);
    SRECT area{10, 20, 5, 15};
    {
        SubCanvas sub(parent, &area);
        EXPECT_EQ(sub.width(), 10);
        EXPECT_EQ(sub.height(), 10);
        EXPECT_EQ(sub.flags(), 0x100u);
        EXPECT_EQ(parent.lockCount(), 1);
        ASSERT_TRUE(sub.lock(nullptr, 0));
        EXPECT_EQ(sub.bits(), parent.memory() + 5 * 400 + 40);
        sub.unlock(0);
        SRECT beyond{90, 130, 20, 40};
        SubCanvas clipped(parent, &beyond);
        EXPECT_EQ(clipped.width(), 10);
        EXPECT_EQ(clipped.height(), 10);
    }
    EXPECT_EQ(parent.lockCount(), 0);
    PixelCanvas empty(40000, 40000, kCanvasFormat8888);
    SubCanvas overNothing(empty, nullptr);
    EXPECT_FALSE(overNothing.lock(nullptr, 0));
}

TEST(CanvasTest, IdsCountUp) {
    PixelCanvas first(1, 1, kCanvasFormat8888);
    PixelCanvas second(1, 1, kCanvasFormat8888);
    EXPECT_EQ(second.canvasId(), first.canvasId() + 1);
}

}  // namespace
