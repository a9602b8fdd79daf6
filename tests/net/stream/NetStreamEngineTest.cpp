// The stream engine on a connection the test stands in for: defaults and
// close, the buffer time the server is told, the play clock, and the
// commands the server control sends or resolves itself.
#include "net/stream/NetStreamEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "media/video/VideoRecord.h"
#include "net/stream/StreamControl.h"
#include "tests/net/stream/QuietStreamConnection.h"
#include "tests/net/stream/TestMediaComponent.h"
#include "tests/net/TestAmf0.h"

namespace {

using net_testing::Amf0Value;

// A quiet connection that keeps what the stream sends on the connection's
// own channels.
class FakeConnection final : public stream_testing::QuietStreamConnection {
public:
    FakeConnection() : QuietStreamConnection(10000) {}
    void sendConnectionCommand(uint8_t, const uint8_t* bytes, int32_t length) override {
        connectionCommands.emplace_back(bytes, bytes + length);
    }
    void queueUserControl(const uint8_t* bytes, int32_t length) override {
        userControls.emplace_back(bytes, bytes + length);
    }
    void closeStreamFlows(NetStreamEngine& stream) override {
        queuedWhenFlowsClosed = stream.channel(NetStreamEngine::kDataChannel).outgoingCount();
    }

    std::vector<std::vector<uint8_t>> userControls;
    std::vector<std::vector<uint8_t>> connectionCommands;
    // What the stream's data channel held when its flows were closed; -1
    // while they never were.
    int32_t queuedWhenFlowsClosed = -1;
};

// The commands the data channel holds, as "name arg arg" (the transaction
// id and the null left out).
std::vector<std::string> sentCommands(NetStreamEngine& engine) {
    std::vector<std::string> commands;
    int32_t streamId = 0;
    int32_t timestamp = 0;
    for (int i = 0; i < 64; i++) {
        MediaMessage* message = engine.channel(NetStreamEngine::kDataChannel).nextOutgoing(&streamId, &timestamp);
        if (message == nullptr)
            break;
        const std::vector<Amf0Value> values =
            net_testing::decodeAmf0(std::vector<uint8_t>(message->data(), message->data() + message->length()));
        MediaMessage::release(message);
        std::string text;
        for (size_t v = 0; v < values.size(); v++) {
            if (v == 1 || v == 2)
                continue;
            const Amf0Value& value = values[v];
            if (!text.empty())
                text += " ";
            if (value.kind == Amf0Value::kString)
                text += value.text;
            else if (value.kind == Amf0Value::kBoolean)
                text += value.boolean ? "true" : "false";
            else if (value.kind == Amf0Value::kNumber)
                text += std::to_string(int64_t(value.number));
            else
                text += "null";
        }
        commands.push_back(text);
    }
    return commands;
}

// An engine step after the data feeder's turn: its thread's passes run
// between steps, and one here makes what it fed certain.
int stepFed(NetStreamEngine& engine) {
    engine.feedPass();
    return engine.process();
}

// Sets what the component takes between two of the feeder thread's passes:
// a pass holds the buffer's lock from its start to its end, and one that
// saw a refusal of one kind and then room for the other would hand that
// kind over far ahead of the refused one.
void setRoomBetweenPasses(NetStreamEngine& engine, stream_testing::TestMediaComponent& component, int32_t room) {
    CriticalSectionHolder between(&engine.playbackBuffer().lock());
    component.room = room;
}

MediaMessage* keyedVideo(uint32_t time, uint8_t frameType) {
    MediaMessage* made = MediaMessage::create(3);
    const uint8_t payload[3] = {uint8_t(frameType << 4 | 2), 0, 0};
    made->setType(9);
    made->append(payload, 3);
    made->setTimestamp(time);
    return made;
}

// A call from script: the stream, the name, the responder, then these.
ValueStreamCall callOf(const char* name, std::vector<CommandValue> arguments) {
    std::vector<CommandValue> values = {CommandValue::null(), CommandValue::of(std::string(name)),
                                        CommandValue::null()};
    values.insert(values.end(), arguments.begin(), arguments.end());
    return ValueStreamCall(values);
}

void play(NetStreamEngine& engine, const char* name) {
    ValueStreamCall call = callOf("play", {CommandValue::of(std::string(name))});
    EXPECT_FALSE(engine.control().play(call));
}

// Options of play2: a stream name, a start and a transition (and an
// offset, for a switch).
class PlayOptionsCall final : public StreamCall {
public:
    PlayOptionsCall(const char* transition, double offset) : m_transition(transition), m_offset(offset) {}
    int32_t count() const override { return 4; }
    CommandValue::Kind kind(int32_t index) const override { return valueAt(index).kind; }
    CommandValue valueAt(int32_t index) const override {
        return index == 3 ? CommandValue{CommandValue::kObject, false, 0, {}} : CommandValue::null();
    }
    CommandValue member(int32_t, const char* name) const override {
        const std::string member = name;
        if (member == "streamName")
            return CommandValue::of(std::string("clip"));
        if (member == "start")
            return CommandValue::of(2.0);
        if (member == "offset")
            return CommandValue::of(m_offset);
        if (member == "transition")
            return CommandValue::of(std::string(m_transition));
        return {};
    }
    void setMemberNumber(int32_t, const char*, double) override {}

private:
    const char* m_transition;
    double m_offset;
};

TEST(NetStreamEngine, AFreshStreamHasNoTracksAndCloseRestoresTheMaxPauseBufferTime) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    EXPECT_EQ(engine.videoCodecId(), 2048);
    EXPECT_EQ(engine.audioCodecByte() >> 4, 128);
    EXPECT_EQ(engine.maxPauseBufferTime(), 600000u);
    engine.setMaxPauseBufferTime(20000);
    engine.close(false);
    EXPECT_EQ(engine.maxPauseBufferTime(), 600000u);
    EXPECT_EQ(engine.streamMode(), NetStreamEngine::kIdle);
}

TEST(NetStreamEngine, ARecordedStreamWithoutABufferTimeBuffersFromTheNextStep) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.onStreamRecorded(true);
    EXPECT_EQ(engine.bufferTime(), 0u) << "not on the network thread";
    stepFed(engine);
    EXPECT_EQ(engine.bufferTime(), 2000u);
}

TEST(NetStreamEngine, TheServerIsToldAChangedBufferTimeOnceWithTheStreamId) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.setBufferTime(1500);
    engine.setBufferTime(1500);
    engine.takeStreamId(5);
    const std::vector<uint8_t> first = {0, 3, 0, 0, 0, 0, 0, 0, 0x05, 0xDC};
    const std::vector<uint8_t> withId = {0, 3, 0, 0, 0, 5, 0, 0, 0x05, 0xDC};
    EXPECT_EQ(connection.userControls, (std::vector<std::vector<uint8_t>>{first, withId}));
}

TEST(NetStreamEngine, PlayReportsBufferFullAndTheTimeFollowsTheClock) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.setBufferTime(500);
    play(engine, "clip");
    EXPECT_EQ(sentCommands(engine), std::vector<std::string>{});
    for (uint32_t time = 1000; time <= 1600; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
    connection.now += 100;
    stepFed(engine);
    EXPECT_EQ(engine.dispatchedCodes(), std::vector<std::string>{"NetStream.Buffer.Full"});
    EXPECT_DOUBLE_EQ(engine.time(), 1.0);
    connection.now += 250;
    stepFed(engine);
    EXPECT_NEAR(engine.time(), 1.25, 0.001);
    EXPECT_EQ(engine.currentStreamName(), "clip");
}

// Keeps the names of the data messages it is handed.
class DataRecordingEngine final : public NetStreamEngine {
public:
    using NetStreamEngine::NetStreamEngine;
    void receiveDataMessage(const MediaMessage& message) override {
        const std::vector<Amf0Value> values =
            net_testing::decodeAmf0(std::vector<uint8_t>(message.data(), message.data() + message.length()));
        delivered.push_back(values.empty() ? "" : values[0].text);
    }
    std::vector<std::string> delivered;
};

// A frame of the connection's service, ms after the last: the stream's
// data (as many as a frame delivers), then its step.
void servedFrame(FakeConnection& connection, NetStreamEngine& engine, int32_t ms) {
    connection.now += ms;
    for (int i = 0; i < 17 && engine.dispatchNextData(); i++) {
    }
    stepFed(engine);
}

MediaMessage* dataAt(uint32_t time, const std::vector<Amf0Value>& values) {
    const std::vector<uint8_t> body = net_testing::encodeAmf0(values);
    MediaMessage* made = MediaMessage::create(uint32_t(body.size()));
    made->setType(18);
    made->append(body.data(), uint32_t(body.size()));
    made->setTimestamp(time);
    return made;
}

