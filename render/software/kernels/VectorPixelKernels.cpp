// The vector forms work on 16-bit or 32-bit lanes and compute, lane by
// lane, the scalar forms' formulas: the scalar loops stay the reference and
// the only form on processors without 256-bit registers.
#include "render/software/kernels/VectorPixelKernels.h"

#include "render/software/kernels/WideKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TILERUNNER_VECTOR_PIXEL_KERNELS 1
#include "render/software/kernels/WideLanes.h"
#endif

namespace {

inline uint32_t blendOverModulo(uint32_t source, uint32_t destination) {
    const uint32_t inverse = 256 - (source >> 24);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (source >> shift) & 255, d = (destination >> shift) & 255;
        result |= ((s + ((d * inverse) >> 8)) & 255) << shift;
    }
    return result;
}

void blendEightScalar(uint32_t* destination, const uint32_t* source) {
    for (int k = 0; k < 8; k++)
        destination[k] = blendOverModulo(source[k], destination[k]);
}

// The run structure both forms share; only the eight-pixel step differs, so
// that every pixel meets the same formula in either form.
template <class BlendEight>
void blendSourceOverRuns(const PixelRowJob& job, BlendEight blendEight) {
    uint32_t* d = job.destination;
    const uint32_t* s = job.source;
    int32_t i = 0;
    while (i < job.count) {
        const uint32_t alpha = s[i] >> 24;
        if (alpha == 255) {
            for (; i < job.count && (s[i] >> 24) == 255; i++)
                d[i] = s[i];
        } else if (alpha == 0) {
            for (; i < job.count && (s[i] >> 24) == 0; i++) {
            }
        } else if (job.count - i >= 8) {
            blendEight(d + i, s + i);
            i += 8;
        } else {
            d[i] = blendOverModulo(s[i], d[i]);
            i++;
        }
    }
}

inline uint32_t blurChannelOutput(uint32_t value, uint32_t multiplier) {
    return ((value * multiplier) >> 24) & 255;
}

}  // namespace

void copyOpaqueScalar(const PixelRowJob& job) {
    for (int32_t i = 0; i < job.count; i++)
        job.destination[i] = job.source[i] | 0xFF000000u;
}

void blendSourceOverScalar(const PixelRowJob& job) {
    blendSourceOverRuns(job, blendEightScalar);
}

void boxBlurRowScalar(BoxBlurRowJob& job) {
    const int32_t outputs = job.count - 2 * job.radius;
    uint32_t sums[4] = {job.sums[0], job.sums[1], job.sums[2], job.sums[3]};
    for (int32_t i = 0; i < outputs; i++) {
        const uint32_t entering = job.source[i + 2 * job.radius], leaving = job.source[i];
        uint32_t pixel = 0;
        for (int c = 0; c < 4; c++) {
            const uint32_t in = (entering >> (8 * c)) & 255, out = (leaving >> (8 * c)) & 255;
            const uint32_t value =
                (sums[c] + in * uint32_t(job.enterWeight) - out * uint32_t(job.leaveWeight)) & 0xFFFF;
            pixel |= blurChannelOutput(value, job.multiplier) << (8 * c);
            sums[c] = (sums[c] + (in << job.shift) - (out << job.shift)) & 0xFFFF;
        }
        if ((pixel >> 24) == 0)
            pixel = 0;
        *reinterpret_cast<uint32_t*>(job.destination + int64_t(i) * job.destinationStride) = pixel;
    }
    for (int c = 0; c < 4; c++)
        job.sums[c] = sums[c];
}

#if defined(TILERUNNER_VECTOR_PIXEL_KERNELS)

