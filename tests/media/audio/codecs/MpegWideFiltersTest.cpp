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
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"
#include "media/audio/codecs/MpegPcmOutput.h"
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
// rounding, powers of two (a lone one makes the sums' own rounding ties)
// and ordinary signal levels, made quieter by `shift` bits so that the sums
// reach those ties, not only saturation.
int32_t filterInput(std::mt19937& rng, int shift) {
    switch (rng() % 6) {
        case 5:
            return (rng() % 2 ? 1 : -1) * (1 << (12 + rng() % 12));
        case 0:
            return (INT32_MAX - static_cast<int32_t>(rng() % 4096)) >> shift;
        case 1:
            return (INT32_MIN + static_cast<int32_t>(rng() % 4096)) >> shift;
        case 2:
            return static_cast<int32_t>(rng() % 64) * 2048 - 65536;
        case 3:
            return static_cast<int32_t>(rng()) >> shift;
        default:
            return (static_cast<int32_t>(rng() % (1u << 26)) - (1 << 25)) >> shift;
    }
}

TEST_F(MpegWideFilters, SynthesisGivesThePortableBits) {
    std::mt19937 rng(89);
    MpegSynthesisState states[2] = {};
    static int32_t subbands[2][1152];
    static int32_t out[2][2][1152];
    // Frames of 12, 18 and 36 slots (layer I, lower-rate layer III, the
    // others), mono and stereo, so that the ring wraps at every offset; now
    // and then an odd count, whose last slot the wide filter takes alone.
    for (int frame = 0; frame < 30; ++frame) {
        const int32_t channels = 1 + frame % 2;
        const int32_t slots = frame % 7 == 6 ? 7 : frame % 3 == 0 ? 12 : frame % 3 == 1 ? 18 : 36;
        const int shift = static_cast<int>(rng() % 12);
        const bool sparse = frame % 4 < 2;
        for (auto& channel : subbands) {
            for (int32_t& value : channel)
                value = sparse && rng() % 8 ? 0 : filterInput(rng, shift);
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

TEST_F(MpegWideFilters, HybridFilterGivesThePortableBits) {
    struct BlockKind {
        const char* name;
        uint8_t windowSwitching, blockType, mixedBlock;
    };
    const BlockKind kinds[] = {
        {"normal", 0, 0, 0}, {"start", 1, 1, 0}, {"stop", 1, 3, 0}, {"short", 1, 2, 0}, {"mixed", 1, 2, 1},
    };
    MpegAudioHeader header{};
    header.sampleRate = 44100;
    const MpegScaleFactorBands& bands = mpegScaleFactorBands(header);
    std::mt19937 rng(589);
    // Both overlaps carry on from granule to granule and block kind to block
    // kind, as in a stream; the lines end anywhere, also inside a group of
    // subbands the wide filter takes together.
    static int32_t overlap[2][kMpegGranuleLines];
    for (int granule = 0; granule < 200; ++granule) {
        const BlockKind& kind = kinds[granule % 5];
        MpegGranuleChannel g{};
        g.windowSwitching = kind.windowSwitching;
        g.blockType = kind.blockType;
        g.mixedBlock = kind.mixedBlock;
        const int32_t nonzeroEnd = static_cast<int32_t>(rng() % (kMpegGranuleLines + 1));
        const int shift = static_cast<int>(rng() % 12);
        int32_t source[kMpegGranuleLines] = {};
        const bool sparse = granule % 2 == 0;
        // Above `faint`, lines so small that they round to zero (whole
        // subbands of them have no transform to compute), and the edges of
        // that range.
        const int32_t faint =
            granule % 3 == 0 ? static_cast<int32_t>(rng() % (kMpegGranuleLines + 1)) : nonzeroEnd;
        for (int32_t i = 0; i < nonzeroEnd; ++i) {
            if (i >= faint) {
                source[i] =
                    rng() % 16 == 0 ? (rng() % 2 ? 2048 : -2049) : static_cast<int32_t>(rng() % 4096) - 2048;
            } else {
                source[i] = sparse && rng() % 8 ? 0 : filterInput(rng, shift);
            }
        }
        int32_t out[2][kMpegGranuleLines];
        for (int wide = 0; wide < 2; ++wide) {
            mpegfilters::allowWide(wide == 1);
            int32_t lines[kMpegGranuleLines];
            std::memcpy(lines, source, sizeof lines);
            mpegHybridFilter(g, bands, lines, nonzeroEnd, overlap[wide], out[wide]);
        }
        for (int32_t i = 0; i < kMpegGranuleLines; ++i)
            ASSERT_EQ(out[1][i], out[0][i]) << kind.name << " granule " << granule << " output " << i;
        ASSERT_EQ(std::memcmp(overlap[0], overlap[1], sizeof overlap[0]), 0)
            << kind.name << " granule " << granule;
    }
}

TEST_F(MpegWideFilters, RequantizationGivesThePortableBits) {
    MpegAudioHeader header{};
    header.sampleRate = 44100;
    const MpegScaleFactorBands& bands = mpegScaleFactorBands(header);
    std::mt19937 rng(1589);
    for (int granule = 0; granule < 300; ++granule) {
        MpegGranuleChannel g{};
        g.windowSwitching = granule % 3 == 0;
        g.blockType = g.windowSwitching ? 2 : 0;
        g.mixedBlock = granule % 6 == 0;
        // Gains from the quietest to far past full scale, every scale factor
        // step and all of a quantized value's range.
        g.globalGain = static_cast<uint16_t>(rng() % 256);
        g.scalefacScale = static_cast<uint8_t>(rng() % 2);
        g.preflag = static_cast<uint8_t>(rng() % 2);
        for (uint8_t& gain : g.subblockGain)
            gain = static_cast<uint8_t>(rng() % 8);
        MpegScaleFactors factors{};
        for (uint8_t& factor : factors.longBands)
            factor = static_cast<uint8_t>(rng() % 16);
        for (auto& band : factors.shortBands) {
            for (uint8_t& factor : band)
                factor = static_cast<uint8_t>(rng() % 16);
        }
        const int32_t nonzeroEnd = static_cast<int32_t>(rng() % (kMpegGranuleLines + 1));
        int32_t lines[2][kMpegGranuleLines] = {};
        for (int32_t i = 0; i < nonzeroEnd; ++i) {
            const int32_t magnitude = static_cast<int32_t>(rng() % 3 == 0 ? rng() % 8207 : rng() % 16);
            lines[0][i] = lines[1][i] = rng() % 2 ? -magnitude : magnitude;
        }
        for (int wide = 0; wide < 2; ++wide) {
            mpegfilters::allowWide(wide == 1);
            requantizeMpegLines(g, factors, bands, lines[wide], nonzeroEnd);
        }
        for (int32_t i = 0; i < kMpegGranuleLines; ++i)
            ASSERT_EQ(lines[1][i], lines[0][i]) << "granule " << granule << " line " << i;
    }
}

TEST_F(MpegWideFilters, PcmOutputGivesEverySampleAsTheScalarStep) {
    std::mt19937 rng(8900);
    std::vector<int32_t> values = {INT32_MIN,   INT32_MAX,   0x10000000,  -0x10000000, 0x0FFFF000, 0x0FFFEFFF,
                                   -0x10001000, -0x10001001, -0x10000FFF, 4095,        4096,       -4097};
    while (values.size() < 203)
        values.push_back(filterInput(rng, static_cast<int>(rng() % 4)));
    // Mono and stereo, with counts that leave a tail after whole vectors.
    for (const int32_t count : {101, 96, 7}) {
        const int32_t* left = values.data();
        const int32_t* right = values.data() + 102;
        for (const bool stereo : {false, true}) {
            std::vector<int16_t> expected;
            for (int32_t i = 0; i < count; ++i) {
                expected.push_back(mpegSampleToPcm(left[i]));
                if (stereo)
                    expected.push_back(mpegSampleToPcm(right[i]));
            }
            for (const bool wide : {false, true}) {
                mpegfilters::allowWide(wide);
                std::vector<int16_t> out(expected.size());
                mpegPcmFromSamples(left, stereo ? right : nullptr, count, out.data());
                EXPECT_EQ(out, expected)
                    << "count " << count << (stereo ? " stereo" : " mono") << (wide ? " wide" : " portable");
            }
        }
    }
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
