// Static text whose CSMTextSettings ask for advanced anti-aliasing draws
// its glyphs through the glyph renderer: one glyph run per glyph in the
// node's gray glyph fill, painted from glyph images. Masks and glyphs too
// large for images keep their outlines; text without the setting draws its
// small glyphs from cached images, composited together from one list.
#include <gtest/gtest.h>

#include <vector>

#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "tests/display/support/StaticTextScene.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

using namespace SwfGen;

class StaticTextAdvancedTest : public display_testing::StaticTextTest {
protected:
    static TextDefinition squares(uint16_t height, int32_t x, int32_t y, int count) {
        TextDefinition text;
        StaticTextRecord record;
        record.fontId = display_testing::kTextFontId;
        record.height = height;
        record.argb = 0xFF000000;
        record.x = x;
        record.y = y;
        for (int i = 0; i < count; i++)
            record.glyphs.push_back({uint32_t(i), height});
        text.records = {record};
        return text;
    }

    // The runs of the node's glyph fill of the glyph renderer, or of its
    // list of cached glyph images (premultiplied, drawn as they are); -1
    // without one.
    static int32_t glyphRuns(SObject* node, bool imageList = false) {
        if (node->renderCache() == nullptr)
            return -1;
        for (RColor* fill = node->renderCache()->edges.colours; fill != nullptr; fill = fill->chainNext) {
            if (fill->fillType() != FillType::GreyGlyphs)
                continue;
            const GlyphRunList& runs = *fill->glyphRuns();
            const bool images = runs.count() > 0 && runs.run(0).image != nullptr &&
                                runs.run(0).image->kind == GlyphImage::kPremultiplied;
            if (images == imageList)
                return runs.count();
        }
        return -1;
    }
};

TEST_F(StaticTextAdvancedTest, AdvancedTextQueuesItsGlyphsAndOthersKeepOutlines) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list, 10, 96, 64);
        display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
        SObject* advanced = frame.placeText(20, squares(display_testing::kTextHeight, 40, 500, 3), TextTag::DefineText);
        frame.askForAdvanced(advanced, 1);
        SObject* normal = frame.placeText(21, squares(display_testing::kTextHeight, 40, 1000, 3), TextTag::DefineText);
        // 300 pixels: above what glyph images take.
        SObject* huge = frame.placeText(22, squares(6000, 2000, 1200, 1), TextTag::DefineText);
        frame.askForAdvanced(huge, 1);
        SObject* mask = frame.placeText(23, squares(display_testing::kTextHeight, 40, 1100, 1), TextTag::DefineText);
        frame.askForAdvanced(mask, 1);
        mask->setClipDepth(mask->depth() + 1);

        const PixelCanvas& pixels = frame.render();
        EXPECT_FALSE(player.contentError());
        EXPECT_EQ(glyphRuns(advanced), 3);
        EXPECT_EQ(glyphRuns(normal), -1);
        EXPECT_EQ(glyphRuns(normal, true), 3) << "cached images, composited from one list";
        EXPECT_EQ(glyphRuns(advanced, true), -1);
        EXPECT_EQ(glyphRuns(huge), 0) << "prepared, but drawn as an outline";
        EXPECT_EQ(glyphRuns(mask), -1);

        // The squares are 20 pixels wide and 14 high on the baseline at row
        // 25 (the outlines' at row 50), side by side from x = 2: the glyph
        // images cover their insides as the outlines do, and nothing far
        // outside.
        for (int32_t x : {4, 12, 30, 50, 60}) {
            EXPECT_EQ(pixels.pixel32(x, 18) & 0xFFFFFF, 0u) << x;
            EXPECT_EQ(pixels.pixel32(x, 43) & 0xFFFFFF, 0u) << x;
        }
        EXPECT_EQ(pixels.pixel32(30, 5) & 0xFFFFFF, 0xFFFFFFu) << "above the glyphs";
        EXPECT_EQ(pixels.pixel32(80, 18) & 0xFFFFFF, 0xFFFFFFu) << "right of the glyphs";
    });
}

TEST_F(StaticTextAdvancedTest, ARepeatedGlyphIsOneCachedImageAtEachPlace) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list, 10, 96, 64);
        display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
        TextDefinition text = squares(display_testing::kTextHeight, 40, 500, 3);
        // Glyph 1 three times, 22 pixels apart; then glyph 0 once.
        for (auto& glyph : text.records[0].glyphs)
            glyph = {1, 440};
        text.records[0].glyphs.push_back({0, 440});
        SObject* node = frame.placeText(20, text, TextTag::DefineText);

        const PixelCanvas& pixels = frame.render();
        EXPECT_FALSE(player.contentError());
        ASSERT_EQ(glyphRuns(node, true), 4);
        const GlyphRunList* runs = nullptr;
        for (RColor* fill = node->renderCache()->edges.colours; fill != nullptr; fill = fill->chainNext) {
            if (fill->fillType() == FillType::GreyGlyphs)
                runs = fill->glyphRuns();
        }
        ASSERT_NE(runs, nullptr);
        for (int32_t i = 1; i < 3; i++) {
            EXPECT_EQ(runs->run(i).image, runs->run(0).image) << i;
            EXPECT_EQ(runs->run(i).x0 - runs->run(0).x0, 22 * i) << i;
        }
        EXPECT_NE(runs->run(3).image, runs->run(0).image) << "another glyph";
        // Each square shows at its place, the gaps between them do not.
        for (int32_t x : {12, 34, 56, 78})
            EXPECT_EQ(pixels.pixel32(x, 18) & 0xFFFFFF, 0u) << x;
        for (int32_t x : {23, 45})
            EXPECT_EQ(pixels.pixel32(x, 18) & 0xFFFFFF, 0xFFFFFFu) << x;
    });
}

}  // namespace
