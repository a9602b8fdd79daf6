// A small KGAL assembler for the tests: one instruction per line,
// "opcode destination, source1, source2", registers named by prefix (va
// attribute, vc/fc constant, vt/ft temporary, op/oc output, v varying, fs
// sampler, ic internal constant, it internal temporary, ar address
// register), ".xyzw" masks and swizzles (a short swizzle repeats its last
// letter), "vc[va0.x+4]" indirect reads, and samplers as
// "fs0 <cube,linear,repeat,miplinear,mode=2,flags=4,bias=4>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kgaltest {

std::vector<uint8_t> header(uint8_t shaderType, uint32_t version = 1);
// Appends a raw token.
void appendToken(std::vector<uint8_t>& code, uint32_t opcode, const uint8_t destination[4],
                 const uint8_t source1[8], const uint8_t source2[8]);
// Assembles `text`; an unknown name throws std::invalid_argument.
std::vector<uint8_t> assemble(uint8_t shaderType, const std::string& text, uint32_t version = 1);

}  // namespace kgaltest
