// The platform's screen-size event reaches the legacy System.capabilities
// of the root movie's world.
#include <gtest/gtest.h>

#include "content/ScriptPlayer.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using ScreenResolutionEventTest = NativeTest;

ScriptAtom capability(CorePlayer& player, const char* name) {
    CurrentSecurityContextScope entered(&player, player.rootPlayer()->securityContext());
    ScriptAtom system, capabilities, value;
    player.getMemberByName(player.getGlobalObject(true), "System", &system, 0, nullptr);
    player.getMemberByName(system.objectValue(), "capabilities", &capabilities, 0, nullptr);
    player.getMemberByName(capabilities.objectValue(), name, &value, 0, nullptr);
    return value;
}

TEST_F(ScreenResolutionEventTest, TheRootWorldsCapabilitiesTakeTheScreenSize) {
    withNatives(8, [](CorePlayer& player) {
        const int32_t size[] = {1024, 768};
        ASSERT_EQ(player.rootPlayer()->securityContext(), nullptr);
        player.notifyPlatformEvent(CorePlayer::kEventScreenResolution, size);
        player.rootPlayer()->setSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
        EXPECT_NE(capability(player, "screenResolutionX").getNumber(), 1024) << "a root without a context";
        player.notifyPlatformEvent(CorePlayer::kEventScreenResolution, size);
        EXPECT_EQ(capability(player, "screenResolutionX").getNumber(), 1024);
        EXPECT_EQ(capability(player, "screenResolutionY").getNumber(), 768);
    });
}

}  // namespace
}  // namespace natives_testing
