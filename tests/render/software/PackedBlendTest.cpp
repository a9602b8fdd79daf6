// The packed hand-over: the byte loops against their one-pixel rule and that
// rule against the SpanPixel formulas, and the paint pass, which takes the
// packed path where it can, against the scalar formula and against its own
// general path (the rasterizer's shortcuts off).
#include "render/software/kernels/PackedBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/ColorTransform.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/kernels/WideKernels.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/render/software/support/SceneSeeds.h"

namespace {

constexpr PackedBlend kPackedOps[] = {PackedBlend::Add, PackedBlend::Over, PackedBlend::OverKeepingEnds,
                                      PackedBlend::Screen};

// Bytes of every value, colours above alpha included, and alphas 0 and 255
// often.
uint32_t packedNoise(std::mt19937& random) {
    uint32_t pick = random() % 4;
    uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
    return alpha << 24 | (random() & 0xFFFFFF);
}

TEST(PackedBlendTest, OnePixelRulesAreTheSpanPixelFormulas) {
    std::mt19937 random(391);
    for (int round = 0; round < 20000; round++) {
        uint32_t s = packedNoise(random), d = packedNoise(random);
        SpanPixel source = SpanPixel::fromArgb(s);
        SpanPixel added = blendPixel(source, SpanPixel::fromArgb(d), kBlendAdd, nullptr);
        SpanPixel over = blendPixel(source, SpanPixel::fromArgb(d), kBlendNormal, nullptr);
        SpanPixel screen = blendPixel(source, SpanPixel::fromArgb(d), kBlendScreen, nullptr);
        ASSERT_EQ(blendPackedPixel(PackedBlend::Add, s, d), added.toArgb()) << std::hex << s << " " << d;
        ASSERT_EQ(blendPackedPixel(PackedBlend::Over, s, d), over.toArgb()) << std::hex << s << " " << d;
        ASSERT_EQ(blendPackedPixel(PackedBlend::Screen, s, d), screen.toArgb()) << std::hex << s << " " << d;
        uint32_t alpha = s >> 24;
        uint32_t kept = alpha == 0 ? d : alpha == 255 ? s : over.toArgb();
        ASSERT_EQ(blendPackedPixel(PackedBlend::OverKeepingEnds, s, d), kept) << std::hex << s << " " << d;
    }
    // Add saturates each byte at 255.
    EXPECT_EQ(blendPackedPixel(PackedBlend::Add, 0x80C81040u, 0x90405030u), 0xFFFF6070u);
}

// The vector loops (256-bit where the processor has them, then 128-bit) at
// every length and offset, with constant sides and opaque bits ORed in.
TEST(PackedBlendTest, LoopsMatchTheOnePixelRule) {
    std::mt19937 random(392);
    for (PackedBlend op : kPackedOps) {
        for (int32_t count = 0; count <= 41; count++) {
            for (int sides = 0; sides < 4; sides++) {
                uint32_t source[41], destination[41], out[41];
                for (int32_t i = 0; i < count; i++) {
                    source[i] = packedNoise(random);
                    destination[i] = packedNoise(random);
                }
                PackedPixels s{sides & 1 ? nullptr : source, sides & 1 ? packedNoise(random) : 0};
                PackedPixels d{sides & 2 ? nullptr : destination, random() % 2 ? 0xFF000000u : 0};
                if (sides & 2) {
                    d.colour = packedNoise(random);
                }
                std::memcpy(out, destination, sizeof(out));
                packedBlendLoop(op, !s.pixels, !d.pixels)(s, d, out, count);
                for (int32_t i = 0; i < count; i++) {
                    ASSERT_EQ(out[i], blendPackedPixel(op, s.at(i), d.at(i)))
                        << "op " << int(op) << " count " << count << " sides " << sides << " pixel " << i;
                }
                // In place: the destination's own pixels are the output.
                if (!(sides & 2)) {
                    uint32_t expected[41];
                    for (int32_t i = 0; i < count; i++) {
                        expected[i] = blendPackedPixel(op, s.at(i), d.at(i));
                    }
                    packedBlendLoop(op, !s.pixels, false)(s, d, destination, count);
                    ASSERT_EQ(std::memcmp(destination, expected, sizeof(uint32_t) * size_t(count)), 0);
                }
            }
        }
    }
}

// The 256-bit loops, called whatever the loop chosen for this processor,
// on lengths around their steps of thirty-two and eight, with and without
// opaque bits to OR in, written at every offset from an aligned line: the
// pixels around the output stay as they were.
TEST(PackedBlendTest, WideLoopsMatchTheOnePixelRule) {
    if (!wideKernelsAvailable()) {
        GTEST_SKIP() << "256-bit kernels off here (no AVX2, or TILERUNNER_NARROW_KERNELS)";
    }
    std::mt19937 random(393);
    constexpr int32_t kMost = 72, kGuard = 8;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    for (PackedBlend op : kPackedOps) {
        for (int32_t count : {0, 1, 3, 7, 8, 15, 16, 23, 24, 31, 32, 33, 40, 63, 64, 71}) {
            for (int32_t offset = 0; offset < 8; offset++) {
                for (int sides = 0; sides < 4; sides++) {
                    uint32_t source[kMost], destination[kMost];
                    alignas(32) uint32_t lines[kMost + 2 * kGuard];
                    std::fill(std::begin(lines), std::end(lines), kUntouched);
                    for (int32_t i = 0; i < count; i++) {
                        source[i] = packedNoise(random);
                        destination[i] = packedNoise(random);
                    }
                    bool constantSource = sides & 1, constantDestination = sides & 2;
                    PackedPixels s{constantSource ? nullptr : source,
                                   constantSource ? packedNoise(random) : 0};
                    PackedPixels d{constantDestination ? nullptr : destination, constantDestination
                                                                                    ? packedNoise(random)
                                                                                : random() % 2 ? 0xFF000000u
                                                                                               : 0};
                    uint32_t* out = lines + offset;
                    widePackedBlendLoop(op, !s.pixels, !d.pixels)(s, d, out, count);
                    for (int32_t i = 0; i < count; i++) {
                        ASSERT_EQ(out[i], blendPackedPixel(op, s.at(i), d.at(i)))
                            << int(op) << " " << count << " " << offset << " " << i;
                    }
                    for (int32_t i = 0; i < kMost + 2 * kGuard; i++) {
                        if (i < offset || i >= offset + count) {
                            ASSERT_EQ(lines[i], kUntouched)
                                << int(op) << " " << count << " " << offset << " " << i;
                        }
                    }
                }
            }
        }
    }
}

// A 32-bit bitmap of premultiplied noise, held as its painters hold it.
struct PackedTestBitmap {
    SBitmapCore core;
    std::vector<uint32_t> pixels;

