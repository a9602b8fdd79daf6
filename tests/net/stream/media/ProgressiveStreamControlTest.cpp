#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Mp4TestSupport.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/media/ProgressiveStreamControl.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/net/stream/TestMediaComponent.h"

namespace media_test {
namespace {

class FakePlayer final : public ProgressivePlayerLink {
public:
    PlayUrl resolvePlayUrl(const std::string& url) override {
        PlayUrl resolved;
        resolved.url = url;
        resolved.allowed = url.rfind("asfunction:", 0) != 0;
        if (url.rfind("file://", 0) == 0)
            resolved.localPath = url.substr(7);
        return resolved;
    }
    bool requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource*) override {
        requests.push_back({url, kind});
        return true;
    }
    void stopDownloads(ProgressiveMediaSource*) override { ++stops; }
    CTFileManager* fileManager() override { return &files; }
    void callSeekPoint(double seconds, double position) override { seekPoints.push_back({seconds, position}); }
    void reportSeekPoint(double seconds) override { seekNotices.push_back(seconds); }
    void callPlayComplete() override { ++playCompletes; }
    bool hasNativeTarget() override { return nativeTarget; }
    void playNative(const std::string& url) override { nativePlays.push_back(url); }
    void pauseNative(bool paused) override { nativeCalls.push_back(paused ? "pause" : "resume"); }
    void seekNative(double milliseconds) override { nativeCalls.push_back("seek " + std::to_string(int(milliseconds))); }
    void stopNative() override { nativeCalls.push_back("stop"); }

    PosixFileManager files{"/tmp"};
    std::vector<std::pair<double, double>> seekPoints;
    std::vector<double> seekNotices;
    int playCompletes = 0;
    std::vector<std::pair<std::string, uint32_t>> requests;
    int stops = 0;
    bool nativeTarget = false;
    std::vector<std::string> nativePlays;
    std::vector<std::string> nativeCalls;
};

// Statuses and the names of the data messages, in the order they came.
class LoggingEngine final : public NetStreamEngine {
public:
    void dispatchStatus(const char* code, const char* level, const char* description) override {
        NetStreamEngine::dispatchStatus(code, level, description);
        log.emplace_back(code);
    }
    void receiveDataMessage(const MediaMessage& message) override {
        const std::string body(reinterpret_cast<const char*>(message.data()), message.length());
        log.push_back("data " + (body.size() > 3 ? body.substr(3, size_t(uint8_t(body[2]))) : body));
    }
    std::vector<std::string> log;
};

struct ControlTest : ::testing::Test {
    std::unique_ptr<FakePlayer> made = std::make_unique<FakePlayer>();
    FakePlayer& player = *made;
    LoggingEngine engine;
    ProgressiveStreamControl* control = nullptr;

    void make(int version) {
        engine.setContentVersion(version);
        auto owned = std::make_unique<ProgressiveStreamControl>(engine, std::move(made), false);
        control = owned.get();
        engine.setControl(std::move(owned));
    }
    static ValueStreamCall call(const char* name, std::vector<CommandValue> arguments) {
        std::vector<CommandValue> values = {CommandValue::null(), CommandValue::of(std::string(name)),
                                            CommandValue::null()};
        values.insert(values.end(), arguments.begin(), arguments.end());
        return ValueStreamCall(values);
    }
    void play(std::vector<CommandValue> arguments) {
        ValueStreamCall made = call("play", std::move(arguments));
        EXPECT_FALSE(control->play(made));
    }
    void seek(double ms) {
        ValueStreamCall made = call("seek", {CommandValue::of(ms)});
        EXPECT_FALSE(control->seek(made));
    }
    size_t count(const char* code) const {
        const auto& codes = engine.dispatchedCodes();
        return size_t(std::count(codes.begin(), codes.end(), code));
    }
};

TEST_F(ControlTest, ALocalFlvPlaysToItsStop) {
    Bytes file = flvHeader(true, false);
    put(file, flvTag(18, 0, Bytes{2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 5}));
    for (int i = 0; i < 8; ++i)
        put(file, flvTag(8, uint32_t(i * 26), Bytes(100, 0x2F)));
    const TemporaryFile clip(file, "clip.flv");
    ASSERT_TRUE(clip.written());

    make(11);
    play({CommandValue::of(clip.url())});
    EXPECT_EQ(engine.streamMode(), NetStreamEngine::kPlayingMode);
    EXPECT_EQ(engine.bufferTime(), engine.minBufferTime());
    EXPECT_EQ(engine.currentStreamName(), clip.url());
    EXPECT_TRUE(player.requests.empty());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count("NetStream.Play.Stop") == 0 && std::chrono::steady_clock::now() < until) {
        // As the connection's per-frame service runs its streams.
        while (engine.dispatchNextData()) {
        }
        engine.process();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(count("NetStream.Play.Stop"), 1u);
    const auto& log = engine.log;
    EXPECT_EQ(log.front(), "NetStream.Play.Start");
    EXPECT_EQ(log.back(), "NetStream.Play.Stop");
    const auto metaData = std::find(log.begin(), log.end(), "data onMetaData");
    ASSERT_NE(metaData, log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "data onMetaData"), 1);
    EXPECT_GE(engine.time(), 7 * 0.026);
}

