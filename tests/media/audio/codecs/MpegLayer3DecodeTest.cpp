// Layer III streams encoded at build time by lame from known signals: the
// decoded tones must come out at their frequency and level, aligned with
// their source.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

using audiotest::channelOf;

// lame's encoder delay plus the decoder's delay, in samples.
constexpr size_t kLameDelay = 1105;

std::string fixture(const std::string& name) {
    return std::string(TEST_AUDIO_FIXTURES) + "/" + name;
}

struct Layer3Decoded {
    std::vector<int16_t> samples;
    int32_t rate = 0;
    int32_t channels = 0;
    int32_t frames = 0;
    std::vector<int32_t> frameErrors;   // lastError after each frame
    std::vector<int32_t> frameSamples;  // bytes written by each frame
};

// Feeds `data` in pieces of `piece` bytes and decodes everything it can.
Layer3Decoded decodeLayer3Stream(const std::vector<uint8_t>& data, size_t piece = SIZE_MAX) {
    Layer3Decoded out;
    MpegAudioDecoder decoder;
    std::vector<int16_t> buffer(1152 * 2);
    for (size_t offset = 0; offset < data.size();) {
        const size_t n = std::min(piece, data.size() - offset);
        decoder.feed(static_cast<int32_t>(n), data.data() + offset);
        offset += n;
        for (;;) {
            int32_t written = 0;
            const int32_t status = decoder.decode(buffer.data(), static_cast<int32_t>(buffer.size() * 2),
                                                  &written, &out.rate, &out.channels);
            if (status == MpegAudioDecoder::kNeedInput || status == MpegAudioDecoder::kNoSamples)
                break;
            if (status != MpegAudioDecoder::kDelivered)
                continue;
            out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + written / 2);
            ++out.frames;
            out.frameErrors.push_back(decoder.lastError());
            out.frameSamples.push_back(written);
        }
    }
    return out;
}

struct Tone {
    double frequency;
    double amplitude;  // of full scale
};

struct ToneFixture {
    const char* name;
    int32_t rate;
    int32_t channels;
    bool sourceAtOutputRate;  // the source can be compared sample by sample
    std::vector<Tone> tones[2];
};

class Layer3ToneFixtures : public ::testing::TestWithParam<ToneFixture> {};

