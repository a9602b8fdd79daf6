// The compiled bodies of zarvo.geom.ColorTransform and the initializers of
// its script and of Transform's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/geom/GeometryBodies.h"
#include "display/geom/TransformObject.h"
#include "player/script/ClassBodies.h"
#include "vm/core/AvmCore.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace PlayerScript::geombodies;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace ColorTransformSlots = Abc::ColorTransform::Instance;
constexpr auto kRedMultiplier = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::redMultiplier);
constexpr auto kGreenMultiplier = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::greenMultiplier);
constexpr auto kBlueMultiplier = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::blueMultiplier);
constexpr auto kAlphaMultiplier = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::alphaMultiplier);
constexpr auto kRedOffset = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::redOffset);
constexpr auto kGreenOffset = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::greenOffset);
constexpr auto kBlueOffset = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::blueOffset);
constexpr auto kAlphaOffset = Nerith::slotField<double>(ColorTransformSlots::kAnchor, ColorTransformSlots::Offset::alphaOffset);

// offset = offset + multiplier × second's offset, then multiplier ×=
// second's multiplier: the offset first, so a transform concatenated with
// itself reads its own old multiplier.
template <class Field>
void concatChannel(ScriptInstance* self, ScriptInstance* second, Field multiplier, Field offset) {
    offset.set(self, offset.get(self) + multiplier.get(self) * offset.get(second));
    multiplier.set(self, multiplier.get(self) * multiplier.get(second));
}

}  // namespace

TaggedValue ColorTransform::constructor(ScriptInstance* self, double redMultiplier, double greenMultiplier,
                                        double blueMultiplier, double alphaMultiplier, double redOffset,
                                        double greenOffset, double blueOffset, double alphaOffset,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kRedMultiplier.set(self, redMultiplier);
    kGreenMultiplier.set(self, greenMultiplier);
    kBlueMultiplier.set(self, blueMultiplier);
    kAlphaMultiplier.set(self, alphaMultiplier);
    kRedOffset.set(self, redOffset);
    kGreenOffset.set(self, greenOffset);
    kBlueOffset.set(self, blueOffset);
    kAlphaOffset.set(self, alphaOffset);
    return kUndefinedValue;
}

// Offsets outside 0..255 spill into the neighbouring bits, unmasked.
uint32_t ColorTransform::get_color(ScriptInstance* self, MethodEnv*) {
    const uint32_t red = uint32_t(Nerith::toInt32FromDouble(kRedOffset.get(self)));
    const uint32_t green = uint32_t(Nerith::toInt32FromDouble(kGreenOffset.get(self)));
    const uint32_t blue = uint32_t(Nerith::toInt32FromDouble(kBlueOffset.get(self)));
    return (red << 16) | (green << 8) | blue;
}

TaggedValue ColorTransform::set_color(ScriptInstance* self, uint32_t newColor, MethodEnv*) {
    kRedMultiplier.set(self, 0);
    kGreenMultiplier.set(self, 0);
    kBlueMultiplier.set(self, 0);
    kRedOffset.set(self, double((newColor >> 16) & 0xFF));
    kGreenOffset.set(self, double((newColor >> 8) & 0xFF));
    kBlueOffset.set(self, double(newColor & 0xFF));
    return kUndefinedValue;
}

TaggedValue ColorTransform::concat(ScriptInstance* self, ScriptInstance* second, MethodEnv* env) {
    used(second, env);
    concatChannel(self, second, kAlphaMultiplier, kAlphaOffset);
    concatChannel(self, second, kRedMultiplier, kRedOffset);
    concatChannel(self, second, kGreenMultiplier, kGreenOffset);
    concatChannel(self, second, kBlueMultiplier, kBlueOffset);
    return kUndefinedValue;
}

Nerith::String* ColorTransform::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return fieldsText(frame, {{"redMultiplier", kRedMultiplier.get(self)},
                              {"greenMultiplier", kGreenMultiplier.get(self)},
                              {"blueMultiplier", kBlueMultiplier.get(self)},
                              {"alphaMultiplier", kAlphaMultiplier.get(self)},
                              {"redOffset", kRedOffset.get(self)},
                              {"greenOffset", kGreenOffset.get(self)},
                              {"blueOffset", kBlueOffset.get(self)},
                              {"alphaOffset", kAlphaOffset.get(self)}});
}

// public function Transform(displayObject:DisplayObject) { super(); ctor(displayObject); }
TaggedValue Transform::constructor(ScriptInstance* self, ScriptInstance* displayObject, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<TransformObject*>(self)->ctor(displayObject);
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
