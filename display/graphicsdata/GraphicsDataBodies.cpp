// The compiled bodies of the drawing's data classes: constructors that store
// their arguments, accessors that check their enumerated values (ArgumentError
// 2008 naming the accessor, the field unchanged) and GraphicsPath's builders.
#include <initializer_list>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/graphicsdata/GraphicsDataFields.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::SlotField;
using namespace graphicsdata;
using Nerith::String;
using Nerith::TaggedValue;

constexpr std::initializer_list<const char*> kGradientTypes = {"linear", "radial"};
constexpr std::initializer_list<const char*> kSpreadMethods = {"none", "pad", "reflect", "repeat"};
constexpr std::initializer_list<const char*> kInterpolations = {"linearRGB", "rgb"};
constexpr std::initializer_list<const char*> kWindings = {"evenOdd", "nonZero"};
constexpr std::initializer_list<const char*> kCullings = {"none", "positive", "negative"};
constexpr std::initializer_list<const char*> kScaleModes = {"normal", "none", "vertical", "horizontal"};
constexpr std::initializer_list<const char*> kCaps = {"none", "round", "square"};
constexpr std::initializer_list<const char*> kJoints = {"bevel", "miter", "round"};

// ArgumentError 2008 naming `name` unless the value is one of `accepted`;
// null is none of them.
void checkAccepted(ScriptInstance* self, String* value, std::initializer_list<const char*> accepted,
                   const char* name) {
    if (value != nullptr) {
        for (const char* text : accepted) {
            if (Nerith::UTF8Text::equals(value, text))
                return;
        }
    }
    PlayerToplevel::of(self)->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, name);
}

TaggedValue setChecked(ScriptInstance* self, const SlotField<String*>& field, String* value,
                       std::initializer_list<const char*> accepted, const char* name) {
    checkAccepted(self, value, accepted, name);
    field.set(self, value);
    return kUndefinedValue;
}

TaggedValue constructObject(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue defineDataClass(ScriptInstance* global, uint32_t classId, uint32_t name, MethodEnv* env) {
    return classbodies::defineOneClass(global, classId, name, {Abc::Referenced::Object}, env);
}

// A path's vectors, made when missing; the command's value and its numbers
// pushed as script's push would.
void pushCommand(ScriptInstance* self, int32_t command, std::initializer_list<double> numbers) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    Nerith::AvmCore* core = self->core();
    if (kPathCommands.get(self) == nullptr)
        kPathCommands.set(self, Nerith::VectorClass::newVector(
                                    toplevel, toplevel->builtinClass(Nerith::kBuiltinClassInt), 0));
    if (kPathData.get(self) == nullptr)
        kPathData.set(self, Nerith::VectorClass::newVector(
                                toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), 0));
    TaggedValue commandValue = core->intToValue(command);
    static_cast<Nerith::IntVectorObject*>(kPathCommands.get(self))->AS3_push(&commandValue, 1);
    TaggedValue values[6];
    uint32_t count = 0;
    for (double number : numbers)
        values[count++] = core->doubleToValue(number);
    static_cast<Nerith::DoubleVectorObject*>(kPathData.get(self))->AS3_push(values, count);
}

}  // namespace

// ---- The marker interfaces and the constant classes ----

#define GRAPHICS_DATA_INTERFACE_BODIES(Interface)                                                      \
    TaggedValue Interface::classInitializer(ScriptInstance*, MethodEnv* env) {                         \
        return classbodies::initializeNothing(env);                                                    \
    }                                                                                                  \
    TaggedValue Script_##Interface::scriptInitializer(ScriptInstance* global, MethodEnv* env) {        \
        return classbodies::defineOneClass(global, Abc::Interface::kClassId,                           \
                                           Abc::Script_##Interface::Global::Name::Interface, {}, env); \
    }
GRAPHICS_DATA_INTERFACE_BODIES(IGraphicsData)
GRAPHICS_DATA_INTERFACE_BODIES(IGraphicsFill)
GRAPHICS_DATA_INTERFACE_BODIES(IGraphicsPath)
GRAPHICS_DATA_INTERFACE_BODIES(IGraphicsStroke)
GRAPHICS_DATA_INTERFACE_BODIES(IDrawCommand)
#undef GRAPHICS_DATA_INTERFACE_BODIES

// The int constants share the uint store: their values are small.
ENUMERATION_CLASS_BODIES(GraphicsPathCommand, NumberConstant, {Offset::NO_OP, 0}, {Offset::MOVE_TO, 1},
                         {Offset::LINE_TO, 2}, {Offset::CURVE_TO, 3}, {Offset::WIDE_MOVE_TO, 4},
                         {Offset::WIDE_LINE_TO, 5}, {Offset::CUBIC_CURVE_TO, 6})
