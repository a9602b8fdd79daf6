#include "content/images/JpegKernels.h"

#include <jpegint.h>

#include "content/images/JpegIdct.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The library's own table arithmetic (16-bit fractions, rounded), for the
// pixels after the last group of eight.
uint32_t tablePixel(int y, int cb, int cr) {
    constexpr int32_t kHalf = 1 << 15;
    cb -= 128;
    cr -= 128;
    int red = y + ((91881 * cr + kHalf) >> 16);
    int green = y + ((-22554 * cb - 46802 * cr + kHalf) >> 16);
    int blue = y + ((116130 * cb + kHalf) >> 16);
    return 0xFF000000u | uint32_t(std::clamp(red, 0, 255)) << 16 | uint32_t(std::clamp(green, 0, 255)) << 8 |
           uint32_t(std::clamp(blue, 0, 255));
}

#if defined(__x86_64__) || defined(__i386__)
// The vector steps give the table arithmetic's bytes. Red takes 1.402 as
// Cr + 0.402 Cr and blue 1.772 as 2 Cb - 0.228 Cb, each fraction the high
// half of its 16-bit factor times twice the difference, plus one, halved:
// (c k + 32768) >> 16 exactly. Green sums its two products (-0.34414 Cb and
// 1 - 0.71414 of Cr, less Cr after) in 32 bits, rounded the same way.
constexpr int16_t kRedFraction = 26345;     // 0.402 x 65536
constexpr int16_t kBlueFraction = -14942;   // -0.228 x 65536
constexpr int16_t kGreenFromCb = -22554;    // -0.34414 x 65536
constexpr int16_t kGreenFromCr = 18734;     // (1 - 0.71414) x 65536

const bool kHasAvx2Conversion = __builtin_cpu_supports("avx2");

// Sixteen pixels a step with the SSE2 step's arithmetic in 256-bit lanes;
// returns how many pixels of the row it converted (a multiple of 16).
__attribute__((target("avx2"))) JDIMENSION yccSixteensAvx2(const JSAMPLE* luma, const JSAMPLE* blueDifference,
                                                          const JSAMPLE* redDifference, uint8_t* out,
                                                          JDIMENSION width) {
    const __m256i bias = _mm256_set1_epi16(128);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i half = _mm256_set1_epi32(1 << 15);
    const __m256i alpha8 = _mm256_set1_epi8(-1);
    const __m256i redFraction = _mm256_set1_epi16(kRedFraction);
    const __m256i blueFraction = _mm256_set1_epi16(kBlueFraction);
    const __m256i greenFactors = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(kGreenFromCr)) << 16 |
                                                           uint16_t(kGreenFromCb)));
    JDIMENSION x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x)));
        const __m256i cb = _mm256_sub_epi16(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blueDifference + x))), bias);
        const __m256i cr = _mm256_sub_epi16(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(redDifference + x))), bias);
        const __m256i redPart = _mm256_srai_epi16(
            _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_add_epi16(cr, cr), redFraction), one), 1);
        const __m256i bluePart = _mm256_srai_epi16(
            _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_add_epi16(cb, cb), blueFraction), one), 1);
        const __m256i red = _mm256_add_epi16(_mm256_add_epi16(y, cr), redPart);
        const __m256i blue = _mm256_add_epi16(_mm256_add_epi16(y, _mm256_add_epi16(cb, cb)), bluePart);
        // Per 128-bit half: pixels 0-3 | 8-11, then 4-7 | 12-15, packed back
        // into 0-7 | 8-15.
        const __m256i greenLow = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(cb, cr), greenFactors), half), 16);
        const __m256i greenHigh = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(cb, cr), greenFactors), half), 16);
        const __m256i green = _mm256_sub_epi16(_mm256_add_epi16(y, _mm256_packs_epi32(greenLow, greenHigh)), cr);
        // Packing works per 128-bit half: pixels 0-7 sit in the low half of
        // each packed vector, 8-15 in the high one, and stay there.
        __m256i blueGreen = _mm256_unpacklo_epi8(_mm256_packus_epi16(blue, blue), _mm256_packus_epi16(green, green));
        __m256i redAlpha = _mm256_unpacklo_epi8(_mm256_packus_epi16(red, red), alpha8);
        __m256i first = _mm256_unpacklo_epi16(blueGreen, redAlpha);   // pixels 0-3 | 8-11
        __m256i second = _mm256_unpackhi_epi16(blueGreen, redAlpha);  // pixels 4-7 | 12-15
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    return x;
}
#endif

}  // namespace

