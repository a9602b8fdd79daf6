#include <gtest/gtest.h>

#include <vector>

#include "content/parsing/ShapeParser.h"
#include "display/geometry/Curve.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GradientRamp.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "tests/content/parsing/ShapeTestSupport.h"

namespace {

using namespace SwfGen;

// A parser over the bytes, read from their start with the given matrix.
struct StyleReader {
    explicit StyleReader(std::vector<uint8_t> data, const MATRIX& matrix = identityMatrix())
        : bytes(std::move(data)), parser(content, bytes.data(), 0, int32_t(bytes.size()), matrix) {}

    TestShapeContent content;
    std::vector<uint8_t> bytes;
    ShapeParser parser;
};

uint32_t laneArgb(const RColor* fill) {
    return fill->colour.toArgb();
}

TEST(ShapeStylesTest, AnEscapedCountOfTenReadsTenFillStyles) {
    std::vector<FillStyle> fills;
    for (uint32_t i = 0; i < 10; i++) {
        fills.push_back(FillStyle::solid(0xFF000000 | i));
    }
    SwfBuffer b;
    writeFillStyles(b, fills, false, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, false);
    ShapeRecordWriter(b, 4, 0).end();
    StyleReader r(b.bytes());
    ASSERT_EQ(std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + 3),
              (std::vector<uint8_t>{0xFF, 0x0A, 0x00}));
    EXPECT_EQ(r.parser.readStyles(), 1);
    EXPECT_EQ(r.parser.fillCount(), 10);
    EXPECT_EQ(r.parser.fill(0), nullptr);
    EXPECT_EQ(laneArgb(r.parser.fill(10)), 0xFF000009u);
    EXPECT_EQ(r.parser.fillBits(), 4);
    EXPECT_EQ(r.parser.lineBits(), 0);
    SCURVE edge;
    EXPECT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEndOfShape);
    EXPECT_FALSE(r.parser.stream.overrun);
}

TEST(ShapeStylesTest, ArraysBeyondTheInlineTablesAreReadWhole) {
    std::vector<FillStyle> fills(300, FillStyle::solid(0xFF102030));
    std::vector<LineStyle> lines(200, LineStyle{});
    fills.back().argb = 0xFF405060;
    lines.back().argb = 0xFF708090;
    StyleReader r(stylesThenEnd(fills, lines));
    EXPECT_EQ(r.parser.readStyles(), 1);
    EXPECT_EQ(r.parser.fillCount(), 300);
    EXPECT_EQ(r.parser.lineCount(), 200);
    EXPECT_EQ(laneArgb(r.parser.fill(300)), 0xFF405060u);
    EXPECT_EQ(laneArgb(r.parser.line(200).colour), 0xFF708090u);
    EXPECT_EQ(r.parser.line(200).colour->orderKey, 500u);  // numbered after the fills
}

TEST(ShapeStylesTest, SolidColoursAreTransformedAndPremultiplied) {
    StyleReader r(stylesThenEnd({FillStyle::solid(0x80FF8040), FillStyle::solid(0xFFFF0000)}, {},
                                LineStyleRecord::LineStyle, true));
    r.parser.withAlpha = true;
    r.parser.colorTransform.redMultiplier = 128;
    r.parser.colorTransform.classify();
    ASSERT_EQ(r.parser.readStyles(), 1);
    const RColor* translucent = r.parser.fill(1);
    EXPECT_FALSE(translucent->isOpaque());
    EXPECT_EQ(translucent->colour.lane[kLaneAlpha], 128);
    EXPECT_EQ(translucent->colour.lane[kLaneRed], 63);    // 255 · 128 / 256 = 127, then 127 · 129 >> 8
    EXPECT_EQ(translucent->colour.lane[kLaneGreen], 64);  // 128 · 129 >> 8
    EXPECT_EQ(translucent->colour.lane[kLaneBlue], 32);
    EXPECT_TRUE(r.parser.fill(2)->isOpaque());
    EXPECT_EQ(laneArgb(r.parser.fill(2)), 0xFF7F0000u);
}

