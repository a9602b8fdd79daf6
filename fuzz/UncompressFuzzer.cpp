// libFuzzer target: decompression of outside bytes in every algorithm. The
// first byte chooses the algorithm (zlib, raw deflate, LZMA), the rest is
// the compressed data. Any input must end in a result or a failure, within
// the ceiling, without touching memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vm/library/data/Compression.h"

namespace {

// Small enough that a bomb is stopped quickly, large enough for real
// content.
constexpr uint32_t kCeiling = 16u << 20;

const Nerith::CodecMemory kMemory{std::malloc, std::free};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > UINT32_MAX)
        return 0;
    const auto algorithm = static_cast<Nerith::CompressionAlgorithmId>(data[0] % 3);
    Nerith::CodecOutput output;
    const Nerith::CodecStatus status =
        Nerith::uncompressBytes(algorithm, data + 1, uint32_t(size - 1), kCeiling, kMemory, output);
    if (status == Nerith::CodecStatus::kOk) {
        if (output.length > output.capacity || output.length > kCeiling)
            std::abort();
        // Every byte of the result is read, so that the sanitizer sees any
        // byte that was never written.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < output.length; i++)
            sum = uint8_t(sum + output.bytes[i]);
        std::free(output.bytes);
    }
    return 0;
}
