// The code tables of the Context3D natives' mode strings.
#include "render/3d/script/Display3DCodes.h"

#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"

namespace PlayerScript::display3d {

const PlayerToplevel::EnumConstantEntry kProgramTypes[] = {
    {kPlayerStringVertex, 0}, {kPlayerStringFragment, 1}, {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kBufferUsages[] = {
    {kPlayerStringStaticDraw, 0}, {kPlayerStringDynamicDraw, 1}, {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kWrapModes[] = {
    {kPlayerStringRepeatSecond, 1}, {kPlayerStringClampSecond, 0}, {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kTextureFilters[] = {
    {kPlayerStringNearest, 0}, {kPlayerStringLinearSecond, 1}, {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kMipFilters[] = {{kPlayerStringMipnone, 0},
                                                         {kPlayerStringMipnearest, 1},
                                                         {kPlayerStringMiplinear, 2},
                                                         {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kTriangleFaces[] = {{kPlayerStringNone, 0},
                                                            {kPlayerStringFront, 1},
                                                            {kPlayerStringBack, 2},
                                                            {kPlayerStringFrontAndBack, 3},
                                                            {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kTextureFormats[] = {
    {kPlayerStringBgra, 1},         {kPlayerStringCompressed, 6},      {kPlayerStringCompressedAlpha, 8},
    {kPlayerStringBgrPacked565, 9}, {kPlayerStringBgraPacked4444, 10}, {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kVertexStreamFormats[] = {
    {kPlayerStringFloat1, 16},       {kPlayerStringFloat2Second, 32}, {kPlayerStringFloat3Second, 48},
    {kPlayerStringFloat4Second, 64}, {kPlayerStringRgba, 65},         {kPlayerStringBytes4, 65},
    {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kCompareModes[] = {
    {kPlayerStringAlwaysSecond, 0}, {kPlayerStringNeverSecond, 1}, {kPlayerStringLess, 2},
    {kPlayerStringLessEqual, 3},    {kPlayerStringEqual, 4},       {kPlayerStringGreaterEqual, 5},
    {kPlayerStringGreater, 6},      {kPlayerStringNotEqual, 7},    {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kStencilActions[] = {{kPlayerStringKeep, 0},
                                                             {kPlayerStringZero, 1},
                                                             {kPlayerStringIncrementSaturate, 2},
                                                             {kPlayerStringDecrementSaturate, 3},
                                                             {kPlayerStringInvertSecond, 4},
                                                             {kPlayerStringIncrementWrap, 5},
                                                             {kPlayerStringDecrementWrap, 6},
                                                             {kPlayerStringSet, 7},
                                                             {kPlayerStringEmpty, 0}};

const PlayerToplevel::EnumConstantEntry kBlendFactors[] = {{kPlayerStringZero, 0},
                                                           {kPlayerStringOne, 1},
                                                           {kPlayerStringSourceColor, 2},
                                                           {kPlayerStringSourceAlpha, 3},
                                                           {kPlayerStringOneMinusSourceAlpha, 4},
                                                           {kPlayerStringOneMinusSourceColor, 5},
                                                           {kPlayerStringDestinationColor, 6},
                                                           {kPlayerStringDestinationAlpha, 7},
                                                           {kPlayerStringOneMinusDestinationAlpha, 8},
                                                           {kPlayerStringOneMinusDestinationColor, 9},
                                                           {kPlayerStringEmpty, 0}};

Nerith::String* profileName(PlayerToplevel* toplevel, int32_t profile) {
    switch (profile) {
        case 0:
            return toplevel->playerCore()->playerString(kPlayerStringBaselineConstrained);
        case 1:
            return toplevel->playerCore()->playerString(kPlayerStringBaseline);
        case 2:
            return toplevel->playerCore()->playerString(kPlayerStringBaselineExtended);
        default:
            return nullptr;
    }
}

}  // namespace PlayerScript::display3d
