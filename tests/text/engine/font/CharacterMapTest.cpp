// Character maps: the split segment search, glyph arrays, record choice,
// unsupported formats, variation sequences.
#include <gtest/gtest.h>

#include <utility>

#include "tests/text/engine/support/CmapBuilder.h"
#include "text/engine/font/CharacterMap.h"

using namespace sfnttest;

namespace {

struct CmapFixture : ::testing::Test {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    Bytes bytes;
    TableStream* stream = nullptr;
    CmapTable* table = nullptr;
    CmapSubtable* sub = nullptr;
    VariationSubtable* variations = nullptr;

    void open(const std::vector<EncodingRecord>& records) {
        bytes = cmapTable(records);
        stream = createBufferStream(allocator, &err, bytes.data(), int32_t(bytes.size()), 0);
        table = createCmapTable(allocator, &err, stream);
        ASSERT_NE(table, nullptr);
    }
    void choose(int32_t index) {
        sub = createCmapSubtable(table, &err, index);
        ASSERT_NE(sub, nullptr);
    }
    void TearDown() override {
        if (table) {
            destroyVariationSubtable(table, variations);
            destroyCmapSubtable(table, sub);
        }
        destroyCmapTable(table);
        destroyTableStream(stream);
    }
};

TEST_F(CmapFixture, Format4FindsLatinInASegmentStartingInAscii) {
    open({{3, 1,
           format4({{0x0000, 0x001F, 0, {}},
                    {0x0020, 0x017F, -29, {}},
                    {0x4E00, 0x4E02, 0, {7, 0, 9}},
                    {0xFFFF, 0xFFFF, 1, {}}})}});
    choose(0);
    struct Case {
        uint32_t character, glyph;
    } cases[] = {{0x00E9, 0xE9 - 29}, {'A', 'A' - 29}, {0x0150, 0x150 - 29}, {0x0005, 5}, {0x4E00, 7},
                 {0x4E01, 0},         {0x4E02, 9},     {0x0180, 0},           {0xFFFF, 0},  {0x10000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(cmapLookup(sub, &err, c.character), c.glyph) << std::hex << c.character;
    EXPECT_EQ(err, 0u);
}

TEST_F(CmapFixture, ZeroGlyphArrayEntryIgnoresTheDelta) {
    open({{3, 1, format4({{0x41, 0x42, 50, {0, 3}}, {0xFFFF, 0xFFFF, 1, {}}})}});
    choose(0);
    EXPECT_EQ(cmapLookup(sub, &err, 0x41), 0u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x42), 53u);
}

TEST_F(CmapFixture, LaterOfTwoEqualRecordsWins) {
    open({{3, 1, format4({{0x41, 0x41, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}})},
          {3, 1, format4({{0x41, 0x41, 2, {}}, {0xFFFF, 0xFFFF, 1, {}}})},
          {1, 0, TableWriter().u16(0).u16(262).u16(0).zeros(256).bytes}});
    CmapEncoding encoding;
    findCmapEncoding(&encoding, table, &err, 3, 1);
    EXPECT_EQ(encoding.index, 1);
    findCmapEncoding(&encoding, table, &err, 3, 10);
    EXPECT_EQ(encoding.index, -1);
    choose(1);
    EXPECT_EQ(cmapLookup(sub, &err, 0x41), 0x43u);
}

TEST_F(CmapFixture, Format0StopsAt255) {
    TableWriter f0;
    f0.u16(0).u16(262).u16(0);
    for (int i = 0; i < 256; ++i)
        f0.u8(i == 255 ? 9 : 0);
    open({{1, 0, f0.bytes}});
    choose(0);
    EXPECT_EQ(cmapLookup(sub, &err, 255), 9u);
    EXPECT_EQ(cmapLookup(sub, &err, 256), 0u);
}

TEST_F(CmapFixture, Format12SplitsItsGroups) {
    open({{3, 10, format12({{0x20, 0x7E, 1}, {0xA0, 0x17F, 100}, {0x1F600, 0x1F64F, 500}})}});
    choose(0);
    EXPECT_EQ(cmapLookup(sub, &err, 'A'), 'A' - 0x20 + 1u);
    EXPECT_EQ(cmapLookup(sub, &err, 0xE9), 0xE9 - 0xA0 + 100u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x150), 0x150 - 0xA0 + 100u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x1F601), 501u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x9F), 0u);
}

