#include "render/software/kernels/NearestSpan32.h"

#include <atomic>
#include <cstring>

#include "render/software/kernels/BitmapSource.h"
#include "render/software/kernels/FourPositions.h"
#include "render/software/kernels/NearestRowWide.h"
#include "render/software/kernels/WideKernels.h"

namespace {

#if defined(__SSE2__)

// Writes four pixels at out[i..i+3] from one register, and one pixel alone.
struct PackedOutput {
    uint32_t* out;
    __m128i mask;
    uint32_t scalarMask;
    void four(int32_t i, __m128i pixels) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(pixels, mask));
    }
    void one(int32_t i, uint32_t pixel) const { out[i] = pixel | scalarMask; }
    void oneToOne(const uint8_t* pixels, const uint8_t* below, int32_t n) const {
        nearestRow32Packed({pixels, below}, n, scalarMask, out);
    }
    int32_t wideAlongRow(const uint8_t* row, uint32_t u, uint32_t du, int32_t n, int32_t lastColumn) const {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        if (wideKernelsAvailable() && nearestWindowFits(int32_t(du), lastColumn)) {
            return wideNearestWindowAlongRow(row, u, int32_t(du), n, lastColumn, scalarMask, out);
        }
#endif
        (void)row, (void)u, (void)du, (void)n, (void)lastColumn;
        return 0;
    }
};

struct WideOutput {
    SpanPixel* out;
    void four(int32_t i, __m128i pixels) const {
        const __m128i zero = _mm_setzero_si128();
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, _mm_unpacklo_epi8(pixels, zero));
        _mm_storeu_si128(at + 1, _mm_unpackhi_epi8(pixels, zero));
    }
    void one(int32_t i, uint32_t pixel) const { out[i] = SpanPixel::fromArgb(pixel); }
    void oneToOne(const uint8_t* pixels, const uint8_t* below, int32_t n) const {
        nearestRow32Wide({pixels, below}, n, out);
    }
    int32_t wideAlongRow(const uint8_t* row, uint32_t u, uint32_t du, int32_t n, int32_t lastColumn) const {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        if (!wideKernelsAvailable()) {
            return 0;
        }
        return nearestWindowFits(int32_t(du), lastColumn)
                   ? wideNearestWindowAlongRow(row, u, int32_t(du), n, lastColumn, out)
                   : wideNearestAlongRow(row, u, du, n, out);
#else
        (void)row, (void)u, (void)du, (void)n, (void)lastColumn;
        return 0;
#endif
    }
};

[[gnu::always_inline]] inline __m128i gatherFour(const uint8_t* a, const uint8_t* b, const uint8_t* c,
                                                 const uint8_t* d) {
    auto load = [](const uint8_t* p) { return _mm_cvtsi32_si128(int32_t(loadPixel32(p))); };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(load(a), load(b)), _mm_unpacklo_epi32(load(c), load(d)));
}

// A row read straight, one column a pixel, in 128-bit registers: for
// processors without the wide ones. `below` is the same column of the bitmap
// row drawn next. The output is taken by value: its stores may alias
// anything, and a copy of our own keeps its fields in registers.
template <class Output>
void oneToOne32(const uint8_t* pixels, const uint8_t* below, int32_t n, Output output) {
    // Rows are drawn top down: the same pixels of the bitmap row below are
    // asked for next, and each row starts pages of its own, where the
    // hardware's prefetch starts over.
    int32_t i = 0;
    // Sixteen pixels a step, all four loads ahead of the stores.
    for (; i + 16 <= n; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(below + 4 * i), _MM_HINT_T0);
        const __m128i* from = reinterpret_cast<const __m128i*>(pixels + 4 * i);
        __m128i p0 = _mm_loadu_si128(from), p1 = _mm_loadu_si128(from + 1);
        __m128i p2 = _mm_loadu_si128(from + 2), p3 = _mm_loadu_si128(from + 3);
        output.four(i, p0);
        output.four(i + 4, p1);
        output.four(i + 8, p2);
        output.four(i + 12, p3);
    }
    for (; i + 4 <= n; i += 4) {
        output.four(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i)));
    }
    for (; i < n; i++) {
        output.one(i, loadPixel32(pixels + 4 * i));
    }
}

void baselineRowPacked(const uint8_t* pixels, const uint8_t* below, int32_t count, uint32_t orMask,
                       uint32_t* out) {
    oneToOne32(pixels, below, count, PackedOutput{out, _mm_set1_epi32(int32_t(orMask)), orMask});
}

void baselineRowSpan(const uint8_t* pixels, const uint8_t* below, int32_t count, SpanPixel* out) {
    oneToOne32(pixels, below, count, WideOutput{out});
}

// The row loops of this processor.
using PackedRowLoop = void (*)(const uint8_t*, const uint8_t*, int32_t, uint32_t, uint32_t*);
using SpanRowLoop = void (*)(const uint8_t*, const uint8_t*, int32_t, SpanPixel*);

PackedRowLoop packedRowLoop() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (wideKernelsAvailable())
        return wideNearestRowPacked;
#endif
    return baselineRowPacked;
}

SpanRowLoop spanRowLoop() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (wideKernelsAvailable())
        return wideNearestRowSpan;
#endif
    return baselineRowSpan;
}

// A loop chosen at its first call: the slot starts at a resolver that
// stores the choice and runs it, so that every later row costs one jump
// through the slot (a guarded local static would have each row save and
// restore registers around the guard's test). Threads that resolve at once
// store the same loop.
template <auto choose, class... Args>
struct ChosenLoop {
    static void resolve(Args... args) {
        auto loop = choose();
        slot.store(loop, std::memory_order_relaxed);
        loop(args...);
    }
    static void run(Args... args) { slot.load(std::memory_order_relaxed)(args...); }
    static inline std::atomic<void (*)(Args...)> slot{resolve};
};

