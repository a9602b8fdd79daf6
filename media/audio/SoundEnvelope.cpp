#include "media/audio/SoundEnvelope.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"

namespace {

// Levels are kept shifted left by 15 while they ramp; all of it in 64 bits,
// so that no ramp or product wraps before the result is clamped.
constexpr int kLevelShift = 15;
constexpr int64_t kFullShifted = int64_t(SoundEnvelope::kFullLevel) << kLevelShift;

struct Ramp {
    int64_t start[2];  // left, right
    int64_t slope[2];
};

int16_t scale16(int16_t v, int64_t level) {
    return int16_t(std::clamp<int64_t>((v * (level >> kLevelShift)) >> kLevelShift, -32768, 32767));
}

uint8_t scale8(uint8_t u, int64_t level) {
    return uint8_t(
        std::clamp<int64_t>((((int64_t(u) - 128) * (level >> kLevelShift)) >> kLevelShift) + 128, 0, 255));
}

// Scales `frames` frames from `samples` with the ramp; returns the position
// after them.
uint8_t* applyRamp(uint32_t format, uint8_t* samples, int32_t frames, const Ramp& ramp) {
    const bool stereo = soundformat::isStereo(format);
    const bool wide = soundformat::is16Bit(format);
    const int channels = stereo ? 2 : 1;
    int64_t level[2];
    int64_t slope[2];
    if (stereo) {
        level[0] = ramp.start[0], level[1] = ramp.start[1];
        slope[0] = ramp.slope[0], slope[1] = ramp.slope[1];
    } else {
        // Mono follows the average of the two ramps.
        level[0] = (ramp.start[0] + ramp.start[1]) / 2;
        slope[0] = (ramp.slope[0] + ramp.slope[1]) / 2;
    }
    const bool constant = slope[0] == 0 && (!stereo || slope[1] == 0);
    const int bytes = frames * channels * (wide ? 2 : 1);
    if (constant && level[0] == 0 && (!stereo || level[1] == 0)) {
        std::memset(samples, wide ? 0 : 128, bytes);
        return samples + bytes;
    }
    if (constant && level[0] == kFullShifted && (!stereo || level[1] == kFullShifted))
        return samples + bytes;
    int16_t* wideSamples = reinterpret_cast<int16_t*>(samples);
    for (int32_t f = 0; f < frames; f++) {
        for (int c = 0; c < channels; c++) {
            const int32_t i = f * channels + c;
            if (wide)
                wideSamples[i] = scale16(wideSamples[i], level[c]);
            else
                samples[i] = scale8(samples[i], level[c]);
            level[c] += slope[c];
        }
    }
    return samples + bytes;
}

Ramp constantRamp(const SoundEnvelopePoint& point) {
    return Ramp{{int64_t(point.leftLevel) << kLevelShift, int64_t(point.rightLevel) << kLevelShift}, {0, 0}};
}

}  // namespace

void applyEnvelope(uint32_t format, uint8_t* samples, int32_t count44, int32_t clock,
                   const SoundEnvelope& envelope) {
    const int32_t count = std::min(envelope.count, SoundEnvelope::kMaxPoints);
    if (count <= 0)
        return;
    const int s = soundformat::rateShift(format);
    int32_t rest = count44 >> s;
    int64_t at = clock;
    while (rest > 0) {
        int32_t next = 0;
        while (next < count && envelope.points[next].position <= at)
            next++;
        if (next == 0) {
            applyRamp(format, samples, rest, constantRamp(envelope.points[0]));
            return;
        }
        if (next == count) {
            applyRamp(format, samples, rest, constantRamp(envelope.points[count - 1]));
            return;
        }
        const SoundEnvelopePoint& p = envelope.points[next - 1];
        const SoundEnvelopePoint& q = envelope.points[next];
        const int32_t segment = std::min<int64_t>(rest, (q.position - at) >> s);
        if (segment <= 0) {
            // Both points fall within one output step: nothing to ramp, the
            // next segment starts at q.
            at = q.position;
            continue;
        }
        // segment > 0 implies a span of at least one step.
        const int64_t span = std::max<int64_t>((int64_t(q.position) - p.position) >> s, 1);
        const int64_t offset = (at >> s) - (int64_t(p.position) >> s);
        Ramp ramp;
        const int64_t from[2] = {p.leftLevel, p.rightLevel};
        const int64_t to[2] = {q.leftLevel, q.rightLevel};
        for (int c = 0; c < 2; c++) {
            ramp.slope[c] = ((to[c] - from[c]) << kLevelShift) / span;
            ramp.start[c] = offset * ramp.slope[c] + (from[c] << kLevelShift);
        }
        samples = applyRamp(format, samples, segment, ramp);
        rest -= segment;
        at += int64_t(segment) << s;
    }
}
