#include "media/audio/codecs/MpegPcmOutput.h"

#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegFilterPath.h"

#if MPEG_WIDE_FILTERS
#include <immintrin.h>
#endif

namespace {

void pcmPortable(const int32_t* left, const int32_t* right, int32_t count, int16_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        if (right) {
            out[2 * i] = mpegSampleToPcm(left[i]);
            out[2 * i + 1] = mpegSampleToPcm(right[i]);
        } else {
            out[i] = mpegSampleToPcm(left[i]);
        }
    }
}

#if MPEG_WIDE_FILTERS

// Eight values as mpegSampleToPcm computes them, before the final pack:
// values from +-1.0 on are held there (the pack saturates what rounds to
// 32768), so the rounding addition cannot overflow.
MPEG_WIDE_TARGET inline __m256i roundedPcm(const int32_t* values) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
    const __m256i held =
        _mm256_max_epi32(_mm256_min_epi32(x, _mm256_set1_epi32(0x10000000)), _mm256_set1_epi32(-0x10000000));
    return _mm256_srai_epi32(_mm256_add_epi32(held, _mm256_set1_epi32(4096)), 13);
}

MPEG_WIDE_TARGET void pcmWide(const int32_t* left, const int32_t* right, int32_t count, int16_t* out) {
    int32_t i = 0;
    if (right) {
        for (; i + 8 <= count; i += 8) {
            const __m256i l = roundedPcm(left + i), r = roundedPcm(right + i);
            // Within each half: l0 r0 l1 r1 .. l3 r3, interleaved by the pack.
            const __m256i packed =
                _mm256_packs_epi32(_mm256_unpacklo_epi32(l, r), _mm256_unpackhi_epi32(l, r));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), packed);
        }
    } else {
        for (; i + 16 <= count; i += 16) {
            const __m256i packed = _mm256_packs_epi32(roundedPcm(left + i), roundedPcm(left + i + 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
        }
    }
    pcmPortable(left + i, right ? right + i : nullptr, count - i, out + (right ? 2 * i : i));
}

#endif

}  // namespace

void mpegPcmFromSamples(const int32_t* left, const int32_t* right, int32_t count, int16_t* out) {
#if MPEG_WIDE_FILTERS
    if (mpegfilters::wideActive()) {
        pcmWide(left, right, count, out);
        return;
    }
#endif
    pcmPortable(left, right, count, out);
}
