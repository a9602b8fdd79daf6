// DatagramSocket as script sees it: application content makes one, with its
// engine (the player's component factory's), neither bound nor connected;
// other sandboxes are refused with SecurityError 3205. Over loopback: the
// checks of bind, connect and send, datagrams both ways with their "data"
// events, the too-long "ioError", and the "close" that only the player's
// shutdown sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "net/script/DatagramSocketObject.h"
#include "platform/ios/player/CTDatagramSocket.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "platform/ios/player/CTGlobals.h"
#include "tests/net/script/LoopbackPeer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class DatagramSocketTest : public NetScriptTest {};

struct DatagramSandboxCase {
    Sandbox sandbox;
    int32_t raised;  // 0: made
};

TEST_F(DatagramSocketTest, OnlyApplicationContentMakesOne) {
    const DatagramSandboxCase cases[] = {{kRemote, 3205}, {kLocalWithFile, 3205}, {kApplication, 0}};
    for (const DatagramSandboxCase& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Nerith::ScriptInstance* socket = nullptr;
            const Raised making =
                raised(core, [&] { socket = make(toplevel, Abc::DatagramSocket::kClassId); });
            EXPECT_EQ(making.name.empty() ? 0 : making.id, c.raised) << "sandbox " << c.sandbox;
            if (c.raised != 0)
                return;
            EXPECT_NE(static_cast<PlayerScript::DatagramSocketObject*>(socket)->engine(), nullptr);
            EXPECT_EQ(get(toplevel, socket->toValue(), "bound"), Nerith::kFalseValue);
            EXPECT_EQ(get(toplevel, socket->toValue(), "connected"), Nerith::kFalseValue);
            EXPECT_EQ(textOf(core, get(toplevel, socket->toValue(), "localAddress")), "null");
            EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "localPort")), 0);
            // Nothing bound: nothing to close.
            EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "close"); }).id, 2002);
        });
    }
}

// A factory that counts the sockets it makes and says when it is deleted.
class CountingSocketFactory final : public ComponentFactory {
public:
    explicit CountingSocketFactory(bool& deleted) : m_deleted(deleted) {}
    ~CountingSocketFactory() override { m_deleted = true; }
    PlayerScript::DatagramSocketImpl* createDatagramSocket(PlayerScript::DatagramSocketObject& socket) override {
        made++;
        lastFor = &socket;
        last = ComponentFactory::createDatagramSocket(socket);
        return last;
    }
    int made = 0;
    PlayerScript::DatagramSocketObject* lastFor = nullptr;
    PlayerScript::DatagramSocketImpl* last = nullptr;

private:
    bool& m_deleted;
};

TEST_F(DatagramSocketTest, ThePlatformSocketComesFromThePlayersComponentFactory) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        bool firstDeleted = false, secondDeleted = false;
        auto* factory = new CountingSocketFactory(firstDeleted);
        core.player()->setComponentFactory(factory);
        auto* socket = static_cast<PlayerScript::DatagramSocketObject*>(make(toplevel, Abc::DatagramSocket::kClassId));
        EXPECT_EQ(factory->made, 1);
        EXPECT_EQ(factory->lastFor, socket);
        EXPECT_EQ(socket->engine(), factory->last);
        // Replacing the factory deletes the one it held.
        core.player()->setComponentFactory(new CountingSocketFactory(secondDeleted));
        EXPECT_TRUE(firstDeleted);
        EXPECT_FALSE(secondDeleted);
        core.player()->setComponentFactory(nullptr);
        EXPECT_TRUE(secondDeleted);
    });
}

// The platform player's own factory: the platform socket serves the script
// socket, is open and has no address yet.
TEST_F(DatagramSocketTest, ThePlatformsSocketKnowsItsScriptSocketAndHasNoAddress) {
    withContent(kApplication, [&](PlayerAvmCore&, PlayerToplevel* toplevel) {
        auto* socket =
            static_cast<PlayerScript::DatagramSocketObject*>(make(toplevel, Abc::DatagramSocket::kClassId));
        auto* platform = static_cast<CTDatagramSocket*>(socket->engine());
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(platform->socket(), socket);
        EXPECT_FALSE(platform->isClosed());
        EXPECT_EQ(platform->address(), 0x80000000u);
    });
}

// Runs the player's queued messages until `done` holds (bounded).
template <class Done>
bool drainDatagramsUntil(PlayerAvmCore& core, Done&& done) {
    return pollUntil(core.player(), [&] {
        core.player()->messageQueue().processASyncMessages(100);
        return done();
    });
}

Nerith::ScriptInstance* newBytes(PlayerToplevel* toplevel) {
    return toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
}

