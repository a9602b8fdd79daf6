// NetStream's script code: the
// connection checks of its constructor, public commands sent as named
// remote calls with times in milliseconds, and the play options' defaults.
#include <memory>
#include <string>
#include <vector>

#include "net/NetMonitor.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "player/CorePlayer.h"
#include "player/script/events/EventDispatcherObject.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;
using PlayerScript::NetStreamObject;

class NetStreamTest : public NetScriptTest {
protected:
    static NetConnectionObject* connected(PlayerToplevel* toplevel, const char* protocol) {
        auto* connection = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
        connection->setConnected(protocol);
        return connection;
    }
    // The remote calls the stream sent, as "command arg arg…" (the stream
    // and the null responder in front checked and left out).
    static std::vector<std::string> remoteCalls(PlayerAvmCore& core, NetStreamObject* stream) {
        std::vector<std::string> calls;
        PlayerScript::CommandRecord& commands = stream->commands();
        for (size_t i = 0; i < commands.count(); i++) {
            if (commands.codeAt(i) != 202)
                continue;
            Nerith::ArrayObject* args = commands.argumentsAt(i);
            EXPECT_TRUE(args->getIndexedProperty(0) == stream->toValue());
            EXPECT_TRUE(Nerith::isNull(args->getIndexedProperty(2)));
            std::string text = textOf(core, args->getIndexedProperty(1));
            for (uint32_t a = 3; a < args->getLength(); a++)
                text += " " + textOf(core, args->getIndexedProperty(a));
            calls.push_back(text);
        }
        return calls;
    }
};

// A server connection's creation call is shown against the RTMP test
// server (NetConnectionServerTest).
TEST_F(NetStreamTest, APeerConnectionMakesItsStreamWithoutTheServer) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            NetConnectionObject* peers = connected(toplevel, "rtmfp");
            make(toplevel, Abc::NetStream::kClassId,
                 {peers->toValue(), textValue(core, "directConnections")});
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

// A peer-to-peer connection reads them for each message it sends.
TEST_F(NetStreamTest, EachKindStaysReliableUntilScriptGivesItUp) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        ASSERT_EQ(raised(core, [&] {
                      auto* local =
                          static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                      call(toplevel, local->toValue(), "connect", {Nerith::kNullObjectValue});
                      auto* stream = static_cast<NetStreamObject*>(
                          make(toplevel, Abc::NetStream::kClassId, {local->toValue()}));
                      const Nerith::TaggedValue value = stream->toValue();
                      const struct {
                          const char* name;
                          int kind;
                      } kinds[] = {{"audioReliable", NetStreamEngine::kReliableAudio},
                                   {"videoReliable", NetStreamEngine::kReliableVideo},
                                   {"dataReliable", NetStreamEngine::kReliableData}};
                      for (const auto& kind : kinds) {
                          EXPECT_TRUE(get(toplevel, value, kind.name) == Nerith::kTrueValue) << kind.name;
                          set(toplevel, value, kind.name, Nerith::kFalseValue);
                          EXPECT_TRUE(get(toplevel, value, kind.name) == Nerith::kFalseValue) << kind.name;
                          EXPECT_FALSE(stream->engine()->isReliable(kind.kind)) << kind.name;
                      }
                      set(toplevel, value, "videoReliable", Nerith::kTrueValue);
                      EXPECT_TRUE(stream->engine()->isReliable(NetStreamEngine::kReliableVideo));
                      EXPECT_FALSE(stream->engine()->isReliable(NetStreamEngine::kReliableAudio));
                  }).name,
                  "");
    });
}

// The jitter buffer is the stream's audio source's: a stream that plays
// nothing has none to set.
TEST_F(NetStreamTest, UseJitterBufferIsFalseAndIgnoredWithoutAnAudioSource) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            auto* stream = static_cast<NetStreamObject*>(
                make(toplevel, Abc::NetStream::kClassId, {connected(toplevel, "rtmp")->toValue()}));
            set(toplevel, stream->toValue(), "useJitterBuffer", Nerith::kTrueValue);
            EXPECT_TRUE(get(toplevel, stream->toValue(), "useJitterBuffer") == Nerith::kFalseValue);
            EXPECT_FALSE(stream->engine()->jitterBufferOption());
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

