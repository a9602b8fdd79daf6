// The 24-byte stub that a SWF's DoABC tag carries instead of byte code: a
// version word of 0 and the 20-byte identifier of the compiled-in block it
// selects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tools/abcgen/Manifest.h"

namespace AbcGen {

inline constexpr size_t kBlockStubSize = 24;

std::array<uint8_t, kBlockStubSize> makeBlockStub(
    const std::array<uint8_t, kBlockIdentifierSize>& identifier);

}  // namespace AbcGen