// A plain UDP socket bound to 127.0.0.1 on a system port.
struct PlainPeer {
    PlainPeer() {
        descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~PlainPeer() { ::close(descriptor); }
    bool sendTo(int32_t target, const std::string& bytes) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(target));
        return ::sendto(descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                        sizeof address) == ssize_t(bytes.size());
    }
    // The next datagram within a second, or "" (with `from` its source port).
    std::string receive(int32_t* from = nullptr) const {
        pollfd watched{descriptor, POLLIN, 0};
        if (::poll(&watched, 1, 1000) != 1)
            return "";
        char buffer[256];
        sockaddr_in source{};
        socklen_t length = sizeof source;
        const ssize_t count =
            ::recvfrom(descriptor, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &length);
        if (from != nullptr)
            *from = ntohs(source.sin_port);
        return count > 0 ? std::string(buffer, size_t(count)) : "";
    }
    int descriptor = -1;
    int32_t port = 0;
};

TEST_F(DatagramSocketTest, BindConnectAndSendCheckTheirArguments) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        struct Case {
            const char* what;
            std::function<void(Nerith::TaggedValue)> step;
            int32_t raised;
            const char* errorClass;  // null: IOError or IllegalOperationError (named "Error")
        };
        auto bind = [&](Nerith::TaggedValue socket, int32_t port, const char* host) {
            call(toplevel, socket, "bind", {core.intToValue(port), textValue(core, host)});
        };
        auto connect = [&](Nerith::TaggedValue socket, const char* host, int32_t port) {
            call(toplevel, socket, "connect", {textValue(core, host), core.intToValue(port)});
        };
        auto bytes = [&] { return newBytes(toplevel)->toValue(); };
        const Case cases[] = {
            {"bind 65536", [&](auto s) { bind(s, 65536, "127.0.0.1"); }, 2003, "RangeError"},
            {"bind a host name", [&](auto s) { bind(s, 0, "localhost"); }, 2004, "ArgumentError"},
            {"a second bind",
             [&](auto s) {
                 bind(s, 0, "127.0.0.1");
                 bind(s, 0, "127.0.0.1");
             },
             2002, nullptr},
            {"bind after close",
             [&](auto s) {
                 bind(s, 0, "127.0.0.1");
                 call(toplevel, s, "close");
                 bind(s, 0, "127.0.0.1");
             },
             2002, nullptr},
            {"connect 0.0.0.0", [&](auto s) { connect(s, "0.0.0.0", 1234); }, 2004, "ArgumentError"},
            {"connect ::", [&](auto s) { connect(s, "::", 1234); }, 2004, "ArgumentError"},
            {"connect a host name", [&](auto s) { connect(s, "localhost", 1234); }, 2004, "ArgumentError"},
            {"connect port 0", [&](auto s) { connect(s, "127.0.0.1", 0); }, 2003, "RangeError"},
            {"connect IPv6 on IPv4",
             [&](auto s) {
                 bind(s, 0, "127.0.0.1");
                 connect(s, "::1", 1234);
             },
             2002, nullptr},
            {"send null", [&](auto s) { call(toplevel, s, "send", {Nerith::kNullObjectValue}); }, 2007,
             "TypeError"},
            {"send past the end",
             [&](auto s) {
                 call(toplevel, s, "send", {bytes(), core.intToValue(0), core.intToValue(1)});
             },
             2006, "RangeError"},
            {"send to a connected socket's peer",
             [&](auto s) {
                 bind(s, 0, "127.0.0.1");
                 connect(s, "127.0.0.1", 9);
                 Nerith::TaggedValue data = bytes();
                 call(toplevel, data, "writeByte", {core.intToValue(1)});
                 call(toplevel, s, "send",
                      {data, core.intToValue(0), core.intToValue(0), textValue(core, "127.0.0.1"),
                       core.intToValue(9)});
             },
             3225, nullptr},
        };
        for (const Case& c : cases) {
            Nerith::ScriptInstance* socket = make(toplevel, Abc::DatagramSocket::kClassId);
            const Raised refused = raised(core, [&] { c.step(socket->toValue()); });
            EXPECT_EQ(refused.id, c.raised) << c.what;
            if (c.errorClass != nullptr) {
                EXPECT_EQ(refused.name, c.errorClass) << c.what;
            }
            raised(core, [&] { call(toplevel, socket->toValue(), "close"); });
        }
    });
}

