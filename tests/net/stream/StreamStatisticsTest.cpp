// The frame-rate ring behind NetStream.currentFPS and the byte meters
// behind NetStreamInfo; what a played stream reports of its decoder and
// flows, the codec statistics line its close writes, and its notices to
// the player.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/stream/ByteRateMeter.h"
#include "net/stream/FrameRateRing.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/StreamCall.h"
#include "net/stream/StreamControl.h"
#include "settings/PlayerLog.h"
#include "tests/net/stream/QuietStreamConnection.h"
#include "tests/net/stream/TestMediaComponent.h"

namespace {

using stream_testing::TestMediaComponent;

TEST(FrameRateRing, SixteenFramesGiveTheRateAndFourSilentSecondsEndIt) {
    FrameRateRing ring;
    for (int frame = 0; frame < 15; frame++)
        ring.update(true, 1000 + frame * 500 / 15);
    EXPECT_EQ(ring.currentFps(), 0) << "until 16 frames";
    ring.update(true, 1500);
    EXPECT_DOUBLE_EQ(ring.currentFps(), 30);
    EXPECT_EQ(ring.frameCount(), 16u);
    ring.update(false, 5500);
    EXPECT_GT(ring.currentFps(), 0);
    ring.update(false, 5501);
    EXPECT_EQ(ring.currentFps(), 0);
    EXPECT_EQ(ring.frameCount(), 0u);
}

TEST(FrameRateRing, FramesStampedInOneMillisecondKeepTheLastRate) {
    FrameRateRing ring;
    for (int frame = 0; frame < 16; frame++)
        ring.update(true, 9000);
    EXPECT_EQ(ring.currentFps(), 0);
    ring.update(false, 9000);
    EXPECT_EQ(ring.currentFps(), 0);
    ring.update(false, 9500);
    EXPECT_DOUBLE_EQ(ring.currentFps(), 32) << "16 frames over the half second since";
}

TEST(ByteRateMeter, RatesOverTheLastSecondsTheWholeRingAndItsFirstEntries) {
    ByteRateMeter meter;
    EXPECT_EQ(meter.currentRate(0), 0);
    for (int32_t time = 0; time <= 3000; time += 100)
        meter.add(time, 1000);
    EXPECT_EQ(meter.byteCount(), 31000);
    // The last second whole (11 entries), the one before weighted down
    // (9 entries, 4.5 kB) over the 1.9 s from the oldest counted entry.
    EXPECT_NEAR(meter.currentRate(3000), 15500 * 1000.0 / 1900, 1e-9);
    EXPECT_NEAR(meter.peakRate(3000), 31000 * 1000.0 / 3000, 1e-9);
    meter.add(3000, 0, ByteRateMeter::kGapStart);
    meter.add(5000, 0, ByteRateMeter::kGapEnd);
    meter.add(5000, 1000);
    EXPECT_NEAR(meter.peakRate(5000), 32000 * 1000.0 / 3000, 1e-9) << "the gap is left out";
    EXPECT_NEAR(meter.rateOfFirst(), 32000 * 1000.0 / 5000, 1e-9);
}

TEST(ByteRateMeter, OldBytesWeighDownAndPausesPairByTime) {
    ByteRateMeter old;
    old.add(1000, 10000);
    EXPECT_NEAR(old.currentRate(2500), 5000 * 1000.0 / 1500, 1e-9) << "weighed by 0.5 over 1500 ms";
    EXPECT_EQ(old.currentRate(3000), 0) << "two seconds old";

    ByteRateMeter paused;
    // 70,000 bytes over 1,000 to 11,000 ms.
    for (int32_t time = 1000; time <= 11000; time += 1000)
        paused.add(time, time == 1000 ? 0 : 7000, 0, time / 1000);
    paused.add(2000, 0, ByteRateMeter::kGapStart);
    paused.add(5000, 0, ByteRateMeter::kGapEnd);
    EXPECT_EQ(paused.lastValue(), 11);
    EXPECT_NEAR(paused.peakRate(11000), 10000, 1e-9) << "7000 ms active";

    // The begin lands near the end of the array's round and its end first
    // in the next: paired by time, the pause still counts.
    ByteRateMeter wrapped;
    for (int i = 0; i < ByteRateMeter::kEntries - 2; i++)
        wrapped.add(1000 + i, 10);
    wrapped.add(3000, 0, ByteRateMeter::kGapStart);
    wrapped.add(3001, 10);
    wrapped.add(7000, 0, ByteRateMeter::kGapEnd);
    wrapped.add(7001, 10);
    // Two samples (1000, 1001) were overwritten: 510 remain, from 1002 on.
    EXPECT_NEAR(wrapped.peakRate(7001), 5100 * 1000.0 / (7001 - 1002 - 4000), 1e-9);
}

TEST(ByteRateMeter, APauseBeginNeverTakesTheLastEntry) {
    ByteRateMeter meter;
    for (int i = 0; i < ByteRateMeter::kEntries - 1; i++)
        meter.add(1000 + i * 10, 100);
    meter.add(9000, 0, ByteRateMeter::kGapStart);
    meter.add(9500, 0, ByteRateMeter::kGapEnd);
    // An empty sample took the last entry; the begin and end went round
    // over the two oldest samples.
    const double bytes = 100.0 * (ByteRateMeter::kEntries - 3);
    EXPECT_NEAR(meter.peakRate(9500), bytes * 1000.0 / (9500 - 1020 - 500), 1e-9);
    EXPECT_EQ(meter.byteCount(), 100.0 * (ByteRateMeter::kEntries - 1));
}

}  // namespace