void yccToPixels(j_decompress_ptr info, JSAMPIMAGE planes, JDIMENSION inputRow, JSAMPARRAY output, int rows) {
    const JDIMENSION width = info->output_width;
    for (int r = 0; r < rows; r++, inputRow++) {
        const JSAMPLE* luma = planes[0][inputRow];
        const JSAMPLE* blueDifference = planes[1][inputRow];
        const JSAMPLE* redDifference = planes[2][inputRow];
        uint8_t* out = output[r];
        JDIMENSION x = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (kHasAvx2Conversion)
            x = yccSixteensAvx2(luma, blueDifference, redDifference, out, width);
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi16(128);
        const __m128i one = _mm_set1_epi16(1);
        const __m128i half = _mm_set1_epi32(1 << 15);
        const __m128i alpha8 = _mm_set1_epi8(-1);
        const __m128i redFraction = _mm_set1_epi16(kRedFraction);
        const __m128i blueFraction = _mm_set1_epi16(kBlueFraction);
        const __m128i greenFactors = _mm_setr_epi16(kGreenFromCb, kGreenFromCr, kGreenFromCb, kGreenFromCr,
                                                    kGreenFromCb, kGreenFromCr, kGreenFromCb, kGreenFromCr);
        for (; x + 8 <= width; x += 8) {
            const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + x)), zero);
            const __m128i cb = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(blueDifference + x)), zero), bias);
            const __m128i cr = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(redDifference + x)), zero), bias);
            const __m128i redPart =
                _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(_mm_add_epi16(cr, cr), redFraction), one), 1);
            const __m128i bluePart =
                _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(_mm_add_epi16(cb, cb), blueFraction), one), 1);
            const __m128i red = _mm_add_epi16(_mm_add_epi16(y, cr), redPart);
            const __m128i blue = _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(cb, cb)), bluePart);
            const __m128i greenLow =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), greenFactors), half), 16);
            const __m128i greenHigh =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), greenFactors), half), 16);
            const __m128i green = _mm_sub_epi16(_mm_add_epi16(y, _mm_packs_epi32(greenLow, greenHigh)), cr);
            // Saturated to bytes, then interleaved B, G, R, 255.
            __m128i blue8 = _mm_packus_epi16(blue, zero);
            __m128i green8 = _mm_packus_epi16(green, zero);
            __m128i red8 = _mm_packus_epi16(red, zero);
            __m128i blueGreen = _mm_unpacklo_epi8(blue8, green8);
            __m128i redAlpha = _mm_unpacklo_epi8(red8, alpha8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_unpacklo_epi16(blueGreen, redAlpha));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), _mm_unpackhi_epi16(blueGreen, redAlpha));
        }
#endif
        for (; x < width; x++) {
            uint32_t word = tablePixel(luma[x], blueDifference[x], redDifference[x]);
            out[4 * x] = uint8_t(word);
            out[4 * x + 1] = uint8_t(word >> 8);
            out[4 * x + 2] = uint8_t(word >> 16);
            out[4 * x + 3] = 0xFF;
        }
    }
}

bool installJpegKernels(j_decompress_ptr info) {
    // The accurate IDCT of every component decoded at full size, and the
    // 16x16 one of components the library doubles; reduced scales keep the
    // library's smaller transforms.
    if (info->dct_method == JDCT_ISLOW && info->idct) {
        for (int ci = 0; ci < info->num_components && ci < MAX_COMPONENTS; ci++) {
            if (info->comp_info[ci].DCT_scaled_size == DCTSIZE)
                info->idct->inverse_DCT[ci] = idctIslowSlot;
            else if (info->comp_info[ci].DCT_scaled_size == 2 * DCTSIZE)
                info->idct->inverse_DCT[ci] = idct16x16Slot;
        }
    }
    if (info->out_color_space != JCS_EXT_BGRA || info->jpeg_color_space != JCS_YCbCr || !info->cconvert ||
        info->num_components != 3) {
        return false;
    }
    info->cconvert->color_convert = yccToPixels;
    return true;
}
