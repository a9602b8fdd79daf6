// Shape records that both modes must judge alike, each drawn by the cpu
// mode's frame and by the gpu mode's pass: a style index past its array
// (a fill of a one-fill array at 15, a line past the lines, 15-bit fill
// and line indices) stops the content with the same reason in both modes;
// a square and a triangle whose corners lie at ±2^30 twips, and a square
// of 2^28 twips made of 16,000 edges, draw the same in both; a square of
// 2^29 twips, past what the gpu mode's 16-bit indices reach, is left out
// there with a warning that says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/parsing/ContentWarnings.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "platform/ioskit/GLContext.h"
#include "player/CorePlayer.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace shape_record_decision {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr int32_t kStage = 40;  // pixels, square
constexpr int32_t kFar = 1 << 30;
constexpr int32_t kFourSamples = 2;

struct ShapeBody {
    std::vector<uint8_t> bytes;
    SRECT bounds;
};

// A 20 px square at (10, 10) px, selected with the given indices and index
// widths over one solid fill and one line style.
ShapeBody squareSelecting(int fillBits, uint32_t fill1, int lineBits, std::optional<uint32_t> line) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF2060C0)}, true);
    LineStyle outline;
    outline.width = 40;
    writeLineStyles(b, {outline}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, fillBits, lineBits);
    w.styleChange({.moveTo = SPOINT{200, 200}, .fill1 = fill1, .line = line});
    w.line(400, 0);
    w.line(0, 400);
    w.line(-400, 0);
    w.line(0, -400);
    w.end();
    return {b.bytes(), {180, 620, 180, 620}};
}

// A polygon of small sides whose first corner lies at `origin` (twips, far
// from the stage), the sides' deltas in twips after it.
ShapeBody farPolygon(SPOINT origin, const std::vector<SPOINT>& sides) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFFC04020)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = origin, .fill1 = 1});
    SRECT bounds{origin.x, origin.x, origin.y, origin.y};
    SPOINT pen = origin;
    for (const SPOINT& side : sides) {
        w.line(side.x, side.y);
        pen = {pen.x + side.x, pen.y + side.y};
        bounds.xmin = std::min(bounds.xmin, pen.x);
        bounds.xmax = std::max(bounds.xmax, pen.x);
        bounds.ymin = std::min(bounds.ymin, pen.y);
        bounds.ymax = std::max(bounds.ymax, pen.y);
    }
    w.end();
    return {b.bytes(), bounds};
}

// A square from -far to far - 1 twips on both axes, its sides made of
// edges of 65535 twips, the longest a record holds.
ShapeBody hugeSquare(int32_t far) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFFC04020)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{-far, -far}, .fill1 = 1});
    const int64_t side = int64_t(far) * 2 - 1;
    const auto walk = [&](int dx, int dy) {
        for (int64_t left = side; left > 0;) {
            const int32_t step = int32_t(std::min<int64_t>(left, 65535));
            w.line(dx * step, dy * step);
            left -= step;
        }
    };
    walk(1, 0);
    walk(0, 1);
    walk(-1, 0);
    walk(0, -1);
    w.end();
    return {b.bytes(), {-far, far - 1, -far, far - 1}};
}

struct Outcome {
    RgbaImage image;
    bool stopped = false;
    std::string reason;
    std::vector<std::string> warnings;
};

class ShapeRecordDecisionTest : public DisplayTreeTest {
protected:
    // The shape placed at (x, y) twips.
    Outcome drawShape(const ShapeBody& body, bool gpu, int32_t x = 0, int32_t y = 0, int32_t samples = 0) {
        Outcome outcome;
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            display_testing::setWhiteStage(list, kStage, kStage);
            SCharacter* c =
                content.define(1, SCharacter::kShape, display_testing::kTileSceneDefineShape3, body.bytes);
            c->bounds = c->edgeBounds = body.bounds;
            // As a place record gives it: 16.16 scales, whole twips.
            PlaceInfo info;
            info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
            info.character = c;
            info.depth = 1;
            info.matrix.setTranslation(x, y, MatrixForm::Fixed);
            list.placeObject(list.root(), info)->setThread(content.content);
            outcome.image = gpu ? display_testing::gpuFrameOf(list, kStage, kStage, nullptr, samples)
                                : display_testing::cpuFrameOf(list, kStage, kStage);
            outcome.stopped = player.contentError();
            outcome.reason = player.contentErrorReason();
            for (const ContentWarnings::Warning& warning : player.contentWarnings().take())
                outcome.warnings.push_back(warning.text);
        });
        return outcome;
    }
};

