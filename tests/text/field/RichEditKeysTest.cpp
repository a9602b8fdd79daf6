// Keys of a focused input field: the binding table's commands, typing,
// and what a read-only or unselectable field still lets through.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/EditKeyEvent.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditKeysTest = TextFieldTest;
using KeyOf = EditKeyEvent;

KeyOf commandKey(uint8_t keyCode, uint8_t modifiers = 0) {
    KeyOf key;
    key.keyCode = keyCode;
    key.commandKey = true;
    key.modifiers = modifiers;
    return key;
}

KeyOf plainKey(char16_t unit) {
    KeyOf key;
    key.charCode = uint16_t(unit);
    return key;
}

TEST_F(RichEditKeysTest, KeysMoveSelectAndDelete) {
    const struct {
        const char* name;
        int32_t start, end;  // the selection before the key
        KeyOf key;
        int used;
        const char* text;
        int32_t afterStart, afterEnd;
    } cases[] = {
        {"shift right extends by one", 2, 2, commandKey(KeyOf::kRight, KeyOf::kShift), 1, "ab cd", 2, 3},
        {"right collapses to the end", 1, 3, commandKey(KeyOf::kRight), 1, "ab cd", 3, 3},
        {"left collapses to the start", 1, 3, commandKey(KeyOf::kLeft), 1, "ab cd", 1, 1},
        {"option left to the word start", 4, 4, commandKey(KeyOf::kLeft, KeyOf::kOption), 1, "ab cd", 3, 3},
        {"backspace deletes before the caret", 3, 3, commandKey(KeyOf::kBackspace), 1, "abcd", 2, 2},
        {"backspace at 0 deletes nothing", 0, 0, commandKey(KeyOf::kBackspace), 1, "ab cd", 0, 0},
        {"delete removes the selection", 1, 4, commandKey(KeyOf::kForwardDelete), 1, "ad", 1, 1},
        {"delete removes the next unit", 0, 0, commandKey(KeyOf::kForwardDelete), 1, "b cd", 0, 0},
        {"end goes to the end", 0, 0, commandKey(KeyOf::kEnd), 1, "ab cd", 5, 5},
        {"shift home selects from the start", 3, 3, commandKey(KeyOf::kHome, KeyOf::kShift), 1, "ab cd", 0,
         3},
        {"select all", 2, 2, commandKey(KeyOf::kSelectAll), 1, "ab cd", 0, 5},
        {"enter is not used by one line", 2, 2, commandKey(KeyOf::kEnter), 0, "ab cd", 2, 2},
        {"an unbound key is not used", 2, 2, commandKey(KeyOf::kEnd, KeyOf::kOption), 0, "ab cd", 2, 2},
        {"a character replaces the selection", 0, 2, plainKey(u'x'), 1, "x cd", 1, 1},
        {"a character with command is not typed", 2, 2,
         [] {
             KeyOf k = plainKey(u'x');
             k.modifiers = KeyOf::kCommand;
             return k;
         }(),
         0, "ab cd", 2, 2},
        {"paste is never enabled here", 2, 2, commandKey(KeyOf::kPaste), 0, "ab cd", 2, 2},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie);
            insertText(field, u"ab cd");
            field->setSelection(c.start, c.end, true, false, false, true);
            EXPECT_EQ(field->handleKey(c.key), c.used) << c.name;
            EXPECT_EQ(storedText(*field), c.text) << c.name;
            EXPECT_EQ(field->selectionStart(), c.afterStart) << c.name;
            EXPECT_EQ(field->selectionEnd(), c.afterEnd) << c.name;
        });
    }
}

TEST_F(RichEditKeysTest, OptionLeftStopsAtAHyphenAndPageDownOnTheLastLineGoesToTheEnd) {
    const struct {
        const char* name;
        const char16_t* text;
        uint32_t flags;
        int32_t caret;
        KeyOf key;
        int32_t after;
    } cases[] = {
        // From the word after a hyphen: to the word's start, the hyphen's end.
        {"option left after a hyphen", u"ab-cd", 0, 5, commandKey(KeyOf::kLeft, KeyOf::kOption), 3},
        {"page down on the last line", u"ab\rcd\ref", RichEdit::kMultiline, 7, commandKey(KeyOf::kPageDown), 8},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, {.flags = c.flags});
            insertText(field, c.text);
            field->setSelection(c.caret, c.caret, true, false, false, true);
            EXPECT_EQ(field->handleKey(c.key), 1) << c.name;
            EXPECT_EQ(field->selectionStart(), c.after) << c.name;
            EXPECT_EQ(field->selectionEnd(), c.after) << c.name;
        });
    }
}

TEST_F(RichEditKeysTest, ReadOnlyFieldsMoveButNeverEdit) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FieldOptions options;
        options.flags = RichEdit::kReadOnly;
        RichEdit* field = makeField(player, movie, options);
        insertText(field, u"ab");
        field->setSelection(1, 1, true, false, false, true);
        EXPECT_EQ(field->handleKey(plainKey(u'x')), 0);
        EXPECT_EQ(field->handleKey(commandKey(KeyOf::kBackspace)), 0);
        EXPECT_EQ(field->handleKey(commandKey(KeyOf::kRight)), 1);
        EXPECT_EQ(storedText(*field), "ab");
        EXPECT_EQ(field->selectionEnd(), 2);
    });
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FieldOptions options;
        options.flags = RichEdit::kNoSelect;
        RichEdit* field = makeField(player, movie, options);
        insertText(field, u"ab");
        field->setSelection(1, 1, true, false, false, true);
        EXPECT_EQ(field->handleKey(commandKey(KeyOf::kRight)), 0) << "unselectable fields keep the caret";
        EXPECT_EQ(field->selectionEnd(), 1);
    });
}

TEST_F(RichEditKeysTest, TypingMeetsMaxCharsAndRestrictAndEnterBreaksMultilineText) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FieldOptions options;
        options.flags = RichEdit::kMultiline;
        RichEdit* field = makeField(player, movie, options);
        field->setRestrict("0-9");
        field->setMaxChars(3);
        for (char16_t unit : std::u16string(u"1a234"))
            field->handleKey(plainKey(unit));
        EXPECT_EQ(storedText(*field), "123");
        field->setMaxChars(0);
        EXPECT_EQ(field->handleKey(commandKey(KeyOf::kEnter)), 1);
        EXPECT_EQ(field->lineCount(), 2);
    });
}

}  // namespace
}  // namespace text_testing
