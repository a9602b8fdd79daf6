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

}  // namespace
