// The legacy XMLSocket through its dispatcher: a connection is refused (no
// socket transport exists), and bytes a transport receives reach "onData"
// one zero-terminated message at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/natives/LegacyXMLSocket.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using XMLSocketNativesTest = NativeTest;

std::vector<std::string> g_socketMessages;

void recordSocketMessage(NativeCallInfo* call) {
    g_socketMessages.push_back(call->argc >= 1 ? legacy_testing::textOf(call->argv[0]) : "<none>");
}

ScriptObject* newLegacySocket(CorePlayer& player) {
    ScriptObject* socket = legacy_testing::newKeptObject(player);
    legacy_testing::callNative(player, &XMLSocketNatives::dispatch, 0, ScriptAtom::ofObject(socket), {},
                               true);
    return socket;
}

TEST_F(XMLSocketNativesTest, ConnectingIsRefusedWithoutATransport) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* socket = newLegacySocket(player);
        ASSERT_NE(legacyXMLSocketOf(socket), nullptr);
        const ScriptAtom answer =
            legacy_testing::callNative(player, &XMLSocketNatives::dispatch, 1, ScriptAtom::ofObject(socket),
                                       {stringOf(player, "localhost"), numberOf(player, 2000)})
                .result;
        EXPECT_EQ(answer, ScriptAtom::boolean(false));
        // A plain object is no socket: nothing is answered.
        ScriptObject* plain = legacy_testing::newKeptObject(player);
        EXPECT_TRUE(legacy_testing::callNative(player, &XMLSocketNatives::dispatch, 1,
                                               ScriptAtom::ofObject(plain),
                                               {stringOf(player, "localhost"), numberOf(player, 2000)})
                        .result.isUndefined());
    });
}

TEST_F(XMLSocketNativesTest, ReceivedBytesReachOnDataMessageByMessage) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* socket = newLegacySocket(player);
        ScriptAtom onData, prototype;
        player.makeNativeClass(&recordSocketMessage, 0, &onData, &prototype);
        socket->setMemberByName("onData", onData, 0);
        g_socketMessages.clear();

        // Without a transport nothing is read.
        legacyXMLSocketBytesAvailable(&player, socket, 6);
        EXPECT_TRUE(g_socketMessages.empty());

        LegacyXMLSocketRecord* record = legacyXMLSocketOf(socket);
        record->transport = std::make_unique<SocketTransport>();
        const uint8_t first[] = {0x61, 0x00, 0x62, 0x63, 0x00, 0x64};
        record->transport->receive(first, sizeof first);
        legacyXMLSocketBytesAvailable(&player, socket, sizeof first);
        EXPECT_EQ(g_socketMessages, (std::vector<std::string>{"a", "bc"}));
        EXPECT_EQ(record->framing.pendingBytes(), 1u);

        const uint8_t rest[] = {0x65, 0x00};
        record->transport->receive(rest, sizeof rest);
        legacyXMLSocketBytesAvailable(&player, socket, sizeof rest);
        EXPECT_EQ(g_socketMessages, (std::vector<std::string>{"a", "bc", "de"}));
    });
}

}  // namespace
}  // namespace natives_testing
