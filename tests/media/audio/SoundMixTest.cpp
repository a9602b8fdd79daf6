// The mixer on its own: its channel limits, clamped sums, format conversion,
// fade-in, loops, transforms, envelopes and the completion of script
// channels.
#include <gtest/gtest.h>

#include "media/audio/SoundEnvelope.h"
#include "media/audio/SoundXform.h"
#include "memory/RCObject.h"
#include "tests/media/audio/SoundMixTestSupport.h"

namespace {

using mixtest::MixerTest;
using mixtest::PcmSound;
using mixtest::TestSoundDevice;

class SoundMixTest : public MixerTest {};

// A counted object standing in for the script's channel object.
class StandInChannelObject : public TXgc::RCObject {};

TEST_F(SoundMixTest, TheThirtyThirdLiveChannelIsRefused) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = PcmSound::constant16(100, 100, 44100);
        for (int i = 0; i < SoundMix::kMaxLiveChannels; i++)
            ASSERT_TRUE(mixer.addChannel(channelFor(player, sound.record), 10)) << i;
        CSoundChannel* extra = channelFor(player, sound.record);
        EXPECT_FALSE(mixer.addChannel(extra, 10));
        delete extra;
    });
}

TEST_F(SoundMixTest, EightChannelsOfOldContentRefuseOldContentOnly) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = PcmSound::constant16(100, 100, 44100);
        for (int i = 0; i < SoundMix::kMaxOldContentChannels; i++)
            ASSERT_TRUE(mixer.addChannel(channelFor(player, sound.record), 7));
        CSoundChannel* swf7 = channelFor(player, sound.record);
        EXPECT_FALSE(mixer.addChannel(swf7, 7));
        delete swf7;
        EXPECT_TRUE(mixer.addChannel(channelFor(player, sound.record), 8));
    });
}

TEST_F(SoundMixTest, FullScaleSumsClampInsteadOfWrapping) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound loud = PcmSound::constant16(32000, -32000, 4096);
        PcmSound louder = PcmSound::constant16(32767, -32768, 4096);
        // Two channels, and three (which sum through the accumulator).
        for (int channels : {2, 3}) {
            mixer.stopAll();
            ASSERT_TRUE(mixer.addChannel(channelFor(player, loud.record), 10));
            for (int i = 1; i < channels; i++)
                ASSERT_TRUE(mixer.addChannel(channelFor(player, louder.record), 10));
            const std::vector<int16_t>& block = mixer.mixBlock();
            ASSERT_EQ(block.size(), 2048u);
            for (size_t f = 0; f < block.size(); f += 2) {
                ASSERT_EQ(block[f], 32767) << channels << " channels, frame " << f / 2;
                ASSERT_EQ(block[f + 1], -32768) << channels << " channels, frame " << f / 2;
            }
        }
    });
}

TEST_F(SoundMixTest, AMonoSoundIsAlikeInBothOutputsAndIgnoresPan) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        std::vector<uint8_t> bytes(2048 * 2);
        for (int i = 0; i < 2048; i++) {
            const int16_t v = int16_t((i * 37) % 20000 - 10000);
            std::memcpy(&bytes[i * 2], &v, 2);
        }
        PcmSound mono(bytes, soundformat::kRate44100, true, false);
        CSoundChannel* channel = channelFor(player, mono.record);
        SoundXform panLeft;
        panLeft.volume = 50;
        panLeft.leftToRight = 0;
        panLeft.rightToRight = 0;
        channel->setTransform(panLeft);
        ASSERT_TRUE(mixer.addChannel(channel, 10));
        const std::vector<int16_t>& block = mixer.mixBlock();
        for (int f = 0; f < 1024; f++) {
            int16_t source;
            std::memcpy(&source, &bytes[f * 2], 2);
            ASSERT_EQ(block[2 * f], block[2 * f + 1]) << f;
            ASSERT_EQ(block[2 * f], source * 50 / 100) << f;
        }
    });
}

