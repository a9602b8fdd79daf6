// What the 3D natives (Matrix3D, Utils3D, PerspectiveProjection) share:
// Vector3D values in and out, their errors, and the calling code's flags
// that change their arithmetic.
#pragma once

#include <cstdint>

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript::geometry3d {

// new Vector3D(x, y, z, w) of the object's toplevel.
Nerith::ScriptInstance* newVector3D(Nerith::ScriptInstance* self, double x, double y, double z, double w);
// A Vector3D's x, y, z and w.
void vector3DValues(Nerith::ScriptInstance* vector, double out[4]);
void setVector3DValues(Nerith::ScriptInstance* vector, double x, double y, double z, double w);

// TypeError 2007 naming the parameter when `object` is null.
void requireNonNull(Nerith::ScriptInstance* self, Nerith::ScriptInstance* object, const char* name);
// ArgumentError with a message id and its arguments.
[[noreturn]] void argumentError(Nerith::ScriptInstance* self, int32_t id, Nerith::String* argument = nullptr);
// Error with a message id and one argument.
[[noreturn]] void plainError(Nerith::ScriptInstance* self, int32_t id, Nerith::String* argument);

// The calling code's player flags: rotation axes normalised, and the
// current determinant rule.
bool callerNormalizesRotationAxis(Nerith::ScriptInstance* self);
bool callerUsesExactDeterminant(Nerith::ScriptInstance* self);

}  // namespace PlayerScript::geometry3d
