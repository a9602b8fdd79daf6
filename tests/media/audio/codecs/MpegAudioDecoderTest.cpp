// Frame headers, sample conversion, layers I and II from frames written
// here, and the decoder's refusals of input it cannot handle.
#include <gtest/gtest.h>

#include <vector>

#include "media/audio/codecs/MpegAudioCrc.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

struct FrameInfoCase {
    uint8_t bytes[4];
    int32_t lengthBits, samples, version, rateIndex, rate, channels;
    float durationMs;
};

TEST(MpegFrameInfo, ValidHeadersGiveTheirFrameFigures) {
    const FrameInfoCase cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, 3336, 1152, 0, 0, 44100, 2, 26.122449f},  // MPEG-1 layer III 128 kbit/s
        {{0xFF, 0xF3, 0x80, 0xC4}, 1664, 576, 1, 0, 22050, 1, 26.122449f},   // MPEG-2 layer III 64 kbit/s
        {{0xFF, 0xE3, 0x28, 0xC0}, 1152, 576, 2, 2, 8000, 1, 72.0f},         // MPEG-2.5 layer III 16 kbit/s
        {{0xFF, 0xFF, 0xC4, 0xC0}, 3072, 384, 0, 1, 48000, 1, 8.0f},         // layer I 384 kbit/s
        {{0xFF, 0xFD, 0xA6, 0x00}, 4616, 1152, 0, 1, 48000, 2, 24.0f},       // layer II, padded
    };
    for (const FrameInfoCase& c : cases) {
        MpegAudioFrameInfo info;
        ASSERT_EQ(MpegAudioDecoder::parseFrameInfo(c.bytes, &info), 1);
        EXPECT_EQ(info.frameLengthBits, c.lengthBits);
        EXPECT_EQ(info.samplesPerFrame, c.samples);
        EXPECT_EQ(info.versionIndex, c.version);
        EXPECT_EQ(info.sampleRateIndex, c.rateIndex);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_NEAR(info.durationMs, c.durationMs, 1e-5);
    }
}

TEST(MpegFrameInfo, InvalidHeadersAndFreeFormatGiveZero) {
    const uint8_t cases[][4] = {
        {0xFF, 0xFB, 0x00, 0x64},  // bit-rate index 0 (free format)
        {0xFF, 0xFB, 0xF0, 0x64},  // bit-rate index 15
        {0xFF, 0xFB, 0x9C, 0x64},  // sample-rate index 3
        {0xFF, 0xEB, 0x90, 0x64},  // version bits 01
        {0xFF, 0xF9, 0x90, 0x64},  // layer bits 00
        {0xFE, 0xFB, 0x90, 0x64},  // no sync
    };
    for (const auto& bytes : cases) {
        MpegAudioFrameInfo info;
        info.sampleRate = 1;
        EXPECT_EQ(MpegAudioDecoder::parseFrameInfo(bytes, &info), 0);
        EXPECT_EQ(info.sampleRate, 0);
    }
}

TEST(MpegSampleToPcm, RoundsAndSaturatesFromFullScale) {
    EXPECT_EQ(mpegSampleToPcm(0x10000000), 32767);
    EXPECT_EQ(mpegSampleToPcm(-0x10000000), -32768);
    EXPECT_EQ(mpegSampleToPcm(0x0FFFF000), 32767);
    EXPECT_EQ(mpegSampleToPcm(0x7FFFFFFF), 32767);
    EXPECT_EQ(mpegSampleToPcm(INT32_MIN), -32768);
    EXPECT_EQ(mpegSampleToPcm(0), 0);
    EXPECT_EQ(mpegSampleToPcm(4095), 0);
    EXPECT_EQ(mpegSampleToPcm(4096), 1);
    EXPECT_EQ(mpegSampleToPcm(-4097), -1);
    EXPECT_EQ(mpegSampleToPcm(0x08000000), 16384);
}

