// TextField's natives driven by compiled content code: a field made by
// script, its enumerated and clamped properties, scrolling, restrict, line
// text and its text written and read back; a field showing a style sheet.
#include <algorithm>
#include <functional>
#include <limits>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/TextFormatData.h"
#include "memory/SystemMalloc.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "player/util/ZarvoKey.h"
#include "text/field/ELine.h"
#include "text/field/FocusedFieldKeys.h"
#include "text/field/RichEdit.h"
#include "text/field/TextFormatGlue.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/MovieCsmTables.h"
#include "text/field/script/FontObject.h"
#include "text/field/script/TextFieldObject.h"
#include "text/field/script/TextRendererClass.h"
#include "text/field/script/TextFormatObject.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace FieldGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::TextFieldObject;

class TextFieldNativesTest : public EventTest {};

// A box font of every printable ASCII code in the block's content, under
// the face of a script-made field's default format, and a field drawing
// with it.
TextFieldObject* boxField(EventScene& scene) {
    SwfGen::FontDefinition font;
    font.name = "Times New Roman";
    font.ascent = 16384;
    font.descent = 4096;
    for (uint16_t code = 32; code < 127; code++)
        font.glyphs.push_back({code, 5120, {0, 5120, -16384, 4096}, {}});
    SwfGen::SwfBuffer tag;
    SwfGen::writeDefineFont(tag, font, SwfGen::FontTag::DefineFont3);
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.bytes().data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(tag.size()));
    scene.block.content->defineFont2(parser);

    const Nerith::TaggedValue cls =
        scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::TextField::kClassId)->toValue();
    auto* field = static_cast<TextFieldObject*>(
        Nerith::scriptObjectOf(scene.block.call(FieldGlobals::newDisplayObject, {cls})));
    scene.keep(field);
    field->field()->setFlags(field->field()->flags() | RichEdit::kUseOutlines);
    return field;
}

Nerith::TaggedValue writeAndRead(EventScene& scene, TextFieldObject* field, const char* name,
                                 Nerith::TaggedValue value) {
    return scene.block.call(FieldGlobals::writeAndRead, {field->toValue(), scene.string(name), value});
}

std::string textOf(EventScene& scene, Nerith::TaggedValue value) {
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

TEST_F(TextFieldNativesTest, AFieldMadeByScriptIsDynamic100PixelsSquareAndReadsHtml) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        EXPECT_EQ(textOf(scene, scene.property(field, "type")), "dynamic");
        EXPECT_EQ(field->field()->bounds().xmax - field->field()->bounds().xmin, 2000);
        EXPECT_EQ(field->field()->bounds().ymax - field->field()->bounds().ymin, 2000);
        EXPECT_TRUE(field->field()->flags() & RichEdit::kHtml);
        EXPECT_FALSE(field->flags() & TextFieldObject::kInputField);
        EXPECT_EQ(textOf(scene, writeAndRead(scene, field, "type", scene.string("input"))), "input");
        EXPECT_TRUE(field->flags() & TextFieldObject::kInputField);
    });
}

TEST_F(TextFieldNativesTest, EnumeratedPropertiesCheckOrFallBackAsTheirRulesSay) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        struct Case {
            const char* property;
            const char* value;
            const char* reads;  // null: the write raises
            int32_t error;
        };
        const Case cases[] = {
            {"autoSize", "LEFT", nullptr, 2008},
            {"autoSize", "center", "center", 0},
            {"autoSize", "none", "none", 0},
            {"type", "static", nullptr, 2008},
            {"antiAliasType", "bold", "normal", 0},
            {"antiAliasType", "advanced", "advanced", 0},
            {"gridFitType", "bold", "none", 0},
            {"gridFitType", "subpixel", "subpixel", 0},
        };
        for (const Case& c : cases) {
            if (c.reads == nullptr) {
                const Raised raised =
                    scene.raisedBy(FieldGlobals::writeAndRead,
                                   {field->toValue(), scene.string(c.property), scene.string(c.value)});
                EXPECT_EQ(raised.id, c.error) << c.property << " " << c.value;
            } else {
                EXPECT_EQ(textOf(scene, writeAndRead(scene, field, c.property, scene.string(c.value))),
                          c.reads)
                    << c.property << " " << c.value;
            }
        }
        const Raised nullType =
            scene.raisedBy(FieldGlobals::writeAndRead,
                           {field->toValue(), scene.string("autoSize"), Nerith::kNullObjectValue});
        EXPECT_EQ(nullType.id, 2007);
    });
}

