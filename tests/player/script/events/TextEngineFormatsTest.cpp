// The text engine's value classes driven as content code drives them:
// element formats and font descriptions with their checks, locks and
// clones, the justifiers and their rule sets, the constant classes.
#include <cmath>
#include <limits>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/script/ElementFormatObject.h"
#include "text/engine/script/FontResolution.h"
#include "text/engine/script/TextJustifierObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class TextEngineFormatsTest : public EventTest {};

// What tests do with the engine's objects, as script code does it.
struct Script {
    EventScene& scene;

    TaggedValue number(double value) const { return scene.core.doubleToValue(value); }
    TaggedValue text(const char* value) const { return scene.string(value); }
    ScriptInstance* make(uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
        ScriptInstance* object = scene.construct(classId, args);
        scene.keep(object);
        return object;
    }
    Raised making(uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
        return raised(scene.core, [&] { scene.construct(classId, args); });
    }
    TaggedValue get(ScriptInstance* object, const char* name) { return scene.property(object, name); }
    std::string getText(ScriptInstance* object, const char* name) {
        return Nerith::UTF8Text(scene.core.valueToString(get(object, name))).c_str();
    }
    double getNumber(ScriptInstance* object, const char* name) {
        return scene.core.valueToNumber(get(object, name));
    }
    ScriptInstance* getObject(ScriptInstance* object, const char* name) {
        return Nerith::scriptObjectOf(get(object, name));
    }
    // object[name] = value, and what it raised.
    Raised setting(ScriptInstance* object, const char* name, TaggedValue value) {
        return raised(scene.core,
                      [&] { scene.block.call(Globals::assign, {object->toValue(), scene.string(name), value}); });
    }
    TaggedValue call(TaggedValue target, const char* name, std::initializer_list<TaggedValue> args = {}) {
        return scene.callMethod(Nerith::scriptObjectOf(target), name, args);
    }
    Raised calling(TaggedValue target, const char* name, std::initializer_list<TaggedValue> args = {}) {
        return raised(scene.core, [&] { call(target, name, args); });
    }
    TaggedValue classOf(uint32_t classId) { return scene.toplevel->playerClass(classId)->toValue(); }
};

TEST_F(TextEngineFormatsTest, AFormatWithoutDescriptionGetsALockedSerifDeviceOne) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        ScriptInstance* format = script.make(Abc::ElementFormat::kClassId, {Nerith::kNullObjectValue});
        ScriptInstance* description = script.getObject(format, "fontDescription");
        EXPECT_EQ(script.getText(description, "fontName"), "_serif");
        EXPECT_EQ(script.getText(description, "fontLookup"), "device");
        EXPECT_EQ(script.getText(description, "renderingMode"), "cff");
        EXPECT_EQ(script.getText(description, "cffHinting"), "horizontalStem");
        EXPECT_EQ(script.get(description, "locked"), Nerith::kTrueValue);
        EXPECT_EQ(script.setting(description, "fontName", script.text("x")).id, 2185);
        EXPECT_EQ(script.get(format, "locked"), Nerith::kFalseValue);
        EXPECT_EQ(script.getText(format, "textRotation"), "auto");
        EXPECT_EQ(script.getText(format, "alignmentBaseline"), "useDominantBaseline");
        EXPECT_EQ(script.getText(format, "locale"), "en");
        // The device's serif face measured at 12 px: above the baseline, in pixels.
        ScriptInstance* metrics = Nerith::scriptObjectOf(script.call(format->toValue(), "getFontMetrics"));
        EXPECT_LT(script.getNumber(metrics, "strikethroughOffset"), 0);
        EXPECT_GT(script.getNumber(metrics, "strikethroughOffset"), -12);
        EXPECT_GT(script.getNumber(script.getObject(metrics, "emBox"), "height"), 0);
    });
}

TEST_F(TextEngineFormatsTest, FormatSettersStoreCheckAndClampAsTheirRulesSay) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        ScriptInstance* format = script.make(Abc::ElementFormat::kClassId);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const struct {
            const char* property;
            TaggedValue value;
            int32_t error;      // -1: accepted
            double readsBack;   // for numbers
        } numbers[] = {
            {"fontSize", script.number(nan), -1, 0},      {"fontSize", script.number(-1), 2004, 0},
            {"fontSize", script.number(1e9), -1, 1e9},    {"alpha", script.number(2), -1, 1},
            {"alpha", script.number(-0.5), -1, 0},        {"alpha", script.number(nan), -1, 0},
            {"trackingLeft", script.number(nan), -1, 0},  {"trackingRight", script.number(-3), -1, -3},
        };
        for (const auto& c : numbers) {
            EXPECT_EQ(script.setting(format, c.property, c.value).id, c.error) << c.property;
            if (c.error < 0) {
                EXPECT_EQ(script.getNumber(format, c.property), c.readsBack) << c.property;
            }
        }
        EXPECT_TRUE(std::isnan(
            (script.setting(format, "baselineShift", script.number(nan)), script.getNumber(format, "baselineShift"))));
        const struct {
            const char* property;
            TaggedValue value;
            int32_t error;
        } codes[] = {
            {"ligatureLevel", script.text("uncommon"), -1}, {"kerning", script.text("AUTO"), 2008},
            {"kerning", Nerith::kNullObjectValue, 2007},    {"textRotation", script.text("rotate90"), -1},
            {"dominantBaseline", script.text("useDominantBaseline"), 2008},
            {"locale", Nerith::kNullObjectValue, 2007},     {"fontDescription", Nerith::kNullObjectValue, 2007},
        };
        for (const auto& c : codes)
            EXPECT_EQ(script.setting(format, c.property, c.value).id, c.error) << c.property;
        auto* engine = static_cast<PlayerScript::ElementFormatObject*>(format);
        EXPECT_EQ(engine->ligatureLevelMask(), 7);
        EXPECT_EQ(script.getText(format, "ligatureLevel"), "uncommon");
        EXPECT_EQ(engine->textRotationCode(), 3) << "rotate90 is three quarter turns counter-clockwise";
        EXPECT_EQ(script.getText(format, "kerning"), "on");
        EXPECT_EQ(script.setting(format, "locked", Nerith::kFalseValue).id, -1);
    });
}

