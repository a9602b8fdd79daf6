#include "render/software/kernels/DitheredSpans16.h"

#include <cstring>
#include <mutex>

namespace {

// Four rows of four, as laid out; read as one list (see the header).
constexpr uint8_t kDitherValues16[16] = {7, 0, 5, 1, 2, 6, 4, 3, 4, 3, 7, 2, 0, 6, 1, 5};

constexpr uint32_t colourBytes(uint8_t value) {
    return uint32_t(value) * 0x010101u;
}

// Per-byte add of four unsigned lanes, each clamped at 255.
inline uint32_t addBytesSaturating(uint32_t a, uint32_t b) {
    const uint32_t low = (a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu);
    const uint32_t sum = low ^ ((a ^ b) & 0x80808080u);
    const uint32_t carries = ((a & b) | ((a | b) & ~sum)) & 0x80808080u;
    return sum | ((carries >> 7) * 0xFFu);
}

inline uint16_t packDithered(uint32_t pixel, uint32_t dither) {
    const uint32_t q = addBytesSaturating(pixel, dither);
    return uint16_t(((q >> 9) & 0x7C00u) | ((q >> 6) & 0x03E0u) | ((q >> 3) & 0x001Fu));
}

// The destination scaled by 256 − alpha, added to the premultiplied source
// channel by channel. A source whose colour exceeds its alpha would carry
// into the next channel: each sum is held at 255 instead.
inline uint32_t blendOver(uint32_t source, uint16_t destination) {
    const uint32_t inverse = 256u - (source >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 15; shift += 5) {
        const uint32_t wide = ((destination >> shift) & 0x1Fu) << 3;
        const uint32_t byteShift = uint32_t(shift / 5) * 8;
        uint32_t sum = ((source >> byteShift) & 0xFFu) + ((wide * inverse) >> 8);
        if (sum > 255)
            sum = 255;
        out |= sum << byteShift;
    }
    return out;
}

}  // namespace

SpanConverter gSpanConverters[kSpanConverterCount];

void initSpanConverters() {
    static std::once_flag once;
    std::call_once(once, [] {
        gSpanConverters[kSpanConvertDithered16] = convertSpanDithered16;
        gSpanConverters[kSpanCompositeDithered16] = compositeSpanDithered16;
    });
}

uint32_t ditherEntry16(int32_t y, int32_t x) {
    return colourBytes(kDitherValues16[(uint32_t(y) & 3u) + (uint32_t(x) & 3u)]);
}

void convertSpanDithered16(const DitheredSpan16& span) {
    uint16_t* out = span.destination;
    const uint32_t* in = span.source;
    int32_t left = span.count;
    uint32_t column = uint32_t(span.x);
    if ((reinterpret_cast<uintptr_t>(out) & 3u) != 0 && left > 0) {
        *out++ = packDithered(*in++, ditherEntry16(span.y, int32_t(column++)));
        left--;
    }
    for (; left >= 4; left -= 4) {
        uint32_t packed[4];
        for (int i = 0; i < 4; i++)
            packed[i] = packDithered(in[i], ditherEntry16(span.y, int32_t(column + uint32_t(i))));
        const uint32_t words[2] = {packed[0] | (packed[1] << 16), packed[2] | (packed[3] << 16)};
        std::memcpy(out, words, sizeof words);
        out += 4;
        in += 4;
        column += 4;
    }
    for (; left > 0; left--)
        *out++ = packDithered(*in++, ditherEntry16(span.y, int32_t(column++)));
}

void compositeSpanDithered16(const DitheredSpan16& span) {
    for (int32_t i = 0; i < span.count; i++) {
        const uint32_t source = span.source[i];
        const uint32_t alpha = source >> 24;
        if (alpha == 0)
            continue;
        const uint32_t dither = ditherEntry16(span.y, int32_t(uint32_t(span.x) + uint32_t(i)));
        const uint32_t colour = alpha == 255 ? source : blendOver(source, span.destination[i]);
        span.destination[i] = packDithered(colour, dither);
    }
}
