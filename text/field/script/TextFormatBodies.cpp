// The compiled bodies of TextFormat and of the text package's value classes
// TextLineMetrics, TextExtent and TextRun: constructors that store their arguments, and
// the class and script initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "text/field/script/TextFormatObject.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace MetricsSlots = Abc::TextLineMetrics::Instance;
constexpr auto kMetricsX = Nerith::slotField<double>(MetricsSlots::kAnchor, MetricsSlots::Offset::x);
constexpr auto kMetricsWidth = Nerith::slotField<double>(MetricsSlots::kAnchor, MetricsSlots::Offset::width);
constexpr auto kMetricsHeight =
    Nerith::slotField<double>(MetricsSlots::kAnchor, MetricsSlots::Offset::height);
constexpr auto kMetricsAscent =
    Nerith::slotField<double>(MetricsSlots::kAnchor, MetricsSlots::Offset::ascent);
constexpr auto kMetricsDescent =
    Nerith::slotField<double>(MetricsSlots::kAnchor, MetricsSlots::Offset::descent);
constexpr auto kMetricsLeading =
    Nerith::slotField<double>(MetricsSlots::kAnchor, MetricsSlots::Offset::leading);

namespace ExtentSlots = Abc::TextExtent::Instance;
constexpr auto kExtentWidth = Nerith::slotField<double>(ExtentSlots::kAnchor, ExtentSlots::Offset::width);
constexpr auto kExtentHeight = Nerith::slotField<double>(ExtentSlots::kAnchor, ExtentSlots::Offset::height);
constexpr auto kExtentFieldWidth =
    Nerith::slotField<double>(ExtentSlots::kAnchor, ExtentSlots::Offset::textFieldWidth);
constexpr auto kExtentFieldHeight =
    Nerith::slotField<double>(ExtentSlots::kAnchor, ExtentSlots::Offset::textFieldHeight);
constexpr auto kExtentAscent = Nerith::slotField<double>(ExtentSlots::kAnchor, ExtentSlots::Offset::ascent);
constexpr auto kExtentDescent = Nerith::slotField<double>(ExtentSlots::kAnchor, ExtentSlots::Offset::descent);

namespace RunSlots = Abc::TextRun::Instance;
constexpr auto kRunBegin = Nerith::slotField<int32_t>(RunSlots::kAnchor, RunSlots::Offset::beginIndex);
constexpr auto kRunEnd = Nerith::slotField<int32_t>(RunSlots::kAnchor, RunSlots::Offset::endIndex);
constexpr auto kRunFormat =
    Nerith::slotField<ScriptInstance*>(RunSlots::kAnchor, RunSlots::Offset::textFormat);

}  // namespace

// Each argument that is not null goes through its property's setter.
TaggedValue TextFormat::constructor(ScriptInstance* self, Nerith::String* font, TaggedValue size,
                                    TaggedValue color, TaggedValue bold, TaggedValue italic,
                                    TaggedValue underline, Nerith::String* url, Nerith::String* target,
                                    Nerith::String* align, TaggedValue leftMargin, TaggedValue rightMargin,
                                    TaggedValue indent, TaggedValue leading, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* format = static_cast<PlayerScript::TextFormatObject*>(self);
    if (font != nullptr)
        format->set_font(font);
    const auto set = [format](TaggedValue value,
                              void (PlayerScript::TextFormatObject::*setter)(TaggedValue)) {
        if (!Nerith::isNullOrUndefined(value))
            (format->*setter)(value);
    };
    set(size, &PlayerScript::TextFormatObject::set_size);
    set(color, &PlayerScript::TextFormatObject::set_color);
    set(bold, &PlayerScript::TextFormatObject::set_bold);
    set(italic, &PlayerScript::TextFormatObject::set_italic);
    set(underline, &PlayerScript::TextFormatObject::set_underline);
    if (url != nullptr)
        format->set_url(url);
    if (target != nullptr)
        format->set_target(target);
    if (align != nullptr)
        format->set_align(align);
    set(leftMargin, &PlayerScript::TextFormatObject::set_leftMargin);
    set(rightMargin, &PlayerScript::TextFormatObject::set_rightMargin);
    set(indent, &PlayerScript::TextFormatObject::set_indent);
    set(leading, &PlayerScript::TextFormatObject::set_leading);
    return kUndefinedValue;
}

TaggedValue TextFormat::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextFormat::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextFormat::kClassId,
                                       Abc::Script_TextFormat::Global::Name::TextFormat,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue TextLineMetrics::constructor(ScriptInstance* self, double x, double width, double height,
                                         double ascent, double descent, double leading, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kMetricsX.set(self, x);
    kMetricsWidth.set(self, width);
    kMetricsHeight.set(self, height);
    kMetricsAscent.set(self, ascent);
    kMetricsDescent.set(self, descent);
    kMetricsLeading.set(self, leading);
    return kUndefinedValue;
}

TaggedValue TextLineMetrics::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextLineMetrics::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextLineMetrics::kClassId,
                                       Abc::Script_TextLineMetrics::Global::Name::TextLineMetrics,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue TextExtent::constructor(ScriptInstance* self, double width, double height, double textFieldWidth,
                                    double textFieldHeight, double ascent, double descent, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kExtentWidth.set(self, width);
    kExtentHeight.set(self, height);
    kExtentFieldWidth.set(self, textFieldWidth);
    kExtentFieldHeight.set(self, textFieldHeight);
    kExtentAscent.set(self, ascent);
    kExtentDescent.set(self, descent);
    return kUndefinedValue;
}

TaggedValue TextExtent::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextExtent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextExtent::kClassId,
                                       Abc::Script_TextExtent::Global::Name::TextExtent, {Abc::Referenced::Object},
                                       env);
}

TaggedValue TextRun::constructor(ScriptInstance* self, int32_t beginIndex, int32_t endIndex,
                                 ScriptInstance* textFormat, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kRunBegin.set(self, beginIndex);
    kRunEnd.set(self, endIndex);
    kRunFormat.set(self, textFormat);
    return kUndefinedValue;
}

TaggedValue TextRun::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextRun::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextRun::kClassId,
                                       Abc::Script_TextRun::Global::Name::TextRun, {Abc::Referenced::Object},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