TEST_F(TextFieldNativesTest, ThicknessAndSharpnessAreClampedToTheirRanges) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        struct Case {
            const char* property;
            double value;
            double reads;
        };
        const Case cases[] = {{"thickness", 1000, 200},
                              {"thickness", -1000, -200},
                              {"sharpness", -1000, -400},
                              {"sharpness", 1000, 400},
                              {"sharpness", 12.5, 12.5}};
        for (const Case& c : cases) {
            EXPECT_DOUBLE_EQ(scene.core.valueToNumber(
                                 writeAndRead(scene, field, c.property, scene.core.doubleToValue(c.value))),
                             c.reads)
                << c.property << " " << c.value;
        }
    });
}

TEST_F(TextFieldNativesTest, ScrollVClampsToTheMaximumOfAFiveLineField) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        field->set_multiline(true);
        field->field()->setBounds(SRECT{0, 2000, 0, 600});  // two lines of 240 twips
        writeAndRead(scene, field, "text", scene.string("1\r2\r3\r4\r5"));
        EXPECT_EQ(field->get_numLines(), 5);
        const int32_t maximum = field->get_maxScrollV();
        EXPECT_GT(maximum, 1);
        EXPECT_EQ(
            scene.core.valueToNumber(writeAndRead(scene, field, "scrollV", scene.core.intToValue(1000))),
            maximum);
        EXPECT_EQ(scene.core.valueToNumber(writeAndRead(scene, field, "scrollV", scene.core.intToValue(0))),
                  1);
    });
}

TEST_F(TextFieldNativesTest, AnEmptyRestrictBlocksAllInputFromSwf9) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        ASSERT_GE(field->field()->swfVersion(), 9);
        field->set_type(scene.core.newStringUTF8("input"));
        EXPECT_TRUE(Nerith::isNull(writeAndRead(scene, field, "restrict", Nerith::kNullObjectValue)));
        writeAndRead(scene, field, "restrict", scene.string(""));
        EXPECT_TRUE(field->field()->isRestrictSet());
        field->field()->typeChar('a');
        EXPECT_EQ(field->get_length(), 0) << "nothing may be typed";
        writeAndRead(scene, field, "restrict", Nerith::kNullObjectValue);
        field->field()->typeChar('a');
        EXPECT_EQ(field->get_length(), 1);
    });
}

TEST_F(TextFieldNativesTest, TextReadsBackAsWrittenAndLinesLoseTheirBreaks) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        const Nerith::TaggedValue score = writeAndRead(scene, field, "text", scene.string("2048"));
        EXPECT_EQ(textOf(scene, score), "2048");
        EXPECT_EQ(scene.core.valueToNumber(score), 2048);
        field->set_multiline(true);
        writeAndRead(scene, field, "text", scene.string("ab\rcd"));
        EXPECT_EQ(textOf(scene, scene.block.call(FieldGlobals::invoke1,
                                                 {field->toValue(), scene.string("getLineText"),
                                                  scene.core.intToValue(0)})),
                  "ab");
        EXPECT_EQ(scene
                      .raisedBy(FieldGlobals::invoke1,
                                {field->toValue(), scene.string("getLineText"), scene.core.intToValue(7)})
                      .id,
                  2006);
        EXPECT_EQ(scene
                      .raisedBy(FieldGlobals::writeAndRead,
                                {field->toValue(), scene.string("text"), Nerith::kNullObjectValue})
                      .id,
                  2007);
    });
}

