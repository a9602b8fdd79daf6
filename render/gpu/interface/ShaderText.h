// The GLSL ES 1.00 text of the render interface's programs, assembled from
// fixed fragments: the vertex stage of the generated fill programs, the
// fragment pieces (texture and gradient sampling, colour transform, blend)
// that the fills and the GPU filters share, and the three fixed programs.
#pragma once

#include <cstdint>

#include "render/gpu/interface/ProgramCache.h"

class GLSLProgramBuilder;

// What of the device the text depends on.
struct ShaderTextOptions {
    // NV framebuffer fetch: the fragment program blends.
    bool framebufferFetch = false;
    // texture2DProj may be used.
    bool projectiveLookup = true;
};

// The stroke kinds of a program key: how the vertex stage places a stroke's
// vertices.
namespace strokekind {
constexpr uint32_t kHairline = 2;
constexpr uint32_t kThickStroke = 3;
constexpr uint32_t kMiterJoins = 4;
constexpr uint32_t kRoundParts = 5;
constexpr uint32_t kSquareParts = 6;
}  // namespace strokekind

void generateVertexShader2D(GLSLProgramBuilder& builder, bool scale9, bool scale9Mapping, uint32_t strokeKind,
                            bool projective, bool textured, bool perVertexUVT);
void appendGradientSampling(GLSLProgramBuilder& builder, uint32_t gradientType);
// videoFlags: ProgramKey::kVideoLuma or kVideoLumaAlpha, else 0.
void appendTextureSampling(GLSLProgramBuilder& builder, bool projective, bool swapRedBlue, bool repeat,
                           uint16_t videoFlags, bool projectiveLookup);
void appendColorTransform(GLSLProgramBuilder& builder, bool hasTransform, bool alphaOnly, bool premultiplied);
// The framebuffer-fetch extension line goes first in the fragment stage,
// where GLSL ES accepts it.
void appendBlend(GLSLProgramBuilder& builder, int32_t blendMode, bool framebufferFetch);
// The same blend over a copy of the destination: u_destination sampled at
// gl_FragCoord.xy * u_destinationMap.xy + u_destinationMap.zw.
void appendCopiedDestinationBlend(GLSLProgramBuilder& builder, int32_t blendMode);

// Both stages of a generated fill key (solid, bitmap, gradient) or of a
// fixed program's key (texture quad, texture batch, coloured glyphs);
// false for any other kind.
bool writeProgramText(GLSLProgramBuilder& builder, const ProgramKey& key, const ShaderTextOptions& options);