TEST(NetStreamEngine, DataComesAtItsTimeAndThePlayCompleteOnlyAtTheEnd) {
    FakeConnection connection;
    DataRecordingEngine engine(&connection);
    engine.setBufferTime(100);
    play(engine, "clip");
    engine.receiveMessage(keyedVideo(0, 1));
    engine.receiveMessage(dataAt(0, {Amf0Value::str("onCuePoint")}));
    engine.receiveMessage(
        dataAt(50, {Amf0Value::str("onPlayStatus"),
                    Amf0Value::object({{"code", Amf0Value::str("NetStream.Play.Complete")}})}));
    engine.receiveMessage(keyedVideo(200, 2));
    engine.receiveMessage(dataAt(300, {Amf0Value::str("onLater")}));
    auto step = [&](int32_t ms) { servedFrame(connection, engine, ms); };
    step(100);
    step(100);
    EXPECT_EQ(engine.delivered, std::vector<std::string>{"onCuePoint"}) << "the rest is not due or waits for the end";
    engine.markEndOfStream();
    for (int i = 0; i < 5; i++)
        step(200);
    EXPECT_EQ(engine.delivered, (std::vector<std::string>{"onCuePoint", "onLater", "onPlayStatus"}));
}

// A file buffered whole is known to end before it plays: its cue points
// still come at their time, and the time does not jump to them.
TEST(NetStreamEngine, DataOfAStreamKnownToEndStillComesAtItsTime) {
    FakeConnection connection;
    DataRecordingEngine engine(&connection);
    engine.setBufferTime(100);
    play(engine, "clip");
    for (uint32_t time = 0; time <= 3000; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 0 ? 1 : 2));
    engine.receiveMessage(dataAt(2000, {Amf0Value::str("onCuePoint")}));
    engine.markEndOfStream();
    auto step = [&](int32_t ms) { servedFrame(connection, engine, ms); };
    for (int i = 0; i < 5; i++)
        step(100);
    EXPECT_TRUE(engine.delivered.empty());
    EXPECT_LT(engine.time(), 1.0);
    for (int i = 0; i < 17; i++)
        step(100);
    EXPECT_EQ(engine.delivered, std::vector<std::string>{"onCuePoint"});
    EXPECT_GE(engine.time(), 2.0);
    EXPECT_LT(engine.time(), 2.5);
}

TEST(NetStreamEngine, ASwitchToAnOffsetBeforeTheStreamTimeFailsAndSendsNothing) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.takeStreamId(1);
    engine.setBufferTime(500);
    play(engine, "clip");
    for (uint32_t time = 0; time <= 6000; time += 500)
        engine.receiveMessage(keyedVideo(time, time == 0 ? 1 : 2));
    stepFed(engine);
    connection.now += 5000;
    stepFed(engine);
    ASSERT_DOUBLE_EQ(engine.time(), 5.0);
    sentCommands(engine);
    std::vector<CommandValue> rewritten;
    PlayOptionsCall tooEarly("switch", 0);
    EXPECT_TRUE(engine.control().playWithOptions(tooEarly, &rewritten));
    EXPECT_EQ(engine.dispatchedCodes().back(), "NetStream.Play.Failed");
    EXPECT_TRUE(sentCommands(engine).empty());
    PlayOptionsCall later("switch", 7);
    EXPECT_FALSE(engine.control().playWithOptions(later, &rewritten)) << "goes to the server as it is";
}

TEST(NetStreamEngine, PlayedDryTheStreamReportsBufferEmptyAndRaisesItsBufferTime) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.setBufferTime(200);
    play(engine, "clip");
    for (uint32_t time = 0; time <= 300; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 0 ? 1 : 2));
    connection.now += 100;
    stepFed(engine);
    connection.now += 400;
    stepFed(engine);
    connection.now += 100;
    stepFed(engine);
    EXPECT_EQ(engine.dispatchedCodes(), (std::vector<std::string>{"NetStream.Buffer.Full", "NetStream.Buffer.Empty"}));
    EXPECT_EQ(engine.bufferTime(), 5000u) << "the first rebuffer asks for 5 s";
    const double stopped = engine.time();
    connection.now += 1000;
    stepFed(engine);
    EXPECT_DOUBLE_EQ(engine.time(), stopped) << "the clock waits for the buffer";
}

// Network threads push while the main thread steps, pauses and seeks.
TEST(NetStreamEngine, MessagesPushedFromANetworkThreadMeetTheEngineStep) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.takeStreamId(1);
    engine.setBufferTime(100);
    play(engine, "clip");
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (uint32_t time = 0; time < 4000; time += 10) {
            engine.receiveMessage(keyedVideo(time, time % 500 == 0 ? 1 : 2));
            if (time % 1000 == 0)
                engine.onStreamBegin(true);
        }
        done = true;
    });
    for (int step = 0; step < 2000 && !done; step++) {
        stepFed(engine);
        engine.dispatchNextData();
        if (step % 100 == 50) {
            ValueStreamCall pause = callOf("pause", {CommandValue::of(step % 200 == 50), CommandValue::of(0.0)});
            engine.control().pause(pause);
        }
        if (step % 300 == 0) {
            ValueStreamCall seek = callOf("seek", {CommandValue::of(double(step))});
            engine.control().seek(seek);
        }
        std::this_thread::yield();
    }
    network.join();
    engine.close(false);
    EXPECT_EQ(engine.playbackBuffer().bufferedLength(false), 0u);
}

TEST(NetStreamEngine, WithoutABufferTimeFramesAreTakenAsTheyArrive) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.setBufferTime(2500);
    play(engine, "live");
    for (uint32_t time = 0; time <= 400; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 0 ? 1 : 2));
    engine.setBufferTime(0);
    EXPECT_TRUE(engine.playbackBuffer().isEmpty(MediaMessage::kKindVideo));
    EXPECT_EQ(engine.arrivalQueue().span(), 400u) << "what was buffered moved";
    stepFed(engine);
    EXPECT_DOUBLE_EQ(engine.time(), 0.4);
    engine.receiveMessage(keyedVideo(500, 2));
    stepFed(engine);
    EXPECT_DOUBLE_EQ(engine.time(), 0.5);
    EXPECT_EQ(engine.arrivalQueue().span(), 0u);
}

TEST(NetStreamEngine, PlayOptionsTransitions) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    struct Case {
        const char* transition;
        std::vector<std::string> rewritten;
    };
    const Case cases[] = {
        {"stop", {"false"}},
        {"reset", {"clip 2000"}},
        {"append", {"clip 2000 -1 false"}},
    };
    for (const Case& c : cases) {
        std::vector<CommandValue> rewritten;
        PlayOptionsCall call(c.transition, -1);
        ASSERT_TRUE(engine.control().playWithOptions(call, &rewritten)) << c.transition;
        std::string text;
        for (const CommandValue& value : rewritten) {
            if (!text.empty())
                text += " ";
            text += value.kind == CommandValue::kString    ? value.text
                    : value.kind == CommandValue::kBoolean ? (value.boolean ? "true" : "false")
                                                           : std::to_string(int64_t(value.number));
        }
        EXPECT_EQ(std::vector<std::string>{text}, c.rewritten) << c.transition;
    }
}

TEST(NetStreamEngine, PausingRecordedContentHoldsASmartPauseUnlessTooMuchIsBuffered) {
    struct Case {
        uint32_t buffered;
        const char* sent;
        bool swallows;
    };
    const Case cases[] = {{10000, "pauseRaw true 0", false}, {601000, "pause true 0", true}};
    for (const Case& c : cases) {
        FakeConnection connection;
        NetStreamEngine engine(&connection);
        engine.takeStreamId(1);
        engine.setBufferTime(2000);
        play(engine, "clip");
        engine.onStreamRecorded(true);
        engine.receiveMessage(keyedVideo(0, 1));
        engine.receiveMessage(keyedVideo(c.buffered, 2));
        ValueStreamCall pause = callOf("pause", {CommandValue::of(true), CommandValue::of(0.0)});
        EXPECT_TRUE(engine.control().pause(pause));
        EXPECT_EQ(sentCommands(engine), std::vector<std::string>{c.sent});
        EXPECT_EQ(engine.swallowPauseNotification(), c.swallows);
        EXPECT_FALSE(engine.swallowPauseNotification());
    }
}

TEST(NetStreamEngine, ClosingSendsCloseStreamAndDisposingDeletesTheStream) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.takeStreamId(3);
    play(engine, "clip");
    engine.close(false);
    EXPECT_EQ(sentCommands(engine), std::vector<std::string>{"closeStream"});
    EXPECT_TRUE(connection.connectionCommands.empty());
    engine.dispose();
    EXPECT_EQ(sentCommands(engine), std::vector<std::string>{"closeStream"});
    ASSERT_EQ(connection.connectionCommands.size(), 1u);
    const std::vector<Amf0Value> values = net_testing::decodeAmf0(connection.connectionCommands[0]);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].text, "deleteStream");
    EXPECT_EQ(values[3].number, 3);
}

// A stream that lives where the peer-to-peer layer says.
class PlacedEngine final : public NetStreamEngine {
public:
    enum Place : int { kOfTheServer, kOfAPeer, kWithinAGroup, kPublisherToPeers };
    PlacedEngine(NetStreamConnectionLink* connection, Place place) : NetStreamEngine(connection), m_place(place) {}
    bool takesPeerFlows() const override { return m_place == kPublisherToPeers; }
    bool isPeerStream() const override { return m_place == kOfAPeer; }
    bool isGroupStream() const override { return m_place == kWithinAGroup; }

private:
    Place m_place;
};

