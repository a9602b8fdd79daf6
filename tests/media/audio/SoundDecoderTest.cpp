// The movie-sound decoders: ADPCM packets and skips, PCM past its data,
// G.711's ring, and sound durations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/audio/AdpcmDecoder.h"
#include "media/audio/G711Decoder.h"
#include "media/audio/PcmDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/codecs/G711.h"

namespace {

// Writes bits most significant first, as ADPCM data reads them.
class AdpcmBitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; b--) {
            if (m_used % 8 == 0)
                bytes.push_back(0);
            if ((value >> b) & 1)
                bytes.back() |= uint8_t(0x80 >> (m_used % 8));
            m_used++;
        }
    }
    size_t bitsUsed() const { return m_used; }
    std::vector<uint8_t> bytes;

private:
    size_t m_used = 0;
};

// An ADPCM stream of `packets` packets whose headers carry the given first
// samples (one per channel and packet) and whose codes count up.
std::vector<uint8_t> adpcmStream(int codeBits, int channels, int packets, const std::vector<int16_t>& firsts,
                                 size_t* headerBitsOfSecondPacket = nullptr) {
    AdpcmBitWriter writer;
    writer.put(uint32_t(codeBits - 2), 2);
    for (int p = 0; p < packets; p++) {
        const size_t packetStart = writer.bitsUsed();
        for (int c = 0; c < channels; c++) {
            writer.put(uint16_t(firsts[p * channels + c]), 16);
            writer.put(20, 6);
        }
        if (p == 1 && headerBitsOfSecondPacket != nullptr)
            *headerBitsOfSecondPacket = writer.bitsUsed() - packetStart;
        for (int s = 1; s < AdpcmDecoder::kPacketSamples; s++) {
            for (int c = 0; c < channels; c++)
                writer.put(uint32_t(s * 7 + c) & ((1u << codeBits) - 1), codeBits);
        }
    }
    return writer.bytes;
}

SoundRecord recordOver(const std::vector<uint8_t>& data, uint32_t format, int32_t sampleCount) {
    SoundRecord record;
    record.format = int32_t(format);
    record.data = data.data();
    record.dataLength = int32_t(data.size());
    record.sampleCount = sampleCount;
    return record;
}

TEST(AdpcmDecoderTest, StereoPacketsOfTwoBitCodesStartWithFortyFourHeaderBits) {
    size_t headerBits = 0;
    const std::vector<uint8_t> data = adpcmStream(2, 2, 2, {1234, -567, 4321, -765}, &headerBits);
    EXPECT_EQ(headerBits, 44u);
    EXPECT_EQ(data.size() * 8, ((2 + 2 * (44 + 4095 * 2 * 2)) + 7) / 8 * 8);
    SoundRecord record = recordOver(data, soundformat::make(soundformat::kAdpcm, 3, true, true), 8192);
    AdpcmDecoder decoder;
    decoder.setup(&record, true, false);
    std::vector<int16_t> out(2 * 8192);
    ASSERT_EQ(decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), 8192), 8192);
    EXPECT_EQ(out[0], 1234);
    EXPECT_EQ(out[1], -567);
    EXPECT_EQ(out[2 * 4096], 4321);
    EXPECT_EQ(out[2 * 4096 + 1], -765);
}

TEST(AdpcmDecoderTest, SkippingPassesWholePacketsAndDecodesTheRest) {
    for (int channels : {1, 2}) {
        const std::vector<uint8_t> data = adpcmStream(4, channels, 3, {100, 200, 300, 400, 500, 600});
        SoundRecord record =
            recordOver(data, soundformat::make(soundformat::kAdpcm, 3, true, channels == 2), 12288);
        AdpcmDecoder straight;
        straight.setup(&record, true, false);
        std::vector<int16_t> all(size_t(channels) * 10100);
        straight.decompress(reinterpret_cast<uint8_t*>(all.data()), 10100);
        AdpcmDecoder skipping;
        skipping.setup(&record, true, false);
        // Two packets pass by their size; 1808 samples are decoded.
        EXPECT_EQ(skipping.decompress(nullptr, 10000), 10000);
        std::vector<int16_t> rest(size_t(channels) * 100);
        skipping.decompress(reinterpret_cast<uint8_t*>(rest.data()), 100);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + channels * 10000)) << channels;
    }
}