ENUMERATION_CLASS_BODIES(GraphicsPathWinding, StringConstant, {Offset::EVEN_ODD, "evenOdd"},
                         {Offset::NON_ZERO, "nonZero"})

// ---- Fills ----

#define GRAPHICS_DATA_CLASS_BODIES(Class)                                                                    \
    TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv* env) {                                   \
        return classbodies::initializeNothing(env);                                                          \
    }                                                                                                        \
    TaggedValue Script_##Class::scriptInitializer(ScriptInstance* global, MethodEnv* env) {                  \
        return defineDataClass(global, Abc::Class::kClassId, Abc::Script_##Class::Global::Name::Class, env); \
    }
GRAPHICS_DATA_CLASS_BODIES(GraphicsSolidFill)
GRAPHICS_DATA_CLASS_BODIES(GraphicsEndFill)
GRAPHICS_DATA_CLASS_BODIES(GraphicsGradientFill)
GRAPHICS_DATA_CLASS_BODIES(GraphicsBitmapFill)
GRAPHICS_DATA_CLASS_BODIES(GraphicsShaderFill)
GRAPHICS_DATA_CLASS_BODIES(GraphicsPath)
GRAPHICS_DATA_CLASS_BODIES(GraphicsTrianglePath)
GRAPHICS_DATA_CLASS_BODIES(GraphicsStroke)
#undef GRAPHICS_DATA_CLASS_BODIES

TaggedValue GraphicsSolidFill::constructor(ScriptInstance* self, uint32_t color, double alpha,
                                           MethodEnv* env) {
    constructObject(self, env);
    kSolidColor.set(self, color);
    kSolidAlpha.set(self, alpha);
    return kUndefinedValue;
}

TaggedValue GraphicsEndFill::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructObject(self, env);
}

// The matrix is coerced to Matrix (TypeError 1034) and the spread method to
// a String (null and undefined give null) before anything is checked.
TaggedValue GraphicsGradientFill::constructor(ScriptInstance* self, String* type, ScriptInstance* colors,
                                              ScriptInstance* alphas, ScriptInstance* ratios,
                                              TaggedValue matrix, TaggedValue spreadMethod,
                                              String* interpolationMethod, double focalPointRatio,
                                              MethodEnv* env) {
    constructObject(self, env);
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    const TaggedValue coerced = toplevel->playerClass(Abc::Matrix::kClassId)->coerce(matrix);
    String* spread =
        Nerith::isNullOrUndefined(spreadMethod) ? nullptr : self->core()->valueToString(spreadMethod);
    kGradientType.set(self, type);
    kGradientColors.set(self, colors);
    kGradientAlphas.set(self, alphas);
    kGradientRatios.set(self, ratios);
    kGradientMatrix.set(self, Nerith::isNullOrUndefined(coerced) ? nullptr : Nerith::scriptObjectOf(coerced));
    kGradientSpread.set(self, spread);
    kGradientInterpolation.set(self, interpolationMethod);
    kGradientFocal.set(self, focalPointRatio);
    checkAccepted(self, type, kGradientTypes, "type");
    checkAccepted(self, spread, kSpreadMethods, "spreadMethod");
    checkAccepted(self, interpolationMethod, kInterpolations, "interpolationMethod");
    return kUndefinedValue;
}

String* GraphicsGradientFill::get_type(ScriptInstance* self, MethodEnv*) {
    return kGradientType.get(self);
}

TaggedValue GraphicsGradientFill::set_type(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kGradientType, value, kGradientTypes, "type");
}

String* GraphicsGradientFill::get_spreadMethod(ScriptInstance* self, MethodEnv*) {
    return kGradientSpread.get(self);
}

TaggedValue GraphicsGradientFill::set_spreadMethod(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kGradientSpread, value, kSpreadMethods, "spreadMethod");
}

String* GraphicsGradientFill::get_interpolationMethod(ScriptInstance* self, MethodEnv*) {
    return kGradientInterpolation.get(self);
}

TaggedValue GraphicsGradientFill::set_interpolationMethod(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kGradientInterpolation, value, kInterpolations, "interpolationMethod");
}

TaggedValue GraphicsBitmapFill::constructor(ScriptInstance* self, ScriptInstance* bitmapData,
                                            ScriptInstance* matrix, bool repeat, bool smooth,
                                            MethodEnv* env) {
    constructObject(self, env);
    kBitmapData.set(self, bitmapData);
    kBitmapMatrix.set(self, matrix);
    kBitmapRepeat.set(self, repeat);
    kBitmapSmooth.set(self, smooth);
    return kUndefinedValue;
}

TaggedValue GraphicsShaderFill::constructor(ScriptInstance* self, ScriptInstance* shader, ScriptInstance* matrix,
                                            MethodEnv* env) {
    constructObject(self, env);
    kShaderFillShader.set(self, shader);
    kShaderFillMatrix.set(self, matrix);
    return kUndefinedValue;
}

