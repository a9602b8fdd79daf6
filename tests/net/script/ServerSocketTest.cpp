// ServerSocket as script sees it: the checks of bind and listen, an IPv6
// loopback bind that takes IPv6 only, a loopback client accepted as a
// connected Socket (with a "connect" event only when someone listens), and
// the "close" event that only the player's shutdown sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "net/script/ServerSocketObject.h"
#include "net/script/SocketObject.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "tests/net/script/LoopbackPeer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class ServerSocketTest : public NetScriptTest {};

// A client socket connected to 127.0.0.1:port, or -1.
int connectTo(int32_t port) {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        return -1;
    }
    return client;
}

// Runs the player's queued messages until `done` holds (bounded).
template <class Done>
bool drainUntil(PlayerAvmCore& core, Done&& done) {
    return pollUntil(core.player(), [&] {
        core.player()->messageQueue().processASyncMessages(100);
        return done();
    });
}

TEST_F(ServerSocketTest, BindAndListenCheckTheirArguments) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        struct Case {
            const char* what;
            std::function<void(Nerith::ScriptInstance*)> step;
            int32_t raised;
            const char* errorClass;  // null: an IOError
        };
        auto bind = [&](Nerith::ScriptInstance* server, int32_t port, const char* host) {
            call(toplevel, server->toValue(), "bind", {core.intToValue(port), textValue(core, host)});
        };
        const Case cases[] = {
            {"port 65536", [&](auto* s) { bind(s, 65536, "127.0.0.1"); }, 2003, "RangeError"},
            {"port -1", [&](auto* s) { bind(s, -1, "127.0.0.1"); }, 2003, "RangeError"},
            {"a host name", [&](auto* s) { bind(s, 0, "localhost"); }, 2004, "ArgumentError"},
            {"listen unbound", [&](auto* s) { call(toplevel, s->toValue(), "listen"); }, 2002, nullptr},
            {"listen -5",
             [&](auto* s) {
                 bind(s, 0, "127.0.0.1");
                 call(toplevel, s->toValue(), "listen", {core.intToValue(-5)});
             },
             2006, "RangeError"},
            {"a second bind",
             [&](auto* s) {
                 bind(s, 0, "127.0.0.1");
                 bind(s, 0, "127.0.0.1");
             },
             2002, nullptr},
        };
        for (const Case& c : cases) {
            Nerith::ScriptInstance* server = make(toplevel, Abc::ServerSocket::kClassId);
            const Raised refused = raised(core, [&] { c.step(server); });
            EXPECT_EQ(refused.id, c.raised) << c.what;
            // IOError keeps Error's name: only the others are told by it.
            if (c.errorClass != nullptr) {
                EXPECT_EQ(refused.name, c.errorClass) << c.what;
            }
            // Closing what was never bound raises 2002 too.
            raised(core, [&] { call(toplevel, server->toValue(), "close"); });
        }
        Nerith::ScriptInstance* server = make(toplevel, Abc::ServerSocket::kClassId);
        EXPECT_EQ(raised(core, [&] { call(toplevel, server->toValue(), "close"); }).id, 2002)
            << "nothing bound";
    });
}

TEST_F(ServerSocketTest, AnIPv6LoopbackBindTakesIPv6Only) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        // The port the kernel picks for ::1 may be held on IPv4 by another
        // test running beside this one: a few fresh ports make that chance
        // negligible.
        bool sharedWithIPv4 = false;
        for (int attempt = 0; attempt < 5 && !sharedWithIPv4; ++attempt) {
            Nerith::ScriptInstance* server = make(toplevel, Abc::ServerSocket::kClassId);
            call(toplevel, server->toValue(), "bind", {core.intToValue(0), textValue(core, "::1")});
            EXPECT_TRUE(get(toplevel, server->toValue(), "bound") == Nerith::kTrueValue);
            EXPECT_EQ(textOf(core, get(toplevel, server->toValue(), "localAddress")), "::1");
            const int32_t port = int32_t(core.valueToNumber(get(toplevel, server->toValue(), "localPort")));
            EXPECT_GT(port, 0);
            // The same port on IPv4 is free: the socket is IPv6-only.
            Nerith::ScriptInstance* other = make(toplevel, Abc::ServerSocket::kClassId);
            const Raised refused = raised(core, [&] {
                call(toplevel, other->toValue(), "bind", {core.intToValue(port), textValue(core, "127.0.0.1")});
            });
            sharedWithIPv4 = refused.name.empty();
            if (sharedWithIPv4) {
                EXPECT_TRUE(get(toplevel, other->toValue(), "bound") == Nerith::kTrueValue);
                call(toplevel, other->toValue(), "close");
            }
            call(toplevel, server->toValue(), "close");
        }
        EXPECT_TRUE(sharedWithIPv4) << "no ::1 port was free on 127.0.0.1";
    });
}

