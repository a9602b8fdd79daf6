#include "render/software/kernels/GlyphCoverageWide.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include "render/software/kernels/WideLanes.h"

namespace {

// One step of eight pixels; lanes of coverage 0 keep their pixel. False,
// with nothing written, when a covered pixel is not `over` or its mix is
// not known. Only the lanes of `lanes` are read and written when kMasked.
template <bool kMasked>
WIDE_TARGET inline bool stepOverMixes(uint64_t eight, __m256i overs, const uint32_t* mixed, uint32_t* pixels,
                                      __m256i lanes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(eight)));
    const __m256i d = kMasked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels), lanes)
                              : wide::loadWide(pixels);
    const __m256i empty = _mm256_cmpeq_epi32(c, zero);
    // Inside strokes every covered lane is full: one mix serves them.
    const __m256i full = _mm256_cmpeq_epi32(c, _mm256_set1_epi32(255));
    const __m256i mixes = _mm256_movemask_epi8(_mm256_or_si256(empty, full)) == -1
                              ? _mm256_set1_epi32(int32_t(mixed[255]))
                              : _mm256_i32gather_epi32(reinterpret_cast<const int*>(mixed), c, 4);
    const __m256i known = _mm256_andnot_si256(_mm256_cmpeq_epi32(mixes, zero), _mm256_cmpeq_epi32(d, overs));
    if (_mm256_movemask_epi8(_mm256_or_si256(empty, known)) != -1)
        return false;
    // Written as and-or: GCC 12 at -O3 drops a blendv of these operands.
    const __m256i out = _mm256_or_si256(_mm256_and_si256(empty, d), _mm256_andnot_si256(empty, mixes));
    if (kMasked)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), lanes, out);
    else
        wide::storeWide(pixels, out);
    return true;
}

}  // namespace

WIDE_TARGET int32_t wideGreyOverMixes(const uint8_t* coverage, int32_t count, uint32_t over, const uint32_t* mixed,
                                      uint32_t* pixels) {
    const __m256i overs = _mm256_set1_epi32(int32_t(over));
    const __m256i all = _mm256_set1_epi32(-1);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, coverage + i, sizeof eight);
        // A step without coverage leaves its pixels alone.
        if (eight != 0 && !stepOverMixes<false>(eight, overs, mixed, pixels + i, all))
            return i;
    }
    const int32_t n = count - i;
    if (n == 0)
        return count;
    uint64_t eight;
    if (count >= 8) {
        // The last eight pixels of the row, those already served taken as
        // uncovered: whole-register loads and stores within the row.
        std::memcpy(&eight, coverage + count - 8, sizeof eight);
        eight &= ~uint64_t(0) << (8 * (8 - n));
        return eight == 0 || stepOverMixes<false>(eight, overs, mixed, pixels + count - 8, all) ? count : i;
    }
    std::memcpy(&eight, coverage, sizeof eight);
    eight &= ~uint64_t(0) >> (64 - 8 * n);
    return eight == 0 || stepOverMixes<true>(eight, overs, mixed, pixels, wide::firstLanes(n)) ? count : 0;
}

#else

int32_t wideGreyOverMixes(const uint8_t*, int32_t, uint32_t, const uint32_t*, uint32_t*) {
    return 0;
}

#endif
