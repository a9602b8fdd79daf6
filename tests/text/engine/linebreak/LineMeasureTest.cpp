// The line measure: records add width and bands of stretch and shrink by
// priority; fitting solves the position on the priority axis.
#include <gtest/gtest.h>

#include "text/engine/linebreak/LineMeasure.h"

namespace {

constexpr int32_t kMeasurePx = 2048;
constexpr AdjustmentRecord kSpaceRecord = {0, 1024, 2048, 3072, 0, 0};

struct Measure : ::testing::Test {
    FontError err = 0;
    LineMeasure* m = LineMeasure::create(mallocFontAllocator(), &err);
    void TearDown() override {
        m->destroy();
        EXPECT_EQ(err, 0u);
    }
};

TEST_F(Measure, SpaceRecordOfFourPixels) {
    m->addRecord(kSpaceRecord, 4 * kMeasurePx);
    EXPECT_EQ(m->width(), 4 * kMeasurePx);
    FitResult fit;
    // Stretching by 2 px uses all of priority 0; shrinking by 2 px too.
    EXPECT_EQ(m->fitMeasure(6 * kMeasurePx, &fit, false), 6 * kMeasurePx);
    EXPECT_EQ(fit.position, kMeasurePx);  // the whole of level 0
    EXPECT_EQ(m->fitMeasure(2 * kMeasurePx, &fit, false), 2 * kMeasurePx);
    EXPECT_EQ(fit.position, -kMeasurePx);
    EXPECT_EQ(m->fitMeasure(kMeasurePx, &fit, false), 2 * kMeasurePx);  // no more shrink
}

TEST_F(Measure, ShrinkAcrossPriorities) {
    m->addWidth(10 * kMeasurePx);
    m->addRecord({0, 0, 0, 0, 0, -1}, 0);
    AdjustmentRecord first = {0, 0, 2048, 2048, 0, -1}, third = {2, 0, 2048, 2048, 2, -1};
    m->addRecord(first, 2 * kMeasurePx);
    m->addRecord(third, 2 * kMeasurePx);
    FitResult fit;
    EXPECT_EQ(m->fitMeasure(11 * kMeasurePx, &fit, false), 11 * kMeasurePx);
    EXPECT_EQ(fit.position, -(2 * kMeasurePx + kMeasurePx / 2));  // −2.5
    EXPECT_EQ(gapValue(fit, &first, 2 * kMeasurePx, false), 0);
    EXPECT_EQ(gapValue(fit, &third, 2 * kMeasurePx, false), kMeasurePx);
    EXPECT_EQ(gapValue(fit, &third, 2 * kMeasurePx, true), 2 * kMeasurePx);
}

TEST_F(Measure, OddPrioritiesWaitWhenSkipped) {
    m->addRecord({1, 0, 2048, 2048, 1, -1}, 4 * kMeasurePx);
    FitResult fit;
    EXPECT_EQ(m->fitMeasure(3 * kMeasurePx, &fit, true), 4 * kMeasurePx);
    EXPECT_FALSE(m->fits(3 * kMeasurePx));  // the allocator skips odd levels
    EXPECT_EQ(m->fitMeasure(3 * kMeasurePx, &fit, false), 3 * kMeasurePx);
}

TEST_F(Measure, UnlimitedStretchAndZeroWidth) {
    m->addRecord(kSpaceRecord, 4 * kMeasurePx);
    m->addRecord(kSpaceRecord, 4 * kMeasurePx);
    FitResult fit;
    // 4 px of stretch within limits, then 2 px shared without limit.
    EXPECT_EQ(m->fitMeasure(14 * kMeasurePx, &fit, false), 14 * kMeasurePx);
    EXPECT_EQ(fit.unlimitedPriority, 0);
    EXPECT_EQ(fit.unlimitedAmount, 2 * kMeasurePx);
    EXPECT_EQ(gapValue(fit, &kSpaceRecord, 4 * kMeasurePx, false), 6 * kMeasurePx + kMeasurePx);
    int32_t priority, amount;
    m->badness(14 * kMeasurePx, &priority, &amount);
    EXPECT_EQ(priority, 1);
    m->badness(3 * kMeasurePx, &priority, &amount);
    EXPECT_EQ(priority, INT_MAX);
    EXPECT_EQ(amount, INT_MAX);

    // Only zero-width spaces: no unlimited stretch to divide.
    LineMeasure* zero = LineMeasure::create(mallocFontAllocator(), &err);
    zero->addWidth(5 * kMeasurePx);
    zero->addRecord(kSpaceRecord, 0);
    EXPECT_EQ(zero->fitMeasure(8 * kMeasurePx, &fit, false), 5 * kMeasurePx);
    EXPECT_EQ(fit.unlimitedPriority, INT_MAX);
    zero->destroy();
}

TEST_F(Measure, ResetAfterTabKeepsTheWidth) {
    m->addRecord(kSpaceRecord, 4 * kMeasurePx);
    m->addWidth(6 * kMeasurePx);
    LineMeasure* copy = m->clone();
    m->resetAdjustments();
    EXPECT_EQ(m->width(), 10 * kMeasurePx);
    FitResult fit;
    EXPECT_EQ(m->fitMeasure(12 * kMeasurePx, &fit, false), 10 * kMeasurePx);
    EXPECT_EQ(copy->fitMeasure(12 * kMeasurePx, &fit, false), 12 * kMeasurePx);
    LineMeasure::assign(copy, *m);
    EXPECT_EQ(copy->fitMeasure(12 * kMeasurePx, &fit, false), 10 * kMeasurePx);
    copy->destroy();
}

}  // namespace

namespace {

// A gap estimate taken back leaves the measure as if it had never been
// added: width, stretch and shrink and the unlimited width.
TEST_F(Measure, TakeBackUndoesARecord) {
    constexpr AdjustmentRecord kQuarter = {0, 256, 512, 1024, 0, 0};  // quarter em, ±
    m->addRecord(kSpaceRecord, 4 * kMeasurePx);
    m->addRecord(kQuarter, 8 * kMeasurePx);
    EXPECT_EQ(m->width(), 6 * kMeasurePx);
    m->takeBack(kQuarter, 8 * kMeasurePx);
    EXPECT_EQ(m->width(), 4 * kMeasurePx);
    FitResult fit;
    EXPECT_EQ(m->fitMeasure(6 * kMeasurePx, &fit, false), 6 * kMeasurePx);  // the space alone
    EXPECT_EQ(fit.position, 2048);
    EXPECT_EQ(m->fitMeasure(2 * kMeasurePx, &fit, false), 2 * kMeasurePx);
    EXPECT_EQ(fit.position, -2048);
    m->takeBack(kSpaceRecord, 4 * kMeasurePx);
    EXPECT_EQ(m->width(), 0);
    EXPECT_EQ(m->unlimitedWidth, 0);
    EXPECT_EQ(m->fitMeasure(1 * kMeasurePx, &fit, false), 0);
}

}  // namespace
