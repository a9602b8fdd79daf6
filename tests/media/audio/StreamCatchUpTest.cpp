// A streaming channel of a media stream catches up through its stage: the
// rate the stream's buffer gives once it holds more than its
// bufferTimeMax reaches it at every block, stereo and 8-bit sound lose one
// frame in n however the mixer cuts its blocks, 16-bit mono sound is
// time-scaled, about one frame in n shorter at the same pitch, and output
// that outgrows the room left in a block waits in the channel and plays
// first in the next. A stream's own mixer channel, once its catch-up is
// switched on, takes its audio faster than the output plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/audio/SampleDropStage.h"
#include "media/audio/SampleTimeScaleStage.h"
#include "media/audio/StreamSoundSource.h"
#include "media/audio/TimeScaleModifier.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/PlaybackBuffer.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"
#include "tests/net/stream/TestMediaComponent.h"

namespace {

using mixtest::CapturedMixerTest;
using mixtest::MixerTest;
using mixtest::PcmSound;
using mixtest::TestSoundDevice;

// Hands the channel its record's data once, as one stream block.
int supplyOnce(CSoundChannel* channel) {
    if (channel->sourceEnded)
        return 0;
    channel->sourceEnded = 1;
    channel->blockRemaining = channel->sound->sampleCount;
    return 1;
}

// A live stream whose buffer holds a second of audio over a bufferTime of
// 100 ms: on time until its bufferTimeMax is below that. The buffer's own
// time, as no play start is waited for here.
void holdSecondOfLiveAudio(NetStreamEngine& stream) {
    stream.playbackBuffer().setBufferTime(100);
    for (uint32_t time : {0u, 1000u}) {
        MediaMessage* audio = MediaMessage::create(1);
        const uint8_t pcm44kStereo = 0x3F;
        audio->setType(MediaMessage::kTypeAudio);
        audio->append(&pcm44kStereo, 1);
        audio->setTimestamp(time);
        ASSERT_TRUE(stream.playbackBuffer().push(audio, false));
    }
}

// The bufferTimeMax at which that second behind gives the rate: the
// further past it the stream is, held against what lies between the
// bufferTime and it, the faster.
uint32_t bufferTimeMaxFor(int32_t rate) {
    switch (rate) {
        case 16:
            return 300;
        case 32:
            return 500;
        case 64:
            return 800;
        default:
            return 0;
    }
}

class StreamCatchUpTest : public MixerTest {
protected:
    // The channel of a live stream that has a second of audio buffered,
    // listed in the mixer with its catch-up stage made; null when the
    // mixer refused it.
    static CSoundChannel* liveChannel(CTPlayer& player, TestSoundDevice& mixer, PcmSound& sound,
                                      NetStreamEngine& stream) {
        holdSecondOfLiveAudio(stream);
        CSoundChannel* channel = channelFor(player, sound.record);
        channel->supplier = supplyOnce;
        channel->mediaStream = &stream;
        channel->ensureRateAdapter();
        return mixer.addChannel(channel, 10) ? channel : nullptr;
    }
};

// Mixes `blocks` blocks and appends the left sample of every frame to
// `left`; the right sample is the left one times `right` (-1 for the
// stereo ramps, 1 for mono sound on both sides).
template <class Sample>
void mixLeft(TestSoundDevice& mixer, int blocks, int right, std::vector<Sample>& left) {
    for (int b = 0; b < blocks; b++) {
        const std::vector<int16_t>& block = mixer.mixBlock();
        ASSERT_EQ(block.size(), 2048u);
        for (size_t j = 0; j < 1024; j++) {
            ASSERT_EQ(block[2 * j + 1], right * block[2 * j]) << "frames stay whole";
            left.push_back(block[2 * j]);
        }
    }
}

// A 16-bit stereo stream whose left samples count its frames; the right
// samples are the left ones negated.
PcmSound rampStream(int32_t frames, uint32_t rateCode) {
    std::vector<uint8_t> bytes(size_t(frames) * 4);
    for (int32_t f = 0; f < frames; f++) {
        const int16_t left = int16_t(f);
        const int16_t right = int16_t(-f);
        std::memcpy(&bytes[size_t(f) * 4], &left, 2);
        std::memcpy(&bytes[size_t(f) * 4 + 2], &right, 2);
    }
    return PcmSound(std::move(bytes), rateCode, true, true);
}

// A 16-bit mono stream of a sine tone.
PcmSound toneStream(int32_t frames, uint32_t rateCode, double frequency, double amplitude) {
    const double rate = soundformat::rateHz(soundformat::make(0, rateCode, true, false));
    std::vector<uint8_t> bytes(size_t(frames) * 2);
    for (int32_t f = 0; f < frames; f++) {
        const int16_t v = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * f / rate)));
        std::memcpy(&bytes[size_t(f) * 2], &v, 2);
    }
    return PcmSound(std::move(bytes), rateCode, true, false);
}

