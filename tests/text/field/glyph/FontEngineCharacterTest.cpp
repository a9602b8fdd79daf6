// Fonts of the font engine as font characters: the DefineFont4 handler and
// its table, the lazy opening, the character map, outlines read as twip
// segments and glyphs rendered into the record's bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "content/FontCharacter.h"
#include "content/OutlineSegmentReader.h"
#include "display/geometry/Matrix.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFont.h"
#include "tools/swfgen/SwfBuffer.h"

namespace {

using text_testing::TextFieldTest;

class FontEngineCharacterTest : public TextFieldTest {};

TEST_F(FontEngineCharacterTest, DefineFont4FontsHaveATableOfTheirOwn) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(player.contentError());
        EXPECT_EQ(font->tagCode(), FontCharacter::kDefineFont4);
        EXPECT_EQ(font->id(), 2);
        EXPECT_NE(font->fontEngineDataLength(), 0);
        EXPECT_EQ(movie->findFontCharacter(text_testing::kNimbusFace, 0, false), nullptr)
            << "the font-name table holds the SWF fonts only";
        EXPECT_EQ(movie->findFontCharacter(text_testing::kBoxFace, 0, false, true), nullptr);
        ASSERT_NE(font->fontEngineFont(), nullptr);
        EXPECT_TRUE(font->ownsFontEngineFont());
        EXPECT_EQ(font->fontEngineFont()->ownerRecord(), font);
        ASSERT_NE(font->outlineScaler(), nullptr);
        EXPECT_GT(font->glyphCount(), 95);
    });
}

TEST_F(FontEngineCharacterTest, DefineFont4WithoutDataOrWithADamagedNameHasNoFont) {
    struct Case {
        const char* label;
        std::vector<uint8_t> body;
        bool damaged;
    };
    const Case cases[] = {
        {"a name and no data", {7, 0, 0x02, 'N', 'o', 0}, false},
        {"the name runs to the tag's end", {8, 0, 0x04, 'N', 'o'}, true},
        {"no flags", {9, 0}, true},
    };
    for (const Case& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            SwfGen::SwfBuffer tag;
            SwfGen::writeTagHeader(tag, FontCharacter::kDefineFont4, c.body.size());
            tag.append(c.body);
            FontCharacter* font = text_testing::defineFont(movie, tag.bytes(), "No", FontCharacter::kItalic);
            EXPECT_EQ(player.contentError(), c.damaged) << c.label;
            if (!c.damaged) {
                ASSERT_NE(font, nullptr) << c.label;
                EXPECT_EQ(font->fontEngineFont(), nullptr) << c.label;
                EXPECT_EQ(font->outlineScaler(), nullptr) << c.label;
                EXPECT_EQ(font->glyphForChar('A'), FontCharacter::kNoGlyph) << c.label;
            }
        });
    }
}

TEST_F(FontEngineCharacterTest, CodesWithoutAGlyphAnswerNoGlyph) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->glyphForChar('A'), FontCharacter::kNoGlyph);
        EXPECT_NE(font->glyphForChar('A'), 0);
        EXPECT_EQ(font->glyphForChar(0x4E00), FontCharacter::kNoGlyph) << "mapped to glyph 0";
    });
}

TEST_F(FontEngineCharacterTest, AWrappedFontIsNeverReleasedByItsRecord) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        FontCharacter* owner = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(owner, nullptr);
        FontEngineFont* engineFont = owner->fontEngineFont();
        ASSERT_NE(engineFont, nullptr);
        FontCharacter* wrapper = FontCharacter::create(movie, 0, FontCharacter::kDefineFont2);
        wrapper->initForFont(getFontEngineContext(), engineFont);
        EXPECT_EQ(wrapper->kind(), FontCharacter::kKind);
        EXPECT_EQ(wrapper->tagCode(), FontCharacter::kDefineFont4);
        EXPECT_EQ(wrapper->fontFlags(), FontCharacter::kWideCodes);
        EXPECT_FALSE(wrapper->ownsFontEngineFont());
        const uint16_t glyph = wrapper->glyphForChar('B');
        EXPECT_NE(glyph, FontCharacter::kNoGlyph);
        MATRIX scale;
        scale.setFixedScale(0x4000000, 0x4000000);
        wrapper->prepareOutline(glyph, scale);
        // Wrapping another font releases what the record held, never the font.
        wrapper->initForFont(getFontEngineContext(), nullptr);
        EXPECT_EQ(owner->glyphForChar('B'), glyph) << "the owner's font is still whole";
    });
}

