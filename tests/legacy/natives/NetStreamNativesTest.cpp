// The legacy NetStream through its dispatcher (class 2101) on a legacy
// NetConnection to the suite's RTMP server on 127.0.0.1: constructed (200)
// it answers the untouched codecs through its prototype's getters, takes
// the createStream answer (201), tells the server its buffer time, plays
// through the call operation (202) with the server's and its own statuses
// reaching "onStatus" and the server's data calling its handlers; an error
// status no handler took reaches the connection's "onStatus". A legacy
// Video attached to a playing stream shows its Sorenson frames, decoded
// through the stream's pipeline; a publishing stream sends the legacy
// Camera's and Microphone's media until they are detached. On a connection
// to null a stream plays a local file itself. The connection
// service and the device pumps run on the test's thread, as the idle pass
// runs them; the capture and decode threads in real time. Every wait is
// bounded by 30 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptMember.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "legacy/natives/LegacyNetStream.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "net/SecurityContextTable.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "net/url/UrlResolution.h"
#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/SystemClock.h"
#include "render/bitmap/SBitmapCore.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/stream/media/MediaFileWriter.h"
#include "tests/RealTimeWait.h"

namespace natives_testing {
namespace {

using net_testing::Amf0Value;
using net_testing::RtmpTestMessage;
using net_testing::RtmpTestServer;
using NetStreamNativesTest = NativeTest;

// What script heard, in order: "stream <code> <level>", "connection <code>
// <level>", "onTextData <text>".
std::vector<std::string> g_streamHeard;
// The stream the createStream responder names.
ScriptObject* g_answeredStream = nullptr;

std::string streamMemberText(CorePlayer& player, ScriptObject* object, const char* name) {
    return legacy_testing::textOf(legacy_testing::memberValue(object, player, name));
}

std::string statusLine(NativeCallInfo* call, const char* who) {
    ScriptObject* info = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    if (info == nullptr)
        return std::string(who) + " <none>";
    return std::string(who) + " " + streamMemberText(*call->player, info, "code") + " " +
           streamMemberText(*call->player, info, "level");
}

void hearStreamStatus(NativeCallInfo* call) {
    g_streamHeard.push_back(statusLine(call, "stream"));
}

void hearConnectionStatus(NativeCallInfo* call) {
    g_streamHeard.push_back(statusLine(call, "connection"));
}

void hearTextData(NativeCallInfo* call) {
    ScriptObject* data = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    g_streamHeard.push_back("onTextData " +
                            (data != nullptr ? streamMemberText(*call->player, data, "text") : "<none>"));
}

// The content's createStream responder: the answer goes to operation 201.
void takeCreatedStream(NativeCallInfo* call) {
    legacy_testing::callNative(*call->player, &NetStreamNatives::dispatch, 201, ScriptAtom::undefined(),
                               {ScriptAtom::ofObject(g_answeredStream), call->argument(0)});
}

void setStreamMethod(CorePlayer& player, ScriptObject* object, const char* name, NativeFunction native) {
    ScriptAtom function, prototype;
    player.makeNativeClass(native, 0, &function, &prototype);
    object->setMemberByName(name, function, 0);
}

ScriptAtom streamText(CorePlayer& player, const std::string& value) {
    return player.cStringToStringAtom(value.c_str(), player.getContentVersion());
}

bool serviceStreamsUntil(CorePlayer& player, const std::function<bool()>& done) {
    for (RealTimeWait wait(std::chrono::milliseconds(10)); wait.next();) {
        player.serviceNetConnections();
        if (done())
            return true;
    }
    return false;
}

// The idle pass's device pumps and connection service, 5 ms apart, until
// `done` holds or 30 s passed.
bool pumpUntil(CorePlayer& player, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        player.microphoneManager()->idle();
        player.cameraManager()->pumpAll();
        player.serviceNetConnections();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A property read as script reads it (getters run).
double streamNumber(CorePlayer& player, ScriptObject* stream, const char* name) {
    ScriptAtom value;
    if (player.getMemberByName(stream, name, &value, 0, nullptr) != 1)
        return -1;
    return player.atomToNumber(value, 0);
}

bool streamHeard(const std::string& line) {
    return std::find(g_streamHeard.begin(), g_streamHeard.end(), line) != g_streamHeard.end();
}

// A legacy NetConnection connected to the server, hearing its statuses.
ScriptObject* connectedConnection(CorePlayer& player, RtmpTestServer& server) {
    ScriptObject* connection = legacy_testing::newKeptObject(player);
    connection->setKind(kObjectKindNetConnection);
    LegacyNetConnection::setConnectedMember(&player, connection, false);
    setStreamMethod(player, connection, "onStatus", &hearConnectionStatus);
    const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
    legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 0, ScriptAtom::ofObject(connection),
                               {streamText(player, url)});
    EXPECT_TRUE(serviceStreamsUntil(
        player, [] { return streamHeard("connection NetConnection.Connect.Success status"); }));
    return connection;
}

// new NetStream(connection) as the content's class makes it: constructed,
// then asking the server for its stream through a responder.
ScriptObject* createdStream(CorePlayer& player, ScriptObject* connection, bool hearing) {
    ScriptObject* stream = legacy_testing::newKeptObject(player);
    ScriptObject* prototype = legacy_testing::newKeptObject(player);
    stream->setProto(ScriptAtom::ofObject(prototype), 0);
    if (hearing)
        setStreamMethod(player, stream, "onStatus", &hearStreamStatus);
    legacy_testing::callNative(player, &NetStreamNatives::dispatch, 200, ScriptAtom::undefined(),
                               {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(connection)});
    LegacyNetStream* engine = LegacyNetStream::of(stream);
    EXPECT_NE(engine, nullptr);
    if (engine == nullptr)
        return stream;
    g_answeredStream = stream;
    ScriptObject* responder = legacy_testing::newKeptObject(player);
    setStreamMethod(player, responder, "onResult", &takeCreatedStream);
    legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 2, ScriptAtom::ofObject(connection),
                               {streamText(player, "createStream"), ScriptAtom::ofObject(responder)});
    const uint32_t before = engine->streamId();
    EXPECT_TRUE(serviceStreamsUntil(player, [&] { return engine->streamId() != before; }));
    return stream;
}

ScriptAtom streamOperation(CorePlayer& player, ScriptObject* stream, intptr_t operation,
                           std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &NetStreamNatives::dispatch, operation,
                                      ScriptAtom::ofObject(stream), arguments)
        .result;
}