// Answers are remembered per subtable: characters sharing a memo slot
// (128 apart), asked in turn and again, keep their own glyphs.
TEST_F(CmapFixture, RememberedAnswersStayWithTheirCharacters) {
    open({{3, 10, format12({{0x20, 0x7E, 1}, {0xA0, 0x17F, 100}, {0x1F600, 0x1F64F, 500}})}});
    choose(0);
    const std::pair<uint32_t, uint32_t> asks[] = {
        {0xA0, 100}, {0x120, 228}, {0x1F620, 532}, {0x20, 1}, {0x9F, 0}, {0x1F, 0},
    };
    for (int round = 0; round < 2; ++round)
        for (auto [character, glyph] : asks)
            EXPECT_EQ(cmapLookup(sub, &err, character), glyph) << std::hex << character << " round " << round;
    EXPECT_EQ(err, 0u);
}

TEST_F(CmapFixture, Formats6And10MapTheirRuns) {
    Bytes f6 = TableWriter().u16(6).u16(16).u16(0).u16(0x30).u16(3).u16s({4, 5, 6}).bytes;
    Bytes f10 = TableWriter().u16(10).u16(0).u32(24).u32(0).u32(0x10400).u32(2).u16s({8, 9}).bytes;
    open({{1, 0, f6}, {3, 10, f10}});
    choose(0);
    EXPECT_EQ(cmapLookup(sub, &err, 0x32), 6u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x33), 0u);
    destroyCmapSubtable(table, sub);
    choose(1);
    EXPECT_EQ(cmapLookup(sub, &err, 0x10401), 9u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x10402), 0u);
}

TEST_F(CmapFixture, Formats2And8MapTheirCodes) {
    TableWriter f2;
    f2.u16(2).u16(0).u16(0);
    for (uint32_t high = 0; high < 256; ++high)
        f2.u16(high == 0x81 ? 8 : 0);
    f2.u16(0x41).u16(2).s16(0).u16(10);  // single bytes A and B
    f2.u16(0x40).u16(1).s16(10).u16(6);  // 0x81 0x40
    f2.u16s({5, 6, 7});
    f2.put16(2, uint32_t(f2.size()));
    TableWriter f8;
    f8.u16(8).u16(0).u32(8208 + 12).u32(0).zeros(8192).u32(1).u32(0x10000).u32(0x10005).u32(20);
    open({{3, 1, f2.bytes}, {3, 10, f8.bytes}});
    choose(0);
    EXPECT_EQ(cmapLookup(sub, &err, 0x41), 5u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x42), 6u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x43), 0u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x8140), 17u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x8141), 0u);
    destroyCmapSubtable(table, sub);
    choose(1);
    EXPECT_EQ(cmapLookup(sub, &err, 0x10003), 23u);
    EXPECT_EQ(cmapLookup(sub, &err, 0x10006), 0u);
    EXPECT_EQ(err, 0u);
}

TEST_F(CmapFixture, Format13IsUnsupported) {
    Bytes f13 = TableWriter().u16(13).u16(0).u32(28).u32(0).u32(1).u32(0).u32(0x10FFFF).u32(1).bytes;
    open({{3, 10, f13}});
    EXPECT_EQ(createCmapSubtable(table, &err, 0), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindUnsupported);
}

TEST_F(CmapFixture, SubtableRunningPastTheTableFails) {
    Bytes f4 = format4({{0xFFFF, 0xFFFF, 1, {}}});
    f4[3] = 200;
    open({{3, 1, f4}});
    EXPECT_EQ(createCmapSubtable(table, &err, 0), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindReadPastEnd);
}

TEST_F(CmapFixture, GroupCountPastTheSubtableFails) {
    Bytes groups = format12({{0x20, 0x7E, 1}});
    groups[12] = 0xFF;  // nGroups far beyond the subtable's one group
    open({{3, 10, groups}});
    EXPECT_EQ(createCmapSubtable(table, &err, 0), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindReadPastEnd);
}

TEST_F(CmapFixture, VariationSequencesUseDefaultsAndMappings) {
    open({{3, 1, format4({{0x8FBA, 0x8FBB, 0, {11, 12}}, {0xFFFF, 0xFFFF, 1, {}}})},
          {0, 5, format14(0xE0100, {{0x8FBA, 0}}, {{0x8FBB, 77}})}});
    choose(0);
    variations = createVariationSubtable(table, &err, 1);
    ASSERT_NE(variations, nullptr);
    EXPECT_EQ(createVariationSubtable(table, &err, 0), nullptr);
    EXPECT_EQ(variationGlyph(variations, &err, sub, 0x8FBA, 0xE0100), 11u);
    EXPECT_EQ(variationGlyph(variations, &err, sub, 0x8FBB, 0xE0100), 77u);
    EXPECT_EQ(variationGlyph(variations, &err, sub, 0x8FBA, 0xE0101), 0u);
    EXPECT_EQ(err, 0u);
}

}  // namespace