namespace {

// A connection whose peer-to-peer flows carry the channels the test names,
// and which keeps what the stream tells the player.
class PlayerSideConnection final : public stream_testing::QuietStreamConnection {
public:
    PlayerSideConnection() : QuietStreamConnection(10000) {}
    bool peerFlowFigures(NetStreamEngine&, int kind, PeerFlowFigures* figures) override {
        if (!flowOnKind[kind])
            return false;
        figures->smoothedRttMs = 40.0 + kind;
        figures->deliveryRatio = kind == NetStreamEngine::kVideoChannel ? 0.75 : 0.9;
        return true;
    }
    void setStreamActive(bool active) override { activeStates.push_back(active); }
    void notifyOtherStreams(NetStreamEngine& stream, bool flag) override {
        notices.push_back(flag);
        noticeFrom = &stream;
    }

    bool flowOnKind[NetStreamEngine::kChannelCount] = {};
    std::vector<bool> activeStates;
    std::vector<bool> notices;
    NetStreamEngine* noticeFrom = nullptr;
};

MediaMessage* mediaAt(uint8_t type, uint32_t time, uint8_t firstByte, uint32_t length) {
    MediaMessage* made = MediaMessage::create(length);
    std::vector<uint8_t> payload(length, 0);
    payload[0] = firstByte;
    made->setType(type);
    made->append(payload.data(), int32_t(length));
    made->setTimestamp(time);
    return made;
}

// A server stream played through the test component: video of `videoCodec`
// every 100 ms from 1000 to `lastMs` (1000 bytes each, a keyframe first)
// and audio at the same times (200 bytes each), stepped every 100 ms of
// the connection's clock.
struct PlayedStream {
    explicit PlayedStream(uint32_t lastMs, uint8_t videoCodec = 2) {
        TestMediaComponent::install(engine, component);
        engine.setBufferTime(1000);
        std::vector<CommandValue> values = {CommandValue::null(), CommandValue::of(std::string("play")),
                                            CommandValue::null(), CommandValue::of(std::string("clip"))};
        ValueStreamCall call(values);
        EXPECT_FALSE(engine.control().play(call));
        engine.noteServerStart();
        for (uint32_t time = 1000; time <= lastMs; time += 100) {
            engine.receiveMessage(mediaAt(9, time, uint8_t((time == 1000 ? 1 : 2) << 4 | videoCodec), 1000));
            engine.receiveMessage(mediaAt(8, time, 0x2E, 200));
        }
    }
    ~PlayedStream() { component->release(); }
    void step() {
        connection.now += 100;
        engine.feedPass();
        engine.process();
    }

