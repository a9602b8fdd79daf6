#include "tools/swfgen/SwfAdpcmEncoder.h"

#include <algorithm>
#include <cstdlib>

#include "tools/swfgen/SwfBuffer.h"

namespace SwfGen {

namespace {

// The IMA ADPCM step sizes and the step index changes of 4-bit codes.
constexpr int16_t kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int8_t kIndexChanges[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kMaxStepIndex = 88;
constexpr int kCodeBits = 4;
constexpr uint32_t kSignBit = 1u << (kCodeBits - 1);
constexpr size_t kPacketSamples = 4096;

struct Predictor {
    int32_t predicted = 0;
    int32_t index = 0;

    // The decoder's expansion of a code, which moves the prediction.
    int32_t expand(uint32_t code) const {
        const int32_t step = kStepSizes[index];
        int32_t delta = step >> (kCodeBits - 1);
        int shift = 0;
        for (uint32_t bit = kSignBit >> 1; bit != 0; bit >>= 1, shift++) {
            if (code & bit)
                delta += step >> shift;
        }
        return std::clamp(code & kSignBit ? predicted - delta : predicted + delta, -32768, 32767);
    }
    void take(uint32_t code) {
        predicted = expand(code);
        index = std::clamp(index + kIndexChanges[code & (kSignBit - 1)], 0, kMaxStepIndex);
    }
    // The code whose expansion comes nearest the sample.
    uint32_t nearest(int32_t sample) const {
        uint32_t best = 0;
        int32_t bestError = INT32_MAX;
        for (uint32_t code = 0; code < (1u << kCodeBits); code++) {
            const int32_t error = std::abs(expand(code) - sample);
            if (error < bestError) {
                best = code;
                bestError = error;
            }
        }
        return best;
    }
};

// The step index nearest a packet's opening change, so that the first
// codes neither crawl nor overshoot.
int32_t startIndex(const std::vector<int16_t>& samples, size_t first) {
    const int32_t change =
        first + 1 < samples.size() ? std::abs(int32_t(samples[first + 1]) - samples[first]) : 0;
    int32_t index = 0;
    while (index < kMaxStepIndex && kStepSizes[index] < change)
        index++;
    return index;
}

}  // namespace

std::vector<uint8_t> encodeAdpcm(const std::vector<int16_t>& samples) {
    SwfBuffer out;
    out.bits(kCodeBits - 2, 2);
    Predictor predictor;
    for (size_t i = 0; i < samples.size(); i++) {
        if (i % kPacketSamples == 0) {
            predictor.predicted = samples[i];
            predictor.index = startIndex(samples, i);
            out.bits(uint16_t(samples[i]), 16);
            out.bits(uint32_t(predictor.index), 6);
            continue;
        }
        const uint32_t code = predictor.nearest(samples[i]);
        predictor.take(code);
        out.bits(code, kCodeBits);
    }
    return out.bytes();
}

}  // namespace SwfGen