// A downloaded stream without audio whose next frame lies more than 10 s
// past the time jumps there instead of holding the last frame that long.
TEST_F(ControlTest, DownloadedVideoTenSecondsAheadJumpsTheTimeThere) {
    Bytes file = flvHeader(false, true);
    for (uint32_t time : {0u, 40u, 80u, 20000u, 20040u, 20080u})
        put(file, flvTag(9, time, Bytes{uint8_t(time == 0 || time == 20000 ? 0x12 : 0x22), 0, 0, 0}));
    const TemporaryFile gap(file, "gap.flv");
    ASSERT_TRUE(gap.written());

    auto* component = stream_testing::TestMediaComponent::make();
    // The decoder takes the first three frames while the play's start is
    // pending; the rest wait in the buffer.
    component->room = 3;
    stream_testing::TestMediaComponent::install(engine, component);
    make(11);
    play({CommandValue::of(gap.url())});
    const auto stepUntil = [&](auto done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine.feedPass();
            engine.process();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(stepUntil([&] { return engine.time() >= 20.0; })) << engine.time();
    EXPECT_EQ(component->recorded().size(), 3u);
    EXPECT_LT(engine.time(), 20.5) << "the clock restarted at the frame";
    component->room = -1;
    ASSERT_TRUE(stepUntil([&] { return engine.lastFrameTime() >= 20000; })) << engine.lastFrameTime();
    engine.close(true);
    stream_testing::TestMediaComponent::forgetInstalled();
    component->release();
}

// On a StageVideo that plays through the movie player, an MP4 file or an
// M3U8 playlist goes to it once sniffed; an FLV plays here.
TEST_F(ControlTest, MoviesAndPlaylistsOnANativeTargetGoToTheMoviePlayer) {
    Bytes mp4 = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0};
    const std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n";
    Bytes flv = flvHeader(true, false);
    put(flv, flvTag(8, 0, Bytes(100, 0x2F)));
    const struct {
        const char* name;
        Bytes bytes;
        bool handedOver;
    } cases[] = {{"m.mp4", mp4, true},
                 {"p.m3u8", Bytes(playlist.begin(), playlist.end()), true},
                 {"c.flv", flv, false}};
    player.nativeTarget = true;
    make(11);
    for (const auto& each : cases) {
        const TemporaryFile file(each.bytes, each.name);
        ASSERT_TRUE(file.written()) << each.name;
        player.nativePlays.clear();
        engine.log.clear();
        play({CommandValue::of(file.url())});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (player.nativePlays.empty() && engine.log.empty() && std::chrono::steady_clock::now() < until) {
            engine.process();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (each.handedOver) {
            EXPECT_EQ(player.nativePlays, std::vector<std::string>{file.url()}) << each.name;
            EXPECT_EQ(control->source(), nullptr) << each.name;
            EXPECT_TRUE(engine.log.empty()) << each.name;
            // The stream's seeks, pauses and its next play reach the movie player.
            player.nativeCalls.clear();
            seek(1500);
            ValueStreamCall paused = call("pause", {});
            control->pause(paused);
            play({CommandValue::of(file.url())});
            EXPECT_EQ(player.nativeCalls, (std::vector<std::string>{"seek 1500", "pause", "stop"})) << each.name;
            control->closeStream(false);
        } else {
            EXPECT_TRUE(player.nativePlays.empty()) << each.name;
            EXPECT_EQ(engine.log.front(), "NetStream.Play.Start") << each.name;
        }
    }
}

TEST_F(ControlTest, ADownloadIsRequestedFromTheStartUnlessPlayedAtZero) {
    make(11);
    struct Case {
        std::vector<CommandValue> arguments;
        uint32_t kind;
    };
    const std::string url = "http://127.0.0.1/a.flv";
    for (const Case& c : {Case{{CommandValue::of(url)}, 0x4000},
                          Case{{CommandValue::of(url), CommandValue::of(5.0)}, 0x4000},
                          Case{{CommandValue::of(url), CommandValue::of(0.0)}, 0xC000}}) {
        player.requests.clear();
        play(c.arguments);
        ASSERT_EQ(player.requests.size(), 1u);
        EXPECT_EQ(player.requests[0], std::make_pair(url, c.kind));
        EXPECT_NE(control->source(), nullptr);
    }
    // A refused URL requests nothing; a new play stopped the last one's
    // downloads each time.
    player.requests.clear();
    play({CommandValue::of(std::string("asfunction:f"))});
    EXPECT_TRUE(player.requests.empty());
    EXPECT_EQ(player.stops, 3);
    // Numbers and objects are no URL.
    ValueStreamCall number = call("play", {CommandValue::of(1.0)});
    EXPECT_FALSE(control->play(number));
    EXPECT_EQ(player.stops, 3);
}

TEST_F(ControlTest, ANegativeSeekOrATenthInOneStepFails) {
    make(12);
    play({CommandValue::of(std::string("http://127.0.0.1/a.flv"))});
    seek(-1);
    EXPECT_EQ(count("NetStream.Seek.Failed"), 1u);
    EXPECT_EQ(count("NetStream.SeekStart.Notify"), 0u);
    for (int i = 0; i < 9; ++i)
        seek(1000);
    EXPECT_EQ(count("NetStream.SeekStart.Notify"), 9u);
    EXPECT_EQ(count("NetStream.Seek.Failed"), 1u);
    seek(1000);
    EXPECT_EQ(count("NetStream.Seek.Failed"), 2u);
    control->service();
    seek(1000);
    EXPECT_EQ(count("NetStream.SeekStart.Notify"), 10u);
    EXPECT_NE(control->source()->flags() & ProgressiveMediaSource::kFlagSeekRequested, 0u);
}

TEST_F(ControlTest, PauseTogglesAndTellsFromVersion12) {
    for (int version : {11, 12}) {
        NetStreamEngine stream;
        stream.setContentVersion(version);
        auto owned = std::make_unique<ProgressiveStreamControl>(stream, std::make_unique<FakePlayer>(), false);
        ProgressiveStreamControl& pausing = *owned;
        stream.setControl(std::move(owned));
        ValueStreamCall start = call("play", {CommandValue::of(std::string("http://127.0.0.1/a.flv"))});
        pausing.play(start);
        ValueStreamCall toggle = call("pause", {});
        ValueStreamCall unpause = call("pause", {CommandValue::of(false)});
        pausing.pause(toggle);
        EXPECT_TRUE(stream.isPaused());
        pausing.pause(toggle);
        EXPECT_FALSE(stream.isPaused());
        pausing.pause(unpause);  // already so: nothing
        const std::vector<std::string> expected =
            version >= 12 ? std::vector<std::string>{"NetStream.Pause.Notify", "NetStream.Unpause.Notify"}
                          : std::vector<std::string>{};
        EXPECT_EQ(stream.dispatchedCodes(), expected) << version;
    }
}

// The audio messages queued in the stream's buffer: (time, length, markers).
std::vector<std::tuple<uint32_t, uint32_t, int>> takeAudio(NetStreamEngine& engine) {
    std::vector<std::tuple<uint32_t, uint32_t, int>> taken;
    while (MediaMessage* message = engine.playbackBuffer().popHead(MediaMessage::kKindAudio)) {
        taken.emplace_back(message->timestamp(), message->length(), message->markers & 1);
        MediaMessage::release(message);
    }
    return taken;
}

TEST_F(ControlTest, PlayNullTakesAppendedFlvBytesIntoTheBuffer) {
    make(12);
    play({CommandValue::null()});
    ASSERT_TRUE(engine.appendBytesMode());
    EXPECT_EQ(engine.streamMode(), NetStreamEngine::kPlayingMode);
    // The play starts the buffer with an empty marked audio message.
    using Audio = std::vector<std::tuple<uint32_t, uint32_t, int>>;
    EXPECT_EQ(takeAudio(engine), (Audio{{0, 0, 1}}));
    const Bytes file = cat({flvHeader(true, false), flvTag(8, 0, Bytes(50, 0x2F)), flvTag(8, 26, Bytes(50, 0x2F))});
    control->appendBytes(file.data(), 20);
    control->appendBytes(file.data() + 20, file.size() - 20);
    EXPECT_EQ(takeAudio(engine), (Audio{{0, 50, 0}, {26, 50, 0}}));
    // Without video every audio tag is a seek point, at its byte position.
    const std::vector<std::pair<double, double>> points = {{0, 13}, {0.026, 13 + 65}};
    EXPECT_EQ(player.seekPoints, points);

    EXPECT_FALSE(control->appendBytesAction("rewind"));
    ASSERT_TRUE(control->appendBytesAction("endSequence"));
    EXPECT_TRUE(engine.playbackBuffer().endOfStream());
    EXPECT_EQ(takeAudio(engine), (Audio{{26, 0, 0}}));
    // More bytes: the stream goes on.
    control->appendBytes(file.data(), 0);
    EXPECT_FALSE(engine.playbackBuffer().endOfStream());

    // A seek empties the buffer and wants a file header; its notice waits
    // for the engine step.
    seek(5000);
    EXPECT_EQ(count("NetStream.SeekStart.Notify"), 1u);
    EXPECT_TRUE(player.seekNotices.empty());
    control->service();
    EXPECT_EQ(player.seekNotices, std::vector<double>{5});
    const Bytes tag = flvTag(8, 5000, Bytes(50, 0x2F));
    ASSERT_TRUE(control->appendBytesAction("resetSeek"));
    takeAudio(engine);
    control->appendBytes(tag.data(), tag.size());
    EXPECT_EQ(takeAudio(engine), (Audio{{5000, 50, 0}}));

    // A URL ends appendBytes mode.
    play({CommandValue::of(std::string("http://127.0.0.1/a.flv"))});
    EXPECT_FALSE(engine.appendBytesMode());
}

TEST_F(ControlTest, InAppendBytesModePauseTellsAtAnyVersion) {
    make(10);
    play({CommandValue::null()});
    ValueStreamCall toggle = call("pause", {});
    control->pause(toggle);
    control->pause(toggle);
    EXPECT_EQ(engine.dispatchedCodes(),
              (std::vector<std::string>{"NetStream.Pause.Notify", "NetStream.Unpause.Notify"}));
    // Before version 10 null is no play at all.
    LoggingEngine older;
    older.setContentVersion(9);
    auto owned = std::make_unique<ProgressiveStreamControl>(older, std::make_unique<FakePlayer>(), false);
    ProgressiveStreamControl& old = *owned;
    older.setControl(std::move(owned));
    ValueStreamCall null = call("play", {CommandValue::null()});
    EXPECT_FALSE(old.play(null));
    EXPECT_FALSE(older.appendBytesMode());
}

}  // namespace
}  // namespace media_test
