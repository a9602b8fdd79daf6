// Static text in the draw step: glyph outlines in their records' colours,
// the glyph scale by player version, bit widths that end drawing, selection
// highlights below their glyphs, a text used as a mask, and the glyph images
// a text keeps for being drawn again unchanged, let go without the canvas
// they were drawn for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "content/FontCharacter.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/NodeRenderCache.h"
#include "display/StaticTextPlacedImages.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "memory/SystemMalloc.h"
#include "memory/VMPI.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "text/field/glyph/GlyphEngine.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tools/swfgen/SwfTextWriter.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/StaticTextScene.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

using namespace SwfGen;
using display_testing::DisplayTreeTest;
using display_testing::oneGlyphText;

class StaticTextDrawTest : public display_testing::StaticTextTest {};

TEST(StaticTextScaleTest, GlyphScaleByPlayerVersion) {
    MATRIX m;
    StaticText::glyphScale(20480, 20480, true, m);
    EXPECT_TRUE(m.isFloat);
    EXPECT_EQ(m.a.real, 1.0f);
    StaticText::glyphScale(20480, 20480, false, m);
    EXPECT_FALSE(m.isFloat);
    EXPECT_EQ(m.a.fixed, 3 * 20480) << "65536 / 20480 truncates to 3";
    EXPECT_EQ(m.d.fixed, 3 * 20480);
}

TEST_F(StaticTextDrawTest, RecordColoursDrawTheGlyphs) {
    const struct {
        TextTag tag;
        uint32_t argb;
        uint32_t expected;
    } cases[] = {
        {TextTag::DefineText, 0x80FF0000, 0xFF0000},   // no alpha in the tag: opaque
        {TextTag::DefineText2, 0xFFFF0000, 0xFF0000},
        {TextTag::DefineText2, 0x80FF0000, 0xFF7F7F},  // translucent over white
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            SObject* text = scene.placeText(oneGlyphText(c.argb), c.tag);
            scene.paint({text});
            EXPECT_FALSE(player.contentError());
            EXPECT_EQ(scene.pixel(10, 20), c.expected) << "inside the glyph, tag " << int(c.tag);
            EXPECT_EQ(scene.pixel(30, 20), 0xFFFFFFu) << "right of the glyph";
            EXPECT_EQ(scene.pixel(10, 8), 0xFFFFFFu) << "above the glyph";
        });
    }
}

TEST_F(StaticTextDrawTest, FieldWidthsAbove32EndDrawingWithAContentError) {
    for (int bits : {32, 33}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            TextDefinition text = oneGlyphText(0xFF0000FF, bits);
            if (bits > 32)
                text.records[0].glyphs.clear();  // the writer cannot write 33-bit fields
            SObject* node = scene.placeText(text, TextTag::DefineText2);
            scene.paint({node});
            EXPECT_EQ(player.contentError(), bits > 32) << bits;
            EXPECT_EQ(scene.pixel(10, 20), bits > 32 ? 0xFFFFFFu : 0x0000FFu) << bits;
        });
    }
}

TEST_F(StaticTextDrawTest, ASelectedGlyphsHighlightLiesBelowIt) {
    const struct {
        FontTag font;
        uint32_t belowBaseline;
    } cases[] = {{FontTag::DefineFont2, 0x00FF00}, {FontTag::DefineFont, 0xFFFFFF}};
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list, c.font);
            SObject* text = scene.placeText(oneGlyphText(0xFF0000FF), TextTag::DefineText2);
            TextSelection& selection = text->ensureTextSelection();
            selection.colour = 0xFF00FF00;
            selection.selected = {1};
            selection.selectedCount = 1;
            scene.paint({text});
            EXPECT_EQ(scene.pixel(10, 20), 0x0000FFu) << "the glyph over its highlight";
            EXPECT_EQ(scene.pixel(10, 27), c.belowBaseline) << "a font without layout has no advance box";
        });
    }
}

TEST_F(StaticTextDrawTest, AStaticTextMaskClipsByItsGlyphs) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextScene scene(player, list);
        SObject* mask = scene.placeText(oneGlyphText(0xFF0000FF), TextTag::DefineText2);
        SObject* square = scene.place(40, SCharacter::kShape, 32,
                                      display_testing::filledRectShape(0, 0, 900, 600, FillStyle::solid(0xFFFF0000)));
        scene.paint({square}, mask);
        for (RColor* c = mask->renderCache()->edges.colours; c != nullptr; c = c->chainNext)
            EXPECT_EQ(c->fillType(), FillType::Clip) << "a mask makes no text colours";
        EXPECT_EQ(scene.pixel(10, 20), 0xFF0000u) << "inside a glyph";
        EXPECT_EQ(scene.pixel(40, 20), 0xFFFFFFu) << "inside the square, outside the glyphs";
        EXPECT_FALSE(player.contentError());
    });
}

// A text whose second record names a font the content has not defined yet.
TextDefinition textWithALateFont() {
    TextDefinition text = oneGlyphText(0xFF0000FF);
    StaticTextRecord later;
    later.fontId = uint16_t(display_testing::kTextFontId + 1);
    later.height = display_testing::kTextHeight;
    later.argb = 0xFF00FF00;
    later.x = 500;  // pixel 25
    later.glyphs = {{0, 1024}};
    text.records.push_back(later);
    return text;
}

