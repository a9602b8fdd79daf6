// A frame of the game's size through each display context: the whole
// stage canvas unlocked (its rows uploaded) and presented into the layer,
// read back as a headless run reads it. The direct mode (OpenGL ES 2, the
// lockable texture) beside the cpu mode (the OpenGL ES 1 quad).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "render/gpu/context/CGDisplayContext.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLRenderTargetHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

// The phone's screen in pixels, as the game runs.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 1136;

class BenchHost final : public GLRenderTargetHost, public DisplayContextView {
public:
    explicit BenchHost(ioskit::GLContext* context) : m_context(context), m_layer(kWidth, kHeight) {}
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        out = SurfaceConfig{};
        out.pixelWidth = kWidth;
        out.pixelHeight = kHeight;
        out.presentable = true;
        out.redBits = out.greenBits = out.blueBits = out.alphaBits = 8;
        return true;
    }
    ioskit::GLContext* renderContext() const override { return m_context; }
    ioskit::EAGLLayer* stageLayer() const override { return &m_layer; }
    int32_t stageQuality() const override { return 2; }
    int32_t stageColour() const override { return 0; }
    bool isFullScreen() const override { return false; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override {
        *width = kWidth;
        *height = kHeight;
    }
    SRECT stageRect() const override { return SRECT::empty(); }
    ioskit::EAGLLayer& layer() { return m_layer; }

private:
    ioskit::GLContext* m_context;
    mutable ioskit::EAGLLayer m_layer;
};

void paintFrame(Canvas& canvas, uint32_t seed) {
    canvas.lock(nullptr, 0);
    for (int32_t y = 0; y < canvas.height(); y++) {
        auto* row = reinterpret_cast<uint32_t*>(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y));
        for (int32_t x = 0; x < canvas.width(); x++)
            row[x] = 0xff000000u | (uint32_t(x + seed) & 0xff) << 16 | (uint32_t(y) & 0xff) << 8;
    }
    canvas.unlock(0);
}

void BM_CpuModePresent(benchmark::State& state) {
    auto context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES1);
    if (context == nullptr) {
        state.SkipWithError("no OpenGL ES 1 context");
        return;
    }
    BenchHost host(context.get());
    CGDisplayContext display({&host, context.get(), &host.layer(), &testCanvasLock(), nullptr}, kWidth, kHeight,
                             kCanvasFormatOpaque8888);
    display.initSurface();
    uint32_t seed = 0;
    for (auto _ : state) {
        paintFrame(*display.stageCanvas(), seed++);
        display.present();
    }
}

void BM_DirectModePresent(benchmark::State& state) {
    auto context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
    if (context == nullptr) {
        state.SkipWithError("no OpenGL ES 2 context");
        return;
    }
    BenchHost host(context.get());
    GLDirectDisplayContext display({&host, &host, &testCanvasLock(), nullptr}, kWidth, kHeight);
    if (!display.initialize()) {
        state.SkipWithError("the direct context does not initialise");
        return;
    }
    uint32_t seed = 0;
    for (auto _ : state) {
        paintFrame(*display.stageCanvas(), seed++);
        display.present();
    }
}

BENCHMARK(BM_CpuModePresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectModePresent)->Unit(benchmark::kMillisecond);

}  // namespace
