// Filter lists read from SWF records: each record's parameters, unknown
// ids, cut lists, copies and comparison.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "content/parsing/SwfStreamParser.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterList.h"
#include "tools/swfgen/SwfBuffer.h"

namespace {

using SwfGen::SwfBuffer;

void fixedOf(SwfBuffer& out, double value) {
    out.ui32(uint32_t(int32_t(value * 65536)));
}

void blurRecord(SwfBuffer& out, double x, double y, int passes) {
    out.ui8(1);
    fixedOf(out, x);
    fixedOf(out, y);
    out.ui8(uint32_t(passes << 3));
}

void bevelRecord(SwfBuffer& out) {
    out.ui8(3);
    out.rgba(0x80112233);
    out.rgba(0x40445566);
    fixedOf(out, 5);
    fixedOf(out, 6);
    fixedOf(out, -1.5);
    fixedOf(out, 2);
    out.ui16(0x180);
    out.ui8(0b1011'0011);  // inner, not knockout, composite, on top, 3 passes
}

struct ReadListFilters {
    explicit ReadListFilters(const SwfBuffer& bytes) : data(bytes.bytes()) {
        in.attach(data.data(), 0, int32_t(data.size()));
        in.end = int32_t(data.size());
        end = list.readFromStream(in);
    }
    std::vector<uint8_t> data;
    SwfStreamParser in;
    FilterList list;
    int32_t end = 0;
};

TEST(FilterListRecords, ReadsEachKindsParametersInOrder) {
    SwfBuffer bytes;
    bytes.ui8(4);
    blurRecord(bytes, 2.5, 8, 3);
    bevelRecord(bytes);
    bytes.ui8(6);
    for (int i = 0; i < 20; i++)
        bytes.ui32(std::bit_cast<uint32_t>(float(i) / 4));
    bytes.ui8(5);
    bytes.ui8(2);
    bytes.ui8(1);
    bytes.ui32(std::bit_cast<uint32_t>(2.0f));
    bytes.ui32(std::bit_cast<uint32_t>(0.5f));
    bytes.ui32(std::bit_cast<uint32_t>(1.0f));
    bytes.ui32(std::bit_cast<uint32_t>(-1.0f));
    bytes.rgba(0xFF00FF00);
    bytes.ui8(2);  // clamp, not preserve alpha
    ReadListFilters read(bytes);
    ASSERT_FALSE(read.in.overrun);
    EXPECT_EQ(read.end, int32_t(bytes.size()));
    ASSERT_EQ(read.list.count(), 4);

    const auto* blur = static_cast<const BlurFilter*>(read.list.head());
    ASSERT_EQ(blur->filterType(), DisplayFilter::kBlur);
    EXPECT_EQ(blur->blurX, 2.5);
    EXPECT_EQ(blur->blurY, 8.0);
    EXPECT_EQ(blur->quality, 3);

    const auto* bevel = static_cast<const BevelFilter*>(blur->nextFilter());
    ASSERT_EQ(bevel->filterType(), DisplayFilter::kBevel);
    EXPECT_EQ(bevel->color, 0x80112233u);
    EXPECT_EQ(bevel->shadowColor, 0x40445566u);
    EXPECT_EQ(bevel->angle, -1.5);
    EXPECT_EQ(bevel->distance, 2.0);
    EXPECT_EQ(bevel->strength, 0x180);
    EXPECT_EQ(bevel->inner, 1);
    EXPECT_EQ(bevel->knockout, 0);
    EXPECT_EQ(bevel->compositeSource, 1);
    EXPECT_EQ(bevel->onTop, 1);
    EXPECT_EQ(bevel->quality, 3);
    EXPECT_EQ(bevel->twoSided, 1);

    const auto* matrix = static_cast<const ColorMatrixFilter*>(bevel->nextFilter());
    ASSERT_EQ(matrix->filterType(), DisplayFilter::kColorMatrix);
    EXPECT_EQ(matrix->matrix[19], 4.75f);

    const auto* convolution = static_cast<const ConvolutionFilter*>(read.list.tail());
    ASSERT_EQ(convolution->filterType(), DisplayFilter::kConvolution);
    EXPECT_EQ(convolution->matrixCount, 2);
    EXPECT_EQ(convolution->matrix[1], -1.0f);
    EXPECT_EQ(convolution->divisor, 2.0f);
    EXPECT_EQ(convolution->color, 0xFF00FF00u);
    EXPECT_EQ(convolution->clamp, 1);
    EXPECT_EQ(convolution->preserveAlpha, 0);
}

TEST(FilterListRecords, ACountOfZeroIsAnEmptyListOfOneByte) {
    SwfBuffer bytes;
    bytes.ui8(0);
    bytes.ui8(1);  // a filter id beyond the list
    ReadListFilters read(bytes);
    EXPECT_FALSE(read.in.overrun);
    EXPECT_EQ(read.list.count(), 0);
    EXPECT_EQ(read.end, 1);
}

TEST(FilterListRecords, AnUnknownIdUsesOnlyItsByteAndOneOfTheCount) {
    SwfBuffer bytes;
    bytes.ui8(2);
    bytes.ui8(9);
    blurRecord(bytes, 1, 1, 1);
    ReadListFilters read(bytes);
    EXPECT_FALSE(read.in.overrun);
    ASSERT_EQ(read.list.count(), 1);
    EXPECT_EQ(read.list.head()->filterType(), DisplayFilter::kBlur);
}

TEST(FilterListRecords, AListCutInsideItsThirdRecordKeepsThreeAndSetsOverrun) {
    SwfBuffer bytes;
    bytes.ui8(4);
    blurRecord(bytes, 1, 1, 1);
    blurRecord(bytes, 2, 2, 2);
    bytes.ui8(1);
    fixedOf(bytes, 3);  // blurY and the passes are missing
    ReadListFilters read(bytes);
    EXPECT_TRUE(read.in.overrun);
    ASSERT_EQ(read.list.count(), 3);
    const auto* third = static_cast<const BlurFilter*>(read.list.tail());
    EXPECT_EQ(third->blurX, 3.0);
    EXPECT_EQ(third->blurY, 0.0);
    EXPECT_EQ(third->quality, 0);
}

TEST(FilterListRecords, AGradientRecordReadsEveryStopAndKeepsSixteen) {
    SwfBuffer bytes;
    bytes.ui8(1);
    bytes.ui8(7);
    bytes.ui8(20);
    for (int i = 0; i < 20; i++)
        bytes.rgba(0xFF000000u | uint32_t(i));
    for (int i = 0; i < 20; i++)
        bytes.ui8(uint32_t(i * 10));
    for (int i = 0; i < 4; i++)
        fixedOf(bytes, 1);
    bytes.ui16(256);
    bytes.ui8(0x11);  // on top, one pass
    ReadListFilters read(bytes);
    EXPECT_FALSE(read.in.overrun);
    EXPECT_EQ(read.end, int32_t(bytes.size()));
    const auto* gradient = static_cast<const GradientFilter*>(read.list.head());
    ASSERT_EQ(gradient->filterType(), DisplayFilter::kGradientBevel);
    EXPECT_EQ(gradient->colorCount, 16);
    EXPECT_EQ(gradient->colors[15], 0xFF00000Fu);
    EXPECT_EQ(gradient->ratios[15], 150);
    EXPECT_STREQ(gradient->scriptClassName(), "zarvo.filters.GradientBevelFilter");
}

TEST(FilterListRecords, AssignCopiesAndEqualsComparesPositionByPosition) {
    SwfBuffer bytes;
    bytes.ui8(2);
    bevelRecord(bytes);
    blurRecord(bytes, 1, 2, 3);
    ReadListFilters read(bytes);
    FilterList copy;
    copy.assign(read.list);
    EXPECT_EQ(copy.count(), 2);
    EXPECT_TRUE(copy.equals(read.list));
    static_cast<BlurFilter*>(copy.tail())->quality = 4;
    EXPECT_FALSE(copy.equals(read.list));
    copy.assign(copy);  // itself: unchanged
    EXPECT_EQ(copy.count(), 2);
    copy.clear();
    EXPECT_EQ(copy.count(), 0);
    EXPECT_EQ(copy.head(), nullptr);
    EXPECT_FALSE(copy.equals(read.list));

    // Kinds that share the drop shadow's fields are still told apart.
    DropShadowFilter shadow;
    GlowFilter glow;
    glow.color = shadow.color;
    EXPECT_FALSE(shadow.equals(glow));
}

}  // namespace