// The server knows only its own streams: a stream of a peer deletes itself
// on its own flows before they close, one within a group deletes nothing,
// a publisher to peers says nothing at all.
TEST(NetStreamEngine, ADisposedStreamIsDeletedWhereItLives) {
    const struct {
        const char* name;
        PlacedEngine::Place place;
        std::vector<std::string> onItsChannel;
        bool toTheServer;
        int32_t queuedWhenFlowsClosed;
    } cases[] = {
        {"of the server", PlacedEngine::kOfTheServer, {"closeStream"}, true, 1},
        {"of a peer", PlacedEngine::kOfAPeer, {"closeStream", "deleteStream 3"}, false, 2},
        {"within a group", PlacedEngine::kWithinAGroup, {"closeStream"}, false, 1},
        {"a publisher to peers", PlacedEngine::kPublisherToPeers, {}, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConnection connection;
        PlacedEngine engine(&connection, c.place);
        engine.takeStreamId(3);
        // Made with the stream, as a connection's stream's is.
        engine.control();
        engine.dispose();
        EXPECT_EQ(connection.queuedWhenFlowsClosed, c.queuedWhenFlowsClosed);
        EXPECT_EQ(sentCommands(engine), c.onItsChannel);
        ASSERT_EQ(connection.connectionCommands.size(), c.toTheServer ? 1u : 0u);
        if (c.toTheServer) {
            EXPECT_EQ(net_testing::decodeAmf0(connection.connectionCommands[0])[0].text, "deleteStream");
        }
    }
}

MediaMessage* audioAt(uint32_t time, uint8_t firstByte) {
    MediaMessage* made = MediaMessage::create(5);
    const uint8_t payload[5] = {firstByte, 0, 0, 0, 0};
    made->setType(8);
    made->append(payload, 5);
    made->setTimestamp(time);
    return made;
}

using stream_testing::TestMediaComponent;

// A server stream playing through the test component, its video from 1000
// ms every 100 ms and (with audio) its audio from 1000 + `audioLate`, until
// the step after the server said it started.
struct DecodedPlay {
    explicit DecodedPlay(int audioLate, bool withAudio = true, std::unique_ptr<StreamSoundOutput> sound = nullptr,
                         int32_t contentVersion = 0) {
        if (sound)
            engine.setSoundOutput(std::move(sound));
        engine.setContentVersion(contentVersion);
        TestMediaComponent::install(engine, component);
        engine.setBufferTime(1000);
        play(engine, "clip");
        engine.noteServerStart();
        for (uint32_t time = 1000; time <= 2200; time += 100) {
            engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
            if (withAudio)
                engine.receiveMessage(audioAt(time + uint32_t(audioLate), 0x2E));
        }
        connection.now += 100;
        stepFed(engine);
    }
    ~DecodedPlay() { component->release(); }

    FakeConnection connection;
    NetStreamEngine engine{&connection};
    TestMediaComponent* component = TestMediaComponent::make();
};

TEST(NetStreamEngine, TheDecoderIsSetUpWithTheQueuedCodecsAndTheDecoderBufferTime) {
    DecodedPlay played(0);
    EXPECT_FALSE(played.engine.decoderSetupPending());
    EXPECT_EQ(played.component->opens, 1);
    EXPECT_EQ(played.component->openedVideo, 2);
    EXPECT_EQ(played.component->openedAudio, 0x20);
    EXPECT_EQ(played.engine.pendingAudioFlags(), 0x2E);
    EXPECT_EQ(played.engine.outputFormat().sampleRate, 44100u);
    EXPECT_EQ(played.engine.decoderBufferTime(), 650u);
    ASSERT_FALSE(played.component->bufferTimes.empty());
    EXPECT_EQ(played.component->bufferTimes.back(), 650);
    EXPECT_EQ(played.component->pauses, 1) << "told to wait while the buffer fills";
}

TEST(NetStreamEngine, AudioALittleLateStartsWithAnEndOfAudioAtTheVideoAndTooLateIsNoAudio) {
    {
        DecodedPlay played(200);
        played.connection.now += 50;
        stepFed(played.engine);
        const std::vector<TestMediaComponent::Record> samples = played.component->recorded();
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples[0], (TestMediaComponent::Record{MediaSample::kEndOfAudio, 1000, MediaSample::kNone}));
        EXPECT_EQ(played.engine.audioCodecByte(), 0x20);
    }
    {
        DecodedPlay played(400);
        EXPECT_EQ(played.engine.audioCodecByte(), 2048);
        EXPECT_EQ(played.component->openedAudio, 2048);
    }
}

TEST(NetStreamEngine, WithoutAMixerChannelAStreamWithAudioRunsByTheWallClock) {
    DecodedPlay played(0);
    played.connection.now += 100;
    stepFed(played.engine);
    const double before = played.engine.time();
    EXPECT_GE(before, 1.0);
    played.connection.now += 300;
    stepFed(played.engine);
    EXPECT_NEAR(played.engine.time(), before + 0.3, 0.001);
}

TEST(NetStreamEngine, ADecoderThatCannotOpenFailsThePlay) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    TestMediaComponent* component = TestMediaComponent::make();
    component->failOpen = true;
    TestMediaComponent::install(engine, component);
    engine.setBufferTime(100);
    play(engine, "clip");
    engine.noteServerStart();
    for (uint32_t time = 0; time <= 300; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 0 ? 1 : 2));
    connection.now += 100;
    stepFed(engine);
    const std::vector<std::string>& codes = engine.dispatchedCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], "NetStream.Play.Failed");
    EXPECT_EQ(codes.back(), "NetStream.Play.Stop");
    EXPECT_EQ(engine.streamMode(), NetStreamEngine::kIdle);
    component->release();
}

// A mixer channel as the engine sees it: the test plays its samples.
class FakeAudioChannel final : public StreamAudioChannel {
public:
    int64_t playedSamples() override { return played.load(); }
    void subtractPlayedSamples(int64_t samples) override { played -= samples; }
    int32_t formatFlags() override { return flags; }
    void markStarved() override { starved = true; }
    void markDrained() override { drained = true; }
    void enableCatchUp() override { catchUps++; }

    std::atomic<int64_t> played{0};
    int32_t flags = 0x0B;
    bool starved = false;
    bool drained = false;
    int catchUps = 0;
};

// A decoded play with audio whose clock started at 1000 ms, its audio
// read through a channel.
struct HeardPlay {
    HeardPlay() {
        decoded.engine.setAudioChannel(&channel);
        decoded.connection.now += 100;
        stepFed(decoded.engine);
    }
    ~HeardPlay() { decoded.engine.setAudioChannel(nullptr); }

    FakeAudioChannel channel;
    DecodedPlay decoded{0};
    NetStreamEngine& engine = decoded.engine;
    TestMediaComponent* component = decoded.component;
};

TEST(NetStreamEngine, HeardAudioCountsIn44kSamplesAndMovesTheClockOnlyPastTheDriftTolerance) {
    const struct {
        int32_t heardAt;
        int32_t clockStart;
    } cases[] = {{1000, 1000}, {950, 1000}, {949, 949}, {1051, 1051}};
    for (const auto& c : cases) {
        HeardPlay play;
        play.component->audioTimeMs = c.heardAt;
        std::vector<uint8_t> pcm(400);
        EXPECT_EQ(play.engine.readStreamAudio(pcm.data(), 100), 100) << "22 kHz stereo 16-bit: 4 bytes a frame";
        EXPECT_EQ(play.engine.samplesDelivered(), 200) << "2 samples of 44.1 kHz a frame";
        EXPECT_EQ(play.engine.lastAudioReadTime(), c.heardAt);
        EXPECT_EQ(play.engine.playbackBuffer().clockMediaStart(), c.clockStart) << c.heardAt;
    }
}

TEST(NetStreamEngine, AfterAnHourTheSampleCountersWrapWithoutAJumpInTime) {
    HeardPlay play;
    play.channel.flags = 0x0F;
    constexpr int32_t kFrames = 441000;  // 10 s at 44.1 kHz
    play.component->audioTimeMs = 1000;
    play.component->audioStepMs = 10000;
    std::vector<uint8_t> pcm(size_t(kFrames) * 4);
    for (int read = 0; read < 360; read++) {
        ASSERT_EQ(play.engine.readStreamAudio(pcm.data(), kFrames), kFrames);
        play.channel.played += kFrames;
    }
    EXPECT_EQ(play.engine.samplesDelivered(), NetStreamEngine::kHourOfSamples);
    const int32_t before = play.engine.playbackBuffer().playTime();
    ASSERT_EQ(play.engine.readStreamAudio(pcm.data(), kFrames), kFrames);
    EXPECT_EQ(play.engine.samplesDelivered(), kFrames);
    EXPECT_EQ(play.channel.played.load(), 0) << "the hour was played";
    EXPECT_EQ(play.engine.playbackBuffer().clockMediaStart(), 1000 + NetStreamEngine::kHourMs);
    EXPECT_EQ(play.engine.playbackBuffer().playTime(), before);
}

