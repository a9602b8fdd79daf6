// ByteArray's compression path (the codec with the project's allocator)
// beside direct zlib calls with the same settings, on the same 1 MiB of
// text. The ratio of each pair is the codec's overhead.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "memory/SystemMalloc.h"
#include "vm/library/data/Compression.h"

namespace {

using Nerith::CodecMemory;
using Nerith::CodecOutput;
using Nerith::CompressionAlgorithmId;

constexpr uint32_t kInputSize = 1u << 20;
constexpr uint32_t kCeiling = 0xFFFFDFFF;

const CodecMemory kMemory{
    [](size_t size) { return TXgc::systemMalloc(size, TXgc::kSystemMallocCanFail); },
    [](void* block) { TXgc::systemFree(block); },
};

// Text with repeats and variety, fixed by its seed.
const std::vector<uint8_t>& input() {
    static const std::vector<uint8_t> text = [] {
        std::vector<uint8_t> bytes(kInputSize);
        uint32_t state = 2048;
        for (uint8_t& byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = uint8_t("tile merge slide score 0123456789\n"[(state >> 16) % 34]);
        }
        return bytes;
    }();
    return text;
}

const std::vector<uint8_t>& packed() {
    static const std::vector<uint8_t> bytes = [] {
        CodecOutput output;
        Nerith::compressBytes(CompressionAlgorithmId::kZlib, input().data(), kInputSize, kCeiling, kMemory, output);
        std::vector<uint8_t> copy(output.bytes, output.bytes + output.length);
        kMemory.release(output.bytes);
        return copy;
    }();
    return bytes;
}

void CodecCompress(benchmark::State& state) {
    for (auto _ : state) {
        CodecOutput output;
        Nerith::compressBytes(CompressionAlgorithmId::kZlib, input().data(), kInputSize, kCeiling, kMemory, output);
        benchmark::DoNotOptimize(output.bytes);
        kMemory.release(output.bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kInputSize);
}
BENCHMARK(CodecCompress)->Unit(benchmark::kMillisecond);

// deflateInit2 with the codec's settings, one deflate into a bound-sized
// buffer.
void ZlibCompress(benchmark::State& state) {
    for (auto _ : state) {
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> out(deflateBound(&stream, kInputSize));
        stream.next_in = const_cast<Bytef*>(input().data());
        stream.avail_in = kInputSize;
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kInputSize);
}
BENCHMARK(ZlibCompress)->Unit(benchmark::kMillisecond);

void CodecUncompress(benchmark::State& state) {
    for (auto _ : state) {
        CodecOutput output;
        Nerith::uncompressBytes(CompressionAlgorithmId::kZlib, packed().data(), uint32_t(packed().size()), kCeiling,
                                kMemory, output);
        benchmark::DoNotOptimize(output.bytes);
        kMemory.release(output.bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kInputSize);
}
BENCHMARK(CodecUncompress)->Unit(benchmark::kMillisecond);

// zlib's own one-call uncompress into a buffer of the known size.
void ZlibUncompress(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> out(kInputSize);
        uLongf length = kInputSize;
        ::uncompress(out.data(), &length, packed().data(), uLong(packed().size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kInputSize);
}
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