TEST(ShapeStylesTest, GradientKindsFocalPointsAndTransparency) {
    const std::vector<GradientStop> opaque = {{0, 0xFF000000}, {255, 0xFF0000FF}};
    struct Case {
        FillStyle style;
        uint32_t kind;
        int16_t focal;
        bool opaque;
    };
    const Case cases[] = {
        {FillStyle::gradient(kLinearGradient, identityMatrix(), opaque), kGradientLinear, 0, true},
        {FillStyle::gradient(kRadialGradient, identityMatrix(), opaque), kGradientRadial, 0, true},
        // A radial gradient that reflects becomes a focal one at 0.
        {FillStyle::gradient(kRadialGradient, identityMatrix(), opaque, kReflect), kGradientFocal, 0, true},
        {FillStyle::gradient(kFocalGradient, identityMatrix(), opaque, kPad, 0x80), kGradientFocal, 128,
         true},
        {FillStyle::gradient(kLinearGradient, identityMatrix(), {{0, 0x80000000}, {255, 0xFF0000FF}}),
         kGradientLinear, 0, false},
    };
    for (const Case& c : cases) {
        StyleReader r(stylesThenEnd({c.style}, {}, LineStyleRecord::LineStyle, true));
        r.parser.withAlpha = true;
        ASSERT_EQ(r.parser.readStyles(), 1);
        const RColor* fill = r.parser.fill(1);
        ASSERT_EQ(fill->fillType(), FillType::Gradient);
        EXPECT_EQ(fill->gradient()->kind, c.kind);
        EXPECT_EQ(fill->gradient()->focal, c.focal);
        EXPECT_EQ(fill->gradient()->mode, c.style.mode);
        EXPECT_EQ(fill->gradient()->description.count, 2);
        EXPECT_EQ(fill->isOpaque(), c.opaque);
    }
}

TEST(ShapeStylesTest, ATransformThatLowersAlphaMakesAGradientTransparent) {
    StyleReader r(stylesThenEnd(
        {FillStyle::gradient(kLinearGradient, identityMatrix(), {{0, 0xFF000000}, {255, 0xFFFFFFFF}})}, {}));
    r.parser.colorTransform.alphaMultiplier = 255;
    r.parser.colorTransform.alphaOffset = 100;  // the stops stay opaque
    r.parser.colorTransform.classify();
    ASSERT_EQ(r.parser.readStyles(), 1);
    EXPECT_FALSE(r.parser.fill(1)->isOpaque());
}

TEST(ShapeStylesTest, BitmapFillsWithoutTheirBitmapAreOpaqueRed) {
    SBitmapCore empty;  // no size: nothing to paint
    for (uint16_t id : {7, 8}) {
        StyleReader r(stylesThenEnd({FillStyle::bitmap(id, identityMatrix())}, {}));
        r.content.bitmaps = {{8, &empty}};
        ASSERT_EQ(r.parser.readStyles(), 1);
        const RColor* fill = r.parser.fill(1);
        EXPECT_EQ(fill->fillType(), FillType::Solid);
        EXPECT_EQ(laneArgb(fill), id == 7 ? 0xFFFF0000u : 0u) << id;
        EXPECT_EQ(fill->isOpaque(), id == 7);
        EXPECT_FALSE(r.parser.stream.overrun);
    }
}

TEST(ShapeStylesTest, BitmapFillStylesSetClampingAndSmoothing) {
    SBitmapCore bitmap;
    ASSERT_TRUE(bitmap.setup(bm16Bit, 2, 2, nullptr, false, false));
    struct Case {
        uint8_t type;
        bool force;
        uint8_t clampFlags;
    };
    for (const Case& c : {Case{0x40, false, 0x40}, Case{0x41, false, 0x41}, Case{0x42, false, 0x42},
                          Case{0x43, false, 0x43}, Case{0x43, true, 0x41}}) {
        StyleReader r(stylesThenEnd({FillStyle::bitmap(3, identityMatrix(), c.type)}, {}));
        r.content.bitmaps = {{3, &bitmap}};
        r.parser.forceSmoothing = c.force;
        ASSERT_EQ(r.parser.readStyles(), 1);
        const RColor* fill = r.parser.fill(1);
        ASSERT_EQ(fill->fillType(), FillType::Bitmap);
        EXPECT_EQ(fill->bitmapFill()->sampler.clampFlags, c.clampFlags) << int(c.type);
        EXPECT_TRUE(fill->isOpaque());  // a 16-bit bitmap has no alpha
    }
}

TEST(ShapeStylesTest, UnknownFillTypesAndTruncatedArraysStopTheRead) {
    StyleReader unknown({2, 0x05, 1, 2, 3});
    EXPECT_EQ(unknown.parser.readStyles(), 0);
    EXPECT_TRUE(unknown.parser.stream.overrun);
    EXPECT_EQ(unknown.parser.fillCount(), 1);  // the arrays keep what was begun

    StyleReader cut({3, 0x00, 1, 2, 3, 0x00, 4});
    EXPECT_EQ(cut.parser.readStyles(), 0);
    EXPECT_TRUE(cut.parser.stream.overrun);
    EXPECT_EQ(laneArgb(cut.parser.fill(1)), 0xFF010203u);

    // The colour read is bounded like every other read.
    StyleReader colour({0x01, 0x02, 0x03});
    colour.parser.stream.position = 1;
    EXPECT_EQ(colour.parser.getColorARGB(), 0xFF020300u);
    EXPECT_TRUE(colour.parser.stream.overrun);
}

