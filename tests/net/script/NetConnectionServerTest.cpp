// A script NetConnection against the suite's RTMP server on 127.0.0.1: it
// connects and hears the server's answer, calls with and without a
// Responder, answers the server's calls, answers pings, and closes; a
// connect that reaches no server fails, and the transport attempts follow
// the fallbacks and the proxy type. The player's connection service runs
// on the test's thread, as the idle pass runs it.
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "media/audio/SoundMix.h"
#include "media/video/StreamVideoOutput.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContextTable.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/url/UrlResolution.h"
#include "platform/ioskit/AudioCapture.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "player/util/MessageQueue.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "tests/RealTimeWait.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/p2p/connection/RecordingOwner.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"
#include "tests/net/script/LoopbackRelay.h"
#include "tests/net/script/LoopbackRtmptServer.h"
#include "tests/net/script/RealTimeNetScriptTest.h"
#include "tests/net/stream/TestMediaComponent.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"

namespace net_script_testing {
namespace {

using net_testing::Amf0Value;
using net_testing::RtmpTestMessage;
using net_testing::RtmpTestServer;
using PlayerScript::NetConnectionObject;

namespace LogBlock = NetTests::Loads;
namespace LogGlobals = LogBlock::Script_NetLoadTest::Global::Name;
const Nerith::AotAbcDescriptor* const kLogBlocks[] = {&LogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLogBlockTable{kLogBlocks, 1};

class NetConnectionServerTest : public RealTimeNetScriptTest {
protected:
    // A stream that never built its decoder never took the component
    // installed for it.
    void TearDown() override {
        stream_testing::TestMediaComponent::forgetInstalled();
        RealTimeNetScriptTest::TearDown();
    }

    template <class Body>
    void withLog(Body&& body) {
        withLoadedContent(kApplication, kLogBlockTable, LogBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                              body(player, core, loaded.toplevel, loaded);
                          });
    }
    // A NetConnection whose "netStatus" events the log hears.
    static NetConnectionObject* heardConnection(PlayerToplevel* toplevel, PlayerAvmCore& core, ContentBlock& loaded,
                                                Nerith::ScriptInstance** log) {
        auto* connection = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
        *log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        call(toplevel, (*log)->toValue(), "listenFor", {connection->toValue(), textValue(core, "netStatus")});
        return connection;
    }
    // The codes of the status events heard, in order.
    static std::vector<std::string> codes(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log) {
        std::vector<std::string> heard;
        auto* events = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
        for (uint32_t i = 0; i < events->getLength(); i++) {
            const Nerith::TaggedValue info = get(toplevel, events->getIndexedProperty(i), "info");
            std::string code = textOf(core, get(toplevel, info, "code"));
            const Nerith::TaggedValue description = get(toplevel, info, "description");
            if (Nerith::isStringValue(description))
                code += " (" + textOf(core, description) + ")";
            heard.push_back(code);
        }
        return heard;
    }
    // Two script connections to the rendezvous server, connected, each with
    // a NetGroup of the groupspec whose "netStatus" events a log hears.
    struct TwoGroupMembers {
        Nerith::ScriptInstance* connectionLogs[2] = {};
        NetConnectionObject* connections[2] = {};
        Nerith::ScriptInstance* groups[2] = {};
        Nerith::ScriptInstance* groupLogs[2] = {};
    };
    static void joinTwoGroupMembers(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                    ContentBlock& loaded, const rtmfptest::RtmfpTestServer& server,
                                    const char* groupspec, TwoGroupMembers& members) {
        for (int i = 0; i < 2; i++) {
            members.connections[i] = heardConnection(toplevel, core, loaded, &members.connectionLogs[i]);
            ASSERT_EQ(raised(core, [&] {
                          call(toplevel, members.connections[i]->toValue(), "connect",
                               {textValue(core, server.uri().c_str())});
                      }).name,
                      "");
        }
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return members.connections[0]->get_connected() && members.connections[1]->get_connected();
        }));
        for (int i = 0; i < 2; i++) {
            members.groupLogs[i] = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
            ASSERT_EQ(raised(core, [&] {
                          members.groups[i] = make(toplevel, Abc::NetGroup::kClassId,
                                                   {members.connections[i]->toValue(), textValue(core, groupspec)});
                          call(toplevel, members.groupLogs[i]->toValue(), "listenFor",
                               {members.groups[i]->toValue(), textValue(core, "netStatus")});
                      }).name,
                      "");
        }
    }
    static std::string serverUrl(const RtmpTestServer& server) {
        return "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
    }
    // The AMF0 values of a command the server received.
    static std::vector<Amf0Value> valuesOf(const RtmpTestMessage& message) {
        return net_testing::decodeAmf0(message.payload);
    }
    static bool isCommandNamed(const RtmpTestMessage& message, const char* name) {
        if (message.type != 20)
            return false;
        const std::vector<Amf0Value> values = valuesOf(message);
        return !values.empty() && values[0].kind == Amf0Value::kString && values[0].text == name;
    }

    // A connection in AMF0 to the RTMP test server, once connected (null,
    // the test failed, when it did not connect); `*log` hears its status.
    static NetConnectionObject* connectedTo(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            ContentBlock& loaded, const RtmpTestServer& server,
                                            Nerith::ScriptInstance** log) {
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, log);
        const Raised error = raised(core, [&] {
            set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
            call(toplevel, connection->toValue(), "connect", {textValue(core, serverUrl(server).c_str())});
        });
        EXPECT_EQ(error.name, "") << error.message;
        const bool connected = serviceUntil(&player, [&] { return connection->get_connected(); });
        EXPECT_TRUE(connected);
        return error.name.empty() && connected ? connection : nullptr;
    }
    // Two script connections to the rendezvous server; the first's stream
    // publishes "cam" to peers.
    struct PeerStage {
        NetConnectionObject* publishing = nullptr;
        NetConnectionObject* playing = nullptr;
        Nerith::ScriptInstance* publisher = nullptr;
        std::string publisherId;
    };
    static void openPeerStage(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded,
                              const rtmfptest::RtmfpTestServer& server, PeerStage& stage) {
        Nerith::ScriptInstance* logs[2] = {};
        stage.publishing = heardConnection(toplevel, core, loaded, &logs[0]);
        stage.playing = heardConnection(toplevel, core, loaded, &logs[1]);
        for (NetConnectionObject* connection : {stage.publishing, stage.playing})
            ASSERT_EQ(raised(core, [&] {
                          call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                      }).name,
                      "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return stage.publishing->get_connected() && stage.playing->get_connected(); }));
        stage.publisherId = textOf(core, get(toplevel, stage.publishing->toValue(), "nearID"));
        ASSERT_EQ(raised(core, [&] {
                      stage.publisher = make(toplevel, Abc::NetStream::kClassId,
                                             {stage.publishing->toValue(), textValue(core, "directConnections")});
                      call(toplevel, stage.publisher->toValue(), "publish", {textValue(core, "cam")});
                  }).name,
                  "");
    }
    // The peer stage's test around `body`: loopback addresses, the
    // rendezvous server, a test component for the viewers; the stage is
    // open when the body runs.
    void withPeerStage(const std::function<void(CTPlayer&, PlayerAvmCore&, PlayerToplevel*, ContentBlock&, PeerStage&,
                                                stream_testing::TestMediaComponent*)>& body) {
        RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
        rtmfptest::RtmfpTestServer server;
        auto* component = stream_testing::TestMediaComponent::make();
        withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
            PeerStage stage;
            openPeerStage(player, core, toplevel, loaded, server, stage);
            if (!HasFatalFailure())
                body(player, core, toplevel, loaded, stage, component);
        });
        component->release();
        NetConnectionIO::reapRetired(true);
        RtmfpConnection::setBindAddresses(nullptr, nullptr);
    }
    // A stream of the second connection that plays "cam" live from the
    // publisher, decoding into `component`, once it heard Play.Start;
    // `status` logs its status events.
    static void playFromPublisher(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded,
                                  const PeerStage& stage, stream_testing::TestMediaComponent* component,
                                  Nerith::ScriptInstance** viewer, Nerith::ScriptInstance** status) {
        *status = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        ASSERT_EQ(raised(core, [&] {
                      *viewer = make(toplevel, Abc::NetStream::kClassId,
                                     {stage.playing->toValue(), textValue(core, stage.publisherId.c_str())});
                      call(toplevel, (*status)->toValue(), "listenFor", {(*viewer)->toValue(), textValue(core, "netStatus")});
                      set(toplevel, (*viewer)->toValue(), "bufferTime", core.doubleToValue(0));
                  }).name,
                  "");
        stream_testing::TestMediaComponent::install(*static_cast<PlayerScript::NetStreamObject*>(*viewer)->engine(),
                                                    component);
        ASSERT_EQ(raised(core, [&] { call(toplevel, (*viewer)->toValue(), "play", {textValue(core, "cam")}); }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return heardCode(core, toplevel, *status, "NetStream.Play.Start"); }))
            << ::testing::PrintToString(codes(core, toplevel, *status));
    }
    // Whether a status heard begins with `code` (its description follows).
    static bool heardCode(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log,
                          const std::string& code) {
        const std::vector<std::string> heard = codes(core, toplevel, log);
        return std::any_of(heard.begin(), heard.end(), [&](const std::string& one) { return one.rfind(code, 0) == 0; });
    }
    static PlayerScript::BoundNetStreamEngine* engineOf(Nerith::TaggedValue stream) {
        auto* object = static_cast<PlayerScript::NetStreamObject*>(Nerith::scriptObjectOf(stream));
        return dynamic_cast<PlayerScript::BoundNetStreamEngine*>(object->engine());
    }
    static Nerith::ArrayObject* subscribersOf(PlayerToplevel* toplevel, Nerith::ScriptInstance* publisher) {
        return static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, publisher->toValue(), "peerStreams")));
    }
    static RtmfpConnection* rtmfpOf(NetConnectionObject* connection) {
        return connection->engine()->io()->rtmfp();
    }
};

TEST_F(NetConnectionServerTest, ConnectsCallsAnswersTheServerAndCloses) {
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const Nerith::TaggedValue value = connection->toValue();
        // XML documents keep what reaches them: the client takes the
        // server's "parseXML" call, the Responder's result function is
        // another document's parseXML.
        Nerith::ScriptInstance* client = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* results = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        auto textIn = [&](Nerith::ScriptInstance* document) {
            return textOf(core, call(toplevel, document->toValue(), "toString"));
        };
        Nerith::ScriptInstance* responder = make(toplevel, Abc::Responder::kClassId,
                                                 {get(toplevel, results->toValue(), "parseXML"), Nerith::kNullObjectValue});
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, value, "client", client->toValue());
                      set(toplevel, value, "objectEncoding", core.intToValue(0));
                      call(toplevel, value, "connect", {textValue(core, serverUrl(server).c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Success (Connection succeeded.)"});
        EXPECT_TRUE(connection->get_connected());
        EXPECT_EQ(textOf(core, get(toplevel, value, "protocol")), "rtmp");

        RtmpTestMessage connect;
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "connect"); },
                                          &connect));
        const std::vector<Amf0Value> command = valuesOf(connect);
        ASSERT_GE(command.size(), 3u);
        EXPECT_EQ(command[1].number, 1);
        const Amf0Value& info = command[2];
        ASSERT_NE(info.property("app"), nullptr);
        EXPECT_EQ(info.property("app")->text, "app");
        EXPECT_EQ(info.property("tcUrl")->text, serverUrl(server));
        EXPECT_EQ(info.property("capabilities")->number, 232);
        EXPECT_EQ(info.property("audioCodecs")->number, 2551);
        EXPECT_EQ(info.property("videoCodecs")->number, 124);
        EXPECT_EQ(info.property("objectEncoding")->number, 0);

        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, value, "call",
                           {textValue(core, "m"), Nerith::kNullObjectValue, core.intToValue(1), core.intToValue(2)});
                      call(toplevel, value, "call", {textValue(core, "echo"), responder->toValue(), textValue(core, "hi")});
                  }).name,
                  "");
        RtmpTestMessage m;
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& x) { return isCommandNamed(x, "m"); }, &m));
        const std::vector<Amf0Value> plain = valuesOf(m);
        ASSERT_EQ(plain.size(), 5u);
        EXPECT_EQ(plain[1].number, 0);
        EXPECT_EQ(plain[2].kind, Amf0Value::kNull);
        EXPECT_EQ(plain[3].number, 1);
        EXPECT_EQ(plain[4].number, 2);
        ASSERT_TRUE(serviceUntil(&player, [&] { return textIn(results) == "hi"; })) << textIn(results);

        // Calls from the server: one the client has, one it lacks, and a ping.
        server.callClient("parseXML", 5, {Amf0Value::str("<a/>")});
        server.callClient("missing", 6, {});
        server.sendUserControl(6, 1234);
        RtmpTestMessage answer;
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return server.waitForMessage([](const RtmpTestMessage& x) { return isCommandNamed(x, "_error"); }, &answer,
                                         0);
        }));
        const std::vector<Amf0Value> failed = valuesOf(answer);
        ASSERT_EQ(failed.size(), 4u);
        EXPECT_EQ(failed[1].number, 6);
        ASSERT_NE(failed[3].property("code"), nullptr);
        EXPECT_EQ(failed[3].property("code")->text, "NetConnection.Call.Failed");
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& x) { return isCommandNamed(x, "_result"); }, &answer));
        const std::vector<Amf0Value> result = valuesOf(answer);
        ASSERT_EQ(result.size(), 4u);
        EXPECT_EQ(result[1].number, 5);
        EXPECT_EQ(result[3].kind, Amf0Value::kUndefined) << "parseXML answers nothing";
        EXPECT_EQ(textIn(client), "<a />");
        RtmpTestMessage pong;
        ASSERT_TRUE(server.waitForType(4, &pong));
        EXPECT_EQ(pong.payload, (std::vector<uint8_t>{0, 7, 0, 0, 0x04, 0xD2}));

        ASSERT_EQ(raised(core, [&] { call(toplevel, value, "close"); }).name, "");
        EXPECT_FALSE(connection->get_connected());
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.Closed");
        EXPECT_TRUE(Nerith::isNull(get(toplevel, value, "uri")));
    });
}

TEST_F(NetConnectionServerTest, AConnectNoServerAnswersFailsAndTheEncodingsMustAgree) {
    // A port nobody listens on: bound, then let go.
    int32_t deadPort = 0;
    {
        RtmpTestServer gone;
        deadPort = gone.port();
    }
    RtmpTestServer silent(RtmpTestServer::Options{.answerObjectEncoding = false});
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const std::string url = "rtmp://127.0.0.1:" + std::to_string(deadPort) + "/app";
        ASSERT_EQ(raised(core, [&] { call(toplevel, connection->toValue(), "connect", {textValue(core, url.c_str())}); }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Failed"});
        EXPECT_FALSE(connection->get_connected());

        // objectEncoding 3 (the default) with an answer that names none.
        Nerith::ScriptInstance* log3 = nullptr;
        NetConnectionObject* amf3 = heardConnection(toplevel, core, loaded, &log3);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, amf3->toValue(), "connect", {textValue(core, serverUrl(silent).c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log3).size() >= 2; }));
        EXPECT_EQ(codes(core, toplevel, log3), (std::vector<std::string>{"NetConnection.Connect.Failed (objectEncoding error)",
                                                                         "NetConnection.Connect.Closed"}));
        RtmpTestMessage connect;
        ASSERT_TRUE(silent.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "connect"); }, &connect));
        EXPECT_EQ(valuesOf(connect)[2].property("objectEncoding")->number, 3);
    });
}

