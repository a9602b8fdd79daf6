// SoundEnvelope: up to eight level points of a channel, positions in
// 44.1 kHz samples since the channel's start, levels 0 to 32768 (full).
#pragma once

#include <cstdint>

struct SoundEnvelopePoint {
    int32_t position;
    uint16_t leftLevel;
    uint16_t rightLevel;
};

struct SoundEnvelope {
    static constexpr int32_t kMaxPoints = 8;
    static constexpr int32_t kFullLevel = 32768;

    int32_t count = 0;
    SoundEnvelopePoint points[kMaxPoints] = {};
};

// Scales `count44` 44.1 kHz samples' worth of samples in `format`, the
// first at envelope position `clock`: constant before the first point and
// after the last, linear ramps between points.
void applyEnvelope(uint32_t format, uint8_t* samples, int32_t count44, int32_t clock,
                   const SoundEnvelope& envelope);
