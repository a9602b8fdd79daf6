#include "media/audio/script/SoundSpectrum.h"

#include <cmath>
#include <utility>

namespace soundspectrum {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kSampleScale = 1.0f / 32768.0f;
constexpr float kMagnitudeScale = 0.25f;

// In place, radix 2, decimation in time, e^(+iπk/h) twiddles, no scaling:
// the points are floats, each butterfly and the twiddle recurrence doubles.
void transform(float* points) {
    const int32_t n = kTransformPoints;
    for (int32_t i = 0, j = 0; i < n; i++) {
        if (i < j) {
            std::swap(points[2 * i], points[2 * j]);
            std::swap(points[2 * i + 1], points[2 * j + 1]);
        }
        int32_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
    }
    for (int32_t half = 1; half < n; half *= 2) {
        const double theta = kPi / half;
        const double sinHalf = std::sin(theta / 2);
        const double damping = 2 * sinHalf * sinHalf;
        const double sine = std::sin(theta);
        double wr = 1;
        double wi = 0;
        for (int32_t k = 0; k < half; k++) {
            for (int32_t i = k; i < n; i += 2 * half) {
                float* a = &points[2 * i];
                float* b = &points[2 * (i + half)];
                const double tr = wr * b[0] - wi * b[1];
                const double ti = wr * b[1] + wi * b[0];
                b[0] = float(a[0] - tr);
                b[1] = float(a[1] - ti);
                a[0] = float(a[0] + tr);
                a[1] = float(a[1] + ti);
            }
            const double nextWr = wr - damping * wr - sine * wi;
            wi = wi - damping * wi + sine * wr;
            wr = nextWr;
        }
    }
}

int32_t indexOf(int32_t k, int32_t stretch) {
    if (stretch <= 1)
        return k * (2 - stretch);
    if (stretch == 2)
        return k;
    return k / (stretch - 1);
}

}  // namespace

void channelValues(const int16_t* samples, bool fftMode, int32_t stretchFactor, float* values) {
    if (!fftMode) {
        for (int32_t k = 0; k < kValues; k++)
            values[k] = float(samples[indexOf(k, stretchFactor)]) * kSampleScale;
        return;
    }
    float points[2 * kTransformPoints];
    for (int32_t i = 0; i < kTransformPoints; i++) {
        points[2 * i] = i < kSamples ? float(samples[i]) * kSampleScale : 0.0f;
        points[2 * i + 1] = 0.0f;
    }
    transform(points);
    for (int32_t k = 0; k < kValues; k++) {
        const float v = points[2 * indexOf(k, stretchFactor)];
        const float l = v != 0 ? float(std::log(std::fabs(double(v)))) : 0.0f;
        values[k] = l > 0 ? l * kMagnitudeScale : 0.0f;
    }
}

}  // namespace soundspectrum