Nerith::TaggedValue callField(EventScene& scene, TextFieldObject* field, const char* method,
                              std::initializer_list<Nerith::TaggedValue> args) {
    std::vector<Nerith::TaggedValue> all{field->toValue(), scene.string(method)};
    all.insert(all.end(), args.begin(), args.end());
    switch (args.size()) {
        case 0:
            return scene.block.call(FieldGlobals::invoke0, {all[0], all[1]});
        case 1:
            return scene.block.call(FieldGlobals::invoke1, {all[0], all[1], all[2]});
        case 2:
            return scene.block.call(FieldGlobals::invoke2, {all[0], all[1], all[2], all[3]});
        default:
            return scene.block.call(FieldGlobals::invoke3, {all[0], all[1], all[2], all[3], all[4]});
    }
}

int32_t raisedByCall(EventScene& scene, TextFieldObject* field, const char* method,
                     std::initializer_list<Nerith::TaggedValue> args) {
    const Raised error = raised(scene.core, [&] { callField(scene, field, method, args); });
    return error.name.empty() ? 0 : error.id;
}

std::string formatProperty(EventScene& scene, Nerith::TaggedValue format, const char* name) {
    const Nerith::TaggedValue value = scene.property(Nerith::scriptObjectOf(format), name);
    return Nerith::isNull(value) ? "null" : textOf(scene, value);
}

TEST_F(TextFieldNativesTest, RangesKeepTheFormatsSetOnThemAndReadWhatTheyAgreeOn) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        writeAndRead(scene, field, "text", scene.string("abcd"));
        const Nerith::TaggedValue bold =
            scene.construct(PlayerScript::PlayerLibraryAbc::TextFormat::kClassId,
                            {Nerith::kNullObjectValue, scene.core.intToValue(20), Nerith::kNullObjectValue,
                             Nerith::kTrueValue})
                ->toValue();
        callField(scene, field, "setTextFormat", {bold, scene.core.intToValue(0), scene.core.intToValue(2)});
        const auto read = [&](std::initializer_list<Nerith::TaggedValue> range) {
            return callField(scene, field, "getTextFormat", range);
        };
        const Nerith::TaggedValue first = read({scene.core.intToValue(0), scene.core.intToValue(2)});
        EXPECT_EQ(formatProperty(scene, first, "bold"), "true");
        EXPECT_EQ(formatProperty(scene, first, "size"), "20");
        const Nerith::TaggedValue whole = read({});
        EXPECT_EQ(formatProperty(scene, whole, "bold"), "null") << "the range disagrees";
        EXPECT_EQ(formatProperty(scene, whole, "font"), "Times New Roman") << "the range agrees";
        EXPECT_EQ(formatProperty(scene, read({scene.core.intToValue(3)}), "size"), "12");
        EXPECT_EQ(field->field()->lineMetrics(0).height(), 400) << "the line grew to the 20-point run";

        Nerith::ScriptInstance* runs = Nerith::scriptObjectOf(
            callField(scene, field, "getTextRuns", {scene.core.intToValue(0), scene.core.intToValue(100)}));
        EXPECT_EQ(textOf(scene, scene.property(runs, "length")), "2");
        Nerith::ScriptInstance* second = Nerith::scriptObjectOf(runs->getIndexedProperty(1));
        EXPECT_EQ(textOf(scene, scene.property(second, "beginIndex")), "2");
        EXPECT_EQ(textOf(scene, scene.property(second, "endIndex")), "4");
        EXPECT_EQ(formatProperty(scene, scene.property(second, "textFormat"), "bold"), "false");
    });
}