TEST_F(DatagramSocketTest, DatagramsTravelBothWaysOverLoopback) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        PlainPeer peer;
        ASSERT_GT(peer.port, 0);
        Nerith::ScriptInstance* socket = make(toplevel, Abc::DatagramSocket::kClassId);
        call(toplevel, socket->toValue(), "bind", {core.intToValue(0), textValue(core, "127.0.0.1")});
        EXPECT_TRUE(get(toplevel, socket->toValue(), "bound") == Nerith::kTrueValue);
        EXPECT_EQ(textOf(core, get(toplevel, socket->toValue(), "localAddress")), "127.0.0.1");
        const int32_t port = int32_t(core.valueToNumber(get(toplevel, socket->toValue(), "localPort")));
        ASSERT_GT(port, 0);

        // Out: length 0 sends from the offset to the end; an offset at the
        // end sends nothing and raises nothing.
        Nerith::ScriptInstance* data = newBytes(toplevel);
        call(toplevel, data->toValue(), "writeUTFBytes", {textValue(core, "abcdef")});
        auto sendFrom = [&](int32_t offset) {
            call(toplevel, socket->toValue(), "send",
                 {data->toValue(), core.intToValue(offset), core.intToValue(0), textValue(core, "127.0.0.1"),
                  core.intToValue(peer.port)});
        };
        sendFrom(6);
        sendFrom(2);
        int32_t from = 0;
        EXPECT_EQ(peer.receive(&from), "cdef");
        EXPECT_EQ(from, port);

        // In: a "data" event with both ends.
        Nerith::ScriptInstance* heard = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        call(toplevel, socket->toValue(), "addEventListener",
             {textValue(core, "data"), get(toplevel, heard->toValue(), "parseXML")});
        call(toplevel, socket->toValue(), "receive");
        ASSERT_TRUE(peer.sendTo(port, "hello"));
        ASSERT_TRUE(drainDatagramsUntil(core, [&] { return lastHeard().find("data") != std::string::npos; }));
        // The listener keeps the event's text as an XML document would.
        const std::string expected =
            "[DatagramSocketDataEvent type=&quot;data&quot; bubbles=false cancelable=false "
            "srcAddress=&quot;127.0.0.1&quot; srcPort=" + std::to_string(peer.port) +
            " dstAddress=&quot;127.0.0.1&quot; dstPort=" + std::to_string(port) + " data=hello]";
        EXPECT_EQ(lastHeard(), expected);

        // Connected: the peer is fixed and sends take no destination.
        call(toplevel, socket->toValue(), "connect", {textValue(core, "127.0.0.1"), core.intToValue(peer.port)});
        EXPECT_TRUE(get(toplevel, socket->toValue(), "connected") == Nerith::kTrueValue);
        EXPECT_EQ(textOf(core, get(toplevel, socket->toValue(), "remoteAddress")), "127.0.0.1");
        EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "remotePort")), peer.port);
        call(toplevel, socket->toValue(), "send", {data->toValue(), core.intToValue(4)});
        EXPECT_EQ(peer.receive(), "ef");
        call(toplevel, socket->toValue(), "close");
        EXPECT_TRUE(get(toplevel, socket->toValue(), "bound") == Nerith::kFalseValue);
    });
}

TEST_F(DatagramSocketTest, ADatagramTooLongToSendIsAnIOErrorEvent) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* socket = make(toplevel, Abc::DatagramSocket::kClassId);
        call(toplevel, socket->toValue(), "bind", {core.intToValue(0), textValue(core, "127.0.0.1")});
        Nerith::ScriptInstance* heard = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        call(toplevel, socket->toValue(), "addEventListener",
             {textValue(core, "ioError"), get(toplevel, heard->toValue(), "parseXML")});
        Nerith::ScriptInstance* data = newBytes(toplevel);
        set(toplevel, data->toValue(), "length", core.intToValue(70000));
        const Raised sending = raised(core, [&] {
            call(toplevel, socket->toValue(), "send",
                 {data->toValue(), core.intToValue(0), core.intToValue(0), textValue(core, "127.0.0.1"),
                  core.intToValue(9)});
        });
        EXPECT_EQ(sending.name, "");
        ASSERT_TRUE(drainDatagramsUntil(core, [&] { return lastHeard().find("ioError") != std::string::npos; }));
        EXPECT_NE(lastHeard().find("errorID=3224"), std::string::npos) << lastHeard();
        call(toplevel, socket->toValue(), "close");
    });
}

// The player's shutdown closes its endpoints: a bound DatagramSocket hears
// "close" then, where a close by script is silent.
TEST_F(DatagramSocketTest, OnlyTheShutdownOfItsEndpointSendsClose) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* heard = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        for (const bool byScript : {true, false}) {
            Nerith::ScriptInstance* socket = make(toplevel, Abc::DatagramSocket::kClassId);
            call(toplevel, socket->toValue(), "addEventListener",
                 {textValue(core, "close"), get(toplevel, heard->toValue(), "parseXML")});
            call(toplevel, socket->toValue(), "bind", {core.intToValue(0), textValue(core, "::1")});
            call(toplevel, socket->toValue(), "receive");
            if (byScript)
                call(toplevel, socket->toValue(), "close");
            else
                core.player()->globals()->asyncManager.closeAll();
            EXPECT_EQ(lastHeard().find("close") != std::string::npos, !byScript) << lastHeard();
            EXPECT_TRUE(get(toplevel, socket->toValue(), "bound") == Nerith::kFalseValue);
            EXPECT_EQ(raised(core, [&] {
                          call(toplevel, socket->toValue(), "bind", {core.intToValue(0), textValue(core, "::1")});
                      }).id,
                      2002);
        }
    });
}

TEST_F(DatagramSocketTest, IsSupportedAboveLevel30) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue type = toplevel->playerClass(Abc::DatagramSocket::kClassId)->toValue();
        for (const int32_t level : {30, 36}) {
            core.player()->setMinApiVersion(level);
            EXPECT_EQ(get(toplevel, type, "isSupported") == Nerith::kTrueValue, level > 30) << level;
        }
    });
}

}  // namespace
}  // namespace net_script_testing
