// The parts under Sound's data paths on their own: the spectrum's
// transform, the PCM resampler's filter and the ring of generated samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "media/audio/script/PcmResampler.h"
#include "media/audio/script/SoundSpectrum.h"

namespace {

TEST(SoundSpectrumValues, TheWaveformIsSpreadByTheStretchFactor) {
    int16_t ramp[soundspectrum::kSamples];
    for (int16_t i = 0; i < soundspectrum::kSamples; i++)
        ramp[i] = i;
    const struct {
        int32_t stretch;
        int32_t indexOf100;
    } cases[] = {{0, 200}, {1, 100}, {2, 100}, {3, 50}, {5, 25}};
    for (const auto& c : cases) {
        float values[soundspectrum::kValues];
        soundspectrum::channelValues(ramp, false, c.stretch, values);
        EXPECT_EQ(values[100], float(c.indexOf100) / 32768) << c.stretch;
    }
}

TEST(SoundSpectrumValues, ATonesBinStandsOutOnTheLogarithmicScale) {
    // Sixteen periods of 32 samples in the 512: bin 64 of the 2048-point
    // transform, whose real part is 512 × amplitude / 2.
    int16_t tone[soundspectrum::kSamples];
    for (int i = 0; i < soundspectrum::kSamples; i++)
        tone[i] = int16_t(std::lround(16384 * std::cos(2 * M_PI * i / 32)));
    float values[soundspectrum::kValues];
    soundspectrum::channelValues(tone, true, 0, values);
    EXPECT_NEAR(values[32], 0.25 * std::log(128.0), 1e-3) << "index 64 at stretch 0";
    for (int32_t k = 0; k < soundspectrum::kValues; k++) {
        if (k != 32) {
            EXPECT_LT(values[k], values[32] / 2) << k;
        }
    }
    int16_t silence[soundspectrum::kSamples] = {};
    soundspectrum::channelValues(silence, true, 1, values);
    EXPECT_TRUE(std::all_of(values, values + soundspectrum::kValues, [](float v) { return v == 0; }));
}

TEST(PcmResamplerFilter, PhasesFollowTheRateAndEveryRowHasUnitGain) {
    const struct {
        double rate;
        int32_t phases;
    } cases[] = {{44100, 0}, {44100.4, 0}, {11025, 4}, {22050, 4}, {88200, 4}, {32000, 64}, {48000, 64}};
    for (const auto& c : cases) {
        const PcmResampler resampler(c.rate);
        ASSERT_EQ(resampler.phases(), c.phases) << c.rate;
        for (int32_t row = 0; row < c.phases; row++) {
            double sum = 0;
            for (int32_t i = 0; i < PcmResampler::kTaps; i++)
                sum += resampler.tap(row, i);
            EXPECT_NEAR(sum, 1.0, 1e-5) << c.rate << " row " << row;
        }
        for (int32_t i = 0; c.phases > 0 && i < PcmResampler::kTaps; i++)
            EXPECT_EQ(resampler.tap(c.phases, i), resampler.tap(0, i)) << c.rate;
    }
}

// A source that counts what it read.
class CountingFrames final : public PcmResampler::FrameReader {
public:
    void read(float* left, float* right) override {
        *left = 1000;
        *right = -1000;
        count++;
    }
    uint32_t count = 0;
};

TEST(PcmResamplerFilter, OutputPastTheInputIsSilence) {
    CountingFrames input;
    std::vector<int16_t> out(2 * 200, 7);
    PcmResampler(48000).convert(input, 100, out.data(), 200);
    EXPECT_EQ(input.count, 100u);
    EXPECT_NEAR(out[2 * 60], 1000, 2);
    EXPECT_NEAR(out[2 * 60 + 1], -1000, 2);
    EXPECT_TRUE(std::all_of(out.begin() + 2 * 93, out.end(), [](int16_t v) { return v == 0; }));
}

}  // namespace