TEST_F(TextFieldNativesTest, FormatRangesAndArgumentsAreChecked) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        const auto i = [&](int32_t value) { return scene.core.intToValue(value); };
        // An empty field: only the whole (empty) text, with nothing set.
        EXPECT_EQ(formatProperty(scene, callField(scene, field, "getTextFormat", {}), "font"), "null");
        EXPECT_EQ(raisedByCall(scene, field, "getTextFormat", {i(0)}), 2006);
        writeAndRead(scene, field, "text", scene.string("abcd"));
        const Nerith::TaggedValue format =
            scene.construct(PlayerScript::PlayerLibraryAbc::TextFormat::kClassId, {})->toValue();
        struct Case {
            int32_t begin;
            int32_t end;
            int32_t error;
        };
        for (const Case& c : {Case{3, 3, 0}, Case{4, 4, 2006}, Case{-2, -1, 2006}, Case{0, 5, 2006},
                              Case{-1, 4, 0}, Case{0, 0, 2006}})
            EXPECT_EQ(raisedByCall(scene, field, "setTextFormat", {format, i(c.begin), i(c.end)}), c.error)
                << c.begin << ".." << c.end;
        EXPECT_EQ(raisedByCall(scene, field, "setTextFormat", {Nerith::kNullObjectValue}), 2007);
        EXPECT_EQ(raisedByCall(scene, field, "getTextRuns", {i(5), i(2)}), 2005);
    });
}

TEST_F(TextFieldNativesTest, TheDefaultFormatIsWhatNewTextTakes) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        auto* format = static_cast<PlayerScript::TextFormatObject*>(
            scene.construct(PlayerScript::PlayerLibraryAbc::TextFormat::kClassId, {}));
        format->set_color(scene.core.intToValue(0x336699));
        format->set_align(scene.core.newStringUTF8("center"));
        writeAndRead(scene, field, "defaultTextFormat", format->toValue());
        writeAndRead(scene, field, "text", scene.string("2048"));
        const Nerith::TaggedValue read = callField(scene, field, "getTextFormat", {});
        EXPECT_EQ(formatProperty(scene, read, "color"), std::to_string(0x336699));
        EXPECT_EQ(formatProperty(scene, read, "align"), "center");
        EXPECT_EQ(formatProperty(scene, scene.property(field, "defaultTextFormat"), "size"), "12");
        EXPECT_EQ(field->get_textColor(), 0x336699u);
        EXPECT_EQ(raised(scene.core, [&] { field->set_defaultTextFormat(nullptr); }).id, 2007);
    });
}

TEST_F(TextFieldNativesTest, CharacterBoxesAndLineMetricsAreInPixels) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        writeAndRead(scene, field, "text", scene.string("abc"));
        // Box glyphs: 3 pixels wide, 9.6 up and 2.4 down at 12 points, from
        // the view's corner at (2, 2).
        Nerith::ScriptInstance* box =
            Nerith::scriptObjectOf(callField(scene, field, "getCharBoundaries", {scene.core.intToValue(1)}));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(scene, box->toValue()), "(x=5, y=2, w=3, h=12)");
        EXPECT_TRUE(Nerith::isNull(callField(scene, field, "getCharBoundaries", {scene.core.intToValue(3)})));
        Nerith::ScriptInstance* metrics =
            Nerith::scriptObjectOf(callField(scene, field, "getLineMetrics", {scene.core.intToValue(0)}));
        for (const auto& [name, value] : {std::pair{"x", "2"}, {"width", "9"}, {"height", "12"},
                                           {"ascent", "9.6"}, {"descent", "2.4"}, {"leading", "0"}})
            EXPECT_EQ(textOf(scene, scene.property(metrics, name)), value) << name;
        EXPECT_EQ(raisedByCall(scene, field, "getLineMetrics", {scene.core.intToValue(1)}), 2006);
        EXPECT_DOUBLE_EQ(field->get_textWidth(), 9);
        EXPECT_DOUBLE_EQ(field->get_textHeight(), 12);
    });
}

TEST_F(TextFieldNativesTest, AnUnfocusedFieldReportsItsSavedSelection) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        writeAndRead(scene, field, "text", scene.string("abcdef"));
        callField(scene, field, "setSelection", {scene.core.intToValue(4), scene.core.intToValue(2)});
        EXPECT_EQ(field->get_selectionBeginIndex(), 2);
        EXPECT_EQ(field->get_selectionEndIndex(), 4);
        callField(scene, field, "setSelection", {scene.core.intToValue(0), scene.core.intToValue(0)});
        EXPECT_EQ(field->get_selectionBeginIndex(), 2) << "0..0 keeps the saved selection";
        callField(scene, field, "appendText", {scene.string("gh")});
        EXPECT_EQ(textOf(scene, scene.property(field, "text")), "abcdefgh");
        callField(scene, field, "setSelection", {scene.core.intToValue(1), scene.core.intToValue(3)});
        callField(scene, field, "replaceSelectedText", {scene.string("X")});
        EXPECT_EQ(textOf(scene, scene.property(field, "text")), "aXdefgh");
        EXPECT_EQ(raisedByCall(scene, field, "replaceSelectedText", {Nerith::kNullObjectValue}), 2007);
        field->set_mouseWheelEnabled(true);
        EXPECT_FALSE(field->get_mouseWheelEnabled());
    });
}

