// One frame of the tile scene (a 768 × 1024 stage, a board and 20 tiles of
// two shapes each, 4× anti-aliasing) through the frame update pass into a
// view's canvas in memory: a full redraw, and a frame in which one tile
// moves (its old and new places are redrawn). Beside it cairo draws the
// same rectangles into an image surface of the same size, all of them and
// then clipped to the two places. The counter budget_ms is the 2 ms the
// game allows for drawing within a frame (text drawing joins later).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "bench/PlayerBenchSupport.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::HeadlessViewClient;
using display_testing::TileScene;

constexpr double kBudgetMs = 2.0;

// Frames of the scene; `move` makes each frame move one tile between two
// places, otherwise each frame redraws the whole stage.
void renderFrames(benchmark::State& state, bool move) {
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        HeadlessViewClient client(TileScene::kWidth, TileScene::kHeight);
        coreplayer::View view(&list, &client);
        TileScene scene(player, list);
        list.render();
        for (auto _ : state) {
            scene.changeForNextFrame(move);
            list.render();
            list.clearPresentRects();
        }
    });
    state.counters["budget_ms"] = kBudgetMs;
}

void BM_TileSceneFullRedraw(benchmark::State& state) {
    renderFrames(state, false);
}
BENCHMARK(BM_TileSceneFullRedraw)->Unit(benchmark::kMillisecond);

void BM_TileSceneOneTileMove(benchmark::State& state) {
    renderFrames(state, true);
}
BENCHMARK(BM_TileSceneOneTileMove)->Unit(benchmark::kMillisecond);

// ---- cairo, the same rectangles ----

void fillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void drawCairoScene(cairo_t* cr, int movedColumn) {
    fillRect(cr, 0, 0, TileScene::kWidth, TileScene::kHeight, TileScene::kBackground);
    const double boardW = TileScene::kColumns * (TileScene::kTileSide + TileScene::kGap) + TileScene::kGap;
    const double boardH = TileScene::kRows * (TileScene::kTileSide + TileScene::kGap) + TileScene::kGap;
    fillRect(cr, 0, TileScene::kTop, boardW, boardH, 0xBBADA0);
    static constexpr uint32_t kColours[4] = {0xEEE4DA, 0xEDE0C8, 0xF2B179, 0xF59563};
    for (int i = 0; i < TileScene::kTiles; i++) {
        const int column = i == 5 ? movedColumn : i % TileScene::kColumns;
        const double x = TileScene::tileX(column) / 20.0;
        const double y = TileScene::tileY(i / TileScene::kColumns) / 20.0;
        const double side = TileScene::kTileSide;
        fillRect(cr, x, y, side, side, kColours[i % 4]);
        fillRect(cr, x + side / 3, y + side / 3, side / 3, side / 3, 0x776E65);
    }
}

void cairoFrames(benchmark::State& state, bool move) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, TileScene::kWidth, TileScene::kHeight);
    cairo_t* cr = cairo_create(surface);
    bool there = false;
    for (auto _ : state) {
        cairo_save(cr);
        if (move) {
            there = !there;
            // The old and the new place, grown by two pixels as the stage's.
            for (int column : {1, 2}) {
                cairo_rectangle(cr, TileScene::tileX(column) / 20.0 - 2, TileScene::tileY(1) / 20.0 - 2,
                                TileScene::kTileSide + 4, TileScene::kTileSide + 4);
            }
            cairo_clip(cr);
        }
        drawCairoScene(cr, there ? 2 : 1);
        cairo_restore(cr);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["budget_ms"] = kBudgetMs;
}

void BM_CairoFullRedraw(benchmark::State& state) {
    cairoFrames(state, false);
}
BENCHMARK(BM_CairoFullRedraw)->Unit(benchmark::kMillisecond);

void BM_CairoOneTileMove(benchmark::State& state) {
    cairoFrames(state, true);
}
BENCHMARK(BM_CairoOneTileMove)->Unit(benchmark::kMillisecond);

}  // namespace
