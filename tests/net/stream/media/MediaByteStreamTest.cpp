#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "net/stream/media/FileMediaStream.h"
#include "net/stream/media/MemoryMediaStream.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

constexpr int kStart = MediaByteStream::kFromStart;

TEST(MemoryMediaStreamTest, ReadsOfNothingAndAtTheEndMoveNothing) {
    MemoryMediaStream stream;
    ASSERT_EQ(stream.open(), 1);
    ASSERT_EQ(stream.write("abcdef", 6), 1);
    int64_t position = 0;
    ASSERT_EQ(stream.seek(2, kStart, &position), 1);
    char buffer[8] = {};
    int64_t got = -1;
    EXPECT_EQ(stream.read(buffer, 0, &got), 1);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(stream.tell(&position), 1);
    EXPECT_EQ(position, 2);
    // Seeking with whence 2 and offset 0 is the end; a read there gets 0.
    EXPECT_EQ(stream.seek(0, MediaByteStream::kFromEnd, &position), 1);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(stream.read(buffer, 4, &got), 1);
    EXPECT_EQ(got, 0);
    // Past the end: at the end. Relative moves and another whence.
    EXPECT_EQ(stream.seek(100, kStart, &position), 1);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(stream.seek(-4, MediaByteStream::kFromCurrent, &position), 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(stream.seek(1, 7, &position), 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(stream.read(buffer, int64_t(1) << 32, &got), 0);
}

TEST(MemoryMediaStreamTest, AWriteAcrossThreeChunksLeavesTheSizeAtItsEnd) {
    MemoryMediaStream stream;
    stream.open();
    const int64_t chunk = MemoryMediaStream::kChunkBytes;
    std::vector<uint8_t> bytes(size_t(chunk + 20));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    int64_t position = 0;
    ASSERT_EQ(stream.write(bytes.data(), chunk - 10), 1);
    ASSERT_EQ(stream.seek(chunk - 10, kStart, &position), 1);
    ASSERT_EQ(stream.write(bytes.data(), int64_t(bytes.size())), 1);  // chunks 0, 1 and 2
    int64_t size = 0;
    EXPECT_EQ(stream.size(&size), 1);
    EXPECT_EQ(size, chunk - 10 + int64_t(bytes.size()));
    EXPECT_EQ(stream.tell(&position), 1);
    EXPECT_EQ(position, size);
    std::vector<uint8_t> back(bytes.size());
    int64_t got = 0;
    ASSERT_EQ(stream.seek(chunk - 10, kStart, &position), 1);
    ASSERT_EQ(stream.read(back.data(), int64_t(back.size()), &got), 1);
    EXPECT_EQ(got, int64_t(back.size()));
    EXPECT_EQ(back, bytes);
}

TEST(MemoryMediaStreamTest, AcquireWithoutASavedPositionRecordsTheCurrentOne) {
    MemoryMediaStream stream;
    stream.open();
    stream.write("0123456789", 10);
    int64_t position = 0;
    stream.seek(4, kStart, &position);
    EXPECT_EQ(stream.savedPosition(), MediaByteStream::kNoSavedPosition);
    EXPECT_EQ(stream.acquire(1), 1);
    EXPECT_EQ(stream.savedPosition(), 4);
    stream.seek(7, kStart, &position);
    EXPECT_EQ(stream.release(1), 1);
    // An appender moves to the end; the reader finds its place again.
    EXPECT_EQ(stream.acquire(0), 1);
    stream.seek(0, MediaByteStream::kFromEnd, &position);
    stream.write("ab", 2);
    EXPECT_EQ(stream.release(0), 1);
    EXPECT_EQ(stream.acquire(1), 1);
    EXPECT_EQ(stream.tell(&position), 1);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(stream.release(0), 1);
}

class FileMediaStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/filemediastream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_path = m_root + "/clip.flv";
        FILE* file = fopen(m_path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("FLV0123456789", file);
        fclose(file);
    }
    void TearDown() override {
        std::remove(m_path.c_str());
        rmdir(m_root.c_str());
    }
    std::string m_root;
    std::string m_path;
};

TEST_F(FileMediaStreamTest, ReadsSeeksAndRefusesWrites) {
    PosixFileManager manager(m_root.c_str());
    FileMediaStream stream(&manager, ZarvoFileString(m_path.c_str()));
    EXPECT_FALSE(stream.isOpen());
    ASSERT_EQ(stream.open(), 1);
    int64_t size = 0;
    EXPECT_EQ(stream.size(&size), 1);
    EXPECT_EQ(size, 13);
    int64_t position = 0;
    EXPECT_EQ(stream.seek(3, kStart, &position), 1);
    EXPECT_EQ(stream.seek(2, MediaByteStream::kFromCurrent, &position), 1);
    EXPECT_EQ(position, 5);
    char buffer[16] = {};
    int64_t got = 0;
    EXPECT_EQ(stream.read(buffer, 16, &got), 1);
    EXPECT_EQ(got, 8);
    EXPECT_STREQ(buffer, "23456789");
    EXPECT_EQ(stream.write("x", 1), 0);
    EXPECT_EQ(stream.seek(-2, MediaByteStream::kFromEnd, &position), 1);
    EXPECT_EQ(position, 11);
}

TEST_F(FileMediaStreamTest, AMissingFileFailsEverything) {
    PosixFileManager manager(m_root.c_str());
    FileMediaStream stream(&manager, ZarvoFileString((m_root + "/missing.flv").c_str()));
    EXPECT_EQ(stream.open(), 0);
    int64_t value = 5;
    char buffer[4];
    EXPECT_EQ(stream.seek(0, kStart, &value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(stream.tell(&value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(stream.size(&value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(stream.read(buffer, 4, &value), 0);
    EXPECT_EQ(value, 0);
}

}  // namespace
