// The compiled bodies of the display and user-interface enumeration
// classes: each constructor runs Object's, each class initializer hands its
// constants to the shared store and each script defines its one class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/enumerations/EnumerationClasses.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using enumerations::defineClass;
using enumerations::storeConstants;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// ---- StageAlign ----

TaggedValue StageAlign::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageAlign::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::StageAlign::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{{Offset::TOP, "T"},
                                                                              {Offset::LEFT, "L"},
                                                                              {Offset::BOTTOM, "B"},
                                                                              {Offset::RIGHT, "R"},
                                                                              {Offset::TOP_LEFT, "TL"},
                                                                              {Offset::TOP_RIGHT, "TR"},
                                                                              {Offset::BOTTOM_LEFT, "BL"},
                                                                              {Offset::BOTTOM_RIGHT, "BR"}});
}

TaggedValue Script_StageAlign::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::StageAlign::kClassId, Abc::Script_StageAlign::Global::Name::StageAlign,
                       env);
}

// ---- StageScaleMode ----

TaggedValue StageScaleMode::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageScaleMode::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::StageScaleMode::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{{Offset::SHOW_ALL, "showAll"},
                                                                              {Offset::EXACT_FIT, "exactFit"},
                                                                              {Offset::NO_BORDER, "noBorder"},
                                                                              {Offset::NO_SCALE, "noScale"}});
}

TaggedValue Script_StageScaleMode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::StageScaleMode::kClassId,
                       Abc::Script_StageScaleMode::Global::Name::StageScaleMode, env);
}

// ---- StageQuality ----

TaggedValue StageQuality::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageQuality::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::StageQuality::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::LOW, "low"},
                                                            {Offset::MEDIUM, "medium"},
                                                            {Offset::HIGH, "high"},
                                                            {Offset::BEST, "best"},
                                                            {Offset::HIGH_8X8, "8x8"},
                                                            {Offset::HIGH_8X8_LINEAR, "8x8linear"},
                                                            {Offset::HIGH_16X16, "16x16"},
                                                            {Offset::HIGH_16X16_LINEAR, "16x16linear"}});
}

TaggedValue Script_StageQuality::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::StageQuality::kClassId,
                       Abc::Script_StageQuality::Global::Name::StageQuality, env);
}

// ---- StageDisplayState ----

TaggedValue StageDisplayState::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageDisplayState::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::StageDisplayState::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{
                              {Offset::FULL_SCREEN, "fullScreen"},
                              {Offset::FULL_SCREEN_INTERACTIVE, "fullScreenInteractive"},
                              {Offset::NORMAL, "normal"}});
}

TaggedValue Script_StageDisplayState::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::StageDisplayState::kClassId,
                       Abc::Script_StageDisplayState::Global::Name::StageDisplayState, env);
}

// ---- StageOrientation ----

TaggedValue StageOrientation::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageOrientation::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::StageOrientation::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::DEFAULT, "default"},
                                                            {Offset::ROTATED_RIGHT, "rotatedRight"},
                                                            {Offset::ROTATED_LEFT, "rotatedLeft"},
                                                            {Offset::UPSIDE_DOWN, "upsideDown"},
                                                            {Offset::UNKNOWN, "unknown"}});
}

TaggedValue Script_StageOrientation::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::StageOrientation::kClassId,
                       Abc::Script_StageOrientation::Global::Name::StageOrientation, env);
}

// ---- StageAspectRatio ----

TaggedValue StageAspectRatio::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageAspectRatio::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::StageAspectRatio::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::PORTRAIT, "portrait"}, {Offset::LANDSCAPE, "landscape"}, {Offset::ANY, "any"}});
}

TaggedValue Script_StageAspectRatio::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::StageAspectRatio::kClassId,
                       Abc::Script_StageAspectRatio::Global::Name::StageAspectRatio, env);
}

// ---- BlendMode ----

TaggedValue BlendMode::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue BlendMode::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::BlendMode::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::NORMAL, "normal"},
                                                            {Offset::LAYER, "layer"},
                                                            {Offset::MULTIPLY, "multiply"},
                                                            {Offset::SCREEN, "screen"},
                                                            {Offset::LIGHTEN, "lighten"},
                                                            {Offset::DARKEN, "darken"},
                                                            {Offset::ADD, "add"},
                                                            {Offset::SUBTRACT, "subtract"},
                                                            {Offset::DIFFERENCE, "difference"},
                                                            {Offset::INVERT, "invert"},
                                                            {Offset::OVERLAY, "overlay"},
                                                            {Offset::HARDLIGHT, "hardlight"},
                                                            {Offset::ALPHA, "alpha"},
                                                            {Offset::ERASE, "erase"},
                                                            {Offset::SHADER, "shader"}});
}

