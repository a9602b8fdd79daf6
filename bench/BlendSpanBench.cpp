// Compositing beside pixman doing the same: 512 × 512 translucent
// premultiplied pixels composited into an opaque 512 × 512 destination with
// over, multiply, screen and add, and a layer group (two sources composited
// into a cleared group, the group faded to half alpha, then over the
// destination). pixman composites a8r8g8b8 images.
//
// Ours run the paint pass itself: a rasterizer on the calling thread paints
// a 512 × 512 rectangle filled with the source as an unscaled 32-bit bitmap
// into the canvas that holds the destination (no background, anti-aliasing
// 1, so each row is one run of the stack compositor):
// - Over: a plain translucent bitmap fill (packed too: the bitmap's words
//   composited over the row's, widened only in registers);
// - Multiply, Screen, Add: the fill inside a blend group of that mode (add
//   and screen take the packed hand-over: the bitmap's words added into the
//   row with saturating byte adds, or screened in registers);
// - AddSolid: a translucent solid colour in an add group (one packed colour
//   added into the row);
// - AddOverBackground: the add group over an opaque solid background, as a
//   frame paints it (the packed source added onto the background's colour;
//   pixman fills the destination with the colour, then adds);
// - LayerGroup: two such rectangles in a layer-mode group with an alpha
//   multiplier of one half (the packed group: both bitmaps' words, the fade
//   and the row blended in registers in one pass).
// Each row costs what the rasterizer spends on it besides the blend (the
// row's edges and fills, the stack compositor's choice, the fill's span);
// the Kernel rows run only the packed add loops the paint pass calls, row
// by row over the same pixels, to tell the loops from that cost. The
// destination saturates after a few iterations under add, in both, which
// no path notices.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/ColorTransform.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/kernels/PackedBlend.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

constexpr int kSize = 512;

// Premultiplied noise of every alpha, so that no path can skip work.
std::vector<uint32_t> translucentPixels(unsigned seed) {
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    std::mt19937 random(seed);
    for (uint32_t& p : pixels) {
        uint32_t a = random() & 255;
        uint32_t r = (random() & 255) * a / 255, g = (random() & 255) * a / 255,
                 b = (random() & 255) * a / 255;
        p = a << 24 | r << 16 | g << 8 | b;
    }
    return pixels;
}

std::vector<uint32_t> opaquePixels() {
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    std::mt19937 random(5);
    for (uint32_t& p : pixels) {
        p = 0xFF000000u | (random() & 0xFFFFFF);
    }
    return pixels;
}

// A translucent bitmap drawn one to one.
struct SourceBitmap {
    SBitmapCore core;

    explicit SourceBitmap(unsigned seed) {
        core.setup(bm32Bit, kSize, kSize, nullptr, false, false);
        core.setAlphaPresent(true);
        std::vector<uint32_t> pixels = translucentPixels(seed);
        for (int y = 0; y < kSize; y++) {
            std::memcpy(core.bits() + size_t(y) * core.rowBytes(), pixels.data() + size_t(y) * kSize,
                        kSize * 4);
        }
    }

    void fill(RColor& colour) {
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        colour.setBitmap(nullptr, &core, identity, true, false);
        colour.bitmapInverse().setIdentity(MatrixForm::Fixed);
    }
};

// One paint of rectangles over the destination canvas, as the draw pass
// would queue them.
struct OurPaint {
    PixelCanvas canvas{kSize, kSize, kCanvasFormat8888};
    RenderHost host;
    Rasterizer rasterizer{host};
    SourceBitmap first{1}, second{2};
    RColor firstFill, secondFill, solid;
    EdgeList firstEdges, secondEdges;
    BlendLayerStack group;
    SceneOptions options;

    OurPaint() {
        std::vector<uint32_t> destination = opaquePixels();
        for (int y = 0; y < kSize; y++) {
            for (int x = 0; x < kSize; x++) {
                canvas.setPixel32(x, y, destination[size_t(y) * kSize + x]);
            }
        }
        first.fill(firstFill);
        second.fill(secondFill);
        solid.setSolid(nullptr, 200, 120, 40, 150);
        options.background = false;
    }

    void inGroup(uint8_t mode) {
        group.count = 1;
        group.layerIds[0] = 1;
        group.blendModes[0] = mode;
    }

    void paint(const std::vector<SceneShape>& shapes) { renderScene(rasterizer, canvas, shapes, options); }
};

void runOurPaint(benchmark::State& state, OurPaint& paint, const std::vector<SceneShape>& shapes) {
    for (auto _ : state) {
        paint.paint(shapes);
        benchmark::DoNotOptimize(paint.canvas.memory());
    }
}

void runOursBitmap(benchmark::State& state, uint8_t mode) {
    OurPaint paint;
    paint.firstEdges.addRect(0, kSize, 0, kSize, &paint.firstFill, kRuleEvenOdd);
    const BlendLayerStack* layers = nullptr;
    if (mode != kBlendNormal) {
        paint.inGroup(mode);
        layers = &paint.group;
    }
    runOurPaint(state, paint, {{paint.firstEdges.head(), &paint.firstFill, layers}});
}

void runOursAddSolid(benchmark::State& state) {
    OurPaint paint;
    paint.firstEdges.addRect(0, kSize, 0, kSize, &paint.solid, kRuleEvenOdd);
    paint.inGroup(kBlendAdd);
    runOurPaint(state, paint, {{paint.firstEdges.head(), &paint.solid, &paint.group}});
}

