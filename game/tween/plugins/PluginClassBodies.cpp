// The construction of the plugin classes: each one's propName, overwrite
// names and own settings, its class initializer (API, and the static tables
// some plugins keep) and the script initializer that defines it.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/plugins/PluginFields.h"
#include "game/tween/plugins/PluginSupport.h"
#include "player/script/events/ClassDefinition.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;

void setOverwriteProps(CompiledFrame& frame, ScriptInstance* self, std::initializer_list<const char*> names) {
    ScriptInstance* list = newArray(frame);
    for (const char* name : names)
        push(arrayOf(list), Nerith::stringValue(frame.text(name)));
    plugin::overwriteProps.set(self, list);
}

void initPropNames(CompiledFrame& frame, ScriptInstance* cls, uint32_t offset,
                   std::initializer_list<const char*> names) {
    ScriptInstance* list = newArray(frame);
    for (const char* name : names)
        push(arrayOf(list), Nerith::stringValue(frame.text(name)));
    Nerith::SlotField<ScriptInstance*>(
        Nerith::slotField<ScriptInstance*>(Abc::FilterPlugin::Static::kAnchor, 0).offset() + offset)
        .set(cls, list);
}

void initTintProps(CompiledFrame& frame, ScriptInstance* cls) {
    ScriptInstance* list = newArray(frame);
    for (const char* name : {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                             "redOffset", "greenOffset", "blueOffset", "alphaOffset"})
        push(arrayOf(list), Nerith::stringValue(frame.text(name)));
    kTintProps.set(cls, list);
}

void initColorMatrixStatics(CompiledFrame& frame, ScriptInstance* cls) {
    ScriptInstance* identity = newArray(frame);
    for (double value : {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0})
        push(arrayOf(identity), frame.value(value));
    kIdMatrix.set(cls, identity);
    kLumR.set(cls, 0.212671);
    kLumG.set(cls, 0.71516);
    kLumB.set(cls, 0.072169);
}

// static const API:Number = 1, which every plugin class's initializer
// stores first; `kStaticAnchor` is the class's static area anchor.
template <auto kStaticAnchor>
void storeApi(ScriptInstance* cls, uint32_t apiOffset) {
    constexpr uint32_t kAreaStart = Nerith::slotField<double>(kStaticAnchor, 0).offset();
    Nerith::SlotField<double>(kAreaStart + apiOffset).set(cls, 1);
}

}  // namespace

// The class initializer of a plugin class `Class` that stores API alone.
#define PLUGIN_API_INITIALIZER(Class)                                                 \
    TaggedValue Class::classInitializer(ScriptInstance* self, MethodEnv* env) {       \
        CompiledFrame frame(env);                                                     \
        storeApi<Abc::Class::Static::kAnchor>(self, Abc::Class::Static::Offset::API); \
        return kUndefinedValue;                                                       \
    }
// The script of a plugin class `Class`: the class defined over TweenPlugin,
// then the further bases given.
#define PLUGIN_CLASS_SCRIPT(Class, ...)                                                          \
    TaggedValue Script_##Class::scriptInitializer(ScriptInstance* global, MethodEnv* env) {      \
        return PlayerScript::classbodies::defineOneClass(                                        \
            global, Abc::Class::kClassId, Abc::Script_##Class::Global::Name::Class,              \
            {Abc::Referenced::Object, Abc::TweenPlugin::kName __VA_OPT__(, ) __VA_ARGS__}, env); \
    }

// ---- AutoAlphaPlugin ----
TaggedValue AutoAlphaPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("autoAlpha"));
    setOverwriteProps(frame, self, {"alpha", "visible"});
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(AutoAlphaPlugin)

PLUGIN_CLASS_SCRIPT(AutoAlphaPlugin)

// ---- VisiblePlugin ----
TaggedValue VisiblePlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("visible"));
    setOverwriteProps(frame, self, {"visible"});
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(VisiblePlugin)

