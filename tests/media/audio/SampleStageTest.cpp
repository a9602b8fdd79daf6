// The catch-up stages of a stream's sound: every n-th frame dropped from a
// stereo block, a mono block resampled by n / (n - 1) at the voice formats'
// own rates, stereo through mid and side converters clamped to ±32767.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "media/audio/SampleDropStage.h"
#include "media/audio/SampleStretchStage.h"
#include "media/audio/SoundFormat.h"

namespace {

uint8_t* bytesOf(std::vector<int16_t>& samples) {
    return reinterpret_cast<uint8_t*>(samples.data());
}

constexpr uint32_t kStereo44 = soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, true);
constexpr uint32_t kMono22 = soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate22050, true, false);

}  // namespace

TEST(SampleStage, StereoDropsAndMonoStretches) {
    std::unique_ptr<SampleStage> stereo(SampleStage::createFor(kStereo44));
    EXPECT_NE(dynamic_cast<SampleDropStage*>(stereo.get()), nullptr);
    std::unique_ptr<SampleStage> mono(SampleStage::createFor(kMono22));
    EXPECT_NE(dynamic_cast<SampleStretchStage*>(mono.get()), nullptr);
    std::unique_ptr<SampleStage> narrow(SampleStage::createFor(kMono22 & ~soundformat::k16Bit));
    EXPECT_NE(dynamic_cast<SampleDropStage*>(narrow.get()), nullptr) << "the stretch reads 16-bit samples";
}

TEST(SampleStage, DroppingWithSixteenRemovesFramesZeroAndSixteen) {
    SampleDropStage stage;
    std::vector<int16_t> frames(64);
    for (int16_t f = 0; f < 32; f++) {
        frames[size_t(2 * f)] = f;
        frames[size_t(2 * f + 1)] = int16_t(-f);
    }
    ASSERT_EQ(stage.process(bytesOf(frames), 32, 16, 32 * 4, kStereo44), 30);
    for (int16_t j = 0; j < 30; j++) {
        const int16_t expected = int16_t(j < 15 ? j + 1 : j + 2);
        EXPECT_EQ(frames[size_t(2 * j)], expected);
        EXPECT_EQ(frames[size_t(2 * j + 1)], -expected) << "frames stay whole";
    }
    EXPECT_EQ(stage.process(bytesOf(frames), 30, 0, 32 * 4, kStereo44), 30) << "factor 0 keeps every frame";
    EXPECT_EQ(stage.drain(frames.data(), 10), 0);
}

TEST(SampleStage, MonoStretchesARampByNOverNMinusOne) {
    SampleStretchStage stage;
    std::vector<int16_t> ramp(1024);
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = int16_t(i * 8);
    EXPECT_EQ(stage.process(bytesOf(ramp), 1024, 0, 2048, kMono22), 1024) << "no converter yet: untouched";
    EXPECT_EQ(stage.rate(), 0);
    const int32_t produced = stage.process(bytesOf(ramp), 1024, 16, 2048, kMono22);
    EXPECT_NEAR(produced, 1024 * 15 / 16, 1);
    EXPECT_DOUBLE_EQ(stage.ratio(), 16.0 / 15.0);
    EXPECT_EQ(stage.rate(), 22050);
    EXPECT_NEAR(ramp[150], 150 * 16.0 / 15.0 * 8, 1) << "a ramp stays a ramp";
    std::vector<int16_t> big(4097 * 2);
    EXPECT_EQ(stage.process(bytesOf(big), 4097, 16, int32_t(big.size()) * 2, kMono22), 0) << "over 4096 frames";

    // Room for less than the output: the rest is held for drain.
    std::vector<int16_t> block(512, 100);
    const int32_t fitted = stage.process(bytesOf(block), 512, 2, 100 * 2, kMono22);
    EXPECT_EQ(fitted, 100);
    EXPECT_GT(stage.drain(nullptr, 0), 100);
    std::vector<int16_t> rest(1024);
    const int32_t held = stage.drain(nullptr, 0);
    EXPECT_EQ(stage.drain(rest.data(), 1024), held);
    EXPECT_EQ(stage.drain(nullptr, 0), 0) << "drained whole";
}

TEST(SampleStage, VoiceFormatsConvertAtTheirOwnRate) {
    struct Case {
        uint32_t codec;
        uint32_t rateCode;
        int32_t rate;
    };
    const Case cases[] = {
        {soundformat::kNellymoser8k, soundformat::kRate5512, 8000},
        {soundformat::kNellymoser8k, soundformat::kRate44100, 8000},
        {soundformat::kG711Ulaw, soundformat::kRate11025, 8000},
        {soundformat::kNellymoser16k, soundformat::kRate22050, 16000},
        {soundformat::kSpeex, soundformat::kRate5512, 16000},
        {soundformat::kPcmLittleEndian, soundformat::kRate11025, 11025},
    };
    for (const Case& c : cases) {
        SampleStretchStage stage;
        std::vector<int16_t> block(320, 5);
        stage.process(bytesOf(block), 320, 16, 640, soundformat::make(c.codec, c.rateCode, true, false));
        EXPECT_EQ(stage.rate(), c.rate) << std::hex << c.codec << " code " << c.rateCode;
    }
}

TEST(SampleStage, StereoGoesThroughMidAndSideClampedToPlusMinus32767) {
    SampleStretchStage stage;
    std::vector<int16_t> mono(64, 1);
    stage.process(bytesOf(mono), 64, 16, 128, kMono22);
    EXPECT_FALSE(stage.convertsSide());
    std::vector<int16_t> frames = {32767, -32768, -32768, 32767, 32767, -32768, 1000, -1000, 1000, -1000};
    const int32_t produced = stage.process(bytesOf(frames), 5, 1, 5 * 4, kStereo44);
    EXPECT_TRUE(stage.convertsSide()) << "mono to stereo: new converters";
    ASSERT_GE(produced, 3);
    EXPECT_EQ(frames[0], 32767);
    EXPECT_EQ(frames[1], -32767) << "not -32768";
    EXPECT_EQ(frames[2], -32767);
    EXPECT_EQ(frames[3], 32767);
}