TEST_F(SoundMixTest, Mono8BitAt22kHzBecomesStereo16BitAt44kHz) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        std::vector<uint8_t> bytes(1024);
        for (size_t i = 0; i < bytes.size(); i++)
            bytes[i] = uint8_t((i * 7) % 256);
        PcmSound sound(bytes, soundformat::kRate22050, false, false);
        ASSERT_TRUE(mixer.addChannel(channelFor(player, sound.record), 10));
        auto widened = [&](size_t k) { return (int32_t(bytes[k]) - 128) * 256; };
        for (int blockIndex = 0; blockIndex < 2; blockIndex++) {
            const std::vector<int16_t> block = mixer.mixBlock();
            const size_t first = size_t(blockIndex) * 512;
            for (size_t k = 0; k < 512; k++) {
                const size_t f = 2 * k;
                ASSERT_EQ(block[2 * (f + 1)], widened(first + k)) << k;
                ASSERT_EQ(block[2 * (f + 1) + 1], widened(first + k)) << k;
                // The frame between two source frames is their average; the
                // first one averages with the previous block's last frame
                // (with itself in the very first block).
                const size_t before = k > 0 ? first + k - 1 : (blockIndex > 0 ? first - 1 : first);
                // Averages are taken in the sound's own 8-bit samples.
                const int32_t expected = ((int32_t(bytes[before]) + bytes[first + k]) / 2 - 128) * 256;
                ASSERT_EQ(block[2 * f], expected) << "block " << blockIndex << ", frame " << f;
            }
        }
    });
}

TEST_F(SoundMixTest, ANewChannelRisesFromSilenceAcrossItsFirstBlock) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = PcmSound::constant16(20000, 20000, 44100);
        ASSERT_TRUE(mixer.addChannel(channelFor(player, sound.record, true), 10));
        const std::vector<int16_t> first = mixer.mixBlock();
        EXPECT_EQ(first[0], 0);
        for (int f = 1; f < 1024; f++)
            ASSERT_GE(first[2 * f], first[2 * (f - 1)]) << f;
        EXPECT_GT(first[2 * 1023], 19900);
        const std::vector<int16_t> second = mixer.mixBlock();
        EXPECT_EQ(second[0], 20000);
    });
}

TEST_F(SoundMixTest, LoopsThreePlaysThreeTimes) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        // 300 frames whose samples count up, played three times.
        std::vector<uint8_t> bytes(300 * 4);
        for (int16_t f = 0; f < 300; f++) {
            const int16_t v = int16_t(f + 1);
            std::memcpy(&bytes[f * 4], &v, 2);
            std::memcpy(&bytes[f * 4 + 2], &v, 2);
        }
        PcmSound sound(bytes, soundformat::kRate44100, true, true);
        CSoundChannel* channel = channelFor(player, sound.record);
        channel->loops = 3;
        ASSERT_TRUE(mixer.addChannel(channel, 10));
        const std::vector<int16_t> block = mixer.mixBlock();
        for (int f = 0; f < 1024; f++)
            ASSERT_EQ(block[2 * f], f < 900 ? f % 300 + 1 : 0) << f;
        EXPECT_EQ(mixer.firstChannel(), channel) << "stopped, listed until the main thread purges";
        EXPECT_TRUE(channel->stopping);
        mixer.purgeStopped();
        EXPECT_EQ(mixer.firstChannel(), nullptr);
    });
}

// AAC has no decoder here: its sound plays silence for its length.
TEST_F(SoundMixTest, AnAacSoundPlaysSilenceForItsLength) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = PcmSound::constant16(1000, 1000, 1500);
        sound.record.format = int32_t(soundformat::make(soundformat::kAac, soundformat::kRate44100, true, true));
        CSoundChannel* channel = channelFor(player, sound.record);
        ASSERT_TRUE(mixer.addChannel(channel, 10));
        EXPECT_EQ(mixer.mixBlock(), std::vector<int16_t>(2048, 0));
        EXPECT_FALSE(channel->stopping) << "1500 frames last past one block";
        EXPECT_EQ(mixer.mixBlock(), std::vector<int16_t>(2048, 0));
        EXPECT_TRUE(channel->stopping);
        mixer.purgeStopped();
    });
}