void playStream(CorePlayer& player, ScriptObject* stream, const char* name) {
    legacy_testing::callNative(player, &NetStreamNatives::dispatch, 202, ScriptAtom::undefined(),
                               {ScriptAtom::ofObject(stream), streamText(player, "play"), ScriptAtom::null(),
                                streamText(player, name)});
}

// An AMF0 data message: the handler's name, then an object with a "text".
std::vector<uint8_t> textDataMessage(const std::string& text) {
    return net_testing::encodeAmf0(
        {Amf0Value::str("onTextData"), Amf0Value::object({{"text", Amf0Value::str(text)}})});
}

void hearMetaData(NativeCallInfo* call) {
    ScriptObject* data = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    char duration[32] = "<none>";
    if (data != nullptr)
        snprintf(duration, sizeof duration, "%g",
                 call->player->atomToNumber(legacy_testing::memberValue(data, *call->player, "duration"), 0));
    g_streamHeard.push_back(std::string("onMetaData ") + duration);
}

// onMetaData {duration: 0.25}, then ten MP3 audio tags 26 ms apart.
media_test::Bytes localMp3Flv() {
    media_test::Bytes file = media_test::flvHeader(true, false);
    media_test::put(file, media_test::flvTag(18, 0,
                                             net_testing::encodeAmf0({Amf0Value::str("onMetaData"),
                                                                      Amf0Value::object({{"duration", Amf0Value::num(0.25)}})})));
    for (uint32_t i = 0; i < 10; ++i)
        media_test::put(file, media_test::flvTag(8, i * 26, media_test::Bytes(104, 0x2F)));
    return file;
}

