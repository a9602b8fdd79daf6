// Fields made from DefineEditText records: the first format from the
// record's font, the default face without one, and records cut short.
#include <gtest/gtest.h>

#include "display/SObject.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/EditTextRecord.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using EditTextDefinitionTest = display_testing::DisplayTreeTest;
constexpr uint16_t kDefinitionFieldId = 20;

TEST_F(EditTextDefinitionTest, TextWithoutAFontShowsInTheDefaultFaceAt12Points) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 8, 8);
        EditTextSpec spec;
        spec.flags = kEditHasText;
        spec.text = "2048";
        RichEdit* field = scene.field(scene.place(scene.defineEditText(kDefinitionFieldId, spec), 1));
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field->currentFormat().font().nameForVersion(10), "Times New Roman");
        EXPECT_EQ(field->currentFormat().height, -240);
        EXPECT_EQ(field->currentFormat().color, 0xFF000000u);
        EXPECT_EQ(storedText(*field), "2048");
        EXPECT_FALSE(field->usesEmbeddedFonts());
    });
}

TEST_F(EditTextDefinitionTest, AnHtmlRecordIgnoresTheFontsBoldAndItalic) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 8, 8);
        SwfGen::FontDefinition bold = squareFont(u"#", "Heavy");
        bold.flags = SwfGen::kFontBold | SwfGen::kFontItalic;
        text_testing::defineFont(scene.movie(), fontTag(bold), "Heavy", 3);
        struct Case {
            bool html;
            uint32_t style;
        };
        const Case cases[] = {{false, ECharFormat::kBold | ECharFormat::kItalic}, {true, 0}};
        uint16_t id = kDefinitionFieldId;
        for (const Case& c : cases) {
            EditTextSpec spec;
            spec.text = "#";
            if (c.html)
                spec.flags |= kEditHtml;
            RichEdit* field = scene.field(scene.place(scene.defineEditText(id, spec), id));
            id++;
            EXPECT_STREQ(field->currentFormat().font().nameForVersion(10), "Heavy");
            EXPECT_EQ(field->currentFormat().flags & (ECharFormat::kBold | ECharFormat::kItalic), c.style)
                << (c.html ? "HTML" : "plain");
        }
    });
}

TEST_F(EditTextDefinitionTest, ARecordCutShortAfterItsFlagsGivesZeroMarginsAndNoVariable) {
    EditTextSpec spec;
    spec.flags = kEditHasFont | kEditHasLayout | kEditHasText | kEditHasTextColor;
    spec.cutAfterFlags = true;
    const std::vector<uint8_t> bytes = editTextRecord(spec);
    EditTextRecord record;
    EXPECT_FALSE(readEditTextRecord(bytes.data(), 0, int32_t(bytes.size()), true, record));
    EXPECT_EQ(record.flags, spec.flags);
    EXPECT_EQ(record.leftMargin, 0);
    EXPECT_EQ(record.rightMargin, 0);
    EXPECT_EQ(record.indent, 0);
    EXPECT_EQ(record.variableName, nullptr);
    EXPECT_EQ(record.initialText, nullptr);
    withDisplayList([&spec](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 8, 8);
        RichEdit* field = scene.field(scene.place(scene.defineEditText(kDefinitionFieldId, spec), 1));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->currentParaFormat().leftMargin, 0);
        EXPECT_EQ(field->currentParaFormat().rightMargin, 0);
        EXPECT_EQ(field->textLength(), 0);
    });
}

}  // namespace
}  // namespace text_testing
