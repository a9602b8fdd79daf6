// The MP3 decompressor over MP3 fixtures encoded at build time: seek
// latency, a stream whose rate differs from the declared one, and fast skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/audio/Mp3Decompressor.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

std::string mp3Fixture(const std::string& name) {
    return std::string(TEST_AUDIO_FIXTURES) + "/" + name + ".mp3";
}

// Everything the MPEG decoder gives for the data, at the stream's own rate.
std::vector<int16_t> decodeNatively(const std::vector<uint8_t>& data) {
    MpegAudioDecoder decoder;
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(1152 * 2);
    decoder.feed(int32_t(data.size()), data.data());
    for (;;) {
        int32_t written = 0, rate = 0, channels = 0;
        const int32_t status =
            decoder.decode(buffer.data(), int32_t(buffer.size() * 2), &written, &rate, &channels);
        if (status == MpegAudioDecoder::kNeedInput || status == MpegAudioDecoder::kNoSamples)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + written / 2);
    }
    return out;
}

std::vector<int16_t> decompress(Mp3Decompressor& decoder, int32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    const int32_t got = decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), frames);
    out.resize(size_t(got) * 2);
    return out;
}

SoundRecord mp3Record(const std::vector<uint8_t>& data, int32_t seekLatency) {
    SoundRecord record;
    record.format = int32_t(soundformat::make(soundformat::kMp3, soundformat::kRate44100, true, true));
    record.data = data.data();
    record.dataLength = int32_t(data.size());
    record.sampleCount = SoundRecord::kUnknownSampleCount;
    record.seekLatency = seekLatency;
    return record;
}

TEST(Mp3DecompressorTest, TheSeekLatencyIsDroppedBeforeDelivery) {
    const std::vector<uint8_t> data = audiotest::readFile(mp3Fixture("stereo128"));
    const std::vector<int16_t> native = decodeNatively(data);
    SoundRecord record = mp3Record(data, 1105);
    Mp3Decompressor decoder;
    decoder.setup(&record, true, true);
    EXPECT_NEAR(record.sampleCount, int32_t(native.size() / 2), 1152 * 2) << "counted from the frame headers";
    const std::vector<int16_t> out = decompress(decoder, 4000);
    ASSERT_EQ(out.size(), 8000u);
    for (size_t i = 0; i < out.size(); i++)
        ASSERT_EQ(out[i], native[i + 2 * 1105]) << i;
}

TEST(Mp3DecompressorTest, A48kHzStreamDeclaredAt44kHzDropsFramesThirtyTwoLate) {
    const std::vector<uint8_t> data = audiotest::readFile(mp3Fixture("stereo48k"));
    const std::vector<int16_t> native = decodeNatively(data);
    SoundRecord record = mp3Record(data, 0);
    Mp3Decompressor decoder;
    decoder.setup(&record, true, false);
    const std::vector<int16_t> out = decompress(decoder, 44100);
    ASSERT_EQ(out.size(), 2u * 44100);
    for (size_t m = 0; m < 29; m++)
        ASSERT_EQ(out[2 * m], 0) << "the first 32 input frames are not out yet";
    // Output frame m is input frame k - 32, k the input frames pushed by
    // then: about m x 48000 / 44100, so about one input frame in twelve is
    // dropped.
    for (size_t m = 100; m < 44100; m += 37) {
        const double k = double(m) * 48000 / 44100;
        bool found = false;
        for (int delta = -1; delta <= 2 && !found; delta++) {
            const size_t input = size_t(k) + delta - 32;
            found = out[2 * m] == native[2 * input] && out[2 * m + 1] == native[2 * input + 1];
        }
        ASSERT_TRUE(found) << "output frame " << m;
    }
}

TEST(Mp3DecompressorTest, ALongSkipPassesFramesAndDecodesTheLastOnes) {
    const std::vector<uint8_t> data = audiotest::readFile(mp3Fixture("stereo128"));
    SoundRecord record = mp3Record(data, 0);
    Mp3Decompressor straight;
    straight.setup(&record, true, false);
    const std::vector<int16_t> all = decompress(straight, 50000 + 2000);
    Mp3Decompressor skipping;
    skipping.setup(&record, true, false);
    EXPECT_EQ(skipping.decompress(nullptr, 50000), 50000);
    const std::vector<int16_t> after = decompress(skipping, 2000);
    ASSERT_EQ(after.size(), 4000u);
    // The reservoir had four frames of history: the samples match closely.
    const std::vector<double> expected(all.begin() + 100000, all.end());
    const std::vector<double> got(after.begin(), after.end());
    EXPECT_GT(audiotest::snrAtLag(expected, got, 0, 0, expected.size()), 40.0);
}

// A stream's messages go once they are decoded: what the decoder has not
// read of one is copied before it goes and joined to the next.
TEST(Mp3DecompressorTest, DataDetachedMidStreamIsReadOnFromTheDecodersOwnCopy) {
    const std::vector<uint8_t> data = audiotest::readFile(mp3Fixture("stereo128"));
    ASSERT_GT(data.size(), 20000u);
    SoundRecord whole = mp3Record(data, 0);
    Mp3Decompressor straight;
    straight.setup(&whole, true, false);
    const std::vector<int16_t> expected = decompress(straight, 20000);

    // The first message ends inside a frame, with frames left unread.
    std::vector<uint8_t> first(data.begin(), data.begin() + 4000);
    const std::vector<uint8_t> second(data.begin() + 4000, data.end());
    SoundRecord record = mp3Record(first, 0);
    Mp3Decompressor split;
    split.setup(&record, true, false);
    std::vector<int16_t> got = decompress(split, 1152);
    split.detachData();
    std::fill(first.begin(), first.end(), uint8_t(0x5A));
    record.data = second.data();
    record.dataLength = int32_t(second.size());
    split.setup(&record, false, false);
    const std::vector<int16_t> rest = decompress(split, 20000 - 1152);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, expected);
}

}  // namespace