TEST_F(FontEngineCharacterTest, AGlyphOutlineReadsAsTwipSegments) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(font, nullptr);
        MATRIX scale;
        scale.setFloatScale(1024.0f, 1024.0f);
        font->prepareOutline(font->glyphForChar('I'), scale);
        EXPECT_FALSE(scale.isFloat) << "the matrix is made fixed in place";
        EXPECT_EQ(scale.a.fixed, 0x4000000);
        FontCharacter::OutlineSegment segment{};
        ASSERT_EQ(font->nextOutlineSegment(nullptr, &segment), FontCharacter::kSegmentMove);
        int drawn = 0;
        int32_t top = 0;
        while (font->nextOutlineSegment(nullptr, &segment) == FontCharacter::kSegmentDrawn) {
            drawn++;
            EXPECT_TRUE(segment.isLine) << "the I of a sans face is a box";
            top = std::min(top, segment.endY);
        }
        EXPECT_EQ(drawn, 4);
        // The scaler turns y down again: the cap height, 0.729 em of 1024
        // units, lies above the baseline at about −14930 twips.
        EXPECT_NEAR(top, -14930, 20);
        EXPECT_EQ(font->nextOutlineSegment(nullptr, &segment), FontCharacter::kOutlineEnd);
    });
}

TEST_F(FontEngineCharacterTest, GlyphsRenderGrayOrSubpixel) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
        ASSERT_NE(font, nullptr);
        const uint16_t glyph = font->glyphForChar('H');
        MATRIX size;
        size.setFixedScale(24 << 16, 24 << 16);
        ASSERT_TRUE(font->renderGlyph(glyph, size, false, true));
        const EngineBitmap gray = font->renderedGlyph();
        EXPECT_FALSE(gray.subpixel);
        EXPECT_GT(gray.width, 10);
        EXPECT_EQ(gray.height, 18) << "a cap height of 0.729 em at 24 px, hinted to whole pixels";
        EXPECT_EQ(gray.pitch, gray.width);
        ASSERT_TRUE(font->renderGlyph(glyph, size, true, true));
        const EngineBitmap& lcd = font->renderedGlyph();
        EXPECT_TRUE(lcd.subpixel);
        EXPECT_EQ(lcd.pitch, lcd.width * 3);
        MATRIX empty;
        empty.setFixedScale(0, 0);
        EXPECT_FALSE(font->renderGlyph(glyph, empty, false, false));
    });
}