    PlayerSideConnection connection;
    NetStreamEngine engine{&connection};
    TestMediaComponent* component = TestMediaComponent::make();
};

TEST(NetStreamStatistics, APlayedStreamReportsWhatItsDecoderTookHoldsAndDropped) {
    PlayedStream played(2200);
    for (int step = 0; step < 5; step++)
        played.step();
    played.component->queuedAudioBytes = 300;
    played.component->queuedVideoBytes = 4000;
    played.component->droppedFrames = 7;
    played.connection.flowOnKind[NetStreamEngine::kVideoChannel] = true;
    played.connection.flowOnKind[NetStreamEngine::kDataChannel] = true;
    // What the transport learnt of the flows the audio came on.
    played.engine.storeLossRate(8, 0.125);
    played.step();
    NetStreamEngine& engine = played.engine;
    ASSERT_DOUBLE_EQ(engine.time(), 1.5) << "everything up to 2200 ms went to the decoder";
    const struct {
        const char* field;
        double value;
        double expected;
    } fields[] = {
        // 13 kB of video and 2.6 kB of audio stamped over 1.2 s.
        {"playbackBytesPerSecond", engine.playbackBytesPerSecond(), 13000},
        {"droppedFrames", engine.droppedFrames(), 7},
        {"audioBufferByteLength", engine.bufferByteLength(0, true), 300},
        {"videoBufferByteLength", engine.bufferByteLength(1, true), 4000},
        {"dataBufferByteLength", engine.bufferByteLength(2, true), 0},
        // Fed as far as 2200 ms at a time of 1.5 s.
        {"audioBufferLength", engine.bufferLengthMs(0, true) / 1000, 0.7},
        {"videoBufferLength", engine.bufferLengthMs(1, true) / 1000, 0.7},
        {"dataBufferLength", engine.bufferLengthMs(2, true) / 1000, 0},
        {"SRTT (the video channel's flow comes first)", engine.smoothedRtt(), 41},
        {"audioLossRate (no flow: the stored rate)", engine.lossRate(8), 0.125},
        {"videoLossRate", engine.lossRate(9), 0.25},
        {"lossRate of data", engine.lossRate(18), 0},
    };
    for (const auto& f : fields)
        EXPECT_NEAR(f.value, f.expected, 1e-9) << f.field;
    EXPECT_EQ(engine.bufferByteLength(1), 0) << "without what is pending, the empty buffer";
    engine.close(false);
    EXPECT_EQ(engine.playbackBytesPerSecond(), 0);
    EXPECT_EQ(engine.droppedFrames(), 0);
    EXPECT_EQ(engine.lossRate(8), 0);
}

class ExternalVideoLog : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/extvideo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setPlayerLogFolder(m_folder.c_str());
        setPlayerLogMask(1u << kExternalVideoLog);
    }
    void TearDown() override {
        setPlayerLogMask(0);
        setPlayerLogFolder(nullptr);
        std::remove((m_folder + "/extvideo.txt").c_str());
        rmdir(m_folder.c_str());
    }
    std::string logText() const {
        std::ifstream file(m_folder + "/extvideo.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string m_folder;
};

TEST_F(ExternalVideoLog, AClosedStreamWritesOneLineOfWhatWasDecodedAndShown) {
    const struct {
        uint8_t codec;
        const char* name;
    } codecs[] = {{2, "sorenson"}, {5, "???"}};
    for (const auto& c : codecs) {
        {
            PlayedStream played(3000, c.codec);
            played.component->droppedFrames = 3;
            for (int step = 0; step < 25; step++)
                played.step();
            played.engine.close(false);
        }
    }
    // 21 video messages stamped over 2 s, each shown 100 ms after the one
    // before; 82 kibibits a second of video, 16 of audio.
    const std::string common = ",encodedVideoBitrate=82k,renderingVideoBitrate=82k,encodedAudioBitrate=16k,"
                               "hardwareAccel=no,url=rtmp://127.0.0.1/app\r\n";
    EXPECT_EQ(logText(), "encodedFPS=10.500000,renderingFPS=10.000000,droppedFrames=3,codec=sorenson" + common +
                             "encodedFPS=10.500000,renderingFPS=10.000000,droppedFrames=3,codec=???" + common);
}

TEST_F(ExternalVideoLog, AStreamClosedBeforeItsSixteenthFrameWritesNothing) {
    PlayedStream played(3000);
    for (int step = 0; step < 10; step++)
        played.step();
    played.engine.close(false);
    EXPECT_EQ(logText(), "");
}

TEST(NetStreamStatistics, TheStreamTellsThePlayerWhenItDecodesAndPassesItsDecodersNotice) {
    PlayedStream played(2200);
    played.step();
    EXPECT_TRUE(played.connection.activeStates.empty()) << "the step that set the decoder up began without one";
    played.step();
    EXPECT_EQ(played.connection.activeStates, std::vector<bool>{true});
    played.engine.decoderEvents().notifyPlayer();
    EXPECT_TRUE(played.connection.notices.empty()) << "the decoder's thread never reaches the player";
    played.step();
    played.step();
    EXPECT_EQ(played.connection.notices, std::vector<bool>{false}) << "passed on once, with flag 0";
    EXPECT_EQ(played.connection.noticeFrom, &played.engine);
    played.engine.close(false);
    EXPECT_EQ(played.connection.activeStates, (std::vector<bool>{true, false}));
}

}  // namespace
