#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "display/geometry/Matrix.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/GradientRamp.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/GradientStops.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RandomScene.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/render/software/support/SceneSeeds.h"

namespace {

// A scene that touches every painter: opaque and translucent solids,
// linear, radial and focal gradients, a smoothed, rotated bitmap with a
// colour transform, curves, both fill rules, and a blend group around the
// bitmap and two solids.
struct BandScene {
    RColor opaque, translucent, linear, radial, focal, bitmap, multiplied, screened;
    SBitmapCore pixels;
    BlendLayerStack group;
    EdgeList a, b, c, d, e, f, g, h;

    explicit BandScene(int aa) {
        EXPECT_TRUE(pixels.setup(bm32Bit, 7, 5, nullptr, false, false));
        pixels.setAlphaPresent(true);
        for (int32_t i = 0; i < 35; i++) {
            uint32_t alpha = 100 + 4 * uint32_t(i);
            uint32_t argb = alpha << 24 | (uint32_t(i * 7) % alpha) << 16 | (uint32_t(i * 13) % alpha);
            std::memcpy(pixels.bits() + (i / 7) * pixels.rowBytes() + 4 * (i % 7), &argb, 4);
        }
        ColorTransform tint;
        tint.greenOffset = 40;
        tint.classify();
        MATRIX placement;
        placement.setIdentity(MatrixForm::Fixed);
        bitmap.setBitmap(&tint, &pixels, placement, false, true);
        bitmap.bitmapInverse().setFixedScale(11000, 9000);  // about six and seven pixels a texel
        bitmap.bitmapInverse().b.fixed = 3000;
        bitmap.bitmapInverse().c.fixed = -2000;
        multiplied.setSolid(nullptr, 200, 30, 90, 255);
        screened.setSolid(nullptr, 20, 220, 90, 180);
        group.count = 1;
        group.layerIds[0] = 3;
        group.blendModes[0] = kBlendMultiply;
        ColorTransform fade;
        fade.alphaMultiplier = 200;
        fade.redOffset = -30;
        fade.classify();
        group.setTransform(0, fade, nullptr);
        opaque.setSolid(nullptr, 30, 120, 200, 255);
        translucent.setSolid(nullptr, 250, 40, 40, 140);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        GradientDescription stops = gradientStops({{0, 0xFF102030}, {128, 0xC0F0E020}, {255, 0xFF2040F0}});
        linear.setGradient(nullptr, true, kSpreadReflect << kSpreadShift, 0, identity, stops);
        linear.gradientInverse().setFixedScale(600 << 16, 600 << 16);  // a period of 53 pixels
        linear.gradientInverse().b.fixed = 200 << 16;
        radial.setGradient(nullptr, false, 0, 0, identity, stops);
        radial.gradientInverse().setFixedScale(400 << 16, 400 << 16);  // a radius of 41 pixels
        radial.gradientInverse().tx = -100 * 102400;
        radial.gradientInverse().ty = -60 * 102400;
        focal.setGradient(nullptr, false, kSpreadRepeat << kSpreadShift, 0x60, identity, stops);
        focal.gradientInverse().setFixedScale(300 << 16, 250 << 16);  // a radius of about 55 pixels
        focal.gradientInverse().c.fixed = 40 << 16;
        focal.gradientInverse().tx = -100 * 76800;
        focal.gradientInverse().ty = -75 * 64000;
        auto s = [aa](int32_t v) { return v * aa; };
        a.addRect(s(5), s(190), s(4), s(140), &opaque, kRuleEvenOdd);
        b.addCurve({s(10), s(10)}, {s(180), s(40)}, {s(60), s(145)}, &linear, kRuleEvenOdd);
        b.addLine({s(60), s(145)}, {s(10), s(10)}, &linear, kRuleEvenOdd);
        c.addPolygon({{s(40) + 1, s(20) + 3}, {s(170) - 2, s(30)}, {s(150), s(130) + 1}, {s(30), s(110)}},
                     &radial, kRuleWinding);
        d.addCurve({s(100), s(0)}, {s(200), s(75)}, {s(100), s(150)}, &focal, kRuleWinding);
        d.addCurve({s(100), s(150)}, {s(0), s(75)}, {s(100), s(0)}, &focal, kRuleWinding);
        e.addRect(s(20) + 1, s(120) + 3, s(50) + 2, s(90) + 1, &translucent, kRuleEvenOdd);
        e.addRect(s(60), s(180), s(70), s(100), &translucent, kRuleEvenOdd);
        f.addPolygon({{s(5), s(100) + 1}, {s(120) + 2, s(95)}, {s(90), s(148)}}, &bitmap, kRuleEvenOdd);
        g.addRect(s(70) + 1, s(160) + 2, s(20), s(120) + 3, &multiplied, kRuleEvenOdd);
        h.addCurve({s(110), s(10)}, {s(210), s(60)}, {s(110), s(140)}, &screened, kRuleEvenOdd);
        h.addLine({s(110), s(140)}, {s(110), s(10)}, &screened, kRuleEvenOdd);
    }

