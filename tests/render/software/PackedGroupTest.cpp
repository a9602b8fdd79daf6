// The packed layer group: its one-pixel rule against the layer compositor's
// SpanPixel steps, its loops against that rule, and the paint pass, which
// takes the packed group where it can, against its own general path (the
// rasterizer's shortcuts off).
#include "render/software/kernels/PackedGroup.h"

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
#include "render/software/SpanTables.h"
#include "render/software/kernels/WideKernels.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/render/software/support/SceneSeeds.h"

namespace {

// Bytes of every value, colours above alpha included, and alphas 0 and 255
// often.
uint32_t groupNoise(std::mt19937& random) {
    uint32_t pick = random() % 4;
    uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
    return alpha << 24 | (random() & 0xFFFFFF);
}

int32_t randomMultiplier(std::mt19937& random) {
    constexpr int32_t kEnds[] = {0, 1, 128, 255, 256};
    return random() % 2 ? kEnds[random() % 5] : int32_t(random() % 257);
}

// The layer compositor's steps on one pixel: a cleared group buffer, each
// member composited over it (the unscaled bitmap's over keeping the ends),
// the lanes scaled, the group blended over the row's pixel, the low bytes.
uint32_t layerCompositorPixel(const PackedMember* members, const uint32_t* sources, int memberCount,
                              int32_t multiplier, uint32_t below) {
    SpanPixel group{{0, 0, 0, 0}};
    for (int k = 0; k < memberCount; k++) {
        SpanPixel source = SpanPixel::fromArgb(sources[k]);
        uint16_t alpha = source.lane[kLaneAlpha];
        if (members[k].keepsEnds && (alpha == 0 || alpha == 255)) {
            group = alpha == 0 ? group : source;
        } else {
            compositeSpanOver(&source, &group, 1);
        }
    }
    scaleSpanLanes(&group, 1, multiplier);
    SpanPixel out = SpanPixel::fromArgb(below);
    blendSpan(&group, &out, 1, kBlendLayer, false, nullptr);
    return out.toArgb();
}

TEST(PackedGroupTest, OnePixelRuleIsTheLayerCompositorsSteps) {
    std::mt19937 random(601);
    for (int round = 0; round < 40000; round++) {
        PackedMember members[kMaxPackedMembers];
        uint32_t sources[kMaxPackedMembers];
        int memberCount = 1 + int(random() % kMaxPackedMembers);
        for (int k = 0; k < memberCount; k++) {
            members[k].keepsEnds = random() % 2;
            sources[k] = groupNoise(random);
        }
        int32_t multiplier = randomMultiplier(random);
        uint32_t below = groupNoise(random);
        ASSERT_EQ(packedGroupPixel(members, sources, memberCount, multiplier, below),
                  layerCompositorPixel(members, sources, memberCount, multiplier, below))
            << "round " << round;
    }
}

// The loops (256-bit steps where the processor has them, and those steps
// alone) at every length around their step of eight, written at every
// offset from an aligned line, with members of one colour, rows read back
// opaque, one colour below, and in place: the words around the output stay
// as they were.
TEST(PackedGroupTest, LoopsMatchTheOnePixelRule) {
    constexpr int32_t kMost = 41, kGuard = 8;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    std::mt19937 random(602);
    for (int memberCount = 1; memberCount <= kMaxPackedMembers; memberCount++) {
        for (int32_t count = 0; count <= kMost; count++) {
            for (bool wideAlone : {false, true}) {
                if (wideAlone && !wideKernelsAvailable()) {
                    continue;
                }
                uint32_t pixels[kMaxPackedMembers][kMost], row[kMost];
                PackedMember members[kMaxPackedMembers];
                for (int k = 0; k < memberCount; k++) {
                    for (uint32_t& p : pixels[k]) {
                        p = groupNoise(random);
                    }
                    bool constant = random() % 4 == 0;
                    members[k] = {{constant ? nullptr : pixels[k], constant ? groupNoise(random) : 0},
                                  random() % 2 == 0};
                }
                for (uint32_t& p : row) {
                    p = groupNoise(random);
                }
                int32_t offset = int32_t(random() % 8);
                alignas(32) uint32_t lines[kMost + 2 * kGuard];
                std::fill(std::begin(lines), std::end(lines), kUntouched);
                uint32_t* out = lines + offset;
                PackedPixels below{row, random() % 2 ? 0xFF000000u : 0};
                if (random() % 2) {
                    std::copy(row, row + count, out);
                    below.pixels = out;
                }
                if (random() % 4 == 0) {
                    std::fill(out, out + count, kUntouched);
                    below = {nullptr, groupNoise(random)};
                }
                int32_t multiplier = randomMultiplier(random);
                uint32_t expected[kMost];
                for (int32_t i = 0; i < count; i++) {
                    uint32_t sources[kMaxPackedMembers];
                    for (int k = 0; k < memberCount; k++) {
                        sources[k] = members[k].source.at(i);
                    }
                    expected[i] = packedGroupPixel(members, sources, memberCount, multiplier, below.at(i));
                }
                if (wideAlone) {
                    ASSERT_EQ(widePackedGroupOver(members, memberCount, multiplier, below, out, count),
                              count);
                } else {
                    packedGroupOver(members, memberCount, multiplier, below, out, count);
                }
                for (int32_t i = 0; i < kMost + 2 * kGuard; i++) {
                    bool inside = i >= offset && i < offset + count;
                    ASSERT_EQ(lines[i], inside ? expected[i - offset] : kUntouched)
                        << memberCount << " members, count " << count << " offset " << offset << " word " << i
                        << (wideAlone ? " (256-bit steps)" : "");
                }
            }
        }
    }
}

// Random scenes of two to six shapes, most in one layer group (faded by an
// alpha multiplier, by one with an offset, or not at all), some of them
// carrying a level of their own, others plain above or below the group: 32-
// and 8-bit bitmaps one to one (inside the bitmap or running out of it),
// scaled or repeating, and solids, some colour-transformed, over a
// background, the first paint's white or what a first batch painted. The
// paint pass with its shortcuts paints the bytes of its general path.
struct PackedGroupScene {
    std::mt19937 random;
    std::vector<std::unique_ptr<SBitmapCore>> bitmaps;
    std::vector<std::unique_ptr<RColor>> fills;
    std::vector<std::unique_ptr<EdgeList>> edges;
    std::vector<std::unique_ptr<BlendLayerStack>> groups;

