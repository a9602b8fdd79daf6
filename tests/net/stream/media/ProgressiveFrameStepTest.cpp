#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Mp4TestSupport.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/PlaybackBuffer.h"
#include "net/stream/media/ProgressiveMediaSource.h"
#include "storage/files/ios/PosixFileManager.h"

namespace media_test {
namespace {

// The engine's part: a real playback buffer whose statuses and the
// source's reports land in one list.
class FrameHost final : public ProgressiveSourceHost, public PlaybackBufferOwner {
public:
    // ProgressiveSourceHost
    void closeEngine() override { statuses.emplace_back("closed"); }
    void reportStatus(const char* code, const char*, const char*) override {
        statuses.emplace_back(code);
        if (dropOnStatus != nullptr) {
            ProgressiveMediaSource* source = std::exchange(dropOnStatus, nullptr);
            source->release();
        }
    }
    PlaybackBuffer& playbackBuffer() override { return buffer; }
    int32_t audioCodecByte() override { return 2048; }
    uint32_t minBufferTime() override { return leastBufferTime; }
    void restartAsNative(const std::string&) override { statuses.emplace_back("native"); }

    // PlaybackBufferOwner
    int32_t nowMs() override { return now; }
    bool resumeWait() override { return false; }
    void setResumeWait(bool) override {}
    bool hasProgressiveLoader() override { return true; }
    bool dataGenerationMode() override { return false; }
    bool isPaused() override { return false; }
    bool audioDisabled() override { return false; }
    bool hasAudioTrack() override { return true; }
    bool inBufferSeekActive() override { return false; }
    int32_t contentVersion() override { return 11; }
    int32_t lastAudioFedTime() override { return -1; }
    int32_t lastVideoFedTime() override { return -1; }
    bool playbackCompleted() override { return false; }
    double timeSeconds() override { return 0; }
    bool timeJumpPending() override { return false; }
    int32_t pendingStartTime() override { return -1; }
    void pendTimeJump(int32_t) override {}
    void markTimeJump() override {}
    uint32_t bufferTimeMax() override { return 0; }
    void noteRebuffer() override {}
    void notePlayReported(bool, bool) override {}
    void dispatchBufferStatus(const char* code, const char*) override { statuses.emplace_back(code); }
    bool audioClock(int64_t*, int32_t*, bool*) override { return false; }
    void resumeAudio() override {}

