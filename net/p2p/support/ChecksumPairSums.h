// The sum behind the internet checksum (P2PBuffer.h): the plain sum of the
// little-endian 16-bit pairs of an even run of bytes, from which the
// checksum's fold follows. Two forms, held to one result by a test: the
// portable words, and 256-bit registers where the processor has them
// (cpucrypto::wideSumAvailable()).
#pragma once

#include <cstdint>

namespace checksum {

// `count` is even.
uint64_t pairSum(const uint8_t* bytes, uint32_t count);

uint64_t portablePairSum(const uint8_t* bytes, uint32_t count);
// Only where cpucrypto::wideSumAvailable() (elsewhere the portable form).
uint64_t widePairSum(const uint8_t* bytes, uint32_t count);

}  // namespace checksum
