// The software rasterizer filling paths beside cairo (image surface, ARGB32,
// its default anti-aliasing): glyph-like curves, translucent rectangles and
// a large radial gradient, at anti-aliasing factors 4 and 16 (the
// rectangles also with every other one filled by the winding rule, so that
// one pass counts its fills both ways). Each scene is
// the same outline in both, drawn into a cleared 512 × 512 canvas. Cairo
// paints on the calling thread; so does the rasterizer in the plain runs,
// and the "Threads" runs add the platform's background pool, as the player
// paints large areas in bands.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

#include "display/geometry/Matrix.h"
#include "platform/ios/system/BackgroundThread.h"
#include "platform/ios/system/MachineInfo.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/GradientRamp.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/GradientStops.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int kSize = 512;

// Quadratic outlines in pixels: each command a move or a quadratic segment.
struct Quad {
    double x0, y0, cx, cy, x1, y1;
};

struct Scene {
    std::vector<std::vector<Quad>> shapes;  // closed outlines, one fill each
    std::vector<uint32_t> colours;          // 0xAARRGGBB
    bool mixedRules = false;                // odd outlines winding, else all even-odd
};

// Letter-sized rings and bowls of quadratic curves, 14 pixels high, in rows.
Scene glyphScene() {
    Scene scene;
    for (int row = 0; row < 24; row++) {
        for (int column = 0; column < 40; column++) {
            double x = 6 + column * 12.5, y = 8 + row * 20.75;
            double w = 5.0 + (column % 3), h = 7.0;
            std::vector<Quad> outline;
            // An outer and an inner ellipse of four quadratic arcs each.
            for (double scale : {1.0, 0.55}) {
                double rx = w * scale, ry = h * scale, cx = x + w, cy = y + h;
                outline.push_back({cx - rx, cy, cx - rx, cy - ry, cx, cy - ry});
                outline.push_back({cx, cy - ry, cx + rx, cy - ry, cx + rx, cy});
                outline.push_back({cx + rx, cy, cx + rx, cy + ry, cx, cy + ry});
                outline.push_back({cx, cy + ry, cx - rx, cy + ry, cx - rx, cy});
            }
            scene.shapes.push_back(outline);
            scene.colours.push_back(0xFF202020);
        }
    }
    return scene;
}

Scene rectangleScene() {
    Scene scene;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0, kSize - 40), size(4, 120);
    for (int i = 0; i < 400; i++) {
        double x = position(random), y = position(random), w = size(random), h = size(random);
        scene.shapes.push_back({{x, y, x + w / 2, y, x + w, y},
                                {x + w, y, x + w, y + h / 2, x + w, y + h},
                                {x + w, y + h, x + w / 2, y + h, x, y + h},
                                {x, y + h, x, y + h / 2, x, y}});
        scene.colours.push_back(0x80000000u | (random() & 0xFFFFFF));
    }
    return scene;
}

bool isLine(const Quad& q) {
    return q.cx == (q.x0 + q.x1) / 2 && q.cy == (q.y0 + q.y1) / 2;
}

// Our side: the scene's edge lists on the sub-pixel grid, built once.
struct OurScene {
    std::vector<EdgeList> edges;
    std::vector<std::unique_ptr<RColor>> fills;