// The frequency of a tone from its zero crossings: half-periods between
// the first and the last.
double crossingFrequency(const std::vector<double>& x, double rate) {
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t j = 1; j < x.size(); j++) {
        if ((x[j - 1] < 0) == (x[j] < 0))
            continue;
        if (crossings++ == 0)
            first = j;
        last = j;
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (2.0 * double(last - first));
}

// The stage a channel makes for each kind of sound: the time scaling
// waits for a whole block of its input (778 frames at 22050 Hz), the
// dropper takes frames 0 and 16 of 32 at once, 8-bit ones too.
TEST_F(StreamCatchUpTest, SixteenBitMonoIsTimeScaledAndEveryOtherSoundDropsFrames) {
    struct Case {
        bool is16Bit;
        bool stereo;
        bool timeScaled;
    };
    const Case cases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.is16Bit ? "16-bit" : "8-bit") << (c.stereo ? " stereo" : " mono"));
        withMixer([&](CTPlayer& player, TestSoundDevice&) {
            // Every byte of frame f is f + 1.
            const int32_t frameBytes = (c.is16Bit ? 2 : 1) * (c.stereo ? 2 : 1);
            std::vector<uint8_t> bytes(size_t(32 * frameBytes));
            for (size_t i = 0; i < bytes.size(); i++)
                bytes[i] = uint8_t(i / size_t(frameBytes) + 1);
            PcmSound sound(bytes, soundformat::kRate22050, c.is16Bit, c.stereo);
            CSoundChannel* channel = channelFor(player, sound.record);
            channel->ensureRateAdapter();
            EXPECT_EQ(dynamic_cast<SampleTimeScaleStage*>(channel->rateAdapter) != nullptr, c.timeScaled);
            EXPECT_EQ(dynamic_cast<SampleDropStage*>(channel->rateAdapter) != nullptr, !c.timeScaled);
            const int32_t produced = channel->runRateAdapter(bytes.data(), int32_t(bytes.size()), 32, 16);
            if (c.timeScaled) {
                EXPECT_EQ(produced, 0) << "less than one block waits";
            } else {
                ASSERT_EQ(produced, 30);
                for (int32_t f = 0; f < 30; f++)
                    for (int32_t b = 0; b < frameBytes; b++)
                        ASSERT_EQ(bytes[size_t(f * frameBytes + b)], uint8_t(f + 2 + f / 15)) << f;
            }
            EXPECT_EQ(channel->adapterFrames, 0);
            channel->release();
        });
    }
}

