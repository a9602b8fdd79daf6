#include "player/util/ChunkedBufferStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> chunkTestBytes(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t index = 0; index < count; ++index)
        bytes[index] = uint8_t(seed + index * 7);
    return bytes;
}

TEST(ChunkedBufferStreamTest, OneByteMakesOneChunkOf64KiB) {
    const int64_t before = streamChunkBytes.load();
    {
        ChunkedBufferStream stream;
        EXPECT_EQ(stream.write("x", 1), 1);
        EXPECT_EQ(stream.chunkCount(), 1);
        // The chunk's header takes its own size out of the 65536 bytes.
        EXPECT_GT(stream.capacity(), 65500);
        EXPECT_LT(stream.capacity(), 65536);
        EXPECT_EQ(streamChunkBytes.load() - before, stream.capacity());
        EXPECT_EQ(stream.available(), 1);
    }
    EXPECT_EQ(streamChunkBytes.load(), before);
}

TEST(ChunkedBufferStreamTest, ALimitCapsTheDoublingNotTheNeed) {
    ChunkedBufferStream stream;
    stream.setLimit(100000);
    EXPECT_EQ(stream.limit(), 100000);
    stream.write("x", 1);
    const int64_t first = stream.capacity();
    const std::vector<uint8_t> fill = chunkTestBytes(size_t(first - 1), 3);
    EXPECT_EQ(stream.write(fill.data(), int32_t(fill.size())), 1);
    EXPECT_EQ(stream.chunkCount(), 2);
    EXPECT_EQ(stream.capacity(), 2 * first);
    EXPECT_GE(stream.capacity(), 100000);
    stream.setLimit(0);
    EXPECT_EQ(stream.limit(), -1);
}

TEST(ChunkedBufferStreamTest, PeekingLeavesTheBytesToRead) {
    ChunkedBufferStream stream;
    stream.write("abcdef", 6);
    char peeked[4] = {};
    EXPECT_EQ(stream.read(peeked, 3, true), 3);
    EXPECT_EQ(stream.readOffset(), 0);
    char read[8] = {};
    EXPECT_EQ(stream.read(read, 8, false), 6);  // limited to what is there
    EXPECT_STREQ(peeked, "abc");
    EXPECT_STREQ(read, "abcdef");
    EXPECT_TRUE(stream.isPastEnd());
    EXPECT_EQ(stream.read(nullptr, 3, false), 0);
}

TEST(ChunkedBufferStreamTest, ReadsAcrossChunksReuseThePassedOnes) {
    ChunkedBufferStream stream;
    const std::vector<uint8_t> bytes = chunkTestBytes(200000, 11);
    ASSERT_EQ(stream.write(bytes.data(), 1), 1);
    const int64_t firstChunk = stream.capacity();
    ASSERT_EQ(stream.write(bytes.data() + 1, int32_t(bytes.size() - 1)), 1);
    ASSERT_EQ(stream.chunkCount(), 2);
    std::vector<uint8_t> back(bytes.size());
    size_t done = 0;
    while (done < back.size()) {
        const int32_t part = stream.read(back.data() + done, 30000, false);
        ASSERT_GT(part, 0);
        done += size_t(part);
    }
    EXPECT_EQ(back, bytes);
    // The first chunk was passed and moved to the tail; the offsets shifted.
    EXPECT_EQ(stream.readOffset(), 200000 - firstChunk);
    EXPECT_EQ(stream.chunkCount(), 2);
    // The reused chunk takes the next bytes without growing.
    const int64_t capacity = stream.capacity();
    ASSERT_EQ(stream.write(bytes.data(), 100000), 1);
    EXPECT_EQ(stream.capacity(), capacity);
    std::vector<uint8_t> again(100000);
    EXPECT_EQ(stream.read(again.data(), 100000, false), 100000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
}

TEST(ChunkedBufferStreamTest, SkippingEverythingFreesTheChunks) {
    const int64_t before = streamChunkBytes.load();
    ChunkedBufferStream stream;
    const std::vector<uint8_t> bytes = chunkTestBytes(9000, 1);
    stream.write(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(stream.skip(9001), 0);  // more than there is: nothing happens
    EXPECT_EQ(stream.available(), 9000);
    EXPECT_EQ(stream.skip(100), 1);
    EXPECT_EQ(stream.available(), 8900);
    EXPECT_EQ(stream.skip(8900), 1);
    EXPECT_EQ(stream.chunkCount(), 0);
    EXPECT_EQ(stream.capacity(), 0);
    EXPECT_EQ(streamChunkBytes.load(), before);
}

TEST(ChunkedBufferStreamTest, AWritePastTwoGigabytesIsRefused) {
    ChunkedBufferStream stream;
    stream.write("ab", 2);
    uint8_t byte = 0;
    // Refused before anything is read from the data or allocated.
    EXPECT_EQ(stream.write(&byte, INT32_MAX - 1), 0);
    EXPECT_EQ(stream.available(), 2);
    EXPECT_EQ(stream.chunkCount(), 1);
}

}  // namespace