TEST_F(TextFieldNativesTest, FontsAreCompatibleByNameAndStyleAndImagesByName) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        const Nerith::TaggedValue cls =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::TextField::kClassId)->toValue();
        const struct {
            Nerith::TaggedValue name;
            Nerith::TaggedValue style;
            bool compatible;
        } cases[] = {
            {scene.string("Times New Roman"), scene.string("regular"), true},
            {scene.string("Times New Roman"), Nerith::kNullObjectValue, true},
            {scene.string("Times New Roman"), scene.string("bold"), false},
            {scene.string("Arial"), scene.string("regular"), false},
            {Nerith::kNullObjectValue, scene.string("regular"), false},
        };
        for (const auto& c : cases)
            EXPECT_EQ(scene.block.call(FieldGlobals::invoke2, {cls, scene.string("isFontCompatible"), c.name, c.style}),
                      c.compatible ? Nerith::kTrueValue : Nerith::kFalseValue);
        EXPECT_TRUE(Nerith::isNull(callField(scene, field, "getImageReference", {scene.string("tile")})));
        EXPECT_EQ(raisedByCall(scene, field, "getImageReference", {Nerith::kNullObjectValue}), 2007);
    });
}

TEST_F(TextFieldNativesTest, AnAutoSizedFieldFitsItsText) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        writeAndRead(scene, field, "autoSize", scene.string("left"));
        writeAndRead(scene, field, "text", scene.string("2048"));
        // Four 3-pixel characters and the 2-pixel gutters; one 12-pixel line.
        EXPECT_EQ(textOf(scene, scene.property(field, "width")), "16");
        EXPECT_EQ(textOf(scene, scene.property(field, "height")), "16");
    });
}

TEST_F(TextFieldNativesTest, ScrollingAndTypingAreHeard) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        field->set_multiline(true);
        field->set_type(scene.core.newStringUTF8("input"));
        field->field()->setBounds(SRECT{0, 2000, 0, 600});
        writeAndRead(scene, field, "text", scene.string("1\r2\r3\r4\r5"));
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(field, "scroll", scene.method(scene.newRecorder("scroll", log), "record"));
        scene.listen(field, "change", scene.method(scene.newRecorder("change", log), "record"));
        writeAndRead(scene, field, "scrollV", scene.core.intToValue(2));
        writeAndRead(scene, field, "scrollV", scene.core.intToValue(2));
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"scroll@2"})) << "a move, then none";
        field->field()->setSelection(1, 1, true, false, false, false);
        field->field()->typeChar('x');
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"scroll@2", "scroll@2", "change@2"}))
            << "the caret scrolled into view, and the text changed";
        writeAndRead(scene, field, "text", scene.string("set by script"));
        EXPECT_EQ(scene.entries(log).size(), 3u) << "script's own changes are not the user's";
    });
}

}  // namespace
}  // namespace player_script_testing

namespace player_script_testing {
namespace {

TEST_F(TextFieldNativesTest, TheFocusedFieldTakesKeysAndTheTextInputAndRaisesChange) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        TextFieldObject* other = boxField(scene);
        field->set_type(scene.core.newStringUTF8("input"));
        writeAndRead(scene, field, "text", scene.string("abc"));
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(field, "change", scene.method(scene.newRecorder("change", log), "record"));
        EXPECT_EQ(other->insertText(u"x", 1), 0) << "no field holds the focus";

