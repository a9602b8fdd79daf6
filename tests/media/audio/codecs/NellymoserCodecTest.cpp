// The Nellymoser codec: a known signal encoded and decoded comes back at its
// frequency and level one sub-block late; coded fields and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/audio/codecs/NellymoserCodec.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

using nellymoser::kBlockBytes;
using nellymoser::kBlockSamples;

struct NellymoserPair {
    NellymoserCodec* encoder = nullptr;
    NellymoserCodec* decoder = nullptr;
    NellymoserPair() {
        EXPECT_EQ(createEncoder(&encoder), nellymoser::kOk);
        EXPECT_EQ(createDecoder(&decoder), nellymoser::kOk);
    }
    ~NellymoserPair() {
        destroyEncoder(&encoder);
        destroyDecoder(&decoder);
    }
};

NellymoserBlock blockOver(int16_t* samples, uint8_t* coded, uint16_t size) {
    NellymoserBlock block{};
    block.samples = samples;
    block.codedBuffer = coded;
    block.bufferSize = size;
    return block;
}

TEST(NellymoserCodec, AToneComesBackAtItsFrequencyAndLevelOneSubBlockLate) {
    constexpr int32_t kRate = 16000, kBlocks = 60;
    const double pi = std::acos(-1.0);
    std::vector<int16_t> input(kBlocks * kBlockSamples), output(input.size());
    // Two tones over a noise floor 12 dB below the weaker: the envelope is
    // delta coded band to band and cannot fall to the silence around a bare
    // spectral line, as no real signal asks it to.
    uint32_t noise = 1;
    for (size_t n = 0; n < input.size(); ++n) {
        noise = noise * 1664525u + 1013904223u;
        const double floor = (static_cast<double>(noise >> 8) / (1 << 23) - 1.0) * 1500;
        input[n] = static_cast<int16_t>(std::lround(6000 * std::sin(2 * pi * 1000 * n / kRate) +
                                                    3000 * std::sin(2 * pi * 2500 * n / kRate) + floor));
    }
    NellymoserPair pair;
    std::vector<uint8_t> coded(kBlocks * kBlockBytes);
    NellymoserBlock encode = blockOver(nullptr, coded.data(), static_cast<uint16_t>(coded.size()));
    NellymoserBlock decode = encode;
    for (int32_t b = 0; b < kBlocks; ++b) {
        encode.samples = &input[b * kBlockSamples];
        ASSERT_EQ(encodeBlock(pair.encoder, &encode), nellymoser::kOk);
        EXPECT_EQ(encode.writeByteIndex, ((b + 1) * kBlockBytes) % coded.size());
        decode.samples = &output[b * kBlockSamples];
        ASSERT_EQ(decodeBlock(pair.decoder, &decode), nellymoser::kOk);
        EXPECT_EQ(decode.sampleCount, kBlockSamples);
    }
    const std::vector<double> in = audiotest::channelOf(input, 1, 0);
    const std::vector<double> out = audiotest::channelOf(output, 1, 0);
    EXPECT_EQ(audiotest::bestLag(in, out, 100, 156, 1000, 6000), 128u);
    EXPECT_GT(audiotest::snrAtLag(in, out, 128, 1000, input.size() - 256), 15.0);
    const double level1000 = audiotest::toneAmplitude(out, 1000, out.size(), 1000, kRate);
    const double level2500 = audiotest::toneAmplitude(out, 1000, out.size(), 2500, kRate);
    EXPECT_NEAR(level1000 / 6000, 1.0, 0.1);
    EXPECT_NEAR(level2500 / 3000, 1.0, 0.1);
}

