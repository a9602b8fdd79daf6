// DatagramSocket's lifetime: application content makes one, with its
// platform socket, neither bound nor connected; other sandboxes are refused
// with SecurityError 3205; what needs the network raises Error 1001. The
// platform socket is the player's component factory's.
#include <string>

#include "net/script/DatagramSocketObject.h"
#include "platform/ios/player/CTDatagramSocket.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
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

// A factory that counts the sockets it makes and says when it is deleted.
class CountingSocketFactory final : public ComponentFactory {
public:
    explicit CountingSocketFactory(bool& deleted) : m_deleted(deleted) {}
    ~CountingSocketFactory() override { m_deleted = true; }
    PlayerScript::PlatformDatagramSocket* createDatagramSocket(PlayerScript::DatagramSocketObject& socket) override {
        made++;
        lastFor = &socket;
        last = ComponentFactory::createDatagramSocket(socket);
        return last;
    }
    int made = 0;
    PlayerScript::DatagramSocketObject* lastFor = nullptr;
    PlayerScript::PlatformDatagramSocket* last = nullptr;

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
        EXPECT_EQ(socket->platformSocket(), factory->last);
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
        auto* platform = static_cast<CTDatagramSocket*>(socket->platformSocket());
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(platform->socket(), socket);
        EXPECT_FALSE(platform->isClosed());
        EXPECT_EQ(platform->address(), 0x80000000u);
    });
}

}  // namespace
}  // namespace net_script_testing