TEST_F(StreamCatchUpTest, StereoLosesOneFrameInNEvenlyOnceTheStreamFallsBehind) {
    struct Case {
        uint32_t rateCode;
        int32_t factor;
    };
    const Case cases[] = {
        {soundformat::kRate44100, 16},
        {soundformat::kRate44100, 64},
        {soundformat::kRate22050, 32},
        {soundformat::kRate5512, 16},
    };
    constexpr int kBlocksBefore = 2;
    constexpr int kBlocksAfter = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate code " << c.rateCode << ", n " << c.factor);
        withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
            PcmSound sound = rampStream(16000, c.rateCode);
            NetStreamEngine stream;
            CSoundChannel* channel = liveChannel(player, mixer, sound, stream);
            ASSERT_NE(channel, nullptr);
            EXPECT_NE(dynamic_cast<SampleDropStage*>(channel->rateAdapter), nullptr);
            const int32_t perBlock = 1024 >> soundformat::rateShift(uint32_t(sound.record.format));
            const auto consumed = [&] { return sound.record.sampleCount - channel->blockRemaining; };

            // The left samples of every mixed block, in order.
            std::vector<int16_t> left;
            const auto mix = [&](int blocks) { mixLeft(mixer, blocks, -1, left); };
            mix(kBlocksBefore);
            EXPECT_EQ(consumed(), kBlocksBefore * perBlock) << "on time: every frame plays";
            if (c.rateCode == soundformat::kRate44100) {
                for (size_t j = 0; j < left.size(); j++)
                    ASSERT_EQ(left[j], int16_t(j)) << j;
            }

            stream.setBufferTimeMax(bufferTimeMaxFor(c.factor));
            ASSERT_EQ(stream.catchUpFactor(), c.factor);
            const size_t behind = left.size();
            const int32_t before = consumed();
            mix(kBlocksAfter);
            const int32_t taken = consumed() - before;
            const int32_t played = kBlocksAfter * perBlock + channel->adapterFrames;
            EXPECT_LT(channel->adapterFrames, c.factor) << "what waits is less than a run";
            EXPECT_EQ(taken % c.factor, 0) << "whole runs";
            EXPECT_EQ(taken - played, taken / c.factor) << "one frame in n";
            if (c.rateCode == soundformat::kRate44100) {
                // Frames 0, n, 2n, ... of each decoded run go, across every
                // block boundary alike.
                const size_t kept = size_t(c.factor - 1);
                for (size_t j = 0; j < left.size() - behind; j++)
                    ASSERT_EQ(left[behind + j], int16_t(before + 1 + int32_t(j + j / kept))) << j;
            }
            // Nothing lost or out of order: the ramp rises by at most the
            // one frame dropped at a time, at every rate.
            for (size_t j = 1; j < left.size(); j++) {
                ASSERT_GE(left[j], left[j - 1]) << j;
                ASSERT_LE(left[j] - left[j - 1], 2) << j;
            }

            // On time again, the stream plays on from where it was.
            stream.setBufferTimeMax(0);
            const int16_t last = left.back();
            left.clear();
            mix(1);
            if (c.rateCode == soundformat::kRate44100) {
                for (size_t j = 0; j < left.size(); j++)
                    ASSERT_EQ(left[j], int16_t(last + 1 + int32_t(j))) << j;
            }
            EXPECT_GE(left.front(), last);
            EXPECT_LE(left.front() - last, 2);
        });
    }
}