TEST_F(NetConnectionServerTest, AFailedReaderEndsTheConnection) {
    // Version byte 6 fails the reader before the answer to connect; a Set
    // Chunk Size of 0 fails it after.
    RtmpTestServer oldServer(RtmpTestServer::Options{.version = 6});
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* refused = heardConnection(toplevel, core, loaded, &log);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, refused->toValue(), "connect", {textValue(core, serverUrl(oldServer).c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Failed"});

        Nerith::ScriptInstance* log2 = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &log2);
        ASSERT_NE(connection, nullptr);
        server.sendU32Control(1, 0);
        ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log2).size() >= 2; }));
        EXPECT_EQ(codes(core, toplevel, log2).back(), "NetConnection.Connect.Closed");
        EXPECT_FALSE(connection->get_connected());
    });
}

// One message in chunks of 128 bytes on chunk stream `chunkStream`, cut
// after `sent` payload bytes (the whole payload by default).
std::vector<uint8_t> rawMessage(uint8_t chunkStream, uint8_t type, const std::vector<uint8_t>& payload,
                                size_t sent = SIZE_MAX) {
    const uint32_t length = uint32_t(payload.size());
    std::vector<uint8_t> out = {
        chunkStream, 0, 0, 0, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), type, 0, 0, 0, 0};
    sent = std::min(sent, payload.size());
    for (size_t done = 0; done < sent; done += 128) {
        if (done > 0)
            out.push_back(uint8_t(0xC0 | chunkStream));
        out.insert(out.end(), payload.begin() + long(done),
                   payload.begin() + long(std::min(done + 128, sent)));
    }
    return out;
}

// A peer that answers the client's connect with these bytes and then says
// nothing more (no bytes: it never answers at all).
struct StalledPeer {
    const char* name;
    RtmpTestServer::Options options;
    std::vector<uint8_t> answer;
    // A malformed message ends the connect at once; anything else waits
    // for the connect time-out.
    bool malformed;
};

std::vector<StalledPeer> stalledPeers() {
    const std::vector<uint8_t> result =
        net_testing::encodeAmf0({Amf0Value::str("_result"), Amf0Value::num(1),
                                 Amf0Value::object({{"fmsVer", Amf0Value::str("TEST/1,0,0,0")}}),
                                 Amf0Value::object({{"level", Amf0Value::str("status")},
                                                    {"code", Amf0Value::str("NetConnection.Connect.Success")},
                                                    {"objectEncoding", Amf0Value::num(0)}})});
    std::vector<uint8_t> hugeChunks = rawMessage(2, 1, RtmpTestServer::u32(0x7FFFFFFF));
    const std::vector<uint8_t> cut = rawMessage(3, 20, result, 10);
    hugeChunks.insert(hugeChunks.end(), cut.begin(), cut.end());
    // fmt 3 chunks on chunk streams 320, 321, ... that never had a header.
    std::vector<uint8_t> chain;
    for (uint8_t i = 0; i < 16; i++)
        chain.insert(chain.end(), {0xC1, i, 1});
    return {
        {"accepts and never answers", {.answerHandshake = false}, {}, false},
        {"answers the handshake only", {}, {}, false},
        {"a chunk size of 0x7FFFFFFF and a cut message", {}, hugeChunks, false},
        {"a cut _result", {}, rawMessage(3, 20, result, result.size() / 2), false},
        {"a message of type 0x55", {}, rawMessage(3, 0x55, {1, 2, 3, 4}), true},
        {"a message of type 0", {}, rawMessage(3, 0, {1, 2, 3, 4}), true},
        {"a chain of three-byte chunk stream ids", {}, chain, true},
        {"a window acknowledgement size of 0", {}, rawMessage(2, 5, RtmpTestServer::u32(0)), true},
    };
}

// Every connect ends with a status: a peer that stalls it fails it within
// the connect time-out, a malformed message at once; either way the
// connection lets go of its socket.
TEST_F(NetConnectionServerTest, EveryConnectToAStalledOrMalformedPeerFailsWithinTheConnectTimeOut) {
    const std::vector<StalledPeer> peers = stalledPeers();
    std::vector<std::unique_ptr<RtmpTestServer>> servers;
    for (const StalledPeer& peer : peers) {
        servers.push_back(std::make_unique<RtmpTestServer>(RtmpTestServer::Options{
            .answerConnect = false, .answerHandshake = peer.options.answerHandshake}));
        const std::vector<uint8_t> answer = peer.answer;
        servers.back()->setCommandHandler(
            [answer](RtmpTestServer& server, const std::vector<Amf0Value>& values) {
                if (!values.empty() && values[0].text == "connect" && !answer.empty())
                    server.sendRaw(answer);
                return true;
            });
    }
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        // On the stack, where the collector sees them.
        constexpr size_t kPeers = 8;
        ASSERT_EQ(peers.size(), kPeers);
        Nerith::ScriptInstance* logs[kPeers] = {};
        NetConnectionObject* connections[kPeers] = {};
        std::vector<std::chrono::milliseconds> endedAfter(peers.size(), std::chrono::milliseconds(-1));
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < peers.size(); i++) {
            connections[i] = heardConnection(toplevel, core, loaded, &logs[i]);
            ASSERT_EQ(raised(core,
                             [&] {
                                 set(toplevel, connections[i]->toValue(), "objectEncoding",
                                     core.intToValue(0));
                                 call(toplevel, connections[i]->toValue(), "connect",
                                      {textValue(core, serverUrl(*servers[i]).c_str())});
                             })
                          .name,
                      "");
        }
        serviceUntil(&player, [&] {
            bool all = true;
            for (size_t i = 0; i < peers.size(); i++) {
                if (endedAfter[i].count() < 0 && !codes(core, toplevel, logs[i]).empty())
                    endedAfter[i] = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start);
                all = all && endedAfter[i].count() >= 0;
            }
            return all;
        });
        const std::chrono::milliseconds timeOut(NetConnectionCore::kConnectTimeoutMs);
        for (size_t i = 0; i < peers.size(); i++) {
            SCOPED_TRACE(peers[i].name);
            EXPECT_EQ(codes(core, toplevel, logs[i]),
                      std::vector<std::string>{"NetConnection.Connect.Failed"});
            EXPECT_FALSE(connections[i]->get_connected());
            if (peers[i].malformed) {
                EXPECT_GE(endedAfter[i].count(), 0);
                EXPECT_LT(endedAfter[i], timeOut / 2) << "a malformed message ends the connect at once";
            } else {
                EXPECT_GE(endedAfter[i], timeOut - std::chrono::milliseconds(100));
            }
            EXPECT_TRUE(servers[i]->waitForClientsEnded(1)) << "the socket was let go";
        }
    });
}

TEST_F(NetConnectionServerTest, AMalformedCommandLeavesTheRestForTheNextFrame) {
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &log);
        ASSERT_NE(connection, nullptr);
        server.sendCommand({Amf0Value::str("onStatus"), Amf0Value::num(0)});
        server.sendCommand({Amf0Value::str("onStatus"), Amf0Value::num(0), Amf0Value::null(),
                            Amf0Value::object({{"code", Amf0Value::str("Test.Later")}})});
        MessageChannel& channel = connection->engine()->commandChannel();
        for (RealTimeWait wait(std::chrono::milliseconds(10)); wait.next() && channel.incomingCount() < 2;) {
        }
        ASSERT_EQ(channel.incomingCount(), 2);
        player.serviceNetConnections();
        EXPECT_EQ(codes(core, toplevel, log).size(), 1u) << "the two-value command stopped the frame";
        player.serviceNetConnections();
        EXPECT_EQ(codes(core, toplevel, log).back(), "Test.Later");
    });
}

TEST_F(NetConnectionServerTest, TransportAttemptsFollowTheFallbacksAndTheProxyType) {
    struct Case {
        const char* proxyType;
        std::vector<std::pair<int32_t, int32_t>> attempts;  // port, transport number
    };
    const Case cases[] = {
        {"none", {{1935, 1}, {443, 1}, {80, 1}, {80, 3}}},
        {"CONNECTOnly", {{1935, 1}}},
    };
    for (const Case& c : cases) {
        NetConnectionIO::recordConnectAttempts(true);
        withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
            Nerith::ScriptInstance* log = nullptr;
            NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
            ASSERT_EQ(raised(core, [&] {
                          set(toplevel, connection->toValue(), "proxyType", textValue(core, c.proxyType));
                          call(toplevel, connection->toValue(), "connect", {textValue(core, "rtmp://127.0.0.1/app")});
                      }).name,
                      "");
            ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
            EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Failed"});
        });
        const std::vector<NetConnectionIO::ConnectAttempt> made = NetConnectionIO::recordedConnectAttempts();
        NetConnectionIO::stopRecordingConnectAttempts();
        ASSERT_EQ(made.size(), c.attempts.size()) << c.proxyType;
        for (size_t i = 0; i < made.size(); i++) {
            EXPECT_EQ(made[i].host, "127.0.0.1");
            EXPECT_EQ(made[i].port, c.attempts[i].first) << c.proxyType << " " << i;
            EXPECT_EQ(made[i].kind, c.attempts[i].second) << c.proxyType << " " << i;
        }
        if (std::string(c.proxyType) == "CONNECTOnly") {
            EXPECT_TRUE(made[0].viaProxy);
        }
    }
}

TEST_F(NetConnectionServerTest, AConnectProxyTunnelsTheConnectionOrRefusesIt) {
    RtmpTestServer server;
    struct Case {
        const char* statusLine;
        std::vector<std::string> heard;
        const char* proxyType;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 Connection established", {"NetConnection.Connect.Success (Connection succeeded.)"}, "CONNECTOnly"},
        {"HTTP/1.1 401 Unauthorized", {"NetConnection.Connect.ProxyAuthFailed", "NetConnection.Connect.Failed"}, "CONNECT"},
        // An answer of 11 bytes (with its blank line) is no answer.
        {"HTTP/1.", {"NetConnection.Connect.Failed"}, "CONNECTOnly"},
    };
    for (const Case& c : cases) {
        LoopbackRelay proxy = LoopbackRelay::proxy(server.port(), c.statusLine);
        NetConnectionIO::setProxyAnswer("127.0.0.1", proxy.port());
        // A port nobody listens on fails the direct attempt "CONNECT" makes first.
        int32_t deadPort = 0;
        {
            RtmpTestServer gone;
            deadPort = gone.port();
        }
        const int32_t port = std::string(c.proxyType) == "CONNECT" ? deadPort : server.port();
        withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
            Nerith::ScriptInstance* log = nullptr;
            NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
            const std::string url = "rtmp://127.0.0.1:" + std::to_string(port) + "/app";
            ASSERT_EQ(raised(core, [&] {
                          set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
                          set(toplevel, connection->toValue(), "proxyType", textValue(core, c.proxyType));
                          call(toplevel, connection->toValue(), "connect", {textValue(core, url.c_str())});
                      }).name,
                      "");
            ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log).size() >= c.heard.size(); }));
            EXPECT_EQ(codes(core, toplevel, log), c.heard) << c.statusLine;
            if (connection->get_connected()) {
                EXPECT_EQ(textOf(core, get(toplevel, connection->toValue(), "connectedProxyType")), "CONNECT");
            }
            const std::string blank = player.getContentVersion() < 17 ? " " : "";
            EXPECT_EQ(proxy.request(), "CONNECT 127.0.0.1:" + std::to_string(port) + " HTTP/1.1" + blank + "\r\n\r\n");
            call(toplevel, connection->toValue(), "close");
        });
        NetConnectionIO::clearProxyAnswer();
    }
}

TEST_F(NetConnectionServerTest, RtmpsConnectsOverVerifiedTlsOrSaysWhyNot) {
    loopback_tls::KeyAndCertificate authority;
    loopback_tls::KeyAndCertificate stranger;
    loopback_tls::makeCertificate(authority, "Connection Authority", nullptr, -1, 30, 1);
    loopback_tls::makeCertificate(stranger, "Unknown Authority", nullptr, -1, 30, 2);
    ioskit::addTrustedCertificates(loopback_tls::pemOf(authority.certificate));
    struct Case {
        const char* name;
        const loopback_tls::KeyAndCertificate* issuer;
        long fromDays;
        long toDays;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"localhost", &authority, -1, 30, {"NetConnection.Connect.Success (Connection succeeded.)"}},
        {"localhost", &authority, -30, -1, {"NetConnection.Connect.CertificateExpired", "NetConnection.Connect.Failed"}},
        {"other.example", &authority, -1, 30,
         {"NetConnection.Connect.CertificatePrincipalMismatch", "NetConnection.Connect.Failed"}},
        {"localhost", &stranger, -1, 30, {"NetConnection.Connect.CertificateUntrustedSigner", "NetConnection.Connect.Failed"}},
    };
    long serial = 100;
    for (const Case& c : cases) {
        RtmpTestServer server;
        loopback_tls::KeyAndCertificate identity;
        loopback_tls::makeCertificate(identity, c.name, c.issuer, c.fromDays, c.toDays, serial++);
        LoopbackRelay tls = LoopbackRelay::tls(server.port(), identity);
        withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
            Nerith::ScriptInstance* log = nullptr;
            NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
            const std::string url = "rtmps://localhost:" + std::to_string(tls.port()) + "/app";
            ASSERT_EQ(raised(core, [&] {
                          set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
                          set(toplevel, connection->toValue(), "proxyType", textValue(core, "best"));
                          call(toplevel, connection->toValue(), "connect", {textValue(core, url.c_str())});
                      }).name,
                      "");
            ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log).size() >= c.heard.size(); }));
            EXPECT_EQ(codes(core, toplevel, log), c.heard) << c.name;
            if (connection->get_connected()) {
                EXPECT_TRUE(get(toplevel, connection->toValue(), "usingTLS") == Nerith::kTrueValue);
                EXPECT_EQ(textOf(core, get(toplevel, connection->toValue(), "protocol")), "rtmp");
            } else {
                EXPECT_FALSE(server.waitForHandshake(0)) << "no byte reached the server";
            }
            call(toplevel, connection->toValue(), "close");
        });
    }
    ioskit::clearTrustedCertificates();
}

TEST_F(NetConnectionServerTest, RtmptCarriesTheConnectionOverHttp) {
    RtmpTestServer server;
    LoopbackRtmptServer tunnel(server.port());
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const Nerith::TaggedValue value = connection->toValue();
        Nerith::ScriptInstance* results = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* responder = make(toplevel, Abc::Responder::kClassId,
                                                 {get(toplevel, results->toValue(), "parseXML"), Nerith::kNullObjectValue});
        const std::string url = "rtmpt://127.0.0.1:" + std::to_string(tunnel.port()) + "/app";
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, value, "objectEncoding", core.intToValue(0));
                      call(toplevel, value, "connect", {textValue(core, url.c_str())});
                      call(toplevel, value, "call", {textValue(core, "echo"), responder->toValue(), textValue(core, "tunnelled")});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return textOf(core, call(toplevel, results->toValue(), "toString")) == "tunnelled"; }));
        EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Success (Connection succeeded.)"});
        EXPECT_EQ(textOf(core, get(toplevel, value, "protocol")), "rtmpt");
        EXPECT_EQ(textOf(core, get(toplevel, value, "connectedProxyType")), "HTTP");
        EXPECT_FALSE(get(toplevel, value, "usingTLS") == Nerith::kTrueValue);
        call(toplevel, value, "close");
        player.closeNetConnections();
        const std::vector<std::string> requests = tunnel.requests();
        ASSERT_GE(requests.size(), 4u);
        EXPECT_EQ(requests[0], "POST /zcs/ident2");
        EXPECT_EQ(requests[1], "POST /open/1");
        EXPECT_EQ(requests[2], "POST /send/T1/0");
        EXPECT_EQ(requests.back().rfind("POST /close/T1/", 0), 0u) << requests.back();
    });
}

