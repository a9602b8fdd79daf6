// Anti-aliasing settings: colour types, the table chosen for a font, the
// rows around a size and their adjustment, the per-node record and the
// per-glyph settings.
#include <gtest/gtest.h>

#include <cstring>

#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphRenderSettings.h"
#include "text/field/glyph/NodeTextSettings.h"

namespace {

TEST(CsmSettingsTest, TextColourIsLightAboveTheThreshold) {
    struct Case {
        uint32_t argb;
        int32_t type;
    };
    const Case cases[] = {
        {0xFFCCCCCC, kCsmLight}, {0xFFC8C8C8, kCsmDark}, {0xFF000000, kCsmDark}, {0x00FFFFFF, kCsmLight}};
    for (const Case& c : cases)
        EXPECT_EQ(csmColorType(c.argb), c.type) << std::hex << c.argb;
}

TEST(CsmSettingsTest, BuiltinTablesAreInPixelsWithTheCutoffsInRowOrder) {
    CsmTableList builtin;
    builtin.loadBuiltin();
    EXPECT_EQ(builtin.size(), 49u);
    const CsmTable* arial = builtin.find("Arial", kCsmNormal);
    ASSERT_NE(arial, nullptr);
    ASSERT_EQ(arial->rows.size(), 9u);
    EXPECT_FLOAT_EQ(arial->rows[0].fontSize, 6 * 1.3333334f);
    EXPECT_FLOAT_EQ(arial->rows[0].insideCutoff, 0.436f);
    EXPECT_FLOAT_EQ(arial->rows[0].outsideCutoff, -0.44f);
    // Entries without rows of their own take the default rows.
    const CsmTable* tahoma = builtin.find("Tahoma", kCsmNormal);
    ASSERT_NE(tahoma, nullptr);
    EXPECT_EQ(tahoma->rows.size(), builtin.find("default", kCsmNormal)->rows.size());
    builtin.loadBuiltin();
    EXPECT_EQ(builtin.size(), 49u) << "loaded once";
}

TEST(CsmSettingsTest, TheTableForAFontFollowsTheSearchOrder) {
    CsmTableList builtin;
    builtin.loadBuiltin();
    CsmTableList movie;
    movie.replace("Game", kCsmBoldItalic).rows.push_back(kDefaultCsmRow);
    struct Case {
        CsmFontQuery font;
        const CsmTable* expected;
    };
    const Case cases[] = {
        {{"Game", kCsmBold, false, 3}, movie.find("Game", kCsmBoldItalic)},  // style 3 serves bold
        {{"Impact", kCsmBold, false, 3}, builtin.find("Impact", kCsmNormal)},
        {{"Arial", kCsmItalic, false, 3}, &builtin.at(4)},
        {{"Nothing", kCsmNormal, false, 0}, builtin.find("Courier New", kCsmNormal)},
        {{"Nothing", kCsmNormal, false, 7}, builtin.find("default", kCsmNormal)},
        {{"Impact", kCsmNormal, true, 3}, builtin.find("Arial", kCsmNormal)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csmTableForFont(builtin, &movie, c.font), c.expected) << c.font.name << " " << c.font.style;
}

TEST(CsmSettingsTest, RowsAroundASizeAndTheirInterpolation) {
    CsmTable table{"T", 0, {}};
    table.rows = {{10, 0, 0.2f, -0.4f, 1, 0, 0},
                  {20, 0, 0.6f, -0.8f, 1, 0, 0},
                  {20, 0, 0.7f, -0.9f, 1, 0, 0},
                  {30, 0, 1.0f, -1.0f, 1, 0, 0},
                  {12, 1, 0.1f, -0.1f, 1, 0, 0}};
    CsmTableList builtin;
    const CsmTableRow* lower;
    const CsmTableRow* upper;
    csmLookupRows(&table, false, builtin, false, 20, kCsmDark, &lower, &upper);
    EXPECT_EQ(lower, &table.rows[2]) << "of equal sizes the later row below";
    EXPECT_EQ(upper, &table.rows[3]);
    csmLookupRows(&table, false, builtin, false, 15, kCsmDark, &lower, &upper);
    EXPECT_EQ(lower, &table.rows[0]);
    EXPECT_EQ(upper, &table.rows[1]) << "of equal sizes the earlier row above";
    NodeTextSettings node;
    CsmTableRow row = csmInterpolateRow(node, 15, lower, upper);
    EXPECT_FLOAT_EQ(row.insideCutoff, 0.4f);
    EXPECT_FLOAT_EQ(row.outsideCutoff, -0.6f);
    csmLookupRows(&table, false, builtin, false, 5, kCsmDark, &lower, &upper);
    EXPECT_EQ(lower, nullptr);
    row = csmInterpolateRow(node, 5, lower, upper);
    EXPECT_FLOAT_EQ(row.insideCutoff, 0.2f) << "an upper row alone is taken unchanged";
}

TEST(CsmSettingsTest, SharpnessAndThicknessAreClampedBeforeMovingTheCutoffs) {
    const CsmTableRow base{20, 0, 0.5f, -0.5f, 1, 0, 0};
    struct Case {
        float sharpness, thickness, inside, outside;
    };
    const Case cases[] = {
        {1000, 0, 0.5f - 0.4f, -0.5f + 0.4f},  // acts as 400
        {0, -500, 0.5f + 0.4f, -0.5f + 0.4f},  // acts as -200
        {400, 0, 0.5f - 0.4f, -0.5f + 0.4f},
        {0, 0, 0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        NodeTextSettings node;
        node.sharpness = c.sharpness;
        node.thickness = c.thickness;
        CsmTableRow row = csmInterpolateRow(node, 20, &base, nullptr);
        EXPECT_NEAR(row.adjustedInside, c.inside, 1e-6) << c.sharpness << " " << c.thickness;
        EXPECT_NEAR(row.adjustedOutside, c.outside, 1e-6) << c.sharpness << " " << c.thickness;
    }
}

TEST(CsmSettingsTest, NodeSettingsFromTheTagBodyAndTheirEffectiveValues) {
    uint8_t body[9] = {0x40 | 0x10, 0, 0, 0, 0, 0, 0, 0, 0};
    const float thickness = 50;
    const float sharpness = -100;
    std::memcpy(body + 1, &thickness, 4);  // little-endian host
    std::memcpy(body + 5, &sharpness, 4);
    NodeTextSettings full = parseCsmTextSettings(body, 9, nullptr, 7);
    EXPECT_EQ(full.antiAliasType, NodeTextSettings::kAdvanced);
    EXPECT_EQ(full.gridFitType, NodeTextSettings::kGridSubpixel);
    EXPECT_EQ(full.thickness, 50);
    EXPECT_EQ(full.sharpness, -100);
    NodeTextSettings cut = parseCsmTextSettings(body, 6, nullptr, 7);
    EXPECT_EQ(cut.thickness, 50);
    EXPECT_EQ(cut.sharpness, 0) << "a field past the body reads 0";
    NodeTextSettings none = parseCsmTextSettings(nullptr, 0, nullptr, 7);
    EXPECT_EQ(none.antiAliasType, NodeTextSettings::kNormal);
    EXPECT_EQ(none.gridFitType, NodeTextSettings::kGridUnset);

    NodeTextSettings unset;
    unset.antiAliasType = NodeTextSettings::kAntiAliasUnset;
    EXPECT_EQ(resolveAntiAliasType(unset, NodeTextSettings::kNoOverride, 8), NodeTextSettings::kAdvanced);
    EXPECT_EQ(resolveAntiAliasType(unset, NodeTextSettings::kNoOverride, 7), NodeTextSettings::kNormal);
    EXPECT_EQ(resolveAntiAliasType(full, 0, 10), NodeTextSettings::kNormal) << "the override wins";
    EXPECT_EQ(resolveGridFitType(none, 999, false), NodeTextSettings::kGridPixel);
    EXPECT_EQ(resolveGridFitType(full, 999, false), NodeTextSettings::kGridSubpixel);
    EXPECT_EQ(resolveGridFitType(full, 999, true), NodeTextSettings::kGridNone);
}

TEST(CsmSettingsTest, GlyphSettingsFitHanToWholePixelsAndLimitFringesByVersion) {
    struct Case {
        uint16_t code;
        float rotation;
        int rootVersion, definingVersion;
        int32_t gridFit;
        int32_t fringeLimit;
        float fringeStrength;
    };
    const Case cases[] = {
        {0x6C34, 0, 10, 10, GlyphRenderSettings::kPixelWholeOrigin, 1, 0.5f},
        {0x3042, 0, 10, 10, GlyphRenderSettings::kPixelWholeOrigin, 1, 0.5f},
        {0x6C34, 0.5f, 10, 10, GlyphRenderSettings::kNone, 1, 0.5f},
        {0x6C34, 0, 10, 9, GlyphRenderSettings::kPixel, 1, 0.5f},
        {'A', 0, 9, 10, GlyphRenderSettings::kPixel, 1, 1.0f},
        {'A', 0, 8, 8, GlyphRenderSettings::kPixel, 0, 0.5f},
    };
    for (const Case& c : cases) {
        GlyphRenderSettings s;
        initCsmSettings(s, 3, -4, 12, 1, 1, c.rotation, 0, GlyphRenderSettings::kPixel, 0.5f, -0.5f,
                        c.rootVersion, c.definingVersion, c.code);
        EXPECT_EQ(s.gridFit, c.gridFit) << std::hex << c.code;
        EXPECT_EQ(s.fringeLimit, c.fringeLimit) << c.rootVersion;
        EXPECT_EQ(s.fringeStrength, c.fringeStrength) << c.rootVersion;
        EXPECT_EQ(s.dpi, 72);
        EXPECT_EQ(s.pivotY, -4);
    }
}

}  // namespace
