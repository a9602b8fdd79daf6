// NetConnection's script code and natives without a server: calls of an
// unconnected connection, the idle time-out checked before it reaches the
// engine, the client, the encodings, the options and their errors, and the
// command codes of the invoke natives.
#include <cmath>
#include <functional>
#include <limits>

#include "net/script/NetConnectionObject.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;

class NetConnectionTest : public NetScriptTest {
protected:
    static NetConnectionObject* newConnection(PlayerToplevel* toplevel) {
        return static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
    }
};

TEST_F(NetConnectionTest, CallsAndHeadersOfAnUnconnectedConnectionGoNowhere) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* connection = nullptr;
        ASSERT_EQ(raised(core, [&] { connection = newConnection(toplevel); }).name, "");
        const Nerith::TaggedValue value = connection->toValue();
        EXPECT_EQ(raised(core, [&] {
                      call(toplevel, value, "call", {textValue(core, "m"), Nerith::kNullObjectValue});
                      call(toplevel, value, "close");
                  }).name,
                  "");
        EXPECT_FALSE(connection->get_connected());
        EXPECT_EQ(raised(core, [&] { call(toplevel, value, "addHeader", {textValue(core, "op")}); }).name, "")
            << "a header of no gateway connection goes nowhere";
    });
}

TEST_F(NetConnectionTest, IdleTimeOutBelowZeroIsOutOfBoundsAndKeepsTheEngineValue) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* connection = nullptr;
        ASSERT_EQ(raised(core, [&] { connection = newConnection(toplevel); }).name, "");
        const Nerith::TaggedValue value = connection->toValue();
        EXPECT_EQ(raised(core, [&] { set(toplevel, value, "httpIdleTimeout", core.intToValue(0)); }).name,
                  "");
        EXPECT_EQ(connection->get_httpIdleTimeout(), 0);
        const Raised below =
            raised(core, [&] { set(toplevel, value, "httpIdleTimeout", core.intToValue(-1)); });
        EXPECT_EQ(below.name, "RangeError");
        EXPECT_EQ(below.id, 2006);
        EXPECT_EQ(connection->get_httpIdleTimeout(), 0);
        const Raised nan = raised(core, [&] {
            set(toplevel, value, "httpIdleTimeout",
                core.doubleToValue(std::numeric_limits<double>::quiet_NaN()));
        });
        EXPECT_EQ(nan.name, "");
        EXPECT_TRUE(std::isnan(connection->get_httpIdleTimeout()));
    });
}

TEST_F(NetConnectionTest, ClientAndDefaultEncodingAreKeptANullConnectionHasNoPeerIds) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* connection = nullptr;
        ASSERT_EQ(raised(core, [&] { connection = newConnection(toplevel); }).name, "");
        const Nerith::TaggedValue value = connection->toValue();
        EXPECT_TRUE(get(toplevel, value, "client") == value);
        const Raised nullClient =
            raised(core, [&] { set(toplevel, value, "client", Nerith::kNullObjectValue); });
        EXPECT_EQ(nullClient.id, 2004);
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::NetConnection::kClassId)->toValue();
        EXPECT_EQ(core.valueToNumber(get(toplevel, cls, "defaultObjectEncoding")), 3);
        EXPECT_EQ(raised(core, [&] { call(toplevel, value, "connect", {Nerith::kNullObjectValue}); }).name, "");
        EXPECT_TRUE(connection->get_connected());
        // Only an "rtmfp:" connection has peer IDs.
        EXPECT_EQ(textOf(core, get(toplevel, value, "nearID")), "");
        EXPECT_EQ(textOf(core, get(toplevel, value, "farID")), "");
        EXPECT_EQ(textOf(core, get(toplevel, value, "nearNonce")), "");
        const Nerith::TaggedValue monitor = make(toplevel, Abc::NetMonitor::kClassId)->toValue();
        // A null connection makes no stream until asked: the monitor lists none.
        Nerith::TaggedValue listed = Nerith::kUndefinedValue;
        EXPECT_EQ(raised(core, [&] { listed = call(toplevel, monitor, "listStreams"); }).name, "");
        EXPECT_EQ(textOf(core, listed), "");
    });
}

