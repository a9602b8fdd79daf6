#include "media/video/RateAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "media/video/FrameDropper.h"
#include "media/video/TimeScaleAdapter.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"

namespace {

SoundRecord recordOf(uint32_t rateCode, bool stereo) {
    SoundRecord record;
    record.format = int32_t(soundformat::make(soundformat::kPcmLittleEndian, rateCode, true, stereo));
    return record;
}

TEST(FrameDropper, DropsEveryNthFrameEvenAcrossCalls) {
    const SoundRecord stereo = recordOf(soundformat::kRate44100, true);
    std::unique_ptr<RateAdapter> dropper(RateAdapter::createFor(uint32_t(stereo.format)));
    ASSERT_NE(dynamic_cast<FrameDropper*>(dropper.get()), nullptr);
    std::vector<int16_t> kept;
    int16_t next = 0;
    for (int call = 0; call < 4; call++) {
        std::vector<int16_t> frames(2 * 40);
        for (int f = 0; f < 40; f++, next++) {
            frames[size_t(2 * f)] = next;
            frames[size_t(2 * f + 1)] = int16_t(-next);
        }
        const int32_t n = dropper->process(reinterpret_cast<uint8_t*>(frames.data()), 40, 16, 40 * 4, stereo);
        for (int f = 0; f < n; f++) {
            EXPECT_EQ(frames[size_t(2 * f + 1)], -frames[size_t(2 * f)]) << "frames stay whole";
            kept.push_back(frames[size_t(2 * f)]);
        }
    }
    ASSERT_EQ(kept.size(), 150u);
    for (size_t j = 0; j < kept.size(); j++)
        EXPECT_EQ(kept[j], int16_t(j + j / 15)) << "every 16th frame is gone";

    std::vector<int16_t> frames(2 * 40, 7);
    EXPECT_EQ(dropper->process(reinterpret_cast<uint8_t*>(frames.data()), 40, 0, 40 * 4, stereo), 40)
        << "factor 0 passes everything";
}

TEST(TimeScaleAdapter, MonoCatchesUpByOneFrameInNKeepingItsPitch) {
    const SoundRecord mono = recordOf(soundformat::kRate22050, false);
    std::unique_ptr<RateAdapter> adapter(RateAdapter::createFor(uint32_t(mono.format)));
    ASSERT_NE(dynamic_cast<TimeScaleAdapter*>(adapter.get()), nullptr);
    std::vector<double> out;
    int32_t fed = 0;
    for (int call = 0; call < 40; call++, fed += 1024) {
        std::vector<int16_t> frames(1024);
        for (int i = 0; i < 1024; i++)
            frames[size_t(i)] = int16_t(10000 * std::sin(2 * M_PI * 440 * (fed + i) / 22050));
        const int32_t n = adapter->process(reinterpret_cast<uint8_t*>(frames.data()), 1024, 16, 1024 * 2, mono);
        out.insert(out.end(), frames.begin(), frames.begin() + n);
    }
    // 16 / 15 times as fast, give or take the block the modifier holds.
    EXPECT_NEAR(double(out.size()), fed * 15.0 / 16, 778);
    EXPECT_GT(audiotest::toneAmplitude(out, 4000, out.size(), 440, 22050), 8000);
}

}  // namespace