TEST_F(NetStreamTest, TheConstructorChecksItsConnectionAndPeerID) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* idle = nullptr;
        NetConnectionObject* server = nullptr;
        NetConnectionObject* peers = nullptr;
        ASSERT_EQ(
            raised(core,
                   [&] {
                       idle = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                       server = connected(toplevel, "rtmp");
                       peers = connected(toplevel, "rtmfp");
                   })
                .name,
            "");
        const struct {
            NetConnectionObject* connection;
            Nerith::TaggedValue peerID;
            int32_t id;
        } cases[] = {
            {idle, textValue(core, "connectToQTL"), 2126},
            {server, textValue(core, "directConnections"), 2129},
            {server, textValue(core, "G:0100"), 2129},
            {server, Nerith::kNullObjectValue, 2129},
            {peers, Nerith::kNullObjectValue, 2129},
        };
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] {
                make(toplevel, Abc::NetStream::kClassId, {c.connection->toValue(), c.peerID});
            });
            EXPECT_EQ(error.id, c.id) << error.message;
        }
        const Raised refused = raised(core, [&] {
            make(toplevel, Abc::NetStream::kClassId,
                 {server->toValue(), textValue(core, "directConnections")});
        });
        EXPECT_EQ(refused.name, "ArgumentError");
        EXPECT_NE(refused.message.find("directConnections"), std::string::npos) << refused.message;
    });
}

TEST_F(NetStreamTest, ANetMonitorHearsEveryStreamMadeAfterIt) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            NetConnectionObject* connection = connected(toplevel, "rtmp");
            make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
            const Nerith::TaggedValue monitor = make(toplevel, Abc::NetMonitor::kClassId)->toValue();
            // The listener keeps the event's text as an XML document would.
            Nerith::ScriptInstance* heard = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
            auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
            call(toplevel, monitor, "addEventListener",
                 {textValue(core, "netStreamCreate"), get(toplevel, heard->toValue(), "parseXML")});
            const std::string silent = lastHeard();
            EXPECT_EQ(silent.find("netStreamCreate"), std::string::npos)
                << "a stream made before the monitor is not announced";
            make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
            const std::string announced = lastHeard();
            EXPECT_NE(announced.find("NetMonitorEvent"), std::string::npos) << announced;
            EXPECT_NE(announced.find("netStreamCreate"), std::string::npos) << announced;
            NetMonitor* record = core.player()->netMonitor();
            ASSERT_NE(record, nullptr);
            EXPECT_GE(record->monitorCount(), 1u);
            record->remove(static_cast<PlayerScript::EventDispatcherObject*>(Nerith::scriptObjectOf(monitor)));
            call(toplevel, heard->toValue(), "parseXML", {textValue(core, "")});
            make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
            EXPECT_EQ(lastHeard(), silent) << "a monitor taken off the record hears nothing";
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

TEST_F(NetStreamTest, CommandsBecomeRemoteCallsWithTimesInMilliseconds) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            NetConnectionObject* server = connected(toplevel, "rtmp");
            auto* stream =
                static_cast<NetStreamObject*>(make(toplevel, Abc::NetStream::kClassId, {server->toValue()}));
            const Nerith::TaggedValue value = stream->toValue();
            stream->commands().setAnswer(toplevel, 300, core.doubleToValue(2.25));
            call(toplevel, value, "seek", {core.doubleToValue(1.5)});
            call(toplevel, value, "pause");
            call(toplevel, value, "publish", {textValue(core, "cam")});
            call(toplevel, value, "publish", {textValue(core, "cam"), textValue(core, "")});
            call(toplevel, value, "publish", {textValue(core, "cam"), textValue(core, "record")});
            call(toplevel, value, "receiveVideoFPS", {core.intToValue(15)});
            const std::vector<std::string> expected = {"seek 1500",          "pause true 2250",
                                                       "publish cam",        "publish cam",
                                                       "publish cam record", "receiveVideo 15"};
            EXPECT_EQ(remoteCalls(core, stream), expected);
            EXPECT_EQ(stream->commands().codeAt(1), 300u) << "pause reads the time first";
            EXPECT_TRUE(call(toplevel, value, "onPeerConnect", {value}) == Nerith::kTrueValue);
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

