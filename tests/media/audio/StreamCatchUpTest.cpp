// A streaming channel of a media stream catches up through its stage: the
// rate the stream's buffer gives once it holds more than its
// bufferTimeMax reaches it at every block, stereo sound loses one frame in n
// however the mixer cuts its blocks, mono sound is resampled by n / (n - 1),
// and output that outgrows the room left in a block waits in the channel
// and plays first in the next. A stream's own mixer channel, once its
// catch-up is switched on, takes its audio faster than the output plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/audio/SampleDropStage.h"
#include "media/audio/SampleStretchStage.h"
#include "media/audio/StreamSoundSource.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/PlaybackBuffer.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tests/net/stream/TestMediaComponent.h"

namespace {

using mixtest::CapturedMixerTest;
using mixtest::MixerTest;
using mixtest::PcmSound;
using mixtest::TestSoundDevice;

class StreamCatchUpTest : public MixerTest {};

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

// A 16-bit stream whose left (or only) samples count its frames; the right
// samples are the left ones negated.
PcmSound rampStream(int32_t frames, uint32_t rateCode, bool stereo) {
    const int channels = stereo ? 2 : 1;
    std::vector<uint8_t> bytes(size_t(frames) * size_t(channels) * 2);
    for (int32_t f = 0; f < frames; f++) {
        const int16_t left = int16_t(f);
        const int16_t right = int16_t(-f);
        std::memcpy(&bytes[size_t(f) * size_t(channels) * 2], &left, 2);
        if (stereo)
            std::memcpy(&bytes[size_t(f) * 4 + 2], &right, 2);
    }
    return PcmSound(std::move(bytes), rateCode, true, stereo);
}

TEST_F(StreamCatchUpTest, EachRateLosesOneFrameInNEvenlyOnceTheStreamFallsBehind) {
    struct Case {
        uint32_t rateCode;
        bool stereo;
        int32_t factor;
    };
    const Case cases[] = {
        {soundformat::kRate44100, true, 16}, {soundformat::kRate44100, true, 64}, {soundformat::kRate22050, true, 32},
        {soundformat::kRate5512, true, 16},  {soundformat::kRate44100, false, 16}, {soundformat::kRate22050, false, 16},
        {soundformat::kRate11025, false, 64},
    };
    constexpr int kBlocksBefore = 2;
    constexpr int kBlocksAfter = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate code " << c.rateCode << (c.stereo ? " stereo" : " mono") << ", n "
                                        << c.factor);
        withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
            PcmSound sound = rampStream(16000, c.rateCode, c.stereo);
            NetStreamEngine stream;
            holdSecondOfLiveAudio(stream);
            CSoundChannel* channel = channelFor(player, sound.record);
            channel->supplier = supplyOnce;
            channel->mediaStream = &stream;
            channel->ensureRateAdapter();
            if (c.stereo)
                EXPECT_NE(dynamic_cast<SampleDropStage*>(channel->rateAdapter), nullptr);
            else
                EXPECT_NE(dynamic_cast<SampleStretchStage*>(channel->rateAdapter), nullptr);
            ASSERT_TRUE(mixer.addChannel(channel, 10));
            const int32_t perBlock = 1024 >> soundformat::rateShift(uint32_t(sound.record.format));
            const auto consumed = [&] { return sound.record.sampleCount - channel->blockRemaining; };

            // The left samples of every mixed block, in order.
            std::vector<int16_t> left;
            const auto mix = [&](int blocks) {
                for (int b = 0; b < blocks; b++) {
                    const std::vector<int16_t>& block = mixer.mixBlock();
                    ASSERT_EQ(block.size(), 2048u);
                    for (size_t j = 0; j < 1024; j++) {
                        left.push_back(block[2 * j]);
                        if (c.stereo) {
                            ASSERT_EQ(block[2 * j + 1], -block[2 * j]) << "frames stay whole";
                        }
                    }
                }
            };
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
            if (c.stereo) {
                EXPECT_EQ(taken % c.factor, 0) << "whole runs";
                EXPECT_EQ(taken - played, taken / c.factor) << "one frame in n";
            } else {
                EXPECT_LE(std::abs(played - taken * (c.factor - 1) / c.factor), 2) << "resampled by n / (n - 1)";
            }
            if (c.rateCode == soundformat::kRate44100 && c.stereo) {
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
            if (c.rateCode == soundformat::kRate44100 && c.stereo) {
                for (size_t j = 0; j < left.size(); j++)
                    ASSERT_EQ(left[j], int16_t(last + 1 + int32_t(j))) << j;
            }
            EXPECT_GE(left.front(), last);
            EXPECT_LE(left.front() - last, 2);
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
