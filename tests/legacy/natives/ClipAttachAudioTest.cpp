// MovieClip.attachAudio (class 900, method 8) of a NetStream: the clip's
// timeline is listed with the stream's engine and plays the audio that
// reaches the stream without a buffer time (delivered on a network
// thread) through an output of its own, into the capture device on the
// virtual clock and at the clip's sound transform; attachAudio(false)
// takes it off again, and a stream whose engine goes leaves the clip
// attached to nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/StreamSound.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/audio/TimelineStreamAudio.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/media/audio/PcmTenthMessage.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace natives_testing {
namespace clip_attach_audio {

constexpr intptr_t kClipAttachAudio = 8;
using pcm_testing::kTenthSamples;
using pcm_testing::pcmTenth;
constexpr int16_t kStreamLevel = pcm_testing::kTenthLevel;
constexpr int16_t kHalfLevel = kStreamLevel / 2;

std::vector<uint8_t> emptyRootSwf() {
    SwfGen::SwfTimelineWriter timeline;
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 8;
    header.frameCount = 1;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

ScriptAtom falseAtom() {
    ScriptAtom value;
    value.setBool(false);
    return value;
}

class ClipAttachAudioTest : public mixtest::CapturedMixerTest {
protected:
    // `tenths` tenths of audio from `start`, then an empty message, from a
    // network thread at the pace the output plays (each waited for).
    void deliverPaced(NetStreamEngine& engine, uint32_t start, uint32_t tenths) {
        std::atomic<uint32_t> asked{0};
        std::atomic<uint32_t> sent{0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::thread network([&] {
            while (sent.load() <= tenths && std::chrono::steady_clock::now() < deadline) {
                if (sent.load() >= asked.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                const uint32_t time = start + sent.load() * 100;
                MediaMessage* message = sent.load() < tenths ? pcmTenth(time) : MediaMessage::create(0);
                message->setType(MediaMessage::kTypeAudio);
                message->setTimestamp(time);
                engine.receiveMessage(message);
                sent++;
            }
        });
        for (uint32_t at = 0; at <= tenths * 100 + 400 && std::chrono::steady_clock::now() < deadline; at += 20) {
            if (at % 100 == 0 && asked.load() <= tenths) {
                asked++;
                while (sent.load() < asked.load() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            play(20000);
        }
        network.join();
        EXPECT_EQ(sent.load(), tenths + 1) << "delivered in 10 s";
        for (int tenth = 0; tenth < 30; tenth++)
            play(100000);
    }

    int64_t heardAtHalf() {
        const std::vector<int16_t> heard = capture.samples();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), kStreamLevel), 0) << "never at the stream's own level";
        return std::count(heard.begin(), heard.end(), kHalfLevel);
    }
};

TEST_F(ClipAttachAudioTest, AnAttachedStreamIsHeardAtTheClipsTransformUntilDetached) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        content_testing::feedSwf(root, emptyRootSwf());
        ASSERT_EQ(root->status(), 0);
        root->advanceFrame(1, false);
        ScriptObject* streamObject = legacy_testing::newKeptObject(player);
        auto* engine = new NetStreamEngine();
        bindNetStreamEngine(streamObject, engine);
        ASSERT_TRUE(engine->directFeed());
        ScriptAtom clip;
        clip.setMovieClip(root);

        legacy_testing::callNative(player, &MovieClipNatives::dispatch, kClipAttachAudio, clip,
                                   {ScriptAtom::ofObject(streamObject)});
        ASSERT_NE(root->streamAudio(), nullptr);
        EXPECT_EQ(root->streamAudio()->engine(), engine);
        // The clip's volume, as a legacy Sound of the clip sets it.
        root->getStreamSound()->transform.volume = 50;
        player.refreshClipSoundTransforms();
        deliverPaced(*engine, 0, 10);
        const int64_t heard = heardAtHalf();
        EXPECT_GE(heard, 9 * kTenthSamples) << "nine tenths of the second or more, at the clip's volume";
        EXPECT_TRUE(engine->arrivalQueue().isEmpty(MediaMessage::kKindAudio)) << "the timeline took it all";

        legacy_testing::callNative(player, &MovieClipNatives::dispatch, kClipAttachAudio, clip, {falseAtom()});
        EXPECT_EQ(root->streamAudio(), nullptr);
        deliverPaced(*engine, 1100, 5);
        EXPECT_EQ(heardAtHalf(), heard) << "a detached clip hears nothing more";

        legacy_testing::callNative(player, &MovieClipNatives::dispatch, kClipAttachAudio, clip,
                                   {ScriptAtom::ofObject(streamObject)});
        ASSERT_NE(root->streamAudio(), nullptr);
        destroyNetStreamEngine(streamObject, streamObject->auxiliaryData()->nativeData());
        ASSERT_NE(root->streamAudio(), nullptr);
        EXPECT_EQ(root->streamAudio()->engine(), nullptr) << "the engine that went is forgotten";
        EXPECT_EQ(root->streamAudio()->audio(), nullptr);
        legacy_testing::callNative(player, &MovieClipNatives::dispatch, kClipAttachAudio, clip,
                                   {ScriptAtom::null()});
        EXPECT_EQ(root->streamAudio(), nullptr);
    }));
}

}  // namespace clip_attach_audio
}  // namespace natives_testing