PLUGIN_CLASS_SCRIPT(VisiblePlugin)

// ---- VolumePlugin ----
TaggedValue VolumePlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("volume"));
    setOverwriteProps(frame, self, {"volume"});
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(VolumePlugin)

PLUGIN_CLASS_SCRIPT(VolumePlugin)

// ---- RoundPropsPlugin ----
TaggedValue RoundPropsPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("roundProps"));
    setOverwriteProps(frame, self, {"roundProps"});
    plugin::round.set(self, true);
    plugin::priority.set(self, -1);
    plugin::onInitAllProps.set(self, Nerith::scriptObjectOf(frame.getProperty(
                                         Abc::RoundPropsPlugin::Instance::Name::_initAllProps, self)));
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(RoundPropsPlugin)

PLUGIN_CLASS_SCRIPT(RoundPropsPlugin)

// ---- ShortRotationPlugin ----
TaggedValue ShortRotationPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("shortRotation"));
    setOverwriteProps(frame, self, {});
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(ShortRotationPlugin)

PLUGIN_CLASS_SCRIPT(ShortRotationPlugin)

// ---- EndArrayPlugin ----
TaggedValue EndArrayPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kEndArrayInfo.set(self, newArray(frame));
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("endArray"));
    setOverwriteProps(frame, self, {"endArray"});
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(EndArrayPlugin)

// The script also defines the plugin's record of one array element.
TaggedValue Script_EndArrayPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, Abc::EndArrayPlugin::kClassId,
                                    Abc::Script_EndArrayPlugin::Global::Name::EndArrayPlugin,
                                    {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    PlayerScript::definePlayerClass(frame, global, Abc::ArrayTweenInfo::kClassId,
                                    Abc::Script_EndArrayPlugin::Global::Name::ArrayTweenInfo,
                                    {Abc::Referenced::Object});
    return kUndefinedValue;
}

// ---- HexColorsPlugin ----
TaggedValue HexColorsPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("hexColors"));
    setOverwriteProps(frame, self, {});
    kHexColors.set(self, newArray(frame));
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(HexColorsPlugin)

PLUGIN_CLASS_SCRIPT(HexColorsPlugin)

// ---- FramePlugin ----
TaggedValue FramePlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("frame"));
    setOverwriteProps(frame, self, {"frame", "frameLabel"});
    plugin::round.set(self, true);
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(FramePlugin)

PLUGIN_CLASS_SCRIPT(FramePlugin)

// ---- FrameLabelPlugin ----
TaggedValue FrameLabelPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("frameLabel"));
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(FrameLabelPlugin)

PLUGIN_CLASS_SCRIPT(FrameLabelPlugin, Abc::FramePlugin::kName)

// ---- TintPlugin ----
TaggedValue TintPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("tint"));
    setOverwriteProps(frame, self, {"tint"});
    return kUndefinedValue;
}

TaggedValue TintPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::TintPlugin::Static::kAnchor>(self, Abc::TintPlugin::Static::Offset::API);
    initTintProps(frame, self);
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(TintPlugin)

// ---- RemoveTintPlugin ----
TaggedValue RemoveTintPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("removeTint"));
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(RemoveTintPlugin)

PLUGIN_CLASS_SCRIPT(RemoveTintPlugin, Abc::TintPlugin::kName)

// ---- ColorTransformPlugin ----
TaggedValue ColorTransformPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("colorTransform"));
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(ColorTransformPlugin)

PLUGIN_CLASS_SCRIPT(ColorTransformPlugin, Abc::TintPlugin::kName)

// ---- FilterPlugin ----
TaggedValue FilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue FilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::FilterPlugin::Static::kAnchor>(self, Abc::FilterPlugin::Static::Offset::API);
    Nerith::slotField<double>(Abc::FilterPlugin::Static::kAnchor, Abc::FilterPlugin::Static::Offset::VERSION)
        .set(self, 2.03);
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(FilterPlugin)

