// Line layout: word wrapping, alignment and justification, tabs, line
// heights, and the rules of where lines may break.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/LineBreaking.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditLayoutTest = TextFieldTest;

FieldOptions wrapped(int32_t width) {
    return {.flags = RichEdit::kWordWrap | RichEdit::kMultiline,
            .view = {kViewLeft, kViewLeft + width, 40, 4040}};
}

TEST_F(RichEditLayoutTest, WordWrapBreaksAtSpacesHyphensAndInsideLongWords) {
    const struct {
        const char16_t* text;
        int32_t width;
        const char* lines;
    } cases[] = {
        {u"abc   def", 5 * kBoxChar, "abc   |def|"},
        {u"ab-cdef", 5 * kBoxChar, "ab-|cdef|"},
        {u"ab cd ef gh", 5 * kBoxChar, "ab cd |ef gh|"},
        {u"ab\rcd", 10 * kBoxChar, "ab\\r|cd|"},
    };
    for (int version : {8, 10}) {
        for (const auto& c : cases) {
            withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
                RichEdit* field = makeField(player, movie, wrapped(c.width));
                insertText(field, c.text);
                EXPECT_EQ(lineTexts(*field), c.lines) << "SWF " << version << " width " << c.width;
            });
        }
    }
}

TEST_F(RichEditLayoutTest, AWordWiderThanTheFieldBreaksInside) {
    // SWF 8 breaks where the estimate from the average width put it; from
    // SWF 9 single characters fill the line.
    for (int version : {8, 9}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, wrapped(5 * kBoxChar));
            insertText(field, u"abcdefghij");
            EXPECT_EQ(lineTexts(*field), version >= 9 ? "abcde|fghij|" : "abcd|efgh|ij|")
                << "SWF " << version;
        });
    }
}

TEST_F(RichEditLayoutTest, WideningTheViewJoinsWrappedLines) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, wrapped(5 * kBoxChar));
        insertText(field, u"ab cd ef");
        EXPECT_EQ(lineTexts(*field), "ab cd |ef|");
        SRECT bounds{0, 20 * kBoxChar + 2 * kViewLeft, 0, 4080};
        field->setBounds(bounds);
        EXPECT_EQ(lineTexts(*field), "ab cd ef|");
    });
}

TEST_F(RichEditLayoutTest, WithoutWordWrapALineThatLostItsBreakJoinsTheNext) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"ab\rcd");
        field->deleteRange(2, 3);
        EXPECT_EQ(lineTexts(*field), "abcd|");
    });
}

TEST_F(RichEditLayoutTest, AlignmentShiftsTheLine) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        const int32_t width = 2000;
        for (int32_t alignment : {EParaFormat::kLeft, EParaFormat::kRight, EParaFormat::kCenter}) {
            RichEdit* field = makeField(player, movie, {.view = {kViewLeft, kViewLeft + width, 40, 1040}});
            field->currentParaFormat().alignment = alignment;
            insertText(field, u"ab  ");
            int32_t end;
            const int32_t start = field->charX(0, 0, false, &end);
            const int32_t w = 2 * kBoxChar;
            const int32_t expected = alignment == EParaFormat::kRight    ? kViewLeft + width - w - 1
                                     : alignment == EParaFormat::kCenter ? kViewLeft + (width - w) / 2
                                                                         : kViewLeft;
            EXPECT_EQ(start, expected) << "alignment " << alignment << ", trailing spaces left out";
            EXPECT_EQ(field->charX(0, 0, true, nullptr), kViewLeft) << "raw mode";
        }
    });
}

TEST_F(RichEditLayoutTest, JustifiedLinesSpreadTheirSpacesButNotTheParagraphsLastLine) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, wrapped(5 * kBoxChar + 4));
        field->currentParaFormat().alignment = EParaFormat::kJustify;
        insertText(field, u"a b c d");
        ASSERT_EQ(lineTexts(*field), "a b c |d|");
        EXPECT_EQ(field->charX(0, 0, false, nullptr), kViewLeft);
        EXPECT_EQ(field->charX(0, 2, false, nullptr), kViewLeft + 2 * kBoxChar + 2);
        EXPECT_EQ(field->charX(0, 4, false, nullptr), kViewLeft + 4 * kBoxChar + 4);
        EXPECT_EQ(field->charX(1, 0, false, nullptr), kViewLeft) << "the paragraph's last line";
    });
    withMovie(7, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, wrapped(5 * kBoxChar + 4));
        field->currentParaFormat().alignment = EParaFormat::kJustify;
        insertText(field, u"a b c d");
        EXPECT_EQ(field->charX(0, 4, false, nullptr), kViewLeft + 4 * kBoxChar)
            << "before SWF 8 justify is left";
    });
}

