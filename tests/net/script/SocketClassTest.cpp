// Socket as script sees it: the time-out's bounds, the checks connect makes
// before any connection, the errors without a connection, and a connection
// to a loopback peer: typed writes in the chosen byte order, reads that
// take nothing when too few bytes are buffered, the peer's close.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/script/ScriptSocketChannel.h"
#include "net/script/SocketObject.h"
#include "net/socket/SocketConnection.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "tests/net/script/LoopbackPeer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class SocketClassTest : public NetScriptTest {};

TEST_F(SocketClassTest, TheTimeoutIsAtLeastAQuarterSecond) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* socket = make(toplevel, Abc::Socket::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "timeout")), 20000);
        const std::pair<uint32_t, double> cases[] = {{100, 250}, {250, 250}, {700000, 700000}};
        for (const auto& [value, read] : cases) {
            set(toplevel, socket->toValue(), "timeout", core.uintToValue(value));
            EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "timeout")), read) << value;
        }
    });
}

struct ConnectRefusal {
    int32_t sandbox;
    int32_t allowNetworking;
    int32_t port;
    int32_t raised;
    const char* errorClass;
};

TEST_F(SocketClassTest, ConnectRefusesBeforeAnyConnection) {
    const ConnectRefusal cases[] = {
        {kRemote, 0, 65536, 2003, "SecurityError"},
        {kRemote, 0, -1, 2003, "SecurityError"},
        {kLocalWithFile, 0, 80, 2010, "SecurityError"},
        {kRemote, 2, 80, 2146, "SecurityError"},
    };
    for (const ConnectRefusal& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            core.player()->setAllowNetworking(c.allowNetworking);
            Nerith::ScriptInstance* socket = make(toplevel, Abc::Socket::kClassId);
            const Raised refused = raised(core, [&] {
                call(toplevel, socket->toValue(), "connect",
                     {textValue(core, "127.0.0.1"), core.intToValue(c.port)});
            });
            EXPECT_EQ(refused.id, c.raised) << c.port;
            EXPECT_EQ(refused.name, c.errorClass) << c.port;
            EXPECT_EQ(static_cast<PlayerScript::SocketObject*>(socket)->channel(), nullptr);
        });
    }
}

TEST_F(SocketClassTest, WithoutAConnectionEveryStreamOperationIsAnInvalidSocket) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* socket = make(toplevel, Abc::Socket::kClassId);
        EXPECT_EQ(get(toplevel, socket->toValue(), "connected"), Nerith::kFalseValue);
        for (const char* name : {"readInt", "flush", "close"})
            EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), name); }).id, 2002) << name;
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, socket->toValue(), "writeInt", {core.intToValue(1)}); }).id,
            2002);
        EXPECT_EQ(raised(core, [&] { get(toplevel, socket->toValue(), "bytesAvailable"); }).id, 2002);
        // The writes of text check their argument before the channel; the
        // reads check the channel first.
        EXPECT_EQ(raised(core, [&] {
                      call(toplevel, socket->toValue(), "writeUTF", {Nerith::kNullStringValue});
                  }).id,
                  2007);
        EXPECT_EQ(raised(core, [&] {
                      call(toplevel, socket->toValue(), "readMultiByte",
                           {core.intToValue(1), Nerith::kNullStringValue});
                  }).id,
                  2002);
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, socket->toValue(), "endian", textValue(core, "middle")); }).id,
            2008);
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, socket->toValue(), "objectEncoding", core.intToValue(1)); }).id,
            2008);
    });
}

