#include "display/edges/PathDataStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"

namespace {

class PathDataStoreTest : public TXgc::testing::GCTest {};

bool sameRect(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

// The commands and coordinates appended to the store; the range they fill.
PathRange appendPath(PathDataStore& store, const std::vector<uint32_t>& commands,
                     const std::vector<float>& data) {
    PathRange range{};
    std::copy(commands.begin(), commands.end(),
              store.appendCommands(uint32_t(commands.size()), range.firstCommand, range.endCommand));
    std::copy(data.begin(), data.end(),
              store.appendData(uint32_t(data.size()), range.firstData, range.endData));
    return range;
}

TEST_F(PathDataStoreTest, ArraysGrowByAQuarterAndReportTheirMemory) {
    ASSERT_TRUE(TXgc::testing::runWithGC([](TXgc::GC& gc) {
        uint64_t before = gc.policy().dependentBytes();
        auto store = std::make_unique<PathDataStore>(&gc);
        EXPECT_EQ(gc.policy().dependentBytes() - before, 3u * 160 * 4);
        uint32_t first = 0, end = 0;
        float* block = store->appendData(160, first, end);
        EXPECT_EQ(store->data().capacity, 160u);
        EXPECT_EQ(block, store->data().elements);
        block[159] = 7.5f;
        store->appendData(1, first, end);
        EXPECT_EQ(first, 160u);
        EXPECT_EQ(end, 161u);
        EXPECT_EQ(store->data().capacity, 201u);
        EXPECT_EQ(store->data().elements[159], 7.5f);
        EXPECT_EQ(gc.policy().dependentBytes() - before, (2u * 160 + 201) * 4);

        std::unique_ptr<PathDataStore> copy(PathDataStore::clone(*store, &gc));
        EXPECT_EQ(copy->data().count, 161u);
        EXPECT_EQ(copy->data().capacity, 201u);  // 161 + 161 / 4
        EXPECT_EQ(copy->commands().capacity, 5u);
        EXPECT_EQ(copy->data().elements[159], 7.5f);
        store->clear();
        EXPECT_EQ(store->data().count, 0u);
        EXPECT_EQ(store->data().capacity, 201u);
        copy.reset();
        store.reset();
        EXPECT_EQ(gc.policy().dependentBytes(), before);
    }));
}

TEST_F(PathDataStoreTest, PathBoundsFollowTheCommandsAndTheStrokeMargin) {
    struct Case {
        const char* name;
        int32_t swfVersion;
        std::vector<uint32_t> commands;
        std::vector<float> data;
        int32_t width;
        uint16_t miter;
        SRECT fill;
        SRECT stroke;
        SPOINT pen;
    };
    const Case cases[] = {
        {"line, miter 3",
         13,
         {kPathMoveTo, kPathLineTo},
         {0, 0, 100, 0},
         10,
         768,
         {0, 100, 0, 0},
         {-20, 120, -20, 20},
         {100, 0}},
        {"line, no miter",
         13,
         {kPathMoveTo, kPathLineTo},
         {0, 0, 100, 0},
         10,
         0,
         {0, 100, 0, 0},
         {-5, 105, -5, 5},
         {100, 0}},
        // The bulge reaches y 50, its control point 100.
        {"bulging curve",
         13,
         {kPathMoveTo, kPathCurveTo},
         {0, 0, 50, 100, 100, 0},
         0,
         0,
         {0, 100, 0, 50},
         {0, 100, 0, 50},
         {100, 0}},
        {"short last command",
         13,
         {kPathMoveTo, kPathLineTo, kPathLineTo},
         {0, 0, 10, 20},
         0,
         0,
         {0, 10, 0, 20},
         {0, 10, 0, 20},
         {10, 20}},
        {"wide commands",
         13,
         {kPathWideMoveTo, kPathWideLineTo},
         {9, 9, 5, 5, 9, 9, 8, 1},
         0,
         0,
         {5, 8, 1, 5},
         {5, 8, 1, 5},
         {8, 1}},
        // A cubic bulging to y 75 between anchors on y 0.
        {"cubic",
         13,
         {kPathMoveTo, kPathCubicCurveTo},
         {0, 0, 0, 100, 100, 100, 100, 0},
         0,
         0,
         {0, 100, 0, 75},
         {0, 100, 0, 75},
         {100, 0}},
        // Before SWF 13 a cubic takes its three pairs and adds nothing: the
        // line after it reads its own pair, from the unmoved pen.
        {"cubic before 13",
         12,
         {kPathMoveTo, kPathCubicCurveTo, kPathLineTo},
         {0, 0, 40, 30, 1, 1, 1, 1, 60, 80},
         0,
         0,
         {0, 60, 0, 80},
         {0, 60, 0, 80},
         {60, 80}},
        {"unknown command",
         13,
         {kPathMoveTo, 7, kPathLineTo},
         {0, 0, 40, 30},
         0,
         0,
         SRECT::empty(),
         SRECT::empty(),
         {0, 0}},
    };
    for (const Case& c : cases) {
        PathDataStore store(nullptr);
        PathRange range = appendPath(store, c.commands, c.data);
        SRECT fill, stroke;
        SPOINT pen{3, 3};
        store.pathBounds(c.swfVersion, range, c.width, c.miter, fill, stroke, pen);
        EXPECT_TRUE(sameRect(fill, c.fill))
            << c.name << " fill " << fill.xmin << " " << fill.xmax << " " << fill.ymin << " " << fill.ymax;
        EXPECT_TRUE(sameRect(stroke, c.stroke)) << c.name;
        EXPECT_EQ(pen.x, c.pen.x) << c.name;
        EXPECT_EQ(pen.y, c.pen.y) << c.name;
    }
}

TEST_F(PathDataStoreTest, PointBoundsWidenOnlyTheStrokeBounds) {
    PathDataStore store(nullptr);
    TriangleRange range{};
    const float points[] = {10, 10, 30.4f, 10, 20, 40.6f};
    std::copy(std::begin(points), std::end(points), store.appendData(6, range.firstData, range.endData));
    SRECT fill = SRECT::empty(), stroke = SRECT::empty();
    store.pointBounds(range, 10, 768, fill, stroke);
    EXPECT_TRUE(sameRect(fill, SRECT{10, 30, 10, 41}));
    EXPECT_TRUE(sameRect(stroke, SRECT{-10, 50, -10, 61}));
}

}  // namespace
