#include "net/p2p/support/ChecksumPairSums.h"

#include <cstring>

#include "net/p2p/support/aes/CpuCrypto.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CHECKSUM_WIDE 1
#endif

namespace checksum {

// Two pairs a 32-bit word, four words a step.
uint64_t portablePairSum(const uint8_t* bytes, uint32_t count) {
    uint64_t low = 0;
    uint64_t high = 0;
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        for (int k = 0; k < 4; ++k) {
            uint32_t word;
            std::memcpy(&word, bytes + i + 4 * k, 4);
            low += word & 0xFFFF;
            high += word >> 16;
        }
    }
    uint64_t sum = low + high;
    for (; i < count; i += 2)
        sum += uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8;
    return sum;
}

#if defined(CHECKSUM_WIDE)

// Sixteen pairs a register, their halves added in 32-bit lanes, which are
// emptied every 1 MiB (32,768 pairs of at most 0xFFFF, far below a carry
// out of the lane).
__attribute__((target("avx2"))) uint64_t widePairSum(const uint8_t* bytes, uint32_t count) {
    constexpr uint32_t kStretch = 1 << 20;
    const __m256i lowPairs = _mm256_set1_epi32(0xFFFF);
    uint64_t sum = 0;
    uint32_t i = 0;
    while (i + 32 <= count) {
        const uint32_t end = count - i > kStretch ? i + kStretch : count;
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        for (; i + 32 <= end; i += 32) {
            const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
            low = _mm256_add_epi32(low, _mm256_and_si256(pairs, lowPairs));
            high = _mm256_add_epi32(high, _mm256_srli_epi32(pairs, 16));
        }
        alignas(32) uint32_t lanes[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 8), high);
        for (uint32_t lane : lanes)
            sum += lane;
    }
    return sum + portablePairSum(bytes + i, count - i);
}

#else

uint64_t widePairSum(const uint8_t* bytes, uint32_t count) {
    return portablePairSum(bytes, count);
}

#endif

uint64_t pairSum(const uint8_t* bytes, uint32_t count) {
    return cpucrypto::wideSumAvailable() ? widePairSum(bytes, count) : portablePairSum(bytes, count);
}

}  // namespace checksum
