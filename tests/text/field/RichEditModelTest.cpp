// The text model: insertion at the caret, overwriting, maxChars, the case
// rule of embedded fonts, positions, paragraphs and the format tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "content/FontCharacter.h"
#include "memory/SystemMalloc.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditModelTest = TextFieldTest;

void typeText(RichEdit* field, const char16_t* text) {
    for (const char16_t* p = text; *p != 0; p++)
        field->typeChar(uint16_t(*p));
}

TEST_F(RichEditModelTest, InsertionWithABreakMakesTwoLines) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"xy");
        insertText(field, u"a\rb");
        EXPECT_EQ(lineTexts(*field), "xya\\r|b|");
        EXPECT_EQ(field->selectionEnd(), 5);
        EXPECT_EQ(field->textLength(), 5);
        insertText(field, u"\r");
        EXPECT_EQ(lineTexts(*field), "xya\\r|b\\r||") << "a final break is followed by an empty line";
        int32_t line;
        int32_t offset;
        field->findLine(6, &line, &offset);
        EXPECT_EQ(line, 2);
        EXPECT_EQ(offset, 0);
    });
}

TEST_F(RichEditModelTest, TypingOverwritesWhileInsertIsOff) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        insertText(field, u"abc\rd");
        field->setSelection(1, 1, true, false, false, false);
        player.setTextInputMode(1);
        typeText(field, u"X");
        EXPECT_EQ(storedText(*field), "aXc\rd");
        field->setSelection(3, 3, true, false, false, false);
        typeText(field, u"Y");
        EXPECT_EQ(storedText(*field), "aXcY\rd") << "at a line break the character is inserted";
        player.setTextInputMode(0);
        field->setSelection(0, 0, true, false, false, false);
        typeText(field, u"Z");
        EXPECT_EQ(storedText(*field), "ZaXcY\rd");
    });
}

TEST_F(RichEditModelTest, MaxCharsLimitsTypedText) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setMaxChars(3);
        insertText(field, u"ab");
        typeText(field, u"cd");
        EXPECT_EQ(storedText(*field), "abc");
        insertText(field, u"e");
        EXPECT_EQ(storedText(*field), "abce") << "text that is not typed ignores maxChars";
    });
}

TEST_F(RichEditModelTest, EmbeddedFontsTakeTheOtherCaseOfAMissingGlyph) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        ASSERT_NE(defineFont(movie, fontTag(boxFont(u"ABC", kBoxAdvance, "Capitals")), "Capitals"), nullptr);
        RichEdit* field = makeField(player, movie, {.face = "Capitals"});
        ASSERT_TRUE(field->usesEmbeddedFonts());
        typeText(field, u"ab?");
        EXPECT_EQ(storedText(*field), "AB") << "a typed character without a glyph in either case is dropped";
        insertText(field, u"c?");
        EXPECT_EQ(storedText(*field), "ABc?") << "from SWF 6 text that is not typed is kept";
    });
    withMovie(5, [](CorePlayer& player, ScriptPlayer* movie) {
        ASSERT_NE(defineFont(movie, fontTag(boxFont(u"ABC", kBoxAdvance, "Capitals")), "Capitals"), nullptr);
        RichEdit* field = makeField(player, movie, {.face = "Capitals"});
        insertText(field, u"Ac?");
        EXPECT_EQ(storedText(*field), "A");
    });
}

TEST_F(RichEditModelTest, PositionsAndParagraphs) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"ab\rcd");
        EXPECT_EQ(field->getParagraphLength(1), 3);
        EXPECT_EQ(field->getParagraphLength(4), 2);
        EXPECT_EQ(field->getParagraphLength(-1), -1);
        EXPECT_EQ(field->getParagraphLength(6), -1);
        EXPECT_EQ(field->getFirstCharInParagraph(4), 3);
        EXPECT_EQ(field->getParagraphEnd(0), 2);
        EXPECT_EQ(field->getParagraphEnd(4), 5);
        EXPECT_EQ(field->getLineIndexOfChar(3), 1);
        EXPECT_EQ(field->getLineIndexOfChar(5), -1);
        EXPECT_EQ(field->getLineOffset(1), 3);
        EXPECT_EQ(field->getLineOffset(2), -1);
        EXPECT_EQ(field->lineLengthAt(0), 3);
        EXPECT_EQ(field->lineLengthAt(7), 0);
        EXPECT_EQ(field->charIndexOf(0, 9), 2) << "cut before the line break";
    });
}

