// Paths and triangles replayed to a path sink: what the sink hears, in
// order, for fills, strokes, old cubics and culled triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/edges/PathDataStore.h"
#include "display/edges/PathSink.h"

namespace {

// Every call as a line of text.
class RecordingSink final : public PathSink {
public:
    void selectFill(const void* fill, uintptr_t argument) override {
        log.push_back(fill == nullptr ? "end fill " + std::to_string(argument) : "fill");
    }
    void setStroke(const void* lineStyle) override { log.push_back(lineStyle ? "stroke" : "no stroke"); }
    void moveTo(int32_t x, int32_t y) override { log.push_back(point("move", x, y)); }
    void lineTo(int32_t x, int32_t y) override { log.push_back(point("line", x, y)); }
    void curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay) override {
        log.push_back(point("curve", cx, cy) + " " + std::to_string(ax) + " " + std::to_string(ay));
    }
    static std::string point(const char* what, int32_t x, int32_t y) {
        return std::string(what) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    std::vector<std::string> log;
};

PathRange storedPath(PathDataStore& store, const std::vector<uint32_t>& commands,
                     const std::vector<float>& data) {
    PathRange range{};
    std::copy(commands.begin(), commands.end(),
              store.appendCommands(uint32_t(commands.size()), range.firstCommand, range.endCommand));
    std::copy(data.begin(), data.end(),
              store.appendData(uint32_t(data.size()), range.firstData, range.endData));
    return range;
}

const int kReplayFill = 1;
const int kReplayLine = 2;

TEST(PathReplayTest, FillsStartBeforeTheirFirstLineAndCloseAtTheNextMoveStrokesNeverClose) {
    struct Case {
        const char* name;
        const void* fill;
        const void* line;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"filled",
         &kReplayFill,
         nullptr,
         {"move 0 0", "fill", "line 100 0", "line 100 100", "line 0 0", "move 200 0", "end fill 1"}},
        {"stroked",
         nullptr,
         &kReplayLine,
         {"stroke", "move 0 0", "line 100 0", "line 100 100", "move 200 0"}},
        {"both",
         &kReplayFill,
         &kReplayLine,
         {"stroke", "move 0 0", "fill", "line 100 0", "line 100 100", "no stroke", "line 0 0", "stroke",
          "move 200 0", "end fill 1"}},
    };
    for (const Case& c : cases) {
        PathDataStore store(nullptr);
        const PathRange range = storedPath(store, {1, 2, 2, 1}, {0, 0, 100, 0, 100, 100, 200, 0});
        RecordingSink sink;
        SPOINT pen{0, 0};
        store.replayPath(sink, 13, range, c.fill, 7, c.line, pen);
        EXPECT_EQ(sink.log, c.heard) << c.name;
        EXPECT_EQ(pen.x, 200) << c.name;
    }
}

TEST(PathReplayTest, ACubicBeforeSwf13TakesItsPairsAndDrawsNothing) {
    PathDataStore store(nullptr);
    const PathRange range = storedPath(store, {1, 6, 2}, {0, 0, 10, 10, 20, 20, 30, 30, 40, 0});
    for (const int32_t version : {12, 13}) {
        RecordingSink sink;
        SPOINT pen{0, 0};
        store.replayPath(sink, version, range, nullptr, 0, &kReplayLine, pen);
        ASSERT_FALSE(sink.log.empty());
        EXPECT_EQ(sink.log.back(), "line 40 0") << version << ": the line reads its own pair";
        const auto curves = std::count_if(sink.log.begin(), sink.log.end(),
                                          [](const std::string& s) { return s.rfind("curve", 0) == 0; });
        EXPECT_EQ(curves > 0, version >= 13) << version;
    }
}

TEST(PathReplayTest, TrianglesAreClosedContoursCulledByTheirWinding) {
    PathDataStore store(nullptr);
    TriangleRange range{};
    // Two triangles wound opposite ways.
    const float vertices[] = {0, 0, 100, 0, 0, 100, 0, 0, 0, 100, 100, 0};
    std::copy(std::begin(vertices), std::end(vertices), store.appendData(12, range.firstData, range.endData));
    struct Case {
        int32_t culling;
        size_t contours;
    };
    for (const Case c : {Case{0, 2}, Case{1, 1}, Case{-1, 1}}) {
        range.culling = c.culling;
        RecordingSink sink;
        store.replayTriangles(sink, range, nullptr);
        EXPECT_EQ(sink.log.size(), 4 * c.contours) << c.culling;
        if (!sink.log.empty()) {
            EXPECT_EQ(sink.log.front(), sink.log.back().replace(0, 4, "move")) << "each closes on its start";
        }
    }
}

// Paints by the triangle's first texture coordinate: none for u = 0.5.
class UPaints final : public TexturedTrianglePaints {
public:
    const void* paintFor(const float corners[3][2], const float uvt[3][3]) override {
        asked.push_back(std::to_string(int(corners[1][0])) + " " + std::to_string(uvt[0][0]) + " " +
                        std::to_string(uvt[0][2]));
        return uvt[0][0] == 0.5f ? nullptr : &asked;
    }
    std::vector<std::string> asked;
};

// Texture coordinates of two or three a vertex give each triangle the
// paint chosen for it (t 1 when absent); a triangle without one, and every
// triangle when nothing chooses, is left out; another count draws plain
// triangles.
TEST(PathReplayTest, TexturedTrianglesTakeThePaintChosenForEach) {
    const float vertices[] = {0, 0, 100, 0, 0, 100, 0, 0, 200, 0, 0, 100};
    struct Case {
        std::vector<float> uvt;
        bool paints;
        std::vector<std::string> asked;
        size_t fills, contours;
    } cases[] = {
        {{0, 0, 1, 0, 0, 1, 0.25f, 0, 1, 0, 0, 1},
         true,
         {"100 0.000000 1.000000", "200 0.250000 1.000000"},
         2,
         2},
        {{0.5f, 0, 2, 1, 0, 2, 0, 1, 2, 0.75f, 0, 3, 1, 0, 3, 0, 1, 3},
         true,
         {"100 0.500000 2.000000", "200 0.750000 3.000000"},
         1,
         1},
        {{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, false, {}, 0, 0},
        {{0, 0, 1}, true, {}, 0, 2},
    };
    for (const Case& c : cases) {
        PathDataStore store(nullptr);
        TriangleRange range{};
        std::copy(std::begin(vertices), std::end(vertices),
                  store.appendData(12, range.firstData, range.endData));
        std::copy(c.uvt.begin(), c.uvt.end(),
                  store.appendUvtData(uint32_t(c.uvt.size()), range.firstUvt, range.endUvt));
        RecordingSink sink;
        UPaints paints;
        store.replayTriangles(sink, range, c.paints ? &paints : nullptr);
        EXPECT_EQ(paints.asked, c.asked) << c.uvt.size();
        EXPECT_EQ(size_t(std::count(sink.log.begin(), sink.log.end(), "fill")), c.fills) << c.uvt.size();
        EXPECT_EQ(sink.log.size(), c.fills + 4 * c.contours) << c.uvt.size();
    }
}

}  // namespace