// Writes frames bit by bit, most significant bit first.
class MpegFrameWriter {
public:
    void bits(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0)
                bytes_.push_back(0);
            if ((value >> i) & 1)
                bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    void padTo(size_t frameStart, size_t length) {
        while (bytes_.size() < frameStart + length)
            bytes_.push_back(0);
        used_ = bytes_.size() * 8;
    }
    size_t size() const { return bytes_.size(); }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// A subband signal c cos(pi m / 2) (codes 2, 1, 0, 1 of a three-level
// quantizer with scale factor 1.0) comes out as a tone of amplitude c = 2/3
// at the band's centre, (2k + 1) rate / 128.
uint32_t bandTonePhaseCode(int64_t m) {
    static const uint32_t kCodes[4] = {2, 1, 0, 1};
    return kCodes[m % 4];
}
constexpr uint32_t kUnitScaleFactor = 3;  // 2^(1 - 3/3)

struct DecodedLayer12 {
    std::vector<int16_t> samples;
    int32_t rate = 0, channels = 0;
    std::vector<int32_t> errors;
};

DecodedLayer12 decodeFrames(const std::vector<uint8_t>& data) {
    DecodedLayer12 out;
    MpegAudioDecoder decoder;
    decoder.feed(static_cast<int32_t>(data.size()), data.data());
    std::vector<int16_t> buffer(2304);
    for (;;) {
        int32_t written = 0;
        const int32_t status = decoder.decode(buffer.data(), 4608, &written, &out.rate, &out.channels);
        if (status == MpegAudioDecoder::kNeedInput)
            break;
        if (status != MpegAudioDecoder::kDelivered)
            continue;
        out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + written / 2);
        out.errors.push_back(decoder.lastError());
    }
    return out;
}

TEST(MpegLayer1Decode, AnAllocatedSubbandComesOutAsItsTone) {
    constexpr int kBand = 2, kFrames = 40, kFrameBytes = 384;
    MpegFrameWriter w;
    for (int frame = 0; frame < kFrames; ++frame) {
        const size_t start = w.size();
        w.bits(0xFFFFC4C0, 32);  // MPEG-1 layer I, 384 kbit/s, 48 kHz, mono
        for (int sb = 0; sb < 32; ++sb)
            w.bits(sb == kBand ? 1 : 0, 4);
        w.bits(kUnitScaleFactor, 6);
        for (int slot = 0; slot < 12; ++slot)
            w.bits(bandTonePhaseCode(frame * 12 + slot), 2);
        w.padTo(start, kFrameBytes);
    }
    const DecodedLayer12 decoded = decodeFrames(w.bytes());
    EXPECT_EQ(decoded.rate, 48000);
    EXPECT_EQ(decoded.channels, 1);
    ASSERT_EQ(decoded.samples.size(), static_cast<size_t>((kFrames - 1) * 384));
    const std::vector<double> x = audiotest::channelOf(decoded.samples, 1, 0);
    const double level = audiotest::toneAmplitude(x, 1000, x.size(), (2 * kBand + 1) * 48000.0 / 128, 48000);
    EXPECT_NEAR(level / 32767, 2.0 / 3, 0.01);
}

// Layer II, MPEG-1, 48 kHz stereo at 192 kbit/s (allocation table of 27
// subbands): one band in each channel, three-level groups of 5 bits.
std::vector<uint8_t> layer2Frames(int frames, bool withCrc, int badCrcFrame) {
    constexpr int kBands[2] = {2, 5};
    constexpr int kFrameBytes = 576;
    MpegFrameWriter w;
    for (int frame = 0; frame < frames; ++frame) {
        const size_t start = w.size();
        w.bits(withCrc ? 0xFFFCA400 : 0xFFFDA400, 32);
        if (withCrc)
            w.bits(0, 16);
        for (int sb = 0; sb < 27; ++sb) {
            const int bits = sb < 11 ? 4 : sb < 23 ? 3 : 2;
            for (int ch = 0; ch < 2; ++ch)
                w.bits(sb == kBands[ch] ? 1 : 0, bits);
        }
        for (int ch = 0; ch < 2; ++ch)
            w.bits(2, 2);  // scfsi: one scale factor (bands 2 and 5 in order)
        const size_t checkedBits = (w.size() - start - 6) * 8;
        for (int ch = 0; ch < 2; ++ch)
            w.bits(kUnitScaleFactor, 6);
        for (int granule = 0; granule < 12; ++granule) {
            for (int ch = 0; ch < 2; ++ch) {
                const int64_t m = int64_t{frame} * 36 + granule * 3;
                w.bits(bandTonePhaseCode(m) + 3 * bandTonePhaseCode(m + 1) + 9 * bandTonePhaseCode(m + 2), 5);
            }
        }
        w.padTo(start, kFrameBytes);
        if (withCrc) {
            std::vector<uint8_t>& b = w.bytes();
            uint16_t crc = mpegAudioCrc16(kMpegAudioCrcStart, &b[start + 2], 16);
            // The covered bits end four bits into their last byte.
            crc = mpegAudioCrc16(crc, &b[start + 6], static_cast<int32_t>(checkedBits) - 4);
            if (frame == badCrcFrame)
                crc ^= 0x1234;
            b[start + 4] = static_cast<uint8_t>(crc >> 8);
            b[start + 5] = static_cast<uint8_t>(crc);
        }
    }
    return w.bytes();
}

