#include "player/util/FileDataStream.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDataStreamTest, KeepsItsBytesInTheCacheFile) {
    FileDataStream stream;
    ASSERT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.write("", 0), 1);
    EXPECT_EQ(stream.write("hello ", 6), 1);
    EXPECT_EQ(stream.write("world", 5), 1);
    EXPECT_EQ(stream.length(), 11);
    EXPECT_EQ(stream.available(), 11);
    char buffer[16] = {};
    EXPECT_EQ(stream.read(buffer, 5, true), 5);
    EXPECT_EQ(stream.readPosition(), 0);
    EXPECT_EQ(stream.read(buffer, 5, false), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(stream.skip(100), 1);  // stops at the writer
    EXPECT_EQ(stream.readPosition(), 11);
    EXPECT_TRUE(stream.isPastEnd());
}

TEST(FileDataStreamTest, ASeekBeyondTheWrittenLengthIsIgnored) {
    FileDataStream stream;
    stream.write("abcdef", 6);
    stream.seek(4);
    EXPECT_EQ(stream.readPosition(), 4);
    stream.seek(7);
    EXPECT_EQ(stream.readPosition(), 4);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 8, false), 2);
    EXPECT_STREQ(buffer, "ef");
}

TEST(FileDataStreamTest, ResetEmptiesTheFile) {
    FileDataStream stream;
    stream.write("abcdef", 6);
    stream.reset();
    EXPECT_EQ(stream.length(), 0);
    EXPECT_EQ(stream.readPosition(), 0);
    stream.write("xy", 2);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 8, false), 2);
    EXPECT_STREQ(buffer, "xy");
    stream.setLimit(0);
    EXPECT_EQ(stream.limit(), -1);
}

}  // namespace
