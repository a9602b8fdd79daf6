#include "legacy/natives/GeometryObjects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/NativeConventions.h"
#include "player/CorePlayer.h"
#include "render/software/ColorTransform.h"

namespace {

constexpr double kGeometryTwipsPerPixel = 20;
constexpr double kColorFixedOne = 256;

// Constructs the class found under `className` with the numbers; undefined
// when no constructor is there.
ScriptAtom constructNamed(NativeCallInfo* call, const char* className,
                          std::initializer_list<double> numbers) {
    ScriptAtom arguments[8];
    int32_t count = 0;
    for (double number : numbers)
        arguments[count++].setDouble(call->player, number);
    return constructByClassPath(call->player, call->timeline, className, arguments, count);
}

// The member's number; false when it is missing or not a number.
bool geometryNumberMember(CorePlayer* player, ScriptObject* object, const char* name, double& out) {
    ScriptAtom value;
    if (player->getMemberByName(object, name, &value, 0, nullptr) == 0 || !value.isNumber())
        return false;
    out = player->atomToNumber(value, 0);
    return true;
}

int16_t toColorTerm(double value) {
    if (std::isnan(value))
        return 0;
    return int16_t(std::clamp(std::trunc(value), double(INT16_MIN), double(INT16_MAX)));
}

}  // namespace

ScriptAtom newPointObject(NativeCallInfo* call, double x, double y) {
    return constructNamed(call, "zarvo.geom.Point", {x, y});
}

ScriptAtom newRectangleObject(NativeCallInfo* call, double x, double y, double width, double height) {
    return constructNamed(call, "zarvo.geom.Rectangle", {x, y, width, height});
}

ScriptAtom newMatrixObject(NativeCallInfo* call, const MATRIX& matrix) {
    return constructNamed(call, "zarvo.geom.Matrix",
                          {matrix.getA(), matrix.getB(), matrix.getC(), matrix.getD(),
                           matrix.tx / kGeometryTwipsPerPixel, matrix.ty / kGeometryTwipsPerPixel});
}

ScriptAtom newColorTransformObject(NativeCallInfo* call, const ColorTransform& transform) {
    return constructNamed(
        call, "zarvo.geom.ColorTransform",
        {transform.redMultiplier / kColorFixedOne, transform.greenMultiplier / kColorFixedOne,
         transform.blueMultiplier / kColorFixedOne, transform.alphaMultiplier / kColorFixedOne,
         double(transform.redOffset), double(transform.greenOffset), double(transform.blueOffset),
         double(transform.alphaOffset)});
}

ScriptAtom newNumberArray(CorePlayer* player, const float* numbers, int32_t count) {
    ScriptObject* array = player->newArray(0);
    if (array == nullptr)
        return ScriptAtom::undefined();
    for (int32_t index = 0; index < count; index++) {
        ScriptAtom number;
        number.setDouble(player, numbers[index]);
        array->pushElement(number, 0);
    }
    return ScriptAtom::ofObject(array);
}

bool readPointObject(CorePlayer* player, ScriptAtom value, double& x, double& y) {
    ScriptObject* object = value.objectValue();
    return object != nullptr && geometryNumberMember(player, object, "x", x) &&
           geometryNumberMember(player, object, "y", y);
}

bool readRectangleObject(CorePlayer* player, ScriptAtom value, double& x, double& y, double& width,
                         double& height) {
    ScriptObject* object = value.objectValue();
    return object != nullptr && geometryNumberMember(player, object, "x", x) &&
           geometryNumberMember(player, object, "y", y) &&
           geometryNumberMember(player, object, "width", width) &&
           geometryNumberMember(player, object, "height", height);
}

bool readMatrixObject(CorePlayer* player, ScriptAtom value, MatrixForm form, MATRIX& out) {
    ScriptObject* object = value.objectValue();
    double a, b, c, d, tx, ty;
    if (object == nullptr || !geometryNumberMember(player, object, "a", a) ||
        !geometryNumberMember(player, object, "b", b) || !geometryNumberMember(player, object, "c", c) ||
        !geometryNumberMember(player, object, "d", d) || !geometryNumberMember(player, object, "tx", tx) ||
        !geometryNumberMember(player, object, "ty", ty))
        return false;
    out.setIdentity(form);
    out.setValues(a, b, c, d, truncateToInt32(tx * kGeometryTwipsPerPixel),
                  truncateToInt32(ty * kGeometryTwipsPerPixel));
    return true;
}

bool readMatrixObjectInto(CorePlayer* player, ScriptAtom value, MATRIX& out) {
    return readMatrixObject(player, value, player->isSwf8OrLater() ? MatrixForm::Float : MatrixForm::Fixed,
                            out);
}

bool readColorTransformObject(ScriptAtom value, LegacyColorValues& out) {
    ScriptObject* object = value.objectValue();
    if (object == nullptr || object->kind() != kNativeKindColorTransform)
        return false;
    const AuxiliaryData* data = object->auxiliaryData();
    const auto* values =
        data != nullptr ? static_cast<const LegacyColorValues*>(data->nativeData()) : nullptr;
    if (values == nullptr)
        return false;
    out = *values;
    return true;
}

ColorTransform colorTransformFromValues(const LegacyColorValues& values) {
    ColorTransform transform;
    transform.redMultiplier = toColorTerm(values.redMultiplier * kColorFixedOne);
    transform.greenMultiplier = toColorTerm(values.greenMultiplier * kColorFixedOne);
    transform.blueMultiplier = toColorTerm(values.blueMultiplier * kColorFixedOne);
    transform.alphaMultiplier = toColorTerm(values.alphaMultiplier * kColorFixedOne);
    transform.redOffset = toColorTerm(values.redOffset);
    transform.greenOffset = toColorTerm(values.greenOffset);
    transform.blueOffset = toColorTerm(values.blueOffset);
    transform.alphaOffset = toColorTerm(values.alphaOffset);
    transform.classify();
    return transform;
}
