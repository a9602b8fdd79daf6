#include "player/util/TRandomFast.h"

#include <gtest/gtest.h>

#include "tests/platform/ios/system/PlatformClockTestSupport.h"

namespace {

TEST(IntegerNoise, MixesWithWrappingArithmetic) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1235843709},     {1, -288242957},          {-1, -524010894},
        {12345, -104729739}, {INT32_MAX, -1550080524}, {INT32_MIN, 1284888316},
    };
    for (const auto& [x, noise] : cases) {
        EXPECT_EQ(integerNoise(x), noise) << x;
    }
}

class TRandomFastTest : public PlatformVirtualClockTest {};

TEST_F(TRandomFastTest, SeedsFromTheMillisecondClockOnFirstUse) {
    clock.advanceMilliseconds(1234);
    TRandomFast random;
    EXPECT_EQ(random.next(), 1176587160);
    EXPECT_EQ(random.mask, 0x48000000u);
    EXPECT_EQ(random.range, 0x7FFFFFFF);
    EXPECT_EQ(random.next(), 772160998);
    EXPECT_EQ(random.next(), 84735898);
    EXPECT_EQ(random.next(), 1873607928);
}

TEST_F(TRandomFastTest, AZeroSeedIsSeededAgain) {
    TRandomFast random;
    // The clock reads 0: the seed stays 0 and the next call seeds again.
    EXPECT_EQ(random.next(), integerNoise(0) & 0x7FFFFFFF);
    EXPECT_EQ(random.seed, 0u);
    clock.advanceMilliseconds(5);
    EXPECT_EQ(random.next(), 513860761);
}

}  // namespace