    PackedTestBitmap(int32_t width, int32_t height, uint32_t seed) {
        EXPECT_TRUE(core.setup(bm32Bit, width, height, nullptr, false, true));
        core.setAlphaPresent(true);
        std::mt19937 random(seed);
        pixels.resize(size_t(width) * size_t(height));
        for (uint32_t& p : pixels) {
            uint32_t a = random() & 255;
            p = a << 24 | ((random() & 255) * a / 255) << 16 | ((random() & 255) * a / 255) << 8 |
                ((random() & 255) * a / 255);
        }
        for (int32_t y = 0; y < height; y++) {
            std::memcpy(core.bits() + int64_t(y) * core.rowBytes(), pixels.data() + size_t(y) * size_t(width),
                        size_t(width) * 4);
        }
    }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(core.width()) + size_t(x)]; }
};

uint32_t saturatingAdd(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min(((s >> shift) & 255) + ((d >> shift) & 255), 255u) << shift;
    }
    return out;
}

// An add-mode bitmap and an add-mode solid painted by the paint pass over a
// canvas that holds other pixels (the second batch of a paint, as cached
// surfaces are composited between batches) and over a background give the
// scalar formula's bytes: each byte the saturated sum.
TEST(PackedBlendTest, PaintPassAddsBitmapsAndSolidsWithTheScalarFormula) {
    constexpr int32_t kWidth = 300, kHeight = 5;  // a run longer than one 256-pixel span
    PackedTestBitmap bitmap(kWidth, kHeight, 394);
    for (int32_t format : {kCanvasFormatOpaque8888, kCanvasFormat8888}) {
        for (bool solid : {false, true}) {
            for (bool background : {false, true}) {
                for (int aa : {1, 4}) {
                    PixelCanvas canvas(kWidth, kHeight, format);
                    std::mt19937 random(395);
                    for (int32_t y = 0; y < kHeight; y++) {
                        for (int32_t x = 0; x < kWidth; x++) {
                            canvas.setPixel32(x, y, random());
                        }
                    }
                    std::vector<uint32_t> before(size_t(kWidth) * kHeight);
                    for (int32_t i = 0; i < kWidth * kHeight; i++) {
                        before[size_t(i)] = canvas.pixel32(i % kWidth, i / kWidth);
                    }
                    RenderHost host;
                    Rasterizer rasterizer(host);
                    SceneOptions options;
                    options.aa = aa;
                    options.background = background;
                    options.backgroundRgb = 0x30A0F0;
                    if (!background) {
                        // A first batch that paints one pixel: the next one
                        // blends over what the canvas holds.
                        RColor dot;
                        dot.setSolid(nullptr, 1, 2, 3, 255);
                        EdgeList dotEdges;
                        dotEdges.addRect(0, aa, 0, aa, &dot, kRuleEvenOdd);
                        renderScene(rasterizer, canvas, {{dotEdges.head(), &dot}}, options);
                        before[0] = canvas.pixel32(0, 0);
                    }
                    RColor fill;
                    MATRIX identity;
                    identity.setIdentity(MatrixForm::Fixed);
                    if (solid) {
                        fill.setSolid(nullptr, 200, 120, 40, 150);
                    } else {
                        fill.setBitmap(nullptr, &bitmap.core, identity, true, false);
                        fill.bitmapInverse().setIdentity(MatrixForm::Fixed);
                    }
                    EdgeList edges;
                    edges.addRect(0, kWidth * aa, 0, kHeight * aa, &fill, kRuleEvenOdd);
                    BlendLayerStack group;
                    group.count = 1;
                    group.layerIds[0] = 1;
                    group.blendModes[0] = kBlendAdd;
                    renderScene(rasterizer, canvas, {{edges.head(), &fill, &group}}, options);
                    for (int32_t y = 0; y < kHeight; y++) {
                        for (int32_t x = 0; x < kWidth; x++) {
                            // The solid (200, 120, 40) at alpha 150 is stored premultiplied.
                            uint32_t s = solid ? 0x96754617u : bitmap.at(x, y);
                            uint32_t d = background ? 0xFF30A0F0u : before[size_t(y) * kWidth + size_t(x)];
                            if (format == kCanvasFormatOpaque8888) {
                                d |= 0xFF000000u;  // a layered shape makes the row read back opaque
                            }
                            ASSERT_EQ(canvas.pixel32(x, y), saturatingAdd(s, d))
                                << "format " << format << (solid ? " solid" : " bitmap")
                                << (background ? " over a background" : "") << " aa " << aa << " at " << x
                                << ", " << y;
                        }
                    }
                }
            }
        }
    }
}

