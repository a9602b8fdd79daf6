// NetConnection's script code: calls and headers reach the engine as
// argument arrays under their command codes, closing is a command, the idle
// time-out is checked before it reaches the engine; what the engine does
// itself is not built and says so.
#include <cmath>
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

TEST_F(NetConnectionTest, CallsAndHeadersTravelAsArgumentArrays) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            NetConnectionObject* connection = newConnection(toplevel);
            const Nerith::TaggedValue value = connection->toValue();
            call(toplevel, value, "call", {textValue(core, "m"), Nerith::kNullObjectValue});
            call(toplevel, value, "call",
                 {textValue(core, "n"), Nerith::kNullObjectValue, core.intToValue(7)});
            call(toplevel, value, "addHeader", {textValue(core, "op")});
            call(toplevel, value, "close");
            PlayerScript::CommandRecord& commands = connection->commands();
            ASSERT_EQ(commands.count(), 4u);
            EXPECT_EQ(commands.codeAt(0), 2u);
            Nerith::ArrayObject* first = commands.argumentsAt(0);
            ASSERT_EQ(first->getLength(), 2u);
            EXPECT_EQ(textOf(core, first->getIndexedProperty(0)), "m");
            EXPECT_TRUE(Nerith::isNull(first->getIndexedProperty(1)));
            ASSERT_EQ(commands.argumentsAt(1)->getLength(), 3u);
            EXPECT_EQ(core.valueToNumber(commands.argumentsAt(1)->getIndexedProperty(2)), 7);
            EXPECT_EQ(commands.codeAt(2), 3u);
            Nerith::ArrayObject* header = commands.argumentsAt(2);
            ASSERT_EQ(header->getLength(), 3u);
            EXPECT_EQ(textOf(core, header->getIndexedProperty(0)), "op");
            EXPECT_TRUE(header->getIndexedProperty(1) == Nerith::kFalseValue);
            EXPECT_TRUE(Nerith::isNull(header->getIndexedProperty(2)));
            EXPECT_EQ(commands.codeAt(3), 1u);
            EXPECT_EQ(commands.argumentsAt(3)->getLength(), 0u);
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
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

TEST_F(NetConnectionTest, ClientAndDefaultEncodingAreKeptTheRestIsNotBuilt) {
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
        const Raised connecting =
            raised(core, [&] { call(toplevel, value, "connect", {Nerith::kNullObjectValue}); });
        EXPECT_EQ(connecting.id, 1001);
        EXPECT_NE(connecting.message.find("NetConnection/connect"), std::string::npos) << connecting.message;
        const Nerith::TaggedValue monitor = make(toplevel, Abc::NetMonitor::kClassId)->toValue();
        EXPECT_EQ(raised(core, [&] { call(toplevel, monitor, "listStreams"); }).id, 1001);
    });
}

}  // namespace
}  // namespace net_script_testing
