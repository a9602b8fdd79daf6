// Two script NetConnections without a server ("rtmfp:") meet in a group by
// IP multicast alone, in a child process inside a network namespace of its
// own (only loopback, multicast routed to it): the group's announcements
// on its multicast address make them neighbours, a post at one is notified
// at the other, and a NetStream of the groupspec plays what the other's
// publishes, though a call that found no server came first. The player's
// connection service runs on the test's thread, as the idle pass runs it.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "net/script/NetConnectionObject.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "tests/net/p2p/connection/PrivateNetwork.h"
#include "tests/net/script/RealTimeNetScriptTest.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;

namespace LogBlock = NetTests::Loads;
namespace LogGlobals = LogBlock::Script_NetLoadTest::Global::Name;
const Nerith::AotAbcDescriptor* const kMulticastLogBlocks[] = {&LogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kMulticastLogBlockTable{kMulticastLogBlocks, 1};

class NetGroupMulticastTest : public RealTimeNetScriptTest {
protected:
    // A log that hears `target`'s "netStatus" events.
    static Nerith::ScriptInstance* logOf(PlayerToplevel* toplevel, PlayerAvmCore& core, ContentBlock& loaded,
                                         Nerith::ScriptInstance* target) {
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        call(toplevel, log->toValue(), "listenFor", {target->toValue(), textValue(core, "netStatus")});
        return log;
    }
    static Nerith::ArrayObject* arrayOf(PlayerToplevel* toplevel, Nerith::ScriptInstance* log, const char* name) {
        return static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, log->toValue(), name)));
    }
    // The codes of the status events heard, in order.
    static std::vector<std::string> codes(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log) {
        std::vector<std::string> heard;
        Nerith::ArrayObject* events = arrayOf(toplevel, log, "events");
        for (uint32_t i = 0; i < events->getLength(); i++)
            heard.push_back(textOf(core, get(toplevel, get(toplevel, events->getIndexedProperty(i), "info"), "code")));
        return heard;
    }
};

