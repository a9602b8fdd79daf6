// The metric readers: short hmtx runs, hdmx records, both kern forms and
// their coverage rules, BASE script fallback, empty glyphs, bad headers.
#include <gtest/gtest.h>

#include "tests/text/engine/support/SfntBuilder.h"
#include "text/engine/font/BaseTable.h"
#include "text/engine/font/KernPairs.h"
#include "text/engine/font/MetricTables.h"

using namespace sfnttest;

namespace {

struct MetricFixture : ::testing::Test {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    std::vector<TableStream*> streams;
    Bytes kept[4];
    int keptCount = 0;
    TableStream* over(const Bytes& bytes) {
        kept[keptCount] = bytes;
        TableStream* s = createBufferStream(allocator, &err, kept[keptCount].data(), int32_t(bytes.size()), 0);
        keptCount++;
        streams.push_back(s);
        return s;
    }
    void TearDown() override {
        for (TableStream* s : streams)
            destroyTableStream(s);
    }
};

TEST_F(MetricFixture, GlyphsPastTheMetricsTakeTheLastAdvance) {
    Bytes hmtx = TableWriter().u16s({600, 10, 700, 20}).s16(-3).s16(-4).s16(-5).s16(-6).bytes;
    MetricsTable* table = createMetricsTable(allocator, &err, over(hmtx), 2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(metricAdvance(&err, table, 5), 700u);
    EXPECT_EQ(metricAdvance(&err, table, 0), 600u);
    EXPECT_EQ(metricBearing(&err, table, 5), -6);  // offset 8 + 2 x 3
    EXPECT_EQ(metricBearing(&err, table, 1), 20);
    EXPECT_EQ(err, 0u);
    destroyMetricsTable(table);
}

TEST_F(MetricFixture, HdmxWithoutTheSizeGivesMinusOne) {
    // Two records of 4 + 2 bytes (glyphs 0..3) for sizes 12 and 16.
    TableWriter hdmx;
    hdmx.u16(0).s16(2).u32(6);
    hdmx.u8(12).u8(9).u8(5).u8(6).u8(7).u8(8);
    hdmx.u8(16).u8(11).u8(9).u8(10).u8(11).u8(12);
    TableStream* s = over(hdmx.bytes);
    EXPECT_EQ(hdmxWidth(s, 2, 12), 7);
    EXPECT_EQ(hdmxWidth(s, 3, 16), 12);
    EXPECT_EQ(hdmxWidth(s, 2, 14), -1);
    EXPECT_EQ(hdmxWidth(s, 4, 16), -1);
}

Bytes microsoftKern() {
    TableWriter kern;
    kern.u32(2);  // version 0, two subtables
    // Coverage 0x0003: horizontal but minimum values, skipped.
    kern.u16(0).u16(6 + 8 + 6).u16(0x0003).u16s({1, 6, 0, 0}).u16(4).u16(5).s16(-99);
    // Format 2, coverage 0x0201: class tables for glyphs 4..5 (left) and 7 (right).
    size_t start = kern.size();
    kern.u16(0).u16(0).u16(0x0201).u16(0);  // length patched below; rowWidth
    size_t leftAt = kern.size() - start;
    kern.u16(0).u16(0).u16(0);              // left, right, array offsets
    size_t leftTable = kern.size() - start;
    kern.u16(4).u16(2).u16(0).u16(2);       // left classes: row offsets 0 and 2
    size_t rightTable = kern.size() - start;
    kern.u16(7).u16(1).u16(0);              // right class of glyph 7
    size_t array = kern.size() - start;
    kern.s16(-40).s16(-50);
    kern.put16(start + 2, uint32_t(kern.size() - start));
    kern.put16(start + leftAt, uint32_t(leftTable));
    kern.put16(start + leftAt + 2, uint32_t(rightTable));
    kern.put16(start + leftAt + 4, uint32_t(array));
    // Classes are byte offsets from the subtable, so they include the array's.
    kern.put16(start + leftTable + 4, uint32_t(array));
    kern.put16(start + leftTable + 6, uint32_t(array + 2));
    return kern.bytes;
}

TEST_F(MetricFixture, MicrosoftKernUsesOnlyHorizontalSubtables) {
    KernPairs* pairs = createKernPairs(allocator, &err, over(microsoftKern()));
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->subtableCount, 2u);
    EXPECT_EQ(pairs->subtables[0].data, 0u);
    int32_t x = 1, y = 1;
    kernPairValue(pairs, &err, 4, 5, &x, &y);  // only in the skipped subtable
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    kernPairValue(pairs, &err, 5, 7, &x, &y);
    EXPECT_EQ(x, -50);
    kernPairValue(pairs, &err, 5, 8, &x, &y);  // right glyph outside its class table
    EXPECT_EQ(x, 0);
    EXPECT_EQ(err, 0u);
    destroyKernPairs(pairs);
}

TEST_F(MetricFixture, AppleKernFormatZeroPairs) {
    TableWriter kern;
    kern.u32(0x00010000).u32(1);
    kern.u32(8 + 8 + 12).u16(0x0000).u16(0).u16s({2, 12, 1, 0}).u16s({3, 4}).s16(-7).u16s({3, 9}).s16(11);
    KernPairs* pairs = createKernPairs(allocator, &err, over(kern.bytes));
    ASSERT_NE(pairs, nullptr);
    int32_t x, y;
    kernPairValue(pairs, &err, 3, 9, &x, &y);
    EXPECT_EQ(x, 11);
    kernPairValue(pairs, &err, 3, 4, &x, &y);
    EXPECT_EQ(x, -7);
    destroyKernPairs(pairs);
}

TEST_F(MetricFixture, KernCountBeyondTheTableIsMalformed) {
    Bytes kern = TableWriter().u32(0x00001000).u16s({0, 6, 1}).bytes;
    EXPECT_EQ(createKernPairs(allocator, &err, over(kern)), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST_F(MetricFixture, BaseForDefaultTakesTheFirstScriptRecord) {
    TableWriter base;
    base.u16(1).u16(0).u16(8).u16(0);  // horizontal axis at 8, no vertical axis
    // Axis: tag list at +4, script list at +14.
    base.u16(4).u16(14);
    base.u16(2).tag("ideo").tag("romn");
    base.u16(1).tag("latn").u16(8);  // one record, its script at +8 from the list
    base.u16(6).u16(0).u16(0);  // BaseScript: values right after it
    base.u16(0).u16(2).u16(8).u16(12);  // BaseValues: two coordinates
    base.u16(1).s16(-120).u16(1).s16(0);
    int32_t value = 7;
    EXPECT_TRUE(baseCoordinate(allocator, &err, over(base.bytes), sfntTag("DFLT"), sfntTag("ideo"), false, &value));
    EXPECT_EQ(value, -120);
    EXPECT_TRUE(baseCoordinate(allocator, &err, streams.back(), sfntTag("latn"), sfntTag("romn"), false, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(baseCoordinate(allocator, &err, streams.back(), sfntTag("cyrl"), sfntTag("romn"), false, &value));
    EXPECT_FALSE(baseCoordinate(allocator, &err, streams.back(), sfntTag("latn"), sfntTag("hang"), false, &value));
    EXPECT_FALSE(baseCoordinate(allocator, &err, streams.back(), sfntTag("latn"), sfntTag("romn"), true, &value));
    EXPECT_EQ(err, 0u);
}

TEST_F(MetricFixture, EmptyGlyphHasAnEmptyBox) {
    Bytes loca = TableWriter().u16s({0, 0, 6}).bytes;
    Bytes glyf = TableWriter().s16(1).s16(-10).s16(-20).s16(300).s16(400).s16(0).bytes;
    GlyphBoxes* boxes = createGlyphBoxes(allocator, &err, over(loca), over(glyf));
    int32_t box[4] = {9, 9, 9, 9};
    glyphBoundingBox(&err, boxes, 0, 0, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[0] | box[1] | box[2] | box[3], 0);
    glyphBoundingBox(&err, boxes, 0, 1, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[0], -10);
    EXPECT_EQ(box[3], 400);
    EXPECT_EQ(err, 0u);
    destroyGlyphBoxes(boxes);
}

TEST_F(MetricFixture, HeadChecksVersionAndUnits) {
    TableWriter head;
    head.u16(1).zeros(16).u16(0).zeros(34);  // unitsPerEm 0
    HeadValues values;
    readHeadTable(&err, over(head.bytes), &values);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
    err = 0;
    Bytes wrong = TableWriter().u16(2).zeros(52).bytes;
    readHeadTable(&err, over(wrong), &values);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST_F(MetricFixture, Os2BeforeVersionTwoHasNoXHeight) {
    TableWriter os2;
    os2.u16(1).zeros(84).s16(500).s16(700).zeros(6);
    Os2Values values;
    readOs2Table(&err, over(os2.bytes), &values);
    EXPECT_EQ(values.xHeight, 0);
    os2.put16(0, 2);
    readOs2Table(&err, over(os2.bytes), &values);
    EXPECT_EQ(values.xHeight, 500);
    EXPECT_EQ(values.capHeight, 700);
    EXPECT_EQ(err, 0u);
}

}  // namespace
