// The wide MPEG audio filters against the portable ones: the same bits for
// filter inputs at the limits of the number format and for whole streams,
// damaged ones included.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegSynthesis.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

class MpegWideFilters : public ::testing::Test {
protected:
    void SetUp() override {
        if (!mpegfilters::wideAvailable())
            GTEST_SKIP() << "this processor has no AVX2 with fused multiply-add";
    }
    void TearDown() override { mpegfilters::allowWide(true); }
};

// Filter inputs from the limits of 32 bits, the ties of the 12-bit signal
// rounding and ordinary signal levels.
int32_t filterInput(std::mt19937& rng) {
    switch (rng() % 5) {
        case 0:
            return INT32_MAX - static_cast<int32_t>(rng() % 4096);
        case 1:
            return INT32_MIN + static_cast<int32_t>(rng() % 4096);
        case 2:
            return static_cast<int32_t>(rng() % 64) * 2048 - 65536;
        case 3:
            return static_cast<int32_t>(rng());
        default:
            return static_cast<int32_t>(rng() % (1u << 26)) - (1 << 25);
    }
}

TEST_F(MpegWideFilters, SynthesisGivesThePortableBits) {
    std::mt19937 rng(89);
    MpegSynthesisState states[2] = {};
    static int32_t subbands[2][1152];
    static int32_t out[2][2][1152];
    // Frames of 12, 18 and 36 slots (layer I, lower-rate layer III, the
    // others), mono and stereo, so that the ring wraps at every offset.
    for (int frame = 0; frame < 30; ++frame) {
        const int32_t channels = 1 + frame % 2;
        const int32_t slots = frame % 3 == 0 ? 12 : frame % 3 == 1 ? 18 : 36;
        for (auto& channel : subbands) {
            for (int32_t& value : channel)
                value = filterInput(rng);
        }
        for (int wide = 0; wide < 2; ++wide) {
            mpegfilters::allowWide(wide == 1);
            mpegSynthesize(states[wide], subbands, channels, slots, out[wide][0], out[wide][1]);
        }
        for (int32_t ch = 0; ch < channels; ++ch) {
            for (int32_t i = 0; i < slots * 32; ++i)
                ASSERT_EQ(out[1][ch][i], out[0][ch][i])
                    << "frame " << frame << " channel " << ch << " sample " << i;
        }
    }
    EXPECT_EQ(std::memcmp(&states[0], &states[1], sizeof states[0]), 0);
}

std::vector<int16_t> decodeAll(const std::vector<uint8_t>& data) {
    MpegAudioDecoder decoder;
    decoder.feed(static_cast<int32_t>(data.size()), data.data());
    std::vector<int16_t> samples, buffer(2304);
    for (int32_t calls = 0; calls < 100000; ++calls) {
        int32_t written = 0, rate = 0, channels = 0;
        const int32_t status = decoder.decode(buffer.data(), 4608, &written, &rate, &channels);
        if (status == MpegAudioDecoder::kNeedInput || status == MpegAudioDecoder::kNoSamples)
            break;
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + written / 2);
    }
    return samples;
}

TEST_F(MpegWideFilters, StreamsDecodeToThePortableSamples) {
    std::mt19937 rng(1089);
    for (const char* name :
         {"stereo128", "midside128", "mono32", "mono8k", "bursts128", "crc128", "stereo48k"}) {
        const std::vector<uint8_t> stream =
            audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/" + name + ".mp3");
        ASSERT_FALSE(stream.empty()) << name;
        // The stream, then copies with random bytes: damaged main data
        // reaches the filters with extreme values.
        for (int damage = 0; damage < 3; ++damage) {
            std::vector<uint8_t> data = stream;
            for (int i = 0; i < damage * 200; ++i)
                data[rng() % data.size()] = static_cast<uint8_t>(rng());
            mpegfilters::allowWide(false);
            const std::vector<int16_t> portable = decodeAll(data);
            mpegfilters::allowWide(true);
            EXPECT_EQ(decodeAll(data), portable) << name << " damage " << damage;
        }
    }
}

}  // namespace
