// TextFormat: properties that are set or unset, their conversions, and the
// errors of its enumerated properties.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/field/script/TextFormatObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

using PlayerScript::TextFormatObject;
namespace TextAbc = PlayerScript::PlayerLibraryAbc;

class TextFormatClassTest : public EventTest {};

TextFormatObject* newTextFormat(EventScene& scene, std::initializer_list<Nerith::TaggedValue> args = {}) {
    return static_cast<TextFormatObject*>(scene.construct(TextAbc::TextFormat::kClassId, args));
}

std::string formatText(EventScene& scene, Nerith::TaggedValue value) {
    return Nerith::isNull(value) ? "null" : Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

TEST_F(TextFormatClassTest, ANewFormatHasNothingSetButDisplaysAsBlock) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFormatObject* format = newTextFormat(scene);
        for (const char* name : {"font", "size", "color", "bold", "italic", "underline", "url", "target",
                                 "align", "leftMargin", "rightMargin", "indent", "leading", "blockIndent",
                                 "tabStops", "bullet", "kerning", "letterSpacing"})
            EXPECT_EQ(formatText(scene, scene.property(format, name)), "null") << name;
        EXPECT_EQ(formatText(scene, scene.property(format, "display")), "block");
    });
}

TEST_F(TextFormatClassTest, TheConstructorSetsItsNonNullArguments) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFormatObject* format = newTextFormat(scene, {scene.string("Box"), scene.core.intToValue(12),
                                                         Nerith::kNullObjectValue, Nerith::kTrueValue});
        EXPECT_EQ(formatText(scene, scene.property(format, "font")), "Box");
        EXPECT_EQ(formatText(scene, scene.property(format, "size")), "12");
        EXPECT_EQ(formatText(scene, scene.property(format, "color")), "null");
        EXPECT_EQ(formatText(scene, scene.property(format, "bold")), "true");
        format->set_bold(Nerith::kNullObjectValue);
        EXPECT_EQ(formatText(scene, format->get_bold()), "null") << "null unsets";
    });
}

TEST_F(TextFormatClassTest, NumbersRoundHalfToEvenAndNamesAreChecked) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFormatObject* format = newTextFormat(scene);
        struct Case {
            double value;
            const char* reads;
        };
        for (const Case& c : {Case{12.5, "12"}, Case{13.5, "14"}, Case{-5, "-5"}, Case{NAN, "0"}}) {
            format->set_size(scene.core.doubleToValue(c.value));
            EXPECT_EQ(formatText(scene, format->get_size()), c.reads) << c.value;
        }
        format->set_align(scene.core.newStringUTF8("justify"));
        const Raised middle =
            raised(scene.core, [&] { format->set_align(scene.core.newStringUTF8("middle")); });
        EXPECT_EQ(middle.id, 2008);
        EXPECT_EQ(formatText(scene, format->get_align()->toValue()), "justify") << "the old value stays";

        format->set_display(scene.core.newStringUTF8("table"));
        EXPECT_EQ(format->get_display(), nullptr);
        format->set_display(scene.core.newStringUTF8("inline"));
        EXPECT_EQ(formatText(scene, format->get_display()->toValue()), "inline");
        EXPECT_EQ(raised(scene.core, [&] { format->set_display(nullptr); }).id, 2007);
    });
}

TEST_F(TextFormatClassTest, AnEmptyTabStopListKeepsWhetherTabStopsWereSet) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        TextFormatObject* format = newTextFormat(scene);
        Nerith::ScriptInstance* empty = scene.newLog();
        format->set_tabStops(empty);
        EXPECT_EQ(format->get_tabStops(), nullptr);
        Nerith::ScriptInstance* stops = scene.newLog();
        const Nerith::TaggedValue values[] = {scene.core.doubleToValue(10.5), scene.core.intToValue(40)};
        for (const Nerith::TaggedValue& value : values)
            stops->setIndexedProperty(&value - values, value);
        format->set_tabStops(stops);
        EXPECT_EQ(formatText(scene, format->get_tabStops()->toValue()), "10,40");
        format->set_tabStops(empty);
        EXPECT_EQ(formatText(scene, format->get_tabStops()->toValue()), "") << "set, and empty";
    });
}

}  // namespace
}  // namespace player_script_testing
