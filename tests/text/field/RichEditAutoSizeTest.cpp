// Auto-sized fields: bounds fitted to the text from the mode's anchor.
#include <gtest/gtest.h>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditAutoSizeTest = TextFieldTest;

// Bounds 0..2080 × 0..1080 around the default view.
constexpr int32_t kAutoBoundsRight = 2080;

TEST_F(RichEditAutoSizeTest, EachModeGrowsFromItsAnchor) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        // Two box characters are 120 twips wide and one line 240 high; the
        // gutters add 40 on every side.
        const struct {
            int32_t mode;
            uint32_t flags;
            SRECT bounds;
        } cases[] = {
            {RichEdit::kAutoSizeLeft, 0, {0, 200, 0, 320}},
            {RichEdit::kAutoSizeRight, 0, {kAutoBoundsRight - 200, kAutoBoundsRight, 0, 320}},
            {RichEdit::kAutoSizeCenter, 0, {1040 - 100, 1040 + 100, 0, 320}},
            {RichEdit::kAutoSizeLeft, RichEdit::kWordWrap, {0, kAutoBoundsRight, 0, 320}},
        };
        for (const auto& c : cases) {
            RichEdit* field = makeField(player, movie, {.flags = RichEdit::kReadOnly | c.flags});
            ASSERT_EQ(field->bounds().xmax, kAutoBoundsRight);
            insertText(field, u"ab");
            field->setAutoSize(c.mode);
            const SRECT& fitted = field->computeAutoSizeBounds();
            EXPECT_EQ(fitted.xmin, c.bounds.xmin) << c.mode << " " << c.flags;
            EXPECT_EQ(fitted.xmax, c.bounds.xmax) << c.mode << " " << c.flags;
            EXPECT_EQ(fitted.ymin, c.bounds.ymin) << c.mode << " " << c.flags;
            EXPECT_EQ(fitted.ymax, c.bounds.ymax) << c.mode << " " << c.flags;
        }
    });
}

TEST_F(RichEditAutoSizeTest, EditableFieldsKeepRoomForTheCaretAndEmptyOnesTheGutters) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* empty = makeField(player, movie, {.flags = RichEdit::kReadOnly});
        empty->setAutoSize(RichEdit::kAutoSizeLeft);
        EXPECT_EQ(empty->computeAutoSizeBounds().ymax, 80) << "an empty field is its gutters high";
        RichEdit* field = makeField(player, movie);
        field->setAutoSize(RichEdit::kAutoSizeLeft);
        insertText(field, u"ab");
        // Half of the half line height: (192 + 48) / 2 / 2.
        EXPECT_EQ(field->computeAutoSizeBounds().xmax, 200 + 60);
    });
}

TEST_F(RichEditAutoSizeTest, OnlyStaleBoundsAreFittedAgain) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kReadOnly | RichEdit::kMultiline});
        insertText(field, u"a\rb\rc\rd\re");
        field->setAutoSize(RichEdit::kAutoSizeLeft);
        EXPECT_EQ(field->computeAutoSizeBounds().ymax, 5 * 240 + 80);
        field->setBounds(SRECT{0, 200, 0, 300});
        field->setScrollV(2);
        ASSERT_EQ(field->scrollV(), 2);
        field->setAutoSize(RichEdit::kAutoSizeNone);
        EXPECT_EQ(field->computeAutoSizeBounds().ymax, 300) << "no mode, no fitting";
        field->setAutoSize(RichEdit::kAutoSizeLeft);
        EXPECT_EQ(field->computeAutoSizeBounds().ymax, 5 * 240 + 80);
        EXPECT_EQ(field->scrollV(), 0) << "a refit scrolls back";
        field->setScrollV(1);
        field->computeAutoSizeBounds();
        EXPECT_EQ(field->scrollV(), 0) << "five lines fit: there is nothing to scroll";
    });
}

}  // namespace
}  // namespace text_testing
