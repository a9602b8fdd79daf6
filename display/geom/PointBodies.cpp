// The compiled bodies of zarvo.geom.Point.
#include <cmath>

#include "PlayerLibraryGlue.h"
#include "display/geom/GeometryBodies.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace PlayerScript::geombodies;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Point::constructor(ScriptInstance* self, double x, double y, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kPointX.set(self, x);
    kPointY.set(self, y);
    return kUndefinedValue;
}

double Point::get_length(ScriptInstance* self, MethodEnv*) {
    const double x = kPointX.get(self), y = kPointY.get(self);
    return std::sqrt(x * x + y * y);
}

ScriptInstance* Point::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newPoint(frame, kPointX.get(self), kPointY.get(self));
}

TaggedValue Point::offset(ScriptInstance* self, double dx, double dy, MethodEnv*) {
    kPointX.set(self, kPointX.get(self) + dx);
    kPointY.set(self, kPointY.get(self) + dy);
    return kUndefinedValue;
}

bool Point::equals(ScriptInstance* self, ScriptInstance* other, MethodEnv* env) {
    used(other, env);
    return kPointX.get(other) == kPointX.get(self) && kPointY.get(other) == kPointY.get(self);
}

ScriptInstance* Point::subtract(ScriptInstance* self, ScriptInstance* v, MethodEnv* env) {
    CompiledFrame frame(env);
    used(v, env);
    return newPoint(frame, kPointX.get(self) - kPointX.get(v), kPointY.get(self) - kPointY.get(v));
}

ScriptInstance* Point::add(ScriptInstance* self, ScriptInstance* v, MethodEnv* env) {
    CompiledFrame frame(env);
    used(v, env);
    return newPoint(frame, kPointX.get(self) + kPointX.get(v), kPointY.get(self) + kPointY.get(v));
}

TaggedValue Point::normalize(ScriptInstance* self, double thickness, MethodEnv* env) {
    CompiledFrame frame(env);
    const double length = getNumber(frame, Abc::Point::Instance::Name::length, self);
    if (length > 0) {
        const double f = thickness / length;
        kPointX.set(self, kPointX.get(self) * f);
        kPointY.set(self, kPointY.get(self) * f);
    }
    return kUndefinedValue;
}

Nerith::String* Point::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return fieldsText(frame, {{"x", kPointX.get(self)}, {"y", kPointY.get(self)}});
}

TaggedValue Point::copyFrom(ScriptInstance* self, ScriptInstance* source, MethodEnv* env) {
    used(source, env);
    kPointX.set(self, kPointX.get(source));
    kPointY.set(self, kPointY.get(source));
    return kUndefinedValue;
}

TaggedValue Point::setTo(ScriptInstance* self, double x, double y, MethodEnv*) {
    kPointX.set(self, x);
    kPointY.set(self, y);
    return kUndefinedValue;
}

ScriptInstance* Point::static_interpolate(ScriptInstance*, ScriptInstance* pt1, ScriptInstance* pt2, double f,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    used(pt2, env);
    const double x2 = kPointX.get(pt2);
    used(pt1, env);
    const double x = x2 + f * (kPointX.get(pt1) - x2);
    const double y2 = kPointY.get(pt2);
    return newPoint(frame, x, y2 + f * (kPointY.get(pt1) - y2));
}

double Point::static_distance(ScriptInstance*, ScriptInstance* pt1, ScriptInstance* pt2, MethodEnv* env) {
    CompiledFrame frame(env);
    used(pt1, env);
    const TaggedValue difference =
        frame.callProperty(Abc::Point::Instance::Name::subtract, pt1->toValue(),
                           pt2 != nullptr ? pt2->toValue() : Nerith::kNullObjectValue);
    return frame.core()->valueToNumber(frame.getProperty(Abc::Point::Instance::Name::length, difference));
}

ScriptInstance* Point::static_polar(ScriptInstance*, double len, double angle, MethodEnv* env) {
    CompiledFrame frame(env);
    return newPoint(frame, len * std::cos(angle), len * std::sin(angle));
}

TaggedValue Point::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Point::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Point::kClassId, Abc::Script_Point::Global::Name::Point,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