// Random scenes of solids and bitmaps (8-, 16- and 32-bit, one to one,
// scaled, rotated, smoothed, repeating and clamped, some with colour
// transforms) in add, normal, layer, multiply and screen groups, nested at
// times and faded at times, or plain, over a background, over the first
// paint's white or over what a first batch painted: the paint pass with its shortcuts
// (the packed hand-over among them) paints the bytes of its general path.
struct PackedScene {
    std::mt19937 random;
    std::vector<std::unique_ptr<SBitmapCore>> bitmaps;
    std::vector<std::unique_ptr<RColor>> fills;
    std::vector<std::unique_ptr<EdgeList>> edges;
    std::vector<std::unique_ptr<BlendLayerStack>> groups;

    // opaque32: the 32-bit bitmap is marked as having no alpha, so that its
    // fills paint opaquely (its pixels' own alpha is still random).
    explicit PackedScene(uint32_t seed, bool opaque32 = false) : random(seed) {
        for (int32_t format : {int32_t(bm8Bit), int32_t(bm16Bit), int32_t(bm32Bit)}) {
            auto core = std::make_unique<SBitmapCore>();
            BitmapPalette palette{};
            palette.count = 256;
            for (uint32_t& entry : palette.entries) {
                uint32_t a = random() & 255;
                entry = a << 24 | ((random() & 255) * a / 255) << 16 | ((random() & 255) * a / 255);
            }
            // The 32-bit bitmap is wide enough for one-to-one runs to lie
            // inside it.
            int32_t width = format == bm32Bit ? 310 : 5 + int32_t(random() % 40);
            int32_t height = format == bm32Bit ? 8 : 3 + int32_t(random() % 20);
            EXPECT_TRUE(
                core->setup(format, width, height, format == bm8Bit ? &palette : nullptr, false, true));
            core->setAlphaPresent(!(opaque32 && format == bm32Bit));
            for (int32_t y = 0; y < height; y++) {
                uint8_t* row = core->bits() + int64_t(y) * core->rowBytes();
                for (int32_t x = 0; x < width; x++) {
                    uint32_t a = random() & 255;
                    uint32_t argb =
                        a << 24 | ((random() & 255) * a / 255) << 8 | ((random() & 255) * a / 255);
                    if (random() % 8 == 0) {
                        argb =
                            (random() % 2 ? 0xFF000000u : 0) | (random() & 0xFFFFFF);  // colours above alpha
                    }
                    if (format == bm8Bit) {
                        row[x] = uint8_t(argb);
                    } else if (format == bm16Bit) {
                        uint16_t p = uint16_t(argb & 0x7FFF);
                        std::memcpy(row + 2 * x, &p, 2);
                    } else {
                        std::memcpy(row + 4 * x, &argb, 4);
                    }
                }
            }
            bitmaps.push_back(std::move(core));
        }
    }

