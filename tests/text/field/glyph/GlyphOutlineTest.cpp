// Glyph outlines of SWF and font-engine fonts, their normalization into the
// unit square, the packed alignment numbers and the font hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/FontCharacter.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/glyph/FontHash.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/PackedFloat16.h"

namespace {

using SwfGen::FontDefinition;
using SwfGen::GlyphContour;
using SwfGen::GlyphSegment;

class GlyphOutlineTest : public text_testing::TextFieldTest {};

FontDefinition outlineFont(const char* name, std::vector<GlyphContour> contours) {
    FontDefinition font;
    font.name = name;
    font.ascent = 800;
    font.descent = 200;
    font.glyphs.push_back({'g', 1000, {0, 1000, -1000, 0}, std::move(contours)});
    return font;
}

TEST_F(GlyphOutlineTest, StyleChangesBecomeMovesOnceAtASpot) {
    const GlyphSegment line{false, 0, 0, 100, 0};
    struct Case {
        const char* label;
        std::vector<GlyphContour> contours;
        int result;
        int moves;
        int commands;
    };
    const Case cases[] = {
        {"a single move", {{5, 5, {}}}, 0, 0, 0},
        {"two style changes at one spot", {{0, 0, {}}, {0, 0, {line}}}, 1, 1, 2},
        {"three style changes at one spot", {{0, 0, {}}, {0, 0, {}}, {0, 0, {line}}}, 1, 2, 3},
        {"moves at two spots", {{0, 0, {}}, {7, 0, {line}}}, 1, 2, 3},
    };
    for (const Case& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            FontCharacter* font =
                text_testing::defineFont(movie, text_testing::fontTag(outlineFont("Moves", c.contours),
                                                                      SwfGen::FontTag::DefineFont2), "Moves");
            ASSERT_NE(font, nullptr) << c.label;
            GlyphOutlineBuilder builder(font, 'g');
            EXPECT_EQ(fetchSwfGlyphOutline(builder), c.result) << c.label;
            EXPECT_FALSE(player.contentError()) << c.label;
            if (c.result == 0) {
                EXPECT_EQ(builder.outline, nullptr) << c.label;
                return;
            }
            ASSERT_NE(builder.outline, nullptr);
            EXPECT_EQ(builder.outline->moveCount, c.moves) << c.label;
            EXPECT_EQ(builder.outline->commandCount, c.commands) << c.label;
            EXPECT_EQ(builder.outline->emSize, 1024);
        });
    }
}

TEST_F(GlyphOutlineTest, DefineFont3UnitsBecomeTheEmOf1024) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        const GlyphContour box{0, 0, {{false, 0, 0, 20480, 0}, {true, 20480, -20480, 0, -20480}, {false, 0, 0, 0, 0}}};
        FontCharacter* font = text_testing::defineFont(
            movie, text_testing::fontTag(outlineFont("Units", {box}), SwfGen::FontTag::DefineFont3), "Units");
        ASSERT_NE(font, nullptr);
        GlyphOutlineBuilder builder(font, 'g');
        ASSERT_EQ(fetchSwfGlyphOutline(builder), 1);
        const GlyphOutline& outline = *builder.outline;
        ASSERT_EQ(outline.commandCount, 4);
        EXPECT_EQ(outline.commands[0].type, OutlineCommand::kMoveTo);
        EXPECT_EQ(outline.commands[1].type, OutlineCommand::kLineTo);
        EXPECT_EQ(outline.commands[1].x, 1024);
        EXPECT_EQ(outline.commands[2].type, OutlineCommand::kCurveTo);
        EXPECT_EQ(outline.commands[2].controlY, -1024);
        EXPECT_EQ(outline.right, 1024);
        EXPECT_EQ(outline.top, -1024) << "above the baseline, y down";
        EXPECT_EQ(outline.bottom, 0);
    });
}

TEST_F(GlyphOutlineTest, AMissingCodeFailsQuietlyAndBrokenOffsetsFlagTheContent) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::dejaVuSansTag(), text_testing::kDejaVuFace);
        ASSERT_NE(font, nullptr);
        GlyphOutlineBuilder missing(font, 0x4E00);
        EXPECT_EQ(fetchSwfGlyphOutline(missing), 0);
        EXPECT_FALSE(player.contentError());
        GlyphOutlineBuilder letter(font, 'e');
        EXPECT_EQ(fetchSwfGlyphOutline(letter), 1);
        EXPECT_GE(letter.outline->commandCount, 10);
    });
}

TEST(PackedFloat16Test, PacksAndUnpacks) {
    struct Case {
        float value;
        uint16_t code;
        int status;
    };
    const Case cases[] = {
        {1.0f, 0x4600, 0},   {-0.75f, 0xC300, 0}, {0.0f, 0, 0},
        {std::ldexp(1.0f, -20), 0, -1},           {std::ldexp(1.0f, 16), 0, 1},
        {0.1875f, 0x3B00, 0},
    };
    for (const Case& c : cases) {
        const PackedFloat16Result packed = packFloat16(c.value);
        EXPECT_EQ(packed.code, c.code) << c.value;
        EXPECT_EQ(packed.status, c.status) << c.value;
        if (c.status == 0) {
            EXPECT_EQ(unpackFloat16(packed.code), c.value);
        }
    }
}

