// The construction of the plugin classes: each one's propName, overwrite
// names and own settings, its class initializer (API, and the static tables
// some plugins keep) and the script initializer that defines it.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/plugins/PluginFields.h"
#include "game/tween/plugins/PluginSupport.h"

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

}  // namespace
// ---- AutoAlphaPlugin ----
TaggedValue AutoAlphaPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("autoAlpha"));
    setOverwriteProps(frame, self, {"alpha", "visible"});
    return kUndefinedValue;
}

TaggedValue AutoAlphaPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::AutoAlphaPlugin::Static::kAnchor,
                              Abc::AutoAlphaPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_AutoAlphaPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::AutoAlphaPlugin::kClassId,
                      Abc::Script_AutoAlphaPlugin::Global::Name::AutoAlphaPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- VisiblePlugin ----
TaggedValue VisiblePlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("visible"));
    setOverwriteProps(frame, self, {"visible"});
    return kUndefinedValue;
}

TaggedValue VisiblePlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::VisiblePlugin::Static::kAnchor, Abc::VisiblePlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_VisiblePlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::VisiblePlugin::kClassId,
                      Abc::Script_VisiblePlugin::Global::Name::VisiblePlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- VolumePlugin ----
TaggedValue VolumePlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("volume"));
    setOverwriteProps(frame, self, {"volume"});
    return kUndefinedValue;
}

TaggedValue VolumePlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::VolumePlugin::Static::kAnchor, Abc::VolumePlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_VolumePlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::VolumePlugin::kClassId,
                      Abc::Script_VolumePlugin::Global::Name::VolumePlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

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

TaggedValue RoundPropsPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::RoundPropsPlugin::Static::kAnchor,
                              Abc::RoundPropsPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_RoundPropsPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::RoundPropsPlugin::kClassId,
                      Abc::Script_RoundPropsPlugin::Global::Name::RoundPropsPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- ShortRotationPlugin ----
TaggedValue ShortRotationPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("shortRotation"));
    setOverwriteProps(frame, self, {});
    return kUndefinedValue;
}

TaggedValue ShortRotationPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::ShortRotationPlugin::Static::kAnchor,
                              Abc::ShortRotationPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_ShortRotationPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::ShortRotationPlugin::kClassId,
                      Abc::Script_ShortRotationPlugin::Global::Name::ShortRotationPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- EndArrayPlugin ----
TaggedValue EndArrayPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kEndArrayInfo.set(self, newArray(frame));
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("endArray"));
    setOverwriteProps(frame, self, {"endArray"});
    return kUndefinedValue;
}

TaggedValue EndArrayPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::EndArrayPlugin::Static::kAnchor, Abc::EndArrayPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_EndArrayPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::EndArrayPlugin::kClassId,
                      Abc::Script_EndArrayPlugin::Global::Name::EndArrayPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    defineScriptClass(frame, global, Abc::ArrayTweenInfo::kClassId,
                      Abc::Script_EndArrayPlugin::Global::Name::ArrayTweenInfo, {Abc::Referenced::Object});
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

TaggedValue HexColorsPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::HexColorsPlugin::Static::kAnchor,
                              Abc::HexColorsPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_HexColorsPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::HexColorsPlugin::kClassId,
                      Abc::Script_HexColorsPlugin::Global::Name::HexColorsPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- FramePlugin ----
TaggedValue FramePlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("frame"));
    setOverwriteProps(frame, self, {"frame", "frameLabel"});
    plugin::round.set(self, true);
    return kUndefinedValue;
}

TaggedValue FramePlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::FramePlugin::Static::kAnchor, Abc::FramePlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_FramePlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::FramePlugin::kClassId,
                      Abc::Script_FramePlugin::Global::Name::FramePlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- FrameLabelPlugin ----
TaggedValue FrameLabelPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("frameLabel"));
    return kUndefinedValue;
}

TaggedValue FrameLabelPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::FrameLabelPlugin::Static::kAnchor,
                              Abc::FrameLabelPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_FrameLabelPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::FrameLabelPlugin::kClassId,
                      Abc::Script_FrameLabelPlugin::Global::Name::FrameLabelPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::FramePlugin::kName});
    return kUndefinedValue;
}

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
    Nerith::slotField<double>(Abc::TintPlugin::Static::kAnchor, Abc::TintPlugin::Static::Offset::API)
        .set(self, 1);
    initTintProps(frame, self);
    return kUndefinedValue;
}

TaggedValue Script_TintPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::TintPlugin::kClassId,
                      Abc::Script_TintPlugin::Global::Name::TintPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- RemoveTintPlugin ----
TaggedValue RemoveTintPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("removeTint"));
    return kUndefinedValue;
}

TaggedValue RemoveTintPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::RemoveTintPlugin::Static::kAnchor,
                              Abc::RemoveTintPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_RemoveTintPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::RemoveTintPlugin::kClassId,
                      Abc::Script_RemoveTintPlugin::Global::Name::RemoveTintPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::TintPlugin::kName});
    return kUndefinedValue;
}

// ---- ColorTransformPlugin ----
TaggedValue ColorTransformPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("colorTransform"));
    return kUndefinedValue;
}

