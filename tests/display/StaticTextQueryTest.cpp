// The static text queries: selection bytes, the text with and without line
// separators, hit tests against advance boxes and the glyph walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/StaticText.h"
#include "tests/display/support/StaticTextScene.h"

namespace {

using namespace SwfGen;
using display_testing::DisplayTreeTest;

class StaticTextQueryTest : public display_testing::StaticTextTest {};

// Two lines, "ABC" on the baseline of 500 twips and "DCBA" 600 twips below
// (more than the 400-twip height): glyph numbers 0..2 and 3..6.
TextDefinition twoLineText() {
    TextDefinition text;
    StaticTextRecord first;
    first.fontId = display_testing::kTextFontId;
    first.height = display_testing::kTextHeight;
    first.argb = 0xFF000000;
    first.x = 40;
    first.y = 500;
    first.glyphs = {{0, 400}, {1, 400}, {2, 400}};
    StaticTextRecord second;
    second.x = 40;
    second.y = 1100;
    second.glyphs = {{3, 400}, {2, 400}, {1, 400}, {0, 400}};
    text.records = {first, second};
    return text;
}

TEST_F(StaticTextQueryTest, TheTextOfGlyphRanges) {
    const struct {
        int32_t first, last;
        const char16_t* separator;
        std::u16string expected;
        bool multiline;
    } cases[] = {
        {0, 100, u"\n", u"ABC\nDCBA", true},
        {0, 2, u"\n", u"ABC\n", true},  // a line's end followed by a line
        {0, 100, nullptr, u"ABCDCBA", false},
        {5, 2, nullptr, u"B", false},  // the last at least the first
        {40, 50, nullptr, u"A", false},  // past the text: its last character
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            SObject* text = scene.placeText(twoLineText(), TextTag::DefineText2);
            std::u16string out;
            bool multiline = false;
            EXPECT_TRUE(StaticText::getText(*text, c.first, c.last, c.separator, out, multiline)) << c.first;
            EXPECT_EQ(out, c.expected) << c.first << ".." << c.last;
            EXPECT_EQ(multiline, c.multiline) << c.first << ".." << c.last;
        });
    }
}

TEST_F(StaticTextQueryTest, SelectionBytesChangeOnlyInsideTheText) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextScene scene(player, list);
        SObject* text = scene.placeText(twoLineText(), TextTag::DefineText2);
        EXPECT_FALSE(StaticText::setSelected(*text, 7, 0, 7, 1)) << "past the length";
        EXPECT_FALSE(StaticText::anySelected(*text, 0, 6));
        EXPECT_TRUE(StaticText::setSelected(*text, 7, 1, 2, 1));
        EXPECT_FALSE(StaticText::setSelected(*text, 7, 1, 2, 1)) << "nothing changes: no invalidation";
        EXPECT_EQ(text->textSelection()->selectedCount, 2);
        EXPECT_TRUE(StaticText::anySelected(*text, 2, 5));
        EXPECT_FALSE(StaticText::anySelected(*text, 3, 6));
        EXPECT_FALSE(StaticText::anySelected(*text, 3, 7)) << "outside the selection";
        std::vector<int> selected;
        StaticText::forEachGlyph(*text, nullptr, [&](const StaticText::GlyphVisit& visit) {
            selected.push_back(visit.selected);
            return 1;
        });
        EXPECT_EQ(selected, (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));
    });
}

TEST_F(StaticTextQueryTest, HitTestsMeetAdvanceBoxesEdgesIncluded) {
    // Glyph 0 spans x 40..440 twips (its advance box 1024 units at 400
    // twips); the box runs from 800 units above the baseline to 200 below.
    const struct {
        int32_t x, y;
        int32_t expected;
    } cases[] = {{440, 400, 10}, {439, 400, 10}, {441, 400, 11}, {30, 400, -1}, {100, 1100, 13}};
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            SObject* text = scene.placeText(twoLineText(), TextTag::DefineText2);
            double best = 1e18;
            int32_t nearest = -1;
            EXPECT_EQ(StaticText::hitTestNearPos(*text, 10, c.x, c.y, &best, &nearest), c.expected)
                << c.x << ", " << c.y;
            EXPECT_GE(nearest, 10) << "a nearest glyph is always found";
        });
    }
}

TEST_F(StaticTextQueryTest, TheGlyphWalkNumbersGlyphsAndRuns) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextScene scene(player, list);
        SObject* text = scene.placeText(twoLineText(), TextTag::DefineText2);
        std::vector<std::pair<int32_t, int32_t>> numbers;
        std::vector<int32_t> penX;
        EXPECT_TRUE(StaticText::forEachGlyph(*text, nullptr, [&](const StaticText::GlyphVisit& visit) {
            numbers.push_back({visit.glyphNumber, visit.indexInRun});
            penX.push_back(visit.glyphMatrix.tx);
            EXPECT_EQ(visit.height, display_testing::kTextHeight);
            return 1;
        }));
        EXPECT_EQ(numbers, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 1}, {5, 2},
                                                                     {6, 3}}));
        EXPECT_EQ(penX, (std::vector<int32_t>{40, 440, 840, 40, 440, 840, 1240}));
        int visits = 0;
        EXPECT_FALSE(StaticText::forEachGlyph(*text, nullptr, [&](const StaticText::GlyphVisit&) {
            return ++visits < 2 ? 1 : 0;
        })) << "a visitor stops the walk";
        EXPECT_EQ(visits, 2);
    });
}

TEST_F(StaticTextQueryTest, SelectedGlyphsWidenTheDeviceBoundsByTheirHighlights) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list);
        display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
        SObject* text = frame.placeText(20, twoLineText(), TextTag::DefineText2);
        // The glyphs' outlines only: "ABC" from x 40 and "DCBA" below it.
        text->character()->bounds = {40, 1640, 227, 1100};
        frame.render();
        const SRECT plain = text->bounds();
        ASSERT_FALSE(plain.isEmpty());
        // Glyph 6, the last "A", whose advance box reaches 200 units below
        // the baseline of 1100 twips, and its highlight 32 units more.
        ASSERT_TRUE(StaticText::setSelected(*text, 7, 6, 6, 1));
        frame.render();
        const SRECT selected = text->bounds();
        const int32_t aa = list.camera().factor;
        const int32_t highlightBottom = (1100 + (200 + 32) * 400 / 1024) * aa / 20;
        EXPECT_GE(selected.ymax, highlightBottom);
        EXPECT_GT(selected.ymax, plain.ymax);
        EXPECT_EQ(selected.ymin, plain.ymin) << "the highlight lies inside the text at the top";
        EXPECT_TRUE(StaticText::setSelected(*text, 7, 6, 6, 0));
        frame.render();
        EXPECT_EQ(text->bounds().ymax, plain.ymax) << "cleared, the bounds shrink back";
    });
}

}  // namespace