    explicit PackedGroupScene(uint32_t seed) : random(seed) {
        for (int32_t format : {int32_t(bm8Bit), int32_t(bm32Bit)}) {
            auto core = std::make_unique<SBitmapCore>();
            BitmapPalette palette{};
            palette.count = 256;
            for (uint32_t& entry : palette.entries) {
                entry = pixelNoise();
            }
            int32_t width = format == bm32Bit ? 310 : 5 + below(40);
            int32_t height = format == bm32Bit ? 48 : 3 + below(20);
            EXPECT_TRUE(
                core->setup(format, width, height, format == bm8Bit ? &palette : nullptr, false, true));
            core->setAlphaPresent(true);
            for (int32_t y = 0; y < height; y++) {
                uint8_t* row = core->bits() + int64_t(y) * core->rowBytes();
                for (int32_t x = 0; x < width; x++) {
                    uint32_t argb = pixelNoise();
                    if (format == bm8Bit) {
                        row[x] = uint8_t(argb);
                    } else {
                        std::memcpy(row + 4 * x, &argb, 4);
                    }
                }
            }
            bitmaps.push_back(std::move(core));
        }
    }

    int32_t below(int32_t n) { return int32_t(random() % uint32_t(n)); }

    // Premultiplied mostly, with clear and opaque pixels and, at times,
    // colours above alpha.
    uint32_t pixelNoise() {
        uint32_t a = below(4) == 0 ? 0 : below(4) == 0 ? 255 : random() & 255;
        uint32_t argb = a << 24 | ((random() & 255) * a / 255) << 16 | ((random() & 255) * a / 255) << 8 |
                        ((random() & 255) * a / 255);
        return below(8) == 0 ? a << 24 | (random() & 0xFFFFFF) : argb;
    }

    RColor& randomFill() {
        fills.push_back(std::make_unique<RColor>());
        RColor& fill = *fills.back();
        ColorTransform tint;
        if (below(6) == 0) {
            tint.alphaMultiplier = int16_t(100 + below(156));
            tint.classify();
        }
        if (below(4) == 0) {
            fill.setSolid(&tint, uint8_t(random()), uint8_t(random()), uint8_t(random()),
                          uint8_t(below(3) == 0 ? 255 : random()));
            return fill;
        }
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        fill.setBitmap(&tint, bitmaps[below(4) == 0 ? 0 : 1].get(), identity, below(2) == 0, false);
        MATRIX& inverse = fill.bitmapInverse();
        inverse.setIdentity(MatrixForm::Fixed);
        if (below(4) == 0) {
            inverse.setFixedScale(30000 + below(70000), 30000 + below(70000));
        }
        // By whole pixels, mostly with the run inside the bitmap.
        inverse.tx = (below(4) == 0 ? below(40) - 20 : below(10)) << 16;
        inverse.ty = (below(8) - 2) << 16;
        return fill;
    }