// On a NetConnection connected to null a stream plays a local file itself:
// its statuses reach "onStatus" from the start to the stop, the file's
// metadata its "onMetaData", and its time runs to the file's end.
TEST_F(NetStreamNativesTest, OnAConnectionToNullALocalFlvPlaysToItsStop) {
    char folder[] = "/tmp/legacy-progressive-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/clip.flv";
    const media_test::Bytes file = localMp3Flv();
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(file.data(), 1, file.size(), out);
    fclose(out);
    PosixFileManager files{folder};
    // The stream plays on the real clock.
    ioskit::Clock* virtualClock = ioskit::installClock(&ioskit::systemClock());
    withNatives(10, [&](CorePlayer& player) {
        g_streamHeard.clear();
        player.lendContentFileManager(&files);
        // Made by a local movie's code, which may read local files.
        UrlResolution movie;
        ASSERT_TRUE(movie.set(("file://" + std::string(folder) + "/movie.swf").c_str()));
        SecurityContext* local = player.securityContexts().getContext(player.gc(), movie, 10, true,
                                                                      SecurityContextTable::kDefaultHint, nullptr);
        ASSERT_EQ(local->getSandboxType(), SecurityContext::kLocalWithFile);
        player.setCurrentSecurityContext(local);
        ScriptObject* connection = legacy_testing::newKeptObject(player);
        connection->setKind(kObjectKindNetConnection);
        setStreamMethod(player, connection, "onStatus", &hearConnectionStatus);
        legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 0, ScriptAtom::ofObject(connection),
                                   {ScriptAtom::null()});
        EXPECT_TRUE(streamHeard("connection NetConnection.Connect.Success status"));
        ScriptObject* stream = legacy_testing::newKeptObject(player);
        ScriptObject* prototype = legacy_testing::newKeptObject(player);
        stream->setProto(ScriptAtom::ofObject(prototype), 0);
        setStreamMethod(player, stream, "onStatus", &hearStreamStatus);
        setStreamMethod(player, stream, "onMetaData", &hearMetaData);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 200, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(connection)});
        LegacyNetStream* engine = LegacyNetStream::of(stream);
        ASSERT_NE(engine, nullptr);
        playStream(player, stream, ("file://" + path).c_str());
        // The file's reader posts to the player's queue; the connection
        // service steps the stream.
        bool stopped = false;
        for (RealTimeWait wait(std::chrono::milliseconds(5)); wait.next() && !stopped;) {
            player.messageQueue().processASyncMessages(100);
            player.serviceNetConnections();
            stopped = streamHeard("stream NetStream.Play.Stop status");
        }
        ASSERT_TRUE(stopped) << (g_streamHeard.empty() ? std::string("nothing") : g_streamHeard.back());
        EXPECT_EQ(g_streamHeard[1], "stream NetStream.Play.Start status");
        EXPECT_TRUE(streamHeard("onMetaData 0.25"));
        EXPECT_GE(streamNumber(player, stream, "time"), 0.234);
        EXPECT_FALSE(streamHeard("connection NetStream.Play.Stop status")) << "the connection hears none of it";
        streamOperation(player, stream, 0, {});
        player.lendContentFileManager(nullptr);
    });
    ioskit::installClock(virtualClock);
    unlink(path.c_str());
    rmdir(folder);
}

