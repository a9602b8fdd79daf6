#include "media/video/BgrPixelLines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "render/software/kernels/WideKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BGR_WIDE_KERNEL 1
#endif

namespace {

#if defined(BGR_WIDE_KERNEL)
// Eight triplets a step: four from each 16-byte load (its last four bytes
// unused), spread to one pixel a 32-bit lane and made opaque. A step reads
// 28 bytes from its first triplet; the pixels it leaves go to the portable
// loop.
__attribute__((target("avx2"))) int32_t writeEightsWide(const uint8_t* in, size_t readable, uint32_t* out,
                                                        int32_t count) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                            3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= count && static_cast<size_t>(i) * 3 + 28 <= readable; i += 8) {
        const uint8_t* at = in + static_cast<size_t>(i) * 3;
        const __m256i triplets = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(at + 12),
                                                     reinterpret_cast<const __m128i*>(at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(triplets, spread), opaque));
    }
    return i;
}
#endif

}  // namespace

void writeBgrAsOpaquePixelsPortable(const uint8_t* in, size_t readable, uint32_t* out, int32_t count) {
    int32_t i = 0;
    // On a little-endian host a triplet and the byte after it read as one
    // word whose top byte the alpha replaces, wherever that word lies
    // within the readable bytes.
    if constexpr (std::endian::native == std::endian::little) {
        const int64_t whole = readable >= 4 ? static_cast<int64_t>((readable - 4) / 3 + 1) : 0;
        for (const int32_t words = static_cast<int32_t>(std::min<int64_t>(count, whole)); i < words; ++i) {
            uint32_t word;
            std::memcpy(&word, in + static_cast<size_t>(i) * 3, sizeof word);
            out[i] = word | 0xFF000000u;
        }
    }
    for (; i < count; ++i) {
        const uint8_t* pixel = in + static_cast<size_t>(i) * 3;
        out[i] = 0xFF000000u | static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 |
                 pixel[0];
    }
}

void writeBgrAsOpaquePixels(const uint8_t* in, size_t readable, uint32_t* out, int32_t count) {
    int32_t done = 0;
#if defined(BGR_WIDE_KERNEL)
    if (wideKernelsAvailable())
        done = writeEightsWide(in, readable, out, count);
#endif
    const size_t skipped = static_cast<size_t>(done) * 3;
    writeBgrAsOpaquePixelsPortable(in + skipped, readable - skipped, out + done, count - done);
}
