#include "media/audio/script/PcmResampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kResamplerPi = 3.14159265;
// Rates whose phases fall on a few fractions need only four phases.
constexpr int32_t kFewPhases = 4;
constexpr int32_t kManyPhases = 64;
// The Kaiser window's series stops at a term this small against its sum.
constexpr double kSeriesEpsilon = 1e-21;
constexpr double kSincEpsilon = 1.8e-8;
// The history ring: the frame the next input goes to is the oldest.
constexpr int32_t kHistory = PcmResampler::kTaps;

// Σ (h^j / j!)², a Kaiser window of β = 16, not normalized.
double kaiserWindow(double x) {
    const double h = 8.0 * std::sqrt(std::max(0.0, 1.0 - (x / 16.0) * (x / 16.0)));
    double term = 1.0;
    double sum = 1.0;
    for (int j = 1;; j++) {
        const double factor = h / j;
        term *= factor * factor;
        if (term <= kSeriesEpsilon * sum)
            return sum;
        sum += term;
    }
}

int16_t roundToSample(double value) {
    if (std::isnan(value))
        return 0;
    return int16_t(std::clamp(std::round(value), -32768.0, 32767.0));
}

}  // namespace

PcmResampler::PcmResampler(double inputRate) : m_rate(inputRate) {
    if (inputRate == kOutputRate)
        return;
    const long rounded = std::lround(inputRate);
    if (rounded == 44100)
        return;
    m_phases = (rounded == 11025 || rounded == 22050 || rounded == 88200) ? kFewPhases : kManyPhases;
    m_taps.resize(size_t(m_phases + 1) * kTaps);
    const double cutoff = std::min(kOutputRate / inputRate, 1.0);
    for (int32_t row = 0; row < m_phases; row++) {
        const double phase = double(row) / m_phases;
        double sum = 0;
        double taps[kTaps];
        for (int32_t i = 0; i < kTaps; i++) {
            const double x = (i - 15) - phase;
            const double a = cutoff * kResamplerPi * x;
            const double sinc = std::fabs(a) < kSincEpsilon ? 1.0 : std::sin(a) / a;
            taps[i] = sinc * kaiserWindow(x);
            sum += taps[i];
        }
        for (int32_t i = 0; i < kTaps; i++)
            m_taps[size_t(row) * kTaps + size_t(i)] = float(taps[i] * (1.0 / sum));
    }
    std::copy_n(m_taps.begin(), kTaps, m_taps.begin() + std::ptrdiff_t(m_phases) * kTaps);
}

void PcmResampler::convert(FrameReader& input, uint32_t inputFrames, int16_t* out,
                           int64_t outputFrames) const {
    float history[2 * kHistory] = {};
    int32_t next = 0;
    uint32_t read = 0;
    // Input frames run ahead of the output while it is at least 0.
    double accumulator = 0;
    for (int64_t produced = 0; produced < outputFrames;) {
        while (accumulator >= 0 && read < inputFrames) {
            input.read(&history[2 * next], &history[2 * next + 1]);
            next = (next + 1) % kHistory;
            read++;
            accumulator -= kOutputRate;
        }
        if (accumulator >= 0) {
            // The input is exhausted.
            std::fill(out + 2 * produced, out + 2 * outputFrames, int16_t(0));
            return;
        }
        if (m_phases == 0) {
            out[2 * produced] = roundToSample(history[2 * next]);
            out[2 * produced + 1] = roundToSample(history[2 * next + 1]);
        } else {
            const auto row = int32_t(std::lround(m_phases * (accumulator + kOutputRate) / kOutputRate));
            const float* taps = &m_taps[size_t(row) * kTaps];
            double left = 0;
            double right = 0;
            for (int32_t i = 0; i < kTaps; i++) {
                const int32_t at = (next + i) % kHistory;
                left += double(taps[i]) * history[2 * at];
                right += double(taps[i]) * history[2 * at + 1];
            }
            out[2 * produced] = roundToSample(left);
            out[2 * produced + 1] = roundToSample(right);
        }
        produced++;
        accumulator += m_rate;
    }
}
