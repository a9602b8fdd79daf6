// DatagramSocket's lifetime: application content makes one, with its
// platform socket, neither bound nor connected; other sandboxes are refused
// with SecurityError 3205; what needs the network raises Error 1001.
#include <string>

#include "net/script/DatagramSocketObject.h"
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
            EXPECT_NE(static_cast<PlayerScript::DatagramSocketObject*>(socket)->platformSocket(), nullptr);
            EXPECT_EQ(get(toplevel, socket->toValue(), "bound"), Nerith::kFalseValue);
            EXPECT_EQ(get(toplevel, socket->toValue(), "connected"), Nerith::kFalseValue);
            EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "receive"); }).id, 1001);
            EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "close"); }).id, 1001);
        });
    }
}

}  // namespace
}  // namespace net_script_testing
