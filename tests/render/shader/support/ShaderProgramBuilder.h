// Writes shader programs instruction by instruction for the tests, the
// benchmark and the fuzz seeds: registers by number, the header made last.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/shader/ShaderProgram.h"

class ShaderProgramBuilder {
public:
    // Variable registers 0 to `highestVariable`.
    explicit ShaderProgramBuilder(uint32_t highestVariable = 31) : m_n(highestVariable) {}

    uint32_t imageRegister(uint32_t image, uint32_t block) const { return m_n + 1 + 7 * image + block; }
    uint32_t constantRegister(uint32_t c) const { return m_n + 113 + c; }

    ShaderProgramBuilder& raw(ShaderInstruction in) {
        m_body.push_back(in);
        return *this;
    }
    // dst = lhs OP rhs.
    ShaderProgramBuilder& binary(uint8_t op, uint32_t dst, uint32_t lhs, uint32_t rhs) {
        return raw({.op = op, .dst = dst, .rhs = rhs, .lhs = lhs});
    }
    ShaderProgramBuilder& unary(uint8_t op, uint32_t dst, uint32_t rhs) {
        return raw({.op = op, .dst = dst, .rhs = rhs});
    }
    ShaderProgramBuilder& constant(uint32_t dst, float value) {
        return raw({.op = kShaderConst, .dst = dst, .extra = std::bit_cast<uint32_t>(value)});
    }
    ShaderProgramBuilder& constantInt(uint32_t dst, int32_t value) {
        return raw({.op = kShaderConst, .dst = dst, .extra = uint32_t(value)});
    }
    ShaderProgramBuilder& sample(uint32_t dst, uint8_t image, uint32_t x, uint32_t y, bool bilinear = false,
                                 uint8_t mask = 15) {
        return raw({.op = kShaderSample, .b1 = uint8_t(bilinear), .b2 = mask, .b3 = image, .dst = dst, .rhs = x,
                    .lhs = y});
    }
    ShaderProgramBuilder& coordX(uint32_t dst, uint8_t image) {
        return raw({.op = kShaderCoordX, .b3 = image, .dst = dst});
    }
    ShaderProgramBuilder& coordY(uint32_t dst, uint8_t image) {
        return raw({.op = kShaderCoordY, .b3 = image, .dst = dst});
    }
    ShaderProgramBuilder& select(uint32_t dst, uint32_t condition, uint32_t taken, uint32_t otherwise) {
        return raw({.op = kShaderSelect, .dst = dst, .rhs = condition, .lhs = taken, .extra = otherwise});
    }
    ShaderProgramBuilder& store(uint32_t first, uint8_t mask = 15) {
        return raw({.op = kShaderStore, .b2 = mask, .dst = first});
    }
    ShaderProgramBuilder& ifOp(uint32_t condition, uint32_t capacity = 4) {
        return raw({.op = kShaderIf, .dst = condition, .rhs = capacity});
    }
    ShaderProgramBuilder& elseOp() { return raw({.op = kShaderElse}); }
    ShaderProgramBuilder& endIf() { return raw({.op = kShaderEndIf}); }
    ShaderProgramBuilder& endGroup() { return raw({.op = kShaderEndGroup}); }

    std::vector<ShaderInstruction> build() const {
        std::vector<ShaderInstruction> program;
        program.push_back({.op = kShaderBegin, .dst = uint32_t(m_body.size() + 1), .rhs = 4, .lhs = m_n});
        program.insert(program.end(), m_body.begin(), m_body.end());
        return program;
    }

private:
    uint32_t m_n;
    std::vector<ShaderInstruction> m_body;
};
