// 256-bit forms of the compositing loops. Four SpanPixels fill a register;
// packing back to bytes works within each 128-bit half, so packed results are
// put back in pixel order with one cross-half permute.
#include "render/software/kernels/WideKernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TILERUNNER_WIDE_KERNELS 1
#include "render/software/kernels/WideLanes.h"
#endif

#if defined(TILERUNNER_WIDE_KERNELS)

namespace {

// TILERUNNER_NARROW_KERNELS set to anything but "" or "0".
bool narrowKernelsAsked() {
    const char* value = std::getenv("TILERUNNER_NARROW_KERNELS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

using wide::horizontalWeights;
using wide::loadWide;
using wide::storeEight;
using wide::storeWide;

// 256 − alpha of four pixels, spread over their lanes.
WIDE_TARGET inline __m256i inverseAlphaWide(__m256i s) {
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm256_sub_epi16(_mm256_set1_epi16(256), alpha);
}

// (d · factor) >> 8 in 16-bit lanes, the 25-bit product's halves joined.
WIDE_TARGET inline __m256i scaleLanesWide(__m256i d, __m256i factor) {
    __m256i low = _mm256_mullo_epi16(d, factor);
    __m256i high = _mm256_mulhi_epu16(d, factor);
    return _mm256_or_si256(_mm256_srli_epi16(low, 8), _mm256_slli_epi16(high, 8));
}

WIDE_TARGET inline __m256i min255Wide(__m256i x) {
    return _mm256_min_epu16(x, _mm256_set1_epi16(255));
}

// Eight pixels' lanes (two registers, each lane 0..255) as eight 32-bit
// pixels in order.
WIDE_TARGET inline __m256i packPixels(__m256i first, __m256i second) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

// Eight row pixels times 256 per lane (the byte in the lane's high half).
WIDE_TARGET inline void widenTimes256(__m256i bytes, __m256i& first, __m256i& second) {
    first = _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)), 8);
    second = _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)), 8);
}

// The low bytes of s + ((d · inverse) >> 8) from d · 256: the product's
// high half is the shifted one.
WIDE_TARGET inline __m256i overLowBytesWide(__m256i s, __m256i dTimes256) {
    __m256i scaled = _mm256_mulhi_epu16(dTimes256, inverseAlphaWide(s));
    return _mm256_and_si256(_mm256_add_epi16(s, scaled), _mm256_set1_epi16(0x00FF));
}

// Rows stream from beyond the first cache level: asking for the line a
// kilobyte ahead hides most of the wait.
inline void prefetchAhead(const uint32_t* pixel) {
    _mm_prefetch(reinterpret_cast<const char*>(pixel + 256), _MM_HINT_T0);
}

// Pixels and right neighbours of eight pixels, one register each.
WIDE_TARGET inline void eightNeighbours(const uint8_t* const at[8], int64_t offset, __m256i& left,
                                        __m256i& right) {
    auto pair = [offset](const uint8_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + offset));
    };
    __m256 ab = _mm256_castsi256_ps(
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(at[0]), pair(at[1]))),
                                _mm_unpacklo_epi64(pair(at[4]), pair(at[5])), 1));
    __m256 cd = _mm256_castsi256_ps(
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(at[2]), pair(at[3]))),
                                _mm_unpacklo_epi64(pair(at[6]), pair(at[7])), 1));
    left = _mm256_castps_si256(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Σ weight · channel in 16-bit lanes.
WIDE_TARGET inline __m256i weighFour(__m256i a, __m256i b, __m256i c, __m256i d, __m256i w00, __m256i w10,
                                     __m256i w01, __m256i w11) {
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, w00), _mm256_mullo_epi16(b, w10)),
                            _mm256_add_epi16(_mm256_mullo_epi16(c, w01), _mm256_mullo_epi16(d, w11)));
}