TEST_F(NetConnectionServerTest, ANetStreamAsksTheServerForItsStreamOnce) {
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &log);
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(raised(core, [&] { make(toplevel, Abc::NetStream::kClassId, {connection->toValue()}); }).name, "");
        RtmpTestMessage created;
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "createStream"); },
                                          &created));
        const std::vector<Amf0Value> values = valuesOf(created);
        ASSERT_GE(values.size(), 3u);
        EXPECT_EQ(values[1].number, 2) << "a Responder waits for the stream id";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int asked = 0;
        for (const RtmpTestMessage& message : server.received())
            asked += isCommandNamed(message, "createStream") ? 1 : 0;
        EXPECT_EQ(asked, 1);
    });
}

// send() reaches the server as a data message on the stream once the
// stream publishes; before that it sends nothing.
TEST_F(NetConnectionServerTest, ASendFromAPublishingStreamReachesTheServer) {
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &log);
        ASSERT_NE(connection, nullptr);
        Nerith::ScriptInstance* stream = nullptr;
        ASSERT_EQ(raised(core, [&] { stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()}); }).name,
                  "");
        NetStreamEngine* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, stream->toValue(), "send", {textValue(core, "onCue"), core.intToValue(1)});
                      call(toplevel, stream->toValue(), "publish", {textValue(core, "live")});
                      call(toplevel, stream->toValue(), "send",
                           {textValue(core, "onCue"), core.intToValue(2), textValue(core, "x")});
                  }).name,
                  "");
        RtmpTestMessage sent;
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& m) { return m.type == 18; }, &sent));
        EXPECT_EQ(sent.streamId, 1u);
        const std::vector<Amf0Value> values = valuesOf(sent);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0].text, "onCue");
        EXPECT_EQ(values[1].number, 2) << "nothing was sent before the stream published";
        EXPECT_EQ(values[2].text, "x");
        call(toplevel, stream->toValue(), "close");
        call(toplevel, connection->toValue(), "close");
    });
}

// A server announcing capability bit 0x20: a connection whose transport
// ended stays bound while a NetStream uses it; a close hands it to the
// next frame's service, which drops it.
TEST_F(NetConnectionServerTest, AServerWithCapability32KeepsTheConnectionForItsStreams) {
    RtmpTestServer server(RtmpTestServer::Options{.capabilities = 0x20 | 31});
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        auto connect = [&] {
            ASSERT_EQ(raised(core, [&] {
                          set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
                          call(toplevel, connection->toValue(), "connect", {textValue(core, serverUrl(server).c_str())});
                      }).name,
                      "");
            ASSERT_TRUE(serviceUntil(&player, [&] { return connection->get_connected(); }));
        };
        connect();
        // Held on the stack for the conservative scan: a collection must not
        // take the stream while the connection is said to be kept for it.
        Nerith::ScriptInstance* stream = nullptr;
        ASSERT_EQ(raised(core, [&] { stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()}); }).name,
                  "");
        server.closeConnection();
        ASSERT_TRUE(serviceUntil(&player, [&] { return !connection->get_connected(); }));
        for (int pass = 0; pass < 3; pass++)
            player.serviceNetConnections();
        EXPECT_EQ(codes(core, toplevel, log), (std::vector<std::string>{
                                                  "NetConnection.Connect.Success (Connection succeeded.)",
                                                  "NetConnection.Connect.Closed"}));
        EXPECT_NE(connection->engine(), nullptr) << "kept for its stream";
        EXPECT_EQ(player.netConnectionCount(), 1u);
        ASSERT_EQ(raised(core, [&] { call(toplevel, connection->toValue(), "close"); }).name, "");
        EXPECT_EQ(connection->engine(), nullptr);
        EXPECT_EQ(codes(core, toplevel, log).size(), 2u) << "closed once";
        player.serviceNetConnections();
        EXPECT_EQ(player.netConnectionCount(), 0u) << "dropped though its stream lives";
        EXPECT_NE(stream, nullptr);

        // Closed while open: reported at once, dropped by the next service.
        connect();
        ASSERT_EQ(raised(core, [&] { call(toplevel, connection->toValue(), "close"); }).name, "");
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.Closed");
        EXPECT_EQ(player.netConnectionCount(), 1u);
        player.serviceNetConnections();
        EXPECT_EQ(player.netConnectionCount(), 0u);
        EXPECT_EQ(codes(core, toplevel, log).size(), 4u);
    });
}

// attach() moves a stream to another connection only when both servers
// keep streams across connections (capability 0x20): the new server is
// asked for the stream, and the stream's commands go to it from then on.
TEST_F(NetConnectionServerTest, AStreamMovesToAnotherConnectionWhenBothServersKeepStreams) {
    RtmpTestServer first(RtmpTestServer::Options{.capabilities = 0x20 | 31});
    RtmpTestServer second(RtmpTestServer::Options{.capabilities = 0x20 | 31});
    RtmpTestServer plain;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* logs[3] = {};
        NetConnectionObject* from = connectedTo(player, core, toplevel, loaded, first, &logs[0]);
        NetConnectionObject* to = connectedTo(player, core, toplevel, loaded, second, &logs[1]);
        NetConnectionObject* neither = connectedTo(player, core, toplevel, loaded, plain, &logs[2]);
        ASSERT_TRUE(from != nullptr && to != nullptr && neither != nullptr);
        Nerith::ScriptInstance* stream = nullptr;
        ASSERT_EQ(raised(core, [&] { stream = make(toplevel, Abc::NetStream::kClassId, {from->toValue()}); }).name, "");
        NetStreamEngine* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));

        ASSERT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "attach", {neither->toValue()}); }).name, "");
        EXPECT_EQ(engine->connection(), from->engine()) << "a server that keeps no streams takes none";
        ASSERT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "attach", {to->toValue()}); }).name, "");
        EXPECT_EQ(engine->connection(), to->engine());
        ASSERT_TRUE(second.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "createStream"); }));
        ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));
        ASSERT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "play", {textValue(core, "clip")}); }).name, "");
        RtmpTestMessage play;
        ASSERT_TRUE(second.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "play"); }, &play));
        EXPECT_EQ(play.streamId, 1u);
        for (const RtmpTestMessage& message : first.received())
            EXPECT_FALSE(isCommandNamed(message, "play")) << "the old server hears nothing of the moved stream";
        call(toplevel, stream->toValue(), "close");
        for (NetConnectionObject* connection : {from, to, neither})
            call(toplevel, connection->toValue(), "close");
    });
}

// The server plays "clip" on stream 1: StreamBegin, "NetStream.Play.Start",
// data (a "play" that is no call, a cue point, the sample-access grants) and
// ten video frames 100 ms apart (a keyframe first).
bool playClip(RtmpTestServer& server, const std::vector<Amf0Value>& values) {
    if (values.empty() || values[0].text != "play")
        return false;
    server.sendUserControl(0, 1);
    server.sendStreamStatus(1, "NetStream.Play.Start", "status", "Started playing clip.");
    server.sendStreamMessage(18, 1, 0, net_testing::encodeAmf0({Amf0Value::str("play"), Amf0Value::num(1)}));
    server.sendStreamMessage(18, 1, 0, net_testing::encodeAmf0({Amf0Value::str("onCuePoint"), Amf0Value::num(2)}));
    server.sendStreamMessage(18, 1, 0,
                             net_testing::encodeAmf0({Amf0Value::str("|RtmpSampleAccess"), Amf0Value::boolValue(true),
                                                      Amf0Value::boolValue(false)}));
    for (uint32_t frame = 0; frame < 10; frame++)
        server.sendStreamMessage(9, 1, frame * 100, {uint8_t(frame == 0 ? 0x12 : 0x22), 0, 0, 0});
    return true;
}

TEST_F(NetConnectionServerTest, ANetStreamPlaysTheServersStreamAndItsClockRuns) {
    RtmpTestServer server;
    server.setCommandHandler(playClip);
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* connectionLog = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &connectionLog);
        ASSERT_NE(connection, nullptr);
        Nerith::ScriptInstance* stream = nullptr;
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        // The client hears the cue point; a data message "play" is no call.
        Nerith::ScriptInstance* cues = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* client = toplevel->objectClass()->constructNoArguments();
        ASSERT_EQ(raised(core, [&] {
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                      set(toplevel, client->toValue(), "onCuePoint", get(toplevel, cues->toValue(), "parseXML"));
                      set(toplevel, stream->toValue(), "client", client->toValue());
                  }).name,
                  "");
        auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, stream->toValue(), "bufferTime", core.doubleToValue(0.5));
                      call(toplevel, stream->toValue(), "play", {textValue(core, "clip")});
                  }).name,
                  "");
        const Raised late = raised(core, [&] { set(toplevel, stream->toValue(), "useHardwareDecoder", Nerith::kFalseValue); });
        EXPECT_EQ(late.id, 2037) << "the decoder was chosen when playing started";
        RtmpTestMessage bufferLength;
        ASSERT_TRUE(server.waitForMessage(
            [](const RtmpTestMessage& m) { return m.type == 4 && m.payload.size() == 10 && m.payload[1] == 3; },
            &bufferLength));
        EXPECT_EQ(bufferLength.payload, (std::vector<uint8_t>{0, 3, 0, 0, 0, 1, 0, 0, 0x01, 0xF4}));
        RtmpTestMessage play;
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "play"); }, &play));
        EXPECT_EQ(play.streamId, 1u);
        EXPECT_EQ(valuesOf(play)[3].text, "clip");
        const std::vector<std::string> expected = {"NetStream.Play.Start (Started playing clip.)",
                                                   "NetStream.Buffer.Full"};
        ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log).size() >= 2; }))
            << codes(core, toplevel, log).size();
        EXPECT_EQ(codes(core, toplevel, log), expected);
        const double started = core.valueToNumber(get(toplevel, stream->toValue(), "time"));
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return core.valueToNumber(get(toplevel, stream->toValue(), "time")) >= started + 0.2;
        }));
        EXPECT_EQ(textOf(core, call(toplevel, cues->toValue(), "toString")), "2") << "the cue point's value";
        EXPECT_TRUE(engine->audioSampleAccess());
        EXPECT_FALSE(engine->videoSampleAccess()) << "the publisher granted audio only";
        const Nerith::TaggedValue info = get(toplevel, stream->toValue(), "info");
        EXPECT_GE(core.valueToNumber(get(toplevel, info, "videoByteCount")), 40) << "ten frames of four bytes";
        EXPECT_EQ(textOf(core, get(toplevel, info, "resourceName")), "clip");
        EXPECT_TRUE(get(toplevel, info, "isLive") == Nerith::kTrueValue);
        EXPECT_EQ(core.valueToNumber(get(toplevel, stream->toValue(), "currentFPS")), 0) << "nothing is presented";
        call(toplevel, stream->toValue(), "close");
        ASSERT_TRUE(server.waitForMessage([](const RtmpTestMessage& m) { return isCommandNamed(m, "closeStream"); }));
        EXPECT_EQ(core.valueToNumber(get(toplevel, stream->toValue(), "time")), 0);
    });
}

// A server that hands a closed stream's id to the next stream: the second
// NetStream on the connection, not the first, hears what the server sends
// for that id.
TEST_F(NetConnectionServerTest, ASecondStreamGivenAClosedStreamsIdHearsItsPlay) {
    RtmpTestServer server(RtmpTestServer::Options{.reuseStreamIds = true});
    server.setCommandHandler(playClip);
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* connectionLog = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &connectionLog);
        ASSERT_NE(connection, nullptr);
        Nerith::ScriptInstance* streams[2] = {};
        Nerith::ScriptInstance* logs[2] = {};
        size_t heardByTheFirst = 0;
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            logs[i] = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
            ASSERT_EQ(raised(core,
                             [&] {
                                 streams[i] =
                                     make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                                 call(toplevel, logs[i]->toValue(), "listenFor",
                                      {streams[i]->toValue(), textValue(core, "netStatus")});
                             })
                          .name,
                      "");
            NetStreamEngine* engine = static_cast<PlayerScript::NetStreamObject*>(streams[i])->engine();
            ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));
            ASSERT_EQ(
                raised(core,
                       [&] { call(toplevel, streams[i]->toValue(), "play", {textValue(core, "clip")}); })
                    .name,
                "");
            ASSERT_TRUE(serviceUntil(&player, [&] {
                const Nerith::TaggedValue info = get(toplevel, streams[i]->toValue(), "info");
                return heardCode(core, toplevel, logs[i], "NetStream.Play.Start") &&
                       core.valueToNumber(get(toplevel, info, "videoByteCount")) >= 40;
            })) << ::testing::PrintToString(codes(core, toplevel, logs[i]));
            if (i == 0) {
                call(toplevel, streams[0]->toValue(), "close");
                ASSERT_TRUE(server.waitForMessage(
                    [](const RtmpTestMessage& m) { return isCommandNamed(m, "closeStream"); }));
                heardByTheFirst = codes(core, toplevel, logs[0]).size();
            }
        }
        EXPECT_EQ(codes(core, toplevel, logs[0]).size(), heardByTheFirst)
            << "the closed stream heard nothing of the second play";
        call(toplevel, streams[1]->toValue(), "close");
        call(toplevel, connection->toValue(), "close");
    });
}

// The server plays "clip" on stream 1 with sound: StreamBegin,
// "NetStream.Play.Start", then a second of video frames and PCM audio
// (44 kHz, 16-bit, stereo) 50 ms apart.
bool playHeardClip(RtmpTestServer& server, const std::vector<Amf0Value>& values) {
    if (values.empty() || values[0].text != "play")
        return false;
    server.sendUserControl(0, 1);
    server.sendStreamStatus(1, "NetStream.Play.Start", "status", "Started playing clip.");
    for (uint32_t time = 0; time < 1000; time += 50) {
        server.sendStreamMessage(9, 1, time, {uint8_t(time == 0 ? 0x12 : 0x22), 0, 0, 0});
        server.sendStreamMessage(8, 1, time, std::vector<uint8_t>(1 + 4 * 441, 0x3F));
    }
    return true;
}

