// A stream playing without a buffer time is heard through its live sound
// player: the engine makes one from the mixer's stream sound while it
// plays so, the data feeder hands it the audio that a network thread
// delivers, and its output plays into the capture device on the virtual
// clock at the stream's own transform, never through the media component.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "media/audio/StreamSoundSource.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/StreamCall.h"
#include "net/stream/StreamControl.h"
#include "tests/media/audio/PcmTenthMessage.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tests/net/stream/QuietStreamConnection.h"
#include "tests/net/stream/TestMediaComponent.h"

namespace live_stream_sound_testing {

using stream_testing::TestMediaComponent;

using pcm_testing::kTenthSamples;
using pcm_testing::pcmTenth;
constexpr int16_t kLevel = pcm_testing::kTenthLevel;

class LiveStreamSoundTest : public mixtest::CapturedMixerTest {};

TEST_F(LiveStreamSoundTest, AZeroBufferStreamsAudioIsHeardThroughTheLiveSoundPlayer) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        stream_testing::QuietStreamConnection connection(5000);
        NetStreamEngine engine(&connection);
        engine.setSoundOutput(std::make_unique<MixerStreamSound>(&player, nullptr, &engine));
        TestMediaComponent* component = TestMediaComponent::make();
        TestMediaComponent::install(engine, component);
        ValueStreamCall call({CommandValue::null(), CommandValue::of(std::string("play")), CommandValue::null(),
                              CommandValue::of(std::string("live"))});
        engine.control().play(call);
        engine.noteServerStart();
        ASSERT_TRUE(engine.directFeed());
        SoundXform half;
        half.volume = 50;
        engine.setSoundXform(half);
        // A second of audio, then its end, from the connection's thread at
        // the pace it plays (each tenth waited for), while the engine steps
        // and its feeder thread hands over what came.
        constexpr uint32_t kMessages = 11;
        std::atomic<uint32_t> asked{0};
        std::atomic<uint32_t> sent{0};
        std::thread network([&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (sent.load() < kMessages && std::chrono::steady_clock::now() < giveUp) {
                if (sent.load() >= asked.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                const uint32_t time = sent.load() * 100;
                MediaMessage* message = time < 1000 ? pcmTenth(time) : MediaMessage::create(0);
                message->setType(MediaMessage::kTypeAudio);
                message->setTimestamp(time);
                engine.receiveMessage(message);
                sent++;
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (uint32_t now = 0; now <= 1600 && std::chrono::steady_clock::now() < deadline; now += 20) {
            if (now % 100 == 0 && asked.load() < kMessages) {
                asked++;
                while (sent.load() < asked.load() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            connection.now += 20;
            engine.feedPass();
            engine.process();
            play(20000);
        }
        network.join();
        ASSERT_EQ(sent.load(), kMessages) << "delivered in 10 s";
        ASSERT_TRUE(engine.hasLiveSound());
        EXPECT_TRUE(engine.arrivalQueue().isEmpty(MediaMessage::kKindAudio)) << "all handed over";
        for (int tenth = 0; tenth < 40; tenth++)
            play(100000);
        const std::vector<int16_t> heard = capture.samples();
        // The output's mono samples, at half the level.
        const int16_t halfLevel = int16_t(kLevel / 2);
        EXPECT_GE(std::count(heard.begin(), heard.end(), halfLevel), 9 * 4410)
            << "nine tenths of the second or more, heard at volume 50";
        EXPECT_EQ(std::count(heard.begin(), heard.end(), kLevel), 0) << "never at full level";
        for (const TestMediaComponent::Record& record : component->recorded())
            EXPECT_NE(record.kind, MediaSample::kAudio) << "no audio reaches the component";
        engine.close(false);
        component->release();
    }));
}

}  // namespace live_stream_sound_testing
