// SHA-256 on the processor's SHA instructions: the state is held as the
// two registers ABEF and CDGH the round instruction works on, four message
// words a register; each instruction does two rounds, and the message
// schedule's two instructions run beside the rounds.
#include "net/p2p/support/Sha256Compress.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

namespace sha256::hardware {

SHA_TARGET void compress(uint32_t* state, const uint8_t* blocks, size_t count) {
    // Big-endian words as the little-endian lanes hold them.
    const __m128i bigEndianWords = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    const auto* constants = reinterpret_cast<const __m128i*>(kRoundConstants);
    for (size_t block = 0; block < count; ++block, blocks += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        // m[g % 4] holds message words 4g..4g+3 of group g.
        __m128i m[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            __m128i& words = m[g & 3];
            if (g < 4) {
                words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)),
                                         bigEndianWords);
            } else {
                // W[t+16] = σ1(W[t+14]) + W[t+9] + σ0(W[t+1]) + W[t].
                const __m128i previous = m[(g + 3) & 3];
                const __m128i withSigma0 = _mm_sha256msg1_epu32(words, m[(g + 1) & 3]);
                const __m128i nine = _mm_alignr_epi8(previous, m[(g + 2) & 3], 4);
                words = _mm_sha256msg2_epu32(_mm_add_epi32(withSigma0, nine), previous);
            }
            __m128i keyed = _mm_add_epi32(words, _mm_loadu_si128(constants + g));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, keyed);
            keyed = _mm_shuffle_epi32(keyed, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, keyed);
            // The registers' roles swap with every instruction; after two
            // they are back: abef is ABEF again.
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace sha256::hardware

#else

// Without the instructions nothing chooses this; it gives the portable
// rounds' bytes all the same.
namespace sha256::hardware {

void compress(uint32_t* state, const uint8_t* blocks, size_t count) {
    portable::compress(state, blocks, count);
}

}  // namespace sha256::hardware

#endif
