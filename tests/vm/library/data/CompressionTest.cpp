// The codec under the byte array's compression: every algorithm reads back
// what it wrote, broken input fails instead of giving a short result, and
// no stream makes it allocate past the ceiling, whatever it announces.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vm/library/data/Compression.h"

namespace Nerith::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// An allocator that remembers its largest request and can be told to fail.
struct WatchedMemory {
    static inline size_t largest = 0;
    static inline bool failing = false;
    static void* allocate(size_t size) {
        largest = std::max(largest, size);
        return failing ? nullptr : std::malloc(size);
    }
    static void release(void* block) { std::free(block); }
    static CodecMemory memory() {
        largest = 0;
        failing = false;
        return {allocate, release};
    }
};

constexpr uint32_t kCeiling = 1u << 20;
constexpr CompressionAlgorithmId kAlgorithms[] = {CompressionAlgorithmId::kZlib, CompressionAlgorithmId::kDeflate,
                                                  CompressionAlgorithmId::kLzma};

// Text with repeats and variety, so that every algorithm has work to do.
Bytes sampleText(size_t length) {
    Bytes text(length);
    uint32_t state = 2048;
    for (size_t i = 0; i < length; i++) {
        state = state * 1103515245u + 12345u;
        text[i] = uint8_t("tile merge slide 0123456789\n"[(state >> 16) % 28]);
    }
    return text;
}

struct Result {
    CodecStatus status;
    Bytes bytes;
};

Result run(bool compressing, CompressionAlgorithmId algorithm, const Bytes& input, uint32_t ceiling,
           const CodecMemory& memory) {
    CodecOutput output;
    const CodecStatus status =
        compressing ? compressBytes(algorithm, input.data(), uint32_t(input.size()), ceiling, memory, output)
                    : uncompressBytes(algorithm, input.data(), uint32_t(input.size()), ceiling, memory, output);
    Result result{status, {}};
    if (status == CodecStatus::kOk) {
        result.bytes.assign(output.bytes, output.bytes + output.length);
        EXPECT_LE(output.length, output.capacity);
        memory.release(output.bytes);
    }
    return result;
}

TEST(CompressionTest, EveryAlgorithmReadsBackWhatItWrote) {
    const CodecMemory memory = WatchedMemory::memory();
    for (const size_t length : {size_t(1), size_t(100), size_t(300000)}) {
        const Bytes text = sampleText(length);
        for (const CompressionAlgorithmId algorithm : kAlgorithms) {
            const Result packed = run(true, algorithm, text, UINT32_MAX - 1, memory);
            ASSERT_EQ(packed.status, CodecStatus::kOk) << int(algorithm) << " " << length;
            const Result unpacked = run(false, algorithm, packed.bytes, kCeiling, memory);
            ASSERT_EQ(unpacked.status, CodecStatus::kOk) << int(algorithm) << " " << length;
            EXPECT_EQ(unpacked.bytes, text) << int(algorithm) << " " << length;
        }
    }
}

