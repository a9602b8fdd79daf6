// What the bitmap span routines share: the sampled bitmap's pixels as one
// run reads them, the readers of each format as 32-bit premultiplied
// colours, the check of a run against the bitmap and the clamping of a
// sample that lies outside, and the loops of nearest and bilinear sampling
// that the samplers and the copiers run with their own outputs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/BilinearWeights.h"

struct BilinearSpanRecord;

struct BitmapSource {
    const uint8_t* base = nullptr;
    int64_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    const uint32_t* palette = nullptr;

    // Builds the core's pixels when it has none; false when there is nothing
    // to read (no pixels, no size, or a palette format without palette).
    // Every span routine opens its bitmap, runs of a few pixels included.
    bool open(SBitmapCore& core) {
        if (!core.pixelBase()) {
            core.buildBitsIfNeeded();
        }
        base = core.pixelBase();
        rowBytes = core.rowBytes();
        width = core.width();
        height = core.height();
        format = core.format();
        palette = core.palette() ? core.palette()->entries : nullptr;
        bool indexed = format >= bm1Bit && format <= bm8Bit;
        bool readable = indexed || format == bm16Bit || format == bm32Bit;
        return base && width > 0 && height > 0 && readable && (!indexed || palette);
    }
    const uint8_t* row(int32_t y) const { return base + y * rowBytes; }
};