TEST_F(NetConnectionTest, NativesRefuseWhatTheyMustInOrder) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* connection = nullptr;
        ASSERT_EQ(raised(core, [&] { connection = newConnection(toplevel); }).name, "");
        const Nerith::TaggedValue value = connection->toValue();
        struct Case {
            const char* what;
            std::function<void()> action;
            const char* name;
            int32_t id;
        };
        const Case unconnected[] = {
            {"objectEncoding 1", [&] { set(toplevel, value, "objectEncoding", core.intToValue(1)); },
             "ArgumentError", 2008},
            {"usingTLS", [&] { get(toplevel, value, "usingTLS"); }, "ArgumentError", 2126},
            {"protocol", [&] { get(toplevel, value, "protocol"); }, "ArgumentError", 2126},
            {"asfunction:",
             [&] { call(toplevel, value, "connect", {textValue(core, "asfunction:rtmp:live")}); },
             "SecurityError", 2157},
            {"rtmp:live", [&] { call(toplevel, value, "connect", {textValue(core, "rtmp:live")}); },
             "ArgumentError", 2004},
            {"proxyType null", [&] { set(toplevel, value, "proxyType", Nerith::kNullObjectValue); }, "TypeError",
             2007},
        };
        for (const Case& c : unconnected) {
            const Raised error = raised(core, c.action);
            EXPECT_EQ(error.name, c.name) << c.what;
            EXPECT_EQ(error.id, c.id) << c.what;
        }
        EXPECT_FALSE(connection->get_connected());
        EXPECT_EQ(textOf(core, get(toplevel, value, "proxyType")), "none");
        EXPECT_EQ(core.valueToNumber(get(toplevel, value, "maxPeerConnections")), 8);
        ASSERT_EQ(raised(core, [&] {
                      set(toplevel, value, "maxPeerConnections", core.intToValue(4));
                      set(toplevel, value, "objectEncoding", core.intToValue(0));
                      call(toplevel, value, "connect", {Nerith::kNullObjectValue});
                  }).name,
                  "");
        EXPECT_EQ(core.valueToNumber(get(toplevel, value, "maxPeerConnections")), 4);
        EXPECT_EQ(core.valueToNumber(get(toplevel, value, "objectEncoding")), 0);
        const Raised connected =
            raised(core, [&] { set(toplevel, value, "objectEncoding", core.intToValue(3)); });
        EXPECT_EQ(connected.name, "ReferenceError");
        EXPECT_EQ(connected.id, 1074);
        EXPECT_FALSE(get(toplevel, value, "usingTLS") == Nerith::kTrueValue);
        EXPECT_EQ(textOf(core, get(toplevel, value, "connectedProxyType")), "none");
    });
}

TEST_F(NetConnectionTest, EveryCommandCodeRunsItsCommandThroughEitherInvokeNative) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* connection = nullptr;
        ASSERT_EQ(raised(core, [&] { connection = newConnection(toplevel); }).name, "");
        const Nerith::TaggedValue value = connection->toValue();
        const Raised unconnected =
            raised(core, [&] { connection->invoke(PlayerScript::kNetConnectionGetUsingTLS, nullptr, 0); });
        EXPECT_EQ(unconnected.id, 2126) << "a getter's command refuses as the getter does";
        const Raised unknown = raised(core, [&] { connection->invokeWithArgsArray(11, nullptr); });
        EXPECT_EQ(unknown.name, "ArgumentError");
        EXPECT_EQ(unknown.id, 2004);
        Nerith::TaggedValue toNull = Nerith::kNullObjectValue;
        ASSERT_EQ(raised(core, [&] { connection->invoke(PlayerScript::kNetConnectionConnect, &toNull, 1); }).name,
                  "");
        EXPECT_TRUE(connection->get_connected());
        struct Case {
            uint32_t code;
            const char* property;
        };
        const Case getters[] = {
            {PlayerScript::kNetConnectionGetConnectedProxyType, "connectedProxyType"},
            {PlayerScript::kNetConnectionGetUsingTLS, "usingTLS"},
            {PlayerScript::kNetConnectionGetNearID, "nearID"},
            {PlayerScript::kNetConnectionGetFarID, "farID"},
            {PlayerScript::kNetConnectionGetNearNonce, "nearNonce"},
            {PlayerScript::kNetConnectionGetFarNonce, "farNonce"},
        };
        for (const Case& c : getters) {
            Nerith::TaggedValue byCode = Nerith::kUndefinedValue;
            Nerith::TaggedValue byArray = Nerith::kUndefinedValue;
            ASSERT_EQ(raised(core, [&] {
                          byCode = connection->invoke(c.code, nullptr, 0);
                          byArray = connection->invokeWithArgsArray(c.code, nullptr);
                      }).name,
                      "")
                << c.property;
            const Nerith::TaggedValue read = get(toplevel, value, c.property);
            EXPECT_EQ(textOf(core, byCode), textOf(core, read)) << c.property;
            EXPECT_EQ(textOf(core, byArray), textOf(core, read)) << c.property;
        }
        EXPECT_EQ(raised(core, [&] { connection->invokeWithArgsArray(PlayerScript::kNetConnectionClose, nullptr); })
                      .name,
                  "");
        EXPECT_FALSE(connection->get_connected());
    });
}

TEST_F(NetConnectionTest, ContentOfTheLocalFileSandboxCannotConnectToAServer) {
    withContent(kLocalWithFile, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetConnectionObject* connection = nullptr;
        ASSERT_EQ(raised(core, [&] { connection = newConnection(toplevel); }).name, "");
        const Raised refused = raised(core, [&] {
            call(toplevel, connection->toValue(), "connect", {textValue(core, "rtmp://127.0.0.1/app")});
        });
        EXPECT_EQ(refused.name, "SecurityError");
        EXPECT_EQ(refused.id, 2028) << refused.message;
        EXPECT_FALSE(connection->get_connected());
    });
}

}  // namespace
}  // namespace net_script_testing
