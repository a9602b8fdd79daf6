#include "net/stream/CacheFileMediaStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kStart = MediaByteStream::kFromStart;

TEST(CacheFileMediaStreamTest, WritesSeeksReadsAndEmpties) {
    CacheFileMediaStream file;
    ASSERT_EQ(file.open(), 1);
    EXPECT_EQ(file.write("hello world", 11), 1);
    int64_t position = 0;
    EXPECT_EQ(file.seek(6, kStart, &position), 1);
    EXPECT_EQ(position, 6);
    char buffer[16] = {};
    int64_t count = -1;
    EXPECT_EQ(file.read(buffer, 10, &count), 1);
    EXPECT_EQ(count, 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.seek(int64_t(5) << 32, kStart, &position), 1);  // positions are 64-bit
    EXPECT_EQ(file.read(buffer, 4, &count), 1);
    EXPECT_EQ(count, 0);
    int64_t size = 0;
    EXPECT_EQ(file.size(&size), 1);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(file.reset(), 1);
    EXPECT_EQ(file.size(&size), 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file.read(buffer, 4, &count), 1);
    EXPECT_EQ(count, 0);
}

TEST(CacheFileMediaStreamTest, AFileNeverOpenedRefusesEverything) {
    CacheFileMediaStream file;
    char buffer[4];
    int64_t count = -1;
    int64_t position = 0;
    int64_t size = 7;
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.seek(0, kStart, &position), 0);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(file.tell(&position), 0);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(file.size(&size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file.write("x", 1), 0);
    EXPECT_EQ(file.read(buffer, 4, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file.reset(), 1);  // nothing to empty
    EXPECT_FALSE(file.isOpen());
}

TEST(CacheFileMediaStreamTest, AnAppenderLeavesTheReadersSavedPosition) {
    CacheFileMediaStream file;
    ASSERT_EQ(file.open(), 1);
    // No position saved yet: acquire(1) records the current one.
    EXPECT_EQ(file.savedPosition(), MediaByteStream::kNoSavedPosition);
    EXPECT_EQ(file.acquire(1), 1);
    EXPECT_EQ(file.savedPosition(), 0);
    EXPECT_EQ(file.write("abcdef", 6), 1);
    int64_t position = 0;
    EXPECT_EQ(file.seek(2, kStart, &position), 1);
    EXPECT_EQ(file.release(1), 1);
    EXPECT_EQ(file.savedPosition(), 2);
    // The appender goes to the end and writes; the reader comes back to 2.
    EXPECT_EQ(file.acquire(0), 1);
    EXPECT_EQ(file.seek(0, MediaByteStream::kFromEnd, &position), 1);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(file.write("gh", 2), 1);
    EXPECT_EQ(file.release(0), 1);
    EXPECT_EQ(file.acquire(1), 1);
    char buffer[8] = {};
    int64_t count = 0;
    EXPECT_EQ(file.read(buffer, 8, &count), 1);
    EXPECT_STREQ(buffer, "cdefgh");
    EXPECT_EQ(file.release(1), 1);
    EXPECT_EQ(file.savedPosition(), 8);
}

}  // namespace
