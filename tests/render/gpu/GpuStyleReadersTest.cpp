// The GPU style readers over authored style records: line style fields,
// gradient spread and focal point, missing bitmaps and unknown types, and
// reads past the record's end.
#include <gtest/gtest.h>

#include <vector>

#include "render/gpu/shape/GpuStyleReaders.h"
#include "render/gpu/vector/GpuMorphStyles.h"
#include "tests/content/parsing/ShapeTestSupport.h"

namespace {

// The bytes and the parser and context over them.
struct StyleBytes {
    explicit StyleBytes(const SwfGen::SwfBuffer& buffer, bool withAlpha = true)
        : bytes(buffer.bytes()), context(stream, content) {
        stream.attach(bytes.data(), 0, int32_t(bytes.size()));
        context.withAlpha = withAlpha;
    }
    std::vector<uint8_t> bytes;
    TestShapeContent content;
    SwfStreamParser stream;
    ShapeParseContext context;
};

TEST(GpuStyleReaders, LineStylesReadWidthCapsJoinMiterAndScaling) {
    const struct {
        SwfGen::LineStyleRecord record;
        uint16_t flags;
        uint16_t miterFactor;
        float miterLimit;
        int32_t join;
        int32_t endCap;
        int32_t scaleMode;
    } cases[] = {
        {SwfGen::LineStyleRecord::LineStyle2, SwfGen::kMiterJoin | 0x200, 512, 2.0f, 2, 2, 0},
        {SwfGen::LineStyleRecord::LineStyle2, SwfGen::kMiterJoin, 100, 1.0f, 2, 0, 0},
        {SwfGen::LineStyleRecord::LineStyle2, 1 << 4 | SwfGen::kNoHScale | SwfGen::kNoVScale, 0, 1.0f, 1, 0,
         6},
        {SwfGen::LineStyleRecord::LineStyle, 0, 0, 4.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SwfGen::SwfBuffer b;
        SwfGen::LineStyle line;
        line.width = 60;
        line.argb = 0x80112233;
        line.flags = c.flags;
        line.miterLimit = c.miterFactor;
        SwfGen::writeLineStyles(b, {line}, c.record, true);
        StyleBytes in(b);
        std::vector<std::unique_ptr<GpuLineStyle>> lines;
        ASSERT_TRUE(
            readLineStyleArray(in.context, false, c.record == SwfGen::LineStyleRecord::LineStyle2, lines));
        ASSERT_EQ(lines.size(), 1u);
        const GpuLineStyle& read = *lines[0];
        EXPECT_EQ(read.width, 60.0f);
        EXPECT_EQ(read.miterLimit, c.miterLimit);
        EXPECT_EQ(read.join, c.join);
        EXPECT_EQ(read.endCap, c.endCap);
        EXPECT_EQ(read.scaleMode, c.scaleMode);
        ASSERT_EQ(read.fill->kind(), GpuFill::kSolid);
        EXPECT_EQ(static_cast<const SolidColorFill&>(*read.fill).colour(), 0x80112233u);
        EXPECT_FALSE(in.stream.overrun);
    }
}

TEST(GpuStyleReaders, GradientSpreadAndFocalPointFollowTheirRecords) {
    const std::vector<SwfGen::GradientStop> stops{{0, 0xFF000000}, {255, 0xFFFFFFFF}};
    const struct {
        uint8_t mode;
        int16_t focal;
        int32_t spread;
        float focalPoint;
    } cases[] = {{SwfGen::kReflect, 0x7FFF, 2, 0.9765625f},
                 {SwfGen::kRepeat, -0x8000, 1, -0.9765625f},
                 {3 << 2, 0, 0, 0.0f}};
    for (const auto& c : cases) {
        SwfGen::SwfBuffer b;
        SwfGen::writeFillStyles(b,
                                {SwfGen::FillStyle::gradient(SwfGen::kFocalGradient, SwfGen::identityMatrix(),
                                                             stops, c.mode, c.focal)},
                                true);
        StyleBytes in(b);
        std::vector<std::unique_ptr<GpuFill>> fills;
        ASSERT_TRUE(readFillStyleArray(in.context, false, fills));
        const auto& gradient = static_cast<const GradientFill&>(*fills[0]);
        EXPECT_EQ(gradient.gradientType(), 2);
        EXPECT_EQ(gradient.spread(), c.spread);
        EXPECT_FLOAT_EQ(gradient.focalPoint(), c.focalPoint);
        EXPECT_EQ(gradient.colorCount(), 2);
    }
    // Spread bits 3 read as reflect in a morph gradient.
    SwfGen::SwfBuffer b;
    SwfGen::writeMorphFillStyles(b, {SwfGen::MorphFillStyle::gradient(
                                        SwfGen::kLinearGradient, SwfGen::identityMatrix(),
                                        SwfGen::identityMatrix(), {{0, 0xFF000000, 0, 0xFF000000}}, 3 << 2)});
    StyleBytes in(b);
    std::vector<std::unique_ptr<GpuFill>> fills;
    ASSERT_TRUE(readFillStyleArray(in.context, true, fills));
    EXPECT_EQ(static_cast<const GradientFill&>(*fills[0]).spread(), 2);
}

TEST(GpuStyleReaders, AMissingBitmapFillsRedAndInAMorphBlue) {
    SwfGen::SwfBuffer fill;
    SwfGen::writeFillStyles(fill, {SwfGen::FillStyle::bitmap(7, SwfGen::identityMatrix())}, true);
    StyleBytes in(fill);
    std::vector<std::unique_ptr<GpuFill>> fills;
    ASSERT_TRUE(readFillStyleArray(in.context, false, fills));
    ASSERT_EQ(fills[0]->kind(), GpuFill::kSolid);
    EXPECT_EQ(static_cast<const SolidColorFill&>(*fills[0]).colour(), 0xFFFF0000u);

    SwfGen::SwfBuffer morph;
    SwfGen::MorphFillStyle bitmap;
    bitmap.type = SwfGen::kClippedBitmap;
    bitmap.bitmapId = 7;
    // A solid fill after it must still be read in step.
    SwfGen::writeMorphFillStyles(morph, {bitmap, SwfGen::MorphFillStyle::solid(0xFF00FF00, 0xFF00FF00)});
    StyleBytes morphIn(morph);
    ASSERT_TRUE(readFillStyleArray(morphIn.context, true, fills));
    ASSERT_EQ(fills.size(), 2u);
    fills[0]->setRatio(0.5f);
    fills[1]->setRatio(0.5f);
    EXPECT_EQ(static_cast<const SolidColorFill&>(*fills[0]).colour(), 0xFF0000FFu);
    EXPECT_EQ(static_cast<const SolidColorFill&>(*fills[1]).colour(), 0xFF00FF00u);
    EXPECT_FALSE(morphIn.stream.overrun);
}

TEST(GpuStyleReaders, UnknownTypesFailAndShortRecordsReadZeroWithTheOverrunFlag) {
    const uint8_t unknown[] = {1, 0x20, 0, 0, 0};
    SwfStreamParser stream;
    stream.attach(unknown, 0, sizeof unknown);
    TestShapeContent content;
    ShapeParseContext context(stream, content);
    std::vector<std::unique_ptr<GpuFill>> fills;
    EXPECT_FALSE(readFillStyleArray(context, false, fills));

    // A solid fill whose colour is cut after its red byte.
    const uint8_t shortRecord[] = {1, 0x00, 0x7F};
    stream.attach(shortRecord, 0, sizeof shortRecord);
    ASSERT_TRUE(readFillStyleArray(context, false, fills));
    EXPECT_EQ(static_cast<const SolidColorFill&>(*fills[0]).colour(), 0xFF7F0000u);
    EXPECT_TRUE(stream.overrun);
}

TEST(GpuMorphStyles, InterpolationRoundsColoursAndMatricesAndWidths) {
    EXPECT_EQ(interpolateColour(0xFF000000, 0xFFFFFFFF, 32768), 0xFF808080u);
    EXPECT_EQ(interpolateMorphValue(0, 3, 32768), 2);
    EXPECT_EQ(interpolateMorphValue(10, 0, 65536), 0);
    MorphLineStyle line;
    line.startWidth = 20;
    line.endWidth = 41;
    auto fill = std::make_unique<MorphSolidColorFill>();
    fill->setColours(0x00FF0000, 0xFFFF0000);
    line.fill = std::move(fill);
    line.setRatio(0.5f);
    EXPECT_EQ(line.width, 31.0f);
    EXPECT_EQ(static_cast<const SolidColorFill&>(*line.fill).colour(), 0x80FF0000u);
    EXPECT_TRUE(line.fill->transparent());
}

}  // namespace