    std::vector<SceneShape> shapes() {
        return {{a.head(), &opaque},
                {b.head(), &linear},
                {c.head(), &radial},
                {d.head(), &focal},
                {e.head(), &translucent},
                {f.head(), &bitmap, &group},
                {g.head(), &multiplied, &group},
                {h.head(), &screened, &group}};
    }
};

// The platform's pool as a four-processor device has it: three threads
// can be claimed, the fourth processor is the calling thread's.
struct FourProcessorPool {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
};

TEST(RasterizerThreadsTest, OneAndManyThreadsWriteTheSameBytes) {
    FourProcessorPool threads;
    BackgroundRenderThreads& pool = threads.pool;
    for (int32_t format : {kCanvasFormat555, kCanvasFormat8888}) {
        for (int aa : {1, 2, 4, 8, 16}) {
            for (int version : {9, 13}) {  // fixed and float edge stepping
                RenderHost alone, banded;
                alone.setContentVersion(version);
                banded.setContentVersion(version);
                banded.setRenderThreads(&pool);
                PixelCanvas single(200, 150, format), threaded(200, 150, format);
                BandScene first(aa), second(aa);
                renderScene(alone, single, first.shapes(), {.aa = aa, .backgroundRgb = 0x808080});
                int before = pool.jobsStarted();
                renderScene(banded, threaded, second.shapes(), {.aa = aa, .backgroundRgb = 0x808080});
                EXPECT_EQ(pool.jobsStarted(), before + 3) << "aa " << aa;
                EXPECT_EQ(std::memcmp(single.memory(), threaded.memory(), size_t(single.stride()) * 150), 0)
                    << "format " << format << " aa " << aa << " version " << version;
            }
        }
    }
}

TEST(RasterizerThreadsTest, RandomScenesPaintTheSameBytesInBands) {
    // The large scenes among them are painted in bands, each band starting
    // without the rows above it to replay or copy.
    FourProcessorPool threads;
    for (uint32_t seed : sceneSeeds(120)) {
        for (bool straightCurves : {false, true}) {
            RandomSceneOptions options{.straightCurves = straightCurves};
            EXPECT_EQ(paintRandomScene(seed, &threads.pool, options),
                      paintRandomScene(seed, nullptr, options))
                << "seed " << seed << (straightCurves ? " with straight curves" : "");
        }
    }
}

TEST(RasterizerThreadsTest, RowsCopiedFromTheRowAboveAndGlyphRowsPaintTheSameBytesInBands) {
    // A band's first row has no row above of its own to copy from; glyph
    // rows gather their spans in the pixel cells of each band.
    FourProcessorPool threads;
    const RandomSceneOptions kinds[] = {
        {.solidRectangles = true},
        {.solidRectangles = true, .smallRectangles = true},
        {.solidRectangles = true, .smallRectangles = true, .evenOddOnly = true},
        {.solidRectangles = true, .smallRectangles = true, .mixedRuleFills = true},
        {.glyphs = true}};
    for (const RandomSceneOptions& options : kinds) {
        for (uint32_t seed : sceneSeeds(40)) {
            EXPECT_EQ(paintRandomScene(seed, &threads.pool, options),
                      paintRandomScene(seed, nullptr, options))
                << "seed " << seed << (options.smallRectangles ? ", small" : "")
                << (options.evenOddOnly ? ", even-odd" : "")
                << (options.mixedRuleFills ? ", fills of both rules" : "")
                << (options.glyphs ? " of glyphs" : "");
        }
    }
}

TEST(RasterizerThreadsTest, RemainderRowsGoToTheCallingThread) {
    // 100 pixel rows at AA 4 among 2 workers and the caller: 33 pixel rows
    // (132 sub-rows) for each worker, the remaining 34 for the caller.
    EXPECT_EQ(Rasterizer::bandHeight(400, 4, 2), 132);
    EXPECT_EQ(Rasterizer::bandHeight(100, 1, 2), 33);
    EXPECT_EQ(Rasterizer::bandHeight(60, 16, 3), 0);  // too few rows: the caller paints all
}

TEST(RasterizerThreadsTest, SmallAreasStayOnTheCallingThread) {
    FourProcessorPool threads;
    BackgroundRenderThreads& pool = threads.pool;
    RenderHost host;
    host.setRenderThreads(&pool);
    PixelCanvas canvas(60, 60, kCanvasFormat8888);  // 3600 pixels
    BandScene scene(1);
    renderScene(host, canvas, scene.shapes(), {.aa = 1});
    EXPECT_EQ(pool.jobsStarted(), 0);
}

}  // namespace
