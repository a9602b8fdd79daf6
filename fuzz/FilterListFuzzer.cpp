// libFuzzer target: SWF filter lists from outside, read and applied as the
// draw pass applies them, to a 48 × 48 premultiplied canvas of varied
// alphas. The first two bytes set the scale the object is drawn at (each a
// number of quarters, 1..64); the rest is the filter list. Chains whose
// output would exceed 128 pixels a side are only sized, not drawn: larger
// ones only repeat the same code (an output is drawn in bands from 64 × 64
// on), each doubling of the side at four times the cost.
//
// Some 160 inputs a second: the blurs and convolutions of up to 128 × 128
// pixels in up to fifteen passes take nine tenths of an input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/parsing/SwfStreamParser.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kSide = 48;
constexpr int32_t kMaxOutputSide = 128;

Canvas* makeFuzzCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    if (width <= 0 || height <= 0 || width > 4 * kMaxOutputSide || height > 4 * kMaxOutputSide)
        return nullptr;
    return new PixelCanvas(width, height, format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const FilterScale scale{((data[0] & 63) + 1) * 0.25, ((data[1] & 63) + 1) * 0.25};
    std::vector<uint8_t> bytes(data + 2, data + size);
    SwfStreamParser in;
    in.attach(bytes.data(), 0, int32_t(bytes.size()));
    in.end = int32_t(bytes.size());
    FilterList list;
    list.readFromStream(in);
    if (list.count() == 0)
        return 0;

    const SRECT whole{0, kSide, 0, kSide};
    const SRECT bounds = filterChainBounds(list, whole, whole, 1, scale);
    if (bounds.isEmpty() || bounds.xmax - bounds.xmin > kMaxOutputSide ||
        bounds.ymax - bounds.ymin > kMaxOutputSide)
        return 0;
    PixelCanvas source{kSide, kSide, kCanvasFormat8888};
    uint32_t seed = uint32_t(size) * 2654435761u;
    source.fill32With([&] {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t alpha = seed >> 24;
        // Premultiplied: every colour at most its alpha.
        return alpha << 24 | ((seed >> 8) & 255) * alpha / 255 << 16 |
               ((seed >> 16) & 255) * alpha / 255 << 8 | (seed & 255) * alpha / 255;
    });
    PixelCanvas final{bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin, kCanvasFormat8888};
    FilterContext context;
    context.makeCanvas = makeFuzzCanvas;
    applyFilterChain(list, source, kSide, kSide, final, scale, context);
    return 0;
}
