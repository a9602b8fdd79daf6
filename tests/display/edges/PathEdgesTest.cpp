#include "display/edges/PathEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/edges/EdgeBuilder.h"
#include "display/edges/PathDataStore.h"
#include "display/edges/StrokeBuilder.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"

namespace {

// A fill and a stroke builder over their own lists, fed from a store in
// identity space (twips as target units).
struct PathEdgesHarness {
    PathEdgesHarness() : fill(host, &fillEdges), stroke(host, nullptr, &strokeEdges) {
        colour.setSolid(nullptr, 0, 0, 0, 255);
        fill.fill0 = &colour;
        builders.fill1 = &fill;
        builders.stroke1 = &stroke;
        builders.width1 = 20;
        builders.strokeColour = &colour;
        space.matrix.setIdentity(MatrixForm::Float);
        space.swfVersion = 13;
    }
    ~PathEdgesHarness() {
        host.edgeAllocator().freeChain(fillEdges);
        host.edgeAllocator().freeChain(strokeEdges);
    }

    void path(const std::vector<uint32_t>& commands, const std::vector<float>& data) {
        PathRange range{};
        std::copy(commands.begin(), commands.end(),
                  store.appendCommands(uint32_t(commands.size()), range.firstCommand, range.endCommand));
        std::copy(data.begin(), data.end(),
                  store.appendData(uint32_t(data.size()), range.firstData, range.endData));
        FloatPoint pen{0, 0}, pen9{0, 0};
        store.buildPathEdges(range, space, builders, pen, pen9);
        stroke.endStroke();
    }

    void triangles(const std::vector<float>& data, const std::vector<uint32_t>& indices,
                   const std::vector<float>& uvt, int32_t culling) {
        TriangleRange range{};
        range.culling = culling;
        std::copy(data.begin(), data.end(),
                  store.appendData(uint32_t(data.size()), range.firstData, range.endData));
        std::copy(indices.begin(), indices.end(),
                  store.appendCommands(uint32_t(indices.size()), range.firstIndex, range.endIndex));
        std::copy(uvt.begin(), uvt.end(),
                  store.appendUvtData(uint32_t(uvt.size()), range.firstUvt, range.endUvt));
        store.buildTriangleEdges(range, space, builders);
    }

    static int count(const REdge* e) {
        int n = 0;
        for (; e; e = e->next) {
            n++;
        }
        return n;
    }
    bool filledAt(SPOINT p) { return Rasterizer::hitTest(fillEdges, &colour, p); }

    RenderHost host;
    RColor colour;
    REdge* fillEdges = nullptr;
    REdge* strokeEdges = nullptr;
    EdgeBuilder fill;
    StrokeBuilder stroke;
    PathBuilders builders;
    PathSpace space;
    PathDataStore store{nullptr};
};

TEST(PathEdgesTest, AContourFillsOnlyWhenTwoDrawingCommandsFollowAMove) {
    PathEdgesHarness triangle;
    triangle.path({kPathMoveTo, kPathLineTo, kPathLineTo, kPathMoveTo}, {0, 0, 100, 0, 0, 100, 0, 0});
    EXPECT_EQ(PathEdgesHarness::count(triangle.fillEdges),
              2);  // the closing side and one slanted; y 0 is flat
    EXPECT_TRUE(triangle.filledAt({20, 20}));
    EXPECT_FALSE(triangle.filledAt({80, 80}));
    EXPECT_NE(triangle.strokeEdges, nullptr);

    PathEdgesHarness open;
    open.path({kPathMoveTo, kPathLineTo, kPathLineTo}, {0, 0, 100, 0, 0, 100});
    EXPECT_EQ(PathEdgesHarness::count(open.fillEdges), 2) << "the range's end closes the contour";
    EXPECT_TRUE(open.filledAt({20, 20}));
    EXPECT_FALSE(open.filledAt({200, 50}));

    PathEdgesHarness line;
    line.path({kPathMoveTo, kPathLineTo, kPathMoveTo}, {0, 0, 100, 100, 0, 0});
    EXPECT_EQ(line.fillEdges, nullptr);
    EXPECT_NE(line.strokeEdges, nullptr);
}

TEST(PathEdgesTest, ACubicIsDrawnAsQuadraticPiecesFromSwf13On) {
    for (int32_t version : {12, 13}) {
        PathEdgesHarness h;
        h.space.swfVersion = version;
        h.builders.stroke1 = nullptr;
        h.path({kPathMoveTo, kPathCubicCurveTo, kPathLineTo, kPathMoveTo},
               {0, 0, 0, 400, 400, 400, 400, 0, 0, 0, 0, 0});
        if (version == 13) {
            // The bulge (y 300 at its middle) is inside, the controls are not.
            EXPECT_TRUE(h.filledAt({200, 250})) << version;
            EXPECT_FALSE(h.filledAt({20, 390})) << version;
        } else {
            // The cubic takes its pairs and draws nothing; the lines after
            // it read their own.
            EXPECT_EQ(h.fillEdges, nullptr) << version;
            PathEdgesHarness lines;
            lines.space.swfVersion = version;
            lines.builders.stroke1 = nullptr;
            lines.path({kPathMoveTo, kPathCubicCurveTo, kPathLineTo, kPathLineTo, kPathMoveTo},
                       {0, 0, 0, 400, 400, 400, 400, 0, 400, 0, 200, 300, 0, 0});
            EXPECT_TRUE(lines.filledAt({200, 100}));
            EXPECT_FALSE(lines.filledAt({100, 300}));
        }
    }
}

TEST(PathEdgesTest, TrianglesFollowTheirIndicesCullingAndTextureCoordinates) {
    // Two triangles, one of each winding, side by side.
    const std::vector<float> vertices{0, 0, 100, 0, 0, 100, 200, 0, 200, 100, 300, 0};
    struct Case {
        const char* name;
        std::vector<uint32_t> indices;
        std::vector<float> uvt;
        int32_t culling;
        bool left, right;
    };
    const Case cases[] = {
        {"all", {}, {}, 0, true, true},
        {"culling 1", {}, {}, 1, true, false},
        {"culling -1", {}, {}, -1, false, true},
        {"index n stops", {0, 1, 2, 3, 4, 6}, {}, 0, true, false},
        {"uv on a solid fill", {}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 0, false, false},
    };
    for (const Case& c : cases) {
        PathEdgesHarness h;
        h.triangles(vertices, c.indices, c.uvt, c.culling);
        EXPECT_EQ(h.filledAt({20, 20}), c.left) << c.name;
        EXPECT_EQ(h.filledAt({220, 20}), c.right) << c.name;
        EXPECT_EQ(h.strokeEdges != nullptr, c.left || c.right) << c.name;
    }
}

TEST(PathEdgesTest, OverlappingTrianglesCoverTheirOverlapOnce) {
    PathEdgesHarness h;
    h.builders.stroke1 = nullptr;
    h.triangles({0, 0, 100, 0, 0, 100, 0, 0, 0, 100, 100, 0}, {}, {}, 0);
    EXPECT_TRUE(h.filledAt({20, 20}));
}

}  // namespace
