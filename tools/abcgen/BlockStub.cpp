#include "tools/abcgen/BlockStub.h"

#include <algorithm>

namespace AbcGen {

std::array<uint8_t, kBlockStubSize> makeBlockStub(
    const std::array<uint8_t, kBlockIdentifierSize>& identifier) {
    static_assert(kBlockStubSize == 4 + kBlockIdentifierSize);
    std::array<uint8_t, kBlockStubSize> stub{};  // minor and major version 0
    std::copy(identifier.begin(), identifier.end(), stub.begin() + 4);
    return stub;
}

}  // namespace AbcGen