TEST_F(ServerSocketTest, ALoopbackClientBecomesAConnectedSocket) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* server = make(toplevel, Abc::ServerSocket::kClassId);
        call(toplevel, server->toValue(), "bind", {core.intToValue(0), textValue(core, "127.0.0.1")});
        call(toplevel, server->toValue(), "listen");
        EXPECT_TRUE(get(toplevel, server->toValue(), "listening") == Nerith::kTrueValue);
        const int32_t port = int32_t(core.valueToNumber(get(toplevel, server->toValue(), "localPort")));

        // Nobody listens for "connect" yet: the connection is taken quietly.
        const int quiet = connectTo(port);
        ASSERT_GE(quiet, 0);
        Nerith::ScriptInstance* heard =
            make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        ASSERT_TRUE(drainUntil(core, [&] { return core.player()->messageQueue().queuedCount() == 0; }));

        call(toplevel, server->toValue(), "addEventListener",
             {textValue(core, "connect"), get(toplevel, heard->toValue(), "parseXML")});
        const int client = connectTo(port);
        ASSERT_GE(client, 0);
        ASSERT_TRUE(drainUntil(core, [&] { return lastHeard().find("connect") != std::string::npos; }));
        EXPECT_NE(lastHeard().find("ServerSocketConnectEvent"), std::string::npos) << lastHeard();
        EXPECT_NE(lastHeard().find("socket=[object Socket]"), std::string::npos) << lastHeard();
        ::close(client);
        ::close(quiet);
        call(toplevel, server->toValue(), "close");
        EXPECT_TRUE(get(toplevel, server->toValue(), "listening") == Nerith::kFalseValue);
    });
}

// The player's shutdown closes its endpoints: a listening ServerSocket hears
// "close" then, where a close by script is silent.
TEST_F(ServerSocketTest, OnlyTheShutdownOfItsEndpointSendsClose) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* heard =
            make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        for (const bool byScript : {true, false}) {
            Nerith::ScriptInstance* server = make(toplevel, Abc::ServerSocket::kClassId);
            call(toplevel, server->toValue(), "addEventListener",
                 {textValue(core, "close"), get(toplevel, heard->toValue(), "parseXML")});
            call(toplevel, server->toValue(), "bind", {core.intToValue(0), textValue(core, "127.0.0.1")});
            call(toplevel, server->toValue(), "listen");
            if (byScript)
                call(toplevel, server->toValue(), "close");
            else
                core.player()->globals()->asyncManager.closeAll();
            EXPECT_EQ(lastHeard().find("close") != std::string::npos, !byScript) << lastHeard();
            EXPECT_TRUE(get(toplevel, server->toValue(), "bound") == Nerith::kFalseValue);
        }
    });
}

TEST_F(ServerSocketTest, OnlyApplicationContentAboveLevel30HasOne) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        EXPECT_EQ(raised(core, [&] { make(toplevel, Abc::ServerSocket::kClassId); }).id, 3205);
        const Nerith::TaggedValue type = toplevel->playerClass(Abc::ServerSocket::kClassId)->toValue();
        for (const int32_t level : {30, 36}) {
            core.player()->setMinApiVersion(level);
            EXPECT_EQ(get(toplevel, type, "isSupported") == Nerith::kTrueValue, level > 30) << level;
        }
    });
}

}  // namespace
}  // namespace net_script_testing