    OurScene(const Scene& scene, int aa, bool radialGradient) {
        for (size_t i = 0; i < scene.shapes.size(); i++) {
            auto fill = std::make_unique<RColor>();
            uint32_t c = scene.colours[i];
            fill->setSolid(nullptr, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
            if (radialGradient) {
                MATRIX identity;
                identity.setIdentity(MatrixForm::Fixed);
                GradientDescription stops =
                    gradientStops({{0, 0xFFFFFFFF}, {128, 0xFF3080F0}, {255, 0xFF101040}});
                fill->setGradient(nullptr, false, 0, 0, identity, stops);
                // The unit circle: 256 pixels around the centre.
                fill->gradientInverse().setFixedScale(64 << 16, 64 << 16);
                fill->gradientInverse().tx = -256 << 14;
                fill->gradientInverse().ty = -256 << 14;
            }
            EdgeList list;
            auto p = [aa](double x, double y) {
                return SPOINT{int32_t(std::lround(x * aa)), int32_t(std::lround(y * aa))};
            };
            EdgeRule rule = scene.mixedRules && i % 2 ? kRuleWinding : kRuleEvenOdd;
            for (const Quad& q : scene.shapes[i]) {
                if (isLine(q)) {
                    list.addLine(p(q.x0, q.y0), p(q.x1, q.y1), fill.get(), rule);
                } else {
                    list.addCurve(p(q.x0, q.y0), p(q.cx, q.cy), p(q.x1, q.y1), fill.get(), rule);
                }
            }
            edges.push_back(std::move(list));
            fills.push_back(std::move(fill));
        }
    }
};

void runOurs(benchmark::State& state, const Scene& scene, bool radialGradient, bool threads = false) {
    int aa = int(state.range(0));
    RenderHost host;
    BackgroundThreadManager manager(testCanvasLock(), getProcessorCount());
    BackgroundRenderThreads pool(manager);
    if (threads) {
        host.setRenderThreads(&pool);
    }
    PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
    Rasterizer rasterizer(host);
    OurScene ours(scene, aa, radialGradient);
    // The rasterizer copies what it queues: the lists are linked once, as
    // a player's shape cache keeps its edges.
    std::vector<REdge*> heads;
    for (EdgeList& list : ours.edges) {
        heads.push_back(list.head());
    }
    for (auto _ : state) {
        canvas.lock(nullptr, 0);
        rasterizer.setup(&canvas, nullptr, aa);
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        for (size_t i = 0; i < heads.size(); i++) {
            rasterizer.addShape(heads[i], ours.fills[i].get());
        }
        rasterizer.finish();
        canvas.unlock(0);
        benchmark::DoNotOptimize(canvas.pixel32(kSize / 2, kSize / 2));
    }
    for (auto& fill : ours.fills) {
        fill->freeFillData();
    }
}

void runCairo(benchmark::State& state, const Scene& scene, bool radialGradient) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_radial(256, 256, 0, 256, 256, 256);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(gradient, 128 / 255.0, 0x30 / 255.0, 0x80 / 255.0, 0xF0 / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, 0x10 / 255.0, 0x10 / 255.0, 0x40 / 255.0);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (size_t i = 0; i < scene.shapes.size(); i++) {
            const std::vector<Quad>& outline = scene.shapes[i];
            cairo_new_path(cr);
            double lastX = NAN, lastY = NAN;
            for (const Quad& q : outline) {
                if (q.x0 != lastX || q.y0 != lastY) {
                    cairo_move_to(cr, q.x0, q.y0);
                }
                if (isLine(q)) {
                    cairo_line_to(cr, q.x1, q.y1);
                } else {
                    // The quadratic as the cubic with the same curve.
                    cairo_curve_to(cr, q.x0 + 2.0 / 3 * (q.cx - q.x0), q.y0 + 2.0 / 3 * (q.cy - q.y0),
                                   q.x1 + 2.0 / 3 * (q.cx - q.x1), q.y1 + 2.0 / 3 * (q.cy - q.y1), q.x1,
                                   q.y1);
                }
                lastX = q.x1;
                lastY = q.y1;
            }
            cairo_close_path(cr);
            cairo_set_fill_rule(
                cr, scene.mixedRules && i % 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            if (radialGradient) {
                cairo_set_source(cr, gradient);
            } else {
                uint32_t c = scene.colours[i];
                cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, (c >> 24) / 255.0);
            }
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface)[kSize * 2 + 8]);
    }
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

Scene gradientScene() {
    Scene scene;
    scene.shapes.push_back({{0, 0, 256, 0, 512, 0},
                            {512, 0, 512, 256, 512, 512},
                            {512, 512, 256, 512, 0, 512},
                            {0, 512, 0, 256, 0, 0}});
    scene.colours.push_back(0xFFFFFFFF);
    return scene;
}

const Scene& glyphs() {
    static const Scene scene = glyphScene();
    return scene;
}
const Scene& rectangles() {
    static const Scene scene = rectangleScene();
    return scene;
}
const Scene& mixedRuleRectangles() {
    static const Scene scene = [] {
        Scene s = rectangleScene();
        s.mixedRules = true;
        return s;
    }();
    return scene;
}
const Scene& radial() {
    static const Scene scene = gradientScene();
    return scene;
}

void BM_OursGlyphs(benchmark::State& state) {
    runOurs(state, glyphs(), false);
}
void BM_CairoGlyphs(benchmark::State& state) {
    runCairo(state, glyphs(), false);
}
void BM_OursRectangles(benchmark::State& state) {
    runOurs(state, rectangles(), false);
}
void BM_CairoRectangles(benchmark::State& state) {
    runCairo(state, rectangles(), false);
}
void BM_OursMixedRuleRectangles(benchmark::State& state) {
    runOurs(state, mixedRuleRectangles(), false);
}
void BM_CairoMixedRuleRectangles(benchmark::State& state) {
    runCairo(state, mixedRuleRectangles(), false);
}
void BM_OursRadialGradient(benchmark::State& state) {
    runOurs(state, radial(), true);
}
void BM_CairoRadialGradient(benchmark::State& state) {
    runCairo(state, radial(), true);
}
void BM_OursGlyphsThreads(benchmark::State& state) {
    runOurs(state, glyphs(), false, true);
}
void BM_OursRectanglesThreads(benchmark::State& state) {
    runOurs(state, rectangles(), false, true);
}
void BM_OursRadialGradientThreads(benchmark::State& state) {
    runOurs(state, radial(), true, true);
}

BENCHMARK(BM_OursGlyphs)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursRectangles)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoRectangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursMixedRuleRectangles)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoMixedRuleRectangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursRadialGradient)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoRadialGradient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursGlyphsThreads)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OursRectanglesThreads)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OursRadialGradientThreads)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