TEST(MpegLayer2Decode, EachChannelsBandComesOutAsItsTone) {
    const DecodedLayer12 decoded = decodeFrames(layer2Frames(30, false, -1));
    EXPECT_EQ(decoded.rate, 48000);
    EXPECT_EQ(decoded.channels, 2);
    ASSERT_EQ(decoded.samples.size(), static_cast<size_t>(29 * 1152 * 2));
    const double frequencies[2] = {5 * 48000.0 / 128, 11 * 48000.0 / 128};
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double> x = audiotest::channelOf(decoded.samples, 2, ch);
        EXPECT_NEAR(audiotest::toneAmplitude(x, 1000, x.size(), frequencies[ch], 48000) / 32767, 2.0 / 3,
                    0.01);
        EXPECT_LT(audiotest::toneAmplitude(x, 1000, x.size(), frequencies[1 - ch], 48000) / 32767, 0.01);
    }
}

TEST(MpegLayer2Decode, ABadCrcIsReportedAndTheFrameStillYieldsItsSamples) {
    const DecodedLayer12 good = decodeFrames(layer2Frames(12, true, -1));
    for (int32_t error : good.errors)
        EXPECT_EQ(error, mpegerror::kNone);
    const DecodedLayer12 bad = decodeFrames(layer2Frames(12, true, 6));
    ASSERT_EQ(bad.errors.size(), good.errors.size());
    EXPECT_EQ(bad.errors[6], mpegerror::kCrcMismatch);
    EXPECT_EQ(bad.samples.size(), good.samples.size());
}

// Free-format MPEG-2 layer III frames at 16 kHz and 640 kbit/s, mono: 2880
// bytes each, main_data_begin as given, everything else zero.
std::vector<uint8_t> freeFormatFrames(const std::vector<uint32_t>& mainDataBegins) {
    MpegFrameWriter w;
    for (uint32_t begin : mainDataBegins) {
        const size_t start = w.size();
        w.bits(0xFFF308C0, 32);
        w.bits(begin, 8);
        w.padTo(start, 2880);
    }
    return w.bytes();
}

TEST(MpegLayer3Decode, MainDataThatWouldOverflowTheReservoirIsRefused) {
    const std::vector<uint8_t> data = freeFormatFrames({0, 255, 0, 0});
    MpegAudioDecoder decoder;
    decoder.feed(static_cast<int32_t>(data.size()), data.data());
    std::vector<int16_t> out(1152);
    int32_t written = 0, rate = 0, channels = 0;
    ASSERT_EQ(decoder.decode(out.data(), 2304, &written, &rate, &channels), MpegAudioDecoder::kDelivered);
    EXPECT_EQ(decoder.lastError(), mpegerror::kNone);
    EXPECT_EQ(rate, 16000);
    // 255 bytes kept for it plus its own 2867 exceed the 2567 bytes.
    ASSERT_EQ(decoder.decode(out.data(), 2304, &written, &rate, &channels), MpegAudioDecoder::kDelivered);
    EXPECT_EQ(decoder.lastError(), mpegerror::kReservoirOverflow);
    EXPECT_EQ(written, 576 * 2);
    ASSERT_EQ(decoder.decode(out.data(), 2304, &written, &rate, &channels), MpegAudioDecoder::kDelivered);
    EXPECT_EQ(decoder.lastError(), mpegerror::kNone);
}

