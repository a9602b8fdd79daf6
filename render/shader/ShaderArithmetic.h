// The register operations of the shader interpreter (the opcodes that read
// registers and write one), lane by lane.
#pragma once

#include "render/shader/ShaderLanes.h"

bool isShaderArithmetic(uint8_t op);
// Whether the register operation reads its lhs register (else rhs only).
bool shaderArithmeticReadsLhs(uint8_t op);

// dst = lhs OP rhs (or OP rhs) over the range. False for an opcode that is
// not a register operation. dst may alias lhs or rhs.
bool runShaderArithmetic(uint8_t op, ShaderLanes& dst, const ShaderLanes& lhs, const ShaderLanes& rhs,
                         ShaderLaneRange lanes);