TEST_F(TextEngineFormatsTest, ALockedFormatRefusesEverySetterBeforeItsOwnChecks) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        ScriptInstance* format = script.make(Abc::ElementFormat::kClassId);
        EXPECT_EQ(script.setting(format, "locked", Nerith::kTrueValue).id, -1);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const std::pair<const char*, TaggedValue> writes[] = {
            {"fontSize", script.number(nan)},         {"fontSize", script.number(-1)},
            {"locked", Nerith::kTrueValue},           {"locked", Nerith::kFalseValue},
            {"kerning", script.text("AUTO")},         {"color", script.number(5)},
            {"locale", Nerith::kNullObjectValue},     {"fontDescription", Nerith::kNullObjectValue},
            {"typographicCase", script.text("caps")}, {"alpha", script.number(0.5)},
        };
        for (const auto& [property, value] : writes)
            EXPECT_EQ(script.setting(format, property, value).id, 2184) << property;
    });
}

TEST_F(TextEngineFormatsTest, AClonedFormatIsUnlockedOverANewLockedDescription) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        ScriptInstance* format = script.make(
            Abc::ElementFormat::kClassId, {Nerith::kNullObjectValue, script.number(20), script.number(0xFF0000)});
        script.setting(format, "ligatureLevel", script.text("exotic"));
        script.setting(format, "locked", Nerith::kTrueValue);
        ScriptInstance* copy = Nerith::scriptObjectOf(script.call(format->toValue(), "clone"));
        EXPECT_NE(copy, format);
        EXPECT_EQ(script.get(copy, "locked"), Nerith::kFalseValue);
        EXPECT_EQ(script.getNumber(copy, "fontSize"), 20);
        EXPECT_EQ(script.getNumber(copy, "color"), 0xFF0000);
        EXPECT_EQ(script.getText(copy, "ligatureLevel"), "exotic");
        ScriptInstance* description = script.getObject(copy, "fontDescription");
        EXPECT_NE(description, script.getObject(format, "fontDescription"));
        EXPECT_EQ(script.get(description, "locked"), Nerith::kTrueValue);
        ScriptInstance* free = Nerith::scriptObjectOf(script.call(description->toValue(), "clone"));
        EXPECT_EQ(script.get(free, "locked"), Nerith::kFalseValue);
        EXPECT_EQ(script.getText(free, "fontName"), "_serif");
    });
}

TEST_F(TextEngineFormatsTest, FontCompatibilityChecksTheNameFirstOnlyForEmbeddedFonts) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        Script script{scene};
        const TaggedValue description = script.classOf(Abc::FontDescription::kClassId);
        EXPECT_EQ(script.call(description, "isFontCompatible", {script.text(""), script.text("bold"), script.text("x")}),
                  Nerith::kFalseValue);
        const Raised device = script.calling(description, "isDeviceFontCompatible",
                                             {script.text(""), script.text("bold"), script.text("x")});
        EXPECT_EQ(device.id, 2008);
        EXPECT_NE(device.message.find("fontPosture"), std::string::npos) << device.message;
        EXPECT_EQ(script.calling(description, "isDeviceFontCompatible",
                                 {Nerith::kNullObjectValue, script.text("bold"), script.text("x")})
                      .id,
                  2007);
        EXPECT_EQ(script.call(description, "isDeviceFontCompatible",
                              {script.text("Helvetica"), script.text("normal"), script.text("normal")}),
                  Nerith::kTrueValue);
        EXPECT_EQ(script.call(description, "isDeviceFontCompatible",
                              {script.text("No Such Face"), script.text("normal"), script.text("normal")}),
                  Nerith::kFalseValue);
    });
}

TEST(TextEngineFontNames, AListIsTriedNameByNameTrimmedAndEndsAtAnEmptyName) {
    using PlayerScript::fontNameCandidates;
    EXPECT_EQ(fontNameCandidates(" Unknown ,Arial"), (std::vector<std::string>{"Unknown", "Arial"}));
    EXPECT_EQ(fontNameCandidates(",Arial"), std::vector<std::string>{});
    EXPECT_EQ(fontNameCandidates("A, ,B"), std::vector<std::string>{"A"});
    EXPECT_EQ(fontNameCandidates("Last  "), std::vector<std::string>{"Last  "});
}

