// One frame of the tile scene (a 768 × 1024 stage, a board and 20 tiles of
// two shapes each, 4× anti-aliasing) through the frame update pass into a
// view's canvas in memory: a full redraw, and a frame in which one tile
// moves (its old and new places are redrawn). Beside it cairo draws the
// same rectangles into an image surface of the same size, all of them and
// then clipped to the two places. The counter budget_ms is the 2 ms the
// game allows for drawing within a frame (text drawing joins later).
// Last, a stage of 10,000 small squares, scattered (argument 0) or in
// piles a hundred deep at a hundred places along a diagonal, each pile
// overlapping the nine before it (argument 1), all redrawn every frame,
// with cairo drawing the same squares between our frames: the counter
// cairo_ratio is our time over cairo's.
// Then the whole frame step over such a scene, as the runner plays a file
// of it: a SWF whose first frame places the 10,000 scattered squares and
// whose 59 other frames move every one of them (a PlaceObject2 move with a
// matrix each), looping; each frame is stepped (the timeline's records),
// passed for dirty areas and drawn through a view (cpu mode into its
// canvas, gpu mode through a GL context on Mesa, read back as the view
// presents), beside cairo drawing the same squares where that frame puts
// them. The argument is the stage quality: 1 medium (the runner's, which
// the gpu mode draws without anti-aliasing), 2 high.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/PlayerBenchSupport.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/PlaceInfo.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "tests/display/support/GLViewClient.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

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

// ---- 10,000 squares, redrawn whole every frame ----

constexpr int32_t kSquares = 10000;
constexpr int32_t kSquareSide = 12;  // pixels
constexpr uint32_t kSquareColours[8] = {0xEEE4DA, 0xEDE0C8, 0xF2B179, 0xF59563,
                                        0xF67C5F, 0xF65E3B, 0xEDCF72, 0x776E65};

struct ScatteredSquare {
    int32_t x, y;  // pixels
    uint32_t rgb;
};

// The same squares every run: a fixed linear congruential walk places and
// colours them, or only colours the piles.
std::vector<ScatteredSquare> scatteredSquares(bool piled) {
    std::vector<ScatteredSquare> squares;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int32_t i = 0; i < kSquares; i++) {
        const int32_t x = piled ? i % 100 : int32_t(next(TileScene::kWidth - kSquareSide));
        const int32_t y = piled ? i % 100 : int32_t(next(TileScene::kHeight - kSquareSide));
        squares.push_back({x, y, kSquareColours[next(8)]});
    }
    return squares;
}

void BM_SquaresBesideCairo(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<ScatteredSquare> squares = scatteredSquares(state.range(0) != 0);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, TileScene::kWidth, TileScene::kHeight);
    cairo_t* cr = cairo_create(surface);
    double cairoSeconds = 0, ourSeconds = 0;
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        list.setBackgroundColor(int32_t(TileScene::kBackground), -1);
        list.setStageRect({0, TileScene::kWidth * 20, 0, TileScene::kHeight * 20});
        list.setCamera({0, TileScene::kWidth * 20, 0, TileScene::kHeight * 20},
                       {0, TileScene::kWidth, 0, TileScene::kHeight}, 2, StageCamera::kShowAll);
        HeadlessViewClient client(TileScene::kWidth, TileScene::kHeight);
        coreplayer::View view(&list, &client);
        display_testing::SceneContent content(player, 10);
        SCharacter* shapes[8];
        for (int i = 0; i < 8; i++)
            shapes[i] = content.rect(uint16_t(1 + i), 0, 0, kSquareSide * 20, kSquareSide * 20,
                                     0xFF000000u | kSquareColours[i]);
        for (int32_t i = 0; i < kSquares; i++) {
            const ScatteredSquare& s = squares[size_t(i)];
            int colour = 0;
            while (kSquareColours[colour] != s.rgb)
                colour++;
            content.place(list, list.root(), shapes[colour], 1 + i, s.x * 20, s.y * 20);
        }
        list.render();
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            list.invalidateAll();
            list.render();
            list.clearPresentRects();
            const Clock::time_point ours = Clock::now();
            fillRect(cr, 0, 0, TileScene::kWidth, TileScene::kHeight, TileScene::kBackground);
            for (const ScatteredSquare& s : squares)
                fillRect(cr, s.x, s.y, kSquareSide, kSquareSide, s.rgb);
            cairo_surface_flush(surface);
            const Clock::time_point theirs = Clock::now();
            const double seconds = std::chrono::duration<double>(ours - start).count();
            ourSeconds += seconds;
            cairoSeconds += std::chrono::duration<double>(theirs - ours).count();
            state.SetIterationTime(seconds);
        }
    });
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["cairo_ms"] =
        benchmark::Counter(cairoSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cairo_ratio"] = cairoSeconds > 0 ? ourSeconds / cairoSeconds : 0;
}
BENCHMARK(BM_SquaresBesideCairo)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The whole frame step: 10,000 squares moved by the timeline ----

