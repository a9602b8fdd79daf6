// The tile scene's frame (a 768 × 1024 stage, a board and 20 tiles of two
// shapes each, as the game draws it) in gpu mode and in cpu mode on Mesa:
// a full redraw, and a frame in which one tile moves. Gpu mode runs the
// display list's render pass through the render interface into an
// offscreen target and waits for llvmpipe to finish (glFinish); cpu mode
// paints the dirty area in software into the view's canvas (its present,
// the same in both modes' cost apart, is DisplayPresentBench's). The
// reported time is wall time; cpu_ms_per_frame is the CPU time of the whole
// process (getrusage: the driver's threads and the paint threads included)
// divided by the frames. No goal: llvmpipe is itself software.
// Then the same two frames in gpu mode as a player runs them: the display
// list's frame update pass through a view whose display is the gpu
// context on Mesa, presented and read back into the layer, at the stage
// quality of the argument (1 medium, drawn without anti-aliasing, 2 high,
// into a multisampled framebuffer); the counter drawn_px is the pixels of
// the presentation rectangles of a frame.
// Last, the first gpu frame of the filter scene (a square per filter kind,
// each in a sprite of its own, a cached sprite cut by a cached mask, a
// scrolled sprite with a shadow) on a render interface of its own, as a
// player's first frame: the programs its passes need are made there. The
// counters are the keys asked for and the GL programs made.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/PlayerBenchSupport.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "tests/display/support/FilterScene.h"
#include "tests/display/support/GLViewClient.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using display_testing::TileScene;

// User and system time of every thread of the process, in milliseconds.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void cpuFrames(benchmark::State& state, bool move) {
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        HeadlessViewClient client(TileScene::kWidth, TileScene::kHeight);
        coreplayer::View view(&list, &client);
        TileScene scene(player, list);
        list.render();
        const double cpuBefore = processCpuMs();
        for (auto _ : state) {
            scene.changeForNextFrame(move);
            list.render();
            list.clearPresentRects();
        }
        state.counters["cpu_ms_per_frame"] = (processCpuMs() - cpuBefore) / double(state.iterations());
    });
}

void gpuFrames(benchmark::State& state, bool move) {
    if (!ioskit::GLContext::isAvailable()) {
        state.SkipWithError("EGL makes no OpenGL ES context on this machine");
        return;
    }
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        HeadlessViewClient client(TileScene::kWidth, TileScene::kHeight);
        coreplayer::View view(&list, &client);
        TileScene scene(player, list);
        const int32_t size = std::max(TileScene::kWidth, TileScene::kHeight);
        auto glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        StageHost host;
        host.context = glContext.get();
        auto layer = std::make_unique<ioskit::EAGLLayer>(size, size);
        host.layer = layer.get();
        GLGPUDisplayContext context(GLDisplayTarget{&host, &host, &testCanvasLock(), nullptr}, size, size);
        if (!context.initialize()) {
            state.SkipWithError("the gpu display context did not start");
            return;
        }
        {
            GLRenderInterface ri(context);
            OffscreenTestTarget target(context, size);
            ri.setupTextureFormats();
            ri.setStageProvider(&target);
            const SRECT stage{0, TileScene::kWidth, 0, TileScene::kHeight};
            // The first frame reads the shapes into GPU geometry.
            list.updateScreenGpu(ri, stage);
            glFinish();
            const double cpuBefore = processCpuMs();
            for (auto _ : state) {
                scene.changeForNextFrame(move);
                if (!list.updateScreenGpu(ri, stage)) {
                    state.SkipWithError("the render pass did not open");
                    break;
                }
                glFinish();
            }
            state.counters["cpu_ms_per_frame"] = (processCpuMs() - cpuBefore) / double(state.iterations());
        }
        ioskit::GLContext::setCurrentContext(nullptr);
    });
}