TEST_F(FontEngineCharacterTest, TrueTypeDefineFont4GlyphsOutlineAndRender) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        FontCharacter* font =
            text_testing::defineFont(movie, text_testing::dejaVuSansFont4Tag(), text_testing::kDejaVuFace);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->outlineScaler(), nullptr);
        MATRIX scale;
        scale.setFloatScale(1024.0f, 1024.0f);
        font->prepareOutline(font->glyphForChar('I'), scale);
        FontCharacter::OutlineSegment segment{};
        ASSERT_EQ(font->nextOutlineSegment(nullptr, &segment), FontCharacter::kSegmentMove);
        int drawn = 0;
        int32_t top = 0;
        while (font->nextOutlineSegment(nullptr, &segment) == FontCharacter::kSegmentDrawn) {
            drawn++;
            EXPECT_TRUE(segment.isLine);
            top = std::min(top, segment.endY);
        }
        EXPECT_EQ(drawn, 4) << "a box, closed back to its start";
        // DejaVu's cap height, 1493 of 2048 units, above the baseline.
        EXPECT_NEAR(top, -14930, 20);
        // 'O' keeps its curves as quadratics.
        font->prepareOutline(font->glyphForChar('O'), scale);
        int curves = 0;
        while (font->nextOutlineSegment(nullptr, &segment) != FontCharacter::kOutlineEnd)
            curves += segment.isLine ? 0 : 1;
        EXPECT_GE(curves, 8);
        const uint16_t glyph = font->glyphForChar('H');
        MATRIX size;
        size.setFixedScale(24 << 16, 24 << 16);
        for (bool hinted : {false, true}) {
            ASSERT_TRUE(font->renderGlyph(glyph, size, false, hinted)) << hinted;
            const EngineBitmap gray = font->renderedGlyph();
            EXPECT_FALSE(gray.subpixel);
            EXPECT_EQ(gray.pitch, gray.width);
            EXPECT_GE(gray.height, 18) << "a cap height of 0.729 em at 24 px";
            EXPECT_LE(gray.height, 19);
            EXPECT_NEAR(gray.top, 18, 1);
            ASSERT_TRUE(font->renderGlyph(glyph, size, true, hinted)) << hinted;
            const EngineBitmap& lcd = font->renderedGlyph();
            EXPECT_TRUE(lcd.subpixel);
            EXPECT_EQ(lcd.pitch, lcd.width * 3);
            // The filter spreads coverage by up to a pixel on each side.
            EXPECT_NEAR(lcd.width, gray.width, 2);
        }
    });
}

TEST(OutlineSegmentReaderTest, CommandWordsBecomeTwipSegments) {
    // Move to (1, 0.5) units; line to (0, 0); curve through (1, 1) to (2, 0);
    // a line cut short by the buffer's end.
    const int32_t words[] = {1, 65536, 32768, 2, 0, 0, 3, 65536, 65536, 131072, 0, 2, 5};
    OutlineSegmentReader reader;
    reader.start(words, sizeof words / sizeof words[0]);
    OutlineSegmentReader::Segment s{};
    ASSERT_EQ(reader.next(nullptr, &s), OutlineSegmentReader::kMove);
    EXPECT_EQ(s.endX, 20) << "65536 is 20 twips";
    EXPECT_EQ(s.endY, 10) << "32768 is 10 twips";
    ASSERT_EQ(reader.next(nullptr, &s), OutlineSegmentReader::kDrawn);
    EXPECT_EQ(s.startX, 20);
    EXPECT_EQ(s.startY, 10);
    EXPECT_EQ(s.controlX, 10);
    EXPECT_EQ(s.controlY, 5);
    EXPECT_EQ(s.endX, 0);
    EXPECT_EQ(s.endY, 0);
    EXPECT_TRUE(s.isLine);
    ASSERT_EQ(reader.next(nullptr, &s), OutlineSegmentReader::kDrawn);
    EXPECT_FALSE(s.isLine);
    EXPECT_EQ(s.controlX, 20);
    EXPECT_EQ(s.controlY, 20);
    EXPECT_EQ(s.endX, 40);
    EXPECT_EQ(reader.next(nullptr, &s), OutlineSegmentReader::kEnd) << "never read past the words";
    EXPECT_EQ(reader.next(nullptr, &s), OutlineSegmentReader::kEnd);
}

TEST(OutlineSegmentReaderTest, MatricesMapPointsAndUnknownCommandsEnd) {
    const int32_t words[] = {1, 65536, 0, 2, 65536, 65536, 7, 0, 0};
    MATRIX twice;
    twice.setFixedScale(2 << 16, 2 << 16);
    OutlineSegmentReader reader;
    reader.start(words, sizeof words / sizeof words[0]);
    OutlineSegmentReader::Segment s{};
    ASSERT_EQ(reader.next(&twice, &s), OutlineSegmentReader::kMove);
    EXPECT_EQ(s.endX, 40);
    ASSERT_EQ(reader.next(&twice, &s), OutlineSegmentReader::kDrawn);
    EXPECT_EQ(s.controlX, 40);
    EXPECT_EQ(s.controlY, 20);
    EXPECT_EQ(s.endY, 40);
    EXPECT_EQ(reader.next(&twice, &s), OutlineSegmentReader::kEnd);
}

}  // namespace
