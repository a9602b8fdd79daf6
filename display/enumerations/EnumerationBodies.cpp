// The compiled bodies of the display and user-interface enumeration
// classes: each constructor runs Object's, each class initializer hands its
// constants to the shared store and each script defines its one class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

ENUMERATION_CLASS_BODIES(StageAlign, StringConstant, {Offset::TOP, "T"}, {Offset::LEFT, "L"},
                         {Offset::BOTTOM, "B"}, {Offset::RIGHT, "R"}, {Offset::TOP_LEFT, "TL"},
                         {Offset::TOP_RIGHT, "TR"}, {Offset::BOTTOM_LEFT, "BL"}, {Offset::BOTTOM_RIGHT, "BR"})
ENUMERATION_CLASS_BODIES(StageScaleMode, StringConstant, {Offset::SHOW_ALL, "showAll"},
                         {Offset::EXACT_FIT, "exactFit"}, {Offset::NO_BORDER, "noBorder"},
                         {Offset::NO_SCALE, "noScale"})
ENUMERATION_CLASS_BODIES(StageQuality, StringConstant, {Offset::LOW, "low"}, {Offset::MEDIUM, "medium"},
                         {Offset::HIGH, "high"}, {Offset::BEST, "best"}, {Offset::HIGH_8X8, "8x8"},
                         {Offset::HIGH_8X8_LINEAR, "8x8linear"}, {Offset::HIGH_16X16, "16x16"},
                         {Offset::HIGH_16X16_LINEAR, "16x16linear"})
ENUMERATION_CLASS_BODIES(StageDisplayState, StringConstant, {Offset::FULL_SCREEN, "fullScreen"},
                         {Offset::FULL_SCREEN_INTERACTIVE, "fullScreenInteractive"},
                         {Offset::NORMAL, "normal"})
ENUMERATION_CLASS_BODIES(StageOrientation, StringConstant, {Offset::DEFAULT, "default"},
                         {Offset::ROTATED_RIGHT, "rotatedRight"}, {Offset::ROTATED_LEFT, "rotatedLeft"},
                         {Offset::UPSIDE_DOWN, "upsideDown"}, {Offset::UNKNOWN, "unknown"})
ENUMERATION_CLASS_BODIES(StageAspectRatio, StringConstant, {Offset::PORTRAIT, "portrait"},
                         {Offset::LANDSCAPE, "landscape"}, {Offset::ANY, "any"})
ENUMERATION_CLASS_BODIES(BlendMode, StringConstant, {Offset::NORMAL, "normal"}, {Offset::LAYER, "layer"},
                         {Offset::MULTIPLY, "multiply"}, {Offset::SCREEN, "screen"},
                         {Offset::LIGHTEN, "lighten"}, {Offset::DARKEN, "darken"}, {Offset::ADD, "add"},
                         {Offset::SUBTRACT, "subtract"}, {Offset::DIFFERENCE, "difference"},
                         {Offset::INVERT, "invert"}, {Offset::OVERLAY, "overlay"},
                         {Offset::HARDLIGHT, "hardlight"}, {Offset::ALPHA, "alpha"}, {Offset::ERASE, "erase"},
                         {Offset::SHADER, "shader"})
ENUMERATION_CLASS_BODIES(CapsStyle, StringConstant, {Offset::ROUND, "round"}, {Offset::NONE, "none"},
                         {Offset::SQUARE, "square"})
ENUMERATION_CLASS_BODIES(JointStyle, StringConstant, {Offset::ROUND, "round"}, {Offset::BEVEL, "bevel"},
                         {Offset::MITER, "miter"})
ENUMERATION_CLASS_BODIES(LineScaleMode, StringConstant, {Offset::NORMAL, "normal"},
                         {Offset::VERTICAL, "vertical"}, {Offset::HORIZONTAL, "horizontal"},
                         {Offset::NONE, "none"})
ENUMERATION_CLASS_BODIES(GradientType, StringConstant, {Offset::LINEAR, "linear"}, {Offset::RADIAL, "radial"})
ENUMERATION_CLASS_BODIES(SpreadMethod, StringConstant, {Offset::PAD, "pad"}, {Offset::REFLECT, "reflect"},
                         {Offset::REPEAT, "repeat"})
ENUMERATION_CLASS_BODIES(InterpolationMethod, StringConstant, {Offset::RGB, "rgb"},
                         {Offset::LINEAR_RGB, "linearRGB"})
ENUMERATION_CLASS_BODIES(PixelSnapping, StringConstant, {Offset::NEVER, "never"}, {Offset::ALWAYS, "always"},
                         {Offset::AUTO, "auto"})
ENUMERATION_CLASS_BODIES(BitmapDataChannel, NumberConstant, {Offset::RED, 1}, {Offset::GREEN, 2},
                         {Offset::BLUE, 4}, {Offset::ALPHA, 8})
ENUMERATION_CLASS_BODIES(BitmapEncodingColorSpace, StringConstant, {Offset::COLORSPACE_AUTO, "auto"},
                         {Offset::COLORSPACE_4_4_4, "4:4:4"}, {Offset::COLORSPACE_4_2_2, "4:2:2"},
                         {Offset::COLORSPACE_4_2_0, "4:2:0"})
