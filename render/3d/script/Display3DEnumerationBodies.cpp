// The compiled bodies of the zarvo.display3D constants classes: each
// constructor runs Object's, each class initializer stores its constants and
// each script defines its one class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {
// Context3DClearMask.ALL is the three buffer bits together.
constexpr uint32_t kAllBuffers = 1 | 2 | 4;
}  // namespace

ENUMERATION_CLASS_BODIES(Context3DBlendFactor, StringConstant, {Offset::ONE, "one"}, {Offset::ZERO, "zero"},
                         {Offset::SOURCE_ALPHA, "sourceAlpha"}, {Offset::SOURCE_COLOR, "sourceColor"},
                         {Offset::ONE_MINUS_SOURCE_ALPHA, "oneMinusSourceAlpha"},
                         {Offset::ONE_MINUS_SOURCE_COLOR, "oneMinusSourceColor"},
                         {Offset::DESTINATION_ALPHA, "destinationAlpha"},
                         {Offset::DESTINATION_COLOR, "destinationColor"},
                         {Offset::ONE_MINUS_DESTINATION_ALPHA, "oneMinusDestinationAlpha"},
                         {Offset::ONE_MINUS_DESTINATION_COLOR, "oneMinusDestinationColor"})
ENUMERATION_CLASS_BODIES(Context3DClearMask, NumberConstant, {Offset::COLOR, 1}, {Offset::DEPTH, 2},
                         {Offset::STENCIL, 4}, {Offset::ALL, kAllBuffers})
ENUMERATION_CLASS_BODIES(Context3DCompareMode, StringConstant, {Offset::ALWAYS, "always"},
                         {Offset::NEVER, "never"}, {Offset::LESS, "less"}, {Offset::LESS_EQUAL, "lessEqual"},
                         {Offset::EQUAL, "equal"}, {Offset::GREATER_EQUAL, "greaterEqual"},
                         {Offset::GREATER, "greater"}, {Offset::NOT_EQUAL, "notEqual"})
ENUMERATION_CLASS_BODIES(Context3DProfile, StringConstant, {Offset::BASELINE, "baseline"},
                         {Offset::BASELINE_CONSTRAINED, "baselineConstrained"},
                         {Offset::BASELINE_EXTENDED, "baselineExtended"})
ENUMERATION_CLASS_BODIES(Context3DProgramType, StringConstant, {Offset::VERTEX, "vertex"},
                         {Offset::FRAGMENT, "fragment"})
ENUMERATION_CLASS_BODIES(Context3DRenderMode, StringConstant, {Offset::AUTO, "auto"},
                         {Offset::SOFTWARE, "software"})
ENUMERATION_CLASS_BODIES(Context3DStencilAction, StringConstant, {Offset::KEEP, "keep"},
                         {Offset::ZERO, "zero"}, {Offset::INCREMENT_SATURATE, "incrementSaturate"},
                         {Offset::DECREMENT_SATURATE, "decrementSaturate"}, {Offset::INVERT, "invert"},
                         {Offset::INCREMENT_WRAP, "incrementWrap"}, {Offset::DECREMENT_WRAP, "decrementWrap"},
                         {Offset::SET, "set"})
ENUMERATION_CLASS_BODIES(Context3DTextureFormat, StringConstant, {Offset::BGRA, "bgra"},
                         {Offset::COMPRESSED, "compressed"}, {Offset::COMPRESSED_ALPHA, "compressedAlpha"},
                         {Offset::BGR_PACKED, "bgrPacked565"}, {Offset::BGRA_PACKED, "bgraPacked4444"})
ENUMERATION_CLASS_BODIES(Context3DTriangleFace, StringConstant, {Offset::NONE, "none"},
                         {Offset::BACK, "back"}, {Offset::FRONT, "front"},
                         {Offset::FRONT_AND_BACK, "frontAndBack"})
ENUMERATION_CLASS_BODIES(Context3DVertexBufferFormat, StringConstant, {Offset::FLOAT_1, "float1"},
                         {Offset::FLOAT_2, "float2"}, {Offset::FLOAT_3, "float3"},
                         {Offset::FLOAT_4, "float4"}, {Offset::BYTES_4, "bytes4"})
ENUMERATION_CLASS_BODIES(Context3DWrapMode, StringConstant, {Offset::REPEAT, "repeat"},
                         {Offset::CLAMP, "clamp"})
ENUMERATION_CLASS_BODIES(Context3DTextureFilter, StringConstant, {Offset::NEAREST, "nearest"},
                         {Offset::LINEAR, "linear"})
ENUMERATION_CLASS_BODIES(Context3DMipFilter, StringConstant, {Offset::MIPNONE, "mipnone"},
                         {Offset::MIPNEAREST, "mipnearest"}, {Offset::MIPLINEAR, "miplinear"})
ENUMERATION_CLASS_BODIES(Context3DBufferUsage, StringConstant, {Offset::STATIC_DRAW, "staticDraw"},
                         {Offset::DYNAMIC_DRAW, "dynamicDraw"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