TEST(NetStreamEngine, ADrainedComponentEndsTheChannelAndTheVolumeFollowsTheGlobalVolume) {
    HeardPlay play;
    play.component->audioDry = true;
    std::vector<uint8_t> pcm(400);
    play.engine.decoderEvents().reportDrained();
    EXPECT_EQ(play.engine.readStreamAudio(pcm.data(), 100), 0);
    EXPECT_TRUE(play.channel.drained);
    EXPECT_FALSE(play.channel.starved) << "nothing was heard yet";
    SoundXform half;
    half.volume = 50;
    play.engine.setSoundXform(half);
    play.engine.pushVolume(false, 80);
    play.engine.pushVolume(false, 80);
    play.engine.pushVolume(true, 80);
    EXPECT_EQ(play.component->volumes, (std::vector<int32_t>{40, 40}));
}

TEST(NetStreamEngine, MixerPullsMeetTheEngineStepAndAComponentChange) {
    HeardPlay play;
    play.component->audioStepMs = 10;
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        std::vector<uint8_t> pcm(4096);
        for (int pull = 0; pull < 2000 && !stop.load(); pull++) {
            play.engine.readStreamAudio(pcm.data(), 1024);
            play.channel.played += 1024;
        }
    });
    for (int step = 0; step < 50; step++) {
        play.decoded.connection.now += 10;
        stepFed(play.engine);
        if (step == 25) {
            TestMediaComponent* next = TestMediaComponent::make();
            play.engine.setMediaComponent(next);
            next->release();
        }
    }
    stop = true;
    mixer.join();
    EXPECT_GE(play.engine.time(), 1.0);
}

TEST(NetStreamEngine, WithoutABufferTimeTheDecoderIsSetUpAndShowsTheNewestFrame) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    TestMediaComponent* component = TestMediaComponent::make();
    TestMediaComponent::install(engine, component);
    play(engine, "live");
    engine.noteServerStart();
    ASSERT_TRUE(engine.directFeed());
    for (uint32_t time = 1000; time <= 1300; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
    connection.now += 100;
    EXPECT_EQ(stepFed(engine), 1);
    EXPECT_EQ(component->opens, 1);
    EXPECT_EQ(component->openedVideo, 2);
    EXPECT_EQ(engine.lastFrameTime(), 1300) << "the newest frame shows, not the first";
    engine.receiveMessage(keyedVideo(1400, 2));
    connection.now += 100;
    EXPECT_EQ(stepFed(engine), 1);
    EXPECT_EQ(engine.lastFrameTime(), 1400);
    EXPECT_DOUBLE_EQ(engine.time(), 1.3) << "the time follows the frame shown before the step";
    EXPECT_EQ(engine.arrivalQueue().span(), 0u) << "what arrived went to the decoder";
    component->release();
}

TEST(NetStreamEngine, FramesShowAtTheirTimesAndOnlyANewSizeIsADimensionChange) {
    DecodedPlay played(0, false);
    EXPECT_EQ(played.engine.lastFrameTime(), 1000) << "the first frame shows at once";
    std::vector<int32_t> shown;
    for (int step = 0; step < 6; step++) {
        if (step == 4)
            played.component->frameWidth = 640;
        played.connection.now += 100;
        if (stepFed(played.engine) == 1)
            shown.push_back(played.engine.lastFrameTime());
        EXPECT_LE(played.engine.lastFrameTime(), int32_t(played.engine.time() * 1000 + 0.5));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{1100, 1200, 1300, 1400, 1500, 1600}));
    const std::vector<std::string>& codes = played.engine.dispatchedCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "NetStream.Video.DimensionChange"), 2);
    EXPECT_EQ(played.engine.videoWidth(), 640);
    EXPECT_EQ(played.engine.videoHeight(), 240);
    EXPECT_EQ(played.component->releasedFrames, 6) << "each frame given back when the next shows";
}

TEST(NetStreamEngine, ADecoderErrorFailsThePlay) {
    DecodedPlay played(0);
    TestMediaComponent::fail(played.engine.decoderEvents(), 5);
    played.connection.now += 100;
    stepFed(played.engine);
    const std::vector<std::string>& codes = played.engine.dispatchedCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], "NetStream.Play.Failed");
    EXPECT_EQ(codes.back(), "NetStream.Play.Stop");
}

// A play of 200 ms of video of no codec and no audio, stepped once the
// buffer of 100 ms filled: nothing to decode.
struct CodeclessPlay {
    CodeclessPlay() {
        TestMediaComponent::install(engine, component);
        engine.setBufferTime(100);
        play(engine, "clip");
        engine.noteServerStart();
        for (uint32_t time = 0; time <= 200; time += 100) {
            MediaMessage* message = keyedVideo(time, 1);
            message->data()[0] = 0x10;
            engine.receiveMessage(message);
        }
        connection.now += 100;
        stepFed(engine);
    }
    ~CodeclessPlay() { component->release(); }

    FakeConnection connection;
    NetStreamEngine engine{&connection};
    TestMediaComponent* component = TestMediaComponent::make();
};

TEST(NetStreamEngine, MediaAfterTheStreamStoppedForLackOfCodecsRebuildTheDecoder) {
    CodeclessPlay played;
    NetStreamEngine& engine = played.engine;
    EXPECT_EQ(engine.dispatchedCodes().back(), "NetStream.Play.Stop");
    EXPECT_TRUE(engine.playbackComplete());
    EXPECT_EQ(played.component->opens, 0);
    for (int step = 0; step < 5; step++) {
        played.connection.now += 100;
        stepFed(engine);
    }
    // Played dry, the stream buffers again: a longer buffer fills it.
    for (uint32_t time = 300; time <= 8000; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 300 ? 1 : 2));
    played.connection.now += 100;
    stepFed(engine);
    EXPECT_FALSE(engine.playbackComplete());
    EXPECT_EQ(played.component->opens, 1);
    EXPECT_EQ(played.component->openedVideo, 2);
}

// Another stream of the played name takes over (a group's multicast
// stream started again): the old stream's end no longer holds.
TEST(NetStreamEngine, AnIncomingStreamThatStartsAgainForgetsTheOldStreamsEnd) {
    CodeclessPlay played;
    ASSERT_TRUE(played.engine.playbackComplete());
    played.engine.restartIncomingStream();
    EXPECT_FALSE(played.engine.playbackComplete());
}

// The mixer as the engine sees it: the channels it started (their flags)
// and stopped, or a refusal.
struct MixerLog {
    bool refuse = false;
    bool playing = false;
    std::vector<int32_t> startedFlags;
    std::vector<int32_t> transforms;
    int stops = 0;
    FakeAudioChannel channel;
};

// The live sound player as the engine sees it: what it was fed (time,
// length, the volume of the transform given or -1) and how many live. The
// data feeder's thread feeds it.
struct LiveSoundLog {
    std::vector<std::vector<int32_t>> fed() {
        std::lock_guard<std::mutex> hold(lock);
        return m_fed;
    }
    std::mutex lock;
    std::vector<std::vector<int32_t>> m_fed;
    std::atomic<int> alive{0};
    std::atomic<bool> jitterBuffer{false};
};

class FakeLiveSound final : public StreamLiveSound {
public:
    explicit FakeLiveSound(LiveSoundLog& log) : m_log(log) { m_log.alive++; }
    ~FakeLiveSound() override { m_log.alive--; }
    void feed(MediaMessage* message, const SoundXform* transform) override {
        std::lock_guard<std::mutex> hold(m_log.lock);
        m_log.m_fed.push_back(
            {int32_t(message->timestamp()), int32_t(message->length()), transform ? transform->volume : -1});
        MediaMessage::release(message);
    }
    void refreshClipTransform() override {}
    bool usesJitterBuffer() override { return m_log.jitterBuffer.load(); }
    void setJitterBuffer(bool on) override { m_log.jitterBuffer.store(on); }

private:
    LiveSoundLog& m_log;
};

class FakeSoundOutput final : public StreamSoundOutput {
public:
    explicit FakeSoundOutput(MixerLog& log, LiveSoundLog* live = nullptr) : m_log(log), m_live(live) {}
    std::unique_ptr<StreamLiveSound> makeLiveSound() override {
        return m_live != nullptr ? std::make_unique<FakeLiveSound>(*m_live) : nullptr;
    }
    StreamAudioChannel* startChannel(int32_t flags, const SoundXform&) override {
        if (m_log.refuse)
            return nullptr;
        m_log.startedFlags.push_back(flags);
        m_log.playing = true;
        return &m_log.channel;
    }
    void stopChannel() override {
        if (std::exchange(m_log.playing, false))
            m_log.stops++;
    }
    void setTransform(const SoundXform& transform) override { m_log.transforms.push_back(transform.volume); }

private:
    MixerLog& m_log;
    LiveSoundLog* m_live;
};

