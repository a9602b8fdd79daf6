// Hinting of filled and stroked glyph outlines in device pixels: stem
// widths by size, rows of colliding stems, stroke widths, and outlines the
// hinter leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/OutlineHinting.h"

namespace {

// A rectangle contour, closed back at its start: bottom edge left to right.
void addHintRect(std::vector<OutlineCommand>& commands, float left, float top, float right, float bottom) {
    commands.push_back({OutlineCommand::kMoveTo, left, top, 0, 0});
    commands.push_back({OutlineCommand::kLineTo, right, top, 0, 0});
    commands.push_back({OutlineCommand::kLineTo, right, bottom, 0, 0});
    commands.push_back({OutlineCommand::kLineTo, left, bottom, 0, 0});
    commands.push_back({OutlineCommand::kLineTo, left, top, 0, 0});
}

TEST(OutlineHintingTest, ThinStemsWidenWithTheSize) {
    struct Case {
        float unitPixels;
        float width;
    };
    const Case cases[] = {{14, 0.5f}, {22, 0.75f}, {30, 1.0f}, {40, 1.0f}};
    for (const Case& c : cases) {
        std::vector<OutlineCommand> commands;
        addHintRect(commands, 0, 10.2f, 20, 10.5f);
        ASSERT_EQ(hintFilledOutline(commands.data(), int32_t(commands.size()), c.unitPixels), 1);
        EXPECT_FLOAT_EQ(commands[0].y, 10.5f) << "the first edge goes to the row's middle, Z " << c.unitPixels;
        EXPECT_FLOAT_EQ(commands[4].y, 10.5f) << "the closing point follows the start";
        EXPECT_FLOAT_EQ(commands[2].y - commands[0].y, c.width) << "Z " << c.unitPixels;
        EXPECT_EQ(commands[1].x, 20) << "a 20-pixel span is no stem";
    }
}

TEST(OutlineHintingTest, AStemOneRowAboveAnotherTakesItsRow) {
    std::vector<OutlineCommand> commands;
    addHintRect(commands, 0, 5.7f, 10, 6.0f);
    addHintRect(commands, 2, 6.7f, 12, 7.0f);
    ASSERT_EQ(hintFilledOutline(commands.data(), int32_t(commands.size()), 20), 1);
    EXPECT_FLOAT_EQ(commands[0].y, 5.5f);
    EXPECT_FLOAT_EQ(commands[5].y, 5.5f) << "rows 5 and 6 would touch: the upper stem merges into row 5";
}

TEST(OutlineHintingTest, OutlinesWithoutLevelSegmentsStayAsTheyAre) {
    const std::vector<OutlineCommand> diamond = {
        {OutlineCommand::kMoveTo, 5, 0.3f, 0, 0}, {OutlineCommand::kLineTo, 10, 5.1f, 0, 0},
        {OutlineCommand::kCurveTo, 5, 10.2f, 9, 9}, {OutlineCommand::kLineTo, 0.4f, 5, 0, 0},
        {OutlineCommand::kLineTo, 5, 0.3f, 0, 0}};
    std::vector<OutlineCommand> hinted = diamond;
    ASSERT_EQ(hintFilledOutline(hinted.data(), int32_t(hinted.size()), 20), 1);
    for (size_t i = 0; i < diamond.size(); i++) {
        EXPECT_EQ(hinted[i].x, diamond[i].x) << i;
        EXPECT_EQ(hinted[i].y, diamond[i].y) << i;
        EXPECT_EQ(hinted[i].controlX, diamond[i].controlX) << i;
    }
    std::vector<OutlineCommand> lineFirst = {{OutlineCommand::kLineTo, 1, 1, 0, 0}};
    EXPECT_EQ(hintFilledOutline(lineFirst.data(), 1, 20), 0) << "a line before any move";
}

TEST(OutlineHintingTest, StrokeWidthsRoundToWholePixels) {
    struct Case {
        float width;
        float hinted;
        float shift;
    };
    const Case cases[] = {{1.5078125f, 2, 0.5f}, {1.5f, 1, 0}, {0.3f, 1, 0}, {2.6f, 3, 0}};
    for (const Case& c : cases) {
        std::vector<OutlineCommand> line = {{OutlineCommand::kMoveTo, 1, 3.1f, 0, 0},
                                            {OutlineCommand::kLineTo, 9, 3.1f, 0, 0}};
        float width = c.width;
        ASSERT_EQ(hintStrokedOutline(line.data(), 2, &width, 0, 0, 10, 10), 1);
        EXPECT_EQ(width, c.hinted) << c.width;
        EXPECT_FLOAT_EQ(line[0].y, 3 + c.shift) << "the segment takes its rounded row, width " << c.width;
        EXPECT_FLOAT_EQ(line[1].x, 9 + c.shift) << c.width;
    }
}

}  // namespace
