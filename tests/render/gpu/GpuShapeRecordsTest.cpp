// Shape and morph-shape bodies read into GPU geometry: style-array passes,
// outlines without index bits, failing styles, and the end outline of a
// morph, whose style changes are ignored.
#include <gtest/gtest.h>

#include <vector>

#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/shape/GpuShapeRecords.h"
#include "tests/content/parsing/ShapeTestSupport.h"

namespace {

using SwfGen::ShapeRecordWriter;

// A square of the given side from the pen's move.
void square(ShapeRecordWriter& w, int32_t x, int32_t y, int32_t side) {
    w.styleChange({.moveTo = SPOINT{x, y}, .fill0 = 1u, .line = 1u});
    w.line(side, 0);
    w.line(0, side);
    w.line(-side, 0);
    w.line(0, -side);
}

struct ShapeRead {
    explicit ShapeRead(const SwfGen::SwfBuffer& buffer) : bytes(buffer.bytes()), context(stream, content) {
        stream.attach(bytes.data(), 0, int32_t(bytes.size()));
    }
    std::vector<uint8_t> bytes;
    TestShapeContent content;
    SwfStreamParser stream;
    ShapeParseContext context;
    GPUShapeBuilder builder;
};

TEST(GpuShapeRecords, EachStyleArrayPassIsOneShapeAndNewStylesFieldsAreIgnored) {
    SwfGen::SwfBuffer b;
    SwfGen::writeFillStyles(b, {SwfGen::FillStyle::solid(0xFFFF0000)}, false);
    SwfGen::writeLineStyles(b, {SwfGen::LineStyle{}}, SwfGen::LineStyleRecord::LineStyle, false);
    ShapeRecordWriter w(b, 1, 1);
    square(w, 100, 100, 200);
    w.newStyles(
        {.moveTo = SPOINT{5000, 5000}, .fill0 = 1u},
        [](SwfGen::SwfBuffer& out) {
            SwfGen::writeFillStyles(out, {SwfGen::FillStyle::solid(0xFF00FF00)}, false);
            SwfGen::writeLineStyles(out, {}, SwfGen::LineStyleRecord::LineStyle, false);
        },
        1, 0);
    w.styleChange({.fill0 = 1u});
    w.line(300, 0);
    w.line(0, 300);
    w.line(-300, -300);
    w.end();
    ShapeRead read(b);
    std::unique_ptr<GPUShapeList> list = parseGpuShape(read.builder, read.context, false, 0);
    ASSERT_NE(list, nullptr);
    GPUShape* first = list->first();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->next, nullptr);
    EXPECT_EQ(first->edges().size(), 4u);
    EXPECT_EQ(static_cast<const SolidColorFill*>(first->fillStyle(1))->colour(), 0xFFFF0000u);
    ASSERT_NE(first->lineStyle(1), nullptr);
    const GPUShape& second = *first->next;
    EXPECT_EQ(static_cast<const SolidColorFill*>(second.fillStyle(1))->colour(), 0xFF00FF00u);
    // The second pass starts at (0, 0), not at the new-styles record's move.
    ASSERT_EQ(second.edges().size(), 3u);
    EXPECT_EQ(second.edges()[0].x0, 0);
    EXPECT_EQ(second.edges()[0].y0, 0);
    EXPECT_EQ(list->byteSize(), first->memorySize() + second.memorySize());
}

TEST(GpuShapeRecords, OutlinesWithoutIndexBitsAndFailingStyles) {
    SwfGen::SwfBuffer noBits;
    SwfGen::writeFillStyles(noBits, {}, false);
    SwfGen::writeLineStyles(noBits, {}, SwfGen::LineStyleRecord::LineStyle, false);
    ShapeRecordWriter w(noBits, 0, 0);
    w.styleChange({.moveTo = SPOINT{10, 10}});
    w.line(100, 0);
    w.line(0, 100);
    w.end();
    ShapeRead read(noBits);
    std::unique_ptr<GPUShapeList> list = parseGpuShape(read.builder, read.context, false, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->first()->isEmpty());

    const uint8_t unknownFill[] = {1, 0x20, 0, 0, 0, 0};
    SwfGen::SwfBuffer failing;
    failing.append(unknownFill, sizeof unknownFill);
    ShapeRead bad(failing);
    EXPECT_EQ(parseGpuShape(bad.builder, bad.context, false, 0), nullptr);
}

TEST(GpuShapeRecords, AMorphTakesOnlyMovesFromItsEndOutlineAndPairsLinesWithCurves) {
    SwfGen::SwfBuffer body;
    SwfGen::writeMorphFillStyles(body, {SwfGen::MorphFillStyle::solid(0xFF000000, 0xFFFFFFFF)});
    SwfGen::writeMorphLineStyles(body, {}, SwfGen::LineStyleRecord::LineStyle);
    {
        ShapeRecordWriter start(body, 1, 0);
        start.styleChange({.moveTo = SPOINT{0, 0}, .fill0 = 1u});
        start.line(1000, 0);
        start.line(0, 1000);
        start.line(-1000, -1000);
        start.end();
    }
    SwfGen::SwfBuffer endOutline;
    {
        ShapeRecordWriter end(endOutline, 1, 0);
        // Its fill selection is dropped; its move counts.
        end.styleChange({.moveTo = SPOINT{0, 2000}, .fill0 = 1u});
        end.curve(1000, 0, 1000, 0);
        end.line(0, 2000);
        end.line(-2000, -2000);
        end.end();
    }
    SwfGen::SwfBuffer whole;
    whole.ui32(uint32_t(body.size()));
    whole.append(body);
    whole.append(endOutline);
    ShapeRead read(whole);
    read.context.withAlpha = true;
    GPUMorphShapeBuilder recorder(read.builder);
    std::unique_ptr<GPUMorphShapeList> list = parseGpuMorphShape(recorder, read.context, false, 0);
    ASSERT_NE(list, nullptr);
    GPUMorphShape& morph = *list->first();
    // Fill 0 only: move, one style, three edges; the first a curve pair.
    const std::vector<uint8_t> expected{
        GPUMorphShape::kMoveTo, GPUMorphShape::kFill0, 1, GPUMorphShape::kMoveTo, GPUMorphShape::kCurveTo,
        GPUMorphShape::kLineTo, GPUMorphShape::kLineTo};
    EXPECT_EQ(morph.commands(), expected);
    GPUShape* end = morph.meshAt(1.0f);
    ASSERT_NE(end, nullptr);
    ASSERT_FALSE(end->edges().empty());
    // At ratio 1 the outline starts at the end's move: (0, 2000).
    bool fromEndMove = false;
    for (const GPUEdge& e : end->edges())
        fromEndMove = fromEndMove || (e.x0 == 0 && e.y0 == 2000);
    EXPECT_TRUE(fromEndMove);
    GPUShape* start = morph.meshAt(0.0f);
    ASSERT_NE(start, nullptr);
    // The straight start edge paired with a curve keeps its line: its
    // control point is the middle, so it stays straight.
    EXPECT_TRUE(start->edges()[0].straight());
    auto* fill = static_cast<const SolidColorFill*>(start->fillStyle(1));
    EXPECT_EQ(fill->colour(), 0xFF000000u);
}

}  // namespace
