#include "render/software/RasterTarget.h"

#include <gtest/gtest.h>

namespace {

// Rectangles in sub-pixels; adding without growth keeps the arithmetic
// visible.
RasterTarget* activeDirtyTarget() {
    auto* target = new RasterTarget();
    target->active = true;
    return target;
}

TEST(RasterTargetTest, FourDisjointRectanglesLeaveThree) {
    SurfaceRef<RasterTarget> target(activeDirtyTarget());
    target->addDirtyRect({0, 10, 0, 10}, false);
    target->addDirtyRect({100, 110, 0, 10}, false);
    target->addDirtyRect({0, 10, 500, 510}, false);
    EXPECT_EQ(target->dirtyCount(), 3);
    target->addDirtyRect({20, 30, 0, 10}, false);  // wastes least beside the first
    ASSERT_EQ(target->dirtyCount(), 3);
    EXPECT_EQ(target->dirtyRect(0).xmin, 0);
    EXPECT_EQ(target->dirtyRect(0).xmax, 30);
    EXPECT_EQ(target->dirtyRect(1).xmin, 100);
    EXPECT_EQ(target->dirtyRect(2).ymin, 500);
    EXPECT_EQ(target->dirtyBounds().xmax, 110);
    EXPECT_EQ(target->dirtyBounds().ymax, 510);
}

TEST(RasterTargetTest, OneInsideAnotherMergesAtOnceCrossingOnesStayApart) {
    SurfaceRef<RasterTarget> target(activeDirtyTarget());
    target->addDirtyRect({0, 100, 0, 100}, false);
    target->addDirtyRect({10, 20, 10, 20}, false);
    ASSERT_EQ(target->dirtyCount(), 1);
    EXPECT_EQ(target->dirtyRect(0).xmax, 100);
    target->addDirtyRect({200, 210, 0, 300}, false);
    target->addDirtyRect({150, 400, 100, 110}, false);  // a thin cross: its union wastes
    EXPECT_EQ(target->dirtyCount(), 3);
}

TEST(RasterTargetTest, ClippingGrowingAndInactiveTargets) {
    SurfaceRef<RasterTarget> target(activeDirtyTarget());
    target->setSurfaceRect({0, 1000, 0, 1000});
    target->addDirtyRect({2000, 2100, 0, 10}, false);  // outside
    target->addDirtyRect(SRECT::empty(), true);
    EXPECT_EQ(target->dirtyCount(), 0);
    target->addDirtyRect({990, 1100, 10, 20}, true);  // crosses the edge: clipped
    ASSERT_EQ(target->dirtyCount(), 1);
    EXPECT_EQ(target->dirtyRect(0).xmin, 986);  // grown by two pixels of factor 2
    EXPECT_EQ(target->dirtyRect(0).xmax, 1000);
    EXPECT_EQ(target->dirtyRect(0).ymin, 6);
    target->active = false;
    target->addDirtyRect({0, 10, 0, 10}, false);
    EXPECT_EQ(target->dirtyCount(), 1);
    target->active = true;
    target->dirtySuspended = true;
    target->addDirtyRect({0, 10, 0, 10}, false);
    EXPECT_EQ(target->dirtyCount(), 1);
}

// Whether the pixel lies in one of the target's rectangles, and in how many.
int coverOf(const RasterTarget& target, int32_t x, int32_t y) {
    int count = 0;
    for (int32_t i = 0; i < target.dirtyCount(); i++) {
        const SRECT& r = target.dirtyRect(i);
        count += x >= r.xmin && x < r.xmax && y >= r.ymin && y < r.ymax;
    }
    return count;
}

TEST(RasterTargetTest, ResolvedOverlapsCoverEveryPixelOnce) {
    const SRECT pairs[][2] = {
        {{0, 40, 0, 40}, {30, 100, 20, 90}},   // bottom right overlap
        {{0, 100, 0, 10}, {40, 60, 5, 100}},   // a T
        {{0, 50, 0, 50}, {20, 80, 0, 60}},     // same top
        {{10, 60, 0, 100}, {0, 70, 40, 100}},  // same bottom
    };
    for (const auto& pair : pairs) {
        SurfaceRef<RasterTarget> target(activeDirtyTarget());
        target->addDirtyRect(pair[0], false);
        target->addDirtyRect(pair[1], false);
        target->resolveDirtyOverlaps();
        for (int32_t y = -1; y < 110; y++) {
            for (int32_t x = -1; x < 110; x++) {
                const SRECT& a = pair[0];
                const SRECT& b = pair[1];
                const bool inA = x >= a.xmin && x < a.xmax && y >= a.ymin && y < a.ymax;
                const bool inB = x >= b.xmin && x < b.xmax && y >= b.ymin && y < b.ymax;
                const int cover = coverOf(*target.get(), x, y);
                // A merged band may reach past the pair, never twice over a pixel.
                ASSERT_LE(cover, 1) << "overlap at " << x << "," << y;
                ASSERT_TRUE(cover == 1 || !(inA || inB)) << "lost " << x << "," << y;
            }
        }
    }
}

TEST(RasterTargetTest, TheLastCountedReferenceDeletes) {
    SurfaceRef<RasterTarget> first(activeDirtyTarget());
    {
        SurfaceRef<RasterTarget> second = first;
        EXPECT_EQ(first->refCount(), 2);
        second = first;  // the same target again changes nothing
        EXPECT_EQ(first->refCount(), 2);
    }
    EXPECT_EQ(first->refCount(), 1);
}

}  // namespace