using PackedRow = ChosenLoop<packedRowLoop, const uint8_t*, const uint8_t*, int32_t, uint32_t, uint32_t*>;
using SpanRow = ChosenLoop<spanRowLoop, const uint8_t*, const uint8_t*, int32_t, SpanPixel*>;

template <class Output>
void nearest32(const BitmapSource& source, const SampleWalk& walk, const Output& output) {
    int32_t n = walk.count;
    int32_t groups = n & ~3;
    uint32_t u = uint32_t(walk.u), du = uint32_t(walk.du);
    uint32_t v = uint32_t(walk.v), dv = uint32_t(walk.dv);
    if (dv == 0) {
        const uint8_t* row = source.row(walk.v >> 16);
        int32_t first = walk.u >> 16;
        if (int64_t(first) + n == walk.uAt(n) >> 16) {
            const uint8_t* pixels = row + 4 * int64_t(first);
            output.oneToOne(pixels, (walk.v >> 16) + 1 < source.height ? pixels + source.rowBytes : pixels, n);
            return;
        }
        // What the wide loops leave: whole columns worked out in scalar
        // registers, leaving the vector unit's shuffles to the gathering.
        for (int32_t i = output.wideAlongRow(row, u, du, n, source.width - 1); i < groups; i += 4) {
            uint32_t x = u + uint32_t(i) * du;
            output.four(
                i, gatherFour(row + 4 * size_t(x >> 16), row + 4 * size_t((x + du) >> 16),
                              row + 4 * size_t((x + 2 * du) >> 16), row + 4 * size_t((x + 3 * du) >> 16)));
        }
        for (int32_t i = groups; i < n; i++) {
            output.one(i, loadPixel32(row + 4 * size_t((u + uint32_t(i) * du) >> 16)));
        }
        return;
    }
    __m128i us = fourPositions(u, du), vs = fourPositions(v, dv);
    const __m128i uStep4 = _mm_set1_epi32(int32_t(4 * du)), vStep4 = _mm_set1_epi32(int32_t(4 * dv));
    auto at = [&](uint32_t column, uint32_t row) { return source.row(int32_t(row)) + 4 * size_t(column); };
    for (int32_t i = 0; i < groups; i += 4) {
        uint32_t column[4], row[4];
        wholeParts(us, column);
        wholeParts(vs, row);
        output.four(i, gatherFour(at(column[0], row[0]), at(column[1], row[1]), at(column[2], row[2]),
                                  at(column[3], row[3])));
        us = _mm_add_epi32(us, uStep4);
        vs = _mm_add_epi32(vs, vStep4);
    }
    for (int32_t i = groups; i < n; i++) {
        output.one(i, loadPixel32(at((u + uint32_t(i) * du) >> 16, (v + uint32_t(i) * dv) >> 16)));
    }
}

#endif

}  // namespace

#if defined(__SSE2__)

void nearestSpan32Packed(const BitmapSource& source, const SampleWalk& walk, uint32_t orMask, uint32_t* out) {
    nearest32(source, walk, PackedOutput{out, _mm_set1_epi32(int32_t(orMask)), orMask});
}

void nearestSpan32Wide(const BitmapSource& source, const SampleWalk& walk, SpanPixel* out) {
    nearest32(source, walk, WideOutput{out});
}

// A row read one to one with nothing to OR in is the bitmap's bytes: the
// library's copy moves them fastest. Otherwise one call runs the whole row.
void nearestRow32Packed(OneToOneRow32 row, int32_t count, uint32_t orMask, uint32_t* out) {
    if (orMask == 0) {
        std::memcpy(out, row.pixels, size_t(count) * 4);
        return;
    }
    PackedRow::run(row.pixels, row.below, count, orMask, out);
}

void nearestRow32Wide(OneToOneRow32 row, int32_t count, SpanPixel* out) {
    SpanRow::run(row.pixels, row.below, count, out);
}

#else

void nearestSpan32Packed(const BitmapSource& source, const SampleWalk& walk, uint32_t orMask, uint32_t* out) {
    nearestWalk(source, Fetch32{}, walk, [out, orMask](int32_t i, uint32_t argb) { out[i] = argb | orMask; });
}

void nearestSpan32Wide(const BitmapSource& source, const SampleWalk& walk, SpanPixel* out) {
    nearestWalk(source, Fetch32{}, walk,
                [out](int32_t i, uint32_t argb) { out[i] = SpanPixel::fromArgb(argb); });
}

void nearestRow32Packed(OneToOneRow32 row, int32_t count, uint32_t orMask, uint32_t* out) {
    for (int32_t i = 0; i < count; i++) {
        out[i] = loadPixel32(row.pixels + 4 * i) | orMask;
    }
}

void nearestRow32Wide(OneToOneRow32 row, int32_t count, SpanPixel* out) {
    for (int32_t i = 0; i < count; i++) {
        out[i] = SpanPixel::fromArgb(loadPixel32(row.pixels + 4 * i));
    }
}

#endif

void nearestRows32Packed(const uint8_t* pixels, int64_t rowBytes, int32_t rows, int32_t count, uint32_t orMask,
                         uint32_t* out, int64_t outStride) {
    for (int32_t k = 0; k < rows; k++, pixels += rowBytes, out += outStride) {
        nearestRow32Packed({pixels, k + 1 < rows ? pixels + rowBytes : pixels}, count, orMask, out);
    }
}
