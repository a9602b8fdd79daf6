// The row routines of the canvas formats: SpanPixel runs to and from 16-bit
// and 32-bit pixels, and the solid fills written straight into a row.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RowTarget.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/WideKernels.h"

namespace {

uint16_t* row16(const RowTarget& row, int32_t x) {
    return reinterpret_cast<uint16_t*>(row.rowBits) + (x + row.xOffset);
}

uint32_t* row32(const RowTarget& row, int32_t x) {
    return reinterpret_cast<uint32_t*>(row.rowBits) + (x + row.xOffset);
}

uint16_t pack555(uint32_t blue, uint32_t green, uint32_t red) {
    return uint16_t((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

// One pixel with the dither bytes for blue and red, and for green, added
// with unsigned saturation.
uint16_t dither555(const SpanPixel& p, uint32_t blueRed, uint32_t green) {
    auto add = [](uint16_t lane, uint32_t d) { return std::min<uint32_t>(uint8_t(lane) + d, 255); };
    return pack555(add(p.lane[kLaneBlue], blueRed), add(p.lane[kLaneGreen], green),
                   add(p.lane[kLaneRed], blueRed));
}

}  // namespace

void writeRow555(const RowTarget& row, int32_t x0, int32_t x1, const SpanPixel* pixels, bool) {
    int32_t n = x1 - x0;
    if (n < 1) {
        return;
    }
    uint16_t* dst = row16(row, x0);
    if (!row.dither) {
        for (int32_t i = 0; i < n; i++) {
            const SpanPixel& p = pixels[i];
            dst[i] =
                pack555(uint8_t(p.lane[kLaneBlue]), uint8_t(p.lane[kLaneGreen]), uint8_t(p.lane[kLaneRed]));
        }
        return;
    }
    // The dither word is chosen by the count of pixels left, not by the
    // column: a span's pattern follows its length.
    const uint32_t* ditherRow = gRowDitherTable[row.y & 3];
    if (n & 1) {
        uint32_t w = ditherRow[n & 3];
        *dst++ = dither555(*pixels++, w & 255, (w >> 16) & 255);
        n--;
    }
    while (n > 0) {
        uint32_t w = ditherRow[n & 3];
        dst[0] = dither555(pixels[0], w & 255, (w >> 8) & 255);
        dst[1] = dither555(pixels[1], (w >> 16) & 255, w >> 24);
        dst += 2;
        pixels += 2;
        n -= 2;
    }
}

void writeRow8888(const RowTarget& row, int32_t x0, int32_t x1, const SpanPixel* pixels, bool forceOpaque) {
    uint32_t opaque = forceOpaque ? 0xFF000000u : 0;
    uint32_t* dst = row32(row, x0);
    int32_t i = 0, n = x1 - x0;
    if (wideKernelsAvailable()) {
        i = wideWriteRow8888(pixels, n, opaque, dst);
    }
#if defined(__SSE2__)
    // Low bytes of the lanes, as toArgb keeps them; four pixels a step.
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i opaqueBits = _mm_set1_epi32(int32_t(opaque));
    for (; i + 4 <= n; i += 4) {
        const __m128i* in = reinterpret_cast<const __m128i*>(pixels + i);
        __m128i packed = _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(in), lowBytes),
                                          _mm_and_si128(_mm_loadu_si128(in + 1), lowBytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(packed, opaqueBits));
    }
#endif
    for (; i < n; i++) {
        dst[i] = pixels[i].toArgb() | opaque;
    }
}

void readRow555(const RowTarget& row, int32_t x0, int32_t x1, SpanPixel* out) {
    const uint16_t* src = row16(row, x0);
    for (int32_t i = 0, n = x1 - x0; i < n; i++) {
        uint16_t p = src[i];
        out[i] = {{gExpand5Table[p & 31], gExpand5Table[(p >> 5) & 31], gExpand5Table[(p >> 10) & 31], 255}};
    }
}

void readRow8888(const RowTarget& row, int32_t x0, int32_t x1, SpanPixel* out) {
    uint16_t opaque = row.opaqueDestination && row.format == 1 ? 255 : 0;
    const uint32_t* src = row32(row, x0);
    int32_t i = 0, n = x1 - x0;
    if (wideKernelsAvailable()) {
        i = wideReadRow8888(src, n, opaque, out);
    }
#if defined(__SSE2__)
    // Each byte widened to its lane: the byte order of a pixel is the lane order.
    const __m128i zero = _mm_setzero_si128();
    SpanPixel opaquePair[2] = {{{0, 0, 0, opaque}}, {{0, 0, 0, opaque}}};
    const __m128i opaqueLanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(opaquePair));
    for (; i + 4 <= n; i += 4) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, _mm_or_si128(_mm_unpacklo_epi8(bytes, zero), opaqueLanes));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_unpackhi_epi8(bytes, zero), opaqueLanes));
    }
#endif
    for (; i < n; i++) {
        out[i] = SpanPixel::fromArgb(src[i]);
        out[i].lane[kLaneAlpha] |= opaque;
    }
}

void fillSolid555(RColor* colour, int32_t x0, int32_t x1, bool) {
    const RowTarget& row = colour->rasterizer->row();
    const uint16_t* pattern = colour->solidPatternRow(row.y);
    uint16_t* dst = row16(row, x0);
    // The pattern is anchored to canvas columns.
    for (int32_t x = x0; x < x1; x++) {
        *dst++ = pattern[(x + row.xOffset) & 3];
    }
}

void fillSolid8888(RColor* colour, int32_t x0, int32_t x1, bool forceOpaque) {
    const RowTarget& row = colour->rasterizer->row();
    uint32_t pixel = colour->solidPixel() | (forceOpaque ? 0xFF000000u : 0);
    uint32_t* dst = row32(row, x0);
    if (x1 > x0) {
        std::fill(dst, dst + (x1 - x0), pixel);
    }
}