TEST(ShapeStylesTest, LineWidthsFollowTheMatrixTheScaleFlagsAndTheDevice) {
    const MATRIX scaled = fixedMatrix(2 << 16, 0, 0, 3 << 16, 0, 0);
    struct Case {
        LineStyleRecord record;
        uint16_t flags;
        int32_t deviceScale;
        uint16_t width;
    };
    const Case cases[] = {
        {LineStyleRecord::LineStyle, 0, 4, 51},  // (40, 60) is 72 long, over √2
        {LineStyleRecord::LineStyle2, 0, 4, 51},
        {LineStyleRecord::LineStyle2, kNoHScale, 4, 60},  // the vertical component
        {LineStyleRecord::LineStyle2, kNoVScale, 4, 40},
        {LineStyleRecord::LineStyle2, kNoHScale | kNoVScale, 20, 20},  // width × device scale / 20
        {LineStyleRecord::LineStyle2, kNoHScale | kNoVScale, 4, 4},
    };
    for (const Case& c : cases) {
        LineStyle line;
        line.width = 20;
        line.argb = 0xFF00FF00;
        line.flags = c.flags;
        StyleReader r(stylesThenEnd({}, {line}, c.record, true), scaled);
        r.parser.withAlpha = true;
        r.parser.lineStyleForm =
            c.record == LineStyleRecord::LineStyle ? ShapeParser::kLineStyle : ShapeParser::kLineStyle2;
        r.parser.deviceScale = c.deviceScale;
        ASSERT_EQ(r.parser.readStyles(), 1);
        EXPECT_EQ(r.parser.line(1).width, c.width) << c.flags << " " << c.deviceScale;
        EXPECT_EQ(r.parser.line(1).miterLimit, 768);
        EXPECT_EQ(laneArgb(r.parser.line(1).colour), 0xFF00FF00u);
    }
}

TEST(ShapeStylesTest, LineStyle2FlagsMiterLimitsAndFills) {
    LineStyle mitered;
    mitered.flags = kMiterJoin | 0x400;
    mitered.miterLimit = 100;
    LineStyle filled;
    filled.flags = kHasFill;
    filled.fill = FillStyle::solid(0xFF0000FF);
    StyleReader r(stylesThenEnd({}, {mitered, filled}, LineStyleRecord::LineStyle2, true));
    r.parser.withAlpha = true;
    r.parser.lineStyleForm = ShapeParser::kLineStyle2;
    ASSERT_EQ(r.parser.readStyles(), 1);
    EXPECT_EQ(r.parser.line(1).flags, uint16_t(kMiterJoin) | uint16_t(ShapeParser::kNoClose));
    EXPECT_EQ(r.parser.line(1).miterLimit, 256);  // at least 1.0
    EXPECT_EQ(laneArgb(r.parser.line(2).colour), 0xFF0000FFu);

    // The one-byte form: the start cap also serves as end cap.
    StyleReader shortForm({0, 1, 20, 0, 0x80, 1, 2, 3, 0});
    shortForm.parser.lineStyleForm = ShapeParser::kLineStyle2Short;
    ASSERT_EQ(shortForm.parser.readStyles(), 1);
    EXPECT_EQ(shortForm.parser.line(1).flags, 0x280);
    EXPECT_EQ(laneArgb(shortForm.parser.line(1).colour), 0xFF010203u);
}

TEST(ShapeStylesTest, FillsAreChainedAndNumberedAndTheCallerMayTakeTheChain) {
    std::vector<uint8_t> bytes =
        stylesThenEnd({FillStyle::solid(0xFF000001), FillStyle::solid(0xFF000002)}, {LineStyle{}});
    StyleReader own(bytes);
    ASSERT_EQ(own.parser.readStyles(), 1);
    std::vector<uint32_t> keys;
    for (RColor* fill = own.parser.fillChain; fill; fill = fill->chainNext) {
        keys.push_back(fill->orderKey);
    }
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 2, 3}));

    RColor* taken = nullptr;
    {
        StyleReader caller(bytes);
        caller.parser.fillChainLink = &taken;
        ASSERT_EQ(caller.parser.readStyles(), 1);
        EXPECT_EQ(caller.parser.fillChain, nullptr);
    }
    int count = 0;
    while (taken) {  // still alive after the parser: the caller frees them
        RColor* next = taken->chainNext;
        delete taken;
        taken = next;
        count++;
    }
    EXPECT_EQ(count, 3);
}

TEST(ShapeStylesTest, AStartOutsideTheDataIsAContentError) {
    TestShapeContent content;
    const uint8_t bytes[2] = {0, 0};
    ShapeParser parser(content, bytes, 3, 2, identityMatrix());
    EXPECT_TRUE(parser.stream.overrun);
    EXPECT_TRUE(content.contentError);
}

}  // namespace
