#include "media/audio/SoundXform.h"

#include <algorithm>
#include <limits>

#include "media/audio/SoundFormat.h"

namespace {

// Transform arithmetic runs in 64 bits, so large weights saturate instead of
// wrapping.
int32_t saturate32(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t saturate16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

}  // namespace

SoundXform SoundXform::concat(const SoundXform& a, const SoundXform& b) {
    SoundXform out;
    out.volume = saturate32(int64_t(a.volume) * b.volume / 100);
    out.leftToLeft =
        saturate32((int64_t(a.leftToLeft) * b.leftToLeft + int64_t(a.leftToRight) * b.rightToLeft) / 100);
    out.rightToLeft =
        saturate32((int64_t(a.rightToLeft) * b.leftToLeft + int64_t(a.rightToRight) * b.rightToLeft) / 100);
    out.leftToRight =
        saturate32((int64_t(a.leftToLeft) * b.leftToRight + int64_t(a.leftToRight) * b.rightToRight) / 100);
    out.rightToRight =
        saturate32((int64_t(a.rightToLeft) * b.leftToRight + int64_t(a.rightToRight) * b.rightToRight) / 100);
    return out;
}

void applySoundXform(uint8_t* samples, int32_t frames, uint32_t format, const SoundXform& t) {
    if (!soundformat::is16Bit(format) || t.isIdentity())
        return;
    // Sample blocks are the mixer's own allocations, aligned for 16 bits.
    int16_t* v = reinterpret_cast<int16_t*>(samples);
    if (soundformat::isStereo(format)) {
        for (int32_t f = 0; f < frames; f++, v += 2) {
            const int64_t left = v[0];
            const int64_t right = v[1];
            v[0] = saturate16(t.volume * (t.leftToLeft * left + t.rightToLeft * right) / 10000);
            v[1] = saturate16(t.volume * (t.leftToRight * left + t.rightToRight * right) / 10000);
        }
        return;
    }
    for (int32_t f = 0; f < frames; f++)
        v[f] = saturate16(int64_t(t.volume) * v[f] / 100);
}
