#include "media/audio/codecs/NellymoserTransform.h"

#include <array>
#include <cmath>
#include <complex>

#include "media/audio/codecs/NellymoserTables.h"

namespace nellymoser {

namespace {

constexpr int kPoints = 64;
using Complex = std::complex<float>;

struct Twiddles {
    std::array<Complex, kPoints> pre;      // cos - i sin of pi (4k + 1) / 512
    std::array<Complex, kPoints> post;     // (cos - i sin of pi k / 128) / 8
    std::array<Complex, kPoints / 2> fft;  // e^(-2 pi i k / 64)
};

Twiddles makeTwiddles() {
    Twiddles t;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < kPoints; ++k) {
        const double a = pi * (4 * k + 1) / 512, b = pi * k / 128;
        t.pre[k] = Complex(static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a)));
        t.post[k] = Complex(static_cast<float>(std::cos(b) / 8), static_cast<float>(-std::sin(b) / 8));
    }
    for (int k = 0; k < kPoints / 2; ++k) {
        const double a = 2 * pi * k / kPoints;
        t.fft[k] = Complex(static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a)));
    }
    return t;
}

const Twiddles& twiddles() {
    static const Twiddles t = makeTwiddles();
    return t;
}

// In-place radix-2 FFT of 64 points.
void fft64(Complex* z, const Twiddles& t) {
    for (int i = 1, j = 0; i < kPoints; ++i) {
        int bit = kPoints >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(z[i], z[j]);
    }
    for (int length = 2; length <= kPoints; length <<= 1) {
        const int stride = kPoints / length;
        for (int start = 0; start < kPoints; start += length) {
            for (int k = 0; k < length / 2; ++k) {
                const Complex odd = z[start + k + length / 2] * t.fft[k * stride];
                z[start + k + length / 2] = z[start + k] - odd;
                z[start + k] += odd;
            }
        }
    }
}

}  // namespace

void transform(const float* in, float* out) {
    const Twiddles& t = twiddles();
    Complex z[kPoints];
    for (int k = 0; k < kPoints; ++k)
        z[k] = Complex(in[2 * k], in[127 - 2 * k]) * t.pre[k];
    fft64(z, t);
    for (int k = 0; k < kPoints; ++k) {
        const Complex y = z[k] * t.post[k];
        out[2 * k] = y.real();
        out[127 - 2 * k] = -y.imag();
    }
}

void synthesizeSubBlock(const float* coefficients, float* state, float* samples) {
    const float* w = window();
    float y[128];
    transform(coefficients, y);
    for (int k = 0; k < 64; ++k) {
        samples[k] = state[k] * w[127 - k] + y[64 + k] * w[k];
        samples[127 - k] = state[k] * w[k] - y[64 + k] * w[127 - k];
        state[k] = -y[63 - k];
    }
}

void analyzeSubBlock(const float* x, float* state, float* coefficients) {
    const float* w = window();
    float u[128];
    for (int k = 0; k < 64; ++k) {
        u[k] = -(x[63 - k] * w[64 + k] + x[64 + k] * w[63 - k]);
        u[64 + k] = state[k];
        state[k] = w[k] * x[k] - w[127 - k] * x[127 - k];
    }
    transform(u, coefficients);
}

}  // namespace nellymoser
