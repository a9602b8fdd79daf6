#include "vm/abc/AotAbcStub.h"

#include <algorithm>

namespace Nerith {

std::optional<AotAbcStub> AotAbcStub::parse(std::span<const uint8_t> payload) {
    if (payload.size() != kAotAbcStubSize) {
        return std::nullopt;
    }
    // Little-endian minor then major version, as every block begins.
    uint32_t version = uint32_t(payload[0]) | uint32_t(payload[1]) << 8 | uint32_t(payload[2]) << 16 |
                       uint32_t(payload[3]) << 24;
    if (version != 0) {
        return std::nullopt;
    }
    AotAbcStub stub;
    std::copy_n(payload.begin() + 4, kAotAbcIdentifierSize, stub.identifier.begin());
    return stub;
}

std::array<uint8_t, kAotAbcStubSize> AotAbcStub::toBytes() const {
    std::array<uint8_t, kAotAbcStubSize> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(version >> (8 * i));
    }
    std::copy(identifier.begin(), identifier.end(), bytes.begin() + 4);
    return bytes;
}

}  // namespace Nerith