inline uint32_t loadPixel32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline uint16_t loadPixel16(const uint8_t* p) {
    uint16_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// A 16-bit pixel as an opaque 32-bit colour, channels through gExpand5Table.
inline uint32_t expand555(uint16_t p) {
    return 0xFF000000u | uint32_t(gExpand5Table[(p >> 10) & 31]) << 16 |
           uint32_t(gExpand5Table[(p >> 5) & 31]) << 8 | gExpand5Table[p & 31];
}

// The readers of one format: the pixel at column x of a row, as 0xAARRGGBB.
struct Fetch8 {
    const uint32_t* palette;
    uint32_t operator()(const uint8_t* row, int32_t x) const { return palette[row[x]]; }
};

struct Fetch16 {
    uint32_t operator()(const uint8_t* row, int32_t x) const { return expand555(loadPixel16(row + 2 * x)); }
};

struct Fetch32 {
    uint32_t operator()(const uint8_t* row, int32_t x) const { return loadPixel32(row + 4 * x); }
};

// Palette indices of 1, 2 or 4 bits, leftmost pixel in the high bits.
struct FetchSubByte {
    const uint32_t* palette;
    int32_t bits;
    uint32_t operator()(const uint8_t* row, int32_t x) const {
        int32_t perByte = 8 / bits;
        int32_t shift = (perByte - 1 - x % perByte) * bits;
        return palette[(row[x / perByte] >> shift) & ((1 << bits) - 1)];
    }
};

// Runs the action with the reader of the source's format.
template <class Action>
void withFetch(const BitmapSource& source, Action&& action) {
    switch (source.format) {
        case 3:
            action(Fetch8{source.palette});
            break;
        case 4:
            action(Fetch16{});
            break;
        case 5:
            action(Fetch32{});
            break;
        default:
            action(FetchSubByte{source.palette, source.format == 0 ? 1 : source.format == 1 ? 2 : 4});
            break;
    }
}

// A run of samples from (u, v) in steps of (du, dv), 16.16.
struct SampleWalk {
    int32_t u;
    int32_t v;
    int32_t du;
    int32_t dv;
    int32_t count;

    int64_t uAt(int32_t i) const { return int64_t(u) + int64_t(du) * i; }
    int64_t vAt(int32_t i) const { return int64_t(v) + int64_t(dv) * i; }
    // Whether every sample's pixel lies inside a width × height bitmap; the
    // samples lie on a line, so its two ends tell.
    bool inside(int32_t width, int32_t height) const {
        if (count <= 0) {
            return true;
        }
        auto within = [](int64_t first, int64_t last, int32_t size) {
            return (std::min(first, last) >> 16) >= 0 && (std::max(first, last) >> 16) < size;
        };
        return within(u, uAt(count - 1), width) && within(v, vAt(count - 1), height);
    }
    // Leaves uv one step past the last sample (wrapping round as 32-bit
    // values do).
    void advance(int32_t uv[2]) const {
        uv[0] = int32_t(uint32_t(u) + uint32_t(du) * uint32_t(count));
        uv[1] = int32_t(uint32_t(v) + uint32_t(dv) * uint32_t(count));
    }
};

// The frame of every bitmap span routine: the walk of its run from uv in the
// fill's steps, the sampled bitmap opened, work(source, walk) when there are
// pixels to read and nothing(count) when not; uv is left one step past the
// run either way.
template <class Work, class Nothing>
void runSampleWalk(SBitmapCore& core, int32_t stepU, int32_t stepV, int32_t uv[2], int32_t count, Work&& work,
                   Nothing&& nothing) {
    SampleWalk walk{uv[0], uv[1], stepU, stepV, std::max(count, 0)};
    BitmapSource source;
    if (source.open(core)) {
        work(source, walk);
    } else {
        nothing(walk.count);
    }
    walk.advance(uv);
}

// Whether a walk takes the vector loops of 32-bit bitmaps: those read the
// pixels unchecked, so the whole walk must lie inside.
inline bool takesVectorLoops(const BitmapSource& source, const SampleWalk& walk) {
    return source.format == 5 && walk.inside(source.width, source.height);
}

// The record of the vector bilinear loops for a 32-bit source and a walk
// inside it.
BilinearSpanRecord bilinearRecordFor(const BitmapSource& source, const SampleWalk& walk, void* destination);

inline int32_t clampToPixels(int64_t coordinate, int32_t size) {
    return int32_t(std::clamp<int64_t>(coordinate >> 16, 0, size - 1));
}

// Nearest sampling of a walk: emit(i, value) for each sample. A walk inside
// the bitmap reads its rows straight (sequentially when it is one to one);
// any other has each sample clamped to the bitmap.
template <class Fetch, class Emit>
void nearestWalk(const BitmapSource& source, const Fetch& fetch, const SampleWalk& walk, Emit&& emit) {
    int32_t n = walk.count;
    if (!walk.inside(source.width, source.height)) {
        for (int32_t i = 0; i < n; i++) {
            emit(i, fetch(source.row(clampToPixels(walk.vAt(i), source.height)),
                          clampToPixels(walk.uAt(i), source.width)));
        }
        return;
    }
    uint32_t u = uint32_t(walk.u);
    uint32_t du = uint32_t(walk.du);
    if (walk.dv == 0) {
        const uint8_t* row = source.row(walk.v >> 16);
        int32_t first = walk.u >> 16;
        if (int64_t(first) + n == walk.uAt(n) >> 16) {
            // One source column a pixel.
            for (int32_t i = 0; i < n; i++) {
                emit(i, fetch(row, first + i));
            }
            return;
        }
        for (int32_t i = 0; i < n; i++, u += du) {
            emit(i, fetch(row, int32_t(u) >> 16));
        }
        return;
    }
    uint32_t v = uint32_t(walk.v);
    uint32_t dv = uint32_t(walk.dv);
    for (int32_t i = 0; i < n; i++, u += du, v += dv) {
        emit(i, fetch(source.row(int32_t(v) >> 16), int32_t(u) >> 16));
    }
}

// Bilinear sampling of a walk, one pixel at a time: the right neighbour of
// the last column is column 0, the lower neighbour of the last row row 0.
// Samples outside the bitmap are clamped to it first.
template <class Fetch, class Emit>
void bilinearWalk(const BitmapSource& source, const Fetch& fetch, const SampleWalk& walk, Emit&& emit) {
    for (int32_t i = 0; i < walk.count; i++) {
        int64_t u = walk.uAt(i), v = walk.vAt(i);
        int32_t x = clampToPixels(u, source.width);
        int32_t y = clampToPixels(v, source.height);
        int32_t right = x == source.width - 1 ? 0 : x + 1;
        const uint8_t* row = source.row(y);
        const uint8_t* below = source.row(y == source.height - 1 ? 0 : y + 1);
        BilinearWeights w = BilinearWeights::of(uint32_t(u >> 8) & 255, uint32_t(v >> 8) & 255);
        emit(i, blendBilinear(fetch(row, x), fetch(row, right), fetch(below, x), fetch(below, right), w));
    }
}