    int32_t below(int32_t n) { return int32_t(random() % uint32_t(n)); }

    RColor& randomFill() {
        fills.push_back(std::make_unique<RColor>());
        RColor& fill = *fills.back();
        ColorTransform tint;
        if (below(4) == 0) {
            tint.alphaMultiplier = int16_t(100 + below(156));
            tint.redOffset = int16_t(below(80) - 40);
            tint.classify();
        }
        if (below(3) == 0) {
            fill.setSolid(&tint, uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random()));
            return fill;
        }
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        fill.setBitmap(&tint, bitmaps[size_t(below(3))].get(), identity, below(2) == 0, below(2) == 0);
        MATRIX& inverse = fill.bitmapInverse();
        inverse.setIdentity(MatrixForm::Fixed);
        inverse.tx = below(40 << 16) - (20 << 16);
        inverse.ty = below(20 << 16) - (10 << 16);
        switch (below(3)) {
            case 0:
                // One to one, by whole pixels.
                inverse.tx = (below(20) - 10) << 16;
                inverse.ty = (below(4) - 2) << 16;
                break;
            case 1:
                inverse.setFixedScale(20000 + below(90000), 20000 + below(90000));
                break;
            default:
                inverse.setFixedScale(50000 + below(30000), 50000 + below(30000));
                inverse.b.fixed = below(40000) - 20000;
                inverse.c.fixed = below(40000) - 20000;
                break;
        }
        return fill;
    }

    const BlendLayerStack* randomGroup(uint16_t& nextId) {
        if (below(4) == 0) {
            return nullptr;
        }
        constexpr uint8_t kModes[] = {kBlendAdd,   kBlendAdd,      kBlendNormal,
                                      kBlendLayer, kBlendMultiply, kBlendScreen};
        groups.push_back(std::make_unique<BlendLayerStack>());
        BlendLayerStack& group = *groups.back();
        group.count = uint8_t(1 + below(2));
        for (int level = 0; level < group.count; level++) {
            group.layerIds[level] = uint16_t(below(3) == 0 ? 1 + level : nextId++);
            group.blendModes[level] = kModes[below(6)];
            if (below(4) == 0) {
                ColorTransform fade;
                fade.alphaMultiplier = int16_t(60 + below(180));
                fade.classify();
                group.setTransform(level, fade, nullptr);
            }
        }
        return &group;
    }

    std::vector<SceneShape> randomShapes(int aa, int32_t width, int32_t height, uint16_t& nextId,
                                         bool wholeRows) {
        std::vector<SceneShape> shapes;
        for (int i = below(4) + 1; i > 0; i--) {
            RColor& fill = randomFill();
            edges.push_back(std::make_unique<EdgeList>());
            int32_t x0 = below(width * aa), y0 = below(height * aa);
            int32_t x1 = x0 + 1 + below(width * aa - x0), y1 = y0 + 1 + below(height * aa - y0);
            if (below(2) == 0) {
                // Whole pixels: runs the stack compositor paints whole.
                x0 &= ~(aa - 1), y0 &= ~(aa - 1), x1 = (x1 + aa - 1) & ~(aa - 1),
                                                  y1 = (y1 + aa - 1) & ~(aa - 1);
            }
            if (wholeRows) {
                x0 = 0, x1 = width * aa;
            }
            edges.back()->addRect(x0, x1, y0, y1, &fill, kRuleEvenOdd);
            shapes.push_back({edges.back()->head(), &fill, randomGroup(nextId)});
        }
        return shapes;
    }
};