TaggedValue Script_BlendMode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::BlendMode::kClassId, Abc::Script_BlendMode::Global::Name::BlendMode, env);
}

// ---- CapsStyle ----

TaggedValue CapsStyle::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue CapsStyle::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::CapsStyle::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{
                              {Offset::ROUND, "round"}, {Offset::NONE, "none"}, {Offset::SQUARE, "square"}});
}

TaggedValue Script_CapsStyle::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::CapsStyle::kClassId, Abc::Script_CapsStyle::Global::Name::CapsStyle, env);
}

// ---- JointStyle ----

TaggedValue JointStyle::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue JointStyle::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::JointStyle::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{
                              {Offset::ROUND, "round"}, {Offset::BEVEL, "bevel"}, {Offset::MITER, "miter"}});
}

TaggedValue Script_JointStyle::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::JointStyle::kClassId, Abc::Script_JointStyle::Global::Name::JointStyle,
                       env);
}

// ---- LineScaleMode ----

TaggedValue LineScaleMode::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue LineScaleMode::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::LineScaleMode::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::NORMAL, "normal"},
                                                            {Offset::VERTICAL, "vertical"},
                                                            {Offset::HORIZONTAL, "horizontal"},
                                                            {Offset::NONE, "none"}});
}

TaggedValue Script_LineScaleMode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::LineScaleMode::kClassId,
                       Abc::Script_LineScaleMode::Global::Name::LineScaleMode, env);
}

// ---- GradientType ----

TaggedValue GradientType::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue GradientType::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::GradientType::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{{Offset::LINEAR, "linear"},
                                                                              {Offset::RADIAL, "radial"}});
}

TaggedValue Script_GradientType::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::GradientType::kClassId,
                       Abc::Script_GradientType::Global::Name::GradientType, env);
}

// ---- SpreadMethod ----

TaggedValue SpreadMethod::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SpreadMethod::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::SpreadMethod::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::PAD, "pad"}, {Offset::REFLECT, "reflect"}, {Offset::REPEAT, "repeat"}});
}

TaggedValue Script_SpreadMethod::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::SpreadMethod::kClassId,
                       Abc::Script_SpreadMethod::Global::Name::SpreadMethod, env);
}

// ---- InterpolationMethod ----

TaggedValue InterpolationMethod::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue InterpolationMethod::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::InterpolationMethod::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{
                              {Offset::RGB, "rgb"}, {Offset::LINEAR_RGB, "linearRGB"}});
}

TaggedValue Script_InterpolationMethod::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::InterpolationMethod::kClassId,
                       Abc::Script_InterpolationMethod::Global::Name::InterpolationMethod, env);
}

// ---- PixelSnapping ----

TaggedValue PixelSnapping::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue PixelSnapping::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::PixelSnapping::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{
                              {Offset::NEVER, "never"}, {Offset::ALWAYS, "always"}, {Offset::AUTO, "auto"}});
}

TaggedValue Script_PixelSnapping::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::PixelSnapping::kClassId,
                       Abc::Script_PixelSnapping::Global::Name::PixelSnapping, env);
}

// ---- BitmapDataChannel ----

TaggedValue BitmapDataChannel::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue BitmapDataChannel::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::BitmapDataChannel::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::NumberConstant>{
                              {Offset::RED, 1}, {Offset::GREEN, 2}, {Offset::BLUE, 4}, {Offset::ALPHA, 8}});
}

TaggedValue Script_BitmapDataChannel::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::BitmapDataChannel::kClassId,
                       Abc::Script_BitmapDataChannel::Global::Name::BitmapDataChannel, env);
}

// ---- BitmapEncodingColorSpace ----

TaggedValue BitmapEncodingColorSpace::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue BitmapEncodingColorSpace::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::BitmapEncodingColorSpace::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::COLORSPACE_AUTO, "auto"},
                                                            {Offset::COLORSPACE_4_4_4, "4:4:4"},
                                                            {Offset::COLORSPACE_4_2_2, "4:2:2"},
                                                            {Offset::COLORSPACE_4_2_0, "4:2:0"}});
}

TaggedValue Script_BitmapEncodingColorSpace::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::BitmapEncodingColorSpace::kClassId,
                       Abc::Script_BitmapEncodingColorSpace::Global::Name::BitmapEncodingColorSpace, env);
}

// ---- TriangleCulling ----

TaggedValue TriangleCulling::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue TriangleCulling::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::TriangleCulling::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::NONE, "none"}, {Offset::POSITIVE, "positive"}, {Offset::NEGATIVE, "negative"}});
}

