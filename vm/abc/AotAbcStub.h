// The payload that a SWF's DoABC tag carries instead of byte code: a version
// word of 0 and the 20-byte identifier of the compiled-in block it selects.
// It is read from content, so it keeps its exact bytes on every host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Nerith {

inline constexpr size_t kAotAbcIdentifierSize = 20;
inline constexpr size_t kAotAbcStubSize = 24;

// A block's name, compared byte for byte; not a digest of the block's bytes.
using AotAbcIdentifier = std::array<uint8_t, kAotAbcIdentifierSize>;

struct AotAbcStub {
    uint32_t version = 0;  // minor and major version, both 0 for a stub
    AotAbcIdentifier identifier{};

    // The stub in a payload: only an exactly 24-byte payload whose version
    // word is 0 is one; anything else is byte code or corrupt, which the
    // caller decides.
    static std::optional<AotAbcStub> parse(std::span<const uint8_t> payload);

    std::array<uint8_t, kAotAbcStubSize> toBytes() const;
};

static_assert(sizeof(AotAbcStub) == kAotAbcStubSize, "the stub is a stored format");

}  // namespace Nerith