TEST_F(SoundMixTest, ACompletedScriptChannelGoesToItsPlayersCompletions) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = PcmSound::constant16(1000, 1000, 1500);
        CSoundChannel* channel = channelFor(player, sound.record);
        channel->setChannelObject(new (player.gc()) StandInChannelObject());
        ASSERT_TRUE(mixer.addChannel(channel, 10));
        EXPECT_TRUE(mixer.capturesSpectrum());
        mixer.mixBlock();
        EXPECT_FALSE(channel->completed);
        const std::vector<int16_t> block = mixer.mixBlock();
        EXPECT_EQ(block[2 * 475], 1000);
        EXPECT_EQ(block[2 * 476], 0) << "the rest of the block after the end is silence";
        EXPECT_TRUE(channel->completed);
        EXPECT_EQ(mixer.spectrumLeft()[0], 1000);
        mixer.startDeferredChannels(&player);  // the idle pass purges
        std::vector<CSoundChannel*> completed = player.soundState().takeCompletions();
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(completed[0], channel);
        EXPECT_EQ(channel->mix, nullptr);
        channel->dropChannelObject();
        channel->release();
    });
}

TEST_F(SoundMixTest, TheGlobalTransformAndMuteApplyPerPlayer) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = PcmSound::constant16(10000, -10000, 44100);
        ASSERT_TRUE(mixer.addChannel(channelFor(player, sound.record), 10));
        SoundXform quiet;
        quiet.volume = 0;
        player.soundState().setTransform(quiet);
        EXPECT_EQ(mixer.mixBlock()[0], 0);
        player.soundState().setTransform(SoundXform());
        EXPECT_EQ(mixer.mixBlock()[1], -10000);
        player.soundState().setMuted(true);
        EXPECT_EQ(mixer.mixBlock()[1], 0);
    });
}

TEST_F(SoundMixTest, TransformsSaturateInsteadOfWrapping) {
    // Left 30000 and right 30000 summed into the left at full weight each.
    int16_t frame[2] = {30000, 30000};
    SoundXform both;
    both.rightToLeft = 100;
    applySoundXform(reinterpret_cast<uint8_t*>(frame), 1, soundformat::make(0, 3, true, true), both);
    EXPECT_EQ(frame[0], 32767);
    SoundXform huge;
    huge.volume = 2000000000;
    huge.leftToLeft = 2000000000;
    const SoundXform product = SoundXform::concat(huge, huge);
    EXPECT_EQ(product.volume, 2147483647);
}

TEST_F(SoundMixTest, EnvelopesRampBetweenPointsEvenWithinOneStep) {
    struct Case {
        const char* name;
        SoundEnvelope envelope;
        int16_t first;
        int16_t last;
    };
    SoundEnvelope ramp;
    ramp.count = 2;
    ramp.points[0] = {0, 0, 0};
    ramp.points[1] = {1024, 32768, 32768};
    // Points closer than one step of an 11 kHz sound: no ramp between them,
    // never a division by zero.
    SoundEnvelope close;
    close.count = 3;
    close.points[0] = {0, 32768, 32768};
    close.points[1] = {1, 0, 0};
    close.points[2] = {2, 16384, 16384};
    SoundEnvelope loud;
    loud.count = 1;
    loud.points[0] = {0, 65535, 65535};
    const Case cases[] = {
        {"ramp", ramp, 0, 31970},
        {"close points", close, 4000, 4000},
        {"past full level", loud, 16000, 16000},
    };
    for (const Case& c : cases) {
        const bool slow = std::strcmp(c.name, "close points") == 0;
        const uint32_t format =
            soundformat::make(0, slow ? soundformat::kRate11025 : soundformat::kRate44100, true, false);
        std::vector<int16_t> samples(1024, 8000);
        if (!slow)
            std::fill(samples.begin(), samples.end(), c.first == 16000 ? 20000 : 32000);
        applyEnvelope(format, reinterpret_cast<uint8_t*>(samples.data()), 1024, 0, c.envelope);
        const int32_t count = 1024 >> soundformat::rateShift(format);
        if (c.first == 16000) {
            EXPECT_EQ(samples[0], 32767) << c.name << ": saturates";
            continue;
        }
        EXPECT_EQ(samples[0], c.first) << c.name;
        EXPECT_NEAR(samples[count - 1], c.last, 40) << c.name;
    }
}

}  // namespace