// Eight bilinear samples along a row: each 128-bit half works four pixels
// as the 128-bit loop does, so every byte is the same.
template <bool kWide>
WIDE_TARGET int32_t bilinearAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, uint32_t stepX,
                                     uint32_t y, int32_t count, void* destination) {
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i fy = _mm256_set1_epi16(int16_t((y >> 8) & 255));
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), fy);
    const __m256i step8 = _mm256_set1_epi32(int32_t(8 * stepX));
    __m256i positions = _mm256_add_epi32(_mm256_set1_epi32(int32_t(x)),
                                         _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(stepX)),
                                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, x += 8 * stepX) {
        const uint8_t* at[8];
        for (uint32_t k = 0; k < 8; k++) {
            at[k] = row + 4 * size_t((x + k * stepX) >> 16);
        }
        __m256i topLeft, topRight, bottomLeft, bottomRight;
        eightNeighbours(at, 0, topLeft, topRight);
        eightNeighbours(at, rowBytes, bottomLeft, bottomRight);
        __m256i fx = horizontalWeights(positions);
        __m256i product = _mm256_mullo_epi16(fx, fy);
        __m256i low = _mm256_srli_epi16(product, 8);
        __m256i carried = _mm256_srli_epi16(_mm256_add_epi16(product, _mm256_set1_epi16(255)), 8);
        __m256i w00 = _mm256_add_epi16(_mm256_sub_epi16(rest, fx), low);
        __m256i w10 = _mm256_sub_epi16(fx, carried);
        __m256i w01 = _mm256_sub_epi16(fy, carried);
        __m256i w11 = _mm256_sub_epi16(_mm256_add_epi16(carried, carried), low);
        __m256i ga = weighFour(_mm256_srli_epi16(topLeft, 8), _mm256_srli_epi16(topRight, 8),
                               _mm256_srli_epi16(bottomLeft, 8), _mm256_srli_epi16(bottomRight, 8), w00, w10,
                               w01, w11);
        __m256i rb = weighFour(_mm256_and_si256(topLeft, mask), _mm256_and_si256(topRight, mask),
                               _mm256_and_si256(bottomLeft, mask), _mm256_and_si256(bottomRight, mask), w00,
                               w10, w01, w11);
        __m256i pixels = _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(mask, ga));
        storeEight<kWide>(destination, i, pixels);
        positions = _mm256_add_epi32(positions, step8);
    }
    return i;
}

}  // namespace

// Read once per process, like the processor check: every caller, and every
// loop a caller chose and kept, follows the same answer.
bool wideKernelsAvailable() {
    static const bool available = __builtin_cpu_supports("avx2") && !narrowKernelsAsked();
    return available;
}

WIDE_TARGET int32_t wideReadRow8888(const uint32_t* src, int32_t count, uint16_t opaqueAlpha,
                                    SpanPixel* out) {
    const __m256i opaqueLanes = _mm256_set1_epi64x(int64_t(uint64_t(opaqueAlpha) << 48));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        prefetchAhead(src + i);
        __m256i first = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        __m256i second = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4)));
        storeWide(out + i, _mm256_or_si256(first, opaqueLanes));
        storeWide(out + i + 4, _mm256_or_si256(second, opaqueLanes));
    }
    return i;
}

int32_t wideBilinearAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX, uint32_t y,
                             int32_t count, uint32_t* out) {
    return bilinearAlongRow<false>(row, rowBytes, x, uint32_t(stepX), y, count, out);
}

int32_t wideBilinearAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX, uint32_t y,
                             int32_t count, SpanPixel* out) {
    return bilinearAlongRow<true>(row, rowBytes, x, uint32_t(stepX), y, count, out);
}

WIDE_TARGET int32_t wideWriteRow8888(const SpanPixel* pixels, int32_t count, uint32_t opaqueBits,
                                     uint32_t* dst) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i opaque = _mm256_set1_epi32(int32_t(opaqueBits));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i packed = packPixels(_mm256_and_si256(loadWide(pixels + i), lowBytes),
                                    _mm256_and_si256(loadWide(pixels + i + 4), lowBytes));
        storeWide(dst + i, _mm256_or_si256(packed, opaque));
    }
    return i;
}

WIDE_TARGET int32_t wideCompositeOver(const SpanPixel* src, SpanPixel* dst, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s0 = loadWide(src + i), s1 = loadWide(src + i + 4);
        __m256i d0 = loadWide(dst + i), d1 = loadWide(dst + i + 4);
        storeWide(dst + i, _mm256_add_epi16(s0, scaleLanesWide(d0, inverseAlphaWide(s0))));
        storeWide(dst + i + 4, _mm256_add_epi16(s1, scaleLanesWide(d1, inverseAlphaWide(s1))));
    }
    return i;
}

WIDE_TARGET int32_t wideCompositeAdd(const SpanPixel* src, SpanPixel* dst, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        storeWide(dst + i, min255Wide(_mm256_adds_epu16(loadWide(src + i), loadWide(dst + i))));
        storeWide(dst + i + 4, min255Wide(_mm256_adds_epu16(loadWide(src + i + 4), loadWide(dst + i + 4))));
    }
    return i;
}

WIDE_TARGET int32_t wideOverPixels32(const uint32_t* src, SpanPixel* dst, int32_t count) {
    const __m256i opaque = _mm256_set1_epi16(255);
    const __m256i clear = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int half = 0; half < 8; half += 4) {
            __m256i s =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + half)));
            __m256i d = loadWide(dst + i + half);
            __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
            __m256i over = _mm256_add_epi16(s, scaleLanesWide(d, inverseAlphaWide(s)));
            __m256i isOpaque = _mm256_cmpeq_epi16(alpha, opaque);
            __m256i isClear = _mm256_cmpeq_epi16(alpha, clear);
            __m256i result =
                _mm256_or_si256(_mm256_and_si256(isOpaque, s), _mm256_andnot_si256(isOpaque, over));
            result = _mm256_or_si256(_mm256_and_si256(isClear, d), _mm256_andnot_si256(isClear, result));
            storeWide(dst + i + half, result);
        }
    }
    return i;
}

