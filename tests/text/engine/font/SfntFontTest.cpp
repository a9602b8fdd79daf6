// The font object: default and derived metrics, the character map choice,
// synthetic styles, baselines, the notdef font, and a purge of the tables.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/text/engine/support/FontBuilder.h"
#include "text/engine/font/SfntFont.h"

using namespace sfnttest;

namespace {

struct FontFixture : ::testing::Test {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    Bytes bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;

    SfntFont* open(Bytes data, const FontStyleRequest* request = nullptr) {
        close();
        bytes = std::move(data);
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(allocator, &err, source, 0, request);
        return font;
    }
    void close() {
        closeSfntFont(font);
        destroyFontSource(source);
        font = nullptr;
        source = nullptr;
        err = 0;
    }
    void TearDown() override { close(); }
};

TEST_F(FontFixture, MissingTablesGiveTheDefaults) {
    ASSERT_NE(open(testFont({})), nullptr);
    int32_t ascender, descender, lineGap, position, thickness;
    fontLineMetrics(font, &ascender, &descender, &lineGap);
    fontUnderline(font, &position, &thickness);
    EXPECT_EQ(ascender, 1481);
    EXPECT_EQ(descender, -558);
    EXPECT_EQ(lineGap, 410);
    EXPECT_EQ(font->xHeight, 897);
    EXPECT_EQ(font->capHeight, 1333);
    EXPECT_EQ(position, -153);
    EXPECT_EQ(thickness, 102);
    EXPECT_EQ(fontWeightClass(font), -1);
    // Without BASE: the vertical roman baseline is -descender, the
    // ideographic top the ascent.
    EXPECT_EQ(fontBaseline(&err, font, kBaselineRoman, true), 558);
    EXPECT_EQ(fontBaseline(&err, font, kBaselineIdeographicTop, false), 1481);
    EXPECT_EQ(fontBaseline(&err, font, kBaselineIdeographicBottom, false), -558);
    EXPECT_EQ(fontAdvanceY(&err, font, 1), 2048u);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(fontBaseline(&err, font, 6, false), 0);
    EXPECT_EQ(fontErrorKind(err), kFontKindBadArgument);
}

TEST_F(FontFixture, TypographicMetricsAndTheirSign) {
    struct Case {
        const char* name;
        Bytes hhea;
        Bytes os2;
        int32_t ascender, descender;
    } cases[] = {
        {"positive typo descender, hhea below", hheaTable(800, -200, 0, 1), os2Table(700, 200, 10), 700, -200},
        {"positive typo descender, no hhea", {}, os2Table(700, 200, 10), 700, 200},
        {"typo ascender equal to descender", hheaTable(800, -250, 0, 1), os2Table(300, 300, 10), 800, -250},
    };
    for (const Case& c : cases) {
        ASSERT_NE(open(testFont({{"hhea", c.hhea}, {"OS/2", c.os2}})), nullptr) << c.name;
        int32_t ascender, descender, lineGap;
        fontLineMetrics(font, &ascender, &descender, &lineGap);
        EXPECT_EQ(ascender, c.ascender) << c.name;
        EXPECT_EQ(descender, c.descender) << c.name;
        EXPECT_EQ(font->xHeight, 520) << c.name;
        EXPECT_EQ(fontWeightClass(font), 400) << c.name;
    }
}

TEST_F(FontFixture, CharacterMapChoice) {
    Bytes mac = TableWriter().u16(0).u16(262).u16(0).zeros(256).bytes;
    EXPECT_EQ(open(testFont({{"cmap", cmapTable({{1, 0, mac}})}})), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);

    Bytes f13 = TableWriter().u16(13).u16(0).u32(28).u32(0).u32(1).u32(0).u32(0x10FFFF).u32(1).bytes;
    EXPECT_EQ(open(testFont({{"cmap", cmapTable({{3, 10, f13}})}})), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindUnsupported);

    Bytes bmp = format4({{0x41, 0x41, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    ASSERT_NE(open(testFont({{"cmap", cmapTable({{3, 1, bmp}, {3, 10, format12({{0x41, 0x41, 9}})}})}})), nullptr);
    EXPECT_EQ(fontGlyphForChar(&err, font, 'A'), 9u);

    Bytes symbol = format4({{0xF041, 0xF041, 0, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    ASSERT_NE(open(testFont({{"cmap", cmapTable({{3, 0, symbol}})}})), nullptr);
    EXPECT_TRUE(fontHasSymbolCmap(font));
    EXPECT_EQ(fontSymbolRemap(&err, font, 'A'), 0xF041u);
    EXPECT_EQ(fontSymbolRemap(&err, font, 'B'), uint32_t('B'));
}

TEST_F(FontFixture, SyntheticStylesOnlyWhereTheFaceLacksThem) {
    FontStyleRequest bold{true, true};
    ASSERT_NE(open(testFont({{"head", headTable(1000, 1)}}, 1000), &bold), nullptr);
    EXPECT_FALSE(fontSyntheticBold(font));
    EXPECT_EQ(fontSyntheticBoldAdvance(font), 0);
    EXPECT_TRUE(fontSyntheticItalic(font));
    ASSERT_NE(open(testFont({}, 1000), &bold), nullptr);
    EXPECT_EQ(fontSyntheticBoldAdvance(font), 30);
    EXPECT_EQ(fontSyntheticBoldStrength(font), 20);
}

TEST_F(FontFixture, HeadIsRequiredWithNonZeroUnits) {
    EXPECT_EQ(open(testFont({{"head", headTable(0)}})), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
    Bytes noHead = sfnt({{"cmap", basicCmap()}});
    EXPECT_EQ(open(noHead), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST_F(FontFixture, NotdefFontMapsNothing) {
    source = createNotdefFontSource(allocator, &err);
    font = openSfntFont(allocator, &err, source, 0, nullptr);
    ASSERT_NE(font, nullptr);
    for (uint32_t c : {0x20u, 0x41u, 0xE9u, 0x4E00u, 0xFFFFu, 0x1F600u})
        EXPECT_EQ(fontGlyphForChar(&err, font, c), 0u);
    EXPECT_EQ(fontAdvanceX(&err, font, 0), 500u);
    EXPECT_EQ(fontUnitsPerEm(font), 1000u);
    EXPECT_TRUE(fontIsCFF(font));
    EXPECT_EQ(fontVerticalOriginY(&err, font, 0), 700);
    int32_t ascender, descender, lineGap;
    fontLineMetrics(font, &ascender, &descender, &lineGap);
    EXPECT_EQ(ascender, 678);
    EXPECT_EQ(descender, -322);
    EXPECT_EQ(err, 0u);
}

// A source that copies each table into a block of its own and frees them all
// on release, as a device font's source does.
struct CopyingSource {
    FontSource base;
    FontSource* inner;
    std::vector<uint8_t*> blocks;
};

const uint8_t* copyTable(FontError* err, FontSource* source, int32_t index, uint32_t tag, uint32_t* length) {
    auto* self = reinterpret_cast<CopyingSource*>(source);
    const uint8_t* data = self->inner->getTableData(err, self->inner, index, tag, length);
    if (!data)
        return nullptr;
    uint8_t* copy = new uint8_t[*length ? *length : 1];
    std::memcpy(copy, data, *length);
    self->blocks.push_back(copy);
    return copy;
}

void releaseCopies(FontSource* source) {
    auto* self = reinterpret_cast<CopyingSource*>(source);
    for (uint8_t* block : self->blocks) {
        std::memset(block, 0xEE, 1);
        delete[] block;
    }
    self->blocks.clear();
}

TEST_F(FontFixture, PurgeLeavesTheCharacterMapWorking) {
    bytes = testFont({{"cmap", cmapTable({{3, 1, format4({{0x41, 0x43, -0x40, {}}, {0x4E00, 0x4E00, 5, {}},
                                                          {0xFFFF, 0xFFFF, 1, {}}})},
                                          {0, 5, format14(0xFE00, {{0x4E00, 0}}, {})}})}});
    FontSource* inner = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
    CopyingSource copying{*inner, inner, {}};
    copying.base.getTableData = copyTable;
    copying.base.releaseTables = releaseCopies;
    font = openSfntFont(allocator, &err, &copying.base, 0, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fontGlyphForChar(&err, font, 0x4E00), 0x4E05u);
    purgeFontTables(font);
    EXPECT_TRUE(copying.blocks.empty());
    EXPECT_EQ(fontGlyphForChar(&err, font, 0x4E00), 0x4E05u);
    EXPECT_EQ(fontVariantGlyph(&err, font, 0x4E00, 0xFE00), 0x4E05u);
    EXPECT_EQ(fontGlyphForChar(&err, font, 'B'), 2u);
    EXPECT_EQ(err, 0u);
    closeSfntFont(font);
    font = nullptr;
    releaseCopies(&copying.base);
    destroyFontSource(inner);
}

}  // namespace
