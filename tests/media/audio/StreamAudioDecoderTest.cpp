// The stream audio decoder: the FLV flag helpers, voice formats decoded a
// packet at a time and stretched to the mixer's rates, packets that cannot
// fit dropped, streaming formats stamped by the bytes read.
#include "media/audio/StreamAudioDecoder.h"

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <cmath>
#include <vector>

#include "media/audio/MonoUpsampler.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "tools/swfgen/SwfAdpcmEncoder.h"

namespace {

MediaSample* audioSample(uint32_t time, const std::vector<uint8_t>& payload) {
    MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
    message->setType(MediaMessage::kTypeAudio);
    message->setTimestamp(time);
    message->append(payload.data(), uint32_t(payload.size()));
    return MediaSample::fromMessage(message);
}

std::vector<uint8_t> packet(uint8_t flvByte, size_t dataBytes, uint8_t fill = 0) {
    std::vector<uint8_t> bytes(1 + dataBytes, fill);
    bytes[0] = flvByte;
    return bytes;
}

// One wideband Speex frame of a 440 Hz tone, as libspeex encodes it.
std::vector<uint8_t> speexFrame() {
    void* encoder = speex_encoder_init(&speex_wb_mode);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<spx_int16_t> tone(320);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = spx_int16_t(8000 * std::sin(double(i) * 440.0 * 2 * M_PI / 16000));
    speex_encode_int(encoder, tone.data(), &bits);
    std::vector<uint8_t> out(200);
    out.resize(size_t(speex_bits_write(&bits, reinterpret_cast<char*>(out.data()), int(out.size()))));
    speex_bits_destroy(&bits);
    speex_encoder_destroy(encoder);
    return out;
}

struct OpenedAudio {
    OpenedAudio(int32_t soundFormat, AudioStreamFormat layout) {
        MediaStreamInfo info;
        info.audioFormat = soundFormat;
        format = layout;
        opened = decoder.open(info, format);
    }
    // Produces until the held packet is used up: the bytes and each
    // block's time.
    std::vector<uint8_t> drain(std::vector<int32_t>* times = nullptr, int32_t step = 4096) {
        std::vector<uint8_t> out;
        std::vector<uint8_t> block(static_cast<size_t>(step));
        for (int guard = 0; guard < 1000; guard++) {
            PcmRequest request{block.data(), step, 0, 0};
            if (decoder.produce(request) == 0)
                break;
            out.insert(out.end(), block.begin(), block.begin() + request.produced);
            if (times != nullptr && request.produced > 0)
                times->push_back(request.timeMs);
        }
        return out;
    }
    StreamAudioDecoder decoder;
    AudioStreamFormat format;
    bool opened = false;
};

constexpr AudioStreamFormat kMono16{22050, 1, 2};

}  // namespace

TEST(StreamAudioFlags, FlagsCodesLayoutsAndSamplesPerPacket) {
    EXPECT_EQ(flvAudioFlagsCode(5512, 1, 1), 0);
    EXPECT_EQ(flvAudioFlagsCode(5513, 2, 2), 3);
    EXPECT_EQ(flvAudioFlagsCode(11025, 1, 2), 6);
    EXPECT_EQ(flvAudioFlagsCode(22050, 2, 1), 9);
    EXPECT_EQ(flvAudioFlagsCode(48000, 2, 2), 15);
    const AudioStreamFormat layout = flvAudioFormatFromFlags(0x2B);
    EXPECT_EQ(layout.sampleRate, 22050);
    EXPECT_EQ(layout.channels, 2);
    EXPECT_EQ(layout.bytesPerSample, 2);
    EXPECT_EQ(flvAudioFormatFromFlags(0x50).sampleRate, 5512);

    struct Case {
        int32_t format;
        size_t dataBytes;
        AudioStreamFormat layout;
        int32_t samples;
    };
    const Case cases[] = {
        // ADPCM: 798 bits of 2-bit codes after the code size, one short
        // block: its first sample and the 385 codes that leave less than
        // a byte.
        {0x10, 100, {22050, 1, 2}, 386}, {0x20, 417, {44100, 2, 2}, -1},  {0xA0, 10, {44100, 2, 2}, -1},
        {0x30, 400, {22050, 2, 2}, 100}, {0x00, 400, {22050, 1, 1}, 400}, {0x50, 64, {11025, 1, 2}, 256},
        {0x70, 160, {11025, 1, 2}, 640}, {0xB0, 42, {22050, 1, 2}, 2560},
    };
    for (const Case& c : cases) {
        MediaSample* sample = audioSample(0, packet(uint8_t(c.format), c.dataBytes));
        EXPECT_EQ(audioSamplesPerPacket(c.format, *sample, c.layout), c.samples) << std::hex << c.format;
        sample->release();
    }
}

