#include "render/software/RenderSurface.h"

#include <gtest/gtest.h>

#include "render/bitmap/BitmapCache.h"
#include "render/software/RenderHost.h"
#include "render/software/SurfaceCacheItem.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

Canvas* makeTestSurfaceCanvas(int32_t width, int32_t height, int32_t pixelFormat, uint32_t) {
    return new PixelCanvas(width, height, pixelFormat);
}

struct SurfacePair {
    RenderHost host;
    BitmapCache cache;
    RenderSurface parent{host, &cache, makeTestSurfaceCanvas};
    RenderSurface cached{host, &cache, makeTestSurfaceCanvas};

    SurfacePair() {
        parent.hasDisplayList = true;
        parent.pixelFormat = kCanvasFormat8888;
        cached.pixelFormat = kCanvasFormat8888;
    }

    // Sizes the cached bitmap and makes its main canvas as needed.
    bool resize(int32_t width, int32_t height, int32_t kind = 2) {
        cached.width = width;
        cached.height = height;
        return cached.allocateCanvases(parent, kind, false, true, false, 0, 0);
    }
};

TEST(RenderSurfaceTest, MainCanvasesGrowAndABitmapUsingUnderThreeQuartersGetsAnExactOne) {
    SurfacePair s;
    struct Step {
        int32_t width, height;
        bool newCanvas;
        int32_t canvasWidth, canvasHeight;
    };
    const Step steps[] = {
        {100, 100, true, 100, 100}, {90, 90, false, 100, 100},  // 8100 of 10000 pixels: kept
        {80, 80, true, 80, 80},                                 // 6400: under three quarters, exact
        {120, 60, true, 120, 80},                               // too narrow: grows, keeping the height made
        {100, 80, false, 120, 80},
    };
    int32_t previous = -1;  // canvas ids: memory may be reused
    for (const Step& step : steps) {
        ASSERT_TRUE(s.resize(step.width, step.height)) << step.width;
        ASSERT_NE(s.cached.canvas, nullptr);
        EXPECT_EQ(s.cached.canvas->canvasId() != previous, step.newCanvas)
            << step.width << " × " << step.height;
        EXPECT_EQ(s.cached.canvas->width(), step.canvasWidth);
        EXPECT_EQ(s.cached.canvas->height(), step.canvasHeight);
        previous = s.cached.canvas->canvasId();
    }
    EXPECT_EQ(s.cache.bucketCount(SurfaceCacheItem::kMainCanvasBucket), 1u);

    // A parent outside any display list makes nothing.
    SurfacePair orphan;
    orphan.parent.hasDisplayList = false;
    EXPECT_FALSE(orphan.resize(10, 10));
    EXPECT_EQ(orphan.cached.canvas, nullptr);
}

TEST(RenderSurfaceTest, TextKindCacheItemsAreNeverPurged) {
    for (int32_t kind : {2, 4, 9, 14}) {
        SurfacePair s;
        ASSERT_TRUE(s.resize(20, 20, kind));
        s.cache.trimOlderThan(0xFFFFFFFFu);
        bool text = RenderSurface::isTextKind(kind);
        EXPECT_EQ(s.cached.canvas != nullptr, text) << kind;
        EXPECT_EQ(s.cached.phaseLocked, !text);
        // Purged pixels are made again at the next update.
        ASSERT_TRUE(s.resize(20, 20, kind));
        EXPECT_NE(s.cached.canvas, nullptr);
    }
    // Nor is a canvas held locked or one being redrawn.
    SurfacePair s;
    ASSERT_TRUE(s.resize(20, 20));
    s.cached.updating = true;
    s.cache.trimOlderThan(0xFFFFFFFFu);
    EXPECT_NE(s.cached.canvas, nullptr);
}

TEST(RenderSurfaceTest, FilterCanvasesAreKeptOnlyAtTheirExactSize) {
    SurfacePair s;
    s.cached.appliedOptions = RenderSurface::kHasFilters;
    s.cached.filterWidth = 50;
    s.cached.filterHeight = 40;
    ASSERT_TRUE(s.cached.allocateCanvases(s.parent, 2, false, false, true, 0, 0));
    Canvas* first = s.cached.filterCanvas;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelFormat(), kCanvasFormat8888);
    EXPECT_TRUE(s.cached.flags & RenderSurface::kFilterCanvasNew);
    EXPECT_FALSE(s.cached.needsFilterCanvas(false));
    s.cached.width = s.cached.height = 10;
    s.cached.filterWidth = 48;  // smaller: made again
    EXPECT_TRUE(s.cached.shrinkCanvases(s.parent, false));
    EXPECT_EQ(s.cached.filterCanvas, nullptr);
    ASSERT_TRUE(s.cached.allocateCanvases(s.parent, 2, false, false, true, 0, 0));
    EXPECT_EQ(s.cached.filterCanvas->width(), 48);
    s.cached.releaseCanvases(true);
    EXPECT_EQ(s.cached.filterCanvas, nullptr);
    EXPECT_EQ(s.cached.pixelFormat, 3);
    EXPECT_EQ(s.cached.width, -1);
}

}  // namespace
