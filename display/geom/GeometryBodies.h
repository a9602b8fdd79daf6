// What the compiled bodies of Point, Rectangle, Matrix and Vector3D share: their
// Number slots, the null check of an object argument, the script's
// Math.min and Math.max, new instances of the base classes and the
// Number text of toString.
#pragma once

#include <string>

#include "PlayerLibraryConstants.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::geombodies {

namespace Abc = PlayerScript::PlayerLibraryAbc;

namespace PointSlots = Abc::Point::Instance;
inline constexpr auto kPointX = Nerith::slotField<double>(PointSlots::kAnchor, PointSlots::Offset::x);
inline constexpr auto kPointY = Nerith::slotField<double>(PointSlots::kAnchor, PointSlots::Offset::y);

namespace RectangleSlots = Abc::Rectangle::Instance;
inline constexpr auto kRectX = Nerith::slotField<double>(RectangleSlots::kAnchor, RectangleSlots::Offset::x);
inline constexpr auto kRectY = Nerith::slotField<double>(RectangleSlots::kAnchor, RectangleSlots::Offset::y);
inline constexpr auto kRectWidth =
    Nerith::slotField<double>(RectangleSlots::kAnchor, RectangleSlots::Offset::width);
inline constexpr auto kRectHeight =
    Nerith::slotField<double>(RectangleSlots::kAnchor, RectangleSlots::Offset::height);

namespace MatrixSlots = Abc::Matrix::Instance;
inline constexpr auto kMatrixA = Nerith::slotField<double>(MatrixSlots::kAnchor, MatrixSlots::Offset::a);
inline constexpr auto kMatrixB = Nerith::slotField<double>(MatrixSlots::kAnchor, MatrixSlots::Offset::b);
inline constexpr auto kMatrixC = Nerith::slotField<double>(MatrixSlots::kAnchor, MatrixSlots::Offset::c);
inline constexpr auto kMatrixD = Nerith::slotField<double>(MatrixSlots::kAnchor, MatrixSlots::Offset::d);
inline constexpr auto kMatrixTx = Nerith::slotField<double>(MatrixSlots::kAnchor, MatrixSlots::Offset::tx);
inline constexpr auto kMatrixTy = Nerith::slotField<double>(MatrixSlots::kAnchor, MatrixSlots::Offset::ty);

namespace Vector3DSlots = Abc::Vector3D::Instance;
inline constexpr auto kVector3DX = Nerith::slotField<double>(Vector3DSlots::kAnchor, Vector3DSlots::Offset::x);
inline constexpr auto kVector3DY = Nerith::slotField<double>(Vector3DSlots::kAnchor, Vector3DSlots::Offset::y);
inline constexpr auto kVector3DZ = Nerith::slotField<double>(Vector3DSlots::kAnchor, Vector3DSlots::Offset::z);
inline constexpr auto kVector3DW = Nerith::slotField<double>(Vector3DSlots::kAnchor, Vector3DSlots::Offset::w);

// The object argument, or TypeError 1009 at this first access to null.
Nerith::ScriptInstance* used(Nerith::ScriptInstance* object, Nerith::MethodEnv* env);
// Math.min and Math.max of two: NaN when either is; −0 below +0.
double scriptMin(double x, double y);
double scriptMax(double x, double y);
// new Point(x, y), new Rectangle(x, y, width, height), always of the
// base class.
Nerith::ScriptInstance* newPoint(Nerith::CompiledFrame& frame, double x, double y);
Nerith::ScriptInstance* newRectangle(Nerith::CompiledFrame& frame, double x, double y, double width,
                                     double height);
// new Vector3D(x, y, z, w), always of the base class.
Nerith::ScriptInstance* newVector3D(Nerith::CompiledFrame& frame, double x, double y, double z, double w);
// "(" name=value, ... ")" with the VM's Number-to-String of each value.
Nerith::String* fieldsText(Nerith::CompiledFrame& frame,
                           std::initializer_list<std::pair<const char*, double>> fields);
// A method of the receiver through its dispatch table.
bool callBoolean(Nerith::CompiledFrame& frame, uint32_t name, Nerith::ScriptInstance* receiver);
// An accessor of the receiver through its dispatch table.
double getNumber(Nerith::CompiledFrame& frame, uint32_t name, Nerith::ScriptInstance* receiver);

}  // namespace PlayerScript::geombodies
