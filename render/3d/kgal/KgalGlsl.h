// GLSL ES generation from KGAL: lowers one validated program with the
// rewriting passes, declares exactly the registers its analysis lists,
// turns each token into one statement from a template table and appends
// the stage's epilogue. The generated names are the contract with the GL
// device: attributes "a%d", constants "vc%d"/"fc%d" or the array
// "vcarrr", samplers "s%d" (and "w%d" for a separate alpha texture), and
// the uniform "yflip".
#pragma once

#include <cstddef>
#include <cstdint>

class GLSLProgramBuilder;
struct KgalProgramInfo;

// Stage 0 vertex, 1 fragment. 1 when the source was generated, 0 when the
// rewriting failed (nothing is declared then). `info` is replaced by the
// rewritten program's analysis when the rewrite changed the program. The
// vendor and renderer texts may be null.
int emitGlslFromKgal(GLSLProgramBuilder& builder, int stage, const uint8_t* code, size_t length,
                     KgalProgramInfo& info, const char* vendor = nullptr, const char* renderer = nullptr,
                     bool separateAlpha = false);