void runOursAddOverBackground(benchmark::State& state) {
    OurPaint paint;
    paint.options.background = true;
    paint.options.backgroundRgb = 0x306090;
    paint.firstEdges.addRect(0, kSize, 0, kSize, &paint.firstFill, kRuleEvenOdd);
    paint.inGroup(kBlendAdd);
    runOurPaint(state, paint, {{paint.firstEdges.head(), &paint.firstFill, &paint.group}});
}

void runOursLayerGroup(benchmark::State& state) {
    OurPaint paint;
    paint.inGroup(kBlendLayer);
    ColorTransform half;
    half.alphaMultiplier = 128;
    half.classify();
    paint.group.setTransform(0, half, nullptr);
    paint.firstEdges.addRect(0, kSize, 0, kSize, &paint.firstFill, kRuleEvenOdd);
    paint.secondEdges.addRect(0, kSize, 0, kSize, &paint.secondFill, kRuleEvenOdd);
    runOurPaint(state, paint,
                {{paint.firstEdges.head(), &paint.firstFill, &paint.group},
                 {paint.secondEdges.head(), &paint.secondFill, &paint.group}});
}

// The packed add loops alone: the bitmap's rows, or the solid, added into
// the destination's rows.
void runOursAddKernel(benchmark::State& state, bool solid) {
    std::vector<uint32_t> destination = opaquePixels(), source = translucentPixels(1);
    PackedBlendLoop loop = packedBlendLoop(PackedBlend::Add, solid, false);
    for (auto _ : state) {
        for (int y = 0; y < kSize; y++) {
            uint32_t* row = destination.data() + size_t(y) * kSize;
            PackedPixels from{solid ? nullptr : source.data() + size_t(y) * kSize, solid ? 0x96754617u : 0};
            loop(from, {row, 0}, row, kSize);
        }
        benchmark::DoNotOptimize(destination.data());
    }
}

struct PixmanImages {
    std::vector<uint32_t> destinationPixels = opaquePixels();
    std::vector<uint32_t> firstPixels = translucentPixels(1), secondPixels = translucentPixels(2);
    std::vector<uint32_t> groupPixels = std::vector<uint32_t>(size_t(kSize) * kSize);
    pixman_image_t* destination = image(destinationPixels);
    pixman_image_t* first = image(firstPixels);
    pixman_image_t* second = image(secondPixels);
    pixman_image_t* group = image(groupPixels);
    pixman_color_t halfColour{0, 0, 0, 0x8080};
    pixman_image_t* half = pixman_image_create_solid_fill(&halfColour);
    // The solid of AddSolid: (200, 120, 40) at alpha 150, premultiplied.
    pixman_color_t solidColour{uint16_t(117 * 257), uint16_t(70 * 257), uint16_t(23 * 257),
                               uint16_t(150 * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&solidColour);

    static pixman_image_t* image(std::vector<uint32_t>& pixels) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, pixels.data(), kSize * 4);
    }
    ~PixmanImages() {
        for (pixman_image_t* i : {destination, first, second, group, half, solid}) {
            pixman_image_unref(i);
        }
    }
    void composite(pixman_op_t op, pixman_image_t* source, pixman_image_t* mask, pixman_image_t* target) {
        pixman_image_composite32(op, source, mask, target, 0, 0, 0, 0, 0, 0, kSize, kSize);
    }
};

void runPixman(benchmark::State& state, pixman_op_t op) {
    PixmanImages images;
    for (auto _ : state) {
        images.composite(op, images.first, nullptr, images.destination);
        benchmark::DoNotOptimize(images.destinationPixels.data());
    }
}

void runPixmanAddSolid(benchmark::State& state) {
    PixmanImages images;
    for (auto _ : state) {
        images.composite(PIXMAN_OP_ADD, images.solid, nullptr, images.destination);
        benchmark::DoNotOptimize(images.destinationPixels.data());
    }
}

void runPixmanAddOverBackground(benchmark::State& state) {
    PixmanImages images;
    pixman_color_t backgroundColour{0x3030, 0x6060, 0x9090, 0xFFFF};
    pixman_image_t* background = pixman_image_create_solid_fill(&backgroundColour);
    for (auto _ : state) {
        images.composite(PIXMAN_OP_SRC, background, nullptr, images.destination);
        images.composite(PIXMAN_OP_ADD, images.first, nullptr, images.destination);
        benchmark::DoNotOptimize(images.destinationPixels.data());
    }
    pixman_image_unref(background);
}

void runPixmanLayerGroup(benchmark::State& state) {
    PixmanImages images;
    for (auto _ : state) {
        images.composite(PIXMAN_OP_CLEAR, images.group, nullptr, images.group);
        images.composite(PIXMAN_OP_OVER, images.first, nullptr, images.group);
        images.composite(PIXMAN_OP_OVER, images.second, nullptr, images.group);
        images.composite(PIXMAN_OP_OVER, images.group, images.half, images.destination);
        benchmark::DoNotOptimize(images.destinationPixels.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(runOursBitmap, Over, kBlendNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Over, PIXMAN_OP_OVER)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursBitmap, Multiply, kBlendMultiply)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Multiply, PIXMAN_OP_MULTIPLY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursBitmap, Screen, kBlendScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Screen, PIXMAN_OP_SCREEN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursBitmap, Add, kBlendAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Add, PIXMAN_OP_ADD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursAddKernel, Bitmap, false)->Unit(benchmark::kMicrosecond);
BENCHMARK(runOursAddSolid)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursAddKernel, Solid, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(runPixmanAddSolid)->Unit(benchmark::kMicrosecond);
BENCHMARK(runOursAddOverBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(runPixmanAddOverBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(runOursLayerGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(runPixmanLayerGroup)->Unit(benchmark::kMicrosecond);