// ---- BlurFilterPlugin ----
TaggedValue BlurFilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("blurFilter"));
    setOverwriteProps(frame, self, {"blurFilter"});
    return kUndefinedValue;
}

TaggedValue BlurFilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::BlurFilterPlugin::Static::kAnchor>(self, Abc::BlurFilterPlugin::Static::Offset::API);
    initPropNames(frame, self, Abc::BlurFilterPlugin::Static::Offset::_propNames,
                  {"blurX", "blurY", "quality"});
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(BlurFilterPlugin, Abc::FilterPlugin::kName)

// ---- GlowFilterPlugin ----
TaggedValue GlowFilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("glowFilter"));
    setOverwriteProps(frame, self, {"glowFilter"});
    return kUndefinedValue;
}

TaggedValue GlowFilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::GlowFilterPlugin::Static::kAnchor>(self, Abc::GlowFilterPlugin::Static::Offset::API);
    initPropNames(frame, self, Abc::GlowFilterPlugin::Static::Offset::_propNames,
                  {"color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"});
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(GlowFilterPlugin, Abc::FilterPlugin::kName)

// ---- DropShadowFilterPlugin ----
TaggedValue DropShadowFilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("dropShadowFilter"));
    setOverwriteProps(frame, self, {"dropShadowFilter"});
    return kUndefinedValue;
}

TaggedValue DropShadowFilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::DropShadowFilterPlugin::Static::kAnchor>(self,
                                                           Abc::DropShadowFilterPlugin::Static::Offset::API);
    initPropNames(frame, self, Abc::DropShadowFilterPlugin::Static::Offset::_propNames,
                  {"distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner",
                   "knockout", "hideObject"});
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(DropShadowFilterPlugin, Abc::FilterPlugin::kName)

// ---- BevelFilterPlugin ----
TaggedValue BevelFilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("bevelFilter"));
    setOverwriteProps(frame, self, {"bevelFilter"});
    return kUndefinedValue;
}

TaggedValue BevelFilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::BevelFilterPlugin::Static::kAnchor>(self, Abc::BevelFilterPlugin::Static::Offset::API);
    initPropNames(frame, self, Abc::BevelFilterPlugin::Static::Offset::_propNames,
                  {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha",
                   "blurX", "blurY", "strength", "quality"});
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(BevelFilterPlugin, Abc::FilterPlugin::kName)

// ---- ColorMatrixFilterPlugin ----
TaggedValue ColorMatrixFilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("colorMatrixFilter"));
    setOverwriteProps(frame, self, {"colorMatrixFilter"});
    return kUndefinedValue;
}

TaggedValue ColorMatrixFilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    storeApi<Abc::ColorMatrixFilterPlugin::Static::kAnchor>(
        self, Abc::ColorMatrixFilterPlugin::Static::Offset::API);
    initPropNames(frame, self, Abc::ColorMatrixFilterPlugin::Static::Offset::_propNames, {});
    initColorMatrixStatics(frame, self);
    return kUndefinedValue;
}

PLUGIN_CLASS_SCRIPT(ColorMatrixFilterPlugin, Abc::FilterPlugin::kName)

// ---- BezierPlugin ----
TaggedValue BezierPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kBezierFuture.set(self, newObject(frame)->toValue());
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("bezier"));
    setOverwriteProps(frame, self, {});
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(BezierPlugin)

PLUGIN_CLASS_SCRIPT(BezierPlugin)

// ---- BezierThroughPlugin ----
TaggedValue BezierThroughPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("bezierThrough"));
    return kUndefinedValue;
}

PLUGIN_API_INITIALIZER(BezierThroughPlugin)

PLUGIN_CLASS_SCRIPT(BezierThroughPlugin, Abc::BezierPlugin::kName)

#undef PLUGIN_CLASS_SCRIPT
#undef PLUGIN_API_INITIALIZER

}  // namespace Tweening::TweenLibraryAbc::Compiled