TEST(CompressionTest, LzmaHeaderCarriesTheLengthAndTheDefaultProperties) {
    const Result packed = run(true, CompressionAlgorithmId::kLzma, Bytes{'a', 'b', 'c'}, UINT32_MAX - 1,
                              WatchedMemory::memory());
    ASSERT_EQ(packed.status, CodecStatus::kOk);
    ASSERT_GE(packed.bytes.size(), kLzmaHeaderSize);
    EXPECT_EQ(Bytes(packed.bytes.begin(), packed.bytes.begin() + kLzmaHeaderSize),
              (Bytes{0x5D, 0x00, 0x00, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(CompressionTest, BrokenInputFailsWithoutAResult) {
    const CodecMemory memory = WatchedMemory::memory();
    const Bytes text = sampleText(5000);
    for (const CompressionAlgorithmId algorithm : kAlgorithms) {
        Bytes packed = run(true, algorithm, text, UINT32_MAX - 1, memory).bytes;
        // Cut short: never a short result.
        const Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
        EXPECT_EQ(run(false, algorithm, truncated, kCeiling, memory).status, CodecStatus::kCorrupt)
            << int(algorithm);
    }
    // LZMA input shorter than its header, and one announcing more than it
    // holds.
    for (size_t length = 1; length < kLzmaHeaderSize; length++)
        EXPECT_EQ(run(false, CompressionAlgorithmId::kLzma, Bytes(length, 0x5D), kCeiling, memory).status,
                  CodecStatus::kCorrupt)
            << length;
    Bytes lying = run(true, CompressionAlgorithmId::kLzma, Bytes{'a', 'b', 'c'}, UINT32_MAX - 1, memory).bytes;
    lying[5] = 5;
    EXPECT_EQ(run(false, CompressionAlgorithmId::kLzma, lying, kCeiling, memory).status, CodecStatus::kCorrupt);
    // Garbage.
    const Bytes garbage{0x13, 0x37, 0x00, 0xFF, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42};
    for (const CompressionAlgorithmId algorithm : {CompressionAlgorithmId::kZlib, CompressionAlgorithmId::kDeflate})
        EXPECT_EQ(run(false, algorithm, garbage, kCeiling, memory).status, CodecStatus::kCorrupt) << int(algorithm);
}

TEST(CompressionTest, BytesAfterAZlibStreamAreIgnored) {
    const CodecMemory memory = WatchedMemory::memory();
    const Bytes text = sampleText(1000);
    Bytes packed = run(true, CompressionAlgorithmId::kZlib, text, UINT32_MAX - 1, memory).bytes;
    packed.insert(packed.end(), {1, 2, 3, 4});
    const Result unpacked = run(false, CompressionAlgorithmId::kZlib, packed, kCeiling, memory);
    ASSERT_EQ(unpacked.status, CodecStatus::kOk);
    EXPECT_EQ(unpacked.bytes, text);
}

TEST(CompressionTest, AnnouncedLengthsPastTheCeilingFailBeforeAnyAllocation) {
    const CodecMemory memory = WatchedMemory::memory();
    const struct {
        const char* what;
        Bytes header;
    } cases[] = {
        {"4 GiB", {0x5D, 0, 0, 0x10, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"4 GiB - 1", {0x5D, 0, 0, 0x10, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
        {"ceiling + 1", {0x5D, 0, 0, 0x10, 0, 0x01, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(false, CompressionAlgorithmId::kLzma, c.header, kCeiling, memory).status,
                  CodecStatus::kTooLarge)
            << c.what;
        EXPECT_EQ(WatchedMemory::largest, 0u) << c.what;
    }
}

TEST(CompressionTest, ABombStopsAtTheCeiling) {
    // 64 MiB of zeros packs into about 64 KiB.
    const Bytes zeros(64u << 20, 0);
    uLongf packedLength = compressBound(uLong(zeros.size()));
    Bytes bomb(packedLength);
    ASSERT_EQ(compress2(bomb.data(), &packedLength, zeros.data(), uLong(zeros.size()), 9), Z_OK);
    bomb.resize(packedLength);
    const CodecMemory memory = WatchedMemory::memory();
    EXPECT_EQ(run(false, CompressionAlgorithmId::kZlib, bomb, kCeiling, memory).status, CodecStatus::kTooLarge);
    EXPECT_LE(WatchedMemory::largest, size_t(kCeiling)) << "inflate state and output stay below the ceiling";
}

TEST(CompressionTest, RefusedMemoryIsReportedNotIgnored) {
    const Bytes text = sampleText(1000);
    const Bytes packed = run(true, CompressionAlgorithmId::kZlib, text, UINT32_MAX - 1, WatchedMemory::memory()).bytes;
    for (const CompressionAlgorithmId algorithm : kAlgorithms) {
        CodecMemory memory = WatchedMemory::memory();
        WatchedMemory::failing = true;
        EXPECT_EQ(run(true, algorithm, text, UINT32_MAX - 1, memory).status, CodecStatus::kOutOfMemory)
            << int(algorithm);
    }
    CodecMemory memory = WatchedMemory::memory();
    WatchedMemory::failing = true;
    EXPECT_EQ(run(false, CompressionAlgorithmId::kZlib, packed, kCeiling, memory).status, CodecStatus::kOutOfMemory);
}

// Bytes through xz (liblzma's command), the reference of the LZMA format:
// `arguments` given, the bytes on its input, what it writes on its output.
// Files of the process's own under the test temporary folder carry them.
Bytes throughXz(const char* arguments, const Bytes& input) {
    const std::string stem = ::testing::TempDir() + "compression_xz_" + std::to_string(getpid());
    const std::string in = stem + ".in";
    const std::string out = stem + ".out";
    if (FILE* file = std::fopen(in.c_str(), "wb")) {
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
    }
    const std::string command = std::string("xz ") + arguments + " -c < '" + in + "' > '" + out + "'";
    Bytes result;
    if (std::system(command.c_str()) == 0) {
        if (FILE* file = std::fopen(out.c_str(), "rb")) {
            uint8_t buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                result.insert(result.end(), buffer, buffer + n);
            std::fclose(file);
        }
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    return result;
}

// Our layout is the one xz reads and writes as .lzma (5 property bytes, a
// 64-bit length, the stream), with the length given. What xz writes when it
// streams gives the length as unknown (all ones): that length does not fit
// the 32 bits a byte array's contents hold, and the header is refused before
// anything is allocated; with its length given, the same stream reads back.
TEST(CompressionTest, LzmaIsTheFormatXzReadsAndWrites) {
    const Bytes text = sampleText(100000);
    const Bytes ours = run(true, CompressionAlgorithmId::kLzma, text, UINT32_MAX - 1, WatchedMemory::memory()).bytes;
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(throughXz("--decompress --format=lzma", ours), text);

    Bytes theirs = throughXz("--format=lzma", text);
    ASSERT_GT(theirs.size(), kLzmaHeaderSize);
    EXPECT_EQ(Bytes(theirs.begin() + 5, theirs.begin() + 13), Bytes(8, 0xFF)) << "xz writes the length as unknown";
    const CodecMemory memory = WatchedMemory::memory();
    EXPECT_EQ(run(false, CompressionAlgorithmId::kLzma, theirs, kCeiling, memory).status, CodecStatus::kTooLarge);
    EXPECT_EQ(WatchedMemory::largest, 0u);
    for (int i = 0; i < 8; i++)
        theirs[5 + size_t(i)] = uint8_t(uint64_t(text.size()) >> (8 * i));
    const Result known = run(false, CompressionAlgorithmId::kLzma, theirs, kCeiling, memory);
    EXPECT_EQ(known.status, CodecStatus::kOk);
    EXPECT_EQ(known.bytes, text);
}

}  // namespace
}  // namespace Nerith::testing