// ---- Paths ----

TaggedValue GraphicsPath::constructor(ScriptInstance* self, ScriptInstance* commands, ScriptInstance* data,
                                      String* winding, MethodEnv* env) {
    constructObject(self, env);
    kPathCommands.set(self, commands);
    kPathData.set(self, data);
    checkAccepted(self, winding, kWindings, "winding");
    kPathWinding.set(self, winding);
    return kUndefinedValue;
}

String* GraphicsPath::get_winding(ScriptInstance* self, MethodEnv*) {
    return kPathWinding.get(self);
}

TaggedValue GraphicsPath::set_winding(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kPathWinding, value, kWindings, "winding");
}

TaggedValue GraphicsPath::moveTo(ScriptInstance* self, double x, double y, MethodEnv*) {
    pushCommand(self, 1, {x, y});
    return kUndefinedValue;
}

TaggedValue GraphicsPath::lineTo(ScriptInstance* self, double x, double y, MethodEnv*) {
    pushCommand(self, 2, {x, y});
    return kUndefinedValue;
}

TaggedValue GraphicsPath::curveTo(ScriptInstance* self, double controlX, double controlY, double anchorX,
                                  double anchorY, MethodEnv*) {
    pushCommand(self, 3, {controlX, controlY, anchorX, anchorY});
    return kUndefinedValue;
}

TaggedValue GraphicsPath::cubicCurveTo(ScriptInstance* self, double controlX1, double controlY1,
                                       double controlX2, double controlY2, double anchorX, double anchorY,
                                       MethodEnv*) {
    pushCommand(self, 6, {controlX1, controlY1, controlX2, controlY2, anchorX, anchorY});
    return kUndefinedValue;
}

TaggedValue GraphicsPath::wideMoveTo(ScriptInstance* self, double x, double y, MethodEnv*) {
    pushCommand(self, 4, {0, 0, x, y});
    return kUndefinedValue;
}

TaggedValue GraphicsPath::wideLineTo(ScriptInstance* self, double x, double y, MethodEnv*) {
    pushCommand(self, 5, {0, 0, x, y});
    return kUndefinedValue;
}

TaggedValue GraphicsTrianglePath::constructor(ScriptInstance* self, ScriptInstance* vertices,
                                              ScriptInstance* indices, ScriptInstance* uvtData,
                                              String* culling, MethodEnv* env) {
    constructObject(self, env);
    kTriangleIndices.set(self, indices);
    kTriangleVertices.set(self, vertices);
    kTriangleUvt.set(self, uvtData);
    kTriangleCulling.set(self, culling);
    checkAccepted(self, culling, kCullings, "culling");
    return kUndefinedValue;
}

String* GraphicsTrianglePath::get_culling(ScriptInstance* self, MethodEnv*) {
    return kTriangleCulling.get(self);
}

TaggedValue GraphicsTrianglePath::set_culling(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kTriangleCulling, value, kCullings, "culling");
}

// ---- Strokes ----

TaggedValue GraphicsStroke::constructor(ScriptInstance* self, double thickness, bool pixelHinting,
                                        String* scaleMode, String* caps, String* joints, double miterLimit,
                                        ScriptInstance* fill, MethodEnv* env) {
    constructObject(self, env);
    kStrokeThickness.set(self, thickness);
    kStrokeHinting.set(self, pixelHinting);
    kStrokeCaps.set(self, caps);
    kStrokeJoints.set(self, joints);
    kStrokeMiter.set(self, miterLimit);
    kStrokeScaleMode.set(self, scaleMode);
    kStrokeFill.set(self, fill);
    checkAccepted(self, scaleMode, kScaleModes, "scaleMode");
    checkAccepted(self, caps, kCaps, "caps");
    checkAccepted(self, joints, kJoints, "joints");
    return kUndefinedValue;
}

String* GraphicsStroke::get_caps(ScriptInstance* self, MethodEnv*) {
    return kStrokeCaps.get(self);
}

TaggedValue GraphicsStroke::set_caps(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kStrokeCaps, value, kCaps, "caps");
}

String* GraphicsStroke::get_joints(ScriptInstance* self, MethodEnv*) {
    return kStrokeJoints.get(self);
}

TaggedValue GraphicsStroke::set_joints(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kStrokeJoints, value, kJoints, "joints");
}

String* GraphicsStroke::get_scaleMode(ScriptInstance* self, MethodEnv*) {
    return kStrokeScaleMode.get(self);
}

TaggedValue GraphicsStroke::set_scaleMode(ScriptInstance* self, String* value, MethodEnv*) {
    return setChecked(self, kStrokeScaleMode, value, kScaleModes, "scaleMode");
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
