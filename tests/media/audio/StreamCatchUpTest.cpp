// A streaming channel of a media stream catches up through its rate
// adapter: the stream's catch-up factor reaches the adapter, and output
// that outgrows the room left in a block waits in the channel and plays
// first in the next.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/video/RateAdapter.h"
#include "net/stream/NetStreamEngine.h"
#include "tests/media/audio/SoundMixTestSupport.h"

namespace {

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

// A stereo stream whose left samples count its frames.
PcmSound rampStream(int32_t frames) {
    std::vector<uint8_t> bytes(size_t(frames) * 4);
    for (int32_t f = 0; f < frames; f++) {
        const int16_t left = int16_t(f);
        const int16_t right = int16_t(-f);
        std::memcpy(&bytes[size_t(f) * 4], &left, 2);
        std::memcpy(&bytes[size_t(f) * 4 + 2], &right, 2);
    }
    return PcmSound(std::move(bytes), soundformat::kRate44100, true, true);
}

TEST_F(StreamCatchUpTest, AStereoBlockSpedUpBySixteenLosesEverySixteenthFrame) {
    withMixer([&](CTPlayer& player, TestSoundDevice& mixer) {
        PcmSound sound = rampStream(8192);
        NetStreamEngine stream;
        stream.setCatchUpFactor(16);
        CSoundChannel* channel = channelFor(player, sound.record);
        channel->supplier = supplyOnce;
        channel->mediaStream = &stream;
        channel->ensureRateAdapter();
        ASSERT_TRUE(mixer.addChannel(channel, 10));
        const std::vector<int16_t> block = mixer.mixBlock();
        ASSERT_EQ(block.size(), 2048u);
        for (size_t j = 0; j < 1024; j++) {
            ASSERT_EQ(block[2 * j], int16_t(j + j / 15)) << j;
            ASSERT_EQ(block[2 * j + 1], int16_t(-(j + j / 15))) << j;
        }
        // Without a factor the stream plays on from where it was.
        stream.setCatchUpFactor(0);
        const int16_t last = block[2046];
        const std::vector<int16_t> next = mixer.mixBlock();
        for (size_t j = 0; j < 1024; j++)
            ASSERT_EQ(next[2 * j], int16_t(last + 1 + int(j))) << j;
    });
}

TEST_F(StreamCatchUpTest, OutputPastTheRoomLeftWaitsInTheChannelAndDrainsFirst) {
    withMixer([&](CTPlayer& player, TestSoundDevice&) {
        // Mono 16-bit at 22050 Hz: the time-scale adapter, which holds its
        // input until a whole block (730 samples at factor 0) is there.
        std::vector<uint8_t> none;
        PcmSound sound(none, soundformat::kRate22050, true, false);
        CSoundChannel* channel = channelFor(player, sound.record);
        channel->ensureRateAdapter();
        std::vector<int16_t> samples(729);
        for (size_t i = 0; i < samples.size(); i++)
            samples[i] = int16_t(i + 1);
        EXPECT_EQ(channel->runRateAdapter(reinterpret_cast<uint8_t*>(samples.data()), 729 * 2, 729, 0), 0);
        // One more sample completes the block: 730 out, room for 10.
        std::vector<int16_t> room(10, 0);
        room[0] = 730;
        EXPECT_EQ(channel->runRateAdapter(reinterpret_cast<uint8_t*>(room.data()), 10 * 2, 1, 0), 10);
        EXPECT_EQ(channel->adapterFrames, 720);
        std::vector<int16_t> rest(1000, 0);
        EXPECT_EQ(channel->drainRateAdapter(reinterpret_cast<uint8_t*>(rest.data()), 1000 * 2), 720);
        EXPECT_EQ(channel->drainRateAdapter(reinterpret_cast<uint8_t*>(rest.data()), 1000 * 2), 0);
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(room[size_t(i)], i + 1);
        for (int i = 0; i < 720; i++)
            ASSERT_EQ(rest[size_t(i)], i + 11) << "in order, nothing lost";
        delete channel;
    });
}

}  // namespace