// Drawn again, a text gives the bytes it gives with nothing kept: the kept
// images moved with it by whole pixels, drawn anew for anything else.
TEST_F(StaticTextDrawTest, ATextDrawnAgainUsesTheImagesItKeptOnlyWhileWhatChoseThemIsUnchanged) {
    enum class Change { kNone, kColourTransform, kMove, kQuarterPixelMove, kCachePurged, kFontDefined, kContentError };
    constexpr uint32_t kPartly = 0xFFFFFFFF;  // neither the glyph's colour nor white
    const struct {
        Change change;
        uint32_t glyph;      // pixel (10, 20)
        uint32_t leftEdge;   // pixel (2, 20): the first glyph's first column
        uint32_t lateGlyph;  // pixel (30, 20)
    } cases[] = {
        {Change::kNone, 0x0000FF, 0x0000FF, 0xFFFFFF},
        {Change::kColourTransform, 0xFF00FF, 0xFF00FF, 0xFFFFFF},
        {Change::kMove, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
        {Change::kQuarterPixelMove, 0x0000FF, kPartly, 0xFFFFFF},
        {Change::kCachePurged, 0x0000FF, 0x0000FF, 0xFFFFFF},
        {Change::kFontDefined, 0x0000FF, 0x0000FF, 0x00FF00},
        {Change::kContentError, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},  // records draw nothing after one
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            SObject* text = scene.placeText(textWithALateFont(), TextTag::DefineText2);
            scene.paint({text});
            ASSERT_NE(text->placedImages(), nullptr);
            ASSERT_EQ(text->placedImages()->placed().size(), 1u) << "one glyph shown, from the image cache";
            EXPECT_EQ(scene.pixel(2, 20), 0x0000FFu);
            EXPECT_EQ(scene.pixel(30, 20), 0xFFFFFFu) << "no font yet";
            // The next frame draws the text afresh.
            text->freeRenderCache();
            switch (c.change) {
                case Change::kNone:
                    break;
                case Change::kColourTransform:
                    scene.textTransform.redOffset = 255;
                    scene.textTransform.classify();
                    break;
                case Change::kMove:
                    scene.textShift = display_testing::kTextAa;
                    break;
                case Change::kQuarterPixelMove:
                    scene.textShift = 1;
                    break;
                case Change::kCachePurged:
                    GlyphEngine::get(&player)->purge(UINT32_MAX);
                    break;
                case Change::kFontDefined: {
                    SwfGen::FontDefinition font = display_testing::squareGlyphFont();
                    font.id = uint16_t(display_testing::kTextFontId + 1);
                    display_testing::readFontTag(scene.content, font, FontTag::DefineFont2);
                    break;
                }
                case Change::kContentError:
                    player.setContentError();
                    break;
            }
            scene.paint({text});
            EXPECT_EQ(player.contentError(), c.change == Change::kContentError);
            EXPECT_EQ(scene.pixel(10, 20), c.glyph) << int(c.change);
            if (c.leftEdge == kPartly) {
                EXPECT_NE(scene.pixel(2, 20), 0x0000FFu) << int(c.change);
                EXPECT_NE(scene.pixel(2, 20), 0xFFFFFFu) << int(c.change);
            } else {
                EXPECT_EQ(scene.pixel(2, 20), c.leftEdge) << int(c.change);
            }
            EXPECT_EQ(scene.pixel(30, 20), c.lateGlyph) << int(c.change);
            const std::vector<uint32_t> drawn = scene.canvas.pixels32();
            text->placedImages()->forget();
            text->freeRenderCache();
            scene.paint({text});
            EXPECT_EQ(drawn, scene.canvas.pixels32()) << "the same bytes with nothing kept, " << int(c.change);
        });
    }
}

// The collector's last sweep lets a node's drawing go after the view and
// its canvases are gone: the glyph images are released without the
// canvas's lock, which a dead canvas leaves as any word at all (here one
// that reads as held; a watchdog frees it if the release waits on it).
TEST_F(StaticTextDrawTest, GlyphImagesAreLetGoWithoutTheCanvasTheyWereDrawnFor) {
    withDisplayList([&](CorePlayer& player, DisplayList& list) {
        TextScene scene(player, list);
        SObject* text = scene.placeText(oneGlyphText(0xFF0000FF), TextTag::DefineText2);
        scene.paint({text});
        int32_t runs = 0;
        for (RColor* fill = text->renderCache()->edges.colours; fill != nullptr; fill = fill->chainNext)
            runs += fill->glyphRuns() != nullptr ? fill->glyphRuns()->count() : 0;
        ASSERT_GT(runs, 0) << "the glyph is drawn from an image";

        vmpi_spin_lock_t& canvasLock = testCanvasLock();
        vmpiSpinLockAcquire(&canvasLock);
        std::atomic<bool> released{false};
        std::atomic<bool> forced{false};
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!released && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!released)
                forced = true;
            vmpiSpinLockRelease(&canvasLock);
        });
        text->freeRenderCache();
        released = true;
        watchdog.join();
        EXPECT_FALSE(forced) << "letting the glyphs go waited on the canvas's lock";
    });
}

}  // namespace