TEST_F(NetConnectionServerTest, ANetStreamIsHeardThroughTheMixerAndSeenOnAnAttachedVideo) {
    RtmpTestServer server;
    server.setCommandHandler(playHeardClip);
    ioskit::AudioCapture capture;
    ioskit::AudioOutputProvider* previous = ioskit::installAudioOutputProvider(&capture);
    auto* component = stream_testing::TestMediaComponent::make();
    component->audioLevel = 1000;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* connectionLog = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &connectionLog);
        ASSERT_NE(connection, nullptr);
        Nerith::ScriptInstance* stream = nullptr;
        Nerith::ScriptInstance* video = nullptr;
        Nerith::ScriptInstance* renders = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        ASSERT_EQ(raised(core, [&] {
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      video = make(toplevel, Abc::Video::kClassId, {core.intToValue(320), core.intToValue(240)});
                      call(toplevel, video->toValue(), "attachNetStream", {stream->toValue()});
                      call(toplevel, renders->toValue(), "listenFor", {stream->toValue(), textValue(core, "render")});
                  }).name,
                  "");
        auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_NE(engine, nullptr);
        stream_testing::TestMediaComponent::install(*engine, component);
        ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, stream->toValue(), "bufferTime", core.doubleToValue(0.5));
                      call(toplevel, stream->toValue(), "play", {textValue(core, "clip")});
                  }).name,
                  "");
        auto heard = [&] {
            const std::vector<int16_t> samples = capture.samples();
            return std::count(samples.begin(), samples.end(), int16_t(1000));
        };
        ASSERT_TRUE(serviceUntil(&player, [&] { return heard() >= 4410 && engine->lastFrameTime() >= 300; }))
            << heard() << " samples heard, last frame " << engine->lastFrameTime();
        EXPECT_EQ(component->openedAudio, 0x30) << "linear PCM";
        const auto* output = static_cast<StreamVideoOutput*>(engine->videoSink());
        EXPECT_EQ(output->attachedCount(), 1u);
        EXPECT_TRUE(output->shownFrame().holdsFrame());
        EXPECT_EQ(core.valueToNumber(get(toplevel, video->toValue(), "videoWidth")), 320);
        auto* events = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, renders->toValue(), "events")));
        EXPECT_GE(events->getLength(), 2u) << "a \"render\" for each step that showed a frame";
        EXPECT_GT(core.valueToNumber(get(toplevel, stream->toValue(), "time")), 0.2) << "the clock follows the sound";
        call(toplevel, stream->toValue(), "close");
        if (SoundMix* mix = player.globals()->soundMixIfMade())
            mix->close(false);
    });
    ioskit::installAudioOutputProvider(previous);
    component->release();
}

TEST_F(NetConnectionServerTest, ConnectWithoutAServerSucceedsAtOnce) {
    withLog([&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        ASSERT_EQ(raised(core, [&] { call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue}); }).name,
                  "");
        EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Success"});
        EXPECT_TRUE(connection->get_connected());
    });
}