TEST(NetStreamEngine, WithoutABufferTimeTheAudioPlaysOnTheLiveSoundPlayerUntilABufferTimeIsSet) {
    MixerLog mixer;
    LiveSoundLog live;
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.setSoundOutput(std::make_unique<FakeSoundOutput>(mixer, &live));
    TestMediaComponent* component = TestMediaComponent::make();
    TestMediaComponent::install(engine, component);
    play(engine, "live");
    engine.noteServerStart();
    ASSERT_TRUE(engine.directFeed());
    engine.receiveMessage(keyedVideo(1000, 1));
    for (uint32_t time = 1000; time <= 1200; time += 100)
        engine.receiveMessage(audioAt(time, 0x2E));
    connection.now += 100;
    stepFed(engine);
    EXPECT_EQ(live.alive.load(), 1);
    EXPECT_EQ(live.fed(), (std::vector<std::vector<int32_t>>{{1000, 5, -1}, {1100, 5, -1}, {1200, 5, -1}}))
        << "no transform of its own: the clip's applies";
    for (const TestMediaComponent::Record& record : component->recorded())
        EXPECT_NE(record.kind, MediaSample::kAudio) << "no audio reaches the component";
    EXPECT_EQ(engine.audioSourceJitterBuffer(), std::optional<bool>(false));
    engine.setAudioSourceJitterBuffer(true);
    EXPECT_TRUE(live.jitterBuffer.load()) << "the jitter buffer is the live player's";
    EXPECT_TRUE(engine.jitterBufferOption());

    SoundXform half;
    half.volume = 50;
    engine.setSoundXform(half);
    MediaMessage* end = audioAt(1300, 0x2E);
    end->setLength(0);
    engine.receiveMessage(end);
    connection.now += 100;
    stepFed(engine);
    ASSERT_EQ(live.fed().size(), 4u);
    EXPECT_EQ(live.fed()[3], (std::vector<int32_t>{1300, 0, 50}));
    EXPECT_EQ(engine.audioCodecByte(), NetStreamEngine::kNoTrack) << "an empty message ends the audio track";
    EXPECT_EQ(engine.pendingAudioFlags(), NetStreamEngine::kNoTrack);
    engine.receiveMessage(audioAt(1400, 0x2E));
    connection.now += 100;
    stepFed(engine);
    ASSERT_EQ(live.fed().size(), 5u) << "audio after the end plays on";
    EXPECT_EQ(component->opens, 1) << "the decoder, which hears none of it, is not rebuilt";

    engine.setBufferTime(1000);
    engine.process();
    EXPECT_EQ(live.alive.load(), 0) << "a buffer time ends the live player";
    EXPECT_EQ(engine.audioSourceJitterBuffer(), std::nullopt) << "no source, no setting";
    engine.setAudioSourceJitterBuffer(false);
    EXPECT_TRUE(engine.jitterBufferOption()) << "set without a source, nothing changes";
    engine.close(false);
    component->release();
}

TEST(NetStreamEngine, TheClocksStartStartsAMixerChannelAndBufferingStopsIt) {
    MixerLog mixer;
    DecodedPlay played(0, true, std::make_unique<FakeSoundOutput>(mixer));
    EXPECT_EQ(mixer.startedFlags, std::vector<int32_t>{0x0E}) << "44 kHz, 16-bit, mono";
    EXPECT_TRUE(mixer.playing);
    SoundXform half;
    half.volume = 50;
    played.engine.setSoundXform(half);
    EXPECT_EQ(mixer.transforms, std::vector<int32_t>{50}) << "the playing channel takes a new transform";
    // Played past its last message, the stream buffers again.
    for (int step = 0; step < 8 && mixer.playing; step++) {
        played.connection.now += 500;
        stepFed(played.engine);
    }
    EXPECT_FALSE(mixer.playing);
    EXPECT_EQ(mixer.stops, 1);
    EXPECT_TRUE(played.engine.playbackBuffer().buffering());
}

TEST(NetStreamEngine, ARefusedMixerChannelDisablesTheAudioAndVideoGoesOn) {
    MixerLog mixer;
    mixer.refuse = true;
    DecodedPlay played(0, true, std::make_unique<FakeSoundOutput>(mixer));
    EXPECT_TRUE(played.engine.audioDisabledNow());
    EXPECT_EQ(played.engine.audioCodecByte(), NetStreamEngine::kNoTrack);
    EXPECT_EQ(played.engine.bufferByteLength(0), 0) << "the queued audio went";
    played.engine.receiveMessage(audioAt(2300, 0x2E));
    EXPECT_EQ(played.engine.bufferByteLength(0), 0) << "and later audio is not kept";
    int shown = 0;
    for (int step = 0; step < 5; step++) {
        played.connection.now += 100;
        shown += stepFed(played.engine);
    }
    EXPECT_EQ(shown, 5);
    EXPECT_GE(played.engine.time(), 1.5);
}