WIDE_TARGET int32_t wideScaleLanes(SpanPixel* pixels, int32_t count, int32_t multiplier) {
    const __m256i factor = _mm256_set1_epi16(int16_t(multiplier));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        storeWide(pixels + i, scaleLanesWide(loadWide(pixels + i), factor));
        storeWide(pixels + i + 4, scaleLanesWide(loadWide(pixels + i + 4), factor));
    }
    return i;
}

WIDE_TARGET int32_t wideOverIntoRow(const SpanPixel* src, uint32_t* row, int32_t count, uint32_t opaqueBits) {
    const __m256i opaque = _mm256_set1_epi32(int32_t(opaqueBits));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        prefetchAhead(row + i);
        __m256i first, second;
        widenTimes256(_mm256_or_si256(loadWide(row + i), opaque), first, second);
        storeWide(row + i, packPixels(overLowBytesWide(loadWide(src + i), first),
                                      overLowBytesWide(loadWide(src + i + 4), second)));
    }
    return i;
}

namespace {

// What one side of a packed blend reads: its colour alone, its pixels, or
// its pixels with its colour ORed in (a colour of zero ORs nothing in, and
// the loops then leave the ORs out).
enum class PackedSide : uint8_t { Colour, Pixels, ColouredPixels };

constexpr PackedSide packedSide(bool constant, bool coloured) {
    return constant ? PackedSide::Colour : coloured ? PackedSide::ColouredPixels : PackedSide::Pixels;
}

// One side's next eight pixels.
template <PackedSide kSide>
WIDE_TARGET inline __m256i loadPackedWide(const uint32_t* pixels, int32_t i, __m256i colour) {
    if constexpr (kSide == PackedSide::Colour) {
        return colour;
    } else if constexpr (kSide == PackedSide::Pixels) {
        return loadWide(pixels + i);
    } else {
        return _mm256_or_si256(loadWide(pixels + i), colour);
    }
}

WIDE_TARGET inline __m256i div255Wide(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(1)), 8);
}

// Screen of four pixels' lanes (bytes), as PackedBlend.cpp's 128-bit
// steps: the colour formula in every lane, the alpha formula in the alpha
// lanes.
WIDE_TARGET inline __m256i screenLanesWide(__m256i s, __m256i d) {
    const __m256i full = _mm256_set1_epi16(255);
    __m256i colours = div255Wide(
        _mm256_sub_epi16(_mm256_mullo_epi16(_mm256_add_epi16(s, d), full), _mm256_mullo_epi16(s, d)));
    __m256i alpha = _mm256_add_epi16(s, div255Wide(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, s))));
    // 255 under an opaque destination.
    alpha = _mm256_or_si256(alpha, _mm256_and_si256(_mm256_cmpeq_epi16(d, full), full));
    const __m256i alphaLanes = _mm256_set1_epi64x(int64_t(0xFFFF000000000000u));
    return _mm256_or_si256(_mm256_andnot_si256(alphaLanes, colours), _mm256_and_si256(alphaLanes, alpha));
}

template <PackedBlend kOp>
WIDE_TARGET inline __m256i blendEightPacked(__m256i s, __m256i d) {
    if constexpr (kOp == PackedBlend::Add) {
        return _mm256_adds_epu8(s, d);
    } else if constexpr (kOp == PackedBlend::Screen) {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(
            screenLanesWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
            screenLanesWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
    } else {
        // Unpacking and packing both work within 128-bit halves, so the
        // pixels come back in order.
        const __m256i zero = _mm256_setzero_si256();
        __m256i low = overLowBytesWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(zero, d));
        __m256i high = overLowBytesWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(zero, d));
        __m256i over = _mm256_packus_epi16(low, high);
        if constexpr (kOp == PackedBlend::OverKeepingEnds) {
            // Masks rather than byte blends: GCC 12 at -O2 left byte blends
            // out of this loop altogether.
            __m256i alpha = _mm256_srli_epi32(s, 24);
            __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255));
            __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
            over = _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_andnot_si256(opaque, over));
            over = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_andnot_si256(clear, over));
        }
        return over;
    }
}

template <PackedSide kSide>
WIDE_TARGET inline __m256i loadPackedMasked(const uint32_t* pixels, int32_t i, __m256i colour,
                                            __m256i lanes) {
    if constexpr (kSide == PackedSide::Colour) {
        return colour;
    } else {
        return _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(pixels + i), lanes),
                               colour);
    }
}

