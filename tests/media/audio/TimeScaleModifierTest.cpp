#include "media/audio/TimeScaleModifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

std::vector<int16_t> scalerTone(double frequency, int rate, int count, double amplitude = 12000) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        out[size_t(i)] = int16_t(amplitude * std::sin(2 * M_PI * frequency * i / rate));
    return out;
}

// Everything the modifier gives for `input`, fed in pieces of `piece`.
std::vector<int16_t> scaleAll(TimeScaleModifier& modifier, const std::vector<int16_t>& input, int piece) {
    std::vector<int16_t> out;
    std::vector<int16_t> block(8192);
    for (size_t at = 0; at < input.size(); at += size_t(piece)) {
        const int n = int(std::min(input.size() - at, size_t(piece)));
        int capacity = int(block.size());
        int hint = -1;
        EXPECT_EQ(modifier.process(input.data() + at, n, block.data(), capacity, false, hint), 1);
        out.insert(out.end(), block.begin(), block.begin() + capacity);
    }
    return out;
}

TEST(TimeScaleModifier, OutputBlocksLastAboutThirtyThreeMilliseconds) {
    const struct {
        int rate;
        int block;
    } cases[] = {{8000, 270},   {10000, 270}, {11025, 360}, {12000, 370},  {16000, 510},
                 {22050, 730},  {44000, 1200}, {44100, 1480}, {48000, 1567}, {32000, 1044}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeScaleModifier::blockLengthForRate(c.rate), c.block) << c.rate;
}

TEST(TimeScaleModifier, SpeedOnePassesBlocksUnchanged) {
    TimeScaleModifier modifier(1.0, 8000);
    std::vector<int16_t> input(270 * 5);
    for (size_t i = 0; i < input.size(); i++)
        input[i] = int16_t(i * 37 % 20011 - 10000);
    EXPECT_EQ(scaleAll(modifier, input, 100), std::vector<int16_t>(input.begin(), input.begin() + 270 * 5));
}

// Shortening and lengthening keep the tone's pitch while the sample counts
// follow the block lengths.
TEST(TimeScaleModifier, SpeedChangesDurationButNotPitch) {
    const struct {
        double speed;
        int inBlock;
    } cases[] = {{1.25, 912}, {16.0 / 15, 778}, {0.8, 584}, {0.6, 438}};
    for (const auto& c : cases) {
        TimeScaleModifier modifier(c.speed, 22050);
        ASSERT_EQ(modifier.outBlock(), 730);
        ASSERT_EQ(modifier.inBlock(), c.inBlock) << c.speed;
        const std::vector<int16_t> input = scalerTone(440, 22050, c.inBlock * 30);
        const std::vector<int16_t> out = scaleAll(modifier, input, 1000);
        ASSERT_EQ(out.size(), 730u * 30) << c.speed;
        std::vector<double> x(out.begin(), out.end());
        // Each block past the first ones, where the overlaps start, holds
        // the tone (repetitions need not keep its phase across blocks).
        for (size_t b = 6; b < 30; b++) {
            EXPECT_GT(audiotest::toneAmplitude(x, 730 * b, 730 * (b + 1), 440, 22050), 12000 * 0.7)
                << c.speed << " block " << b;
            EXPECT_LT(audiotest::toneAmplitude(x, 730 * b, 730 * (b + 1), 440 * c.speed, 22050), 12000 * 0.35)
                << c.speed << " block " << b;
        }
    }
}

TEST(TimeScaleModifier, TooSmallACapacityConsumesNothingAndTellsTheNeed) {
    TimeScaleModifier modifier(1.25, 22050);
    const std::vector<int16_t> input = scalerTone(300, 22050, 912 * 2 + 100);
    std::vector<int16_t> out(4096);
    int capacity = 1000;
    int hint = -1;
    EXPECT_EQ(modifier.process(input.data(), int(input.size()), out.data(), capacity, false, hint), 0);
    EXPECT_EQ(capacity, 730 * 2);
    EXPECT_EQ(modifier.pendingCount(), 0);
    capacity = 730 * 2;
    EXPECT_EQ(modifier.process(input.data(), int(input.size()), out.data(), capacity, false, hint), 1);
    EXPECT_EQ(capacity, 730 * 2);
    EXPECT_EQ(modifier.pendingCount(), 100);
}

TEST(TimeScaleModifier, FlushingAHalfBlockGivesPendingOverSpeedSamples) {
    TimeScaleModifier modifier(1.25, 22050);
    const std::vector<int16_t> input = scalerTone(300, 22050, 456);
    std::vector<int16_t> out(4096);
    int capacity = int(out.size());
    int hint = -1;
    ASSERT_EQ(modifier.process(input.data(), 456, out.data(), capacity, true, hint), 1);
    EXPECT_EQ(capacity, 364);  // 456 / 1.25, truncated
    EXPECT_EQ(modifier.pendingCount(), 0);
    // The first block had no overlap yet: its samples come through as they were.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 364),
              std::vector<int16_t>(input.begin(), input.begin() + 364));
}

TEST(TimeScaleModifier, BlocksPastItsBuffersAreRefusedAndSamplesPassUnchanged) {
    TimeScaleModifier modifier(2.5, 44100);  // 3700 samples a block
    EXPECT_TRUE(modifier.refused());
    const std::vector<int16_t> input = scalerTone(1000, 44100, 5000);
    EXPECT_EQ(scaleAll(modifier, input, 2000), input);
    modifier.setSpeed(1.5);
    EXPECT_FALSE(modifier.refused());
}

}  // namespace
