// The SHA-256 compression function (FIPS 180-4) over whole 64-byte blocks,
// the state of eight words A..H staying where it is between blocks. On the
// processor's SHA instructions where it has them (CpuCrypto.h), on the
// portable rounds elsewhere; both forms are here for the tests that hold
// one to the other's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sha256 {

// The round constants of FIPS 180-4.
extern const uint32_t kRoundConstants[64];

// `count` blocks, one after another, into the state.
void compress(uint32_t* state, const uint8_t* blocks, size_t count);

namespace portable {
void compress(uint32_t* state, const uint8_t* blocks, size_t count);
}

// Only where cpucrypto::shaAvailable() (elsewhere the portable rounds run).
namespace hardware {
void compress(uint32_t* state, const uint8_t* blocks, size_t count);
}

}  // namespace sha256
