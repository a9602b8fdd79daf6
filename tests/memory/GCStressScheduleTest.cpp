// The stress schedules: every allocation, or one allocation in N at gaps that
// the seed alone decides.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;

constexpr int kStressScheduleAllocations = 4000;

// The allocations (by index) that a stress collection preceded.
std::vector<int> stressCollectionPoints(uint32_t interval, uint64_t seed) {
    CollectorSettings settings;
    settings.stress = true;
    settings.stressInterval = interval;
    settings.stressSeed = seed;
    std::vector<int> points;
    runWithGC(settings, [&](GC& gc) {
        uint32_t sweeps = gc.sweepCount();
        for (int i = 0; i < kStressScheduleAllocations; i++) {
            gc.alloc(16, 0);
            if (gc.sweepCount() != sweeps)
                points.push_back(i);
            sweeps = gc.sweepCount();
        }
    });
    return points;
}

class GCStressScheduleTest : public testing::GCTest {};

TEST_F(GCStressScheduleTest, IntervalOneCollectsBeforeEveryAllocation) {
    EXPECT_EQ(stressCollectionPoints(1, 0).size(), size_t(kStressScheduleAllocations));
}

TEST_F(GCStressScheduleTest, AnIntervalCollectsThatOftenOnAverageAtGapsTheSeedRepeats) {
    const std::vector<int> first = stressCollectionPoints(16, 42);
    const size_t expected = kStressScheduleAllocations / 16;
    EXPECT_GT(first.size(), expected * 3 / 4);
    EXPECT_LT(first.size(), expected * 5 / 4);
    EXPECT_EQ(stressCollectionPoints(16, 42), first);
    EXPECT_NE(stressCollectionPoints(16, 43), first);
    // Gaps vary: the collections do not keep one phase.
    bool variedGaps = false;
    for (size_t i = 2; i < first.size(); i++)
        variedGaps = variedGaps || first[i] - first[i - 1] != first[1] - first[0];
    EXPECT_TRUE(variedGaps);
}

}  // namespace
}  // namespace TXgc