TEST(NetStreamEngine, ALiveStreamPastItsBufferTimeMaxIsHeardFasterTheFurtherBehindItIs) {
    // 1200 ms decoded ahead of the time over a bufferTime of 1000 ms.
    const struct {
        uint32_t bufferTimeMax;
        bool recorded;
        int32_t rate;
    } cases[] = {{0, false, 0},   {1500, false, 0}, {100, false, 16},
                 {1080, false, 32}, {1150, false, 64}, {100, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bufferTimeMax " << c.bufferTimeMax << (c.recorded ? " recorded" : ""));
        MixerLog mixer;
        DecodedPlay played(0, true, std::make_unique<FakeSoundOutput>(mixer));
        ASSERT_TRUE(mixer.playing);
        ASSERT_EQ(played.engine.bufferedLength(), 1200u);
        if (c.recorded)
            played.engine.onStreamRecorded(true);
        played.engine.setBufferTimeMax(c.bufferTimeMax);
        EXPECT_EQ(played.engine.catchUpFactor(), c.rate) << "what the mixer reads at each block";
        EXPECT_EQ(mixer.channel.catchUps, 0) << "switched on by the step";
        stepFed(played.engine);
        EXPECT_EQ(mixer.channel.catchUps > 0, c.rate != 0);
    }
}

// A display that takes frames or refuses them.
class FakeVideoOutput final : public NetStreamVideoOutput, private VideoSourceLink {
public:
    VideoSourceLink& sourceLink() override { return *this; }
    void refreshVideoSize() override {}
    void dropCurrentFrame() override { drops++; }
    bool showFrame(const FrameInfo& frame) override {
        if (refuse)
            return false;
        shown.push_back(int32_t(frame.time));
        return true;
    }

    bool refuse = false;
    int drops = 0;
    std::vector<int32_t> shown;

private:
    void attachVideo(VideoRecord&) override {}
    void detachVideo(VideoRecord&) override {}
};

TEST(NetStreamEngine, FramesGoToTheDisplayAndARefusedOneGoesBackToTheComponent) {
    DecodedPlay played(0, false);
    auto owned = std::make_unique<FakeVideoOutput>();
    FakeVideoOutput* display = owned.get();
    played.engine.setVideoOutput(std::move(owned));
    played.connection.now += 100;
    EXPECT_EQ(stepFed(played.engine), 1);
    EXPECT_EQ(display->shown, std::vector<int32_t>{1100});
    EXPECT_EQ(played.component->releasedFrames, 1) << "the first frame, shown before the display came";
    display->refuse = true;
    played.connection.now += 100;
    EXPECT_EQ(stepFed(played.engine), 0);
    EXPECT_EQ(played.component->releasedFrames, 2) << "the refused frame at once";
    EXPECT_EQ(display->drops, 0) << "the display keeps the frame it shows";
    display->refuse = false;
    played.connection.now += 100;
    EXPECT_EQ(stepFed(played.engine), 1);
    EXPECT_EQ(display->shown, (std::vector<int32_t>{1100, 1300}));
    EXPECT_EQ(played.component->releasedFrames, 3) << "the frame shown before it";
}

TEST(NetStreamEngine, ScriptHearsRenderAfterAStepThatShowedAFrameFromSwf10) {
    const struct {
        int32_t version;
        int32_t renders;
    } cases[] = {{9, 0}, {10, 4}, {11, 4}};
    for (const auto& c : cases) {
        DecodedPlay played(0, false, nullptr, c.version);
        for (int step = 0; step < 3; step++) {
            played.connection.now += 100;
            stepFed(played.engine);
        }
        // Nothing new is due: no "render".
        stepFed(played.engine);
        EXPECT_EQ(played.engine.renderEvents(), c.renders) << c.version;
    }
}

// Statuses with their descriptions, as "code description".
class DescribedStatusEngine final : public NetStreamEngine {
public:
    using NetStreamEngine::NetStreamEngine;
    void dispatchStatus(const char* code, const char* level, const char* description) override {
        NetStreamEngine::dispatchStatus(code, level, description);
        described.push_back(std::string(code) + (description != nullptr ? std::string(" ") + description : ""));
    }
    std::vector<std::string> described;
};

TEST(NetStreamEngine, ASeekInTheBufferIsServedThereAndCompletesWhenItsFrameShows) {
    const struct {
        int32_t target;
        bool served;
        const char* completion;
    } cases[] = {{2000, true, "NetStream.Seek.Complete Seek Complete 2000"},
                 {1100, true, "NetStream.Seek.Complete Seek Complete 1100"},
                 {2201, false, nullptr}};
    for (const auto& c : cases) {
        FakeConnection connection;
        connection.capabilities = 0x40;
        DescribedStatusEngine engine(&connection);
        engine.takeStreamId(1);
        TestMediaComponent* component = TestMediaComponent::make();
        TestMediaComponent::install(engine, component);
        engine.setInBufferSeekSetting(true);
        engine.setBufferTime(1000);
        play(engine, "clip");
        engine.noteServerStart();
        for (uint32_t time = 1000; time <= 2200; time += 100)
            engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
        for (int step = 0; step < 4; step++) {
            connection.now += 100;
            stepFed(engine);
        }
        ASSERT_NEAR(engine.time(), 1.3, 0.001);
        sentCommands(engine);
        ValueStreamCall seek = callOf("seek", {CommandValue::of(double(c.target))});
        EXPECT_EQ(engine.control().seek(seek), c.served) << c.target;
        if (!c.served) {
            EXPECT_EQ(sentCommands(engine), std::vector<std::string>{}) << "the seek goes to the server as script sent it";
            component->release();
            continue;
        }
        EXPECT_EQ(sentCommands(engine), std::vector<std::string>{"seekRaw " + std::to_string(c.target)});
        EXPECT_EQ(component->seeks, std::vector<int32_t>{c.target});
        for (int step = 0; step < 3; step++) {
            connection.now += 100;
            stepFed(engine);
        }
        EXPECT_EQ(std::count(engine.described.begin(), engine.described.end(), c.completion), 1) << c.target;
        EXPECT_GE(engine.time(), c.target / 1000.0);
        component->release();
    }
}

TEST(NetStreamEngine, AStepInTheBufferNotifiesAndCompletesWithItsTargetRightAfterTheText) {
    FakeConnection connection;
    connection.capabilities = 0x40;
    DescribedStatusEngine engine(&connection);
    engine.takeStreamId(1);
    TestMediaComponent* component = TestMediaComponent::make();
    TestMediaComponent::install(engine, component);
    engine.setInBufferSeekSetting(true);
    engine.setBufferTime(1000);
    play(engine, "clip");
    engine.noteServerStart();
    for (uint32_t time = 1000; time <= 2200; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
    for (int step = 0; step < 3; step++) {
        connection.now += 100;
        stepFed(engine);
    }
    ASSERT_EQ(engine.lastFrameTime(), 1200);
    sentCommands(engine);
    EXPECT_TRUE(engine.step(3));
    EXPECT_FALSE(engine.step(1)) << "the first step still waits for its frame";
    EXPECT_EQ(sentCommands(engine), std::vector<std::string>{"seekRaw 1500"});
    for (int step = 0; step < 3; step++) {
        connection.now += 100;
        stepFed(engine);
    }
    EXPECT_EQ(std::count(engine.described.begin(), engine.described.end(), "NetStream.Step.Notify"), 1);
    EXPECT_EQ(std::count(engine.described.begin(), engine.described.end(),
                         "NetStream.Step.Complete Step Complete1500"),
              1);
    EXPECT_FALSE(engine.step(20)) << "the buffer does not reach so far";
    component->release();
}

TEST(NetStreamEngine, MixerPullsMeetChannelsStartingAndStoppingAndASeekInTheBuffer) {
    MixerLog mixer;
    DecodedPlay played(0, true, std::make_unique<FakeSoundOutput>(mixer));
    played.connection.capabilities = 0x40;
    played.engine.setInBufferSeekSetting(true);
    played.component->audioStepMs = 10;
    std::atomic<bool> stop{false};
    std::atomic<int> pulled{0};
    std::thread pulls([&] {
        std::vector<uint8_t> pcm(4096);
        for (int pull = 0; pull < 5000 && !stop.load(); pull++) {
            played.engine.readStreamAudio(pcm.data(), 1024);
            mixer.channel.played += 1024;
            pulled++;
        }
    });
    // The steps go on until the pulls met them often enough.
    for (int step = 0; step < 20000 && (step < 60 || pulled.load() < 500); step++) {
        played.connection.now += 50;
        stepFed(played.engine);
        if (step % 20 == 10) {
            ValueStreamCall seek = callOf("seek", {CommandValue::of(1100.0)});
            played.engine.control().seek(seek);
        }
        if (step % 20 == 15)
            for (uint32_t time = 2300; time <= 3300; time += 100)
                played.engine.receiveMessage(audioAt(time + uint32_t(step) * 100, 0x2E));
    }
    stop = true;
    pulls.join();
    EXPECT_GE(mixer.startedFlags.size(), 1u);
}

TEST(NetStreamEngine, ADecoderThatAsksForAReplaySeeksToTheEarliestCachedSampleAndGetsThemAgain) {
    DecodedPlay played(0, false);
    for (int step = 0; step < 3; step++) {
        played.connection.now += 100;
        stepFed(played.engine);
    }
    const size_t handed = played.component->recorded().size();
    ASSERT_EQ(played.engine.replayCache().videoCount(), handed) << "from the one keyframe on";
    played.engine.decoderEvents().requestReplay();
    played.connection.now += 100;
    stepFed(played.engine);
    played.engine.feedPass();
    EXPECT_EQ(played.component->seeks, std::vector<int32_t>{1000});
    const std::vector<TestMediaComponent::Record> samples = played.component->recorded();
    ASSERT_GE(samples.size(), 2 * handed);
    EXPECT_EQ(samples[handed].timestamp, 1000u) << "the cache comes again from its keyframe";
}

MediaMessage* avcVideo(uint32_t time, uint8_t frameType, uint8_t packetType) {
    MediaMessage* made = MediaMessage::create(6);
    const uint8_t payload[6] = {uint8_t(frameType << 4 | 7), packetType, 0, 0, 0, 0x42};
    made->setType(9);
    made->append(payload, 6);
    made->setTimestamp(time);
    return made;
}

MediaMessage* videoCommand(uint32_t time, uint8_t value) {
    MediaMessage* made = MediaMessage::create(2);
    const uint8_t payload[2] = {0x52, value};
    made->setType(9);
    made->append(payload, 2);
    made->setTimestamp(time);
    return made;
}

TEST(NetStreamEngine, TheDataFeederHandsTheQueueOverAheadOfTheClockInTimestampOrder) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    TestMediaComponent* component = TestMediaComponent::make();
    component->room = 3;
    TestMediaComponent::install(engine, component);
    engine.setBufferTime(1000);
    play(engine, "clip");
    engine.noteServerStart();
    for (uint32_t time = 1000; time <= 2200; time += 100) {
        engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
        engine.receiveMessage(audioAt(time, 0x2E));
    }
    connection.now += 100;
    stepFed(engine);
    using R = TestMediaComponent::Record;
    EXPECT_EQ(component->recorded(), (std::vector<R>{{MediaSample::kVideo, 1000, MediaSample::kKeyframe},
                                                     {MediaSample::kAudio, 1000, MediaSample::kNone},
                                                     {MediaSample::kVideo, 1100, MediaSample::kInterFrame}}));
    setRoomBetweenPasses(engine, *component, -1);
    engine.feedPass();
    const std::vector<R> samples = component->recorded();
    ASSERT_EQ(samples.size(), 26u) << "what was refused went again, nothing twice";
    for (size_t at = 1; at < samples.size(); at++)
        EXPECT_LE(samples[at - 1].timestamp, samples[at].timestamp);
    EXPECT_LT(engine.time(), 1.3) << "all of it ahead of the clock";
    EXPECT_TRUE(engine.dataFeederRunning());
    engine.close(false);
    EXPECT_FALSE(engine.dataFeederRunning());
    component->release();
}

TEST(NetStreamEngine, APlayWithALengthHandsNothingOverPastItsEnd) {
    const struct {
        std::vector<CommandValue> arguments;
        uint32_t limit;
        size_t handed;
    } cases[] = {
        {{CommandValue::of(std::string("clip")), CommandValue::of(1000.0), CommandValue::of(500.0)}, 1500, 12},
        {{CommandValue::of(std::string("clip")), CommandValue::of(-2.0), CommandValue::of(1300.0)}, 1300, 8},
        {{CommandValue::of(std::string("clip")), CommandValue::of(1000.0), CommandValue::of(-1.0)},
         NetStreamEngine::kNoFeedLimit, 26},
        {{CommandValue::of(std::string("clip"))}, NetStreamEngine::kNoFeedLimit, 26},
    };
    for (const auto& c : cases) {
        FakeConnection connection;
        NetStreamEngine engine(&connection);
        TestMediaComponent* component = TestMediaComponent::make();
        TestMediaComponent::install(engine, component);
        engine.setBufferTime(1000);
        ValueStreamCall call = callOf("play", c.arguments);
        EXPECT_FALSE(engine.control().play(call));
        EXPECT_EQ(engine.feedLimit(), c.limit);
        engine.noteServerStart();
        for (uint32_t time = 1000; time <= 2200; time += 100) {
            engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
            engine.receiveMessage(audioAt(time, 0x2E));
        }
        connection.now += 100;
        stepFed(engine);
        engine.feedPass();
        const std::vector<TestMediaComponent::Record> samples = component->recorded();
        EXPECT_EQ(samples.size(), c.handed) << c.limit;
        for (const auto& sample : samples)
            EXPECT_LE(sample.timestamp, c.limit);
        engine.close(false);
        component->release();
    }
}

TEST(NetStreamEngine, ACodecChangeTheDecoderTakesGoesAsAChangeSampleElseTheDecoderIsRebuilt) {
    const struct {
        bool video;
        bool absorbed;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        DecodedPlay played(0, true);
        played.component->absorbChanges = c.absorbed;
        // VP6 video, or PCM audio, from 2300 on.
        MediaMessage* changed = c.video ? keyedVideo(2300, 1) : audioAt(2300, 0x3E);
        if (c.video)
            changed->data()[0] = 0x14;
        played.engine.receiveMessage(changed);
        played.engine.feedPass();
        const std::vector<TestMediaComponent::Record> samples = played.component->recorded();
        const int32_t changeKind = c.video ? MediaSample::kVideoFormatChange : MediaSample::kAudioFormatChange;
        const bool changeTaken = std::any_of(samples.begin(), samples.end(),
                                             [&](const TestMediaComponent::Record& r) { return r.kind == changeKind; });
        EXPECT_EQ(changeTaken, c.absorbed) << c.video;
        EXPECT_EQ(played.engine.codecChangePending(), !c.absorbed) << c.video;
        if (c.absorbed) {
            EXPECT_EQ(played.component->changeBytes(), std::vector<uint8_t>{uint8_t(c.video ? 0x14 : 0x3E)});
            EXPECT_EQ(c.video ? played.engine.videoCodecId() : played.engine.audioCodecByte(), c.video ? 4 : 0x30);
            continue;
        }
        TestMediaComponent::install(played.engine, played.component);
        played.connection.now += 100;
        stepFed(played.engine);
        EXPECT_EQ(played.component->opens, 2) << "rebuilt for the new codec";
        EXPECT_EQ(c.video ? played.component->openedVideo : played.component->openedAudio, c.video ? 4 : 0x30);
        TestMediaComponent::forgetInstalled();
    }
}

TEST(NetStreamEngine, AClientSeekMarkerSeeksTheDecoderAndTheAvcConfigurationGoesAgain) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    TestMediaComponent* component = TestMediaComponent::make();
    TestMediaComponent::install(engine, component);
    engine.setBufferTime(100);
    play(engine, "clip");
    engine.noteServerStart();
    engine.receiveMessage(avcVideo(1000, 1, 0));
    engine.receiveMessage(videoCommand(1050, 5));
    engine.receiveMessage(videoCommand(1100, 0));
    connection.now += 100;
    stepFed(engine);
    using R = TestMediaComponent::Record;
    EXPECT_EQ(component->recorded(), (std::vector<R>{{MediaSample::kVideo, 1000, MediaSample::kConfiguration}}))
        << "a seek's start waits for what follows it; a command above 3 goes unheard";
    EXPECT_FALSE(engine.playbackBuffer().isEmpty(MediaMessage::kKindVideo));
    // What follows arrives while the decoder takes nothing: the feeder
    // thread's passes see it whole.
    component->refuse = true;
    engine.receiveMessage(avcVideo(1100, 1, 1));
    engine.receiveMessage(videoCommand(1100, 1));
    engine.receiveMessage(avcVideo(1200, 2, 1));
    component->refuse = false;
    engine.feedPass();
    EXPECT_EQ(component->seeksTold(), std::vector<int32_t>{1101});
    EXPECT_EQ(component->recorded(), (std::vector<R>{{MediaSample::kVideo, 1000, MediaSample::kConfiguration},
                                                     {MediaSample::kVideo, 1100, MediaSample::kConfiguration},
                                                     {MediaSample::kVideo, 1101, MediaSample::kKeyframe},
                                                     {MediaSample::kVideo, 1200, MediaSample::kInterFrame}}))
        << "the configuration again before the seek's keyframe, stamped past the marker";
    component->release();
}