// ADPCM packets hold what their code size and bytes give: blocks of 4096
// samples a channel, the last one short, whatever the rate.
TEST(StreamAudioFlags, AdpcmPacketsCountTheSamplesTheirBitsHold) {
    auto encoded = [](int32_t samples) {
        std::vector<int16_t> tone(static_cast<size_t>(samples));
        for (size_t i = 0; i < tone.size(); i++)
            tone[i] = int16_t(6000 * std::sin(double(i) * 0.05));
        return SwfGen::encodeAdpcm(tone);
    };
    // Zero codes of the size whose top two bits lead the data, enough for
    // `samples` a channel.
    auto sized = [](uint8_t codeSize, int32_t channels, int32_t samples) {
        const int64_t codeBits = codeSize + 2;
        const int64_t blocks = (samples + 4095) / 4096;
        const int64_t bits = 2 + blocks * 22 * channels + (samples - blocks) * codeBits * channels;
        std::vector<uint8_t> data(size_t((bits + 7) / 8), 0);
        data[0] = uint8_t(codeSize << 6);
        return data;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        AudioStreamFormat layout;
        int32_t samples;
    };
    const Case cases[] = {
        {"one block at 44.1 kHz", encoded(4096), {44100, 1, 2}, 4096},
        {"one block at 11 kHz", encoded(4096), {11025, 1, 2}, 4096},
        {"two blocks", encoded(8192), {44100, 1, 2}, 8192},
        {"2048 samples", encoded(2048), {44100, 1, 2}, 2048},
        {"512 samples", encoded(512), {11025, 1, 2}, 512},
        {"a short last block", sized(2, 2, 5000), {22050, 2, 2}, 5000},
        {"stereo", sized(2, 2, 4096), {44100, 2, 2}, 4096},
        {"2-bit codes", sized(0, 1, 4096), {44100, 1, 2}, 4096},
        {"5-bit stereo, short", sized(3, 2, 3000), {44100, 2, 2}, 3000},
        {"the code size alone", {0x40}, {44100, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload = {0x1E};
        payload.insert(payload.end(), c.data.begin(), c.data.end());
        MediaSample* sample = audioSample(0, payload);
        EXPECT_EQ(audioSamplesPerPacket(0x10, *sample, c.layout), c.samples) << c.name;
        sample->release();
    }
}

// A packet of 4096 samples is heard whole.
TEST(StreamAudioDecoder, AnAdpcmPacketOf4096SamplesDecodesWhole) {
    std::vector<int16_t> tone(4096);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = int16_t(6000 * std::sin(double(i) * 0.05));
    const std::vector<uint8_t> data = SwfGen::encodeAdpcm(tone);
    std::vector<uint8_t> payload = {0x1E};
    payload.insert(payload.end(), data.begin(), data.end());
    OpenedAudio adpcm(0x10, {44100, 1, 2});
    ASSERT_TRUE(adpcm.opened);
    ASSERT_EQ(adpcm.decoder.decode(audioSample(0, payload)), 1);
    const std::vector<uint8_t> pcm = adpcm.drain();
    ASSERT_EQ(pcm.size(), tone.size() * 2);
    // The last samples are the tone's, not silence.
    const auto* decoded = reinterpret_cast<const int16_t*>(pcm.data());
    for (size_t i = 4000; i < 4096; i++)
        EXPECT_NEAR(decoded[i], tone[i], 600) << i;
}

TEST(StreamAudioDecoder, VoiceSamplesStretchByLinearInterpolation) {
    std::vector<int16_t> samples(size_t(stretchedSampleCount(320)));
    for (int32_t i = 0; i < 320; i++)
        samples[size_t(i)] = int16_t(i * 64);
    EXPECT_EQ(upsampleMonoInPlace(samples.data(), 320), 441) << "8 kHz to 11025 Hz";
    EXPECT_EQ(samples[0], 0);
    // Output 100 lies 248/441 of the way from input 72 to input 73.
    EXPECT_EQ(samples[100], 72 * 64 + 64 * 248 / 441);
    EXPECT_EQ(samples[440], 319 * 64) << "past the last input the last one holds";
    for (size_t i = 1; i < samples.size(); i++)
        EXPECT_GE(samples[i], samples[i - 1]) << "a ramp stays a ramp at " << i;
    EXPECT_EQ(stretchedSampleCount(3072), 4233);
}

TEST(StreamAudioDecoder, NellymoserBlocksDecodeWholeAndStretchTo22050) {
    OpenedAudio nelly(0x40, {16000, 1, 2});
    ASSERT_TRUE(nelly.opened);
    EXPECT_EQ(nelly.format.sampleRate, 22050);
    ASSERT_EQ(nelly.decoder.decode(audioSample(500, packet(0x46, 12 * 64, 0x11))), 1);
    std::vector<int32_t> times;
    EXPECT_EQ(nelly.drain(&times, 3000).size(), 4233u * 2) << "12 blocks of 256, stretched";
    EXPECT_EQ(times, (std::vector<int32_t>{500, 500, 500}));
    EXPECT_FALSE(nelly.decoder.busy());
}

TEST(StreamAudioDecoder, SpeexAsStereoDropsEveryPacketAndAsMonoDecodes) {
    const std::vector<uint8_t> frame = speexFrame();
    std::vector<uint8_t> payload = {0xB2};
    payload.insert(payload.end(), frame.begin(), frame.end());

    OpenedAudio stereo(0xB0, {16000, 2, 2});
    ASSERT_TRUE(stereo.opened);
    ASSERT_EQ(stereo.decoder.decode(audioSample(0, payload)), 1);
    EXPECT_TRUE(stereo.drain().empty()) << "2560 frames of 4 bytes do not fit";
    EXPECT_FALSE(stereo.decoder.busy());

    OpenedAudio mono(0xB0, {16000, 1, 2});
    EXPECT_EQ(mono.format.sampleRate, 22050);
    ASSERT_EQ(mono.decoder.decode(audioSample(0, payload)), 1);
    EXPECT_EQ(mono.drain().size(), size_t(stretchedSampleCount(320)) * 2) << "one frame of 320 samples";
}

TEST(StreamAudioDecoder, StreamingPcmIsStampedByTheBytesAlreadyRead) {
    OpenedAudio pcm(0x30, kMono16);
    ASSERT_TRUE(pcm.opened);
    MediaSample* sample = audioSample(1000, packet(0x3A, 17640, 0x01));
    ASSERT_EQ(pcm.decoder.decode(sample), 1);
    MediaSample* format = MediaSample::make(MediaSample::kAudioFormatChange, 0, nullptr, 0);
    EXPECT_EQ(pcm.decoder.decode(format), 0) << "a format change waits while a packet decodes";
    std::vector<uint8_t> block(8820);
    PcmRequest first{block.data(), 8820, 0, 0};
    ASSERT_EQ(pcm.decoder.produce(first), 1);
    EXPECT_EQ(first.timeMs, 1000);
    PcmRequest second{block.data(), 8820, 0, 0};
    ASSERT_EQ(pcm.decoder.produce(second), 1);
    EXPECT_EQ(second.produced, 8820);
    EXPECT_EQ(second.timeMs, 1200) << "4410 samples at 22050 Hz later";
    PcmRequest dry{block.data(), 8820, 0, 0};
    EXPECT_EQ(pcm.decoder.produce(dry), 0) << "the packet is used up";
    EXPECT_FALSE(pcm.decoder.busy());
    EXPECT_EQ(pcm.decoder.decode(format), 1);
}

TEST(StreamAudioDecoder, CompressedFormatsDecodeToSixteenBitWhateverTheSizeBit) {
    for (int32_t format : {0x10, 0x20, 0x50, 0x70, 0xB0}) {
        OpenedAudio opened(format, {22050, 1, 1});
        EXPECT_EQ(opened.format.bytesPerSample, 2) << std::hex << format;
    }
    EXPECT_EQ(OpenedAudio(0x30, {22050, 1, 1}).format.bytesPerSample, 1) << "PCM keeps its size";
}

TEST(StreamAudioDecoder, FormatsWithoutADecoderFailToOpen) {
    EXPECT_FALSE(OpenedAudio(0xA0, {44100, 2, 2}).opened) << "AAC";
    EXPECT_FALSE(OpenedAudio(0x90, {44100, 2, 2}).opened);
    EXPECT_TRUE(OpenedAudio(0x20, {44100, 2, 2}).opened);
}