// The loops store whole aligned lines: a 32-byte store across two cache
// lines costs about twice one within a line, and rows are only 4-byte
// aligned. The few pixels before the first aligned store and after the
// last go through masked loads and stores, which touch no other pixel.
template <PackedBlend kOp, PackedSide kSource, PackedSide kDestination>
WIDE_TARGET void widePackedSteps(PackedPixels source, PackedPixels destination, uint32_t* out,
                                 int32_t count) {
    const uint32_t* s = source.pixels;
    const uint32_t* d = destination.pixels;
    const __m256i sourceColour = _mm256_set1_epi32(int32_t(source.colour));
    const __m256i destinationColour = _mm256_set1_epi32(int32_t(destination.colour));
    auto blendMasked = [&](int32_t at, int32_t n) WIDE_TARGET {
        __m256i lanes = wide::firstLanes(n);
        __m256i blended =
            blendEightPacked<kOp>(loadPackedMasked<kSource>(s, at, sourceColour, lanes),
                                  loadPackedMasked<kDestination>(d, at, destinationColour, lanes));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + at), lanes, blended);
    };
    auto blendEight = [&](int32_t at) WIDE_TARGET {
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + at),
                           blendEightPacked<kOp>(loadPackedWide<kSource>(s, at, sourceColour),
                                                 loadPackedWide<kDestination>(d, at, destinationColour)));
    };
    int32_t i = std::min(int32_t((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31) / 4, count);
    if (i > 0) {
        blendMasked(0, i);
    }
    // Thirty-two pixels a step, a whole cache line of each side; the rows
    // stream in through the hardware's prefetch.
    for (; i + 32 <= count; i += 32) {
        blendEight(i);
        blendEight(i + 8);
        blendEight(i + 16);
        blendEight(i + 24);
    }
    for (; i + 8 <= count; i += 8) {
        blendEight(i);
    }
    if (i < count) {
        blendMasked(i, count - i);
    }
}

template <PackedBlend kOp, bool kConstantSource, bool kConstantDestination>
WIDE_TARGET void widePackedLoop(PackedPixels source, PackedPixels destination, uint32_t* out, int32_t count) {
    if ((kConstantSource || source.colour == 0) && (kConstantDestination || destination.colour == 0)) {
        widePackedSteps<kOp, packedSide(kConstantSource, false), packedSide(kConstantDestination, false)>(
            source, destination, out, count);
    } else {
        widePackedSteps<kOp, packedSide(kConstantSource, true), packedSide(kConstantDestination, true)>(
            source, destination, out, count);
    }
}

template <PackedBlend kOp>
constexpr PackedBlendLoop kWideLoopsOf[2][2] = {
    {widePackedLoop<kOp, false, false>, widePackedLoop<kOp, false, true>},
    {widePackedLoop<kOp, true, false>, widePackedLoop<kOp, true, true>},
};

}  // namespace

PackedBlendLoop widePackedBlendLoop(PackedBlend op, bool constantSource, bool constantDestination) {
    switch (op) {
        case PackedBlend::Add:
            return kWideLoopsOf<PackedBlend::Add>[constantSource][constantDestination];
        case PackedBlend::Over:
            return kWideLoopsOf<PackedBlend::Over>[constantSource][constantDestination];
        case PackedBlend::Screen:
            return kWideLoopsOf<PackedBlend::Screen>[constantSource][constantDestination];
        case PackedBlend::OverKeepingEnds:
            break;
    }
    return kWideLoopsOf<PackedBlend::OverKeepingEnds>[constantSource][constantDestination];
}

#else

bool wideKernelsAvailable() {
    return false;
}

int32_t wideReadRow8888(const uint32_t*, int32_t, uint16_t, SpanPixel*) {
    return 0;
}
int32_t wideBilinearAlongRow(const uint8_t*, int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t*) {
    return 0;
}
int32_t wideBilinearAlongRow(const uint8_t*, int32_t, uint32_t, int32_t, uint32_t, int32_t, SpanPixel*) {
    return 0;
}
int32_t wideWriteRow8888(const SpanPixel*, int32_t, uint32_t, uint32_t*) {
    return 0;
}
int32_t wideCompositeOver(const SpanPixel*, SpanPixel*, int32_t) {
    return 0;
}
int32_t wideCompositeAdd(const SpanPixel*, SpanPixel*, int32_t) {
    return 0;
}
int32_t wideOverPixels32(const uint32_t*, SpanPixel*, int32_t) {
    return 0;
}
int32_t wideScaleLanes(SpanPixel*, int32_t, int32_t) {
    return 0;
}
int32_t wideOverIntoRow(const SpanPixel*, uint32_t*, int32_t, uint32_t) {
    return 0;
}
PackedBlendLoop widePackedBlendLoop(PackedBlend, bool, bool) {
    return nullptr;
}

#endif