    PlaybackBuffer buffer{this};
    int32_t now = 1000;
    uint32_t leastBufferTime = 0;
    ProgressiveMediaSource* dropOnStatus = nullptr;
    std::vector<std::string> statuses;
};

// Every message of the buffer, in time order of its kinds, taken out as
// the decode side would.
std::vector<std::pair<uint8_t, uint32_t>> consume(PlaybackBuffer& buffer) {
    std::vector<std::pair<uint8_t, uint32_t>> taken;
    for (int kind = 0; kind < PlaybackBuffer::kKinds; ++kind)
        while (MediaMessage* message = buffer.popHead(kind)) {
            taken.push_back({message->type(), message->timestamp()});
            MediaMessage::release(message);
        }
    return taken;
}

Bytes mp3FlvWithData(int tags) {
    Bytes file = flvHeader(true, false);
    put(file, flvTag(18, 0, Bytes{2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 5}));
    for (int i = 0; i < tags; ++i)
        put(file, flvTag(8, uint32_t(i * 26), Bytes(200, uint8_t(0x2F))));
    return file;
}

// Runs frames (1 ms apart, at most five seconds) until `done`.
template <typename Done>
bool framesUntil(ProgressiveMediaSource& source, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        source.processFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool has(const std::vector<std::string>& list, const char* code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

TEST(ProgressiveFrameStep, ALocalFilePlaysIntoTheBufferAndStopsAtItsEnd) {
    const Bytes file = mp3FlvWithData(30);
    const TemporaryFile clip(file, "clip.flv");
    ASSERT_TRUE(clip.written());
    PosixFileManager files{"/tmp"};
    struct Case {
        int version;
        std::vector<std::string> ending;
    };
    for (const Case& c : {Case{10, {"NetStream.Buffer.Flush", "NetStream.Play.Stop"}},
                          Case{11, {"NetStream.Play.Stop"}}}) {
        FrameHost host;
        host.buffer.setBufferTime(100000);
        ProgressiveMediaSource source(&host, &files, c.version, false, false);
        source.startPlay(clip.url(), clip.path());
        std::vector<std::pair<uint8_t, uint32_t>> taken;
        ASSERT_TRUE(framesUntil(source, [&] {
            host.now++;
            for (auto& entry : consume(host.buffer))
                taken.push_back(entry);
            return has(host.statuses, "NetStream.Play.Stop");
        })) << c.version;
        ASSERT_FALSE(host.statuses.empty());
        EXPECT_EQ(host.statuses.front(), "NetStream.Play.Start");
        std::vector<std::string> last(host.statuses.end() - long(c.ending.size()), host.statuses.end());
        EXPECT_EQ(last, c.ending) << c.version;
        // Each kind in its order (the frames take the kinds apart).
        std::vector<uint32_t> audio;
        size_t data = 0;
        for (const auto& [type, time] : taken)
            type == 8 ? audio.push_back(time) : void(++data);
        EXPECT_EQ(data, 1u);
        ASSERT_EQ(audio.size(), 30u);
        for (size_t i = 0; i < audio.size(); ++i)
            EXPECT_EQ(audio[i], uint32_t(i * 26));
        EXPECT_TRUE(host.buffer.endOfStream());
    }
}

// A seek once the whole file was read: it is told, and the file plays again
// from the key frame at or before the target (the last one, 160) to its
// end, which is told once more; the frames alone drive it, as each engine
// step does.
TEST(ProgressiveFrameStep, ASeekAfterTheEndPlaysOnFromItsKeyFrame) {
    Bytes file = flvHeader(false, true);
    for (uint32_t i = 0; i < 8; ++i)
        put(file, flvTag(9, i * 40, {uint8_t(i % 4 == 0 ? 0x12 : 0x22), uint8_t(i)}));
    const TemporaryFile clip(file, "clip.flv");
    ASSERT_TRUE(clip.written());
    PosixFileManager files{"/tmp"};
    FrameHost host;
    host.buffer.setBufferTime(100000);
    ProgressiveMediaSource source(&host, &files, 11, false, false);
    source.startPlay(clip.url(), clip.path());
    ASSERT_TRUE(framesUntil(source, [&] {
        consume(host.buffer);
        return has(host.statuses, "NetStream.Play.Stop");
    }));
    host.statuses.clear();
    host.buffer.reset(0, false);
    host.buffer.clearEndOfStream();
    source.seek(250);
    std::vector<uint32_t> after;
    ASSERT_TRUE(framesUntil(source, [&] {
        for (const auto& [type, time] : consume(host.buffer))
            after.push_back(time);
        return has(host.statuses, "NetStream.Play.Stop");
    })) << (host.statuses.empty() ? std::string("nothing") : host.statuses.back());
    EXPECT_EQ(host.statuses.front(), "NetStream.Seek.Notify");
    EXPECT_FALSE(has(host.statuses, "NetStream.Seek.InvalidTime"));
    EXPECT_EQ(after, (std::vector<uint32_t>{160, 200, 240, 280}));
}

TEST(ProgressiveFrameStep, DeliveryStopsOnceTheBufferHoldsItsTime) {
    const Bytes file = mp3FlvWithData(40);
    PosixFileManager files{"/tmp"};
    FrameHost host;
    host.buffer.setBufferTime(100);
    host.leastBufferTime = 200;
    ProgressiveMediaSource source(&host, &files, 11, false, false);
    source.startPlay("http://127.0.0.1/a.flv", "");
    source.feed(file.data(), file.size(), int64_t(file.size()));
    // The worker fills its ring; the frames move only what the larger of
    // the two buffer times allows (just past 200 ms of audio).
    ASSERT_TRUE(framesUntil(source, [&] { return host.buffer.bufferedLength(false) > 200 && !source.ring().empty(); }));
    // More frames move nothing more.
    for (int frame = 0; frame < 20; ++frame) {
        source.processFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const uint32_t buffered = host.buffer.bufferedLength(false);
    EXPECT_GT(buffered, 200u);
    EXPECT_LE(buffered, 200u + 26u);
    EXPECT_FALSE(source.ring().empty());
    EXPECT_FALSE(has(host.statuses, "NetStream.Play.Stop"));
}

TEST(ProgressiveFrameStep, AHandlerThatDropsTheSourceEndsTheStep) {
    PosixFileManager files{"/tmp"};
    FrameHost host;
    auto* source = new ProgressiveMediaSource(&host, &files, 11, false, false);
    source->startPlay("http://127.0.0.1/a.txt", "");
    source->feed(reinterpret_cast<const uint8_t*>("not media"), 9, 0);
    host.dropOnStatus = source;
    bool alive = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (alive && std::chrono::steady_clock::now() < until) {
        alive = source->processFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(alive);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"NetStream.Play.StreamNotFound"});
}

TEST(ProgressiveFrameStep, DataOnlyFramesPassDataAndOneMarkerForTheMedia) {
    const Bytes file = mp3FlvWithData(5);
    PosixFileManager files{"/tmp"};
    FrameHost host;
    host.buffer.setBufferTime(1000);
    ProgressiveMediaSource source(&host, &files, 11, false, false);
    source.startPlay("http://127.0.0.1/a.flv", "");
    source.feed(file.data(), file.size(), int64_t(file.size()));
    std::vector<std::pair<uint8_t, uint32_t>> taken;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (taken.size() < 2 && std::chrono::steady_clock::now() < until) {
        source.processFrameDataOnly();
        for (auto& entry : consume(host.buffer))
            taken.push_back(entry);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The metadata, then one empty data message at 0 for the audio that
    // started after it (the audio itself is dropped).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    source.processFrameDataOnly();
    for (auto& entry : consume(host.buffer))
        taken.push_back(entry);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], std::make_pair(uint8_t(18), uint32_t(0)));
    EXPECT_EQ(taken[1], std::make_pair(uint8_t(18), uint32_t(0)));
    EXPECT_TRUE(source.ring().empty());
}

}  // namespace
}  // namespace media_test