TaggedValue Script_TriangleCulling::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::TriangleCulling::kClassId,
                       Abc::Script_TriangleCulling::Global::Name::TriangleCulling, env);
}

// ---- ShaderPrecision ----

TaggedValue ShaderPrecision::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ShaderPrecision::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::ShaderPrecision::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::FULL, "full"}, {Offset::FAST, "fast"}});
}

TaggedValue Script_ShaderPrecision::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::ShaderPrecision::kClassId,
                       Abc::Script_ShaderPrecision::Global::Name::ShaderPrecision, env);
}

// ---- ShaderParameterType ----

TaggedValue ShaderParameterType::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ShaderParameterType::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::ShaderParameterType::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::FLOAT, "float"},
                                                            {Offset::FLOAT2, "float2"},
                                                            {Offset::FLOAT3, "float3"},
                                                            {Offset::FLOAT4, "float4"},
                                                            {Offset::INT, "int"},
                                                            {Offset::INT2, "int2"},
                                                            {Offset::INT3, "int3"},
                                                            {Offset::INT4, "int4"},
                                                            {Offset::BOOL, "bool"},
                                                            {Offset::BOOL2, "bool2"},
                                                            {Offset::BOOL3, "bool3"},
                                                            {Offset::BOOL4, "bool4"},
                                                            {Offset::MATRIX2X2, "matrix2x2"},
                                                            {Offset::MATRIX3X3, "matrix3x3"},
                                                            {Offset::MATRIX4X4, "matrix4x4"}});
}

TaggedValue Script_ShaderParameterType::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::ShaderParameterType::kClassId,
                       Abc::Script_ShaderParameterType::Global::Name::ShaderParameterType, env);
}

// ---- ColorCorrection ----

TaggedValue ColorCorrection::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ColorCorrection::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::ColorCorrection::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{
                              {Offset::DEFAULT, "default"}, {Offset::ON, "on"}, {Offset::OFF, "off"}});
}

TaggedValue Script_ColorCorrection::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::ColorCorrection::kClassId,
                       Abc::Script_ColorCorrection::Global::Name::ColorCorrection, env);
}

// ---- ColorCorrectionSupport ----

TaggedValue ColorCorrectionSupport::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ColorCorrectionSupport::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::ColorCorrectionSupport::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{{Offset::UNSUPPORTED, "unsupported"},
                                                            {Offset::DEFAULT_ON, "defaultOn"},
                                                            {Offset::DEFAULT_OFF, "defaultOff"}});
}

TaggedValue Script_ColorCorrectionSupport::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::ColorCorrectionSupport::kClassId,
                       Abc::Script_ColorCorrectionSupport::Global::Name::ColorCorrectionSupport, env);
}

// ---- ActionScriptVersion ----

TaggedValue ActionScriptVersion::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ActionScriptVersion::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::ActionScriptVersion::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::NumberConstant>{{Offset::ACTIONSCRIPT2, 2},
                                                                              {Offset::ACTIONSCRIPT3, 3}});
}

TaggedValue Script_ActionScriptVersion::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::ActionScriptVersion::kClassId,
                       Abc::Script_ActionScriptVersion::Global::Name::ActionScriptVersion, env);
}

// ---- SWFVersion ----

TaggedValue SWFVersion::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SWFVersion::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::SWFVersion::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::NumberConstant>{{Offset::ZARVO1, 1},
                                                                              {Offset::ZARVO2, 2},
                                                                              {Offset::ZARVO3, 3},
                                                                              {Offset::ZARVO4, 4},
                                                                              {Offset::ZARVO5, 5},
                                                                              {Offset::ZARVO6, 6},
                                                                              {Offset::ZARVO7, 7},
                                                                              {Offset::ZARVO8, 8},
                                                                              {Offset::ZARVO9, 9},
                                                                              {Offset::ZARVO10, 10},
                                                                              {Offset::ZARVO11, 11},
                                                                              {Offset::ZARVO12, 12}});
}

TaggedValue Script_SWFVersion::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::SWFVersion::kClassId, Abc::Script_SWFVersion::Global::Name::SWFVersion,
                       env);
}

// ---- NativeWindowDisplayState ----

TaggedValue NativeWindowDisplayState::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeWindowDisplayState::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::NativeWindowDisplayState::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::NORMAL, "normal"}, {Offset::MAXIMIZED, "maximized"}, {Offset::MINIMIZED, "minimized"}});
}

TaggedValue Script_NativeWindowDisplayState::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::NativeWindowDisplayState::kClassId,
                       Abc::Script_NativeWindowDisplayState::Global::Name::NativeWindowDisplayState, env);
}

