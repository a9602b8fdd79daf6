// Stroke widths of shapes on the stage, measured: one vertical black line
// a case, without caps, on white, drawn at two anti-aliasing factors by the
// cpu mode's frame and by the gpu mode's render pass on Mesa. Across
// a row the darkness of the pixels adds up to the width the line draws,
// to within a tenth of a pixel; every case is a whole number of device
// pixels, so a width lost or gained in rounding shows as a whole pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr uint16_t kLineShapeTag = 83;
constexpr uint16_t kLineWithoutCaps = 0x40 | 0x100;
constexpr int32_t kLineCell = 50;  // pixels from one line to the next
constexpr int32_t kLineSceneHeight = 80;
constexpr int32_t kMeasuredRow = 40;  // the row measured

struct WidthCase {
    int32_t pixels;   // the line style's width
    uint16_t flags;   // its scale flags
    double sx, sy;    // the node's scale
    double expected;  // device pixels drawn
    bool gpuToo;      // the gpu mode measures this case by the same rule
};

// Plain widths at 1:1 draw exactly their pixels. A line that keeps its
// width on both axes draws it in pixels whatever the scale; one that keeps
// it on one axis takes the other axis's scale. A scaled line takes the
// length of (w, w) under the matrix over √2: at (3, 1) a 4 pixel line
// draws √((12² + 4²) / 2) = 8.94, rounded to 9 (36 sub-pixels at factor
// 4, 18 at 2) in both modes.
const WidthCase kWidthCases[] = {
    {6, 0, 1, 1, 6, true},   {7, 0, 1, 1, 7, true},   {8, 0, 1, 1, 8, true},
    {9, 0, 1, 1, 9, true},   {10, 0, 1, 1, 10, true}, {11, 0, 1, 1, 11, true},
    {12, 0, 1, 1, 12, true}, {13, 0, 1, 1, 13, true}, {14, 0, 1, 1, 14, true},
    {16, 0, 1, 1, 16, true}, {18, 0, 1, 1, 18, true}, {20, 0, 1, 1, 20, true},
    {24, 0, 1, 1, 24, true}, {30, 0, 1, 1, 30, true}, {40, 0, 1, 1, 40, true},
    {2, 0x6, 1, 1, 2, true},  // keeps its width
    {2, 0x6, 3, 1, 2, true},  // keeps it under a scale
    {2, 0x4, 3, 1, 2, true},  // no horizontal scale: the vertical one
    {2, 0x2, 3, 1, 6, true},  // no vertical scale: the horizontal one
    {4, 0, 3, 1, 9, true},    // scaled
};
constexpr int32_t kWidthCaseCount = int32_t(std::size(kWidthCases));
constexpr int32_t kLineSceneWidth = kWidthCaseCount * kLineCell;

// A vertical line of `pixels` down from (0, 10) pixels to (0, 70).
std::vector<uint8_t> verticalLineShape(int32_t pixels, uint16_t flags) {
    SwfBuffer b;
    writeFillStyles(b, {}, true);
    writeLineStyles(b,
                    {LineStyle{uint16_t(pixels * 20), 0xFF000000, uint16_t(flags | kLineWithoutCaps), 0, {}}},
                    LineStyleRecord::LineStyle2, true);
    ShapeRecordWriter w(b, 0, 1);
    w.styleChange({.moveTo = SPOINT{0, 10 * 20}, .line = 1});
    w.line(0, 60 * 20);
    w.end();
    return b.bytes();
}

void placeWidthCases(DisplayList& list, SceneContent& content, int32_t shift) {
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kLineSceneWidth * 20, 0, kLineSceneHeight * 20});
    list.setCamera({0, kLineSceneWidth * 20, 0, kLineSceneHeight * 20},
                   {0, kLineSceneWidth, 0, kLineSceneHeight}, shift, StageCamera::kShowAll);
    for (int32_t i = 0; i < kWidthCaseCount; i++) {
        const WidthCase& c = kWidthCases[i];
        const uint16_t id = uint16_t(1 + i);
        SCharacter* line =
            content.define(id, SCharacter::kShape, kLineShapeTag, verticalLineShape(c.pixels, c.flags));
        line->bounds = line->edgeBounds = {-c.pixels * 10, c.pixels * 10, 10 * 20, 70 * 20};
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = line;
        info.depth = 1 + i;
        info.matrix.setIdentity(MatrixForm::Float);
        info.matrix.setValues(c.sx, 0, 0, c.sy, (i * kLineCell + kLineCell / 2) * 20, 0);
        list.placeObject(list.root(), info)->setThread(content.content);
    }
}

// The darkness of the measured row across a case's cell, in pixels.
double drawnLineWidth(const RgbaImage& image, int32_t index) {
    double sum = 0;
    for (int32_t x = index * kLineCell; x < (index + 1) * kLineCell; x++)
        sum += (255 - image.pixels[(size_t(kMeasuredRow) * size_t(image.width) + size_t(x)) * 4]) / 255.0;
    return sum;
}

class StrokeWidthSceneTest : public DisplayTreeTest {};

TEST_F(StrokeWidthSceneTest, LinesDrawTheWidthsTheirStylesAndMatricesGive) {
    for (int32_t shift : {1, 2}) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            placeWidthCases(list, content, shift);
            HeadlessViewClient client(kLineSceneWidth, kLineSceneHeight);
            coreplayer::View view(&list, &client);
            list.render();
            list.clearPresentRects();
            const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
            const RgbaImage gpu = display_testing::gpuFrameOf(list, kLineSceneWidth, kLineSceneHeight);
            for (int32_t i = 0; i < kWidthCaseCount; i++) {
                const WidthCase& c = kWidthCases[i];
                const std::string what = std::to_string(c.pixels) + " px, flags " + std::to_string(c.flags) +
                                         ", scale " + std::to_string(c.sx) + ", factor " +
                                         std::to_string(1 << shift);
                EXPECT_NEAR(drawnLineWidth(cpu, i), c.expected, 0.1) << "cpu " << what;
                if (c.gpuToo) {
                    EXPECT_NEAR(drawnLineWidth(gpu, i), c.expected, 0.1) << "gpu " << what;
                }
            }
        });
    }
}

}  // namespace