TEST(NormalizeOutlineTest, ASquareIsCentredInTheUnitSquare) {
    GlyphOutline* square = GlyphOutline::create(5);
    const OutlineCommand commands[5] = {{0, 0, 0, 0, 0}, {1, 100, 0, 0, 0}, {1, 100, 100, 0, 0},
                                        {2, 0, 100, 50, 150}, {1, 0, 0, 0, 0}};
    std::copy(commands, commands + 5, square->commands);
    square->right = 100;
    square->bottom = 100;
    square->charCode = 'o';
    square->hintFlags = GlyphOutline::kXZone;
    square->packed[0] = 0x4600;
    square->packed[1] = 0x4600;
    square->packed[2] = 0xC300;
    NormalizedOutline* normal = normalizeOutline(*square);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->tag, NormalizedOutline::kTag);
    EXPECT_EQ(normal->totalBytes, 80u + 5 * 20);
    EXPECT_EQ(normal->headerBytes, 80u);
    EXPECT_EQ(normal->charCode, uint32_t('o'));
    EXPECT_FLOAT_EQ(normal->scale, 1.0f / 140);
    EXPECT_FLOAT_EQ(normal->offsetX, 1.0f / 7);
    EXPECT_FLOAT_EQ(normal->offsetY, 1.0f / 7);
    EXPECT_FLOAT_EQ(normal->emScale, 1024.0f / 140);
    EXPECT_FLOAT_EQ(normal->left, 1.0f / 7);
    EXPECT_FLOAT_EQ(normal->bottom, 6.0f / 7);
    EXPECT_FLOAT_EQ(normal->commands()[2].x, 6.0f / 7);
    EXPECT_FLOAT_EQ(normal->commands()[3].controlY, 1.0f / 7 + 150.0f / 140);
    EXPECT_EQ(normal->xZone, 1.0f);
    EXPECT_EQ(normal->xSpan, -0.75f);
    EXPECT_EQ(normal->yZone, 0.0f) << "without its flag the y values stay 0";
    EXPECT_EQ(normal->ySpan, 0.0f);
    std::free(normal);

    square->kind = GlyphOutline::kStroked;
    square->strokeWidth = 20;
    normal = normalizeOutline(*square);
    ASSERT_NE(normal, nullptr);
    EXPECT_FLOAT_EQ(normal->scale, 1.0f / 168) << "the stroke grows the bounds by half its width";
    EXPECT_FLOAT_EQ(normal->strokeWidth, 20.0f / 168);
    EXPECT_FLOAT_EQ(normal->left, normal->offsetX - 10.0f / 168);
    std::free(normal);
    GlyphOutline::destroy(square);

    GlyphOutline* dot = GlyphOutline::create(1);
    dot->commands[0] = {0, 0, 0, 0, 0};
    normal = normalizeOutline(*dot);
    EXPECT_FLOAT_EQ(normal->scale, 1 / 1.4f) << "an empty box counts as 1";
    std::free(normal);
    GlyphOutline::destroy(dot);
}

TEST(FontEngineOutlineSizeTest, PixelSizesOnlyForQuarterTurnsWithAGridFit) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        const char* label;
        int32_t gridFit;
        float rotation;
        float expected;
    };
    // Quarter-pixel size 48 (12 px), scale x 2, y 3.
    const Case cases[] = {
        {"upright, pixel fit", 1, 0, 36},          {"half turn, sub-pixel fit", 2, kPi, 36},
        {"quarter turn, pixel fit", 1, kPi / 2, 24}, {"45 degrees", 1, kPi / 4, 1024},
        {"no grid fit", 0, 0, 1024},               {"a rotation that is not a number", 1, NAN, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontEngineOutlineSize(48, c.gridFit, c.rotation, 2, 3), c.expected) << c.label;
}

TEST_F(GlyphOutlineTest, FontEngineGlyphsComeInTheEmOf1024AtAnySize) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(font, nullptr);
        for (float size : {1024.0f, 12.0f}) {
            GlyphOutlineBuilder builder(font, 'I');
            ASSERT_EQ(fetchFontEngineOutline(builder, size), 1);
            const GlyphOutline& outline = *builder.outline;
            EXPECT_EQ(outline.moveCount, 1);
            EXPECT_EQ(outline.commandCount, 5) << "a move and four lines";
            EXPECT_NEAR(outline.top, -0.729f * 1024, 1.0f) << "the cap height, y down, at size " << size;
            EXPECT_NEAR(outline.bottom, 0, 1.0f);
            EXPECT_EQ(outline.commands[0].type, OutlineCommand::kMoveTo);
        }
        GlyphOutlineBuilder none(font, 0x4E00);
        EXPECT_EQ(fetchFontEngineOutline(none, 1024), 0);
    });
}

TEST_F(GlyphOutlineTest, FontHashesAreKeptAndBrokenFontsHashToZero) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* engine = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(engine, nullptr);
        const uint32_t hash = fontHash(*engine);
        EXPECT_EQ(hash, superFastHash(engine->fontEngineData(), size_t(engine->fontEngineDataLength())));
        EXPECT_EQ(engine->fontHash(), hash);
        FontCharacter* swf = text_testing::defineFont(movie, text_testing::dejaVuSansTag(), text_testing::kDejaVuFace);
        ASSERT_NE(swf, nullptr);
        EXPECT_NE(fontHash(*swf), 0u);
        EXPECT_NE(fontHash(*swf), hash);
        EXPECT_FALSE(player.contentError());
        EXPECT_EQ(superFastHash(nullptr, 0), 0u);
    });
}

}  // namespace
