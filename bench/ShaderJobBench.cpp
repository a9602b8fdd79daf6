// A shader job over a 512 × 512 image with a colour-matrix program (sample,
// a 4 × 5 matrix, store), on one worker and on one per processor, beside
// the colour matrix filter on the same image; and the interpreter's own
// rate, reported as instructions per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "display/filters/ColorMatrixFilter.h"
#include "platform/ios/system/MachineInfo.h"
#include "render/shader/ShaderInterpreter.h"
#include "render/shader/ShaderJobWorkers.h"
#include "tests/render/shader/support/ShaderProgramBuilder.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kSide = 512;
// A saturation-like mix with offsets: every element used.
constexpr float kMatrix[20] = {0.6f,  0.3f, 0.1f, 0.0f, 10.0f, 0.2f, 0.7f, 0.1f, 0.0f, -5.0f,
                               0.1f,  0.2f, 0.7f, 0.0f, 3.0f,  0.0f, 0.0f, 0.0f, 0.9f, 0.0f};

std::vector<uint32_t> sourceImage() {
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    uint32_t seed = 12345;
    for (uint32_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t alpha = 255;
        p = alpha << 24 | (seed >> 8 & 0xFFFFFF);
    }
    return pixels;
}

// out_i = m[5i] r + m[5i+1] g + m[5i+2] b + m[5i+3] a + m[5i+4] / 255, the
// input sampled at the output pixel.
std::shared_ptr<CompiledShader> colourMatrixShader(std::vector<uint32_t>& source) {
    ShaderProgramBuilder b(63);
    for (uint32_t i = 0; i < 20; i++)
        b.constant(20 + i, i % 5 == 4 ? kMatrix[i] / 255.0f : kMatrix[i]);
    b.coordX(0, 0).coordY(1, 0).sample(4, 1, 0, 1);
    for (uint32_t row = 0; row < 4; row++) {
        const uint32_t out = 8 + row, m = 20 + 5 * row;
        b.binary(kShaderMul, out, 4, m);
        for (uint32_t c = 1; c < 4; c++) {
            b.binary(kShaderMul, 12, 4 + c, m + c);
            b.binary(kShaderAdd, out, out, 12);
        }
        b.binary(kShaderAdd, out, out, m + 4);
    }
    b.store(8).endGroup();
    auto shader = std::make_shared<CompiledShader>();
    shader->program = b.build();
    shader->images[1] = {kSide, kSide, ShaderImageDescriptor::makeFormat(kShaderImageBytes, 4, kSide * 4),
                         reinterpret_cast<uint8_t*>(source.data())};
    return shader;
}

void BM_ShaderJobColourMatrix(benchmark::State& state) {
    std::vector<uint32_t> source = sourceImage();
    auto shader = colourMatrixShader(source);
    const int workerCount = state.range(0) == 0 ? getProcessorCount() : int(state.range(0));
    ShaderJobWorkers workers(workerCount);
    for (auto _ : state) {
        auto job = std::make_shared<ShaderJobWork>();
        job->program = shader;
        job->width = job->height = kSide;
        job->rowBytes = kSide * 4;
        job->allocateBuffer();
        workers.add(job);
        workers.waitForAll();
        workers.removeHead();
        benchmark::DoNotOptimize(job->buffer.get());
    }
    state.counters["workers"] = workers.threadCount();
}

void BM_ColorMatrixFilter(benchmark::State& state) {
    PixelCanvas source{kSide, kSide, kCanvasFormat8888}, dest{kSide, kSide, kCanvasFormat8888};
    std::vector<uint32_t> pixels = sourceImage();
    size_t i = 0;
    source.fill32With([&] { return pixels[i++]; });
    ColorMatrixFilter filter;
    std::memcpy(filter.matrix, kMatrix, sizeof kMatrix);
    filter.prepare();
    const SRECT whole{0, kSide, 0, kSide};
    for (auto _ : state) {
        filter.applyFilter(&source, whole, &dest, whole, whole, {}, FilterContext{});
        benchmark::DoNotOptimize(dest.memory());
    }
}

// One interpreter over the whole image: executed instructions per second.
void BM_InterpreterInstructions(benchmark::State& state) {
    std::vector<uint32_t> source = sourceImage();
    auto shader = colourMatrixShader(source);
    std::vector<uint32_t> out(size_t(kSide) * kSide);
    shader->images[0] = {kSide, kSide, ShaderImageDescriptor::makeFormat(kShaderImageBytes, 4, kSide * 4),
                         reinterpret_cast<uint8_t*>(out.data())};
    auto interpreter = createShaderInterpreters(*shader, false);
    for (auto _ : state) {
        interpreter->setImageMapping(0, 0.5f, 0.5f, 1, 0, 0, 1);
        interpreter->runSpan(kSide, kSide, 4);
        benchmark::DoNotOptimize(out.data());
    }
    // Every pass runs the program after its header once.
    const double perRun = double(kSide) * kSide / 4 * double(shader->program.size() - 1);
    state.counters["instructions"] =
        benchmark::Counter(perRun * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ShaderJobColourMatrix)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterInstructions)->Unit(benchmark::kMillisecond);
