#include "media/audio/JitterEstimator.h"

#include <gtest/gtest.h>

namespace {

// One finished window whose offsets spread by `spread` ms.
void finishWindow(JitterEstimator& estimator, double& now, int spread) {
    estimator.addArrivalAt(now, 0, 1);
    estimator.addArrivalAt(now + spread, 0, JitterEstimator::kWindowCapacity);
    now += 20000;
}

TEST(JitterEstimator, EstimatesAWeightedMeanOfTheFinishedWindows) {
    {
        JitterEstimator fresh;
        EXPECT_EQ(fresh.estimate(), 120);
        EXPECT_EQ(fresh.maximum(), 3000);
    }
    {
        // Packets whose offsets never change.
        JitterEstimator steady;
        for (int i = 0; i < 40 * 16; i++)
            steady.addArrivalAt(1000.0 + 40 * i, uint32_t(40 * i), 400);
        EXPECT_EQ(steady.estimate(), 120);
    }
    {
        JitterEstimator uneven;
        double now = 0;
        for (int i = 0; i < 15; i++)
            finishWindow(uneven, now, 5000);
        EXPECT_EQ(uneven.estimate(), 3000);
    }
    {
        // (1000 * 987 + 120 * 1595) / 2582
        JitterEstimator lastOnly;
        double now = 0;
        finishWindow(lastOnly, now, 1000);
        EXPECT_EQ(lastOnly.estimate(), 456);
    }
}

TEST(JitterEstimator, TheCurrentWindowCountsOnlyOnceFinishedAndFoldingKeepsItsSpread) {
    JitterEstimator estimator;
    estimator.foldCurrentWindow();  // empty: nothing changes
    estimator.addArrivalAt(0, 0, 1);
    estimator.addArrivalAt(1000, 0, 1);
    EXPECT_EQ(estimator.estimate(), 120) << "the window is not finished";
    // A pause: the next arrivals, far later, restart the spread.
    estimator.foldCurrentWindow();
    estimator.addArrivalAt(90000, 0, 1);
    estimator.addArrivalAt(90500, 0, JitterEstimator::kWindowCapacity);
    // One window of 1500: (1500 * 987 + 120 * 1595) / 2582
    EXPECT_EQ(estimator.estimate(), (1500 * 987 + 120 * 1595) / 2582);

    // Clearing forgets the window measured so far.
    estimator.addArrivalAt(100000, 0, 1);
    estimator.addArrivalAt(102000, 0, 1);
    estimator.clearCurrentWindow();
    estimator.addArrivalAt(103000, 0, JitterEstimator::kWindowCapacity + 1);
    EXPECT_EQ(estimator.estimate(), (1500 * 610 + 120 * 987 + 120 * 985) / 2582);
}

}  // namespace
