// A compiled per-pixel program as the shader interpreter runs it: its
// instruction records, the descriptors of the images it reads and writes,
// and the reference-counted object that carries both to the interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One 20-byte record of a program; the first record is the header.
struct ShaderInstruction {
    uint8_t op = 0;
    uint8_t b1 = 0;  // sample: bit 0 bilinear
    uint8_t b2 = 0;  // write mask of sample and store: bit 3 red .. bit 0 alpha
    uint8_t b3 = 0;  // image index of sample, coordx, coordy
    uint32_t dst = 0;
    uint32_t rhs = 0;
    uint32_t lhs = 0;
    uint32_t extra = 0;
};
static_assert(sizeof(ShaderInstruction) == 20);

// The opcodes; every other value executes as nothing.
enum ShaderOp : uint8_t {
    kShaderMov = 0,
    kShaderAdd = 1,
    kShaderSub = 2,
    kShaderMul = 3,
    kShaderDiv = 4,
    kShaderMin = 5,
    kShaderMax = 6,
    kShaderMod = 7,
    kShaderPow = 8,
    kShaderStep = 9,
    kShaderAtan2 = 10,
    kShaderAbs = 11,
    kShaderRcp = 12,
    kShaderSin = 13,
    kShaderCos = 14,
    kShaderTan = 15,
    kShaderAsin = 16,
    kShaderAcos = 17,
    kShaderAtan = 18,
    kShaderSign = 19,
    kShaderSqrt = 20,
    kShaderRsqrt = 21,
    kShaderExp = 22,
    kShaderExp2 = 23,
    kShaderLog = 24,
    kShaderLog2 = 25,
    kShaderFloor = 26,
    kShaderCeil = 27,
    kShaderFract = 28,
    kShaderFeq = 29,
    kShaderFne = 30,
    kShaderFlt = 31,
    kShaderFle = 32,
    kShaderFtoi = 33,
    kShaderIadd = 48,
    kShaderIsub = 49,
    kShaderImul = 50,
    kShaderIdiv = 51,
    kShaderNot = 52,
    kShaderOr = 53,
    kShaderAnd = 54,
    kShaderXor = 55,
    kShaderIeq = 56,
    kShaderIne = 57,
    kShaderIlt = 58,
    kShaderIle = 59,
    kShaderItof = 60,
    kShaderClrz = 61,
    kShaderBegin = 129,
    kShaderEndGroup = 130,
    kShaderConst = 131,
    kShaderSample = 132,
    kShaderCoordX = 133,
    kShaderCoordY = 134,
    kShaderStore = 135,
    kShaderSelect = 136,
    kShaderIf = 137,
    kShaderElse = 138,
    kShaderEndIf = 139,
};

constexpr int kShaderImageCount = 16;

// The pixel layouts of an image (format bits 0 to 3).
enum ShaderImageKind : uint32_t {
    kShaderImageBytes = 0,   // B, G, R, A bytes: the word 0xAARRGGBB, premultiplied
    kShaderImageWords = 1,   // the same order, a 16-bit word per channel on the 0..255 scale
    kShaderImageFloats = 2,  // 32-bit floats, channel 0 first
};

// An image of the program: image 0 is the output, 1 to 15 the inputs. The
// first descriptor without pixels ends the list.
struct ShaderImageDescriptor {
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t format = 0;  // bits 0-3 kind, 4-7 channel count, 8-31 signed row stride in bytes
    uint8_t* pixels = nullptr;

    uint32_t kind() const { return format & 15u; }
    int32_t channels() const { return int32_t((format >> 4) & 15u); }
    int32_t stride() const { return int32_t(format) >> 8; }
    // Bytes of one pixel: four channels for the byte and word kinds.
    int32_t pixelBytes() const;
    static uint32_t makeFormat(uint32_t kind, int32_t channels, int32_t stride) {
        return (kind & 15u) | (uint32_t(channels & 15) << 4) | (uint32_t(stride) << 8);
    }
};

// A program with the images it runs on. Shared by the interpreters made
// from it; the last owner frees it.
struct CompiledShader {
    std::vector<ShaderInstruction> program;
    std::array<ShaderImageDescriptor, kShaderImageCount> images{};
};
using CompiledShaderRef = std::shared_ptr<CompiledShader>;
