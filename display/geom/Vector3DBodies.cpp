// The compiled bodies of zarvo.geom.Vector3D and zarvo.geom.Orientation3D.
#include <cmath>

#include "PlayerLibraryGlue.h"
#include "display/geom/GeometryBodies.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/strings/StringText.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace PlayerScript::geombodies;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace Vector3DStatics = Abc::Vector3D::Static;
constexpr auto kXAxis =
    Nerith::slotField<ScriptInstance*>(Vector3DStatics::kAnchor, Vector3DStatics::Offset::X_AXIS);
constexpr auto kYAxis =
    Nerith::slotField<ScriptInstance*>(Vector3DStatics::kAnchor, Vector3DStatics::Offset::Y_AXIS);
constexpr auto kZAxis =
    Nerith::slotField<ScriptInstance*>(Vector3DStatics::kAnchor, Vector3DStatics::Offset::Z_AXIS);

// The compatibility id under which angleBetween clamps its cosine.
constexpr int32_t kClampedAngleCosine = 3109405;

// x·x + y·y + z·z, the x and y squares summed first.
double squaredLength(ScriptInstance* v) {
    const double x = kVector3DX.get(v), y = kVector3DY.get(v), z = kVector3DZ.get(v);
    return x * x + y * y + z * z;
}

void scaleXYZ(ScriptInstance* v, double r) {
    kVector3DX.set(v, kVector3DX.get(v) * r);
    kVector3DY.set(v, kVector3DY.get(v) * r);
    kVector3DZ.set(v, kVector3DZ.get(v) * r);
}

// |d| as the compiled code writes it: d when not negative, else 0 − d.
double magnitude(double d) {
    return d >= 0 ? d : 0 - d;
}

std::string numberText(CompiledFrame& frame, double value) {
    return Nerith::UTF8Text(frame.core()->valueToString(frame.core()->doubleToValue(value))).c_str();
}

}  // namespace

TaggedValue Vector3D::constructor(ScriptInstance* self, double x, double y, double z, double w, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kVector3DX.set(self, x);
    kVector3DY.set(self, y);
    kVector3DZ.set(self, z);
    kVector3DW.set(self, w);
    return kUndefinedValue;
}

ScriptInstance* Vector3D::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newVector3D(frame, kVector3DX.get(self), kVector3DY.get(self), kVector3DZ.get(self),
                       kVector3DW.get(self));
}

double Vector3D::dotProduct(ScriptInstance* self, ScriptInstance* a, MethodEnv* env) {
    used(a, env);
    return kVector3DX.get(self) * kVector3DX.get(a) + kVector3DY.get(self) * kVector3DY.get(a) +
           kVector3DZ.get(self) * kVector3DZ.get(a);
}

ScriptInstance* Vector3D::crossProduct(ScriptInstance* self, ScriptInstance* a, MethodEnv* env) {
    CompiledFrame frame(env);
    used(a, env);
    const double x = kVector3DX.get(self), y = kVector3DY.get(self), z = kVector3DZ.get(self);
    const double ax = kVector3DX.get(a), ay = kVector3DY.get(a), az = kVector3DZ.get(a);
    return newVector3D(frame, y * az - z * ay, z * ax - x * az, x * ay - y * ax, 1);
}

double Vector3D::get_length(ScriptInstance* self, MethodEnv*) {
    const double s = squaredLength(self);
    return s <= 0 ? 0 : std::sqrt(s);
}

double Vector3D::get_lengthSquared(ScriptInstance* self, MethodEnv*) {
    return squaredLength(self);
}

double Vector3D::normalize(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const double length = getNumber(frame, Abc::Vector3D::Instance::Name::length, self);
    scaleXYZ(self, length == 0 ? 0 : 1 / length);
    return length;
}

TaggedValue Vector3D::scaleBy(ScriptInstance* self, double s, MethodEnv*) {
    scaleXYZ(self, s);
    return kUndefinedValue;
}

TaggedValue Vector3D::incrementBy(ScriptInstance* self, ScriptInstance* a, MethodEnv* env) {
    used(a, env);
    kVector3DX.set(self, kVector3DX.get(self) + kVector3DX.get(a));
    kVector3DY.set(self, kVector3DY.get(self) + kVector3DY.get(a));
    kVector3DZ.set(self, kVector3DZ.get(self) + kVector3DZ.get(a));
    return kUndefinedValue;
}

TaggedValue Vector3D::decrementBy(ScriptInstance* self, ScriptInstance* a, MethodEnv* env) {
    used(a, env);
    kVector3DX.set(self, kVector3DX.get(self) - kVector3DX.get(a));
    kVector3DY.set(self, kVector3DY.get(self) - kVector3DY.get(a));
    kVector3DZ.set(self, kVector3DZ.get(self) - kVector3DZ.get(a));
    return kUndefinedValue;
}

ScriptInstance* Vector3D::add(ScriptInstance* self, ScriptInstance* a, MethodEnv* env) {
    CompiledFrame frame(env);
    used(a, env);
    return newVector3D(frame, kVector3DX.get(self) + kVector3DX.get(a), kVector3DY.get(self) + kVector3DY.get(a),
                       kVector3DZ.get(self) + kVector3DZ.get(a), 0);
}