// Frames through the view: update pass, stage pass, present.
void gpuViewFrames(benchmark::State& state, bool move) {
    if (!ioskit::GLContext::isAvailable()) {
        state.SkipWithError("EGL makes no OpenGL ES context on this machine");
        return;
    }
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        display_testing::GpuViewClient client(TileScene::kWidth, TileScene::kHeight);
        client.host.quality = int32_t(state.range(0));
        coreplayer::View view(&list, &client);
        TileScene scene(player, list);
        // The first frame makes the display and reads the shapes.
        list.render();
        list.clearPresentRects();
        double pixels = 0;
        const double cpuBefore = processCpuMs();
        for (auto _ : state) {
            scene.changeForNextFrame(move);
            list.render();
            for (int32_t i = 0; i < list.presentRectCount(); i++) {
                const SRECT& r = list.presentRect(i);
                pixels += double(r.xmax - r.xmin) * double(r.ymax - r.ymin);
            }
            list.clearPresentRects();
        }
        state.counters["cpu_ms_per_frame"] = (processCpuMs() - cpuBefore) / double(state.iterations());
        state.counters["drawn_px"] = pixels / double(state.iterations());
    });
    ioskit::GLContext::setCurrentContext(nullptr);
}

void BM_GpuModeFullRedraw(benchmark::State& state) {
    gpuFrames(state, false);
}
BENCHMARK(BM_GpuModeFullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GpuModeOneTileMove(benchmark::State& state) {
    gpuFrames(state, true);
}
BENCHMARK(BM_GpuModeOneTileMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GpuViewFullRedraw(benchmark::State& state) {
    gpuViewFrames(state, false);
}
BENCHMARK(BM_GpuViewFullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GpuViewOneTileMove(benchmark::State& state) {
    gpuViewFrames(state, true);
}
BENCHMARK(BM_GpuViewOneTileMove)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuModeFullRedraw(benchmark::State& state) {
    cpuFrames(state, false);
}
BENCHMARK(BM_CpuModeFullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuModeOneTileMove(benchmark::State& state) {
    cpuFrames(state, true);
}
BENCHMARK(BM_CpuModeOneTileMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterSceneFirstGpuFrame(benchmark::State& state) {
    if (!ioskit::GLContext::isAvailable()) {
        state.SkipWithError("EGL makes no OpenGL ES context on this machine");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const int32_t width = display_testing::kFilterSceneWidth, height = display_testing::kFilterSceneHeight;
    const int32_t size = std::max(width, height);
    size_t keys = 0, programs = 0;
    for (auto _ : state) {
        benchsupport::withPlayer([&](CTPlayer& player) {
            DisplayList& list = *player.displayList();
            SceneContent content(player, 10);
            list.setBackgroundColor(0xFFFFFF, -1);
            list.setStageRect({0, width * 20, 0, height * 20});
            list.setCamera({0, width * 20, 0, height * 20}, {0, width, 0, height}, 2, StageCamera::kShowAll);
            display_testing::buildFilterScene(content, list);
            auto glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
            StageHost host;
            host.context = glContext.get();
            auto layer = std::make_unique<ioskit::EAGLLayer>(size, size);
            host.layer = layer.get();
            GLGPUDisplayContext context(GLDisplayTarget{&host, &host, &testCanvasLock(), nullptr}, size, size);
            if (!context.initialize()) {
                state.SkipWithError("the gpu display context did not start");
                return;
            }
            {
                const Clock::time_point start = Clock::now();
                GLRenderInterface ri(context);
                OffscreenTestTarget target(context, size);
                ri.setupTextureFormats();
                ri.setStageProvider(&target);
                if (!list.updateScreenGpu(ri, SRECT{0, width, 0, height}))
                    state.SkipWithError("the render pass did not open");
                target.resolvedPixels();
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
                keys = ri.programCache().size();
                programs = ri.programCache().programCount();
            }
            ioskit::GLContext::setCurrentContext(nullptr);
        });
    }
    state.counters["keys"] = double(keys);
    state.counters["programs"] = double(programs);
}
BENCHMARK(BM_FilterSceneFirstGpuFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
