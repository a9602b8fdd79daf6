#include "net/stream/media/MillisecondScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// What the plain division gives: ticks * 1000 / timescale, halves away
// from zero.
int64_t dividedMilliseconds(int64_t ticks, uint32_t timescale) {
    const __int128 scaled = __int128(ticks) * 1000;
    const __int128 half = timescale / 2;
    return int64_t((scaled >= 0 ? scaled + half : scaled - half) / timescale);
}

TEST(MillisecondScaleTest, MatchesTheDivisionForEveryTimescale) {
    const uint32_t timescales[] = {1, 2, 3, 7, 600, 1000, 1001, 30000, 44100, 48000, 90000, 65536, 0x7FFFFFFF,
                                   0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    const int64_t kFits = (INT64_MAX - 0x80000000LL) / 1000;
    const int64_t edges[] = {0, 1, -1, 499, 500, 501, -500, 1001, 44100, 0x7FFFFFFF, INT64_C(1) << 40,
                             kFits - 1, kFits, -kFits + 1, -kFits, INT64_MAX / 1000, INT64_MIN / 1000};
    std::mt19937_64 random(7);
    for (uint32_t timescale : timescales) {
        const MillisecondScale scale(timescale);
        for (int64_t ticks : edges)
            EXPECT_EQ(scale.toMilliseconds(ticks), dividedMilliseconds(ticks, timescale)) << timescale << " " << ticks;
        for (int i = 0; i < 2000; ++i) {
            const int64_t ticks = int64_t(random() >> (random() % 64)) * (i % 2 == 0 ? 1 : -1) / 1000;
            ASSERT_EQ(scale.toMilliseconds(ticks), dividedMilliseconds(ticks, timescale)) << timescale << " " << ticks;
        }
    }
    // A timescale of 0 takes no part and divides nothing.
    EXPECT_EQ(MillisecondScale(0).toMilliseconds(12345), 0);
}

}  // namespace
