#include "render/software/kernels/BilinearWindowWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <algorithm>

#include "render/software/kernels/WideLanes.h"

namespace {

using wide::loadWide;
using wide::storeWide;

// The samples each lane holds: in order for packed pixels; for SpanPixels
// 0, 1, 4, 5, 2, 3, 6, 7, so that interleaving the channel pairs within
// each 128-bit half gives pixels 0 to 3 in one register and 4 to 7 in the
// other.
template <bool kWide>
WIDE_TARGET inline __m256i laneSamples() {
    return kWide ? _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7) : _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}

// Eight pixels from their channel sums, each sum 256 times the channel in a
// 16-bit lane: blue and red in rb, green and alpha in ga.
template <bool kWide>
WIDE_TARGET inline void storeSums(void* destination, int32_t i, __m256i rb, __m256i ga) {
    if constexpr (kWide) {
        __m256i blueRed = _mm256_srli_epi16(rb, 8);
        __m256i greenAlpha = _mm256_srli_epi16(ga, 8);
        SpanPixel* out = static_cast<SpanPixel*>(destination) + i;
        storeWide(out, _mm256_unpacklo_epi16(blueRed, greenAlpha));
        storeWide(out + 4, _mm256_unpackhi_epi16(blueRed, greenAlpha));
    } else {
        const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
        storeWide(static_cast<uint32_t*>(destination) + i,
                  _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(mask, ga)));
    }
}

// a · wa + b · wb in 16-bit lanes.
WIDE_TARGET inline __m256i weighTwo(__m256i a, __m256i wa, __m256i b, __m256i wb) {
    return _mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb));
}

// The 8-bit fraction of eight 16.16 positions (their second byte), in both
// 16-bit lanes of each.
WIDE_TARGET inline __m256i fractionsOf(__m256i positions) {
    const __m256i secondBytes = _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1,
                                                 -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1);
    return _mm256_shuffle_epi8(positions, secondBytes);
}

// Eight pixels a step along the row (lower neighbours rowBytes further on
// unless kWholeRow).
template <bool kWide, bool kWholeRow>
WIDE_TARGET int32_t windowAlongRow(const uint8_t* row, int64_t rowBytes, uint32_t x, uint32_t stepX,
                                   uint32_t y, int32_t count, uint32_t lastColumn, void* destination) {
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i whole = _mm256_set1_epi16(256);
    // The vertical fraction fy and iy = 256 - fy, times 256: fy is 1..255
    // off a whole row, so both fit in 16 bits, and the high half of a
    // product with them is (w · fy) >> 8 or (w · iy) >> 8, the weights'
    // own rounding.
    const uint32_t fy = (y >> 8) & 255;
    const __m256i fy256 = _mm256_set1_epi16(int16_t(fy << 8));
    const __m256i iy256 = _mm256_set1_epi16(int16_t((256 - fy) << 8));
    const __m256i step8 = _mm256_set1_epi32(int32_t(8 * stepX));
    __m256i positions =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(x)),
                         _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(stepX)), laneSamples<kWide>()));
    // The leftmost column of a group is its first sample's moving right and
    // its last sample's moving left.
    uint32_t leftmost = int32_t(stepX) < 0 ? x + 7 * stepX : x;
    const uint32_t lastStart = lastColumn - 7;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, leftmost += 8 * stepX) {
        // A window that would pass the last column starts further left: the
        // samples and their right neighbours, at most the last column, stay
        // in it.
        uint32_t start = std::min(leftmost >> 16, lastStart);
        const uint8_t* window = row + 4 * size_t(start);
        __m256i left = _mm256_sub_epi32(_mm256_srli_epi32(positions, 16), _mm256_set1_epi32(int32_t(start)));
        __m256i right = _mm256_add_epi32(left, one);
        __m256i top = loadWide(window);
        __m256i topLeft = _mm256_permutevar8x32_epi32(top, left);
        __m256i topRight = _mm256_permutevar8x32_epi32(top, right);
        __m256i fx = fractionsOf(positions);
        __m256i ix = _mm256_sub_epi16(whole, fx);
        __m256i rb, ga;
        if constexpr (kWholeRow) {
            // Only the pixel and its right neighbour weigh.
            ga = weighTwo(_mm256_srli_epi16(topLeft, 8), ix, _mm256_srli_epi16(topRight, 8), fx);
            rb = weighTwo(_mm256_and_si256(topLeft, mask), ix, _mm256_and_si256(topRight, mask), fx);
        } else {
            __m256i bottom = loadWide(window + rowBytes);
            __m256i bottomLeft = _mm256_permutevar8x32_epi32(bottom, left);
            __m256i bottomRight = _mm256_permutevar8x32_epi32(bottom, right);
            __m256i w00 = _mm256_mulhi_epu16(ix, iy256);
            __m256i w10 = _mm256_mulhi_epu16(fx, iy256);
            __m256i w01 = _mm256_mulhi_epu16(ix, fy256);
            __m256i w11 = _mm256_sub_epi16(_mm256_sub_epi16(whole, w00), _mm256_add_epi16(w10, w01));
            ga = _mm256_add_epi16(
                weighTwo(_mm256_srli_epi16(topLeft, 8), w00, _mm256_srli_epi16(topRight, 8), w10),
                weighTwo(_mm256_srli_epi16(bottomLeft, 8), w01, _mm256_srli_epi16(bottomRight, 8), w11));
            rb = _mm256_add_epi16(
                weighTwo(_mm256_and_si256(topLeft, mask), w00, _mm256_and_si256(topRight, mask), w10),
                weighTwo(_mm256_and_si256(bottomLeft, mask), w01, _mm256_and_si256(bottomRight, mask), w11));
        }
        storeSums<kWide>(destination, i, rb, ga);
        positions = _mm256_add_epi32(positions, step8);
    }
    return i;
}

template <bool kWide>
int32_t windowAlongRowOf(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX, uint32_t y,
                         int32_t count, int32_t lastColumn, void* out) {
    if (((y >> 8) & 255) == 0) {
        return windowAlongRow<kWide, true>(row, rowBytes, x, uint32_t(stepX), y, count, uint32_t(lastColumn),
                                           out);
    }
    return windowAlongRow<kWide, false>(row, rowBytes, x, uint32_t(stepX), y, count, uint32_t(lastColumn),
                                        out);
}

}  // namespace

int32_t wideBilinearWindowAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX,
                                   uint32_t y, int32_t count, int32_t lastColumn, uint32_t* out) {
    return windowAlongRowOf<false>(row, rowBytes, x, stepX, y, count, lastColumn, out);
}

int32_t wideBilinearWindowAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX,
                                   uint32_t y, int32_t count, int32_t lastColumn, SpanPixel* out) {
    return windowAlongRowOf<true>(row, rowBytes, x, stepX, y, count, lastColumn, out);
}

#else

int32_t wideBilinearWindowAlongRow(const uint8_t*, int32_t, uint32_t, int32_t, uint32_t, int32_t, int32_t,
                                   uint32_t*) {
    return 0;
}
int32_t wideBilinearWindowAlongRow(const uint8_t*, int32_t, uint32_t, int32_t, uint32_t, int32_t, int32_t,
                                   SpanPixel*) {
    return 0;
}

#endif