TaggedValue ColorTransformPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::ColorTransformPlugin::Static::kAnchor,
                              Abc::ColorTransformPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_ColorTransformPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::ColorTransformPlugin::kClassId,
                      Abc::Script_ColorTransformPlugin::Global::Name::ColorTransformPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::TintPlugin::kName});
    return kUndefinedValue;
}

// ---- FilterPlugin ----
TaggedValue FilterPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue FilterPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::FilterPlugin::Static::kAnchor, Abc::FilterPlugin::Static::Offset::API)
        .set(self, 1);
    Nerith::slotField<double>(Abc::FilterPlugin::Static::kAnchor, Abc::FilterPlugin::Static::Offset::VERSION)
        .set(self, 2.03);
    return kUndefinedValue;
}

TaggedValue Script_FilterPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::FilterPlugin::kClassId,
                      Abc::Script_FilterPlugin::Global::Name::FilterPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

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
    Nerith::slotField<double>(Abc::BlurFilterPlugin::Static::kAnchor,
                              Abc::BlurFilterPlugin::Static::Offset::API)
        .set(self, 1);
    initPropNames(frame, self, Abc::BlurFilterPlugin::Static::Offset::_propNames,
                  {"blurX", "blurY", "quality"});
    return kUndefinedValue;
}

TaggedValue Script_BlurFilterPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::BlurFilterPlugin::kClassId,
                      Abc::Script_BlurFilterPlugin::Global::Name::BlurFilterPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::FilterPlugin::kName});
    return kUndefinedValue;
}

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
    Nerith::slotField<double>(Abc::GlowFilterPlugin::Static::kAnchor,
                              Abc::GlowFilterPlugin::Static::Offset::API)
        .set(self, 1);
    initPropNames(frame, self, Abc::GlowFilterPlugin::Static::Offset::_propNames,
                  {"color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"});
    return kUndefinedValue;
}

TaggedValue Script_GlowFilterPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::GlowFilterPlugin::kClassId,
                      Abc::Script_GlowFilterPlugin::Global::Name::GlowFilterPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::FilterPlugin::kName});
    return kUndefinedValue;
}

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
    Nerith::slotField<double>(Abc::DropShadowFilterPlugin::Static::kAnchor,
                              Abc::DropShadowFilterPlugin::Static::Offset::API)
        .set(self, 1);
    initPropNames(frame, self, Abc::DropShadowFilterPlugin::Static::Offset::_propNames,
                  {"distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner",
                   "knockout", "hideObject"});
    return kUndefinedValue;
}

TaggedValue Script_DropShadowFilterPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::DropShadowFilterPlugin::kClassId,
                      Abc::Script_DropShadowFilterPlugin::Global::Name::DropShadowFilterPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::FilterPlugin::kName});
    return kUndefinedValue;
}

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
    Nerith::slotField<double>(Abc::BevelFilterPlugin::Static::kAnchor,
                              Abc::BevelFilterPlugin::Static::Offset::API)
        .set(self, 1);
    initPropNames(frame, self, Abc::BevelFilterPlugin::Static::Offset::_propNames,
                  {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha",
                   "blurX", "blurY", "strength", "quality"});
    return kUndefinedValue;
}

TaggedValue Script_BevelFilterPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::BevelFilterPlugin::kClassId,
                      Abc::Script_BevelFilterPlugin::Global::Name::BevelFilterPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::FilterPlugin::kName});
    return kUndefinedValue;
}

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
    Nerith::slotField<double>(Abc::ColorMatrixFilterPlugin::Static::kAnchor,
                              Abc::ColorMatrixFilterPlugin::Static::Offset::API)
        .set(self, 1);
    initPropNames(frame, self, Abc::ColorMatrixFilterPlugin::Static::Offset::_propNames, {});
    initColorMatrixStatics(frame, self);
    return kUndefinedValue;
}

TaggedValue Script_ColorMatrixFilterPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::ColorMatrixFilterPlugin::kClassId,
                      Abc::Script_ColorMatrixFilterPlugin::Global::Name::ColorMatrixFilterPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::FilterPlugin::kName});
    return kUndefinedValue;
}

// ---- BezierPlugin ----
TaggedValue BezierPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kBezierFuture.set(self, newObject(frame)->toValue());
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("bezier"));
    setOverwriteProps(frame, self, {});
    return kUndefinedValue;
}

TaggedValue BezierPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::BezierPlugin::Static::kAnchor, Abc::BezierPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_BezierPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::BezierPlugin::kClassId,
                      Abc::Script_BezierPlugin::Global::Name::BezierPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName});
    return kUndefinedValue;
}

// ---- BezierThroughPlugin ----
TaggedValue BezierThroughPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    plugin::propName.set(self, frame.text("bezierThrough"));
    return kUndefinedValue;
}

TaggedValue BezierThroughPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(Abc::BezierThroughPlugin::Static::kAnchor,
                              Abc::BezierThroughPlugin::Static::Offset::API)
        .set(self, 1);
    return kUndefinedValue;
}

TaggedValue Script_BezierThroughPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineScriptClass(frame, global, Abc::BezierThroughPlugin::kClassId,
                      Abc::Script_BezierThroughPlugin::Global::Name::BezierThroughPlugin,
                      {Abc::Referenced::Object, Abc::TweenPlugin::kName, Abc::BezierPlugin::kName});
    return kUndefinedValue;
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
