// The code tables of the Context3D natives' mode strings: each string
// argument is looked up once, at the call, in its parameter's table
// (`PlayerToplevel::lookupEnumConstant`, by identity with the player's
// interned strings) and only its code goes further, to the device and the
// call records. Each table lists its strings in search order and ends with
// kPlayerStringEmpty.
#pragma once

#include "player/script/PlayerToplevel.h"

namespace PlayerScript::display3d {

using CodeTable = const PlayerToplevel::EnumConstantEntry*;

// "vertex" 0, "fragment" 1.
extern const PlayerToplevel::EnumConstantEntry kProgramTypes[];
// "staticDraw" 0, "dynamicDraw" 1.
extern const PlayerToplevel::EnumConstantEntry kBufferUsages[];
// "repeat" 1, "clamp" 0: the reverse of the constants' order.
extern const PlayerToplevel::EnumConstantEntry kWrapModes[];
// "nearest" 0, "linear" 1.
extern const PlayerToplevel::EnumConstantEntry kTextureFilters[];
// "mipnone" 0, "mipnearest" 1, "miplinear" 2.
extern const PlayerToplevel::EnumConstantEntry kMipFilters[];
// "none" 0, "front" 1, "back" 2, "frontAndBack" 3.
extern const PlayerToplevel::EnumConstantEntry kTriangleFaces[];
// The rows of the device's texture-format table that script reaches.
extern const PlayerToplevel::EnumConstantEntry kTextureFormats[];
// Components × 16 for floats; 65 for four normalised bytes, which "rgba"
// also names.
extern const PlayerToplevel::EnumConstantEntry kVertexStreamFormats[];
// "always" 0 .. "notEqual" 7.
extern const PlayerToplevel::EnumConstantEntry kCompareModes[];
// "keep" 0 .. "set" 7.
extern const PlayerToplevel::EnumConstantEntry kStencilActions[];
// "zero" 0 .. "oneMinusDestinationColor" 9.
extern const PlayerToplevel::EnumConstantEntry kBlendFactors[];

// The profile strings by the device's profile code (0 baselineConstrained,
// 1 baseline, 2 baselineExtended); null for any other code.
Nerith::String* profileName(PlayerToplevel* toplevel, int32_t profile);

}  // namespace PlayerScript::display3d
