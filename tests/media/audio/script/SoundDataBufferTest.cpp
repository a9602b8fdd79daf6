// The data buffer of loaded sounds: doubling growth from 1024 bytes and the
// limit past which nothing is appended.
#include "media/audio/script/SoundDataBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SoundDataBufferTest, GrowsByDoublingAndRefusesToPassItsLimit) {
    SoundDataBuffer buffer(5000);
    const std::vector<uint8_t> bytes(3000, 0x5A);
    const struct {
        int32_t count;
        bool appended;
        int32_t length;
        int32_t capacity;
    } steps[] = {
        {1000, true, 1000, 1024}, {1000, true, 2000, 2048}, {3000, true, 5000, 5000},
        {1, false, 5000, 5000},   {0, true, 5000, 5000},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(buffer.append(bytes.data(), step.count), step.appended) << step.count;
        EXPECT_EQ(buffer.length(), step.length) << step.count;
        EXPECT_EQ(buffer.capacity(), step.capacity) << step.count;
    }
    EXPECT_EQ(buffer.data()[4999], 0x5A);
}

TEST(SoundDataBufferTest, ASoundsDataStaysBelowTwoGibibytes) {
    SoundDataBuffer buffer;
    const uint8_t byte = 1;
    ASSERT_TRUE(buffer.append(&byte, 1));
    // The sizes are checked before the buffer grows: nothing is allocated.
    EXPECT_FALSE(buffer.append(&byte, INT32_MAX));
    EXPECT_EQ(buffer.length(), 1);
}

}  // namespace