    BlendLayerStack& layerGroup() {
        groups.push_back(std::make_unique<BlendLayerStack>());
        BlendLayerStack& group = *groups.back();
        group.count = 1;
        group.layerIds[0] = 7;
        group.blendModes[0] = below(8) == 0 ? kBlendShader : kBlendLayer;
        int fade = below(4);
        if (fade > 0) {
            ColorTransform transform;
            transform.alphaMultiplier = int16_t(below(2) == 0 ? below(257) : 128);
            transform.alphaOffset = int16_t(fade == 3 ? below(60) - 30 : 0);
            transform.classify();
            group.setTransform(0, transform, nullptr);
        }
        return group;
    }

    // A member's own copy of the group, now and then with a second level:
    // normal, blending, or another group's.
    const BlendLayerStack* memberStack(const BlendLayerStack& group) {
        if (below(5) != 0) {
            return &group;
        }
        groups.push_back(std::make_unique<BlendLayerStack>());
        BlendLayerStack& stack = *groups.back();
        stack.copyFrom(group, nullptr);
        stack.count = 2;
        stack.layerIds[1] = uint16_t(20 + below(2));
        constexpr uint8_t kModes[] = {kBlendNormal, kBlendNormal, kBlendLayer, kBlendMultiply};
        stack.blendModes[1] = kModes[below(4)];
        if (below(4) == 0) {
            stack.layerIds[0] = 8;
        }
        return &stack;
    }

    std::vector<SceneShape> randomShapes(int aa, int32_t width, int32_t height, bool wholeRows) {
        const BlendLayerStack& group = layerGroup();
        std::vector<SceneShape> shapes;
        for (int i = below(5) + 2; i > 0; i--) {
            RColor& fill = randomFill();
            edges.push_back(std::make_unique<EdgeList>());
            int32_t x0 = below(width * aa), y0 = below(height * aa);
            int32_t x1 = x0 + 1 + below(width * aa - x0), y1 = y0 + 1 + below(height * aa - y0);
            if (below(3) != 0) {
                x0 = 0, x1 = width * aa;
            }
            if (below(3) != 0 || wholeRows) {
                y0 = 0, y1 = height * aa;
            }
            edges.back()->addRect(x0, x1, y0, y1, &fill, kRuleEvenOdd);
            shapes.push_back({edges.back()->head(), &fill, below(6) == 0 ? nullptr : memberStack(group)});
        }
        return shapes;
    }
};

std::vector<uint32_t> paintGroupScene(uint32_t seed, bool shortcuts, bool flipped, bool wholeRows) {
    PackedGroupScene scene(seed);
    const int32_t width = wholeRows ? 310 : 300, height = 2 + scene.below(30);
    int32_t format = scene.below(2) == 0 ? kCanvasFormatOpaque8888 : kCanvasFormat8888;
    PixelCanvas canvas(width, height, format, flipped);
    canvas.fill32With([&] { return uint32_t(scene.random()); });
    RenderHost host;
    Rasterizer rasterizer(host);
    rasterizer.shortcuts = shortcuts;
    SceneOptions options;
    options.aa = scene.below(3) == 0 ? 4 : 1;
    options.background = scene.below(2) == 0;
    options.backgroundRgb = uint32_t(scene.random()) & 0xFFFFFF;
    for (int batch = scene.below(2); batch < 2; batch++) {
        renderScene(rasterizer, canvas, scene.randomShapes(options.aa, width, height, wholeRows), options);
    }
    return canvas.pixels32();
}

TEST(PackedGroupTest, RandomScenesPaintTheBytesOfTheGeneralPath) {
    initSpanTables();
    for (bool wholeRows : {false, true}) {
        for (uint32_t seed : sceneSeeds(300)) {
            bool flipped = seed % 3 == 1;
            ASSERT_EQ(paintGroupScene(seed, true, flipped, wholeRows),
                      paintGroupScene(seed, false, flipped, wholeRows))
                << "seed " << seed << (flipped ? ", flipped" : "") << (wholeRows ? ", whole rows" : "");
        }
    }
}

}  // namespace
