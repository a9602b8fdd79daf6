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

TEST_F(TRandomFastTest, TheClocksFirstMillisecondSeedsWithTheMask) {
    // The clock reads 0, which would leave the register at 0 and every draw
    // the same: two private window names made in a process's first
    // millisecond were one name.
    TRandomFast random;
    const int32_t first = random.next();
    EXPECT_NE(random.seed, 0u);
    const int32_t second = random.next();
    const int32_t third = random.next();
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    TRandomFast masked;
    masked.seed = 0x48000000;
    masked.mask = 0x48000000;
    EXPECT_EQ(masked.next(), first) << "seeded with the mask";
}

}  // namespace