        scene.player.setFocusTarget(scene.player.displayList(), field->node(), DisplayList::kFocusByRequest, 0);
        field->setSelection(1, 2);
        int32_t begin = -1;
        int32_t end = -1;
        bool editable = false;
        ASSERT_TRUE(other->getSelection(&begin, &end, &editable)) << "any object answers for the focused one";
        EXPECT_EQ(begin, 1);
        EXPECT_EQ(end, 2);
        EXPECT_TRUE(editable);
        EXPECT_EQ(other->insertText(u"XY", 2), 1);
        std::u16string text;
        ASSERT_TRUE(other->getText(0, 4, text));
        EXPECT_EQ(text, u"aXYc");
        EXPECT_FALSE(other->getText(3, 2, text));
        // Three-pixel boxes of 12-point glyphs from the 2-pixel gutter.
        SRECT box;
        ASSERT_TRUE(other->getCharBounds(1, &box));
        EXPECT_EQ(box.xmin, 5);
        EXPECT_EQ(box.xmax, 8);
        EXPECT_EQ(box.ymin, 2);
        EXPECT_EQ(box.ymax, 14);
        EXPECT_FALSE(other->getCharBounds(9, &box));

        const bool none[4] = {false, false, false, false};
        const bool more[2] = {false, false};
        ZarvoKey backspace(8, true, none, false, more, 0);
        EXPECT_TRUE(typeIntoFocusedField(*scene.player.displayList(), backspace));
        ASSERT_TRUE(other->getText(0, 10, text));
        EXPECT_EQ(text, u"aXc");
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"change@2", "change@2"}))
            << "the text input and the key each changed the text";

        field->set_type(scene.core.newStringUTF8("dynamic"));
        EXPECT_EQ(other->insertText(u"x", 1), 0) << "a dynamic field takes no input";
        int32_t start = 1;
        int32_t stop = 1;
        EXPECT_FALSE(other->getCompositionRange(&start, &stop)) << "no input method here";
    });
}

}  // namespace
}  // namespace player_script_testing

namespace player_script_testing {
namespace {

TEST_F(TextFieldNativesTest, FontListsTheEmbeddedFontsAndChecksGlyphs) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        boxField(scene);
        const Nerith::TaggedValue fontClass =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Font::kClassId)->toValue();
        const Nerith::TaggedValue listed =
            scene.block.call(FieldGlobals::invoke1, {fontClass, scene.string("enumerateFonts"), Nerith::kTrueValue});
        auto* fonts = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(listed));
        ASSERT_GT(fonts->getLength(), 1u) << "the box font, then the installed families";
        std::vector<std::string> deviceNames;
        for (uint32_t i = 1; i < fonts->getLength(); i++) {
            Nerith::ScriptInstance* device = Nerith::scriptObjectOf(fonts->getIndexedProperty(i));
            EXPECT_EQ(textOf(scene, scene.property(device, "fontType")), "device");
            EXPECT_EQ(textOf(scene, scene.property(device, "fontStyle")), "regular");
            const std::string name = textOf(scene, scene.property(device, "fontName"));
            EXPECT_TRUE(!name.empty() && name[0] != '.') << name;
            deviceNames.push_back(name);
        }
        // The device's families, not the faces that stand in for them.
        const auto isListed = [&](const char* name) {
            return std::find(deviceNames.begin(), deviceNames.end(), name) != deviceNames.end();
        };
        EXPECT_TRUE(isListed("Helvetica"));
        EXPECT_FALSE(isListed("DejaVu Sans"));
        Nerith::ScriptInstance* font = Nerith::scriptObjectOf(fonts->getIndexedProperty(0));
        EXPECT_EQ(textOf(scene, scene.property(font, "fontName")), "Times New Roman");
        EXPECT_EQ(textOf(scene, scene.property(font, "fontStyle")), "regular");
        EXPECT_EQ(textOf(scene, scene.property(font, "fontType")), "embedded");
        const struct {
            const char* text;
            bool has;
        } cases[] = {{"", true}, {"AZ az 09", true}, {"A\xC3\xA9", false}, {"\xE4\xB8\x80", false}};
        for (const auto& c : cases)
            EXPECT_EQ(scene.block.call(FieldGlobals::invoke1, {font->toValue(), scene.string("hasGlyphs"),
                                                               scene.string(c.text)}),
                      c.has ? Nerith::kTrueValue : Nerith::kFalseValue)
                << c.text;
        const Raised nullText = raised(scene.core, [&] {
            scene.block.call(FieldGlobals::invoke1,
                             {font->toValue(), scene.string("hasGlyphs"), Nerith::kNullObjectValue});
        });
        EXPECT_EQ(nullText.id, 2007);

        const Nerith::TaggedValue made =
            scene.block.call(FieldGlobals::invoke0, {fontClass, scene.string("enumerateFonts")});
        EXPECT_EQ(static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(made))->getLength(), 1u);
        Nerith::ScriptInstance* unknown = scene.construct(PlayerScript::PlayerLibraryAbc::Font::kClassId, {});
        EXPECT_TRUE(Nerith::isNull(scene.property(unknown, "fontName"))) << "a Font of no font character";
        const Raised unbound = raised(scene.core, [&] {
            scene.block.call(FieldGlobals::invoke1, {fontClass, scene.string("registerFont"), fontClass});
        });
        EXPECT_EQ(unbound.id, 1508) << "Font itself has no font character";
    });
}

}  // namespace
}  // namespace player_script_testing