ENUMERATION_CLASS_BODIES(TriangleCulling, StringConstant, {Offset::NONE, "none"},
                         {Offset::POSITIVE, "positive"}, {Offset::NEGATIVE, "negative"})
ENUMERATION_CLASS_BODIES(ShaderPrecision, StringConstant, {Offset::FULL, "full"}, {Offset::FAST, "fast"})
ENUMERATION_CLASS_BODIES(ShaderParameterType, StringConstant, {Offset::FLOAT, "float"},
                         {Offset::FLOAT2, "float2"}, {Offset::FLOAT3, "float3"}, {Offset::FLOAT4, "float4"},
                         {Offset::INT, "int"}, {Offset::INT2, "int2"}, {Offset::INT3, "int3"},
                         {Offset::INT4, "int4"}, {Offset::BOOL, "bool"}, {Offset::BOOL2, "bool2"},
                         {Offset::BOOL3, "bool3"}, {Offset::BOOL4, "bool4"}, {Offset::MATRIX2X2, "matrix2x2"},
                         {Offset::MATRIX3X3, "matrix3x3"}, {Offset::MATRIX4X4, "matrix4x4"})
ENUMERATION_CLASS_BODIES(ColorCorrection, StringConstant, {Offset::DEFAULT, "default"}, {Offset::ON, "on"},
                         {Offset::OFF, "off"})
ENUMERATION_CLASS_BODIES(ColorCorrectionSupport, StringConstant, {Offset::UNSUPPORTED, "unsupported"},
                         {Offset::DEFAULT_ON, "defaultOn"}, {Offset::DEFAULT_OFF, "defaultOff"})
ENUMERATION_CLASS_BODIES(ActionScriptVersion, NumberConstant, {Offset::ACTIONSCRIPT2, 2},
                         {Offset::ACTIONSCRIPT3, 3})
ENUMERATION_CLASS_BODIES(SWFVersion, NumberConstant, {Offset::ZARVO1, 1}, {Offset::ZARVO2, 2},
                         {Offset::ZARVO3, 3}, {Offset::ZARVO4, 4}, {Offset::ZARVO5, 5}, {Offset::ZARVO6, 6},
                         {Offset::ZARVO7, 7}, {Offset::ZARVO8, 8}, {Offset::ZARVO9, 9}, {Offset::ZARVO10, 10},
                         {Offset::ZARVO11, 11}, {Offset::ZARVO12, 12})
ENUMERATION_CLASS_BODIES(NativeWindowDisplayState, StringConstant, {Offset::NORMAL, "normal"},
                         {Offset::MAXIMIZED, "maximized"}, {Offset::MINIMIZED, "minimized"})
ENUMERATION_CLASS_BODIES(NativeWindowResize, StringConstant, {Offset::TOP, "T"}, {Offset::LEFT, "L"},
                         {Offset::BOTTOM, "B"}, {Offset::RIGHT, "R"}, {Offset::TOP_LEFT, "TL"},
                         {Offset::TOP_RIGHT, "TR"}, {Offset::BOTTOM_LEFT, "BL"}, {Offset::BOTTOM_RIGHT, "BR"},
                         {Offset::NONE, ""})
ENUMERATION_CLASS_BODIES(NativeWindowSystemChrome, StringConstant, {Offset::NONE, "none"},
                         {Offset::STANDARD, "standard"}, {Offset::ALTERNATE, "alternate"})
ENUMERATION_CLASS_BODIES(NativeWindowType, StringConstant, {Offset::NORMAL, "normal"},
                         {Offset::LIGHTWEIGHT, "lightweight"}, {Offset::UTILITY, "utility"})
ENUMERATION_CLASS_BODIES(NativeWindowRenderMode, StringConstant, {Offset::AUTO, "auto"}, {Offset::CPU, "cpu"},
                         {Offset::DIRECT, "direct"}, {Offset::GPU, "gpu"})
ENUMERATION_CLASS_BODIES(KeyLocation, NumberConstant, {Offset::STANDARD, 0}, {Offset::LEFT, 1},
                         {Offset::RIGHT, 2}, {Offset::NUM_PAD, 3}, {Offset::D_PAD, 4})
ENUMERATION_CLASS_BODIES(KeyboardType, StringConstant, {Offset::ALPHANUMERIC, "alphanumeric"},
                         {Offset::KEYPAD, "keypad"}, {Offset::NONE, "none"})
ENUMERATION_CLASS_BODIES(MouseCursor, StringConstant, {Offset::AUTO, "auto"}, {Offset::ARROW, "arrow"},
                         {Offset::BUTTON, "button"}, {Offset::HAND, "hand"}, {Offset::IBEAM, "ibeam"})
ENUMERATION_CLASS_BODIES(MultitouchInputMode, StringConstant, {Offset::NONE, "none"},
                         {Offset::GESTURE, "gesture"}, {Offset::TOUCH_POINT, "touchPoint"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
