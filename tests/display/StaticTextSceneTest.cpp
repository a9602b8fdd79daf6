// A scene of static text against its reference image: DefineText and
// DefineText2 glyphs, a selection's highlight, a text used as a clip layer
// and Shift-JIS text drawn with the platform's fonts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/StaticText.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "tests/display/support/StaticTextScene.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using namespace SwfGen;

class StaticTextSceneTest : public display_testing::StaticTextTest {};

constexpr uint16_t kInformedFontId = 6;

TextDefinition textOf(uint16_t fontId, uint32_t argb, int32_t x, int32_t y, std::vector<uint32_t> glyphs) {
    TextDefinition text;
    StaticTextRecord record;
    record.fontId = fontId;
    record.height = display_testing::kTextHeight;
    record.argb = argb;
    record.x = x;
    record.y = y;
    for (uint32_t glyph : glyphs)
        record.glyphs.push_back({glyph, 440});
    text.records = {record};
    return text;
}

TEST_F(StaticTextSceneTest, TheSceneMatchesItsReference) {
    // Painted by one thread, then by several in bands: the same bytes.
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    std::vector<uint32_t> alone;
    RenderThreadPool* const passes[2] = {nullptr, &pool};
    for (RenderThreadPool* threads : passes) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            list.renderHost().setRenderThreads(threads);
            StaticTextFrame frame(player, list, 10, 96, 64);
            display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
            FontDefinition informed = display_testing::squareGlyphFont();
            informed.id = kInformedFontId;
            display_testing::readFontTag(frame.content, informed, FontTag::DefineFont);
            FontInfoDefinition info;
            info.fontId = kInformedFontId;
            info.name = "\x5F\x83\x53\x83\x56\x83\x62\x83\x4E";  // "_ゴシック"
            info.flags = kFontInfoShiftJis;
            info.codes = {0x82A0, 0x82A2, 0x82A4, 0x82A6};  // あいうえ
            display_testing::readFontInfoTag(frame.content, info, FontInfoTag::DefineFontInfo);

            // Opaque blue DefineText, then translucent red DefineText2 with its
            // second glyph selected.
            frame.placeText(20, textOf(display_testing::kTextFontId, 0xFF2040C0, 40, 500, {0, 1}), TextTag::DefineText);
            SObject* selected = frame.placeText(
                21, textOf(display_testing::kTextFontId, 0x80E02020, 1000, 500, {2, 3}), TextTag::DefineText2);
            ASSERT_TRUE(StaticText::setSelected(*selected, 2, 1, 1, 1));
            // Shift-JIS text in the platform's face.
            frame.placeText(22, textOf(kInformedFontId, 0xFF000000, 20, 1100, {0, 1, 2}), TextTag::DefineText);
            // A text as a clip layer over a green rectangle.
            SObject* mask =
                frame.placeText(23, textOf(display_testing::kTextFontId, 0xFF000000, 1400, 1100, {0}),
                                TextTag::DefineText2);
            mask->setClipDepth(mask->depth() + 1);
            frame.place(24, SCharacter::kShape, 32,
                        display_testing::filledRectShape(1300, 700, 600, 500, FillStyle::solid(0xFF20A040)));

            const PixelCanvas& pixels = frame.render();
            list.renderHost().setRenderThreads(nullptr);
            EXPECT_FALSE(player.contentError());
            if (threads != nullptr) {
                EXPECT_EQ(pixels.pixels32(), alone) << "banded";
                return;
            }
            alone = pixels.pixels32();
            const std::string reference = std::string(TILERUNNER_TEXT_REFERENCES) + "/static-text.png";
            // Outlines are exact; FreeType's glyphs may differ by one unit.
            EXPECT_EQ(bytesOffReference(imageOfCanvas(pixels), reference, 1), std::optional<size_t>(0)) << reference;
        });
    }
}

}  // namespace
