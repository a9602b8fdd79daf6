#include "display/geom/ScriptGeometry.h"

#include <algorithm>
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "player/script/PlayerToplevel.h"
#include "render/software/ColorTransform.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

namespace ColorOffset = Abc::ColorTransform::Instance::Offset;
namespace MatrixOffset = Abc::Matrix::Instance::Offset;
namespace PointOffset = Abc::Point::Instance::Offset;

constexpr int32_t kMaxArguments = 8;

Nerith::ScriptInstance* construct(PlayerToplevel* toplevel, uint32_t classId,
                                  std::initializer_list<double> args) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    Nerith::TaggedValue argv[kMaxArguments + 1] = {cls->toValue()};
    uint32_t count = 0;
    for (double arg : args)
        argv[++count] = toplevel->core()->doubleToValue(arg);
    return Nerith::scriptObjectOf(cls->construct(count, argv));
}

// Truncated toward zero into 16 bits, saturating; NaN gives 0.
int16_t toTerm(double value) {
    return int16_t(std::clamp(truncateToInt32(value), int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

}  // namespace

Nerith::ScriptInstance* newScriptPoint(PlayerToplevel* toplevel, double x, double y) {
    return construct(toplevel, Abc::Point::kClassId, {x, y});
}

Nerith::ScriptInstance* newScriptRectangle(PlayerToplevel* toplevel, double x, double y, double width,
                                           double height) {
    return construct(toplevel, Abc::Rectangle::kClassId, {x, y, width, height});
}

Nerith::ScriptInstance* newScriptRectangleFromEdges(PlayerToplevel* toplevel, const DoubleRect& rect) {
    return newScriptRectangle(toplevel, rect.xmin, rect.ymin, rect.xmax - rect.xmin, rect.ymax - rect.ymin);
}

Nerith::ScriptInstance* newScriptMatrix(PlayerToplevel* toplevel, const MATRIX& matrix) {
    return construct(
        toplevel, Abc::Matrix::kClassId,
        {matrix.getA(), matrix.getB(), matrix.getC(), matrix.getD(), matrix.tx / 20.0, matrix.ty / 20.0});
}

Nerith::ScriptInstance* newScriptColorTransform(PlayerToplevel* toplevel, const ColorTransform& t) {
    return construct(toplevel, Abc::ColorTransform::kClassId,
                     {t.redMultiplier / 256.0, t.greenMultiplier / 256.0, t.blueMultiplier / 256.0,
                      t.alphaMultiplier / 256.0, double(t.redOffset), double(t.greenOffset),
                      double(t.blueOffset), double(t.alphaOffset)});
}

void scriptMatrixToRecord(Nerith::ScriptInstance* m, MATRIX& out, bool floatForm) {
    out.setIdentity(floatForm ? MatrixForm::Float : MatrixForm::Fixed);
    out.setValues(
        Nerith::slotField<double>(Abc::Matrix::Instance::kAnchor, MatrixOffset::a).get(m),
        Nerith::slotField<double>(Abc::Matrix::Instance::kAnchor, MatrixOffset::b).get(m),
        Nerith::slotField<double>(Abc::Matrix::Instance::kAnchor, MatrixOffset::c).get(m),
        Nerith::slotField<double>(Abc::Matrix::Instance::kAnchor, MatrixOffset::d).get(m),
        truncateToInt32(Nerith::slotField<double>(Abc::Matrix::Instance::kAnchor, MatrixOffset::tx).get(m) *
                        20),
        truncateToInt32(Nerith::slotField<double>(Abc::Matrix::Instance::kAnchor, MatrixOffset::ty).get(m) *
                        20));
}

void scriptColorTransformToRecord(Nerith::ScriptInstance* t, ColorTransform& out) {
    out.alphaMultiplier =
        toTerm(Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::alphaMultiplier)
                   .get(t) *
               256);
    out.alphaOffset = toTerm(
        Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::alphaOffset).get(t));
    out.redMultiplier = toTerm(
        Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::redMultiplier).get(t) *
        256);
    out.redOffset = toTerm(
        Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::redOffset).get(t));
    out.greenMultiplier =
        toTerm(Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::greenMultiplier)
                   .get(t) *
               256);
    out.greenOffset = toTerm(
        Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::greenOffset).get(t));
    out.blueMultiplier =
        toTerm(Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::blueMultiplier)
                   .get(t) *
               256);
    out.blueOffset = toTerm(
        Nerith::slotField<double>(Abc::ColorTransform::Instance::kAnchor, ColorOffset::blueOffset).get(t));
    out.classify();
}

void scriptPointValues(Nerith::ScriptInstance* point, double& x, double& y) {
    x = Nerith::slotField<double>(Abc::Point::Instance::kAnchor, PointOffset::x).get(point);
    y = Nerith::slotField<double>(Abc::Point::Instance::kAnchor, PointOffset::y).get(point);
}

void scriptRectangleValues(Nerith::ScriptInstance* rect, double& x, double& y, double& width,
                           double& height) {
    namespace RectOffset = Abc::Rectangle::Instance::Offset;
    constexpr auto kAnchor = Abc::Rectangle::Instance::kAnchor;
    x = Nerith::slotField<double>(kAnchor, RectOffset::x).get(rect);
    y = Nerith::slotField<double>(kAnchor, RectOffset::y).get(rect);
    width = Nerith::slotField<double>(kAnchor, RectOffset::width).get(rect);
    height = Nerith::slotField<double>(kAnchor, RectOffset::height).get(rect);
}

}  // namespace PlayerScript
