// The text package's script side: TextField's rich-text clipboard (runs
// written as XML and read back, pasting within maxChars, unreadable rich
// text), its selected text, and the constant classes.
#include <cstdio>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/field/script/TextFieldObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace RichAbc = PlayerScript::PlayerLibraryAbc;
namespace RichGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class TextRichTextTest : public EventTest {};

Nerith::ScriptInstance* newRichField(EventScene& scene, const char* text) {
    // Display objects are made by content code.
    const Nerith::TaggedValue cls = scene.toplevel->playerClass(RichAbc::TextField::kClassId)->toValue();
    Nerith::ScriptInstance* field = Nerith::scriptObjectOf(scene.block.call(RichGlobals::newDisplayObject, {cls}));
    scene.keep(field);
    scene.toplevel->setPublicProperty(field->toValue(), scene.core.internCString("text"), scene.string(text));
    return field;
}

std::string richText(EventScene& scene, Nerith::TaggedValue value) {
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

constexpr const char* kOneRun = "<zarvorichtext version=\"1\"><textformat bold=\"true\">(%s)</textformat></zarvorichtext>";

std::string oneRun(const char* text) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, kOneRun, text);
    return buffer;
}

TEST_F(TextRichTextTest, RunsGoOutAsTextformatElementsAndComeBackWithTheirFormats) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* source = newRichField(scene, "Bold plain ");
        Nerith::ScriptInstance* bold = scene.construct(RichAbc::TextFormat::kClassId, {});
        scene.toplevel->setPublicProperty(bold->toValue(), scene.core.internCString("bold"), Nerith::kTrueValue);
        scene.callMethod(source, "setTextFormat", {bold->toValue(), scene.core.intToValue(0), scene.core.intToValue(4)});

        const std::string xml = richText(scene, scene.callMethod(source, "getXMLText"));
        const size_t first = xml.find("<textformat");
        const size_t second = xml.find("<textformat", first + 1);
        ASSERT_NE(second, std::string::npos) << xml;
        EXPECT_EQ(xml.rfind("<zarvorichtext version=\"1\">", 0), 0u) << xml;
        EXPECT_NE(xml.substr(first, second - first).find("bold=\"true\""), std::string::npos) << xml;
        EXPECT_NE(xml.find(">(Bold)</textformat>"), std::string::npos) << xml;
        EXPECT_NE(xml.find(">( plain )</textformat>"), std::string::npos) << "white space kept: " << xml;

        // Read back over a field's middle: the range is replaced, the runs
        // keep their formats.
        Nerith::ScriptInstance* target = newRichField(scene, "[xx]");
        scene.callMethod(target, "insertXMLText",
                         {scene.core.intToValue(3), scene.core.intToValue(1), scene.string(xml.c_str())});
        EXPECT_EQ(richText(scene, scene.property(target, "text")), "[Bold plain ]");
        Nerith::ScriptInstance* format = Nerith::scriptObjectOf(
            scene.callMethod(target, "getTextFormat", {scene.core.intToValue(1), scene.core.intToValue(5)}));
        EXPECT_EQ(scene.property(format, "bold"), Nerith::kTrueValue);
        format = Nerith::scriptObjectOf(
            scene.callMethod(target, "getTextFormat", {scene.core.intToValue(6), scene.core.intToValue(11)}));
        EXPECT_EQ(scene.property(format, "bold"), Nerith::kFalseValue);
    });
}

