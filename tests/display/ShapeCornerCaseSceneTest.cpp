// Shape records at the corners of what they describe, each drawn by the cpu
// mode's frame and by the gpu mode's pass: a fill path left open, a line of
// no length under round caps, a colour transform over a gradient, and a
// miter join past its limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "platform/ioskit/GLContext.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace shape_corner_case_scene {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr int32_t kWidth = 160;  // pixels, the white stage
constexpr int32_t kHeight = 80;
constexpr uint16_t kDefineShape4 = 83;
constexpr uint16_t kFlatCaps = 0x40 | 0x100;

enum class Mode { Cpu, Gpu };

uint32_t rgbAt(const RgbaImage& image, int32_t x, int32_t y) {
    const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool inked(const RgbaImage& image, int32_t x, int32_t y) {
    return rgbAt(image, x, y) != 0xFFFFFF;
}

int32_t inkCount(const RgbaImage& image) {
    int32_t count = 0;
    for (int32_t y = 0; y < image.height; y++)
        for (int32_t x = 0; x < image.width; x++)
            count += inked(image, x, y);
    return count;
}

// The rightmost column with ink, -1 for none.
int32_t lastInkedColumn(const RgbaImage& image) {
    for (int32_t x = image.width - 1; x >= 0; x--)
        for (int32_t y = 0; y < image.height; y++)
            if (inked(image, x, y))
                return x;
    return -1;
}

// The shape (its records' bytes, defined by `tag`) placed at the origin of
// the white stage, through `tint` when it has terms, drawn in `mode`.
RgbaImage frameOf(CTPlayer& player, DisplayList& list, const std::vector<uint8_t>& shape, uint16_t tag,
                  const ColorTransform& tint, Mode mode) {
    SceneContent content(player, 10);
    display_testing::setWhiteStage(list, kWidth, kHeight);
    SCharacter* c = content.define(1, SCharacter::kShape, tag, shape);
    c->bounds = c->edgeBounds = {0, kWidth * 20, 0, kHeight * 20};
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
    info.character = c;
    info.depth = 1;
    info.matrix.setTranslation(0, 0, MatrixForm::Float);
    if (tint.hasTerms()) {
        info.flags |= PlaceInfo::kHasColorTransform;
        info.colorTransform = tint;
    }
    list.placeObject(list.root(), info)->setThread(content.content);
    if (mode == Mode::Gpu)
        return display_testing::gpuFrameOf(list, kWidth, kHeight);
    return display_testing::cpuFrameOf(list, kWidth, kHeight);
}

class ShapeCornerCaseSceneTest : public DisplayTreeTest {
protected:
    std::vector<Mode> modes() const {
        if (ioskit::GLContext::isAvailable())
            return {Mode::Cpu, Mode::Gpu};
        return {Mode::Cpu};
    }
    RgbaImage frame(const std::vector<uint8_t>& shape, uint16_t tag, Mode mode,
                    const ColorTransform& tint = {}) {
        RgbaImage image;
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            image = frameOf(player, list, shape, tag, tint, mode);
        });
        return image;
    }
};

const char* nameOf(Mode mode) {
    return mode == Mode::Gpu ? "gpu" : "cpu";
}

// Three sides of the square (20, 20)-(60, 60) px, top, left and bottom, the
// right side never drawn.
std::vector<uint8_t> openSquare() {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFFD02020)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{60 * 20, 20 * 20}, .fill1 = 1});
    w.line(-40 * 20, 0);
    w.line(0, 40 * 20);
    w.line(40 * 20, 0);
    w.end();
    return b.bytes();
}

// SWF shape records give edges with the fills on their sides, not closed
// outlines, and neither mode closes a fill's path. The cpu mode's rows cross
// the one vertical edge only (a horizontal edge bounds no row), so the fill
// stays inside to the clip's right end; the gpu mode's sweep across x pairs
// the top and bottom edges and fills between them, the square.
TEST_F(ShapeCornerCaseSceneTest, AnOpenFillPathIsFilledByEachModesOwnWalk) {
    for (Mode mode : modes()) {
        const RgbaImage image = frame(openSquare(), display_testing::kTileSceneDefineShape3, mode);
        EXPECT_EQ(rgbAt(image, 40, 40), 0xD02020u) << nameOf(mode);
        EXPECT_FALSE(inked(image, 40, 10)) << nameOf(mode);
        EXPECT_FALSE(inked(image, 10, 40)) << nameOf(mode);
        if (mode == Mode::Cpu) {
            EXPECT_EQ(rgbAt(image, 100, 40), 0xD02020u);
            EXPECT_EQ(rgbAt(image, kWidth - 1, 40), 0xD02020u);
        } else {
            EXPECT_FALSE(inked(image, 100, 40));
            EXPECT_EQ(lastInkedColumn(image), 59);
        }
    }
}

// A 20 px line from (40, 40) px `pixels` along x, round caps.
std::vector<uint8_t> roundCappedLine(int32_t pixels, LineStyleRecord record) {
    SwfBuffer b;
    writeFillStyles(b, {}, true);
    writeLineStyles(b, {LineStyle{400, 0xFF2040D0, 0, 0, {}}}, record, true);
    ShapeRecordWriter w(b, 0, 1);
    w.styleChange({.moveTo = SPOINT{40 * 20, 40 * 20}, .line = 1});
    w.line(pixels * 20, 0);
    w.end();
    return b.bytes();
}

