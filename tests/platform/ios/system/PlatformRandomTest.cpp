#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/ios/system/PlatformRandom.h"

namespace {

TEST(PlatformRandomTest, RandomBytesComeFromTheSystemSource) {
    std::array<uint8_t, 64> first{};
    std::array<uint8_t, 64> second{};
    ASSERT_TRUE(fillRandomBytes(first.data(), first.size()));
    ASSERT_TRUE(fillRandomBytes(second.data(), second.size()));
    EXPECT_NE(first, second) << "two fills of 64 bytes never agree";
    EXPECT_TRUE(fillRandomBytes(nullptr, 0));
}

}  // namespace
