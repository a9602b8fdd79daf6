// Measures decoded audio against the known signal it was made from: the
// level and phase of a tone, and how closely one signal follows another.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace audiotest {

// One channel of interleaved 16-bit samples.
inline std::vector<double> channelOf(const std::vector<int16_t>& interleaved, int channels, int channel) {
    std::vector<double> out;
    for (size_t i = channel; i < interleaved.size(); i += channels)
        out.push_back(interleaved[i]);
    return out;
}

// Amplitude (in sample units) of the tone at `frequency` over [start, end).
inline double toneAmplitude(const std::vector<double>& x, size_t start, size_t end, double frequency,
                            double rate) {
    const double pi = std::acos(-1.0);
    double c = 0, s = 0;
    for (size_t n = start; n < end; ++n) {
        c += x[n] * std::cos(2 * pi * frequency * n / rate);
        s += x[n] * std::sin(2 * pi * frequency * n / rate);
    }
    return 2 * std::hypot(c, s) / static_cast<double>(end - start);
}

// Signal-to-error ratio in dB of `decoded` against `reference` delayed by
// `lag` samples, over reference samples [start, end).
inline double snrAtLag(const std::vector<double>& reference, const std::vector<double>& decoded, size_t lag,
                       size_t start, size_t end) {
    double signal = 0, error = 0;
    for (size_t n = start; n < end && n + lag < decoded.size(); ++n) {
        signal += reference[n] * reference[n];
        const double d = decoded[n + lag] - reference[n];
        error += d * d;
    }
    return 10 * std::log10(signal / (error > 0 ? error : 1e-9));
}

// The lag in [from, to] at which `decoded` best follows `reference`.
inline size_t bestLag(const std::vector<double>& reference, const std::vector<double>& decoded, size_t from,
                      size_t to, size_t start, size_t end) {
    size_t best = from;
    double bestProduct = -1e300;
    for (size_t lag = from; lag <= to; ++lag) {
        double product = 0;
        for (size_t n = start; n < end && n + lag < decoded.size(); ++n)
            product += reference[n] * decoded[n + lag];
        if (product > bestProduct) {
            bestProduct = product;
            best = lag;
        }
    }
    return best;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

inline std::vector<int16_t> readPcm(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

}  // namespace audiotest