// "rtmfp:" in any case connects to no server: the peer-to-peer engine
// reports success from its own thread, the near ID is the engine's peer ID
// and the far ID stays empty without a server; close reports Closed.
TEST_F(NetConnectionServerTest, AServerlessPeerConnectSucceedsWithANearId) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        for (const char* uri : {"rtmfp:", "RTMFP:"}) {
            Nerith::ScriptInstance* log = nullptr;
            NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
            const Nerith::TaggedValue value = connection->toValue();
            ASSERT_EQ(raised(core, [&] { call(toplevel, value, "connect", {textValue(core, uri)}); }).name, "");
            ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); })) << uri;
            EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Success"});
            EXPECT_TRUE(connection->get_connected());
            EXPECT_EQ(textOf(core, get(toplevel, value, "protocol")), "rtmfp");
            const std::string nearId = textOf(core, get(toplevel, value, "nearID"));
            EXPECT_EQ(nearId.size(), 64u);
            EXPECT_EQ(nearId.find_first_not_of("0123456789abcdef"), std::string::npos) << nearId;
            EXPECT_EQ(textOf(core, get(toplevel, value, "farID")), "");
            // A peer connection's stream needs no server.
            const Raised stream = raised(
                core, [&] { make(toplevel, Abc::NetStream::kClassId, {value, textValue(core, "directConnections")}); });
            EXPECT_EQ(stream.name, "") << stream.id << " " << stream.message;
            ASSERT_EQ(raised(core, [&] { call(toplevel, value, "close"); }).name, "");
            EXPECT_FALSE(connection->get_connected());
            EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.Closed");
            EXPECT_EQ(raised(core, [&] { get(toplevel, value, "nearID"); }).name, "ArgumentError");
        }
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// A NetStream of an RTMFP server connection asks the server for its stream
// on the connection's flow, then plays it on a flow of its own: the
// server's status comes back on the flow it ties to the stream's.
TEST_F(NetConnectionServerTest, ANetStreamPlaysOverARendezvousServersSession) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* connectionLog = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &connectionLog);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return connection->get_connected(); }));
        Nerith::ScriptInstance* stream = nullptr;
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        ASSERT_EQ(raised(core, [&] {
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                  }).name,
                  "");
        auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(serviceUntil(&player, [&] { return engine->streamId() == 1; }));
        ASSERT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "play", {textValue(core, "clip")}); }).name, "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log)[0].rfind("NetStream.Play.Start", 0), 0u) << codes(core, toplevel, log)[0];
        const std::vector<std::string> heard = server.commandNames();
        const std::vector<int32_t> on = server.commandStreamIds();
        ASSERT_EQ(heard.size(), on.size());
        bool played = false;
        for (size_t i = 0; i < heard.size(); ++i) {
            if (heard[i] == "createStream") {
                EXPECT_EQ(on[i], 0) << "the connection's own flow";
            }
            played = played || (heard[i] == "play" && on[i] == 1);
        }
        EXPECT_TRUE(played);
        call(toplevel, stream->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// Two NetGroups on two RTMFP connections to the rendezvous server join one
// group: each connection hears "NetGroup.Connect.Success" naming its
// group, each group hears the other as a neighbour, a post reaches the
// other under the messageID its sender got, and a message routed to the
// sender's own address comes back to it as from itself. A group closed in
// its own status handler is reported closed at the next frame.
TEST_F(NetConnectionServerTest, TwoNetGroupsMeetThroughTheServerAndPost) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        // Routing, posting and the server channel.
        const char* const groupspec = "G:01000103010c00";
        TwoGroupMembers members;
        joinTwoGroupMembers(player, core, toplevel, loaded, server, groupspec, members);
        if (HasFatalFailure())
            return;
        auto& connectionLogs = members.connectionLogs;
        auto& connections = members.connections;
        auto& groups = members.groups;
        auto& groupLogs = members.groupLogs;
        const auto heard = [&](Nerith::ScriptInstance* log, const std::string& code) {
            return heardInfo(core, toplevel, log, code);
        };
        for (int i = 0; i < 2; i++) {
            ASSERT_TRUE(serviceUntil(&player, [&] {
                return heard(connectionLogs[i], "NetGroup.Connect.Success") != Nerith::kUndefinedValue;
            })) << ::testing::PrintToString(codes(core, toplevel, connectionLogs[i]));
            EXPECT_EQ(get(toplevel, heard(connectionLogs[i], "NetGroup.Connect.Success"), "group"), groups[i]->toValue());
            EXPECT_TRUE(codes(core, toplevel, groupLogs[i]).empty()) << "the success is the connection's";
        }
        for (int i = 0; i < 2; i++) {
            ASSERT_TRUE(serviceUntil(&player, [&] {
                return heard(groupLogs[i], "NetGroup.Neighbor.Connect") != Nerith::kUndefinedValue;
            })) << ::testing::PrintToString(codes(core, toplevel, groupLogs[i]));
            const Nerith::TaggedValue neighbor = heard(groupLogs[i], "NetGroup.Neighbor.Connect");
            const std::string otherId = textOf(core, get(toplevel, connections[1 - i]->toValue(), "nearID"));
            EXPECT_EQ(textOf(core, get(toplevel, neighbor, "peerID")), otherId);
            EXPECT_EQ(textOf(core, get(toplevel, neighbor, "neighbor")),
                      textOf(core, call(toplevel, groups[i]->toValue(), "convertPeerIDToGroupAddress",
                                        {textValue(core, otherId.c_str())})));
            EXPECT_EQ(core.valueToNumber(get(toplevel, groups[i]->toValue(), "neighborCount")), 1);
        }
        Nerith::TaggedValue posted = Nerith::kUndefinedValue;
        ASSERT_EQ(raised(core, [&] { posted = call(toplevel, groups[0]->toValue(), "post", {textValue(core, "over loopback")}); }).name,
                  "");
        ASSERT_TRUE(Nerith::isStringValue(posted));
        EXPECT_EQ(textOf(core, posted).size(), 64u);
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return heard(groupLogs[1], "NetGroup.Posting.Notify") != Nerith::kUndefinedValue;
        })) << ::testing::PrintToString(codes(core, toplevel, groupLogs[1]));
        const Nerith::TaggedValue notify = heard(groupLogs[1], "NetGroup.Posting.Notify");
        EXPECT_EQ(textOf(core, get(toplevel, notify, "message")), "over loopback");
        EXPECT_EQ(textOf(core, get(toplevel, notify, "messageID")), textOf(core, posted));

        EXPECT_EQ(textOf(core, call(toplevel, groups[0]->toValue(), "sendToNeighbor",
                                    {textValue(core, "m"), textValue(core, "sideways")})),
                  "error");
        const std::string ownId = textOf(core, get(toplevel, connections[0]->toValue(), "nearID"));
        const Nerith::TaggedValue ownAddress =
            call(toplevel, groups[0]->toValue(), "convertPeerIDToGroupAddress", {textValue(core, ownId.c_str())});
        EXPECT_EQ(textOf(core, call(toplevel, groups[0]->toValue(), "sendToNearest", {textValue(core, "me"), ownAddress})),
                  "sent");
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return heard(groupLogs[0], "NetGroup.SendTo.Notify") != Nerith::kUndefinedValue;
        }));
        const Nerith::TaggedValue sentTo = heard(groupLogs[0], "NetGroup.SendTo.Notify");
        EXPECT_EQ(get(toplevel, sentTo, "fromLocal"), Nerith::kTrueValue);
        EXPECT_EQ(textOf(core, get(toplevel, sentTo, "message")), "me");

        // Closed from its own status handler: reported at the next frame.
        Nerith::ScriptInstance* closer = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        call(toplevel, closer->toValue(), "closeOn", {groups[1]->toValue(), textValue(core, "netStatus")});
        call(toplevel, groups[0]->toValue(), "post", {textValue(core, "close on this")});
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, closer).empty(); }));
        EXPECT_EQ(heard(connectionLogs[1], "NetGroup.Connect.Closed"), Nerith::kUndefinedValue);
        player.serviceNetConnections();
        EXPECT_EQ(get(toplevel, heard(connectionLogs[1], "NetGroup.Connect.Closed"), "group"), groups[1]->toValue());

        call(toplevel, groups[0]->toValue(), "close");
        EXPECT_EQ(get(toplevel, heard(connectionLogs[0], "NetGroup.Connect.Closed"), "group"), groups[0]->toValue());
        EXPECT_TRUE(Nerith::isNull(call(toplevel, groups[0]->toValue(), "post", {textValue(core, "gone")})))
            << "a closed group posts nothing";
        EXPECT_EQ(textOf(core, get(toplevel, groups[0]->toValue(), "replicationStrategy")), "error");
        for (NetConnectionObject* connection : connections)
            call(toplevel, connection->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// Object replication between two NetGroups that meet through the server:
// the holder of index 2^40 hears the other's request for it and answers
// it; the wanting group hears the fetch go out and its result, with the
// index whole. Each group's info reads as numbers; its coverage is its
// own address while it receives exactly, more once it receives the
// nearest.
TEST_F(NetConnectionServerTest, TwoNetGroupsReplicateAnObjectOfAHighIndex) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        // Routing, replication, posting and the server channel.
        const char* const groupspec = "G:0100010201030" "10c00";
        TwoGroupMembers members;
        joinTwoGroupMembers(player, core, toplevel, loaded, server, groupspec, members);
        if (HasFatalFailure())
            return;
        auto& connections = members.connections;
        auto& groups = members.groups;
        auto& groupLogs = members.groupLogs;
        const auto heard = [&](Nerith::ScriptInstance* log, const std::string& code) {
            return heardInfo(core, toplevel, log, code);
        };
        for (int i = 0; i < 2; i++)
            ASSERT_TRUE(serviceUntil(&player, [&] {
                return heard(groupLogs[i], "NetGroup.Neighbor.Connect") != Nerith::kUndefinedValue;
            })) << ::testing::PrintToString(codes(core, toplevel, groupLogs[i]));

        const double index = 1099511627776.0;
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, groups[0]->toValue(), "addHaveObjects",
                           {core.doubleToValue(index), core.doubleToValue(index)});
                      call(toplevel, groups[1]->toValue(), "addWantObjects",
                           {core.doubleToValue(index), core.doubleToValue(index)});
                  }).name,
                  "");
        // The unchoke round runs every 10 s: a bounded wait of up to 25 s.
        bool requested = false;
        for (int round = 0; round < 5 && !requested; round++)
            requested = serviceUntil(&player, [&] {
                return heard(groupLogs[0], "NetGroup.Replication.Request") != Nerith::kUndefinedValue;
            });
        ASSERT_TRUE(requested) << ::testing::PrintToString(codes(core, toplevel, groupLogs[0]));
        const Nerith::TaggedValue request = heard(groupLogs[0], "NetGroup.Replication.Request");
        EXPECT_EQ(core.valueToNumber(get(toplevel, request, "index")), index);
        EXPECT_EQ(heard(groupLogs[1], "NetGroup.Replication.Fetch.SendNotify") != Nerith::kUndefinedValue, true);
        EXPECT_EQ(core.valueToNumber(get(toplevel, heard(groupLogs[1], "NetGroup.Replication.Fetch.SendNotify"), "index")),
                  index);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, groups[0]->toValue(), "writeRequestedObject",
                           {get(toplevel, request, "requestID"), textValue(core, "the object")});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return heard(groupLogs[1], "NetGroup.Replication.Fetch.Result") != Nerith::kUndefinedValue;
        })) << ::testing::PrintToString(codes(core, toplevel, groupLogs[1]));
        const Nerith::TaggedValue result = heard(groupLogs[1], "NetGroup.Replication.Fetch.Result");
        EXPECT_EQ(core.valueToNumber(get(toplevel, result, "index")), index);
        EXPECT_EQ(textOf(core, get(toplevel, result, "object")), "the object");

        for (int i = 0; i < 2; i++) {
            const Nerith::TaggedValue info = get(toplevel, groups[i]->toValue(), "info");
            ASSERT_TRUE(Nerith::isObjectValue(info) && !Nerith::isNull(info));
            for (const char* rate : {"postingSendDataBytesPerSecond", "postingSendControlBytesPerSecond",
                                     "postingReceiveDataBytesPerSecond", "postingReceiveControlBytesPerSecond",
                                     "routingSendBytesPerSecond", "routingReceiveBytesPerSecond",
                                     "objectReplicationSendBytesPerSecond", "objectReplicationReceiveBytesPerSecond"})
                EXPECT_GE(core.valueToNumber(get(toplevel, info, rate)), 0) << rate;
            // Receiving exactly, a group covers its own address only;
            // receiving the nearest, a stretch of the ring around it.
            const std::string own = textOf(core, call(toplevel, groups[i]->toValue(), "convertPeerIDToGroupAddress",
                                                      {get(toplevel, connections[i]->toValue(), "nearID")}));
            EXPECT_EQ(own.find_first_not_of("0123456789abcdef"), std::string::npos) << own;
            EXPECT_EQ(textOf(core, get(toplevel, groups[i]->toValue(), "receiveMode")), "exact");
            EXPECT_EQ(textOf(core, get(toplevel, groups[i]->toValue(), "localCoverageFrom")), own);
            EXPECT_EQ(textOf(core, get(toplevel, groups[i]->toValue(), "localCoverageTo")), own);
            set(toplevel, groups[i]->toValue(), "receiveMode", textValue(core, "nearest"));
            const std::string from = textOf(core, get(toplevel, groups[i]->toValue(), "localCoverageFrom"));
            const std::string to = textOf(core, get(toplevel, groups[i]->toValue(), "localCoverageTo"));
            EXPECT_EQ(from.size(), 64u);
            EXPECT_EQ(to.size(), 64u);
            EXPECT_NE(from, to);
        }
        // With one neighbour the two groups cover the ring between them.
        EXPECT_EQ(core.valueToNumber(get(toplevel, groups[0]->toValue(), "estimatedMemberCount")), 2);
        for (NetConnectionObject* connection : connections)
            call(toplevel, connection->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// A NetStream made with a far peer's ID plays over a session of its own to
// that peer, found through the rendezvous server: the peer hears "play" on
// the stream's id, and the status it sends back reaches the stream.
TEST_F(NetConnectionServerTest, ANetStreamOfAFarPeerPlaysOverASessionToThatPeer) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    // The far peer: an engine of its own on the same server.
    rtmfptest::RecordingOwner peerOwner;
    RtmfpConnection peer;
    peer.attach(&peerOwner);
    rtmfptest::Amf0Writer connect;
    connect.text("connect");
    connect.number(1);
    connect.beginObject();
    connect.endObject();
    peerOwner.queueCommand(connect.bytes);
    ASSERT_EQ(peer.connectRtmfp("127.0.0.1", server.port(), server.uri()), 1);
    std::future<int> peerLoop = std::async(std::launch::async, [&] { return peer.runEventLoop(); });
    ASSERT_TRUE(peerOwner.waitForIncoming(1));
    const std::string peerId = peer.getNearIdText();
    constexpr uint32_t kPublishedStream = 7;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* connectionLog = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &connectionLog);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return connection->get_connected(); }));
        Nerith::ScriptInstance* stream = nullptr;
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        ASSERT_EQ(raised(core, [&] {
                      stream = make(toplevel, Abc::NetStream::kClassId,
                                    {connection->toValue(), textValue(core, peerId.c_str())});
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                      call(toplevel, stream->toValue(), "play", {textValue(core, "cam")});
                  }).name,
                  "");
        auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_NE(engine, nullptr);
        // Peer streams count from 2000000, clear of the server's ids.
        EXPECT_EQ(engine->streamId(), 2000000u);
        std::vector<RtmfpConnection::PendingPeerFlow> pending;
        ASSERT_TRUE(serviceUntil(&player, [&] { return !(pending = peer.pendingPeerFlows()).empty(); }));
        EXPECT_EQ(pending[0].streamId, 2000000u);
        ASSERT_TRUE(peer.acceptPeerFlow(pending[0].id, kPublishedStream, RtmfpConnection::kDefaultMaxPeerConnections));
        const auto heardPlay = [&] {
            std::lock_guard<std::mutex> hold(peerOwner.lock);
            for (const auto& message : peerOwner.incoming) {
                // AMF3 content sends its commands as type 17 after a 0 byte.
                const size_t skip = message.type == 17 && !message.payload.empty() ? 1 : 0;
                std::string name;
                rtmfptest::Amf0Reader reader(message.payload.data() + skip, uint32_t(message.payload.size() - skip));
                if (message.streamId == kPublishedStream && (message.type == 20 || message.type == 17) &&
                    reader.text(name) && name == "play")
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(serviceUntil(&player, heardPlay)) << [&] {
            std::string heard;
            std::lock_guard<std::mutex> hold(peerOwner.lock);
            for (const auto& message : peerOwner.incoming)
                heard += std::to_string(message.streamId) + "/" + std::to_string(message.type) + " ";
            return heard;
        }();
        rtmfptest::Amf0Writer status;
        status.text("onStatus");
        status.number(0);
        status.null();
        status.beginObject();
        status.key("level");
        status.text("status");
        status.key("code");
        status.text("NetStream.Play.Start");
        status.endObject();
        peerOwner.queueCommand(status.bytes, kPublishedStream, 20);
        peer.kickSessions();
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log)[0], "NetStream.Play.Start");
        // Both ends agree on the IDs and nonces.
        const RtmfpConnection::PeerStreamState published = peer.peerStreamState(kPublishedStream);
        EXPECT_EQ(published.farPeerId, textOf(core, get(toplevel, connection->toValue(), "nearID")));
        EXPECT_EQ(textOf(core, get(toplevel, stream->toValue(), "farID")), peerId);
        EXPECT_FALSE(published.nearNonce.empty());
        EXPECT_EQ(textOf(core, get(toplevel, stream->toValue(), "farNonce")), published.nearNonce);
        EXPECT_EQ(textOf(core, get(toplevel, stream->toValue(), "nearNonce")), published.farNonce);
        call(toplevel, stream->toValue(), "close");
    });
    peer.shutdownRtmfp();
    EXPECT_EQ(peerLoop.get(), 0);
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// Two script connections to the rendezvous server: the first publishes
// with DIRECT_CONNECTIONS, the second plays by the first's peer ID. The
// publisher makes a subscriber stream for the peer's flow and admits it;
// the player hears "NetStream.Play.Start", then the data message the
// publisher sends.
TEST_F(NetConnectionServerTest, AStreamPublishedToPeersPlaysByThePublishersPeerId) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* publisherLog = nullptr;
        Nerith::ScriptInstance* playerLog = nullptr;
        NetConnectionObject* publishing = heardConnection(toplevel, core, loaded, &publisherLog);
        NetConnectionObject* playing = heardConnection(toplevel, core, loaded, &playerLog);
        for (NetConnectionObject* connection : {publishing, playing})
            ASSERT_EQ(raised(core, [&] {
                          call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                      }).name,
                      "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return publishing->get_connected() && playing->get_connected(); }));
        Nerith::ScriptInstance* publisher = nullptr;
        Nerith::ScriptInstance* viewer = nullptr;
        Nerith::ScriptInstance* publisherStatus = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        Nerith::ScriptInstance* viewerStatus = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        const std::string publisherId = textOf(core, get(toplevel, publishing->toValue(), "nearID"));
        ASSERT_EQ(raised(core, [&] {
                      publisher = make(toplevel, Abc::NetStream::kClassId,
                                       {publishing->toValue(), textValue(core, "directConnections")});
                      call(toplevel, publisherStatus->toValue(), "listenFor",
                           {publisher->toValue(), textValue(core, "netStatus")});
                      call(toplevel, publisher->toValue(), "publish", {textValue(core, "cam")});
                      viewer = make(toplevel, Abc::NetStream::kClassId,
                                    {playing->toValue(), textValue(core, publisherId.c_str())});
                      call(toplevel, viewerStatus->toValue(), "listenFor",
                           {viewer->toValue(), textValue(core, "netStatus")});
                      set(toplevel, viewer->toValue(), "client", viewerStatus->toValue());
                      // Live from a peer: data messages are handled as they come.
                      set(toplevel, viewer->toValue(), "bufferTime", core.doubleToValue(0));
                      call(toplevel, viewer->toValue(), "play", {textValue(core, "cam")});
                  }).name,
                  "");
        EXPECT_EQ(codes(core, toplevel, publisherStatus),
                  std::vector<std::string>{"NetStream.Publish.Start (cam is now published.)"});
        const auto viewerHeard = [&](const std::string& code) {
            const std::vector<std::string> heard = codes(core, toplevel, viewerStatus);
            return std::any_of(heard.begin(), heard.end(),
                               [&](const std::string& one) { return one.rfind(code, 0) == 0; });
        };
        ASSERT_TRUE(serviceUntil(&player, [&] { return viewerHeard("NetStream.Play.Start"); }))
            << ::testing::PrintToString(codes(core, toplevel, viewerStatus));
        auto* subscribers = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, publisher->toValue(), "peerStreams")));
        ASSERT_EQ(subscribers->getLength(), 1u);
        auto* waiting = static_cast<Nerith::ArrayObject*>(
            Nerith::scriptObjectOf(get(toplevel, publishing->toValue(), "unconnectedPeerStreams")));
        EXPECT_EQ(waiting->getLength(), 0u);
        EXPECT_EQ(codes(core, toplevel, publisherStatus).back(), "NetStream.Play.Start (Started playing cam)");
        // The subscriber's far peer is the player's connection.
        const Nerith::TaggedValue subscriber = subscribers->getIndexedProperty(0);
        EXPECT_EQ(textOf(core, get(toplevel, subscriber, "farID")),
                  textOf(core, get(toplevel, playing->toValue(), "nearID")));
        EXPECT_EQ(textOf(core, get(toplevel, subscriber, "nearNonce")), textOf(core, get(toplevel, viewer->toValue(), "farNonce")));
        // The publisher's reliability reaches a subscriber unless the
        // subscriber chose its own.
        set(toplevel, subscriber, "videoReliable", Nerith::kTrueValue);
        set(toplevel, publisher->toValue(), "dataReliable", Nerith::kFalseValue);
        set(toplevel, publisher->toValue(), "videoReliable", Nerith::kFalseValue);
        EXPECT_EQ(get(toplevel, subscriber, "dataReliable"), Nerith::kFalseValue);
        EXPECT_EQ(get(toplevel, subscriber, "videoReliable"), Nerith::kTrueValue);
        set(toplevel, publisher->toValue(), "dataReliable", Nerith::kTrueValue);
        Nerith::ScriptInstance* info = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      info = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
                      set(toplevel, info->toValue(), "code", textValue(core, "hello"));
                      call(toplevel, publisher->toValue(), "send", {textValue(core, "onPlayStatus"), info->toValue()});
                  }).name,
                  "");
        const auto heardHello = [&] {
            auto* statuses = static_cast<Nerith::ArrayObject*>(
                Nerith::scriptObjectOf(get(toplevel, viewerStatus->toValue(), "playStatuses")));
            return statuses->getLength() > 0 && textOf(core, statuses->getIndexedProperty(0)) == "hello";
        };
        EXPECT_TRUE(serviceUntil(&player, heardHello));
        call(toplevel, viewer->toValue(), "close");
        call(toplevel, publisher->toValue(), "close");
        call(toplevel, playing->toValue(), "close");
        call(toplevel, publishing->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// Two NetStreams within one group, on connections that meet through the
// server: each connection hears its stream bound at the next frame (a
// stream whose join is refused fails at once); one publishes (under a
// name), the other plays that name and its client hears what the
// publisher sends, after the reset of its start; both read real multicast
// figures; the closed player's connection hears it lost its group stream
// at the next frame. A multicast setting reads back in seconds, clamped
// to what 32 bits of milliseconds hold. Closed, the streams tell the
// server nothing.
TEST_F(NetConnectionServerTest, AGroupNetStreamPlaysWhatAnotherPublishes) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        // Multicast, routing, posting and the server channel.
        const char* const groupspec = "G:010001010103010c00";
        Nerith::ScriptInstance* publisherLog = nullptr;
        Nerith::ScriptInstance* playerLog = nullptr;
        NetConnectionObject* publishing = heardConnection(toplevel, core, loaded, &publisherLog);
        NetConnectionObject* playing = heardConnection(toplevel, core, loaded, &playerLog);
        for (NetConnectionObject* connection : {publishing, playing})
            ASSERT_EQ(raised(core, [&] {
                          call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                      }).name,
                      "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return publishing->get_connected() && playing->get_connected(); }));
        Nerith::ScriptInstance* publisher = nullptr;
        Nerith::ScriptInstance* viewer = nullptr;
        Nerith::ScriptInstance* publisherStatus = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        Nerith::ScriptInstance* viewerStatus = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        ASSERT_EQ(raised(core, [&] {
                      publisher = make(toplevel, Abc::NetStream::kClassId,
                                       {publishing->toValue(), textValue(core, groupspec)});
                      call(toplevel, publisherStatus->toValue(), "listenFor",
                           {publisher->toValue(), textValue(core, "netStatus")});
                      viewer = make(toplevel, Abc::NetStream::kClassId, {playing->toValue(), textValue(core, groupspec)});
                      call(toplevel, viewerStatus->toValue(), "listenFor",
                           {viewer->toValue(), textValue(core, "netStatus")});
                      set(toplevel, viewer->toValue(), "client", viewerStatus->toValue());
                      set(toplevel, viewer->toValue(), "bufferTime", core.doubleToValue(0));
                  }).name,
                  "");
        // Bound to their group streams: each connection hears it at the
        // next frame, naming its stream. One whose join is refused fails at
        // once.
        const auto statusOn = [&](Nerith::ScriptInstance* log, const char* code) {
            return heardInfo(core, toplevel, log, code);
        };
        Nerith::ScriptInstance* refused = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      refused = make(toplevel, Abc::NetStream::kClassId, {playing->toValue(), textValue(core, "G:0")});
                  }).name,
                  "");
        EXPECT_EQ(get(toplevel, statusOn(playerLog, "NetStream.Connect.Failed"), "stream"), refused->toValue());
        EXPECT_EQ(get(toplevel, statusOn(playerLog, "NetStream.Connect.Failed"), "level"), textValue(core, "error"));
        for (Nerith::ScriptInstance* log : {publisherLog, playerLog})
            EXPECT_EQ(statusOn(log, "NetStream.Connect.Success"), Nerith::kUndefinedValue);
        player.serviceNetConnections();
        EXPECT_EQ(get(toplevel, statusOn(publisherLog, "NetStream.Connect.Success"), "stream"), publisher->toValue());
        EXPECT_EQ(get(toplevel, statusOn(playerLog, "NetStream.Connect.Success"), "stream"), viewer->toValue());
        EXPECT_EQ(get(toplevel, statusOn(playerLog, "NetStream.Connect.Success"), "level"),
                  textValue(core, "status"));
        EXPECT_EQ(core.valueToNumber(get(toplevel, viewer->toValue(), "multicastWindowDuration")), 8);
        set(toplevel, viewer->toValue(), "multicastWindowDuration", core.doubleToValue(-3));
        EXPECT_EQ(core.valueToNumber(get(toplevel, viewer->toValue(), "multicastWindowDuration")), 0);
        set(toplevel, viewer->toValue(), "multicastWindowDuration", core.doubleToValue(5000000));
        EXPECT_DOUBLE_EQ(core.valueToNumber(get(toplevel, viewer->toValue(), "multicastWindowDuration")), 4294967.295);
        set(toplevel, viewer->toValue(), "multicastWindowDuration", core.doubleToValue(8));
        set(toplevel, viewer->toValue(), "multicastAvailabilitySendToAll", Nerith::kTrueValue);
        EXPECT_EQ(get(toplevel, viewer->toValue(), "multicastAvailabilitySendToAll"), Nerith::kTrueValue);

        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, publisher->toValue(), "publish", {textValue(core, "cam")});
                      call(toplevel, viewer->toValue(), "play", {textValue(core, "cam")});
                  }).name,
                  "");
        EXPECT_EQ(codes(core, toplevel, publisherStatus),
                  std::vector<std::string>{"NetStream.Publish.Start (cam is now published.)"});
        EXPECT_EQ(codes(core, toplevel, viewerStatus),
                  (std::vector<std::string>{"NetStream.Play.Reset (Playing and resetting cam)",
                                            "NetStream.Play.Start (Started playing cam)"}));
        const auto heardHello = [&] {
            auto* statuses = static_cast<Nerith::ArrayObject*>(
                Nerith::scriptObjectOf(get(toplevel, viewerStatus->toValue(), "playStatuses")));
            return statuses->getLength() > 0 && textOf(core, statuses->getIndexedProperty(0)) == "hello";
        };
        // The stream's description reaches the player with its first
        // fragments: the publisher sends until the player hears one.
        Nerith::ScriptInstance* info = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      info = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
                      set(toplevel, info->toValue(), "code", textValue(core, "hello"));
                  }).name,
                  "");
        bool heard = false;
        for (RealTimeWait wait(std::chrono::microseconds(0)); wait.next() && !heard;) {
            call(toplevel, publisher->toValue(), "send", {textValue(core, "onPlayStatus"), info->toValue()});
            for (int pass = 0; pass < 10 && !heard; pass++) {
                player.serviceNetConnections();
                heard = heardHello();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_TRUE(heard);
        // The played stream's start was told as a reset.
        player.serviceNetConnections();
        const std::vector<std::string> viewerCodes = codes(core, toplevel, viewerStatus);
        EXPECT_NE(std::find(viewerCodes.begin(), viewerCodes.end(), "NetStream.MulticastStream.Reset"), viewerCodes.end())
            << ::testing::PrintToString(viewerCodes);
        // The player's statistics: what its partner brought.
        const Nerith::TaggedValue playedInfo = get(toplevel, viewer->toValue(), "multicastInfo");
        ASSERT_TRUE(Nerith::isObjectValue(playedInfo) && !Nerith::isNull(playedInfo));
        EXPECT_GT(core.valueToNumber(get(toplevel, playedInfo, "bytesPushedFromPeers")) +
                      core.valueToNumber(get(toplevel, playedInfo, "bytesRequestedFromPeers")),
                  0);
        // The publisher's statistics: what went to its partner.
        const Nerith::TaggedValue multicastInfo = get(toplevel, publisher->toValue(), "multicastInfo");
        ASSERT_TRUE(Nerith::isObjectValue(multicastInfo) && !Nerith::isNull(multicastInfo));
        EXPECT_GE(core.valueToNumber(get(toplevel, multicastInfo, "sendDataBytesPerSecond")), 0);
        EXPECT_EQ(core.valueToNumber(get(toplevel, multicastInfo, "fragmentsReceivedFromIPMulticast")), 0);
        EXPECT_GT(core.valueToNumber(get(toplevel, multicastInfo, "bytesPushedToPeers")) +
                      core.valueToNumber(get(toplevel, multicastInfo, "bytesRequestedByPeers")),
                  0);
        call(toplevel, publisher->toValue(), "publish", {Nerith::kNullObjectValue});
        EXPECT_TRUE(Nerith::isNull(get(toplevel, publisher->toValue(), "multicastInfo")));
        EXPECT_EQ(codes(core, toplevel, publisherStatus).back(), "NetStream.Unpublish.Success (cam is now unpublished.)");
        // A closed stream loses its group stream: its connection hears it
        // at the next frame, once.
        call(toplevel, viewer->toValue(), "close");
        EXPECT_EQ(statusOn(playerLog, "NetStream.Connect.Closed"), Nerith::kUndefinedValue);
        player.serviceNetConnections();
        EXPECT_EQ(get(toplevel, statusOn(playerLog, "NetStream.Connect.Closed"), "stream"), viewer->toValue());
        call(toplevel, viewer->toValue(), "close");
        player.serviceNetConnections();
        EXPECT_EQ(codes(core, toplevel, playerLog),
                  (std::vector<std::string>{"NetConnection.Connect.Success", "NetStream.Connect.Failed",
                                            "NetStream.Connect.Success", "NetStream.Connect.Closed"}));
        call(toplevel, refused->toValue(), "close");
        call(toplevel, publisher->toValue(), "close");
        // Once each connection's echo is answered, what the closes queued
        // before it was taken: none of it reached the server.
        for (NetConnectionObject* connection : {playing, publishing}) {
            Nerith::ScriptInstance* results = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
            Nerith::ScriptInstance* responder = make(
                toplevel, Abc::Responder::kClassId, {get(toplevel, results->toValue(), "parseXML"), Nerith::kNullObjectValue});
            call(toplevel, connection->toValue(), "call",
                 {textValue(core, "echo"), responder->toValue(), textValue(core, "after")});
            ASSERT_TRUE(serviceUntil(
                &player, [&] { return textOf(core, call(toplevel, results->toValue(), "toString")) == "after"; }));
        }
        const std::vector<int32_t> heardOn = server.commandStreamIds();
        EXPECT_EQ(std::count_if(heardOn.begin(), heardOn.end(), [](int32_t id) { return id != 0; }), 0)
            << ::testing::PrintToString(server.commandNames());
        call(toplevel, playing->toValue(), "close");
        call(toplevel, publishing->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// A NetGroup hears a multicast stream's name once its description reaches
// the group, and again once the last stream of the name ended: each once,
// in that order, with the name as info.name.
TEST_F(NetConnectionServerTest, ANetGroupHearsAStreamNamePublishedThenUnpublished) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        // Multicast, routing, posting and the server channel.
        const char* const groupspec = "G:010001010103010c00";
        TwoGroupMembers members;
        joinTwoGroupMembers(player, core, toplevel, loaded, server, groupspec, members);
        if (HasFatalFailure())
            return;
        const auto heard = [&](const char* code) { return heardInfo(core, toplevel, members.groupLogs[1], code); };
        ASSERT_TRUE(serviceUntil(&player, [&] { return heard("NetGroup.Neighbor.Connect") != Nerith::kUndefinedValue; }));
        Nerith::ScriptInstance* publisher = nullptr;
        Nerith::ScriptInstance* info = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      publisher = make(toplevel, Abc::NetStream::kClassId,
                                       {members.connections[0]->toValue(), textValue(core, groupspec)});
                      call(toplevel, publisher->toValue(), "publish", {textValue(core, "cam")});
                      info = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
                      set(toplevel, info->toValue(), "code", textValue(core, "hello"));
                  }).name,
                  "");
        // The description spreads with the stream's first fragments.
        ASSERT_TRUE(serviceUntil(&player, [&] {
            call(toplevel, publisher->toValue(), "send", {textValue(core, "onPlayStatus"), info->toValue()});
            return heard("NetGroup.MulticastStream.PublishNotify") != Nerith::kUndefinedValue;
        })) << ::testing::PrintToString(codes(core, toplevel, members.groupLogs[1]));
        EXPECT_EQ(textOf(core, get(toplevel, heard("NetGroup.MulticastStream.PublishNotify"), "name")), "cam");
        EXPECT_EQ(heard("NetGroup.MulticastStream.UnpublishNotify"), Nerith::kUndefinedValue);
        call(toplevel, publisher->toValue(), "publish", {Nerith::kNullObjectValue});
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return heard("NetGroup.MulticastStream.UnpublishNotify") != Nerith::kUndefinedValue;
        })) << ::testing::PrintToString(codes(core, toplevel, members.groupLogs[1]));
        EXPECT_EQ(textOf(core, get(toplevel, heard("NetGroup.MulticastStream.UnpublishNotify"), "name")), "cam");
        std::vector<std::string> streamNotices;
        for (const std::string& code : codes(core, toplevel, members.groupLogs[1]))
            if (code.rfind("NetGroup.MulticastStream.", 0) == 0)
                streamNotices.push_back(code);
        EXPECT_EQ(streamNotices, (std::vector<std::string>{"NetGroup.MulticastStream.PublishNotify",
                                                           "NetGroup.MulticastStream.UnpublishNotify"}));
        call(toplevel, publisher->toValue(), "close");
        for (NetConnectionObject* connection : members.connections)
            call(toplevel, connection->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// A publisher whose onPeerConnect answers false refuses the peer: the
// player hears "NetStream.Play.Failed" and its subscriber stream stays in
// the publisher's connection's unconnectedPeerStreams.
TEST_F(NetConnectionServerTest, APublisherWhoseOnPeerConnectAnswersFalseRefusesThePeer) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* publisherLog = nullptr;
        Nerith::ScriptInstance* playerLog = nullptr;
        NetConnectionObject* publishing = heardConnection(toplevel, core, loaded, &publisherLog);
        NetConnectionObject* playing = heardConnection(toplevel, core, loaded, &playerLog);
        for (NetConnectionObject* connection : {publishing, playing})
            ASSERT_EQ(raised(core, [&] {
                          call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                      }).name,
                      "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return publishing->get_connected() && playing->get_connected(); }));
        Nerith::ScriptInstance* publisher = nullptr;
        Nerith::ScriptInstance* viewer = nullptr;
        Nerith::ScriptInstance* viewerStatus = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        const std::string publisherId = textOf(core, get(toplevel, publishing->toValue(), "nearID"));
        ASSERT_EQ(raised(core, [&] {
                      publisher = Nerith::scriptObjectOf(loaded.call(
                          LogGlobals::newRefusingStream,
                          {publishing->toValue(), textValue(core, "directConnections")}));
                      call(toplevel, publisher->toValue(), "publish", {textValue(core, "cam")});
                      viewer = make(toplevel, Abc::NetStream::kClassId,
                                    {playing->toValue(), textValue(core, publisherId.c_str())});
                      call(toplevel, viewerStatus->toValue(), "listenFor",
                           {viewer->toValue(), textValue(core, "netStatus")});
                      call(toplevel, viewer->toValue(), "play", {textValue(core, "cam")});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, viewerStatus).empty(); }));
        EXPECT_EQ(codes(core, toplevel, viewerStatus), std::vector<std::string>{"NetStream.Play.Failed"});
        auto* subscribers = static_cast<Nerith::ArrayObject*>(
            Nerith::scriptObjectOf(get(toplevel, publisher->toValue(), "peerStreams")));
        EXPECT_EQ(subscribers->getLength(), 0u);
        auto* waiting = static_cast<Nerith::ArrayObject*>(
            Nerith::scriptObjectOf(get(toplevel, publishing->toValue(), "unconnectedPeerStreams")));
        EXPECT_EQ(waiting->getLength(), 1u);
        call(toplevel, viewer->toValue(), "close");
        call(toplevel, publisher->toValue(), "close");
        call(toplevel, playing->toValue(), "close");
        call(toplevel, publishing->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// A direct publisher's sample-access grants reach each viewer it admits
// in the stream's first message; only a stream that publishes over RTMFP
// has grants to give.
TEST_F(NetConnectionServerTest, ADirectPublishersSampleAccessReachesItsViewers) {
    withPeerStage([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded,
                      PeerStage& stage, stream_testing::TestMediaComponent* component) {
        const Nerith::TaggedValue publisher = stage.publisher->toValue();
        EXPECT_TRUE(get(toplevel, publisher, "audioSampleAccess") == Nerith::kFalseValue);
        ASSERT_EQ(raised(core, [&] { set(toplevel, publisher, "audioSampleAccess", Nerith::kTrueValue); }).name, "");
        EXPECT_TRUE(get(toplevel, publisher, "audioSampleAccess") == Nerith::kTrueValue);
        EXPECT_TRUE(get(toplevel, publisher, "videoSampleAccess") == Nerith::kFalseValue);
        Nerith::ScriptInstance* idle = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      idle = make(toplevel, Abc::NetStream::kClassId,
                                  {stage.publishing->toValue(), textValue(core, "directConnections")});
                  }).name,
                  "");
        const Raised notPublishing = raised(core, [&] { get(toplevel, idle->toValue(), "videoSampleAccess"); });
        EXPECT_EQ(notPublishing.name, "ArgumentError");
        EXPECT_EQ(notPublishing.id, 2154);

        Nerith::ScriptInstance* viewer = nullptr;
        Nerith::ScriptInstance* status = nullptr;
        playFromPublisher(player, core, toplevel, loaded, stage, component, &viewer, &status);
        if (HasFatalFailure())
            return;
        PlayerScript::BoundNetStreamEngine* played = engineOf(viewer->toValue());
        ASSERT_TRUE(serviceUntil(&player, [&] { return played->audioSampleAccess(); }));
        EXPECT_FALSE(played->videoSampleAccess());
        call(toplevel, viewer->toValue(), "close");
        call(toplevel, idle->toValue(), "close");
        call(toplevel, publisher, "close");
        call(toplevel, stage.playing->toValue(), "close");
        call(toplevel, stage.publishing->toValue(), "close");
    });
}

