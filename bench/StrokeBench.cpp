// Strokes through the stroke builder and the rasterizer beside cairo's
// stroke of the same path, width, joins and caps (image surface, ARGB32,
// its default anti-aliasing), at anti-aliasing factors 4 and 16: 300
// hairlines, one thick polyline with round joins and caps, and a spiral of
// 1,000 quadratic segments. Each frame strokes into a cleared 512 × 512
// canvas on the calling thread; ours includes building the outline. Each
// of ours reports the last frame's pixels as a checksum ("pixels"), which a
// change to the rasterizer that keeps its bytes keeps too.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "display/edges/StrokeBuilder.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int kSize = 512;

// Paths in pixels: each a move and quadratic segments (a line has its
// control at the middle).
struct Segment {
    double cx, cy, x, y;
    bool line;
};
struct Path {
    double x0, y0;
    std::vector<Segment> segments;
};
struct StrokeScene {
    std::vector<Path> paths;
    double width;  // pixels
    bool round;    // round joins and caps, else miter joins and butt caps
};

StrokeScene hairlines() {
    StrokeScene scene{{}, 0, false};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(4, kSize - 4);
    for (int i = 0; i < 300; i++) {
        double x0 = at(random), y0 = at(random), x1 = at(random), y1 = at(random);
        scene.paths.push_back({x0, y0, {{(x0 + x1) / 2, (y0 + y1) / 2, x1, y1, true}}});
    }
    return scene;
}

StrokeScene thickPolyline() {
    StrokeScene scene{{}, 12, true};
    Path path{20, 40, {}};
    for (int i = 1; i <= 60; i++) {
        double x = 20 + (i % 12) * 40 + (i % 2) * 13, y = 40 + (i / 12) * 90 + (i % 2) * 60;
        Segment previous = path.segments.empty() ? Segment{0, 0, 20, 40, true} : path.segments.back();
        path.segments.push_back({(previous.x + x) / 2, (previous.y + y) / 2, x, y, true});
    }
    scene.paths.push_back(path);
    return scene;
}

StrokeScene spiral() {
    StrokeScene scene{{}, 3, true};
    Path path{256 + 20, 256, {}};
    const int count = 1000;
    auto point = [](double t, double& x, double& y) {
        double radius = 20 + 220 * t, angle = t * 12 * M_PI;
        x = 256 + radius * std::cos(angle);
        y = 256 + radius * std::sin(angle);
    };
    for (int i = 1; i <= count; i++) {
        double x, y, mx, my, ax, ay;
        point(double(i) / count, x, y);
        point((i - 0.5) / count, mx, my);
        point((i - 1.0) / count, ax, ay);
        // The control that puts the curve's middle on the spiral.
        path.segments.push_back({2 * mx - (ax + x) / 2, 2 * my - (ay + y) / 2, x, y, false});
    }
    scene.paths.push_back(path);
    return scene;
}

StrokeScene sceneOf(int which) {
    return which == 0 ? hairlines() : which == 1 ? thickPolyline() : spiral();
}

// FNV-1a over every pixel, folded to 32 bits (exact in a counter's double).
uint32_t pixelChecksum(const PixelCanvas& canvas) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint32_t pixel : canvas.pixels32()) {
        hash = (hash ^ pixel) * 0x100000001b3ull;
    }
    return uint32_t(hash ^ (hash >> 32));
}

// paint false: the outline alone, to see where the time goes.
void strokeFrames(benchmark::State& state, bool paint) {
    StrokeScene scene = sceneOf(int(state.range(0)));
    const int aa = int(state.range(1));
    RenderHost host;
    PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
    Rasterizer rasterizer(host);
    RColor ink;
    ink.setSolid(nullptr, 0x20, 0x20, 0x80, 0xFF);
    const uint16_t flags = scene.round ? 0 : StrokeBuilder::kJoinMiter | 0x40 | 0x100;
    auto device = [aa](double v) { return int32_t(std::lround(v * aa)); };
    for (auto _ : state) {
        canvas.lock(nullptr, 0);
        rasterizer.setup(&canvas, nullptr, aa);
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        REdge* edges = nullptr;
        StrokeBuilder builder(host, &rasterizer, &edges);
        builder.lineFlags = flags;
        builder.miterLimit = 768;
        for (const Path& path : scene.paths) {
            builder.beginStroke(device(scene.width), &ink);
            SPOINT pen{device(path.x0), device(path.y0)};
            for (const Segment& s : path.segments) {
                SPOINT to{device(s.x), device(s.y)};
                SCURVE c;
                if (s.line) {
                    c.setLine(pen, to);
                } else {
                    c.set(pen, {device(s.cx), device(s.cy)}, to);
                }
                builder.addSegment(c);
                pen = to;
            }
            builder.endStroke();
        }
        if (paint) {
            rasterizer.addShape(edges, &ink);
        }
        rasterizer.finish();
        canvas.unlock(0);
        host.edgeAllocator().freeChain(edges);
        benchmark::DoNotOptimize(canvas.pixel32(8, 2));
    }
    if (paint) {
        state.counters["pixels"] = double(pixelChecksum(canvas));
    }
    ink.freeFillData();
}

void BM_StrokeBuilder(benchmark::State& state) {
    strokeFrames(state, true);
}

void BM_StrokeOutlineOnly(benchmark::State& state) {
    strokeFrames(state, false);
}

void BM_CairoStroke(benchmark::State& state) {
    StrokeScene scene = sceneOf(int(state.range(0)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    // Our width 0 is one pixel.
    cairo_set_line_width(cr, scene.width > 0 ? scene.width : 1.0);
    cairo_set_line_join(cr, scene.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, scene.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, 3.0);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0x20 / 255.0, 0x80 / 255.0);
        for (const Path& path : scene.paths) {
            cairo_new_path(cr);
            cairo_move_to(cr, path.x0, path.y0);
            double x = path.x0, y = path.y0;
            for (const Segment& s : path.segments) {
                if (s.line) {
                    cairo_line_to(cr, s.x, s.y);
                } else {
                    cairo_curve_to(cr, x + 2.0 / 3 * (s.cx - x), y + 2.0 / 3 * (s.cy - y),
                                   s.x + 2.0 / 3 * (s.cx - s.x), s.y + 2.0 / 3 * (s.cy - s.y), s.x, s.y);
                }
                x = s.x;
                y = s.y;
            }
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface)[kSize * 2 + 8]);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Scenes: 0 hairlines, 1 thick polyline, 2 spiral of curves. Each scene's
// runs follow one another, cairo's after ours: the ratios of one run
// compare times taken close together, which a machine whose speed drifts
// over the run would otherwise skew. (Ours come first, as the CSV report
// takes its columns from the first run, and only ours count pixels.)
BENCHMARK(BM_StrokeBuilder)->ArgsProduct({{0}, {4, 16}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoStroke)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeBuilder)->ArgsProduct({{1}, {4, 16}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoStroke)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeBuilder)->ArgsProduct({{2}, {4, 16}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoStroke)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeOutlineOnly)->ArgsProduct({{0, 1, 2}, {4, 16}})->Unit(benchmark::kMicrosecond);

}  // namespace
