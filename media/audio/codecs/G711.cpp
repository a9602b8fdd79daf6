#include "media/audio/codecs/G711.h"

namespace {

constexpr int16_t kAlawSegmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
constexpr int16_t kUlawSegmentEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};

// The first segment whose end is at least v, or 8.
int segmentOf(int32_t v, const int16_t (&ends)[8]) {
    int segment = 0;
    while (segment < 8 && v > ends[segment])
        ++segment;
    return segment;
}

}  // namespace

uint8_t linearToAlaw(int16_t sample) {
    int32_t v = sample >> 3;
    int32_t mask = 0xD5;
    if (v < 0) {
        mask = 0x55;
        v = -v - 1;
    }
    const int segment = segmentOf(v, kAlawSegmentEnds);
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    int32_t code = segment << 4;
    code |= segment < 2 ? (v >> 1) & 0xF : (v >> segment) & 0xF;
    return static_cast<uint8_t>(code ^ mask);
}

int16_t alawToLinear(uint8_t code) {
    const int32_t a = code ^ 0x55;
    int32_t t = (a & 0xF) << 4;
    const int segment = (a >> 4) & 7;
    if (segment == 0) {
        t += 8;
    } else if (segment == 1) {
        t += 0x108;
    } else {
        t = (t + 0x108) << (segment - 1);
    }
    return static_cast<int16_t>((a & 0x80) ? t : -t);
}

uint8_t linearToUlaw(int16_t sample) {
    int32_t v = sample >> 2;
    int32_t mask = 0xFF;
    if (v < 0) {
        v = -v;
        mask = 0x7F;
    }
    v = v > 8159 ? 8192 : v + 33;
    const int segment = segmentOf(v, kUlawSegmentEnds);
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    return static_cast<uint8_t>(((segment << 4) | ((v >> (segment + 1)) & 0xF)) ^ mask);
}

int16_t ulawToLinear(uint8_t code) {
    const int32_t u = static_cast<uint8_t>(~code);
    const int32_t t = (((u & 0xF) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}
