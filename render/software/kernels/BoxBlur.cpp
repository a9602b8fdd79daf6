#include "render/software/kernels/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "render/software/kernels/VectorPixelKernels.h"

namespace {

// log2 of a power of two, else 0 (0 for 0).
uint32_t powerOfTwoShift(uint32_t value) {
    if (value == 0 || (value & (value - 1)) != 0)
        return 0;
    uint32_t shift = 0;
    while ((1u << shift) != value)
        shift++;
    return shift;
}

struct LineWeights {
    uint32_t e;
    uint32_t h;
    uint32_t m;
};

LineWeights weightsOf(const BoxBlurParams& p) {
    return {p.edgeWeight + p.edgeComplement, p.fullRadius - 1, p.edgeWeight};
}

// One pass of the 8-bit form: exact shifts only in the middle section,
// where no sample is clamped to the line.
void linePass8(const uint8_t* x, int32_t n, const BoxBlurParams& p, uint8_t* out, int32_t outStride) {
    const LineWeights w = weightsOf(p);
    uint32_t sum = w.e * (w.h + 1) * x[0];
    for (uint32_t k = 0; k <= w.h; k++)
        sum += w.e * x[k < uint32_t(n) ? k : n - 1];
    const int32_t middleFirst = int32_t(p.fullRadius), middleEnd = n - int32_t(p.fullRadius);
    const auto edge = [&](int32_t j) {
        const int64_t inIndex = j + int64_t(w.h) + 1, outIndex = j - int64_t(w.h) - 1;
        const uint32_t in = x[inIndex < n ? inIndex : n - 1];
        const uint32_t leaving = x[outIndex >= 0 ? outIndex : 0];
        const uint32_t value = sum + w.m * in - (w.e - w.m) * leaving;
        out[int64_t(j) * outStride] = uint8_t((value * p.normalizer) >> 24);
        sum = sum + w.e * in - w.e * leaving;
    };
    int32_t j = 0;
    for (; j < std::min(middleFirst, n); j++)
        edge(j);
    const uint32_t radius = w.h + 1, leaveWeight = w.e - w.m;
    for (; j < middleEnd; j++) {
        const uint32_t in = x[j + radius], leaving = x[j - radius];
        const uint32_t value = sum + w.m * in - leaveWeight * leaving;
        out[int64_t(j) * outStride] =
            uint8_t(p.exactShift != 0 ? value >> p.exactShift : (value * p.normalizer) >> 24);
        sum += w.e * (in - leaving);
    }
    for (; j < n; j++)
        edge(j);
}

uint32_t channel(uint32_t pixel, int c) {
    return (pixel >> (8 * c)) & 255;
}

void storePixel(uint8_t* at, uint32_t pixel) {
    std::memcpy(at, &pixel, 4);
}

// Outputs first .. end − 1 of a 32-bit pass, samples clamped to the line.
void linePass32Section(const uint32_t* x, int32_t n, const BoxBlurParams& p, uint32_t sums[4], int32_t first,
                       int32_t end, uint8_t* out, int32_t outStride) {
    const LineWeights w = weightsOf(p);
    for (int32_t j = first; j < end; j++) {
        const int64_t inIndex = j + int64_t(w.h) + 1, outIndex = j - int64_t(w.h) - 1;
        const uint32_t in = x[inIndex < n ? inIndex : n - 1];
        const uint32_t leaving = x[outIndex >= 0 ? outIndex : 0];
        uint32_t pixel = 0;
        for (int c = 0; c < 4; c++) {
            const uint32_t value = sums[c] + w.m * channel(in, c) - (w.e - w.m) * channel(leaving, c);
            const uint32_t result = p.exactShift != 0 ? value >> p.exactShift : (value * p.normalizer) >> 24;
            pixel |= (result & 255) << (8 * c);
            sums[c] = sums[c] + w.e * channel(in, c) - w.e * channel(leaving, c);
        }
        storePixel(out + int64_t(j) * outStride, (pixel >> 24) == 0 ? 0 : pixel);
    }
}

void linePass32(const uint32_t* x, int32_t n, const BoxBlurParams& p, uint8_t* out, int32_t outStride) {
    const LineWeights w = weightsOf(p);
    uint32_t sums[4];
    for (int c = 0; c < 4; c++) {
        sums[c] = w.e * (w.h + 1) * channel(x[0], c);
        for (uint32_t k = 0; k <= w.h; k++)
            sums[c] += w.e * channel(x[k < uint32_t(n) ? k : n - 1], c);
    }
    const int32_t first = int32_t(p.fullRadius), end = first + int32_t(p.middleCount);
    linePass32Section(x, n, p, sums, 0, first, out, outStride);
    if (p.exactShift == 0 && p.middleCount > 0) {
        BoxBlurRowJob job{x + (first - int32_t(w.h) - 1),
                          out + int64_t(first) * outStride,
                          int32_t(w.m),
                          int32_t(w.e - w.m),
                          outStride,
                          int32_t(p.middleCount + p.window),
                          int32_t(p.fullRadius),
                          p.normalizer,
                          int32_t(p.subShift),
                          {sums[0], sums[1], sums[2], sums[3]}};
        if (p.fullRadius < 64)
            boxBlurRow(job);
        else
            boxBlurRowScalar(job);
        for (int c = 0; c < 4; c++)
            sums[c] = job.sums[c];
    } else {
        linePass32Section(x, n, p, sums, first, end, out, outStride);
    }
    linePass32Section(x, n, p, sums, end, n, out, outStride);
}

// The passes of one line: pass 0 reads the line, later passes the buffer
// the previous one wrote, and the last writes `last` (contiguous).
template <class Sample, class Pass>
void blurLine(const Sample* line, int32_t n, int32_t passes, Sample* a, Sample* b, Sample* last,
              const BoxBlurParams& p, Pass pass) {
    for (int32_t k = 0; k < passes; k++) {
        const Sample* in = k == 0 ? line : (k % 2 == 1 ? a : b);
        Sample* into = k == passes - 1 ? last : k % 2 == 0 ? a : b;
        pass(in, n, p, reinterpret_cast<uint8_t*>(into), int32_t(sizeof(Sample)));
    }
}

// Lines are blurred a block at a time and the block written out
// transposed, so that each destination row takes a run of samples rather
// than one: the columns of a large image would otherwise be written a
// sample per cache line.
constexpr int32_t kTransposeBlock = 16;

template <class Sample, class Pass>
void boxBlurLines(double blur, const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                  int32_t n, int32_t rows, int32_t passes, Pass pass) {
    BoxBlurParams p;
    if (!boxBlurParams(n, blur, p)) {
        for (int32_t r = 0; r < rows; r++) {
            const uint8_t* line = src + int64_t(r) * srcStride;
            for (int32_t k = 0; k < n; k++)
                std::memcpy(dst + int64_t(k) * dstStride + int64_t(r) * int64_t(sizeof(Sample)),
                            line + int64_t(k) * int64_t(sizeof(Sample)), sizeof(Sample));
        }
        return;
    }
    if (passes <= 0)
        return;
    if (uint64_t(n) * sizeof(Sample) * kTransposeBlock > 0x7FFFFFFFu)
        throw std::bad_alloc();
    std::unique_ptr<Sample[]> a(new Sample[size_t(n)]), b(new Sample[size_t(n)]);
    std::unique_ptr<Sample[]> block(new Sample[size_t(n) * kTransposeBlock]);
    for (int32_t first = 0; first < rows; first += kTransposeBlock) {
        const int32_t count = std::min(kTransposeBlock, rows - first);
        for (int32_t r = 0; r < count; r++) {
            const auto* line = reinterpret_cast<const Sample*>(src + int64_t(first + r) * srcStride);
            blurLine(line, n, passes, a.get(), b.get(), block.get() + size_t(r) * size_t(n), p, pass);
        }
        for (int32_t k = 0; k < n; k++) {
            auto* out = reinterpret_cast<Sample*>(dst + int64_t(k) * dstStride) + first;
            for (int32_t r = 0; r < count; r++)
                out[r] = block[size_t(r) * size_t(n) + size_t(k)];
        }
    }
}

}  // namespace

