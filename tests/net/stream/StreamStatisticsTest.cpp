// The frame-rate ring behind NetStream.currentFPS and the byte meters
// behind NetStreamInfo.
#include <gtest/gtest.h>

#include "net/stream/ByteRateMeter.h"
#include "net/stream/FrameRateRing.h"

namespace {

TEST(FrameRateRing, SixteenFramesGiveTheRateAndFourSilentSecondsEndIt) {
    FrameRateRing ring;
    for (int frame = 0; frame < 15; frame++)
        ring.update(true, 1000 + frame * 500 / 15);
    EXPECT_EQ(ring.currentFps(), 0) << "until 16 frames";
    ring.update(true, 1500);
    EXPECT_DOUBLE_EQ(ring.currentFps(), 30);
    EXPECT_EQ(ring.frameCount(), 16u);
    ring.update(false, 5500);
    EXPECT_GT(ring.currentFps(), 0);
    ring.update(false, 5501);
    EXPECT_EQ(ring.currentFps(), 0);
    EXPECT_EQ(ring.frameCount(), 0u);
}

TEST(FrameRateRing, FramesStampedInOneMillisecondKeepTheLastRate) {
    FrameRateRing ring;
    for (int frame = 0; frame < 16; frame++)
        ring.update(true, 9000);
    EXPECT_EQ(ring.currentFps(), 0);
    ring.update(false, 9000);
    EXPECT_EQ(ring.currentFps(), 0);
    ring.update(false, 9500);
    EXPECT_DOUBLE_EQ(ring.currentFps(), 32) << "16 frames over the half second since";
}

TEST(ByteRateMeter, RatesOverTheLastSecondsTheWholeRingAndItsFirstEntries) {
    ByteRateMeter meter;
    EXPECT_EQ(meter.currentRate(0), 0);
    for (int32_t time = 0; time <= 3000; time += 100)
        meter.add(time, 1000);
    EXPECT_EQ(meter.byteCount(), 31000);
    // The last second whole (11 entries), the one before weighted down
    // (9 entries, 4.5 kB) over the 1.9 s from the oldest counted entry.
    EXPECT_NEAR(meter.currentRate(3000), 15500 * 1000.0 / 1900, 1e-9);
    EXPECT_NEAR(meter.peakRate(3000), 31000 * 1000.0 / 3000, 1e-9);
    meter.add(3000, 0, ByteRateMeter::kGapStart);
    meter.add(5000, 0, ByteRateMeter::kGapEnd);
    meter.add(5000, 1000);
    EXPECT_NEAR(meter.peakRate(5000), 32000 * 1000.0 / 3000, 1e-9) << "the gap is left out";
    EXPECT_NEAR(meter.rateOfFirst(), 32000 * 1000.0 / 5000, 1e-9);
}

TEST(ByteRateMeter, OldBytesWeighDownAndPausesPairByTime) {
    ByteRateMeter old;
    old.add(1000, 10000);
    EXPECT_NEAR(old.currentRate(2500), 5000 * 1000.0 / 1500, 1e-9) << "weighed by 0.5 over 1500 ms";
    EXPECT_EQ(old.currentRate(3000), 0) << "two seconds old";

    ByteRateMeter paused;
    // 70,000 bytes over 1,000 to 11,000 ms.
    for (int32_t time = 1000; time <= 11000; time += 1000)
        paused.add(time, time == 1000 ? 0 : 7000, 0, time / 1000);
    paused.add(2000, 0, ByteRateMeter::kGapStart);
    paused.add(5000, 0, ByteRateMeter::kGapEnd);
    EXPECT_EQ(paused.lastValue(), 11);
    EXPECT_NEAR(paused.peakRate(11000), 10000, 1e-9) << "7000 ms active";

    // The begin lands near the end of the array's round and its end first
    // in the next: paired by time, the pause still counts.
    ByteRateMeter wrapped;
    for (int i = 0; i < ByteRateMeter::kEntries - 2; i++)
        wrapped.add(1000 + i, 10);
    wrapped.add(3000, 0, ByteRateMeter::kGapStart);
    wrapped.add(3001, 10);
    wrapped.add(7000, 0, ByteRateMeter::kGapEnd);
    wrapped.add(7001, 10);
    // Two samples (1000, 1001) were overwritten: 510 remain, from 1002 on.
    EXPECT_NEAR(wrapped.peakRate(7001), 5100 * 1000.0 / (7001 - 1002 - 4000), 1e-9);
}

TEST(ByteRateMeter, APauseBeginNeverTakesTheLastEntry) {
    ByteRateMeter meter;
    for (int i = 0; i < ByteRateMeter::kEntries - 1; i++)
        meter.add(1000 + i * 10, 100);
    meter.add(9000, 0, ByteRateMeter::kGapStart);
    meter.add(9500, 0, ByteRateMeter::kGapEnd);
    // An empty sample took the last entry; the begin and end went round
    // over the two oldest samples.
    const double bytes = 100.0 * (ByteRateMeter::kEntries - 3);
    EXPECT_NEAR(meter.peakRate(9500), bytes * 1000.0 / (9500 - 1020 - 500), 1e-9);
    EXPECT_EQ(meter.byteCount(), 100.0 * (ByteRateMeter::kEntries - 1));
}

}  // namespace