namespace player_script_testing {
namespace {

TEST_F(TextFieldNativesTest, TextRendererKeepsItsOverridesAndTheContentsTables) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* renderer =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::TextRenderer::kClassId);
        const auto assign = [&](const char* name, Nerith::TaggedValue value) {
            scene.block.call(FieldGlobals::assign, {renderer->toValue(), scene.string(name), value});
        };
        EXPECT_EQ(textOf(scene, scene.property(renderer, "antiAliasType")), "default");
        const struct {
            const char* set;
            const char* reads;
        } types[] = {{"advanced", "off"}, {"on", "on"}, {"default", "default"}};
        for (const auto& c : types) {
            assign("antiAliasType", scene.string(c.set));
            EXPECT_EQ(textOf(scene, scene.property(renderer, "antiAliasType")), c.reads) << c.set;
        }
        EXPECT_EQ(raised(scene.core, [&] { assign("antiAliasType", Nerith::kNullObjectValue); }).id, 2007);
        assign("displayMode", scene.string("lcd"));
        EXPECT_EQ(textOf(scene, scene.property(renderer, "displayMode")), "crt");
        EXPECT_EQ(scene.property(renderer, "maxLevel"), scene.core.intToValue(4));
        assign("maxLevel", scene.core.intToValue(5));
        EXPECT_EQ(scene.property(renderer, "maxLevel"), scene.core.intToValue(4)) << "only 3, 4 and 7 are kept";
        assign("maxLevel", scene.core.intToValue(7));
        EXPECT_EQ(scene.property(renderer, "maxLevel"), scene.core.intToValue(7));

        Nerith::ArrayObject* rows = Nerith::ArrayClass::ofToplevel(scene.toplevel)->newArray();
        const Nerith::TaggedValue row =
            scene.construct(PlayerScript::PlayerLibraryAbc::CSMSettings::kClassId,
                            {scene.core.doubleToValue(12), scene.core.doubleToValue(0.5),
                             scene.core.doubleToValue(-0.25)})
                ->toValue();
        rows->push(&row, 1);
        auto* rendererClass = static_cast<PlayerScript::TextRendererClass*>(renderer);
        const auto setTable = [&] {
            rendererClass->setAdvancedAntiAliasingTable(scene.core.newStringUTF8("Box"),
                                                        scene.core.newStringUTF8("bold"),
                                                        scene.core.newStringUTF8("light"), rows);
        };
        setTable();
        ScriptPlayer* content = PlayerScript::runningContentOrRoot(scene.toplevel);
        ASSERT_NE(content, nullptr);
        const CsmTableList* tables = findMovieCsmTables(*content);
        ASSERT_NE(tables, nullptr);
        const CsmTable* table = tables->find("Box", kCsmBold);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rows.size(), 1u);
        EXPECT_EQ(table->rows[0].fontSize, 12.0f);
        EXPECT_EQ(table->rows[0].colorType, kCsmLight);
        EXPECT_EQ(table->rows[0].insideCutoff, 0.5f);
        EXPECT_EQ(table->rows[0].outsideCutoff, -0.25f);

        const Nerith::TaggedValue stray = scene.string("not a row");
        rows->push(&stray, 1);
        EXPECT_EQ(raised(scene.core, setTable).id, 2005);
        EXPECT_EQ(tables->find("Box", kCsmBold)->rows.size(), 1u) << "nothing changed";
    });
}

}  // namespace
}  // namespace player_script_testing

