// Geometry values between legacy script objects and the engine's records.
// Builders make objects of the script classes found under their dotted
// names ("zarvo.geom.Rectangle" and its kin) from the calling timeline, so
// a script that replaces a class changes what they build; with no
// constructor there, they answer undefined. Readers take the members of any
// object of the right shape.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"

class CorePlayer;
class ScriptObject;
struct ColorTransform;
struct MATRIX;
enum class MatrixForm : uint32_t;
struct NativeCallInfo;

// Red, green, blue and alpha multipliers and offsets, in the order the
// native record keeps them: the native data of a colour transform object
// (kNativeKindColorTransform).
struct LegacyColorValues {
    double redMultiplier = 1;
    double redOffset = 0;
    double greenMultiplier = 1;
    double greenOffset = 0;
    double blueMultiplier = 1;
    double blueOffset = 0;
    double alphaMultiplier = 1;
    double alphaOffset = 0;
};

// ---- Builders (undefined when the class is not a constructor) ----
ScriptAtom newPointObject(NativeCallInfo* call, double x, double y);
ScriptAtom newRectangleObject(NativeCallInfo* call, double x, double y, double width, double height);
// a, b, c, d as they are, the translation in pixels.
ScriptAtom newMatrixObject(NativeCallInfo* call, const MATRIX& matrix);
// The multipliers / 256, then the offsets.
ScriptAtom newColorTransformObject(NativeCallInfo* call, const ColorTransform& transform);
// A legacy Array of the numbers.
ScriptAtom newNumberArray(CorePlayer* player, const float* numbers, int32_t count);

// ---- Readers (false when the value is no object or a member is missing
// or not a number) ----
bool readPointObject(CorePlayer* player, ScriptAtom value, double& x, double& y);
bool readRectangleObject(CorePlayer* player, ScriptAtom value, double& x, double& y, double& width,
                         double& height);
// "a", "b", "c", "d", "tx" and "ty" into a matrix of that form, the
// translation from pixels to twips (truncated).
bool readMatrixObject(CorePlayer* player, ScriptAtom value, MatrixForm form, MATRIX& out);
// The same in the player's form (float from SWF 8).
bool readMatrixObjectInto(CorePlayer* player, ScriptAtom value, MATRIX& out);
// The values of a legacy colour transform object (kind 37).
bool readColorTransformObject(ScriptAtom value, LegacyColorValues& out);

// The engine's transform from the eight values: multipliers × 256 and the
// offsets, each truncated and held to 16 bits.
ColorTransform colorTransformFromValues(const LegacyColorValues& values);