TEST_F(NetStreamNativesTest, PlaysTheServersStreamWithItsStatusesReachingOnStatus) {
    RtmpTestServer server;
    server.setCommandHandler([](RtmpTestServer& s, const std::vector<Amf0Value>& values) {
        if (values.empty() || values[0].text != "play")
            return false;
        s.sendUserControl(0, 1);
        s.sendStreamStatus(1, "NetStream.Play.Start", "status", "Started playing clip.");
        s.sendStreamMessage(18, 1, 0, textDataMessage("hello"));
        // Two seconds of 44.1 kHz 16-bit stereo PCM in 100 ms messages.
        for (uint32_t time = 0; time <= 2000; time += 100) {
            std::vector<uint8_t> audio(1 + 4410 * 4, 0);
            audio[0] = 0x3F;
            s.sendStreamMessage(8, 1, time, audio);
        }
        return true;
    });
    withNatives(10, [&](CorePlayer& player) {
        g_streamHeard.clear();
        ScriptObject* connection = connectedConnection(player, server);
        ScriptObject* stream = createdStream(player, connection, true);
        setStreamMethod(player, stream, "onTextData", &hearTextData);
        LegacyNetStream* engine = LegacyNetStream::of(stream);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->streamId(), 1u);
        EXPECT_EQ(streamNumber(player, stream, "videocodec"), 2048);
        EXPECT_EQ(streamNumber(player, stream, "audiocodec"), 128);

        streamOperation(player, stream, 4, {streamText(player, "0.5")});
        EXPECT_EQ(streamNumber(player, stream, "bufferTime"), 0.5);
        RtmpTestMessage bufferLength;
        ASSERT_TRUE(server.waitForMessage(
            [](const RtmpTestMessage& m) {
                return m.type == 4 && m.payload.size() == 10 && m.payload[1] == 3;
            },
            &bufferLength, 5000));
        EXPECT_EQ(bufferLength.payload, (std::vector<uint8_t>{0, 3, 0, 0, 0, 1, 0, 0, 0x01, 0xF4}))
            << "SetBufferLength: the stream id and 500 ms";

        playStream(player, stream, "clip");
        ASSERT_TRUE(
            serviceStreamsUntil(player, [] { return streamHeard("stream NetStream.Buffer.Full status"); }));
        ASSERT_FALSE(g_streamHeard.empty());
        const auto start =
            std::find(g_streamHeard.begin(), g_streamHeard.end(), "stream NetStream.Play.Start status");
        const auto full =
            std::find(g_streamHeard.begin(), g_streamHeard.end(), "stream NetStream.Buffer.Full status");
        EXPECT_LT(start, full) << "the server's start comes first";
        EXPECT_TRUE(serviceStreamsUntil(player, [] { return streamHeard("onTextData hello"); }));
        EXPECT_EQ(engine->currentStreamName(), "clip");
        RtmpTestMessage play;
        ASSERT_TRUE(server.waitForMessage(
            [](const RtmpTestMessage& m) {
                if (m.type != 20 || m.streamId != 1)
                    return false;
                const std::vector<Amf0Value> values = net_testing::decodeAmf0(m.payload);
                return values.size() >= 4 && values[0].text == "play" && values[3].text == "clip";
            },
            &play, 5000));
        EXPECT_FALSE(streamHeard("connection NetStream.Play.Start status"));

        streamOperation(player, stream, 0, {});
        EXPECT_EQ(engine->streamMode(), NetStreamEngine::kIdle);
    });
}

TEST_F(NetStreamNativesTest, AnErrorNoHandlerTookReachesTheConnection) {
    RtmpTestServer server;
    server.setCommandHandler([](RtmpTestServer& s, const std::vector<Amf0Value>& values) {
        if (values.empty() || values[0].text != "play")
            return false;
        s.sendStreamStatus(1, "NetStream.Play.StreamNotFound", "error", "no such clip");
        return true;
    });
    withNatives(10, [&](CorePlayer& player) {
        g_streamHeard.clear();
        ScriptObject* connection = connectedConnection(player, server);
        ScriptObject* unheard = createdStream(player, connection, false);
        g_streamHeard.clear();
        playStream(player, unheard, "missing");
        ASSERT_TRUE(serviceStreamsUntil(player, [] { return !g_streamHeard.empty(); }));
        EXPECT_EQ(g_streamHeard, std::vector<std::string>{"connection NetStream.Play.StreamNotFound error"});
        streamOperation(player, unheard, 0, {});
    });
}

TEST_F(NetStreamNativesTest, ConstructionNeedsAConnectedNetConnectionAndGettersAnswerZeroWithoutAnEngine) {
    withNatives(10, [&](CorePlayer& player) {
        ScriptObject* connection = legacy_testing::newKeptObject(player);
        ScriptObject* stream = legacy_testing::newKeptObject(player);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 200, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(connection)});
        EXPECT_EQ(LegacyNetStream::of(stream), nullptr) << "an unconnected NetConnection makes no stream";
        EXPECT_NE(stream->kind(), kObjectKindNetStream);
        EXPECT_EQ(player.atomToNumber(streamOperation(player, stream, 300, {}), 0), 0);
        EXPECT_EQ(streamOperation(player, stream, 454, {}), ScriptAtom::boolean(false));
        EXPECT_EQ(streamOperation(player, stream, 202, {}), ScriptAtom::undefined());
    });
}

// The times the stream object's own "seek" was called with.
std::vector<double> g_seekTimes;

void recordSeek(NativeCallInfo* call) {
    g_seekTimes.push_back(call->argc >= 1 ? call->player->atomToNumber(call->argv[0], 0) : -1);
}