TEST_F(TextEngineFormatsTest, JustifiersAreChosenByLocaleAndCheckTheirSettings) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        const TaggedValue base = script.classOf(Abc::TextJustifier::kClassId);
        const auto forLocale = [&](const char* locale) {
            return Nerith::scriptObjectOf(script.call(base, "getJustifierForLocale", {script.text(locale)}));
        };
        ScriptInstance* japanese = forLocale("ja_JP");
        EXPECT_EQ(japanese->traits(),
                  scene.toplevel->playerClass(Abc::EastAsianJustifier::kClassId)->instanceTraits());
        EXPECT_EQ(script.getText(japanese, "lineJustification"), "allButLast");
        EXPECT_EQ(script.getText(japanese, "justificationStyle"), "pushInKinsoku");
        ScriptInstance* upper = forLocale("JA");
        EXPECT_EQ(upper->traits(), scene.toplevel->playerClass(Abc::SpaceJustifier::kClassId)->instanceTraits());
        EXPECT_EQ(script.getText(upper, "lineJustification"), "unjustified");
        EXPECT_EQ(script.calling(base, "getJustifierForLocale", {script.text("e")}).id, 2004);
        EXPECT_EQ(script.making(Abc::TextJustifier::kClassId, {script.text("en"), script.text("unjustified")}).id,
                  2012);
        EXPECT_EQ(script.making(Abc::SpaceJustifier::kClassId, {script.text("x")}).id, 2004);

        ScriptInstance* space = script.make(Abc::SpaceJustifier::kClassId);
        EXPECT_EQ(script.getNumber(space, "minimumSpacing"), 0.5);
        EXPECT_EQ(script.getNumber(space, "optimumSpacing"), 1);
        EXPECT_EQ(script.getNumber(space, "maximumSpacing"), 1.5);
        EXPECT_EQ(script.setting(space, "minimumSpacing", script.number(1.2)).id, 2004);
        EXPECT_EQ(script.setting(space, "maximumSpacing", script.number(3)).id, -1);
        EXPECT_EQ(script.setting(space, "optimumSpacing", script.number(2)).id, -1);
        EXPECT_EQ(script.setting(space, "minimumSpacing", script.number(1.4)).id, -1);
        ScriptInstance* copy = Nerith::scriptObjectOf(script.call(space->toValue(), "clone"));
        EXPECT_EQ(script.getNumber(copy, "minimumSpacing"), 1.4);
        EXPECT_EQ(script.getNumber(copy, "optimumSpacing"), 2);
        EXPECT_EQ(script.getNumber(copy, "maximumSpacing"), 3);

        EXPECT_EQ(script.setting(japanese, "justificationStyle", script.text("pushOutOnly")).id, -1);
        EXPECT_EQ(script.getText(japanese, "justificationStyle"), "pushOutOnly");
        EXPECT_EQ(script.setting(japanese, "justificationStyle", Nerith::kNullObjectValue).id, 2007);
    });
}

TEST_F(TextEngineFormatsTest, ASpaceJustifiersRuleSetHoldsItsSpacingIn2048ths) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        const struct {
            double minimum;
            int32_t units;
        } cases[] = {{0.5, 1024}, {0.33, 676}};
        for (const auto& c : cases) {
            ScriptInstance* space = script.make(Abc::SpaceJustifier::kClassId);
            script.setting(space, "minimumSpacing", script.number(c.minimum));
            auto* rules = reinterpret_cast<SpaceRules*>(
                static_cast<PlayerScript::TextJustifierObject*>(space)->createEngineJustifier());
            ASSERT_NE(rules, nullptr);
            EXPECT_EQ(rules->space.minimum, c.units) << c.minimum;
            EXPECT_EQ(rules->space.maximum, 3072);
            script.setting(space, "minimumSpacing", script.number(0));
            EXPECT_EQ(rules->space.minimum, c.units) << "the rule set is built once";
        }
    });
}

TEST_F(TextEngineFormatsTest, ConstantClassesHoldTheirNames) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Script script{scene};
        const struct {
            uint32_t classId;
            const char* constant;
            const char* value;
        } cases[] = {
            {Abc::TextRotation::kClassId, "ROTATE_90", "rotate90"},
            {Abc::TextBaseline::kClassId, "USE_DOMINANT_BASELINE", "useDominantBaseline"},
            {Abc::LineJustification::kClassId, "ALL_BUT_MANDATORY_BREAK", "allButMandatoryBreak"},
            {Abc::TextLineValidity::kClassId, "POSSIBLY_INVALID", "possiblyInvalid"},
            {Abc::FontLookup::kClassId, "EMBEDDED_CFF", "embeddedCFF"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(script.getText(Nerith::scriptObjectOf(script.classOf(c.classId)), c.constant), c.value);
    });
}

}  // namespace
}  // namespace player_script_testing