TEST(AdpcmDecoderTest, DataThatRunsOutLeavesSilenceAndCountsTheRequest) {
    const std::vector<uint8_t> data = adpcmStream(3, 1, 1, {999});
    const std::vector<uint8_t> cut(data.begin(), data.begin() + 100);
    SoundRecord record = recordOver(cut, soundformat::make(soundformat::kAdpcm, 3, true, false), 4096);
    AdpcmDecoder decoder;
    decoder.setup(&record, true, false);
    std::vector<int16_t> out(1000, 7777);
    EXPECT_EQ(decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), 1000), 1000);
    EXPECT_EQ(out[0], 999);
    EXPECT_EQ(out[999], 0);
    SoundRecord eightBit = recordOver(cut, soundformat::make(soundformat::kAdpcm, 3, false, false), 4096);
    decoder.setup(&eightBit, true, false);
    EXPECT_EQ(decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), 10), 0)
        << "8-bit ADPCM decodes nothing";
}

TEST(PcmDecoderTest, PastItsDataThePcmDecoderWritesSilence) {
    for (bool wide : {true, false}) {
        // Four samples of data, eight declared.
        const std::vector<uint8_t> data(wide ? 8 : 4, 0x40);
        SoundRecord record = recordOver(data, soundformat::make(soundformat::kPcmNative, 3, wide, false), 8);
        PcmDecoder decoder;
        decoder.setup(&record, true, false);
        std::vector<uint8_t> out(32, 0x55);
        EXPECT_EQ(decoder.decompress(out.data(), 100), 8) << "limited by the sample count";
        const size_t sampleBytes = wide ? 2 : 1;
        EXPECT_EQ(out[4 * sampleBytes - 1], 0x40);
        EXPECT_EQ(out[4 * sampleBytes], wide ? 0 : 128) << wide;
        EXPECT_EQ(out[8 * sampleBytes - 1], wide ? 0 : 128) << wide;
        EXPECT_EQ(out[8 * sampleBytes], 0x55) << "nothing written past the samples asked";
    }
}

TEST(G711DecoderTest, APacketReachingPastTheRingIsNotAppended) {
    std::vector<uint8_t> first(1000, linearToUlaw(1000));
    std::vector<uint8_t> second(400, linearToUlaw(-1000));
    SoundRecord record = recordOver(first, soundformat::make(soundformat::kG711Ulaw, 0, true, false), 0);
    G711Decoder decoder;
    decoder.setup(&record, true, false);
    std::vector<int16_t> out(1400);
    EXPECT_EQ(decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), 10), 10);
    record.data = second.data();
    record.dataLength = int32_t(second.size());
    decoder.setup(&record, false, false);
    // 990 bytes remain at 10..1000: 400 more would reach past byte 1280,
    // so the packet waits until the ring is empty and goes to its start.
    EXPECT_EQ(decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), 1400), 990 + 400);
    EXPECT_EQ(decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), 1400), 0);
}

TEST(SoundDurationTest, DurationsFromTheDataLowerOverstatedCounts) {
    std::vector<uint8_t> adpcm(1000, 0);
    adpcm[0] = 0x80;  // 4-bit codes
    struct Case {
        int32_t declared;
        int32_t expected;
    };
    for (const Case& c : {Case{2100, 2000}, Case{1900, 1900}}) {
        SoundRecord record =
            recordOver(adpcm, soundformat::make(soundformat::kAdpcm, 3, true, false), c.declared);
        soundDuration(&record);
        EXPECT_DOUBLE_EQ(record.duration, 2000.0);
        EXPECT_EQ(record.sampleCount, c.expected);
    }
    std::vector<uint8_t> pcm(400);
    SoundRecord stereo16 = recordOver(pcm, soundformat::make(soundformat::kPcmNative, 3, true, true), 1000);
    soundDuration(&stereo16);
    EXPECT_EQ(stereo16.sampleCount, 100);
    std::vector<uint8_t> nelly(640);
    SoundRecord nellymoser =
        recordOver(nelly, soundformat::make(soundformat::kNellymoser, 3, true, false), 9999);
    soundDuration(&nellymoser);
    EXPECT_EQ(nellymoser.sampleCount, 2560);
}

TEST(SoundDecoderFactoryTest, CodecsWithAndWithoutADecoder) {
    for (uint32_t codec : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u}) {
        SoundDecoder* decoder = createSoundDecoder(codec << 4);
        EXPECT_NE(decoder, nullptr) << codec;
        delete decoder;
    }
    EXPECT_EQ(createSoundDecoder(10u << 4), nullptr);
    EXPECT_TRUE(isPlayableCodec(10u << 4));
    EXPECT_FALSE(isPlayableCodec(9u << 4));
    EXPECT_FALSE(isPlayableCodec(16u << 4));
}

}  // namespace
