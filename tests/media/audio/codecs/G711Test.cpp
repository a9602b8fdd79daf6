// G.711 conversions and the concealment of lost frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "media/audio/codecs/G711.h"
#include "media/audio/codecs/G711Concealer.h"

namespace {

TEST(G711, ConversionsGiveTheStandardsCodes) {
    EXPECT_EQ(linearToUlaw(0), 0xFF);
    EXPECT_EQ(linearToUlaw(32767), 0x80);
    EXPECT_EQ(linearToUlaw(-32768), 0x00);
    EXPECT_EQ(ulawToLinear(0xFF), 0);
    EXPECT_EQ(ulawToLinear(0x80), 32124);
    EXPECT_EQ(ulawToLinear(0x00), -32124);
    EXPECT_EQ(linearToAlaw(0), 0xD5);
    EXPECT_EQ(linearToAlaw(-1), 0x55);
    EXPECT_EQ(linearToAlaw(32767), 0xAA);
    EXPECT_EQ(linearToAlaw(-32768), 0x2A);
    EXPECT_EQ(alawToLinear(0xD5), 8);
    EXPECT_EQ(alawToLinear(0x55), -8);
    EXPECT_EQ(alawToLinear(0xAA), 32256);
}

TEST(G711, EveryCodeSurvivesARoundTrip) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(linearToAlaw(alawToLinear(static_cast<uint8_t>(code))), code) << code;
        // mu-law has two zeros; 0x7F decodes to the one that encodes as 0xFF.
        if (code != 0x7F) {
            EXPECT_EQ(linearToUlaw(ulawToLinear(static_cast<uint8_t>(code))), code) << code;
        }
    }
}

TEST(G711, QuantizationErrorStaysWithinTheSegmentStep) {
    for (int v = -32768; v <= 32767; v += 7) {
        const int16_t sample = static_cast<int16_t>(v);
        const int magnitude = v < 0 ? -v : v;
        const int step = magnitude < 64 ? 8 : magnitude / 8;  // the segment's step, generously
        EXPECT_LE(std::abs(alawToLinear(linearToAlaw(sample)) - v), step) << v;
        EXPECT_LE(std::abs(ulawToLinear(linearToUlaw(sample)) - v), step + 4) << v;
    }
}

constexpr int32_t kConcealFrame = 160;

std::vector<int16_t> constantFrame(int16_t value) {
    return std::vector<int16_t>(kConcealFrame, value);
}

TEST(G711Concealer, TheFirstGoodFrameComesOutThirtySamplesLate) {
    G711Concealer concealer;
    ASSERT_TRUE(concealer.reset(kConcealFrame));
    std::vector<int16_t> frame(kConcealFrame);
    for (int32_t i = 0; i < kConcealFrame; ++i)
        frame[i] = static_cast<int16_t>(i + 1);
    concealer.addGoodFrame(frame.data());
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_EQ(frame[i], 0);
    for (int32_t i = 30; i < kConcealFrame; ++i)
        EXPECT_EQ(frame[i], i - 29);
}

TEST(G711Concealer, FrameSizesBeyondTheHistoryAreRefused) {
    G711Concealer concealer;
    EXPECT_TRUE(concealer.reset(960));
    EXPECT_FALSE(concealer.reset(961));
    EXPECT_FALSE(concealer.reset(0));
    EXPECT_EQ(concealer.frameSize(), 960);
}

TEST(G711Concealer, LostFramesFadeByAFifthPerFrame) {
    G711Concealer concealer;
    concealer.reset(kConcealFrame);
    for (int i = 0; i < 8; ++i)
        concealer.addGoodFrame(constantFrame(10000).data());
    std::vector<int16_t> lost(kConcealFrame);
    concealer.concealFrame(lost.data());
    EXPECT_EQ(lost[kConcealFrame - 1], 10000);  // the first loss is not faded
    concealer.concealFrame(lost.data());
    // Output lags by 30 samples: the second lost frame starts at index 30 at
    // gain 1 and falls by 0.1 over the frame.
    EXPECT_EQ(lost[30], 10000);
    EXPECT_EQ(lost[kConcealFrame - 1], static_cast<int16_t>(10000 * (1 - 0.1 * 129 / kConcealFrame)));
    concealer.concealFrame(lost.data());
    EXPECT_EQ(lost[30], 8000);
}

TEST(G711Concealer, SevenLossesEndInSilenceAndTheNextGoodFrameBlendsIn) {
    G711Concealer concealer;
    concealer.reset(kConcealFrame);
    std::vector<int16_t> frame(kConcealFrame);
    for (int f = 0; f < 8; ++f) {
        for (int32_t i = 0; i < kConcealFrame; ++i)
            frame[i] = static_cast<int16_t>((i % 40) * 400 - 8000);
        concealer.addGoodFrame(frame.data());
    }
    std::vector<int16_t> lost(kConcealFrame);
    for (int i = 0; i < 7; ++i)
        concealer.concealFrame(lost.data());
    for (int32_t i = 30; i < kConcealFrame; ++i)
        EXPECT_EQ(lost[i], 0) << i;

    // Blended over n = overlap + 6 x 16 samples (the overlap a quarter of a
    // pitch of 20..60) with a synthetic gain of 0: a ramp from silence.
    std::vector<int16_t> good = constantFrame(16000);
    concealer.addGoodFrame(good.data());
    const int32_t n = static_cast<int32_t>(16000.0 / good[30] + 0.5);
    EXPECT_GE(n, 5 + 80);
    EXPECT_LE(n, 15 + 80);
    for (int32_t i = 0; i + 30 < kConcealFrame; ++i) {
        const int expected = i < n ? static_cast<int>(16000.0 * (i + 1) / n) : 16000;
        EXPECT_NEAR(good[i + 30], expected, 1) << i;
    }
}

TEST(G711Concealer, RunsLongerThan960SamplesGoThroughInPieces) {
    G711Concealer concealer;
    std::vector<int16_t> input(2000), output;
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<int16_t>(i * 13 % 20000 - 10000);
    for (size_t at = 0; at < input.size(); at += 1000) {
        std::vector<int16_t> run(input.begin() + at, input.begin() + at + 1000);
        concealer.addGoodSamples(run.data(), 1000);
        output.insert(output.end(), run.begin(), run.end());
    }
    EXPECT_EQ(concealer.frameSize(), 960);
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(output[i], 0);
    for (size_t i = 30; i < output.size(); ++i)
        ASSERT_EQ(output[i], input[i - 30]) << i;
    // A concealed frame after such a run has the capped size.
    std::vector<int16_t> lost(960);
    concealer.concealFrame(lost.data());
}

}  // namespace