ScriptInstance* Vector3D::subtract(ScriptInstance* self, ScriptInstance* a, MethodEnv* env) {
    CompiledFrame frame(env);
    used(a, env);
    return newVector3D(frame, kVector3DX.get(self) - kVector3DX.get(a), kVector3DY.get(self) - kVector3DY.get(a),
                       kVector3DZ.get(self) - kVector3DZ.get(a), 0);
}

TaggedValue Vector3D::negate(ScriptInstance* self, MethodEnv*) {
    kVector3DX.set(self, -kVector3DX.get(self));
    kVector3DY.set(self, -kVector3DY.get(self));
    kVector3DZ.set(self, -kVector3DZ.get(self));
    return kUndefinedValue;
}

bool Vector3D::equals(ScriptInstance* self, ScriptInstance* a, bool allFour, MethodEnv* env) {
    used(a, env);
    return kVector3DX.get(self) == kVector3DX.get(a) && kVector3DY.get(self) == kVector3DY.get(a) &&
           kVector3DZ.get(self) == kVector3DZ.get(a) && (!allFour || kVector3DW.get(self) == kVector3DW.get(a));
}

bool Vector3D::nearEquals(ScriptInstance* self, ScriptInstance* a, double tolerance, bool allFour, MethodEnv* env) {
    used(a, env);
    return magnitude(kVector3DX.get(self) - kVector3DX.get(a)) < tolerance &&
           magnitude(kVector3DY.get(self) - kVector3DY.get(a)) < tolerance &&
           magnitude(kVector3DZ.get(self) - kVector3DZ.get(a)) < tolerance &&
           (!allFour || magnitude(kVector3DW.get(self) - kVector3DW.get(a)) < tolerance);
}

TaggedValue Vector3D::project(ScriptInstance* self, MethodEnv*) {
    scaleXYZ(self, 1 / kVector3DW.get(self));
    return kUndefinedValue;
}

Nerith::String* Vector3D::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const std::string text = "Vector3D(" + numberText(frame, kVector3DX.get(self)) + ", " +
                             numberText(frame, kVector3DY.get(self)) + ", " + numberText(frame, kVector3DZ.get(self)) +
                             ")";
    return frame.core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

TaggedValue Vector3D::copyFrom(ScriptInstance* self, ScriptInstance* source, MethodEnv* env) {
    used(source, env);
    kVector3DX.set(self, kVector3DX.get(source));
    kVector3DY.set(self, kVector3DY.get(source));
    kVector3DZ.set(self, kVector3DZ.get(source));
    return kUndefinedValue;
}

TaggedValue Vector3D::setTo(ScriptInstance* self, double x, double y, double z, MethodEnv*) {
    kVector3DX.set(self, x);
    kVector3DY.set(self, y);
    kVector3DZ.set(self, z);
    return kUndefinedValue;
}

double Vector3D::static_distance(ScriptInstance*, ScriptInstance* pt1, ScriptInstance* pt2, MethodEnv* env) {
    CompiledFrame frame(env);
    used(pt1, env);
    const TaggedValue difference =
        frame.callProperty(Abc::Vector3D::Instance::Name::subtract, pt1->toValue(),
                           pt2 != nullptr ? pt2->toValue() : Nerith::kNullObjectValue);
    if (Nerith::isNullOrUndefined(difference))
        Nerith::aotThrowNullReference(env);
    return frame.core()->valueToNumber(frame.getProperty(Abc::Vector3D::Instance::Name::length, difference));
}

double Vector3D::static_angleBetween(ScriptInstance*, ScriptInstance* a, ScriptInstance* b, MethodEnv* env) {
    CompiledFrame frame(env);
    used(a, env);
    used(b, env);
    const double dot = kVector3DX.get(a) * kVector3DX.get(b) + kVector3DY.get(a) * kVector3DY.get(b) +
                       kVector3DZ.get(a) * kVector3DZ.get(b);
    const double la = getNumber(frame, Abc::Vector3D::Instance::Name::length, a);
    const double lb = getNumber(frame, Abc::Vector3D::Instance::Name::length, b);
    double cosine = dot / (la * lb);
    if (static_cast<PlayerToplevel*>(frame.toplevel())->watson(kClampedAngleCosine)) {
        if (cosine < -1)
            cosine = -1;
        if (cosine > 1)
            cosine = 1;
    }
    return std::acos(cosine);
}

TaggedValue Vector3D::classInitializer(ScriptInstance* self, MethodEnv* env) {
    // The class is not bound yet: the axes are made through its own object.
    CompiledFrame frame(env);
    auto axis = [&](double x, double y, double z) {
        return Nerith::scriptObjectOf(frame.construct(self->toValue(), x, y, z, 0.0));
    };
    kXAxis.set(self, axis(1, 0, 0));
    kYAxis.set(self, axis(0, 1, 0));
    kZAxis.set(self, axis(0, 0, 1));
    return kUndefinedValue;
}

TaggedValue Script_Vector3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Vector3D::kClassId, Abc::Script_Vector3D::Global::Name::Vector3D,
                                       {Abc::Referenced::Object}, env);
}

ENUMERATION_CLASS_BODIES(Orientation3D, StringConstant, {Offset::EULER_ANGLES, "eulerAngles"},
                         {Offset::AXIS_ANGLE, "axisAngle"}, {Offset::QUATERNION, "quaternion"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