// Closing a peer stream closes its flows, which its far end sees: a
// viewer that closes frees its subscriber's place at the publisher, and a
// subscriber the publisher's side closes ends the viewer's flows.
TEST_F(NetConnectionServerTest, ClosingAPeerStreamEndsItsFlowsAtTheFarEnd) {
    withPeerStage([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded,
                      PeerStage& stage, stream_testing::TestMediaComponent* component) {
        Nerith::ScriptInstance* first = nullptr;
        Nerith::ScriptInstance* firstStatus = nullptr;
        playFromPublisher(player, core, toplevel, loaded, stage, component, &first, &firstStatus);
        if (HasFatalFailure())
            return;
        RtmfpConnection* publisherSide = rtmfpOf(stage.publishing);
        RtmfpConnection* viewerSide = rtmfpOf(stage.playing);
        ASSERT_EQ(subscribersOf(toplevel, stage.publisher)->getLength(), 1u);
        const uint32_t firstSubscriber = engineOf(subscribersOf(toplevel, stage.publisher)->getIndexedProperty(0))->streamId();
        EXPECT_EQ(publisherSide->acceptedPeerCount(), 1u);
        call(toplevel, first->toValue(), "close");
        ASSERT_TRUE(serviceUntil(&player, [&] { return publisherSide->peerStreamState(firstSubscriber).peerGone; }));
        EXPECT_EQ(publisherSide->acceptedPeerCount(), 0u);
        EXPECT_EQ(subscribersOf(toplevel, stage.publisher)->getLength(), 0u) << "its closeStream went before its flows closed";

        Nerith::ScriptInstance* second = nullptr;
        Nerith::ScriptInstance* secondStatus = nullptr;
        playFromPublisher(player, core, toplevel, loaded, stage, component, &second, &secondStatus);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(subscribersOf(toplevel, stage.publisher)->getLength(), 1u);
        const Nerith::TaggedValue subscriber = subscribersOf(toplevel, stage.publisher)->getIndexedProperty(0);
        EXPECT_NE(engineOf(subscriber)->streamId(), firstSubscriber);
        const uint32_t secondViewer = engineOf(second->toValue())->streamId();
        EXPECT_FALSE(viewerSide->peerStreamState(secondViewer).peerGone);
        call(toplevel, subscriber, "close");
        ASSERT_TRUE(serviceUntil(&player, [&] { return viewerSide->peerStreamState(secondViewer).peerGone; }));
        EXPECT_EQ(publisherSide->acceptedPeerCount(), 0u);
        call(toplevel, second->toValue(), "close");
        call(toplevel, stage.publisher->toValue(), "close");
        call(toplevel, stage.playing->toValue(), "close");
        call(toplevel, stage.publishing->toValue(), "close");
    });
}

