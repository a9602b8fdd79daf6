// Whole-buffer compression and decompression with zlib, raw deflate and
// LZMA, apart from any byte store: the byte array replaces its contents
// with what these produce, and the decompression fuzz target drives them
// directly. Every allocation goes through the caller's allocator, which may
// fail; no output ever grows past the caller's ceiling, whatever a stream
// announces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nerith {

enum class CompressionAlgorithmId : uint32_t {
    kZlib = 0,     // deflate with the zlib wrapper
    kDeflate = 1,  // raw deflate
    kLzma = 2,     // LZMA with a 13-byte header (below)
};

// The LZMA layout: 5 property bytes, the uncompressed length as a
// little-endian 32-bit number, 4 zero bytes (the high half of a 64-bit
// length), then the stream.
inline constexpr uint32_t kLzmaHeaderSize = 13;

enum class CodecStatus {
    kOk,
    kCorrupt,      // not a complete stream of the algorithm
    kTooLarge,     // the result would pass the ceiling
    kOutOfMemory,  // the allocator refused
};

// The allocator of the buffers and of the libraries' own state.
struct CodecMemory {
    void* (*allocate)(size_t size);  // null on failure
    void (*release)(void* block);
};

// A result: `length` bytes at `bytes`, in a block of `capacity` bytes from
// the codec's allocator, which the caller owns once the status is kOk.
struct CodecOutput {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    uint32_t capacity = 0;
};

// `length` bytes of `input` compressed; the output is at most `ceiling`
// bytes long (kTooLarge past it).
CodecStatus compressBytes(CompressionAlgorithmId algorithm, const uint8_t* input, uint32_t length,
                          uint32_t ceiling, const CodecMemory& memory, CodecOutput& output);

// `length` bytes of `input` decompressed. Bytes after the end of a zlib or
// deflate stream are ignored. An LZMA header announcing more than
// `ceiling` bytes fails before anything is allocated; inflating stops at
// `ceiling` bytes.
CodecStatus uncompressBytes(CompressionAlgorithmId algorithm, const uint8_t* input, uint32_t length,
                            uint32_t ceiling, const CodecMemory& memory, CodecOutput& output);

}  // namespace Nerith
