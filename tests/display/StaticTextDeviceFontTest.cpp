// Static text with Shift-JIS font information drawn with the platform's
// fonts by the render pass, probed once; texts or fonts that cannot draw
// this way draw their outlines.
#include <gtest/gtest.h>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "tests/display/support/StaticTextScene.h"
#include "tests/display/support/TileScene.h"

namespace {

using namespace SwfGen;

class StaticTextDeviceFontTest : public display_testing::StaticTextTest {};

// "_ゴシック" in Shift-JIS: the platform's Gothic face.
const std::string kShiftJisGothic = "\x5F\x83\x53\x83\x56\x83\x62\x83\x4E";
// あ in Shift-JIS.
constexpr uint16_t kShiftJisA = 0x82A0;

// The square font as DefineFont, its glyph 0 given the code by a font
// information of those flags.
void readInformedFont(ScriptPlayer* movie, uint8_t infoFlags, const std::string& name = kShiftJisGothic) {
    display_testing::readFontTag(movie, display_testing::squareGlyphFont(), FontTag::DefineFont);
    FontInfoDefinition info;
    info.fontId = display_testing::kTextFontId;
    info.name = name;
    info.flags = infoFlags;
    info.codes = {kShiftJisA, 'B', 'C', 'D'};
    display_testing::readFontInfoTag(movie, info, FontInfoTag::DefineFontInfo);
}

// Pixels of the glyph's box (x 2..21, y 11..24) that are not white: the
// square outline fills all 280 of them, a rendered あ far fewer.
int inkedPixels(const PixelCanvas& pixels) {
    int inked = 0;
    for (int32_t y = 11; y < 25; y++)
        for (int32_t x = 2; x < 22; x++)
            inked += (pixels.pixel32(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return inked;
}

constexpr int kSquareInk = 20 * 14;

TEST_F(StaticTextDeviceFontTest, ShiftJisTextDrawsWithAPlatformFaceProbedOnce) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list);
        readInformedFont(frame.content, kFontInfoShiftJis);
        SObject* text = frame.placeText(20, display_testing::oneGlyphText(0xFF0000FF), TextTag::DefineText);
        const int inked = inkedPixels(frame.render());
        EXPECT_FALSE(player.contentError());
        EXPECT_GT(inked, 20) << "the glyph shows";
        EXPECT_LT(inked, kSquareInk * 3 / 4) << "not the square outline";
        FontCharacter* font = frame.content->fonts().findById(display_testing::kTextFontId);
        EXPECT_EQ(text->character()->deviceFontState, SCharacter::kDeviceFontsUsable);
        EXPECT_EQ(font->deviceFontState, SCharacter::kDeviceFontsUsable);

        // A usable text is not probed again: the font's new state is not read.
        font->deviceFontState = SCharacter::kDeviceFontsUnusable;
        text->setDirty(SObject::kNeedsRedraw);
        list.invalidateAll();
        EXPECT_LT(inkedPixels(frame.render()), kSquareInk * 3 / 4);

        // Without device fonts the next frame draws the outlines, not the
        // images the last one built.
        list.setAllowsDeviceFonts(false);
        list.invalidateAll();
        EXPECT_EQ(inkedPixels(frame.render()), kSquareInk);
    });
}

TEST_F(StaticTextDeviceFontTest, TextsThatCannotUseThePlatformsFontsDrawTheirOutlines) {
    const struct {
        const char* what;
        uint8_t infoFlags;
        std::string name;
        TextTag tag;
        bool allowed;
        SCharacter::DeviceFontState textState;
    } cases[] = {
        {"ANSI font information", kFontInfoAnsi, kShiftJisGothic, TextTag::DefineText, true,
         SCharacter::kDeviceFontsUnusable},
        {"Shift-JIS with small text", kFontInfoShiftJis | kFontInfoSmallText, kShiftJisGothic, TextTag::DefineText,
         true, SCharacter::kDeviceFontsUnusable},
        {"a name that is no text", kFontInfoShiftJis, "\x81", TextTag::DefineText, true,
         SCharacter::kDeviceFontsUnusable},
        {"DefineText2", kFontInfoShiftJis, kShiftJisGothic, TextTag::DefineText2, true,
         SCharacter::kDeviceFontsUntested},
        {"a display list without device fonts", kFontInfoShiftJis, kShiftJisGothic, TextTag::DefineText, false,
         SCharacter::kDeviceFontsUntested},
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            StaticTextFrame frame(player, list);
            list.setAllowsDeviceFonts(c.allowed);
            readInformedFont(frame.content, c.infoFlags, c.name);
            SObject* text = frame.placeText(20, display_testing::oneGlyphText(0xFF0000FF), c.tag);
            EXPECT_EQ(inkedPixels(frame.render()), kSquareInk) << c.what;
            EXPECT_EQ(text->character()->deviceFontState, c.textState) << c.what;
        });
    }
}

TEST_F(StaticTextDeviceFontTest, ATextInACachedBitmapOrAClipLayerDrawsAsOnTheStage) {
    enum class Placing { kOnStage, kCached, kMasked };
    // The stage's bytes, the text in a plain sprite.
    std::vector<uint32_t> onStage;
    for (Placing placing : {Placing::kOnStage, Placing::kCached, Placing::kMasked}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            StaticTextFrame frame(player, list);
            readInformedFont(frame.content, kFontInfoShiftJis);
            // A rectangle over the left 12 pixels masks the sprite.
            constexpr int32_t kMaskRight = 12;
            if (placing == Placing::kMasked) {
                SObject* mask = frame.place(
                    40, SCharacter::kShape, 32,
                    display_testing::filledRectShape(0, 0, kMaskRight * 20, 640, FillStyle::solid(0xFF000000)));
                mask->setClipDepth(mask->depth() + 1);
            }
            SObject* sprite = frame.place(30, SCharacter::kSprite, 39, {});
            sprite->setCacheAsBitmap(placing == Placing::kCached);
            SObject* text =
                frame.placeText(20, display_testing::oneGlyphText(0xFF0000FF), TextTag::DefineText, sprite);
            const PixelCanvas& pixels = frame.render();
            EXPECT_FALSE(player.contentError());
            EXPECT_EQ(text->character()->deviceFontState, SCharacter::kDeviceFontsUsable);
            std::vector<uint32_t> drawn;
            for (int32_t y = 0; y < pixels.height(); y++)
                for (int32_t x = 0; x < pixels.width(); x++)
                    drawn.push_back(pixels.pixel32(x, y) & 0xFFFFFF);
            if (placing == Placing::kOnStage) {
                EXPECT_GT(inkedPixels(pixels), 20);
                EXPECT_LT(inkedPixels(pixels), kSquareInk * 3 / 4) << "not the square outline";
                onStage = drawn;
                return;
            }
            ASSERT_EQ(drawn.size(), onStage.size());
            size_t differing = 0;
            for (int32_t y = 0; y < pixels.height(); y++)
                for (int32_t x = 0; x < pixels.width(); x++) {
                    const size_t at = size_t(y * pixels.width() + x);
                    const bool shown = placing == Placing::kCached || x < kMaskRight;
                    differing += drawn[at] != (shown ? onStage[at] : 0xFFFFFFu);
                }
            EXPECT_EQ(differing, 0u) << (placing == Placing::kCached ? "cached" : "masked");
        });
    }
}

}  // namespace
