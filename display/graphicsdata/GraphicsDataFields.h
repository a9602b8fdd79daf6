// The slots of the drawing's data classes, shared by their compiled bodies
// and Graphics' methods that read them.
#pragma once

#include "PlayerLibraryConstants.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::graphicsdata {

using Nerith::ScriptInstance;
using Nerith::String;

namespace SolidSlots = PlayerLibraryAbc::GraphicsSolidFill::Instance;
inline constexpr auto kSolidColor =
    Nerith::slotField<uint32_t>(SolidSlots::kAnchor, SolidSlots::Offset::color);
inline constexpr auto kSolidAlpha = Nerith::slotField<double>(SolidSlots::kAnchor, SolidSlots::Offset::alpha);

namespace GradientSlots = PlayerLibraryAbc::GraphicsGradientFill::Instance;
inline constexpr auto kGradientType =
    Nerith::slotField<String*>(GradientSlots::kAnchor, GradientSlots::Offset::_type);
inline constexpr auto kGradientColors =
    Nerith::slotField<ScriptInstance*>(GradientSlots::kAnchor, GradientSlots::Offset::colors);
inline constexpr auto kGradientAlphas =
    Nerith::slotField<ScriptInstance*>(GradientSlots::kAnchor, GradientSlots::Offset::alphas);
inline constexpr auto kGradientRatios =
    Nerith::slotField<ScriptInstance*>(GradientSlots::kAnchor, GradientSlots::Offset::ratios);
inline constexpr auto kGradientMatrix =
    Nerith::slotField<ScriptInstance*>(GradientSlots::kAnchor, GradientSlots::Offset::matrix);
inline constexpr auto kGradientSpread =
    Nerith::slotField<String*>(GradientSlots::kAnchor, GradientSlots::Offset::_spreadMethod);
inline constexpr auto kGradientInterpolation =
    Nerith::slotField<String*>(GradientSlots::kAnchor, GradientSlots::Offset::_interpolationMethod);
inline constexpr auto kGradientFocal =
    Nerith::slotField<double>(GradientSlots::kAnchor, GradientSlots::Offset::focalPointRatio);

namespace BitmapSlots = PlayerLibraryAbc::GraphicsBitmapFill::Instance;
inline constexpr auto kBitmapData =
    Nerith::slotField<ScriptInstance*>(BitmapSlots::kAnchor, BitmapSlots::Offset::bitmapData);
inline constexpr auto kBitmapMatrix =
    Nerith::slotField<ScriptInstance*>(BitmapSlots::kAnchor, BitmapSlots::Offset::matrix);
inline constexpr auto kBitmapRepeat =
    Nerith::slotField<bool>(BitmapSlots::kAnchor, BitmapSlots::Offset::repeat);
inline constexpr auto kBitmapSmooth =
    Nerith::slotField<bool>(BitmapSlots::kAnchor, BitmapSlots::Offset::smooth);

namespace ShaderSlots = PlayerLibraryAbc::GraphicsShaderFill::Instance;
inline constexpr auto kShaderFillShader =
    Nerith::slotField<ScriptInstance*>(ShaderSlots::kAnchor, ShaderSlots::Offset::shader);
inline constexpr auto kShaderFillMatrix =
    Nerith::slotField<ScriptInstance*>(ShaderSlots::kAnchor, ShaderSlots::Offset::matrix);

namespace PathSlots = PlayerLibraryAbc::GraphicsPath::Instance;
inline constexpr auto kPathCommands =
    Nerith::slotField<ScriptInstance*>(PathSlots::kAnchor, PathSlots::Offset::commands);
inline constexpr auto kPathData =
    Nerith::slotField<ScriptInstance*>(PathSlots::kAnchor, PathSlots::Offset::data);
inline constexpr auto kPathWinding =
    Nerith::slotField<String*>(PathSlots::kAnchor, PathSlots::Offset::_winding);

namespace TriangleSlots = PlayerLibraryAbc::GraphicsTrianglePath::Instance;
inline constexpr auto kTriangleIndices =
    Nerith::slotField<ScriptInstance*>(TriangleSlots::kAnchor, TriangleSlots::Offset::indices);
inline constexpr auto kTriangleVertices =
    Nerith::slotField<ScriptInstance*>(TriangleSlots::kAnchor, TriangleSlots::Offset::vertices);
inline constexpr auto kTriangleUvt =
    Nerith::slotField<ScriptInstance*>(TriangleSlots::kAnchor, TriangleSlots::Offset::uvtData);
inline constexpr auto kTriangleCulling =
    Nerith::slotField<String*>(TriangleSlots::kAnchor, TriangleSlots::Offset::_culling);

namespace StrokeSlots = PlayerLibraryAbc::GraphicsStroke::Instance;
inline constexpr auto kStrokeThickness =
    Nerith::slotField<double>(StrokeSlots::kAnchor, StrokeSlots::Offset::thickness);
inline constexpr auto kStrokeHinting =
    Nerith::slotField<bool>(StrokeSlots::kAnchor, StrokeSlots::Offset::pixelHinting);
inline constexpr auto kStrokeCaps =
    Nerith::slotField<String*>(StrokeSlots::kAnchor, StrokeSlots::Offset::_caps);
inline constexpr auto kStrokeJoints =
    Nerith::slotField<String*>(StrokeSlots::kAnchor, StrokeSlots::Offset::_joints);
inline constexpr auto kStrokeMiter =
    Nerith::slotField<double>(StrokeSlots::kAnchor, StrokeSlots::Offset::miterLimit);
inline constexpr auto kStrokeScaleMode =
    Nerith::slotField<String*>(StrokeSlots::kAnchor, StrokeSlots::Offset::_scaleMode);
inline constexpr auto kStrokeFill =
    Nerith::slotField<ScriptInstance*>(StrokeSlots::kAnchor, StrokeSlots::Offset::fill);

}  // namespace PlayerScript::graphicsdata
