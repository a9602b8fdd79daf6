#include <gtest/gtest.h>

#include <vector>

#include "content/parsing/ShapeParser.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "tests/content/parsing/ShapeTestSupport.h"

namespace {

using namespace SwfGen;

// Morph style arrays then the index widths, read at a ratio.
struct MorphReader {
    MorphReader(const std::vector<MorphFillStyle>& fills, const std::vector<MorphLineStyle>& lines,
                LineStyleRecord record, int32_t ratio, const MATRIX& matrix = identityMatrix()) {
        SwfBuffer b;
        writeMorphFillStyles(b, fills);
        writeMorphLineStyles(b, lines, record);
        ShapeRecordWriter(b, 1, 1).end();
        bytes = b.bytes();
        parser = std::make_unique<ShapeParser>(content, bytes.data(), 0, int32_t(bytes.size()), matrix);
        parser->morphRatio = ratio;
        parser->lineStyleForm =
            record == LineStyleRecord::LineStyle2 ? ShapeParser::kLineStyle2 : ShapeParser::kLineStyle;
    }

    TestShapeContent content;
    std::vector<uint8_t> bytes;
    std::unique_ptr<ShapeParser> parser;
};

MorphLineStyle morphLine(uint16_t startWidth, uint16_t endWidth, uint16_t flags) {
    MorphLineStyle line;
    line.startWidth = startWidth;
    line.endWidth = endWidth;
    line.flags = flags;
    return line;
}

TEST(MorphStylesTest, WidthsAreInterpolatedWithHalvesRoundingUp) {
    // From 0 to 3 at half way is 1.5, drawn 2 wide: through the no-scale
    // device divisor of morph lines (16), and through a matrix of scale 20.
    MorphReader noScale({}, {morphLine(0, 3, kNoHScale | kNoVScale)}, LineStyleRecord::LineStyle2, 32768);
    noScale.parser->deviceScale = 16;
    ASSERT_EQ(noScale.parser->readMorphStyles(1000), 1);
    EXPECT_EQ(noScale.parser->line(1).width, 2);

    MorphReader scaled({}, {morphLine(0, 3, 0)}, LineStyleRecord::LineStyle, 32768,
                       fixedMatrix(20 << 16, 0, 0, 20 << 16, 0, 0));
    ASSERT_EQ(scaled.parser->readMorphStyles(1000), 1);
    EXPECT_EQ(scaled.parser->line(1).width, 40);

    // A matrix that flattens the shape draws morph lines with no width.
    MorphReader flat({}, {morphLine(20, 20, 0)}, LineStyleRecord::LineStyle2, 0,
                     fixedMatrix(1 << 16, 0, 0, 0, 0, 0));
    ASSERT_EQ(flat.parser->readMorphStyles(1000), 1);
    EXPECT_EQ(flat.parser->line(1).width, 0);
}

TEST(MorphStylesTest, ColoursRatiosAndFocalPointsMeetHalfWay) {
    MorphFillStyle gradient = MorphFillStyle::gradient(
        kFocalGradient, identityMatrix(), fixedMatrix(3 << 16, 0, 0, 3 << 16, 200, 0),
        {{0, 0xFF000000, 100, 0xFFFFFFFF}, {255, 0xFF0000FF, 255, 0x800000FF}});
    gradient.endFocal = 256;
    MorphLineStyle line = morphLine(20, 40, 0);
    line.startArgb = 0xFF000000;
    line.endArgb = 0xFF00FF00;
    MorphReader r({MorphFillStyle::solid(0xFF000000, 0xFFFFFFFF), gradient}, {line},
                  LineStyleRecord::LineStyle, 32768);
    ASSERT_EQ(r.parser->readMorphStyles(1000), 1);
    EXPECT_EQ(r.parser->fill(1)->colour.toArgb(), 0xFF808080u);
    const RGradient& g = *r.parser->fill(2)->gradient();
    EXPECT_EQ(g.description.ratios[0], 50);
    EXPECT_EQ(g.description.colours[0], 0xFF808080u);
    EXPECT_EQ(g.description.colours[1], 0xC00000FFu);
    EXPECT_EQ(g.focal, 128);
    EXPECT_EQ(g.matrix.tx, 100);
    EXPECT_FLOAT_EQ(g.matrix.a.real, 2.0f);       // content of SWF 8 and later: float form
    EXPECT_FALSE(r.parser->fill(2)->isOpaque());  // one end has a translucent stop
    EXPECT_EQ(r.parser->line(1).colour->colour.toArgb(), 0xFF008000u);
    EXPECT_EQ(r.parser->line(1).width, 30);
}

TEST(MorphStylesTest, AStyleStartingAtTheLimitFailsTheRead) {
    MorphReader r({MorphFillStyle::solid(0xFF000000, 0xFFFFFFFF), MorphFillStyle::solid(0, 0)}, {},
                  LineStyleRecord::LineStyle, 0);
    EXPECT_EQ(r.parser->readMorphStyles(10), 0);  // the second fill starts at 10
    EXPECT_TRUE(r.parser->stream.overrun);
    EXPECT_EQ(r.parser->fillCount(), 1);
}

}  // namespace