namespace player_script_testing {
namespace {

namespace TextAbc = PlayerScript::PlayerLibraryAbc;

std::string styledText(EventScene& scene, Nerith::TaggedValue value) {
    return Nerith::isNull(value) ? "null" : Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

TEST_F(TextFieldNativesTest, AStyledFieldKeepsItsHtmlRefusesChangesAndFollowsTheSheet) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFieldObject* field = boxField(scene);
        ASSERT_NE(scene.player.rootPlayer()->rootNode(), nullptr);
        scene.player.rootPlayer()->rootNode()->addChild(field->node());
        Nerith::ScriptInstance* sheet = scene.construct(TextAbc::StyleSheet::kClassId, {});
        scene.keep(sheet);
        scene.callMethod(sheet, "parseCSS", {scene.string(".hot {color:#FF0000}")});
        scene.toplevel->setPublicProperty(field->toValue(), scene.core.internCString("styleSheet"),
                                          sheet->toValue());
        EXPECT_EQ(Nerith::scriptObjectOf(scene.property(field, "styleSheet")), sheet);

        const char* html = "<span class='hot'>ab</span><tile>cd</tile>";
        scene.toplevel->setPublicProperty(field->toValue(), scene.core.internCString("htmlText"),
                                          scene.string(html));
        EXPECT_EQ(styledText(scene, scene.property(field, "htmlText")), html);
        EXPECT_EQ(styledText(scene, scene.property(field, "text")), "abcd");
        TextFormatData range;
        collectRange(range, *field->field(), 0, 2);
        EXPECT_EQ(range.color, 0xFF0000);

        const Nerith::TaggedValue format = scene.construct(TextAbc::TextFormat::kClassId, {})->toValue();
        const Nerith::TaggedValue zero = scene.core.intToValue(0);
        const Nerith::TaggedValue x = scene.string("x");
        const std::pair<const char*, std::function<void()>> refusedCalls[] = {
            {"replaceText",
             [&] {
                 scene.callMethod(field, "replaceText", {zero, zero, x});
             }},
            {"replaceSelectedText", [&] { scene.callMethod(field, "replaceSelectedText", {x}); }},
            {"setTextFormat", [&] { scene.callMethod(field, "setTextFormat", {format}); }},
            {"defaultTextFormat",
             [&] {
                 scene.toplevel->setPublicProperty(field->toValue(),
                                                   scene.core.internCString("defaultTextFormat"), format);
             }},
        };
        for (const auto& [method, call] : refusedCalls)
            EXPECT_EQ(raised(scene.core, call).id, 2009) << method;

        scene.callMethod(sheet, "parseCSS", {scene.string("tile {color:#0000FF}")});
        collectRange(range, *field->field(), 2, 4);
        EXPECT_EQ(range.color, 0x0000FF) << "the sheet's change re-reads the field";

        scene.toplevel->setPublicProperty(field->toValue(), scene.core.internCString("styleSheet"),
                                          Nerith::kNullObjectValue);
        EXPECT_EQ(styledText(scene, scene.property(field, "styleSheet")), "null");
        scene.callMethod(field, "replaceText", {zero, scene.core.intToValue(1), x});
        EXPECT_EQ(styledText(scene, scene.property(field, "text")), "xbcd") << "detached: editable again";
    });
}

}  // namespace
}  // namespace player_script_testing