namespace {

using wide::loadWide;
using wide::storeWide;

// Eight pixels blended in 16-bit lanes, whatever their own alphas.
WIDE_TARGET void blendEightWide(uint32_t* destination, const uint32_t* source) {
    const __m128i* s = reinterpret_cast<const __m128i*>(source);
    const __m128i* d = reinterpret_cast<const __m128i*>(destination);
    __m256i out[2];
    for (int half = 0; half < 2; half++) {
        const __m256i sl = _mm256_cvtepu8_epi16(_mm_loadu_si128(s + half));
        const __m256i dl = _mm256_cvtepu8_epi16(_mm_loadu_si128(d + half));
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sl, 0xFF), 0xFF);
        const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), alpha);
        // d · inverse stays below 65536, so the low half is the product.
        const __m256i scaled = _mm256_srli_epi16(_mm256_mullo_epi16(dl, inverse), 8);
        out[half] = _mm256_and_si256(_mm256_add_epi16(sl, scaled), _mm256_set1_epi16(255));
    }
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(out[0], out[1]), 0xD8);
    storeWide(destination, packed);
}

}  // namespace

WIDE_TARGET void copyOpaqueVector(const PixelRowJob& job) {
    uint32_t* d = job.destination;
    const uint32_t* s = job.source;
    int32_t i = 0;
    for (; i < job.count && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0; i++)
        d[i] = s[i] | 0xFF000000u;
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    for (; i + 16 <= job.count; i += 16) {
        storeWide(d + i, _mm256_or_si256(loadWide(s + i), opaque));
        storeWide(d + i + 8, _mm256_or_si256(loadWide(s + i + 8), opaque));
    }
    for (; i < job.count; i++)
        d[i] = s[i] | 0xFF000000u;
}

void blendSourceOverVector(const PixelRowJob& job) {
    blendSourceOverRuns(job, blendEightWide);
}

// The four channels of a pixel in 32-bit lanes; the lane sums wrap at 16
// bits as the scalar form's do.
WIDE_TARGET void boxBlurRowVector(BoxBlurRowJob& job) {
    const int32_t outputs = job.count - 2 * job.radius;
    const __m128i weights =
        _mm_set1_epi32(int32_t(uint32_t(job.enterWeight) | uint32_t(-job.leaveWeight) << 16));
    const __m128i multiplier = _mm_set1_epi32(int32_t(job.multiplier));
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i shift = _mm_cvtsi32_si128(job.shift);
    __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(job.sums));
    const __m128i zero = _mm_setzero_si128();
    for (int32_t i = 0; i < outputs; i++) {
        const __m128i in = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int32_t(job.source[i + 2 * job.radius])));
        const __m128i out = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int32_t(job.source[i])));
        // (in, out) pairs of 16-bit lanes against (enterWeight, −leaveWeight).
        const __m128i pairs = _mm_or_si128(in, _mm_slli_epi32(out, 16));
        const __m128i value = _mm_and_si128(_mm_add_epi32(sums, _mm_madd_epi16(pairs, weights)), low16);
        const __m128i channels = _mm_srli_epi32(_mm_mullo_epi32(value, multiplier), 24);
        __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(channels, zero), zero);
        uint32_t pixel = uint32_t(_mm_cvtsi128_si32(bytes));
        if ((pixel >> 24) == 0)
            pixel = 0;
        *reinterpret_cast<uint32_t*>(job.destination + int64_t(i) * job.destinationStride) = pixel;
        sums = _mm_and_si128(
            _mm_add_epi32(sums, _mm_sub_epi32(_mm_sll_epi32(in, shift), _mm_sll_epi32(out, shift))), low16);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.sums), sums);
}

#else

void copyOpaqueVector(const PixelRowJob& job) {
    copyOpaqueScalar(job);
}
void blendSourceOverVector(const PixelRowJob& job) {
    blendSourceOverScalar(job);
}
void boxBlurRowVector(BoxBlurRowJob& job) {
    boxBlurRowScalar(job);
}

#endif

void copyOpaqueRow(const PixelRowJob& job) {
    wideKernelsAvailable() ? copyOpaqueVector(job) : copyOpaqueScalar(job);
}

void blendSourceOverRow(const PixelRowJob& job) {
    wideKernelsAvailable() ? blendSourceOverVector(job) : blendSourceOverScalar(job);
}

void boxBlurRow(BoxBlurRowJob& job) {
    wideKernelsAvailable() ? boxBlurRowVector(job) : boxBlurRowScalar(job);
}