TEST_F(SocketClassTest, ALoopbackPeerGetsTypedBytesAndReadsWaitForWholeValues) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        CorePlayer* player = core.player();
        LoopbackListener listener;
        Nerith::ScriptInstance* socket = make(toplevel, Abc::Socket::kClassId);
        auto* object = static_cast<PlayerScript::SocketObject*>(socket);
        set(toplevel, socket->toValue(), "endian", textValue(core, "littleEndian"));
        call(toplevel, socket->toValue(), "connect",
             {textValue(core, "127.0.0.1"), core.intToValue(listener.port)});
        ASSERT_NE(object->channel(), nullptr);
        ASSERT_TRUE(pollUntil(
            player, [&] { return get(toplevel, socket->toValue(), "connected") == Nerith::kTrueValue; }));
        const int peer = ::accept(listener.descriptor, nullptr, nullptr);
        ASSERT_GE(peer, 0);

        call(toplevel, socket->toValue(), "writeInt", {core.intToValue(1)});
        EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "bytesPending")), 4);
        call(toplevel, socket->toValue(), "flush");
        uint8_t sent[4] = {};
        ASSERT_EQ(::recv(peer, sent, sizeof sent, MSG_WAITALL), 4);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(sent), 4), std::string("\x01\x00\x00\x00", 4));

        const uint8_t three[] = {0x02, 0x00, 0x00};
        ASSERT_EQ(::send(peer, three, sizeof three, MSG_NOSIGNAL), 3);
        ASSERT_TRUE(pollUntil(player, [&] {
            return core.valueToNumber(get(toplevel, socket->toValue(), "bytesAvailable")) == 3;
        }));
        EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "readInt"); }).id, 2030);
        EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "bytesAvailable")), 3)
            << "nothing taken";
        const uint8_t last[] = {0x00};
        ASSERT_EQ(::send(peer, last, sizeof last, MSG_NOSIGNAL), 1);
        ASSERT_TRUE(pollUntil(player, [&] {
            return core.valueToNumber(get(toplevel, socket->toValue(), "bytesAvailable")) == 4;
        }));
        EXPECT_EQ(core.valueToNumber(call(toplevel, socket->toValue(), "readInt")), 2);

        // The peer's close detaches the connection: later reads are invalid.
        ::close(peer);
        ASSERT_TRUE(pollUntil(player, [&] { return object->channel() == nullptr; }));
        EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "readByte"); }).id, 2002);
    });
}

struct TimeoutCase {
    int32_t sandbox;
    const char* heard;  // the event's type, as printed
    const char* id;     // its error, as printed
};

// Nothing connects before the script's timer fires: it reports a security
// error for web content (a denied or unanswered check looks the same), a
// socket error for application content.
TEST_F(SocketClassTest, TheScriptTimerReportsAConnectionNotMadeInTime) {
    const TimeoutCase cases[] = {
        {kRemote, "type=&quot;securityError&quot;", "Error #2048"},
        {kApplication, "type=&quot;ioError&quot;", "errorID=2031"},
    };
    for (const TimeoutCase& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            LoopbackListener listener;
            Nerith::ScriptInstance* socket = make(toplevel, Abc::Socket::kClassId);
            Nerith::ScriptInstance* heard =
                make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
            for (const char* type : {"ioError", "securityError", "connect"})
                call(toplevel, socket->toValue(), "addEventListener",
                     {textValue(core, type), get(toplevel, heard->toValue(), "parseXML")});
            auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
            set(toplevel, socket->toValue(), "timeout", core.uintToValue(100));
            call(toplevel, socket->toValue(), "connect",
                 {textValue(core, "127.0.0.1"), core.intToValue(listener.port)});
            IntervalMgr* timers = core.player()->intervalMgr();
            clock.advanceMilliseconds(200);
            timers->runTimers();
            EXPECT_EQ(lastHeard().find("Event"), std::string::npos) << "the time-out is 250 ms";
            clock.advanceMilliseconds(100);
            timers->runTimers();
            EXPECT_NE(lastHeard().find(c.heard), std::string::npos) << lastHeard();
            EXPECT_NE(lastHeard().find(c.id), std::string::npos) << lastHeard();
        });
    }
}

}  // namespace
}  // namespace net_script_testing