// A display the engine's display objects are shown on: it keeps the
// records bound to it, takes every frame, and answers which records are
// StageVideo planes and which view each is drawn in.
class BindingVideoOutput final : public NetStreamVideoOutput, private VideoSourceLink {
public:
    VideoSourceLink& sourceLink() override { return *this; }
    void refreshVideoSize() override {}
    void dropCurrentFrame() override {}
    bool showFrame(const FrameInfo& frame) override {
        shown.push_back(int32_t(frame.time));
        return true;
    }
    bool showsOnStageVideo(const VideoRecord& record) const override { return &record == stageVideo; }
    VideoSurfaceView* viewOf(const VideoRecord& record) override { return &record == inOtherView ? otherView : nullptr; }

    bool isBound(const VideoRecord& record) const {
        return std::find(bound.begin(), bound.end(), &record) != bound.end();
    }

    std::vector<const VideoRecord*> bound;
    std::vector<int32_t> shown;
    const VideoRecord* stageVideo = nullptr;
    const VideoRecord* inOtherView = nullptr;
    VideoSurfaceView* otherView = nullptr;

private:
    void attachVideo(VideoRecord& record) override {
        bound.push_back(&record);
        record.source = this;
    }
    void detachVideo(VideoRecord& record) override {
        bound.erase(std::remove(bound.begin(), bound.end(), &record), bound.end());
        record.source = nullptr;
        record.streamEngine = nullptr;
    }
};

// Attaches the record the way a Video's attachNetStream does.
void attachRecord(NetStreamEngine& engine, VideoRecord& record) {
    record.attachSource(&engine.videoOutput()->sourceLink(), nullptr, true);
}

TEST(NetStreamEngine, OnlyTheFirstVideoShowsTheStreamAfterSwf7AndAStageVideoReplacesThemAll) {
    const struct {
        int32_t version;
        bool secondShows;
    } cases[] = {{7, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The records outlive the engine, as a Video outlives the streams
        // it shows: the engine's end lets go of those still attached.
        VideoRecord first, second, third, stage;
        NetStreamEngine engine;
        engine.setContentVersion(c.version);
        auto owned = std::make_unique<BindingVideoOutput>();
        BindingVideoOutput* display = owned.get();
        engine.setVideoOutput(std::move(owned));
        attachRecord(engine, first);
        attachRecord(engine, second);
        attachRecord(engine, third);
        EXPECT_EQ(engine.displayObjectCount(), 3u);
        EXPECT_TRUE(display->isBound(first));
        EXPECT_EQ(display->isBound(second), c.secondShows);
        EXPECT_EQ(second.streamEngine, &engine) << "listed, its size read from the stream";
        first.detachSource();
        EXPECT_TRUE(display->isBound(second)) << "the next object shows the stream";
        EXPECT_EQ(display->isBound(third), c.secondShows);
        EXPECT_EQ(first.source, nullptr);
        display->stageVideo = &stage;
        attachRecord(engine, stage);
        EXPECT_EQ(engine.displayObjectCount(), 1u);
        EXPECT_EQ(display->bound, std::vector<const VideoRecord*>{&stage});
        EXPECT_EQ(second.source, nullptr) << "the first one replaced leaves the stream";
        EXPECT_EQ(third.source == nullptr, c.secondShows) << "SWF 7 takes every Video off";
        EXPECT_TRUE(engine.stageVideoOutput());
        third.detachSource();
        EXPECT_EQ(third.source, nullptr);
        EXPECT_EQ(engine.displayObjectCount(), 1u);
    }
}

TEST(NetStreamEngine, MovingTheStreamToAStageVideoRebuildsTheDecoderAtTheCachedPosition) {
    DecodedPlay played(0, false);
    auto owned = std::make_unique<BindingVideoOutput>();
    BindingVideoOutput* display = owned.get();
    played.engine.setVideoOutput(std::move(owned));
    VideoRecord video, stage;
    attachRecord(played.engine, video);
    for (int step = 0; step < 3; step++) {
        played.connection.now += 100;
        stepFed(played.engine);
    }
    ASSERT_NE(played.engine.surfaceProvider(), nullptr) << "made at the decoder's setup";
    EXPECT_FALSE(played.engine.decoderSetupPending()) << "attaching a Video keeps the decoder";
    TestMediaComponent* rebuilt = TestMediaComponent::make();
    TestMediaComponent::install(played.engine, rebuilt);
    display->stageVideo = &stage;
    attachRecord(played.engine, stage);
    EXPECT_TRUE(played.engine.decoderSetupPending());
    EXPECT_EQ(played.component->detachedOutputs, 0);
    played.connection.now += 100;
    stepFed(played.engine);
    played.engine.feedPass();
    EXPECT_EQ(rebuilt->opens, 1);
    EXPECT_EQ(rebuilt->openedVideo, 2) << "the codec in use, though nothing is queued";
    EXPECT_EQ(rebuilt->seeksTold(), std::vector<int32_t>{1000}) << "the cache from its keyframe";
    const std::vector<TestMediaComponent::Record> samples = rebuilt->recorded();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front().timestamp, 1000u);
    EXPECT_TRUE(played.engine.surfaceProvider()->stageVideoOutput());
    stage.detachSource();
    EXPECT_EQ(rebuilt->detachedOutputs, 1) << "the first object went";
    rebuilt->release();
}