std::vector<uint32_t> paintPackedScene(uint32_t seed, bool shortcuts, int32_t height = 6,
                                       bool flipped = false, bool wholeRows = false, bool opaque32 = false) {
    PackedScene scene(seed, opaque32);
    const int32_t width = wholeRows ? 310 : 300;
    int32_t format = scene.below(2) == 0 ? kCanvasFormatOpaque8888 : kCanvasFormat8888;
    PixelCanvas canvas(width, height, format, flipped);
    canvas.fill32With([&] { return uint32_t(scene.random()); });
    RenderHost host;
    Rasterizer rasterizer(host);
    rasterizer.shortcuts = shortcuts;
    SceneOptions options;
    options.aa = scene.below(2) == 0 ? 1 : 4;
    options.background = scene.below(2) == 0;
    options.backgroundRgb = uint32_t(scene.random()) & 0xFFFFFF;
    uint16_t nextId = 10;
    for (int batch = scene.below(2); batch < 2; batch++) {
        renderScene(rasterizer, canvas, scene.randomShapes(options.aa, width, height, nextId, wholeRows),
                    options);
    }
    return canvas.pixels32();
}

TEST(PackedBlendTest, RandomScenesPaintTheBytesOfTheGeneralPath) {
    for (uint32_t seed : sceneSeeds(300)) {
        ASSERT_EQ(paintPackedScene(seed, true), paintPackedScene(seed, false)) << "seed " << seed;
    }
}

TEST(PackedBlendTest, RowsThatRepeatPaintTheBytesOfTheGeneralPath) {
    // Taller scenes, upright and stored bottom-up: rows between the
    // rectangles' tops and bottoms are painted span by span, many at once,
    // one-to-one bitmaps running out of rows on the way. Whole rows: spans
    // longer than the compositor's span, lying end to end in the canvas,
    // one-to-one bitmaps running out of columns within them.
    for (bool wholeRows : {false, true}) {
        for (uint32_t seed : sceneSeeds(200)) {
            bool flipped = seed % 2 == 1;
            ASSERT_EQ(paintPackedScene(seed, true, 40, flipped, wholeRows),
                      paintPackedScene(seed, false, 40, flipped, wholeRows))
                << "seed " << seed << (flipped ? ", flipped" : "") << (wholeRows ? ", whole rows" : "");
        }
    }
}

TEST(PackedBlendTest, OpaqueBitmapRowsCopiedAtOncePaintTheBytesOfTheGeneralPath) {
    // One-to-one fills of an opaque 32-bit bitmap on rows that repeat are
    // copied a block of rows at a time, up to the bitmap's last row; runs
    // that leave its columns are copied row by row.
    for (bool wholeRows : {false, true}) {
        for (uint32_t seed : sceneSeeds(200)) {
            bool flipped = seed % 2 == 1;
            ASSERT_EQ(paintPackedScene(seed, true, 40, flipped, wholeRows, true),
                      paintPackedScene(seed, false, 40, flipped, wholeRows, true))
                << "seed " << seed << (flipped ? ", flipped" : "") << (wholeRows ? ", whole rows" : "");
        }
    }
}

}  // namespace