TEST_F(NetStreamNativesTest, AReseekCallsTheObjectsOwnSeekWithTheTimeInSeconds) {
    withNatives(10, [&](CorePlayer& player) {
        ScriptObject* connectionObject = legacy_testing::newKeptObject(player);
        connectionObject->setKind(kObjectKindNetConnection);
        LegacyNetConnection::setConnectedMember(&player, connectionObject, true);
        auto* connection = new LegacyNetConnection(&player, "rtmp://127.0.0.1/app", connectionObject);
        ScriptObject* stream = legacy_testing::newKeptObject(player);
        stream->setProto(ScriptAtom::ofObject(legacy_testing::newKeptObject(player)), 0);
        setStreamMethod(player, stream, "seek", &recordSeek);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 200, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(connectionObject)});
        LegacyNetStream* engine = LegacyNetStream::of(stream);
        ASSERT_NE(engine, nullptr);
        g_seekTimes.clear();
        engine->reseekToCurrentTime();
        EXPECT_EQ(g_seekTimes, std::vector<double>{0});
        connection->closeFromScript();
        player.serviceNetConnections();
    });
}

constexpr int32_t kClipWidth = 160;
constexpr int32_t kClipHeight = 120;
constexpr int32_t kClipFrames = 24;
constexpr uint32_t kClipFrameSpacingMs = 100;

ScriptAtom videoOperation(CorePlayer& player, ScriptAtom video, intptr_t method,
                          std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &VideoNatives::dispatch, method, video, arguments).result;
}

TEST_F(NetStreamNativesTest, ALegacyVideoShowsTheStreamsFramesUntilDetached) {
    const std::vector<std::vector<uint8_t>> clip =
        sorensontest::encodeClip(kClipWidth, kClipHeight, kClipFrames);
    ASSERT_EQ(clip.size(), size_t(kClipFrames));
    RtmpTestServer server;
    server.setCommandHandler([&clip](RtmpTestServer& s, const std::vector<Amf0Value>& values) {
        if (values.empty() || values[0].text != "play")
            return false;
        s.sendUserControl(0, 1);
        s.sendStreamStatus(1, "NetStream.Play.Start", "status", "Started playing clip.");
        for (size_t i = 0; i < clip.size(); i++) {
            // A Sorenson key frame, then inter frames.
            std::vector<uint8_t> tag = {uint8_t(i == 0 ? 0x12 : 0x22)};
            tag.insert(tag.end(), clip[i].begin(), clip[i].end());
            s.sendStreamMessage(9, 1, uint32_t(i) * kClipFrameSpacingMs, tag);
        }
        return true;
    });
    withNatives(8, [&](CorePlayer& player) {
        g_streamHeard.clear();
        ScriptObject* connection = connectedConnection(player, server);
        ScriptObject* stream = createdStream(player, connection, true);
        LegacyNetStream* engine = LegacyNetStream::of(stream);
        ASSERT_NE(engine, nullptr);
        const ScriptAtom video =
            legacy_testing::placedObject(player, SCharacter::kVideoStream, 63, 3, &VideoNatives::dispatch);
        SObject* node = video.objectValue()->getScriptThread()->rootNode();
        videoOperation(player, video, 1, {ScriptAtom::ofObject(stream)});
        streamOperation(player, stream, 4, {legacy_testing::numberOf(player, 0.5)});
        playStream(player, stream, "clip");

        // Frames 1 and 10 as each is shown, within 30 dB of the pattern
        // they were encoded from.
        for (int32_t index : {1, 10}) {
            const int32_t time = index * int32_t(kClipFrameSpacingMs);
            ASSERT_TRUE(pumpUntil(player, [&] { return engine->lastFrameTime() >= time; }))
                << "frame " << index << ", last shown " << engine->lastFrameTime();
            SBitmapCore* shown = VideoDraw::currentPicture(*node);
            ASSERT_NE(shown, nullptr) << "frame " << index;
            ASSERT_EQ(shown->width(), kClipWidth);
            ASSERT_EQ(shown->height(), kClipHeight);
            const int32_t showing = engine->lastFrameTime() / int32_t(kClipFrameSpacingMs);
            EXPECT_GT(sorensontest::psnr(reinterpret_cast<const uint32_t*>(shown->bits()),
                                         sorensontest::patternFrame(kClipWidth, kClipHeight, showing),
                                         kClipWidth, kClipHeight, shown->rowBytes() / 4),
                      30.0)
                << "frame " << showing;
        }
        EXPECT_EQ(legacy_testing::numberValueOf(videoOperation(player, video, 32, {})), kClipWidth);

        // clear drops the picture until the next frame.
        videoOperation(player, video, 2, {});
        SBitmapCore* cleared = VideoDraw::currentPicture(*node);
        EXPECT_TRUE(cleared == nullptr || cleared->bits() == nullptr);

        // Detached, the node keeps no codec of the stream's and shows no
        // further frame.
        videoOperation(player, video, 1, {ScriptAtom::null()});
        EXPECT_EQ(node->videoCodec(), nullptr);
        EXPECT_EQ(node->aux().videoSource, nullptr);

        // Attached again and then taken off the stage, the node is
        // destroyed, and the stream goes on presenting into it through
        // collections without drawing into freed memory.
        videoOperation(player, video, 1, {ScriptAtom::ofObject(stream)});
        node->destroy();
        player.gc()->collect(false);
        const int32_t later = engine->lastFrameTime() + 3 * int32_t(kClipFrameSpacingMs);
        EXPECT_TRUE(pumpUntil(player,
                              [&] {
                                  player.gc()->collect(false);
                                  return engine->lastFrameTime() >= later;
                              }))
            << "last shown " << engine->lastFrameTime();
        streamOperation(player, stream, 0, {});
    });
}