// A publisher to peers (stream id 1) made before the server's first stream
// (also id 1) on one connection: the server's statuses reach the server's
// stream, and the publisher's close tells the server nothing.
TEST_F(NetConnectionServerTest, APublisherToPeersAndTheServersFirstStreamShareIdOneApart) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* connectionLog = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &connectionLog);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, connection->toValue(), "connect", {textValue(core, server.uri().c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return connection->get_connected(); }));
        Nerith::ScriptInstance* publisher = nullptr;
        Nerith::ScriptInstance* stream = nullptr;
        Nerith::ScriptInstance* publisherLog = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        ASSERT_EQ(raised(core, [&] {
                      publisher = make(toplevel, Abc::NetStream::kClassId,
                                       {connection->toValue(), textValue(core, "directConnections")});
                      call(toplevel, publisherLog->toValue(), "listenFor",
                           {publisher->toValue(), textValue(core, "netStatus")});
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                  }).name,
                  "");
        EXPECT_EQ(engineOf(publisher->toValue())->streamId(), 1u);
        ASSERT_TRUE(serviceUntil(&player, [&] { return engineOf(stream->toValue())->streamId() == 1; }));
        call(toplevel, publisher->toValue(), "close");
        ASSERT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "play", {textValue(core, "clip")}); }).name, "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log)[0].rfind("NetStream.Play.Start", 0), 0u) << codes(core, toplevel, log)[0];
        EXPECT_TRUE(codes(core, toplevel, publisherLog).empty());
        // On stream 1's flow the server heard the play alone: no
        // closeStream of the publisher's before it.
        const std::vector<std::string> heard = server.commandNames();
        const std::vector<int32_t> on = server.commandStreamIds();
        std::vector<std::string> onOne;
        for (size_t i = 0; i < heard.size() && i < on.size(); ++i)
            if (on[i] == 1)
                onOne.push_back(heard[i]);
        EXPECT_EQ(onOne, std::vector<std::string>{"play"});
        call(toplevel, stream->toValue(), "close");
        call(toplevel, connection->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// What a publisher to peers sends (fed here as the camera and microphone
// would) reaches a subscriber as its peer asks: audio and video until it
// turns either off, nothing while it pauses; a subscriber whose video flow
// filled up gets video again from the next key frame that finds room; a
// subscriber with a buffer time sends through its outgoing media queue.
TEST_F(NetConnectionServerTest, APublishersMediaReachesASubscriberAsItsPeerAsks) {
    withPeerStage([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded,
                      PeerStage& stage, stream_testing::TestMediaComponent* component) {
        Nerith::ScriptInstance* viewer = nullptr;
        Nerith::ScriptInstance* status = nullptr;
        playFromPublisher(player, core, toplevel, loaded, stage, component, &viewer, &status);
        if (HasFatalFailure())
            return;
        PlayerScript::BoundNetStreamEngine* publisher = engineOf(stage.publisher->toValue());
        PlayerScript::BoundNetStreamEngine* watching = engineOf(viewer->toValue());
        ASSERT_EQ(subscribersOf(toplevel, stage.publisher)->getLength(), 1u);
        PlayerScript::BoundNetStreamEngine* subscriber =
            engineOf(subscribersOf(toplevel, stage.publisher)->getIndexedProperty(0));
        uint32_t time = 0;
        // An AAC frame, or an H.263 frame (key: 0x12, inter: 0x22), of `size` bytes.
        const auto feed = [&](int kind, uint8_t first, uint32_t size) {
            MediaMessage* message = MediaMessage::create(size);
            std::vector<uint8_t> bytes(size, 0x55);
            bytes[0] = first;
            message->append(bytes.data(), size);
            message->setType(kind == 0 ? MediaMessage::kTypeAudio : MediaMessage::kTypeVideo);
            message->setTimestamp(time += 20);
            publisher->sendStreamMessage(message, kind, false);
        };
        const auto arrived = [&](double audio, double video) {
            const bool done = serviceUntil(&player, [&] {
                return watching->bytesOf(8) >= audio && watching->bytesOf(9) >= video;
            });
            EXPECT_EQ(watching->bytesOf(8), audio);
            EXPECT_EQ(watching->bytesOf(9), video);
            return done;
        };
        feed(0, 0xAF, 100);
        feed(1, 0x12, 200);
        ASSERT_TRUE(arrived(100, 200));

        call(toplevel, viewer->toValue(), "receiveAudio", {Nerith::kFalseValue});
        call(toplevel, viewer->toValue(), "receiveVideo", {Nerith::kFalseValue});
        ASSERT_TRUE(serviceUntil(&player, [&] { return !subscriber->receivesAudio() && !subscriber->receivesVideo(); }));
        feed(0, 0xAF, 1000);
        feed(1, 0x12, 2000);
        call(toplevel, viewer->toValue(), "receiveAudio", {Nerith::kTrueValue});
        call(toplevel, viewer->toValue(), "receiveVideo", {Nerith::kTrueValue});
        ASSERT_TRUE(serviceUntil(&player, [&] { return subscriber->receivesAudio() && subscriber->receivesVideo(); }));
        feed(0, 0xAF, 100);
        feed(1, 0x12, 300);
        ASSERT_TRUE(arrived(200, 500)) << "the end of audio is an empty message";

        call(toplevel, viewer->toValue(), "pause");
        ASSERT_TRUE(serviceUntil(&player, [&] { return heardCode(core, toplevel, status, "NetStream.Pause.Notify (Pausing cam)"); }))
            << ::testing::PrintToString(codes(core, toplevel, status));
        feed(0, 0xAF, 1000);
        feed(1, 0x12, 2000);
        call(toplevel, viewer->toValue(), "resume");
        ASSERT_TRUE(serviceUntil(&player, [&] { return heardCode(core, toplevel, status, "NetStream.Unpause.Notify (Unpausing cam)"); }));
        const std::vector<std::string> heard = codes(core, toplevel, status);
        EXPECT_EQ(heard.back(), "NetStream.Play.Start (Started playing cam)");
        feed(0, 0xAF, 100);
        feed(1, 0x12, 400);
        ASSERT_TRUE(arrived(300, 900));

        // A frame larger than the video flow's buffer fills it.
        RtmfpConnection* publisherSide = rtmfpOf(stage.publishing);
        // At most 30 s: a sanitizer's build drains the frame slowly.
        const auto roomIs = [&](RtmfpConnection::FlowRoom room) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < until) {
                if (publisherSide->streamFlowRoom(subscriber->streamId(), 1) == room)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        };
        constexpr uint32_t kLargeFrame = 2 << 20;
        feed(1, 0x12, kLargeFrame);
        ASSERT_TRUE(roomIs(RtmfpConnection::kFlowFull));
        feed(1, 0x22, 10);
        ASSERT_TRUE(roomIs(RtmfpConnection::kFlowHasRoom));
        feed(1, 0x22, 20);
        feed(1, 0x12, 40);
        feed(1, 0x22, 80);
        ASSERT_TRUE(arrived(300, 900 + kLargeFrame + 40 + 80))
            << "the inter frames before the key frame were dropped; heard "
            << ::testing::PrintToString(codes(core, toplevel, status));

        // With a buffer time the subscriber's outgoing queue takes the
        // copies: video from its first key frame on.
        set(toplevel, subscribersOf(toplevel, stage.publisher)->getIndexedProperty(0), "bufferTime",
            core.doubleToValue(1));
        ASSERT_TRUE(subscriber->outgoingQueue().isActive());
        feed(1, 0x22, 7);
        feed(1, 0x12, 13);
        feed(0, 0xAF, 3);
        EXPECT_TRUE(arrived(303, 900 + kLargeFrame + 120 + 13));
        call(toplevel, viewer->toValue(), "close");
        call(toplevel, stage.publisher->toValue(), "close");
        call(toplevel, stage.playing->toValue(), "close");
        call(toplevel, stage.publishing->toValue(), "close");
    });
}

// A publisher's time counts from its publish and a subscriber's from its
// play, read after each sends; a subscriber that waits between two
// publishers of its name does not count the time it waited.
TEST_F(NetConnectionServerTest, APeerStreamsTimeCountsOnlyWhileItPublishesOrIsServed) {
    withPeerStage([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded,
                      PeerStage& stage, stream_testing::TestMediaComponent* component) {
        Nerith::ScriptInstance* viewer = nullptr;
        Nerith::ScriptInstance* status = nullptr;
        playFromPublisher(player, core, toplevel, loaded, stage, component, &viewer, &status);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(subscribersOf(toplevel, stage.publisher)->getLength(), 1u);
        const Nerith::TaggedValue subscriber = subscribersOf(toplevel, stage.publisher)->getIndexedProperty(0);
        const auto timeAfterSend = [&](Nerith::TaggedValue stream) {
            call(toplevel, stream, "send", {textValue(core, "onTick")});
            return core.valueToNumber(get(toplevel, stream, "time"));
        };
        const double published = timeAfterSend(stage.publisher->toValue());
        EXPECT_GT(published, 0);
        EXPECT_LT(published, 10);
        const double joined = timeAfterSend(subscriber);
        EXPECT_GE(joined, 0);
        EXPECT_LT(joined, published);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double later = timeAfterSend(subscriber);
        EXPECT_GE(later - joined, 0.25);

        call(toplevel, stage.publisher->toValue(), "close");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        Nerith::ScriptInstance* next = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      next = make(toplevel, Abc::NetStream::kClassId,
                                  {stage.publishing->toValue(), textValue(core, "directConnections")});
                      call(toplevel, next->toValue(), "publish", {textValue(core, "cam")});
                  }).name,
                  "");
        ASSERT_EQ(subscribersOf(toplevel, next)->getLength(), 1u);
        EXPECT_LT(timeAfterSend(subscriber) - later, 0.6) << "the second away was not counted";
        call(toplevel, viewer->toValue(), "close");
        call(toplevel, next->toValue(), "close");
        call(toplevel, stage.playing->toValue(), "close");
        call(toplevel, stage.publishing->toValue(), "close");
    });
}

// "rtmfp://" and a host: the connect command goes to the rendezvous server
// over RTMFP and its answer reports success; farID is the server's peer ID,
// the server saw our nearID, nonces are agreed, the server hears our
// addresses (no loopback ones) in "setPeerInfo", a call gets its answer,
// close reports Closed, and so does the server closing its session.
TEST_F(NetConnectionServerTest, APeerConnectSucceedsThroughARendezvousServer) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const Nerith::TaggedValue value = connection->toValue();
        ASSERT_EQ(raised(core, [&] { call(toplevel, value, "connect", {textValue(core, server.uri().c_str())}); }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !codes(core, toplevel, log).empty(); }));
        EXPECT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Connect.Success"});
        EXPECT_TRUE(connection->get_connected());
        EXPECT_EQ(textOf(core, get(toplevel, value, "protocol")), "rtmfp");
        EXPECT_EQ(textOf(core, get(toplevel, value, "farID")), server.peerId());
        EXPECT_EQ(textOf(core, get(toplevel, value, "nearID")), server.firstClientPeerId());
        ASSERT_TRUE(serviceUntil(&player, [&] { return server.peerInfos().size() == 1; }));
        const std::vector<std::string> announced = server.peerInfos()[0];
        for (const std::string& address : announced)
            EXPECT_TRUE(address.find("127.0.0.1") == std::string::npos && address.find("[::1]") == std::string::npos)
                << address;
        const std::string nearNonce = textOf(core, get(toplevel, value, "nearNonce"));
        EXPECT_FALSE(nearNonce.empty());
        EXPECT_NE(nearNonce, textOf(core, get(toplevel, value, "farNonce")));
        EXPECT_EQ(server.commandNames(), (std::vector<std::string>{"connect", "setPeerInfo"}));
        // A call with a Responder hears the server's answer; the result
        // function is an XML document's parseXML.
        Nerith::ScriptInstance* results = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* responder = make(
            toplevel, Abc::Responder::kClassId, {get(toplevel, results->toValue(), "parseXML"), Nerith::kNullObjectValue});
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, value, "call", {textValue(core, "echo"), responder->toValue(), textValue(core, "hi")});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return textOf(core, call(toplevel, results->toValue(), "toString")) == "hi";
        }));
        ASSERT_EQ(raised(core, [&] { call(toplevel, value, "close"); }).name, "");
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.Closed");

        // A server that closes the session closes the connection.
        ASSERT_EQ(raised(core, [&] { call(toplevel, value, "connect", {textValue(core, server.uri().c_str())}); }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log).size() == 3; }));
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.Success");
        server.closeSessions();
        ASSERT_TRUE(serviceUntil(&player, [&] { return codes(core, toplevel, log).size() == 4; }));
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.Closed");
        EXPECT_FALSE(connection->get_connected());
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// ---- Remote shared objects over the connection (AMF0: message type 19) ----

using Bytes = std::vector<uint8_t>;

// A type-19 body: the object's name (u16 length), version, flags and
// reserved word (all 0 here), then the events.
Bytes sharedObjectBody(const std::string& name, const Bytes& events) {
    Bytes out = {0, uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), 12, 0);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

