// The safety check a program passes before an interpreter keeps a copy of
// it. A program that fails is no program: the interpreter then runs nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/shader/ShaderProgram.h"

// The register file: the program's variables 0 to n, seven blocks of
// state per image, then the eight constant blocks.
constexpr uint32_t kShaderImageStateBlocks = 7;
constexpr uint32_t kShaderImageCursorBlock = 6;
constexpr uint32_t kShaderConstantBlocks = 8;
constexpr uint32_t kShaderStateRegisters = kShaderImageCount * kShaderImageStateBlocks + kShaderConstantBlocks;

// Limits that keep a register file and a program copy small.
constexpr uint32_t kShaderMaxInstructions = 65536;
constexpr uint32_t kShaderMaxVariable = 65535;

struct CheckedShaderProgram {
    uint32_t count = 0;          // instructions, header included
    uint32_t highestVariable = 0;  // n
    uint32_t flowDepth = 0;      // the deepest nesting of `if`
};

// What makes a program unsafe: a count past the array or above the limit;
// a register outside the file (sample and store use four) or a write into
// an image's cursor block; an image above 15; `if`, `else` and `endif`
// unbalanced or nested deeper than the first `if` allows; not exactly one
// `store`, or one inside an `if`; a pass that does not end with its only
// `endgroup`. Such a program could write outside the interpreter's memory
// or never end a row.
std::optional<CheckedShaderProgram> checkShaderProgram(const std::vector<ShaderInstruction>& program);