// ---- NativeWindowResize ----

TaggedValue NativeWindowResize::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeWindowResize::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::NativeWindowResize::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{{Offset::TOP, "T"},
                                                                              {Offset::LEFT, "L"},
                                                                              {Offset::BOTTOM, "B"},
                                                                              {Offset::RIGHT, "R"},
                                                                              {Offset::TOP_LEFT, "TL"},
                                                                              {Offset::TOP_RIGHT, "TR"},
                                                                              {Offset::BOTTOM_LEFT, "BL"},
                                                                              {Offset::BOTTOM_RIGHT, "BR"},
                                                                              {Offset::NONE, ""}});
}

TaggedValue Script_NativeWindowResize::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::NativeWindowResize::kClassId,
                       Abc::Script_NativeWindowResize::Global::Name::NativeWindowResize, env);
}

// ---- NativeWindowSystemChrome ----

TaggedValue NativeWindowSystemChrome::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeWindowSystemChrome::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::NativeWindowSystemChrome::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::NONE, "none"}, {Offset::STANDARD, "standard"}, {Offset::ALTERNATE, "alternate"}});
}

TaggedValue Script_NativeWindowSystemChrome::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::NativeWindowSystemChrome::kClassId,
                       Abc::Script_NativeWindowSystemChrome::Global::Name::NativeWindowSystemChrome, env);
}

// ---- NativeWindowType ----

TaggedValue NativeWindowType::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeWindowType::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::NativeWindowType::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::NORMAL, "normal"}, {Offset::LIGHTWEIGHT, "lightweight"}, {Offset::UTILITY, "utility"}});
}

TaggedValue Script_NativeWindowType::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::NativeWindowType::kClassId,
                       Abc::Script_NativeWindowType::Global::Name::NativeWindowType, env);
}

// ---- NativeWindowRenderMode ----

TaggedValue NativeWindowRenderMode::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeWindowRenderMode::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::NativeWindowRenderMode::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::AUTO, "auto"}, {Offset::CPU, "cpu"}, {Offset::DIRECT, "direct"}, {Offset::GPU, "gpu"}});
}

TaggedValue Script_NativeWindowRenderMode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::NativeWindowRenderMode::kClassId,
                       Abc::Script_NativeWindowRenderMode::Global::Name::NativeWindowRenderMode, env);
}

// ---- KeyLocation ----

TaggedValue KeyLocation::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue KeyLocation::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::KeyLocation::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::NumberConstant>{{Offset::STANDARD, 0},
                                                                              {Offset::LEFT, 1},
                                                                              {Offset::RIGHT, 2},
                                                                              {Offset::NUM_PAD, 3},
                                                                              {Offset::D_PAD, 4}});
}

TaggedValue Script_KeyLocation::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::KeyLocation::kClassId, Abc::Script_KeyLocation::Global::Name::KeyLocation,
                       env);
}

// ---- KeyboardType ----

TaggedValue KeyboardType::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue KeyboardType::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::KeyboardType::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::ALPHANUMERIC, "alphanumeric"}, {Offset::KEYPAD, "keypad"}, {Offset::NONE, "none"}});
}

TaggedValue Script_KeyboardType::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::KeyboardType::kClassId,
                       Abc::Script_KeyboardType::Global::Name::KeyboardType, env);
}

// ---- MouseCursor ----

TaggedValue MouseCursor::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue MouseCursor::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::MouseCursor::Static::Offset;
    return storeConstants(self, env,
                          std::initializer_list<enumerations::StringConstant>{{Offset::AUTO, "auto"},
                                                                              {Offset::ARROW, "arrow"},
                                                                              {Offset::BUTTON, "button"},
                                                                              {Offset::HAND, "hand"},
                                                                              {Offset::IBEAM, "ibeam"}});
}

TaggedValue Script_MouseCursor::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::MouseCursor::kClassId, Abc::Script_MouseCursor::Global::Name::MouseCursor,
                       env);
}

// ---- MultitouchInputMode ----

TaggedValue MultitouchInputMode::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue MultitouchInputMode::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::MultitouchInputMode::Static::Offset;
    return storeConstants(
        self, env,
        std::initializer_list<enumerations::StringConstant>{
            {Offset::NONE, "none"}, {Offset::GESTURE, "gesture"}, {Offset::TOUCH_POINT, "touchPoint"}});
}

TaggedValue Script_MultitouchInputMode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClass(global, Abc::MultitouchInputMode::kClassId,
                       Abc::Script_MultitouchInputMode::Global::Name::MultitouchInputMode, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
