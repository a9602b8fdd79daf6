// The pipe ring: wrapping reads and writes, a full ring, growth by append,
// resets, and the listener told of freed room.
#include "platform/ios/system/PipeBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SpaceLog : BufferSpaceListener {
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    void bufferSpaceChanged(uint32_t freeBytes, uint32_t buffered) override {
        calls.emplace_back(freeBytes, buffered);
    }
};

uint32_t fill(PipeBuffer& buffer, const std::string& bytes) {
    PipeBuffer::Span span = buffer.writableSpan();
    const uint32_t n = std::min<uint32_t>(span.length, uint32_t(bytes.size()));
    std::memcpy(span.start, bytes.data(), n);
    buffer.commitWrite(n);
    return n;
}

std::string take(PipeBuffer& buffer, uint32_t n) {
    std::string out(n, '\0');
    return buffer.take(out.data(), n) ? out : "<refused>";
}

TEST(PipeBufferTest, AFullRingHoldsItsCapacityAndReadsWrapAroundIt) {
    PipeBuffer buffer(8);
    EXPECT_EQ(fill(buffer, "abcdefgh"), 8u);
    EXPECT_EQ(buffer.count(), 8u);
    EXPECT_EQ(buffer.writableSpan().length, 0u) << "full";
    EXPECT_EQ(take(buffer, 5), "abcde");
    EXPECT_EQ(buffer.writableSpan().length, 5u) << "up to the read position";
    EXPECT_EQ(fill(buffer, "XYZ"), 3u);
    EXPECT_EQ(buffer.count(), 6u);
    EXPECT_EQ(take(buffer, 7), "<refused>") << "more than buffered consumes nothing";
    EXPECT_EQ(take(buffer, 6), "fghXYZ");
    EXPECT_EQ(buffer.count(), 0u);
}

TEST(PipeBufferTest, AppendGrowsPastTheCapacityKeepingReadOrder) {
    PipeBuffer buffer(4);
    fill(buffer, "abcd");
    take(buffer, 2);
    fill(buffer, "ef");
    ASSERT_TRUE(buffer.append("ghij", 4));
    EXPECT_EQ(buffer.capacity(), 8u);
    EXPECT_EQ(buffer.count(), 8u);
    EXPECT_EQ(take(buffer, 8), "cdefghij");
}

TEST(PipeBufferTest, ReadsAndResetsTellTheListenerTheFreedRoom) {
    PipeBuffer buffer(8);
    SpaceLog log;
    buffer.setListener(&log);
    fill(buffer, "abcdef");
    take(buffer, 2);
    buffer.reset();
    EXPECT_EQ(buffer.count(), 0u);
    EXPECT_EQ(log.calls, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 4}, {8, 0}}));
}

TEST(PipeBufferTest, AWriteCommittedAfterAResetIsDropped) {
    PipeBuffer buffer(8);
    PipeBuffer::Span span = buffer.writableSpan();
    std::memcpy(span.start, "ab", 2);
    buffer.reset();
    buffer.commitWrite(2);
    EXPECT_EQ(buffer.count(), 0u);
}

}  // namespace