TEST_P(Layer3ToneFixtures, TonesComeOutAtTheirFrequencyLevelAndDelay) {
    const ToneFixture& f = GetParam();
    const Layer3Decoded decoded =
        decodeLayer3Stream(audiotest::readFile(fixture(std::string(f.name) + ".mp3")));
    ASSERT_GT(decoded.frames, 20);
    EXPECT_EQ(decoded.rate, f.rate);
    EXPECT_EQ(decoded.channels, f.channels);
    for (int32_t error : decoded.frameErrors)
        EXPECT_EQ(error, mpegerror::kNone);

    const std::vector<int16_t> source = audiotest::readPcm(fixture(std::string(f.name) + ".raw"));
    for (int ch = 0; ch < f.channels; ++ch) {
        const std::vector<double> out = channelOf(decoded.samples, f.channels, ch);
        const size_t start = f.rate / 4, end = out.size() - f.rate / 8;
        for (const Tone& tone : f.tones[ch]) {
            const double level = audiotest::toneAmplitude(out, start, end, tone.frequency, f.rate) / 32767;
            // lame lowers levels by up to about 5% at low bit rates.
            EXPECT_GT(level, tone.amplitude * 0.89)
                << f.name << " channel " << ch << " at " << tone.frequency;
            EXPECT_LT(level, tone.amplitude * 1.02)
                << f.name << " channel " << ch << " at " << tone.frequency;
        }
        if (f.sourceAtOutputRate) {
            const std::vector<double> in = channelOf(source, f.channels, ch);
            const size_t from = f.rate / 8, to = f.rate;
            const size_t lag = audiotest::bestLag(in, out, kLameDelay - 20, kLameDelay + 20, from, to);
            EXPECT_NEAR(static_cast<double>(lag), static_cast<double>(kLameDelay), 1.0)
                << f.name << " channel " << ch;
            EXPECT_GT(audiotest::snrAtLag(in, out, kLameDelay, from, to), 18.0)
                << f.name << " channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LameEncoded, Layer3ToneFixtures,
    ::testing::Values(
        ToneFixture{"stereo128", 44100, 2, true, {{{1000, 0.5}}, {{1500, 0.3}, {440, 0.2}}}},
        ToneFixture{"midside128", 44100, 2, true, {{{1000, 0.4}, {1500, 0.2}}, {{1000, 0.3}, {660, 0.2}}}},
        ToneFixture{"mono32", 22050, 1, false, {{{440, 0.4}, {660, 0.2}}, {}}},
        ToneFixture{"mono8k", 8000, 1, true, {{{440, 0.5}}, {}}},
        ToneFixture{"crc128", 44100, 2, true, {{{1000, 0.5}}, {{700, 0.5}}}}),
    [](const ::testing::TestParamInfo<ToneFixture>& info) { return std::string(info.param.name); });

TEST(MpegLayer3Decode, NoiseBurstsInShortBlocksFollowTheirSource) {
    const Layer3Decoded decoded = decodeLayer3Stream(audiotest::readFile(fixture("bursts128.mp3")));
    ASSERT_EQ(decoded.channels, 2);
    for (int32_t error : decoded.frameErrors)
        EXPECT_EQ(error, mpegerror::kNone);
    const std::vector<int16_t> source = audiotest::readPcm(fixture("bursts128.raw"));
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double> in = channelOf(source, 2, ch);
        const std::vector<double> out = channelOf(decoded.samples, 2, ch);
        EXPECT_GT(audiotest::snrAtLag(in, out, kLameDelay, 4000, 80000), 12.0) << "channel " << ch;
    }
}

TEST(MpegLayer3Decode, FeedingInSmallPiecesGivesTheSameSamples) {
    const std::vector<uint8_t> data = audiotest::readFile(fixture("stereo128.mp3"));
    const Layer3Decoded whole = decodeLayer3Stream(data);
    const Layer3Decoded pieces = decodeLayer3Stream(data, 97);
    EXPECT_EQ(pieces.samples, whole.samples);
}

// Offsets of the frames of a stream.
std::vector<size_t> frameOffsets(const std::vector<uint8_t>& data) {
    std::vector<size_t> offsets;
    MpegAudioFrameInfo info;
    for (size_t at = 0; at + 4 <= data.size();) {
        if (MpegAudioDecoder::parseFrameInfo(data.data() + at, &info)) {
            offsets.push_back(at);
            at += info.frameLengthBits / 8;
        } else {
            ++at;
        }
    }
    return offsets;
}

TEST(MpegLayer3Decode, AFrameWithABadCrcStillYieldsItsSamples) {
    std::vector<uint8_t> data = audiotest::readFile(fixture("crc128.mp3"));
    const std::vector<size_t> offsets = frameOffsets(data);
    ASSERT_GT(offsets.size(), 10u);
    data[offsets[5] + 4] ^= 0x5A;  // the CRC word after the header
    const Layer3Decoded decoded = decodeLayer3Stream(data);
    ASSERT_GT(decoded.frames, 6);
    EXPECT_EQ(decoded.frameErrors[5], mpegerror::kCrcMismatch);
    EXPECT_EQ(decoded.frameSamples[5], 1152 * 4);
    EXPECT_EQ(decoded.frameErrors[4], mpegerror::kNone);
    EXPECT_EQ(decoded.frameErrors[6], mpegerror::kNone);
}

TEST(MpegLayer3Decode, OneCompleteFrameWaitsForTheNextSyncWord) {
    const std::vector<uint8_t> data = audiotest::readFile(fixture("stereo128.mp3"));
    const std::vector<size_t> offsets = frameOffsets(data);
    MpegAudioDecoder decoder;
    std::vector<int16_t> out(4608);
    int32_t written = 0, rate = 0, channels = 0;
    decoder.feed(static_cast<int32_t>(offsets[1]), data.data());
    EXPECT_EQ(decoder.decode(out.data(), 9216, &written, &rate, &channels), MpegAudioDecoder::kNeedInput);
    EXPECT_EQ(written, 0);
    // Seven bytes of the next frame are not enough; eight are.
    decoder.feed(7, data.data() + offsets[1]);
    EXPECT_EQ(decoder.decode(out.data(), 9216, &written, &rate, &channels), MpegAudioDecoder::kNeedInput);
    decoder.feed(1, data.data() + offsets[1] + 7);
    EXPECT_EQ(decoder.decode(out.data(), 9216, &written, &rate, &channels), MpegAudioDecoder::kDelivered);
    EXPECT_EQ(written, 1152 * 4);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
}

TEST(MpegLayer3Decode, ASmallCapacityGetsTheRestOfTheFrameOnTheNextCalls) {
    const std::vector<uint8_t> data = audiotest::readFile(fixture("stereo128.mp3"));
    const Layer3Decoded whole = decodeLayer3Stream(data);
    MpegAudioDecoder decoder;
    decoder.feed(static_cast<int32_t>(data.size()), data.data());
    std::vector<int16_t> got;
    int16_t out[1000];
    int32_t written = 0, rate = 0, channels = 0;
    std::vector<int32_t> sizes;
    for (int call = 0; call < 4; ++call) {
        ASSERT_EQ(decoder.decode(out, 2000, &written, &rate, &channels), MpegAudioDecoder::kDelivered);
        sizes.push_back(written);
        got.insert(got.end(), out, out + written / 2);
    }
    // 1152 frames of 4 bytes: 500 + 500 + 152, then the next frame.
    EXPECT_EQ(sizes, (std::vector<int32_t>{2000, 2000, 608, 2000}));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.samples.begin()));
}

TEST(MpegLayer3Decode, RelocatedInputIsReadAtItsNewPlace) {
    const std::vector<uint8_t> data = audiotest::readFile(fixture("mono8k.mp3"));
    const Layer3Decoded whole = decodeLayer3Stream(data);
    std::vector<uint8_t> first(data), second(data.size());
    MpegAudioDecoder decoder;
    decoder.feed(static_cast<int32_t>(first.size()), first.data());
    EXPECT_TRUE(decoder.refersToInput(first.data(), static_cast<int32_t>(first.size())));
    std::vector<int16_t> got(whole.samples.size());
    int32_t written = 0, rate = 0, channels = 0;
    size_t at = 0;
    for (int frame = 0; frame < 10; ++frame) {
        if (frame == 3) {
            std::memcpy(second.data(), first.data(), first.size());
            std::memset(first.data(), 0, first.size());
            decoder.relocateInput(first.data(), static_cast<int32_t>(first.size()), second.data());
            EXPECT_TRUE(decoder.refersToInput(second.data(), static_cast<int32_t>(second.size())));
        }
        ASSERT_EQ(decoder.decode(got.data() + at, 4096, &written, &rate, &channels),
                  MpegAudioDecoder::kDelivered);
        at += written / 2;
    }
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + at, whole.samples.begin()));
}

}  // namespace