TEST(NellymoserCodec, ASilentBlockCodesTheLowestEnvelope) {
    NellymoserPair pair;
    std::vector<int16_t> silence(kBlockSamples, 0);
    uint8_t coded[kBlockBytes];
    std::fill(coded, coded + kBlockBytes, 0xEE);
    NellymoserBlock block = blockOver(silence.data(), coded, kBlockBytes);
    ASSERT_EQ(encodeBlock(pair.encoder, &block), nellymoser::kOk);
    // Least significant bits first: 6 bits of index 0 (3134), then 5 bits of
    // delta index 9 (-3030, the nearest to -3134).
    EXPECT_EQ(coded[0] & 0x3F, 0);
    EXPECT_EQ(((coded[0] >> 6) | (coded[1] << 2)) & 0x1F, 9);
    EXPECT_EQ(block.writeByteIndex, 0);
    EXPECT_EQ(block.writeBitIndex, 0);
}

TEST(NellymoserCodec, BlocksInARingOfOneBlockLeaveTheReadIndexInPlace) {
    NellymoserPair pair;
    uint8_t ring[kBlockBytes];
    for (int i = 0; i < kBlockBytes; ++i)
        ring[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<int16_t> samples(kBlockSamples);
    NellymoserBlock block = blockOver(samples.data(), ring, kBlockBytes);
    block.readByteIndex = 17;
    block.writeByteIndex = 17;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(decodeBlock(pair.decoder, &block), nellymoser::kOk);
        EXPECT_EQ(block.readByteIndex, 17);
        EXPECT_EQ(block.readBitIndex, 0);
    }
}

TEST(NellymoserCodec, ChecksComeInTheirOrder) {
    NellymoserPair pair;
    std::vector<int16_t> samples(kBlockSamples);
    uint8_t coded[kBlockBytes] = {};
    const NellymoserBlock valid = blockOver(samples.data(), coded, kBlockBytes);

    NellymoserBlock block = valid;
    EXPECT_EQ(decodeBlock(pair.encoder, &block), nellymoser::kNotDecoder);
    EXPECT_EQ(encodeBlock(pair.decoder, &block), nellymoser::kNotEncoder);
    EXPECT_EQ(decodeBlock(nullptr, &block), nellymoser::kBadHandle);
    EXPECT_EQ(decodeBlock(pair.decoder, nullptr), nellymoser::kNullArgument);

    struct Case {
        void (*spoil)(NellymoserBlock&);
        uint16_t status;
    };
    const Case cases[] = {
        {[](NellymoserBlock& b) { b.codedBuffer = nullptr; }, nellymoser::kNoCodedBuffer},
        {[](NellymoserBlock& b) { b.samples = nullptr; }, nellymoser::kNoSamples},
        {[](NellymoserBlock& b) { b.readByteIndex = kBlockBytes; }, nellymoser::kBadReadByte},
        {[](NellymoserBlock& b) { b.writeByteIndex = kBlockBytes; }, nellymoser::kBadWriteByte},
        {[](NellymoserBlock& b) { b.readBitIndex = 8; }, nellymoser::kBadReadBit},
        {[](NellymoserBlock& b) { b.writeBitIndex = 8; }, nellymoser::kBadWriteBit},
        {[](NellymoserBlock& b) { b.bufferSize = 0; }, nellymoser::kBadReadByte},
    };
    for (const Case& c : cases) {
        block = valid;
        c.spoil(block);
        EXPECT_EQ(decodeBlock(pair.decoder, &block), c.status);
        EXPECT_EQ(encodeBlock(pair.encoder, &block), c.status);
    }
}

TEST(NellymoserCodec, DestroyChecksTheKindAndClearsThePointer) {
    NellymoserCodec* encoder = nullptr;
    ASSERT_EQ(createEncoder(&encoder), nellymoser::kOk);
    EXPECT_EQ(encoder->tag, NellymoserCodec::kValidTag);
    EXPECT_EQ(encoder->kind, NellymoserCodec::kEncoder);
    EXPECT_EQ(destroyDecoder(&encoder), nellymoser::kNotEncoder);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(destroyEncoder(&encoder), nellymoser::kOk);
    EXPECT_EQ(encoder, nullptr);
    EXPECT_EQ(destroyEncoder(&encoder), nellymoser::kNullArgument);
}

}  // namespace
