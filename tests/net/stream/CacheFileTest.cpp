#include "net/stream/CacheFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CacheFileTest, WritesSeeksReadsAndEmpties) {
    CacheFile file;
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.write("hello world", 11), 1);
    EXPECT_EQ(file.seek(6), 1);
    char buffer[16] = {};
    int32_t count = -1;
    EXPECT_EQ(file.read(buffer, 10, &count), 1);
    EXPECT_EQ(count, 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.seek(int64_t(5) << 32), 1);  // positions are 64-bit
    EXPECT_EQ(file.read(buffer, 4, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(file.empty());
    EXPECT_EQ(file.read(buffer, 4, &count), 1);
    EXPECT_EQ(count, 0);
}

TEST(CacheFileTest, AFileNeverOpenedRefusesEverything) {
    CacheFile file;
    char buffer[4];
    int32_t count = -1;
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.seek(0), 0);
    EXPECT_EQ(file.write("x", 1), 0);
    EXPECT_EQ(file.read(buffer, 4, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