constexpr int32_t kBusyFrames = 60;

// Where frame `frame` (from 0) moves a square: right by frame % 8 pixels
// and down by frame % 5.
ScatteredSquare movedSquare(const ScatteredSquare& square, int32_t frame) {
    return {square.x + frame % 8, square.y + frame % 5, square.rgb};
}

int colourIndexOf(uint32_t rgb) {
    int colour = 0;
    while (kSquareColours[colour] != rgb)
        colour++;
    return colour;
}

std::vector<uint8_t> busyFrameSwf(const std::vector<ScatteredSquare>& squares) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.setBackgroundColor(0xFF000000u | TileScene::kBackground);
    for (int i = 0; i < 8; i++) {
        const auto id = uint16_t(1 + i);
        timeline.defineTag(id, SwfTag::kDefineShape3,
                           SwfGen::roundRectShapeBody(id, SwfGen::RoundRect{{0, kSquareSide * 20, 0, kSquareSide * 20},
                                                                            0xFF000000u | kSquareColours[i]}));
    }
    for (int32_t frame = 0; frame < kBusyFrames; frame++) {
        for (size_t i = 0; i < squares.size(); i++) {
            const ScatteredSquare at = movedSquare(squares[i], frame);
            SwfGen::SwfBuffer place;
            place.ui8(frame == 0 ? PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix
                                 : PlaceInfo::kMove | PlaceInfo::kHasMatrix);
            place.ui16(uint32_t(1 + i));
            if (frame == 0)
                place.ui16(uint32_t(1 + colourIndexOf(at.rgb)));
            MATRIX m;
            m.setTranslation(at.x * 20, at.y * 20, MatrixForm::Fixed);
            place.matrix(m);
            timeline.tag(SwfTag::kPlaceObject2, place);
        }
        timeline.showFrame();
    }
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameSize = {0, TileScene::kWidth * 20, 0, TileScene::kHeight * 20};
    header.frameCount = kBusyFrames;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

template <class Client>
void busyFramesBesideCairo(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<ScatteredSquare> squares = scatteredSquares(false);
    const std::vector<uint8_t> file = busyFrameSwf(squares);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, TileScene::kWidth, TileScene::kHeight);
    cairo_t* cr = cairo_create(surface);
    double cairoSeconds = 0, ourSeconds = 0;
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        ScriptPlayer* root = player.rootPlayer();
        root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
        root->checkLoadedFrames();
        player.setQualityByName(state.range(0) == 0 ? "LOW" : state.range(0) == 1 ? "MEDIUM" : "HIGH");
        Client client(TileScene::kWidth, TileScene::kHeight);
        coreplayer::View view(&list, &client);
        view.updateLayout(0);
        // The first frame places the squares and reads their shapes.
        if (player.idle(0) == 1)
            player.advanceFrame();
        list.render();
        if (list.root()->firstChild() == nullptr) {
            state.SkipWithError("the file placed nothing");
            return;
        }
        int32_t frame = 1;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            if (player.idle(0) == 1)
                player.advanceFrame();
            list.render();
            list.clearPresentRects();
            const Clock::time_point ours = Clock::now();
            fillRect(cr, 0, 0, TileScene::kWidth, TileScene::kHeight, TileScene::kBackground);
            for (const ScatteredSquare& s : squares) {
                const ScatteredSquare at = movedSquare(s, frame);
                fillRect(cr, at.x, at.y, kSquareSide, kSquareSide, at.rgb);
            }
            cairo_surface_flush(surface);
            const Clock::time_point theirs = Clock::now();
            const double seconds = std::chrono::duration<double>(ours - start).count();
            ourSeconds += seconds;
            cairoSeconds += std::chrono::duration<double>(theirs - ours).count();
            state.SetIterationTime(seconds);
            frame = (frame + 1) % kBusyFrames;
        }
    });
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["cairo_ms"] = benchmark::Counter(cairoSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cairo_ratio"] = cairoSeconds > 0 ? ourSeconds / cairoSeconds : 0;
}

void BM_BusyFrameCpuBesideCairo(benchmark::State& state) {
    busyFramesBesideCairo<HeadlessViewClient>(state);
}
BENCHMARK(BM_BusyFrameCpuBesideCairo)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BusyFrameGpuBesideCairo(benchmark::State& state) {
    if (!ioskit::GLContext::isAvailable()) {
        state.SkipWithError("EGL makes no OpenGL ES context on this machine");
        return;
    }
    busyFramesBesideCairo<display_testing::GpuViewClient>(state);
    ioskit::GLContext::setCurrentContext(nullptr);
}
BENCHMARK(BM_BusyFrameGpuBesideCairo)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