// Mono sound catching up plays shorter, in whole blocks of the time
// scaling (each inBlock frames taken become outBlock frames heard, about
// one frame in n less), at the pitch it had: a resampling would raise a
// 440 Hz tone to 440 n / (n - 1) Hz. On time again, every frame plays.
TEST_F(StreamCatchUpTest, MonoKeepsItsPitchWhileItPlaysAboutOneFrameInNShorter) {
    struct Case {
        uint32_t rateCode;
        int32_t factor;
    };
    const Case cases[] = {
        {soundformat::kRate44100, 16},
        {soundformat::kRate22050, 16},
        {soundformat::kRate22050, 32},
        {soundformat::kRate11025, 64},
    };
    constexpr int kBlocksBefore = 2;
    constexpr int kBlocksAfter = 40;
    constexpr double kTone = 440;
    constexpr double kAmplitude = 12000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate code " << c.rateCode << ", n " << c.factor);
        withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
            const int32_t perBlock = 1024 >> (soundformat::kRate44100 - c.rateCode);
            PcmSound sound = toneStream(perBlock * (kBlocksAfter + 10), c.rateCode, kTone, kAmplitude);
            const int rate = soundformat::rateHz(uint32_t(sound.record.format));
            NetStreamEngine stream;
            CSoundChannel* channel = liveChannel(player, mixer, sound, stream);
            ASSERT_NE(channel, nullptr);
            ASSERT_NE(dynamic_cast<SampleTimeScaleStage*>(channel->rateAdapter), nullptr);
            const auto consumed = [&] { return sound.record.sampleCount - channel->blockRemaining; };
            // What was made but not heard yet: waiting in the channel or in
            // the stage.
            const auto waiting = [&] {
                return channel->adapterFrames + channel->rateAdapter->drain(nullptr, 0);
            };
            std::vector<double> left;
            const auto mix = [&](int blocks) { mixLeft(mixer, blocks, 1, left); };
            mix(kBlocksBefore);
            ASSERT_EQ(consumed(), kBlocksBefore * perBlock) << "on time: every frame plays";
            EXPECT_NEAR(crossingFrequency(left, 44100), kTone, kTone * 0.005);

            stream.setBufferTimeMax(bufferTimeMaxFor(c.factor));
            ASSERT_EQ(stream.catchUpFactor(), c.factor);
            left.clear();
            const int32_t before = consumed();
            mix(kBlocksAfter);
            const int32_t taken = consumed() - before;
            const int32_t made = kBlocksAfter * perBlock + waiting();
            const TimeScaleModifier blocks(double(c.factor) / (c.factor - 1), rate);
            EXPECT_EQ(made, taken / blocks.inBlock() * blocks.outBlock())
                << "whole blocks; less than one waits";
            EXPECT_NEAR(double(blocks.inBlock() - blocks.outBlock()) / blocks.inBlock(), 1.0 / c.factor,
                        0.25 / c.factor)
                << "about one frame in n";
            EXPECT_NEAR(crossingFrequency(left, 44100), kTone, kTone * 0.005) << "the same pitch";
            for (size_t b = 0; b < kBlocksAfter; b++)
                EXPECT_GT(audiotest::toneAmplitude(left, 1024 * b, 1024 * (b + 1), kTone, 44100),
                          kAmplitude * 0.7)
                    << "the tone at every block " << b;

            // On time again, what the time scaling held plays out and then
            // every frame plays as it is.
            stream.setBufferTimeMax(0);
            for (int b = 0; b < 4 && waiting() > 0; b++)
                mix(1);
            ASSERT_EQ(waiting(), 0);
            const int32_t settled = consumed();
            left.clear();
            mix(1);
            EXPECT_EQ(consumed() - settled, perBlock);
            EXPECT_EQ(waiting(), 0);
            EXPECT_GT(audiotest::toneAmplitude(left, 0, 1024, kTone, 44100), kAmplitude * 0.9);
        });
    }
}

class StreamSoundCatchUpTest : public CapturedMixerTest {};

TEST_F(StreamSoundCatchUpTest, AStreamsChannelTakesItsAudioFasterOnceItsCatchUpIsOn) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        auto* component = stream_testing::TestMediaComponent::make();
        component->audioLevel = 1000;
        NetStreamEngine stream;
        stream.setMediaComponent(component);
        holdSecondOfLiveAudio(stream);
        stream.setBufferTimeMax(bufferTimeMaxFor(16));
        MixerStreamSound sound(&player, nullptr, &stream);
        StreamAudioChannel* channel = sound.startChannel(0x0F, SoundXform());
        ASSERT_NE(channel, nullptr);
        stream.setAudioChannel(channel);
        // What the channel took of the stream against what was heard, over
        // 40 blocks of output.
        const auto takenPerHeard = [&] {
            const int64_t taken = channel->playedSamples();
            const size_t heard = capture.frames();
            play(40 * kBlockMicroseconds);
            return double(channel->playedSamples() - taken) / double(capture.frames() - heard);
        };
        play(4 * kBlockMicroseconds);
        EXPECT_NEAR(takenPerHeard(), 1.0, 0.01) << "on time until switched on";
        channel->enableCatchUp();
        EXPECT_NEAR(takenPerHeard(), 16.0 / 15.0, 0.01) << "one frame in 16 goes";
        stream.setBufferTimeMax(0);
        EXPECT_NEAR(takenPerHeard(), 1.0, 0.01) << "back within its bufferTimeMax";
        stream.setAudioChannel(nullptr);
        sound.stopChannel();
        component->release();
    }));
}

}  // namespace