// Camera.get and Microphone.get of the legacy classes, the microphone
// speaking Speex and hearing everything.
struct LegacyDevices {
    ScriptAtom camera;
    ScriptAtom microphone;
};

LegacyDevices legacyDevices(CorePlayer& player) {
    const ScriptAtom none = ScriptAtom::undefined();
    LegacyDevices devices;
    devices.camera = legacy_testing::callNative(player, &CameraNatives::dispatch, 200, none, {}).result;
    devices.microphone =
        legacy_testing::callNative(player, &MicrophoneNatives::dispatch, 200, none, {}).result;
    legacy_testing::callNative(player, &MicrophoneNatives::dispatch, 4, devices.microphone,
                               {legacy_testing::stringOf(player, "speex")});
    legacy_testing::callNative(player, &MicrophoneNatives::dispatch, 0, devices.microphone,
                               {legacy_testing::numberOf(player, 0)});
    return devices;
}

std::vector<RtmpTestMessage> receivedOfType(RtmpTestServer& server, uint8_t type) {
    std::vector<RtmpTestMessage> found;
    for (const RtmpTestMessage& message : server.received())
        if (message.type == type)
            found.push_back(message);
    return found;
}

// send reaches the server as a data message once the stream publishes; the
// info object carries the stream's figures; attach moves the stream to a
// connection whose server, like the first, keeps streams across
// connections, and the stream waits there for its new id.
TEST_F(NetStreamNativesTest, SendInfoAndAttachAnswerAsAScriptStreamsDo) {
    RtmpTestServer first(RtmpTestServer::Options{.capabilities = 0x20 | 31});
    RtmpTestServer second(RtmpTestServer::Options{.capabilities = 0x20 | 31});
    withNatives(8, [&](CorePlayer& player) {
        g_streamHeard.clear();
        ScriptObject* connection = connectedConnection(player, first);
        ScriptObject* stream = createdStream(player, connection, false);
        LegacyNetStream* engine = LegacyNetStream::of(stream);
        ASSERT_NE(engine, nullptr);
        constexpr intptr_t kSend = 3;
        streamOperation(player, stream, kSend, {streamText(player, "onCue"), legacy_testing::numberOf(player, 1)});
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 202, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), streamText(player, "publish"), ScriptAtom::null(),
                                    streamText(player, "live")});
        streamOperation(player, stream, kSend, {streamText(player, "onCue"), legacy_testing::numberOf(player, 2)});
        RtmpTestMessage sent;
        ASSERT_TRUE(first.waitForMessage([](const RtmpTestMessage& m) { return m.type == 18; }, &sent));
        EXPECT_EQ(sent.streamId, engine->streamId());
        const std::vector<Amf0Value> values = net_testing::decodeAmf0(sent.payload);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(values[0].text, "onCue");
        EXPECT_EQ(values[1].number, 2) << "nothing was sent before the stream published";

        const ScriptAtom info = streamOperation(player, stream, 343, {});
        ASSERT_TRUE(info.isObject());
        for (const NetStreamEngine::InfoFigure& figure : engine->infoFigures())
            EXPECT_GE(streamNumber(player, info.objectValue(), figure.name), 0) << figure.name;
        EXPECT_GT(streamNumber(player, info.objectValue(), "dataByteCount"), 0) << "the data message sent";

        g_streamHeard.clear();
        ScriptObject* other = connectedConnection(player, second);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 345, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(other)});
        EXPECT_EQ(engine->connection(), LegacyNetConnection::of(other));
        EXPECT_EQ(engine->streamId(), 0u) << "it waits for the new server's id";
        streamOperation(player, stream, 0, {});
    });
}