TEST(MpegAudioDecoder, HeaderReparseStopsAtTheEndOfTheInput) {
    // A sync word with an invalid bit rate and nothing after the lookahead:
    // the parse retries byte by byte but never reads past these bytes.
    std::vector<uint8_t> data = {0xFF, 0xFF, 0xF0, 0xC0, 0xFF, 0xFF, 0xFF, 0xF2};
    MpegAudioDecoder decoder;
    decoder.feed(static_cast<int32_t>(data.size()), data.data());
    int16_t out[64];
    int32_t written = 0, rate = 0, channels = 0;
    EXPECT_EQ(decoder.decode(out, sizeof out, &written, &rate, &channels), MpegAudioDecoder::kInvalidHeader);
    EXPECT_EQ(decoder.lastError(), mpegerror::kBadBitRate);
    EXPECT_EQ(written, 0);
}

TEST(MpegAudioDecoder, FramesAfterLongInputWithoutFramesStillDecode) {
    // Input with no sync word leaves only its last bytes to carry over.
    const std::vector<uint8_t> noise(100000, 0x55);
    const std::vector<uint8_t> frames = layer2Frames(4, false, -1);
    MpegAudioDecoder decoder;
    int16_t out[2304];
    int32_t written = 0, rate = 0, channels = 0;
    for (int i = 0; i < 20; ++i) {
        decoder.feed(static_cast<int32_t>(noise.size()), noise.data());
        EXPECT_EQ(decoder.decode(out, sizeof out, &written, &rate, &channels), MpegAudioDecoder::kNeedInput);
    }
    decoder.feed(static_cast<int32_t>(frames.size()), frames.data());
    int32_t status;
    do {
        status = decoder.decode(out, sizeof out, &written, &rate, &channels);
    } while (status == MpegAudioDecoder::kSyncLost || status == MpegAudioDecoder::kInvalidHeader);
    EXPECT_EQ(status, MpegAudioDecoder::kDelivered);
    EXPECT_EQ(written, 1152 * 4);
}

// Carried input and a new length are joined in one 32-bit count: a length
// that cannot join them is refused before a byte of it is read, and the
// carried bytes wait for input that fits.
TEST(MpegAudioDecoder, InputTooLongToJoinTheCarriedBytesIsRefused) {
    const std::vector<uint8_t> frames = layer2Frames(3, false, -1);
    MpegAudioDecoder decoder;
    int16_t out[2304];
    int32_t written = 0, rate = 0, channels = 0;
    // The first half of a frame: kept until the rest comes.
    decoder.feed(200, frames.data());
    EXPECT_EQ(decoder.decode(out, sizeof out, &written, &rate, &channels), MpegAudioDecoder::kNeedInput);
    EXPECT_EQ(decoder.feed(INT32_MAX - 100, frames.data() + 200), 0);
    EXPECT_EQ(decoder.feed(static_cast<int32_t>(frames.size()) - 200, frames.data() + 200),
              static_cast<int32_t>(frames.size()) - 200);
    EXPECT_EQ(decoder.decode(out, sizeof out, &written, &rate, &channels), MpegAudioDecoder::kDelivered);
    EXPECT_EQ(written, 1152 * 4);
}

TEST(MpegAudioDecoder, NothingFedNeedsInputAndResetForgetsTheInput) {
    MpegAudioDecoder decoder;
    int16_t out[64];
    int32_t written = 5, rate = 0, channels = 0;
    EXPECT_EQ(decoder.decode(out, sizeof out, &written, &rate, &channels), MpegAudioDecoder::kNeedInput);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(decoder.feed(0, nullptr), 0);
    const std::vector<uint8_t> data = layer2Frames(3, false, -1);
    EXPECT_EQ(decoder.feed(static_cast<int32_t>(data.size()), data.data()),
              static_cast<int32_t>(data.size()));
    decoder.reset();
    EXPECT_EQ(decoder.decode(out, sizeof out, &written, &rate, &channels), MpegAudioDecoder::kNeedInput);
}

}  // namespace
