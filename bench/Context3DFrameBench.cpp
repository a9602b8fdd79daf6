// A Stage3D frame on Mesa's llvmpipe through the GL device: 1,000 draws of a
// small triangle, each after a change of program, vertex stream, constants
// and blending, then the present. Reports the CPU time per draw call (no
// peer, no goal).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/gl/GLContext3DResources.h"
#include "tests/render/3d/support/HeadlessStage3DSurface.h"
#include "tests/render/3d/support/KgalAssembler.h"
#include "tests/render/3d/support/RecordingToplevel.h"

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kDraws = 1000;

void Context3DFrameOfDraws(benchmark::State& state) {
    HeadlessStage3DSurface* surface = HeadlessStage3DSurface::create(kSide, kSide);
    if (surface == nullptr) {
        state.SkipWithError("EGL makes no OpenGL ES context on this machine");
        return;
    }
    auto device = std::make_unique<GLContext3DDevice>(*surface);
    RecordingToplevel toplevel;
    device->detectCapabilities();
    device->configureBackBuffer(kSide, kSide, 0, true, 1.0f);
    // Two programs: one adds a constant to the position, one colours from
    // a constant.
    GLProgram3D* programs[2];
    const char* fragments[2] = {"mov oc, v0", "mov oc, fc0"};
    for (int i = 0; i < 2; i++) {
        programs[i] = static_cast<GLProgram3D*>(device->createProgram());
        const auto v = kgaltest::assemble(0, "add op, va0, vc0\nmov v0, va1");
        const auto f = kgaltest::assemble(1, fragments[i]);
        uploadProgram(*programs[i], v.data(), v.size(), f.data(), f.size(), &toplevel);
    }
    const std::vector<float> vertices = {-0.1f, -0.1f, 0, 1, 1, 0, 0, 1, 0.1f, -0.1f, 0, 1, 0, 1, 0, 1,
                                         0,     0.1f,  0, 1, 0, 0, 1, 1};
    GLVertexBuffer3D* buffers[2];
    for (auto& buffer : buffers) {
        buffer = static_cast<GLVertexBuffer3D*>(device->createVertexBuffer(3, 8, nullptr));
        buffer->upload(vertices.data(), 0, 3);
    }
    const uint16_t order[] = {0, 1, 2};
    auto* indices = static_cast<GLIndexBuffer3D*>(device->createIndexBuffer(3, nullptr));
    indices->upload(order, 0, 3);

    for (auto _ : state) {
        device->clear(0, 0, 0, 1, 0, 1, 0xff, false);
        for (int32_t i = 0; i < kDraws; i++) {
            const int k = i & 1;
            device->setProgram(programs[k]);
            device->setVertexBufferAt(0, buffers[k], 0, 64, &toplevel);
            device->setVertexBufferAt(1, buffers[k], 4, 64, &toplevel);
            const float offset[8] = {float(i % 40) / 20.0f - 1.0f, float(i / 40) / 13.0f - 1.0f, 0, 0,
                                     1,                             float(k),                    0, 1};
            device->setProgramConstantsFromFloats(0, offset, 0, 1, &toplevel);
            device->setProgramConstantsFromFloats(1, offset + 4, 0, 1, &toplevel);
            device->setBlendFactors(k ? 2 : 1, k ? 4 : 0);
            if (!device->drawTriangles(indices, -1, 0, false)) {
                state.SkipWithError("a draw was refused");
                return;
            }
        }
        bool newFrame = false;
        device->present(false, &toplevel, &newFrame);
    }
    state.counters["cpu_per_draw"] =
        benchmark::Counter(double(state.iterations()) * kDraws,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    indices->release();
    for (auto* buffer : buffers)
        buffer->release();
    for (auto* program : programs)
        program->release();
}
BENCHMARK(Context3DFrameOfDraws)->Unit(benchmark::kMillisecond);

}  // namespace
