#include "vm/numbers/RandomGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace Nerith {
namespace {

TEST(RandomGenerator, StepsTheShiftRegister) {
    TRandomFast state;
    seedRandom(state, 1);
    nextRandom(state);
    EXPECT_EQ(state.value, 0x48000000u);
    nextRandom(state);
    EXPECT_EQ(state.value, 0x24000000u);
    seedRandom(state, 2);
    nextRandom(state);
    EXPECT_EQ(state.value, 1u);
}

TEST(RandomGenerator, AnUnseededStateSeedsItselfFirst) {
    TRandomFast state;
    seedRandom(state, 0);
    nextRandom(state);
    // Seeded from the clock: the mask and length are set, and the register
    // moved on from whatever the clock gave (0 only if the clock's low word
    // was 0 or 1, which the next draws would reseed from again).
    EXPECT_EQ(state.xorMask, 0x48000000u);
    EXPECT_EQ(state.sequenceLength, 0x7FFFFFFFu);

    TRandomFast initialised;
    initRandom(initialised);
    EXPECT_EQ(initialised.xorMask, 0x48000000u);
    EXPECT_EQ(initialised.sequenceLength, 0x7FFFFFFFu);
}

TEST(RandomGenerator, SameSeedSameSequence) {
    TRandomFast first;
    TRandomFast second;
    seedRandom(first, 0x12345678);
    seedRandom(second, 0x12345678);
    std::vector<uint32_t> a;
    std::vector<uint32_t> b;
    for (int i = 0; i < 100; i++) {
        a.push_back(nextRandom(first));
        b.push_back(nextRandom(second));
    }
    EXPECT_EQ(a, b);
    // Not constant, and below 2^31.
    EXPECT_NE(a[0], a[1]);
    for (uint32_t value : a) {
        EXPECT_LT(value, 0x80000000u);
    }
    TRandomFast other;
    seedRandom(other, 0x12345679);
    EXPECT_NE(nextRandom(other), a[0]);
}

TEST(RandomGenerator, KnownSequences) {
    // Worked out independently from the register step and the hash; the
    // first seed's hash sees negative intermediate values, where a logical
    // shift would go wrong.
    struct Case {
        uint32_t seed;
        uint32_t values[5];
    };
    const Case cases[] = {
        {1, {0x680635b7, 0x2d7a16fb, 0x1dcd1b18, 0x409824b7, 0x3a9bd6b8}},
        {0x12345678, {0x058d8b4b, 0x5c47864e, 0x2673e844, 0x320ebe6e, 0x7e330321}},
    };
    for (const Case& c : cases) {
        TRandomFast state;
        seedRandom(state, c.seed);
        for (uint32_t expected : c.values) {
            EXPECT_EQ(nextRandom(state), expected);
        }
    }
}

TEST(RandomGenerator, IntAndDoubleRanges) {
    TRandomFast state;
    seedRandom(state, 987654321);
    EXPECT_EQ(randomInt(0, state), 0);
    EXPECT_EQ(randomInt(-5, state), 0);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; i++) {
        int32_t value = randomInt(7, state);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        seen[static_cast<size_t>(value)]++;
    }
    for (int count : seen) {
        EXPECT_GT(count, 700);
    }
    double sum = 0;
    for (int i = 0; i < 10000; i++) {
        double value = randomDouble(state);
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        sum += value;
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
}  // namespace Nerith