class LegacyStreamPublishingTest : public NetStreamNativesTest {
protected:
    void SetUp() override {
        NetStreamNativesTest::SetUp();
        m_previousSource = ioskit::installAudioInputSource(&m_tone);
        ioskit::clearQueuedCameraFrames();
    }
    void TearDown() override {
        // A closing input deactivates the session it activated.
        ioskit::AudioSession::shared().setActive(true);
        ioskit::installAudioInputSource(m_previousSource);
        NetStreamNativesTest::TearDown();
    }

private:
    ioskit::SyntheticAudioInput m_tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    ioskit::AudioInputSource* m_previousSource = nullptr;
};

TEST_F(LegacyStreamPublishingTest, ACameraAndAMicrophoneReachTheServerUntilDetached) {
    constexpr uint8_t kAudio = 8;
    constexpr uint8_t kVideo = 9;
    RtmpTestServer server;
    withNatives(8, [&](CorePlayer& player) {
        g_streamHeard.clear();
        ScriptObject* connection = connectedConnection(player, server);
        ScriptObject* stream = createdStream(player, connection, true);
        LegacyNetStream* engine = LegacyNetStream::of(stream);
        ASSERT_NE(engine, nullptr);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 202, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), streamText(player, "publish"),
                                    ScriptAtom::null(), streamText(player, "cam")});
        const LegacyDevices devices = legacyDevices(player);
        ASSERT_TRUE(devices.camera.isObject());
        ASSERT_TRUE(devices.microphone.isObject());
        streamOperation(player, stream, 2, {devices.camera});
        streamOperation(player, stream, 1, {devices.microphone});
        ASSERT_TRUE(pumpUntil(player,
                              [&] {
                                  return receivedOfType(server, kVideo).size() >= 4 &&
                                         receivedOfType(server, kAudio).size() >= 4;
                              }))
            << receivedOfType(server, kVideo).size() << " video, " << receivedOfType(server, kAudio).size()
            << " audio";
        const std::vector<RtmpTestMessage> video = receivedOfType(server, kVideo);
        EXPECT_EQ(video.front().payload.at(0), 0x12) << "a Sorenson key frame first";
        for (const RtmpTestMessage& message : video) {
            EXPECT_EQ(message.streamId, engine->streamId());
            EXPECT_EQ(message.payload.at(0) & 0x0F, 2) << "Sorenson";
        }
        for (const RtmpTestMessage& message : receivedOfType(server, kAudio)) {
            EXPECT_EQ(message.streamId, engine->streamId());
            EXPECT_EQ(message.payload.at(0) >> 4, 11) << "Speex";
        }

        // Anything that is no object lets each device go: an empty audio
        // message ends the sound, and the camera stops capturing.
        streamOperation(player, stream, 2, {ScriptAtom::null()});
        streamOperation(player, stream, 1, {ScriptAtom::undefined()});
        ASSERT_TRUE(pumpUntil(player, [&] {
            const std::vector<RtmpTestMessage> audio = receivedOfType(server, kAudio);
            return !audio.empty() && audio.back().payload.empty();
        })) << "an empty audio message ends the sound";
        auto* camera =
            static_cast<CameraInstance*>(devices.camera.objectValue()->auxiliaryData()->nativeData());
        EXPECT_FALSE(camera->inUse());
        EXPECT_EQ(engine->camera(), nullptr);
        EXPECT_EQ(engine->microphone(), nullptr);

        // A snapshot (any second argument) sends one frame and lets the
        // stream go.
        const size_t before = receivedOfType(server, kVideo).size();
        streamOperation(player, stream, 2, {devices.camera, legacy_testing::numberOf(player, 0)});
        ASSERT_TRUE(pumpUntil(player, [&] { return engine->camera() == nullptr; }));
        EXPECT_TRUE(pumpUntil(player, [&] { return receivedOfType(server, kVideo).size() == before + 1; }));
        streamOperation(player, stream, 0, {});
    });
}

}  // namespace
}  // namespace natives_testing
