// A bundle whose root content starts an ADPCM effect and a looping MP3 on
// its first frame, run headless by the runner: what the mixer makes of
// both reaches the output device (the capture device stands in for the
// SDL2 one of a window).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/SwfTagCodes.h"
#include "media/audio/SoundFormat.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/AudioCapture.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tools/swfgen/SwfAdpcmEncoder.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

constexpr uint16_t kEffectId = 1;
constexpr uint16_t kMusicId = 2;
constexpr uint16_t kBundleFrames = 120;
constexpr double kEffectHz = 880;
constexpr double kEffectSeconds = 0.25;
constexpr int16_t kEffectLevel = 12000;
// The music fixture: two seconds of a 1000 Hz tone at half scale on the
// left (lame's 1105 samples of delay first).
constexpr double kMusicLeftHz = 1000;

std::vector<uint8_t> soundBundleSwf() {
    SwfGen::SwfTimelineWriter timeline;
    std::vector<int16_t> tone(size_t(kEffectSeconds * 44100));
    for (size_t n = 0; n < tone.size(); n++)
        tone[n] = int16_t(std::lround(kEffectLevel * std::sin(2 * std::acos(-1.0) * kEffectHz * n / 44100)));
    timeline.defineSound(
        kEffectId, uint8_t(soundformat::make(soundformat::kAdpcm, soundformat::kRate44100, true, false)),
        uint32_t(tone.size()), SwfGen::encodeAdpcm(tone));
    std::vector<uint8_t> music = {0x51, 0x04};
    const std::vector<uint8_t> mp3 = audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3");
    music.insert(music.end(), mp3.begin(), mp3.end());
    timeline.defineSound(kMusicId,
                         uint8_t(soundformat::make(soundformat::kMp3, soundformat::kRate44100, true, true)),
                         0x7FFFFFF0, music);
    SwfGen::SwfBuffer effect;
    effect.ui16(kEffectId);
    effect.ui8(0);
    timeline.tag(SwfTag::kStartSound, effect);
    SwfGen::SwfBuffer loop;
    loop.ui16(kMusicId);
    loop.ui8(0x04);  // loops
    loop.ui16(2);
    timeline.tag(SwfTag::kStartSound, loop);
    // Longer than the run: the sounds start once.
    for (uint16_t frame = 0; frame < kBundleFrames; frame++)
        timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 10;
    header.frameRate = 24 << 8;
    header.frameCount = kBundleFrames;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

class BundleSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sound-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        shell_testing::writeShellBundle(m_root + "/Shape.app");
        const std::vector<uint8_t> swf = soundBundleSwf();
        std::ofstream(m_root + "/Shape.app/Shape.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
        m_previousProvider = ioskit::installAudioOutputProvider(&capture);
    }
    void TearDown() override {
        ioskit::installAudioOutputProvider(m_previousProvider);
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_root);
    }

    int run(uint64_t frames) {
        RunnerOptions options;
        options.bundlePath = m_root + "/Shape.app";
        options.forceHeadless = true;
        options.frameLimit = frames;
        options.storageRoot = m_root + "/storage";
        return runBundle(options, "tilerunner");
    }

    ioskit::AudioCapture capture;

private:
    std::string m_root;
    ioskit::AudioOutputProvider* m_previousProvider = nullptr;
};

TEST_F(BundleSoundTest, AnAdpcmEffectAndAnMp3LoopReachTheOutputDevice) {
    // Three seconds of display refreshes: the music's second play has begun.
    ASSERT_EQ(run(180), 0);
    const std::vector<int16_t> samples = capture.samples();
    const std::vector<double> left = audiotest::channelOf(samples, 2, 0);
    const std::vector<double> right = audiotest::channelOf(samples, 2, 1);
    ASSERT_GT(left.size(), size_t(2.5 * 44100)) << "the output played as long as the content ran";
    // Both sounds at once at first (the effect in both outputs), the music
    // alone after the effect.
    auto amplitude = [](const std::vector<double>& x, double from, double hz) {
        return audiotest::toneAmplitude(x, size_t(from * 44100), size_t((from + 0.1) * 44100), hz, 44100);
    };
    EXPECT_NEAR(amplitude(right, 0.1, kEffectHz), kEffectLevel, 1500);
    EXPECT_NEAR(amplitude(left, 0.1, kMusicLeftHz), 16384, 1500);
    EXPECT_LT(amplitude(right, 0.5, kEffectHz), 500);
    EXPECT_NEAR(amplitude(left, 0.5, kMusicLeftHz), 16384, 1500);
    // The music loops: its tone is there again past its two seconds.
    EXPECT_NEAR(amplitude(left, 2.3, kMusicLeftHz), 16384, 1500);
}

}  // namespace