Bytes sharedObjectEvent(uint8_t type, const Bytes& payload) {
    Bytes out = {type, 0, 0, 0, uint8_t(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A u16 name, then its AMF0 value when given.
Bytes namedValue(const std::string& name, const std::vector<Amf0Value>& value = {}) {
    Bytes out = {0, uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    const Bytes encoded = net_testing::encodeAmf0(value);
    out.insert(out.end(), encoded.begin(), encoded.end());
    return out;
}

Bytes concatBytes(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The events of every type-19 message the server heard for `name`, in order.
std::vector<Bytes> sharedObjectEventsHeard(RtmpTestServer& server, const std::string& name) {
    std::vector<Bytes> out;
    const Bytes header = sharedObjectBody(name, {});
    for (const RtmpTestMessage& message : server.received()) {
        if (message.type == 19 && message.payload.size() >= header.size() &&
            std::equal(header.begin(), header.end(), message.payload.begin()))
            out.emplace_back(message.payload.begin() + std::ptrdiff_t(header.size()), message.payload.end());
    }
    return out;
}

TEST_F(NetConnectionServerTest, RemoteSharedObjectsKeepInStepWithTheServer) {
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const std::string url = serverUrl(server);
        const Nerith::TaggedValue soClass = toplevel->playerClass(Abc::SharedObject::kClassId)->toValue();
        Nerith::TaggedValue so = Nerith::kUndefinedValue;
        // Not connected yet: the engine refuses, and so does the script.
        EXPECT_EQ(raised(core, [&] {
                      so = call(toplevel, soClass, "getRemote",
                                {textValue(core, "room"), textValue(core, url.c_str()), Nerith::kFalseValue});
                      call(toplevel, so, "connect", {connection->toValue()});
                  }).id,
                  2139);
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
                      call(toplevel, connection->toValue(), "connect", {textValue(core, url.c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return connection->get_connected(); }));

        ASSERT_EQ(raised(core, [&] { call(toplevel, so, "connect", {connection->toValue()}); }).name, "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return !sharedObjectEventsHeard(server, "room").empty(); }));
        EXPECT_EQ(sharedObjectEventsHeard(server, "room"), std::vector<Bytes>{sharedObjectEvent(1, {})});

        // The server's word reaches the data; a change made in script goes
        // out with a later frame's changes.
        server.sendMessage(3, 19, 0, 0,
                           sharedObjectBody("room", concatBytes({sharedObjectEvent(11, {}),
                                                                 sharedObjectEvent(4, namedValue("score", {Amf0Value::num(5)}))})));
        const Nerith::TaggedValue data = get(toplevel, so, "data");
        ASSERT_TRUE(serviceUntil(&player, [&] { return get(toplevel, data, "score") == core.intToValue(5); }));
        call(toplevel, so, "setProperty", {textValue(core, "x"), core.intToValue(1)});
        SharedObjectList& list = *player.sharedObjects();
        auto frames = [&](const std::string& name, size_t count) {
            return serviceUntil(&player, [&] {
                list.processSharedObjects(SharedObjectList::kFrameAdvance);
                return sharedObjectEventsHeard(server, name).size() >= count;
            });
        };
        ASSERT_TRUE(frames("room", 2));
        EXPECT_EQ(sharedObjectEventsHeard(server, "room")[1],
                  sharedObjectEvent(3, namedValue("x", {Amf0Value::num(1)})));

        // A legacy shared object on the same connection: `data.x = 1` and a
        // member set in an object the data holds, made through the legacy
        // object model, reach the server with the next frames' changes.
        CurrentSecurityContextScope context(&player, toplevel->getCurrentSecurityContext());
        ScriptObject* legacy = player.newScriptObject(0);
        legacy->incrementRef();
        auto legacyString = [&](const char* text) { return player.cStringToStringAtom(text, player.getContentVersion()); };
        ScriptAtom arguments[4] = {ScriptAtom::ofObject(legacy), legacyString("board"), legacyString(url.c_str()),
                                   ScriptAtom::boolean(false)};
        ScriptAtom result;
        sharedObjectNative(&player, kSharedObjectCreateRemoteLegacy, ScriptAtom::undefined(), 4, arguments, &result);
        ASSERT_TRUE(result.isBoolean() && result.booleanValue());
        ScriptAtom connectArguments[2] = {ScriptAtom::ofObject(connection->connectionBridge()), ScriptAtom::undefined()};
        sharedObjectNative(&player, kSharedObjectConnect, ScriptAtom::ofObject(legacy), 2, connectArguments, &result);
        ASSERT_TRUE(result.isBoolean() && result.booleanValue());
        ASSERT_TRUE(frames("board", 1));
        server.sendMessage(3, 19, 0, 0, sharedObjectBody("board", sharedObjectEvent(11, {})));
        ScriptObject* boardData = static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData())->dataObject();
        ScriptAtom one;
        one.setInt(&player, 1);
        ASSERT_TRUE(serviceUntil(&player, [&] {
            return static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData())->awaitingUse == 0;
        }));
        boardData->setMemberByName("x", one, 0);
        ASSERT_TRUE(frames("board", 2));
        EXPECT_EQ(sharedObjectEventsHeard(server, "board")[1], sharedObjectEvent(3, namedValue("x", {Amf0Value::num(1)})));
        // Each change request waits for the server's word on the last.
        server.sendMessage(3, 19, 0, 0, sharedObjectBody("board", sharedObjectEvent(5, namedValue("x"))));
        ScriptObject* inner = player.newScriptObject(0);
        boardData->setMemberByName("o", ScriptAtom::ofObject(inner), 0);
        ASSERT_TRUE(frames("board", 3));
        server.sendMessage(3, 19, 0, 0, sharedObjectBody("board", sharedObjectEvent(5, namedValue("o"))));
        ScriptAtom two;
        two.setInt(&player, 2);
        inner->setMemberByName("y", two, 0);
        ASSERT_TRUE(frames("board", 4));
        EXPECT_EQ(sharedObjectEventsHeard(server, "board")[3],
                  sharedObjectEvent(3, namedValue("o", {Amf0Value::object({{"y", Amf0Value::num(2)}})})));

        // Closing the connection: the objects lose it, a new connect of the
        // script object is refused.
        call(toplevel, connection->toValue(), "close");
        EXPECT_EQ(raised(core, [&] { call(toplevel, so, "connect", {connection->toValue()}); }).id, 2139);
        list.destroyAllSharedObjects();
        legacy->decrementRef();
    });
}

// ---- Remote calls to an http: gateway ----

// A remoting answer: version, no headers, then each message (target,
// response URI "null", body length, AMF0 body).
std::string gatewayAnswer(uint16_t version, const std::vector<std::pair<std::string, Bytes>>& messages) {
    std::string out;
    auto u16 = [&](size_t v) { out += char(v >> 8), out += char(v & 0xFF); };
    auto text = [&](const std::string& t) { u16(t.size()), out += t; };
    u16(version);
    u16(0);
    u16(messages.size());
    for (const auto& [target, body] : messages) {
        text(target);
        text("null");
        u16(body.size() >> 16), u16(body.size() & 0xFFFF);
        out.append(body.begin(), body.end());
    }
    return out;
}

// A posted envelope's headers as "header name" ("!" when it must be
// understood), then its calls as "target uri" and whether the body is an
// array.
std::vector<std::string> postedCalls(const std::string& bytes) {
    std::vector<std::string> calls;
    size_t at = 2;
    auto u16 = [&] {
        const size_t v = at + 2 <= bytes.size() ? (uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]) : 0;
        at += 2;
        return v;
    };
    auto text = [&] {
        const size_t length = u16();
        std::string t = at <= bytes.size() ? bytes.substr(at, length) : "";
        at += length;
        return t;
    };
    for (size_t count = u16(); count > 0 && at < bytes.size(); count--) {
        std::string name = text();
        const bool must = at < bytes.size() && bytes[at] != 0;
        at += 1;
        const size_t length = (u16() << 16) | u16();
        calls.push_back("header " + name + (must ? "!" : ""));
        at += length;
    }
    for (size_t count = u16(); count > 0 && at < bytes.size(); count--) {
        std::string target = text();
        std::string uri = text();
        const size_t length = (u16() << 16) | u16();
        calls.push_back(target + " " + uri + (at < bytes.size() && bytes[at] == 0x0A ? " array" : " ?"));
        at += length;
    }
    return calls;
}

TEST_F(NetConnectionServerTest, CallsToAGatewayGoOutOncePerFrameAndTheAnswersReachScript) {
    net_testing::LoopbackHttpServer gateway;
    gateway.serve("/gateway", "application/x-amf",
                  gatewayAnswer(0, {{"/1/onResult", net_testing::encodeAmf0({Amf0Value::str("<ok/>")})}}));
    gateway.serve("/newer", "application/x-amf",
                  gatewayAnswer(3, {{"/1/onResult", net_testing::encodeAmf0({Amf0Value::num(1)})}}));
    std::string cut = gatewayAnswer(0, {{"/1/onResult", net_testing::encodeAmf0({Amf0Value::str("whole")})}});
    cut.resize(cut.size() - 3);
    gateway.serve("/cut", "application/x-amf", cut);
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        auto frame = [&](const std::function<bool()>& done) {
            player.flushRemotingConnections();
            player.processURLRequests(false);
            for (RealTimeWait wait(std::chrono::milliseconds(5)); wait.next() && !done();) {
                player.policyFiles().poll();
                player.messageQueue().processASyncMessages(10);
            }
            return done();
        };
        Nerith::ScriptInstance* results = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* responder = make(
            toplevel, Abc::Responder::kClassId, {get(toplevel, results->toValue(), "parseXML"), Nerith::kNullObjectValue});
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const Nerith::TaggedValue value = connection->toValue();
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, value, "objectEncoding", core.intToValue(0));
                      call(toplevel, value, "connect", {textValue(core, gateway.url("127.0.0.1", "/gateway").c_str())});
                      call(toplevel, value, "addHeader", {textValue(core, "Credentials"), Nerith::kTrueValue, textValue(core, "k")});
                      call(toplevel, value, "addHeader", {textValue(core, "Locale"), Nerith::kFalseValue, textValue(core, "en")});
                      call(toplevel, value, "call", {textValue(core, "svc.a"), responder->toValue(), core.intToValue(1)});
                      call(toplevel, value, "call", {textValue(core, "svc.b"), Nerith::kNullObjectValue});
                      call(toplevel, value, "call", {textValue(core, "svc.c"), Nerith::kNullObjectValue, textValue(core, "x")});
                  }).name,
                  "");
        ASSERT_TRUE(frame([&] { return textOf(core, call(toplevel, results->toValue(), "toString")) == "<ok />"; }))
            << textOf(core, call(toplevel, results->toValue(), "toString"));
        ASSERT_EQ(gateway.requestBodies().size(), 1u);
        EXPECT_EQ(postedCalls(gateway.requestBodies()[0]),
                  (std::vector<std::string>{"header Credentials!", "header Locale", "svc.a /1 array", "svc.b / array", "svc.c / array"}));
        EXPECT_TRUE(codes(core, toplevel, log).empty()) << "a gateway connection reports nothing itself";

        // An answer of a newer version than the connection reads, and one cut
        // short, end in statuses.
        const std::pair<const char*, const char*> statuses[] = {{"/newer", "NetConnection.Call.BadVersion"},
                                                                {"/cut", "Client.Data.UnderFlow"}};
        for (const auto& status : statuses) {
            // Named copies, not structured bindings: lambdas below capture them.
            const char* path = status.first;
            const char* code = status.second;
            Nerith::ScriptInstance* heard = nullptr;
            NetConnectionObject* other = heardConnection(toplevel, core, loaded, &heard);
            ASSERT_EQ(raised(core, [&] {
                          set(toplevel, other->toValue(), "objectEncoding", core.intToValue(0));
                          call(toplevel, other->toValue(), "connect", {textValue(core, gateway.url("127.0.0.1", path).c_str())});
                          call(toplevel, other->toValue(), "call",
                               {textValue(core, "svc"), make(toplevel, Abc::Responder::kClassId, {get(toplevel, results->toValue(), "parseXML")})->toValue()});
                      }).name,
                      "");
            ASSERT_TRUE(frame([&] { return !codes(core, toplevel, heard).empty(); })) << path;
            EXPECT_EQ(codes(core, toplevel, heard), std::vector<std::string>{std::string(code) + " ()"})
                << "the status carries an empty description";
        }
    });
}

// A post to a gateway that never answers waits as long as the connection's
// httpIdleTimeout says, then its call fails (without the time-out the
// platform's default of a minute holds).
TEST_F(NetConnectionServerTest, AGatewayPostWaitsForItsServerAsLongAsTheHttpIdleTimeoutSays) {
    net_testing::LoopbackHttpServer gateway;
    gateway.silence("/silent");
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const Nerith::TaggedValue value = connection->toValue();
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, value, "objectEncoding", core.intToValue(0));
                      set(toplevel, value, "httpIdleTimeout", core.intToValue(300));
                      call(toplevel, value, "connect", {textValue(core, gateway.url("127.0.0.1", "/silent").c_str())});
                      call(toplevel, value, "call", {textValue(core, "svc"), Nerith::kNullObjectValue});
                  }).name,
                  "");
        player.flushRemotingConnections();
        player.processURLRequests(false);
        const auto start = std::chrono::steady_clock::now();
        for (RealTimeWait wait(std::chrono::milliseconds(5), std::chrono::milliseconds(20000));
             wait.next() && codes(core, toplevel, log).empty();)
            player.messageQueue().processASyncMessages(10);
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(codes(core, toplevel, log), std::vector<std::string>{"NetConnection.Call.Failed (HTTP: Failed)"});
        EXPECT_GE(waited, std::chrono::milliseconds(250));
        EXPECT_LT(waited, std::chrono::milliseconds(15000));
    });
}

TEST_F(NetConnectionServerTest, APostToAGatewayTheContentMayNotReachIsASecurityError) {
    // Content of 127.0.0.1 posting to localhost, which serves no policy file.
    net_testing::LoopbackHttpServer gateway;
    const std::string movie = gateway.url("127.0.0.1", "/movie.swf");
    auto fromMovie = [&](CTPlayer& player) {
        UrlResolution url;
        EXPECT_TRUE(url.set(movie.c_str()));
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSecurityContext(player.securityContexts().getContext(
            player.gc(), url, 10, true, SecurityContextTable::kDefaultHint, content));
        return content;
    };
    withLoadedContentOf(fromMovie, kLogBlockTable, LogBlock::aotAbcDescriptor,
                        [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        auto* connection = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        call(toplevel, log->toValue(), "listenFor", {connection->toValue(), textValue(core, "securityError")});
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, connection->toValue(), "connect",
                           {textValue(core, gateway.url("localhost", "/gateway").c_str())});
                      call(toplevel, connection->toValue(), "call", {textValue(core, "svc"), Nerith::kNullObjectValue});
                  }).name,
                  "");
        auto* events = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
        player.flushRemotingConnections();
        player.processURLRequests(false);
        for (RealTimeWait wait(std::chrono::milliseconds(5)); wait.next() && events->getLength() == 0;) {
            player.policyFiles().poll();
            player.messageQueue().processASyncMessages(10);
        }
        ASSERT_EQ(events->getLength(), 1u);
        EXPECT_EQ(textOf(core, get(toplevel, events->getIndexedProperty(0), "errorID")), "2048");
        for (const std::string& head : gateway.requestHeads())
            EXPECT_NE(head.rfind("POST", 0), 0u) << "nothing was posted: " << head;
    });
}

TEST_F(NetConnectionServerTest, ANetworkChangeIsReportedAndEndsTheConnection) {
    RtmpTestServer server;
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = connectedTo(player, core, toplevel, loaded, server, &log);
        ASSERT_NE(connection, nullptr);
        player.reportNetworkChangeToConnections();
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.NetworkChange") << "reported at once";
        ASSERT_TRUE(serviceUntil(&player, [&] { return !connection->get_connected(); }));
        EXPECT_EQ(codes(core, toplevel, log),
                  (std::vector<std::string>{"NetConnection.Connect.Success (Connection succeeded.)",
                                            "NetConnection.Connect.NetworkChange", "NetConnection.Connect.Closed"}));
    });
}

// Over the HTTP tunnel the local address may change under the connection:
// the change is reported and the connection stays, still answering calls.
TEST_F(NetConnectionServerTest, ANetworkChangeLeavesATunnelledConnectionOpen) {
    RtmpTestServer server;
    LoopbackRtmptServer tunnel(server.port());
    withLog([&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* log = nullptr;
        NetConnectionObject* connection = heardConnection(toplevel, core, loaded, &log);
        const Nerith::TaggedValue value = connection->toValue();
        const std::string url = "rtmpt://127.0.0.1:" + std::to_string(tunnel.port()) + "/app";
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, value, "objectEncoding", core.intToValue(0));
                      call(toplevel, value, "connect", {textValue(core, url.c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntil(&player, [&] { return connection->get_connected(); }));
        player.reportNetworkChangeToConnections();
        EXPECT_EQ(codes(core, toplevel, log).back(), "NetConnection.Connect.NetworkChange") << "reported at once";
        Nerith::ScriptInstance* results = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* responder = make(toplevel, Abc::Responder::kClassId,
                                                 {get(toplevel, results->toValue(), "parseXML"), Nerith::kNullObjectValue});
        call(toplevel, value, "call", {textValue(core, "echo"), responder->toValue(), textValue(core, "after")});
        ASSERT_TRUE(serviceUntil(&player, [&] { return textOf(core, call(toplevel, results->toValue(), "toString")) == "after"; }));
        EXPECT_TRUE(connection->get_connected());
        EXPECT_EQ(codes(core, toplevel, log),
                  (std::vector<std::string>{"NetConnection.Connect.Success (Connection succeeded.)",
                                            "NetConnection.Connect.NetworkChange"}));
        call(toplevel, value, "close");
        player.closeNetConnections();
    });
}

}  // namespace
}  // namespace net_script_testing
