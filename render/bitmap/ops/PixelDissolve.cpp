// pixelDissolve visits the positions of a w × h rectangle in the order of a
// maximal-length linear feedback shift register over bit length (w − 1) +
// bit length (h − 1) bits: x in the low bits, y above them. The register
// runs through every non-zero state once per cycle, so a dissolve continued
// from the state it returns reaches each position once before repeating;
// states outside the rectangle are stepped over.
#include <bit>
#include <memory>

#include "render/bitmap/ops/BitmapPixelOps.h"

namespace {

// Tap masks by register length (0 .. 32 bits).
constexpr uint32_t kDissolveTaps[33] = {
    0,         0,         0x3,        0x6,        0xC,        0x14,       0x30,     0x60,      0xB8,
    0x110,     0x240,     0x500,      0xCA0,      0x1B00,     0x3500,     0x6000,   0xB400,    0x12000,
    0x20400,   0x72000,   0x90000,    0x140000,   0x300000,   0x420000,   0xD80000, 0x1200000, 0x3880000,
    0x7200000, 0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

int bitLength(uint32_t value) {
    return 32 - std::countl_zero(value);
}

// A source read as the destination's kind stores it: an opaque copy of a
// transparent source is its premultiplied colour over black.
uint32_t asStoredBy(const BitmapPixels& destination, uint32_t word) {
    return destination.transparent ? word : word | 0xFF000000u;
}

}  // namespace

int32_t pixelDissolve(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                      const BitmapPixels& destination, const DissolveArguments& arguments) {
    if (!source.hasPixels() || !destination.hasPixels()) {
        return arguments.seed;
    }
    SRECT to;
    if (!clipCopyRects(source.width, source.height, destination.width, destination.height, sourceRect,
                       destinationPoint, to)) {
        return arguments.seed;
    }
    const uint32_t w = uint32_t(to.xmax - to.xmin), h = uint32_t(to.ymax - to.ymin);
    const int bx = bitLength(w - 1), by = bitLength(h - 1);
    // The size limits of bitmaps keep the register within 32 bits; a
    // rectangle past them is refused rather than read out of the table.
    if (bx == 0 || by == 0 || bx + by > 32) {
        return arguments.seed;
    }
    const uint32_t taps = kDissolveTaps[bx + by];
    const bool fills = source.first == destination.first;
    // A source of the other kind is read through a copy in the
    // destination's kind, taken before anything is written.
    std::unique_ptr<uint32_t[]> converted;
    BitmapPixels from = source;
    if (!fills && source.transparent != destination.transparent) {
        converted.reset(new uint32_t[size_t(w) * h]);
        for (uint32_t y = 0; y < h; y++) {
            const uint32_t* in = source.row(sourceRect.ymin + int32_t(y)) + sourceRect.xmin;
            for (uint32_t x = 0; x < w; x++) {
                converted[size_t(y) * w + x] = asStoredBy(destination, in[x]);
            }
        }
        from = {converted.get(), int64_t(w), int32_t(w), int32_t(h), destination.transparent};
        sourceRect = {0, int32_t(w), 0, int32_t(h)};
    }
    auto write = [&](uint32_t x, uint32_t y) {
        uint32_t& out = destination.at(to.xmin + int32_t(x), to.ymin + int32_t(y));
        out =
            fills ? arguments.fillColor : from.at(sourceRect.xmin + int32_t(x), sourceRect.ymin + int32_t(y));
    };
    write(0, 0);
    uint32_t s = arguments.seed == 0 ? taps : uint32_t(arguments.seed);
    const uint32_t xMask = (1u << bx) - 1;
    for (uint32_t written = 0; written < arguments.numPixels;) {
        const uint32_t x = s & xMask, y = s >> bx;
        if (x < w && y < h) {
            write(x, y);
            written++;
        }
        s = (s & 1) ? (s >> 1) ^ taps : s >> 1;
    }
    return int32_t(s);
}