TEST_F(NetGroupMulticastTest, TwoServerlessConnectionsMeetByIPMulticastPostAndStreamPastAFailedCall) {
    rtmfptest::runInPrivateNetwork([&] {
        withLoadedContent(kApplication, kMulticastLogBlockTable, LogBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
            PlayerToplevel* toplevel = loaded.toplevel;
            const auto heard = [&](Nerith::ScriptInstance* log, const std::string& code) {
                return heardInfo(core, toplevel, log, code) != Nerith::kUndefinedValue;
            };
            // Posting and multicast streams; members find each other on
            // 239.1.2.3:30000.
            std::string groupspec;
            ASSERT_EQ(raised(core, [&] {
                          Nerith::ScriptInstance* specifier =
                              make(toplevel, Abc::GroupSpecifier::kClassId, {textValue(core, "met by multicast")});
                          set(toplevel, specifier->toValue(), "postingEnabled", Nerith::kTrueValue);
                          set(toplevel, specifier->toValue(), "multicastEnabled", Nerith::kTrueValue);
                          set(toplevel, specifier->toValue(), "ipMulticastMemberUpdatesEnabled", Nerith::kTrueValue);
                          call(toplevel, specifier->toValue(), "addIPMulticastAddress",
                               {textValue(core, "239.1.2.3:30000")});
                          groupspec =
                              textOf(core, call(toplevel, specifier->toValue(), "groupspecWithAuthorizations"));
                      }).name,
                      "");

            NetConnectionObject* connections[2] = {};
            Nerith::ScriptInstance* connectionLogs[2] = {};
            Nerith::ScriptInstance* groups[2] = {};
            Nerith::ScriptInstance* groupLogs[2] = {};
            for (int i = 0; i < 2; i++) {
                connections[i] = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                connectionLogs[i] = logOf(toplevel, core, loaded, connections[i]);
                ASSERT_EQ(raised(core, [&] {
                              call(toplevel, connections[i]->toValue(), "connect", {textValue(core, "rtmfp:")});
                          }).name,
                          "");
            }
            ASSERT_TRUE(serviceUntil(&player, [&] {
                return connections[0]->get_connected() && connections[1]->get_connected();
            }));
            // Calls find no server: each is dropped, one with a Responder
            // hears that it failed, and the stream below still plays behind
            // them.
            Nerith::ScriptInstance* callLog = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
            ASSERT_EQ(raised(core, [&] {
                          const Nerith::TaggedValue logCode = get(toplevel, callLog->toValue(), "onPlayStatus");
                          Nerith::ScriptInstance* responder =
                              make(toplevel, Abc::Responder::kClassId, {logCode, logCode});
                          call(toplevel, connections[0]->toValue(), "call",
                               {textValue(core, "m"), Nerith::kNullObjectValue});
                          call(toplevel, connections[0]->toValue(), "call",
                               {textValue(core, "m"), responder->toValue(), textValue(core, "argument")});
                      }).name,
                      "");
            Nerith::ArrayObject* callStatuses = arrayOf(toplevel, callLog, "playStatuses");
            ASSERT_TRUE(serviceUntil(&player, [&] { return callStatuses->getLength() > 0; }));
            EXPECT_EQ(callStatuses->getLength(), 1u);
            EXPECT_EQ(textOf(core, callStatuses->getIndexedProperty(0)), "NetConnection.Call.Failed");
            for (int i = 0; i < 2; i++)
                ASSERT_EQ(raised(core, [&] {
                              groups[i] = make(toplevel, Abc::NetGroup::kClassId,
                                               {connections[i]->toValue(), textValue(core, groupspec.c_str())});
                              groupLogs[i] = logOf(toplevel, core, loaded, groups[i]);
                          }).name,
                          "");

            for (int i = 0; i < 2; i++) {
                ASSERT_TRUE(serviceUntil(&player, [&] { return heard(groupLogs[i], "NetGroup.Neighbor.Connect"); }))
                    << ::testing::PrintToString(codes(core, toplevel, connectionLogs[i]))
                    << ::testing::PrintToString(codes(core, toplevel, groupLogs[i]));
                const Nerith::TaggedValue neighbor = heardInfo(core, toplevel, groupLogs[i], "NetGroup.Neighbor.Connect");
                EXPECT_EQ(textOf(core, get(toplevel, neighbor, "peerID")),
                          textOf(core, get(toplevel, connections[1 - i]->toValue(), "nearID")));
            }

            Nerith::TaggedValue posted = Nerith::kUndefinedValue;
            ASSERT_EQ(raised(core, [&] {
                          posted = call(toplevel, groups[0]->toValue(), "post", {textValue(core, "heard by multicast")});
                      }).name,
                      "");
            ASSERT_TRUE(serviceUntil(&player, [&] { return heard(groupLogs[1], "NetGroup.Posting.Notify"); }))
                << ::testing::PrintToString(codes(core, toplevel, groupLogs[1]));
            const Nerith::TaggedValue notify = heardInfo(core, toplevel, groupLogs[1], "NetGroup.Posting.Notify");
            EXPECT_EQ(textOf(core, get(toplevel, notify, "message")), "heard by multicast");
            EXPECT_EQ(textOf(core, get(toplevel, notify, "messageID")), textOf(core, posted));

            // The streams join the groups' own group: its neighbours carry
            // the multicast stream.
            Nerith::ScriptInstance* publisher = nullptr;
            Nerith::ScriptInstance* viewer = nullptr;
            Nerith::ScriptInstance* viewerLog = nullptr;
            Nerith::ScriptInstance* info = nullptr;
            ASSERT_EQ(raised(core, [&] {
                          publisher = make(toplevel, Abc::NetStream::kClassId,
                                           {connections[0]->toValue(), textValue(core, groupspec.c_str())});
                          viewer = make(toplevel, Abc::NetStream::kClassId,
                                        {connections[1]->toValue(), textValue(core, groupspec.c_str())});
                          viewerLog = logOf(toplevel, core, loaded, viewer);
                          set(toplevel, viewer->toValue(), "client", viewerLog->toValue());
                          set(toplevel, viewer->toValue(), "bufferTime", core.doubleToValue(0));
                          call(toplevel, publisher->toValue(), "publish", {textValue(core, "cam")});
                          call(toplevel, viewer->toValue(), "play", {textValue(core, "cam")});
                          info = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
                          set(toplevel, info->toValue(), "code", textValue(core, "hello"));
                      }).name,
                      "");
            // The stream's description reaches the player with its first
            // fragments: the publisher sends until the player hears one.
            const auto heardHello = [&] {
                Nerith::ArrayObject* statuses = arrayOf(toplevel, viewerLog, "playStatuses");
                return statuses->getLength() > 0 && textOf(core, statuses->getIndexedProperty(0)) == "hello";
            };
            auto nextSend = std::chrono::steady_clock::now();
            EXPECT_TRUE(serviceUntil(&player, [&] {
                if (heardHello())
                    return true;
                if (std::chrono::steady_clock::now() >= nextSend) {
                    call(toplevel, publisher->toValue(), "send", {textValue(core, "onPlayStatus"), info->toValue()});
                    nextSend += std::chrono::milliseconds(100);
                }
                return false;
            })) << ::testing::PrintToString(codes(core, toplevel, viewerLog));

            for (Nerith::ScriptInstance* stream : {viewer, publisher})
                call(toplevel, stream->toValue(), "close");
            for (NetConnectionObject* connection : connections)
                call(toplevel, connection->toValue(), "close");
        });
        NetConnectionIO::reapRetired(true);
    });
}

}  // namespace
}  // namespace net_script_testing