TEST_F(RichEditLayoutTest, TabsGoToTheirStopsOrToMultiplesOfTwiceTheFontHeight) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.view = {kViewLeft, 10040, 40, 1040}});
        insertText(field, u"\tA\tB");
        EXPECT_EQ(field->charX(0, 1, true, nullptr), kViewLeft + 2 * 240);
        EXPECT_EQ(field->charX(0, 3, true, nullptr), kViewLeft + 4 * 240);
        RichEdit* stops = makeField(player, movie, {.view = {kViewLeft, 10040, 40, 1040}});
        stops->currentParaFormat().parseTabStops("100,200");
        insertText(stops, u"\tA\tB");
        EXPECT_EQ(stops->charX(0, 1, true, nullptr), kViewLeft + 100 * 20);
        EXPECT_EQ(stops->charX(0, 3, true, nullptr), kViewLeft + 200 * 20);
    });
}

TEST_F(RichEditLayoutTest, TextHeightLeavesTheLastLeadingOutFromSwf8) {
    for (int version : {7, 8}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, {.height = -260, .flags = RichEdit::kMultiline});
            field->currentParaFormat().leading = 40;
            insertText(field, u"ab\rcd");
            ASSERT_EQ(field->lineCount(), 2);
            EXPECT_EQ(field->lineMetrics(0).height(), 300);
            EXPECT_EQ(field->textHeight(), version >= 8 ? 560 : 600);
            EXPECT_EQ(field->textWidth(), 2 * 260 * kBoxAdvance / 20480);
            TextLineMetricsRecord metrics;
            ASSERT_TRUE(field->getLineMetrics(1, &metrics));
            EXPECT_EQ(metrics.height, 15);
            EXPECT_EQ(metrics.leading, 2);
            EXPECT_EQ(metrics.x, 2);
            EXPECT_FALSE(field->getLineMetrics(2, &metrics));
        });
    }
}

TEST(LineBreaking, WideCharactersBreakByTheirTables) {
    EXPECT_FALSE(canBreakBetweenWide('a', 0x3002)) << "no break before an ideographic full stop";
    EXPECT_TRUE(canBreakBetweenWide(0x3042, 'a'));
    EXPECT_TRUE(canBreakBetweenWide('a', 0x3008));
    EXPECT_FALSE(canBreakBetweenWide(0x3008, 'a')) << "no break after an opening bracket";
    EXPECT_FALSE(canBreakBetweenWide(0xFFE5, '5')) << "a currency sign keeps its number";
    EXPECT_FALSE(canBreakBetweenWide('5', 0x2103)) << "a number keeps its unit";
    EXPECT_TRUE(canBreakBetweenWide('5', 0x3042));
    EXPECT_TRUE(canBreakBetweenWide('a', ' '));
    EXPECT_FALSE(canBreakBetweenWide('a', 'b'));
    EXPECT_TRUE(isLineBreakOpportunity('-', 'b'));
    EXPECT_FALSE(isLineBreakOpportunity('a', '-')) << "the wrapper breaks after a hyphen, not before";
    EXPECT_TRUE(canBreakBetween('a', '-', 1));
    EXPECT_FALSE(canBreakBetween('a', '-', 0)) << "the legacy rule breaks only after a space or hyphen";
    EXPECT_FALSE(isWideCharacter(0x05D0));
    EXPECT_TRUE(isWideCharacter(0x3042));
}

TEST_F(RichEditLayoutTest, Swf10AsksOnlyTheFirstCharacterWhereABreakMayFollow) {
    for (int version : {9, 10}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie);
            insertText(field, u"\u3042\u3002 x");
            EXPECT_EQ(field->canBreakAfter(0), version >= 10) << "SWF " << version;
            EXPECT_TRUE(field->isWordBoundary(2));
            EXPECT_FALSE(field->canBreakAfter(4)) << "the last character";
        });
    }
}

}  // namespace
}  // namespace text_testing
