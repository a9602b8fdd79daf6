// The legacy NetConnection through its dispatcher (class 2100): connect(null)
// connects without a server and reports it to "onStatus", close ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptMember.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using NetConnectionNativesTest = NativeTest;

std::vector<std::string> g_connectionStatuses;

void recordConnectionStatus(NativeCallInfo* call) {
    ScriptObject* info = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    if (info == nullptr) {
        g_connectionStatuses.push_back("<none>");
        return;
    }
    g_connectionStatuses.push_back(legacy_testing::textOf(legacy_testing::memberValue(info, *call->player, "code")) + " " +
                         legacy_testing::textOf(legacy_testing::memberValue(info, *call->player, "level")));
}

TEST_F(NetConnectionNativesTest, ConnectToNullSucceedsAtOnceAndCloseEndsIt) {
    withNatives(10, [](CorePlayer& player) {
        g_connectionStatuses.clear();
        ScriptObject* connection = legacy_testing::newKeptObject(player);
        ScriptAtom function, prototype;
        player.makeNativeClass(&recordConnectionStatus, 0, &function, &prototype);
        connection->setMemberByName("onStatus", function, 0);
        const ScriptAtom self = ScriptAtom::ofObject(connection);
        EXPECT_EQ(legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 0, self, {ScriptAtom::null()})
                      .result,
                  ScriptAtom::boolean(true));
        EXPECT_EQ(g_connectionStatuses, std::vector<std::string>{"NetConnection.Connect.Success status"});
        EXPECT_EQ(ScriptAtom(connection->findMemberByName("isConnected")->value), ScriptAtom::boolean(true));
        legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 1, self, {});
        legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 1, self, {});
        EXPECT_EQ(g_connectionStatuses, (std::vector<std::string>{"NetConnection.Connect.Success status",
                                                        "NetConnection.Connect.Closed status"}))
            << "a closed connection closes once";
        EXPECT_EQ(ScriptAtom(connection->findMemberByName("isConnected")->value), ScriptAtom::boolean(false));
    });
}

}  // namespace
}  // namespace natives_testing