TEST_F(RichEditModelTest, LineTextEndsInOneCarriageReturn) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"ab\r\ncd");
        char16_t* first = field->getLineText(0);
        EXPECT_EQ(std::u16string(first), u"ab\r");
        TXgc::systemFree(first);
        EXPECT_EQ(field->getLineText(9), nullptr);
    });
}

TEST_F(RichEditModelTest, DeletingAcrossLinesLeavesHeadAndTail) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"abc\rdef\rghi");
        field->deleteRange(1, 9);
        EXPECT_EQ(lineTexts(*field), "ahi|");
        EXPECT_EQ(field->textLength(), 3);
        field->setSelection(1, 1, true, false, false, false);
        field->deleteSelection(false);
        EXPECT_EQ(storedText(*field), "ahi");
        EXPECT_EQ(field->selectionEnd(), 1) << "an empty selection deletes nothing";
    });
}

TEST_F(RichEditModelTest, SelectionClampsAndRemembersNonEmptyRanges) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        insertText(field, u"abc");
        field->setSelection(5, 2, true, false, false, false);
        EXPECT_EQ(field->selectionStart(), 3);
        EXPECT_EQ(field->selectionEnd(), 2);
        field->setSelection(0, 0, true, false, false, false);
        EXPECT_EQ(field->lastSelectionStart(), 3) << "an empty selection at 0 is not remembered";
        field->setSelection(1, 1, true, false, false, false);
        field->setSelection(0, 0, true, true, false, false);
        EXPECT_EQ(field->lastSelectionStart(), 0);
    });
}

TEST_F(RichEditModelTest, TheCaretTakesTheFormatsOfItsCharacter) {
    withMovie(9, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"ab\r");
        field->currentFormat().flags |= ECharFormat::kBold;
        field->currentParaFormat().alignment = EParaFormat::kCenter;
        insertText(field, u"cd");
        field->setSelection(1, 1, true, false, true, false);
        EXPECT_EQ(field->currentFormat().flags & ECharFormat::kBold, 0u) << "the character before the caret";
        field->setSelection(3, 3, true, false, true, false);
        EXPECT_NE(field->currentFormat().flags & ECharFormat::kBold, 0u) << "at a line start, the one at it";
        EXPECT_EQ(field->currentParaFormat().alignment, EParaFormat::kCenter);
    });
}

TEST_F(RichEditModelTest, AFullFormatTableRefusesNewFormats) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        const uint16_t unit = 'a';
        for (int32_t i = 0; field->charFormatCount() < 65536; i++) {
            field->currentFormat().letterSpacing = i;
            field->insertChars(&unit, 1, false, true);
        }
        const EChar before = field->line(0).at(field->textLength() - 1);
        field->currentFormat().letterSpacing = -1;
        field->insertChars(&unit, 1, false, true);
        EXPECT_EQ(field->charFormatCount(), 65536);
        EChar added;
        ASSERT_TRUE(field->charAt(field->textLength() - 1, &added));
        EXPECT_EQ(added.format, before.format) << "the text keeps the format it had, not a wrapped index";
    });
}

TEST(EParaFormat, TabStopTextsParseAndPrint) {
    EParaFormat format;
    format.parseTabStops("10, 2x0,5");
    ASSERT_EQ(format.tabStopCount(), 3);
    EXPECT_EQ(format.tabStops()[0], 10);
    EXPECT_EQ(format.tabStops()[1], 20);
    EXPECT_EQ(format.tabStops()[2], 5);
    ZarvoString text("");
    format.tabStopsToString(text);
    EXPECT_STREQ(text.c_str(), "10,20,5");
    format.parseTabStops("99999999999");
    EXPECT_EQ(format.tabStops()[0], INT32_MAX) << "a stop saturates";
    EParaFormat copy = format;
    EXPECT_TRUE(copy.equals(format));
    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(copy.equals(format));
}

}  // namespace
}  // namespace text_testing