// A view that lends nothing: only its identity matters here.
class BareView final : public VideoSurfaceView {
public:
    PlatformCriticalSection& viewLock() override { return m_lock; }
    int32_t displayContextKind() override { return kNoDisplayContext; }
    VideoDisplayResource* createSurface(int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
    VideoDisplayResource* createContextTexture(int32_t) override { return nullptr; }
    VideoDisplayResource* createClientTexture(int32_t) override { return nullptr; }
    bool allowsHardwareVideo() override { return false; }
    int32_t contextHardwareDecoder(int32_t, bool) override { return 0; }
    int32_t clientHardwareDecoder(int32_t) override { return 0; }
    VideoRenderInterface* renderInterface() override { return nullptr; }

private:
    PlatformCriticalSection m_lock;
};

TEST(NetStreamEngine, AVideoInAnotherViewDrainsTheFramePoolAndResetsTheDecoder) {
    // The views and the record outlive the engine, whose end lets go of the
    // records still attached.
    BareView first, second;
    VideoRecord there;
    DecodedPlay played(0, false);
    auto owned = std::make_unique<BindingVideoOutput>();
    BindingVideoOutput* display = owned.get();
    played.engine.setVideoOutput(std::move(owned));
    VideoSurfaceProvider& provider = *played.engine.surfaceProvider();
    provider.setView(&first);
    provider.returnFrameBuffer(provider.takeFrameBuffer());
    ASSERT_EQ(provider.pooledCount(), 1u);
    display->inOtherView = &there;
    display->otherView = &second;
    attachRecord(played.engine, there);
    EXPECT_EQ(provider.pooledCount(), 0u);
    EXPECT_EQ(provider.view(), &second);
    EXPECT_TRUE(played.engine.decoderSetupPending());
    TestMediaComponent::forgetInstalled();
}

TEST(NetStreamEngine, TheVideoIsReadyUnlessItsDecoderMakesTheDisplayWaitForAFrame) {
    const struct {
        int32_t flags;
        bool frameReported;
        bool ready;
    } cases[] = {{0, false, true}, {OutputFormat::kWaitsForFirstFrame, false, false},
                 {OutputFormat::kWaitsForFirstFrame, true, true}};
    for (const auto& c : cases) {
        FakeConnection connection;
        NetStreamEngine engine(&connection);
        TestMediaComponent* component = TestMediaComponent::make();
        component->formatFlags = c.flags;
        TestMediaComponent::install(engine, component);
        engine.setBufferTime(1000);
        play(engine, "clip");
        engine.noteServerStart();
        for (uint32_t time = 1000; time <= 2200; time += 100)
            engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
        stepFed(engine);
        if (c.frameReported)
            engine.decoderEvents().reportFrameReady();
        EXPECT_EQ(engine.isVideoReady(), c.ready) << c.flags << " " << c.frameReported;
        component->release();
    }
}

TEST(NetStreamEngine, ALostDisplayContextResetsAHardwareDecoderOrOneThatWasLentSurfaces) {
    const struct {
        int32_t decoderKind;
        bool lent;
        bool reset;
    } cases[] = {{1, false, false}, {2, false, true}, {1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoderKind);
        FakeConnection connection;
        NetStreamEngine engine(&connection);
        TestMediaComponent* component = TestMediaComponent::make();
        component->decoderKind = c.decoderKind;
        TestMediaComponent::install(engine, component);
        engine.setBufferTime(1000);
        play(engine, "clip");
        engine.noteServerStart();
        for (uint32_t time = 1000; time <= 2200; time += 100)
            engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
        stepFed(engine);
        ASSERT_FALSE(engine.decoderSetupPending());
        if (c.lent)
            engine.surfaceProvider()->returnFrameBuffer(engine.surfaceProvider()->takeFrameBuffer());
        engine.onDisplayContextLost();
        EXPECT_EQ(engine.decoderSetupPending(), c.reset);
        EXPECT_FALSE(engine.surfaceProvider()->allocated() && c.reset);
        component->release();
    }
}

TEST(NetStreamEngine, AnInvalidatedFrameIsShownAgainAtTheNextStep) {
    DecodedPlay played(0, false);
    auto owned = std::make_unique<BindingVideoOutput>();
    BindingVideoOutput* display = owned.get();
    played.engine.setVideoOutput(std::move(owned));
    played.connection.now += 100;
    EXPECT_EQ(stepFed(played.engine), 1);
    EXPECT_EQ(stepFed(played.engine), 0) << "no new frame at the same time";
    played.engine.invalidatePresentedFrame();
    EXPECT_EQ(stepFed(played.engine), 1);
    EXPECT_EQ(display->shown, (std::vector<int32_t>{1100, 1100}));
    EXPECT_EQ(stepFed(played.engine), 0);
}

// A timeline that keeps the stream sound it is handed.
class SoundTimeline final : public StreamSoundTimeline {
public:
    ~SoundTimeline() {
        for (MediaMessage* message : taken)
            MediaMessage::release(message);
    }
    void takeStreamSound(MediaMessage* message) override { taken.push_back(message); }
    void forgetStream() override { forgotten = true; }
    std::vector<MediaMessage*> taken;
    bool forgotten = false;
};

TEST(NetStreamEngine, ZeroBufferAudioGoesToEveryTimelineElseToTheArrivalQueue) {
    const struct {
        int timelines;
        uint8_t firstByte;
        uint32_t length;
        size_t eachGets;
        bool queued;
    } cases[] = {{0, 0x2E, 5, 0, true},  {2, 0x2E, 5, 1, false}, {3, 0xAF, 5, 1, false},
                 {2, 0x9E, 5, 0, false}, {0, 0x9E, 5, 0, false}, {1, 0x9E, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timelines << " " << int(c.firstByte) << " " << c.length);
        FakeConnection connection;
        // The timelines outlive the engine, which tells them it goes.
        std::vector<SoundTimeline> timelines(size_t(c.timelines));
        NetStreamEngine engine(&connection);
        for (SoundTimeline& timeline : timelines)
            engine.attachTimeline(&timeline, 0, false);
        MediaMessage* audio = audioAt(500, c.firstByte);
        audio->setLength(c.length);
        engine.receiveMessage(audio);
        for (const SoundTimeline& timeline : timelines) {
            ASSERT_EQ(timeline.taken.size(), c.eachGets);
            if (c.eachGets != 0) {
                EXPECT_EQ(timeline.taken[0]->timestamp(), 500u);
            }
        }
        if (c.timelines > 1 && c.eachGets != 0) {
            EXPECT_NE(timelines[0].taken[0], timelines[1].taken[0]) << "a copy for all but one";
        }
        MediaMessage* queued = engine.arrivalQueue().popDue(MediaMessage::kKindAudio, 0x7FFFFFFE);
        EXPECT_EQ(queued != nullptr, c.queued);
        MediaMessage::release(queued);
    }
    FakeConnection connection;
    SoundTimeline kept, replaced;
    NetStreamEngine engine(&connection);
    engine.attachTimeline(&replaced, 0, false);
    engine.attachTimeline(&kept, 0, true);
    engine.receiveMessage(audioAt(600, 0x2E));
    engine.detachTimeline(&kept);
    engine.receiveMessage(audioAt(700, 0x2E));
    EXPECT_EQ(kept.taken.size(), 1u);
    EXPECT_TRUE(replaced.taken.empty());
    MediaMessage* queued = engine.arrivalQueue().popDue(MediaMessage::kKindAudio, 0x7FFFFFFE);
    ASSERT_NE(queued, nullptr) << "no timeline left";
    EXPECT_EQ(queued->timestamp(), 700u);
    MediaMessage::release(queued);
    SoundTimeline outlived;
    {
        NetStreamEngine going(&connection);
        going.attachTimeline(&outlived, 0, false);
    }
    EXPECT_TRUE(outlived.forgotten) << "an engine that goes tells its timelines";
    EXPECT_FALSE(kept.forgotten);
}

TEST(NetStreamEngine, AReseekSeeksToTheCurrentTimeOnceTheClockKnowsIt) {
    FakeConnection connection;
    NetStreamEngine engine(&connection);
    engine.takeStreamId(1);
    engine.setBufferTime(1000);
    play(engine, "clip");
    engine.reseekToCurrentTime();
    EXPECT_TRUE(sentCommands(engine).empty()) << "a jump waits for its start";
    engine.noteServerStart();
    for (uint32_t time = 1000; time <= 2200; time += 100)
        engine.receiveMessage(keyedVideo(time, time == 1000 ? 1 : 2));
    for (int step = 0; step < 4; step++) {
        connection.now += 100;
        engine.process();
    }
    ASSERT_GT(engine.time(), 1.0);
    const int64_t at = int64_t(engine.time() * 1000);
    engine.reseekToCurrentTime();
    EXPECT_EQ(sentCommands(engine), std::vector<std::string>{"seek " + std::to_string(at)});
}

}  // namespace
