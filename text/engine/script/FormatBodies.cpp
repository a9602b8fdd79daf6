// The compiled bodies of ElementFormat, FontDescription and FontMetrics:
// constructors that assign through the setters (so their checks apply, in
// property order), the clones, and the class and script initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ElementFormatObject.h"
#include "text/engine/script/FontDescriptionObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/exec/MethodEnv.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;
using PlayerScript::ElementFormatObject;
using PlayerScript::FontDescriptionObject;

namespace MetricsSlots = Abc::FontMetrics::Instance;
template <class T, uint32_t Offset>
constexpr auto kMetricsSlot = Nerith::slotField<T>(MetricsSlots::kAnchor, Offset);

TaggedValue stringOrNull(String* value) {
    return value != nullptr ? value->toValue() : Nerith::kNullObjectValue;
}

FontDescriptionObject* newDescription(MethodEnv* env, std::initializer_list<TaggedValue> values) {
    auto* top = static_cast<PlayerScript::PlayerToplevel*>(env->toplevel());
    Nerith::ClassClosure* cls = top->playerClass(Abc::FontDescription::kClassId);
    TaggedValue argv[7] = {cls->toValue()};
    uint32_t argc = 0;
    for (TaggedValue value : values)
        argv[++argc] = value;
    return static_cast<FontDescriptionObject*>(Nerith::scriptObjectOf(cls->construct(argc, argv)));
}

}  // namespace

TaggedValue FontDescription::constructor(ScriptInstance* self, String* fontName, String* fontWeight,
                                         String* fontPosture, String* fontLookup, String* renderingMode,
                                         String* cffHinting, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* description = static_cast<FontDescriptionObject*>(self);
    description->set_fontName(fontName);
    description->set_fontWeight(fontWeight);
    description->set_fontPosture(fontPosture);
    description->set_fontLookup(fontLookup);
    description->set_renderingMode(renderingMode);
    description->set_cffHinting(cffHinting);
    return kUndefinedValue;
}

ScriptInstance* FontDescription::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* description = static_cast<FontDescriptionObject*>(self);
    return newDescription(env, {stringOrNull(description->get_fontName()), stringOrNull(description->get_fontWeight()),
                                stringOrNull(description->get_fontPosture()),
                                stringOrNull(description->get_fontLookup()),
                                stringOrNull(description->get_renderingMode()),
                                stringOrNull(description->get_cffHinting())});
}

TaggedValue FontDescription::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_FontDescription::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FontDescription::kClassId,
                                       Abc::Script_FontDescription::Global::Name::FontDescription,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue ElementFormat::constructor(ScriptInstance* self, ScriptInstance* fontDescription, double fontSize,
                                       uint32_t color, double alpha, String* textRotation,
                                       String* dominantBaseline, String* alignmentBaseline, double baselineShift,
                                       String* kerning, double trackingRight, double trackingLeft, String* locale,
                                       String* breakOpportunity, String* digitCase, String* digitWidth,
                                       String* ligatureLevel, String* typographicCase, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (fontDescription == nullptr) {
        Nerith::AvmCore* core = env->core();
        fontDescription = newDescription(
            env, {core->internCString("_serif")->toValue(), core->internCString("normal")->toValue(),
                  core->internCString("normal")->toValue(), core->internCString("device")->toValue(),
                  core->internCString("cff")->toValue(), core->internCString("horizontalStem")->toValue()});
    }
    auto* format = static_cast<ElementFormatObject*>(self);
    format->set_fontDescription(fontDescription);
    format->set_fontSize(fontSize);
    format->set_color(color);
    format->set_alpha(alpha);
    format->set_textRotation(textRotation);
    format->set_dominantBaseline(dominantBaseline);
    format->set_alignmentBaseline(alignmentBaseline);
    format->set_baselineShift(baselineShift);
    format->set_kerning(kerning);
    format->set_trackingRight(trackingRight);
    format->set_trackingLeft(trackingLeft);
    format->set_locale(locale);
    format->set_breakOpportunity(breakOpportunity);
    format->set_digitCase(digitCase);
    format->set_digitWidth(digitWidth);
    format->set_ligatureLevel(ligatureLevel);
    format->set_typographicCase(typographicCase);
    return kUndefinedValue;
}

ScriptInstance* ElementFormat::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* format = static_cast<ElementFormatObject*>(self);
    ScriptInstance* description = FontDescription::clone(format->description(), env);
    Nerith::AvmCore* core = env->core();
    auto* top = static_cast<PlayerScript::PlayerToplevel*>(env->toplevel());
    Nerith::ClassClosure* cls = top->playerClass(Abc::ElementFormat::kClassId);
    TaggedValue argv[] = {cls->toValue(),
                          description->toValue(),
                          core->doubleToValue(format->get_fontSize()),
                          core->doubleToValue(format->get_color()),
                          core->doubleToValue(format->get_alpha()),
                          stringOrNull(format->get_textRotation()),
                          stringOrNull(format->get_dominantBaseline()),
                          stringOrNull(format->get_alignmentBaseline()),
                          core->doubleToValue(format->get_baselineShift()),
                          stringOrNull(format->get_kerning()),
                          core->doubleToValue(format->get_trackingRight()),
                          core->doubleToValue(format->get_trackingLeft()),
                          stringOrNull(format->get_locale()),
                          stringOrNull(format->get_breakOpportunity()),
                          stringOrNull(format->get_digitCase()),
                          stringOrNull(format->get_digitWidth()),
                          stringOrNull(format->get_ligatureLevel()),
                          stringOrNull(format->get_typographicCase())};
    return Nerith::scriptObjectOf(cls->construct(17, argv));
}

TaggedValue ElementFormat::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_ElementFormat::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ElementFormat::kClassId,
                                       Abc::Script_ElementFormat::Global::Name::ElementFormat,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue FontMetrics::constructor(ScriptInstance* self, ScriptInstance* emBox, double strikethroughOffset,
                                     double strikethroughThickness, double underlineOffset,
                                     double underlineThickness, double subscriptOffset, double subscriptScale,
                                     double superscriptOffset, double superscriptScale, double lineGap,
                                     MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kMetricsSlot<ScriptInstance*, MetricsSlots::Offset::emBox>.set(self, emBox);
    kMetricsSlot<double, MetricsSlots::Offset::strikethroughOffset>.set(self, strikethroughOffset);
    kMetricsSlot<double, MetricsSlots::Offset::strikethroughThickness>.set(self, strikethroughThickness);
    kMetricsSlot<double, MetricsSlots::Offset::underlineOffset>.set(self, underlineOffset);
    kMetricsSlot<double, MetricsSlots::Offset::underlineThickness>.set(self, underlineThickness);
    kMetricsSlot<double, MetricsSlots::Offset::subscriptOffset>.set(self, subscriptOffset);
    kMetricsSlot<double, MetricsSlots::Offset::subscriptScale>.set(self, subscriptScale);
    kMetricsSlot<double, MetricsSlots::Offset::superscriptOffset>.set(self, superscriptOffset);
    kMetricsSlot<double, MetricsSlots::Offset::superscriptScale>.set(self, superscriptScale);
    kMetricsSlot<double, MetricsSlots::Offset::lineGap>.set(self, lineGap);
    return kUndefinedValue;
}

TaggedValue FontMetrics::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_FontMetrics::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FontMetrics::kClassId,
                                       Abc::Script_FontMetrics::Global::Name::FontMetrics,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