// A segment of no length is dropped before it gets caps; one of a pixel
// keeps both its round caps, nearly a disc of the line's width.
TEST_F(ShapeCornerCaseSceneTest, ALineOfNoLengthDrawsNoCapsInBothModes) {
    const struct {
        LineStyleRecord record;
        uint16_t tag;
    } kRecords[] = {{LineStyleRecord::LineStyle, display_testing::kTileSceneDefineShape3},
                    {LineStyleRecord::LineStyle2, kDefineShape4}};
    for (Mode mode : modes()) {
        for (const auto& r : kRecords) {
            EXPECT_EQ(inkCount(frame(roundCappedLine(0, r.record), r.tag, mode)), 0)
                << nameOf(mode) << " tag " << r.tag;
            const RgbaImage dot = frame(roundCappedLine(1, r.record), r.tag, mode);
            const int32_t ink = inkCount(dot);
            EXPECT_GT(ink, 280) << nameOf(mode) << " tag " << r.tag;  // pi * 10 * 10 is 314
            EXPECT_LT(ink, 380) << nameOf(mode) << " tag " << r.tag;
            EXPECT_EQ(rgbAt(dot, 40, 40), 0x2040D0u) << nameOf(mode);
            EXPECT_FALSE(inked(dot, 40, 29)) << nameOf(mode);
            EXPECT_FALSE(inked(dot, 52, 40)) << nameOf(mode);
        }
    }
}

// Black to white along x over (20, 20)-(140, 60) px.
std::vector<uint8_t> greyRamp() {
    const int32_t scale = int32_t(int64_t(120 * 20) * 65536 / 32768);
    return display_testing::filledRectShape(
        20 * 20, 20 * 20, 120 * 20, 40 * 20,
        FillStyle::gradient(kLinearGradient, fixedMatrix(scale, 0, 0, scale, 80 * 20, 40 * 20),
                            {{0, 0xFF000000}, {255, 0xFFFFFFFF}}));
}

// Red doubled less 128 takes the stops, black and white, to themselves, so
// the red ramp stays as it was; taken across the ramp instead it would be
// 0 over the darker half. Blue halved halves the ramp either way.
TEST_F(ShapeCornerCaseSceneTest, AColourTransformOnAGradientTakesItsStopsInBothModes) {
    ColorTransform tint;
    tint.redMultiplier = 512;
    tint.redOffset = -128;
    tint.blueMultiplier = 128;
    tint.classify();
    for (Mode mode : modes()) {
        const RgbaImage plain = frame(greyRamp(), display_testing::kTileSceneDefineShape3, mode);
        const RgbaImage tinted = frame(greyRamp(), display_testing::kTileSceneDefineShape3, mode, tint);
        for (int32_t x = 30; x < 140; x += 10) {
            const uint32_t was = rgbAt(plain, x, 40), is = rgbAt(tinted, x, 40);
            const int32_t red = int32_t(was >> 16), blue = int32_t(was & 255);
            EXPECT_NEAR(int32_t(is >> 16), red, 1) << nameOf(mode) << " x " << x;
            EXPECT_NEAR(int32_t(is & 255), blue / 2, 2) << nameOf(mode) << " x " << x;
        }
        EXPECT_GT(int32_t(rgbAt(tinted, 40, 40) >> 16), 32) << nameOf(mode);
    }
}

// An 8 px line into (100, 40) px and back, the two segments 10 degrees
// apart: the join's point along +x reaches 4 / sin 5 degrees, 45.9 px.
std::vector<uint8_t> spike(uint16_t limit) {
    SwfBuffer b;
    writeFillStyles(b, {}, true);
    writeLineStyles(b, {LineStyle{160, 0xFF208040, kMiterJoin | kFlatCaps, limit, {}}},
                    LineStyleRecord::LineStyle2, true);
    ShapeRecordWriter w(b, 0, 1);
    w.styleChange({.moveTo = SPOINT{20 * 20, 33 * 20}, .line = 1});
    w.line(80 * 20, 7 * 20);
    w.line(-80 * 20, 7 * 20);
    w.end();
    return b.bytes();
}

// Past its limit the miter is cut square to the join half the limit times
// the width beyond the corner. At these limits the cut tip is still more
// than a pixel wide, so the gpu frame, drawn without smoothing, shows it.
TEST_F(ShapeCornerCaseSceneTest, AMiterPastItsLimitIsCutHalfTheLimitTimesTheWidthOnInBothModes) {
    const struct {
        uint16_t limit;  // 8.8
        int32_t lastColumn;
    } kCases[] = {{3 * 256, 111}, {6 * 256, 123}, {8 * 256, 131}};
    for (Mode mode : modes()) {
        for (const auto& c : kCases) {
            const int32_t last = lastInkedColumn(frame(spike(c.limit), kDefineShape4, mode));
            EXPECT_NEAR(last, c.lastColumn, 1) << nameOf(mode) << " limit " << c.limit / 256;
        }
    }
}

}  // namespace shape_corner_case_scene