bool boxBlurParams(int32_t n, double blur, BoxBlurParams& out) {
    double b = blur;
    if (b > 254)
        b = 254;
    if (n * 0.5 < b)
        b = n * 0.5;
    if (!(b > 1))
        return false;
    uint32_t e = 1, subShift = 0;
    if (b < 128) {
        for (uint32_t i = 1; i <= 7; i++) {
            if (b < double(1u << i)) {
                e = 1u << (7 - i);
                subShift = 7 - i;
                break;
            }
        }
    }
    const double g = b * 0.5 - 0.5;
    const uint32_t h = uint32_t(g);
    const uint32_t m = uint32_t(g * e - double(h) * e);
    const uint32_t r = e + 2 * e * h + 2 * m;
    out.normalizer = uint32_t((1u << 24) / double(r)) + 1;
    out.initialWeight = 2 * e * (h + 1);
    out.fullRadius = h + 1;
    out.window = 2 * (h + 1);
    out.edgeWeight = m;
    out.edgeComplement = e - m;
    out.middleCount = uint32_t(n) - 2 * (h + 1);
    out.subShift = subShift;
    out.exactShift = powerOfTwoShift(r);
    out.edgeShift = powerOfTwoShift(m);
    out.complementShift = powerOfTwoShift(e - m);
    if (out.exactShift != 0 && out.edgeShift != out.complementShift)
        out.exactShift = 0;
    return true;
}

void boxBlurLines8(double blur, const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                   int32_t n, int32_t rows, int32_t passes) {
    boxBlurLines<uint8_t>(blur, src, srcStride, dst, dstStride, n, rows, passes, linePass8);
}

void boxBlurLines32(double blur, const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                    int32_t n, int32_t rows, int32_t passes) {
    boxBlurLines<uint32_t>(blur, src, srcStride, dst, dstStride, n, rows, passes, linePass32);
}
