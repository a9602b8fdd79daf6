// The caret of a focused input field and the keys that reach it from the
// key path: drawn one pixel wide at the selection end, blinking on the
// frame clock, moved and edited by keys.
#include <gtest/gtest.h>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoKey.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/FocusedFieldKeys.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphEngine.h"

namespace text_testing {
namespace {

using display_testing::DisplayTreeTest;

constexpr uint32_t kCaretBlue = 0xFF0000FF;

class TextFieldCaretTest : public DisplayTreeTest {};

// Which pixels of the row band y0..y1 are blue, as a string of x and '.'.
std::string blueColumns(const TextDrawScene& scene, int32_t y0, int32_t y1) {
    std::string columns;
    for (int32_t x = 0; x < scene.canvas().width(); x++) {
        bool blue = true;
        for (int32_t y = y0; y < y1; y++)
            blue = blue && scene.pixel(x, y) == kCaretBlue;
        columns += blue ? 'x' : '.';
    }
    return columns;
}

ZarvoKey specialKey(int32_t number) {
    const bool none[4] = {false, false, false, false};
    const bool more[2] = {false, false};
    return ZarvoKey(number, true, none, false, more, 0);
}

TEST_F(TextFieldCaretTest, TheFocusedFieldShowsItsCaretAndKeysMoveAndEdit) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 40, 32);
        scene.defineFont(fontTag(squareFont(u" #")), "Square");
        EditTextSpec spec;
        spec.text = "# #";
        SObject* node = scene.place(scene.defineEditText(10, spec), 1);
        RichEdit* field = scene.field(node);
        scene.paint({node});
        // Squares of 10 px from (2, 8); the line from y 2 to 22.
        EXPECT_EQ(blueColumns(scene, 8, 18), "..xxxxxxxxxx..........xxxxxxxxxx........")
            << "no focus, no caret";

        player.setFocusTarget(&list, node, DisplayList::kFocusByRequest, 0);
        // A requested focus puts the caret at the end: it goes after the
        // first glyph here.
        field->setSelection(1, 1, true, false, false, true);
        GlyphEngine::get(&player)->frameAdvanced(uint32_t(player.tickTimeMs()));
        scene.paint({node});
        EXPECT_EQ(blueColumns(scene, 2, 22), "............x...........................")
            << "after the first glyph";

        GlyphEngine::get(&player)->frameAdvanced(uint32_t(player.tickTimeMs() + 500));
        scene.paint({node});
        EXPECT_EQ(blueColumns(scene, 2, 22), "........................................") << "blinked off";

        ZarvoKey backspace = specialKey(8);
        EXPECT_TRUE(typeIntoFocusedField(list, backspace));
        scene.paint({node});
        EXPECT_EQ(blueColumns(scene, 2, 22), "..x.....................................")
            << "shown again at 0";
        EXPECT_EQ(storedText(*field), " #");

        ZarvoKey enter = specialKey(13);
        EXPECT_FALSE(typeIntoFocusedField(list, enter)) << "a single-line field leaves Enter to others";
        field->setSelection(0, 2, true, false, false, true);
        scene.paint({node});
        EXPECT_EQ(blueColumns(scene, 2, 22), "........................................")
            << "no caret over a selection";
    });
}

// The application's edit commands reach the focused field when it has
// them enabled.
TEST_F(TextFieldCaretTest, EditCommandsGoToTheFocusedField) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 40, 32);
        scene.defineFont(fontTag(squareFont(u" #")), "Square");
        EditTextSpec spec;
        spec.text = "# #";
        SObject* node = scene.place(scene.defineEditText(10, spec), 1);
        RichEdit* field = scene.field(node);
        EXPECT_FALSE(dispatchEditCommand(list, FocusedEditCommand::kSelectAll)) << "no focused field";

        player.setFocusTarget(&list, node, DisplayList::kFocusByRequest, 0);
        field->setSelection(1, 1, true, false, false, true);
        EXPECT_FALSE(dispatchEditCommand(list, FocusedEditCommand::kCopy)) << "nothing selected";
        EXPECT_TRUE(dispatchEditCommand(list, FocusedEditCommand::kSelectAll));
        EXPECT_EQ(field->selectionStart(), 0);
        EXPECT_EQ(field->selectionEnd(), 3);
        EXPECT_FALSE(dispatchEditCommand(list, FocusedEditCommand::kPaste)) << "the clipboard has no text";
        EXPECT_TRUE(dispatchEditCommand(list, FocusedEditCommand::kCut));
        EXPECT_EQ(storedText(*field), "");
    });
}

}  // namespace
}  // namespace text_testing
