#include "extensions/stagetext/TextControlBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// (v + 127) / 255 for each 16-bit lane's product v of two channels,
// without dividing.
inline uint32_t scaledLanes(uint32_t lanes) {
    lanes += 0x00800080u;
    return ((lanes + ((lanes >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Source over an opaque pixel, whichever form the target keeps (an opaque
// pixel reads the same in both): blendOver, two channels at a time. Exact
// for every source alpha, 0 and 255 included.
inline uint32_t blendOverOpaque(uint32_t pixel, uint32_t source) {
    const uint32_t keep = 255 - (source >> 24);
    const uint32_t redBlue = scaledLanes((pixel & 0x00FF00FFu) * keep);
    const uint32_t green = scaledLanes(((pixel >> 8) & 0xFFu) * keep);
    return 0xFF000000u | ((source & 0x00FFFFFFu) + (redBlue | (green << 8)));
}

// One pixel of a coverage row.
inline void blendCoveragePixel(uint32_t source, uint32_t& pixel, bool premultipliedTarget) {
    const uint32_t alpha = source >> 24;
    if (alpha == 0)
        return;
    if (alpha == 255)
        pixel = source;
    else if (pixel >> 24 == 255)
        pixel = blendOverOpaque(pixel, source);
    else
        blendOver(pixel, {alpha, (source >> 16) & 0xFF, (source >> 8) & 0xFF, source & 0xFF}, premultipliedTarget);
}

#if defined(__SSE2__)
// blendOverOpaque on four pixels, every channel in a 16-bit lane: the
// products stay below 65,536 and each channel's sum below 256, so the
// lanes give the words' bytes.
inline __m128i blendOverOpaqueFour(__m128i pixels, __m128i sources) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i rounding = _mm_set1_epi16(128);
    // 255 - alpha in every lane of a pixel.
    const __m128i alphaLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi8(sources, zero), 0xFF), 0xFF);
    const __m128i alphaHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi8(sources, zero), 0xFF), 0xFF);
    const auto scaled = [&](__m128i channels, __m128i alpha) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, _mm_sub_epi16(full, alpha)), rounding);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i lo = scaled(_mm_unpacklo_epi8(pixels, zero), alphaLo);
    const __m128i hi = scaled(_mm_unpackhi_epi8(pixels, zero), alphaHi);
    const __m128i kept = _mm_packus_epi16(lo, hi);
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i colour = _mm_andnot_si128(opaque, sources);
    return _mm_or_si128(_mm_add_epi8(_mm_andnot_si128(opaque, kept), colour), opaque);
}

void blendCoverageRowWide(const uint8_t* levels, int32_t count, const uint32_t* colors, uint32_t* pixels,
                          bool premultipliedTarget) {
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    // Much of a glyph's box is clear: four levels of 0 leave the pixels.
    const bool zeroIsClear = colors[0] >> 24 == 0;
    int32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        uint32_t four;
        std::memcpy(&four, levels + x, sizeof four);
        if (four == 0 && zeroIsClear)
            continue;
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        // Four opaque pixels take every source alike; others go one by one.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(under, opaque), opaque)) != 0xFFFF) {
            for (int32_t i = x; i < x + 4; i++)
                blendCoveragePixel(colors[levels[i]], pixels[i], premultipliedTarget);
            continue;
        }
        const __m128i sources =
            _mm_setr_epi32(int32_t(colors[levels[x]]), int32_t(colors[levels[x + 1]]),
                           int32_t(colors[levels[x + 2]]), int32_t(colors[levels[x + 3]]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), blendOverOpaqueFour(under, sources));
    }
    for (; x < count; x++)
        blendCoveragePixel(colors[levels[x]], pixels[x], premultipliedTarget);
}
#endif

}  // namespace

void blendOver(uint32_t& pixel, const Premultiplied& source, bool premultipliedTarget) {
    if (source.a == 0)
        return;
    // An opaque source covers the pixel whatever its form.
    if (source.a == 255) {
        pixel = 0xFF000000u | (source.r << 16) | (source.g << 8) | source.b;
        return;
    }
    uint32_t a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (!premultipliedTarget) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
    }
    const uint32_t keep = 255 - source.a;
    a = source.a + (a * keep + 127) / 255;
    r = source.r + (r * keep + 127) / 255;
    g = source.g + (g * keep + 127) / 255;
    b = source.b + (b * keep + 127) / 255;
    if (!premultipliedTarget && a != 0) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
    }
    pixel = (a << 24) | (r << 16) | (g << 8) | b;
}

void blendCoverageRow(const uint8_t* levels, int32_t count, const uint32_t* colors, uint32_t* pixels,
                      bool premultipliedTarget, bool wide) {
#if defined(__SSE2__)
    if (wide) {
        blendCoverageRowWide(levels, count, colors, pixels, premultipliedTarget);
        return;
    }
#endif
    (void)wide;
    for (int32_t x = 0; x < count; x++)
        blendCoveragePixel(colors[levels[x]], pixels[x], premultipliedTarget);
}
