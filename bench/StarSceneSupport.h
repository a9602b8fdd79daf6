// The drawing benchmarks' scene: 100 filled stars of 4 lines and 4 curves
// each in a 512 × 512 frame, as commands in pixels, and cairo building and
// filling the same paths each frame (the peer they are measured beside).
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace benchsupport {

constexpr int32_t kStarSceneSide = 512;

// One command of the scene, in pixels.
struct SceneCommand {
    enum Kind { kFill, kMove, kLine, kCurve, kEnd } kind;
    double x = 0, y = 0, cx = 0, cy = 0;
    uint32_t rgb = 0;
};

// 1,000 commands with their fills, moves and ends.
inline std::vector<SceneCommand> starSceneCommands() {
    std::vector<SceneCommand> out;
    for (int i = 0; i < 100; i++) {
        const double cx = 40 + (i % 10) * 48, cy = 40 + (i / 10) * 48, r = 22;
        out.push_back({SceneCommand::kFill, 0, 0, 0, 0, 0x204060u + uint32_t(i) * 0x020305u});
        out.push_back({SceneCommand::kMove, cx + r, cy});
        for (int k = 1; k <= 8; k++) {
            const double angle = k * M_PI / 4;
            const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
            if (k % 2 == 0) {
                out.push_back({SceneCommand::kLine, x, y});
            } else {
                const double mid = angle - M_PI / 8;
                out.push_back(
                    {SceneCommand::kCurve, x, y, cx + r * 0.4 * std::cos(mid), cy + r * 0.4 * std::sin(mid)});
            }
        }
        out.push_back({SceneCommand::kEnd});
    }
    return out;
}

// Each frame: a white page, then the commands' paths built and filled.
inline void paintStarSceneWithCairo(benchmark::State& state) {
    const std::vector<SceneCommand> commands = starSceneCommands();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStarSceneSide, kStarSceneSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        double penX = 0, penY = 0;
        for (const SceneCommand& c : commands) {
            switch (c.kind) {
                case SceneCommand::kFill:
                    cairo_set_source_rgb(cr, ((c.rgb >> 16) & 255) / 255.0, ((c.rgb >> 8) & 255) / 255.0,
                                         (c.rgb & 255) / 255.0);
                    break;
                case SceneCommand::kMove:
                    cairo_move_to(cr, c.x, c.y);
                    break;
                case SceneCommand::kLine:
                    cairo_line_to(cr, c.x, c.y);
                    break;
                case SceneCommand::kCurve:
                    // The quadratic as the cubic with the same curve.
                    cairo_curve_to(cr, penX + 2.0 / 3 * (c.cx - penX), penY + 2.0 / 3 * (c.cy - penY),
                                   c.x + 2.0 / 3 * (c.cx - c.x), c.y + 2.0 / 3 * (c.cy - c.y), c.x, c.y);
                    break;
                case SceneCommand::kEnd:
                    cairo_fill(cr);
                    break;
            }
            if (c.kind == SceneCommand::kMove || c.kind == SceneCommand::kLine ||
                c.kind == SceneCommand::kCurve) {
                penX = c.x;
                penY = c.y;
            }
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace benchsupport