TEST_F(NetStreamTest, TheNativesCheckTheirArgumentsAndConvertUnits) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetStreamObject* stream = nullptr;
        NetConnectionObject* local = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      local = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                      call(toplevel, local->toValue(), "connect", {Nerith::kNullObjectValue});
                      stream = static_cast<NetStreamObject*>(
                          make(toplevel, Abc::NetStream::kClassId, {local->toValue()}));
                  }).name,
                  "");
        const Nerith::TaggedValue value = stream->toValue();
        const Raised nullConnection =
            raised(core, [&] { make(toplevel, Abc::NetStream::kClassId, {Nerith::kNullObjectValue}); });
        EXPECT_EQ(nullConnection.id, 2007);
        EXPECT_NE(nullConnection.message.find("connection"), std::string::npos) << nullConnection.message;
        const Raised noArguments = raised(core, [&] { call(toplevel, value, "play"); });
        EXPECT_EQ(noArguments.name, "ArgumentError");
        EXPECT_EQ(noArguments.id, 2001);
        EXPECT_NE(noArguments.message.find("got 0, 1 expected"), std::string::npos) << noArguments.message;
        ASSERT_EQ(raised(core, [&] {
                      EXPECT_EQ(core.valueToNumber(get(toplevel, value, "videoCodec")), 2048);
                      EXPECT_EQ(core.valueToNumber(get(toplevel, value, "audioCodec")), 128);
                      // A local stream buffers at least 2 s.
                      set(toplevel, value, "bufferTime", core.doubleToValue(0.5));
                      EXPECT_EQ(core.valueToNumber(get(toplevel, value, "bufferTime")), 2);
                      Nerith::ScriptInstance* transform = make(toplevel, Abc::SoundTransform::kClassId);
                      set(toplevel, transform->toValue(), "volume", core.doubleToValue(0.555));
                      set(toplevel, value, "soundTransform", transform->toValue());
                      const Nerith::TaggedValue read = get(toplevel, value, "soundTransform");
                      EXPECT_EQ(stream->engine()->soundXform().volume, 55);
                      EXPECT_DOUBLE_EQ(core.valueToNumber(get(toplevel, read, "volume")), 0.55);
                      EXPECT_TRUE(Nerith::isNull(get(toplevel, value, "videoStreamSettings")));
                      set(toplevel, value, "maxPauseBufferTime", core.doubleToValue(20));
                      call(toplevel, value, "close");
                      EXPECT_EQ(core.valueToNumber(get(toplevel, value, "maxPauseBufferTime")), 600);
                  }).name,
                  "");
    });
}

TEST_F(NetStreamTest, NewPlayOptionsStartFromTheWholeStream) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue options =
                make(toplevel, Abc::NetStreamPlayOptions::kClassId)->toValue();
            EXPECT_EQ(core.valueToNumber(get(toplevel, options, "start")), -2);
            EXPECT_EQ(core.valueToNumber(get(toplevel, options, "len")), -1);
            EXPECT_EQ(core.valueToNumber(get(toplevel, options, "offset")), -1);
            EXPECT_TRUE(Nerith::isNull(get(toplevel, options, "streamName")));
            EXPECT_TRUE(Nerith::isNull(get(toplevel, options, "transition")));
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

// What a stream's decoder tells the player goes, through the stream's
// connection, to every other stream of every connection and to the streams
// on connections to null; the player counts the streams that decode.
TEST_F(NetStreamTest, ADecodersNoticeReachesEveryOtherStreamOfThePlayer) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel*) {
        CorePlayer* player = core.player();
        auto connection = std::make_unique<NetConnectionCore>(player, "rtmp://127.0.0.1/app");
        NetStreamEngine noticing(connection.get());
        NetStreamEngine listed(connection.get());
        NetStreamEngine onNull;
        connection->addStream(&noticing);
        connection->addStream(&listed);
        player->addNullConnectionStream(&onNull);
        NetStreamConnectionLink& link = *connection;
        link.notifyOtherStreams(noticing, false);
        EXPECT_EQ(noticing.otherStreamNotices(), 0);
        EXPECT_EQ(listed.otherStreamNotices(), 1);
        EXPECT_EQ(onNull.otherStreamNotices(), 1);
        link.setStreamActive(true);
        link.setStreamActive(true);
        link.setStreamActive(false);
        EXPECT_EQ(player->activeStreamCount(), 1);
        player->removeNullConnectionStream(&onNull);
        connection->close();
    });
}

}  // namespace
}  // namespace net_script_testing
