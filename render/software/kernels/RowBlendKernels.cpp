// Blending a span straight into a canvas row. Source over into 32-bit rows
// runs in one pass on x86-64: the row's pixels are widened, blended and
// narrowed in registers, with no buffer between. Only the low byte of each
// lane reaches the row, and the low byte of (d · inverse) >> 8 with d below
// 256 depends only on the low 16 bits of the factors, so 16-bit multiplies
// give the scalar path's bytes exactly. Every other mode and format, and the
// ARM phone, read the row, blend and write it back through the same
// routines as the paint pass.
#include <algorithm>

#include "render/software/BlendModes.h"
#include "render/software/Canvas.h"
#include "render/software/RowTarget.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

inline __m128i loadPixels(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// 256 − alpha of two SpanPixels, over their four lanes.
inline __m128i inverseAlphaOf(__m128i s) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm_sub_epi16(_mm_set1_epi16(256), alpha);
}

// The low bytes of s + ((d · inverse) >> 8), from d · 256 (a row byte
// widened into the high byte of its lane): the high half of the product is
// the shifted one.
inline __m128i overLowBytes(__m128i s, __m128i dTimes256) {
    __m128i scaled = _mm_mulhi_epu16(dTimes256, inverseAlphaOf(s));
    return _mm_and_si128(_mm_add_epi16(s, scaled), _mm_set1_epi16(0x00FF));
}

// Four pixels a step; returns how many were blended.
int32_t overInto8888(const SpanPixel* source, uint32_t* row, int32_t count, uint32_t opaque) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaqueBits = _mm_set1_epi32(int32_t(opaque));
    int32_t i = wideKernelsAvailable() ? wideOverIntoRow(source, row, count, opaque) : 0;
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_or_si128(loadPixels(row + i), opaqueBits);
        __m128i low = overLowBytes(loadPixels(source + i), _mm_unpacklo_epi8(zero, d));
        __m128i high = overLowBytes(loadPixels(source + i + 2), _mm_unpackhi_epi8(zero, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
    }
    return i;
}

#endif

bool isOverBlend(uint8_t mode) {
    return mode <= kBlendLayer || mode >= kBlendShader;
}

}  // namespace

void blendSpanIntoRow(const SpanPixel* source, const RowTarget& row, int32_t x0, int32_t count, uint8_t mode,
                      ShaderThreadJob* shader) {
    int32_t done = 0;
#if defined(__SSE2__)
    bool over = isOverBlend(mode) && !(mode == kBlendShader && shader);
    if (row.format != kCanvasFormat555 && over) {
        uint32_t* pixels = reinterpret_cast<uint32_t*>(row.rowBits) + (x0 + row.xOffset);
        uint32_t opaque = row.opaqueDestination && row.format == kCanvasFormatOpaque8888 ? 0xFF000000u : 0;
        done = overInto8888(source, pixels, count, opaque);
    }
#endif
    alignas(16) SpanPixel buffer[kMaxSpan];
    for (int32_t x = x0 + done; x < x0 + count; x += kMaxSpan) {
        int32_t end = std::min(x0 + count, x + kMaxSpan);
        gRowReaders[row.format](row, x, end, buffer);
        blendSpan(source + (x - x0), buffer, end - x, mode, false, shader);
        gRowWriters[row.format](row, x, end, buffer, false);
    }
}