TEST_F(TextRichTextTest, InsertingAndPastingFollowTheRangeTheCaretAndMaxChars) {
    struct Case {
        const char* text;
        int32_t maxChars;
        int32_t begin, end;  // the range, or the selection when pasting
        bool pasting;
        const char* run;
        const char* result;
        int32_t caret;  // -1: not looked at
    } cases[] = {
        {"abcdef", 0, 1, 3, false, "", "adef", -1},            // "()" deletes the range
        {"abc", 5, 3, 3, true, "0123456789", "abc01", 5},      // room for two
        {"abcde", 5, 1, 1, true, "0123456789", "abcde", -1},   // no room: nothing
        {"abcdef", 5, 1, 4, true, "XYZ", "aXYef", 3},          // room: 5 - 6 + the selection's 3
    };
    for (const Case& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            Nerith::ScriptInstance* field = newRichField(scene, c.text);
            scene.toplevel->setPublicProperty(field->toValue(), scene.core.internCString("maxChars"),
                                              scene.core.intToValue(c.maxChars));
            const std::string rich = oneRun(c.run);
            const Nerith::TaggedValue richValue = scene.string(rich.c_str());
            if (c.pasting) {
                scene.callMethod(field, "setSelection", {scene.core.intToValue(c.begin), scene.core.intToValue(c.end)});
                EXPECT_EQ(scene.callMethod(field, "pasteRichText", {richValue}), Nerith::kTrueValue);
            } else {
                scene.callMethod(field, "insertXMLText",
                                 {scene.core.intToValue(c.begin), scene.core.intToValue(c.end), richValue});
            }
            EXPECT_EQ(richText(scene, scene.property(field, "text")), c.result) << c.text << " " << c.run;
            if (c.caret >= 0) {
                EXPECT_EQ(scene.core.valueToNumber(scene.property(field, "caretIndex")), c.caret) << c.run;
            }
        });
    }
}

TEST_F(TextRichTextTest, UnreadableRichTextRaises2138AndPastingItAnswersFalse) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* field = newRichField(scene, "keep");
        const Nerith::TaggedValue wrongVersion =
            scene.string("<zarvorichtext version=\"2\"><textformat>(x)</textformat></zarvorichtext>");
        const Raised raisedError = raised(scene.core, [&] {
            scene.callMethod(field, "insertXMLText", {scene.core.intToValue(0), scene.core.intToValue(0), wrongVersion});
        });
        EXPECT_EQ(raisedError.id, 2138);
        EXPECT_EQ(scene.callMethod(field, "pasteRichText", {wrongVersion}), Nerith::kFalseValue);
        EXPECT_EQ(scene.callMethod(field, "pasteRichText", {scene.string("<not xml")}), Nerith::kFalseValue);
        EXPECT_EQ(raised(scene.core, [&] { scene.callMethod(field, "pasteRichText", {Nerith::kNullObjectValue}); }).id,
                  2007);
        EXPECT_EQ(richText(scene, scene.property(field, "text")), "keep");

        scene.callMethod(field, "setSelection", {scene.core.intToValue(3), scene.core.intToValue(1)});
        EXPECT_EQ(richText(scene, scene.property(field, "selectedText")), "ee");
    });
}

TEST_F(TextRichTextTest, ConstantClassesAndTheRichTextFieldsReadAsDeclared) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* value;
        } cases[] = {
            {RichAbc::AntiAliasType::kClassId, "ADVANCED", "advanced"},
            {RichAbc::FontStyle::kClassId, "BOLD_ITALIC", "boldItalic"},
            {RichAbc::FontType::kClassId, "EMBEDDED_CFF", "embeddedCFF"},
            {RichAbc::SoftKeyboardType::kClassId, "CONTACT", "contact"},
            {RichAbc::TextColorType::kClassId, "DARK_COLOR", "dark"},
            {RichAbc::TextFormatAlign::kClassId, "END", "end"},
            {RichAbc::TextInteractionMode::kClassId, "SELECTION", "selection"},
        };
        for (const auto& c : cases) {
            Nerith::ClassClosure* cls = scene.toplevel->playerClass(c.classId);
            EXPECT_EQ(richText(scene, scene.property(cls, c.name)), c.value) << c.name;
        }
        Nerith::ClassClosure* field = scene.toplevel->playerClass(RichAbc::TextField::kClassId);
        const std::vector<std::string> names =
            scene.entries(Nerith::scriptObjectOf(scene.property(field, "richTextFields")));
        ASSERT_EQ(names.size(), 17u);
        EXPECT_EQ(names.front(), "font");
        EXPECT_EQ(names[13], "blockIndent");
        EXPECT_EQ(names.back(), "display");
    });
}

}  // namespace
}  // namespace player_script_testing
