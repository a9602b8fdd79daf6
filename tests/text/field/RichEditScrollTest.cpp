// Scrolling limits, the view following the caret, and the hit tests.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditScrollTest = TextFieldTest;

TEST_F(RichEditScrollTest, MaxScrollVCountsTheLinesThatFitFromTheBottom) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field =
            makeField(player, movie,
                      {.flags = RichEdit::kMultiline, .view = {kViewLeft, 2040, kViewTop, kViewTop + 500}});
        insertText(field, u"a\rb");
        EXPECT_EQ(field->maxScrollV(), 0) << "two 240-twip lines fit in 500";
        insertText(field, u"\rc");
        EXPECT_EQ(field->maxScrollV(), 1) << "three do not";
        const struct {
            int32_t request;
            int32_t scrollV;
        } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {99, 1}};
        for (const auto& c : cases) {
            field->setScrollV(c.request);
            EXPECT_EQ(field->scrollV(), c.request == 0 ? 0 : c.scrollV) << c.request;
        }
        field->setScrollV(0);
        EXPECT_EQ(field->scrollBy(5), 1);
        EXPECT_EQ(field->scrollV(), 1);
        EXPECT_EQ(field->visibleLineCount(), 2);
        EXPECT_EQ(field->scrolledHeight(), 240);
    });
}

TEST_F(RichEditScrollTest, MaxScrollHLeavesRoomForTheCaret) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field =
            makeField(player, movie, {.view = {kViewLeft, kViewLeft + 2000, kViewTop, kViewTop + 500}});
        // 40 characters of 60 twips: a line 2400 twips long.
        insertText(field, u"0123456789012345678901234567890123456789");
        EXPECT_EQ(field->maxScrollH(), 2400 + 500 - 2000);
        field->setScrollH(100);
        EXPECT_EQ(field->scrollH(), 100);
        field->setScrollH(5000);
        EXPECT_EQ(field->scrollH(), 900);
        field->setFlags(field->flags() | RichEdit::kReadOnly);
        EXPECT_EQ(field->maxScrollH(), 400) << "a read-only field needs no room for the caret";
        field->setFlags(field->flags() | RichEdit::kWordWrap);
        field->setScrollH(100);
        EXPECT_EQ(field->scrollH(), 0) << "word wrap keeps the text unscrolled";
    });
}

TEST_F(RichEditScrollTest, TheViewFollowsTheCaret) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(
            player, movie,
            {.flags = RichEdit::kMultiline, .view = {kViewLeft, kViewLeft + 600, kViewTop, kViewTop + 500}});
        insertText(field, u"a\rb\rc\rd");
        EXPECT_EQ(field->scrollV(), 2) << "the caret's line came into view";
        field->setSelection(0, 0, false, false, false, false);
        EXPECT_EQ(field->scrollV(), 0);
        insertText(field, u"0123456789012345");
        EXPECT_GT(field->scrollH(), 0) << "a caret past the right edge scrolls the text";
        EXPECT_EQ(field->scrollH() % 150, 0) << "in steps of a quarter of the view";
    });
}

TEST_F(RichEditScrollTest, CharacterBoundariesAndTheCaretAtTheEnd) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        insertText(field, u"abc");
        SRECT box;
        ASSERT_TRUE(field->getCharBoundaries(1, &box, false));
        EXPECT_EQ(box.xmin, kViewLeft + 60);
        EXPECT_EQ(box.xmax, kViewLeft + 120);
        EXPECT_EQ(box.ymin, kViewTop);
        EXPECT_EQ(box.ymax, kViewTop + 240);
        EXPECT_FALSE(field->getCharBoundaries(3, &box, false));
        ASSERT_TRUE(field->getCharBoundaries(3, &box, true));
        EXPECT_EQ(box.xmin, kViewLeft + 180);
        EXPECT_EQ(box.xmax, box.xmin);
        EXPECT_FALSE(field->getCharBoundaries(4, &box, true));
        EXPECT_FALSE(field->getCharBoundaries(-1, &box, true));
    });
}

TEST_F(RichEditScrollTest, PointsFindLinesAndCharacters) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        field->currentParaFormat().leftMargin = 200;
        insertText(field, u"abc\rdef");
        // Pixel points are moved one pixel left and two up; the view starts
        // at (2, 2) pixels and the text 10 pixels further right.
        EXPECT_EQ(field->getCharIndexAtPoint(3 + 10 + 4, 4 + 1), 1);
        EXPECT_EQ(field->getCharIndexAtPoint(3 + 5, 4 + 1), -1) << "left of the first character";
        EXPECT_EQ(field->getCharIndexNearestPoint(3 + 5, 4 + 1), 0);
        EXPECT_EQ(field->getLineIndexAtPoint(3 + 10, 4 + 12 + 1), 1);
        EXPECT_EQ(field->getCharIndexAtPoint(3 + 10 + 4, 4 + 12 + 1), 5);
        EXPECT_EQ(field->getLineIndexAtPoint(0, 4), -1) << "outside the view";
        EXPECT_EQ(field->getCharIndexNearestPoint(3 + 10 + 4, 4 + 200), 7) << "below the lines";
        EXPECT_EQ(field->charIndexNearest(kViewLeft + 200 + 50, kViewTop + 10), 1)
            << "nearer the second character";
        EXPECT_EQ(field->charIndexNearest(kViewLeft + 200 + 20, kViewTop + 10), 0);
    });
}

TEST_F(RichEditScrollTest, MovingTheViewKeepsTheMetricsFromSwf8) {
    for (int version : {7, 8}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie);
            insertText(field, u"abc");
            ASSERT_TRUE(field->lineMetrics(0).metricsValid());
            const SRECT moved{kViewLeft + 100, 2140, kViewTop, 1040};
            EXPECT_EQ(field->setViewRect(moved), version <= 7);
            EXPECT_EQ(field->line(0).metricsValid(), version >= 8) << "SWF " << version;
            const SRECT resized{kViewLeft + 100, 3000, kViewTop, 1040};
            EXPECT_TRUE(field->setViewRect(resized));
            EXPECT_FALSE(field->line(0).metricsValid());
            EXPECT_FALSE(field->setViewRect(resized));
        });
    }
}

}  // namespace
}  // namespace text_testing