TEST_F(ShapeRecordDecisionTest, AStyleIndexPastItsArrayStopsTheContentInBothModes) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const struct {
        const char* name;
        ShapeBody body;
    } kCases[] = {
        {"fill 15 of one fill", squareSelecting(4, 15, 1, std::nullopt)},
        {"line past the lines", squareSelecting(1, 1, 2, 2)},
        {"15-bit fill index", squareSelecting(15, 20000, 1, std::nullopt)},
        {"15-bit line index", squareSelecting(1, 1, 15, 20000)},
    };
    for (const auto& c : kCases) {
        for (bool gpu : {false, true}) {
            const Outcome outcome = drawShape(c.body, gpu);
            EXPECT_TRUE(outcome.stopped) << c.name << (gpu ? ", gpu" : ", cpu");
            EXPECT_EQ(outcome.reason, "the shape of character 1 has malformed records")
                << c.name << (gpu ? ", gpu" : ", cpu");
        }
    }
    // The same square with indices in range draws in both.
    for (bool gpu : {false, true})
        EXPECT_FALSE(drawShape(squareSelecting(1, 1, 1, 1), gpu).stopped) << (gpu ? "gpu" : "cpu");
}

TEST_F(ShapeRecordDecisionTest, CornersFarOutsideTheStageDrawAlikeInBothModes) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    // Each is placed back onto the stage by its matrix: a 20 px square at
    // (10, 10) px and a triangle over the stage's lower left half.
    const struct {
        const char* name;
        ShapeBody body;
        int32_t x, y;
        double covered;  // the share of the stage the fill covers
    } kCases[] = {
        {"square at 2^30", farPolygon({kFar - 1000, kFar - 1000}, {{400, 0}, {0, 400}, {-400, 0}, {0, -400}}),
         1200 - kFar, 1200 - kFar, 0.25},
        {"triangle at -2^30", farPolygon({-kFar, -kFar}, {{800, 800}, {-800, 0}, {0, -800}}), kFar, kFar,
         0.5},
        {"square of 2^28 twips", hugeSquare(1 << 27), 0, 0, 1.0},
    };
    for (const auto& c : kCases) {
        const Outcome cpu = drawShape(c.body, false, c.x, c.y);
        const Outcome gpu = drawShape(c.body, true, c.x, c.y, kFourSamples);
        EXPECT_FALSE(cpu.stopped) << c.name;
        EXPECT_FALSE(gpu.stopped) << c.name;
        size_t filled = 0;
        for (size_t i = 0; i < cpu.image.pixels.size(); i += 4)
            filled += cpu.image.pixels[i] == 0xC0 && cpu.image.pixels[i + 1] == 0x40;
        // Single-precision placement this far out moves corners by up to
        // 64 twips, in both modes alike.
        EXPECT_NEAR(double(filled) / double(kStage * kStage), c.covered, 0.15) << c.name;
        const double share = display_testing::shareOffBeyond16(cpu.image, gpu.image);
        std::printf("%s: %.2f%% off the cpu mode\n", c.name, share * 100.0);
        // Each row holds the same fill, its edges within a pixel (placed in
        // single precision this far out).
        const auto filledInRow = [](const RgbaImage& image, int32_t y) {
            int32_t n = 0;
            for (int32_t x = 0; x < kStage; x++)
                n += image.pixels[(size_t(y) * kStage + size_t(x)) * 4 + 1] < 0x80;
            return n;
        };
        for (int32_t y = 0; y < kStage; y++)
            EXPECT_LE(std::abs(filledInRow(cpu.image, y) - filledInRow(gpu.image, y)), 1)
                << c.name << ", row " << y;
        if (const char* folder = std::getenv("SHAPE_DECISION_SHOTS")) {
            writePng(std::string(folder) + "/" + c.name + "-cpu.png", cpu.image);
            writePng(std::string(folder) + "/" + c.name + "-gpu.png", gpu.image);
        }
    }
}

// A square from -2^28 to 2^28 twips: its 32,800 edges flatten to more
// vertices than the gpu mode's 16-bit indices reach. The cpu mode fills the
// stage with it; the gpu mode leaves it out and says so.
TEST_F(ShapeRecordDecisionTest, AShapePastTheGpuVertexLimitIsLeftOutWithAWarning) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const ShapeBody square = hugeSquare(1 << 28);
    const Outcome cpu = drawShape(square, false);
    const Outcome gpu = drawShape(square, true);
    EXPECT_FALSE(cpu.stopped);
    EXPECT_FALSE(gpu.stopped);
    EXPECT_EQ(cpu.image.pixels[1], 0x40);  // filled
    EXPECT_TRUE(cpu.warnings.empty());
    ASSERT_EQ(gpu.warnings.size(), 1u);
    EXPECT_EQ(gpu.warnings[0],
              "the shape of character 1 has more vertices than the gpu mode can draw (65534): it is "
              "left out");
}

}  // namespace shape_record_decision
