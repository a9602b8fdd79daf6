#include "player/util/IntegerClamps.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IntegerClamps, NextPowerOfTwoIsAtLeastTwo) {
    const uint32_t cases[][2] = {{0, 2},           {1, 2},         {2, 2},       {3, 4},
                                 {4, 4},           {5, 8},         {1025, 2048}, {0x80000000u, 0x80000000u},
                                 {0x80000001u, 0}, {UINT32_MAX, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(nextPowerOfTwo(c[0]), c[1]) << c[0];
    }
}

TEST(IntegerClamps, ClampsReportWhetherTheyClamped) {
    struct Case {
        int64_t value;
        int32_t asInt32;
        int int32Clamped;
        uint32_t asUint32;
        int uint32Clamped;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {-1, 0, 1, 0, 1},
        {INT32_MAX, INT32_MAX, 0, uint32_t(INT32_MAX), 0},
        {int64_t(1) << 31, INT32_MAX, 1, 0x80000000u, 0},
        {UINT32_MAX, INT32_MAX, 1, UINT32_MAX, 0},
        {int64_t(1) << 32, INT32_MAX, 1, UINT32_MAX, 1},
        {INT64_MIN, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t asInt32 = -7;
        uint32_t asUint32 = 7;
        EXPECT_EQ(clampToInt32(c.value, &asInt32), c.int32Clamped) << c.value;
        EXPECT_EQ(asInt32, c.asInt32) << c.value;
        EXPECT_EQ(clampToUint32(c.value, &asUint32), c.uint32Clamped) << c.value;
        EXPECT_EQ(asUint32, c.asUint32) << c.value;
    }
}

}  // namespace
